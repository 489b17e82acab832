// Test fixture for the section computation: builds sections in the program state the way
// the section record loop leaves them and drives the three phases like the job loop does.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/phases.h"

namespace hydfix {

using korw::KorwState;

struct Ground {
  std::vector<std::pair<float, float>> pts;  // (station, elevation)
  float stchl = 0.0f, stchr = 0.0f;
};

// Listing and results file on scratch units; units, roughness and loss coefficients.
inline void setup(KorwState& st, bool metric, int ihleq, float xnl, float xnch, float xnr) {
  kor::OpenSpec sp;
  sp.status = kor::Status::Scratch;
  st.units.open(st.unitbl.IPRT, sp);
  kor::OpenSpec su = sp;
  su.form = kor::Form::Unformatted;
  st.rundat.IU95 = st.unitbl.IT95;
  st.units.open(st.unitbl.IT95, su);
  st.phycon.METRIC = metric ? 1 : 0;
  st.phycon.XMANC = metric ? 1.0f : 1.486f;
  st.phycon.G = metric ? 9.82f : 32.2f;
  st.wsvals.IHLEQ = ihleq;
  st.wsvals.SUBDIV = 5.0f;
  st.intctl.HVINS = 1000.0f;
  st.ctlflg.IHVINS = 0;
  st.nccoef.CCHV = 0.1f;
  st.nccoef.CEHV = 0.3f;
  st.ntable.XNL = xnl;
  st.ntable.XNCH = xnch;
  st.ntable.XNR = xnr;
  st.prtctl.LPRNT = -1;  // keep the listing short
  st.rundat.LPRNTJ = -1;
  st.prfctl.ISPLIT = -1;
  st.resbuf.NOXEC = 800;
  st.bridge.ELLC = st.bridge.ELTRD = 9999999.0f;
}

// Start of a profile: STRT as the J1 record gives it, starting water surface and discharge.
inline void start_profile(KorwState& st, float strt, float wsel, float q) {
  st.wsvals.STRT = strt;
  st.ctlflg.ISTRSL = static_cast<int32_t>(strt);
  st.critd.ICREQ = 0;
  if (strt < 1.0e-10f) st.critd.ICREQ = 1;
  if (strt > 1.0e-10f) {
    st.wsvals.SLOPE = strt;
    st.ctlflg.ISTRSL = 10;
  }
  st.trialv.WSEL = wsel;
  st.wsvals.PCWSE = 0.0f;
  st.secid.ISECN = 0;
  st.reachl.CUMDS = 0.0f;
  st.intctl.KINT = 0;
  st.intctl.NINT = -2;
  if (st.ctlflg.ISTRSL == 0) st.wsvals.XKWSE = wsel;
  st.ctlflg.IEBAL = 0;
  st.flowq.Q = q;
  st.prfctl.QP = q;
  st.flows.PTQ = 0.0f;
  st.rundat.VOL = st.rundat.TWA = st.rundat.TIME = 0.0f;
}

// A section as the assembly leaves it: end points 50 above the first and last ground
// points, banks, extreme elevations; then the per-section start of the record loop.
inline void load_section(KorwState& st, float secno, const Ground& g, float xlobl, float xlch,
                         float xlobr) {
  korw::XSECT& x = st.xsect;
  const int n = static_cast<int>(g.pts.size());
  x.STA[1] = g.pts[0].first;
  x.EL[1] = g.pts[0].second + 50.0f;
  for (int i = 0; i < n; ++i) {
    x.STA[i + 2] = g.pts[i].first;
    x.EL[i + 2] = g.pts[i].second;
  }
  x.STA[n + 2] = g.pts[n - 1].first + 0.001f;
  x.EL[n + 2] = g.pts[n - 1].second + 50.0f;
  const int np = n + 2;
  st.secid.NUMST = np;
  st.secid.SECNP = st.secid.SECNO;
  st.secid.SECNO = secno;
  x.STCHL = g.stchl;
  x.STCHR = g.stchr;
  korw::FNDSEG(np - 1, x.STA.data(), x.EL.data(), x.STCHL, x.STCHR, x.NLCH, x.NRBEL);
  x.STCHL = x.STA[x.NLCH];
  x.STCHR = x.STA[x.NRBEL];
  x.XLBEL = x.EL[x.NLCH];
  x.RBEL = x.EL[x.NRBEL];
  x.ELMIN = 999999.0f;
  for (int i = 1; i <= np; ++i) x.ELMIN = std::min(x.ELMIN, x.EL[i]);
  const float lo = std::min(x.EL[2], x.EL[np - 1]);
  x.ELMAX = lo + 50.0f;
  x.TELMX = lo;
  x.STMAX = x.STA[np];
  st.reachl.XLOBL = xlobl;
  st.reachl.XLCH = xlch;
  st.reachl.XLOBR = xlobr;
  st.intctl.KINT = 0;
  st.intctl.NINT = -2;
  // section start of the record loop
  ++st.secid.ISECN;
  if (!(st.secid.ISECN == 1 && st.wsvals.STRT < 0.0f)) st.critd.ICREQ = 0;
  if (st.ctlflg.IDCALL != 0) st.critd.ICREQ = 1;
  st.ctlflg.ISLPA = 0;
  if (st.ctlflg.ICRIT == 0) st.wsvals.CRIWS = st.ctlflg.IDIR != 0 ? 999999.0f : 0.0f;
}

// Drives the phases from (3,1) until the section is handed back. Returns the label of the
// hand-back (2 or 3 for the record loop) or 100 + label of a job-loop exit.
inline int run_section(KorwState& st, int max_steps = 200000) {
  st.jobctl.IGTOS = 3;
  st.jobctl.IGTOL = 1;
  for (int k = 0; k < max_steps; ++k) {
    switch (st.jobctl.IGTOS) {
      case 3: korw::MAINC(st); break;
      case 4: korw::MAIND(st); break;
      case 5: korw::MAINE(st); break;
      case 2: return st.jobctl.IGTOL;
      default: return 100 + st.jobctl.IGTOL;
    }
  }
  return -1;
}

// Trapezoidal channel: bottom width b, side slopes z:1, banks h above the bed z0, all channel.
inline Ground trapezoid(float b, float z, float h, float z0, float scale = 1.0f) {
  Ground g;
  const float t = z * h;
  g.pts = {{0.0f, z0 + h}, {t, z0}, {t + b, z0}, {2 * t + b, z0 + h}};
  for (auto& p : g.pts) p.first *= scale;
  g.stchl = g.pts.front().first;
  g.stchr = g.pts.back().first;
  return g;
}

// Compound section: overbanks level at 10 between end walls up to 14, a channel 20 ft wide
// at 4 with steep banks at stations 100 and 140.
inline Ground compound() {
  Ground g;
  g.pts = {{0, 14}, {10, 10}, {100, 10}, {110, 4}, {130, 4}, {140, 10}, {240, 10}, {250, 14}};
  g.stchl = 100;
  g.stchr = 140;
  return g;
}

// Independent hydraulics of a trapezoid (double precision).
inline double tarea(double b, double z, double y) { return (b + z * y) * y; }
inline double tperim(double b, double z, double y) { return b + 2.0 * y * std::sqrt(1.0 + z * z); }
inline double ttop(double b, double z, double y) { return b + 2.0 * z * y; }

inline double bisect(double lo, double hi, auto f) {
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    if ((f(lo) < 0) == (f(m) < 0)) lo = m; else hi = m;
  }
  return 0.5 * (lo + hi);
}

// Normal depth by Manning: Q = C/n A R^(2/3) S^0.5.
inline double normal_depth(double Q, double b, double z, double n, double S, double C) {
  return bisect(1e-4, 100.0, [&](double y) {
    const double A = tarea(b, z, y), R = A / tperim(b, z, y);
    return C / n * A * std::pow(R, 2.0 / 3.0) * std::sqrt(S) - Q;
  });
}

// Critical depth: Q^2 T = g A^3.
inline double critical_depth(double Q, double b, double z, double g) {
  return bisect(1e-4, 100.0, [&](double y) {
    const double A = tarea(b, z, y);
    return g * A * A * A - Q * Q * ttop(b, z, y);
  });
}

}  // namespace hydfix
