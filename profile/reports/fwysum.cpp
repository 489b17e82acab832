// Floodway width summary: for every encroached profile, the encroachment stations, the top
// width between them and their distances from the channel centre, and the rise of the water
// surface over the natural (first) profile.
#include "profile/reports/fwysum.h"

#include <string>
#include <vector>

#include "profile/reports/fwyread.h"
#include "profile/reports/pagehd.h"

namespace korw {

// Makes one pass over the file: profile 1 only fills the natural elevations, and each later
// profile prints a table against them. With a single profile nothing is printed unless a read
// fails.
void FWYSUM(KorwState& s) {
  const int32_t iprt = s.unitbl.IPRT;
  auto page = [&](int32_t mode, int32_t lines) { PAGEHD(s, 0, mode, lines, 0, 0, iprt); };
  int32_t nsec = 0;
  std::string title;
  if (!RD95HD(s, nsec, title)) {
    page(kPageCount, 1);
    s.units.writev(iprt, "(1X,'FLOODWAY WIDTH SUMMARY: THE RESULTS FILE HAS NO HEADER')");
    return;
  }
  std::vector<float> natural(static_cast<size_t>(nsec) + 1, 0.0f);
  ResRec v{};
  for (int32_t p = 1; p <= s.unitbl.NPROFR; ++p) {
    if (p > 1) {
      // The forced page sets the line count to 4 and the table heading brings it to 11, so 47
      // section lines fit before the count passes 58. A page begun by a later section line does
      // not repeat the table heading.
      page(kPageNow, 0);
      page(kPageCount, 7);
      s.units.writev(
          iprt,
          "(1X,'Floodway width summary: ',A,/,1X,'Profile No. ',I2,/,/,1X,'                      "
          "                    Left Sta','           Right Sta',/,1X,'                           "
          "       Left    Distance','            Distance    Right ',/,1X,'  Section  Elevation "
          "    Top    Encroach    From  ','   Center     From    Encroach',/,1X,'  Number   "
          "Increase     Width    Station   Center ','   Station   Center    Station',/,1X,80('-'))",
          title, p);
    }
    for (int32_t k = 1; k <= nsec; ++k) {
      if (!RD95RC(s, v)) {
        page(kPageCount, 1);
        s.units.writev(iprt, "(1X,'FLOODWAY WIDTH SUMMARY: RESULTS FILE ENDS IN PROFILE',I3)", p);
        return;
      }
      // Sections are matched by their position k, not by section number, so every profile must
      // hold the same sections in the same order.
      if (p == 1) {
        natural[k] = v[1];
        continue;
      }
      const float secno = v[38], stl = v[27], str = v[28];
      const float mid = 0.5f * (v[21] + v[22]);
      // With stations 100 and 300 and v[21], v[22] of 150 and 230, the centre is 190, the top
      // width 200 and the distances 90 and 110, which add up to the width.
      const float top = str - stl;
      page(kPageCount, 1);
      if (top == 0.0f)
        s.units.writev(iprt, "(1X,F10.3,'      *** Encroachments not set *** ')", secno);
      else
        s.units.writev(iprt, "(1X,F10.3,7F10.2)", secno, v[1] - natural[k], top, stl, mid - stl,
                       mid, str - mid, str);
    }
  }
}

}  // namespace korw
