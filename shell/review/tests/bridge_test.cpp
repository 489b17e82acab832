// Bridge module on listings written with the profile program's own layouts: section
// markers, result blocks, the special-bridge and culvert blocks, the summary tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/review/listing.h"
#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

namespace {

// What one section of the fixture listing shows.
struct Sec {
  // The test bodies fill this struct by position, so {3410, 101, 101.3, 180} sets secno, cwsel, eg
  // and topwid and leaves the rest at the defaults. Reordering the members would shift values
  // silently, because they are all doubles up to topwid and beyond.
  double secno;
  // The defaults agree with the deck built further down: 90 is the lowest ground point of kGr and
  // 100 the reach length on the X1 cards. cls reaches the listing through the third summary table,
  // not through the section's own lines.
  double cwsel, eg, topwid, criws = 0, elmin = 90, xlch = 100, q = 1000, cls = 0;
  // Selects the structure block printed ahead of the section's result line. It is independent of
  // cls, so a test that changes the flow class has to set the block to match.
  enum Block { None, SpecialBridge, Culvert } block = None;
  // A brws of 0 leaves out the bridge water-surface line altogether. ellc is printed in the
  // special-bridge block, while eltrd and weirln go into whichever of the two blocks is selected.
  double ellc = 0, eltrd = 0, weirln = 0, brws = 0, brvel = 0, ach = 360;
  std::vector<std::string> notes = {};  // listing lines after the marker
};

// Appends one section in listing order: marker, notes, structure block, optional bridge
// water-surface line, then the four numeric result lines. Formats that contain '/' yield several
// lines and go through fwritev; a format for a single line goes through flinev.
void section_lines(std::vector<std::string>& out, const Sec& s) {
  // The values are cast to float before formatting, so a printed digit can differ from the double
  // in the struct. Expected values have to be those of the single-precision number.
  out.push_back(kor::flinev("(1X,'*SECNO',1X,F8.3)", float(s.secno)));
  for (const std::string& n : s.notes) out.push_back(n);
  if (s.block == Sec::SpecialBridge) {
    for (const std::string& l : kor::fwritev("(' PRESSURE AND WEIR FLOW,  Weir Submergence Based on TRAPEZOIDAL Shape',/)")) out.push_back(l);
    for (const std::string& l : kor::fwritev("(/,'  EGPRS      EGLWC       H3       QWEIR      ',1A4,'      BAREA   TRAPEZOID      ELLC     ELTRD     WEIRLN',/,66X,'AREA')",
                                             std::string_view("QPR ")))
      out.push_back(l);
    // Fills the columns of the heading above in order: EGPRS takes the section's eg, EGLWC is 0,
    // H3 0.5, QWEIR 300, QPR 700, BAREA 400 and the trapezoid area 410. Then come the three values
    // a test can set. The 2X separates the area from ELLC.
    for (const std::string& l : kor::fwritev("(1X,3F10.2,4F10.0,2X,2F10.2,F10.0,/)", float(s.eg), 0.0f, 0.5f, 300.0f, 700.0f, 400.0f, 410.0f,
                                             float(s.ellc), float(s.eltrd), float(s.weirln)))
      out.push_back(l);
    out.push_back("");
  }
  if (s.block == Sec::Culvert) {
    out.push_back(" SPECIAL CULVERT");
    for (const std::string& l : kor::fwritev("(/,'      EGIC      EGOC        H4     QWEIR     QCULV','       VCH     ACULV     ELTRD    WEIRLN')")) out.push_back(l);
    // No blank is forced between the fields here, so an ELTRD or WEIRLN that uses all ten columns
    // touches its neighbour. The scan test relies on this to show that values are cut out by
    // column and not split at blanks.
    for (const std::string& l : kor::fwritev("(1X,3F10.2,2F10.0,F10.3,F10.1,F10.2,F10.0,/)", float(s.eg), float(s.eg) - 0.2f, 0.4f, 0.0f, 1000.0f,
                                             5.5f, 180.0f, float(s.eltrd), float(s.weirln)))
      out.push_back(l);
    out.push_back("");
  }
  // 400 is a fixed channel area belonging to this line; the section's own ach is printed in the
  // second result line below.
  if (s.brws != 0)
    out.push_back(kor::flinev("(' 3420 BRIDGE W.S.= ',F10.2,' BRIDGE VELOCITY= ',F10.2,5X,'CALCULATED CHANNEL AREA= ',F10.0)",
                              float(s.brws), float(s.brvel), 400.0f));
  // The second value is the depth, derived as cwsel - elmin: with 109 and 90 it prints 19.00. It
  // follows the water level without being set separately.
  out.push_back(kor::flinev("(1X,F10.3,9F10.2)", float(s.secno), float(s.cwsel - s.elmin), float(s.cwsel), float(s.criws), 0.0f,
                            float(s.eg), 0.3f, 0.1f, 0.0f, 100.0f));
  // ach is the sixth F10.1 field, so a value of ten characters such as 12345679.0 leaves no blank
  // before it.
  out.push_back(kor::flinev("(1X,9F10.1,F10.2)", float(s.q), 100.0f, 800.0f, 100.0f, 150.0f, float(s.ach), 140.0f, 1.0f, 1.0f, 100.0f));
  out.push_back(kor::flinev("(1X,4F10.2,4F10.3,2F10.2)", 0.0f, 1.0f, 4.0f, 1.0f, 0.06f, 0.035f, 0.06f, 0.0f, float(s.elmin), 10.0f));
  // The two slashes at the end of the format add empty lines that separate this section from the
  // next marker. topwid is the second of the last three F10.2 fields.
  for (const std::string& l : kor::fwritev("(1X,F10.6,3F10.0,3I10,3F10.2,/,/)", 0.0015f, 100.0f, float(s.xlch), 100.0f, 1, 0, 0, 0.0f,
                                           float(s.topwid), 290.0f))
    out.push_back(l);
}

// Builds a complete output file: page header, the detail of each section, then three summary
// tables with one row per section. With drop_marker_of_last the last section loses its detail but
// keeps its table rows, so the two halves disagree on the number of sections.
std::vector<std::string> listing(const std::vector<Sec>& secs, bool drop_marker_of_last = false) {
  // The CCHV and CEHV line is printed once, ahead of the first section. Later sections have no
  // such line, so a reader has to carry 0.3 and 0.5 forward.
  std::vector<std::string> out = {"1", " *PROF 1", "", kor::flinev("(' CCHV= ',F8.3,' CEHV= ',F8.3)", 0.3f, 0.5f)};
  for (size_t i = 0; i < secs.size(); ++i)
    if (!(drop_marker_of_last && i + 1 == secs.size())) section_lines(out, secs[i]);
  FakeTable a{"SECNO       Q", {}}, b{"SECNO     CRIWS", {}}, c{"SECNO     CLASS", {}};
  for (const Sec& s : secs) {
    // Values stand by table column, so their position matters and not their name. The water
    // surface is the ninth value here; the energy level is the eighth and the lowest elevation the
    // last value of the second table; the flow class is the second value of the third.
    a.rows.push_back({s.secno, s.q, s.topwid, 0, 0, 100, 200, 0, s.cwsel, 900, 100, 800, 100});
    b.rows.push_back({s.secno, s.criws, s.xlch, 0.3, 50, 250, 110, s.eg, 0, 0, 0, 0, s.elmin});
    c.rows.push_back({s.secno, s.cls, 35, 0, 0, 100, 100, 0, 3.0, 0});
  }
  const std::vector<std::string> t = summary_lines({a, b, c});
  out.insert(out.end(), t.begin(), t.end());
  return out;
}

// Elevation and station pairs: 110 at 0, 100 at 100, 90 at 150, 100 at 200 and 110 at 300. These
// are the five points announced in X1 field 2. The bank stations 100 and 200 fall on ground points
// and give the channel width of 100 in the reports.
const char* kGr = "GR   110       0     100     100      90     150     100     200     110     300";

// Five sections with a structure at the third: its record before the X1 (SB or SC, or none
// for a normal bridge), its X2 and BT records after it.
std::vector<std::string> work_copy(const std::string& rec, const std::string& x2, const std::vector<std::string>& bt,
                                   bool bt_at_fourth = false, int at = 3) {
  // Seven empty strings put the discharge 1000 in J1 field 8 and the starting water surface 100 in
  // field 9; dropping one would shift both.
  std::vector<std::string> d = {"T1 BRIDGE", card("J1", {"", "", "", "", "", "", "", "1000", "100"}), "J2    -1              -1",
                                card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"})};
  for (int i = 1; i <= 5; ++i) {
    if (i == at && !rec.empty()) d.push_back(rec);
    // The pointer from c_str() stays valid because the temporary string lives until the end of the
    // full expression, after card has returned. Storing it in a variable first would leave it
    // dangling. Section numbers run 3410, 3420 and so on to 3450, matching sb_sections.
    d.push_back(card("X1", {std::to_string(3400 + 10 * i).c_str(), "5", "100", "200", "100", "100", "100"}));
    if (i == at && !x2.empty()) d.push_back(x2);
    // With bt_at_fourth the same BT records are repeated at the next section, which makes a normal
    // bridge spanning two sections.
    if (i == at || (bt_at_fourth && i == at + 1)) d.insert(d.end(), bt.begin(), bt.end());
    d.push_back(kGr);
  }
  d.insert(d.end(), {"EJ", "ER"});
  return d;
}

// Runs the whole bridge module on a given deck and listing and returns the message codes in report
// order, so a test can check both presence and sequence. The full text goes to *report when a
// pointer is given.
std::vector<std::string> codes_in(const WorkDir& wd, const std::vector<std::string>& work, const std::vector<Sec>& secs,
                                  std::string* report = nullptr) {
  write_lines(wd.path + "TMP.DAT", work);
  write_lines(wd.path + "TMP.OUT", listing(secs));
  vistra::ReviewSession s = session_for(wd, "bridge.dat");
  NoticeLog log;
  // EXPECT and not ASSERT, because the fatal googletest macros can only be used in functions
  // returning void. After a failed run the code therefore continues and reads whatever report
  // there is.
  EXPECT_TRUE(vistra::run_bridge(s, log.sinks())) << log.last();
  const std::string r = read_file(s.br_report);
  if (report) *report = r;
  return codes_of(r);
}

bool contains(const std::vector<std::string>& v, const char* c) { return std::find(v.begin(), v.end(), c) != v.end(); }

// Five sections with a special bridge at the third.
std::vector<std::string> sb_work_copy(bool with_x2 = true) {
  std::vector<std::string> d = {"T1 BRIDGE", card("J1", {"", "", "", "", "", "", "", "1000", "100"}), "J2    -1              -1",
                                card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"})};
  for (int i = 1; i <= 5; ++i) {
    // These ten fields come back in the report as XK, XKOR, COFQ, RDELEN, BWC, BWP, BAREA, SS,
    // ELCHU and ELCHD. With ELLC 105.57 the depth is 105.57 - 90 = 15.57 and the trapezoid (100 +
    // 1 * 15.57) * 15.57 = 1799.425, far from BAREA 1000, which is what raises BR PF 05.
    if (i == 3) d.push_back(card("SB", {"1.3", "1.2", "2.6", "150", "100", "0", "1000", "1", "90", "89.5"}));
    d.push_back(card("X1", {std::to_string(3400 + 10 * i).c_str(), "5", "100", "200", "100", "100", "100"}));
    // Fields 4 and 5 equal the largest low chord and the lowest road elevation of the BT records
    // below, so the X2 check has nothing to report.
    if (i == 3 && with_x2) d.push_back(card("X2", {"", "", "1", "105.57", "108.25"}));
    if (i == 3) {
      // Five points over two records, three on the first and two on the second. The report expects
      // 110.5 and 110 as the lowest road elevations left and right: those are the points at
      // stations 0 and 300, beyond the banks, and not the 108.3 and 108.4 at stations 100 and 200.
      d.push_back(card("BT", {"5", "0", "110.5", "105.0", "100", "108.3", "105.57", "150", "108.25", "105.57"}));
      d.push_back(card("BT", {"200", "108.4", "105.0", "300", "110.0", "105.0"}));
    }
    if (i == 2) d.push_back(card("X3", {"10", "", "", "", "", "", "", "106", "106"}));
    // Fields 8 and 9 hold the left and right limiting elevations. At a water surface of 109 the
    // left limit 108 is too low and the right limit 110 is high enough, so BR X3 02 appears for
    // the left bank alone. At section 2 both limits of 106 exceed the water surface of 101.
    if (i == 3) d.push_back(card("X3", {"10", "", "", "", "", "", "", "108", "110"}));
    d.push_back(kGr);
  }
  d.insert(d.end(), {"EJ", "ER"});
  return d;
}

// The levels rise by 0.5 per section, from 100.5 to 102.5, with the energy level 0.3 above. The
// third section is then raised to 109, above the lowest road elevation of 108.25, to suit class
// 30, which is reported as pressure and weir flow.
std::vector<Sec> sb_sections() {
  std::vector<Sec> s;
  for (int i = 1; i <= 5; ++i) s.push_back({3400.0 + 10 * i, 100.0 + 0.5 * i, 100.3 + 0.5 * i, 180});
  s[2].block = Sec::SpecialBridge;
  s[2].cls = 30;
  s[2].ellc = 105.57;
  s[2].eltrd = 108.25;
  s[2].weirln = 250;
  s[2].cwsel = 109.0;
  s[2].eg = 109.4;
  // The module has to find this line between the marker and the results and repeat it unchanged
  // under BR NM 01.
  s[2].notes = {" 6870 D.S. ENERGY OF   101.30 IS HIGHER THAN COMPUTED ENERGY OF   101.20"};
  return s;
}

}  // namespace

// Calls the scan directly on lines in memory, with no deck and no report. The three sections cover
// a plain one, a special bridge and a culvert, and the culvert values fill their fields
// completely.
TEST(BridgeListing, BlockValuesFromTheirFieldsAndTheSectionsOwnResultLine) {
  std::vector<Sec> secs = {{3410, 101, 101.3, 180}, {3420, 104.5, 105, 170}, {3430, 106, 106.4, 160}};
  secs[1].block = Sec::SpecialBridge;
  secs[1].ellc = 105.57;
  secs[1].eltrd = 108.25;
  secs[1].weirln = 250;
  secs[1].brws = 104.12;
  secs[1].brvel = 6.5;
  secs[2].block = Sec::Culvert;
  secs[2].eltrd = 1234567.5;  // F10.2 filled: "1234567.50"
  // 123456784 is a multiple of 8, the spacing of floats of this size, so the cast keeps it exact
  // and the expected value can be the same number. 12345678.9f cannot be kept: floats there are 1
  // apart, and it becomes 12345679.
  secs[2].weirln = 123456784; // F10.0 filled: "123456784."
  secs[2].ach = 12345678.9f;  // F10.1 filled
  vistra::Listing l;
  l.lines = listing(secs);
  const std::vector<vistra::AchRow> r = vistra::bridge_scan(l);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].secno.v, 3410);
  // A section without a structure block must give 0 and not pick up the road elevation of the next
  // section.
  EXPECT_EQ(r[0].eltrd.v, 0);
  EXPECT_EQ(r[1].secno.v, 3420);
  EXPECT_EQ(r[1].eltrd.v, 108.25);
  EXPECT_EQ(r[1].weirln.v, 250);
  EXPECT_EQ(r[1].brws.v, 104.12);
  EXPECT_EQ(r[1].brvel.v, 6.5);
  EXPECT_EQ(r[1].ach.v, 360);
  // The coefficients were printed before the first section only, so this value shows that they
  // carry over to later ones.
  EXPECT_EQ(r[1].cchv.v, 0.3);
  EXPECT_EQ(r[1].cehv.v, 0.5);
  EXPECT_EQ(r[2].eltrd.v, 1234567.5);
  EXPECT_EQ(r[2].weirln.v, 123456784);
  EXPECT_EQ(r[2].ach.v, 12345679.0);  // as printed: 12345679.0
}

