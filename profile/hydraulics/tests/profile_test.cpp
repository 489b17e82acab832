// Whole profiles through the three section phases, checked against independent hydraulics:
// Manning normal depth, a finely integrated gradually-varied-flow profile, critical depth,
// and a hand-worked compound section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hydfix.h"

using namespace hydfix;

namespace {

constexpr double kB = 20.0, kZ = 2.0, kN = 0.030, kS0 = 0.001, kQ = 1000.0;
constexpr double kFt = 0.3048;

struct Profile {
  std::vector<float> depth, cwsel, criws;
  int trouble = 0;
};

// A prismatic trapezoid of `nsec` sections `dx` apart with bed slope kS0, computed upstream
// from a starting water surface `ws0` (depth above the bed of the first section) or STRT.
Profile run_trapezoid(int nsec, float dx, double y0, int ihleq, bool metric, float strt = 0.0f,
                      float alldc = 2.5f) {
  KorwState st;
  setup(st, metric, ihleq, kN, kN, kN);
  st.critd.ALLDC = alldc;
  const double u = metric ? kFt : 1.0;
  const float z0 = static_cast<float>(100.0 * u);
  start_profile(st, strt, static_cast<float>(z0 + y0 * u), static_cast<float>(kQ * u * u * u));
  Profile p;
  for (int k = 0; k < nsec; ++k) {
    const float bed = static_cast<float>(z0 + kS0 * dx * k * u);
    const Ground g = trapezoid(static_cast<float>(kB * u), static_cast<float>(kZ),
                               static_cast<float>(15.0 * u), bed);
    const float len = k == 0 ? 0.0f : static_cast<float>(dx * u);
    load_section(st, static_cast<float>(k + 1), g, len, len, len);
    const int r = run_section(st);
    if (r != 2) {
      p.trouble = r;
      return p;
    }
    p.cwsel.push_back(st.trialv.CWSEL);
    p.depth.push_back(static_cast<float>((st.trialv.CWSEL - bed) / u));
    p.criws.push_back(st.wsvals.CRIWS);
  }
  return p;
}

// Gradually varied flow from the downstream end, integrated upstream with RK4 steps of 1 ft.
std::vector<double> gvf(double y0, int nsec, double dx) {
  const double g = 32.2, C = 1.486;
  auto dydx = [&](double y) {  // d(depth)/d(distance upstream)
    const double A = tarea(kB, kZ, y), R = A / tperim(kB, kZ, y), T = ttop(kB, kZ, y);
    const double Sf = std::pow(kN * kQ / (C * A * std::pow(R, 2.0 / 3.0)), 2.0);
    return -(kS0 - Sf) / (1.0 - kQ * kQ * T / (g * A * A * A));
  };
  std::vector<double> out{y0};
  double y = y0;
  const int steps = static_cast<int>(dx);
  for (int k = 1; k < nsec; ++k) {
    for (int s = 0; s < steps; ++s) {
      const double h = dx / steps;
      const double k1 = dydx(y), k2 = dydx(y + 0.5 * h * k1), k3 = dydx(y + 0.5 * h * k2),
                   k4 = dydx(y + h * k3);
      y += h / 6.0 * (k1 + 2 * k2 + 2 * k3 + k4);
    }
    out.push_back(y);
  }
  return out;
}

}  // namespace

TEST(Profile, UniformFlowKeepsNormalDepthForEveryLossOption) {
  const double yn = normal_depth(kQ, kB, kZ, kN, kS0, 1.486);
  for (int ihleq : {0, 1, 2, 3, 4}) {
    const Profile p = run_trapezoid(30, 500.0f, yn, ihleq, false);
    ASSERT_EQ(p.trouble, 0) << "IHLEQ " << ihleq;
    ASSERT_EQ(p.depth.size(), 30u);
    for (size_t k = 0; k < p.depth.size(); ++k)
      EXPECT_NEAR(p.depth[k], yn, 0.02) << "IHLEQ " << ihleq << " section " << k + 1;
  }
}

TEST(Profile, BackwaterFollowsIntegratedProfile) {
  const double yn = normal_depth(kQ, kB, kZ, kN, kS0, 1.486);
  const int nsec = 60;
  const std::vector<double> ref = gvf(yn + 4.0, nsec, 200.0);
  for (int ihleq : {0, 2}) {
    const Profile p = run_trapezoid(nsec, 200.0f, yn + 4.0, ihleq, false);
    ASSERT_EQ(p.trouble, 0);
    for (int k = 0; k < nsec; ++k)
      EXPECT_NEAR(p.depth[k], ref[k], 0.05) << "IHLEQ " << ihleq << " section " << k + 1;
  }
}

