// Outlet control of a box barrel 6 x 4 (n 0.013, entrance loss 0.5) against full-barrel
// losses by hand and, for the barrel profile, an independent Runge-Kutta integration of the
// gradually varied flow equation; the barrel-profile failures and the road discharge.
#include <gtest/gtest.h>

#include <cmath>

#include "profile/hydraulics/barrel.h"
#include "profile/hydraulics/outlet.h"
#include "profile/hydraulics/tests/culvfix.h"

using namespace culvfix;
using namespace korw;

namespace {

constexpr double g = 32.2, C = 1.486;

// Full-barrel losses of the box by hand: entrance, friction over `len`, exit.
double fullloss(const Barrel& b, double Q, double len, bool exit) {
  const double A = b.rise * b.span, R = A / (2.0 * (b.rise + b.span)), hv = Q * Q / (A * A * 2 * g);
  return b.entlc * hv + len * b.n * b.n * 2 * g / (C * C) * hv / std::pow(R, 4.0 / 3.0) +
         (exit ? hv : 0.0);
}

double inlethead(const Barrel& b, double Q, double y) {
  const double A = shape(b, y).A;
  return y + (1 + b.entlc) * Q * Q / (A * A * 2 * g);
}

double slope(const Barrel& b) {
  const double f = std::fabs(b.elchu - b.elchd);
  return f / std::sqrt(double(b.len) * b.len - f * f);
}

}  // namespace

TEST(CulvertOutlet, HeadwaterByOutletControl) {
  struct Case {
    const char* what;
    float elchd, len, tw, Q;
  } cases[] = {
      {"submerged outlet", 99.0f, 100.0f, 104.0f, 200.0f},
      {"steep, low tail water", 98.0f, 100.0f, 98.5f, 100.0f},
      {"steep, tail water above critical", 98.0f, 100.0f, 101.0f, 100.0f},
      {"horizontal", 100.0f, 100.0f, 102.5f, 100.0f},
      {"mild, falling to normal depth", 99.0f, 1000.0f, 102.6f, 60.0f},
      {"mild, rising to normal depth", 99.8f, 200.0f, 101.4f, 60.0f},
      {"mild, fills", 99.5f, 500.0f, 103.0f, 200.0f},
  };
  for (const Case& c : cases) {
    KorwState st;
    setup(st);
    Barrel b;
    b.elchd = c.elchd;
    b.len = c.len;
    barrel(st, b);
    const double S0 = slope(b), twd = c.tw - c.elchd;
    const double dc = critical(b, c.Q, g);
    const double yn = S0 > 0.0 ? manning_depth(b, c.Q, S0, C, 50.0) : 1e9;
    double want = 0.0, tol = 0.002;
    if (twd >= b.rise) {
      want = c.tw - b.elchu + fullloss(b, c.Q, b.len, true);
    } else if (dc >= yn) {
      want = inlethead(b, c.Q, twd > dc ? (dc + twd) / 2 : dc);
    } else {
      double where = 0.0;
      const double yin = gvf(b, c.Q, S0, std::max(twd, dc), b.len, g, C, b.rise, &where);
      if (yin >= b.rise) {
        want = b.elchd + (b.elchu - b.elchd) * where / b.len + b.rise +
               fullloss(b, c.Q, b.len - where, false) - b.elchu;
        tol = 0.03;  // the profile fills within one depth step of the reference
      } else {
        want = inlethead(b, c.Q, yin);
        tol = 0.01;
      }
    }
    float hw = 0.0f;
    ASSERT_TRUE(OUTLET(st, c.Q, c.tw, CVSLOP(st), hw)) << c.what;
    EXPECT_NEAR(hw, want, tol) << c.what;
  }
}

// A mild barrel whose normal depth lies within 0.01 of the tail-water depth takes the tail
// water as the inlet depth, without a profile.
TEST(CulvertOutlet, NormalDepthAtTheTailWater) {
  for (double off : {-0.008, 0.008}) {
    KorwState st;
    setup(st);
    Barrel b;
    b.elchd = 99.0f;
    b.len = 1000.0f;
    barrel(st, b);
    const double yn = manning_depth(b, 60.0, slope(b), C, 3.9);
    const float tw = static_cast<float>(99.0 + yn + off);
    float hw = 0.0f;
    ASSERT_TRUE(OUTLET(st, 60.0f, tw, CVSLOP(st), hw));
    EXPECT_NEAR(hw, inlethead(b, 60.0, tw - 99.0), 2e-4) << off;
  }
}

