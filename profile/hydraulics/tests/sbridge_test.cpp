// Special bridge: low-flow classes against an independent momentum balance, pressure and weir
// flow against the orifice and weir equations, the submergence tables and the road scan.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "profile/control/qcards.h"
#include "profile/control/tests/sect_fixture.h"
#include "profile/hydraulics/blflo.h"
#include "profile/hydraulics/bweir.h"
#include "profile/hydraulics/roadweir.h"

namespace korw::test {
namespace {

constexpr double g = 32.2;

// Trapezoid of bottom W and side slope z at depth y, in double precision.
double tA(double W, double z, double y) { return (W + z * y) * y; }
double tYbar(double W, double z, double y) { return y * (3 * W + 2 * z * y) / (3 * (2 * W + 2 * z * y)); }
// Momentum with pier width P charged with drag (coefficient 2) and PF with pressure.
double mom(double Q, double W, double z, double P, double PF, double y) {
  const double A = tA(W, z, y);
  return (A - 2.0 * y * P / 2) * Q * Q / (g * A * A) + A * tYbar(W, z, y) - PF * y * y / 2;
}
// Critical depth: Q^2 T = g A^3, by bisection.
double ycrit(double Q, double W, double z) {
  double lo = 1e-3, hi = 50;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi), A = tA(W, z, m), T = W + 2 * z * m;
    (Q * Q * T > g * A * A * A ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}
// Root of f on [lo, hi] by bisection (f changes sign there).
double root(const std::function<double(double)>& f, double lo, double hi) {
  const bool up = f(lo) < 0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    ((f(m) < 0) == up ? lo : hi) = m;
  }
  return 0.5 * (lo + hi);
}

// A special bridge 40 wide, side slopes 2, bottom 100, Q 2000, below a trapezoidal section.
struct Br {
  Sect t;
  KorwState& s = t.st();
  Br() {
    s.prtctl.LPRNT = 0;
    s.flowq.Q = 2000.0f;
    s.phycon.G = 32.2f;
    s.bridge.CMOM = 2.0f;
    s.xsect.ELMINP = 100.0f;
    const float el[] = {160, 110, 100, 100, 110, 160}, sta[] = {0, 0, 20, 60, 80, 80.001f};
    s.secid.NUMST = 6;
    for (int i = 0; i < 6; ++i) {
      s.xsect.EL[i + 1] = el[i];
      s.xsect.STA[i + 1] = sta[i];
    }
    s.xsect.ELMIN = 100.0f;
  }
  // SB record and tail water; the set-up as the record loop runs it after X2
  void sb(float bwp, float pcwse, int idir, float ellc = 110.0f, float eltrd = 112.0f) {
    t.tape({crd("EJ")});
    char b[16];
    std::snprintf(b, sizeof b, "%.1f", bwp);
    t.load(crd("SB", {"1.25", "1.5", "2.6", "100", "40", b, "300", "2", "100", "100"}));
    s.ctlflg.IEND = 0;
    SBCARD(s);
    EXPECT_EQ(s.ctlflg.IEND, 0);
    EXPECT_EQ(s.bridge.ISBPND, 1);
    s.wsvals.PCWSE = pcwse;
    s.ctlflg.IDIR = idir;
    const double A = tA(40, 2, pcwse - 100);
    s.vheads.HVP = static_cast<float>(std::pow(2000 / A, 2) / (2 * g));
    s.trialv.XEG = pcwse + s.vheads.HVP;
    s.areas.PACH = static_cast<float>(A);
    s.bridge.PVCH = static_cast<float>(2000 / A);
    s.bridge.ELLC = ellc;
    s.bridge.ELTRD = eltrd;
    BLFLO(s, 0);
  }
};

TEST(Sb, ClassALowFlowByThePierFormula) {
  Br b;
  Sect& t = b.t;
  KorwState& s = b.s;
  b.sb(4, 106, 0);
  ASSERT_EQ(s.ctlflg.IEND, 0);
  EXPECT_FLOAT_EQ(s.bridge.CLASS, 1.0f);
  // H3 = 2 K (K + 10 HV/D3 - 0.6)(a + 15 a^4) HV with a = BWP D3 / A(D3)
  const double hv = std::pow(2000 / 312.0, 2) / (2 * g), a = 4 * 6 / 312.0;
  const double H3 = 2 * 1.25 * (1.25 + 10 * hv / 6 - 0.6) * (a + 15 * std::pow(a, 4)) * hv;
  EXPECT_NEAR(s.wsvals.H3, H3, 1e-4);
  EXPECT_NEAR(s.trialv.WSEL, 106 + H3, 1e-4);
  // depth in the opening: net-width momentum equal to the downstream momentum
  const double zmds = 2000.0 * 2000 / (g * 312) - 4 * 36 / 2.0 + 312 * tYbar(40, 2, 6);
  const double y = root([&](double d) { return mom(2000, 36, 2, 0, 0, d) - zmds; },
                        ycrit(2000, 36, 2), 6);
  EXPECT_NEAR(s.bridge.BRWS, 100 + y, 0.02);
  EXPECT_NEAR(s.bridge.BRVEL, 2000 / tA(36, 2, y), 0.05);
  EXPECT_TRUE(t.has(" SPECIAL BRIDGE"));
  EXPECT_TRUE(t.has("      1.25      1.50      2.60    100.00     40.00      4.00    300.00      2.00    100.00    100.00"));
}

// Classes B and C: every depth found balances the momentum of its case on the right side of
// critical depth.
TEST(Sb, ClassesBAndCBalanceMomentum) {
  struct Case {
    int idir;
    float pcwse;
    float cls;
    int32_t flag;
    const char* msg;
  } cases[] = {{0, 105, 2, 128, " 5227 DOWNSTREAM ELEV IS "},
               {1, 105, 2, 256, " 5290 UPSTREAM ELEV IS "},
               {1, 102, 3, 0, nullptr}};
  for (const Case& c : cases) {
    Br b;
    Sect& t = b.t;
    KorwState& s = b.s;
    b.sb(10, c.pcwse, c.idir);
    ASSERT_EQ(s.ctlflg.IEND, 0) << c.idir << " " << c.pcwse;
    EXPECT_FLOAT_EQ(s.bridge.CLASS, c.cls);
    EXPECT_EQ(s.secid.CASE & (128 | 256), c.flag);
    if (c.msg) {
      EXPECT_TRUE(t.has(c.msg)) << c.msg;
    }
    const double Q = 2000, d0 = c.pcwse - 100;
    const double yc40 = ycrit(Q, 40, 2), yc30 = ycrit(Q, 30, 2);
    const double Zc = tA(30, 2, yc30), zmb = Q * Q / (g * Zc) + Zc * tYbar(30, 2, yc30);
    const double ws = s.trialv.WSEL - 100;
    auto near = [&](double got, double want, const char* what) {
      EXPECT_LT(std::fabs(got - want) / want, 0.003) << what << " idir " << c.idir;
    };
    if (c.idir == 0) {  // jump downstream: supercritical depth, then the upstream depth
      EXPECT_LT(s.bridge.D3, yc40);
      near(mom(Q, 40, 2, 0, 10, s.bridge.D3), zmb, "downstream");
      EXPECT_GT(ws, yc40);
      near(mom(Q, 40, 2, 10, 10, ws), zmb, "upstream");
      EXPECT_NEAR(s.bridge.BRWS, 100 + yc30, 0.01);  // critical in the opening
    } else if (c.cls == 2) {  // new backwater upstream, then the downstream depth
      EXPECT_GT(s.bridge.UPDEP, yc40);
      near(mom(Q, 40, 2, 10, 10, s.bridge.UPDEP), zmb, "upstream");
      near(mom(Q, 40, 2, 0, 10, ws), zmb, "downstream");
    } else {  // class C: upstream momentum carried through the opening and downstream
      const double zmus = mom(Q, 40, 2, 10, 10, d0);
      near(mom(Q, 30, 2, 0, 0, s.bridge.BRWS - 100), zmus, "opening");
      near(mom(Q, 40, 2, 0, 10, ws), zmus, "downstream");
      EXPECT_LT(ws, yc40);
    }
  }
}

// With the trace on, the momentum trial is headed by its case (class C: ICASE 4).
TEST(Sb, MomentumTraceHeading) {
  Br b;
  b.s.prtctl.KTRACE = 1;
  b.sb(10, 102, 1);
  ASSERT_EQ(b.s.ctlflg.IEND, 0);
  EXPECT_TRUE(b.t.has(" BLFLO : 1310 --- ZMDS, D3, X, ZMA, ZMB, H3, CMOM"));
  EXPECT_TRUE(b.t.has(" BLFLO : 1310 --- MOMENTUM...ICASE, TRY, ADEP, X, Y, Z"));
  EXPECT_TRUE(b.t.has("           4       0.000"));
}

TEST(Sb, NoPiersBlossAndRejectedRecords) {
  Br b;
  Sect& t = b.t;
  KorwState& s = b.s;
  b.sb(0, 106, 0);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 106.0f);  // known depth moved to the upstream bottom
  EXPECT_FLOAT_EQ(s.bridge.CLASS, 0.0f);
  EXPECT_FLOAT_EQ(s.bridge.BRVEL, 0.0f);
  // with no piers low flow goes to the normal bridge
  s.trialv.WSEL = 106.0f;
  s.vheads.HV = 0.6f;
  BWEIR(s, false);
  EXPECT_EQ(s.ctlflg.IEND, 2150);
  EXPECT_FLOAT_EQ(s.bridge.CLASS, 59.0f);
  EXPECT_EQ(s.bridge.IBRID, 0);
  EXPECT_TRUE(t.has(" 6070,LOW FLOW BY NORMAL BRIDGE"));
  // a bridge loss fixes the water surface
  s.bridge.BLOSS = 0.5f;
  b.sb(4, 106, 0);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 106.5f);
  s.bridge.BLOSS = 0.0f;
  // openings the trapezoid cannot hold are rejected at the record
  const char* bad[][2] = {{"40", "2"}, {"50", "2"}, {"4", "-1"}};
  for (auto& b : bad) {
    t.load(crd("SB", {"1.25", "1.5", "2.6", "100", "40", b[0], "300", b[1], "100", "100"}));
    s.ctlflg.IEND = 0;
    SBCARD(s);
    EXPECT_EQ(s.ctlflg.IEND, 1) << b[0] << " " << b[1];
  }
  EXPECT_TRUE(t.has(" SB CARD, FIELD 6 BWP NOT LESS THAN FIELD 5 BWC"));
  EXPECT_TRUE(t.has(" SB CARD, FIELD 8 SS NEGATIVE"));
}

