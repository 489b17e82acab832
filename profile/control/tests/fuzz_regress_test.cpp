// Malformed decks that once crashed, hung or overran an array in the built program: each
// must now end with status 0, 1 or 2 (a job dumped), without a sanitizer report, and with the listing line
// that tells the engineer what happened.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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

struct KorwRun {
  int status = -1;  // exit status, -1 after a signal
  std::string console, listing;
};

// Runs korw on the deck text in a fresh directory with a time limit.
KorwRun run_korw(const std::string& deck) {
  std::string t = (fs::temp_directory_path() / "fuzz_korwXXXXXX").string();
  const char* d = mkdtemp(t.data());
  KorwRun r;
  if (d == nullptr) return r;
  const fs::path dir(d);
  std::ofstream(dir / "deck.dat", std::ios::binary) << deck;
  const std::string cmd = "cd '" + dir.string() +
                          "' && SOURCE_DATE_EPOCH=1766750400 ASAN_OPTIONS=detect_leaks=0 "
                          "timeout -s KILL 20 '" +
                          std::string(KOR_BINARY_DIR) +
                          "/profile/korw' INPUT=deck.dat OUTPUT=out.lst </dev/null 2>console.txt";
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = slurp(dir / "console.txt");
  r.listing = slurp(dir / "out.lst");
  fs::remove_all(dir);
  return r;
}

// Three surveyed sections; the cases put their faults into it.
const char* const kTitles =
    "T1      FUZZ REGRESSION\n"
    "T2      THREE SECTIONS\n"
    "T3      FUZZ RIVER\n";
const char* const kSections =
    "NC  0.06    0.06   0.035     0.1     0.3\n"
    "X1    1.     10.    200.    260.      0.      0.      0.\n"
    "GR  106.      0.    103.     60.   101.5    150.    101.    200.     96.    215.\n"
    "GR   95.    230.     96.    245.    101.    260.    102.    330.    106.    420.\n"
    "X1    2.     10.    210.    270.    820.    780.    800.\n"
    "GR 107.2     10.   104.2     70.   102.7    160.   102.2    210.    97.2    225.\n"
    "GR  96.2    240.    97.2    255.   102.2    270.   103.2    340.   107.2    430.\n";
const char* const kJ1 = "J1                                    0.                   2200.    103.\n";

// Three sections with a special culvert of two box barrels at the second; `sc` is its SC
// record and `q` the discharge field of J1.
std::string culvert(const std::string& sc, const std::string& q) {
  const std::string j1 = "J1    0.      0.      0.      0.      0.      0.      0." +
                         std::string(8 - q.size(), ' ') + q + "    103.\n";
  return "T1    SPECIAL CULVERT\nT3      CULVERT RUN\n" + j1 +
         "J2    1.\n"
         "NC  0.03    0.03    0.03     0.1     0.3\n"
         "X1    1.      4.      0.     80.      0.      0.      0.\n"
         "GR  110.      0.    100.     20.    100.     60.    110.     80.\n" +
         sc +
         "X1    2.      4.      0.     80.     50.     50.     50.\n"
         "X2                    2.    112.    112.\n"
         "GR110.05      0.  100.05     20.  100.05     60.  110.05     80.\n"
         "X1    3.      4.      0.     80.    100.    100.    100.\n"
         "GR 110.1      0.   100.1     20.   100.1     60.   110.1     80.\n"
         "EJ\nER\n";
}

// Three sections with a bridge at the second: `pre` goes before its X1 (SB), `post` after its
// X2 (BT records).
std::string bridge(const std::string& pre, const std::string& x2, const std::string& post) {
  return "T1    BRIDGE\nT3      BRIDGE RUN\n"
         "J1    0.      0.      0.      0.      0.      0.      0.   2000.    106.\n"
         "J2    1.\n"
         "NC  0.03    0.03    0.03     0.1     0.3\n"
         "X1    1.      4.      0.     80.      0.      0.      0.\n"
         "GR  110.      0.    100.     20.    100.     60.    110.     80.\n" +
         pre + "X1    2.      4.      0.     80.     50.     50.     50.\n" + x2 + post +
         "GR  110.      0.    100.     20.    100.     60.    110.     80.\n"
         "X1    3.      4.      0.     80.    100.    100.    100.\n"
         "GR  110.      0.    100.     20.    100.     60.    110.     80.\n"
         "EJ\nER\n";
}

