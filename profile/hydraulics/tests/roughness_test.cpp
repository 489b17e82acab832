// Roughness laws and the composite channel roughness.
#include <gtest/gtest.h>

#include <cmath>

#include "hydfix.h"
#include "profile/hydraulics/conveyance.h"

using namespace korw;
using namespace hydfix;

// n from the logarithmic law: Manning C R^(1/6) / n = Chezy K log10(12.2 R / ks).
TEST(Roughness, KstonAgreesWithTheLogLaw) {
  struct Case {
    int metric;
    double C, K, R, ks;
  };
  for (const Case c : {Case{0, 1.486, 32.6, 4.0, 0.1}, Case{1, 1.0, 18.0, 1.2, 0.03}}) {
    const double n = c.C * std::pow(c.R, 1.0 / 6.0) / (c.K * std::log10(12.2 * c.R / c.ks));
    const float R23 = static_cast<float>(std::pow(c.R, 2.0 / 3.0));
    EXPECT_NEAR(KSTON(static_cast<float>(c.ks), R23, static_cast<float>(c.C), c.metric), n, 1e-5);
  }
  EXPECT_EQ(KSTON(0.0f, 1.0f, 1.486f, 0), 1.0e-5f);
  EXPECT_EQ(KSTON(50.0f, 1.0f, 1.486f, 0), 10.0f);  // logarithm below zero
}

// The compositing law in each unit system matches the log law with its own constants.
TEST(Roughness, CompositingLawUsesTheRunsUnits) {
  // metric: n = R^(1/6) / (18 log10(12.2 R / ks)); English: 1.486 R^(1/6) / (32.6 log10(...))
  const double Rm = 1.5, km = 0.05;
  const double nm = std::pow(Rm, 1.0 / 6.0) / (18.0 * std::log10(12.2 * Rm / km));
  EXPECT_NEAR(KSCOMP(1.5f, 0.05f, 1), nm, 2e-4);
  const double Re = 5.0, ke = 0.15;
  const double ne = 1.486 * std::pow(Re, 1.0 / 6.0) / (32.6 * std::log10(12.2 * Re / ke));
  EXPECT_NEAR(KSCOMP(5.0f, 0.15f, 0), ne, 2e-4);
  // and the roughness height is recovered from n
  EXPECT_NEAR(NTOKS(KSCOMP(1.5f, 0.05f, 1), 1.5f, 1), 0.05f, 1e-3);
  EXPECT_NEAR(NTOKS(KSCOMP(5.0f, 0.15f, 0), 5.0f, 0), 0.15f, 3e-3);
}

TEST(Roughness, IceComposite) {
  EXPECT_NEAR(ICECMP(0.02f, 0.03f), std::pow((std::pow(0.02, 1.5) + std::pow(0.03, 1.5)) / 2, 0.667), 1e-6);
}

namespace {

// Channel 20..80 with the NH stations 30, 70 inside it: left bank region, bottom, right bank.
void nhsection(KorwState& st, float bankz) {
  setup(st, false, 2, 0.05f, 0.03f, 0.05f);
  Ground g;
  g.pts = {{0, 10}, {20, 10}, {30, bankz}, {70, bankz}, {80, 10}, {100, 10}};
  g.stchl = 20;
  g.stchr = 80;
  start_profile(st, 0.0f, 9.0f, 100.0f);
  load_section(st, 1.0f, g, 0, 0, 0);
  NVALS& v = st.nvals;
  st.ntable.NNH = 3;
  const float val[] = {0.0f, 0.06f, 0.02f, 0.08f, 0.08f}, stn[] = {0, 30, 70, 100, 100100};
  for (int i = 1; i <= 4; ++i) {
    v.VALN[i] = val[i];
    v.STN[i] = stn[i];
  }
  st.trialv.WSEL = 9.0f;
}

}  // namespace

TEST(Roughness, LevelRegionIsNotSteep) {
  KorwState st;
  nhsection(st, 10.0f);  // no fall at all: every region level, water below the ground
  st.trialv.WSEL = 11.0f;
  st.nvals.NWTAB = 0;
  TRLRGH(st);
  EXPECT_FALSE(SECFND(st));
}

