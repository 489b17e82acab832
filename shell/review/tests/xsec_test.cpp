// XSEC module: the whole report on a real listing, a summary table that runs over a page,
// and the edge cases of the checks on summary tables written in the listing's own layout.
#include <gtest/gtest.h>

#include "shell/review/listing.h"
#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

namespace {
// Prepares a run on a real deck: the single-profile work copy goes to TMP.DAT, korw turns it into
// TMP.OUT, and run_xsec reads both. The session is handed back through s because callers need the
// report's path, and the report's text is the return value. The checks in here do not stop the
// test, so after a failed run the text may be empty.
std::string run_real(WorkDir& wd, const char* deck, vistra::ReviewSession& s, NoticeLog& log) {
  write_lines(wd.path + "TMP.DAT", single_work_copy(read_lines(source(deck))));
  EXPECT_EQ(run_korw(wd.path, "TMP.DAT", "TMP.OUT"), 0);
  // run_korw sets this variable just for the command it starts. The module runs inside the test
  // process and needs it here as well, or the date in its report would be the current one.
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  s = session_for(wd, "demo.dat");
  EXPECT_TRUE(vistra::run_xsec(s, log.sinks())) << log.last();
  return read_file(s.xs_report);
}
}  // namespace

TEST(XsecModule, DemoReportWholeText) {
  WorkDir wd;
  vistra::ReviewSession s;
  NoticeLog log;
  const std::string r = run_real(wd, "examples/demo.dat", s, log);
  const std::string h(80, '-');
  // The whole text is compared, so a changed space or blank line fails too. The report path is
  // spliced in because mkdtemp gives the work directory a new name on each run.
  EXPECT_EQ(r, "                         VISTRA Program, XSEC Module\n"
               "                 Cross Section Location and Alignment Review\n"
               "\n\n"
               "Report File = " + s.xs_report + "\n"
               "Date: 01/01/1970\nTime: 00:00:00\n\n\n"
               "SECNO    Xlob      Xrob      Xlch      CHWID     Topwid    Structure Flow Type\n" + h + "\n"
               " 1       0.00      0.00      0.00      60.00     292.50               \n"
               " 2       820.00    780.00    800.00    60.00     290.03               \n"
               " 3       790.00    830.00    800.00    60.00     289.43               \n" + h + "\n"
               "\n"
               "XS IF 04  D = divided flow\nXS IF 05  E = extended cross section\n"
               "XS IF 06  C = critical depth\nXS IF 07  S = X5 record\n"
               "\n-----Distance Check-----\n\n"
               "\n----Channel Width Check----\n\n"
               "\n----Spacing Check----\n\n"
               "\n----Ineffective Flow Area----\n\n"
               "\n----Location Check----\n\n"
               "\n----Discharge Check----\n\n"
               "\nXS DC 02  Constant discharge used for the entire profile.\n"
               "\n----Starting WSEL Check----\n\n"
               "\nXS SW 02  Known water-surface elevation of 103 is specified on the first J1 record.\n"
               "\n\n---End Program---\n");
  // The module must leave none of these tables behind in the work directory.
  EXPECT_FALSE(exists(wd.path + "SUM.TAB"));
  EXPECT_FALSE(exists(wd.path + "SUM1.TAB"));
  EXPECT_FALSE(exists(wd.path + "XSTMP.TAB"));
}

TEST(XsecModule, SummaryTableOverAPageKeepsEverySection) {
  WorkDir wd;
  vistra::ReviewSession s;
  NoticeLog log;
  const std::string r = run_real(wd, "examples/review_pages.dat", s, log);
  // Table 1 runs over a page after 17 sections; all 24 are read.
  vistra::Listing l;
  // The listing is read a second time here, apart from the module, so that a section lost at the
  // page break shows up in the row count and not just in the report.
  ASSERT_TRUE(l.read(wd.path + "TMP.OUT"));
  size_t from = 0;
  const vistra::Table t1 = vistra::cut_table(l, from, "SECNO       Q", vistra::kTable1, vistra::RowRule::FirstProfile);
  ASSERT_EQ(t1.rows.size(), 24u);
  // Row 23 is the last of the 24, so its section number shows that the rows after the page break
  // were cut in the right columns and order.
  EXPECT_EQ(t1.rows[23][0].v, 240.0);
  EXPECT_NE(r.find(" 240     820.00    780.00    800.00    60.00"), std::string::npos);
  // The discharge rises at section 200, on the table's second page.
  EXPECT_NE(r.find("\nSECNO:  200 \nXS DC 01  Discharge decreases in the downstream direction.\n"), std::string::npos) << r;
}

