// Printer plots: the step sequence and the scales, a small section plotted by hand and held
// line by line against its TAPE92 block, a five-section profile plot, and small fixtures that
// once divided by zero, overflowed or never ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/plotxs.h"
#include "profile/reports/profpl.h"
#include "profile/reports/savsec.h"

namespace korw {
namespace {

TEST(PlotSteps, StepSequence) {
  struct C {
    float v, want;
    int idx;
    float dec0;
  } cases[] = {{0.3f, 0.5f, 3, 0.1f},       {0.01f, 0.01f, 1, 0.01f}, {7.0f, 10.0f, 1, 10.0f},
               {0.0f, 0.01f, 1, 0.01f},     {2.0f, 2.0f, 2, 1.0f},    {5.0e7f, 5.0e7f, 3, 1.0e7f},
               {6.0e7f, 5.0e7f, 3, 1.0e7f}, {NAN, 5.0e7f, 3, 1.0e7f}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.v);
    int32_t idx = 0;
    float dec[3] = {};
    EXPECT_FLOAT_EQ(PLSTEP(c.v, idx, dec), c.want);
    EXPECT_EQ(idx, c.idx);
    EXPECT_FLOAT_EQ(dec[0], c.dec0);
  }
}

// Hand-worked scales: T = (YMAX - ELMIN) 10 / (YWT - 1); column 1 a whole number of steps
// below ELMIN (one more when not positive); larger steps until YMAX is on the grid.
TEST(PlotSteps, Scales) {
  struct C {
    const char* what;
    float xmin, elmin, xmax, ymax, xwt, ywt;
    float X, Y, Z, TEM;
  } cases[] = {
      {"ordinary section", 0, 90, 60, 100, 60, 111, 90, 1, 1, 0},
      {"flat section", 100, 50, 100, 50, 60, 111, 50, 0.01f, 0.01f, 100},
      {"negative elevations and stations", -35, -12.5f, 65, -2, 60, 111, -13, 1, 2, -36},
      {"next step and column 1 again", 0, 5.5f, 10, 16.4f, 60, 111, 4, 2, 0.2f, 0},
      {"range past 5.0E7", 0, 0, 1, 1.0e10f, 60, 111, -5.0e7f, 5.0e7f, 0.02f, 0},
      // one step across the grid never holds a range above a negative column 1: the
      // sequence ends at 5.0E7
      {"several larger steps to the end", 0, -0.5f, 1, 0.5f, 60, 11, -5.0e7f, 5.0e7f, 0.02f, 0},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    float X, Y, Z, TEM;
    PLSCAL(c.xmin, c.elmin, c.xmax, c.ymax, c.xwt, c.ywt, X, Y, Z, TEM);
    EXPECT_NEAR(X, c.X, std::fabs(c.X) * 1e-5 + 1e-4);
    EXPECT_FLOAT_EQ(Y, c.Y);
    EXPECT_FLOAT_EQ(Z, c.Z);
    EXPECT_NEAR(TEM, c.TEM, std::fabs(c.TEM) * 1e-5 + 1e-4);
  }
}

// A plot state: listing, TAPE92 and TAPE93 on scratch units.
class Plot : public ::testing::Test {
 public:
  void SetUp() override { fresh(); }
  void fresh() {
    ps = std::make_unique<KorwState>();
    KorwState& s = *ps;
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    kor::OpenSpec sp;
    sp.status = kor::Status::Scratch;
    for (int32_t u : {s.unitbl.IPRT, s.unitbl.IT92, s.unitbl.IT93})
      ASSERT_EQ(s.units.open(u, sp), 0);
    PAGEHD(s, 0, kPageInit, 0, 0, 0, s.unitbl.IPRT);
    s.recid.RUNTTL = "TEST STREAM";
    s.prfctl.ISPLIT = -1;
  }
  // Ground points (station, elevation) of the section with its two end points.
  void section(const std::vector<std::pair<float, float>>& g, int nlch, int nrbel) {
    KorwState& s = *ps;
    const int n = static_cast<int>(g.size()) + 2;
    s.secid.NUMST = n;
    s.xsect.STA[1] = g.front().first;
    s.xsect.EL[1] = g.front().second + 50;
    for (size_t i = 0; i < g.size(); ++i) {
      s.xsect.STA[i + 2] = g[i].first;
      s.xsect.EL[i + 2] = g[i].second;
    }
    s.xsect.STA[n] = g.back().first + 0.001f;
    s.xsect.EL[n] = g.back().second + 50;
    s.xsect.NLCH = nlch;
    s.xsect.NRBEL = nrbel;
    s.xsect.STCHL = s.xsect.STA[nlch];
    s.xsect.STCHR = s.xsect.STA[nrbel];
    s.xsect.ELMIN = 1e30f;
    for (int i = 1; i <= n; ++i) s.xsect.ELMIN = std::min(s.xsect.ELMIN, s.xsect.EL[i]);
  }
  std::vector<std::string> lines(int32_t unit) {
    KorwState& s = *ps;
    s.units.rewind(unit);
    std::vector<std::string> out;
    for (std::string l; s.units.read_record(unit, l) == 0;)
      out.push_back(l.erase(l.find_last_not_of(' ') + 1));
    return out;
  }
  std::unique_ptr<KorwState> ps;
};

// A plot line of `ncol` columns: the grid with the marks at their columns (1-based).
std::string mk(int ncol, const std::map<int, char>& marks, bool bank = false) {
  std::string l(static_cast<size_t>(ncol + 10), ' ');
  for (int c = 1; c <= ncol; c += 10) l[static_cast<size_t>(c - 1)] = '.';
  for (auto [c, ch] : marks) l[static_cast<size_t>(c - 1)] = ch;
  if (bank) l.replace(l.size() - 4, 4, "BANK");
  return l.erase(l.find_last_not_of(' ') + 1);
}

class SectionPlot : public Plot {
 protected:
  // Five ground points, banks at 20 and 40, a flat X2 deck (low chord 97, road 99).
  void SetUp() override {
    Plot::SetUp();
    KorwState& s = *ps;
    section({{0, 100}, {20, 95}, {30, 90}, {40, 95}, {60, 99}}, 3, 5);
    s.secid.SECNO = 10;
    s.secid.ISECN = 1;
    s.xsect.IPLOTS = 1;
    s.trialv.WSEL = 96;
    s.trialv.EG = 96.5f;
    s.wsvals.CRIWS = 93;
    s.flowq.Q = 500;
    s.bridge.ELLC = 97;
    s.bridge.ELTRD = 99;
  }
  std::vector<std::string> head(const std::string& labels, const std::string& units) {
    return {"1",
            " CROSS SECTION     10.00",
            " STREAM  TEST STREAM",
            " DISCHARGE=      500.",
            "",
            "",
            " PLOTTED POINTS (BY PRIORITY)-B=BOTTOM BRIDGE,T=TOP BRIDGE,X=GROUND,W=WATER SUR,"
            "E=ENERGY GRADIENT,C=CRITICAL WSEL",
            "",
            labels,
            "",
            "",
            "     " + units,
            ""};
  }
  std::vector<std::string> tail() {
    return {"",
            " NRD=       0 ELLC=       97.00 ELTRD=       99.00",
            "",
            "   EL(I),STA(I)",
            "      100.00        0.00       95.00       20.00       90.00       30.00       95.00"
            "       40.00       99.00       60.00",
            "      149.00       60.00"};
  }
};

// J2 XSECV 0.9 and XSECH 10: column of v = INT((v - 90) 10 / 0.9 + 1.5), so ground 100 at
// station 0 lies past column 111; lines every 10 feet from station 0.
TEST_F(SectionPlot, GivenScalesLineByLine) {
  KorwState& s = *ps;
  s.pltscl.XSECV = 0.9f;
  s.pltscl.XSECH = 10;
  PLOTXS(s);
  std::vector<std::string> want = head(
      " ELEV   90.0      90.9      91.8      92.7      93.6      94.5      95.4      96.3"
      "      97.2      98.1      99.0",
      "STA-FEET");
  // C 93 -> 34, E 96.5 -> 73, W 96 -> 68, T 99 -> 101, B 97 -> 79; ground 95 -> 57,
  // 90 -> 1, 99 -> 101, 97.5 and 97 (between points) -> 84 and 79
  const std::vector<std::string> body = {
      " 8560 XSEC POINT-X      EL,ST-    100.00      0.00",
      "  2   0. " + mk(111, {{111, 'X'}}),
      "     10. " + mk(111, {{84, 'X'}, {101, 'T'}}),
      "  3  20. " + mk(111, {{57, 'X'}, {68, 'W'}, {73, 'E'}, {79, 'B'}, {101, 'T'}}, true),
      "  4  30. " + mk(111, {{1, 'X'}, {34, 'C'}, {68, 'W'}, {73, 'E'}, {79, 'B'}, {101, 'T'}}),
      "  5  40. " + mk(111, {{57, 'X'}, {68, 'W'}, {73, 'E'}, {79, 'B'}, {101, 'T'}}, true),
      "     50. " + mk(111, {{79, 'X'}, {101, 'T'}}),
      "  6  60. " + mk(111, {{101, 'X'}})};
  want.insert(want.end(), body.begin(), body.end());
  for (const std::string& l : tail()) want.push_back(l);
  EXPECT_EQ(lines(s.unitbl.IT92), want);
  // the plot-point record of the section
  const std::vector<std::string> rec = lines(s.unitbl.IT93);
  ASSERT_EQ(rec.size(), 1u);
  EXPECT_EQ(rec[0].substr(36, 12), "       93.00");
}

// Computed scales: elevation step 1 from 90, mean spacing 10 in the channel, so 5 x 60 / 10
// = 30 lines, held at 60, and a station step of 1; metric units.
TEST_F(SectionPlot, ComputedScalesMetric) {
  KorwState& s = *ps;
  s.phycon.METRIC = 1;
  PLOTXS(s);
  const std::vector<std::string> got = lines(s.unitbl.IT92);
  const std::vector<std::string> want = head(
      " ELEV   90.0      91.0      92.0      93.0      94.0      95.0      96.0      97.0"
      "      98.0      99.0     100.0",
      "STA-METERS");
  ASSERT_EQ(got.size(), want.size() + 61 + tail().size());
  EXPECT_TRUE(std::equal(want.begin(), want.end(), got.begin()));
  // column of v = INT((v - 90) 10 + 1.5): ground 100 -> 101, the line at station 1 on the
  // slope to 95 at station 20 -> 99.75 -> 99 (the road at 99 lies below it); W 61, E 66,
  // C 31, B 71, T 91
  EXPECT_EQ(got[13], "  2   0. " + mk(111, {{101, 'X'}}));
  EXPECT_EQ(got[14], "      1. " + mk(111, {{99, 'X'}}));
  EXPECT_EQ(got[18], "      5. " + mk(111, {{89, 'X'}, {91, 'T'}}));
  EXPECT_EQ(got[33],
            "  3  20. " + mk(111, {{51, 'X'}, {61, 'W'}, {66, 'E'}, {71, 'B'}, {91, 'T'}}, true));
  EXPECT_EQ(
      got[43],
      "  4  30. " + mk(111, {{1, 'X'}, {31, 'C'}, {61, 'W'}, {66, 'E'}, {71, 'B'}, {91, 'T'}}));
  EXPECT_EQ(got[73], "  6  60. " + mk(111, {{91, 'X'}}));
}

// A plot option above 1.0001 plots the final trial's wetted range: from the last point at or
// left of the left water edge to the first at or right of the right one (20 to 40 here); the
// trace shows the scales before and after PLSCAL.
TEST_F(SectionPlot, WettedRangeAndTrace) {
  KorwState& s = *ps;
  s.xsect.IPLOTS = 2;
  s.subwrk.SSTA = 25;
  s.subwrk.ENDST = 35;
  s.prtctl.KTRACE = 1;
  PLOTXS(s);
  const std::vector<std::string> l = lines(s.unitbl.IPRT);
  const std::string head = " PLOTXS : 1011 --- XMIN,ELMIN,XMAX,YMAX,XWT,YWT,X,Y,Z,TEM";
  const auto at = std::find(l.begin(), l.end(), head);
  ASSERT_NE(at, l.end());
  EXPECT_EQ(*(at + 1),
            "      20.000      90.000      40.000      95.000      60.000     111.000"
            "      90.000       0.500       0.500      20.000");
  EXPECT_NE(
      std::find(l.begin(), l.end(), " PLOTXS : 1010 --- XMIN,ELMIN,XMAX,YMAX,XWT,YWT,X,Y,Z,TEM"),
      l.end());
  EXPECT_NE(
      std::find(l.begin(), l.end(), " PLOTXS : 1012 --- XMIN,ELMIN,XMAX,YMAX,XWT,YWT,X,Y,Z,TEM"),
      l.end());
  // points 3 to 5 only; E at 96.5 and the road at 99 lie past column 111 of this scale
  std::string pts;
  for (const std::string& x : lines(s.unitbl.IT92))
    if (x.size() > 3 && x[2] != ' ' && x[1] == ' ' && x[0] == ' ') pts += x.substr(0, 8) + "|";
  EXPECT_EQ(pts, "  3  20.|  4  30.|  5  40.|");
}

// Without a plot option the section still leaves its plot-point record.
TEST_F(SectionPlot, NoPlotOptionKeepsThePoint) {
  KorwState& s = *ps;
  s.xsect.IPLOTS = 0;
  PLOTXS(s);
  EXPECT_TRUE(lines(s.unitbl.IT92).empty());
  EXPECT_EQ(lines(s.unitbl.IT93).size(), 1u);
}

// ---------------------------------------------------------------------------------------
// Profile plot.

// Plot-point values of one section: TELMX RBEL XLBEL CRIWS ELMIN WSEL EG SECNO and the
// channel length from the section before.
struct Sec {
  float m, r, l, c, i, w, e, secno, xlch;
};

class ProfilePlot : public Plot {
 public:
  void run(const std::vector<Sec>& secs) {
    points(secs);
    PROFPL(*ps);
  }
  // The sections' plot-point records, without the plot.
  void points(const std::vector<Sec>& secs) {
    KorwState& s = *ps;
    int k = 0;
    for (const Sec& a : secs) {
      s.secid.ISECN = ++k;
      s.xsect.TELMX = a.m;
      s.xsect.RBEL = a.r;
      s.xsect.XLBEL = a.l;
      s.wsvals.CRIWS = a.c;
      s.xsect.ELMIN = a.i;
      s.trialv.WSEL = a.w;
      s.trialv.EG = a.e;
      s.secid.SECNO = a.secno;
      s.reachl.XLCH = a.xlch;
      PLOTXS(s);
    }
  }
  // Every value rises 2 feet a 100-foot reach (3 over the last, 150 feet): one column a line.
  std::vector<Sec> five() {
    return {{100, 98, 97, 0, 90, 95, 95.08f, 1, 20},
            {102, 100, 99, 93, 92, 97, 97.08f, 2, 100},
            {104, 102, 101, 95, 94, 99, 99.08f, 3, 100},
            {106, 104, 103, 97, 96, 101, 101.08f, 4, 100},
            {109, 107, 106, 100, 99, 104, 104.08f, 5, 150}};
  }
  std::vector<std::string> heading(const std::string& labels) {
    return {"1",
            " PROFILE FOR STREAM  TEST STREAM",
            "",
            "",
            "",
            " PLOTTED POINTS (BY PRIORITY) E-ENERGY,W-WATER SURFACE,I-INVERT,C-CRITICAL W.S.,"
            "L-LEFT BANK,R-RIGHT BANK,M-LOWER END STA",
            "",
            "",
            "",
            labels,
            "",
            "     SECNO   CUMDIS",
            ""};
  }
};

std::string pline(float secno, int d, const std::map<int, char>& m) {
  char b[32];
  if (secno > 0)
    std::snprintf(b, sizeof b, "%10.2f%6d.  ", secno, d);
  else
    std::snprintf(b, sizeof b, "          %6d.  ", d);
  return b + mk(101, m);
}

// Elevations 90 to 109 over 50 lines: step 2 from 90 (T = 19 x 10 / 100), distance step
// PLSTEP(450 / 50) = 10; column of v = INT((v - 90) 5 + 1.5). The first section's channel
// length does not count: CUMDS 0, 100, 200, 300, 450.
TEST_F(ProfilePlot, FiveSectionsByHand) {
  KorwState& s = *ps;
  run(five());
  const std::string labels =
      " ELEVATION    90.       92.       94.       96.       98.      100.      102.      104."
      "      106.      108.      110.";
  std::vector<std::string> want = heading(labels);
  // record lines and the lines between them, one column further each line; E over W
  // throughout; no C toward the first section, whose critical depth was not computed
  want.push_back(pline(1, 0, {{1, 'I'}, {26, 'E'}, {36, 'L'}, {41, 'R'}, {51, 'M'}}));
  for (int j = 1; j <= 9; ++j)
    want.push_back(pline(
        0, 10 * j, {{1 + j, 'I'}, {26 + j, 'E'}, {36 + j, 'L'}, {41 + j, 'R'}, {51 + j, 'M'}}));
  for (int r = 2; r <= 4; ++r) {
    const int o = 10 * (r - 2);
    want.push_back(pline(static_cast<float>(r), 100 * (r - 1),
                         {{11 + o, 'I'},
                          {16 + o, 'C'},
                          {36 + o, 'E'},
                          {46 + o, 'L'},
                          {51 + o, 'R'},
                          {61 + o, 'M'}}));
    const int jn = r < 4 ? 9 : 14;
    for (int j = 1; j <= jn; ++j) {
      if (r == 4 && j == 11) {
        // 41 plot lines under the 13 heading lines fill the page
        for (const std::string& h : heading(labels)) want.push_back(h);
      }
      want.push_back(pline(0, 100 * (r - 1) + 10 * j,
                           {{11 + o + j, 'I'},
                            {16 + o + j, 'C'},
                            {36 + o + j, 'E'},
                            {46 + o + j, 'L'},
                            {51 + o + j, 'R'},
                            {61 + o + j, 'M'}}));
    }
  }
  want.push_back(pline(5, 450, {{46, 'I'}, {51, 'C'}, {71, 'E'}, {81, 'L'}, {86, 'R'}, {96, 'M'}}));
  EXPECT_EQ(lines(s.unitbl.IPRT), want);
  EXPECT_EQ(s.page.LINES, 100) << "the next counted block starts a page";

  // The next profile plots its own five sections only.
  s.units.rewind(s.unitbl.IPRT);
  s.units.endfile(s.unitbl.IPRT);
  std::vector<Sec> next = five();
  for (Sec& a : next) a.secno += 10;
  run(next);
  const std::vector<std::string> got = lines(s.unitbl.IPRT);
  int records = 0;
  for (const std::string& l : got)
    if (l.size() > 10 && l[7] == '.' && l[9] != ' ') {
      ++records;
      EXPECT_GE(std::stof(l.substr(0, 10)), 11.0f) << l;
    }
  EXPECT_EQ(records, 5);
}

// A middle section whose water surface lies above the last label: the step 2 is made whole
// and doubled until 112 and the last label 110 fit above the lower of the first label and the
// section's invert (4 from 88); the section is drawn under the new heading.
TEST_F(ProfilePlot, RescaleDrawsItsRecord) {
  KorwState& s = *ps;
  std::vector<Sec> secs = five();
  secs[2].w = 112;
  secs[2].e = 112.08f;
  run(secs);
  const std::vector<std::string> got = lines(s.unitbl.IPRT);
  ASSERT_GE(got.size(), 60u);
  EXPECT_EQ(got[24], "1");
  EXPECT_EQ(got[33],
            " ELEVATION    88.       92.       96.      100.      104.      108.      112."
            "      116.      120.      124.      128.");
  // section 3 at 200, column INT((v - 88) 2.5 + 1.5): I 94 -> 16, C 95 -> 19, L 101 -> 34,
  // R 102 -> 36, M 104 -> 41, E 112.08 -> 61
  const std::string rec3 =
      pline(3, 200, {{16, 'I'}, {19, 'C'}, {34, 'L'}, {36, 'R'}, {41, 'M'}, {61, 'E'}});
  EXPECT_EQ(std::count(got.begin(), got.end(), rec3), 1);
  EXPECT_EQ(std::find(got.begin(), got.end(), rec3) - got.begin(), 24 + 13 + 9);
}

// The first section of a profile stands at distance 0 whatever channel length its X1 gives:
// its reach length (code 39) is 0 and its distance (code 66) the starting distance.
TEST_F(ProfilePlot, FirstSectionAtDistanceZero) {
  KorwState& s = *ps;
  const float xlch[] = {250, 100, 50};
  const float want39[] = {0, 100, 50}, want66[] = {1000, 1100, 1150};
  for (int k = 0; k < 3; ++k) {
    s.secid.ISECN = k + 1;
    s.reachl.XLCH = xlch[k];
    PLOTXS(s);
    Arr1<float, kNvar> v{};
    SAVFIL(s, 1000, 0.001f, 0, s.reachl.CUMPRV, 1000, 0, false, v);
    EXPECT_FLOAT_EQ(v[39], want39[k]) << k;
    EXPECT_FLOAT_EQ(v[66], want66[k]) << k;
    s.reachl.CUMPRV = s.reachl.CUMDS;
  }
}

// Fewer than five sections, or PRFVS negative: no plot, and TAPE93 is rewound.
TEST_F(ProfilePlot, NoPlotCases) {
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    fresh();
    KorwState& s = *ps;
    std::vector<Sec> secs = five();
    if (which == 0)
      secs.pop_back();
    else
      s.pltscl.PRFVS = -1;
    run(secs);
    EXPECT_TRUE(lines(s.unitbl.IPRT).empty());
    float v = 0;
    kor::Targets t{kor::Target(v)};
    s.units.rewind(s.unitbl.IT93);  // the records are still there, from the start
    ASSERT_EQ(s.units.read(s.unitbl.IT93, "(F12.2)", t.view()), 0);
    EXPECT_FLOAT_EQ(v, 100.0f);
  }
}

