// Channel improvement: each CI row's trapezoid is cut into the section's ground points before
// the water surface is computed; the bank stations move where the cut passes them, the
// channel n is replaced, and the excavated area and volumes are reported.
#include "profile/hydraulics/improv.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/addx4.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {

// Lowers a section's ground line to a trapezoid and measures what was removed. For each row,
// IMPROV copies the ground to a work list, CHNCUT lays left side, bottom and right side over it
// through CUTSLP, and NEWCHN compares both lists to place the banks before the result replaces the
// section. Later rows therefore cut ground already changed by earlier ones. Centre line, bottom
// chain, roughness and excavation totals stay in the CI block between calls, so sections must be
// handled in reach order.
constexpr float kWall = 999999.0f;  // top of a vertical side of the trapezoid

// Ordinate of the work segment k..k+1 at x (the left end when the segment is vertical).
float groundon(const float* WS, const float* WE, int32_t k, float x) {
  // LINEY leaves y alone on a vertical segment, so this start value is the result there.
  float y = WE[k];
  int32_t kind = 0;
  LINEY(WS[k], WE[k], WS[k + 1], WE[k + 1], x, y, kind);
  return y;
}

void add(int32_t& n, float* S, float* E, float s, float e, kor::Units& units, int32_t unit,
         int32_t lprnt) {
  // S and E need kCutPts + 1 elements, since index 0 is spare. The cutting code relies on NEWPNT
  // dropping repeats and points that lie to the left.
  NEWPNT(units, n, S, E, s, e, kCutPts, unit, lprnt);
}

void trcpairs(KorwState& st, int32_t num, const char* text, int32_t n, const float* S,
              const float* E) {
  std::vector<float> v;
  for (int i = 1; i <= n; ++i) {
    v.push_back(E[i]);
    v.push_back(S[i]);
  }
  trcval(st, "IMPROV", num, text, v, true);
}

}  // namespace

// Sums trapezoids onto the value passed in, so the caller clears AREA first. Ground from 100 to
// 102 over 10 stations with LEVEL 200 adds 10 * (200 - 101) = 990.
void AREAEX(int32_t N, const float* EL, const float* STA, float LEVEL, float& AREA) {
  for (int32_t k = 2; k <= N; ++k)
    AREA += (STA[k] - STA[k - 1]) * (LEVEL - (EL[k - 1] + EL[k]) / 2.0f);
}

void NEWPTS(int32_t& NNEW, int32_t N, float* NSTA, const float* STA, float* NVAL,
            const float* VAL, float CHVAL, float STCHL, float STCHR, int32_t LIMIT) {
  NNEW = 0;
  bool spliced = false;
  auto put = [&](float s, float v) {
    if (NNEW >= LIMIT) return;
    ++NNEW;
    NSTA[NNEW] = s;
    NVAL[NNEW] = v;
  };
  for (int32_t i = 1; i <= N; ++i) {
    // An entry on STCHL itself is not copied, because the splice writes that station. With entries
    // 100, 200, 300 and a channel from 120 to 180 the result is 100, 120, 180, 200, 300, where 120
    // carries the value of entry 200.
    if (STA[i] + 1.0e-4f < STCHL) {
      put(STA[i], VAL[i]);
      continue;
    }
    if (!spliced) {
      spliced = true;
      put(STCHL, VAL[i]);
      put(STCHR, CHVAL);
    }
    if (STA[i] > STCHR) put(STA[i], VAL[i]);
  }
}

