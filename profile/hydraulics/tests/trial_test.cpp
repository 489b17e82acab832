// Critical-depth search, slope-area trials, interpolated sections and the results store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "deckrun.h"
#include "hydfix.h"
#include "profile/control/intsec.h"
#include "profile/hydraulics/dc.h"
#include "profile/hydraulics/energy.h"
#include "profile/hydraulics/slara.h"
#include "profile/reports/savsec.h"

using namespace korw;
using namespace hydfix;

using deckrun::listing;

// A search that runs out of trials hands on no critical water surface: the section goes on
// with its best trial, the switch stays clear and no further search is made.
TEST(Critical, FailedSearchIsNotTakenAsFound) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  start_profile(st, -1.0f, 105.0f, 1000.0f);
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
  st.critd.IDC = 79;  // the next call is the 80th
  st.critd.ICREQ = 1;
  st.subwrk.WSFRST = 105.0f;
  st.trialv.WSEL = 104.0f;
  st.jobctl.IGTOS = 5;
  st.jobctl.IGTOL = 3;
  MAINE(st);
  EXPECT_EQ(st.jobctl.IGTOS, 3);
  EXPECT_EQ(st.jobctl.IGTOL, 5);
  EXPECT_EQ(st.ctlflg.ICRIT, 0);
  EXPECT_EQ(st.wsvals.CRIWS, 0.0f);
  EXPECT_EQ(st.critd.ICREQ, 0);
  EXPECT_EQ(st.trialv.WSEL, 105.0f);
}

TEST(Critical, DcStepsAndFlatEnergyIsFoundAtOnce) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
  st.ctlflg.IEBAL = 0;
  st.subwrk.WSFRST = 110.0f;
  st.trialv.WSEL = 110.0f;
  st.critd.ALLDC = 2.5f;
  st.vheads.HV = 0.0f;
  DC(st);  // start: base at the first trial, step 5 percent of the depth
  EXPECT_EQ(st.ctlflg.IEND, kDcEval);
  EXPECT_FLOAT_EQ(st.critd.HINC, 0.5f);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 110.0f);
  // three equal energies: found at once
  for (int k = 0; k < 3 && st.ctlflg.IEND == kDcEval; ++k) {
    st.vheads.HV = 120.0f - st.trialv.WSEL;  // energy 120 whatever the trial
    DC(st);
  }
  EXPECT_EQ(st.ctlflg.IEND, kDcFound);
  // falling energies move the trial to 1.5 times the depth
  st.critd.ITYDC = 0;
  st.critd.IDC = 0;
  st.trialv.WSEL = 110.0f;
  DC(st);
  for (int k = 0; k < 3; ++k) {
    st.vheads.HV = -2.0f * st.trialv.WSEL;  // energy falls as the trial rises
    DC(st);
  }
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 115.0f);
}

TEST(SlopeArea, FirstTrialsAndAcceptance) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.ctlflg.ISTRSL = 10;
  st.ctlflg.IEBAL = 0;
  st.wsvals.SLOPE = 0.0004f;
  st.flowq.Q = 1000.0f;
  st.wsvals.ICOUNT = 1;
  st.trialv.WSEL = 105.0f;
  // conveyance within 1 percent: accepted at once
  st.flows.TQ = 1000.0f / (100.0f * 0.02f) * 1.005f;
  st.ctlflg.IEND = kSlaCheck;
  SLARA(st);
  EXPECT_EQ(st.ctlflg.IEND, kSlaDone);
  EXPECT_EQ(st.wsvals.ICOUNT, 1);
  EXPECT_EQ(st.ctlflg.ISLPA, 10);
  // carrying too much: 2 down; then an unchanged QCOMP: 2 up
  st.flows.TQ = 1000.0f;
  st.ctlflg.IEND = kSlaCheck;
  SLARA(st);
  EXPECT_EQ(st.ctlflg.IEND, kSlaEval);
  EXPECT_EQ(st.wsvals.ICASE, 11);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 103.0f);
  st.ctlflg.IEND = kSlaCheck;
  SLARA(st);
  EXPECT_EQ(st.wsvals.ICASE, 10);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 105.0f);
}

TEST(SlopeArea, CriticalHandOverOnALaterSectionIgnoresTheStartSurface) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.ctlflg.ISTRSL = 10;
  st.ctlflg.IEBAL = 10;  // not the first section
  st.wsvals.WSSLA = 50.0f;
  st.flowq.QC = 1000.0f;
  st.subwrk.WSFRST = 108.0f;
  st.trialv.WSEL = 104.0f;
  st.trialv.EG = 110.0f;
  st.vheads.HV = 1.0f;
  st.ctlflg.IEND = kSlaCrit;
  SLARA(st);
  EXPECT_EQ(st.ctlflg.ICRIT, 10);
  EXPECT_FLOAT_EQ(st.wsvals.CRIWS, 104.0f);
  EXPECT_EQ(st.ctlflg.IEND, kSlaEval);
  EXPECT_EQ(st.wsvals.ICASE, 16);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 108.0f);
}

