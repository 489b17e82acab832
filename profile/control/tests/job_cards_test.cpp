// The job-record readers J1 to J6, JR, JS and Z3: stored values, limits and messages, and
// the clear stop on a field that is not a number.
#include "profile/control/jcards.h"
#include "profile/control/tests/job_fixture.h"

namespace korw::test {
namespace {

CardImage img(const std::string& text, int32_t recno = 7) {
  CardImage c;
  c.text = card80(text);
  c.recno = recno;
  return c;
}

class Readers : public ::testing::Test {
 protected:
  Deck d{{}};
  KorwState& s = d.st();
  void SetUp() override { INIJOB(s); }
  std::vector<std::string> lst() { return d.listing(); }
};

TEST_F(Readers, J1DischargeFactorUnitsAndDirection) {
  J1CARD(s, img(card("J1", {"-1", "2", "1", "3", "-1", "1", "", "500", "100.5"})));
  EXPECT_FLOAT_EQ(s.flowq.Q, 500.001f);
  EXPECT_FLOAT_EQ(s.jobctl.QNEXT, 500.001f);
  EXPECT_FLOAT_EQ(s.prfctl.QP, 500.001f);
  EXPECT_FLOAT_EQ(s.jobctl.ECHOSW, 1.0f);
  EXPECT_EQ(s.qsplit.INQ, 2);
  EXPECT_EQ(s.ctlflg.NINV, 1);
  EXPECT_EQ(s.ctlflg.IDIR, 1);  // 3 is a supercritical run, stored as 1
  EXPECT_FLOAT_EQ(s.wsvals.STRT, -1.0f);
  EXPECT_EQ(s.phycon.METRIC, 1);
  EXPECT_FLOAT_EQ(s.phycon.G, 9.82f);
  EXPECT_FLOAT_EQ(s.phycon.XMANC, 1.0f);
  EXPECT_FLOAT_EQ(s.intctl.HVINS, 0.0f);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 100.5f);
  EXPECT_FLOAT_EQ(s.prfctl.WSELP, 100.5f);
  EXPECT_EQ(s.jobctl.JQCON, 1);

