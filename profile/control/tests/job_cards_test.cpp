// The job-record readers J1 to J6, JR, JS and Z3: stored values, limits and messages, and
// the clear stop on a field that is not a number.
#include <cstring>
#include <random>

#include "lib/stop.h"
#include "profile/control/cardio.h"
#include "profile/control/jcards.h"
#include "profile/control/tests/job_fixture.h"

namespace korw::test {
namespace {

// The record number ends up in the text of a stop: the test with a bad discharge field passes 12
// and looks for RECORD 12.
CardImage img(const std::string& text, int32_t recno = 7) {
  CardImage c;
  c.text = card80(text);
  c.recno = recno;
  return c;
}

class Readers : public ::testing::Test {
 protected:
  // s refers into d, so d has to stay declared before it. GoogleTest builds a new fixture for each
  // test, so a deck and its listing are never carried from one test to the next.
  Deck d{{}};
  KorwState& s = d.st();
  void SetUp() override { INIJOB(s); }
  // The listing accumulates over the calls of one test, so a count taken late includes the lines
  // of earlier cards.
  std::vector<std::string> lst() { return d.listing(); }
};

// Three cards go through the same state, so the later ones also show that a value set by an
// earlier card is replaced and does not linger.
TEST_F(Readers, J1DischargeFactorUnitsAndDirection) {
  J1CARD(s, img(card("J1", {"-1", "2", "1", "3", "-1", "1", "", "500", "100.5"})));
  // The reader stores field 8 times the factor in field 10, plus 0.001. A blank factor counts as
  // 1, giving 500.001; the next card has factor 2 and gives 500 * 2 + 0.001 = 1000.001. The float
  // comparison is tight enough to notice a lost 0.001.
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

  // A direction of -1 is stored as 1 too, and the blank field 6 must bring METRIC and G back from
  // the metric values that the first card left.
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

// One J2 card and what it must leave in the state. fn and fn2 are separate because a negative
// field 6 changes only the first of them.
struct J2Case {
  const char* name;
  std::vector<std::string> fields;
  int ibw;
  bool negibw;
  float fn, fn2, alldc;
  int idcall, itrace, iflod;
};

// GoogleTest finds this by argument type and prints the case name on a failure instead of a dump
// of the bytes.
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

// Field 8 gives IBW: -3 raises NEGIBW and leaves 6, 8 is kept, 12 is held to 10. Field 6 gives FN:
// 1.1 goes to FN and FN2, but -1.2 puts 1.2 in FN and leaves FN2 at 1. Field 7 gives ALLDC: a
// negative value sets IDCALL, with -1 keeping 2.5 and -3 storing 3.0. Field 10 gives ITRACE,
// except that 15 sets IFLOD and leaves ITRACE at 0.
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

// Sections are taken in pairs, so nine of them make four reaches and the ninth is dropped. RCH is
// filled from index 1, which puts the last kept section at 8.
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
  // Ten cards of ten sections fill the table exactly; only the eleventh goes over, so the message
  // must appear once.
  for (int r = 0; r < 11; ++r) J4CARD(s, img(card("J4", std::vector<std::string>(10, "1"))));
  EXPECT_EQ(s.j3code.NJ4, 100);
  EXPECT_EQ(count_containing(lst(), " NUMBER OF CROSS SECTIONS ON J4 CARDS EXCEED 100"), 1);
}

TEST_F(Readers, J5SingleRequestedSectionAndLimit) {
  // With 0 in field 2, the section in field 3 is stored but NSLST stays 0, so SLST[1] can hold a
  // value while the count says none.
  J5CARD(s, img(card("J5", {"2", "0", "12.5"})));
  EXPECT_EQ(s.prtctl.LPRNT, 2);
  EXPECT_EQ(s.rundat.LPRNTJ, 2);
  EXPECT_FLOAT_EQ(s.seclst.SLST[1], 12.5f);
  EXPECT_EQ(s.seclst.NSLST, 0);

  Deck d2({});
  KorwState& t = d2.st();
  INIJOB(t);
  // With 200 in field 2, the eight fields after it are counted as sections. Continuation cards use
  // all ten fields: nine of them bring the count to 98, and the tenth fills the last two places
  // and sets off the message.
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
  // The reader takes the units from the state, where J1CARD puts them, so a J6 card read before J1
  // would be scaled by the wrong units.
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
  // JRCARD looks at STRT, which J1CARD fills from its field 5. At 1 the card leaves no pairs and
  // no heading; at 3 the same kind of card is stored.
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
  // Five cards of five pairs offer 25. The first four fill the table, ending with 2000 at
  // elevation 20, and the fifth must change nothing but add the message.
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
  // Field 1 is the number of assumed discharges, and the values after it go to SPL from index 1.
  JSCARD(s, img(card("JS", {"3", "10", "20", "30"})));
  EXPECT_EQ(s.prfctl.NJS, 3);
  EXPECT_EQ(s.prfctl.NITER, -1);
  EXPECT_FLOAT_EQ(s.prfctl.SPL[1].QA, 10.0f);
  EXPECT_FLOAT_EQ(s.prfctl.SPL[3].QA, 30.0f);
  EXPECT_EQ(count_containing(lst(), " JS    **********ASSUMED DISCHARGES FOR SPLIT FLOW**********"), 1);
  for (int r = 0; r < 12; ++r) JSCARD(s, img(card("JS", std::vector<std::string>(10, "5"))));
  EXPECT_EQ(s.prfctl.NJS, kMaxSpl);  // values past location 100 are not kept
}

// The heading is printed for a blank card as well, hence three headings for three cards.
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
    // The field holds two capital letters O, not zeros. Field 8 ends at column 8 * 8 = 64 and is
    // eight wide, which gives the columns 57-64 in the message.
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
  // The text must reach the listing as well as the exception, since the engineer reads the
  // listing.
  EXPECT_EQ(count_containing(lst(), " *** RECORD 12 OF THE INPUT DECK, FIELD 8 (COLUMNS 57-64)"), 1);
}

TEST(CardFields, DecodeAsTheDeckFormatReadsThem) {
  Deck d({});
  const std::string c = card80(card("X1", {"100", "1.5E2", "7.5", "-3."}));
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 1, 1), 100.0f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 2, 1), 150.0f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 3, 1), 7.5f);
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 4, 1), -3.0f);
  // A blank field reads as 0, the same as a typed zero; only card_blank can tell the two apart.
  EXPECT_FLOAT_EQ(CARDF(d.st(), c, 10, 1), 0.0f);
  EXPECT_TRUE(card_blank(c, 9));
  EXPECT_FALSE(card_blank(c, 1));
}

