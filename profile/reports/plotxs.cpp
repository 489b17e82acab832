// Cross-section printer plot: the running values of the profile plot, the plot-point record
// of TAPE93, the scales of a printer plot and the drawing of the section on TAPE92.
#include "profile/reports/plotxs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "lib/format.h"
#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {

// The step sequence 1, 2, 5 x 10^k, decades 10^-2 to 10^7.
constexpr std::array<float, 30> kSteps = {
    0.01f,  0.02f,  0.05f,  0.1f,   0.2f,   0.5f,   1.0f,   2.0f,   5.0f,   10.0f,
    20.0f,  50.0f,  1.0e2f, 2.0e2f, 5.0e2f, 1.0e3f, 2.0e3f, 5.0e3f, 1.0e4f, 2.0e4f,
    5.0e4f, 1.0e5f, 2.0e5f, 5.0e5f, 1.0e6f, 2.0e6f, 5.0e6f, 1.0e7f, 2.0e7f, 5.0e7f};
constexpr int kLastStep = static_cast<int>(kSteps.size()) - 1;

int stepindex(float V) {
  for (int k = 0; k <= kLastStep; ++k)
    if (kSteps[k] >= V) return k;
  return kLastStep;
}

constexpr const char* kScalNames = "XMIN,ELMIN,XMAX,YMAX,XWT,YWT,X,Y,Z,TEM";

// Critical water surface that was not computed for the section.
bool nocrit(float c) { return std::fabs(c) < 0.001f || std::fabs(c - 999999.0f) < 0.5f; }

// Deck of the section at a station: top of road and low chord (1.0E8 past the road points,
// 1.0E9 without a deck).
struct Deck {
  std::vector<float> st, top, low;  // road points 1..n on a copy, first station moved
  bool flat = false;
  float flattop = 1.0e9f, flatlow = 1.0e9f;

  void at(float s, float& t, float& b) const {
    if (flat) {
      t = flattop;
      b = flatlow;
      return;
    }
    t = b = 1.0e9f;
    if (st.size() < 2) return;
    t = b = 1.0e8f;
    // The last interval holding the station: where points share a station, the later
    // point's values.
    for (size_t k = st.size() - 1; k >= 1; --k) {
      if (s < st[k - 1] || s > st[k]) continue;
      const float d = st[k] - st[k - 1];
      if (!(d > 0.0f)) {  // equal stations: the later point's values
        t = top[k];
        b = low[k];
      } else {
        const float r = (s - st[k - 1]) / d;
        t = top[k - 1] + (top[k] - top[k - 1]) * r;
        b = low[k - 1] + (low[k] - low[k - 1]) * r;
      }
      return;
    }
  }
};

}  // namespace

int32_t unit93(const KorwState& st) {
  return st.cardim.IU93 > 0 ? st.cardim.IU93 : st.unitbl.IT93;
}

void put93(KorwState& st, std::span<const float> v) {
  PLTSCL& p = st.pltscl;
  kor::Item it[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  const size_t n = std::min(v.size(), std::size(it));
  for (size_t k = 0; k < n; ++k) it[k] = kor::Item(v[k]);
  auto unknown = [&] {  // PROF reads the unit back
    p.HAVE93 = false;
    p.REC93.clear();
  };
  static const kor::Format& rec93 = kor::format_of("(10F12.2)");
  if (st.units.write(unit93(st), rec93, std::span<const kor::Item>(it, n)) != kor::kIoOk)
    return unknown();
  if (!p.HAVE93) return;
  // A value that is not a number, or too large for its field, may not read back: the plot
  // then reads the unit and meets it there. Every other field reads back (values93).
  if (!std::all_of(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n),
                   [](float a) { return a >= -99999999.0f && a <= 999999999.0f; }))
    return unknown();
  PLTSCL::Kept93& kept = p.REC93.emplace_back();
  std::copy_n(v.begin(), n, kept.v.begin());
  kept.n = static_cast<int32_t>(n);
}

