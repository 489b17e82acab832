// Encroachment stations by conveyance reduction on a compound section whose conveyances are
// worked out here by hand from Manning's equation, strip by strip.
#include <gtest/gtest.h>

#include <cmath>

#include "profile/control/tests/sect_fixture.h"
#include "profile/hydraulics/encplace.h"
#include "profile/hydraulics/enctrial.h"

namespace korw::test {
namespace {

// Ground 110@0, 102@10, 102@200, 95@210, 95@250, 102@260, 102@500, 110@510, banks 200/260.
void section(KorwState& s) {
  const float sta[] = {0, 0, 10, 200, 210, 250, 260, 500, 510, 510.001f};
  const float el[] = {160, 110, 102, 102, 95, 95, 102, 102, 110, 160};
  s.secid.NUMST = 10;
  for (int i = 0; i < 10; ++i) {
    s.xsect.STA[i + 1] = sta[i];
    s.xsect.EL[i + 1] = el[i];
  }
  s.xsect.STCHL = 200;
  s.xsect.STCHR = 260;
  s.xsect.NLCH = 4;
  s.xsect.NRBEL = 7;
}

// 0.01 K of a piece with area A and wetted perimeter P.
double k01(double A, double P, double n) { return 0.01 * 1.486 / n * std::pow(A / P, 2.0 / 3.0) * A; }

// Hand conveyances of the section at water surface z with overbank n values nl, nr.
struct Hand {
  double lob, ch, rob, tq;
};
Hand hand(double z, double nl, double nr) {
  const double d = z - 102.0;                       // overbank depth
  const double edge = d * 10.0 / 8.0;  // run of the 110-102 slopes under water
  const double slope = std::hypot(edge, d);
  const double wedge = 0.5 * d * edge;
  Hand h{};
  h.lob = k01(wedge, slope, nl) + k01(190.0 * d, 190.0, nl);
  h.rob = k01(240.0 * d, 240.0, nr) + k01(wedge, slope, nr);
  const double D = z - 95.0, side = std::hypot(10.0, 7.0);
  h.ch = k01(40.0 * D + 2.0 * 10.0 * (D - 3.5), 40.0 + 2.0 * side, 0.035);
  h.tq = h.lob + h.ch + h.rob;
  return h;
}

// Section 1.0 at position pos of a profile after the first; its natural water surface 105.0.
void at_position(KorwState& s, int pos) {
  section(s);
  s.jobctl.JQCON = 2;
  s.secid.ISECN = pos;
  s.secid.SECNO = 1.0f;
  s.resbuf.RES[1][pos] = 1.0f;
  s.resbuf.RES[2][pos] = 105.0f;
}

// A profile after the first, the section's trial at z just measured, the natural entry given.
void trial(Sect& t, int ityenc, float encfpc, float z, double nl = 0.06, double nr = 0.06,
           float natq = 1584.87f) {
  KorwState& s = t.st();
  at_position(s, 1);
  s.resbuf.RES[3][1] = natq;
  s.ntable.XNL = static_cast<float>(nl);
  s.ntable.XNR = static_cast<float>(nr);
  s.encroa.IENC = 3;
  s.encroa.ITYENC = ityenc;
  s.encroa.ENCFPC = encfpc;
  s.trialv.WSEL = z;
  const Hand h = hand(z, nl, nr);
  s.flows.TQFST = static_cast<float>(h.tq);
  s.flows.QLOBFS = static_cast<float>(h.lob);
  s.flows.QROBFS = static_cast<float>(h.rob);
}

TEST(EncPlace, HandSectionConveyances) {
  // The natural conveyances the placement cases start from.
  EXPECT_NEAR(hand(105.0, 0.06, 0.06).tq, 1584.87, 0.5);
  EXPECT_NEAR(hand(106.0, 0.06, 0.06).tq, 2176.83, 0.5);
  EXPECT_NEAR(hand(105.0, 0.06, 0.06).lob / 1584.87, 0.1863, 1e-4);
  EXPECT_NEAR(hand(105.0, 0.06, 0.06).rob / 1584.87, 0.2350, 1e-4);
}

TEST(EncPlace, MethodThreeAtTheNaturalSurface) {
  Sect t;
  trial(t, 3, 0.20f, 105.0f);
  KorwState& s = t.st();
  s.flows.TQFST = 1584.87f;  // the section's total as the trial computes it
  ASSERT_EQ(ENCPLC(s), EncPlace::Placed);
  EXPECT_NEAR(s.encroa.STENCL, 109.64f, 0.05f);
  EXPECT_NEAR(s.encroa.STENCR, 400.56f, 0.05f);
  EXPECT_NEAR(s.encroa.PERENC, 0.2f, 1e-5f);
  EXPECT_NEAR(s.enctry.ENCQ1, 1267.90f, 0.3f);
  EXPECT_NEAR(s.enctry.RATIO, 0.2f, 2e-4f);
  EXPECT_EQ(s.encroa.IENC, 0);
  EXPECT_FLOAT_EQ(s.encroa.ELENCL, 100000.0f);
  // Re-assembly next, the first section keeping its water surface.
  EXPECT_EQ(s.jobctl.IGTOS, 2);
  EXPECT_EQ(s.jobctl.IGTOL, 4);
  EXPECT_FLOAT_EQ(s.wsvals.SBWS, 105.0f);
  EXPECT_TRUE(t.has("  2800 NAT Q1=    1584.87  WSELK=       0.00  ENC Q1=    1267.90  WSEL= "
                    "    105.00  RATIO=   0.2000"));
}

TEST(EncPlace, MethodFourRemovesTheConveyanceGained) {
  Sect t;
  trial(t, 4, 0.10f, 106.0f);  // ET 10.4: the 0.10 of the record is not the fraction
  KorwState& s = t.st();
  s.prfctl.WSELP = 106.2f;  // the profile's starting water surface (J1)
  ASSERT_EQ(ENCPLC(s), EncPlace::Placed);
  EXPECT_FLOAT_EQ(s.wsvals.SBWS, 106.2f);  // the first section is computed there
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 106.2f);
  EXPECT_NEAR(s.encroa.ENCFPC, 1.0 - 1584.87 / hand(106.0, 0.06, 0.06).tq, 2e-4);
  EXPECT_NEAR(s.encroa.ENCFPC, 0.2719f, 1e-4f);
  EXPECT_NEAR(s.encroa.STENCL, 124.98f, 0.05f);
  EXPECT_NEAR(s.encroa.STENCR, 385.43f, 0.05f);
  EXPECT_NEAR(s.enctry.ENCQ1, 1584.87f, 0.3f);
  EXPECT_FLOAT_EQ(s.enctry.RATIO, 0.0f);
}

// Share left of a station on the flat left overbank (depth d), from the hand strip: what is
// kept between the station and the bank is a strip with its cut face wetted.
double left_removed(float stl, double d, const Hand& h) {
  return (h.lob - k01((200.0 - stl) * d, 200.0 - stl + d, 0.06)) / h.tq;
}
double right_removed(float str, double d, const Hand& h, double nr) {
  return (h.rob - k01((str - 260.0) * d, str - 260.0 + d, nr)) / h.tq;
}

TEST(EncPlace, SplitBetweenTheOverbanks) {
  struct Case {
    const char* what;
    float encfpc;
    int neg;
    double nr;
    double L, R;       // expected shares removed; -1 for a whole overbank
  } cases[] = {
      {"equal split", 0.20f, 0, 0.06, 0.10, 0.10},
      {"negative ET: by X/(X+Y)", 0.20f, 1, 0.06, 0.20 * 0.1863 / 0.4213, 0.20 * 0.2350 / 0.4213},
      {"left below its share goes whole", 0.40f, 0, 0.06, -1, 0.40 - 0.1863},
      {"right below its share goes whole", 0.30f, 0, 0.12, -1.0 + 0.0, -1},
      {"both overbanks whole", 0.45f, 0, 0.06, -1, -1},
  };
  for (const Case& c : cases) {
    Sect t;
    trial(t, 3, c.encfpc, 105.0f, 0.06, c.nr);
    KorwState& s = t.st();
    s.encroa.NEGET = c.neg;
    const Hand h = hand(105.0, 0.06, c.nr);
    const double X = h.lob / h.tq, Y = h.rob / h.tq;
    ASSERT_EQ(ENCPLC(s), EncPlace::Placed) << c.what;
    double L = c.L, R = c.R;
    if (std::string(c.what) == "right below its share goes whole") {
      R = Y;
      L = c.encfpc - Y;
    }
    if (L < 0) EXPECT_FLOAT_EQ(s.encroa.STENCL, 200.0f) << c.what;
    else EXPECT_NEAR(left_removed(s.encroa.STENCL, 3.0, h), L, 2e-3) << c.what;
    if (R < 0) EXPECT_FLOAT_EQ(s.encroa.STENCR, 260.002f) << c.what;
    else EXPECT_NEAR(right_removed(s.encroa.STENCR, 3.0, h, c.nr), R, 2e-3) << c.what;
    const double removed = (L < 0 ? X : L) + (R < 0 ? Y : R);
    EXPECT_NEAR(s.encroa.PERENC, removed, 2e-4) << c.what;
  }
}

TEST(EncPlace, NothingToRemoveAndMissingNaturalEntry) {
  {
    Sect t;
    trial(t, 4, 0.10f, 105.0f, 0.06, 0.06, 1700.0f);  // natural carries more than the trial
    KorwState& s = t.st();
    EXPECT_EQ(ENCPLC(s), EncPlace::None);
    EXPECT_EQ(s.encroa.IENC, 0);
    EXPECT_FLOAT_EQ(s.encroa.STENCL, 0.0f);
  }
  {
    Sect t;
    trial(t, 4, 0.10f, 106.0f);
    KorwState& s = t.st();
    s.resbuf.RES[1][1] = 2.0f;  // the entry is another section's
    EXPECT_EQ(ENCPLC(s), EncPlace::Error);
    EXPECT_EQ(s.ctlflg.IEND, 1);
    EXPECT_EQ(s.jobctl.IGTOS, 1);
    EXPECT_FLOAT_EQ(s.encroa.STENCL, 0.0f);
  }
}

TEST(EncPlace, SpecialBridgeTakenOutOfTheProfile) {
  Sect t;
  trial(t, 3, 0.20f, 105.0f);
  KorwState& s = t.st();
  s.ctlflg.IEBAL = 10;
  s.bridge.IBRID = 1;
  s.bridge.ELLC = 104.0f;
  s.bridge.ELTRD = 106.0f;
  s.wsvals.PCWSE = 104.2f;
  s.encroa.RISE = 0.6f;
  ASSERT_EQ(ENCPLC(s), EncPlace::Placed);
  EXPECT_EQ(s.bridge.IBRID, 0);
  EXPECT_FLOAT_EQ(s.bridge.CLASS, 67.0f);
  EXPECT_FLOAT_EQ(s.bridge.ELLC, 9999999.0f);
  EXPECT_FLOAT_EQ(s.bridge.ELTRD, 999999.0f);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 104.8f);
  EXPECT_FLOAT_EQ(s.wsvals.SBWS, 104.8f);
  EXPECT_TRUE(t.has(" WATER EL=CHANGE FROM NATURAL PROFILES BRIDGE"));
  // With the bridge-encroachment switch the bridge stays and the pair is kept for it.
  Sect u;
  trial(u, 3, 0.20f, 105.0f);
  KorwState& r = u.st();
  r.ctlflg.IEBAL = 10;
  r.bridge.IBRID = 1;
  r.encroa.IKEEP3 = 1;
  ASSERT_EQ(ENCPLC(r), EncPlace::Placed);
  EXPECT_EQ(r.bridge.IBRID, 1);
  EXPECT_FLOAT_EQ(r.encroa.STK3L, r.encroa.STENCL);
  EXPECT_FLOAT_EQ(r.encroa.STK3R, r.encroa.STENCR);
  EXPECT_FLOAT_EQ(r.wsvals.SBWS, 0.0f);
}

