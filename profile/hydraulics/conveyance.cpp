// Subsection geometry, conveyance and composite roughness.
#include "profile/hydraulics/conveyance.h"

#include <algorithm>
#include <cmath>

#include "profile/hydraulics/deckgeo.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/improv.h"
#include "profile/reports/flodis.h"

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

// Subsection of the water that lies against the face of a wall whose foot stands at station
// s: the water right of s when the wall falls to the right, else the water left of s.
int faceside(const XSECT& x, float s, bool fwd) {
  if (fwd) {
    if (s < x.STCHL - 1.0e-4f) return 1;
    if (s < x.STCHR - 1.0e-4f) return 2;
    return 3;
  }
  if (s <= x.STCHL + 1.0e-4f) return 1;
  if (s <= x.STCHR + 1.0e-4f) return 2;
  return 3;
}

// The tests of a steep segment beyond its slope (see wallchk); out of line, as most segments
// are not steep.
[[gnu::noinline]] void steepwall(KorwState& st, float top) {
  SUBWRK& w = st.subwrk;
  const XSECT& x = st.xsect;
  const float h = std::min(std::max(w.XEL, w.ELEV), top) - std::min(w.XEL, w.ELEV);
  if (h <= 0.01f) return;
  const int n = st.secid.NUMST;
  const bool atbank = NEAREQ(w.XST, x.STCHL, 1.0e-4f) || NEAREQ(w.ST, x.STCHL, 1.0e-4f) ||
                      NEAREQ(w.XST, x.STCHR, 1.0e-4f) || NEAREQ(w.ST, x.STCHR, 1.0e-4f);
  const bool atend = n >= 3 && (w.ST <= x.STA[2] + 1.0e-4f || w.XST >= x.STA[n - 1] - 1.0e-4f);
  if (!atbank && !atend) return;
  const bool fwd = w.ELEV < w.XEL;
  w.HWALL = h;
  w.IWFWD = fwd ? 1 : 0;
  w.IWFACE = faceside(x, fwd ? w.ST : w.XST, fwd);
}

// A segment steeper than 10 vertical to 1 horizontal, wetted higher than 0.01, at a bank
// station or at an end of the section is a wall: its wetted height belongs to the perimeter
// of the water it faces. `top` is the water surface (or the ice bottom) over the segment.
// Every wetted segment takes the slope test inline.
inline void wallchk(KorwState& st, float top) {
  SUBWRK& w = st.subwrk;
  w.HWALL = 0.0f;
  w.IWFACE = 0;
  w.IWFWD = 0;
  const float W = std::max(w.ST - w.XST, 0.0f);
  const float dz = std::fabs(w.ELEV - w.XEL);
  if (dz / (W + 0.0001f) < 10.0f) return;
  steepwall(st, top);
}

// Conveyance of an overbank strip of area A, R^(2/3) R23 and roughness v as given (n, or KS
// with a KH table); nused returns the n taken, sv the strip value.
[[gnu::always_inline]] inline float stripk(KorwState& st, int side, float v, float A, float R23,
                                          float& nused, float& sv) {
  float n = v;
  if (st.nvals.NWTAB > 0 && st.nvals.KWTAB) n = KSTON(v, R23, st.phycon.XMANC, st.phycon.METRIC);
  n = icen(st, n, side);
  if (n <= 0.0f) {
    sv = STRIPV(st, n, R23);
    n = 0.001f;
  } else {
    sv = 0.01f * st.phycon.XMANC / n * R23;
  }
  nused = n;
  return sv * A;
}

// Strip index of the current segment for the flow distribution: the ground point at its
// right end, or the point beyond the right water edge for the partial segment ending there.
inline int stripix(const KorwState& st) {
  const SUBWRK& w = st.subwrk;
  int ip = w.IPT;
  if (w.IFIN != 0 && ip >= 1 && ip < st.secid.NUMST && w.ST > st.xsect.STA[ip] + 1.0e-6f) ++ip;
  return std::clamp(ip, 1, kMaxPts);
}