namespace {

// One row of the first table, thirteen values to match the thirteen numbers in the row format of
// summary_lines. The middle flow is what the two overbanks leave: with q = 100 and the defaults of
// 10 and 10 it is 80, so the three parts add up to q.
std::vector<double> t1(double sec, double q, double topwid, double cwsel, double k = 500, double qlob = 10,
                       double qrob = 10) {
  return {sec, q, topwid, 0, 0, 10, 20, 0, cwsel, k, qlob, q - qlob - qrob, qrob};
}
// The matching row of the second table, again thirteen values. The depth the checks use is CWSEL
// of t1 less elmin here, for example 95 - 90 = 5, so the two rows of a section have to be chosen
// together.
std::vector<double> t2(double sec, double criws, double xlch, double hv, double ssta, double endst, double telmx,
                       double elmin) {
  return {sec, criws, xlch, hv, ssta, endst, telmx, 0, 0, 0, 0, 0, elmin};
}

// Runs XSEC on a work copy and a listing of tables 1 and 2; the codes found.
std::vector<std::string> run_fixture(const std::vector<std::string>& work, const std::vector<vistra_test::FakeTable>& t,
                                     std::string* report = nullptr, std::string* notice = nullptr) {
  // The directory and the report in it vanish when this function returns, so whatever a caller
  // wants to look at is copied out through report and notice.
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", work);
  write_lines(wd.path + "TMP.OUT", summary_lines(t));
  vistra::ReviewSession s = session_for(wd, "x.dat");
  NoticeLog log;
  // The result is not checked, since some callers expect a refusal. No report exists then,
  // read_file gives an empty string, the codes come out empty and the notice tells why.
  vistra::run_xsec(s, log.sinks());
  if (notice) *notice = log.last();
  const std::string r = read_file(s.xs_report);
  if (report) *report = r;
  std::vector<std::string> codes;
  // Codes are compared as text, which orders them properly because codes_of cuts each to the same
  // eight characters.
  for (const std::string& c : codes_of(r))
    if (c < "XS IF 04" || c > "XS IF 07") codes.push_back(c);  // the table's legend
  return codes;
}

// A deck of two equal sections with a channel from station 10 to 20, hence the CHWID of 10.00 in
// the reports. The three lengths go into fields 5 to 7 of the second X1; the first X1 has none. GR
// holds pairs of elevation and station.
std::vector<std::string> two_sections(const std::string& j1, const char* lob, const char* rob, const char* lch) {
  return {"T1 X", j1, "J2    -1              -1", card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"}),
          card("X1", {"1", "4", "10", "20"}), "GR   100       0      90      10      90      20     100      30",
          card("X1", {"2", "4", "10", "20", lob, rob, lch}), "GR   100       0      90      10      90      20     100      30",
          "EJ", "ER"};
}

// The two J1 records differ in field 4, blank or 1, and in field 5, .001 or exactly 1.
const std::string kJ1 = card("J1", {"", "", "", "", ".001"});
const std::string kJ1Super = card("J1", {"", "", "", "1", "1."});

}  // namespace

