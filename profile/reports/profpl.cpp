// Profile plot: scales from the profile's lowest and highest elevations and its length, then
// the plot-point records of TAPE93 printed along the stream on the listing.
#include "profile/reports/profpl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lib/format.h"
#include "profile/control/blocks.h"
#include "profile/control/runmain.h"
#include "profile/control/savrec.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/plotxs.h"

namespace korw {

namespace {

constexpr const char* kScalNames = "XMIN,ELMIN,XMAX,YMAX,XWT,YWT,X,Y,Z,TEM";
constexpr float kMaxStep = 5.0e7f;
constexpr int64_t kMaxGap = 20000;  // interpolated lines between two records at most

// One plot-point record: TELMX RBEL XLBEL CRIWS ELMIN WSEL EG SECNO CUMDS.
using Rec = std::array<float, 10>;
constexpr int kWsel = 5, kElmin = 4, kCrit = 3, kSecno = 7, kCum = 8;

bool nocrit(float c) { return std::fabs(c) < 0.001f || std::fabs(c - 999999.0f) < 0.5f; }

}  // namespace

namespace {

// What a plot is drawn from besides its records: the scale, the title and the width.
struct PlotFrame {
  float X, Y, Z;
  std::string ttl;  // 24 characters
  int ncol;
  int32_t nplt;     // the records at most
};

// The plot's lines, from the records `next(r, v)` gives (r from 0), to `out`.
template <class Next>
void plot_lines(kor::RecordSink& out, PlotFrame frame, Next next) {
  float X = frame.X, Y = frame.Y;
  const float Z = frame.Z;
  const int ncol = frame.ncol;
  const std::string& ttl = frame.ttl;
  int lines = 0;
  // The heading, on every new plot page: its records are made again only when the scale
  // changes.
  std::vector<std::string> head;
  uint32_t headx = 0, heady = 0;
  auto heading = [&] {
    if (head.empty() || std::bit_cast<uint32_t>(X) != headx ||
        std::bit_cast<uint32_t>(Y) != heady) {
      auto add = [&](const std::vector<std::string>& recs) {
        head.insert(head.end(), recs.begin(), recs.end());
      };
      head.assign(1, "1");
      add(kor::fwritev("(' PROFILE FOR STREAM',2X,A24,/,/)", ttl));
      add(kor::fwritev(
          "(/,' PLOTTED POINTS (BY PRIORITY) E-ENERGY,','W-WATER SURFACE,','I-INVERT,',"
          "'C-CRITICAL W.S.,','L-LEFT BANK,','R-RIGHT BANK,','M-LOWER END STA',/,/)"));
      kor::Items it;
      for (int k = 0; k <= 10; ++k) it.add(X + static_cast<float>(k) * Y);
      add(kor::fwrite("(/,' ELEVATION',F7.0,10F10.0,/)", it));
      add(kor::fwritev("(5X,'SECNO',3X,'CUMDIS',/)"));
      headx = std::bit_cast<uint32_t>(X);
      heady = std::bit_cast<uint32_t>(Y);
    }
    for (const std::string& r : head) out.write_record(r);
    lines = 13;
  };
  // The plot lines are the records (10X,F7.0,2X,111A1) and (F10.2,F7.0,2X,111A1), a mark a
  // field; the NCOL marks (at most 111) go as one text under A, which writes them as the
  // one-character fields would. The marks are kept from one line to the next in one grid
  // line, from column 20 on.
  constexpr size_t kAt = 19;  // where the marks start in a line between records
  std::string line(kAt + static_cast<size_t>(ncol), ' ');
  for (int c = 1; c <= ncol; c += 10) line[kAt + static_cast<size_t>(c - 1)] = '.';
  const std::string grid = line;
  const std::string_view marked = std::string_view(line).substr(kAt);
  static constexpr char kMark[7] = {'M', 'R', 'L', 'C', 'I', 'W', 'E'};
  // The marks of a line: the seven values marked in order, a later mark over an earlier one;
  // the columns of the last line's marks are kept, and only those are set back to the grid
  // for the next line (a plot runs to many thousand lines).
  int32_t last[7] = {0, 0, 0, 0, 0, 0, 0};
  // The two plot lines' formats, looked up once for the whole plot.
  const kor::Format& line_fmt = kor::format_of("(10X,F7.0,2X,A)");  // (10X,F7.0,2X,111A1)
  const kor::Format& record_fmt = kor::format_of("(F10.2,F7.0,2X,A)");  // (F10.2,F7.0,2X,111A1)
  const float top = static_cast<float>(ncol);
  // The values of a line in eight lanes, the last one unused, so that the compiler can work
  // them four at a time.
  using Lanes = std::array<float, 8>;
  auto marks = [&](const Lanes& v, bool crit) {
    if (lines >= 54) heading();
    // The column of each value as PLCOL gives it, held to 1..NCOL (a value that is not a
    // number to column 1).
    Lanes c;
    for (size_t m = 0; m < 8; ++m) {
      const float p = plot_place(v[m], X, Y);
      c[m] = std::min(1.0f < p ? p : 1.0f, top);
    }
    int32_t col[8];
    for (size_t m = 0; m < 8; ++m) col[m] = static_cast<int32_t>(c[m]);
    if (!crit) col[kCrit] = 0;
    ++lines;
    // Marks in the same columns as on the last line: the line is already so.
    if (std::equal(col, col + 7, last)) return;
    for (int m = 0; m < 7; ++m) {
      const size_t at = kAt + static_cast<size_t>(last[m] - 1);
      if (last[m] > 0) line[at] = grid[at];
    }
    for (int m = 0; m < 7; ++m) {
      last[m] = col[m];
      if (last[m] > 0) line[kAt + static_cast<size_t>(col[m] - 1)] = kMark[m];
    }
  };
  // A line between records: the distance and the marks.
  auto put_between = [&](float d) {
    const kor::Item it[] = {d, marked};
    out.write(line_fmt, it);
  };
  heading();
  Rec prev{};
  bool have = false;
  int64_t n = 0;  // line number: the distance of line n is (n - 1) Z
  auto dist = [&](int64_t k) { return static_cast<float>(k - 1) * Z; };
  for (int32_t r = 0; r < frame.nplt; ++r) {
    Rec v{};
    next(r, v);
    if (std::all_of(v.begin(), v.end(), [](float a) { return a == 0.0f; })) break;
    bool rescale = false;
    if (!have && v[kWsel] - v[kElmin] > 10.0f * Y) {
      Y = std::clamp(std::trunc((v[kWsel] - v[kElmin]) / 10.0f + 1.0f), 1.0f, kMaxStep);
      X = std::trunc(v[kElmin] / Y) * Y;
      rescale = true;
    }
    if (v[kWsel] > X + 10.0f * Y || v[kElmin] < X) {
      // A coarser whole step, doubled until the record and the present axis both fit.
      const float ref = std::min(X, v[kElmin]);
      const float need = std::max(v[kWsel], X + 10.0f * Y);
      float y = std::clamp(std::trunc(Y), 1.0f, kMaxStep);
      float x = std::floor(ref / y) * y;
      while (x + 10.0f * y < need && y < kMaxStep) {
        y = std::min(2.0f * y, kMaxStep);
        x = std::floor(ref / y) * y;
      }
      X = x;
      Y = y;
      rescale = true;
    }
    if (rescale) heading();
    const bool crit = !nocrit(v[kCrit]);
    ++n;
    const float d0 = have ? prev[kCum] : v[kCum], d1 = v[kCum];
    if ((d1 - dist(n)) / Z > static_cast<float>(kMaxGap))
      n += static_cast<int64_t>(std::min(std::floor((d1 - dist(n)) / Z), 1.0e15f)) - kMaxGap;
    const bool bothcrit = crit && (!have || !nocrit(prev[kCrit]));
    // The lines between the two records: the values interpolated in distance, the record's
    // values where the records stand at one distance.
    const bool between = have && d1 - d0 > 0.0f;
    const float span = d1 - d0;
    Lanes from{}, dv{}, w{}, at{};
    for (size_t m = 0; m < 7; ++m) {
      from[m] = prev[m];
      dv[m] = v[m] - prev[m];
      at[m] = v[m];
    }
    w = at;
    while (dist(n) < d1) {
      const float d = dist(n);
      if (between) {
        const float f = (d - d0) / span;
        for (size_t m = 0; m < 8; ++m) w[m] = from[m] + dv[m] * f;
      }
      marks(w, bothcrit);
      put_between(d);
      ++n;
    }
    marks(at, crit);
    const kor::Item it[] = {v[kSecno], dist(n), marked};
    out.write(record_fmt, it);
    prev = v;
    have = true;
  }
}

}  // namespace

void PROF(KorwState& st, float X, float Y, float Z, std::string_view title, int32_t /*IDIR*/,
          float width, int32_t unit) {
  const int32_t lst = st.unitbl.IPRT;
  PAGEHD(st, st.prtctl.IPGSUP, kPageNext, 0, 0, st.prtctl.LPRNT, lst);
  st.units.rewind(unit);
  PlotFrame frame{X, Y, Z, std::string(title), std::clamp(static_cast<int>(width) - 19, 1, 111),
                  st.pltscl.NPLT};
  frame.ttl.resize(24, ' ');
  // The records since the unit's last rewind, when they are kept beside it.
  const bool kept93_unit = unit == unit93(st);
  const bool kept = kept93_unit && st.pltscl.HAVE93;
  const std::vector<PLTSCL::Kept93>& kept93 = st.pltscl.REC93;
  if (kept && static_cast<size_t>(std::max(frame.nplt, 0)) <= kept93.size()) {
    // Every record the plot may read is kept: it is drawn from a copy while the program goes
    // on (the listing's writer draws it).
    std::vector<PLTSCL::Kept93> recs(kept93.begin(), kept93.begin() + std::max(frame.nplt, 0));
    st.units.write_report(lst, [frame = std::move(frame), recs = std::move(recs)](
                                   kor::RecordSink& out) {
      plot_lines(out, frame,
                 [&](int32_t r, Rec& v) { v = values93(recs[static_cast<size_t>(r)]); });
    });
  } else {
    kor::UnitSink out(st.units, lst);
    plot_lines(out, std::move(frame), [&](int32_t r, Rec& v) {
      const kor::Target t[10] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
      int rc = kor::kIoEnd;
      if (!kept)
        rc = st.units.read(unit, "(10F12.2)", t);
      else if (static_cast<size_t>(r) < kept93.size()) {
        v = values93(kept93[static_cast<size_t>(r)]);
        rc = kor::kIoOk;
      }
      if (rc != kor::kIoOk) EOFERR(st, "PROF  ");
    });
  }
  if (kept93_unit)
    rewind93(st);
  else
    st.units.rewind(unit);
}

void PROFPL(KorwState& st) {
  PLTSCL& p = st.pltscl;
  const float width = st.rundat.PPCON;
  const float XWT = 10.0f * static_cast<float>(p.NPLT);
  if (p.PRFVS < 0.0f || p.NPLT < 5) {
    rewind93(st);
    return;
  }
  const float end[10] = {};
  put93(st, end);
  const float YWT = width - 19.0f;
  const int32_t IDIR = st.ctlflg.IDIR;
  if (IDIR == 0)
    p.ELMX1 = std::max(st.xsect.TELMX, st.trialv.WSEL);
  else
    p.ELM1 = st.xsect.ELMIN;
  const float CUMDS = st.reachl.CUMDS;
  float X = 0.0f, Y = 0.0f, Z = 0.0f, TEM = 0.0f;
  auto trace = [&](int32_t num) {
    if (st.prtctl.KTRACE == 0) return;
    const float v[10] = {0.0f, p.ELM1, CUMDS, p.ELMX1, XWT, YWT, X, Y, Z, TEM};
    trcval(st, "PROFPL", num, kScalNames, v, true);
  };
  trace(1000);
  PLSCAL(0.0f, p.ELM1, CUMDS, p.ELMX1, XWT, YWT, X, Y, Z, TEM);
  trace(1001);
  if (p.PRFVS > 0.0f) {
    Y = p.PRFVS;
    if (p.XSECH > 0.0f) {
      // A step that would need more than ten times the lines of the plot is not used.
      if (std::fabs(CUMDS) / p.XSECH > 10.0f * XWT) {
        pgctl(st, 2, 1, 0);
        st.units.writev(st.unitbl.IPRT,
                        "(' J2 XSECH=',F10.4,' NEEDS MORE THAN',F8.0,' LINES, STEP',F10.4,"
                        "' USED')",
                        p.XSECH, 10.0f * XWT, Z);
      } else {
        Z = p.XSECH;
      }
    }
    float M = std::trunc(p.ELM1 / Y);
    if (M <= 0.0f) M -= 1.0f;
    if (IDIR != 0) M = std::trunc(p.ELMX1 / Y + 1.0f) - 10.0f;
    X = M * Y;
    trace(1002);
  }
  PROF(st, X, Y, Z, st.recid.RUNTTL, IDIR, width, unit93(st));
  trace(1003);
}

}  // namespace korw