// The quick read of a card's ten fields against the record engine's read of the deck format,
// field by field and over whole cards: where the quick read takes a card, every value is the
// engine's to the bit; where the engine rejects a field, the quick read never takes it, and a
// card read through CARDCN or CARDF stops the run naming the field the engine names.
uint32_t bits(float v) {
  // Comparing bits tells -0 from 0, which == would not, and lets a NaN match an identical NaN.
  // Copying the bytes avoids reading a float through a pointer of another type.
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}

// Among these are whole numbers around 16777216, where a float stops holding each integer
// (16777217 falls between two floats), values beyond the float range at both ends, exponents
// without a letter, and words that C library conversions accept as numbers.
const std::vector<std::string> kTrickyFields = {
    "", "1", "       1", "1       ", "   1.5  ", "  -1.5  ", "+2.25", "-0.", "-0", "-0.000",
    "-", "+", ".", "-.", "+.", "0.", "00000001", "1.234567", "12345678", "16777216", "16777217",
    "16777215", "99999999", "9999999.", ".0000001", ".9999999", "1.5E2", "1.5E+2", "1.5D-3",
    "1.5+3", "1.5-3", "15E-1", "1E10", "1E38", "1E39", "-1E39", "3.403E38", "1E-50", "1E-45",
    "E5", ".E5", "1.E5", "1E", "1E+", "1 5", " 1 . 5 ", "1. 5", "- 1", "1..5", "--1", "+-1",
    "1-", "1+", "ABC", "5OO", "1,5", "\t1.5", "1.5\t", "0.1", "0.3", "0.7", "1.1", "123.456",
    "-99.999", "114.", "113.85", "nan", "NaN", "inf", "-Inf", "Infinity", "0x10", "1/2", "*",
    "0000000.", "-0000001", "1.000000", "8388609.", "33554431", "2.718282"};

std::string pad_field(const std::string& f, size_t w) {
  // Cutting first keeps the unsigned subtraction below from wrapping: in the six-column first
  // field, 12345678 becomes 123456.
  std::string t = f.substr(0, std::min(f.size(), w));
  return std::string(w - t.size(), ' ') + t;  // right-justified as typed
}

