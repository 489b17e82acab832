// The built programs guard the user's files and tell scripts how a run went: exit status 0,
// 1 or 2 with the cause on the console, no output over the input deck or over a file that
// another run holds, no results left over from an earlier run, and memory kept flat on
// input without line ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string example(const std::string& name) {
  return std::string(KOR_SOURCE_DIR) + "/examples/" + name;
}
std::string program(const std::string& rel) { return std::string(KOR_BINARY_DIR) + "/" + rel; }

// A fresh working directory for one or more runs.
class RunDir {
 public:
  RunDir() {
    std::string t = (fs::temp_directory_path() / "korw_safety_XXXXXX").string();
    path_ = mkdtemp(t.data()) ? t : "";
  }
  ~RunDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path file(const std::string& n) const { return path_ / n; }

  struct Result {
    int status = -1;
    std::string console;
  };
  // Runs `command` (a shell command line) in the directory, console to console.txt.
  Result run(const std::string& command) const {
    const std::string cmd = "cd '" + path_.string() +
                            "' && SOURCE_DATE_EPOCH=1766750400 ASAN_OPTIONS=detect_leaks=0 "
                            "timeout -s KILL 60 " + command + " 2>console.txt";
    const int rc = std::system(cmd.c_str());
    Result r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.console = slurp(path_ / "console.txt");
    return r;
  }
  Result korw(const std::string& args) const {
    return run("'" + program("profile/korw") + "' " + args + " </dev/null");
  }

 private:
  fs::path path_;
};

bool has(const std::string& text, const std::string& line) {
  return text.find(line) != std::string::npos;
}

struct StatusCase {
  const char* name;
  const char* deck;
  int status;
  const char* console;  // a console line of the run
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, TellsHowTheRunWent) {
  const StatusCase& c = GetParam();
  RunDir d;
  const auto r = d.korw("INPUT='" + example(c.deck) + "' OUTPUT=out.lst");
  EXPECT_EQ(r.status, c.status) << r.console;
  EXPECT_TRUE(has(r.console, c.console)) << r.console;
}

INSTANTIATE_TEST_SUITE_P(
    Decks, ExitStatus,
    ::testing::Values(
        StatusCase{"Clean", "demo.dat", 0, "Normal program termination"},
        StatusCase{"JobDumped", "psect_longgr.dat", 2,
                   " DATA ERROR, JOB DUMPED AT SECTION      2.000\n"},
        StatusCase{"NotHandledRecord", "vetta2_bridge.dat", 2,
                   " DATA ERROR, JOB DUMPED AT SECTION"},
        StatusCase{"Aborted", "vetta_sf_eof.dat", 1,
                   " UNEXPECTED END OF FILE IN SUBROUTINE  READCD\nProgram aborted"}),
    [](const auto& i) { return std::string(i.param.name); });