TEST(Profile, CriticalStartGivesCriticalDepth) {
  struct Case {
    bool metric;
    double g;
  };
  for (const Case c : {Case{false, 32.2}, Case{true, 9.82}}) {
    const double u = c.metric ? kFt : 1.0;
    const double yc = critical_depth(kQ * u * u * u, kB * u, kZ, c.g) / u;  // in feet
    const Profile p = run_trapezoid(1, 500.0f, 5.0, 2, c.metric, -1.0f, 0.1f);
    ASSERT_EQ(p.trouble, 0);
    EXPECT_NEAR(p.depth[0], yc, 0.02) << (c.metric ? "metric" : "English");
    EXPECT_NEAR(p.criws[0], p.cwsel[0], 1e-4);
  }
}

TEST(Profile, MetricAndEnglishGiveTheSameDepths) {
  const double yn = normal_depth(kQ, kB, kZ, kN, kS0, 1.486);
  const Profile e = run_trapezoid(40, 200.0f, yn + 3.0, 2, false);
  const Profile m = run_trapezoid(40, 200.0f, yn + 3.0, 2, true);
  ASSERT_EQ(e.trouble, 0);
  ASSERT_EQ(m.trouble, 0);
  for (size_t k = 0; k < e.depth.size(); ++k) EXPECT_NEAR(e.depth[k], m.depth[k], 0.01) << k;
}

TEST(Profile, SlopeAreaStartCarriesTheDischarge) {
  KorwState st;
  setup(st, false, 2, kN, kN, kN);
  start_profile(st, 0.001f, 0.0f, static_cast<float>(kQ));
  st.trialv.WSEL = 103.0f;
  load_section(st, 1.0f, trapezoid(20.0f, 2.0f, 15.0f, 100.0f), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  const double y = st.trialv.CWSEL - 100.0;
  const double A = tarea(kB, kZ, y), R = A / tperim(kB, kZ, y);
  const double Qc = 1.486 / kN * A * std::pow(R, 2.0 / 3.0) * std::sqrt(0.001);
  EXPECT_NEAR(Qc, kQ, 0.01 * kQ);
  EXPECT_EQ(st.ctlflg.ISLPA, 0);  // cleared by the hand-over
}

// Compound section at WSEL 12: left overbank n 0.06 in two strips, channel n 0.03,
// right overbank n 0.05 in two strips; conveyance, alpha and velocity head by hand.
TEST(Profile, CompoundSectionConveyanceAlphaAndVelocityHead) {
  KorwState st;
  setup(st, false, 2, 0.06f, 0.03f, 0.05f);
  start_profile(st, 0.0f, 12.0f, 2000.0f);
  load_section(st, 1.0f, compound(), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);

  const double C = 1.486;
  auto K = [&](double n, double A, double P) { return C / n * A * std::pow(A / P, 2.0 / 3.0); };
  // left: edge at station 5 (14 -> 10 over 10 ft), triangle to station 10, then 90 ft at 2 ft
  const double pl1 = std::sqrt(25.0 + 4.0);
  const double Kl = K(0.06, 5.0, pl1) + K(0.06, 180.0, 90.0);
  const double pc = 2.0 * std::sqrt(100.0 + 36.0) + 20.0;
  const double Kc = K(0.03, 260.0, pc);
  const double Kr = K(0.05, 200.0, 100.0) + K(0.05, 5.0, pl1);
  const double Kt = Kl + Kc + Kr;
  EXPECT_NEAR(st.flows.Q1LOB * 100.0, Kl, 1e-3 * Kl);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, Kc, 1e-3 * Kc);
  EXPECT_NEAR(st.flows.Q1ROB * 100.0, Kr, 1e-3 * Kr);
  const double Q = 2000.0, g32 = 32.2;
  const double A[3] = {185.0, 260.0, 205.0}, Ks[3] = {Kl, Kc, Kr};
  double sqv2 = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double q = Q * Ks[i] / Kt, v = q / A[i];
    sqv2 += q * v * v;
  }
  const double V = Q / (A[0] + A[1] + A[2]);
  EXPECT_NEAR(st.vheads.HV, sqv2 / (2 * g32 * Q), 1e-3);
  EXPECT_NEAR(st.flows.ALPHA, sqv2 / (Q * V * V), 1e-3);
  EXPECT_NEAR(st.areas.ALOB, 185.0f, 1e-3);
  EXPECT_NEAR(st.areas.ACH, 260.0f, 1e-3);
  EXPECT_NEAR(st.areas.AROB, 205.0f, 1e-3);
  EXPECT_NEAR(st.subwrk.SSTA, 5.0f, 1e-4);
  EXPECT_NEAR(st.subwrk.ENDST, 245.0f, 1e-4);
}