TEST(Sb, PressureFlowThenFinishedFromEnergy) {
  Br b;
  KorwState& s = b.s;
  b.sb(4, 106, 0, 106.5f);
  s.trialv.WSEL = 106.21f;
  s.vheads.HV = 0.59f;
  BWEIR(s, false);
  const double egprs = 106 + 1.5 * std::pow(2000 / 300.0, 2) / (2 * g);
  EXPECT_EQ(s.ctlflg.IEND, 2150);
  EXPECT_FLOAT_EQ(s.bridge.CLASS, 10.0f);
  EXPECT_NEAR(s.wsvals.EGPRS, egprs, 1e-4);
  EXPECT_NEAR(s.trialv.EG, egprs, 1e-4);
  EXPECT_NEAR(s.trialv.WSEL, egprs, 1e-4);
  s.vheads.HV = 0.5f;
  BWEIR(s, false);
  EXPECT_EQ(s.ctlflg.IEND, 3140);
  EXPECT_NEAR(s.trialv.CWSEL, egprs - 0.5, 1e-4);
}

// Weir solutions: the flows printed meet their equations at the energy found and sum to Q.
TEST(Sb, WeirSolutionsMeetTheirEquations) {
  Br b;
  KorwState& s = b.s;
  {  // class 30: orifice and weir over a road just below the pressure energy
    b.sb(4, 106, 0, 106.5f, 106.9f);
    s.trialv.WSEL = 106.21f;
    s.vheads.HV = 0.59f;
    BWEIR(s, false);
    EXPECT_EQ(s.ctlflg.IEND, 2150);
    EXPECT_FLOAT_EQ(s.bridge.CLASS, 30.0f);
    const double EG = s.trialv.EG, H = EG - 106.9;
    const double qpr = std::sqrt((EG - 106) / 1.5) * std::sqrt(2 * g) * 300;
    const double qw = 2.6 * std::pow(H, 1.5) * 100;  // tail water below the road: no submergence
    EXPECT_NEAR(s.bridge.QPR, qpr, 1e-3 * qpr);
    EXPECT_NEAR(s.specbc.QWEIR, qw, 1e-3 * qw);
    EXPECT_NEAR(qpr + qw, 2000, 20);
    EXPECT_FLOAT_EQ(s.specbc.WEIRLN, 100.0f);
  }
  {  // class 15: weir over a low road and low flow under the bridge
    Br bc;
    Sect& t = bc.t;
    KorwState& s = bc.s;
    s.bridge.NQSRCH = 7;
    bc.sb(4, 106, 0, 108.0f, 106.5f);
    EXPECT_EQ(s.bridge.NQSRCH, 0) << "searches count from the set-up of the structure";
    s.trialv.WSEL = 106.21f;
    s.vheads.HV = 0.59f;
    BWEIR(s, false);
    EXPECT_EQ(s.ctlflg.IEND, 2150);
    EXPECT_FLOAT_EQ(s.bridge.CLASS, 15.0f);
    EXPECT_TRUE(t.has(" 6840, FLOW IS BY WEIR AND LOW FLOW"));
    const double EG = s.trialv.EG, qpr = s.bridge.QPR;
    const double qw = 2.6 * std::pow(EG - 106.5, 1.5) * 100;
    EXPECT_NEAR(s.specbc.QWEIR, qw, 1e-3 * qw);
    EXPECT_NEAR(qpr + qw, 2000, 20);
    // the low flow: pier loss at the opening's velocity head, then the opening's velocity
    const double a = 4 * 6 / 312.0, A = 312.0;
    const double cvh = std::pow(qpr / A, 2) / (2 * g);
    const double h3 = 2 * 1.25 * (1.25 + 10 * cvh / 6 - 0.6) * (a + 15 * std::pow(a, 4)) * cvh;
    const double usd = 106 + h3 - 100;
    const double q = (36 * usd + 2 * usd * usd) * std::sqrt(2 * g * (EG - 106 - h3));
    EXPECT_NEAR(q, qpr, 0.012 * qpr);
    EXPECT_NEAR(s.bridge.BRWS, 106 + h3, 0.01);
    EXPECT_FLOAT_EQ(s.wsvals.EGPRS, 108.0f);
  }
  {  // the same below a section of higher energy: the energy is raised to it, with 6870
    Br bc;
    bc.sb(4, 106, 0, 108.0f, 106.5f);
    KorwState& s = bc.s;
    s.trialv.WSEL = 106.21f;
    s.vheads.HV = 0.59f;
    s.trialv.XEG = 107.9f;
    BWEIR(s, false);
    EXPECT_EQ(s.ctlflg.IEND, 2150);
    EXPECT_FLOAT_EQ(s.trialv.EG, 107.9f);
    const std::string l = bc.t.line(" 6870 D.S. ENERGY OF ");
    EXPECT_EQ(l.substr(0, 41), " 6870 D.S. ENERGY OF   107.90 IS HIGHER T") << l;
  }
}

