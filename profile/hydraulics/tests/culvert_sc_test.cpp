// The SC record (reading, echo, rejected records), the culvert's first estimate and the
// culvert at the section computation (classes 6, 7, 16, 17 and the split of Q between the
// barrels and the road).
#include <gtest/gtest.h>

#include <cmath>

#include "profile/hydraulics/cweir.h"
#include "profile/hydraulics/outlet.h"
#include "profile/hydraulics/sculv.h"
#include "profile/hydraulics/tests/culvfix.h"

using namespace culvfix;
using namespace korw;

namespace {

constexpr double g = 32.2;

// An SC record: the ten fields, with the previous section's water surface and invert.
void screc(KorwState& st, std::initializer_list<float> f) {
  int i = 1;
  for (float v : f) st.cardim.F[i++] = v;
  st.secid.SECNO = 10.0f;
  st.xsect.ELMINP = 98.0f;
  st.wsvals.PCWSE = 101.0f;
  st.flowq.Q = 300.0f;
}

}  // namespace

TEST(CulvertRecord, FieldsEchoAndDescriptions) {
  KorwState st;
  setup(st);
  screc(st, {3.024f, 0.5f, -2.6f, 40.0f, 4.0f, 6.0f, 100.0f, 10.3f, 100.0f, 99.0f});
  SCULV(st);
  const SPECBC& b = st.specbc;
  EXPECT_EQ(st.ctlflg.IEND, 0);
  EXPECT_EQ(b.CUNO, 3);
  EXPECT_NEAR(b.CUNV, 0.024f, 1e-6f);
  EXPECT_EQ(b.CHRT, 10);
  EXPECT_EQ(b.SCL, 3);
  EXPECT_TRUE(b.IBOX);
  EXPECT_FALSE(b.IPIPE);
  EXPECT_FLOAT_EQ(b.COFQ, 2.6f);
  EXPECT_EQ(st.ctlflg.NEGCOF, 1);
  EXPECT_FLOAT_EQ(b.ELCH, 99.5f);
  EXPECT_EQ(st.bridge.IBRID, 2);
  EXPECT_EQ(b.ISC, 10);
  EXPECT_FLOAT_EQ(st.secid.SECNO, -10.0f);
  EXPECT_EQ(listing(st),
            "\n SPECIAL CULVERT\n\n"
            " SC  CUNO      CUNV      ENTLC     COFQ      RDLEN     RISE      SPAN      CULVLN"
            "    CHRT      SCL       ELCHU     ELCHD\n"
            "      3         0.024     0.50      2.60     40.00      4.00      6.00    100.00"
            "     10         3       100.00     99.00\n"
            " \n"
            " CHART 10 - BOX CULVERT; 90-DEGREE HEADWALL; CHAMFERED OR BEVELED INLET EDGES" +
                std::string(19, ' ') +
                "\n"
                " SCALE  3 - INLET EDGES BEVELED 1-IN/FT AT 33.7 DEGREES (1:1.5)" +
                std::string(33, ' ') + "\n \n");
}

