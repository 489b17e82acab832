// Whole-program runs of vistra-review with the built korw on the example decks.
#include <sys/wait.h>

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

// Runs the driver on a copy of an example deck in `wd`, keeping the work files in `work`.
DriverRun review(const WorkDir& wd, const WorkDir& work, const char* example, const std::string& args) {
  const std::string deck = wd.path + example;
  vistra_test::write_lines(deck, vistra_test::read_lines(vistra_test::source(std::string("examples/") + example)));
  const std::string cmd = "SOURCE_DATE_EPOCH=0 '" KOR_BINARY_DIR "/shell/forms/vistra-review' --deck '" + deck +
                          "' --work '" + work.path + "' " + args + " </dev/null 2>/dev/null";
  DriverRun r{1, {}};
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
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

}  // namespace
