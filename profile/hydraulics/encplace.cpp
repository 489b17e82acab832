// Encroachment stations by conveyance reduction. The trial before this one, made at the same
// water surface on the natural points of the section, measured the section's conveyance and
// its overbank shares; the placement removes the wanted fraction from the overbanks, split
// equally or in proportion to their conveyances, and finds each station inside its strip
// from a quadratic model of the strip's conveyance.
#include "profile/hydraulics/encplace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/hydraulics/encset.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

constexpr float kBankGap = 0.002f;  // a right station stands this far right of the bank

// One wetted ground segment of the section at the trial water surface.
struct Strip {
  float s0, d0, s1, d1;  // stations and depths at its two ends
  float K;               // its conveyance (0.01 K) with the ground's wetted perimeter
  float n;
  int side;              // 1 left overbank, 2 channel, 3 right overbank
};

std::vector<Strip> strips(const KorwState& st, float wsel) {
  const XSECT& x = st.xsect;
  const float C = st.phycon.XMANC;
  std::vector<Strip> out;
  const int n = std::clamp(st.secid.NUMST, 0, kMaxPts);
  for (int i = 2; i <= n; ++i) {
    float s0 = x.STA[i - 1], s1 = x.STA[i];
    float d0 = wsel - x.EL[i - 1], d1 = wsel - x.EL[i];
    if (d0 <= 0.0f && d1 <= 0.0f) continue;
    if (s1 < s0) continue;
    if (d0 < 0.0f) {
      s0 += (-d0) / (d1 - d0) * (s1 - s0);
      d0 = 0.0f;
    } else if (d1 < 0.0f) {
      s1 = s0 + d0 / (d0 - d1) * (s1 - s0);
      d1 = 0.0f;
    }
    const float mid = 0.5f * (s0 + s1);
    Strip sp{s0, d0, s1, d1, 0.0f, 0.0f, 2};
    if (mid < x.STCHL) {
      sp.side = 1;
      sp.n = st.ntable.XNL;
    } else if (mid > x.STCHR) {
      sp.side = 3;
      sp.n = st.ntable.XNR;
    }
    if (sp.side != 2) {
      const float w = s1 - s0;
      const float A = 0.5f * (d0 + d1) * w;
      const float P = std::sqrt(w * w + (d1 - d0) * (d1 - d0));
      if (A > 0.0f && P > 0.0f && sp.n > 0.0f)
        sp.K = 0.01f * C / sp.n * std::pow(A / P, 0.6667f) * A;
    }
    out.push_back(sp);
  }
  return out;
}

void report(KorwState& st, float wsel) {
  const ENCTRY& t = st.enctry;
  if (st.prtctl.LPRNT < 0) return;
  hpage(st, 2, 5);
  hwrite(st,
         "(2X,'2800 NAT Q1= ',F10.2,2X,'WSELK= ',F10.2,2X,'ENC Q1= ',F10.2,2X,'WSEL= ',F10.2,2X,"
         "'RATIO= ',F8.4,/,2X,'NAT Q1= ',F8.0,2X,'RATIOS LOB, CH, ROB= ',3F8.4,2X,'WSEL= ',F10.2)",
         {t.NATQ1, st.wsvals.WSELK, t.ENCQ1, wsel, t.RATIO, t.NATQ1, t.RLOB, t.RCH, t.RROB, wsel});
}

EncPlace dump(KorwState& st) {
  st.ctlflg.IEND = 1;
  hgoto(st, 1, 1);
  return EncPlace::Error;
}

}  // namespace

bool ENCDUE(const KorwState& st) { return st.encroa.IENC == 3 && st.jobctl.JQCON > 1; }

float CONVSG(float d1, float d2, float w, float dcut, float n, float C) {
  const float A = 0.5f * (d1 + d2) * w;
  const float P = std::sqrt(w * w + (d2 - d1) * (d2 - d1)) + dcut;
  if (A <= 0.0f || P <= 0.0f || n <= 0.0f) return 0.0f;
  return 0.01f * C * std::pow(A, 1.6667f) * std::pow(P, -0.6667f) / n;
}

float STRIPX(float K1, float K2, float W, float Kn) {
  if (W <= 0.0f) return 0.0f;
  const float a = -4.0f * (K2 - 0.5f * K1) / (W * W);
  const float b = K1 / W - a * W;
  const float disc = b * b + 4.0f * a * Kn;
  if (disc <= 0.0f) return W;
  // The root written so that it holds for a near 0 (a straight-line strip) as well.
  const float den = b + std::sqrt(disc);
  if (den <= 0.0f) return W;
  return std::clamp(2.0f * Kn / den, 0.0f, W);
}

