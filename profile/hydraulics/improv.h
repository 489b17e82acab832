// Channel improvement: a trapezoidal channel cut into the ground points of the sections, its
// new bank stations, the excavated area and volume, and the station-table splice shared with
// the composite channel roughness.
#pragma once

#include <cstdint>

#include "lib/units.h"

namespace korw {
struct KorwState;

// Points a work or rebuilt list of the cut holds: a whole section and what a cut adds.
constexpr int kCutPts = 2 * 102 + 8;

// Cuts the channel-improvement rows into the section; STLCH, STRCH are the bank stations of
// the repeat-section copy.
void IMPROV(KorwState& st, float STLCH, float STRCH);

// Rebuilds the point list STA/EL (count NUMST, at most kCutPts) from the work list WS/WE (count
// NW) with one trapezoid cut in between the work points IFIRST and ILAST; the end points stay.
// BW may be narrowed and a side slope set to 0 where the bottom is clipped to the ground.
void CHNCUT(int32_t NW, const float* WS, const float* WE, int32_t& NUMST, float* STA, float* EL,
            float& BW, float CLSTA, float CELCH, float& XLSS, float& RSS, int32_t IFIRST,
            int32_t ILAST, kor::Units& units, int32_t unit, int32_t LPRNT);

// Appends to STA/EL the points of the straight piece (XA,YA)-(XB,YB) of the cut, the line
// y = A x + B of kind KIND (1 sloping, 2 level, 3 vertical), against the work ground from
// index K on; K returns the index where the next piece starts.
void CUTSLP(const float* WS, const float* WE, int32_t& NUMST, float* STA, float* EL, float XA,
            float XB, float YA, float YB, float A, float B, int32_t KIND, int32_t& K,
            int32_t ILAST, kor::Units& units, int32_t unit, int32_t LPRNT);

// New bank stations where the rebuilt list departs from the work list. True when it does not
// depart at all (no improvement made: the banks stay).
bool NEWCHN(int32_t NUMST, int32_t NW, const float* WS, const float* WE, const float* STA,
            const float* EL, float& STCHL, float& STCHR, int32_t NLCH, int32_t NRBEL);

// Adds to AREA the area between the ground line of points 1..N and LEVEL.
void AREAEX(int32_t N, const float* EL, const float* STA, float LEVEL, float& AREA);

// Copies the station table (STA, VAL; N entries, value i holding up to station i) to NSTA,
// NVAL, replacing its part between STCHL and STCHR by two entries: (STCHL, the value of the
// region that holds STCHL) and (STCHR, CHVAL). NNEW is the count written, at most LIMIT.
void NEWPTS(int32_t& NNEW, int32_t N, float* NSTA, const float* STA, float* NVAL,
            const float* VAL, float CHVAL, float STCHL, float STCHR, int32_t LIMIT);

}  // namespace korw