// After the first plot the records of the scratch unit are kept beside it: the next profile
// is plotted from them as from the unit, which still holds them.
TEST_F(ProfilePlot, KeptRecordsPlotAsTheUnit) {
  KorwState& s = *ps;
  EXPECT_FALSE(s.pltscl.HAVE93);
  std::vector<Sec> secs = five();
  secs[2].w = 112;  // a rescaled plot
  secs[2].e = 112.08f;
  run(secs);
  const std::vector<std::string> from_unit = lines(s.unitbl.IPRT);
  ASSERT_GT(from_unit.size(), 60u);
  ASSERT_TRUE(s.pltscl.HAVE93);
  EXPECT_TRUE(s.pltscl.REC93.empty());

  s.units.rewind(s.unitbl.IPRT);
  s.units.endfile(s.unitbl.IPRT);
  points(secs);
  ASSERT_EQ(s.pltscl.REC93.size(), 5u);
  EXPECT_EQ(values93(s.pltscl.REC93[2])[5], 112.0f);
  PROFPL(s);
  EXPECT_EQ(lines(s.unitbl.IPRT), from_unit);
  const std::vector<std::string> on_unit = lines(s.unitbl.IT93);
  ASSERT_EQ(on_unit.size(), 6u) << "five records and the end record";
  EXPECT_EQ(on_unit[2].substr(60, 12), "      112.00");

  // A named file may be written by another program meanwhile: it is always read back.
  s.units.use_memory_files(true);
  kor::OpenSpec named;
  named.name = "PLOT93";
  ASSERT_EQ(s.units.open(s.unitbl.IT93, named), 0);
  rewind93(s);
  EXPECT_FALSE(s.pltscl.HAVE93);
}

