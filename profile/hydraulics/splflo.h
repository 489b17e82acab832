// Split flow: the iteration over the assumed diverted discharges at the end of a profile.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Compares the computed and assumed split discharges of the profile just computed and sets
// the split-flow state ISPLIT (0 another iteration, 1 the final computation follows, 2 done)
// and the discharge QNEXT of the next computation. phyc1 is the first physical constant.
void SPLFLO(KorwState& st, float phyc1, int32_t nsecs);

}  // namespace korw
