// Barrel hydraulics of the culvert against Manning's normal depth, the critical-flow
// condition Q^2 T = g A^3 (box: (q^2/g)^(1/3)) and exact circle geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "profile/hydraulics/barrel.h"
#include "profile/hydraulics/tests/culvfix.h"

using namespace culvfix;
using namespace korw;

TEST(CulvertBarrel, BoxGeometryClosesAtTheCrown) {
  EXPECT_FLOAT_EQ(BOXAR(2.0f, 6.0f, 4.0f), 12.0f);
  EXPECT_FLOAT_EQ(BOXAR(5.0f, 6.0f, 4.0f), 24.0f);
  EXPECT_FLOAT_EQ(BOXWP(3.999f, 6.0f, 4.0f), 13.998f);
  EXPECT_FLOAT_EQ(BOXWP(4.0f, 6.0f, 4.0f), 20.0f);
  EXPECT_FLOAT_EQ(BOXHR(2.0f, 6.0f, 4.0f), 1.2f);
  EXPECT_FLOAT_EQ(BOXVEL(60.0f, 2.0f, 6.0f, 4.0f), 5.0f);
}

TEST(CulvertBarrel, PipeGeometryMatchesTheCircle) {
  const float D = 3.0f;
  EXPECT_NEAR(PIPEAR(1.5f, D), M_PI * 9.0 / 8.0, 1e-5);
  EXPECT_NEAR(PIPEAR(3.5f, D), M_PI * 9.0 / 4.0, 1e-5);
  EXPECT_FLOAT_EQ(PIPETW(3.0f, D), 0.0f);
  EXPECT_NEAR(PIPEWP(3.0f, D), M_PI * 3.0, 1e-5);
  for (float y : {0.2f, 1.0f, 2.2f, 2.9f}) {
    const Seg s = circle(y, D);
    EXPECT_NEAR(PIPEAR(y, D), s.A, 1e-4) << y;
    EXPECT_NEAR(PIPEWP(y, D), s.P, 1e-4) << y;
    EXPECT_NEAR(PIPETW(y, D), s.T, 1e-4) << y;
    EXPECT_NEAR(PIPEHR(y, D), s.A / s.P, 1e-5) << y;
  }
}

// Box critical depth (q^2/g)^(1/3) with HVC = DC/2, capped at the rise; the critical slope
// is Manning's slope at DC.
TEST(CulvertBarrel, BoxCriticalDepth) {
  struct Case {
    bool metric;
    float Q;
  } cases[] = {{false, 50.0f}, {false, 300.0f}, {false, 2000.0f}, {true, 4.0f}, {true, 30.0f}};
  for (const Case& c : cases) {
    KorwState st;
    setup(st, c.metric);
    const double g = st.phycon.G, C = st.phycon.XMANC;
    const float span = c.metric ? 2.0f : 6.0f, rise = c.metric ? 1.5f : 4.0f;
    float SC = 0, HVC = 0, DC = 0;
    BOXSF(st, SC, HVC, c.Q, 0.013f, span, rise, DC);
    const double q = c.Q / span, dc = std::min<double>(std::cbrt(q * q / g), rise);
    EXPECT_NEAR(DC, dc, 1e-4 * dc) << c.Q;
    EXPECT_NEAR(HVC, dc / 2.0, 1e-4 * dc) << c.Q;
    const double A = dc * span, R = A / (dc < rise ? 2 * dc + span : 2 * (span + rise));
    const double sc = std::pow(c.Q * 0.013 / (C * A * std::pow(R, 2.0 / 3.0)), 2.0);
    EXPECT_NEAR(SC, sc, 1e-3 * sc) << c.Q;
  }
}

// Pipe critical depth solves Q^2 T = g A^3, from nearly empty to nearly full; the velocity
// head is A/(2T) below 0.98 D and DC/2 above.
TEST(CulvertBarrel, PipeCriticalDepth) {
  Barrel b;
  b.pipe = true;
  b.rise = 3.0f;
  for (float Q : {1.0f, 10.0f, 40.0f, 70.0f, 95.0f}) {
    KorwState st;
    setup(st);
    float SC = 0, HVC = 0, DC = 0;
    PIPECR(st, SC, HVC, Q, 0.013f, b.rise, DC);
    const double dc = critical(b, Q, 32.2);
    EXPECT_NEAR(DC, dc, 2e-4 * b.rise) << Q;
    const Seg s = circle(dc, b.rise);
    if (dc < 0.97 * b.rise) {
      EXPECT_NEAR(HVC, s.A / (2 * s.T), 2e-3 * s.A / (2 * s.T)) << Q;
    }
  }
  // A first estimate beyond the crown goes straight to the halving search, which stays in
  // the open pipe.
  KorwState st;
  setup(st);
  float SC = 0, HVC = 0, DC = 0;
  PIPECR(st, SC, HVC, 200.0f, 0.013f, b.rise, DC);
  EXPECT_GE(DC, 0.98f * b.rise);
  EXPECT_LT(DC, b.rise);
  EXPECT_FLOAT_EQ(HVC, DC / 2.0f);
}

// Normal depths against Manning's formula; a flat box and a barrel that cannot carry the
// discharge open give the rise (with message 5140 for the latter).
TEST(CulvertBarrel, NormalDepths) {
  struct Case {
    bool pipe, metric;
    float Q, S0;
  } cases[] = {{false, false, 100.0f, 0.002f}, {false, false, 250.0f, 0.01f},
               {false, true, 5.0f, 0.003f},    {true, false, 20.0f, 0.002f},
               {true, false, 60.0f, 0.01f},    {true, true, 1.0f, 0.005f}};
  for (const Case& c : cases) {
    KorwState st;
    setup(st, c.metric);
    Barrel b;
    b.pipe = c.pipe;
    b.rise = c.metric ? 1.2f : (c.pipe ? 3.0f : 4.0f);
    b.span = c.metric ? 2.0f : 6.0f;
    const float y = c.pipe ? PIPEOU(st, c.Q, b.n, c.S0, b.rise)
                           : BOXDN(st, c.Q, b.n, c.S0, b.span, b.rise);
    const double yn = manning_depth(b, c.Q, c.S0, st.phycon.XMANC, b.rise * 0.938);
    EXPECT_NEAR(y, yn, 0.002) << c.Q;
    EXPECT_EQ(listing(st).find("5140"), std::string::npos);
  }
  KorwState st;
  setup(st);
  EXPECT_FLOAT_EQ(BOXDN(st, 100.0f, 0.013f, 0.0f, 6.0f, 4.0f), 4.0f);
  EXPECT_EQ(listing(st).find("5140"), std::string::npos);
  EXPECT_FLOAT_EQ(BOXDN(st, 900.0f, 0.013f, 0.001f, 6.0f, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(PIPEOU(st, 200.0f, 0.013f, 0.001f, 3.0f), 3.0f);
  const std::string l = listing(st);
  const std::string m = " 5140, NORMAL DEPTH EXCEEDS CULVERT HEIGHT\n";
  ASSERT_NE(l.find(m), std::string::npos);
  EXPECT_NE(l.find(m, l.find(m) + 1), std::string::npos) << "once for the box, once for the pipe";
}

TEST(CulvertBarrel, NormalDepthNotesFollowThePrintLevel) {
  KorwState st;
  setup(st);
  CVDNMS(st, 2);
  CVDNMS(st, 3);
  st.prtctl.LPRNT = -1;
  CVDNMS(st, 1);
  EXPECT_EQ(listing(st), " 5145, 30 TRIALS OF NORMAL DEPTH NOT ENOUGH; POSSIBLY INVALID\n");
}