TEST(CulvertRecord, RejectedRecords) {
  struct Case {
    std::initializer_list<float> f;
    const char* msg;
  } cases[] = {
      {{1.013f, 0.5f, 3, 40, 4, 6, 100, 4.1f, 100, 99}, " 5120, INCORRECT VALUE FOR FHWA CHART NUMBER"},
      {{1.013f, 0.5f, 3, 40, 4, 6, 100, 13.4f, 100, 99}, " 5125, INCORRECT VALUE FOR FHWA SCALE NUMBER"},
      {{1.013f, 0.5f, 3, 40, 4, 6, 100, 10.1f, 99, 100}, " 5110, ELCHU LESS THAN ELCHD"},
      {{1.013f, 0.5f, 3, 40, 0, 6, 100, 2.2f, 100, 99}, " 5180, RISE (SC.5) LESS THAN OR EQUAL TO ZERO"},
      {{1.013f, 0.5f, 3, 40, 4, -1, 100, 10.1f, 100, 99},
       " 5185, BOX SPAN (SC.6) LESS THAN OR EQUAL TO ZERO"},
      {{0.013f, 0.5f, 3, 40, 4, 6, 100, 10.1f, 100, 99}, " SC RECORD, FIELD 1 CUNO: FEWER THAN ONE BARREL"},
      {{1.013f, 0.5f, 3, 40, 4, 6, 1, 10.1f, 100, 99}, " SC RECORD, FIELD 7 CULVLN NOT LONGER THAN THE FALL"},
  };
  for (const Case& c : cases) {
    KorwState st;
    setup(st);
    screc(st, c.f);
    SCULV(st);
    EXPECT_EQ(st.ctlflg.IEND, 1) << c.msg;
    std::string m = c.msg;
    m.resize(63, ' ');
    EXPECT_NE(listing(st).find("\n" + m + "\n"), std::string::npos) << c.msg << "\n" << listing(st);
  }
  // A pipe needs no span; ELCHU not given takes the previous section's lowest point (5105).
  KorwState st;
  setup(st);
  screc(st, {1.013f, 0.5f, 3, 40, 3, 0, 100, 2.2f, 0, 0});
  SCULV(st);
  EXPECT_EQ(st.ctlflg.IEND, 0);
  EXPECT_TRUE(st.specbc.IPIPE);
  EXPECT_FLOAT_EQ(st.specbc.ELCHU, 98.0f);
  EXPECT_NE(listing(st).find(" 5105, VARIABLE ELCHU ON SC CARD NOT SPECIFIED"), std::string::npos);
  // Supercritical computation: 5115.
  KorwState s2;
  setup(s2);
  s2.ctlflg.IDIR = 1;
  screc(s2, {1.013f, 0.5f, 3, 40, 4, 6, 100, 10.1f, 100, 99});
  SCULV(s2);
  EXPECT_EQ(s2.ctlflg.IEND, 1);
  EXPECT_NE(listing(s2).find(" 5115, SUPERCRITICAL FLOW--SPECIAL CULVERT OPTION NOT AVAILABLE"),
            std::string::npos);
}

// The estimate: the larger headwater governs (equal: inlet); EG and WSEL from it, or WSEL from
// BLOSS; 5130/5135 when an energy lies more than 10 above the tail water.
TEST(CulvertRecord, FirstEstimate) {
  struct Case {
    float tw, bloss;
    int control;
  } cases[] = {{99.5f, 0.0f, 1}, {105.0f, 0.0f, 2}, {105.0f, 2.0f, 2}};
  for (const Case& c : cases) {
    KorwState st;
    setup(st);
    screc(st, {2.013f, 0.2f, 3, 40, 4, 6, 100, 10.1f, 100, 99});
    st.wsvals.PCWSE = c.tw;
    SCULV(st);
    st.bridge.BLOSS = c.bloss;
    SCULVE(st);
    const SPECBC& b = st.specbc;
    ASSERT_EQ(st.ctlflg.IEND, 0);
    EXPECT_EQ(b.ICNTRL, c.control) << c.tw;
    EXPECT_EQ(b.HWOC > b.HWIC, c.control == 2);
    EXPECT_FLOAT_EQ(b.ACULV, 48.0f);
    EXPECT_FLOAT_EQ(b.EGIC, 100.0f + b.HWIC);
    EXPECT_FLOAT_EQ(b.EGOC, 100.0f + b.HWOC);
    EXPECT_FLOAT_EQ(st.trialv.EG, 100.0f + std::max(b.HWIC, b.HWOC));
    EXPECT_FLOAT_EQ(st.trialv.WSEL, c.bloss > 0 ? c.tw + c.bloss : st.trialv.EG);
    // Chart 10.1, X = 150/48 = 3.125: HW = 4 (0.515 X^0.667).
    EXPECT_NEAR(b.HWIC, 4.0 * 0.515 * std::pow(150.0 / 48.0, 0.667), 1e-4);
  }
  KorwState st;
  setup(st);
  screc(st, {1.013f, 0.5f, 3, 40, 2, 2, 100, 10.1f, 100, 99});
  st.wsvals.PCWSE = 99.5f;
  SCULV(st);
  SCULVE(st);
  const std::string l = listing(st);
  EXPECT_NE(l.find(" 5130, EGIC="), std::string::npos);
  EXPECT_NE(l.find("..MAY BE TOO LARGE IF INLET CONTROLS."), std::string::npos);
}

