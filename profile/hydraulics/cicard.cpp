// Reader of the CI record: one row of the channel-improvement set of the sections that follow.
#include "profile/hydraulics/cicard.h"

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

void CICARD(KorwState& st) {
  CITAB& ci = st.citab;
  const auto& F = st.cardim.F;
  if (ci.NCI1 == 0) {
    ci.ICHIMP = 0;
    ci.NCI = 0;
    ci.NCI1 = 1;
  }
  if (ci.NCI >= 3) {
    // the row table has three rows: a fourth row would be lost without notice
    prmsg(st, -1, " CI RECORD, MORE THAN 3 CI RECORDS FOR THE SECTION");
    st.ctlflg.IEND = 1;
    return;
  }
  ++ci.NCI;
  auto& row = ci.CIR[ci.NCI];
  for (int c = 1; c <= 5; ++c)
    if (!NEAREQ(F[c], 0.0f, 1.0e-6f)) row[c] = F[c];
  const int32_t ibw = (ci.IBW >= 6 && ci.IBW <= 10) ? ci.IBW : 6;
  if (!NEAREQ(F[ibw], 0.0f, 1.0e-6f)) row[6] = F[ibw];
  if (!NEAREQ(row[6], 0.01f, 1.0e-6f))
    ci.ICHIMP = 10;
  else
    st.jobctl.SLPCHN = false;
  if (st.prtctl.IPGSUP > 0)
    prfmt(st, "(1X,A6,2I3,6F10.3)",
          {"CICARD", ci.NCI, ci.NCI1, row[1], row[2], row[3], row[4], row[5], row[6]});
}

}  // namespace korw
