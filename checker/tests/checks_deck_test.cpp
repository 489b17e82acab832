// The built checker on whole example decks: `vetta INPUT=deck OUTPUT=report` (run date
// fixed through SOURCE_DATE_EPOCH); the listing must echo every card and the summary must
// hold exactly the findings the deck's faults call for, a clean deck none at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The result should be an absolute path, because the command in run_vetta changes to a scratch
// directory before the checker opens its INPUT deck.
std::string source(const std::string& rel) { return std::string(KOR_SOURCE_DIR) + "/" + rel; }

// Reads both reports and decks, so blank padding at the end of a line never decides a comparison.
// A file that cannot be opened gives an empty list, not an exception.
Lines read_trimmed(const std::string& name) {
  Lines out;
  std::ifstream in(name);
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    // A line of blanks is kept as an empty string, so line positions hold. The blank line that
    // closes a finding therefore appears as "" in the expected summaries.
    out.push_back(l);
  }
  return out;
}

// Runs vetta on examples/<deck>.dat and returns its report.
Lines run_vetta(const std::string& deck) {
  namespace fs = std::filesystem;
  // mkdtemp overwrites the six X characters in place, so they must stay at the end of a writable
  // string. Each run gets a directory of its own, and tests running in parallel cannot overwrite
  // each other's report.txt.
  std::string dir = (fs::temp_directory_path() / "vetta2_deck_XXXXXX").string();
  // The empty report returned here fails the caller's ASSERT_FALSE, so a missing scratch directory
  // cannot pass as a clean deck.
  if (mkdtemp(dir.data()) == nullptr) return {};
  // OUTPUT and TAPE10 are relative names and land in the scratch directory. The quotes keep paths
  // with blanks whole, and the empty standard input keeps the run from waiting at a terminal.
  const std::string cmd = "cd '" + dir + "' && TZ=UTC SOURCE_DATE_EPOCH=1700000000 '" +
                          std::string(KOR_BINARY_DIR) + "/checker/vetta' INPUT='" +
                          source("examples/" + deck + ".dat") +
                          "' OUTPUT=report.txt TAPE10=tape10 </dev/null 2>console.txt";
  const int st = std::system(cmd.c_str());
  // The report must be read before remove_all deletes the directory.
  Lines report = read_trimmed(dir + "/report.txt");
  // 2 exactly when the report holds an ERROR finding.
  bool error = false;
  // This is the same text that write_finding looks for when it counts v.errors, so the exit status
  // is tested against the printed findings.
  for (const std::string& l : report) error = error || l.find("- ERROR ") != std::string::npos;
  // Status 1, an aborted run, fails with or without ERROR findings. EXPECT lets the cleanup below
  // still run.
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == (error ? 2 : 0)) << deck;
  // With an error code passed in, remove_all does not throw when the cleanup fails.
  std::error_code ec;
  fs::remove_all(dir, ec);
  return report;
}

// The name selects examples/<name>.dat and also becomes the test's name, so it may hold only
// letters, digits and underscores. Summary lines are written without trailing blanks, as
// read_trimmed returns them.
struct Deck {
  const char* name;
  Lines summary;  // from "1SUMMARY OF ERRORS" to the end
};

// GoogleTest finds this by argument-dependent lookup and prints the deck's name instead of the
// whole parameter.
void PrintTo(const Deck& c, std::ostream* os) { *os << c.name; }

class ExampleDeck : public ::testing::TestWithParam<Deck> {};

TEST_P(ExampleDeck, ListingAndFindings) {
  const Deck& d = GetParam();
  const Lines report = run_vetta(d.name);
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report[0], "1***************************************");
  // 1700000000 seconds after the epoch is 14 November 2023, 22:13:20 in UTC; another TZ or
  // SOURCE_DATE_EPOCH in the command changes this line.
  EXPECT_EQ(report[9], " *  RUN DATE 14NOV23  TIME 22:13:20    *");
  size_t at = 0;
  while (at < report.size() && report[at] != "1SUMMARY OF ERRORS") ++at;
  // Stops here when there is no summary heading, since the checks below use its position as the
  // end of the listing.
  ASSERT_LT(at, report.size());
  // Every card of the deck is listed, in order, before the summary.
  size_t seek = 0;
  // seek only moves forward, which is what tests the order. After one missing card it stands at
  // the summary and every later card fails too, so the first failure names the real gap.
  for (std::string card : read_trimmed(source(std::string("examples/") + d.name + ".dat"))) {
    // The listing puts one carriage-control blank before the card.
    const std::string echo = " " + card;
    while (seek < at && report[seek] != echo) ++seek;
    EXPECT_LT(seek, at) << "card not listed: " << card;
  }
  // Comparing through to the last line makes an extra, missing or reordered finding fail alike.
  EXPECT_EQ(Lines(report.begin() + long(at), report.end()), d.summary);
}