// Flow distribution requested for this section.
bool fdwanted(const KorwState& st) { return st.flodat.IFLOD != 0 || st.ctlflg.IFLOW1 != 0; }

// Conveyance of a channel slice of region reg with area A and wetted perimeter P.
float slicek(KorwState& st, int32_t reg, float A, float P, float& nused) {
  const float R23 = r23of(A, P);
  float n = st.nvals.WVAL[std::clamp(reg, 1, 23)];
  if (st.nvals.KWTAB) n = KSTON(n, R23, st.phycon.XMANC, st.phycon.METRIC);
  n = icen(st, n, 2);
  if (n <= 0.0f) n = 0.001f;
  nused = n;
  return 0.01f * st.phycon.XMANC / n * R23 * A;
}

// The last overbank strip of the wetted part gains wetted perimeter dp: its conveyance is
// taken again.
void growstrip(KorwState& st, float dp) {
  SUBWRK& w = st.subwrk;
  w.LSP += dp;
  float R23 = w.LSR;
  if (!(hasice(st) && w.LSA <= 0.1f))
    R23 = (w.LSA > 0.0f && w.LSP > 0.0f) ? std::pow(w.LSA / w.LSP, 0.6667f) : 0.0f;
  float n = 0.0f, sv = 0.0f;
  const float K = stripk(st, w.LSIDE, w.LSV, w.LSA, R23, n, sv);
  if (w.LSIDE == 1) {
    st.flows.Q1LOB += K - w.LSK;
    w.SKNL += K * n - w.LSK * w.LSN;
  } else {
    st.flows.Q1ROB += K - w.LSK;
    w.SKNR += K * n - w.LSK * w.LSN;
  }
  const int ip = std::clamp(w.LSIP, 1, kMaxPts);
  FLODAT& f = st.flodat;
  f.FDK[ip] = K;
  f.FDSV[ip] = sv;
  f.FDKN[ip] = K * n;
  w.LSK = K;
  w.LSN = n;
  w.LSR = R23;
}

// Wetted height of a steep wall that rises from the right bank point into the right
// overbank, when the channel's last slice is about to close at that point: the wall faces the
// slice, so the slice takes it now (and the wall, when it comes, gives it no more).
float wallahead(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const XSECT& x = st.xsect;
  const int i = w.IPT, k = i + 1;
  if (w.IFIN != 0 || k > st.secid.NUMST || !NEAREQ(w.ST, x.STCHR, 1.0e-4f)) return 0.0f;
  if (w.IEFR != 0 && i >= x.NRBEL) return 0.0f;  // the section ends at the right bank
  const float e0 = x.EL[i], e1 = x.EL[k], W = x.STA[k] - x.STA[i];
  if (W <= 1.0e-6f || e1 <= e0 || (e1 - e0) / (W + 0.0001f) < 10.0f) return 0.0f;
  const float top = w.ICEBR < st.trialv.WSEL ? w.ICEBR : st.trialv.WSEL;
  const float h = std::min(e1, top) - e0;
  if (h <= 0.01f) return 0.0f;
  w.IWCRED = 1;
  return h;
}

