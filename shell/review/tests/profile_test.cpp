// Profile module: three profiles of a real run compared as whole report text, and the
// crossing and top-width edges on a table in the listing's layout.
#include <gtest/gtest.h>

#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

namespace {

// The multiple-profile work copy of examples/pjob_multi.dat as the run control writes it.
const std::vector<std::string> kMulti = {
    "T1      PJOB EXAMPLE: THREE PROFILES OF ONE DATA SET",
    "T3      PJOB MULTIPLE PROFILES",
    "J1                                    -1                     500",
    "J2     1              -1",
    "J3    38       1       4      10",
    "NC   .06     .06    .035      .1      .3",
    "X1   1.0       4     100     200",
    "GR   110       0     100     100     100     200     110     300",
    "X1   2.0       4     100     200     500     500     500",
    "GR   111       0     101     100     101     200     111     300",
    "EJ",
    "T1      SECOND PROFILE",
    "J1                                    -1                     800",
    "J2     2              -1",
    "T1      THIRD PROFILE, LAST",
    "J1                                    -1                    1200",
    "J2    15              -1",
    "ER"};

// Sets by hand the state a finished multiple run leaves in the session, so run_profile can be
// called directly. The -1 is the value the J1 records of kMulti carry, and it leads to the
// critical-depth message for each profile left unchanged.
vistra::ReviewSession multi_session(const WorkDir& wd, int profiles) {
  vistra::ReviewSession s = session_for(wd, "pjob_multi.dat");
  s.run_type = vistra::RunType::Multiple;
  s.multiple_run_done = true;
  for (int k = 0; k < profiles; ++k) s.profiles.push_back({0, -1, 0, 0, 0, 0});
  return s;
}

}  // namespace

// Runs the engine on kMulti and compares the report as one text, so a changed blank or line break
// fails as surely as a changed number.
TEST(ProfileModule, ThreeProfilesWholeReport) {
  // The deck's own lines must be the work copy's lines (but the shell's job records).
  const std::vector<std::string> deck = read_lines(source("examples/pjob_multi.dat"));
  // Index 2 is the J1 record of the first profile, with -1 and 500. If the example deck and kMulti
  // differ there, the test stops before the engine runs.
  ASSERT_EQ(deck[2], kMulti[2]);
  WorkDir wd;
  write_lines(wd.path + "TMP2.DAT", kMulti);
  // This must come before run_profile, which works from the listing TMP2.OUT and does not compute
  // the profiles itself.
  ASSERT_EQ(run_korw(wd.path, "TMP2.DAT", "TMP2.OUT", "TMP2.T95"), 0);
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  vistra::ReviewSession s = multi_session(wd, 3);
  // Index 1 is profile number 2. The J1 records in kMulti end before field 10, so the factor 1.5
  // reaches the report from the session alone, and the computed levels stay as the engine gave
  // them.
  s.profiles[1].j1_f10 = 1.5;
  NoticeLog log;
  ASSERT_TRUE(vistra::run_profile(s, log.sinks())) << log.last();
  const std::string h(76, '-');
  // The top widths can be checked by hand: both overbanks rise 10 in 100, so the width is 100 plus
  // 20 times the depth. At section 1 a level of 100.9 over a bed of 100 gives 118, against 118.01
  // from the unrounded level. Levels and widths both grow from profile to profile, so the crossing
  // and topwidth parts stay empty.
  EXPECT_EQ(read_file(s.pr_report),
            "                             VISTRA Program: Profile Module\n"
            "             Starting WSEL, Spacing, Discharge, Roughness Coefficient, Crossing,\n"
            "                          Topwidth Checks for Multiple Discharges\n"
            "\n"
            "Report File = " + s.pr_report + "\n"
            "Date: 01/01/1970\nTime: 00:00:00\n\n\n"
            "SECNO    CWSEL 1   CWSEL 2   CWSEL 3   TOPWID 1  TOPWID 2  TOPWID 3\n" + h + "\n"
            " 1        100.9     101.23    101.6     118.01    124.65    132.02 \n"
            " 2        102.94    103.47    104.03    138.75    149.31    160.67 \n" + h + "\n"
            "\n\n\n---Starting WSEL Check---\n\n"
            "\nPF SW 01  Starting WSEL is computed from critical depth for profile number 1 .\n"
            "\nPF SW 01  Starting WSEL is computed from critical depth for profile number 2 .\n"
            "\nPF SW 01  Starting WSEL is computed from critical depth for profile number 3 .\n"
            "\n---Spacing Check---\n\n"
            "\n---Discharge Check---\n\n"
            "\nPF DC 01  Discharge values on J1, X2 , and QT records for profile number 2\n"
            "          will be multiplied by a factore of 1.5 .\n"
            "\n---Roughness Coefficicent Check---\n\n"
            "\n---Crossing Check---\n\n"
            "\n---Topwidth Check---\n\n"
            "\n\n---End Program---\n");
  // Two sections in three profiles make six lines.
  EXPECT_EQ(read_lines(wd.path + "TMP2.SUM").size(), 6u);
}

