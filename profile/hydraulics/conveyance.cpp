// Subsection geometry, conveyance and composite roughness.
#include "profile/hydraulics/conveyance.h"

#include <algorithm>
#include <cmath>

#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

float r23of(float A, float P) {
  if (A * P <= 0.0f) return 0.0f;
  return std::pow(A / P, 0.6667f);
}

// n of the ice cover where the subsection of the current segment is covered.
float icen(const KorwState& st, float n, int side) {
  if (!hasice(st)) return n;
  const ICEDAT& ic = st.icedat;
  const float thk = side == 1 ? ic.ZITL : side == 3 ? ic.ZITR : ic.ZITCH;
  if (thk <= 0.0f) return n;
  return ICECMP(ic.ZIN, n);
}

// Ground elevation at station x (linear between ground points; ends held).
float groundat(const XSECT& x, int n, float s) {
  if (s <= x.STA[1]) return x.EL[1];
  for (int i = 2; i <= n; ++i) {
    if (s <= x.STA[i]) {
      const float w = x.STA[i] - x.STA[i - 1];
      if (w <= 1e-6f) return x.EL[i];
      return x.EL[i - 1] + (s - x.STA[i - 1]) / w * (x.EL[i] - x.EL[i - 1]);
    }
  }
  return x.EL[n];
}

}  // namespace

float KSTON(float KS, float R23, float C, int32_t METRIC) {
  if (KS <= 0.0f) return 1.0e-5f;
  const float K = METRIC > 0 ? 18.0f : 32.6f;
  const float arg = 12.2f * std::pow(std::max(R23, 0.0f), 1.5f) / KS;
  if (arg <= 0.0f) return 10.0f;
  const float lg = std::log10(arg);
  if (lg <= 0.0f) return 10.0f;
  return C * std::pow(std::max(R23, 0.0f), 0.25f) / (K * lg);
}

float KSCOMP(float R, float KS, int32_t METRIC) {
  const float a = METRIC > 0 ? 18.0f : 21.95f;
  const float b = METRIC > 0 ? 19.56f : 23.85f;
  R = std::max(R, 0.0001f);
  if (KS <= 0.0f) return 1.0e-6f;
  const float den = a * std::log10(R / KS) + b;
  if (den <= 0.0f) return 1.0e-6f;
  return std::pow(R, 1.0f / 6.0f) / den;
}

float NTOKS(float n, float R, int32_t METRIC) {
  const float a = METRIC > 0 ? 18.0f : 21.95f;
  const float b = METRIC > 0 ? 19.56f : 23.85f;
  if (n <= 0.0f || R <= 0.0f) return 0.0f;
  return R * std::pow(10.0f, (n * b - std::pow(R, 1.0f / 6.0f)) / (n * a));
}

float ICECMP(float nice, float n) {
  const float a = std::pow(std::max(nice, 0.0f), 1.5f);
  const float b = std::pow(std::max(n, 0.0f), 1.5f);
  return std::pow((a + b) * 0.5f, 0.667f);
}

void WETPRT(float x1, float y1, float x2, float y2, float W, float a, float b, float& A,
            float& P) {
  A = 0.0f;
  P = 0.0f;
  float lo = std::max(x1, a), hi = std::min(x2, b);
  if (x2 - x1 <= 1e-6f) {
    // vertical ground segment: only its wetted height counts, when inside the window
    if (x1 >= a - 1e-4f && x1 <= b + 1e-4f) {
      const float top = std::min(std::max(y1, y2), W), bot = std::min(y1, y2);
      if (top > bot) P = top - bot;
    }
    return;
  }
  if (hi <= lo) return;
  const float sl = (y2 - y1) / (x2 - x1);
  float ya = y1 + (lo - x1) * sl, yb = y1 + (hi - x1) * sl;
  // part below W
  if (ya >= W && yb >= W) return;
  if (ya > W) {
    lo = lo + (ya - W) / (ya - yb) * (hi - lo);
    ya = W;
  } else if (yb > W) {
    hi = lo + (W - ya) / (yb - ya) * (hi - lo);
    yb = W;
  }
  const float w = hi - lo;
  A = (W - 0.5f * (ya + yb)) * w;
  P = std::sqrt(w * w + (yb - ya) * (yb - ya));
}

