// Helpers of the cross checks that the tests call directly.
#pragma once

#include <span>

#include "checker/vetta.h"

namespace vetta::chk {

// Sorts points by station, ascending (an exchange only where a station is strictly greater
// than the next; the sort stops after a pass without exchange), the elevations alongside.
void SRTSTA(std::span<float> sta, std::span<float> el);

// Y at x in a table whose X values rise or fall. `flag` picks the bracketing point: the
// first X >= x (true) or the first X > x (false), mirrored for a falling table. A table of
// one point gives Y(1). A table whose X are all equal, or an x beyond its end by more than
// the matching tolerance, writes " INTERPOLATION ERROR" with X(1), X(n), x, n and the
// flag, clears `ok` and gives 0.
float TBLINT(Vetta& v, std::span<const float> X, std::span<const float> Y, float x, bool flag,
             bool& ok);

}  // namespace vetta::chk