// The wetted height h of a wall goes to the perimeter of the subsection F it faces: the
// channel's perimeter (and its slice), or the neighbouring strip of an overbank. A wall that
// falls to the right faces the water still to come; one that rises faces the water already
// summed.
void addwall(KorwState& st, int F, bool fwd, float h) {
  SUBWRK& w = st.subwrk;
  if (F == 2) {
    st.areas.WPCH += h;
    if (st.nvals.NWTAB <= 0) return;
    if (fwd)
      w.HPENDC += h;
    else if (w.IWCRED != 0)
      w.IWCRED = 0;  // the slice it faces took it when it closed
    else if (w.ISLREG != 0)
      w.SLP += h;
    return;
  }
  if (fwd) {
    (F == 1 ? w.HPENDL : w.HPENDR) += h;
    return;
  }
  if (w.LSIDE == F) growstrip(st, h);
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
  st.bridge.CORAR = 0.0f;  // deck corrections of this trial
  w.ISLREG = 0;
  w.INH = 0;
  w.IFIN = 0;
  w.NDIVP = 0;
  st.ctlflg.IDIVF = 0;
  FLODAT& f = st.flodat;
  f.NFDCH = 0;
  // Strips of an earlier trial must not stand in this one's flow distribution. The strip
  // table is read only where the section's flow distribution is printed, and the switches
  // that ask for it are set before its first trial.
  if (fdwanted(st)) {
    for (int i = 1; i <= std::min(st.secid.NUMST, kMaxPts); ++i)
      f.FDK[i] = f.FDA[i] = f.FDSV[i] = f.FDST[i] = f.FDKN[i] = f.FDDEP[i] = 0.0f;
  }
  f.NFDSL = 0;
  f.NFDQ = 0;
  f.FDSLW = f.FDSLS = 0.0f;
  NEWPRT(st);
}