  J1CARD(s, img(card("J1", {"-2", "", "", "-1", "", "", ".3", "500", "", "2"})));
  EXPECT_FLOAT_EQ(s.flowq.Q, 1000.001f);
  EXPECT_FLOAT_EQ(s.jobctl.ECHOSW, 0.0f);
  EXPECT_EQ(s.ctlflg.IDIR, 1);
  EXPECT_EQ(s.phycon.METRIC, 0);
  EXPECT_FLOAT_EQ(s.phycon.G, 32.2f);
  EXPECT_FLOAT_EQ(s.intctl.HVINS, 0.3f);
  J1CARD(s, img(card("J1", {"", "", "", "0"})));
  EXPECT_EQ(s.ctlflg.IDIR, 0);
  EXPECT_FLOAT_EQ(s.jobctl.ECHOSW, 1.0f);  // blank ICHECK switches the data listing on
}

struct J2Case {
  const char* name;
  std::vector<std::string> fields;
  int ibw;
  bool negibw;
  float fn, fn2, alldc;
  int idcall, itrace, iflod;
};

void PrintTo(const J2Case& c, std::ostream* os) { *os << c.name; }

class J2Fields : public ::testing::TestWithParam<J2Case> {};

TEST_P(J2Fields, Stored) {
  const J2Case& c = GetParam();
  Deck d({});
  KorwState& s = d.st();
  INIJOB(s);
  J2CARD(s, img(card("J2", c.fields)));
  EXPECT_EQ(s.citab.IBW, c.ibw);
  EXPECT_EQ(s.jobctl.NEGIBW, c.negibw);
  EXPECT_FLOAT_EQ(s.ntable.FN, c.fn);
  EXPECT_FLOAT_EQ(s.ntable.FN2, c.fn2);
  EXPECT_FLOAT_EQ(s.critd.ALLDC, c.alldc);
  EXPECT_EQ(s.ctlflg.IDCALL, c.idcall);
  EXPECT_EQ(s.prtctl.ITRACE, c.itrace);
  EXPECT_EQ(s.flodat.IFLOD, c.iflod);
}

INSTANTIATE_TEST_SUITE_P(
    J2, J2Fields,
    ::testing::Values(
        J2Case{"defaults", {"1"}, 6, false, 1.0f, 1.0f, 2.5f, 0, 0, 0},
        J2Case{"negative_ibw", {"1", "", "", "", "", "", "", "-3"}, 6, true, 1, 1, 2.5f, 0, 0, 0},
        J2Case{"ibw_above_ten", {"1", "", "", "", "", "", "", "12"}, 10, false, 1, 1, 2.5f, 0, 0, 0},
        J2Case{"ibw_eight", {"1", "", "", "", "", "", "", "8"}, 8, false, 1, 1, 2.5f, 0, 0, 0},
        J2Case{"negative_fn", {"1", "", "", "", "", "-1.2"}, 6, false, 1.2f, 1.0f, 2.5f, 0, 0, 0},
        J2Case{"positive_fn", {"1", "", "", "", "", "1.1"}, 6, false, 1.1f, 1.1f, 2.5f, 0, 0, 0},
        J2Case{"alldc_minus_one", {"1", "", "", "", "", "", "-1"}, 6, false, 1, 1, 2.5f, 1, 0, 0},
        J2Case{"alldc_minus_three", {"1", "", "", "", "", "", "-3"}, 6, false, 1, 1, 3.0f, 1, 0, 0},
        J2Case{"alldc_given", {"1", "", "", "", "", "", "2.6"}, 6, false, 1, 1, 2.6f, 0, 0, 0},
        J2Case{"trace_fifteen",
               {"1", "", "", "", "", "", "", "", "", "15"}, 6, false, 1, 1, 2.5f, 0, 0, 1},
        J2Case{"trace_two", {"1", "", "", "", "", "", "", "", "", "2"}, 6, false, 1, 1, 2.5f, 0, 2, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Readers, J4OddCountDropsTheLastSection) {
  J4CARD(s, img(card("J4", {"1", "2", "3", "4", "5", "6", "7", "8", "9"})));
  EXPECT_EQ(s.j3code.NJ4, 8);
  EXPECT_FLOAT_EQ(s.reachp.RCH[8], 8.0f);
  const auto l = lst();
  EXPECT_EQ(count_containing(l, " ODD NUMBER OF CROSS SECTIONS SPECIFIED ON J4 RECORD,"), 1);
  EXPECT_EQ(count_containing(l, " LAST SECTION ON J4 RECORD DROPPED"), 1);
  EXPECT_EQ(count_containing(l, " J4                      *************ROUTING REACHES*************"),
            1);
  // Pairs of the record: 2X,' ** ',F10.3,1X,F10.3, then 4(' ** ',F10.3,1X,F10.3).
  EXPECT_EQ(count_containing(l, "   **      1.000      2.000 **      3.000      4.000 **      "
                                "5.000      6.000 **      7.000      8.000"),
            1);
}

TEST_F(Readers, J4StopsAtOneHundredSections) {
  for (int r = 0; r < 11; ++r) J4CARD(s, img(card("J4", std::vector<std::string>(10, "1"))));
  EXPECT_EQ(s.j3code.NJ4, 100);
  EXPECT_EQ(count_containing(lst(), " NUMBER OF CROSS SECTIONS ON J4 CARDS EXCEED 100"), 1);
}

TEST_F(Readers, J5SingleRequestedSectionAndLimit) {
  J5CARD(s, img(card("J5", {"2", "0", "12.5"})));
  EXPECT_EQ(s.prtctl.LPRNT, 2);
  EXPECT_EQ(s.rundat.LPRNTJ, 2);
  EXPECT_FLOAT_EQ(s.seclst.SLST[1], 12.5f);
  EXPECT_EQ(s.seclst.NSLST, 0);

  Deck d2({});
  KorwState& t = d2.st();
  INIJOB(t);
  J5CARD(t, img(card("J5", {"0", "200", "1", "2", "3", "4", "5", "6", "7", "8"})));
  EXPECT_EQ(t.seclst.NSLST, 8);
  for (int r = 0; r < 10; ++r) J5CARD(t, img(card("J5", std::vector<std::string>(10, "9"))));
  EXPECT_EQ(t.seclst.NSLST, 100);
  EXPECT_EQ(count_containing(d2.listing(), " NUMBER OF CROSS SECTIONS ON J5 CARDS EXCEED 100"), 1);
}

TEST_F(Readers, J6RiverMilesAndDefaults) {
  J6CARD(s, img(card("J6", {"3", "1", "", "2.5", "1"})));
  EXPECT_EQ(s.wsvals.IHLEQ, 3);
  EXPECT_EQ(s.rundat.IHLEQJ, 3);
  EXPECT_EQ(s.unitbl.ICOPY, 1);
  EXPECT_FLOAT_EQ(s.wsvals.SUBDIV, 5.0f);
  EXPECT_FLOAT_EQ(s.jobctl.STRTDS, 2.5f * 5280.0f);
  EXPECT_TRUE(s.jobctl.RMILSW);
  EXPECT_EQ(s.jobctl.IJ6, 1);
  s.phycon.METRIC = 1;
  J6CARD(s, img(card("J6", {"", "", "-2", "2.5", "1"})));
  EXPECT_FLOAT_EQ(s.jobctl.STRTDS, 2500.0f);
  EXPECT_FLOAT_EQ(s.wsvals.SUBDIV, 0.0f);
  J6CARD(s, img(card("J6", {"", "", "3", "2.5", "0"})));
  EXPECT_FLOAT_EQ(s.jobctl.STRTDS, 2.5f);
  EXPECT_FALSE(s.jobctl.RMILSW);
  EXPECT_FLOAT_EQ(s.wsvals.SUBDIV, 3.0f);
}

TEST_F(Readers, JRNeedsAStartingRatingAndDropsUnmatchedDischarges) {
  s.wsvals.STRT = 1.0f;
  JRCARD(s, img(card("JR", {"100", "10", "200", "11"})));
  EXPECT_EQ(s.rating.NJR, 0);
  EXPECT_EQ(count_containing(lst(), "RATING CURVE DATA"), 0);

  s.wsvals.STRT = 3.0f;
  JRCARD(s, img(card("JR", {"100", "10", "200"})));
  EXPECT_EQ(s.rating.NJR, 1);
  EXPECT_FLOAT_EQ(s.rating.QJR[1], 100.0f);
  EXPECT_FLOAT_EQ(s.rating.ELJR[1], 10.0f);
  const auto l = lst();
  EXPECT_EQ(count_containing(l, " JR                            **************RATING CURVE DATA"
                                "**************"),
            1);
  EXPECT_EQ(count_containing(l, "  NO MATCHING WATER SURFACE ELEVATION FOR DISCHARGE OF     200."), 1);
}

TEST_F(Readers, JRStopsAtTwentyPairs) {
  s.wsvals.STRT = 20.0f;
  for (int r = 0; r < 5; ++r) {
    std::vector<std::string> f;
    for (int p = 0; p < 5; ++p) {
      f.push_back(std::to_string(100 * (5 * r + p + 1)));
      f.push_back(std::to_string(5 * r + p + 1));
    }
    JRCARD(s, img(card("JR", f)));
  }
  EXPECT_EQ(s.rating.NJR, 20);
  EXPECT_FLOAT_EQ(s.rating.QJR[20], 2000.0f);
  EXPECT_FLOAT_EQ(s.rating.ELJR[20], 20.0f);
  EXPECT_EQ(count_containing(lst(), "  NO MORE THAN 20 ELEVATION-DISCHARGE PAIRS ALLOWED ON JR RECORDS"),
            1);
}

TEST_F(Readers, JSAssumedDischargesHeldToTheLocationTable) {
  JSCARD(s, img(card("JS", {"3", "10", "20", "30"})));
  EXPECT_EQ(s.prfctl.NJS, 3);
  EXPECT_EQ(s.prfctl.NITER, -1);
  EXPECT_FLOAT_EQ(s.prfctl.SPL[1].QA, 10.0f);
  EXPECT_FLOAT_EQ(s.prfctl.SPL[3].QA, 30.0f);
  EXPECT_EQ(count_containing(lst(), " JS    **********ASSUMED DISCHARGES FOR SPLIT FLOW**********"), 1);
  for (int r = 0; r < 12; ++r) JSCARD(s, img(card("JS", std::vector<std::string>(10, "5"))));
  EXPECT_EQ(s.prfctl.NJS, kMaxSpl);  // values past location 100 are not kept
}

TEST_F(Readers, Z3CurveKinds) {
  Z3CARD(s, img(card("Z3", {"5"})));
  EXPECT_EQ(s.vltpth.IZ3A, 1);
  EXPECT_EQ(s.vltpth.IZ3B, 2);
  Z3CARD(s, img(card("Z3", {"1", "2"})));
  EXPECT_EQ(s.vltpth.IZ3A, 2);
  EXPECT_EQ(s.vltpth.IZ3B, 1);
  EXPECT_EQ(s.vltpth.IZ3C, 2);
  Z3CARD(s, img(card("Z3")));
  EXPECT_EQ(s.vltpth.IZ3A, 1);
  EXPECT_EQ(count_containing(lst(), " Z3   KORVLT PAIRED --DATA-- CURVES"), 3);
}

TEST_F(Readers, TextInANumericFieldStopsWithTheRecordAndColumns) {
  try {
    J1CARD(s, img(card("J1", {"", "", "", "", "", "", "", "5OO"}), 12));
    FAIL() << "no stop";
  } catch (const kor::ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.message.find("RECORD 12 OF THE INPUT DECK, FIELD 8 (COLUMNS 57-64) IS NOT A "
                                "NUMBER: \"     5OO\""),
              std::string::npos)
        << stop.message;
    EXPECT_EQ(stop.message.substr(stop.message.size() - 16), "\nProgram aborted");
  }
  EXPECT_EQ(count_containing(lst(), " *** RECORD 12 OF THE INPUT DECK, FIELD 8 (COLUMNS 57-64)"), 1);
}

TEST(CardFields, DecodeAsTheDeckFormatReadsThem) {
  Deck d({});
  const std::string c = card80(card("X1", {"100", "1.5E2", "7.5", "-3."}));
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 1, 1), 100.0f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 2, 1), 150.0f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 3, 1), 7.5f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 4, 1), -3.0f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 10, 1), 0.0f);
  EXPECT_TRUE(card_blank(c, 9));
  EXPECT_FALSE(card_blank(c, 1));
}

}  // namespace
}  // namespace korw::test
