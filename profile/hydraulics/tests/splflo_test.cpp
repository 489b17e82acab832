// Split flow: the three flow laws, curve interpolation, and whole decks iterating the
// assumed diversions to convergence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "deckrun.h"
#include "profile/hydraulics/curvin.h"
#include "profile/hydraulics/splflo.h"

using namespace korw;

namespace {

// Lines of the listing that follow the location block heading (its value line).
std::vector<std::string> errac_lines(const std::string& listing) {
  std::vector<std::string> out;
  const std::string head = "     ASQ      QCOMP     ERRAC";
  for (size_t k = listing.find(head); k != std::string::npos; k = listing.find(head, k + 1)) {
    const size_t b = listing.find('\n', k) + 1;
    out.push_back(listing.substr(b, listing.find('\n', b) - b));
  }
  return out;
}

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t k = s.find(what); k != std::string::npos; k = s.find(what, k + 1)) ++n;
  return n;
}

// A deck written to a scratch file (decks the checker would refuse stay out of examples/).
std::string scratch_deck(const std::string& name, const std::string& text) {
  const std::string path = "/tmp/" + name + std::to_string(::getpid()) + ".dat";
  std::ofstream(path) << text;
  return path;
}

}  // namespace

// Weir: the level crest 103 from station 0 to 100 under water rising from 104 to 105 carries
// COEFL * integral (1 + 0.01 x)^1.5 dx = 2.6 * (2 / (5 * 0.01)) * (2^2.5 - 1) = 484.31.
// A dry crest carries nothing; a level crest under a level surface (x2 - x1) * h^1.5; a nearly
// level line far from station 0 its depth at the middle of the wet part, not at station 0.
TEST(SplitFlow, WeirFlow) {
  const float X[] = {0, 0, 100}, Y[] = {0, 103, 103};
  EXPECT_NEAR(SPLWQ(X, Y, 2, 104, 105, 2.6f), 2.6 * 40.0 * (std::pow(2.0, 2.5) - 1.0), 0.01);
  EXPECT_FLOAT_EQ(SPLWQ(X, Y, 2, 102, 102.5f, 2.6f), 0.0f);
  EXPECT_NEAR(SPLWQ(X, Y, 2, 104, 104, 3.0f), 3.0 * 100.0 * 1.0, 1e-3);
  const float Xf[] = {0, 5000, 5100}, Yf[] = {0, 100, 100};
  EXPECT_NEAR(SPLWQ(Xf, Yf, 2, 102, 102, 3.0f), 3.0 * 100.0 * std::pow(2.0, 1.5), 0.01);
  EXPECT_NEAR(SPLWQ(Xf, Yf, 2, 102, 102.0005f, 3.0f), 3.0 * 100.0 * std::pow(2.00025, 1.5), 0.3);
  // half the crest wet: water 104 at station 0 falling to 102 at 100 over a crest at 103
  EXPECT_NEAR(SPLWQ(X, Y, 2, 104, 102, 1.0f), 2.0 / (5.0 * 0.02) * 1.0, 1e-3);
}

// Normal depth: strips of (dA / P)^0.66667 * 1.486 * dA / n * S^0.5 under the level 104:
// two edge strips of area 15 on 10.05 of ground and the 80-wide middle strip 2 deep.
TEST(SplitFlow, NormalDepthStrips) {
  const float X[] = {0, 0, 10, 90, 100}, Y[] = {0, 103, 102, 102, 103};
  float area = 0, dmax = 0, width = 0;
  const double s = std::sqrt(0.001), p = std::sqrt(101.0);
  const double edge = std::pow(15.0 / p, 0.66667) * 1.486 * 15.0 / 0.035 * s;
  const double mid = std::pow(2.0, 0.66667) * 1.486 * 160.0 / 0.035 * s;
  EXPECT_NEAR(SUBSUM(X, Y, 4, 104, 104, 0.035f, 0.001f, 1.486f, area, dmax, width),
              2 * edge + mid, 0.01);
  EXPECT_NEAR(2 * edge + mid, 393.61, 0.01);
  EXPECT_FLOAT_EQ(area, 190.0f);
  EXPECT_FLOAT_EQ(dmax, 2.0f);
  EXPECT_FLOAT_EQ(width, 100.0f);
}