// Compares the complete text, so column widths, blank lines, headings of checks without findings
// and the order of messages are all fixed here. Any deliberate change of the layout needs this
// expectation updated.
TEST(BridgeModule, SpecialBridgeWholeReport) {
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", sb_work_copy());
  write_lines(wd.path + "TMP.OUT", listing(sb_sections()));
  // Has to be set before the run: it fixes the report's date and time to 01/01/1970 00:00:00. The
  // setting remains in the process environment for later tests.
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  vistra::ReviewSession s = session_for(wd, "bridge.dat");
  NoticeLog log;
  ASSERT_TRUE(vistra::run_bridge(s, log.sinks())) << log.last();
  EXPECT_EQ(read_file(s.br_report),
            "                           VISTRA Program: Bridge Module\n"
            "\n"
            "Report File = " + s.br_report + "\n"
            "Date: 01/01/1970\n"
            "Time: 00:00:00\n"
            "\n"
            "\n"
            "SECNO    MXLCEL    MNREL     EG        CWSEL     ELMIN     Structure\n"
            "-------------------------------------------------------------------\n"
            " 3410    105.57    108.25    100.80    100.50    90.00     Special Bridge\n"
            " 3420    105.57    108.25    101.30    101.00    90.00     Special Bridge\n"
            " 3430    105.57    108.25    109.40    109.00    90.00     Special Bridge\n"
            " 3440    105.57    108.25    102.30    102.00    90.00     Special Bridge\n"
            " 3450    105.57    108.25    102.80    102.50    90.00     Special Bridge\n"
            "\n"
            "SECNO:   3430 \n"
            "Type Structure: Special Bridge\n"
            "Type of Flow: Pressure and Weir Flow\n"
            "\n"
            "Section  SECNO     XLCH      CWSEL     EG        TOPWID    CHWID     X3 Left   X3 Right\n"
            "------------------------------------------------------------------------------------------\n"
            "1         3410     100.00    100.50    100.80    180.00    100.00     -----     -----\n"
            "2         3420     100.00    101.00    101.30    180.00    100.00    106.00    106.00\n"
            "3         3430     100.00    109.00    109.40    180.00    100.00    108.00    110.00\n"
            "4         3440     100.00    102.00    102.30    180.00    100.00     -----     -----\n"
            "5         3450     100.00    102.50    102.80    180.00    100.00     -----     -----\n"
            "         EGLWC:    0         QLOW:    0          WRLEN:  250 \n"
            "         EGPRS:    0         QPR:     0 \n"
            "         BR.WS:    0         QWEIR:   0 \n"
            "         BR.VEL:   0         Q:       1000 \n"
            "         MNLRDEL:  110.5     MXLCEL:  105.57     ELLC:   105.57 \n"
            "         MNRRDEL:  110       MNRDEL:  108.25     ELTRD:  108.25 \n"
            "         XK:       1.3       XKOR:    1.2        COFQ:   2.6 \n"
            "         RDELEN:   150       BWC:     100        BWP:    0 \n"
            "         BAREA:    1000      SS:      1          ELCHU:  90          ELCHD:  89.5 \n"
            "\n"
            "---BT records Check---\n"
            "\n"
            "\n"
            "----Location check---\n"
            "\n"
            "\n"
            "----X2 record check---\n"
            "\n"
            "\n"
            "----X3 record check---\n"
            "\n"
            "\n"
            "SECNO:   3430 \n"
            "BR X3 02  Section 3; Type of flow is Pressure and Weir Flow.\n"
            "          However, Left bank limiting elevation of 108\n"
            "          is lower than the CWSEL of 109 .\n"
            "\n"
            "---Presure Flow Check---\n"
            "\n"
            "\n"
            "SECNO:    3430 \n"
            "BR PF 05  Trapezoidal area is 1799.425 ; BAREA is 1000\n"
            "          The difference between the two should not be more\n"
            "          than 10%.\n"
            "\n"
            "SECNO:    3430 \n"
            "BR PF 03  The XKOR value on field 2 of SB record is equal to or less than 1.60.\n"
            "          If this value is input as default value, please recompute the XKOR value.\n"
            "          Using data from input file, computed XKOR is 1.56 .\n"
            "\n"
            "---Weir Flow Check---\n"
            "\n"
            "\n"
            "---TOPWIDTH Check---\n"
            "\n"
            "\n"
            "---Message Check---\n"
            "\n"
            "\n"
            "SECNO:   3430 \n"
            "BR NM 01   6870 D.S. ENERGY OF   101.30 IS HIGHER THAN COMPUTED ENERGY OF   101.20\n"
            "\n"
            "\n"
            "---End Program---\n"
            "\n");
  // Both files concern the work directory after a successful run: MINMAX.TMP has to be left there,
  // SUM1.TAB must not be.
  EXPECT_TRUE(exists(wd.path + "MINMAX.TMP"));
  EXPECT_FALSE(exists(wd.path + "SUM1.TAB"));
}