// A BT record of n points 0.8 apart across the section (count field as given) with the
// continuation records its layout needs.
std::string btrecs(int count) {
  const int n = count < 0 ? -count : count;
  std::vector<double> v = {static_cast<double>(count)};
  for (int i = 0; i < n; ++i) {
    v.push_back(0.8 * i);
    v.push_back(108.0 + 0.01 * i);
    v.push_back(106.0);
  }
  char b[32];
  std::string out = "BT";
  std::snprintf(b, sizeof b, "%6.0f", v[0]);
  out += b;
  for (size_t k = 1; k < 10 && k < v.size(); ++k) {
    std::snprintf(b, sizeof b, "%8.2f", v[k]);
    out += b;
  }
  out += "\n";
  const size_t per = count < 0 ? 9 : 10;
  for (size_t k = 10; k < v.size(); k += per) {
    out += count < 0 ? "BT      " : "BT";
    for (size_t j = k; j < k + per && j < v.size(); ++j) {
      std::snprintf(b, sizeof b, j == k && count > 0 ? "%6.2f" : "%8.2f", v[j]);
      out += b;
    }
    out += "\n";
  }
  return out;
}

struct Case {
  const char* name;
  std::string deck;
  int status;            // expected exit status
  const char* expected;  // a listing line that must be there (empty: none)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FuzzRegress : public ::testing::TestWithParam<Case> {};

TEST_P(FuzzRegress, EndsCleanlyWithItsMessage) {
  const Case& c = GetParam();
  const KorwRun r = run_korw(c.deck);
  EXPECT_EQ(r.status, c.status) << r.console;
  EXPECT_EQ(r.console.find("Sanitizer"), std::string::npos) << r.console;
  EXPECT_EQ(r.console.find("runtime error"), std::string::npos) << r.console;
  if (*c.expected != '\0') {
    EXPECT_NE(r.listing.find(c.expected), std::string::npos) << r.listing;
  }
}

std::vector<Case> cases() {
  const std::string head = std::string(kTitles) + kJ1;
  return {
      // J3 codes 87 to 99 name no stored variable and are ignored.
      {"J3CodeBeyondTheNamedVariables",
       head + "J2    1.\nJ3    1.     95.     38.\n" + kSections + "EJ\nER\n", 0,
       "       CWSEL     SECNO"},
      // A J2 among the first profile's section records counts it as profile 2: the results
      // file still gets its header, so the summary does not take a section for a count.
      {"J2AmongTheSectionsOfTheFirstProfile",
       head + "J2    1.\n" + kSections + "J2    2.\nEJ\nT1      SECOND\n" + kJ1 + "ER\n", 0,
       " SUMMARY PRINTOUT"},
      // Option fields far beyond the integer range saturate instead of overflowing: a
      // profile count of 3E9 ends the run after this profile, a starting slope of 9.9E37
      // is just a steep slope.
      {"ProfileCountBeyondTheIntegerRange",
       head + "J2   3E9\n" + kSections + "EJ\nER\n", 0, " SUMMARY PRINTOUT"},
      {"StartingSlopeBeyondTheIntegerRange",
       std::string(kTitles) +
           "J1                                 9.9E37                   2200.    103.\n"
           "J2    1.\n" + kSections + "EJ\nER\n",
       2, " SUMMARY PRINTOUT"},
      // A ground point 65000 ft up gives a huge area for a small discharge: Q V V underflows
      // and the energy coefficient must not be divided by it.
      {"HugeAreaSmallDischarge",
       "T1    PHYD INTERPOLATED SECTIONS\n"
       "T2    A NARROW SECTION BETWEEN WIDE ONES\n"
       "T3      INTERPOLATION RUN\n"
       "J1    0.      0.      0.      0.      0.      0.     0.1   1000.    108.\n"
       "J2    1.\n"
       "NC  0.03    0.03    0.03     0.1     0.3\n"
       "X1    1.       2      0.    120.      0.      0.      0.\n"
       "GR  115.      0.    100.     30.    100.     90.    115.    120.\n"
       "X1   801      4.      0.    120.    500.    500.    500.\n"
       "GR 115.5      0.   100.5     30.   100.5     90.   115.5    120.\n"
       "X1    3.      4.      0.     80.    500.    500.    500.\n"
       "GR  116.      0.    101.     30.    101.     50.    116.     80.      5.\n"
       "X1    4.      4.      0.    120.    500.    500.    500.\n"
       "X2 1E-20\n"
       "GR 116.5      0.   65536     30.   101.5     90.   116.5    120.\n"
       "X1    5.      4.      0.    120.    500.    500.    500.\n"
       "GR  117.      0.    102.     30.    102.     90.    117.    120.\n"
       "EJ\n"
       "ER\n",
       0, " SUMMARY PRINTOUT"},
      // The last profile of a multiple-profile run (NPROF -1) keeps its number: its rows
      // are in the summary tables after those of the first profile.
      {"LastProfileKeepsItsNumber",
       head + "J2    1.\n" + kSections + "EJ\nT1      SECOND\n" +
           "J1                                    0.                   2500.    103.\n"
           "J2   -1.\nER\n",
       0, "        1.000      0.00      0.00      0.00     95.00   2500.00    103.00"},
      // Known water surfaces (NINV) below critical depth: the critical water surface is
      // taken instead of the known one being put back trial after trial.
      {"KnownWaterSurfaceBelowCritical",
       "T1    VERIFY KNOWN WATER SURFACES\n"
       "T3      VERIFY NINV RUN\n"
       "J1                    1.                                   3000.   109.5     199\n"
       "J2    1.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    1.      8.    120.    180.      0.      0.      0.\n"
       "GR  114.      0.    108.     20.    107.    120.    100.    130.    100.    170.\n"
       "GR  107.    180.   107.5    330.    114.    350.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    2.      8.    110.    165.    300.    550.    400.\n"
       "X2        109.85\n"
       "GR 114.4      0.   108.4     20.   107.4    110.   100.4    120.   100.4    155.\n"
       "GR 107.4    165.   107.9    295.   114.4    315.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    3.      8.    130.    195.    350.    450.    420.\n"
       "X2         110.3\n"
       "GR 114.8      0.   108.8     20.   107.8    130.   100.8    140.   100.8    185.\n"
       "GR 107.8    195.   108.3    335.   114.8    355.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    4.      8.    120.    180.    500.    250.    380.\n"
       "X2        110.62\n"
       "GR 115.2      0.   109.2     20.   108.2    120.   101.2    130.   101.2    170.\n"
       "GR 108.2    180.   108.7    300.   115.2    320.\n"
       "EJ\n"
       "ER\n"
       "T2    N BACK-COMPUTED FROM X2 WSELK\n",
       0, " SUMMARY PRINTOUT"},
      // Known water surfaces with a slope-area start whose trials never settle: the job is
      // dumped after a bounded number of steps instead of running for ever.
      {"TrialsThatGoRoundInACircle",
       "T1    VERIFY KNOWN WATER SURFACES\n"
       "T2    N BACK-COMPUTED FROM X2 WSELK\n"
       "T3      VERIFY NINV RUN\n"
       "J1                    1.2147483648                         3000.   109.5\n"
       "J2    1.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    1.      8.    120.      49      0.      0.      0.\n"
       "GR  114.      0.    108.     20.    107.    120.    100.    130.    100.    170.\n"
       "GR  107.    180.   107.5    330.    114.    350.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    2.      8.    110.    165.    300.    550.    400.      50\n"
       "X2        109.85\n"
       "GR 114.4      0.   108.4     20.   107.4    110.   100.4    120.   100.4    155.\n"
       "GR 107.4    165.   107.9    295.   114.4    315.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    3.      8.    130.    195.    350.    450.    420.\n"
       "X2         110.3\n"
       "GR 114.8      0.   108.8     20.   107.8    130.   100.8    140.   100.8    185.\n"
       "GR 107.8    195.   108.3    335.   114.8    355.\n"
       "NC  0.08    0.05   0.035     0.1     0.3\n"
       "X1    4.      8.    120.    180.    500.    250.    380.\n"
       "X2        110.62\n"
       "GR 115.2      0.   109.2     20.   108.2    120.   101.2    130.   101.2    170.\n"
       "GR 108.2    180.   108.7    300.   115.2    320.\n"
       "EJ\n"
       "ER\n",
       2, " SECTION     1.000 NOT COMPUTED: NO WATER SURFACE FOUND IN 1000000 STEPS"},
      // Special culverts whose SC record would divide by no barrels, take the root of a
      // negative barrel slope, or index the chart tables out of their range: the record is
      // refused and the job dumped. A discharge of 1E30 runs to infinite headwaters and ends.
      {"CulvertWithoutBarrels",
       culvert("SC 0.013     0.5      3.    100.      4.      6.     50.    10.1  100.05    100.\n",
               "600."),
       2, " SC RECORD, FIELD 1 CUNO: FEWER THAN ONE BARREL"},
      {"CulvertShorterThanItsFall",
       culvert("SC 2.013     0.5      3.    100.      4.      6.    0.01    10.1  100.05    100.\n",
               "600."),
       2, " SC RECORD, FIELD 7 CULVLN NOT LONGER THAN THE FALL"},
      {"CulvertChartBeyondTheIntegerRange",
       culvert("SC 2.013     0.5      3.    100.      4.      6.     50.    1E20  100.05    100.\n",
               "600."),
       2, " 5120, INCORRECT VALUE FOR FHWA CHART NUMBER"},
      {"CulvertHugeDischarge",
       culvert("SC 2.013     0.5      3.    100.      4.      6.     50.    10.1  100.05    100.\n",
               "1E30"),
       2, " SUMMARY PRINTOUT"},
      // Special bridges whose trapezoid has no net width, a negative side slope or its bottom
      // above the tail water; road profiles at and beyond their limit of 100 points.
      {"BridgePiersFillTheOpening",
       bridge("SB  1.25     1.5     2.6    100.     40.     40.    300.      2.    100.    100.\n",
              "X2                    1.    110.    112.\n", ""),
       2, " SB CARD, FIELD 6 BWP NOT LESS THAN FIELD 5 BWC"},
      {"BridgeSideSlopeNegative",
       bridge("SB  1.25     1.5     2.6    100.     40.      4.    300.     -2.    100.    100.\n",
              "X2                    1.    110.    112.\n", ""),
       2, " SB CARD, FIELD 8 SS NEGATIVE"},
      {"BridgeBottomAboveTheTailWater",
       bridge("SB  1.25     1.5     2.6    100.     40.      4.    300.      2.    107.    107.\n",
              "X2                    1.    110.    112.\n", ""),
       1, " 1262  TAIL WATER IS BELOW BRIDGE TRAPEZOID BOTTOM"},
      // Pressure flow whose energy no water surface of the section reaches (the deck holds the
      // area constant above the low chord): the best trial stands after 20 trials.
      {"PressureFlowWithoutAWaterSurface",
       "T1    PRESSURE FLOW\nT3      BRIDGE RUN\n"
       "J1    0.      0.      0.      0.      0.      0.      0.   2000.   104.3\n"
       "J2    1.\n"
       "NC  0.03    0.03    0.03     0.1     0.3\n"
       "X1    1.      4.      0.     80.      0.      0.      0.\n"
       "GR  110.      0.    100.     20.    100.     60.    110.     80.\n"
       "SB  1.25     1.5     2.6    100.     40.      4.   3000.      2.    100.    100.\n"
       "X1    2.      4.      0.     80.     50.     50.     50.\n"
       "X2                    1.   103.5    112.\n"
       "GR  110.      0.    100.     20.    100.     60.    110.     80.\n"
       "EJ\nER\n",
       0, "     104.31    107.61      0.00        0.     2000.     3000.      150.      103.50    112.00"},
      // X2 asks for a special bridge or culvert that the section has no record for.
      {"SpecialBridgeWithoutItsRecord", bridge("", "X2                    1.    110.    112.\n", ""),
       0, " X2 RECORD, FIELD 3 IBRID 1 WITHOUT AN SB RECORD: NO SPECIAL BRIDGE"},
      {"SpecialCulvertWithoutItsRecord", bridge("", "X2                    2.    110.    112.\n", ""),
       0, " X2 RECORD, FIELD 3 IBRID 2 WITHOUT AN SC RECORD: NO SPECIAL CULVERT"},
      {"RoadProfileOfAHundredPoints", bridge("", "X2\n", btrecs(100)), 0,
       " 3370 NORMAL BRIDGE, NRD= 100"},
      {"RoadProfileOfAHundredPointsNineToARecord", bridge("", "X2\n", btrecs(-100)), 0,
       " 3370 NORMAL BRIDGE, NRD= 100"},
      {"RoadProfileBeyondAHundredPoints", bridge("", "X2\n", btrecs(101)), 2,
       " 1807 BT CARDS EXCEED 100 PTS"},
      // A split-flow block that TAPE90 holds no further record of: the abort prints the
      // record in hand as blanks instead of cutting an empty one.
      {"SplitFlowBlockEndsEarly",
       "SF\nJC    LIST EVERY IT 2.      1.1E9  103.\nEE\n"
       "T1    SPLIT FLOW O                        \340\337\312\31700.    104.\n"
       "JS    1.    400.\nNC  0.03    0.03    0.03     0.10.    500.\nX5    1.    105.\n"
       "EJ\nER\n",
       1, ""},
  };
}

INSTANTIATE_TEST_SUITE_P(Decks, FuzzRegress, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A cross-section plot of stations 1E11 apart: the scale's steps end at 5E7, so the lines
// between the points are held to ten times the plot's width (a fuzzed deck of such sections
// ran for minutes, writing hundreds of thousands of plot lines each).
TEST(FuzzRegressPlot, StationsFarBeyondTheScaleKeepThePlotShort) {
  const std::string deck = std::string(kTitles) + kJ1 + "J2    1.\n" +
                           "NC  0.03    0.03    0.03     0.1     0.3\n"
                           "X1    1.      4.    1E11    2E11      0.      0.      0."
                           "                      1.\n"
                           "GR  110.      0.    100.    1E11    100.    2E11    110.    3E11\n"
                           "EJ\nER\n";
  const KorwRun r = run_korw(deck);
  EXPECT_EQ(r.status, 0) << r.console;
  const size_t from = r.listing.find("STA-FEET");
  ASSERT_NE(from, std::string::npos) << r.listing;
  const size_t to = r.listing.find("NRD=", from);
  ASSERT_NE(to, std::string::npos);
  EXPECT_LT(std::count(r.listing.begin() + from, r.listing.begin() + to, '\n'), 700);
}

}  // namespace
