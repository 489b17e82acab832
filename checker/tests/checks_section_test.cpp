// The section record checkers and the cross checks on small decks: each case is a deck and
// the findings it must draw (all of them, or those holding a given text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checks_cross.h"
#include "checker/tests/harness.h"

namespace vetta::chk {
namespace {

using testing::card;
using testing::findings;
using namespace testing::clean_job;
using testing::with;
using Lines = std::vector<std::string>;

// INQ is field 2 and Q, field 8, is left blank, so the flow has to come from field 2 of a QT
// record and the encroachment method from field 2 of an ET record. WSEL = 100 in field 9 keeps the
// missing water surface from adding a message.
const std::string kJ1Inq2 = card("J1", {"", "2", "", "", "", "", "", "", "100"});

// A deck of these section records in the clean job.
Lines deck(const Lines& sections, const std::string& j1 = kJ1) {
  // The harness adds the records around the sections, so a case lists only what it tests. A case
  // passes its own j1 when the finding depends on INQ or on the flow, as the QT, ET and RC cases
  // do.
  return testing::sections_deck(sections, j1);
}

// GR cards of n points at stations 1..n (ground 100, the two ends 110).
Lines gr_points(int n) {
  // A card holds ten fields, which is five points, so 95 points fill 19 cards and 96 points need a
  // twentieth with a single point on it. For n below 1 the loop does not run and the result is
  // empty.
  Lines cards;
  std::vector<std::string> f;
  for (int i = 1; i <= n; ++i) {
    // Elevation comes before station, the order of a GR card. The raised ends at 110 make a
    // channel of the flat ground at 100. Because stations are the whole numbers 1 to n, the bank
    // stations 10 and 20 on the X1 cards fall on real points.
    f.push_back(i == 1 || i == n ? "110" : "100");
    f.push_back(std::to_string(i));
    // The second condition writes out the last, partly filled card; without it 96 points would
    // lose station 96 and NUMST would no longer match the count read.
    if (f.size() == 10 || i == n) {
      cards.push_back(card("GR", f));
      // Clearing the fields starts the next card; otherwise the points already written would be
      // repeated on it.
      f.clear();
    }
  }
  return cards;
}

// Joins card lists in the order given, so that a case can set generated GR cards between single
// records. The order has to be that of a real section, with X1 and X4 ahead of the GR cards.
Lines cat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Unlike the shared DeckCase in the job tests, this one can narrow the comparison to part of the
// findings, for decks that draw messages the case is not about.
struct Case {
  const char* name;
  Lines deck;
  Lines want;
  // When null, the complete list is compared, blank lines included. When set, lines without the
  // text drop out, and with them the blank lines and many continuation lines, so want holds just
  // the matching lines. An empty want together with a text therefore says only that no such line
  // appears, not that the deck is clean.
  const char* only = nullptr;  // compare only the lines that hold this text
};

// gtest calls this to show the parameter of a failing test; without it a struct it cannot print
// comes out as raw bytes. It has to sit in the namespace of Case, because gtest finds it by
// argument-dependent lookup.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Section : public ::testing::TestWithParam<Case> {};

TEST_P(Section, Findings) {
  const Case& c = GetParam();
  // The same filter value goes to with() whether or not it is null, so the choice between a full
  // and a partial comparison rests with the case and not with the test body.
  EXPECT_EQ(with(c.only, findings(c.deck)), c.want) << c.name;
}

// NRD = 4, followed by triples of road station, road elevation and low chord. One count and three
// triples use up the ten fields, so the fourth point, station 30, must come on a second BT card.
// bt_card_count leaves that card out and expects 3 points read against 4.
const std::string kBT4 = card("BT", {"4", "0", "115", "112", "10", "115", "112", "20", "115", "112"});

// Several cases come in pairs on either side of a limit. Five X4 points added to 96 ground points
// make 101 and are refused, while 95 + 5 = 100 just fits. A GR card carries five points, so NUMST
// = 4 needs one card, and a second card with points 6 and 7 draws both the count and the card
// message. A QT card holds NUMQ and nine flows, so NUMQ = 12 calls for a second card; the X1 found
// in its place is echoed ahead of the error.
INSTANTIATE_TEST_SUITE_P(
    Records, Section,
    ::testing::Values(
        Case{"clean", deck({kNC, kX1, kGR, kX1b}), {}},
        Case{"nc_notes_replayed_with_section",
             deck({card("NC", {".3", ".035", ".035", "1.5"}), kX1, kGR, kX1b}),
             {"   1000.000 - NOTE - NC RECORD - XNL =     0.300 MAY NOT BE A REASONABLE VALUE", "",
              "   1000.000 - NOTE - NC RECORD - CCHV =     1.500 MAY NOT BE A REASONABLE VALUE", ""}},
        Case{"qt_twelve_then_x1",
             deck({kNC,
                   card("QT", {"12", "100", "200", "300", "400", "500", "600", "700", "800", "900"}),
                   kX1, kGR, kX1b},
                  kJ1Inq2),
             {" " + kX1, "   1000.000 - ERROR - QT RECORD EXPECTED", "",
              "   1000.000 - NOTE - QT RECORD - NUMQ =   12 DOES NOT EQUAL NUMBER OF Q READ =   9",
              ""}},
        Case{"qt_second_card_below_ten",
             deck({kNC, card("QT", {"2", "100", "200"}), card("QT", {"300"}), kX1, kGR, kX1b},
                  kJ1Inq2),
             {"   1000.000 - NOTE - QT RECORD - NUMQ =    2 IS LESS THAN 10 BUT 2 QT RECORDS READ",
              ""}},
        Case{"nh_equal_stations_pass",
             deck({card("NH", {"3", ".03", "10", ".03", "30", ".03", "30"}), kX1, kGR, kX1b}),
             {}},
        Case{"nh_count_order_value",
             deck({card("NH", {"2", ".3", "30", ".03", "10", ".03", "20"}), kX1, kGR, kX1b}),
             {"   1000.000 - ERROR - NH RECORD - NUMNH =    2 DOES NOT EQUAL",
              "   1000.000 - NOTE - NH RECORD - VALN =     0.300 MAY NOT BE A REASONABLE VALUE",
              "   1000.000 - ERROR - NH RECORD - STATIONS DO NOT INCREASE",
              // the NUMNH-th station ends the n values short of the section's right end
              "   1000.000 - ERROR - NH RECORD - STN =    10.000 IS LESS THAN GREATEST GR STATION"},
             "NH RECORD"},
        Case{"nv_count_one_not_reset",
             deck({card("NV", {"1", ".03", "100", ".04", "105"}), kX1, kGR, kX1b}),
             {"   1000.000 - ERROR - NV RECORD - NUMNV =    1 OUTSIDE TEST RANGE", "",
              "   1000.000 - ERROR - NV RECORD - NUMNV =    1 DOES NOT EQUAL",
              "                        NUMBER OF ELN READ =    2", ""}},
        Case{"et_method_1_fields",
             deck({kNC, card("ET", {"", "3.10", "5", "25"}), kX1, kGR, kX1b}),
             {"   1000.000 - NOTE - J1 RECORD - INQ =    0 AND ET RECORD USED", ""}},
        Case{"et_method_digits",
             deck({kNC, card("ET", {"", "1.45", "-3.30", "2.20", "7.10"}), kX1, kGR, kX1b},
                  kJ1Inq2),
             // 1.45: method code 45; -3.30: method -30 (3); 2.20: method 20 (2); 7.10: method 1
             // with its stations in the blank fields 7 and 8
             {"   1000.000 - ERROR - ET RECORD - STENCL =     0.000 STENCR =     0.000",
              "                      ENCROACHMENT STATIONS IMPROPERLY SPECIFIED FOR METHOD 1", "",
              "   1000.000 - ERROR - ET RECORD - ENCFP =     1.450 UNDEFINED VALUE", "",
              "   1000.000 - ERROR - ET RECORD - ENCFP =     1.450 SELECTED BY INQ MAY NOT USE",
              "                      METHODS 3 THRU 6 ON FIRST PROFILE", "",
              "   1000.000 - ERROR - FIRST XSEC - Q MUST BE SPECIFIED ON EITHER",
              "                      J1, QT OR X2 RECORD", "",
              "   1000.000 - ERROR - ET RECORD - ENCFP =   45 METHODS 3, 4, 5 AND 6",
              "                      MAY NOT BE USED ON FIRST PROFILE", ""}},
        Case{"et_method_1_bad_stations",
             deck({kNC, card("ET", {"", "3.11", "25", "5"}), kX1, kGR, kX1b}, kJ1Inq2),
             {"   1000.000 - ERROR - ET RECORD - STENCL =    25.000 STENCR =     5.000"},
             "STENC"},
        Case{"sc_chart_11_scale_4",
             deck({kNC, kX1, kGR,
                   card("SC", {"2.02", "0.5", "3.0", "50", "6", "8", "100", "11.4", "101", "100"}),
                   kX1b}),
             {}, "SC RECORD -"},
        Case{"sc_chart_9_scale_3",
             deck({kNC, kX1, kGR,
                   card("SC", {"2.02", "0.5", "3.0", "50", "6", "8", "100", "9.3", "101", "100"}),
                   kX1b}),
             {"   1100.000 - ERROR - SC RECORD - SCL =         3 OUTSIDE VALID RANGE"}, "SC RECORD -"},
        Case{"sc_chart_undefined",
             deck({kNC, kX1, kGR,
                   card("SC", {"0.5", "0", "2.0", "", "0.5", "-1", "100", "5.1", "100", "101"}),
                   kX1b}),
             {"   1100.000 - NOTE - SC RECORD - COFQ =     2.000 OUTSIDE TEST RANGE",
              "   1100.000 - ERROR - SC RECORD - CUNO =         0 MUST BE 1 OR MORE",
              "   1100.000 - NOTE - SC RECORD - CUNV =  0.500000 OUTSIDE NORMAL RANGE",
              "   1100.000 - NOTE - SC RECORD - ENTLC =  0.000000 OUTSIDE NORMAL RANGE",
              "   1100.000 - NOTE - SC RECORD - RISE =  0.500000 OUTSIDE NORMAL RANGE",
              "   1100.000 - NOTE - SC RECORD - SPAN = -1.000000 OUTSIDE NORMAL RANGE",
              "   1100.000 - ERROR - SC RECORD - CHRT =         5 OUTSIDE VALID RANGE",
              "   1100.000 - ERROR - SC RECORD - SCL =         1 OUTSIDE VALID RANGE",
              "   1100.000 - ERROR - SC RECORD - ELCHD =   101.000 IS GREATER THAN",
              "   1100.000 - NOTE - SC RECORD - RDLEN =     0.000 BUT BT RECORD NOT USED"},
             "SC RECORD -"},
        Case{"gr_seven_points_two_cards",
             deck({kNC, card("X1", {"1000", "7", "10", "20"}),
                   card("GR", {"110", "0", "100", "10", "100", "20", "105", "30", "108", "40"}),
                   card("GR", {"109", "50", "110", "60"}), kX1b}),
             {}},
        Case{"gr_numst_four_on_two_cards",
             deck({kNC, kX1,
                   card("GR", {"110", "0", "100", "10", "100", "20", "105", "30", "108", "40"}),
                   card("GR", {"109", "50", "110", "60"}), kX1b}),
             {"   1000.000 - ERROR - GR RECORD - NUMST =    4 DOES NOT EQUAL NUMBER OF",
              "                      STATIONS READ =    7", "",
              "   1000.000 - ERROR - NUMBER OF GR RECORDS READ",
              " EXCEEDS NUMBER REQUIRED TO CONTAIN NUMST GR POINTS",
              "                      -- POSSIBLE MISSING X1 RECORD", ""}},
        Case{"gr_order_low_point_range",
             deck({kNC, card("X1", {"1000", "4", "10", "20"}),
                   card("GR", {"300", "-5", "100", "10", "120", "20", "90", "15"}), kX1b}),
             {"   1000.000 - ERROR - GR RECORD - STATIONS DO NOT INCREASE    20.000    15.000", "",
              "   1000.000 - NOTE - GR RECORD - ELEVATION DIFFERENCE =   210.000 GREATER THAN",
              "                     TEST RANGE   150.000", "",
              "   1000.000 - NOTE - GR RECORD - IT IS RECOMMENDED THAT STATION NUMBERS",
              "                     BE STRICTLY POSITIVE", ""},
             nullptr},
        Case{"bt_four_points_two_cards", deck({kNC, kX1, kBT4, card("BT", {"30", "115", "112"}), kGR, kX1b}), {}},
        Case{"bt_card_count",
             deck({kNC, kX1, kBT4, kGR, kX1b}),
             {"   1000.000 - ERROR - BT RECORD - NRD =    4 DOES NOT EQUAL NUMBER OF",
              "                      RDST READ =    3", "",
              "   1000.000 - ERROR - NUMBER OF BT RECORDS WILL NOT CONTAIN NRD =     4", ""}},
        Case{"bt_low_chord_above_road",
             deck({kNC, kX1,
                   card("BT", {"4", "0", "115", "112", "10", "115", "116", "20", "115", "112"}),
                   card("BT", {"30", "115", "112"}), kGR, kX1b}),
             {"   1000.000 - ERROR - BT RECORD - RDST =    10.000 XLCEL =   116.000",
              "                      EXCEEDS RDEL =   115.000", ""}},
        Case{"bt_low_chord_crosses_ground",
             deck({kNC, kX1,
                   card("BT", {"4", "0", "115", "105", "10", "115", "106", "20", "115", "105"}),
                   card("BT", {"30", "115", "112"}), kGR, kX1b}),
             {"   1000.000 - ERROR - GR RECORD - STA =     0.000    10.000 BT LOW CORD",
              "                        DOES NOT INTERSECT GR PROFILE AT DEFINED GR POINT", ""}},
        Case{"pxsecr_scales_banks_with_stations",
             deck({kNC, card("X1", {"1000", "4", "10", "20", "", "", "", "1.5"}), kGR, kX1b}), {}},
        Case{"x4_reaches_point_limit",
             deck(cat({{kNC, card("X1", {"1000", "96", "10", "20"}),
                        card("X4", {"5", "101", "2.5", "101", "3.5", "101", "4.5", "101", "5.5", "101"}),
                        card("X4", {"6.5"})},
                       gr_points(96), {kX1b}})),
             {"   1000.000 - ERROR - X4 RECORD - NELT =    5 PLUS CURRENT NUMBER OF GR PTS =   96",
              "                      MAY NOT EXCEED 100", ""}},
        Case{"x4_fills_to_point_limit",
             deck(cat({{kNC, card("X1", {"1000", "95", "10", "20"}),
                        card("X4", {"5", "101", "2.5", "101", "3.5", "101", "4.5", "101", "5.5", "101"}),
                        card("X4", {"6.5"})},
                       gr_points(95), {kX1b}})),
             {}},
        Case{"x4_count_and_outside",
             deck({kNC, kX1, card("X4", {"3", "101", "5", "101", "40"}), kGR, kX1b}),
             {"   1000.000 - ERROR - X4 RECORD - NELT =    3 DOES NOT EQUAL NUMBER OF",
              "                        STAT READ =    2", "",
              "   1000.000 - ERROR - X4 RECORD - STAT =    40.000 DOES NOT LIE WITHIN XSEC", ""}},
        Case{"rc_against_q",
             deck({kNC, kX1,
                   card("RC", {"5", "100", "10", "200", "11", "300", "12", "400", "13", "500"}),
                   card("RC", {"14"}), kGR, kX1b},
                  card("J1", {"", "", "", "", "", "", "", "600", "100"})),
             {"   1000.000 - WARNING - RC RECORD - CURRENT Q =     600.0 NOT WITHIN RATING CURVE", ""}},
        Case{"rc_order_and_count",
             deck({kNC, kX1, card("RC", {"4", "100", "10", "100", "9", "300", "12"}), kGR, kX1b},
                  card("J1", {"", "", "", "", "", "", "", "200", "100"})),
             {" - ERROR - RC RECORD - QRC =   100.000 MUST INCREASE", "",
              " - ERROR - RC RECORD - ELRC =    10.000 MUST NOT DECREASE", "",
              " - ERROR - RC RECORD - NRCP =    4 DOES NOT EQUAL NUMBER OF FLOWS READ =    3", ""}},
        Case{"tributary_numbers",
             deck({kNC, kX1, kGR, kX1b, card("X1", {"-1000", "", "", "", "100", "100", "100"}),
                   card("X1", {"-1200", "", "", "", "100", "100", "100"})}),
             {"  -1200.000 - ERROR - X1 RECORD - SECNO HAS NOT OCCURED ON PREVIOUS X1 RECORD", ""}},
        Case{"special_bridge_without_downstream_x3",
             deck({kNC, kX1, kGR,
                   card("SB", {"1.25", "1", "2.8", "", "20", "2", "160", "1", "100", "100"}), kX1b,
                   card("X2", {"", "", "1", "112", "115"}), card("X3", {"10"}),
                   card("BT", {"4", "0", "115", "112", "10", "115", "112", "20", "115", "112"}),
                   card("BT", {"30", "115", "112"})}),
             {"   1100.000 - CAUTION - X3 RECORD OMITTED AT DOWNSTREAM XSEC OF SPECIAL BRIDGE",
              "   1100.000 UNABLE TO EDIT SPECIAL BRIDGE MODEL DUE TO INSUFFICIENT DATA"},
             "SPECIAL BRIDGE"}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The interpolation of the bridge deck between its points.
TEST(Tblint, RisingFallingAndOutside) {
  // TBLINT takes the checker object as its first argument, so one is built on fresh units even
  // though no deck is read.
  kor::Units units;
  Vetta v(units);
  // Station 10 appears twice with elevations 110 and 120, a vertical step; the fifth argument of
  // TBLINT decides which side of it is used.
  const float X[] = {0.0f, 10.0f, 10.0f, 20.0f};
  const float Y[] = {100.0f, 110.0f, 120.0f, 130.0f};
  bool ok = true;
  // Halfway from 0 to 10 the value is 100 + 5 / 10 * 10 = 105, clear of the step, so the side
  // chosen does not matter.
  EXPECT_FLOAT_EQ(TBLINT(v, X, Y, 5.0f, true, ok), 105.0f);
  // At the step: the first X >= 10 is the left side of the step, the first X > 10 the right.
  EXPECT_FLOAT_EQ(TBLINT(v, X, Y, 10.0f, true, ok), 110.0f);
  // With false the search passes both tens and stops at X = 20, so the value is taken on the
  // segment from 120 to 130, at its very start: 120. With true it stops at the first ten, the end
  // of the segment from 100 to 110.
  EXPECT_FLOAT_EQ(TBLINT(v, X, Y, 10.0f, false, ok), 120.0f);
  // ok starts out true, so this shows that the three calls on the rising table did not leave it
  // false.
  EXPECT_TRUE(ok);
  // X runs downwards from 20 to 0 here, so a search that looks only for the first larger X would
  // pick the wrong place.
  const float Xf[] = {20.0f, 0.0f};
  const float Yf[] = {0.0f, 20.0f};
  // From X = 20 down to 5 is 15 of the 20 units, and Y climbs by one for each, which gives 15.
  EXPECT_FLOAT_EQ(TBLINT(v, Xf, Yf, 5.0f, true, ok), 15.0f);
  const float one[] = {7.0f};
  // A single point has no segment to interpolate on, so its Y is returned whatever X is asked for;
  // 99 lies far from the only station, 7. The spans pass the one-element array with its length
  // stated.
  EXPECT_FLOAT_EQ(TBLINT(v, std::span<const float>(one, 1), std::span<const float>(one, 1), 99.0f,
                         true, ok),
                  7.0f);
}

// SRTSTA sorts in place and has to move both arrays together, since an elevation belongs to its
// station only by having the same index.
TEST(Srtsta, SortsByStationKeepingPairs) {
  // Station 10 occurs twice, with elevations 1 and 4, and no elevation is repeated, so a pair that
  // was split or swapped shows up in the result.
  std::array<float, 4> sta = {30, 10, 20, 10};
  std::array<float, 4> el = {3, 1, 2, 4};
  SRTSTA(sta, el);
  // Station order alone would also pass if the elevations had stayed where they were, so the check
  // on el that follows is the one that proves the pairing. Keeping equal stations in their order
  // matters because they form a vertical step, and swapping them would turn the step upside down.
  EXPECT_EQ(sta, (std::array<float, 4>{10, 10, 20, 30}));
  EXPECT_EQ(el, (std::array<float, 4>{1, 4, 2, 3}));  // equal stations keep their order
}

}  // namespace
}  // namespace vetta::chk
