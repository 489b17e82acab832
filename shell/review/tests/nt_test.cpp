// NT module: the whole report on a real listing, the n limits, the record-order checks,
// coefficients at structures, culvert n values and the NH stops on small work copies.
#include <gtest/gtest.h>

#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

namespace {

const char* kGr = "GR   100       0      90      10      90      20     100      30";

// A work copy of sections given as (records before X1, X1 fields, records after X1).
struct Sec {
  std::vector<std::string> pre;
  std::string secno;
  std::vector<std::string> post;
  bool repeat = false;  // X1 without ground points: the previous section's geometry
};
std::vector<std::string> deck(const std::vector<Sec>& secs) {
  std::vector<std::string> d = {"T1 NT CASES", "J1                                    0.                    100.     95.",
                                "J2    -1              -1"};
  for (const Sec& s : secs) {
    d.insert(d.end(), s.pre.begin(), s.pre.end());
    d.push_back(card("X1", {s.secno.c_str(), s.repeat ? "0" : "4", "10", "20", "100", "100", "100"}));
    d.insert(d.end(), s.post.begin(), s.post.end());
    if (!s.repeat) d.push_back(kGr);
  }
  d.push_back("EJ");
  d.push_back("ER");
  return d;
}

std::vector<std::string> run(const std::vector<std::string>& work, std::string* notice = nullptr,
                             std::string* report = nullptr) {
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", work);
  vistra::ReviewSession s = session_for(wd, "nt.dat");
  NoticeLog log;
  vistra::run_nt(s, log.sinks());
  if (notice) *notice = log.last();
  const std::string r = read_file(s.nt_report);
  if (report) *report = r;
  return codes_of(r);
}

std::string nc(const char* xnl, const char* xnr = "0.06", const char* xnch = "0.035",
               const char* c = "0.1", const char* e = "0.3") {
  return card("NC", {xnl, xnr, xnch, c, e});
}

using Codes = std::vector<std::string>;

}  // namespace

TEST(NtModule, DemoReportWholeText) {
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", single_work_copy(read_lines(source("examples/demo.dat"))));
  ASSERT_EQ(run_korw(wd.path, "TMP.DAT", "TMP.OUT"), 0);
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  vistra::ReviewSession s = session_for(wd, "demo.dat");
  NoticeLog log;
  ASSERT_TRUE(vistra::run_nt(s, log.sinks())) << log.last();
  const std::string h = "------------------------------------------------------------------------";
  EXPECT_EQ(read_file(s.nt_report),
            "                           VISTRA Program: NT Module\n"
            "              Manning's n Value and Transition Loss Coefficient Review\n"
            "\n"
            "Report File = " + s.nt_report + "\n"
            "Date: 01/01/1970\n"
            "Time: 00:00:00\n"
            "\n\n"
            "SECNO    XNL       XNR       XNCH      CCHV      CEHV      Structure\n" +
            h.substr(0, 70) + "\n"
            " 1        0.06      0.06      0.035     0.1       0.3 \n"
            " 2        0.06      0.06      0.035     0.1       0.3 \n"
            " 3        0.06      0.06      0.035     0.1       0.3 \n" +
            h.substr(0, 70) + "\n"
            "\n\n------Summary of Statistics------\n\n"
            "                            Minimum   Maximum\n"
            "Left  Overbank  N Value:     0.06     0.06 \n"
            "Right Overbank  N Value:     0.06     0.06 \n"
            "Channel         N Value:     0.035    0.035 \n"
            "Contraction Coefficient:     0.1      0.1 \n"
            "Expansion   Coefficient:     0.3      0.3 \n"
            "\n\n------Roughness Coefficient Check------\n"
            "\n\n------NC and NH records Check------\n\n"
            "\n\n------NV record Check------\n\n"
            "\n\n------Transition Coefficient check------\n\n"
            "\n\n------Roughness Coefficient Check at Structures------\n\n"
            "\n\n------Special Notes and Messages check------\n\n"
            "\n\n---End Program---\n");
  EXPECT_FALSE(exists(wd.path + "XXXNTSTR.TMP"));
  EXPECT_TRUE(exists(wd.path + "XXXXXSTR.TMP"));
}

TEST(NtModule, RoughnessLimitsAreStrictOnTheDecimalsGiven) {
  struct Case { std::string nc; Codes codes; } cases[] = {
      {nc("0.04", "0.20", "0.025"), {}},
      {nc("0.0399", "0.2001", "0.0249"), {"NT RC 01", "NT RC 04", "NT RC 05"}},
      {nc("0.21", "0.039", "0.076"), {"NT RC 02", "NT RC 03", "NT RC 06"}},
      {nc("0.20", "0.04", "0.075"), {}},
  };
  for (const Case& c : cases) {
    const Codes got = run(deck({{{c.nc}, "1", {}}}));
    Codes rc;
    for (const std::string& g : got)
      if (g.rfind("NT RC", 0) == 0) rc.push_back(g);
    EXPECT_EQ(rc, c.codes) << c.nc;
  }
}