// The values kept beside the scratch unit are, bit for bit, those the (10F12.2) read of the
// unit's records gives: hundredths, halfway values, signed zeros, values too large for the
// quick way, records shorter than ten fields; thousands of values of every size.
TEST_F(ProfilePlot, KeptValuesAreWhatTheReadGives) {
  KorwState& s = *ps;
  rewind93(s);
  ASSERT_TRUE(s.pltscl.HAVE93);
  std::vector<std::vector<float>> recs = {
      {0.0f, -0.0f, 0.125f, -2.375f, 0.005f, -0.005f, 0.004f, -0.004f, 0.015f, 1.0e-3f},
      {167772.15f, 167772.16f, 167772.17f, -167772.16f, 99999999.0f, -9999999.0f, 1.0e7f,
       12345.675f, 98.765f, -0.5f},
      {100.0f, 97.08f, 95.0f},
      {}};
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int r = 0; r < 3000; ++r) {
    std::vector<float> v(r % 10 + 1);
    const float range = std::pow(10.0f, static_cast<float>(r % 9) - 2.0f);
    for (float& a : v) a = (next() - 0.3f) * range;
    if (r % 7 == 0) v[0] = std::round(v[0] * 8.0f) / 8.0f;  // halfway between hundredths
    recs.push_back(v);
  }
  for (const std::vector<float>& v : recs) put93(s, v);
  ASSERT_TRUE(s.pltscl.HAVE93);
  ASSERT_EQ(s.pltscl.REC93.size(), recs.size());
  s.units.rewind(s.unitbl.IT93);
  for (size_t r = 0; r < recs.size(); ++r) {
    float v[10];
    const kor::Target t[10] = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
    ASSERT_EQ(s.units.read(s.unitbl.IT93, "(10F12.2)", t), 0);
    for (size_t k = 0; k < 10; ++k)
      EXPECT_EQ(std::bit_cast<uint32_t>(values93(s.pltscl.REC93[r])[k]),
                std::bit_cast<uint32_t>(v[k]))
          << "record " << r << " field " << k << ": " << v[k];
  }
}