// Sections that alternate between two widths need trials; each computed water surface
// satisfies the energy equation with the previous one (average friction slope, contraction
// 0.1 and expansion 0.3 of the velocity-head change), worked out here independently.
TEST(Profile, TrialsBalanceTheEnergyBetweenSections) {
  KorwState st;
  setup(st, false, 2, kN, kN, kN);
  const double yn = normal_depth(kQ, kB, kZ, kN, kS0, 1.486);
  start_profile(st, 0.0f, static_cast<float>(100.0 + yn + 1.0), static_cast<float>(kQ));
  const double g = 32.2, C = 1.486;
  double pws = 0, pb = 0, pz = 0;
  int trials = 0;
  for (int k = 0; k < 12; ++k) {
    const double b = (k % 2 == 0) ? 20.0 : 45.0;
    const double bed = 100.0 + 0.5 * k;
    load_section(st, static_cast<float>(k + 1),
                 trapezoid(static_cast<float>(b), 2.0f, 15.0f, static_cast<float>(bed)), k ? 500 : 0,
                 k ? 500 : 0, k ? 500 : 0);
    ASSERT_EQ(run_section(st), 2);
    trials += st.wsvals.ITRIL;
    const double ws = st.trialv.CWSEL;
    if (k > 0) {
      auto props = [&](double bw, double z0, double w, double& hv, double& sf) {
        const double y = w - z0, A = tarea(bw, kZ, y), R = A / tperim(bw, kZ, y);
        hv = std::pow(kQ / A, 2) / (2 * g);
        sf = std::pow(kN * kQ / (C * A * std::pow(R, 2.0 / 3.0)), 2);
      };
      double hv1, sf1, hv2, sf2;
      props(pb, pz, pws, hv1, sf1);
      props(b, bed, ws, hv2, sf2);
      const double c = hv2 < hv1 ? 0.1 : 0.3;
      const double resid = (ws + hv2) - (pws + hv1 + 500.0 * 0.5 * (sf1 + sf2) + c * std::fabs(hv2 - hv1));
      EXPECT_NEAR(resid, 0.0, 0.02) << "section " << k + 1;
    }
    pws = ws;
    pb = b;
    pz = bed;
  }
  EXPECT_GT(trials, 6);
}

// On a steep reach a subcritical run has no subcritical solution upstream: after 20 trials
// the critical depth is searched and assumed at every section.
TEST(Profile, SteepReachFallsBackToCriticalDepth) {
  const double yc = critical_depth(kQ, kB, kZ, 32.2);
  const Profile p = [] {
    KorwState st;
    setup(st, false, 2, kN, kN, kN);
    st.critd.ALLDC = 0.1f;
    start_profile(st, -1.0f, 105.0f, static_cast<float>(kQ));
    Profile r;
    for (int k = 0; k < 6; ++k) {
      const float bed = 100.0f + 10.0f * k;  // slope 0.02, normal depth below critical
      load_section(st, static_cast<float>(k + 1), trapezoid(20, 2, 15, bed), k ? 500 : 0,
                   k ? 500 : 0, k ? 500 : 0);
      if (run_section(st) != 2) {
        r.trouble = 1;
        break;
      }
      r.depth.push_back(st.trialv.CWSEL - bed);
      r.criws.push_back(st.wsvals.CRIWS - bed);
    }
    return r;
  }();
  ASSERT_EQ(p.trouble, 0);
  for (size_t k = 0; k < p.depth.size(); ++k) {
    EXPECT_NEAR(p.depth[k], yc, 0.02) << k + 1;
    EXPECT_NEAR(p.criws[k], p.depth[k], 1e-3) << k + 1;
  }
}

// Known water surface (NINV): the section is taken at WSELK and the channel n is the one
// whose friction slope, averaged with the previous section's, gives the friction loss.
TEST(Profile, KnownWaterSurfaceBackComputesN) {
  KorwState st;
  setup(st, false, 2, kN, kN, kN);
  const double yn = normal_depth(kQ, kB, kZ, kN, kS0, 1.486);
  start_profile(st, 0.0f, static_cast<float>(100.0 + yn), static_cast<float>(kQ));
  st.ctlflg.NINV = 1;
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  const double ws2 = 100.5 + yn + 0.3;
  st.wsvals.WSELK = static_cast<float>(ws2);
  load_section(st, 2.0f, trapezoid(20, 2, 15, 100.5f), 500, 500, 500);
  ASSERT_EQ(run_section(st), 2);
  EXPECT_FLOAT_EQ(st.trialv.CWSEL, static_cast<float>(ws2));
  const double g = 32.2, C = 1.486;
  auto hyd = [&](double y, double& hv, double& sf, double& R) {
    const double A = tarea(kB, kZ, y);
    R = A / tperim(kB, kZ, y);
    hv = std::pow(kQ / A, 2) / (2 * g);
    sf = std::pow(kN * kQ / (C * A * std::pow(R, 2.0 / 3.0)), 2);
  };
  double hv1, sf1, R1, hv2, sf2, R2;
  hyd(yn, hv1, sf1, R1);
  hyd(yn + 0.3, hv2, sf2, R2);
  const double c = hv2 < hv1 ? 0.1 : 0.3;
  const double hl = (ws2 + hv2) - (100.0 + yn + hv1) - c * std::fabs(hv2 - hv1);
  const double s = 2.0 * hl / 500.0 - sf1;
  const double v = kQ / tarea(kB, kZ, yn + 0.3);
  EXPECT_NEAR(st.ntable.XNCH, C * std::pow(R2, 2.0 / 3.0) * std::sqrt(s) / v, 2e-4);
}

