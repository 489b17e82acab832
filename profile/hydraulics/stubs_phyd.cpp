// Structure routines that are built in their own issues. Until then a section with a
// special bridge or culvert ends its job with a message.
#include "profile/control/blocks.h"
#include "profile/hydraulics/bweir.h"
#include "profile/hydraulics/cweir.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

void BWEIR(KorwState& st, float) {
  hnotyet(st, "SPECIAL BRIDGE (SB)");
  st.ctlflg.IEND = 9999;
}

void CWEIR(KorwState& st, float) {
  hnotyet(st, "SPECIAL CULVERT (SC)");
  st.ctlflg.IEND = 9999;
}

}  // namespace korw
