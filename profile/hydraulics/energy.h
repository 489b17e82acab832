// Water-surface trial and error and the energy balance of one section: section totals,
// reach length, friction loss, velocities and velocity head, the balance with the previous
// section, the choice of the next trial, warnings, accumulations and the hand-over.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

// Discharge-weighted reach length TLENQ (kept when there is no previous section).
void TLEN(KorwState& st);

// Friction loss HL over the reach by IHLEQ (0 average conveyance, 1 by profile type,
// 2 average slope, 3 geometric mean, 4 harmonic mean). Sets SAVE and WLEN; the option used
// (2, 3, 4) goes to IHLEQU.
void FRLOSS(KorwState& st);

// Subsection velocities and discharges, the velocity head HV, ALPHA and KRATIO.
void VELHD(KorwState& st);

// Energy balance of the trial with the previous section; with a known water surface
// (NINV, WSELK) the balance is turned round into the friction slope and a back-computed n.
// Returns false after " 3073 NEGATIVE SLOPE" (restart of the profile at (3,2)).
bool EBAL(KorwState& st);

// Next trial water surface after a trial that did not converge (fewer than 20 trials):
// mean of assumed and computed on the first trial, secant step after it, limited to a
// change of 50 percent of the depth.
void NXTRL(KorwState& st);

// The section would be computed again as interpolated sections: returns N (1..3) when the
// velocity head changed by more than HVINS over a long enough reach, else 0.
int32_t INTTST(KorwState& st);

// Warnings 3235, 3265, 3280, 3301, 3302 of a finished section.
void WARNS(KorwState& st);

// Volume, surface area, travel time and weighted-n sums of a finished section.
void ACCUM(KorwState& st);

// The current values become the previous section's, switches of the section are cleared.
void HANDOV(KorwState& st);

// Depth datum: ELMIN, raised by specific gravity times the channel ice thickness.
float DATUMOF(const KorwState& st);

}  // namespace korw