std::array<float, 10> values93(const PLTSCL::Kept93& k) {
  const size_t n = static_cast<size_t>(std::clamp(k.n, 0, 10));
  // The short way, for values whose hundredths fit a float's 24 bits: the F12.2 field holds
  // the value times 100 rounded half to even (the product is exact in double precision), the
  // sign kept on a value that rounds to zero; its quick read divides that whole number by
  // 100 in single precision.
  std::array<float, 10> quick{};
  bool short_way = true;
  for (size_t j = 0; j < n && short_way; ++j) {
    const double h = std::nearbyint(static_cast<double>(k.v[j]) * 100.0);
    if (!(std::fabs(h) <= 16777216.0)) {
      short_way = false;
      break;
    }
    const float m = static_cast<float>(std::fabs(h)) / 100.0f;
    quick[j] = std::signbit(k.v[j]) ? -m : m;
  }
  if (short_way) return quick;
  kor::Item it[10] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (size_t j = 0; j < n; ++j) it[j] = kor::Item(k.v[j]);
  // The record as written, then its fields read: a plain field by the read's quick path, any
  // other through the full read.
  thread_local std::string rec;
  static const kor::Format& rec93 = kor::format_of("(10F12.2)");
  static const kor::Format& field = kor::format_of("(F12.2)");
  rec93.write_line(std::span<const kor::Item>(it, n), rec);
  std::array<float, 10> val{};
  for (size_t j = 0; j < val.size(); ++j) {
    const size_t at = 12 * j;
    if (at >= rec.size()) break;  // past the record's end: blank, zero
    const std::string_view f = std::string_view(rec).substr(at, 12);
    if (kor::read_plain_real(f, 2, val[j])) continue;
    const kor::Target t[1] = {val[j]};
    if (field.read(f, t) != kor::kIoOk) val[j] = 0.0f;  // not met: put93 keeps no such value
  }
  return val;
}

void rewind93(KorwState& st) {
  PLTSCL& p = st.pltscl;
  const int32_t u = unit93(st);
  p.REC93.clear();
  p.HAVE93 = st.units.rewind(u) == kor::kIoOk && st.units.is_open(u) && st.units.name_of(u).empty();
}

float PLSTEP(float V, int32_t& idx, float decade[3]) {
  const int k = stepindex(V);
  const int d0 = k - k % 3;
  idx = k % 3 + 1;
  for (int j = 0; j < 3; ++j) decade[j] = kSteps[d0 + j];
  return kSteps[k];
}

void PLSCAL(float XMIN, float ELMIN, float XMAX, float YMAX, float XWT, float YWT, float& X,
            float& Y, float& Z, float& TEM) {
  float T = (YMAX - ELMIN) * 10.0f / (YWT - 1.0f);
  if (!(T >= 0.0001f)) T = 0.0001f;
  int k = stepindex(T);
  Y = kSteps[k];
  X = ELMIN;
  // Column 1 a whole number of steps below the lowest elevation; larger steps until the
  // highest elevation is on the grid, up to the end of the sequence.
  for (;;) {
    float R = std::trunc(X / Y);
    if (R <= 0.0f) R -= 1.0f;
    X = R * Y;
    if (!(YMAX > X + Y * (YWT - 1.0f) / 10.0f) || k == kLastStep) break;
    Y = kSteps[++k];
  }
  Z = kSteps[stepindex(std::fabs(XMAX - XMIN) / XWT)];
  float I = std::trunc(XMIN / Z);
  if (I < 0.0f) I -= 1.0f;
  TEM = I * Z;
}