TEST(BridgeModule, RefusalsOfTheDriver) {
  // Three inputs that must stop the module: a listing whose last section has table rows but no
  // detail, a deck with no structure at all, and a listing that ends after one marker and has no
  // tables. A '|' in the expected text separates the lines of the message box.
  struct Case { std::vector<std::string> work; std::vector<std::string> out; const char* box; } cases[] = {
      {sb_work_copy(), listing(sb_sections(), true), "ERROR: Output reading error"},
      {{"T1", card("J1", {"", "", "", "", "", "", "", "1000", "100"}), card("X1", {"3410", "5", "100", "200"}), kGr, "EJ", "ER"},
       listing({{3410, 101, 101.3, 180}}), "No Bridge detected in the input file"},
      {sb_work_copy(), {"1", " *SECNO 3410.000"}, "KOR-W program cannot create an output file.|Please use VETTA program to check the input file."},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so no file of an earlier run can satisfy a later one.
    WorkDir wd;
    write_lines(wd.path + "TMP.DAT", c.work);
    write_lines(wd.path + "TMP.OUT", c.out);
    vistra::ReviewSession s = session_for(wd, "bridge.dat");
    NoticeLog log;
    EXPECT_FALSE(vistra::run_bridge(s, log.sinks()));
    EXPECT_EQ(log.last(), c.box);
  }
}

