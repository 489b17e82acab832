// The checker against the profile program on the project's example decks: decks that the
// profile program computes without dumping the job draw from the checker only the findings
// that the deck really earns (a rule of the checker that the deck breaks), and decks that make
// the profile program dump the job draw the checker's finding on the same fault.
//
// Each deck is run through `vetta INPUT=deck OUTPUT=report`; the findings are the report's
// lines after the "SUMMARY OF ERRORS" heading, trailing blanks removed, without the empty
// lines that close each finding and without the title echoes (which every deck has). When
// the profile program is built, the deck is also run through `korw` and whether it dumped a
// job is compared with the case.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "checker/tests/harness.h"

namespace {

using vetta::testing::read_lines;
using vetta::testing::TempDir;
using vetta::testing::trimmed;

std::string source(const std::string& rel) { return std::string(KOR_SOURCE_DIR) + "/" + rel; }
std::string binary(const std::string& rel) { return std::string(KOR_BINARY_DIR) + "/" + rel; }

int run_in(const TempDir& dir, const std::string& program, const std::string& args) {
  const std::string cmd = "cd '" + dir.file("") + "' && TZ=UTC SOURCE_DATE_EPOCH=1700000000 '" +
                          program + "' " + args + " </dev/null >/dev/null 2>'" +
                          dir.file("console.txt") + "'";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

bool is_title_echo(const std::string& l) {
  return l.size() >= 3 && l[0] == ' ' && l[1] == 'T' && l[2] >= '1' && l[2] <= '9';
}

// The report's findings (and the card echoes of its order errors).
std::vector<std::string> findings(const std::vector<std::string>& report) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < report.size() && report[i] != "1SUMMARY OF ERRORS") ++i;
  for (i += 2; i < report.size(); ++i) {
    if (report[i].empty() || is_title_echo(report[i])) continue;
    out.push_back(report[i]);
  }
  return out;
}

struct Case {
  const char* deck;  // examples/<deck>.dat
  bool dumped;       // the profile program dumps a job of this deck
  std::vector<std::string> want;
};

// Failures name the deck.
void PrintTo(const Case& c, std::ostream* os) { *os << c.deck; }

class CrossCheck : public ::testing::TestWithParam<Case> {};

// The section result lines of a listing (lines that begin with three numbers).
std::vector<std::string> result_lines(const std::vector<std::string>& listing) {
  std::vector<std::string> out;
  for (const std::string& l : listing) {
    std::istringstream in(l);
    double a = 0, b = 0, c = 0;
    if (!l.empty() && l[0] == ' ' && (in >> a >> b >> c)) out.push_back(l);
  }
  return out;
}

// Runs korw on a deck in its own directory and returns the listing.
std::vector<std::string> korw_listing(const std::string& deck) {
  TempDir dir;
  // 0 after a clean run, 2 when a job was dumped: the listing is there either way.
  const int st = run_in(dir, binary("profile/korw"), "INPUT='" + deck + "' OUTPUT=listing.txt");
  if (st != 0 && st != 2) return {};
  return read_lines(dir.file("listing.txt"));
}

TEST_P(CrossCheck, FindingsAgreeWithTheProfileProgram) {
  const Case& c = GetParam();
  const std::string deck = source(std::string("examples/") + c.deck + ".dat");
  ASSERT_TRUE(std::filesystem::exists(deck)) << deck;
  TempDir dir;
  const int status =
      run_in(dir, binary("checker/vetta"), "INPUT='" + deck + "' OUTPUT=report.txt TAPE10=tape10");
  const auto found = findings(trimmed(read_lines(dir.file("report.txt"))));
  EXPECT_EQ(found, c.want) << c.deck;
  bool error = false;
  for (const std::string& l : found) error = error || l.find("- ERROR ") != std::string::npos;
  EXPECT_EQ(status, error ? 2 : 0) << c.deck;

  const std::string korw = binary("profile/korw");
  if (!std::filesystem::exists(korw)) return;  // the profile program is not built here
  const auto listing = korw_listing(deck);
  ASSERT_FALSE(listing.empty()) << c.deck;
  bool dumped = false;
  for (const std::string& l : listing)
    if (l.find("DATA ERROR, JOB DUMPED") != std::string::npos) dumped = true;
  EXPECT_EQ(dumped, c.dumped) << c.deck;
}

const std::vector<std::string> kNone;

// STRT = -1 (critical depth at the first section) without a starting WSEL.
const std::string kStrtNote = " - NOTE - J1 RECORD - STRT =    -1.000 WSEL ESTIMATE OMITTED";
const std::string kT3Note = " - NOTE - T3 RECORD EXPECTED";
const std::string kX1Expected = " - ERROR - RECORD OUT OF ORDER - X1 RECORD EXPECTED";

