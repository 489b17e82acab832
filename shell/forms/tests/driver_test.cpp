// Whole-program runs of vistra-review with the built korw on the example decks.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "shell/review/tests/review_fixture.h"

namespace {

using vistra_test::read_file;
using vistra_test::WorkDir;

struct DriverRun {
  int rc;
  std::string out;
};

// Runs the driver on a deck, keeping the work files in `work`.
DriverRun run_driver(const std::string& deck, const std::string& work, const std::string& args) {
  const std::string cmd = "SOURCE_DATE_EPOCH=0 '" KOR_BINARY_DIR "/shell/forms/vistra-review' --deck '" + deck +
                          "' --work '" + work + "' " + args + " </dev/null 2>/dev/null";
  DriverRun r{1, {}};
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

// Runs the driver on a copy of an example deck in `wd`, keeping the work files in `work`.
DriverRun review(const WorkDir& wd, const WorkDir& work, const char* example, const std::string& args) {
  const std::string deck = wd.path + example;
  vistra_test::write_lines(deck, vistra_test::read_lines(vistra_test::source(std::string("examples/") + example)));
  return run_driver(deck, work.path, args);
}

TEST(ReviewDriver, SingleRunAndNtReportBesideTheDeck) {
  WorkDir wd, work;
  const DriverRun r = review(wd, work, "demo.dat", "--run single --profiles 1 --module NT");
  EXPECT_EQ(r.rc, 0) << r.out;
  EXPECT_NE(read_file(work.path + "TMP.OUT").find(" SUMMARY PRINTOUT"), std::string::npos);
  const std::string nt = read_file(wd.path + "demo.NT2");
  EXPECT_NE(nt.find("VISTRA Program: NT Module"), std::string::npos);
  EXPECT_NE(nt.find("Report File = " + wd.path + "demo.NT2"), std::string::npos);
  // The three sections' n values, as the deck's NC record gives them.
  EXPECT_NE(nt.find(" 3        0.06      0.06      0.035     0.1       0.3"), std::string::npos) << nt;
}

TEST(ReviewDriver, MultipleRunOfFieldEightDischarges) {
  WorkDir wd, work;
  const DriverRun r = review(wd, work, "pjob_multi.dat", "--run multiple --profiles 1,2,3 --module PROFILE");
  EXPECT_EQ(r.rc, 0) << r.out;
  const std::string pr = read_file(wd.path + "pjob_multi.PR2");
  const size_t row = pr.find("\n 1        ");
  ASSERT_NE(row, std::string::npos) << pr;
  // Section 1 starts at critical depth. Bottom 100 ft wide, banks 10:1; for 500 cfs
  // Q^2/g = A^3/T gives y = 0.89 ft (A = 96.9 ft2, T = 117.8 ft): WSEL 100.89.
  const double cwsel1 = std::atof(pr.c_str() + row + 10);
  EXPECT_NEAR(cwsel1, 100.89, 0.03);
  EXPECT_NE(pr.find("PF SW 01  Starting WSEL is computed from critical depth for profile number 3 ."), std::string::npos);
}

TEST(ReviewDriver, FloodwayRunEncroachesTheSecondProfile) {
  // Both profiles give 2200 cfs on J1 field 8; field 2 names the ET field: the floodway
  // profile's field 3 holds 300.20, a 300 ft width (method 2) centred on the channel.
  WorkDir wd, work;
  const std::string deck = wd.path + "floodway.dat";
  vistra_test::write_lines(deck, vistra_test::read_lines(vistra_test::source("shell/forms/tests/data/floodway.dat")));
  const std::string cmd = "SOURCE_DATE_EPOCH=0 '" KOR_BINARY_DIR "/shell/forms/vistra-review' --deck '" + deck +
                          "' --work '" + work.path + "' --run floodway --profiles 1,2 --module NT --surcharge 0.5"
                          " >/dev/null 2>&1 </dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  const auto copy = vistra_test::read_lines(work.path + "TMP.DAT");
  ASSERT_GE(copy.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(copy.end() - 4, copy.end()),
            (std::vector<std::string>{"T1    FLOODWAY PROFILE: WIDTH 300",
                                      "J1            3.                                           2200.    103.",
                                      "J2    15", "ER"}));
  // Channel banks at 200 and 260: centre 230, so the stations are 230 -+ 150.
  const std::string listing = read_file(work.path + "TMP.OUT");
  EXPECT_NE(listing.find("ENCROACHMENT STATIONS=       80.0     380.0  TYPE=      2  TARGET=      300.000"),
            std::string::npos);
  EXPECT_NE(read_file(wd.path + "floodway.NT2").find("VISTRA Program: NT Module"), std::string::npos);
}

TEST(ReviewDriver, RefusalsPrintTheBoxAndFail) {
  struct Case {
    const char* deck;
    const char* args;
    const char* box;
  } cases[] = {
      {"demo.dat", "--run single --profiles 1 --module PROFILE", "Please select multiple profile run.\n"},
      {"pjob_multi.dat", "--run multiple --profiles 1,2 --module NT",
       "Please select either single profile run or floodway run.\n"},
      {"pjob_multi.dat", "--run multiple --profiles 2,1 --module PROFILE",
       "Discharge values must be in an increasing order.\n"},
      {"pjob_multi.dat", "--run multiple --profiles 1,1 --module PROFILE",
       "Same discharge cannot be selected twice.\nPlease select another discharge.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    WorkDir wd, work;
    const DriverRun r = review(wd, work, c.deck, c.args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, c.box);
  }
}

TEST(ReviewDriver, DeckThatTheSessionWouldOverwriteOrDeleteIsRefused) {
  // Each deck is a file of the run: the report of the module run or PARMS.DFT beside it, or a
  // work file in the work directory; a link counts as the file it names.
  const char* const kOwn = nullptr;  // work files in a directory of their own
  struct Case {
    const char* deck;    // the deck's name in the deck directory
    const char* source;  // its contents
    const char* args;
    const char* work;    // kOwn, or the work directory: the deck directory + this
    const char* link;    // a symbolic link to the deck made under this name there, or ""
    const char* output;  // the file named in the refusal: in the work directory when one is given
  } cases[] = {
      {"deck.NT2", "examples/demo.dat", "--run single --profiles 1 --module NT", kOwn, "", "deck.NT2"},
      {"deck.XS2", "examples/demo.dat", "--run single --profiles 1 --module XSEC", kOwn, "", "deck.XS2"},
      {"deck.BR2", "examples/bridge_normal.dat", "--run single --profiles 1 --module BRIDGE", kOwn, "", "deck.BR2"},
      {"deck.FL2", "shell/forms/tests/data/floodway.dat",
       "--run floodway --profiles 1,2 --module FLOODWAY --surcharge 0.5", kOwn, "", "deck.FL2"},
      {"deck.PR2", "examples/pjob_multi.dat", "--run multiple --profiles 1,2,3 --module PROFILE", kOwn, "",
       "deck.PR2"},
      {"river.dat", "examples/demo.dat", "--run single --profiles 1 --module NT", kOwn, "river.NT2", "river.NT2"},
      {"PARMS.DFT", "examples/demo.dat", "--run single --profiles 1 --module NT", kOwn, "", "PARMS.DFT"},
      {"TMP.DAT", "examples/demo.dat", "--run single --profiles 1 --module NT", ".", "", "TMP.DAT"},
      {"TMP2.DAT", "examples/pjob_multi.dat", "--run multiple --profiles 1,2,3 --module PROFILE", "", "",
       "TMP2.DAT"},
      {"RIVER.TMP", "examples/demo.dat", "--run single --profiles 1 --module NT", "", "", "RIVER.TMP"},
      {"TAPE96", "examples/demo.dat", "--run single --profiles 1 --module NT", "", "", "TAPE96"},
      {"river.dat", "examples/demo.dat", "--run single --profiles 1 --module XSEC", "", "SUM.TAB", "SUM.TAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deck) + " " + c.args);
    WorkDir wd, own;
    const std::string deck = wd.path + c.deck;
    vistra_test::write_lines(deck, vistra_test::read_lines(vistra_test::source(c.source)));
    const std::string before = read_file(deck);
    if (*c.link) {
      ASSERT_EQ(symlink(deck.c_str(), (wd.path + c.link).c_str()), 0);
    }
    const std::string work = c.work ? wd.path + c.work : own.path;
    const std::string output = (c.work ? (work.back() == '/' ? work : work + "/") : wd.path) + c.output;
    const DriverRun r = run_driver(deck, work, c.args);
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "The output file " + output + " and the input file " + deck +
                         " name the same file.\nPlease rename the input file.\n");
    EXPECT_EQ(read_file(deck), before);
  }
}

}  // namespace