TEST(Interpolation, PassesRaiseStretchAndRestore) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.prtctl.LPRNT = 0;
  st.secid.SECNO = 7.5f;
  st.xsect.ELMINP = 100.0f;
  st.xsect.ELMIN = 102.0f;
  st.areas.ACH = 200.0f;
  st.areas.PACHS = 200.0f;
  st.qsplit.PQ = 900.0f;
  st.intctl.KINT = 0;
  st.intctl.NINT = 1;
  float rprev = 0.0f, elstep = 0.0f, Q = 1000.0f;
  INTSEC(st, rprev, elstep, Q);
  EXPECT_FLOAT_EQ(st.secadj.PXSECE, -1.0f);
  EXPECT_FLOAT_EQ(st.secadj.PXSECR, 1.0f);
  EXPECT_FLOAT_EQ(st.secid.SECNO, 1.01f);
  EXPECT_FLOAT_EQ(Q, 950.0f);
  EXPECT_NE(listing(st).find(" 1645 INT SEC ADDED BY RAISING SEC      7.50,  -1.000 FT AND MULTIPLYING BY   1.000"),
            std::string::npos);
  st.qsplit.PQ = 950.0f;  // the hand-over of the interpolated section
  st.xsect.ELMIN = 101.0f;
  INTSEC(st, rprev, elstep, Q);
  EXPECT_FLOAT_EQ(st.secadj.PXSECE, 1.0f);
  EXPECT_FLOAT_EQ(st.secid.SECNO, 7.5f);
  EXPECT_FLOAT_EQ(Q, 1000.0f);
}

TEST(Interpolation, EmptyChannelAreaGivesNoStretch) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.areas.ACH = 0.0f;
  st.areas.PACHS = 300.0f;
  st.intctl.NINT = 2;
  float rprev = 0.0f, elstep = 0.0f, Q = 10.0f;
  INTSEC(st, rprev, elstep, Q);
  EXPECT_FLOAT_EQ(st.secadj.PXSECR, 1.0f);
  st.areas.ACH = 100.0f;  // this section's channel a third of the previous one
  st.intctl.KINT = 0;
  INTSEC(st, rprev, elstep, Q);
  EXPECT_FLOAT_EQ(st.secadj.PXSECR, 1.0f + 2.0f / 3.0f * 2.0f);
}

// The natural-profile table holds 800 sections; the message comes with the 801st.
TEST(ResultsStore, LimitMessageForTheFirstSectionBeyondTheTable) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.prtctl.LPRNT = 0;
  float cum = 0.0f;
  st.secid.ISECN = 800;
  st.secid.SECNO = 800.0f;
  st.trialv.CWSEL = 12.5f;
  SAVSEC(st, 10, 0.001f, 0, -1, cum, 0, 0, false);
  EXPECT_EQ(listing(st).find("3649"), std::string::npos);
  EXPECT_FLOAT_EQ(st.resbuf.RES[2][800], 12.5f);
  st.secid.ISECN = 801;
  SAVSEC(st, 10, 0.001f, 0, -1, cum, 0, 0, false);
  EXPECT_NE(listing(st).find("   3649 NUMBER SECTIONS EXCEED LIMIT"), std::string::npos);
}

// The next trial may change the depth by at most half.
TEST(NextTrial, FiftyPercentClamp) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.xsect.ELMIN = 100.0f;
  st.wsvals.TRIAL = 1.0f;
  st.trialv.WSEL = 104.0f;   // depth 4
  st.trialv.CWSEL = 120.0f;  // mean 112: depth 12 > 1.5 * 4
  st.jobctl.IGTOS = 5;
  NXTRL(st);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 106.0f);
  EXPECT_EQ(st.wsvals.ICASE, 10);
  st.wsvals.TRIAL = 2.0f;  // secant through (104 -> 120) and (106 -> 130) points to 100
  st.trialv.CWSEL = 130.0f;
  NXTRL(st);
  EXPECT_EQ(st.wsvals.ICASE, 10);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 103.0f);  // falling: half of the depth 6
}

