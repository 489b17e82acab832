// Curve interpolation: a value from a table of points (rating curves of the sections, the
// starting rating curve of a profile, the culverts of split flow).
#pragma once

#include <cstdint>

#include "lib/units.h"

namespace korw {

// y at x in the table X[1..N], Y[1..N] (1-based, element 0 unused); the table may run either
// way (the search starts at the end with the smaller X). MODE for x outside the table: 0
// extends both end segments, 1 holds both end values, 2 extends below and holds above, 3 holds
// below and extends above. STATUS: -1 no table (N <= 1: y is Y of the first point, or unchanged
// when N <= 0), 0 inside, 1 below extended, 2 below held, 3 above extended, 4 above held.
// KIND is the line kind of the segment used (-1 none, 3 vertical). A vertical segment writes
// the error listing with x and the table to `unit` and gives Y of the point before.
void CURVIN(const float* X, const float* Y, float x, float& y, int32_t N, int32_t& KIND,
            int32_t MODE, int32_t& STATUS, kor::Units& units, int32_t unit);

}  // namespace korw