void CLRSUM(KorwState& st) {
  st.areas.ALOB = st.areas.ACH = st.areas.AROB = 0.0f;
  st.areas.WPCH = 0.0f;
  st.topwid.TWLOB = st.topwid.TWCH = st.topwid.TWROB = 0.0f;
  st.flows.Q1LOB = st.flows.Q1CH = st.flows.Q1ROB = 0.0f;
  SUBWRK& w = st.subwrk;
  w.SKNL = w.SKNC = w.SKNR = 0.0f;
  w.SLA = w.SLP = 0.0f;
  w.ISLREG = 0;
  w.INH = 0;
  w.IFIN = 0;
  w.NDIVP = 0;
  st.ctlflg.IDIVF = 0;
  st.bridge.CORAR = 0.0f;
  st.flodat.NFDCH = 0;
}

// ---------------------------------------------------------------------------------------
// Roughness table of the trial and the composite channel roughness.

void TRLRGH(KorwState& st) {
  NVALS& v = st.nvals;
  const NTABLE& t = st.ntable;
  v.NWTAB = 0;
  v.KWTAB = 0;
  if (t.NNV > 0) {
    ELNTAB(st);
    return;
  }
  int n = 0;
  if (t.NNH > 0) {
    n = std::min(t.NNH + 1, 21);
    for (int i = 1; i <= n; ++i) {
      v.WVAL[i] = v.VALN[i];
      v.WSTN[i] = v.STN[i];
    }
  } else if (t.NKH > 0) {
    n = std::min(t.NKH + 1, 21);
    for (int i = 1; i <= n; ++i) {
      v.WVAL[i] = v.KS[i];
      v.WSTN[i] = v.STK[i];
    }
    v.KWTAB = 1;
  }
  v.NWTAB = n;
  if (n == 0) return;
  if (SECFND(st)) COMPN(st);
}

bool SECFND(KorwState& st) {
  const NVALS& v = st.nvals;
  const XSECT& x = st.xsect;
  const int ntab = v.NWTAB - 1;  // entries given, without the end entry
  if (ntab < 2) return false;
  const float SUBDIV = st.wsvals.SUBDIV;
  if (NEAREQ(SUBDIV, 0.0f, 1.0e-4f) || SUBDIV < 0.0f) return false;
  bool inside = false;
  for (int i = 1; i <= ntab; ++i)
    if (v.WSTN[i] > x.STCHL && v.WSTN[i] < x.STCHR) inside = true;
  if (!inside) return false;
  const float WSEL = st.trialv.WSEL;
  const int np = st.secid.NUMST;
  float left = x.STCHL;
  for (int i = 1; i <= v.NWTAB && left < x.STCHR; ++i) {
    if (v.WSTN[i] <= left) continue;
    const float right = std::min(v.WSTN[i], x.STCHR);
    // wetted region: some ground inside it lies below the water surface
    float A = 0.0f, P = 0.0f, Asum = 0.0f;
    for (int k = 2; k <= np; ++k) {
      WETPRT(x.STA[k - 1], x.EL[k - 1], x.STA[k], x.EL[k], WSEL, left, right, A, P);
      Asum += A;
    }
    if (Asum > 0.0f) {
      const float dz = std::fabs(groundat(x, np, right) - groundat(x, np, left));
      // a level region is never steep
      if (dz > 0.0f && (right - left) / dz < SUBDIV) return true;
    }
    left = right;
  }
  return false;
}