TEST(Roughness, SteepBanksAreComposited) {
  KorwState st;
  nhsection(st, 2.0f);  // banks fall 8 ft over 10 ft: steep for SUBDIV 5
  TRLRGH(st);
  ASSERT_EQ(st.nvals.NWTAB, 4);  // 20 (left value), 80 (composite), 100, end entry
  EXPECT_FLOAT_EQ(st.nvals.WSTN[1], 20.0f);
  EXPECT_FLOAT_EQ(st.nvals.WVAL[1], 0.06f);
  EXPECT_FLOAT_EQ(st.nvals.WSTN[2], 80.0f);
  // by hand: wetted perimeters at WSEL 9 of the three regions, n = (sum P n^1.5 / sum P)^(2/3)
  const double pb = std::sqrt(7.0 * 7.0 * (100.0 / 64.0) + 49.0);  // bank below 9: 7 ft of fall
  const double P[3] = {pb, 40.0, pb}, n[3] = {0.06, 0.02, 0.08};
  double sp = 0, spn = 0;
  for (int i = 0; i < 3; ++i) {
    sp += P[i];
    spn += P[i] * std::pow(n[i], 1.5);
  }
  EXPECT_NEAR(st.nvals.WVAL[2], std::pow(spn / sp, 2.0 / 3.0), 1e-5);
  st.wsvals.SUBDIV = 0.0f;  // compositing off
  TRLRGH(st);
  EXPECT_EQ(st.nvals.NWTAB, 4);
  EXPECT_FLOAT_EQ(st.nvals.WSTN[1], 30.0f);
}

namespace {

// First section of a profile at WSEL 105 in the trapezoid 20 ft, 2:1, bed 100.
void trapfirst(KorwState& st) {
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  start_profile(st, 0.0f, 105.0f, 800.0f);
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
}

double kman(double n, double A, double P) { return 1.486 / n * A * std::pow(A / P, 2.0 / 3.0); }

}  // namespace

// n by station without compositing: the channel is cut into slices of constant n, each
// segment going to the region its right end lies in.
TEST(Roughness, ChannelSlicesOfAStationTable) {
  KorwState st;
  trapfirst(st);
  st.wsvals.SUBDIV = 0.0f;
  st.ntable.NNH = 2;
  const float val[] = {0, 0.02f, 0.04f, 0.04f}, stn[] = {0, 40, 80, 100080};
  for (int i = 1; i <= 3; ++i) {
    st.nvals.VALN[i] = val[i];
    st.nvals.STN[i] = stn[i];
  }
  ASSERT_EQ(run_section(st), 2);
  const double side = std::sqrt(125.0);
  const double K = kman(0.02, 25, side) + kman(0.04, 125, 20 + side);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, K, 1e-3 * K);
}

TEST(Roughness, ChannelNByElevation) {
  KorwState st;
  trapfirst(st);
  st.ntable.NNV = 2;
  st.nvals.ELN[1] = 100.0f;
  st.nvals.VALN[1] = 0.05f;
  st.nvals.ELN[2] = 110.0f;
  st.nvals.VALN[2] = 0.03f;
  ASSERT_EQ(run_section(st), 2);
  EXPECT_NEAR(st.ntable.XNCH, 0.04f, 1e-6);
  const double K = kman(0.04, tarea(20, 2, 5), tperim(20, 2, 5));
  EXPECT_NEAR(st.flows.Q1CH * 100.0, K, 1e-3 * K);
}

// Under an ice cover the water flows below the ice bottom, the underside is wetted and the
// n is the composite of ice and bed.
TEST(Roughness, IceCoverReducesAreaAndCompositesN) {
  KorwState st;
  trapfirst(st);
  st.icedat.IICE = 10;
  st.icedat.SPGR = 0.9f;
  st.icedat.ZITCH = 1.0f;
  st.icedat.ZIN = 0.02f;
  ASSERT_EQ(run_section(st), 2);
  const double y = 4.1;  // ice bottom 104.1
  const double A = tarea(20, 2, y), P = tperim(20, 2, y) + ttop(20, 2, y);
  const double n = std::pow((std::pow(0.02, 1.5) + std::pow(0.03, 1.5)) / 2, 0.667);
  EXPECT_NEAR(st.areas.ACH, A, 1e-2);
  const double K = kman(n, A, P);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, K, 2e-3 * K);
}
