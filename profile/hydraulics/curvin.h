// Water surface of a rating curve at a discharge.
#pragma once

#include <cstdint>

namespace korw {

// Linear interpolation in a rating curve of N points, Qs[1..N] discharges and ELs[1..N]
// water surfaces (1-based arrays, element 0 unused); outside the curve the end interval is
// extended. A curve whose discharges do not rise gives the nearest point's elevation.
float CURVIN(const float* Qs, const float* ELs, int32_t N, float Q);

}  // namespace korw