// A listing sent down a pipe arrives whole, the same as one written to a file; one the
// device refuses makes the run end as aborted, naming the file, instead of as a normal end.
TEST(RunSafety, ListingToAPipeOrAFullDevice) {
  RunDir d;
  const std::string deck = "INPUT='" + example("demo.dat") + "'";
  ASSERT_EQ(d.korw(deck + " OUTPUT=file.lst").status, 0);
  std::ofstream(d.file("pipe.sh")) << "{ '" << program("profile/korw") << "' " << deck
                                    << " OUTPUT=/dev/stdout </dev/null; echo $? > status.txt; }"
                                    << " | cat > piped.lst\n";
  const auto piped = d.run("sh pipe.sh");
  EXPECT_EQ(slurp(d.file("status.txt")), "0\n") << piped.console;
  EXPECT_EQ(slurp(d.file("piped.lst")), slurp(d.file("file.lst")));
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const auto full = d.korw(deck + " OUTPUT=/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(has(full.console, " Could not write /dev/full: ")) << full.console;
  EXPECT_FALSE(has(full.console, "Normal program termination")) << full.console;
  // The results file is written and read back: on a device it ends the run, never hangs it.
  const auto results = d.korw(deck + " OUTPUT=r.lst TAPE95=/dev/full");
  EXPECT_EQ(results.status, 1);
  EXPECT_TRUE(has(results.console, " Could not write /dev/full: ")) << results.console;
}

// A run with standard input and output closed never writes into the deck (which would take
// the free descriptor of standard output), and a deck piped in through /dev/stdin is read to
// its end rather than waiting on its own pipe.
TEST(RunSafety, ClosedStandardStreamsAndPipedDecks) {
  RunDir d;
  fs::copy_file(example("demo.dat"), d.file("deck.dat"));
  const std::string deck = slurp(d.file("deck.dat"));
  const auto closed = d.run("'" + program("profile/korw") + "' INPUT=deck.dat <&- >&-");
  EXPECT_EQ(closed.status, 0) << closed.console;
  EXPECT_EQ(slurp(d.file("deck.dat")), deck);
  EXPECT_EQ(fs::file_size(d.file("TAPE7")), 0u);  // nor into another of its files
  std::ofstream(d.file("pipe.sh")) << "cat deck.dat | '" << program("profile/korw")
                                    << "' INPUT=/dev/stdin OUTPUT=piped.lst\n";
  const auto piped = d.run("sh pipe.sh");
  EXPECT_EQ(piped.status, 0) << piped.console;
  EXPECT_TRUE(has(piped.console, "Normal program termination")) << piped.console;
  EXPECT_TRUE(has(slurp(d.file("piped.lst")), " *SECNO 3.000")) << "the listing holds the deck's sections";
  std::ofstream(d.file("check.sh")) << "cat deck.dat | '" << program("checker/vetta")
                                     << "' INPUT=/dev/stdin OUTPUT=piped.chk\n";
  const auto checked = d.run("sh check.sh");
  EXPECT_EQ(checked.status, 0) << checked.console;
  EXPECT_GT(fs::file_size(d.file("piped.chk")), 0u);
}

// A listing the user may not write is refused when the run starts, not found empty after a
// run that says it ended normally.
TEST(RunSafety, UnwritableListingIsRefused) {
  RunDir d;
  ::chmod(d.file("").c_str(), 0777);  // a folder anyone can write: only the file's mode protects it
  fs::copy_file(example("demo.dat"), d.file("deck.dat"));
  std::ofstream(d.file("ro.lst")) << "AN EARLIER LISTING\n";
  ::chmod(d.file("ro.lst").c_str(), 0444);
  ::chmod(d.file("deck.dat").c_str(), 0644);
  std::string as;  // root may write anything: the run is then made by another user
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (std::system((as + "test -x '" + program("profile/korw") + "' -a -r '" + example("demo.dat") +
                     "'").c_str()) != 0)
      GTEST_SKIP() << "the other user cannot run the built program here";
  }
  const auto r = d.run(as + "'" + program("profile/korw") + "' INPUT=deck.dat OUTPUT=ro.lst </dev/null");
  EXPECT_EQ(r.status, 1) << r.console;
  EXPECT_TRUE(has(r.console, " CANNOT OPEN ro.lst: Permission denied")) << r.console;
  EXPECT_EQ(slurp(d.file("ro.lst")), "AN EARLIER LISTING\n");
}

// A deck without a job says so, whether an earlier run left a results file or not.
TEST(RunSafety, DeckWithoutAJobEndsWithItsMessage) {
  RunDir d;
  std::ofstream(d.file("er.dat")) << "ER\n";
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "after an earlier run" : "fresh directory");
    if (earlier) {
      ASSERT_EQ(d.korw("INPUT='" + example("demo.dat") + "' OUTPUT=demo.lst").status, 0);
      ASSERT_GT(fs::file_size(d.file("TAPE95")), 0u);
    }
    const auto r = d.korw("INPUT=er.dat OUTPUT=er.lst");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.console, " NO JOB IN THE INPUT DECK\nProgram aborted")) << r.console;
    EXPECT_TRUE(has(slurp(d.file("er.lst")), " NO JOB IN THE INPUT DECK\n"));
    EXPECT_EQ(fs::file_size(d.file("TAPE95")), 0u);  // nothing of the earlier run is left
  }
}

