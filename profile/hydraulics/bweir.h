// Special bridge at the section computation: low flow as the set-up found it, pressure flow,
// pressure and weir flow, weir and low flow. Reports through IEND: 3140 the section is
// finished from EG (convergence test), 3155 low flow stands (converged), 2150 evaluate the
// section again at the new WSEL, 3785 the discharge search under the bridge failed (job
// dumped). NEGCOF selects the ogee submergence table (else trapezoidal).
#pragma once

namespace korw {
struct KorwState;
void BWEIR(KorwState& st, bool NEGCOF);
}  // namespace korw