// Two wetted parts (a bar above the water in mid-channel): both are counted and the
// divided-flow warning is listed.
TEST(Profile, DividedFlowCountsBothParts) {
  KorwState st;
  setup(st, false, 2, kN, kN, kN);
  st.prtctl.LPRNT = 0;
  start_profile(st, 0.0f, 104.0f, 500.0f);
  Ground g;
  g.pts = {{0, 110}, {10, 100}, {20, 100}, {30, 106}, {40, 100}, {50, 100}, {60, 110}};
  g.stchl = 0;
  g.stchr = 60;
  load_section(st, 1.0f, g, 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  // each part 4 ft deep: outer side 1:1 (4 ft wide), 10 ft bottom, bar side 10:6 (6.67 ft)
  const double bar = 4.0 * 10.0 / 6.0;
  const double part = 0.5 * 4 * 4 + 10 * 4 + 0.5 * 4 * bar;
  EXPECT_NEAR(st.areas.ACH, 2 * part, 1e-3);
  EXPECT_NEAR(st.topwid.TWCH, 2 * (4 + 10 + bar), 1e-3);
  EXPECT_EQ(st.ctlflg.IDIVF, 1);
  st.units.rewind(st.unitbl.IPRT);
  std::string line, all;
  while (st.units.read_record(st.unitbl.IPRT, line) == 0) all += line + "\n";
  EXPECT_NE(all.find(" 3265 DIVIDED FLOW"), std::string::npos);
}

// Ineffective overbank areas: below its elevation the left overbank carries nothing and the
// wetted section starts at the left bank; the right overbank, under water above its
// elevation, counts as usual.
TEST(Profile, IneffectiveLeftOverbank) {
  KorwState st;
  setup(st, false, 2, 0.06f, 0.03f, 0.05f);
  start_profile(st, 0.0f, 12.0f, 2000.0f);
  load_section(st, 1.0f, compound(), 0, 0, 0);
  st.enctry.IEARA = 10;
  st.enctry.ELLEA = 13.0f;
  st.enctry.ELREA = 11.0f;
  ASSERT_EQ(run_section(st), 2);
  EXPECT_EQ(st.areas.ALOB, 0.0f);
  EXPECT_EQ(st.flows.Q1LOB, 0.0f);
  EXPECT_NEAR(st.areas.ACH, 260.0f, 1e-3);
  EXPECT_NEAR(st.areas.AROB, 205.0f, 1e-3);
  EXPECT_NEAR(st.subwrk.SSTA, 100.0f, 1e-4);
  // the wall at the bank is not wetted perimeter: channel as in the plain section
  const double Kc = 1.486 / 0.03 * 260.0 * std::pow(260.0 / (2 * std::sqrt(136.0) + 20), 2.0 / 3.0);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, Kc, 1e-3 * Kc);
}

// A supercritical run down a steep reach, started at critical depth, falls to the normal
// depth (critical depth computed at every section, as the X1 set-up asks in such a run).
TEST(Profile, SupercriticalRunReachesNormalDepth) {
  const double yn = normal_depth(kQ, kB, kZ, kN, 0.02, 1.486);
  const double yc = critical_depth(kQ, kB, kZ, 32.2);
  KorwState st;
  setup(st, false, 2, kN, kN, kN);
  st.ctlflg.IDIR = 1;
  st.ctlflg.IDCALL = 1;
  start_profile(st, -1.0f, 205.0f, static_cast<float>(kQ));
  for (int k = 0; k < 20; ++k) {
    const float bed = 200.0f - 2.0f * k;
    load_section(st, static_cast<float>(k + 1), trapezoid(20, 2, 15, bed), k ? 100 : 0,
                 k ? 100 : 0, k ? 100 : 0);
    ASSERT_EQ(run_section(st), 2) << k + 1;
    const double y = st.trialv.CWSEL - bed;
    if (k == 0) {
      EXPECT_NEAR(y, yc, 0.05);
    } else if (k >= 5) {
      EXPECT_NEAR(y, yn, 0.02) << k + 1;
    }
    EXPECT_LE(y, st.wsvals.CRIWS - bed + 0.01) << k + 1;
  }
}