void CUTSLP(const float* WS, const float* WE, int32_t& NUMST, float* STA, float* EL, float XA,
            float XB, float YA, float YB, float A, float B, int32_t KIND, int32_t& K,
            int32_t ILAST, kor::Units& units, int32_t unit, int32_t LPRNT) {
  int32_t k = K;
  auto app = [&](float s, float e) { add(NUMST, STA, EL, s, e, units, unit, LPRNT); };
  // True when XB lies strictly between two work points, so that the wall needs points of its own.
  auto crosses = [&](int32_t i) { return i < ILAST && WS[i] < XB && XB < WS[i + 1]; };
  if (KIND == 3 && YA > YB) {  // left wall, falling to the bottom
    // A wall standing on a ground point needs no insertion: the point is copied here, and the
    // bottom piece restarts at it and appends the lower end.
    while (k <= ILAST && WS[k] <= XB) {
      app(WS[k], WE[k]);
      if (crosses(k)) {
        const float g = groundon(WS, WE, k, XA);
        if (g > YB) {
          app(XA, g);
          app(XB, YB);
        }
      }
      ++k;
    }
  } else if (KIND == 3) {  // right wall, rising from the bottom
    // This branch runs on to ILAST, copying the untouched ground right of the wall as well.
    while (k <= ILAST) {
      if (WS[k] >= XA) app(WS[k], WE[k]);
      if (crosses(k)) {
        const float g = groundon(WS, WE, k, XA);
        if (g > YA) app(XA, g);
      }
      ++k;
    }
  } else {
    bool done = false;
    while (k <= ILAST && WS[k] <= XB && !done) {
      // Taking the lower of ground and cut means the trapezoid does not fill: with the cut at 100,
      // ground at 105 drops to 100 and ground at 98 stays.
      if (WS[k] >= XA) app(WS[k], std::min(WE[k], A * WS[k] + B));
      if (k < ILAST) {
        float X = 0.0f, Y = 0.0f;
        bool ok = false;
        // A vertical ground segment has no slope to intersect, so a crossing is recognised by its
        // ends lying on opposite sides of the cut.
        if (NEAREQ(WS[k], WS[k + 1], 1.0e-6f)) {
          X = WS[k];
          Y = A * X + B;
          ok = (WE[k] - Y) * (WE[k + 1] - Y) < 0.0f;
        } else {
          float a2 = 0.0f, b2 = 0.0f;
          int32_t k2 = 0, kx = 0;
          LINCOF(WS[k], WE[k], WS[k + 1], WE[k + 1], a2, b2, k2);
          LINCO2(A, B, a2, b2, X, Y, kx);
          ok = kx != 2 && WS[k] < X && X < WS[k + 1];
        }
        if (ok && XA < X && X < XB) app(X, Y);
        // The piece ends in this segment. Its end point is added only where the ground is higher,
        // otherwise the ground line itself continues.
        if (WS[k] < XB && XB <= WS[k + 1]) {
          done = true;
          if (groundon(WS, WE, k, XB) > YB) app(XB, YB);
        }
      }
      ++k;
    }
  }
  // Steps back to the last work point visited, so the next piece examines the same segment again;
  // points repeated by this are dropped in NEWPNT.
  K = k - 1;
}

void CHNCUT(int32_t NW, const float* WS, const float* WE, int32_t& NUMST, float* STA, float* EL,
            float& BW, float CLSTA, float CELCH, float& XLSS, float& RSS, int32_t IFIRST,
            int32_t ILAST, kor::Units& units, int32_t unit, int32_t LPRNT) {
  NUMST = 0;
  if (NW < 2 || ILAST < IFIRST) return;
  float SL = CLSTA - BW / 2.0f;
  float SR = SL + BW;
  float LL = WS[IFIRST], RL = WS[ILAST];
  float YL = kWall, YR = kWall;
  // SR is already fixed, so clipping narrows the bottom instead of shifting it: centre 100 and
  // width 40 give 80 to 120, and ground starting at 90 leaves 90 to 120, width 30.
  if (SL < LL) {
    SL = LL;
    XLSS = 0.0f;
  }
  if (NEAREQ(XLSS, 0.0f, 1.0e-6f)) {
    XLSS = 0.0f;
    LL = SL;
  } else if (NEAREQ(SL, LL, 1.0e-6f)) {
    LL = SL;  // a side slope of no width: the side is a wall at the first ground point
  } else {
    // The slope is horizontal distance per unit of rise: SL = 100, LL = 60, XLSS = 2 and CELCH =
    // 50 give YL = 70.
    YL = CELCH + (SL - LL) / XLSS;
  }
  if (SR > RL) {
    SR = RL;
    RSS = 0.0f;
  }
  if (NEAREQ(RSS, 0.0f, 1.0e-6f)) {
    RSS = 0.0f;
    RL = SR;
  } else if (NEAREQ(SR, RL, 1.0e-6f)) {
    RL = SR;  // likewise at the last ground point
  } else {
    YR = CELCH + (RL - SR) / RSS;
  }
  BW = SR - SL;
  add(NUMST, STA, EL, WS[1], WE[1], units, unit, LPRNT);
  int32_t k = IFIRST;
  float a = 0.0f, b = 0.0f;
  int32_t kind = 0;
  LINCOF(LL, YL, SL, CELCH, a, b, kind);
  CUTSLP(WS, WE, NUMST, STA, EL, LL, SL, YL, CELCH, a, b, kind, k, ILAST, units, unit, LPRNT);
  // A bottom of no width has no piece of its own; the two sides then meet at one point.
  if (!NEAREQ(SL, SR, 1.0e-6f)) {
    LINCOF(SL, CELCH, SR, CELCH, a, b, kind);
    CUTSLP(WS, WE, NUMST, STA, EL, SL, SR, CELCH, CELCH, a, b, kind, k, ILAST, units, unit,
           LPRNT);
  }
  LINCOF(SR, CELCH, RL, YR, a, b, kind);
  CUTSLP(WS, WE, NUMST, STA, EL, SR, RL, CELCH, YR, a, b, kind, k, ILAST, units, unit, LPRNT);
  // A sloping right side stops in the segment before ILAST, so that point still needs its turn.
  if (k != ILAST) {
    ++k;
    CUTSLP(WS, WE, NUMST, STA, EL, SR, RL, CELCH, YR, a, b, kind, k, ILAST, units, unit, LPRNT);
  }
  add(NUMST, STA, EL, WS[NW], WE[NW], units, unit, LPRNT);
}