namespace {

// A culvert section ready for the section computation: box 6 x 4, chart 10.1, two barrels,
// entrance loss 0.2.
struct Culvert {
  KorwState st;
  Culvert(float q, float tw, float eltrd, float rdlen = 50.0f, float f1 = 2.013f) {
    setup(st);
    screc(st, {f1, 0.2f, 3.0f, rdlen, 4, 6, 100, 10.1f, 100, 99});
    st.wsvals.PCWSE = tw;
    st.flowq.Q = q;
    SCULV(st);
    SCULVE(st);
    st.bridge.ELTRD = eltrd;
    st.bridge.NRD = 0;
    st.vheads.HV = 0.5f;
    st.trialv.XEG = tw + 0.1f;
  }
};

// Weir flow at the energy EG over a level road of length L free of the tail water.
double weir(double eg, double eltrd, double L) { return eg > eltrd ? 3.0 * std::pow(eg - eltrd, 1.5) * L : 0.0; }

}  // namespace

TEST(CulvertSection, WithoutWeirFlow) {
  Culvert c(300.0f, 99.5f, 9999999.0f);
  KorwState& st = c.st;
  const float eg = st.trialv.EG;
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(st.ctlflg.IEND, 3140);
  EXPECT_FLOAT_EQ(st.bridge.CLASS, 6.0f);
  EXPECT_FLOAT_EQ(st.trialv.CWSEL, eg - 0.5f);
  EXPECT_FLOAT_EQ(st.specbc.H4, eg - st.trialv.XEG);
  EXPECT_FLOAT_EQ(st.wsvals.HL, eg - st.trialv.XEG);
  EXPECT_FLOAT_EQ(st.specbc.QCULV, 300.0f);
  const std::string l = listing(st);
  EXPECT_NE(l.find("\n SPECIAL CULVERT INLET CONTROL\n EGIC = "), std::string::npos) << l;
  // The title is printed once per section.
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(listing(st), l);

  // Energy below the previous section's: 5150, EG := XEG.
  Culvert d(300.0f, 99.5f, 9999999.0f);
  d.st.trialv.XEG = d.st.trialv.EG + 1.0f;
  CWEIR(d.st, d.st.ctlflg.NEGCOF != 0);
  EXPECT_FLOAT_EQ(d.st.trialv.EG, d.st.trialv.XEG);
  EXPECT_FLOAT_EQ(d.st.specbc.H4, 0.0f);
  EXPECT_NE(listing(d.st).find(" 5150, EG OF "), std::string::npos);
}

// Inlet control (class 16) and submerged outlet control (class 17) with flow over a level
// road: the culvert discharge meets the chart (or full-barrel loss) equation at the final EG,
// and culvert plus weir carry Q within 1 %.
TEST(CulvertSection, SplitBetweenBarrelsAndRoad) {
  {
    Culvert c(900.0f, 99.5f, 104.0f);
    KorwState& st = c.st;
    ASSERT_EQ(st.specbc.ICNTRL, 1);
    ASSERT_GT(st.trialv.EG, 104.0f);
    CWEIR(st, st.ctlflg.NEGCOF != 0);
    EXPECT_EQ(st.ctlflg.IEND, 2150);
    EXPECT_FLOAT_EQ(st.bridge.CLASS, 16.0f);
    const double eg = st.trialv.EG, qc = st.specbc.QCULV;
    const double X = qc / 2.0 / 48.0;
    const double hw = X <= 3.5 ? 4.0 * 0.515 * std::pow(X, 0.667)
                               : (X >= 4.0 ? 4.0 * (0.0375 * X * X + 0.79 - 0.005) : -1.0);
    if (hw > 0) {
      EXPECT_NEAR(eg, 100.0 + hw, 1e-3);
    }
    EXPECT_NEAR(st.specbc.QWEIR, weir(eg, 104.0, 50.0), 1e-3 * st.specbc.QWEIR);
    EXPECT_NEAR(qc + weir(eg, 104.0, 50.0), 900.0, 9.0);
    EXPECT_FLOAT_EQ(st.specbc.WEIRLN, 50.0f);
    EXPECT_FLOAT_EQ(st.trialv.WSEL, st.trialv.EG);
    EXPECT_NE(listing(st).find("\n SPECIAL CULVERT INLET CONTROL + WEIR FLOW, EG ="),
              std::string::npos);
    // The next visit finishes the section from EG.
    CWEIR(st, st.ctlflg.NEGCOF != 0);
    EXPECT_EQ(st.ctlflg.IEND, 3140);
    EXPECT_FLOAT_EQ(st.trialv.CWSEL, st.trialv.EG - 0.5f);
  }
  {
    // Tail water 104 over the crown of the outlet (99 + 4), road at 106, rough barrels.
    Culvert c(700.0f, 104.0f, 106.0f, 50.0f, 2.04f);
    KorwState& st = c.st;
    ASSERT_EQ(st.specbc.ICNTRL, 2);
    CWEIR(st, st.ctlflg.NEGCOF != 0);
    EXPECT_EQ(st.ctlflg.IEND, 2150);
    EXPECT_FLOAT_EQ(st.bridge.CLASS, 17.0f);
    const double eg = st.trialv.EG, qb = st.specbc.QCULV / 2.0;
    const double A = 24.0, R = 1.2, hv = qb * qb / (A * A * 2 * g);
    const double loss = (1.2 + 100 * 0.04 * 0.04 * 2 * g / (1.486 * 1.486) / std::pow(R, 4.0 / 3.0)) * hv;
    EXPECT_NEAR(eg, 104.0 + loss, 1e-3);
    EXPECT_NEAR(st.specbc.QCULV + weir(eg, 106.0, 50.0), 700.0, 7.0);
  }
}