// Pins the limit from both sides: 100 points are accepted, and 101 end the run with the fatal
// message.
TEST(BridgeModule, HundredBtPointsAreReadAndMoreStop) {
  for (int points : {100, 101}) {
    std::vector<std::string> d = sb_work_copy();
    // Replace the structure's BT record by one of `points` points on continuation records.
    std::vector<std::string> out;
    for (const std::string& l : d) {
      if (l.rfind("BT", 0) != 0) {
        out.push_back(l);
        continue;
      }
      std::vector<std::string> vals;
      for (int i = 0; i < points; ++i) {
        vals.push_back(std::to_string(100 + i));
        vals.push_back("108.25");
        // One low chord of 105.57 keeps the maximum equal to ELLC on the X2 card. The stations
        // rise by 1 from 100, so 100 points end at station 199.
        vals.push_back(i == 50 ? "105.57" : "105.0");
      }
      std::string c = card("BT", {std::to_string(points).c_str()});
      size_t k = 0;
      // Field 1 holds the point count, leaving nine values, or three points, on the first record.
      // The 300 values of 100 points then need 30 continuation records, the last with a single
      // value.
      for (int f = 2; f <= 10; ++f, ++k) c += std::string(8 - vals[k].size(), ' ') + vals[k];
      out.push_back(c);
      while (k < vals.size()) {
        std::string r = "BT";
        // The first field is six columns wide because the record name takes the other two. The
        // padding is an unsigned subtraction, so a value longer than its field would wrap to a
        // huge length; "108.25" just fits and gives "BT108.25".
        for (int f = 1; f <= 10 && k < vals.size(); ++f, ++k) r += std::string((f == 1 ? 6 : 8) - vals[k].size(), ' ') + vals[k];
        out.push_back(r);
      }
    }
    WorkDir wd;
    write_lines(wd.path + "TMP.DAT", out);
    write_lines(wd.path + "TMP.OUT", listing(sb_sections()));
    vistra::ReviewSession s = session_for(wd, "bridge.dat");
    NoticeLog log;
    EXPECT_EQ(vistra::run_bridge(s, log.sinks()), points == 100) << points << " " << log.last();
    if (points == 101) {
      EXPECT_EQ(log.last(), "Fatal Error: More than 100 BT points.");
    }
  }
}