// Checks one card: the quick read against the engine, then CARDCN and CARDF.
void check_card(KorwState& s, const std::string& c) {
  CardFields want{}, got{};
  const kor::Target tg[10] = {want[0], want[1], want[2], want[3], want[4],
                              want[5], want[6], want[7], want[8], want[9]};
  kor::ReadError err;
  // The format skips the two-letter card name, then reads one field of six columns and nine of
  // eight, 80 in all.
  const int rc = kor::fread("(2X,F6.0,9F8.0)", c, tg, &err);
  // The check runs one way: plain_fields may decline a card that the engine can read, but it must
  // not accept one that the engine rejects.
  if (plain_fields(c, got)) {
    ASSERT_EQ(rc, 0) << '"' << c << '"';
    for (int k = 0; k < 10; ++k) ASSERT_EQ(bits(got[k]), bits(want[k])) << '"' << c << '"' << k;
  }
  CardImage ci;
  ci.text = c;
  ci.recno = 3;
  CardFields F{};
  if (rc == 0) {
    CARDCN(s, ci, F);
    for (int k = 0; k < 10; ++k) {
      ASSERT_EQ(bits(F[k]), bits(want[k])) << '"' << c << '"' << k;
      ASSERT_EQ(bits(CARDF(s, c, k + 1, 3)), bits(want[k])) << '"' << c << '"' << k;
    }
    return;
  }
  // Turns the engine's error column into a field number. The first field ends at column 8 and the
  // others are eight wide, so column 9 gives 16 / 8 = 2 and column 57 gives 64 / 8 = 8.
  const int k = err.first_col <= 8 ? 1 : (err.first_col + 7) / 8;
  // The bracket at the end keeps FIELD 1 from matching FIELD 10.
  const std::string named = "FIELD " + std::to_string(k) + " (";
  try {
    CARDCN(s, ci, F);
    ADD_FAILURE() << "no stop for \"" << c << '"';
  } catch (const kor::ProgramStop& stop) {
    EXPECT_NE(stop.message.find(named), std::string::npos) << stop.message;
  }
  try {
    // CARDF decodes a single field, so it is asked for the very field at which the engine stopped.
    CARDF(s, c, k, 3);
    ADD_FAILURE() << "no stop for field " << k << " of \"" << c << '"';
  } catch (const kor::ProgramStop& stop) {
    EXPECT_NE(stop.message.find(named), std::string::npos) << stop.message;
  }
}

TEST(CardFields, QuickReadGivesTheEngineValuesAndStopsWhereTheEngineDoes) {
  Deck d({});
  KorwState& s = d.st();
  const std::string filler[10] = {"1.", "-2.5", "", "300", "0.04", "", "7", "-0.", "99.9", "1"};
  for (const std::string& f : kTrickyFields) {
    // The first place is only six columns wide, so longer spellings are also tried cut short
    // there.
    for (int k = 1; k <= 10; ++k) {  // the field in every place of an otherwise plain card
      std::string c = "X1";
      for (int j = 1; j <= 10; ++j) {
        const size_t w = j == 1 ? 6 : 8;
        c += pad_field(j == k ? f : filler[j - 1], w);
      }
      ASSERT_EQ(c.size(), 80u);
      // A failed ASSERT leaves check_card only, so the loop goes on and one run can report several
      // bad cards.
      check_card(s, c);
      // Typed from the field's first column as well.
      std::string left = c;
      // Offsets count from 0: field 1 starts at 2, field 2 at 8 and field 10 at 72.
      const size_t at = k == 1 ? 2 : 8 * (k - 1);
      const size_t w = k == 1 ? 6 : 8;
      // Cut, padded and cut again, the text is exactly w long, so the replacement keeps the card
      // at 80 columns.
      left.replace(at, w, (f.substr(0, std::min(f.size(), w)) + std::string(w, ' ')).substr(0, w));
      check_card(s, left);
    }
  }
  // Cards of random fields: mostly numbers in every form (signs, points, exponents, blanks
  // inside, long digit strings), now and then any characters.
  std::mt19937 gen(24601);
  // The fixed seed repeats the same cards from run to run, so a failure can be reproduced. n must
  // not be 0, as it is the divisor.
  auto roll = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  const std::string any = "0123456789 .-+EeDdA\t,";
  auto field = [&](size_t w) {
    std::string t;
    if (roll(12) == 0) {
      for (size_t i = 0, n = roll(static_cast<int>(w) + 1); i < n; ++i) t += any[roll(any.size())];
    } else {
      if (roll(5) == 0) t += roll(2) ? '-' : '+';
      const int digits = roll(static_cast<int>(w) + 1);
      // The point goes before the digit with this index, or after the last one when it equals
      // digits; -1 means no point. With no digits, 0 leaves a lone point or a sign and a point.
      const int point = roll(10) < 7 ? roll(digits + 1) : -1;
      for (int i = 0; i < digits; ++i) {
        if (i == point) t += '.';
        // Zeros are made more frequent than other digits, which gives leading zeros and long runs
        // of them.
        t += static_cast<char>('0' + (roll(3) == 0 ? 0 : roll(10)));
      }
      if (point == digits) t += '.';
      // This adds E3, E-3, -3 or a plain 3, which is then just one more digit.
      if (roll(10) == 0) t += std::string(roll(2) ? "E" : "") + (roll(2) ? "-" : "") + "3";
      // The test for an empty string also keeps roll from dividing by zero.
      if (roll(20) == 0 && !t.empty()) t.insert(roll(t.size()), " ");
    }
    // Sign, digits, point and exponent together can be longer than the field; without the cut, the
    // room left for leading blanks would wrap around.
    t = t.substr(0, std::min(t.size(), w));
    const size_t lead = roll(static_cast<int>(w - t.size()) + 1);
    return (std::string(lead, ' ') + t + std::string(w, ' ')).substr(0, w);
  };
  for (int n = 0; n < 20000; ++n) {
    std::string c = "GR";
    for (int j = 1; j <= 10; ++j) c += field(j == 1 ? 6 : 8);
    ASSERT_EQ(c.size(), 80u);
    check_card(s, c);
  }
}

}  // namespace
}  // namespace korw::test