TEST(NtModule, RecordOrderAndCoefficientChecks) {
  // No NC before the first X1: NT RC 00 with its two-blank section line, and NT NR 01.
  std::string report;
  Codes got = run(deck({{{}, "1", {}}, {{nc("0.06")}, "2", {}}}), nullptr, &report);
  EXPECT_EQ(got[0], "NT RC 00");
  EXPECT_NE(report.find("\nSECNO:  \nNT RC 00   The first cross section does not have an NC, NH or NV record.\n"),
            std::string::npos);
  EXPECT_NE(std::find(got.begin(), got.end(), "NT NR 01"), got.end());
  // Away from structures 0.1 and 0.5 are wrong; an NV record is named.
  got = run(deck({{{nc("0.06", "0.06", "0.035", "0.1", "0.5"), card("NV", {"2", "0.03", "90", "0.04", "100"})}, "1", {}}}),
            nullptr, &report);
  EXPECT_EQ(got, (Codes{"NT NV 01", "NT TL 03"}));
  EXPECT_NE(report.find("NT TL 03  Contraction loss coefficient of 0.1 and expansion loss\n"
                        "          coefficient of 0.5 was used."),
            std::string::npos);
}

TEST(NtModule, CulvertRoughnessByDiameterClass) {
  struct Case { const char* n; const char* rise; const char* chart; Codes codes; } cases[] = {
      {"1.012", "0.6667", "2.1", {}},            // 8 inches, n 0.012: within 0.012 to 0.024
      {"1.012", "0.75", "2.1", {"NT RS 02"}},    // 9 inches: class 10, 0.014 to 0.024
      {"1.013", "5", "10.1", {}},                // concrete 0.011 to 0.017
      {"1.018", "5", "10.1", {"NT RS 03"}},
  };
  for (const Case& c : cases) {
    std::string report;
    const std::string sc = card("SC", {c.n, "0.5", "2.6", "100", c.rise, "6", "80", c.chart});
    const Codes got = run(deck({{{nc("0.06")}, "1", {}}, {{}, "2", {}}, {{sc}, "3", {}}, {{}, "4", {}}, {{}, "5", {}}}),
                          nullptr, &report);
    Codes rs;
    for (const std::string& g : got)
      if (g.rfind("NT RS", 0) == 0) rs.push_back(g);
    EXPECT_EQ(rs, c.codes) << c.n << " " << c.rise;
    if (std::string(c.rise) == "0.75") {
      EXPECT_NE(report.find("SECNO:  3 \nNT RS 02  The n value on SC record is equal to 0.012 .\n"
                            "          However, field 8 of SC record indicates that the culvert\n"
                            "          is made of corrugated metal.\n"
                            "          The culvert diameter of 9 (inches) from SC record\n"
                            "          is equal to or less than 10 .The n value should be\n"
                            "          between 0.014 and 0.024 . These n values are for\n"
                            "          unpaved pipe.\n"),
                std::string::npos)
          << report;
    }
  }
}

TEST(NtModule, StructureCoefficientsAndMissingSections) {
  // A special bridge at the fourth of five sections: its section 5 is missing, and its
  // sections 2 to 4 need 0.3 and 0.5.
  const std::string sb = card("SB", {"1", "1.5", "2.6", "100", "40", "2", "400"});
  std::string report;
  const Codes got = run(deck({{{nc("0.06")}, "1", {}}, {{}, "2", {}}, {{}, "3", {}},
                              {{sb, nc("0.06", "0.06", "0.035", "0.3", "0.5")}, "4", {}}, {{}, "5", {}}}),
                        nullptr, &report);
  Codes tl;
  for (const std::string& g : got)
    if (g.rfind("NT TL", 0) == 0) tl.push_back(g);
  // Section 3 (position 2) still has 0.1 and 0.3; 4 and 5 carry 0.3 and 0.5; position 5
  // is missing.
  EXPECT_EQ(tl, (Codes{"NT TL 02", "NT TL 01"})) << report;
  EXPECT_NE(report.find("SECNO:  3 \nNT TL 02  This is section 2  of special bridge routine. Contraction and\n"
                        "          expansion loss coefficients are0.1 and 0.3 respectively.\n"
                        "          They should be equal to 0.3 and 0.5.\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("SECNO:  4 \nNT TL 01  This is section 3 of Special Bridge routine.\n"
                        "          However, section 5 is not at this structure.\n"),
            std::string::npos);
}