// Checks limits at the exact decimal. In binary arithmetic 1.1 - 1.0 comes out slightly above 0.1,
// so a plain comparison would flag the 10 % case that has to pass.
TEST(BridgeModule, SpecialBridgeEdgesOnTheDecimalsGiven) {
  const std::vector<std::string> bt = {card("BT", {"3", "100", "108.25", "91", "150", "108.25", "91", "200", "108.25", "91"})};
  const std::string x2 = card("X2", {"", "", "1", "91", "108.25"});
  // Low flow, class A: depth ELLC - ELCHU = 1; BWC 1 and SS 0.1 give the area 1.1.
  std::vector<Sec> secs = sb_sections();
  secs[2].cls = 1;
  // Below the low chord of 91, which suits class 1. The pressure and weir block is removed as
  // well, since low flow has none.
  secs[2].cwsel = 90.8;
  secs[2].block = Sec::None;
  // BR LF 07 depends on XK: 0.9 and 1.25 pass while 0.89 and 1.26 are reported, so both ends of
  // the range belong to it. BR LF 08 measures the area difference against BAREA: 0.11 over 0.99 is
  // 11.1 %.
  struct Case { const char* xk; const char* barea; bool lf07, lf08; } cases[] = {
      {"0.9", "1.0", false, false},   // 1.1 against 1.0 is 10 %: not more
      {"1.25", "0.99", false, true},  // 11 %
      {"0.89", "1.0", true, false},
      {"1.26", "1.0", true, false},
  };
  for (const Case& c : cases) {
    WorkDir wd;
    const std::string sb = card("SB", {c.xk, "1.8", "2.6", "150", "1", "0", c.barea, "0.1", "90", "89.5"});
    std::string report;
    const std::vector<std::string> got = codes_in(wd, work_copy(sb, x2, bt), secs, &report);
    EXPECT_EQ(contains(got, "BR LF 07"), c.lf07) << c.xk << report;
    EXPECT_EQ(contains(got, "BR LF 08"), c.lf08) << c.barea << report;
    EXPECT_NE(report.find("Type of Flow: Low Flow - Class A\n"), std::string::npos);
  }
}

