// Placeholders for the split-flow routines until split flow is built.
#include "profile/control/blocks.h"
#include "profile/control/readcd.h"
#include "profile/hydraulics/readsp.h"
#include "profile/hydraulics/splflo.h"

namespace korw {

// No split-flow iteration yet: the profile is final.
void SPLFLO(KorwState& st, float, int32_t) { st.prfctl.ISPLIT = 2; }

// Skips the split-flow block up to its EE record, so that its records do not reach the
// job block.
void READSP(KorwState& st, int32_t iunit) {
  do {
    READCD(st, iunit, st.unitbl.IPRT);
  } while (st.jobctl.HOLDID != "EE");
}

}  // namespace korw