// A road profile lying wholly above ELTRD: ELTRD is raised to its lowest point (message kept)
// and the whole discharge decides again; here the culvert carries it all.
TEST(CulvertSection, TopOfRoadBelowTheRoadProfile) {
  Culvert c(900.0f, 99.5f, 104.0f);
  KorwState& st = c.st;
  const float eg = st.trialv.EG;
  st.bridge.NRD = 4;
  const float sta[] = {0, 10, 20, 30}, el[] = {eg + 3, eg + 1, eg + 1, eg + 3};
  for (int i = 0; i < 4; ++i) st.bridge.RDST[i + 1] = sta[i], st.bridge.RDEL[i + 1] = el[i];
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(st.ctlflg.IEND, 3140);
  EXPECT_FLOAT_EQ(st.bridge.ELTRD, eg + 1);
  EXPECT_FLOAT_EQ(st.bridge.CLASS, 6.0f);
  EXPECT_FLOAT_EQ(st.specbc.QCULV, 900.0f);
  EXPECT_FLOAT_EQ(st.trialv.EG, eg);
  EXPECT_NE(listing(st).find(" **ERROR** ELTRD .LT. MIN ROAD ELEV, ELTRD SET EQUAL TO MIN ROAD ELEV"),
            std::string::npos);
}

// A pipe just over its full-flow capacity with the tail water near the crown: the profile
// from the outlet steps the wrong way (5165). At the record the job is dumped (IEND 1); at
// the section computation the culvert ends with code 3785.
TEST(CulvertSection, BarrelProfileFailure) {
  const float q = 21.9f, tw = 99.0f + 0.995f * 3.0f;
  KorwState st;
  setup(st);
  screc(st, {1.013f, 0.5f, 3, 40, 3, 0, 1000, 1.1f, 100, 99});
  st.wsvals.PCWSE = tw;
  st.flowq.Q = q;
  SCULV(st);
  ASSERT_EQ(st.ctlflg.IEND, 0);
  SCULVE(st);
  EXPECT_EQ(st.ctlflg.IEND, 1);
  EXPECT_NE(listing(st).find("\n\n 5165, CULVERT BACKWATER, STEP < 0; JOB DUMPED\n\n"),
            std::string::npos);

  // The first road trial A sqrt(2g (ELTRD - TW)) is that same discharge.
  st.ctlflg.IEND = 0;
  st.specbc.ICNTRL = 2;
  st.bridge.ELTRD = tw + std::pow(q / (M_PI * 9.0 / 4.0), 2.0) / (2.0 * g);
  st.trialv.EG = tw + 2.0f;
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(st.ctlflg.IEND, 3785);
}