void COMPN(KorwState& st) {
  NVALS& v = st.nvals;
  const XSECT& x = st.xsect;
  const int np = st.secid.NUMST;
  const float WSEL = st.trialv.WSEL;
  const int32_t METRIC = st.phycon.METRIC;
  float sumP = 0.0f, sumPn = 0.0f, sumA = 0.0f;
  float left = x.STCHL;
  float vleft = v.WVAL[v.NWTAB];
  bool haveleft = false;
  for (int i = 1; i <= v.NWTAB && left < x.STCHR; ++i) {
    if (v.WSTN[i] <= left) continue;
    if (!haveleft) {
      vleft = v.WVAL[i];
      haveleft = true;
    }
    const float right = std::min(v.WSTN[i], x.STCHR);
    float A = 0.0f, P = 0.0f, Ai = 0.0f, Pi = 0.0f;
    for (int k = 2; k <= np; ++k) {
      WETPRT(x.STA[k - 1], x.EL[k - 1], x.STA[k], x.EL[k], WSEL, left, right, A, P);
      Ai += A;
      Pi += P;
    }
    if (Pi > 0.0f) {
      float ni = v.WVAL[i];
      if (v.KWTAB) ni = KSCOMP(Ai / Pi, v.WVAL[i], METRIC);
      sumP += Pi;
      sumPn += Pi * std::pow(std::max(ni, 0.0f), 1.5f);
      sumA += Ai;
    }
    left = right;
  }
  if (sumP <= 0.0f) return;
  float n = std::pow(sumPn / sumP, 2.0f / 3.0f);
  float val = n;
  if (v.KWTAB) val = NTOKS(n, sumA / sumP, METRIC);
  // New table: entries left of the left bank, the left overbank's value up to the bank, the
  // composite value over the channel, then the entries right of the right bank.
  Arr1<float, 24> nv{}, ns{};
  int m = 0;
  for (int i = 1; i <= v.NWTAB; ++i)
    if (v.WSTN[i] < x.STCHL && m < 20) {
      ++m;
      nv[m] = v.WVAL[i];
      ns[m] = v.WSTN[i];
    }
  ++m;
  nv[m] = vleft;
  ns[m] = x.STCHL;
  ++m;
  nv[m] = val;
  ns[m] = x.STCHR;
  for (int i = 1; i <= v.NWTAB; ++i)
    if (v.WSTN[i] > x.STCHR && m < 23) {
      ++m;
      nv[m] = v.WVAL[i];
      ns[m] = v.WSTN[i];
    }
  v.NWTAB = m;
  for (int i = 1; i <= m; ++i) {
    v.WVAL[i] = nv[i];
    v.WSTN[i] = ns[i];
  }
  if ((st.subwrk.NOTCMP & 1) == 0 && st.wsvals.ITRIL == 0 && st.prtctl.LPRNT >= 0) {
    st.subwrk.NOTCMP |= 1;
    hpage(st, 1, 5);
    if (v.KWTAB)
      hwrite(st, "(A,A)", {" 1532 ABSOLUTE ROUGHNESS VALUES FOR CHANNEL", " COMPOSITED"});
    else
      hwrite(st, "(A)", {" 1530 MANNINGS N VALUES FOR CHANNEL COMPOSITED"});
  }
}

void ELNTAB(KorwState& st) {
  const NVALS& v = st.nvals;
  const int n = std::min(st.ntable.NNV, 20);
  const float W = st.trialv.WSEL;
  if (n < 2) return;
  int i = 2;
  while (i < n && W > v.ELN[i]) ++i;
  const bool outside = W < v.ELN[1] || W > v.ELN[n];
  float xn;
  const float de = v.ELN[i] - v.ELN[i - 1];
  if (NEAREQ(v.VALN[i], v.VALN[i - 1], 1.0e-8f) || de <= 0.0f)
    xn = v.VALN[i];
  else
    xn = v.VALN[i - 1] + (W - v.ELN[i - 1]) / de * (v.VALN[i] - v.VALN[i - 1]);
  if (outside && (st.subwrk.NOTCMP & 2) == 0 && st.prtctl.LPRNT >= 0) {
    st.subwrk.NOTCMP |= 2;
    hpage(st, 1, 5);
    hwrite(st, "(A)", {" 2725 WSEL EXCEEDS LIMITS OF TABLE FOR MANNINGS N"});
  }
  st.ntable.XNCH = xn;
  st.subwrk.XNCUR = xn;
}

// ---------------------------------------------------------------------------------------
// One segment.