// The distance of each plot line is its F7.0 field whether it is whole (up to 999999 and
// past it) or not.
TEST_F(ProfilePlot, DistanceFieldsAsTheFormat) {
  struct Case {
    float xlch, Z;
  };
  for (const Case c : {Case{250000, 1000}, Case{100, 2.5f}, Case{100, 0.3f}}) {
    SCOPED_TRACE(c.Z);
    fresh();
    KorwState& s = *ps;
    rewind93(s);
    std::vector<Sec> secs = five();
    for (size_t k = 1; k < secs.size(); ++k) secs[k].xlch = c.xlch;
    points(secs);
    PROF(s, 90, 2, c.Z, "TEST STREAM", 0, 120, s.unitbl.IT93);
    int i = 0;
    for (const std::string& l : lines(s.unitbl.IPRT)) {
      if (l.size() != 120 || l.compare(0, 2, " P") == 0) continue;  // a heading line
      const float d = static_cast<float>(i++) * c.Z;
      EXPECT_EQ(l.substr(10, 7), kor::fwritev("(F7.0)", d)[0]) << d;
    }
    EXPECT_GT(i, 150);
  }
}

// A record the (10F12.2) fields cannot read ends the run as a missing one does, whether it is
// read from the unit or taken from the records kept beside it; so does a count beyond them.
TEST_F(ProfilePlot, KeptRecordsEndTheRunAsTheUnit) {
  for (int kept = 0; kept < 2; ++kept) {
    SCOPED_TRACE(kept);
    fresh();
    KorwState& s = *ps;
    if (kept) rewind93(s);
    ASSERT_EQ(s.pltscl.HAVE93, kept == 1);
    std::vector<Sec> secs = five();
    secs[2].w = NAN;
    EXPECT_THROW(run(secs), kor::ProgramStop);
    const std::vector<std::string> got = lines(s.unitbl.IPRT);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), "    UNEXPECTED END OF FILE IN SUBROUTINE  PROF");
  }
  fresh();
  KorwState& s = *ps;
  rewind93(s);
  points(five());
  s.pltscl.NPLT = 7;
  EXPECT_THROW(PROF(s, 90, 2, 10, "TEST STREAM", 0, 120, s.unitbl.IT93), kor::ProgramStop);
  EXPECT_EQ(lines(s.unitbl.IPRT).back(), "    UNEXPECTED END OF FILE IN SUBROUTINE  PROF");
}

