// The built program on the example decks: `vetta INPUT=deck OUTPUT=report`, the reports
// compared line for line with the reports kept beside the tests (run date fixed through
// SOURCE_DATE_EPOCH).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "checker/tests/harness.h"

namespace {

using vetta::testing::read_lines;
using vetta::testing::TempDir;

std::string source(const std::string& rel) { return std::string(KOR_SOURCE_DIR) + "/" + rel; }
std::string program() { return std::string(KOR_BINARY_DIR) + "/checker/vetta"; }

// Runs vetta in `dir` with the given command-line arguments; returns the exit status.
int run_vetta(const TempDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.file("") + "' && TZ=UTC SOURCE_DATE_EPOCH=1700000000 '" +
                          program() + "' " + args + " </dev/null 2>'" + dir.file("console.txt") + "'";
  const int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Whether a report holds an ERROR finding (the checker's exit status is then 2).
bool has_error(const std::vector<std::string>& report) {
  for (const std::string& l : report)
    if (l.find("- ERROR ") != std::string::npos) return true;
  return false;
}

struct Deck {
  const char* name;  // examples/<name>.dat, checker/tests/data/<name>.out
  const char* what;
};

void PrintTo(const Deck& c, std::ostream* os) { *os << c.name; }

class ExampleDeck : public ::testing::TestWithParam<Deck> {};

TEST_P(ExampleDeck, ReportAsKept) {
  const Deck& d = GetParam();
  TempDir dir;
  const std::string deck = source(std::string("examples/") + d.name + ".dat");
  const int status = run_vetta(dir, "INPUT='" + deck + "' OUTPUT=report.txt TAPE10=tape10");
  const auto got = read_lines(dir.file("report.txt"));
  const auto want = read_lines(source(std::string("checker/tests/data/") + d.name + ".out"));
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(status, has_error(want) ? 2 : 0) << d.what;
  EXPECT_EQ(got, want) << d.what;
}

INSTANTIATE_TEST_SUITE_P(
    Vetta, ExampleDeck,
    ::testing::Values(
        Deck{"vetta_clean", "a deck in order: banner, listing, heading, title echoes only"},
        Deck{"vetta_ed_nolist", "ED with NO in columns 7-8: no banner, no listing"},
        Deck{"vetta_order", "NC QT NC before X1: both NC checked; X3 then X2"},
        Deck{"vetta_titles", "T1 after a section without EJ, T1 right after J1"},
        Deck{"vetta_after_er", "cards after ER are checked as if in place"},
        Deck{"vetta_sf_eof", "end of file inside a split-flow set"},
        Deck{"vetta_title_eof", "end of file inside a title block"},
        Deck{"vetta_sf101", "the 101st TW set"},
        Deck{"vetta_free", "a free-format deck checked on its fixed-field copy"}),
    [](const ::testing::TestParamInfo<Deck>& i) { return std::string(i.param.name); });

TEST(VettaProgram, FreeFormatCopyOnTape10) {
  TempDir dir;
  ASSERT_EQ(run_vetta(dir, "INPUT='" + source("examples/vetta_free.dat") +
                               "' OUTPUT=report.txt TAPE10=tape10"),
            0);
  EXPECT_EQ(read_lines(dir.file("tape10")),
            read_lines(source("checker/tests/data/vetta_free.tape10")));
}

TEST(VettaProgram, MissingDeckAndUnknownKeyword) {
  TempDir dir;
  // An unclaimed keyword stops the program before anything is read.
  EXPECT_EQ(run_vetta(dir, "INPUT='" + source("examples/vetta_clean.dat") +
                               "' OUTPUT=report.txt NOSUCH=x"),
            1);
  // A deck that does not exist (no terminal to ask for another name): no crash, a failure.
  EXPECT_NE(run_vetta(dir, "INPUT=missing.dat OUTPUT=report2.txt TAPE10=tape10"), 0);
}

TEST(VettaProgram, EmptyDeck) {
  TempDir dir;
  vetta::testing::write_lines(dir.file("empty.dat"), {});
  ASSERT_EQ(run_vetta(dir, "INPUT=empty.dat OUTPUT=report.txt TAPE10=tape10"), 2);
  const auto rep = vetta::testing::trimmed(read_lines(dir.file("report.txt")));
  EXPECT_EQ(rep, (std::vector<std::string>{" - ERROR - UNEXPECTED END-OF-FILE", ""}));
}

}  // namespace

namespace {

// The exit status follows the report: 2 with an ERROR finding, 0 with notes, warnings or
// cautions alone.
TEST(VettaProgram, ExitStatusFollowsTheFindings) {
  struct Case {
    const char* deck;
    int status;
    const char* finding;  // a severity frame the report holds ("" none)
  };
  const Case cases[] = {{"vetta_clean", 0, ""},
                        {"pjob_multi", 0, "- NOTE -"},
                        {"vetta2_faults", 2, "- ERROR -"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    TempDir dir;
    const std::string deck = source(std::string("examples/") + c.deck + ".dat");
    EXPECT_EQ(run_vetta(dir, "INPUT='" + deck + "' OUTPUT=report.txt TAPE10=tape10"), c.status);
    const auto rep = read_lines(dir.file("report.txt"));
    bool found = false;
    for (const std::string& l : rep) found = found || l.find(c.finding) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

}  // namespace
