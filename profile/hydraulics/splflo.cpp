// Split flow: part of the discharge leaves the stream over a weir, through an overflow channel
// at normal depth or through a culvert between two sections, and may come back downstream.
// The profile is computed with assumed diversions; at its end the diversions that its water
// surfaces give are worked out, and the profile is computed again until the two agree.
#include "profile/hydraulics/splflo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/hydraulics/curvin.h"
#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

constexpr float kNotFound = -9999.0f;

// Water surface along a location's points: linear in station from DSWS at the first point to
// USWS at the last.
float surface(const float* X, int32_t N, float DSWS, float USWS, float x) {
  float y = DSWS;
  int32_t kind = 0;
  LINEY(X[1], DSWS, X[N], USWS, x, y, kind);
  return y;
}

// Wet part [x1, x2] of the segment j-1..j and its depth line h = a x + b; false when dry.
bool wetpart(const float* X, const float* Y, int32_t N, int32_t j, float DSWS, float USWS,
             float& x1, float& x2, float& a, float& b) {
  const float w1 = surface(X, N, DSWS, USWS, X[j - 1]);
  const float w2 = surface(X, N, DSWS, USWS, X[j]);
  float ya1 = 0, ya2 = 0, yb1 = 0, yb2 = 0, aa = 0, ab = 0, ba = 0, bb = 0;
  int32_t found = 0, kind = 0;
  SEGINT(X[j - 1], X[j], w1, w2, Y[j - 1], Y[j], x1, x2, ya1, ya2, yb1, yb2, aa, ab, ba, bb,
         found, kind);
  if (found == 0 || !(x2 > x1)) return false;
  a = aa - ab;
  b = ba - bb;
  return true;
}

// The value of the section table (CWSEL, or EG with IUEG) at section number sno, linear in
// section number between the two sections around it; the last pair around it wins.
float atsection(const KorwState& st, int32_t n, float sno, bool eg) {
  const auto& R = st.resbuf.RES;
  const int row = eg ? 4 : 2;
  float v = kNotFound;
  for (int32_t i = 2; i <= n; ++i) {
    const float s0 = R[1][i - 1], s1 = R[1][i];
    if ((sno - s0) * (sno - s1) > 0.0f) continue;
    if (s0 == s1)
      v = R[row][i];
    else
      v = R[row][i - 1] + (sno - s0) * (R[row][i] - R[row][i - 1]) / (s1 - s0);
  }
  return v;
}

// Reads the block back from TAPE90, one card at a time.
struct Tape90 {
  KorwState& st;
  std::string text = std::string(80, ' ');  // the text record in hand
  bool next(std::string& card) {
    if (st.units.read_record(st.unitbl.IT90, card) != 0) return false;
    card = card80(card);
    return true;
  }
  bool fields(CardFields& F) {
    std::string card;
    if (!next(card)) return false;
    CardImage c;
    c.text = card;
    CARDCN(st, c, F);
    return true;
  }
  [[noreturn]] void abort() {
    const int32_t prt = st.unitbl.IPRT;
    PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 4, 0, st.prtctl.LPRNT, prt);
    // The record in hand, blank when the block ended before it (end of TAPE90).
    const std::string rec = card80(text);
    st.units.writev(prt, "(/,/,1X,A2,A78)", rec.substr(0, 2), rec.substr(2, 78));
    st.units.flush(prt);
    throw kor::ProgramStop{1, "Program aborted in subroutine SPLFLO"};
  }
};

}  // namespace

float SPLWQ(const float* X, const float* Y, int32_t N, float DSWS, float USWS, float COEFL) {
  float Q = 0.0f;
  for (int32_t j = 2; j <= N; ++j) {
    float x1 = 0, x2 = 0, a = 0, b = 0;
    if (!wetpart(X, Y, N, j, DSWS, USWS, x1, x2, a, b)) continue;
    float q = 0.0f;
    if (std::fabs(a) > 1.0e-5f) {
      q = 2.0f / (5.0f * a) *
          (std::pow(std::fabs(a * x2 + b), 2.5f) - std::pow(std::fabs(a * x1 + b), 2.5f));
    } else {
      // a nearly level depth line: its depth at the middle of the wet part
      const float h = std::max(a * (x1 + x2) / 2.0f + b, 0.0f);
      q = (x2 - x1) * std::pow(h, 1.5f);
    }
    Q += COEFL * q;
  }
  return Q;
}