TEST(XsecModule, EdgeCasesOfTheDistanceFlowTypeAndStartChecks) {
  // Section 2 sits on two edges at once: CWSEL 105 is above TELMX 104, and 111 - 10 - 100 = 1.
  // Section 1 stays clear of both with 95 below 100 and a difference of 0.
  const std::vector<vistra_test::FakeTable> tables = {
      {"SECNO       Q", {t1(1, 100, 100, 95), t1(2, 100, 100, 105)}},
      {"SECNO     CRIWS", {t2(1, 0, 0, 0.2, 10, 110, 100, 90), t2(2, 0, 100, 0.2, 10, 111, 104, 91)}}};
  // The first two cases differ in the left length alone: 600 beside 100 and 100 draws XS DT 06,
  // 500 does not. The third keeps the lengths equal and changes the J1 record.
  struct Case { std::string j1; const char* lob; const char* rob; const char* lch; std::vector<std::string> want; } cases[] = {
      {kJ1, "600", "100", "100", {"XS DT 06", "XS DC 02", "XS SW 04"}},
      {kJ1, "500", "100", "100", {"XS DC 02", "XS SW 04"}},
      // One J1 with field 4 = 1: XS SW 07 alone; field 5 of exactly 1: none of SW 04 to 06.
      {kJ1Super, "100", "100", "100", {"XS DC 02", "XS SW 07"}},
  };
  for (const Case& c : cases) {
    std::string report;
    // The lists must agree in order and number, so a finding that is extra, doubled or moved to
    // another part of the report fails as well.
    EXPECT_EQ(run_fixture(two_sections(c.j1, c.lob, c.rob, c.lch), tables, &report), c.want) << report;
    // CWSEL above TELMX with ENDST - SSTA - TOPWID exactly 1: "E" only.
    EXPECT_NE(report.find(" 2       " + std::string(c.lob) + ".00"), std::string::npos);
    // The match runs from the top width to the end of the line, so another flow letter on either
    // side of the E would break it.
    EXPECT_NE(report.find("100.00              E\n"), std::string::npos) << report;
  }
}

// The steps share one session, directory and log, and their order matters: first there is no
// TMP.OUT, then one with a dumped job, and at the end the session itself is made incomplete.
TEST(XsecModule, ListingGuardAndMismatchedTables) {
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", two_sections(kJ1, "1", "1", "1"));
  vistra::ReviewSession s = session_for(wd, "x.dat");
  NoticeLog log;
  EXPECT_FALSE(vistra::run_xsec(s, log.sinks()));  // no listing
  EXPECT_EQ(log.last(), "KOR-W program cannot create an output file.|Please use VETTA program to check the input file.");
  write_lines(wd.path + "TMP.OUT", {"1", " 3790, DATA ERROR, JOB DUMPED"});
  EXPECT_FALSE(vistra::run_xsec(s, log.sinks()));
  // The log keeps everything shown so far, so two entries mean one notice for each of the two
  // refusals.
  EXPECT_EQ(log.shown.size(), 2u);
  EXPECT_FALSE(exists(s.xs_report));
  // Tables whose section numbers differ.
  std::string notice;
  // run_fixture works in a directory and session of its own, so s and log of this test stay as
  // they were. The second row is section 2 in one table and 3 in the other.
  run_fixture(two_sections(kJ1, "1", "1", "1"),
              {{"SECNO       Q", {t1(1, 100, 100, 95), t1(2, 100, 100, 105)}},
               {"SECNO     CRIWS", {t2(1, 0, 0, 0.2, 10, 110, 100, 90), t2(3, 0, 100, 0.2, 10, 111, 104, 91)}}},
              nullptr, &notice);
  EXPECT_EQ(notice, "Miss matched summary tables.");
  // No discharges selected, no deck.
  s.single_run_done = false;
  // TMP.OUT still holds the dumped job here, yet the notice is about the discharges: that
  // condition is tested ahead of the listing.
  EXPECT_FALSE(vistra::run_xsec(s, log.sinks()));
  EXPECT_EQ(log.last(), "Please first select discharge(s).");
  s.input_name.clear();
  EXPECT_FALSE(vistra::run_xsec(s, log.sinks()));
  EXPECT_EQ(log.shown.back().icon, vistra::Icon::Information);
}