void SEGGEO(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const float WSEL = st.trialv.WSEL;
  float W = w.ST - w.XST;
  if (W < 0.0f) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 2, 5);
      hwrite(st, "(A,/,12F10.2)",
             {" 3800 PREVIOUS ST GREATER THAN CURRENT", w.XST, w.XEL, w.ST, w.ELEV});
    }
    W = 0.0f;
  }
  w.XHT = WSEL - w.XEL;
  w.HT = WSEL - w.ELEV;
  float top = WSEL;
  if (hasice(st)) {
    const XSECT& x = st.xsect;
    const float b = w.ST <= x.STCHL + 1e-4f ? w.ICEBL : w.ST <= x.STCHR + 1e-4f ? w.ICEBC : w.ICEBR;
    if (b < WSEL) top = b;
  }
  if (top < WSEL) {
    // under an ice cover: water below the ice bottom only; the underside is wetted
    float A = 0.0f, P = 0.0f;
    WETPRT(w.XST, w.XEL, w.XST + W, w.ELEV, top, w.XST, w.XST + W, A, P);
    float wu = 0.0f;  // width of the ice underside over water
    if (W > 0.0f) {
      const float y1 = w.XEL, y2 = w.ELEV;
      if (y1 < top && y2 < top)
        wu = W;
      else if (y1 < top)
        wu = W * (top - y1) / (y2 - y1);
      else if (y2 < top)
        wu = W * (top - y2) / (y1 - y2);
    }
    if (A < 0.0001f) {
      A = 0.0f;
      P = 0.0f;
      wu = 0.0f;
    }
    st.areas.AREA = A;
    w.WETPER = P + wu;
    w.HR23 = (A > 0.1f && w.WETPER > 0.0f) ? std::pow(A / w.WETPER, 0.6667f) : 0.01f;
    return;
  }
  st.areas.AREA = (WSEL - 0.5f * (w.XEL + w.ELEV)) * W;
  const float dz = w.ELEV - w.XEL;
  w.WETPER = std::sqrt(W * W + dz * dz);
  w.HR23 = -1.0f;  // taken when an overbank strip needs it
}

void SUBARE(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const XSECT& x = st.xsect;
  const float W = std::max(w.ST - w.XST, 0.0f);
  if (TOLCMP(w.XST, w.ST, w.XEL, w.ELEV, x.STCHL)) {
    w.ISIDE = 1;
    w.ISUB = 1;
    w.XNCUR = st.ntable.XNL;
    st.topwid.TWLOB += W;
  } else if (TOLCMP(w.XST, w.ST, w.XEL, w.ELEV, x.STCHR) ||
             (st.encroa.ITYENC > 0 && NEAREQ(w.ST, x.STCHR, 0.015f))) {
    w.ISIDE = 2;
    w.XNCUR = st.ntable.XNCH;
    st.topwid.TWCH += W;
    w.ISUB = st.nvals.NWTAB > 0 ? 2 : 0;
  } else {
    w.ISIDE = 3;
    w.ISUB = 1;
    w.XNCUR = st.ntable.XNR;
    st.topwid.TWROB += W;
  }
  if (st.nvals.NWTAB > 0) SECITR(st);
}

void SECITR(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const NVALS& v = st.nvals;
  int i = 1;
  while (i < v.NWTAB && v.WSTN[i] + 1.0e-4f < w.ST) ++i;
  // a vertical wall standing on a table station belongs to the next interval
  if (i < v.NWTAB && NEAREQ(w.ST, w.XST, 1.0e-4f) && NEAREQ(v.WSTN[i], w.ST, 1.0e-4f)) ++i;
  if (w.ISIDE == 2) w.ISUB = (w.ISLREG == i) ? 3 : 2;
  w.INH = i;
  w.XNCUR = v.WVAL[i];
}

float STRIPV(KorwState& st, float n, float R23) {
  if (n <= 0.0f) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 2, 5);
      hwrite(st, "(21X,A,/,(10F12.3))",
             {"SUMQOB", n, st.ntable.XNCH, st.ntable.XNL, st.ntable.XNR, st.subwrk.XST,
              st.subwrk.ST});
    }
    n = 0.001f;
  }
  return 0.01f * st.phycon.XMANC / n * R23;
}

