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

// A special bridge in class A: the water surface by the pier formula, the result block after
// the section's marker line, and its results at the structure only. A second one with a loss
// on its own X2 takes that loss.
TEST(Deck, SpecialBridgeClassA) {
  const DeckRun r = run_deck("bridge_special.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 4u);
  EXPECT_NEAR(r.records[3][0], r.records[2][0] + 0.5f, 1e-4);
  EXPECT_LT(r.listing.find(" *SECNO 4.000"), r.listing.find("\n 3377 BLOSS READ IN =       0.50\n"));
  EXPECT_NE(r.listing.find("\n 3377 BLOSS READ IN =       0.50\n"), std::string::npos);
  const double g = 32.2, hv = std::pow(2000 / 312.0, 2) / (2 * g), a = 4 * 6 / 312.0;
  const double H3 = 2 * 1.25 * (1.25 + 10 * hv / 6 - 0.6) * (a + 15 * std::pow(a, 4)) * hv;
  const std::vector<float>& b = r.records[1];
  EXPECT_NEAR(b[0], 106 + H3, 1e-3);                  // CWSEL
  EXPECT_NEAR(b[47], H3, 1e-4);                       // H3
  EXPECT_FLOAT_EQ(b[43], 0.0f);                       // EGPRS
  EXPECT_NEAR(b[44], b[2], 1e-4);                     // EGLWC is the section's energy
  EXPECT_FLOAT_EQ(b[45], 0.0f);                       // QWEIR
  EXPECT_NEAR(b[46], 2000.0f, 0.01);                   // QPR: the discharge
  EXPECT_NEAR(b[48], 1.001f, 1e-5);                   // CLASS with the structure mark
  for (int k : {43, 44, 45, 46, 47, 82, 83, 84, 85}) EXPECT_FLOAT_EQ(r.records[2][k], 0.0f) << k + 1;
  EXPECT_NEAR(r.records[2][48], 0.001f, 1e-6);
  const size_t sec = r.listing.find(" *SECNO 2.000");
  const size_t cls = r.listing.find("\n CLASS A LOW FLOW\n\n 3420 BRIDGE W.S.=");
  const size_t res = r.listing.find("\n      2.000 ");
  ASSERT_NE(cls, std::string::npos);
  EXPECT_LT(sec, cls);
  EXPECT_LT(cls, res);
  EXPECT_NE(r.listing.find("\n  EGPRS      EGLWC       H3       QWEIR      QLOW      BAREA   TRAPEZOID"
                           "      ELLC     ELTRD     WEIRLN\n"),
            std::string::npos);
}

// Normal bridges: a level X2 deck (the deck correction CORAR of the section block) and a BT
// deck whose low chord crosses the bank (message 4677, note flag 8192).
TEST(Deck, NormalBridgeDecks) {
  const DeckRun r = run_deck("bridge_normal.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 4u);
  const std::vector<float>& b = r.records[1];
  // water between low chord 105 and road 107: the channel area is the trapezoid below 105
  EXPECT_NEAR(b[24], 250.0f, 0.01);
  const double y = b[0] - 100.0, plain = (40 + 2 * y) * y;
  const size_t at = r.listing.find("\n      2.000 ");
  ASSERT_NE(at, std::string::npos);
  // fourth line of the block: CORAR in columns 72-81
  size_t l4 = at;
  for (int k = 0; k < 3; ++k) l4 = r.listing.find('\n', l4 + 1);
  const double corar = std::atof(r.listing.substr(l4 + 1 + 71, 10).c_str());
  EXPECT_NEAR(corar, 250.0 - plain, 0.7);
  EXPECT_FLOAT_EQ(b[39], 107.0f);  // ELTRD
  EXPECT_FLOAT_EQ(b[40], 105.0f);  // ELLC
  EXPECT_NE(r.listing.find("\n 3370 NORMAL BRIDGE, NRD=   0 MIN ELTRD=   107.00 MAX ELLC=   105.00\n"),
            std::string::npos);
  EXPECT_NE(r.listing.find("\n 3370 NORMAL BRIDGE, NRD=   2 MIN ELTRD=   112.00 MAX ELLC=   103.00\n"),
            std::string::npos);
  const size_t s3 = r.listing.find(" *SECNO 3.000"), e3 = r.listing.find("\n 4677 BRIDGE DECK DEFINITION ERROR AT STATIONS       0.00     20.00\n");
  EXPECT_LT(s3, e3);
  EXPECT_NE(e3, std::string::npos);
  EXPECT_EQ(static_cast<int>(r.records[2][19]) & 8192, 8192);
  EXPECT_EQ(static_cast<int>(r.records[1][19]) & 8192, 0);
}