bool NEWCHN(int32_t NUMST, int32_t NW, const float* WS, const float* WE, const float* STA,
            const float* EL, float& STCHL, float& STCHR, int32_t NLCH, int32_t NRBEL) {
  auto same = [&](int32_t w, int32_t n) { return PDIST(WS[w], WE[w], STA[n], EL[n]) <= 0.001f; };
  const int32_t top = std::min(NUMST - 1, NW);
  int32_t i = 0;
  for (int32_t p = 2; p <= top; ++p) {
    if (!same(p, p)) {
      i = p;
      // Equal stations mean the ground was lowered at this point, so the cut began one point
      // earlier. Differing stations mean an inserted point, which is itself the edge.
      if (NEAREQ(WS[p], STA[p], 1.0e-5f) && p > 2) --i;
      break;
    }
  }
  const bool unchanged = i == 0;
  if (unchanged) i = std::clamp(NLCH, 1, NUMST);
  // The right bank test below needs the left bank as it was before a move.
  const float oldl = STCHL;
  // A bank moves only when the cut starts outside the old channel: with banks 100 and 200, a start
  // at 90 moves the left bank and a start at 120 does not.
  if (STA[i] < STCHL || STA[i] > STCHR) STCHL = STA[i];
  int32_t j = 0;
  // Counting back from both ends keeps the lists aligned although the cut changed the number of
  // points.
  for (int32_t m = NW - 1, q = NUMST - 1; m >= 1 && q >= 1; --m, --q) {
    if (!same(m, q)) {
      j = q;
      if (NEAREQ(WS[m], STA[q], 1.0e-5f) && q < NUMST - 1) ++j;
      break;
    }
  }
  if (j == 0) j = std::clamp(NRBEL, 1, NUMST);
  if (STA[j] > STCHR || STA[j] < oldl) STCHR = STA[j];
  return unchanged;
}

