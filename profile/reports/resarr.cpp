#include "profile/reports/resarr.h"

#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/vltlst.h"

namespace korw {

void select_codes(KorwState& s, const int32_t* codes, int32_t ncodes) {
  RESARR& r = s.resarr;
  r.NSMAX = SECIDX(codes, ncodes, kNvar, r.ISLOT.data(), r.NSLOT, r.NPRA, r.NRACAP);
}

namespace {

// Element number of (code, section, profile), 0 when the code has no slot.
int64_t element(const RESARR& r, int32_t code, int32_t sec, int32_t prof) {
  if (code < 1 || code > kNvar || r.ISLOT[code] == 0) return 0;
  return (static_cast<int64_t>(prof - 1) * r.NSMAX + (sec - 1)) * r.NSLOT + r.ISLOT[code];
}

}  // namespace

void RSPUT(KorwState& s, float value, int32_t code, int32_t sec, int32_t prof) {
  RESARR& r = s.resarr;
  int64_t e = element(r, code, sec, prof);
  if (e < 1 || e > r.NRACAP) return;
  r.RA[e] = value;
}

float RAGET(const KorwState& s, int32_t code, int32_t sec, int32_t prof) {
  const RESARR& r = s.resarr;
  int64_t e = element(r, code, sec, prof);
  if (e == 0) e = 1;
  // Outside the store nothing is held.
  if (e < 1 || e > r.NRACAP) return 0.0f;
  return r.RA[e];
}

void VLTLST(KorwState& s, int32_t iunit, int32_t lunit) {
  kor::Units& u = s.units;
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
