// Split flow: the SF block of the leading records, echoed and copied to TAPE90 for the
// end-of-profile computation.
#include "profile/hydraulics/readsp.h"

#include <string>

#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/readcd.h"
#include "profile/reports/pagehd.h"

namespace korw {

void READSP(KorwState& st, int32_t iunit) {
  const int32_t prt = st.unitbl.IPRT, u90 = st.unitbl.IT90;
  const JOBCTL& j = st.jobctl;
  auto page = [&](int32_t lines, int32_t reserve) {
    PAGEHD(st, st.prtctl.IPGSUP, kPageCount, lines, reserve, st.prtctl.LPRNT, prt);
  };
  // Writes the held record to TAPE90 and returns the same text, so the echo and the copy agree.
  auto copy = [&]() {
    const std::string card = card80(j.HOLDID + j.HOLDRC);
    st.units.write_record(u90, card);
    return card;
  };
  st.units.rewind(u90);
  page(7, 0);
  st.units.writev(prt, "(/,/,1X,'SPLIT FLOW BEING PERFORMED',/,/)");
  // The SF record is already held, so it must be copied before READCD brings in the next one.
  st.units.write_record(prt, " " + copy());
  do {
    READCD(st, iunit, prt);
    const std::string card = copy();
    const std::string id = j.HOLDID;
    // These records get a blank line above them in the listing only; TAPE90 receives no blank
    // record.
    if (id == "TW" || id == "TN" || id == "TC" || id == "JC") {
      page(1, 4);
      st.units.write_record(prt, "");
    }
    page(1, id == "EE" ? 6 : 0);
    st.units.write_record(prt, " " + card);
  } while (j.HOLDID != "EE");
  st.units.endfile(u90);
}

}  // namespace korw