std::vector<std::string> jr_warnings() {
  std::vector<std::string> w;
  for (const char* q : {"4000.0", "4500.0", "5000.0", "5500.0", "6000.0", "6500.0", "7000.0",
                        "7500.0", "8000.0", "8500.0"})
    w.push_back(std::string("      1.000 - WARNING - QT RECORD - Q =    ") + q +
                " NOT WITHIN JR RATING CURVE");
  return w;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CrossCheck,
    ::testing::Values(
        // Decks that the profile program computes cleanly and that break no checker rule.
        Case{"demo", false, kNone}, Case{"phyd_critical", false, kNone},
        Case{"phyd_interp", false, kNone}, Case{"phyd_overbank", false, kNone},
        Case{"phyd_uniform", false, kNone}, Case{"pres_notes", false, kNone},
        Case{"psect_trib", false, kNone}, Case{"verify_bar", false, kNone},
        Case{"verify_changes", false, kNone}, Case{"verify_composite", false, kNone},
        Case{"verify_compound", false, kNone}, Case{"verify_encroach", false, kNone},
        Case{"verify_nh", false, kNone}, Case{"verify_ninv", false, kNone},
        Case{"verify_step", false, kNone}, Case{"verify_super", false, kNone},
        Case{"verify_walls", false, kNone}, Case{"xval_rough", false, kNone},
        Case{"xval_x4repeat", false, kNone}, Case{"xval_encroach", false, kNone},
        // verify_nh typed in free format: long GR and NH lines run on over several cards.
        Case{"xval_free", false, kNone},
        // Clean for the profile program, but a checker rule applies.
        Case{"pjob_basic", false, {kStrtNote}},
        Case{"pjob_free", false, {kStrtNote}},
        Case{"verify_qt", false, {kT3Note, kT3Note}},
        Case{"xval_rating", false, {" - NOTE - J2 RECORD - IBW =    8 CI RECORDS WERE NOT USED"}},
        Case{"xval_jobsets", false, jr_warnings()},
        // NH station 110 lies between ground points 85 and 135.
        Case{"pres_flodis", false,
             {"      2.000 - ERROR - NH RECORD - STN =   110.000 IS NOT GR OR X4 RECORD"}},
        // A repeat X1 that still gives bank stations.
        Case{"psect_repeat", false,
             {"      2.000 - NOTE - X1 RECORD - NUMST =    0 BUT BANK STATIONS DEFINED"}},
        // JR after J6 instead of right after J1; J5 print level 0 and NUMSEC -1.
        Case{"pjob_jobrecs", false,
             {" J2     1                                             2.6",
              " - ERROR - RECORD OUT OF ORDER - JR RECORD EXPECTED SINCE STRT =      3.000",
              " - ERROR - J5 RECORD - LPRNT =    0 UNDEFINED VALUE",
              " - ERROR - J5 RECORD - NUMSEC =   -1 OUTSIDE TEST RANGE",
              " JR   300    99.5     500   100.8     800     102", kX1Expected}},
        // The last profile's J2 carries NPROF -1 and ends the run, as in the profile program.
        Case{"pjob_multi", false, {kStrtNote, kT3Note, kStrtNote, kT3Note, kStrtNote}},
        // Later profiles take their starting WSEL from X5 (J1 WSEL blank, STRT 0).
        Case{"verify_multi", false,
             {"      1.000 - NOTE - J1 RECORD - INQ =    2 FIELD ON X5 RECORD IS BLANK",
              "      3.000 - NOTE - J1 RECORD - INQ =    2 FIELD ON X5 RECORD IS BLANK", kT3Note,
              " - ERROR - J1 RECORD - WSEL =     0.000 MUST BE ENTERED", kT3Note,
              " - ERROR - J1 RECORD - WSEL =     0.000 MUST BE ENTERED"}},
        // Decks whose job the profile program dumps: the checker names the same fault.
        Case{"psect_longgr", true,
             {"      2.000 - ERROR - X1 RECORD - NUMST =  105 OUTSIDE TEST RANGE",
              "      2.000 - ERROR - GR RECORD - NOT MORE THAN 20 RECORDS PER XSEC",
              "      2.000 - ERROR - GR RECORD - NUMST =  105 DOES NOT EQUAL NUMBER OF",
              "                      STATIONS READ =  100"}},
        Case{"psect_shortgr", true,
             {"      2.000 - ERROR - GR RECORD - NUMST =   12 DOES NOT EQUAL NUMBER OF",
              "                      STATIONS READ =   10"}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.deck); });

}  // namespace

namespace {

// Both programs turn the free-format deck into the same cards as the fixed-field deck: the
// checker finds nothing in either, and the profile program computes the same sections.
TEST(CrossCheckFree, FreeFormatDeckComputesLikeItsFixedFieldTwin) {
  if (!std::filesystem::exists(binary("profile/korw"))) GTEST_SKIP() << "korw is not built";
  const auto fixed = result_lines(korw_listing(source("examples/verify_nh.dat")));
  const auto free = result_lines(korw_listing(source("examples/xval_free.dat")));
  ASSERT_GT(fixed.size(), 10u);
  EXPECT_EQ(free, fixed);
}

}  // namespace