// The clean deck must exit with 0; the other two hold ERROR findings and must exit with 2.
INSTANTIATE_TEST_SUITE_P(
    Vetta2, ExampleDeck,
    ::testing::Values(
        Deck{"vetta2_clean",
             {"1SUMMARY OF ERRORS", "0", " T1 VETTA2 CLEAN DECK",
              " T2 ONE JOB, TWO PROFILES, A NORMAL BRIDGE", " T3 EVERY RECORD IN ORDER",
              " T1 VETTA2 CLEAN DECK, SECOND PROFILE", " T3 THE SECOND DISCHARGE OF THE QT RECORD"}},
        Deck{"vetta2_faults",
             {"1SUMMARY OF ERRORS",
              "0",
              " T1 VETTA2 DECK WITH KNOWN FAULTS",
              " T3 ONE FAULT OR TWO PER RECORD",
              " - ERROR - J1 RECORD - METRIC =    2 UNDEFINED VALUE",
              "",
              " - ERROR - J2 RECORD - ITRACE =    3 UNDEFINED VALUE",
              "",
              "   1000.000 - NOTE - NC RECORD - XNCH =     0.500 MAY NOT BE A REASONABLE VALUE",
              "",
              "   1000.000 - NOTE - QT RECORD - NUMQ =    3 DOES NOT EQUAL NUMBER OF Q READ =   2",
              "",
              "   1000.000 - ERROR - GR RECORD - STATIONS DO NOT INCREASE    30.000    25.000",
              "",
              "   1000.000 - ERROR - X1 RECORD - STCHR =    45.000 DOES NOT EQUAL ANY GR POINT",
              "",
              "   1100.000 - ERROR - X1 RECORD - XLCH =     0.000 CHANNEL REACH LENGTH OMITTED",
              "",
              "   1200.000 - ERROR - X2 RECORD - IBRID =    3 UNDEFINED VALUE",
              "",
              "   1200.000 - ERROR - X3 RECORD - STENCL =    50.000 IS NOT LESS THAN",
              "                        STENCR =    30.000",
              "",
              "   1200.000 - ERROR - BT RECORD - RDST =    20.000 XLCEL =   109.000",
              "                      EXCEEDS RDEL =   108.000",
              "",
              " - ERROR - J5 RECORD - SECNOS =  1300.000 DID NOT OCCUR ON ANY X1 RECORD",
              ""}},
        Deck{"vetta2_bridge",
             {"1SUMMARY OF ERRORS",
              "0",
              " T1 VETTA2 SPECIAL BRIDGE AND CULVERT",
              " T3 LEVEES, OPENING WIDTHS, CULVERT CHART",
              // BAREA against (SS d + BWC - BWP) d with d = 104 - 96 = 8: (8 + 18) 8 = 208
              "   1100.000 - NOTE - SB RECORD - BAREA =   160.000 DOES NOT AGREE WITHIN 10 PCT",
              "                     OF CALCULATED TRAPEZOIDAL AREA =   208.000",
              "",
              // the downstream levees (103 and 109) against low chord 104 and road 108
              "   1100.000 - CAUTION - TOP OF LEFT LEVEE =   103.000 IS LOWER THAN DOWNSTREAM",
              "                        LOW CHORD =   104.000 AT SPECIAL BRIDGE",
              "",
              "   1100.000 - CAUTION - TOP OF RIGHT LEVEE =   109.000 IS HIGHER THAN DOWNSTREAM",
              "                        TOP OF ROAD =   108.000 AT SPECIAL BRIDGE",
              "",
              // opening (104 - 99) 2 + 18 = 28 wide over a channel of 20
              "   1100.000 - NOTE - TOP WIDTH OF DOWNSTREAM CHANNEL =     20.000 IS LESS THAN",
              "                        TOP WIDTH OF SPECIAL BRIDGE OPENING =     28.000",
              "",
              // no levees upstream: the bank ground (100) stands for them
              "   1100.000 - CAUTION - TOP OF LEFT LEVEE =   100.000 IS LOWER THAN UPSTREAM",
              "                        TOP OF ROAD =   108.000 AT SPECIAL BRIDGE",
              "",
              "   1100.000 - CAUTION - TOP OF RIGHT LEVEE =   100.000 IS LOWER THAN UPSTREAM",
              "                        TOP OF ROAD =   108.000 AT SPECIAL BRIDGE",
              "",
              // (104 - 96) 2 + 18 = 34
              "   1100.000 - NOTE - TOP WIDTH OF UPSTREAM CHANNEL =    20.000 IS LESS THAN",
              "                        TOP WIDTH OF SPECIAL BRIDGE OPENING =    34.000",
              "",
              "   1200.000 - ERROR - SC RECORD - SCL =         3 OUTSIDE VALID RANGE",
              "",
              "   1200.000 - CAUTION - X3 RECORD OMITTED AT UPSTREAM XSEC OF SPECIAL CULVERT",
              "",
              "   1200.000 UNABLE TO EDIT SPECIAL CULVERT MODEL DUE TO INSUFFICIENT DATA",
              ""}}),
    [](const ::testing::TestParamInfo<Deck>& i) { return std::string(i.param.name); });

}  // namespace
