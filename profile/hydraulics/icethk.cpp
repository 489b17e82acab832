// Results of a floating ice cover for a finished section: widths under the ice bottom, the
// channel's Chezy coefficient, the thickness-to-depth ratio, the ice-jam stability value and
// its limit, the channel Froude number and the ice volumes of the reach (variables 70 to 82).
#include "profile/hydraulics/icethk.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

// Stability curve: thickness-to-depth ratio and stability value.
constexpr float kT[15] = {0.0f, 0.0f,  0.10f, 0.20f, 0.30f, 0.35f, 0.40f, 0.45f,
                          0.50f, 0.60f, 0.70f, 0.80f, 0.90f, 1.00f, 1.05f};
constexpr float kU[15] = {0.0f, 0.0f, 0.65f, 1.77f, 2.61f, 2.74f, 2.78f, 2.68f,
                          2.51f, 1.96f, 1.19f, 0.60f, 0.20f, 0.04f, 0.0f};

// a / b, or 0 when b is 0: a quantity that would divide by a zero depth, perimeter, n or
// width is reported as 0.
float safediv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

}  // namespace

void TABQ14(float TH1, float Q, float C, float B, float H, float& XICE1, float& XSTAB1) {
  int j = 2;
  while (kT[j] < TH1 && j < 14) ++j;
  XSTAB1 = kU[j - 1] + (TH1 - kT[j - 1]) * (kU[j] - kU[j - 1]) / (kT[j] - kT[j - 1]);
  if (!(XSTAB1 >= 0.0f)) XSTAB1 = 0.0f;
  XICE1 = safediv(1000.0f * Q * Q, C * C * B * H * H * H * H);
}

void ICETHK(KorwState& st, float& C, float& WL, float& WCH, float& WR) {
  ICEDAT& ic = st.icedat;
  C = WL = WCH = WR = 0.0f;
  ic.IRES.fill(0.0f);
  if (!hasice(st)) return;
  const XSECT& x = st.xsect;
  const SUBWRK& w = st.subwrk;
  const float wsel = st.trialv.WSEL;
  // ice bottoms of the trial's water surface; a subsection without ice has it at the surface
  const float yl = wsel - ic.SPGR * ic.ZITL;
  const float ych = wsel - ic.SPGR * ic.ZITCH;
  const float yr = wsel - ic.SPGR * ic.ZITR;
  const int n = std::min(st.secid.NUMST, kMaxPts);
  for (int k = 1; k < n; ++k) {
    const float s0 = x.STA[k], s1 = x.STA[k + 1], e0 = x.EL[k], e1 = x.EL[k + 1];
    if (!(s1 > w.SSTA && s0 < w.ENDST)) continue;
    const float Y = k >= x.NRBEL ? yr : k >= x.NLCH ? ych : yl;
    const bool b0 = e0 < Y, b1 = e1 < Y;
    if (!b0 && !b1) continue;
    float W = s1 - s0;
    if (!(b0 && b1)) W = (Y - (b0 ? e0 : e1)) * (s1 - s0) / std::fabs(e0 - e1);
    if (s1 <= x.STCHL)
      WL += W;
    else if (s0 >= x.STCHL && s1 <= x.STCHR)
      WCH += W;
    else if (s0 >= x.STCHR)
      WR += W;
  }
  const float xnc = st.nvals.NWTAB > 0 ? w.XNCHU : w.XNCHC;
  const bool metric = st.phycon.METRIC == 1;
  ic.RHCH = safediv(st.areas.ACH, st.areas.WPCH);
  C = safediv(metric ? 1.0f : 1.486f, xnc) * std::pow(ic.RHCH, 0.167f);
  const float depth = st.trialv.CWSEL - x.ELMIN;
  const float th1 = safediv(ic.ZITCH, depth);
  float xice1 = 0.0f, xstab1 = 0.0f;
  TABQ14(th1, st.flows.QCH, C, WCH, depth, xice1, xstab1);
  const float g = metric ? 9.82f : 32.2f;
  const float xfch1 = depth > 0.0f ? st.flows.VCH / std::sqrt(g * depth) : 0.0f;

  // volumes of the reach from the previous section, when it had an ice cover too
  if (st.secid.ISECN > 1 && ic.PIICE == 10) {
    float pzch = ic.PZIT[1];
    if (pzch <= 0.0f) pzch = ic.ZITCH;
    const REACHL& r = st.reachl;
    ic.VSUM[0] += (WL + ic.PWIC[0]) / 2.0f * ((ic.PZIT[0] + ic.ZITL) / 2.0f) * r.XLOBL;
    ic.VSUM[1] += (WR + ic.PWIC[2]) / 2.0f * ((ic.PZIT[2] + ic.ZITR) / 2.0f) * r.XLOBR;
    ic.VSUM[2] += (WCH + ic.PWIC[1]) / 2.0f * ((pzch + ic.ZITCH) / 2.0f) * r.XLCH;
    ic.VSUM[3] = ic.VSUM[0] + ic.VSUM[1] + ic.VSUM[2];
    const float u = metric ? 1.0f : 27.0f;
    ic.IRES[6] = ic.VSUM[3] / u;
    ic.IRES[7] = ic.VSUM[0] / u;
    ic.IRES[8] = ic.VSUM[1] / u;
    ic.IRES[9] = ic.VSUM[2] / u;
  }
  ic.IRES[1] = th1;
  ic.IRES[2] = xice1;
  ic.IRES[3] = xstab1;
  ic.IRES[4] = xfch1;
  ic.IRES[5] = xnc;
  ic.IRES[10] = ic.ZIN;
  ic.IRES[11] = ic.ZITL;
  ic.IRES[12] = ic.ZITR;
  ic.IRES[13] = ic.ZITCH;

  if (st.prtctl.LPRNT >= 0) {
    hpage(st, 4, 7);
    hwrite(st,
           "(/,' 4478 FLOATING ICE COVER, ICE THICKNESS ','LOB=',F4.1,3X,'CH=',F4.1,3X,'ROB=',"
           "F4.1,/,/,6X,'SPGR',6X,'ICE N',6X,'B-S N',6X,'C',8X,'B',8X,'H',7X,'T/H',6X,'X*K',/,"
           "6X,F4.3,6X,F5.4,6X,F5.4,1X,F7.0,5X,F5.0,4X,F4.1,6X,F3.2,4X,F5.3,/)",
           {ic.ZITL, ic.ZITCH, ic.ZITR, ic.SPGR, ic.ZIN, xnc, C, WCH, depth, th1, xice1});
  }
}

void ICETHK(KorwState& st) {
  ICEDAT& ic = st.icedat;
  ICETHK(st, ic.CHEZY, ic.WIC[0], ic.WIC[1], ic.WIC[2]);
}

void ICEHND(KorwState& st) {
  ICEDAT& ic = st.icedat;
  ic.PWIC = ic.WIC;
  ic.PZIT = {ic.ZITL, ic.ZITCH, ic.ZITR};
  ic.PIICE = hasice(st) ? 10 : 0;
  ic.PQCH = st.flows.QCH;
  ic.PDEPTH = st.trialv.CWSEL - st.xsect.ELMIN;
  ic.PCHEZY = ic.CHEZY;
}

}  // namespace korw
