/*
 * Holds the helpers that section-record readers call: reading continuation records from the
 * data-set copy, keeping selected records for the section, and writing messages and traces to the
 * printer unit. RDCONS calls RDCONT once per record, puts the ten values into the shared field
 * array and can pass them on to SAVREC. A misplaced record or a section with too many points sets
 * IEND to 1 and returns normally, while an end of file goes through EOFERR, which throws.
 */
#include "profile/control/savrec.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "profile/control/runmain.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {
constexpr std::string_view kSavIds = "NCICQTSBSCX2X3X5NV";

bool saved_kind(std::string_view id) { return id.size() == 2 && idin(kSavIds, idcode(id)); }
}  // namespace

int32_t ifield(float v) {
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return std::numeric_limits<int32_t>::max();
  if (v <= -2.0e9f) return std::numeric_limits<int32_t>::min() + 1;
  return static_cast<int32_t>(v);
}

void pgctl(KorwState& st, int32_t mode, int32_t lines, int32_t reserve) {
  PAGEHD(st, st.prtctl.IPGSUP, mode, lines, reserve, st.prtctl.LPRNT, st.unitbl.IPRT);
}

void prfmt(KorwState& st, std::string_view fmt, const kor::Items& items) {
  st.units.write(st.unitbl.IPRT, fmt, items);
}

void prmsg(KorwState& st, int32_t level, std::string_view line) {
  if (st.prtctl.LPRNT < level) return;
  pgctl(st, 3, 1, 6);
  st.units.write_record(st.unitbl.IPRT, line);
}

void trcval(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::span<const float> vals, bool blank) {
  // The name is pasted inside a quoted literal of the format, so an apostrophe in it would end
  // that literal early.
  std::string fmt = blank ? "(/,' " : "(' ";
  fmt += std::string(name) + " :',I5,' --- ',A,/,(10F12.3))";
  kor::Items it;
  it.add(num).add(heading);
  for (float v : vals) it.add(v);
  prfmt(st, fmt, it);
}

void trcint(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::initializer_list<int32_t> vals) {
  std::string fmt = "(' " + std::string(name) + " :',I5,' --- ',A,/,(10I6))";
  kor::Items it;
  it.add(num).add(heading);
  for (int32_t v : vals) it.add(v);
  prfmt(st, fmt, it);
}

void trcpts(KorwState& st, std::string_view name, int32_t num, std::string_view heading) {
  std::vector<float> v;
  int n = std::min(st.secid.NUMST, kMaxPts);
  for (int i = 1; i <= n; ++i) {
    v.push_back(st.xsect.EL[i]);
    v.push_back(st.xsect.STA[i]);
  }
  trcval(st, name, num, heading, v, true);
}

void SAVREC(KorwState& st, std::string_view id, std::span<const float> F) {
  if (!saved_kind(id)) return;
  auto& c = st.cardim;
  ++c.NSREC;
  const size_t n = static_cast<size_t>(c.NSREC);
  // NSREC was raised first, so records count from 1 and the tables need n + 1 entries.
  if (c.SRID.size() <= n) {
    c.SRID.resize(n + 1);
    c.SRVAL.resize(n + 1);
  }
  c.SRID[n].assign(id);
  for (int k = 1; k <= 10; ++k)
    c.SRVAL[n][k] = k <= static_cast<int>(F.size()) ? F[k - 1] : 0.0f;
}

void PTSOVF(KorwState& st, int64_t would) {
  int64_t w = std::max<int64_t>(would, kMaxPts + 1);
  int32_t lines = static_cast<int32_t>(std::min<int64_t>((w + 2) / 11 + 2, 100));
  pgctl(st, 2, lines, 0);
  prfmt(st, "(' 2020 NUMBER EL, STA PTS EXCEED 102',/)", {});
  int n = std::clamp(st.secid.NUMST, 0, kMaxPts);
  kor::Items it;
  for (int i = 1; i <= n; ++i) it.add(st.xsect.STA[i]);
  if (n > 0) prfmt(st, "(10F12.3)", it);
  st.ctlflg.IEND = 1;
}

int ncont(int nfields) {
  if (nfields <= 10) return 0;
  // Rounds up: 11 fields need (1 + 9) / 10 = 1 record, 21 need 2.
  return (nfields - 10 + 9) / 10;
}

int RDCONT(KorwState& st, std::string_view owner, std::string_view routine, CardFields& F) {
  F.fill(0.0f);
  thread_local Card91 c;  // one card buffer for the many continuation records
  if (RD91(st, c) != 0) EOFERR(st, routine);
  const uint16_t id = c.id();
  if (id == idcode("EJ") || id == idcode("ER") || id == idcode("X1")) {
    if (st.prtctl.LPRNT >= -1) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT,
                      "(1X,A2,' CONTINUATION RECORD MISSING, ',A2,' RECORD FOUND IN ITS PLACE')",
                      std::string(owner), std::string(c.text.substr(0, 2)));
    }
    st.ctlflg.IEND = 1;
    return 1;
  }
  FLD91(st, c, F);
  return 0;
}

int RDCONS(KorwState& st, std::string_view owner, std::string_view routine, int first,
           int count, bool save) {
  for (int r = 0; r < count; ++r) {
    CardFields F;
    if (RDCONT(st, owner, routine, F) != 0) return 1;
    for (int k = 0; k < 10; ++k) {
      // With first = 11, the second record (r = 1) fills F[21] to F[30]; indexes outside the array
      // are dropped, yet SAVREC still gets all ten values.
      int idx = first + 10 * r + k;
      if (idx >= 1 && idx <= kMaxFields) st.cardim.F[idx] = F[k];
    }
    if (save) SAVREC(st, owner, F);
  }
  return 0;
}

}  // namespace korw
