// Special culvert (inlet and outlet control, flow over the road). Reports through IEND as
// the special bridge does.
#pragma once

namespace korw {
struct KorwState;
void CWEIR(KorwState& st, float X);
}  // namespace korw