void XSPLOT(KorwState& st, float X, float Y, float Z, float TEM, float WSEL, float SECNO,
            int32_t NUMST, float EG, float CRIWS, float Q, int32_t LPLT, float width,
            int32_t unit) {
  const XSECT& x = st.xsect;
  const BRIDGE& br = st.bridge;
  const int ncol = std::clamp(static_cast<int>(width) - 9, 1, 111);
  const int len = ncol + 10;  // the line: the grid and, at its end, "BANK"
  const int npt = std::clamp(NUMST, 1, kMaxPts);
  const int lo = std::min(2, npt);
  const int first = std::clamp(st.pltscl.IFPLT, lo, std::max(npt - 1, lo));
  const int last = std::clamp(LPLT, first, std::max(npt - 1, first));

  // Bridge deck, on a copy of the road points.
  Deck deck;
  const int nrd = std::clamp(br.NRD, 0, kMaxRoad);
  if (nrd > 0) {
    for (int i = 1; i <= nrd; ++i) {
      deck.st.push_back(br.RDST[i]);
      deck.top.push_back(br.RDEL[i]);
      deck.low.push_back(br.XLCEL[i]);
    }
    if (nrd >= 2) deck.st[0] = deck.st[1] - 0.01f;
    // Given road points that lie on no ground point are reported on the listing.
    for (int i = 2; i <= nrd - 1; ++i) {
      bool on = false;
      for (int j = 1; j <= npt && !on; ++j) on = NEAREQ(br.RDST[i], x.STA[j], 0.0001f);
      if (!on) {
        pgctl(st, 2, 1, 0);
        st.units.writev(st.unitbl.IPRT, "(' 8930,RDST NOT ON GR CARD',F10.2)", br.RDST[i]);
      }
    }
  } else if (br.ELLC <= 999999.0f) {
    deck.flat = true;
    deck.flattop = br.ELTRD;
    deck.flatlow = br.ELLC;
  }

  std::string title = st.recid.RUNTTL;
  title.resize(24, ' ');
  st.units.write_record(unit, "1");
  st.units.writev(unit, "(1X,'CROSS SECTION',F10.2)", SECNO);
  st.units.writev(unit, "(1X,'STREAM',2X,A24)", title);
  st.units.writev(unit, "(' DISCHARGE=',F10.0,/,/)", Q);
  st.units.writev(unit,
                  "(' PLOTTED POINTS (BY PRIORITY)-B=BOTTOM BRIDGE,','T=TOP BRIDGE,X=GROUND,"
                  "W=WATER SUR,E=ENERGY GRADIENT,','C=CRITICAL WSEL')");
  {
    kor::Items it;
    for (int k = 0; k <= 10; ++k) it.add(X + static_cast<float>(k) * Y);
    st.units.write(unit, "(/,' ELEV',F7.1,10F10.1,/)", it);
  }
  if (st.phycon.METRIC == 1)
    st.units.writev(unit, "(/,5X,'STA-METERS',/)");
  else
    st.units.writev(unit, "(/,5X,'STA-FEET',/)");

  // Column of a mark: held to the grid, reported when it was off the grid.
  auto col = [&](char letter, float v, float s, bool report) {
    int c = PLCOL(v, X, Y);
    if (c >= 1 && c <= ncol) return c;
    if (report)
      st.units.writev(unit, "(' 8560 XSEC POINT-',A1,6X,'EL,ST-',2F10.2)", std::string(1, letter),
                      v, s);
    return std::clamp(c, 1, ncol);
  };
  // Water surface, energy grade and critical water surface: their columns once.
  const bool drawc = !nocrit(CRIWS);
  const int cc = drawc ? col('C', CRIWS, x.STA[first], true) : 0;
  const int ce = col('E', EG, x.STA[first], true);
  const int cw = col('W', WSEL, x.STA[first], true);
  std::string grid(static_cast<size_t>(len), ' ');
  for (int c = 1; c <= ncol; c += 10) grid[static_cast<size_t>(c - 1)] = '.';

  auto build = [&](float s, float ground, float gst) {
    std::string line = grid;
    if (drawc && CRIWS > ground) line[static_cast<size_t>(cc - 1)] = 'C';
    if (EG > ground) line[static_cast<size_t>(ce - 1)] = 'E';
    if (WSEL > ground) line[static_cast<size_t>(cw - 1)] = 'W';
    line[static_cast<size_t>(col('X', ground, gst, ground < 100000.0f) - 1)] = 'X';
    float top, low;
    deck.at(s, top, low);
    if (top < 1.0e8f && top > ground)
      line[static_cast<size_t>(col('T', top, s, top < 9999.0f) - 1)] = 'T';
    if (low < 1.0e8f && low > ground)
      line[static_cast<size_t>(col('B', low, s, low < 9999.0f) - 1)] = 'B';
    return line;
  };
  // The lines are the records (F8.0,1X,121A1) and (I3,F5.0,1X,121A1), a character of the line
  // a field; the line (at most 121 characters) goes as one text under A, which writes it as
  // the one-character fields would.

  // Lines at stations TEM + k Z from the line number; the interpolated lines lead up to
  // each point, which takes the next line's station.
  // Stations that go back and forth (a section the reader has already flagged with 3800)
  // could ask for lines far beyond the scale's span: past ten times the plot's width in
  // lines no more interpolated lines are drawn, only the points.
  int64_t n = 0;
  const int64_t cap = static_cast<int64_t>(10.0f * std::max(st.pltscl.XWT, 60.0f)) + npt;
  auto lst = [&](int64_t k) { return TEM + static_cast<float>(k - 1) * Z; };
  for (int p = first; p <= last; ++p) {
    ++n;
    const int a = std::max(p - 1, 1);
    while (n < cap && x.STA[p] - lst(n) > Z / 2.0f) {
      const float s = lst(n);
      const float d = x.STA[p] - x.STA[a];
      const float g = d > 0.0f ? x.EL[a] + (x.EL[p] - x.EL[a]) * (s - x.STA[a]) / d : x.EL[p];
      st.units.writev(unit, "(F8.0,1X,A)", s, build(s, g, s));  // (F8.0,1X,121A1)
      ++n;
    }
    const float s = lst(n);
    std::string line = build(s, x.EL[p], x.STA[p]);
    if (std::fabs(x.STA[p] - x.STCHL) <= 0.00001f || std::fabs(x.STA[p] - x.STCHR) <= 0.00001f)
      line.replace(static_cast<size_t>(len - 4), 4, "BANK");
    st.units.writev(unit, "(I3,F5.0,1X,A)", p, s, line);  // (I3,F5.0,1X,121A1)
  }

  st.units.writev(unit, "(/,1X,'NRD=',I8,' ELLC=',F12.2,' ELTRD=',F12.2,/)", br.NRD, br.ELLC,
                  br.ELTRD);
  if (nrd >= 2) {
    kor::Items it;
    for (int i = 2; i <= nrd; ++i) it.add(br.RDST[i]).add(br.XLCEL[i]).add(br.RDEL[i]);
    st.units.write(unit, "(9F10.2)", it);
  }
  st.units.writev(unit, "(3X,'EL(I),STA(I)')");
  if (npt >= 2) {
    kor::Items it;
    for (int i = 2; i <= npt; ++i) it.add(x.EL[i]).add(x.STA[i]);
    st.units.write(unit, "(10F12.2)", it);
  }
}

