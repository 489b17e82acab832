// Small services of the section computation.
#include "profile/hydraulics/hydutil.h"

#include <string>

#include "profile/reports/pagehd.h"

namespace korw {

// Sends listing output and page control through the run state, filling in the print settings and
// the listing unit for callers. Trace blocks build a format and an item list, then go out through
// hwrite.
void hpage(KorwState& st, int32_t lines, int32_t reserve) {
  PAGEHD(st, st.prtctl.IPGSUP, 3, lines, reserve, st.prtctl.LPRNT, st.unitbl.IPRT);
}

void hwrite(KorwState& st, std::string_view fmt, const kor::Items& items) {
  st.units.write(st.unitbl.IPRT, fmt, items);
}

void htracephase(KorwState& st, std::string_view fmt) {
  hwrite(st, fmt, {st.jobctl.IGTOS, st.jobctl.IGTOL, st.ctlflg.IEND});
}

void htrace(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::initializer_list<float> vals) {
  if (st.prtctl.KTRACE == 0) return;
  kor::Items it;
  // The name becomes part of a quoted literal in the format, so it must hold no apostrophe. Items
  // follow the format's order: number, heading, values.
  const std::string fmt = "(/,' " + std::string(name) + " :',I5,' --- ',A,/,(10F12.3))";
  it.add(kor::Item(num)).add(kor::Item(heading));
  for (float v : vals) it.add(kor::Item(v));
  hwrite(st, fmt, it);
}

void htracei(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
             std::initializer_list<int32_t> vals) {
  if (st.prtctl.KTRACE == 0) return;
  kor::Items it;
  const std::string fmt = "(' " + std::string(name) + " :',I5,' --- ',A,/,(10I6))";
  it.add(kor::Item(num)).add(kor::Item(heading));
  for (int32_t v : vals) it.add(kor::Item(v));
  hwrite(st, fmt, it);
}

}  // namespace korw