TEST(NtModule, NhRecordStops) {
  struct Case { const char* nh; const char* box; } cases[] = {
      {"NH     3    0.06      10   0.035      15    0.06      19", "STCHR is lager than the last NH station.|Please revise the input file."},
      {"NH     3    0.06      10   0.035      20    0.06      30", ""},
  };
  for (const Case& c : cases) {
    std::string notice, report;
    const Codes got = run(deck({{{nc("0.06"), c.nh}, "1", {}}}), &notice, &report);
    EXPECT_EQ(notice, c.box);
    if (!*c.box) {
      // Each station ends its subdivision: overbanks 0.06, channel 0.035.
      EXPECT_NE(report.find(" 1        0.06      0.06      0.035"), std::string::npos) << report;
      EXPECT_TRUE(got.empty()) << report;
    }
  }
  // A left bank left of the first ground point.
  std::vector<std::string> d = deck({{{nc("0.06"), "NH     2    0.06      10   0.035      40"}, "1", {}}});
  for (std::string& l : d)
    if (l.rfind("X1", 0) == 0) l = card("X1", {"1", "4", "-5", "20"});
  std::string notice;
  run(d, &notice);
  EXPECT_EQ(notice, "STCHL is smaller than the first GR station.|Please revise the input file.");
  // Bank stations the wrong way round fit neither rule.
  for (std::string& l : d)
    if (l.rfind("X1", 0) == 0) l = card("X1", {"1", "4", "25", "20"});
  run(d, &notice);
  EXPECT_EQ(notice, "CASE: not determined yet");
  // A channel split by an NH station.
  const Codes got = run(deck({{{nc("0.06"), "NH     4    0.06      10   0.035      15    0.04      20    0.06      30"}, "1", {}}}));
  EXPECT_EQ(got, (Codes{"NT NR 09"}));
}

TEST(NtModule, NhSectionsAndCompositeNotesOfARealListing) {
  // Every section has an NH record with the channel split at the bed; the listing notes the
  // composited channel n at each section.
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", single_work_copy(read_lines(source("examples/verify_composite.dat"))));
  ASSERT_EQ(run_korw(wd.path, "TMP.DAT", "TMP.OUT"), 0);
  vistra::ReviewSession s = session_for(wd, "verify_composite.dat");
  NoticeLog log;
  ASSERT_TRUE(vistra::run_nt(s, log.sinks())) << log.last();
  const std::string r = read_file(s.nt_report);
  // Overbanks 0.08 and 0.05 up to the banks, the channel mostly at the bed's 0.03.
  EXPECT_NE(r.find("\n 1        0.08      0.05      0.03      0.1       0.3 \n"), std::string::npos) << r;
  EXPECT_EQ(codes_of(r), (Codes{"NT NR 09", "NT NR 09", "NT NR 09", "NT NR 09", "NT NM 01", "NT NM 01", "NT NM 01", "NT NM 01"}));
  EXPECT_NE(r.find("\nSECNO:  4 \nNT NM 01   1530 MANNINGS N VALUES FOR CHANNEL COMPOSITED\n"), std::string::npos) << r;
}

TEST(NtModule, NcAndNhRecordOrder) {
  const std::string nh = "NH     3    0.06      10   0.035      20    0.06      30";
  const std::string nh0 = "NH     0";
  struct Case { std::vector<Sec> secs; Codes want; } cases[] = {
      // NH then an NC with a zero n value at the first section.
      {{{{nh, nc("0", "0.06")}, "1", {}}}, {"NT NR 02", "NT NR 03", "NT NR 04"}},
      {{{{nc("0.06", "0.06", "0.035", "0.1", "0")}, "1", {}}}, {"NT NR 05"}},
      {{{{nc("0.06"), nh0}, "1", {}}}, {"NT NR 10"}},
      // After an NH section: a repeated section with NC only, one without N records, and a
      // new section without N records.
      {{{{nc("0.06")}, "1", {}}, {{nh}, "2", {}}, {{nc("0.06")}, "3", {}, true}}, {"NT NR 06"}},
      {{{{nc("0.06")}, "1", {}}, {{nh}, "2", {}}, {{}, "3", {}, true}}, {"NT NR 07"}},
      {{{{nc("0.06")}, "1", {}}, {{nh}, "2", {}}, {{}, "3", {}}}, {"NT NR 08"}},
  };
  for (const Case& c : cases) {
    std::string report;
    Codes nr;
    for (const std::string& g : run(deck(c.secs), nullptr, &report))
      if (g.rfind("NT NR", 0) == 0) nr.push_back(g);
    EXPECT_EQ(nr, c.want) << report;
  }
}
