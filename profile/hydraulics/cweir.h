// Special culvert (inlet and outlet control, flow over the road). Reports through IEND as
// the special bridge does: 3140 finished from EG, 2150 weir solution found, 3785 a barrel
// profile failed. NEGCOF selects the ogee submergence table for the road (else trapezoidal).
#pragma once

namespace korw {
struct KorwState;
void CWEIR(KorwState& st, bool NEGCOF);
}  // namespace korw
