// Listing page control and page heading.
#include "profile/reports/pagehd.h"

#include "lib/strings.h"

namespace korw {

namespace {

// Must stay above kPageLines, so that the next counted call overflows and starts a page.
constexpr int32_t kNoPage = 100;  // line count meaning "no page begun"

}  // namespace

void PAGEHD(KorwState& s, int32_t suppress, int32_t mode, int32_t lines, int32_t reserve,
            int32_t level, int32_t unit) {
  PAGECTL& pc = s.page;
  // Tested before the mode, so a suppressed kPageInit resets neither the page number nor the date
  // and time.
  if (suppress > 0 || mode == kPageNext) {
    pc.LINES = kNoPage;
    return;
  }
  if (mode == kPageInit) {
    pc.PAGE = 0;
    pc.LINES = kNoPage;
    kor::DATIME(pc.DATE, pc.TIME);
    return;
  }
  if (mode == kPageCount || mode == kPageCountHead) {
    pc.LINES += lines;
    // With 50 lines used, a block of 5 and a reserve of 5, the count of 55 passes 53 and a page
    // starts; the count then restarts at 9, the page heading's 4 lines plus the block.
    if (pc.LINES <= kPageLines - reserve) return;
    pc.LINES = lines + 4;
  } else if (mode == kPageNow) {
    pc.LINES = lines + 4;
  } else {
    return;  // no other mode prints anything
  }

  ++pc.PAGE;
  s.units.writev(unit, "('1',/,4X,A7,6X,A8,90X,'PAGE ',I4,/,/)", pc.DATE, pc.TIME, pc.PAGE);

  if (mode == kPageCountHead && level >= 0) {
    s.units.writev(
        unit,
        "('     SECNO     DEPTH     CWSEL     CRIWS     WSELK     EG        HV        HL"
        "        OLOSS     L-BANK ELEV',/,"
        "'     Q         QLOB      QCH       QROB      ALOB      ACH       AROB      VOL"
        "       TWA       R-BANK ELEV',/,"
        "'     TIME      VLOB      VCH       VROB      XNL       XNCH      XNR       WTN"
        "       ELMIN     SSTA',/,"
        "'     SLOPE     XLOBL     XLCH      XLOBR     ITRIAL    IDC       ICONT     CORAR"
        "     TOPWID    ENDST',/,/)");
    // The column headings take room too, so the same block of 5 leaves the count at 15.
    pc.LINES += 6;
  }
}

}  // namespace korw