// Three times the top width of 12.1 is 36.3. A road length of exactly that raises BR WF 05, and
// 36.2 does not, so equality counts.
TEST(BridgeModule, WeirLengthThreeTimesTheTopWidth) {
  std::vector<Sec> secs = sb_sections();
  secs[2].cls = 31;
  secs[2].topwid = 12.1;
  for (const char* weir : {"36.3", "36.2"}) {
    std::vector<std::string> work = sb_work_copy();
    for (std::string& l : work)
      if (l.rfind("SB", 0) == 0) l = card("SB", {"1.3", "1.2", "2.6", weir, "100", "0", "1000", "1", "90", "89.5"});
    WorkDir wd;
    const std::vector<std::string> got = codes_in(wd, work, secs);
    EXPECT_EQ(contains(got, "BR WF 05"), std::string(weir) == "36.3") << weir;
  }
}

// Two separate runs. The first gives a culvert with neither X2 nor BT: BR X2 12 is reported, and
// the headings of the culvert and top-width checks must be absent, not merely empty.
TEST(BridgeModule, CulvertWithoutX2AndNormalBridgeAtTheLowChord) {
  WorkDir wd;
  std::vector<Sec> secs = sb_sections();
  secs[2].cls = 16;
  secs[2].block = Sec::Culvert;
  std::string report;
  std::vector<std::string> got =
      codes_in(wd, work_copy(card("SC", {"1.012", "0.5", "2.6", "100", "5", "6", "80", "10.1", "90", "89"}), "", {}), secs, &report);
  EXPECT_TRUE(contains(got, "BR X2 12")) << report;
  EXPECT_EQ(report.find("---Special Culvert Check---"), std::string::npos);
  EXPECT_EQ(report.find("---TOPWIDTH Check---"), std::string::npos);
  EXPECT_NE(report.find("Type of Flow: Inlet Control and Weir Flow\n"), std::string::npos);

  // A normal bridge of two sections (BT at sections 3 and 4, the bridge section 4); its X2
  // ELLC is the largest low chord: neither BR X2 03 nor 04.
  const std::vector<std::string> bt = {card("BT", {"3", "100", "108.25", "105.57", "150", "108.25", "105.57", "200", "108.25", "105.0"})};
  secs = sb_sections();
  // Turns the special-bridge data into a normal bridge: class 0, a water surface below the low
  // chord of 105.57, and no structure block at any section.
  secs[2].cls = 0;
  secs[2].cwsel = 102;
  for (Sec& x : secs) x.block = Sec::None;
  WorkDir wd2;
  got = codes_in(wd2, work_copy("", card("X2", {"", "", "", "105.57", "108.25"}), bt, true), secs, &report);
  EXPECT_FALSE(contains(got, "BR X2 03")) << report;
  EXPECT_FALSE(contains(got, "BR X2 04"));
  EXPECT_TRUE(contains(got, "BR NB 01"));
  EXPECT_NE(report.find("Type Structure: Normal Bridge\nType of Flow: Low Flow\n"), std::string::npos) << report;
}

