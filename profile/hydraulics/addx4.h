// Merges the NX4 extra (X4) ground points into the section's points by station and clears NX4.
// A point that would take the section beyond 102 points is not inserted: message 2020, IEND :=
// 1.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void ADDX4(KorwState& st);

}  // namespace korw
