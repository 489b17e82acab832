// Special bridge (pressure, weir and low flow). Reports through IEND: 3140 test convergence,
// below 3140 next trial, 3141..3155 converged, above 3155 job dumped. X is the job-loop value
// handed on to the bridge result block.
#pragma once

namespace korw {
struct KorwState;
void BWEIR(KorwState& st, float X);
}  // namespace korw
