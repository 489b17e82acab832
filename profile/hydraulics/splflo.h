// Split flow: the iteration over the assumed diverted discharges at the end of a profile, the
// three flow laws of the locations, and the diversion applied at each section.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Compares the computed and assumed diverted discharges of the profile just computed, reading
// the split-flow block back from TAPE90; sets the assumed discharges of the next computation,
// the split-flow state ISPLIT (0 another iteration, 1 the final computation follows, 2 done)
// and the iteration count. phyc1 is the Manning constant, nsecs the sections of the data set.
// A block that cannot be computed stops the run ("Program aborted in subroutine SPLFLO").
void SPLFLO(KorwState& st, float phyc1, int32_t nsecs);

// Weir flow over the crest X[1..N], Y[1..N] (stations, elevations) under a water surface
// varying linearly from DSWS at the first crest station to USWS at the last.
float SPLWQ(const float* X, const float* Y, int32_t N, float DSWS, float USWS, float COEFL);

// Normal-depth flow of the overflow channel X[1..N], Y[1..N] (stations, ground elevations)
// under the same kind of water surface, strip by strip; AREA, DMAX and WIDTH are the wet area,
// the largest depth and the wet width.
float SUBSUM(const float* X, const float* Y, int32_t N, float DSWS, float USWS, float XNVND,
             float SLOPND, float XMANC, float& AREA, float& DMAX, float& WIDTH);

// The section's discharge with the assumed diversions of the locations above it (and the
// returning part of those whose flow re-enters at or above it).
void SPLDIV(KorwState& st);

}  // namespace korw