void PLOTXS(KorwState& st) {
  PLTSCL& p = st.pltscl;
  XSECT& x = st.xsect;
  REACHL& r = st.reachl;
  const float STENCL = st.encroa.STENCL;
  const float Q = st.flowq.Q;
  const float width = st.rundat.PPCON;
  const int32_t ISPLIT = st.prfctl.ISPLIT;
  const float WSEL = st.trialv.WSEL, EG = st.trialv.EG, CRIWS = st.wsvals.CRIWS;

  if (st.secid.ISECN <= 1) {
    r.CUMDS = 0.0f;
    r.CUMPRV = 0.0f;
    p.ELM1 = x.ELMIN;
    p.NPLT = 0;
    if (st.ctlflg.IDIR != 0) p.ELMX1 = p.PRFVS > 0.0f ? EG : x.TELMX;
  } else {
    r.CUMDS += r.XLCH;
  }
  ++st.wsvals.ITRIL;
  p.ELM1 = std::min(p.ELM1, x.ELMIN);
  if (ISPLIT != 1 && ISPLIT != -1) return;

  // The plot-point record, each value held to its field.
  {
    float v[9] = {x.TELMX, x.RBEL, x.XLBEL, CRIWS, x.ELMIN, WSEL, EG, st.secid.SECNO, r.CUMDS};
    for (float& a : v) a = std::clamp(a, -9999999.0f, 99999999.0f);
    put93(st, v);
    ++p.NPLT;
  }

  const float option = x.IPLOTS;
  if (option <= 0.0001f) return;
  const int n = std::clamp(st.secid.NUMST, 3, kMaxPts);
  int first = 2, last = n - 1;
  if (option > 1.0001f) {
    // The wetted range of the final trial.
    const float ss = st.subwrk.SSTA, es = st.subwrk.ENDST;
    for (int i = 2; i <= n - 1; ++i)
      if (x.STA[i] <= ss) first = i;
    for (int i = n - 1; i >= 2; --i)
      if (x.STA[i] >= es) last = i;
    if (last < first) std::swap(first, last);
  }
  p.IFPLT = first;
  p.LPLT = last;

  const float span = x.STA[last] - x.STA[first];
  float XWT = 60.0f;
  if (last > first && span > 0.0f) {
    float S = span / static_cast<float>(last - first);
    if (x.NRBEL - x.NLCH > 0) {
      const float C = (x.STCHR - x.STCHL) / static_cast<float>(x.NRBEL - x.NLCH);
      if (C > 0.0f) S = std::min(S, C);
    }
    XWT = 5.0f * span / S;
  }
  if (!(XWT >= 60.0f)) XWT = 60.0f;
  XWT = std::min(XWT, 180.0f);
  p.XWT = XWT;
  p.XMIN = x.STA[first];
  const float XMAX = x.STA[last];
  float YMAX = x.EL[first];
  for (int i = first; i <= last; ++i) YMAX = std::max(YMAX, x.EL[i]);
  if (STENCL > 0.0f) YMAX = x.TELMX;
  p.YMAX = YMAX;
  p.YWT = width - 9.0f;

  float X = 0.0f, Y = 0.0f, Z = 0.0f, TEM = 0.0f;
  auto trace = [&](int32_t num) {
    if (st.prtctl.KTRACE == 0) return;
    const float v[10] = {p.XMIN, x.ELMIN, XMAX, p.YMAX, p.XWT, p.YWT, X, Y, Z, TEM};
    trcval(st, "PLOTXS", num, kScalNames, v, true);
  };
  trace(1010);
  PLSCAL(p.XMIN, x.ELMIN, XMAX, p.YMAX, p.XWT, p.YWT, X, Y, Z, TEM);
  trace(1011);
  const int32_t u92 = st.cardim.IU92 > 0 ? st.cardim.IU92 : st.unitbl.IT92;
  if (p.XSECV > 0.0001f) Y = p.XSECV;
  bool steepz = false;
  if (p.XSECH > 0.0001f) {
    // A step that would need more than ten times the lines of the plot is not used.
    if ((XMAX - TEM) / p.XSECH > 10.0f * XWT)
      steepz = true;
    else
      Z = p.XSECH;
  }
  if (st.unitbl.IARCH <= 0) {
    XSPLOT(st, X, Y, Z, TEM, WSEL, st.secid.SECNO, st.secid.NUMST, EG, CRIWS, Q, p.LPLT, width,
           u92);
    if (steepz)
      st.units.writev(u92,
                      "(/,' J2 XSECH=',F10.4,' NEEDS MORE THAN',F6.0,' LINES, STEP',F10.4,"
                      "' USED')",
                      p.XSECH, 10.0f * XWT, Z);
  }
  trace(1012);
}

}  // namespace korw