TEST(EncPlace, StripModelRoot) {
  // A strip of constant conveyance per foot: K linear, a = 0, x = Kn / b.
  EXPECT_NEAR(STRIPX(100.0f, 50.0f, 50.0f, 30.0f), 15.0f, 1e-4f);
  // Through both points of the model: K(W/2) = K2, K(W) = K1.
  EXPECT_NEAR(STRIPX(100.0f, 60.0f, 40.0f, 60.0f), 20.0f, 1e-3f);
  EXPECT_NEAR(STRIPX(100.0f, 60.0f, 40.0f, 100.0f), 40.0f, 1e-3f);
}

// The second section of a method-5 profile after a converged trial, target 105.0 + 1.0, its
// natural points saved for the restart.
void target_state(KorwState& s, int itryeg, float encfpc) {
  at_position(s, 2);
  s.wsvals.WSELK = 105.0f;
  s.encroa.ITYENC = 5;
  s.encroa.RAISE = 1.0f;
  s.encroa.ENCFPC = encfpc;
  s.reachl.XLCH = 500.0f;
  s.enctry.ITRYEG = itryeg;
  s.enctry.NUMSV = 10;
  for (int i = 1; i <= 10; ++i) {
    s.enctry.STASV[i] = s.xsect.STA[i];
    s.enctry.ELSV[i] = s.xsect.EL[i];
  }
}