// Curve interpolation: either direction, the four outside modes, a vertical segment, no table.
TEST(SplitFlow, CurveInterpolation) {
  kor::Units units;
  kor::OpenSpec sp;
  sp.status = kor::Status::Scratch;
  units.open(6, sp);
  const float EL[] = {0, 100, 104, 106}, Q[] = {0, 0, 200, 600};
  const float ELr[] = {0, 106, 104, 100}, Qr[] = {0, 600, 200, 0};
  struct Case {
    const float *X, *Y;
    float x;
    int32_t mode;
    float y;
    int32_t status;
  };
  const std::vector<Case> cases = {
      {EL, Q, 104.5f, 0, 300, 0},  {EL, Q, 107, 0, 800, 3},    {ELr, Qr, 104.5f, 0, 300, 0},
      {ELr, Qr, 107, 0, 800, 3},   {EL, Q, 99, 0, -50, 1},     {EL, Q, 99, 1, 0, 2},
      {EL, Q, 107, 1, 600, 4},     {EL, Q, 99, 2, -50, 1},     {EL, Q, 107, 2, 600, 4},
      {EL, Q, 99, 3, 0, 2},        {EL, Q, 107, 3, 800, 3},    {EL, Q, 100, 1, 0, 0},
  };
  for (const Case& c : cases) {
    float y = -1;
    int32_t kind = 0, status = -9;
    CURVIN(c.X, c.Y, c.x, y, 3, kind, c.mode, status, units, 6);
    EXPECT_NEAR(y, c.y, 1e-3) << c.x << " mode " << c.mode;
    EXPECT_EQ(status, c.status) << c.x << " mode " << c.mode;
  }
  float y = 7;
  int32_t kind = 0, status = 0;
  CURVIN(EL, Q, 104, y, 0, kind, 0, status, units, 6);
  EXPECT_EQ(status, -1);
  EXPECT_FLOAT_EQ(y, 7.0f);  // no table: nothing read
  const float Xv[] = {0, 100, 104, 104}, Yv[] = {0, 0, 200, 600};
  CURVIN(Xv, Yv, 105, y, 3, kind, 0, status, units, 6);
  EXPECT_EQ(kind, 3);
  EXPECT_FLOAT_EQ(y, 200.0f);
  units.rewind(6);
  std::string line;
  ASSERT_EQ(units.read_record(6, line), 0);
  EXPECT_EQ(line, " ERROR --- CURVIN    105.000");
}