// No channel area at the previous section: every discharge search fails; the flag is set
// once however often it fails, and the job is dumped when the count passes 5.
// A discharge far beyond what the opening and the road can pass below the top of the
// section: 20 energy trials, message 6790, the last trial stands.
TEST(Sb, EnergyTrialsRunOut) {
  Br b;
  KorwState& s = b.s;
  b.sb(4, 106, 0, 106.5f, 106.9f);
  s.flowq.Q = 200000.0f;
  s.trialv.WSEL = 106.21f;
  s.vheads.HV = 0.59f;
  BWEIR(s, false);
  EXPECT_EQ(s.ctlflg.IEND, 2150);
  EXPECT_EQ(s.secid.CASE, 2048);
  EXPECT_EQ(s.wsvals.ICOUNT, 20);
  EXPECT_TRUE(b.t.has(" 6790 POSSIBLE INVALID SOLUTION 20 TRIALS OF EG NOT ENOUGH"));
  EXPECT_TRUE(b.t.has(" DOES NOT EQUAL ACTUAL Q =    200000."));
  EXPECT_FLOAT_EQ(s.trialv.WSEL, s.trialv.EG);
}

TEST(Sb, FailedDischargeSearchesEndTheJob) {
  Br b;
  Sect& t = b.t;
  KorwState& s = b.s;
  b.sb(4, 106, 0, 108.0f, 106.5f);
  s.areas.PACH = 0.0f;
  s.trialv.WSEL = 106.21f;
  s.vheads.HV = 0.59f;
  BWEIR(s, false);
  EXPECT_EQ(s.ctlflg.IEND, 3785);
  EXPECT_EQ(s.secid.CASE, 1024);
  EXPECT_EQ(t.count(" 6400 TRIAL AND ERROR FOR CHANNEL Q FAILED"), 5);  // the count starts at 1
}

