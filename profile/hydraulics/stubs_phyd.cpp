// Structure and ice-result routines that are built in their own issues. Until then a
// section with a special bridge or culvert ends its job with a message; the ice results
// add nothing.
#include "profile/control/blocks.h"
#include "profile/hydraulics/bweir.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/icethk.h"

namespace korw {

void BWEIR(KorwState& st, float) {
  hnotyet(st, "SPECIAL BRIDGE (SB)");
  st.ctlflg.IEND = 9999;
}

void ICETHK(KorwState&) {}

}  // namespace korw