float SUBSUM(const float* X, const float* Y, int32_t N, float DSWS, float USWS, float XNVND,
             float SLOPND, float XMANC, float& AREA, float& DMAX, float& WIDTH) {
  float Q = 0.0f;
  AREA = DMAX = WIDTH = 0.0f;
  for (int32_t j = 2; j <= N; ++j) {
    float x1 = 0, x2 = 0, a = 0, b = 0;
    if (!wetpart(X, Y, N, j, DSWS, USWS, x1, x2, a, b)) continue;
    const float dA = (x2 * x2 - x1 * x1) * a / 2.0f + b * (x2 - x1);
    float g1 = Y[j - 1], g2 = Y[j];
    int32_t kind = 0;
    LINEY(X[j - 1], Y[j - 1], X[j], Y[j], x1, g1, kind);
    LINEY(X[j - 1], Y[j - 1], X[j], Y[j], x2, g2, kind);
    const float P = std::sqrt((x2 - x1) * (x2 - x1) + (g2 - g1) * (g2 - g1));
    if (dA > 0.0f && P > 0.0f)
      Q += std::pow(dA / P, 0.66667f) * XMANC * dA / XNVND * std::sqrt(SLOPND);
    AREA += dA;
    WIDTH += x2 - x1;
    DMAX = std::max({DMAX, a * x1 + b, a * x2 + b});
  }
  return Q;
}

void SPLDIV(KorwState& st) {
  PRFCTL& p = st.prfctl;
  const INTCTL& ic = st.intctl;
  // an interpolated section keeps the discharge stepped between its two given sections
  if (p.ISPLIT == 2 || p.ISPLIT == -1 || (ic.KINT >= 1 && ic.KINT <= ic.NINT)) return;
  const int32_t n = std::min(p.NLOC, kMaxSpl);
  if (n <= 0) return;
  const float QP = p.QP, secno = st.secid.SECNO;
  float Q = QP;
  for (int32_t k = 1; k <= n; ++k) {
    const SplitLoc& l = p.SPL[k];
    if (!(l.USSNO > secno)) continue;
    Q -= l.QA;
    if (!(l.SNOFR < secno)) Q += l.QA * l.PERFR / 100.0f;
  }
  st.flowq.Q = std::max(Q, 0.01f * QP);
}