// The weir deck from no assumed diversion: the errors of the iterations halve as the assumed
// discharge goes half way to the computed one; the final computation is the only one listed
// and the only one written to TAPE95, with Q 5000 - 480.53 below the upstream section.
TEST(SplitFlow, WeirDeckConverges) {
  const deckrun::DeckRun r = deckrun::run_deck("phyd_split_weir.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> rows = errac_lines(r.listing);
  const std::vector<std::string> errac = {"200.00", "66.67", "28.57", "13.33",
                                          "6.45",   "3.17",  "1.57",  "0.78"};
  ASSERT_EQ(rows.size(), errac.size());
  for (size_t k = 0; k < rows.size(); ++k)
    EXPECT_EQ(rows[k].substr(21, 10), std::string(10 - errac[k].size(), ' ') + errac[k]) << k;
  EXPECT_EQ(rows.back(),
            "     480.53    484.31      0.78    480.53    484.31      0.78         8   104.000"
            "   105.000     1.000     3.000");
  EXPECT_EQ(count(r.listing, "\n      2.000 "), 1u);  // the section block of the final pass
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_NEAR(r.records[0][42], 5000.0 - 480.53, 0.02);
  EXPECT_NEAR(r.records[1][42], 5000.0 - 480.53, 0.02);
  EXPECT_NEAR(r.records[2][42], 5000.0, 0.01);
  EXPECT_NE(r.listing.find("\n SPLIT FLOW BEING PERFORMED\n"), std::string::npos);
}

// Overflow channel and culvert (no JC/JP: 2 percent, 20 iterations): the TN block of area,
// velocity, depths and widths, and the rating at the mean of the two water surfaces.
TEST(SplitFlow, ChannelAndCulvertDeck) {
  const deckrun::DeckRun r = deckrun::run_deck("phyd_split_channel.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.listing.find("\n    190.0    2.07    2.00    1.90   100.0   100.0\n"),
            std::string::npos);
  const std::vector<std::string> rows = errac_lines(r.listing);
  ASSERT_EQ(rows.size(), 2u);  // the final pass only
  EXPECT_EQ(rows[0].substr(11, 10), "    393.61");
  EXPECT_EQ(rows[1].substr(11, 10), "    200.00");
  ASSERT_EQ(r.records.size(), 3u);
  // both diversions leave below section 3 and never come back
  const double qa1 = std::stod(rows[0].substr(0, 11)), qa2 = std::stod(rows[1].substr(0, 11));
  EXPECT_NEAR(r.records[0][42], 5000.0 - qa1 - qa2, 0.05);
}

// Assumed discharges: the first end-of-profile call only reads the block, the next pass uses
// the JS value 400 (ERRAC |2 (484.31 - 400) / 884.31| = 19.07 percent).
TEST(SplitFlow, AssumedDischargeStartsTheIteration) {
  const deckrun::DeckRun r = deckrun::run_deck("phyd_split_js.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<std::string> rows = errac_lines(r.listing);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].substr(0, 31), "     400.00    484.31     19.07");
  EXPECT_EQ(rows[0].substr(61, 10), "         1");
}

// An interpolated reach inside the split reach: each given section is diverted once, the
// interpolated ones step between the two given discharges 949.82 and 1000.
TEST(SplitFlow, InterpolatedSectionsKeepTheSteppedDischarge) {
  const deckrun::DeckRun r = deckrun::run_deck("phyd_split_interp.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 5u);
  const double q2 = r.records[1][42];
  EXPECT_NEAR(r.records[0][42], q2, 1e-3);
  EXPECT_NEAR(r.records[2][42], 1000.0, 0.01);
  const std::vector<std::string> rows = errac_lines(r.listing);
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(1000.0 - q2, std::stod(rows.back().substr(0, 11)), 0.02);
  // the two interpolated sections between 2 and 3: Q at one and two thirds of the step
  char a[16], b[16];
  std::snprintf(a, sizeof a, "%11.1f", q2 + (1000.0 - q2) / 3.0);
  std::snprintf(b, sizeof b, "%11.1f", q2 + 2.0 * (1000.0 - q2) / 3.0);
  const size_t k1 = r.listing.find("\n      1.010 ");
  ASSERT_NE(k1, std::string::npos);
  const size_t l2 = r.listing.find('\n', k1 + 1) + 1;
  EXPECT_EQ(r.listing.substr(l2, 11), a);
  const size_t k2 = r.listing.find("\n      1.020 ", k1);
  ASSERT_NE(k2, std::string::npos);
  EXPECT_EQ(r.listing.substr(r.listing.find('\n', k2 + 1) + 1, 11), b);
}

// What the computation cannot take stops the run with the record in hand: a section number
// outside the profile, too many crest points, a normal-depth n of 0.
TEST(SplitFlow, AbortsWithTheRecord) {
  const std::string tail =
      "T1    SPLIT FLOW THAT CANNOT BE COMPUTED\nT2\nT3\n"
      "J1                                                         5000.    104.\n"
      "NC  0.03    0.03    0.03     0.1     0.3\n"
      "X1    1.      4.      0.    200.      0.      0.      0.\n"
      "GR  110.      0.     95.     20.     95.    180.    110.    200.\n"
      "X1    2.      0.      0.      0.    500.    500.    500.\nEJ\nER\n";
  const std::vector<std::pair<std::string, std::string>> blocks = {
      {"TW    NOT BETWEEN SECTIONS", "WS    2.      1.      7.     -1.     2.6\n"
                                     "WC    0.    103.    100.    103.\n"},
      {"TW    TOO MANY POINTS", "WS  101.      1.      2.     -1.     2.6\n"},
      {"TN    NO ROUGHNESS", "NS    2.      1.      2.     -1.      0.    .001\n"
                             "NG    0.    103.    100.    103.\n"},
  };
  for (const auto& [title, body] : blocks) {
    const std::string path =
        scratch_deck("splabort", "SF\n" + title + "\n" + body + "EE\n" + tail);
    const deckrun::DeckRun r = deckrun::run_deck(path);
    std::remove(path.c_str());
    EXPECT_EQ(r.status, 1) << title;
    EXPECT_NE(r.console.find("Program aborted in subroutine SPLFLO"), std::string::npos)
        << title;
    EXPECT_NE(r.listing.find("\n\n\n " + title), std::string::npos) << title;
  }
}

// The example decks are ones the input checker accepts.
TEST(SplitFlow, CheckerAcceptsTheDecks) {
  for (const char* deck : {"phyd_split_weir.dat", "phyd_split_channel.dat", "phyd_split_js.dat",
                           "phyd_split_interp.dat"})
    EXPECT_EQ(deckrun::checker_errors(deck), std::vector<std::string>{}) << deck;
}

// A dry weir from no assumed diversion converges at once with nothing diverted; a profile
// that ends in a data error computes no location from the part it holds, makes its final
// computation next and keeps TAPE95 in step (one record per section).
TEST(SplitFlow, DryWeirAndDataError) {
  const std::string head =
      "SF\nTW    DRY WEIR\nWS    2.      1.      2.     -1.     2.6\n"
      "WC    0.    110.    100.    110.\nEE\n"
      "T1    SPLIT FLOW EDGE CASES\nT2\nT3\n"
      "J1                                                         5000.    104.\n"
      "NC  0.03    0.03    0.03     0.1     0.3\n"
      "X1    1.      4.      0.    200.      0.      0.      0.\n"
      "GR  110.      0.     95.     20.     95.    180.    110.    200.\n";
  {
    const std::string path = scratch_deck(
        "spldry", head + "X1    2.      0.      0.      0.    500.    500.    500.\nEJ\nER\n");
    const deckrun::DeckRun r = deckrun::run_deck(path);
    std::remove(path.c_str());
    ASSERT_EQ(r.status, 0) << r.console;
    const std::vector<std::string> rows = errac_lines(r.listing);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 71),
              "       0.00      0.00      0.00      0.00      0.00      0.00         2");
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_NEAR(r.records[1][42], 5000.0, 0.01);
  }
  {
    // the second section's stations do not increase
    const std::string path = scratch_deck(
        "splerr", head +
                      "X1    2.      4.      0.    200.    500.    500.    500.\n"
                      "GR  110.      0.     95.     80.     95.     20.    110.    200.\nEJ\nER\n");
    const deckrun::DeckRun r = deckrun::run_deck(path);
    std::remove(path.c_str());
    ASSERT_NE(r.status, 1) << r.console;  // the run goes to its end; the job is dumped
    EXPECT_EQ(r.console.find("SPLFLO"), std::string::npos);
    EXPECT_EQ(count(r.listing, " 3790, DATA ERROR, JOB DUMPED"), 2u);
    EXPECT_TRUE(errac_lines(r.listing).empty());
    EXPECT_EQ(r.records.size(), 2u);
  }
}
