// Decks that once read or wrote past the checker's tables, divided by zero, or lost a
// finding: each now gets its message and nothing more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/tests/harness.h"

namespace vetta::chk {
namespace {

using testing::card;
using testing::findings;
using namespace testing::clean_job;
using testing::with;
using Lines = std::vector<std::string>;

Lines deck(const std::string& j1, const Lines& body, const Lines& lead = {}) {
  Lines d = {"ED    NO"};
  d.insert(d.end(), lead.begin(), lead.end());
  d.push_back("T1 CHECK");
  d.push_back("T3 CHECK");
  d.push_back(j1);
  d.insert(d.end(), body.begin(), body.end());
  d.push_back("EJ");
  d.push_back("ER");
  return d;
}

// Discharge and method tables looked up by J1 INQ: an INQ beyond a table finds 0 there.
TEST(ProfileLookups, InqBeyondTheTables) {
  const std::string j1 = card("J1", {"", "21", "", "", "", "", "", "1000", "100"});
  const Lines got = findings(deck(j1, {kJ2, kNC, card("QT", {"2", "100", "200"}),
                                       card("ET", {"", "1.20"}), kX1, kGR, kX1b}));
  EXPECT_EQ(got, (Lines{" - ERROR - J1 RECORD - INQ =   21 OUTSIDE TEST RANGE", "",
                        "   1000.000 - NOTE - J1 RECORD - INQ =   21 AND ET RECORD USED", "",
                        "   1000.000 - ERROR - J1 RECORD - INQ =   21 FIELD ON QT CARD IS BLANK", ""}));
}

// Sets longer than their arrays: every card beyond the limit is named, none is stored.
TEST(SetLimits, CardsBeyondTheArrays) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  Lines bt = {card("BT", {"100", "0", "115", "112", "1", "115", "112", "2", "115", "112"})};
  for (int i = 0; i < 31; ++i) bt.push_back(card("BT", {"3", "115", "112"}));
  Lines body = {kJ2, kNC};
  for (int i = 0; i < 6; ++i) body.push_back(card("NH", {"1", ".03", "30"}));
  body.push_back(kX1);
  body.insert(body.end(), bt.begin(), bt.end());
  for (int i = 0; i < 21; ++i) body.push_back(kGR);
  body.push_back(kX1b);
  const Lines got = findings(deck(j1, body));
  EXPECT_EQ(with("MAXIMUM OF", got),
            (Lines{"   1000.000 - ERROR - NH RECORD - MAXIMUM OF 5 RECORDS PERMITTED PER SET",
                   "   1000.000 - ERROR - BT RECORD - MAXIMUM OF 31 RECORDS PER SET"}));
  EXPECT_EQ(with("NOT MORE THAN 20", got),
            (Lines{"   1000.000 - ERROR - GR RECORD - NOT MORE THAN 20 RECORDS PER XSEC"}));
}

// Counts far beyond the integer range: the card count the BT set needs is still worked out.
TEST(SetLimits, HugeCounts) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines got = findings(deck(j1, {kJ2, kNC, kX1, card("BT", {"1e30", "0", "115", "112"}),
                                       card("X5", {"-1e30"}), kGR, kX1b}));
  EXPECT_EQ(with("NRD", got),
            (Lines{"   1000.000 - ERROR - BT RECORD - NRD =***** OUTSIDE TEST RANGE",
                   "   1000.000 - ERROR - BT RECORD - NRD =***** DOES NOT EQUAL NUMBER OF",
                   "   1000.000 - ERROR - NUMBER OF BT RECORDS WILL NOT CONTAIN NRD = *****"}));
  EXPECT_EQ(with("NX5", got), (Lines{"   1000.000 - ERROR - X5 RECORD - NX5 =***** OUTSIDE TEST RANGE",
                                     "   1000.000 - ERROR - X5 RECORD - NX5 =***** BUT ONLY ONE CARD READ"}));
}

// A split-flow weir whose reach has the same number at both ends: no length is divided out.
TEST(Weir, ReachWithEqualNumbers) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines sf = {"SF", "TW", card("WS", {"3", "1000", "1000", "-1", "3.0"}),
                    card("WC", {"0", "105", "10", "104", "20", "106"}), "EE"};
  const Lines got = findings(
      deck(j1, {kJ2, kNC, kX1, kGR, card("X1", {"1000", "", "", "", "100", "100", "100"})}, sf));
  EXPECT_EQ(got, (Lines{"   1000.000 - ERROR - X1 RECORD - SECTION NUMBERS MUST INCREASE",
                        "                        WHEN USING SUBCRITICAL AND SPLIT FLOWS", ""}));
}

// J4 and J5 section numbers met on an X1 are marked apart from their sign, so a tributary
// number that occurs is not reported and one that does not occur is.
TEST(Reaches, TributaryNumbers) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines got = findings(deck(
      j1, {kJ2, card("J4", {"-1000", "1100", "-1200", "1000"}), kNC, kX1, kGR, kX1b,
           card("X1", {"-1000", "", "", "", "100", "100", "100"}), kX1b}));
  EXPECT_EQ(got, (Lines{" - ERROR - J4 RECORD - REACH =-1200.0000 DID NOT OCCUR ON ANY X1 RECORD", ""}));
}

// The first-profile reset leaves the J2 values just read: IBW still asks for CI records.
TEST(FirstProfile, KeepsTheJ2BottomWidthField) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines got = findings(
      deck(j1, {card("J2", {"1", "", "", "", "", "", "", "7"}), kNC, kX1, kGR, kX1b}));
  EXPECT_EQ(got, (Lines{" - NOTE - J2 RECORD - IBW =    7 CI RECORDS WERE NOT USED", ""}));
}

// Two jobs in one deck: the second job's section data start afresh (its first section must
// carry ground points, the first job's J5 numbers are not looked for again).
TEST(Jobs, SecondJobStartsAfresh) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines d = {"ED    NO", "T1 FIRST", "T3 FIRST", j1, kJ2, card("J5", {"-1", "1", "1100"}),
                   kNC, kX1, kGR, kX1b, "EJ",
                   "T1 SECOND", "T3 SECOND", j1, kJ2, kNC, card("X1", {"2000"}), "EJ", "ER"};
  EXPECT_EQ(findings(d), (Lines{"   2000.000 - ERROR - X1 RECORD - NUMST =    0",
                                "            THE FIRST XSEC MUST HAVE GR POINTS", "",
                                "   2000.000 - ERROR - FIRST XSEC - GR RECORDS MUST BE READ", ""}));
}

// Records before two X1 cards: each section's findings come once, with its own number.
TEST(PreX1Buffer, EachSectionItsOwnNumber) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
  const Lines d = {"ED    NO", "T1 CHECK", "T3 CHECK", j1, kJ2,
                   card("NC", {".3", ".035", ".035"}), kX1, kGR,
                   card("NC", {"", "", ".5"}), kX1b, "EJ", "ER"};
  EXPECT_EQ(findings(d),
            (Lines{"   1000.000 - NOTE - NC RECORD - XNL =     0.300 MAY NOT BE A REASONABLE VALUE", "",
                   "   1100.000 - NOTE - NC RECORD - XNL =     0.300 MAY NOT BE A REASONABLE VALUE", "",
                   "   1100.000 - NOTE - NC RECORD - XNCH =     0.500 MAY NOT BE A REASONABLE VALUE", ""}));
}

}  // namespace
}  // namespace vetta::chk