// After 20 trials with the critical water surface known and no trial energy above the
// critical energy, the section is taken at critical depth, once more and without trials.
TEST(NextTrial, TwentyTrialsTakeCriticalOrRestartTheSearch) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  load_section(st, 2.0f, trapezoid(20, 2, 15, 100), 500, 500, 500);
  st.ctlflg.IEBAL = 10;
  st.ctlflg.ICRIT = 10;
  st.wsvals.CRIWS = 103.7f;
  st.critd.EGCRI = 105.5f;
  st.wsvals.EGMAX = 105.0f;
  st.wsvals.TRIAL = 20.0f;
  st.jobctl.IGTOS = 5;
  st.jobctl.IGTOL = 5;
  MAINE(st);
  EXPECT_FLOAT_EQ(st.trialv.WSEL, 103.7f);
  EXPECT_EQ(st.ctlflg.IACPT, 1);
  EXPECT_EQ(st.jobctl.IGTOS, 3);
  EXPECT_EQ(st.jobctl.IGTOL, 5);
  // without a critical water surface the search is started
  st.ctlflg.ICRIT = 0;
  st.ctlflg.IACPT = 0;
  st.jobctl.IGTOS = 5;
  st.jobctl.IGTOL = 5;
  MAINE(st);
  EXPECT_EQ(st.critd.ICREQ, 1);
  EXPECT_EQ(st.jobctl.IGTOS, 3);
  EXPECT_EQ(st.jobctl.IGTOL, 2);
}

// The starting water surface from the JR rating: the profile's first section interpolates in
// the first NINT(STRT) pairs at its discharge (beyond the last pair used, the end interval
// goes on), never in pairs that were not read; a later section ignores the rating.
TEST(StartingRating, UsesTheFirstStrtPairsAtTheFirstSectionOnly) {
  struct Case {
    float strt;
    int npairs;
    double ws;
  };
  // pairs (300, 101.5) (500, 102.5) (800, 110.0); discharge 650
  const Case cases[] = {
      {2.0f, 3, 102.5 + 150.0 / 200.0 * 1.0},  // two pairs: extended past 500
      {3.0f, 3, 102.5 + 150.0 / 300.0 * 7.5},  // all three
      {5.0f, 3, 102.5 + 150.0 / 300.0 * 7.5},  // STRT beyond the pairs read: those read
      {2.6f, 3, 102.5 + 150.0 / 300.0 * 7.5},  // NINT(2.6) = 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strt);
    KorwState st;
    setup(st, false, 2, 0.035f, 0.035f, 0.035f);
    start_profile(st, c.strt, 0.0f, 650.0f);
    const float q[] = {0, 300, 500, 800}, el[] = {0, 101.5f, 102.5f, 110.0f};
    for (int i = 1; i <= c.npairs; ++i) {
      st.rating.QJR[i] = q[i];
      st.rating.ELJR[i] = el[i];
    }
    st.rating.NJR = c.npairs;
    // wide flat channel, deep enough to stay subcritical at every starting surface here
    load_section(st, 1.0f, trapezoid(100, 2, 20, 98), 0, 0, 0);
    ASSERT_EQ(run_section(st), 2);
    EXPECT_NEAR(st.trialv.CWSEL, c.ws, 1e-3);
    EXPECT_EQ(st.ctlflg.ISTRSL, 0);  // no slope-area start after a rating start
    // the next section is balanced against the first, not set from the rating
    load_section(st, 2.0f, trapezoid(100, 2, 20, 98.5f), 500, 500, 500);
    ASSERT_EQ(run_section(st), 2);
    EXPECT_GT(st.trialv.CWSEL, c.ws);
    EXPECT_LT(st.trialv.CWSEL, c.ws + 0.6);
  }
}

// The notes of an interpolated section stay off the given section: its results record gets the
// flags its own records raised (here 32, a water surface from X5), not the warnings of the
// interpolated sections computed in between.
TEST(Interpolation, NotesOfInterpolatedSectionsDoNotReachTheGivenSection) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.prtctl.LPRNT = 0;  // warnings (and their flags) are made at print level 0
  st.rundat.LPRNTJ = 0;
  st.intctl.HVINS = 0.05f;
  start_profile(st, 0.0f, 106.0f, 3000.0f);
  load_section(st, 1.0f, trapezoid(100, 2, 15, 100), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  st.secid.CASE = 32;  // raised by the X5 record of section 2
  load_section(st, 2.0f, trapezoid(30, 2, 15, 100.5f), 600, 600, 600);
  ASSERT_EQ(run_section(st), 3);  // velocity head jumps: interpolated sections first
  ASSERT_GE(st.intctl.NINT, 1);
  // first interpolated pass as the record loop makes it (the geometry stays as it is here;
  // the conveyance still changes far more than the 0.7..1.4 range: warning 3302)
  float rprev = 0.0f, elstep = 0.0f, Q = st.flowq.Q;
  INTSEC(st, rprev, elstep, Q);
  st.flowq.Q = Q;
  st.xsect.ELMINP = st.xsect.ELMIN;
  st.wsvals.SBWS = 0.0f;
  st.ctlflg.ISLPA = 0;
  st.trialv.WSEL = 0.0f;
  ASSERT_EQ(run_section(st), 2);
  ASSERT_NE(listing(st).find(" 3302 WARNING:  CONVEYANCE CHANGE"), std::string::npos);
  EXPECT_EQ(st.secid.CASE, 32);
}
