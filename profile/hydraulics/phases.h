// The three phases of a section computation that the job loop's phase switch calls.
// Each runs from the label in IGTOL until it decides where the computation goes next,
// stores that decision in IGTOS/IGTOL and returns.
#pragma once

namespace korw {

struct KorwState;

// Start of a section: discharge, known water surfaces, trial WSEL and its limits,
// composite channel n, left water edge, ice levels, bridge-deck geometry of a segment.
void MAINC(KorwState& st);
// One wetted ground segment at a time, right water edge, section totals, velocity head,
// friction loss.
void MAIND(KorwState& st);
// Energy balance, convergence, next trial, critical depth, interpolated sections, warnings,
// end of the section.
void MAINE(KorwState& st);

}  // namespace korw