TEST(BridgeModule, BankStationsAgainstTheBtStations) {
  const std::string sb = card("SB", {"1.3", "1.2", "2.6", "150", "100", "0", "1000", "1", "90", "89.5"});
  const std::string x2 = card("X2", {"", "", "1", "105.57", "108.25"});
  // The X1 bank stations are 100 and 200. BT stations starting and ending inside them give codes
  // 03 and 04, those reaching beyond give 01 and 02, and equal stations give none.
  struct Case { std::vector<std::string> bt; std::vector<std::string> codes; } cases[] = {
      {{card("BT", {"3", "110", "108.25", "105.57", "150", "108.25", "105.57", "190", "108.25", "105.57"})}, {"BR BT 03", "BR BT 04"}},
      {{card("BT", {"3", "50", "108.25", "105.57", "150", "108.25", "105.57", "250", "108.25", "105.57"})}, {"BR BT 01", "BR BT 02"}},
      {{card("BT", {"3", "100", "108.25", "105.57", "150", "108.25", "105.57", "200", "108.25", "105.57"})}, {}},
  };
  for (const Case& c : cases) {
    WorkDir wd;
    std::vector<std::string> got;
    for (const std::string& code : codes_in(wd, work_copy(sb, x2, c.bt), sb_sections()))
      if (code.rfind("BR BT", 0) == 0) got.push_back(code);
    EXPECT_EQ(got, c.codes);
  }
}

TEST(BridgeModule, SectionsMissingFromTheStructure) {
  // A special bridge at the fourth of five sections: its position 5 holds no section.
  const std::vector<std::string> moved =
      work_copy(card("SB", {"1.3", "1.2", "2.6", "150", "100", "0", "1000", "1", "90", "89.5"}),
                card("X2", {"", "", "1", "105.57", "108.25"}), {}, false, 4);
  std::vector<Sec> secs = sb_sections();
  // Moves the flow class to the fourth section, where the structure now is. The printed block and
  // the raised levels stay with the third, which this check does not depend on.
  std::swap(secs[2].cls, secs[3].cls);
  WorkDir wd;
  std::string report;
  const std::vector<std::string> got = codes_in(wd, moved, secs, &report);
  EXPECT_TRUE(contains(got, "BR LC 01")) << report;
  EXPECT_NE(report.find("\nSECNO:   3440 \nBR LC 01  Section 5 is not at this structure.\n"), std::string::npos) << report;
}

TEST(BridgeModule, X3RecordsAtTheStructureInCodeOrder) {
  std::vector<std::string> d = sb_work_copy();
  // Matches the complete card, so the X3 record of section 3 with 108 and 110 stays as it is. If
  // the card in sb_work_copy changes, this text must change with it. The new card has 0 in field
  // 1, a station of 50 in field 4 and no right limiting elevation.
  for (std::string& l : d)
    if (l == card("X3", {"10", "", "", "", "", "", "", "106", "106"})) l = card("X3", {"0", "", "", "50", "", "", "", "106"});
  WorkDir wd;
  std::string report;
  std::vector<std::string> got;
  for (const std::string& c : codes_in(wd, d, sb_sections(), &report))
    if (c.rfind("BR X3", 0) == 0) got.push_back(c);
  // The three codes for section 2 precede BR X3 02, which belongs to section 3: messages are
  // grouped by section before they are ordered by number.
  EXPECT_EQ(got, (std::vector<std::string>{"BR X3 10", "BR X3 14", "BR X3 15", "BR X3 02"})) << report;
  EXPECT_NE(report.find("\nSECNO:   3420 \nBR X3 10  Section 2; A vertical wall will be assumed at left encroachment station 50\n"),
            std::string::npos);
}