void SPLFLO(KorwState& st, float phyc1, int32_t nsecs) {
  PRFCTL& p = st.prfctl;
  const int32_t prt = st.unitbl.IPRT;
  Tape90 t{st};
  st.units.rewind(st.unitbl.IT90);
  float PERFR = 100.0f, AEROR = 2.0f;
  int32_t NAITER = 20, IUEG = 0;
  p.ISFTR = 0;
  int32_t nloc = 0;
  float TASQ = 0.0f, TCQ = 0.0f, TABER = 0.0f;
  bool notconv = false;
  p.NITER += 1;
  // After a data error the table holds only part of the profile: nothing is computed from it.
  const bool compute = p.NITER != 0 && p.IDERR == 0;
  if (p.NITER == 0) notconv = true;
  if (p.ISPLIT == 1) PAGEHD(st, st.prtctl.IPGSUP, kPageNext, 0, 0, st.prtctl.LPRNT, prt);
  const int32_t nstored = std::min({nsecs, kMaxSecs, st.resbuf.NOXEC, st.secid.ISECN});
  std::vector<float> X(kMaxSpl + 1), Y(kMaxSpl + 1);

  for (;;) {
    if (!t.next(t.text)) t.abort();
    const std::string id = t.text.substr(0, 2);
    if (id == "EE") break;
    if (id == "SF") continue;  // the block's own first record
    CardFields F{};
    if (!t.fields(F)) t.abort();
    if (id == "JC") {
      const int32_t isftr = static_cast<int32_t>(std::clamp(F[0] + 1.0e-5f, -1.0e6f, 1.0e6f));
      if (isftr != 0) p.ISFTR = isftr;
      if (F[1] > 0.0f) AEROR = F[1];
      if (F[2] > 0.0f) NAITER = static_cast<int32_t>(std::min(F[2], 1.0e6f));
      IUEG = F[3] != 0.0f ? 1 : 0;
      if (F[4] > 0.0f) PERFR = F[4];
      continue;
    }
    if (id != "TW" && id != "TN" && id != "TC") t.abort();
    if (++nloc > kMaxSpl) t.abort();
    SplitLoc& loc = p.SPL[nloc];
    loc.DSSNO = F[1];
    loc.USSNO = F[2];
    loc.SNOFR = F[3];
    loc.PERFR = PERFR;
    const float fn = F[0];
    if (!(fn >= 2.0f && fn < static_cast<float>(kMaxSpl + 1))) t.abort();
    const int32_t nwpl = static_cast<int32_t>(fn);
    const float coef = F[4], slope = F[5];
    if (id == "TN" && (!(coef > 0.0f) || !(slope >= 0.0f))) t.abort();
    for (int32_t i = 0; i < 2 * nwpl; i += 10) {
      CardFields G{};
      if (!t.fields(G)) t.abort();
      for (int32_t k = 0; k < 10 && i + k < 2 * nwpl; ++k) {
        const int32_t m = (i + k) / 2 + 1;
        ((i + k) % 2 == 0 ? X : Y)[m] = G[k];
      }
    }
    if (!compute) continue;

    // the water surfaces (or energy grades) at the two ends of the location
    const float DSWS = atsection(st, nstored, loc.DSSNO, IUEG != 0);
    const float USWS = atsection(st, nstored, loc.USSNO, IUEG != 0);
    if (DSWS < -999.0f || USWS < -999.0f) t.abort();
    float QCOMP = 0.0f, area = 0.0f, dmax = 0.0f, width = 0.0f;
    if (id == "TW") {
      QCOMP = SPLWQ(X.data(), Y.data(), nwpl, DSWS, USWS, coef);
    } else if (id == "TN") {
      QCOMP = SUBSUM(X.data(), Y.data(), nwpl, DSWS, USWS, coef, slope, phyc1, area, dmax, width);
    } else {
      // the rating: elevations as the argument, discharges as the value
      int32_t kind = 0, status = 0;
      CURVIN(Y.data(), X.data(), (DSWS + USWS) / 2.0f, QCOMP, nwpl, kind, 0, status, st.units,
             prt);
      QCOMP = std::max(QCOMP, 0.0f);
    }
    const float ASQ = loc.QA;
    TASQ += ASQ;
    TCQ += QCOMP;
    float ERRAC = 0.0f;
    if (!NEAREQ(ASQ, QCOMP, 1.0e-5f) && !NEAREQ(QCOMP, 0.0f, 1.0e-5f) &&
        !NEAREQ(QCOMP + ASQ, 0.0f, 1.0e-5f))
      ERRAC = std::fabs(2.0f * (QCOMP - ASQ) / (QCOMP + ASQ)) * 100.0f;
    TABER = NEAREQ(TCQ + TASQ, 0.0f, 1.0e-5f)
                ? 0.0f
                : std::fabs(2.0f * (TCQ - TASQ) / (TCQ + TASQ)) * 100.0f;
    float QA = (QCOMP + ASQ) / 2.0f;
    if (p.NITER >= 3) {
      // secant step through the last two (assumed, computed) pairs towards computed = assumed
      float a = 0.0f, b = 0.0f, xs = 0.0f, ys = 0.0f;
      int32_t k1 = 0, k2 = 0;
      LINCOF(p.QAPRV[nloc], p.QCPRV[nloc], ASQ, QCOMP, a, b, k1);
      if (k1 != 3) {
        LINCO2(a, b, 1.0f, 0.0f, xs, ys, k2);
        if (k2 != 2 && (ASQ - xs) * (QCOMP - xs) < 0.0f) QA = xs;
      }
    }
    loc.QA = QA;
    p.QAPRV[nloc] = ASQ;
    p.QCPRV[nloc] = QCOMP;
    if (ERRAC > AEROR) notconv = true;

    if ((p.ISPLIT == 1 || p.ISFTR != 0) && p.LPRNTP >= -2) {
      const int32_t lines = id == "TN" ? 10 : 6;
      PAGEHD(st, st.prtctl.IPGSUP, kPageCount, lines, lines, st.prtctl.LPRNT, prt);
      st.units.writev(prt, "(/,2X,A2,A78)", id, t.text.substr(2, 78));
      if (id == "TN")
        st.units.writev(prt,
                        "(/,3X,' TOTAL    AVG     MAX     AVG     TOF     TOP   ',/,3X,"
                        "' AREA   VELOCITY DEPTH   DEPTH   WIDTH   WIDTH  ',/,1X,F8.1,3F8.2,"
                        "2F8.1)",
                        area, area != 0.0f ? QCOMP / area : 0.0f, dmax,
                        width != 0.0f ? area / width : 0.0f, X[nwpl] - X[1], width);
      st.units.writev(prt,
                      "(/,2X,'   ASQ      QCOMP     ERRAC     TASQ       TCQ   ',"
                      "'   TABER     NITER     DSWS      USWS     DSSNO     USSNO   ',/,1X,"
                      "6F10.2,I10,4F10.3,/)",
                      ASQ, QCOMP, ERRAC, TASQ, TCQ, TABER, p.NITER, DSWS, USWS, loc.DSSNO,
                      loc.USSNO);
    }
  }
  p.NLOC = nloc;

  if (TABER > AEROR) notconv = true;
  if (!notconv && compute)
    for (int32_t k = 1; k <= nloc; ++k)
      if (NEAREQ(p.QCPRV[k], 0.0f, 1.0e-5f)) p.SPL[k].QA = 0.0f;
  if (p.ISPLIT == 1)
    p.ISPLIT = 2;
  else if (p.IDERR != 0)
    p.ISPLIT = 1;  // the final computation lists the profile and keeps TAPE95 in step
  else
    p.ISPLIT = (!notconv || p.NITER >= NAITER) ? 1 : 0;
}

}  // namespace korw