void IMPROV(KorwState& st, float STLCH, float STRCH) {
  CITAB& ci = st.citab;
  XSECT& x = st.xsect;
  int32_t& n = st.secid.NUMST;
  PRTCTL& p = st.prtctl;
  kor::Units& units = st.units;
  const int32_t iprt = st.unitbl.IPRT;
  n = std::clamp(n, 0, kMaxPts);
  if (n < 3) return;
  // The same level serves before and after the cuts, so its height cancels in the difference.
  const float level = x.EL[n] + 100.0f;
  float a0 = 0.0f;
  AREAEX(n, x.EL.data(), x.STA.data(), level, a0);
  if (p.KTRACE != 0)
    trcval(st, "IMPROV", 1000, "INITIAL STATE OF STA ARRAY",
           std::span<const float>(&x.STA[1], static_cast<size_t>(n)), true);
  const ENCROA& en = st.encroa;
  const INTCTL& ic = st.intctl;
  if ((en.ITYENC >= 3 && en.IENC <= 0) ||
      static_cast<float>(ic.KINT) - 1.0f <= static_cast<float>(ic.NINT))
    return;

  std::vector<float> ws(kCutPts + 1), we(kCutPts + 1), ns(kCutPts + 1), ne(kCutPts + 1);
  const int32_t nci = std::clamp(ci.NCI, 0, 3);
  for (int32_t r = 1; r <= nci; ++r) {
    auto& row = ci.CIR[r];
    if (p.IPGSUP > 0) {
      trcint(st, "IMPROV", 1001, "NCI,NCI1", {ci.NCI, ci.NCI1});
      trcval(st, "IMPROV", 1001, "CI", std::span<const float>(&row[1], 6), false);
    }
    if (NEAREQ(row[6], 0.01f, 1.0e-6f)) continue;
    // centre line
    if (NEAREQ(row[1], -1.0f, 1.0e-6f))
      ci.CLCUR = x.NEWGEO == 0 ? (STLCH + STRCH) / 2.0f : (x.STCHL + x.STCHR) / 2.0f;
    else if (!NEAREQ(row[1], 0.0f, 1.0e-6f))
      ci.CLCUR = (row[1] - x.STA[1]) * st.secadj.PXSECR + x.STA[1];
    // reach length (this section only) and channel n
    const float f3 = row[3];
    // One field packs two values: 500.035 sets the reach length to 500 and channel n to about
    // 0.035. The bottom slope below uses this length.
    const float whole = std::trunc(std::clamp(f3, -1.0e9f, 1.0e9f));
    if (whole != 0.0f) st.reachl.XLCH = whole;
    const float frac = f3 - whole;
    if (frac > 1.0e-6f) ci.CNCUR = frac;
    // With the whole part gone, a later use of this stored row leaves the reach length alone.
    row[3] = frac;
    ci.XLSCUR = std::max(row[4], 0.0f);
    float rss = std::max(row[5], 0.0f);
    // bottom
    const float v = row[2];
    // Values in this range are slopes, not elevations. From CHAIN = 100, v = 0.001 over 500 gives
    // 100.5 when IDIR is 0 and 99.5 when it is 1.
    if (v >= 1.0e-5f && v <= 0.1f) {
      if (!st.jobctl.SLPCHN) ci.CHAIN = st.ctlflg.IEBAL != 0 ? x.ELMINP : x.ELMIN;
      ci.CELCUR = ci.CHAIN + v * static_cast<float>(1 - 2 * st.ctlflg.IDIR) * st.reachl.XLCH;
    } else {
      ci.CELCUR = NEAREQ(v, -1.0f, 1.0e-6f) ? x.ELMIN : v;
    }
    st.jobctl.SLPCHN = true;
    ci.CHAIN = ci.CELCUR;
    // width; a negative width first fills the old channel to its lower bank
    if (row[6] < 0.0f) {
      ci.BWCUR = -row[6];
      const int32_t l = std::clamp(x.NLCH, 1, n), rr = std::clamp(x.NRBEL, 1, n);
      const float fill = std::min(x.EL[l], x.EL[rr]);
      for (int32_t i = l; i <= rr; ++i) x.EL[i] = std::max(x.EL[i], fill);
    } else {
      ci.BWCUR = row[6];
    }
    // work list, then the cut
    int32_t nw = 0;
    // Repeated points are dropped here, so nw can be smaller than n.
    for (int32_t i = 1; i <= n; ++i)
      add(nw, ws.data(), we.data(), x.STA[i], x.EL[i], units, iprt, p.LPRNT);
    if (p.KTRACE != 0) trcpairs(st, 1020, "BEFORE CHIMP...EL,STA", nw, ws.data(), we.data());
    int32_t nn = 0;
    CHNCUT(nw, ws.data(), we.data(), nn, ns.data(), ne.data(), ci.BWCUR, ci.CLCUR, ci.CELCUR,
           ci.XLSCUR, rss, 2, nw - 1, units, iprt, p.LPRNT);
    // Has to run while both lists exist, and before FNDSEG, which searches with the bank stations
    // set here.
    if (NEWCHN(nn, nw, ws.data(), we.data(), ns.data(), ne.data(), x.STCHL, x.STCHR, x.NLCH,
               x.NRBEL) &&
        p.LPRNT >= 0) {
      pgctl(st, 3, 1, 5);
      prfmt(st, "(1X,' 2620 NO IMPROVEMENT MADE TO THIS SECTION')", {});
    }
    if (p.KTRACE != 0) trcpairs(st, 1025, "AFTER CHIMP...EL,STA", nn, ns.data(), ne.data());
    // The work lists hold more points than a section, so the surplus is cut off and reported, and
    // the excavation step is skipped.
    if (nn > kMaxPts) {
      n = kMaxPts;
      for (int32_t i = 1; i <= n; ++i) {
        x.STA[i] = ns[i];
        x.EL[i] = ne[i];
      }
      PTSOVF(st, nn);
      return;
    }
    n = nn;
    for (int32_t i = 1; i <= n; ++i) {
      x.STA[i] = ns[i];
      x.EL[i] = ne[i];
    }
    FNDSEG(n - 1, x.STA.data(), x.EL.data(), x.STCHL, x.STCHR, x.NLCH, x.NRBEL);
    x.NLCH = std::clamp(x.NLCH, 1, n);
    x.NRBEL = std::clamp(x.NRBEL, 1, n);
    x.XLBEL = x.EL[x.NLCH];
    x.RBEL = x.EL[x.NRBEL];
    if (ci.CNCUR > 0.0f) st.ntable.XNCH = ci.CNCUR;
    // A following row with bottom code -1 takes its elevation from this updated minimum.
    x.ELMIN = x.EL[1];
    for (int32_t i = 1; i <= n; ++i) x.ELMIN = std::min(x.ELMIN, x.EL[i]);
    if (p.LPRNT >= 0) {
      pgctl(st, 3, 1, 5);
      prfmt(st,
            "(1X,'CHIMP',1X,'CLSTA= ',F10.2,1X,'CELCH= ',F10.2,1X,'BW= ',F10.2,1X,'STCHL= ',"
            "F10.2,1X,'STCHR= ',F10.2)",
            {ci.CLCUR, ci.CELCUR, ci.BWCUR, x.STCHL, x.STCHR});
    }
    // The codes 0 and -1 are not stations and stay unscaled. With STA[1] = 100 and PXSECR = 1.2, a
    // station of 150 becomes 160.
    if (!NEAREQ(row[1], 0.0f, 1.0e-6f) && !NEAREQ(row[1], -1.0f, 1.0e-6f))
      row[1] = (row[1] - x.STA[1]) * st.secadj.PXSECR + x.STA[1];
  }

  // excavation of the section and of the reach from the last section cut
  float a1 = 0.0f;
  AREAEX(n, x.EL.data(), x.STA.data(), level, a1);
  const float prev = ci.AEX;
  // This is the net change since entry, so ground filled by a negative width reduces it.
  ci.AEX = a1 - a0;
  // Averages the end areas: 200 and 300 over a reach of 500 give 125000, stored as 125 thousand,
  // or about 4.63 after the division by 27. A previous area of 0 gives no volume.
  ci.VEXR = prev == 0.0f ? 0.0f : (ci.AEX + prev) * st.reachl.XLCH / 2.0f;
  ci.VEXR /= 1000.0f;
  const bool metric = st.phycon.METRIC == 1;
  if (!metric) ci.VEXR /= 27.0f;
  ci.VEXT += ci.VEXR;
  if (p.LPRNT >= 0) {
    pgctl(st, 3, 3, 5);
    if (metric)
      prfmt(st,
            "(1X,'EXCAVATION DATA',/,1X,'AEX= ',F9.1,' SQ-METER',5X,'VEXR= ',F9.1,"
            "' K*CU-METER',5X,'VEXT= ',F10.1,' K*CU-METER',/)",
            {ci.AEX, ci.VEXR, ci.VEXT});
    else
      prfmt(st,
            "(1X,'EXCAVATION DATA',/,1X,'AEX= ',F9.1,'SQ-FT',5X,'VEXR= ',F9.1,'K*CU-YD',5X,"
            "'VEXT= ',F10.1,'K*CU-YD',/)",
            {ci.AEX, ci.VEXR, ci.VEXT});
  }
  st.wsvals.TRIAL = 0.0f;

  // band of channel n beyond each bank
  if (ci.CHNIM > 0.0f) {
    x.NX4 = 2;
    x.STAT[1] = x.STCHL - ci.CHNIM;
    x.ELT[1] = x.XLBEL;
    x.STAT[2] = x.STCHR + ci.CHNIM;
    x.ELT[2] = x.RBEL;
    ADDX4(st);
    if (st.ctlflg.IEND == 1) return;
    NTABLE& t = st.ntable;
    NVALS& nv = st.nvals;
    t.NNH = t.NNHW = 3;
    t.NKH = t.NKHW = 0;
    t.NNV = t.NNVW = 0;
    const float vals[4] = {t.XNL, t.XNCH, t.XNR, t.XNR};
    // the last region runs to the section's last station (its STMAX once assembled)
    const float smax = x.STA[n];
    // Each value holds up to its station: banks 100 and 200 with CHNIM = 20 give channel n from 80
    // to 220. The fourth entry extends beyond the three counted regions.
    const float stas[4] = {x.STCHL - ci.CHNIM, x.STCHR + ci.CHNIM, smax, smax + 100000.0f};
    for (int i = 1; i <= 4; ++i) {
      nv.VALN[i] = nv.VALNS[i] = vals[i - 1];
      nv.STN[i] = nv.STNS[i] = stas[i - 1];
    }
    if (p.LPRNT >= 0) {
      pgctl(st, 3, 1, 5);
      prfmt(st, "(1X,'2136  NH VALUES',6F12.3)",
            {nv.VALN[1], nv.STN[1], nv.VALN[2], nv.STN[2], nv.VALN[3], nv.STN[3]});
    }
  }
}

}  // namespace korw