EncPlace ENCPLC(KorwState& st) {
  ENCROA& en = st.encroa;
  ENCTRY& t = st.enctry;
  FLOWS& f = st.flows;
  XSECT& x = st.xsect;
  const float wsel = st.trialv.WSEL;
  const float C = st.phycon.XMANC;
  const float TQ = f.TQFST;
  const int32_t pos = st.secid.ISECN;
  // 1. The fraction to remove.
  if (en.ITYENC >= 5 && pos > kMaxSecs) {
    if (st.prtctl.LPRNT >= -1) {
      hpage(st, 1, 5);
      hwrite(st, "(' 4355 ENCROACHMENT METHOD NEEDS THE NATURAL PROFILE, MORE THAN 800 XSEC')", {});
    }
    return dump(st);
  }
  NatEntry nat;
  const float sec = st.secid.SECNO;
  if (!NATGET(st, pos, &sec, nat)) return dump(st);
  if (TQ <= 0.0f) return dump(st);
  if (en.ITYENC == 4 || (en.ITYENC >= 5 && t.ITRYEG <= 1)) en.ENCFPC = 1.0f - nat.TQ / TQ;
  if (en.ITYENC >= 3 && en.ENCFPC <= 0.0f) {
    en.IENC = 0;
    en.PERENC = 0.0f;
    return EncPlace::None;
  }
  const float E = en.ENCFPC;
  // 2. Split between the overbanks.
  const float X = f.QLOBFS / TQ, Y = f.QROBFS / TQ;
  float p = 0.5f;
  if (en.NEGET != 0 && X * Y > 1.0e-10f) p = X / (X + Y);
  float L = E * p, R = E - L;
  bool wholeL = false, wholeR = false;
  if (X + Y <= E) {
    L = X;
    R = Y;
    wholeL = wholeR = true;
  } else if (X > Y) {
    if (Y <= R) {
      R = Y;
      L = E - Y;
      wholeR = true;
    }
  } else if (X < L) {
    L = X;
    R = E - X;
    wholeL = true;
  }
  htrace(st, "MAIND", 1640, "ENCFPC,XLPER,RTPER,X,Y,QLOBFS,QROBFS,TQFST,PERENC",
         {E, L, R, X, Y, f.QLOBFS, f.QROBFS, TQ, L + R});

  // 3, 4, 5. The walk over the wetted strips, each overbank's strips scaled to its measured
  // conveyance.
  const std::vector<Strip> sp = strips(st, wsel);
  float sumL = 0.0f, sumR = 0.0f;
  for (const Strip& s : sp) {
    if (s.side == 1) sumL += s.K;
    if (s.side == 3) sumR += s.K;
  }
  const float scL = sumL > 0.0f ? f.QLOBFS / sumL : 1.0f;
  const float scR = sumR > 0.0f ? f.QROBFS / sumR : 1.0f;
  float stl = x.STCHL, str = x.STCHR + kBankGap;
  if (!wholeL && L > 0.0f) {
    float cum = 0.0f;
    bool found = false;
    for (const Strip& s : sp) {
      if (s.side != 1) continue;
      const float c2 = cum + s.K * scL / TQ;
      if (c2 > L) {
        const float kn = (c2 - L) * TQ / scL;  // kept between the station and the strip's right end
        const float W = s.s1 - s.s0, dm = 0.5f * (s.d0 + s.d1);
        const float K1 = CONVSG(s.d1, s.d0, W, s.d0, s.n, C);
        const float K2 = CONVSG(s.d1, dm, 0.5f * W, dm, s.n, C);
        stl = s.s1 - STRIPX(K1, K2, W, kn);
        htrace(st, "MAIND", 1670, "STENCL,STENCR,STCHL,STCHR,ENCFPC,Q1,TQFST,XST,ST",
               {stl, 0.0f, x.STCHL, x.STCHR, E, s.K, TQ, s.s0, s.s1});
        found = true;
        break;
      }
      cum = c2;
    }
    if (!found) {
      stl = x.STCHL;
      L = X;
    }
  }
  if (!wholeR && R > 0.0f) {
    float cum = 1.0f - Y;
    float last = x.STCHR + kBankGap;
    bool found = false;
    for (const Strip& s : sp) {
      if (s.side != 3) continue;
      last = s.s1;
      const float c2 = cum + s.K * scR / TQ;
      if (std::fabs(c2 - (1.0f - R)) <= 1.0e-6f) {
        str = s.s1;
        found = true;
        break;
      }
      if (c2 > 1.0f - R) {
        const float kn = (1.0f - R - cum) * TQ / scR;  // taken from the strip's left end
        const float W = s.s1 - s.s0, dm = 0.5f * (s.d0 + s.d1);
        const float K1 = CONVSG(s.d0, s.d1, W, s.d1, s.n, C);
        const float K2 = CONVSG(s.d0, dm, 0.5f * W, dm, s.n, C);
        str = s.s0 + STRIPX(K1, K2, W, kn);
        htrace(st, "MAIND", 1670, "STENCL,STENCR,STCHL,STCHR,ENCFPC,Q1,TQFST,XST,ST",
               {stl, str, x.STCHL, x.STCHR, E, s.K, TQ, s.s0, s.s1});
        found = true;
        break;
      }
      cum = c2;
    }
    if (!found) str = last;
  }
  // 6. Limits. A station on the section's first point would put the inserted point left of
  // the section, so the left station keeps the same small gap from it as from the bank.
  const int n = st.secid.NUMST;
  const float bankL = std::max(x.STCHL, kBankGap);
  stl = std::min(std::max(stl, x.STA[2] + kBankGap), bankL);
  str = std::max(std::min(str, x.STA[n - 1]), x.STCHR + kBankGap);
  en.STENCL = stl;
  en.STENCR = str;
  en.PERENC = L + R;
  htrace(st, "MAIND", 2060, "Q1LOB,Q1CH,Q1ROB,XX,WSEL,X,Y,TEM,SBWS,XKWSE,SBLOSS,PCWSE",
         {f.Q1LOB, f.Q1CH, f.Q1ROB, L + R, wsel, X, Y, 1.0f - L - R, st.wsvals.SBWS,
          st.wsvals.XKWSE, st.bridge.BLOSS, st.wsvals.PCWSE});

  // 7. Afterwards.
  en.ELENCL = en.ELENCR = 100000.0f;
  en.IENC = 0;
  if (en.IKEEP3 == 1) {
    en.STK3L = stl;
    en.STK3R = str;
  }
  const float left = 1.0f - L - R;
  t.NATQ1 = nat.TQ;
  t.ENCQ1 = left * TQ;
  t.RATIO = nat.TQ > 0.0f ? 1.0f - t.ENCQ1 / nat.TQ : 0.0f;
  // Removing exactly the conveyance gained leaves only single-precision noise here.
  if (std::fabs(t.RATIO) < 5.0e-5f) t.RATIO = 0.0f;
  t.RLOB = left > 0.0f ? (X - L) / left : 0.0f;
  t.RCH = left > 0.0f ? (1.0f - X - Y) / left : 0.0f;
  t.RROB = left > 0.0f ? (Y - R) / left : 0.0f;
  if (t.ITRYEG <= 1) t.IFINAL = 0;  // a section's trials start afresh
  if (en.ITYENC >= 5 && t.ITRYEG == 1) {
    for (int i = 1; i <= n; ++i) {
      t.STASV[i] = x.STA[i];
      t.ELSV[i] = x.EL[i];
    }
    t.NUMSV = n;
    t.NLCHSV = x.NLCH;
    t.NRBSV = x.NRBEL;
    t.ELMXSV = x.ELMAX;
    t.TELSV = x.TELMX;
    t.BESTEN = E;
    t.PRED = t.PREG = 0.0f;
    st.enctry.ITRY7 = 0;
  }
  if (t.ITRYEG == 0) report(st, wsel);
  st.wsvals.TRIAL = 0.0f;

  // 8. Re-assembly with the new points; the first section is computed at the profile's
  // starting water surface (J1), or at the trial's when the start is not given.
  if (st.ctlflg.IEBAL == 0) {
    const float start = st.ctlflg.ISTRSL == 0 && st.prfctl.WSELP > 0.0f ? st.prfctl.WSELP : wsel;
    st.trialv.WSEL = start;
    st.wsvals.SBWS = start;
  }
  if (st.bridge.IBRID == 1 && en.IKEEP3 != 1) {
    // A special bridge in an encroachment profile is taken out for the profile: the water
    // surface rises from the previous section as the natural profile rose here.
    BRIDGE& b = st.bridge;
    b.ELLC = kNoDeck;
    b.ELTRD = 999999.0f;
    b.IBRID = 0;
    b.NRD = 0;
    b.CLASS = 67.0f;
    st.trialv.WSEL = st.wsvals.PCWSE + en.RISE;
    st.wsvals.SBWS = st.trialv.WSEL;
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 5);
      hwrite(st, "(A)", {" WATER EL=CHANGE FROM NATURAL PROFILES BRIDGE"});
    }
  }
  hgoto(st, 2, 4);
  return EncPlace::Placed;
}

}  // namespace korw