TEST(RoadWeir, SubmergenceTablesAndEdges) {
  struct W {
    float r, f;
  } trap[] = {{0.5f, 1.0f}, {0.76f, 1.0f}, {0.80f, 0.9925f}, {0.84f, 0.985f}, {0.95f, 0.77f},
              {0.997f, 0.2f}, {1.0f, 0.0f}, {1.2f, 0.0f}};
  for (const W& w : trap) EXPECT_NEAR(WSUBCF(100.0f + w.r * 2.0f, 100.0f, 2.0f), w.f, 5e-4) << w.r;
  // ogee: R = (E - TW)/H, factor (100 - P)/100
  W ogee[] = {{0.0f, 0.0f}, {0.026f, 0.2f}, {0.086f, 0.6f}, {0.6f, 0.98f}, {0.85f, 1.0f}, {2.0f, 1.0f}};
  for (const W& w : ogee) EXPECT_NEAR(SUBMRG(2.0f, 100.0f, 100.0f + w.r * 2.0f), w.f, 2e-3) << w.r;
}

TEST(RoadWeir, TwoLowStretchesOfARoad) {
  Sect t;
  KorwState& s = t.st();
  // road: 0/110, 10/106, 20/110, 30/110, 40/107, 50/110 with the raised end points
  const float st[] = {0, 0, 10, 20, 30, 40, 50, 50}, el[] = {10110, 110, 106, 110, 110, 107, 110, 10110};
  for (int i = 0; i < 8; ++i) {
    s.bridge.RDST[i + 1] = st[i];
    s.bridge.RDEL[i + 1] = el[i];
  }
  s.bridge.NRD = 8;
  s.bridge.ELTRD = 106.0f;
  const RoadFlow r = ROADWR(s, 108.0f, 100.0f, 3.0f, 0.0f, false, {});
  // first dip: wet from 5 to 15, head 1 over each half; second: 36.67 to 43.33, head 0.5
  const double q1 = 2 * 3.0 * 1.0 * 5.0, q2 = 2 * 3.0 * std::pow(0.5, 1.5) * (10.0 / 3);
  EXPECT_NEAR(r.WEIRLN, 10.0 + 20.0 / 3, 1e-3);
  EXPECT_NEAR(r.QWEIR, q1 + q2, 1e-3);
  EXPECT_EQ(r.state, kRoadWet);
  EXPECT_EQ(ROADWR(s, 105.0f, 100.0f, 3.0f, 0.0f, false, {}).state, kRoadDryAbove);
  s.bridge.ELTRD = 100.0f;
  const RoadFlow d = ROADWR(s, 105.0f, 100.0f, 3.0f, 0.0f, false, {});
  EXPECT_EQ(d.state, kRoadDryBelow);
  EXPECT_FLOAT_EQ(d.RDMIN, 106.0f);
  s.bridge.NRD = 0;
  EXPECT_EQ(ROADWR(s, 99.0f, 90.0f, 3.0f, 50.0f, false, {}).state, kRoadDryLevel);
  EXPECT_NEAR(ROADWR(s, 101.0f, 90.0f, 3.0f, 50.0f, false, {}).QWEIR, 150.0, 1e-3);
}

}  // namespace
}  // namespace korw::test