void NEWPRT(KorwState& st) {
  SUBWRK& w = st.subwrk;
  w.HWALL = 0.0f;
  w.IWFACE = 0;
  w.HPENDL = w.HPENDR = w.HPENDC = 0.0f;
  w.LSIDE = 0;
  w.IWCRED = 0;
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
  for (int i = 1; i <= v.NWTAB && left < x.STCHR; ++i) {
    if (v.WSTN[i] <= left) continue;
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
  // New table: the entries outside the banks, the value of the region holding the left bank
  // up to the bank, then the composite value over the channel.
  Arr1<float, 24> nv{}, ns{};
  int32_t m = 0;
  NEWPTS(m, v.NWTAB, ns.data(), v.WSTN.data(), nv.data(), v.WVAL.data(), val, x.STCHL, x.STCHR,
         23);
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

// Message 3800 with the ground points of the section, station and elevation, six points to
// a line. Out of line: the segment geometry runs for every wetted segment of every trial.
[[gnu::noinline, gnu::cold]] static void stationsback(KorwState& st) {
  if (st.prtctl.LPRNT < 0) return;
  const int n = std::clamp(st.secid.NUMST, 0, kMaxPts);
  hpage(st, 1 + (n + 5) / 6, 5);
  hwrite(st, "(A)", {" 3800 PREVIOUS ST GREATER THAN CURRENT"});
  kor::Items it;
  for (int i = 1; i <= n; ++i) it.add(st.xsect.STA[i]).add(st.xsect.EL[i]);
  if (n > 0) hwrite(st, "(12F10.2)", it);
}

// Under a bridge deck or an ice cover the solid part is taken out of the segment of width W
// and open area `plain`. False when the segment is open water after all.
[[gnu::noinline]] static bool undercover(KorwState& st, float W, float plain) {
  SUBWRK& w = st.subwrk;
  const DeckCut d = DKGEOM(st, w.XST, w.XEL, w.XST + W, w.ELEV, st.trialv.WSEL);
  if (d.bad) {
    if (st.bridge.IDKERR == 0) st.bridge.IDKERR = std::clamp(w.IPT, 1, kMaxPts);
    return false;
  }
  if (!d.deck) return false;
  st.areas.AREA = d.A;
  w.WETPER = d.P;
  w.HR23 = (d.A > 0.1f && d.P > 0.0f) ? std::pow(d.A / d.P, 0.6667f) : 0.01f;
  st.bridge.CORAR += d.A - plain;
  wallchk(st, d.top);
  return true;
}

void SEGGEO(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const float WSEL = st.trialv.WSEL;
  float W = w.ST - w.XST;
  if (W < 0.0f) {
    stationsback(st);
    W = 0.0f;
  }
  const float plain = (WSEL - 0.5f * (w.XEL + w.ELEV)) * W;
  if ((hasice(st) || hasdeck(st)) && undercover(st, W, plain)) return;
  st.areas.AREA = plain;
  const float dz = w.ELEV - w.XEL;
  w.WETPER = std::sqrt(W * W + dz * dz);
  w.HR23 = -1.0f;  // taken when an overbank strip needs it
  wallchk(st, WSEL);
}

// The segment classification and the overbank strip sum are inlined into SEGSUM, which
// runs for every wetted segment of every trial.
[[gnu::always_inline]] static inline void subare(KorwState& st) {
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

void SUBARE(KorwState& st) { subare(st); }

// Table interval of the segment xst..st: the first whose station lies at or right of st; a
// vertical wall standing on a table station belongs to the next interval.
static int32_t regionat(const NVALS& v, float xst, float st) {
  int32_t i = 1;
  while (i < v.NWTAB && v.WSTN[i] + 1.0e-4f < st) ++i;
  if (i < v.NWTAB && NEAREQ(st, xst, 1.0e-4f) && NEAREQ(v.WSTN[i], st, 1.0e-4f)) ++i;
  return i;
}

void SECITR(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const NVALS& v = st.nvals;
  const int32_t i = regionat(v, w.XST, w.ST);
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

[[gnu::always_inline]] static inline void sumqob(KorwState& st) {
  SUBWRK& w = st.subwrk;
  const float A = st.areas.AREA;
  const int ip = stripix(st);
  FLODAT& f = st.flodat;
  if (w.HWALL > 0.0f) {
    // A wall strip carries nothing itself: its area stays with its overbank, its wetted
    // height goes to the water it faces.
    (w.ISIDE == 1 ? st.areas.ALOB : st.areas.AROB) += A;
    w.VEL = 0.0f;
    f.FDK[ip] = 0.0f;
    f.FDA[ip] = A;
    f.FDSV[ip] = 0.0f;
    f.FDST[ip] = w.ST;
    f.FDKN[ip] = 0.0f;
    addwall(st, w.IWFACE, w.IWFWD != 0, w.HWALL);
    return;
  }
  float& pend = w.ISIDE == 1 ? w.HPENDL : w.HPENDR;
  if (pend > 0.0f) {  // a wall just left of this strip faces it
    w.WETPER += pend;
    pend = 0.0f;
    if (!(hasice(st) && A <= 0.1f)) w.HR23 = -1.0f;
  }
  if (w.HR23 < 0.0f) w.HR23 = (A > 0.0f && w.WETPER > 0.0f) ? std::pow(A / w.WETPER, 0.6667f) : 0.0f;
  float n = 0.0f;
  const float K = stripk(st, w.ISIDE, w.XNCUR, A, w.HR23, n, w.VEL);
  w.LSA = A;
  w.LSP = w.WETPER;
  w.LSV = w.XNCUR;
  w.LSK = K;
  w.LSR = w.HR23;
  w.LSN = n;
  w.LSIDE = w.ISIDE;
  w.LSIP = ip;
  if (w.ISIDE == 1) {
    st.flows.Q1LOB += K;
    st.areas.ALOB += A;
    w.SKNL += K * n;
  } else {
    st.flows.Q1ROB += K;
    st.areas.AROB += A;
    w.SKNR += K * n;
  }
  f.FDK[ip] = K;
  f.FDA[ip] = A;
  f.FDSV[ip] = w.VEL;
  f.FDST[ip] = w.ST;
  f.FDKN[ip] = K * n;
  if (K > 0.0f) ++f.NFDQ;
}

void SUMQOB(KorwState& st) { sumqob(st); }

void SEGSUM(KorwState& st) {
  subare(st);
  if (st.subwrk.ISIDE == 2) {
    SUMPQ(st);
    return;
  }
  if (st.subwrk.ISLREG != 0) CLSLIC(st);  // an overbank strip closes the channel slice
  sumqob(st);
}

void CLSLIC(KorwState& st) {
  SUBWRK& w = st.subwrk;
  if (w.ISLREG == 0) return;
  float n = 0.0f;
  const float K = slicek(st, w.ISLREG, w.SLA, w.SLP, n);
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
  if (K > 0.0f) ++f.NFDQ;
  if (fdwanted(st)) FDSTOR(st, f.FDSLS, w.SLA, w.SLA > 0.0f ? K / w.SLA : 0.0f, K, f.FDSLW, n);
  f.FDSLW = 0.0f;
  w.ISLREG = 0;
  w.SLA = w.SLP = 0.0f;
}

void SUMPQ(KorwState& st) {
  SUBWRK& w = st.subwrk;
  st.areas.ACH += st.areas.AREA;
  st.areas.WPCH += w.WETPER;
  if (st.nvals.NWTAB <= 0) return;
  if (w.ISLREG != 0 && w.ST - w.XST <= 1.0e-4f && w.ELEV > w.XEL) {
    // A vertical wall rising from the open slice faces that slice's water: it joins the
    // slice whatever region its station gives, since a slice of no area would lose it.
    w.ISUB = 3;
    w.INH = w.ISLREG;
  }
  if (w.ISUB == 2) CLSLIC(st);
  w.ISLREG = w.INH;
  st.flodat.FDSLW += std::max(w.ST - w.XST, 0.0f);  // top width and right end of the slice
  st.flodat.FDSLS = w.ST;
  w.SLA += st.areas.AREA;
  w.SLP += w.WETPER + w.HPENDC;  // with the wall that faces this slice from the left
  w.HPENDC = 0.0f;
  if (!SLCONT(st, w.ISLREG, w.IPT)) {
    w.SLP += wallahead(st);
    CLSLIC(st);
  }
}

bool SLCONT(KorwState& st, int32_t INH, int32_t IPT) {
  const SUBWRK& w = st.subwrk;
  const XSECT& x = st.xsect;
  const NVALS& v = st.nvals;
  const float WSEL = st.trialv.WSEL;
  const int n = st.secid.NUMST;
  const int last = w.IEFR != 0 ? std::min(n, x.NRBEL) : n;
  // ground segment k-1 -> k lies in the channel (as the classification of a segment has it)
  auto inchan = [&](int k) {
    const float s0 = x.STA[k - 1], s1 = x.STA[k], e0 = x.EL[k - 1], e1 = x.EL[k];
    if (TOLCMP(s0, s1, e0, e1, x.STCHL)) return false;
    return TOLCMP(s0, s1, e0, e1, x.STCHR) ||
           (st.encroa.ITYENC > 0 && NEAREQ(s1, x.STCHR, 0.015f));
  };
  // the next segment, wetted from this point on, lies in the channel and in the region
  if (w.IFIN == 0) {
    const int k = IPT + 1;
    if (k > last || !inchan(k)) return false;
    const float s0 = x.STA[IPT], e0 = x.EL[IPT];
    float s1 = x.STA[k];
    if (x.EL[k] > WSEL + 1.0e-6f) s1 = s0 + (WSEL - e0) / (x.EL[k] - e0) * (s1 - s0);
    if (s1 - s0 <= 1.0e-4f && x.EL[k] > e0) return true;  // a wall rising from the slice
    return regionat(v, s0, s1) == INH;
  }
  // the region is wetted again further right (flow divided inside the channel)
  const float limit = std::min(v.WSTN[std::clamp(INH, 1, 23)], x.STCHR);
  for (int k = IPT + 1; k <= last; ++k) {
    if (x.STA[k] > limit + 1.0e-4f || !inchan(k)) break;
    if (x.EL[k] < WSEL) return true;
  }
  return false;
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
  if (st.flows.Q1CH > 0.0f) ++st.flodat.NFDQ;  // the whole channel is one strip
  w.SKNC = st.flows.Q1CH * std::max(n, 0.0f);
}

}  // namespace korw