TEST(ListingTables, SectionNumberFromItsWholeFieldAndRowRules) {
  // Two profiles: the first-profile rule keeps one row per section, the every-row rule both;
  // a section number of -120000.000 fills its F11.3 field, sign included.
  vistra::Listing l;
  // The 2 is the number of rows before each empty line, which is how the rows of one section are
  // kept together. The four rows form two sections with discharges 100 and 120 each.
  l.lines = summary_lines({{"SECNO       Q", {{-120000, 100, 50}, {-120000, 120, 55}, {10, 100, 60}, {10, 120, 65}}, 2}});
  size_t from = 0;
  const vistra::Table first = vistra::cut_table(l, from, "SECNO       Q", {"SECNO", "Q", "TOPWID"}, vistra::RowRule::FirstProfile);
  ASSERT_EQ(first.rows.size(), 2u);
  EXPECT_EQ(first.rows[0][0].v, -120000.0);
  EXPECT_EQ(first.rows[1][2].v, 60.0);
  // cut_table moves this position past the table it has read. Without the reset the second call
  // would start its search behind the table.
  from = 0;
  const vistra::Table every = vistra::cut_table(l, from, "SECNO       Q", {"SECNO", "Q", "TOPWID"}, vistra::RowRule::EveryRow);
  ASSERT_EQ(every.rows.size(), 4u);
  EXPECT_EQ(every.rows[3][1].v, 120.0);
  // A table that a page of another kind follows ends there.
  EXPECT_LT(from, l.lines.size());
  EXPECT_NE(l.lines[from].find("SUMMARY OF ERRORS"), std::string::npos);
}