// An output naming the input deck, by any of its names, is refused and the deck kept.
TEST(RunSafety, OutputOverTheDeckIsRefused) {
  RunDir d;
  const std::string deck = slurp(example("demo.dat"));
  std::ofstream(d.file("deck.dat"), std::ios::binary) << deck;
  fs::create_hard_link(d.file("deck.dat"), d.file("hard.dat"));
  fs::create_symlink("deck.dat", d.file("soft.dat"));
  struct Case {
    const char* args;
    const char* console;
  };
  const Case cases[] = {
      {"OUTPUT=deck.dat", " ERROR ** OUTPUT AND INPUT NAME THE SAME FILE: deck.dat\n"},
      {"OUTPUT=out.lst TAPE95=./deck.dat", " ERROR ** TAPE95 AND INPUT NAME THE SAME FILE: ./deck.dat\n"},
      {"OUTPUT=out.lst TAPE95=hard.dat", " ERROR ** TAPE95 AND INPUT NAME THE SAME FILE: hard.dat\n"},
      {"OUTPUT=soft.dat", " ERROR ** OUTPUT AND INPUT NAME THE SAME FILE: soft.dat\n"},
      {"OUTPUT=out.lst TAPE7=out.lst", " ERROR ** TAPE7 AND OUTPUT NAME THE SAME FILE: out.lst\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto r = d.korw(std::string("INPUT=deck.dat ") + c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.console, c.console)) << r.console;
    EXPECT_TRUE(has(r.console, "Program aborted")) << r.console;
    EXPECT_EQ(slurp(d.file("deck.dat")), deck);
  }
  // The checker keeps to the same rule.
  const auto r = d.run("'" + program("checker/vetta") + "' INPUT=deck.dat OUTPUT=./hard.dat </dev/null");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.console, " ERROR ** OUTPUT AND INPUT NAME THE SAME FILE: ./hard.dat\n"));
  EXPECT_EQ(slurp(d.file("deck.dat")), deck);
}

// A run whose results file another run holds stops before it writes anything.
TEST(RunSafety, SecondRunInTheFolderStops) {
  RunDir d;
  std::ofstream(d.file("TAPE95")) << "";
  const int fd = ::open(d.file("TAPE95").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // the first run
  const auto r = d.korw("INPUT='" + example("demo.dat") + "' OUTPUT=out.lst");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.console, " ERROR ** FILE IN USE BY ANOTHER RUN: TAPE95\nProgram aborted"))
      << r.console;
  EXPECT_EQ(fs::file_size(d.file("out.lst")), 0u);
  EXPECT_EQ(fs::file_size(d.file("TAPE7")), 0u);
  ::close(fd);
  // Once the first run ends, the same run goes through and gives the lone run's listing.
  EXPECT_EQ(d.korw("INPUT='" + example("demo.dat") + "' OUTPUT=out.lst").status, 0);
  RunDir lone;
  EXPECT_EQ(lone.korw("INPUT='" + example("demo.dat") + "' OUTPUT=out.lst").status, 0);
  EXPECT_EQ(slurp(d.file("out.lst")), slurp(lone.file("out.lst")));
  EXPECT_EQ(slurp(d.file("TAPE95")), slurp(lone.file("TAPE95")));
}

// Input without line ends: a clear stop, and memory stays within a small limit. (Address
// sanitizer builds reserve far more address space than any limit allows: the check of the
// memory is left to the plain build there.)
TEST(RunSafety, EndlessRecordStopsWithFlatMemory) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "ulimit -v 51200 && ";  // 50 MB of address space
#endif
  RunDir d;
  {
    std::ofstream big(d.file("big.dat"), std::ios::binary);
    big << "T1 A DECK WITH A RECORD WITHOUT END\n";
  }
  fs::resize_file(d.file("big.dat"), 200u << 20);  // 200 MB of zeros, no line feed
  const std::string korw = "'" + program("profile/korw") + "'";
  const std::string vetta = "'" + program("checker/vetta") + "'";
  struct Case {
    std::string command;
    std::string console;
  };
  const std::vector<Case> cases = {
      {korw + " INPUT=/dev/zero OUTPUT=out.lst </dev/null",
       " RECORD 1 OF UNIT 5 (/dev/zero) IS LONGER THAN 65536 CHARACTERS\nProgram aborted"},
      {korw + " OUTPUT=out.lst </dev/zero",
       " RECORD 1 OF UNIT 5 (CON) IS LONGER THAN 65536 CHARACTERS\nProgram aborted"},
      {korw + " INPUT=big.dat OUTPUT=out.lst </dev/null",
       " RECORD 2 OF UNIT 5 (big.dat) IS LONGER THAN 65536 CHARACTERS\nProgram aborted"},
      {vetta + " INPUT=/dev/zero OUTPUT=out.chk </dev/null", " IS LONGER THAN 65536 CHARACTERS\n"},
      {vetta + " OUTPUT=out.chk </dev/zero", " IS LONGER THAN 65536 CHARACTERS\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto r = d.run("sh -c \"" + limit + "exec " + c.command + "\"");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.console, c.console)) << r.console;
  }
}

}  // namespace