TEST(ProfileModule, CrossingAndTopwidthEdges) {
  // Section 1: equal CWSEL (no crossing), HV exactly 0.5 with equal top widths (no TW 01).
  // Section 2: profile 1 above profile 2, HV 0.51 with equal top widths.
  WorkDir wd;
  // A written table replaces the engine run here, because exact ties cannot be had from computed
  // levels. Each row is SECNO, CWSEL, top width and HV, and the rows of one section follow in
  // profile order.
  write_lines(wd.path + "TMP2.OUT",
              summary_lines({{"SECNO     CWSEL", {{1, 100.5, 50, 0.5}, {1, 100.5, 50, 0.6}, {2, 101.2, 60, 0.51}, {2, 101.1, 60, 0.4}}}}));
  vistra::ReviewSession s = multi_session(wd, 2);
  s.profiles[0].j1_f5 = 1;  // exactly 1: no starting-WSEL message
  // A small positive value is taken as a friction slope, where -1 stands for critical depth.
  s.profiles[1].j1_f5 = 0.002;
  s.profiles[1].j1_f7 = 5;
  s.profiles[1].j2_f6 = -1.2;
  NoticeLog log;
  ASSERT_TRUE(vistra::run_profile(s, log.sinks()));
  const std::string r = read_file(s.pr_report);
  // Codes come in the order of the report's parts. In section 1 the HV of 0.6 belongs to the
  // second profile and must not count; the first profile's 0.5 is at the limit, not above it.
  EXPECT_EQ(codes_of(r), (std::vector<std::string>{"PF SW 01", "PF SP 01", "PF RC 01", "PF CR 01", "PF TW 01"})) << r;
  EXPECT_NE(r.find("\nPF RC 01  Roughness coefficients in the input file for profile number 2\n"
                   "          will be multiplied by a factore of -1.2 .\n"),
            std::string::npos);
  EXPECT_NE(r.find("\nSECNO:    2 \nPF CR 01  CWSEL of 101.2 for profile number 1 is higher than \n"
                   "          the CWSEL of 101.1 for profile number 2 .\n"),
            std::string::npos);
  EXPECT_NE(r.find("PF SW 01  Starting WSEL is computed from friction slope of 0.002\n          for profile number 2 .\n"),
            std::string::npos);
  // The rule is 20 characters shorter than the 76 for three profiles, as one CWSEL and one TOPWID
  // column are gone.
  EXPECT_NE(r.find(std::string(56, '-')), std::string::npos);
  // The run type is checked first.
  s.run_type = vistra::RunType::Single;
  // The listing and profiles are still in place, so the run type alone causes this refusal.
  EXPECT_FALSE(vistra::run_profile(s, log.sinks()));
  EXPECT_EQ(log.last(), "Please select multiple profile run.");
}