void SUMQOB(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const float A = st.areas.AREA;
  if (w.HR23 < 0.0f) w.HR23 = (A > 0.0f && w.WETPER > 0.0f) ? std::pow(A / w.WETPER, 0.6667f) : 0.0f;
  float n = w.XNCUR;
  if (st.nvals.NWTAB > 0 && st.nvals.KWTAB) n = KSTON(w.XNCUR, w.HR23, st.phycon.XMANC, st.phycon.METRIC);
  n = icen(st, n, w.ISIDE);
  if (n <= 0.0f) {
    w.VEL = STRIPV(st, n, w.HR23);
    n = 0.001f;
  } else {
    w.VEL = 0.01f * st.phycon.XMANC / n * w.HR23;
  }
  const float K = w.VEL * A;
  if (w.ISIDE == 1) {
    st.flows.Q1LOB += K;
    st.areas.ALOB += A;
    w.SKNL += K * n;
  } else {
    st.flows.Q1ROB += K;
    st.areas.AROB += A;
    w.SKNR += K * n;
  }
  const int ip = std::clamp(w.IPT, 1, kMaxPts);
  FLODAT& f = st.flodat;
  f.FDK[ip] = K;
  f.FDA[ip] = A;
  f.FDSV[ip] = w.VEL;
  f.FDST[ip] = w.ST;
  f.FDKN[ip] = K * n;
}

void CLSLIC(KorwState& st) {
  SUBWRK& w = st.subwrk;
  if (w.ISLREG == 0) return;
  const float R23 = r23of(w.SLA, w.SLP);
  float n = st.nvals.WVAL[std::clamp(w.ISLREG, 1, 23)];
  if (st.nvals.KWTAB) n = KSTON(n, R23, st.phycon.XMANC, st.phycon.METRIC);
  n = icen(st, n, 2);
  if (n <= 0.0f) n = 0.001f;
  const float K = 0.01f * st.phycon.XMANC / n * R23 * w.SLA;
  st.flows.Q1CH += K;
  w.SKNC += K * n;
  const int ip = std::clamp(w.IPT, 1, kMaxPts);
  FLODAT& f = st.flodat;
  f.FDK[ip] = K;
  f.FDA[ip] = w.SLA;
  f.FDSV[ip] = w.SLA > 0.0f ? K / w.SLA : 0.0f;
  f.FDST[ip] = w.ST;
  f.FDKN[ip] = K * n;
  ++f.NFDCH;
  w.ISLREG = 0;
  w.SLA = w.SLP = 0.0f;
}

void SUMPQ(KorwState& st) {
  SUBWRK& w = st.subwrk;
  st.areas.ACH += st.areas.AREA;
  st.areas.WPCH += w.WETPER;
  if (st.nvals.NWTAB <= 0) return;
  if (w.ISUB == 2) CLSLIC(st);
  w.ISLREG = w.INH;
  w.SLA += st.areas.AREA;
  w.SLP += w.WETPER;
}

void SUBCNV(KorwState& st) {
  SUBWRK& w = st.subwrk;
  CLSLIC(st);
  const float ACH = st.areas.ACH;
  const float R23 = r23of(ACH, st.areas.WPCH);
  if (st.nvals.NWTAB > 0) {
    // sliced channel: the n that gives the slices' conveyance for the whole channel
    w.XNCHU = st.flows.Q1CH > 0.0f ? 0.01f * st.phycon.XMANC * R23 * ACH / st.flows.Q1CH
                                   : st.ntable.XNCH;
    return;
  }
  float n = icen(st, st.ntable.XNCH, 2);
  w.XNCHC = n;
  w.XNCHU = n;
  if (NEAREQ(ACH, 0.0f, 1.0e-4f)) {
    st.flows.Q1CH = 0.0f;
    return;
  }
  const float sv = n <= 0.0f ? 0.01f : 0.01f * st.phycon.XMANC / n * R23;
  st.flows.Q1CH = sv * ACH;
  w.SKNC = st.flows.Q1CH * std::max(n, 0.0f);
  const int ip = std::clamp(w.IPT, 1, kMaxPts);
  st.flodat.FDSV[ip] = sv;
}

}  // namespace korw
