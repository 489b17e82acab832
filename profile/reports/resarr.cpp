/*
 * Fills the results array in blocks and lists the records of a work unit. select_codes has to run
 * before store_sections, because the slot count and NSMAX fix where each section's values land.
 */
#include "profile/reports/resarr.h"

#include <algorithm>

#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/vltlst.h"

namespace korw {

void select_codes(KorwState& s, const int32_t* codes, int32_t ncodes) {
  RESARR& r = s.resarr;
  r.NSMAX = SECIDX(codes, ncodes, kNvar, r.ISLOT.data(), r.NSLOT, r.NPRA, r.NRACAP);
}

void store_sections(KorwState& s, std::span<const float> values, int32_t sec, int32_t prof) {
  RESARR& r = s.resarr;
  if (r.NSLOT <= 0 || values.empty()) return;
  // The sections' elements follow one another: slot 1 of the first section onwards.
  const int64_t first = (static_cast<int64_t>(prof - 1) * r.NSMAX + (sec - 1)) * r.NSLOT + 1;
  // Elements outside the array are ignored, as RSPUT ignores them.
  const int64_t lo = std::max<int64_t>(first, 1);
  // With NSLOT 10 and NSMAX 100, section 3 of profile 2 starts at element (100 + 2) * 10 + 1 =
  // 1021, and 20 values end at 1040 or at NRACAP if lower.
  const int64_t hi = std::min<int64_t>(first + static_cast<int64_t>(values.size()) - 1, r.NRACAP);
  if (lo > hi) return;
  std::copy_n(values.begin() + (lo - first), hi - lo + 1, r.RA.begin() + lo);
}

void VLTLST(KorwState& s, int32_t iunit, int32_t lunit) {
  kor::Units& u = s.units;
  // The end mark must precede the rewind, so that the loop below stops after the last record
  // written.
  u.endfile(iunit);
  u.rewind(iunit);
  PAGEHD(s, 0, 1, 0, 0, s.prtctl.LPRNT, lunit);
  PAGEHD(s, 0, 2, 5, 0, s.prtctl.LPRNT, lunit);
  u.write(lunit, "(/,/,5X,'LIST OF KORVLT PATHNAMES WRITTEN',/,/)", kor::Items{});
  std::string line;
  while (u.read_record(iunit, line) == kor::kIoOk) {
    PAGEHD(s, 0, 2, 1, 0, s.prtctl.LPRNT, lunit);
    u.write_record(lunit, line);
  }
}

}  // namespace korw
