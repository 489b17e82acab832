// The job-block checkers on small decks: J1 to J5, JR, JS, the C set, the split-flow block
// and the checks of a later profile. Each case is a deck and the findings it must draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/tests/harness.h"

namespace vetta::chk {
namespace {

using testing::card;
using testing::findings;
using namespace testing::clean_job;
using Lines = std::vector<std::string>;

// A deck: options, leading records, titles, job records, two clean sections, EJ, ER.
Lines deck(const Lines& lead, const Lines& job, const Lines& tail = {}) {
  // lead goes between the ED option and the titles, because the C set and the split-flow block
  // stand ahead of T1, while job follows T3 so that the J, JR and QT records are read before the
  // first section. With lead and job both empty the deck would still hold the two sections 1000
  // and 1100, whose numbers the expected messages carry.
  Lines d = {"ED    NO"};
  d.insert(d.end(), lead.begin(), lead.end());
  d.push_back("T1 CHECK");
  d.push_back("T3 CHECK");
  d.insert(d.end(), job.begin(), job.end());
  // The loop can deduce its list only if each element has the same type, which is why EJ is
  // wrapped in std::string; a bare literal beside the string constants would not compile. The
  // sections do not vary from case to case, so a finding against 1000 or 1100 comes from what lead
  // or job asks of them.
  for (const std::string& c : {kNC, kX1, kGR, kX1b, std::string("EJ")}) d.push_back(c);
  // tail lands after EJ and before ER, where a further profile or job would stand.
  d.insert(d.end(), tail.begin(), tail.end());
  // ER has to stay the last record, since LaterProfile pops exactly one line to reopen the deck.
  d.push_back("ER");
  return d;
}

using Case = testing::DeckCase;

// The leading :: picks gtest's namespace; plain testing:: in this file names the harness. The
// fixture holds no state, so each case depends on its own deck alone.
class JobRecords : public ::testing::TestWithParam<Case> {};

TEST_P(JobRecords, Findings) {
  const Case& c = GetParam();
  // The whole list is compared, in order and character by character, so an extra finding, a
  // changed order or different column spacing fails the case. A finding is followed by an empty
  // line, which is why the expected lists are full of "" entries; an empty list means that the
  // deck draws nothing.
  EXPECT_EQ(findings(c.deck), c.want) << c.name;
}

// Counting fields from 1, STRT is field 5 and Q is field 8. With JR records STRT gives the number
// of rating points, here 3, and WSEL in field 9 may stay blank without drawing the message that it
// must be entered.
const std::string kJ1Q200 = card("J1", {"", "", "", "", "3", "", "", "200"});
// Pairs of flow and elevation: 100 at 10, 200 at 11, 300 at 12. The three pairs match STRT = 3 and
// the J1 flow of 200 lies between 100 and 300, so the clean case is silent; a flow of 500 falls
// outside and draws the warning.
const std::string kJR = card("JR", {"100", "10", "200", "11", "300", "12"});

// Case names become test names, so they must be unique and use only letters, digits and
// underscores. Some cases turn on one edge: in jr_order the flow 100 after 100 is reported because
// flows must strictly increase, and 11 after 12 because elevations may not fall. In
// j4_odd_and_missing -1100 is reported although section 1100 exists, as the sign belongs to the
// number. c_set_clean lists 1100 twice, so a repeated number is in order, while 1000 after 1100 is
// not.
INSTANTIATE_TEST_SUITE_P(
    Vetta, JobRecords,
    ::testing::Values(
        Case{"clean", deck({}, {kJ1, kJ2}), {}},
        Case{"j1_inq_1",
             deck({}, {card("J1", {"", "1", "", "", "", "", "", "1000", "100"}), kJ2}),
             {" - ERROR - J1 RECORD - INQ =    1 OUTSIDE TEST RANGE", ""}},
        Case{"j1_codes",
             deck({}, {card("J1", {"", "", "2", "3", "-2", "4", "", "1000", "100"}), kJ2}),
             {" - ERROR - J1 RECORD - NINV =    2 UNDEFINED VALUE", "",
              " - ERROR - J1 RECORD - IDIR =    3 UNDEFINED VALUE", "",
              " - ERROR - J1 RECORD - STRT =    -2.000 MAY NOT BE NEGATIVE", "",
              " - ERROR - J1 RECORD - METRIC =    4 UNDEFINED VALUE", "",
              // IDIR not 0: the first section needs its reach lengths
              "   1000.000 - NOTE - X1 RECORD - XLOBL =     0.000 REACH LENGTH OMITTED", "",
              "   1000.000 - NOTE - X1 RECORD - XLOBR =     0.000 REACH LENGTH OMITTED", "",
              "   1000.000 - ERROR - X1 RECORD - XLCH =     0.000 FLOW SUPERCRITICAL -",
              "                        CHANNEL REACH LENGTH MUST BE PROVIDED FOR FIRST XSEC", ""}},
        Case{"j1_no_q_no_wsel",
             deck({}, {card("J1", {}), kJ2}),
             {" - ERROR - J1 RECORD - Q AND INQ MAY NOT BOTH BE 0", "",
              " - ERROR - J1 RECORD - WSEL =     0.000 MUST BE ENTERED", "",
              "   1000.000 - ERROR - FIRST XSEC - Q MUST BE SPECIFIED ON EITHER",
              "                      J1, QT OR X2 RECORD", ""}},
        Case{"j2_nprof_negative",
             deck({}, {kJ1, card("J2", {"-5", "2", "", "", "", "", "", "5", "", "3"})}),
             {" - ERROR - J2 RECORD - NPROF =   -5 OUTSIDE TEST RANGE", "",
              " - ERROR - J2 RECORD - IPLOT =    2 UNDEFINED VALUE", "",
              " - ERROR - J2 RECORD - IBW =    5 OUTSIDE TEST RANGE", "",
              " - ERROR - J2 RECORD - ITRACE =    3 UNDEFINED VALUE", ""}},
        Case{"j2_ibw_without_ci",
             deck({}, {kJ1, card("J2", {"1", "", "", "", "", "", "", "-7", "2"})}),
             {" - NOTE - J2 RECORD - CHNIM =      2.000 BUT CI RECORD NOT USED", ""}},
        Case{"jr_three_flows", deck({}, {kJ1Q200, kJR, kJ2}), {}},
        Case{"jr_strt_4",
             deck({}, {card("J1", {"", "", "", "", "4", "", "", "200"}), kJR, kJ2}),
             {" - ERROR - J1 RECORD - STRT =     4.000",
              " DOES NOT EQUAL NUMBER OF FLOWS READ =    3", ""}},
        Case{"jr_order",
             deck({}, {kJ1Q200, card("JR", {"100", "12", "100", "11", "300", "12"}), kJ2}),
             {" - ERROR - JR RECORD - QJR =   100.000 MUST INCREASE", "",
              " - ERROR - JR RECORD - ELJR =    12.000 MUST NOT DECREASE", ""}},
        Case{"jr_q_outside_rating",
             deck({}, {card("J1", {"", "", "", "", "3", "", "", "500"}), kJR, kJ2}),
             {"   1000.000 - WARNING - JR RECORD - CURRENT Q =     500.0 NOT WITHIN RATING CURVE",
              ""}},
        Case{"j3_two_tables", deck({}, {kJ1, kJ2, card("J3", {"5", "6", "7", "0", "8", "9"})}), {}},
        Case{"j3_room_and_codes",
             deck({}, {kJ1, kJ2, card("J3", {"95", "2", "3", "4", "5", "6", "7", "205"})}),
             {" - ERROR - J3 RECORD - IVAR =   95 UNDEFINED VALUE", "",
              " - ERROR - J3 RECORD -", " NOT ENOUGH ROOM ON J3 RECORDS TO HOLD TABLE 20N SUBDIVISIONS",
              ""}},
        Case{"j5_numsec_zero",
             deck({}, {kJ1, kJ2, card("J5", {"-1", "0", "1000", "1500"})}),
             {" - NOTE - J5 RECORD - NUMSEC SET EQUAL TO ZERO",
              "   AND SECNOS CONTAINS MORE THAN ONE CROSS SECTION", "",
              " - ERROR - J5 RECORD - SECNOS =  1500.000 DID NOT OCCUR ON ANY X1 RECORD", ""}},
        Case{"j5_codes",
             deck({}, {kJ1, kJ2, card("J5", {"2", "-3", "1000"})}),
             {" - ERROR - J5 RECORD - LPRNT =    2 UNDEFINED VALUE", "",
              " - ERROR - J5 RECORD - NUMSEC =   -3 OUTSIDE TEST RANGE", ""}},
        Case{"j4_odd_and_missing",
             deck({}, {kJ1, kJ2, card("J4", {"1000", "1100", "-1100"})}),
             {" - NOTE - J4 RECORD - ODD NUMBER OF SECTIONS ON J4 RECORDS, SHOULD BE EVEN", "",
              " - ERROR - J4 RECORD - REACH =-1100.0000 DID NOT OCCUR ON ANY X1 RECORD", ""}},
        Case{"c_set_clean",
             deck({"C", card("C", {"3"}), card("C", {"1000"}), card("C", {"1100"}),
                   card("C", {"1100"})},
                  {kJ1, kJ2}),
             {}},
        Case{"c_set_numct_and_order",
             deck({"C", card("C", {"2"}), card("C", {"1100"}), card("C", {"1000"}),
                   card("C", {"1200"})},
                  {kJ1, kJ2}),
             {" - ERROR - C RECORD - NUMCT =    2 DOES NOT EQUAL NUMBER OF C RECORDS READ =    3",
              "", " - ERROR - C RECORD - CNOS =  1000.000 OUT OF ORDER WITH RESPECT TO XSECS", "",
              " - ERROR - C RECORD - CNOS =  1200.000 DID NOT OCCUR ON ANY X1 RECORD", ""}},
        Case{"c_second_missing",
             deck({"C"}, {kJ1, kJ2}),
             {" - ERROR - SECOND C RECORD EXPECTED", ""}}),  // after the echo of T1
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Split-flow block: a weir reach between the two sections.
Lines sf(const Lines& sets) {
  // SF and EE bracket the block. The result is handed to deck() as lead, which puts the block
  // before T1. If sets holds no weir, normal depth or rating set, EE itself draws the message that
  // no specifications were read, as jp_rules shows.
  Lines d = {"SF"};
  d.insert(d.end(), sets.begin(), sets.end());
  d.push_back("EE");
  return d;
}
const std::string kTW = "TW";
// The fields are NWPL, DSSNO, USSNO, SNOFR and COEFL. The reach 1000 to 1100 matches the two
// sections of deck(), NWPL = 3 matches the three points of kWC, and the coefficient is positive,
// so changing one of these values breaks the clean case.
const std::string kWS = card("WS", {"3", "1000", "1100", "-1", "3.0"});
// Station and elevation pairs, 0 at 105, 10 at 104 and 20 at 106. The lowest point, 104, has to
// stay above the lowest ground of the downstream section, 100; wc_order_and_low_weir lowers it to
// 90 to draw that error.
const std::string kWC = card("WC", {"0", "105", "10", "104", "20", "106"});

// A fixture of its own keeps these cases under a separate suite name, so they can be filtered
// apart from JobRecords.
class SplitFlow : public ::testing::TestWithParam<Case> {};

TEST_P(SplitFlow, Findings) {
  const Case& c = GetParam();
  EXPECT_EQ(findings(c.deck), c.want) << c.name;
}

// Findings on a WS or CS set are headed by its DSSNO, hence 1200.000 in ws_rules although no
// section has that number. That card breaks several rules at once, and the two messages without a
// heading number come last, from matching the reach against the sections. For a CS reach from 1000
// to 1100 the curve applies at (1000 + 1100) / 2 = 1050 and a note says so; with 1000 at both ends
// there is no average to report and the case expects silence.
INSTANTIATE_TEST_SUITE_P(
    Vetta, SplitFlow,
    ::testing::Values(
        Case{"weir_clean", deck(sf({kTW, kWS, kWC}), {kJ1, kJ2}), {}},
        Case{"ws_rules",
             deck(sf({kTW, card("WS", {"1", "1200", "1100", "1150", "0"}), kWC}), {kJ1, kJ2}),
             {"   1200.000 - ERROR - WS RECORD - NWPL =    1 MUST BE GREATER THAN 1", "",
              "   1200.000 - ERROR - WS RECORD - DSSNO MUST BE LEQ USSNO =  1100.000", "",
              "   1200.000 - ERROR - WS RECORD - SNOFR =  1150.000",
              "            MUST BE LESS THAN USSNO =  1100.000", "",
              "   1200.000 - ERROR - WS RECORD - COEFL =     0.000 MUST BE POSITIVE", "",
              "   1200.000 - ERROR - WS RECORD - NWPL =    1",
              "            DOES NOT EQUAL NUMBER OF STA READ =    3", "",
              " - ERROR - WS NS OR CS RECORD - DSSNO =  1200.000 DOES NOT LIE WITHIN RIVER REACH",
              "", " - ERROR - WS NS OR CS RECORD - SNOFR =  1150.000 DOES NOT LIE WITNIN RIVER REACH",
              ""}},
        Case{"wc_order_and_low_weir",
             deck(sf({kTW, kWS, card("WC", {"0", "105", "20", "90", "10", "106"})}), {kJ1, kJ2}),
             {"   1000.000 - ERROR - WC RECORD - STA =    20.000 STATIONS MAY NOT DECREASE", "",
              "   1100.000 - ERROR - WEIR DSSNO =   1000.000 USSNO =   1100.000MIN EL =      90.0",
              "                      LESS THAN MIN DOWSTREAM XSEC EL =     100.0", ""}},
        Case{"cs_average_note",
             deck(sf({"TC", card("CS", {"2", "1000", "1100", "-1"}),
                      card("CR", {"100", "10", "200", "11"})}),
                  {kJ1, kJ2}),
             {"   1000.000 - NOTE - CS RECORD - CR RATING CURVE APPLIED AT AVERAGE OF",
              "                    DSSNO AND USSNO =  1050.000", ""}},
        Case{"cs_equal_numbers",
             deck(sf({"TC", card("CS", {"2", "1000", "1000", "-1"}),
                      card("CR", {"100", "10", "200", "11"})}),
                  {kJ1, kJ2}),
             {}},
        Case{"jp_rules",
             deck(sf({"JC", card("JP", {"2", "20", "-1", "3", "101"})}), {kJ1, kJ2}),
             {" - ERROR - JP RECORD - ISFTR =    2 UNDEFINED VALUE", "",
              " - WARNING - JP RECORD - AEROR =    20.000 POSSIBLE RANGE ERROR", "",
              " - ERROR - JP RECORD - NAITER =   -1 MAY NOT BE NEGATIVE", "",
              " - ERROR - JP RECORD - IUEG =    3 UNDEFINED VALUE", "",
              " - ERROR - JP RECORD - PERFR =   101.000 OUT OF RANGE", "",
              " - ERROR - EE RECORD - NO SPLIT FLOW SPECIFICATIONS READ", ""}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A later profile of the job: the records that only the first profile may carry.
TEST(LaterProfile, RecordsOfTheFirstProfileOnly) {
  // The first profile asks for trouble on purpose: kJ1 leaves INQ at 0 while a QT record is
  // present. On that QT field 1 is NUMQ = 2, field 2 is blank and field 3 is 900; the expected
  // count of flows is 0, so the 900 behind the blank is not counted.
  Lines d = deck({}, {kJ1, card("J2", {"2"}), card("QT", {"2", "", "900"})});
  // Dropping ER lets the second profile follow the first job's EJ; otherwise the deck would end
  // before the new records.
  d.pop_back();  // ER
  // The C set comes before the new T1, as it would in a first profile, and that position is what
  // gets it reported. INQ = 2 on the new J1 points at the blank field 2 of the earlier QT and Q is
  // blank too, so this profile has no flow at all. There are no new section records, so the
  // profile runs on those already read.
  for (const std::string& c :
       {std::string("C"), card("C", {"0"}), std::string("T1 SECOND"), std::string("T3 SECOND"),
        card("J1", {"", "2", "", "", "", "", "", "", "100"}), card("J2", {"3"}),
        std::string("ER")})
    d.push_back(c);
  // The order matters here: the two findings of the first profile come first, headed by section
  // 1000, then those of the second profile. The C record message is expected last although its
  // cards are read before T1 SECOND.
  EXPECT_EQ(findings(d),
            (Lines{"   1000.000 - NOTE - QT RECORD - NUMQ =    2 DOES NOT EQUAL NUMBER OF Q READ =   0",
                   "", "   1000.000 - ERROR - J1 RECORD - INQ =    0 AND QT RECORD USED", "",
                   " - ERROR - J1 RECORD - INQ =    2 FIELD ON QT RECORD REFERENCED BY INQ IS BLANK",
                   "", " - ERROR - FIRST XSEC - Q NOT SPECIFIED ON EITHER J1 OR QT RECORD", "",
                   " - ERROR - C RECORDS MAY NOT BE USED EXCEPT WITH FIRST PROFILE OF JOB", ""}));
}

}  // namespace
}  // namespace vetta::chk
