// Bridge and culvert result block of a finished section. OGEE selects the ogee text of the
// weir submergence (else trapezoidal).
#pragma once

namespace korw {
struct KorwState;
void PRBRDG(KorwState& st, bool OGEE);
}  // namespace korw