TEST(BridgeModule, NormalBridgeFlowTypesFromSectionFive) {
  const std::vector<std::string> bt = {card("BT", {"3", "100", "108.25", "105.57", "150", "108.25", "105.57", "200", "108.25", "105.0"})};
  const std::string x2 = card("X2", {"", "", "", "105.57", "108.25"});
  // The low chord is 105.57 and the lowest road elevation 108.25. A level of 102 lies below both,
  // 107 lies between them and 109 above both, which gives the three flow types.
  struct Case { double cwsel5; bool two_sections; const char* flow; std::vector<std::string> codes; } cases[] = {
      {102.0, true, "Low Flow", {"BR NB 01", "BR NB 03", "BR NB 07"}},  // top widths 180 over channels of 100
      {107.0, true, "Pressure Flow", {"BR NB 11"}},
      {109.0, true, "Pressure and Weir Flow", {"BR NB 12"}},
      {102.0, false, "Low Flow", {"BR NB 01", "BR NB 16"}},
  };
  for (const Case& c : cases) {
    std::vector<Sec> secs = sb_sections();
    for (Sec& x : secs) {
      x.block = Sec::None;
      x.cls = 0;
    }
    // Takes back the 109 that sb_sections sets at the third section, so the level at the fifth
    // alone decides the flow type.
    secs[2].cwsel = 101.5;
    secs[4].cwsel = c.cwsel5;
    secs[4].eg = c.cwsel5 + 0.3;
    WorkDir wd;
    std::string report;
    std::vector<std::string> got;
    // The bridge section is the last of its run: the fourth with BT at 3 and 4, else the third.
    for (const std::string& code : codes_in(wd, work_copy("", x2, bt, c.two_sections), secs, &report))
      if (code.rfind("BR NB", 0) == 0) got.push_back(code);
    // With two bridge sections the list must match exactly. For a single section the test looks
    // just for BR NB 16, so other codes in that report do not matter.
    if (c.two_sections) {
      EXPECT_EQ(got, c.codes) << report;
    } else {
      EXPECT_TRUE(std::find(got.begin(), got.end(), "BR NB 16") != got.end()) << report;
    }
    EXPECT_NE(report.find(std::string("Type of Flow: ") + c.flow + "\n"), std::string::npos) << report;
  }
}

TEST(BridgeModule, CulvertLimitingElevationsAgainstTheOutletCrown) {
  // SC field 5 is the rise of 5. Added to the upstream elevation 90 it gives 95, the ELLC on the
  // X2 card; added to the downstream 89 it gives 94, the value the message must quote.
  std::vector<std::string> d = work_copy(card("SC", {"1.012", "0.5", "2.6", "100", "5", "6", "80", "10.1", "90", "89"}),
                                         card("X2", {"", "", "2", "95", "108.25"}), {});
  // Puts the X3 record directly after the X1 of section 2. The prefix has two blanks because the
  // number is right-aligned in a field of six columns.
  for (size_t i = 0; i < d.size(); ++i)
    if (d[i].rfind("X1  3420", 0) == 0) {
      d.insert(d.begin() + long(i) + 1, card("X3", {"10", "", "", "", "", "", "", "106", "106"}));
      break;
    }
  std::vector<Sec> secs = sb_sections();
  secs[2].cls = 6;
  secs[2].block = Sec::Culvert;
  WorkDir wd;
  std::string report;
  std::vector<std::string> got;
  for (const std::string& c : codes_in(wd, d, secs, &report))
    if (c.rfind("BR X3", 0) == 0) got.push_back(c);
  // Section 2: limits 106 above its CWSEL 101, which is above the outlet crown 89 + 5; the
  // CWSEL of section 1 (100.5) is more than 0.5 above it. Section 3 has no X3.
  EXPECT_EQ(got, (std::vector<std::string>{"BR X3 06", "BR X3 08", "BR X3 20", "BR X3 21", "BR X3 22", "BR X3 23", "BR X3 01"}))
      << report;
  EXPECT_NE(report.find("BR X3 20  Section 2; Type of flow is Inlet Control.\n"
                        "          However, Left bank limiting elevation of 106\n"
                        "          is higher than the CWSEL of 101 at section 2,\n"
                        "          and the CWSEL of 100.5 at section 1 is higher\n"
                        "          than down stream low chord elevation of 94 by more than 0.5 ft..\n"),
            std::string::npos)
      << report;
}