// Target trials of method 5: the first trial halves or doubles, a target met ends the trials
// only from the third trial on.
TEST(EncTrial, FirstTrialsAndTheEndByDifference) {
  struct Case {
    int itryeg;
    float cwsel;  // target 106.0
    bool restart;
    float encfpc;  // after the call (restart) or unchanged
  } cases[] = {
      {1, 105.5f, true, 0.40f},    // too low: more encroachment
      {1, 106.5f, true, 0.10f},    // too high: less
      {2, 106.003f, true, -1.0f},  // met on trial 2: the trials go on
      {3, 106.003f, false, 0.20f}, // met from trial 3: done
  };
  for (const Case& c : cases) {
    Sect t;
    KorwState& s = t.st();
    target_state(s, c.itryeg, 0.20f);
    s.enctry.PRED = 0.30f;
    s.enctry.PREG = 106.2f;
    s.enctry.BESTEN = 0.30f;
    s.enctry.BESTEG = 0.2f;
    s.trialv.CWSEL = c.cwsel;
    s.trialv.EG = c.cwsel + 0.3f;
    EXPECT_EQ(ENCTRL(s), c.restart) << c.itryeg << " " << c.cwsel;
    if (c.restart) {
      EXPECT_EQ(s.enctry.ITRYEG, c.itryeg + 1);
      EXPECT_EQ(s.encroa.IENC, 3);
      EXPECT_EQ(s.jobctl.IGTOS, 3);
      EXPECT_EQ(s.jobctl.IGTOL, 6);
      EXPECT_FLOAT_EQ(s.enctry.PRED, 0.20f);
      EXPECT_FLOAT_EQ(s.enctry.PREG, c.cwsel);  // the water surface stands for the energy
      if (c.encfpc > 0.0f) {
        EXPECT_FLOAT_EQ(s.encroa.ENCFPC, c.encfpc);
      }
    } else {
      EXPECT_EQ(s.enctry.ITRYEG, 0);
      EXPECT_EQ(s.wsvals.ICOUNT, 3);
      EXPECT_FLOAT_EQ(s.encroa.ENCFPC, c.encfpc);
      EXPECT_TRUE(t.has("  2800 NAT Q1=      0.00  WSEL=    105.00  ENC Q1=      0.00  WSEL=    "
                        "106.00  RATIO=  0.0000"));
    }
  }
}

// A parameter that has stopped moving while the best trial used another value: one closing
// trial at the best value, after which the trials end.
TEST(EncTrial, ClosingTrialAtTheBestValue) {
  Sect t;
  KorwState& s = t.st();
  target_state(s, 6, 0.2000f);
  s.enctry.PRED = 0.2004f;
  s.enctry.PREG = 106.06f;
  s.enctry.BESTEN = 0.25f;
  s.enctry.BESTEG = 0.01f;
  s.trialv.CWSEL = 106.05f;
  ASSERT_TRUE(ENCTRL(s));
  EXPECT_FLOAT_EQ(s.encroa.ENCFPC, 0.25f);
  EXPECT_EQ(s.enctry.IFINAL, 1);
  s.trialv.CWSEL = 106.01f;  // the closing trial's result stands
  EXPECT_FALSE(ENCTRL(s));
  EXPECT_EQ(s.enctry.ITRYEG, 0);
  EXPECT_FLOAT_EQ(s.encroa.ENCFPC, 0.25f);
  EXPECT_EQ(s.wsvals.ICOUNT, 7);
}

}  // namespace
}  // namespace korw::test
