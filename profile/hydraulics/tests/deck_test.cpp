// Whole decks through the built program: the console line of every computed section, the
// results records on TAPE95 and landmark lines of the listing.
#include <gtest/gtest.h>

#include <cmath>

#include "hydfix.h"
#include "deckrun.h"

using deckrun::DeckRun;
using deckrun::run_deck;

TEST(Deck, UniformFlowAtNormalDepth) {
  const DeckRun r = run_deck("phyd_uniform.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  const double yn = hydfix::normal_depth(1000, 20, 2, 0.03, 0.001, 1.486);
  ASSERT_EQ(r.cwsel.size(), 30u);
  ASSERT_EQ(r.records.size(), 30u);
  for (int k = 0; k < 30; ++k) {
    const double bed = 100.0 + 0.5 * k;
    EXPECT_NEAR(r.cwsel[k].second - bed, yn, 0.02) << k + 1;  // console line (F8.2)
    EXPECT_NEAR(r.records[k][0] - bed, yn, 0.02) << k + 1;    // CWSEL of the record
    EXPECT_FLOAT_EQ(r.records[k][37], static_cast<float>(k + 1));  // SECNO
  }
  EXPECT_NE(r.console.find("        CWSEL for cross section      1.000 is   106.87"), std::string::npos);
}

TEST(Deck, CriticalStartThenSlopeAreaStart) {
  const DeckRun r = run_deck("phyd_critical.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.cwsel.size(), 10u);
  const double yc = hydfix::critical_depth(1000, 20, 2, 32.2);
  EXPECT_NEAR(r.records[0][0] - 100.0, yc, 0.02);
  EXPECT_NEAR(r.records[0][1], r.records[0][0], 1e-3);  // CRIWS of the first section
  // second profile: the slope-area surface carries Q at S = 0.001 within 1 percent
  const double y = r.records[5][0] - 100.0;
  const double A = hydfix::tarea(20, 2, y), R = A / hydfix::tperim(20, 2, y);
  EXPECT_NEAR(1.486 / 0.03 * A * std::pow(R, 2.0 / 3.0) * std::sqrt(0.001), 1000.0, 10.0);
  EXPECT_FLOAT_EQ(r.records[5][6], 0.0f);  // volume starts again with the profile
}

// Interpolated sections are computed and listed, but get neither results records nor
// console lines.
TEST(Deck, InterpolatedSectionsAreListedButNotStored) {
  const DeckRun r = run_deck("phyd_interp.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.records.size(), 5u);
  ASSERT_EQ(r.cwsel.size(), 5u);
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(r.cwsel[k].first, static_cast<float>(k + 1));
  EXPECT_NE(r.listing.find(" 1645 INT SEC ADDED BY RAISING SEC      3.00,  -0.333 FT AND MULTIPLYING BY"),
            std::string::npos);
  EXPECT_NE(r.listing.find("      1.010 "), std::string::npos);
  EXPECT_NE(r.listing.find("      1.020 "), std::string::npos);
}

TEST(Deck, OverbanksFirstSectionByHand) {
  const DeckRun r = run_deck("phyd_overbank.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 6u);
  const std::vector<float>& v = r.records[0];
  EXPECT_FLOAT_EQ(v[0], 12.0f);
  EXPECT_NEAR(v[24], 185.0f + 260.0f + 205.0f, 0.01);  // total area
  EXPECT_NEAR(v[3], 240.0f, 0.01);                     // top width
  EXPECT_NEAR(v[52], 5.0f, 1e-3);                      // left water edge
  EXPECT_NEAR(v[53], 245.0f, 1e-3);                    // right water edge
  const double C = 1.486;
  auto K = [&](double n, double A, double P) { return C / n * A * std::pow(A / P, 2.0 / 3.0); };
  const double pe = std::sqrt(29.0);
  const double Kl = K(0.06, 5, pe) + K(0.06, 180, 90), Kc = K(0.03, 260, 2 * std::sqrt(136.0) + 20),
               Kr = K(0.05, 200, 100) + K(0.05, 5, pe);
  EXPECT_NEAR(v[33] * 100.0, Kl + Kc + Kr, 2e-3 * (Kl + Kc + Kr));  // .01K
  EXPECT_NEAR(v[13], 2000.0 * Kc / (Kl + Kc + Kr), 1.0);            // QCH
}