// A missing plot-point record ends the run with the end-of-file message naming PROF.
TEST_F(ProfilePlot, MissingRecordEndsTheRun) {
  KorwState& s = *ps;
  s.pltscl.NPLT = 3;
  s.units.rewind(s.unitbl.IT93);
  s.units.endfile(s.unitbl.IT93);
  EXPECT_THROW(PROF(s, 90, 2, 10, "TEST STREAM", 0, 120, s.unitbl.IT93), kor::ProgramStop);
  const std::vector<std::string> got = lines(s.unitbl.IPRT);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), "    UNEXPECTED END OF FILE IN SUBROUTINE  PROF");
}

// ---------------------------------------------------------------------------------------
// Small fixtures that once divided 0 by 0, overflowed an integer, lost a record or never
// ended; each ends at once.

bool hasnan(const std::vector<std::string>& l) {
  for (const std::string& x : l)
    if (x.find("nan") != std::string::npos || x.find("NaN") != std::string::npos) return true;
  return false;
}

TEST_F(ProfilePlot, MendedFaults) {
  struct C {
    const char* what;
    std::function<void(ProfilePlot&, KorwState&)> check;
  };
  auto sect = [](ProfilePlot& t, KorwState& s, const std::vector<std::pair<float, float>>& g) {
    t.section(g, 3, 4);
    s.secid.ISECN = 1;
    s.xsect.IPLOTS = 1;
    s.trialv.WSEL = 96;
    s.trialv.EG = 96.5f;
    s.wsvals.CRIWS = 93;
    s.bridge.ELLC = s.bridge.ELTRD = 9999999.0f;
  };
  const C cases[] = {
      {"first point off the grid: lines before it take the point's own values",
       [&](ProfilePlot& t, KorwState& s) {
         // 300 feet over 60 lines: Z 5, the first line at 5
         sect(t, s, {{8, 100}, {108, 95}, {158, 90}, {208, 95}, {308, 99}});
         PLOTXS(s);
         const auto l = t.lines(s.unitbl.IT92);
         ASSERT_GT(l.size(), 14u);
         EXPECT_EQ(l[13], "      5. " + mk(111, {{101, 'X'}}));
         EXPECT_EQ(l[14], "  2  10. " + mk(111, {{101, 'X'}}));
       }},
      {"zero span: 60 lines asked for, one line a point",
       [&](ProfilePlot& t, KorwState& s) {
         sect(t, s, {{50, 100}, {50, 95}, {50, 100}});
         PLOTXS(s);
         const auto l = t.lines(s.unitbl.IT92);
         EXPECT_FLOAT_EQ(s.pltscl.XWT, 60.0f);
         EXPECT_FALSE(hasnan(l));
         EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                 [](const std::string& x) {
                                   return x.size() > 8 && x.substr(4, 4) == " 50.";
                                 }),
                   3);
       }},
      {"equal road stations: the later point's values; the road block is not moved",
       [&](ProfilePlot& t, KorwState& s) {
         sect(t, s, {{0, 100}, {20, 95}, {30, 90}, {40, 95}, {60, 99}});
         BRIDGE& b = s.bridge;
         b.NRD = 5;
         const float st[] = {20, 20, 20, 40, 40}, top[] = {10099, 99, 99, 99, 10099},
                     low[] = {97, 97, 96, 97, 97};
         for (int i = 0; i < 5; ++i) {
           b.RDST[i + 1] = st[i];
           b.RDEL[i + 1] = top[i];
           b.XLCEL[i + 1] = low[i];
         }
         s.pltscl.XSECH = 10;
         PLOTXS(s);
         const auto l = t.lines(s.unitbl.IT92);
         EXPECT_FALSE(hasnan(l));
         EXPECT_FLOAT_EQ(b.RDST[1], 20.0f);
         // at station 20 the deck of the later point: low chord 96 -> 61, road 99 -> 91
         const auto at20 = std::find_if(
             l.begin(), l.end(), [](const std::string& x) { return x.rfind("  3  20.", 0) == 0; });
         ASSERT_NE(at20, l.end());
         EXPECT_EQ(*at20,
                   "  3  20. " + mk(111, {{51, 'X'}, {61, 'B'}, {66, 'E'}, {91, 'T'}}, true));
         EXPECT_EQ(*(at20 - 1), "     10. " + mk(111, {{76, 'X'}}));
       }},
      {"critical water surface not computed, a tiny XSECV: no C and no overflow",
       [&](ProfilePlot& t, KorwState& s) {
         sect(t, s, {{0, 100}, {20, 95}, {30, 90}, {40, 95}, {60, 99}});
         s.wsvals.CRIWS = 999999.0f;
         s.pltscl.XSECV = 0.00011f;
         s.xsect.EL[4] = -1.0e9f;
         PLOTXS(s);
         const auto l = t.lines(s.unitbl.IT92);
         EXPECT_FALSE(hasnan(l));
         for (const std::string& x : l) EXPECT_EQ(x.find("POINT-C"), std::string::npos);
         EXPECT_TRUE(std::find(l.begin(), l.end(),
                               " 8560 XSEC POINT-X      EL,ST-******************") != l.end() ||
                     std::count_if(l.begin(), l.end(), [](const std::string& x) {
                       return x.rfind(" 8560 XSEC POINT-X", 0) == 0;
                     }) >= 2);
       }},
      {"J2 XSECH 0.0002 near station 5000: too many lines, the computed step is used",
       [&](ProfilePlot& t, KorwState& s) {
         sect(t, s, {{5000, 100}, {5020, 95}, {5030, 90}, {5040, 95}, {5060, 99}});
         s.pltscl.XSECH = 0.0002f;
         PLOTXS(s);
         const auto l = t.lines(s.unitbl.IT92);
         ASSERT_GT(l.size(), 2u);
         EXPECT_EQ(l.back(), " J2 XSECH=    0.0002 NEEDS MORE THAN  600. LINES, STEP    1.0000 USED");
         EXPECT_EQ(std::count_if(l.begin(), l.end(),
                                 [](const std::string& x) {
                                   return x.size() > 9 && x[7] == '.' && x[8] == ' ';
                                 }),
                   61);
       }},
      {"PRFVS 0.5: the first label is a multiple of 0.5 at or below the lowest invert",
       [&](ProfilePlot& t, KorwState& s) {
         s.pltscl.PRFVS = 0.5f;
         t.run(t.five());
         const auto l = t.lines(s.unitbl.IPRT);
         ASSERT_GT(l.size(), 10u);
         EXPECT_EQ(l[9].substr(0, 17), " ELEVATION    90.");
       }},
      {"PRFVS 1.0E-20: whole steps from 1 up, the plot ends",
       [&](ProfilePlot& t, KorwState& s) {
         s.pltscl.PRFVS = 1.0e-20f;
         t.run(t.five());
         const auto l = t.lines(s.unitbl.IPRT);
         EXPECT_FALSE(hasnan(l));
         EXPECT_LT(l.size(), 200u);
       }},
      {"PRFVS with J2 XSECH 0.0002 over 450 feet: the computed distance step is used",
       [&](ProfilePlot& t, KorwState& s) {
         s.pltscl.PRFVS = 2;
         s.pltscl.XSECH = 0.0002f;
         t.run(t.five());
         const auto l = t.lines(s.unitbl.IPRT);
         ASSERT_FALSE(l.empty());
         EXPECT_NE(std::find(l.begin(), l.end(),
                             " J2 XSECH=    0.0002 NEEDS MORE THAN    500. LINES, STEP   10.0000"
                             " USED"),
                   l.end());
         EXPECT_LT(l.size(), 100u);
       }},
      {"a section at or below datum mid-profile does not end the plot",
       [&](ProfilePlot& t, KorwState& s) {
         std::vector<Sec> secs = t.five();
         secs[2].i = -10;
         secs[2].w = -5;
         secs[2].e = -4.9f;
         t.run(secs);
         const auto l = t.lines(s.unitbl.IPRT);
         int records = 0;
         for (const std::string& x : l)
           if (x.size() > 10 && x[7] == '.' && x[9] != ' ') ++records;
         EXPECT_EQ(records, 5);
       }},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.check(*this, *ps);
  }
}

}  // namespace
}  // namespace korw