// A profile that starts below critical depth and rises steps the wrong way: message 5165 and
// the failure mark; friction that balances the slope holds the depth to the inlet; a profile
// that needs more than 100 steps keeps the outlet depth (5170).
TEST(CulvertOutlet, BarrelProfileLimits) {
  KorwState st;
  setup(st);
  Barrel b;
  b.len = 100000.0f;
  barrel(st, b);
  float yin = 0, hl = 0, lfull = 0;
  bool full = false;
  EXPECT_TRUE(CVBKWT(st, 1.0f, 0.0f, yin, 4.0f, 3, 0.0f, full, hl, lfull));
  EXPECT_FLOAT_EQ(yin, 1.0f);
  EXPECT_TRUE(listing(st).empty());

  EXPECT_TRUE(CVBKWT(st, 1.0f, 20.0f, yin, 3.0f, 3, 0.0f, full, hl, lfull));
  EXPECT_FLOAT_EQ(yin, 1.0f);
  EXPECT_EQ(listing(st),
            "\n 5170,  100 TRIALS OF CULVERT BACKWATER NOT ENOUGH\n"
            " INLET DEPTH SET EQUAL TO OUTLET DEPTH\n");

  KorwState s2;
  setup(s2);
  s2.prtctl.LPRNT = -1;  // written whatever the print level
  b.len = 100.0f;
  barrel(s2, b);
  const float dc = static_cast<float>(critical(b, 200.0, g));
  EXPECT_FALSE(CVBKWT(s2, 0.5f * dc, 200.0f, yin, 4.0f, 3, 0.001f, full, hl, lfull));
  EXPECT_EQ(s2.ctlflg.IEND, 9999);
  EXPECT_EQ(listing(s2), "\n 5165, CULVERT BACKWATER, STEP < 0; JOB DUMPED\n\n");
}

// The road discharge brings the headwater to ELTRD within the tolerance 0.1; a search the
// trials cannot finish gives 5175 and its last trial.
TEST(CulvertOutlet, DischargeAtTheRoad) {
  KorwState st;
  setup(st);
  Barrel b;
  barrel(st, b);
  st.specbc.ICNTRL = 2;
  st.flowq.Q = 600.0f;
  st.bridge.ELTRD = 106.0f;
  st.trialv.EG = 108.0f;
  bool ok = false;
  const float qr = QELTRD(st, 104.0f, ok);
  ASSERT_TRUE(ok);
  // Submerged outlet: ELTRD = TW + full-barrel losses, solved by hand for Q.
  const double unit = fullloss(b, 1.0, b.len, true);
  EXPECT_NEAR(qr, std::sqrt(2.0 / unit), 0.1 / (2.0 * unit * std::sqrt(2.0 / unit)));
  EXPECT_EQ(listing(st).find("5175"), std::string::npos);

  // One barrel 5000 long behind a road 98 above the tail water: the orifice guess is far
  // too large and 20 reductions of a tenth do not reach the road.
  KorwState s2;
  setup(s2);
  Barrel p;
  p.pipe = true;
  p.rise = 1.0f;
  p.len = 5000.0f;
  p.elchd = 100.0f;
  barrel(s2, p);
  s2.specbc.ICNTRL = 2;
  s2.flowq.Q = 600.0f;
  s2.bridge.ELTRD = 200.0f;
  s2.trialv.EG = 300.0f;
  const float q2 = QELTRD(s2, 101.5f, ok);
  ASSERT_TRUE(ok);
  const double first = M_PI / 4 * std::sqrt(2 * g * 98.5);
  EXPECT_NEAR(q2, first * std::pow(0.9, 20), 1e-3 * q2);
  EXPECT_NE(listing(s2).find("\n 5175, 20 TRIALS OF QELTRD NOT ENOUGH; ASSUMED =     7.605\n\n"),
            std::string::npos)
      << listing(s2);
}