// Metric barrels: a box 2 x 1.5 under a level road; the split meets Q within 1 %.
TEST(CulvertSection, MetricSplit) {
  KorwState st;
  setup(st, true);
  screc(st, {1.013f, 0.2f, 1.7f, 20.0f, 1.5f, 2.0f, 30.0f, 8.1f, 100.0f, 99.7f});
  st.wsvals.PCWSE = 99.9f;
  st.flowq.Q = 40.0f;
  SCULV(st);
  SCULVE(st);
  ASSERT_EQ(st.ctlflg.IEND, 0);
  st.bridge.ELTRD = 102.5f;
  st.bridge.NRD = 0;
  st.trialv.XEG = 100.0f;
  ASSERT_GT(st.trialv.EG, 102.5f);
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(st.ctlflg.IEND, 2150);
  EXPECT_FLOAT_EQ(st.bridge.CLASS, st.specbc.ICNTRL == 1 ? 16.0f : 17.0f);
  const double w = 1.7 * std::pow(st.trialv.EG - 102.5, 1.5) * 20.0;
  EXPECT_NEAR(st.specbc.QWEIR, w, 1e-3 * w);
  EXPECT_NEAR(st.specbc.QCULV + w, 40.0, 0.4);
}

// A road so long that one step of the energy in its last digit moves the weir flow by more
// than 1 % of Q: the trials run out (5155), the last trial stands as a weir solution.
TEST(CulvertSection, SplitTrialsRunOut) {
  Culvert c(900.0f, 99.5f, 104.0f, 1.0e9f);
  KorwState& st = c.st;
  CWEIR(st, st.ctlflg.NEGCOF != 0);
  EXPECT_EQ(st.ctlflg.IEND, 2150);
  const std::string l = listing(st);
  EXPECT_NE(l.find(" 5155, 20 TRIALS OF QWEIR NOT ENOUGH; POSSIBLY INVALID\n FINAL QWEIR + QCULV = "),
            std::string::npos) << l;
  EXPECT_NE(l.find(" DOES NOT EQUAL ACTUAL Q =       900.\n\n"), std::string::npos);
}

// Inlet control with the tail water 0.05 below a level road: the road discharge search
// starts from a tiny orifice guess and gives up low (5175), so the first split trials leave
// the energy below the road. Such a trial carries nothing over the road and narrows the
// bracket, and the split still ends.
TEST(CulvertSection, TrialsBelowTheRoadCount) {
  Culvert c(1200.0f, 116.34f, 116.39f);
  KorwState& st = c.st;
  st.specbc.ICNTRL = 1;
  CWEIR(st, false);
  EXPECT_EQ(st.ctlflg.IEND, 2150);
  EXPECT_FLOAT_EQ(st.bridge.CLASS, 16.0f);
  EXPECT_NE(listing(st).find(" 5175, 20 TRIALS OF QELTRD NOT ENOUGH;"), std::string::npos);
  EXPECT_GT(st.trialv.EG, 116.39f);
  EXPECT_NEAR(st.specbc.QCULV + st.specbc.QWEIR, 1200.0f, 12.0f);
}

// One small pipe at a high head: the road discharge search lands within 0.5 of Q, so the
// culvert carries all of it (class 7, outlet control) and EG stays the culvert's.
TEST(CulvertSection, RoadDischargeIsTheWholeFlow) {
  KorwState st;
  setup(st);
  screc(st, {1.013f, 0.5f, 3, 40, 1, 0, 100, 1.1f, 100, 99.9f});
  st.wsvals.PCWSE = 99.5f;
  st.flowq.Q = 12.0f;
  SCULV(st);
  SCULVE(st);
  const float eg = st.trialv.EG;
  st.bridge.ELTRD = eg - 0.05f;
  st.bridge.NRD = 0;
  st.trialv.XEG = 99.6f;
  CWEIR(st, false);
  EXPECT_EQ(st.ctlflg.IEND, 3140);
  EXPECT_EQ(st.specbc.ICNTRL, 2);
  EXPECT_FLOAT_EQ(st.bridge.CLASS, 7.0f);
  EXPECT_FLOAT_EQ(st.trialv.EG, eg);
  EXPECT_FLOAT_EQ(st.specbc.QCULV, 12.0f);
  EXPECT_FLOAT_EQ(st.specbc.QWEIR, 0.0f);
}
