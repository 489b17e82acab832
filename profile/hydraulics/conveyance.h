// Subsection geometry, conveyance and composite roughness of one trial water surface.
// The wetted section is walked from the left water edge to the right one, one ground
// segment at a time; every conveyance is carried as 0.01 * K.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

// Manning n from an absolute roughness height KS and R^(2/3) (constant C 1.486 or 1.0):
// n = C R23^0.25 / (K log10(12.2 R23^1.5 / KS)), K 32.6 English or 18 metric.
// KS <= 0 gives 1e-5; a logarithm <= 0 gives 10.
float KSTON(float KS, float R23, float C, int32_t METRIC);

// n of a roughness height by the hydraulic-radius law used for compositing:
// R^(1/6) / (a log10(R/KS) + b), (a, b) = (21.95, 23.85) English, (18, 19.56) metric.
// R is floored at 0.0001; a denominator <= 0 gives 1e-6.
float KSCOMP(float R, float KS, int32_t METRIC);
// Roughness height that gives n at hydraulic radius R by the same law.
float NTOKS(float n, float R, int32_t METRIC);

// Composite n of an ice cover and the bed: ((nice^1.5 + n^1.5) / 2)^0.667.
float ICECMP(float nice, float n);

// Area and wetted perimeter of the ground line (x1,y1)-(x2,y2) below the level W, limited to
// stations a..b.
void WETPRT(float x1, float y1, float x2, float y2, float W, float a, float b, float& A,
            float& P);

// Clears the subsection sums of a trial.
void CLRSUM(KorwState& st);
// Start of a wetted part: no wall heights waiting, no neighbouring strip or slice yet.
void NEWPRT(KorwState& st);

// Prepares the trial's roughness table from NH or KH (with its end entry) and, where the
// channel is to be composited (SECFND), replaces its channel part by one composite value
// (COMPN). Channel n by elevation (NV) is taken here too (ELNTAB).
void TRLRGH(KorwState& st);
bool SECFND(KorwState& st);
void COMPN(KorwState& st);
void ELNTAB(KorwState& st);

// Area and wetted perimeter of the current segment (XST,XEL)-(ST,ELEV) at WSEL, with the
// ice cover's underside as the upper boundary where there is one.
void SEGGEO(KorwState& st);

// Classifies the current segment (left overbank, channel, right overbank), adds its width
// to the subsection's top width and sets XNCUR; with a station table also the region (SECITR).
void SUBARE(KorwState& st);
void SECITR(KorwState& st);

// Conveyance of an overbank strip, added to its side.
void SUMQOB(KorwState& st);
// The current segment classified (SUBARE) and summed: channel segments by SUMPQ, overbank
// strips by SUMQOB after closing an open channel slice.
void SEGSUM(KorwState& st);
// Channel area and perimeter, and the conveyance of constant-roughness slices.
void SUMPQ(KorwState& st);
// Closes the open channel slice (if any) and adds its conveyance.
void CLSLIC(KorwState& st);
// The channel slice of region INH goes on after point IPT: the next segment continues it, or
// a later ground point of the region is wetted again (divided flow inside the channel).
bool SLCONT(KorwState& st, int32_t INH, int32_t IPT);
// Channel conveyance of a channel without a station table.
void SUBCNV(KorwState& st);

// Strip value 0.01 * C / n * R23, with n <= 0 reported and taken as 0.001.
float STRIPV(KorwState& st, float n, float R23);

}  // namespace korw