TEST(XsecModule, LocationBelowACriticalDepthSectionWithItsTable) {
  // Section 1 at critical depth (depth 5, top width 100); section 2 deeper and wider by 20 %
  // and 150 upstream.
  const std::vector<vistra_test::FakeTable> tables = {
      {"SECNO       Q", {t1(1, 100, 100, 95), t1(2, 100, 120, 97)}},
      {"SECNO     CRIWS", {t2(1, 95, 0, 0.2, 10, 110, 100, 90), t2(2, 0, 150, 0.2, 10, 130, 104, 91)}}};
  // Section 1 has CWSEL equal to CRIWS, both 95, which makes it the critical one. The ratios
  // expected below are upstream over downstream: depth (97 - 91) / (95 - 90) = 1.2 and top width
  // 120 / 100 = 1.2.
  std::string report;
  const std::vector<std::string> got = run_fixture(two_sections(kJ1, "150", "150", "150"), tables, &report);
  // The codes come in the order of the report's parts: location, then discharge, then starting
  // water surface.
  EXPECT_EQ(got, (std::vector<std::string>{"XS LC 01", "XS DC 02", "XS SW 04"})) << report;
  EXPECT_NE(report.find("\nSECNO:  2 \n"
                        "XS LC 01  This cross section is located too far upstream from\n"
                        "          critical depth cross section.\n"
                        "          SECNO    DEPTH     TOPWID    XLCH\n"
                        "          1        5.00      100 \n"
                        "          2        6.00      120       150 \n"
                        "          ----------------------------------------\n"
                        "          Ratio     1.2       1.2 \n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(" 1       0.00      0.00      0.00      10.00     100.00              C\n"), std::string::npos);
}

TEST(XsecModule, StartingConditionsOfTwoProfilesAndIneffectiveFlow) {
  const std::vector<vistra_test::FakeTable> tables = {
      {"SECNO       Q", {t1(1, 100, 100, 95), t1(2, 100, 100, 96)}},
      {"SECNO     CRIWS", {t2(1, 0, 0, 0.2, 10, 110, 100, 90), t2(2, 0, 100, 0.2, 10, 110, 104, 91)}}};
  // Builds a deck of two jobs. The extra records stand before the first X1 and so belong to
  // section 1. Section 2 announces 0 points and has no GR, but an X3 with 10 in field 1. The
  // second J1 comes after EJ, outside the sections.
  auto work = [](const std::string& j1a, const std::string& j1b, const std::vector<std::string>& extra) {
    std::vector<std::string> d = {"T1 X", j1a, "J2    -1              -1", "J6     1"};
    d.insert(d.end(), extra.begin(), extra.end());
    const std::vector<std::string> rest = {card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"}), card("X1", {"1", "4", "10", "20"}),
                                           "GR   100       0      90      10      90      20     100      30",
                                           card("X1", {"2", "0", "10", "20", "100", "100", "100"}), card("X3", {"10"}), "EJ",
                                           "T1 SECOND", j1b, "J2    15              -1", "ER"};
    d.insert(d.end(), rest.begin(), rest.end());
    return d;
  };
  // The tables are the same for all cases, so differences in the findings come from the J1 and ET
  // records. The last two cases share one ET record, and the J1 records alone decide between XS IF
  // 01 and XS IF 02. Field 9 of the first J1 is filled just in the second case, the one with XS SW
  // 02.
  struct Case { std::string j1a, j1b; std::vector<std::string> extra; std::vector<std::string> want; } cases[] = {
      {card("J1", {"", "1", "", "1", "-1"}), card("J1", {"", "2", "", "1", "2", "", "5"}), {},
       {"XS SP 02", "XS IF 03", "XS DC 02", "XS SW 01", "XS SW 05", "XS SW 06", "XS SW 08"}},
      {card("J1", {"", "1", "", "1", "", "", "", "", "101"}), card("J1", {"", "2", "", "", "0.5"}), {card("ET", {"", "5.10"})},
       {"XS IF 01", "XS IF 03", "XS DC 02", "XS SW 01", "XS SW 02", "XS SW 04", "XS SW 09"}},
      {card("J1", {"", "2", "", "", "0.5"}), card("J1", {"", "3", "", "1", "1"}), {card("ET", {"", "5.10"})},
       {"XS IF 02", "XS IF 03", "XS DC 02", "XS SW 01", "XS SW 04", "XS SW 10"}},
  };
  for (const Case& c : cases) {
    std::string report;
    EXPECT_EQ(run_fixture(work(c.j1a, c.j1b, c.extra), tables, &report), c.want) << report;
  }
}

TEST(XsecModule, SpacingWhenEveryMeasureChangesAtOnce) {
  // Downstream: HV 0.2, .01K 500, depth 5, top width 100; upstream 600 further: HV 0.8,
  // .01K 1000, depth 7, top width 250. Lowering the HV change to 0.5 removes the finding.
  for (double hv2 : {0.8, 0.7}) {
    // Here the ratios are downstream over upstream, the reverse of the location table: 500 / 1000
    // = 0.5, depth 5 / 7 = 0.7142857 and top width 100 / 250 = 0.4. Each lies outside its bounds,
    // and 600 exceeds 500 ft, so the HV change alone decides.
    const std::vector<vistra_test::FakeTable> tables = {
        {"SECNO       Q", {t1(1, 100, 100, 95, 500), t1(2, 100, 250, 97, 1000)}},
        {"SECNO     CRIWS", {t2(1, 0, 0, 0.2, 10, 110, 100, 90), t2(2, 0, 600, hv2, 10, 260, 104, 90)}}};
    std::string report;
    const std::vector<std::string> got = run_fixture(two_sections(kJ1, "600", "600", "600"), tables, &report);
    // Other checks report on this deck too, so this one code is counted instead of comparing the
    // list.
    EXPECT_EQ(std::count(got.begin(), got.end(), "XS SP 01"), hv2 == 0.8 ? 1 : 0) << report;
    if (hv2 != 0.8) continue;
    EXPECT_NE(report.find("\nSECNO:  2 \n"
                          "XS SP 01 Change in HV > 0.5; (Kratio < 0.7 or Kratio > 1.4);\n"
                          "         (DEPTH Ratio < 0.9 or DEPTH Ratio > 1.1);\n"
                          "         (TOPWID Ratio < 0.5 or TOPWID Ratio > 2); and XLCH2 > 500 ft.\n"
                          "         Additional cross sections may need to be added between 1 and 2\n"
                          "\n"
                          "         SECNO:     1         2        Diff.     Ratio\n"
                          "         HV:        0.2       0.8       0.6 \n"
                          "         .01K:      500       1000                0.5 \n"
                          "         DEPTH:      5         7                  0.7142857 \n"
                          "         TOPWID:    100       250                 0.4 \n"
                          "         XLCH:                600 \n\n\n"),
              std::string::npos)
        << report;
  }
}
