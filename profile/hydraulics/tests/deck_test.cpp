// Whole decks through the built program: the console line of every computed section, the
// results records on TAPE95 and landmark lines of the listing.
#include <gtest/gtest.h>

#include <cmath>

#include "deckrun.h"
#include "hydfix.h"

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

// Encroachment by conveyance reduction on the compound section 110@0, 102@10, 102@200,
// 95@210, 95@250, 102@260, 102@500, 110@510 (banks 200/260, n 0.06/0.035/0.06).
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

int count_lines(const std::string& text, const std::string& part) {
  int n = 0;
  for (const auto& l : lines_of(text))
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

// Hand conveyance (0.01 K) of the compound section at water surface z above a bed raised dz.
double compound_k(double z) {
  auto k = [](double A, double P, double n) {
    return 0.01 * 1.486 / n * std::pow(A / P, 2.0 / 3.0) * A;
  };
  const double d = z - 102.0, run = d * 10.0 / 8.0, D = z - 95.0;
  const double wedge = k(0.5 * d * run, std::hypot(run, d), 0.06);
  return 2.0 * wedge + k(190.0 * d, 190.0, 0.06) + k(240.0 * d, 240.0, 0.06) +
         k(40.0 * D + 20.0 * (D - 3.5), 40.0 + 2.0 * std::hypot(10.0, 7.0), 0.035);
}

}  // namespace

TEST(Deck, EncroachmentMethodsThreeAndFourOnTheHandSection) {
  const DeckRun m3 = run_deck("enc_m3.dat");
  ASSERT_EQ(m3.status, 0) << m3.console;
  ASSERT_EQ(m3.records.size(), 4u);
  EXPECT_NE(m3.listing.find("  2800 NAT Q1=    1584.87  WSELK=     105.00  ENC Q1=    1267.90  "
                            "WSEL=     105.00  RATIO=   0.2000"),
            std::string::npos);
  EXPECT_NEAR(m3.records[2][26], 109.64f, 0.05f);  // STENCL
  EXPECT_NEAR(m3.records[2][27], 400.56f, 0.05f);  // STENCR
  EXPECT_NEAR(m3.records[2][35], 0.2f, 1e-4f);     // PERENC
  EXPECT_FLOAT_EQ(m3.records[2][0], 105.0f);       // first section kept at the natural surface

  const DeckRun m4 = run_deck("enc_m4.dat");
  ASSERT_EQ(m4.status, 0) << m4.console;
  ASSERT_EQ(m4.records.size(), 4u);
  EXPECT_NE(m4.listing.find("  2800 NAT Q1=    1584.87  WSELK=     105.00  ENC Q1=    1584.87  "
                            "WSEL=     106.00  RATIO=   0.0000"),
            std::string::npos);
  EXPECT_NEAR(m4.records[2][35], 1.0 - compound_k(105.0) / compound_k(106.0), 2e-4);
  EXPECT_NEAR(m4.records[2][26], 124.98f, 0.05f);
  EXPECT_NEAR(m4.records[2][27], 385.43f, 0.05f);
  EXPECT_FLOAT_EQ(m4.records[2][0], 106.0f);
}

TEST(Deck, PrismaticReachEncroachedToTheTargetRise) {
  const DeckRun r = run_deck("enc_prism.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 24u);
  // Q = K sqrt(S) with the hand conveyance at depth 10: the natural profile is at normal depth.
  ASSERT_NEAR(compound_k(105.0) * 100.0 * std::sqrt(0.001), 5011.8, 1.0);
  for (int k = 0; k < 8; ++k) {
    const float bed = 95.0f + 0.5f * static_cast<float>(k);
    EXPECT_NEAR(r.records[k][0] - bed, 10.0f, 0.02f) << k + 1;
    EXPECT_NEAR(r.records[8 + k][0] - r.records[k][0], 1.0f, 0.10f) << k + 1;  // surcharge
    EXPECT_FLOAT_EQ(r.records[16 + k][26], 0.0f);  // third profile: no encroachment
  }
  EXPECT_EQ(count_lines(r.listing, "  2800 NAT Q1="), 8);
  EXPECT_EQ(count_lines(r.listing, "RATIO=   0.0000"), 8);
  // The floodway data of profiles 2 and 3, each heading followed by exactly seven lines.
  const auto l = lines_of(r.listing);
  int tables = 0;
  for (size_t i = 0; i + 8 < l.size(); ++i) {
    if (l[i] != " FLOODWAY DATA,   ENC PRISM RUN           ") continue;
    ++tables;
    EXPECT_EQ(l[i + 1], " PROFILE NO.  " + std::to_string(tables + 1));
    EXPECT_EQ(l[i + 2], "");
    EXPECT_EQ(l[i + 3], "              ------- FLOODWAY -------      WATER SURFACE ELEVATION");
    EXPECT_EQ(l[i + 6], "");
    EXPECT_EQ(l[i + 7], "");
    EXPECT_EQ(l[i + 8].substr(0, 11), "      1.000");
    EXPECT_EQ(l[i + 8].substr(19, 2), "  ");
  }
  EXPECT_EQ(tables, 2);
  EXPECT_EQ(count_lines(r.listing, "      *** Encroachments not set *** "), 8);
  EXPECT_EQ(count_lines(r.listing, " Floodway width summary: ENC PRISM RUN"), 2);
}

// Methods 5 (water surface) and 6 (energy) on a compound reach: a trial that meets the
// target ends the trials from the third trial on, and never more than 21 trials run.
TEST(Deck, TargetTrialsOnWaterSurfaceAndEnergy) {
  const DeckRun r = run_deck("enc_m56.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 15u);
  // ICONT, the seventh value of each section block's fourth line, after the 3470 line.
  const auto l = lines_of(r.listing);
  std::vector<int> trials;
  for (size_t i = 0; i + 4 < l.size(); ++i) {
    if (l[i].find(" 3470 ENCROACHMENT STATIONS=") == std::string::npos) continue;
    std::istringstream row(l[i + 4]);
    std::string tok;
    for (int k = 0; k < 7; ++k) row >> tok;
    trials.push_back(std::stoi(tok));
  }
  ASSERT_EQ(trials.size(), 10u);
  int met = 0;
  for (int p = 1; p <= 2; ++p) {
    for (int k = 1; k < 5; ++k) {  // the first section keeps its starting water surface
      const auto& v = r.records[5 * p + k];
      const auto& nat = r.records[k];
      const double diff = p == 1 ? std::fabs(v[0] - (v[8] + 1.0)) : std::fabs(v[2] - (nat[2] + 1.0));
      EXPECT_FLOAT_EQ(v[8], nat[0]);  // WSELK is this section's natural water surface
      const int n = trials[5 * (p - 1) + k];
      EXPECT_LE(n, 21);
      if (diff < 0.005) {
        ++met;
        EXPECT_GE(n, 3) << "profile " << p + 1 << " section " << k + 1;
      }
    }
  }
  EXPECT_GE(met, 3);
}

// A natural profile with interpolated sections: the later profiles read each given section's
// own natural entry.
TEST(Deck, EncroachmentAfterInterpolatedNaturalSections) {
  const DeckRun r = run_deck("enc_interp.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.listing.find(" 1645 INT SEC ADDED BY RAISING SEC"), std::string::npos);
  ASSERT_EQ(r.records.size(), 15u);
  for (int p = 1; p <= 2; ++p)
    for (int k = 0; k < 5; ++k) {
      EXPECT_FLOAT_EQ(r.records[5 * p + k][37], r.records[k][37]);
      EXPECT_FLOAT_EQ(r.records[5 * p + k][8], r.records[k][0]) << p + 1 << " " << k + 1;
    }
  // Method 4 starts every section at its own natural surface plus the rise.
  EXPECT_EQ(count_lines(r.listing, "  2800 NAT Q1="), 5);
  EXPECT_NE(r.listing.find("WSELK=     108.00  ENC Q1="), std::string::npos);
}

// The summary tables that the floodway review reads (its own J3 records) carry the placed
// stations and the rise over the natural profile; the natural rows show no encroachment.
TEST(Deck, ReviewTablesCarryThePlacedStations) {
  const DeckRun r = run_deck("enc_review.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.listing.find("        1.000   5011.80    497.50      0.00      0.00    200.00    "
                           "260.00      0.00    105.00   1584.87"),
            std::string::npos);
  EXPECT_NE(r.listing.find("        1.000   5011.80    260.45    124.98    385.43    200.00    "
                           "260.00      1.00    106.00"),
            std::string::npos);
  EXPECT_NE(r.listing.find(" FLOODWAY DATA,   ENC REVIEW RUN"), std::string::npos);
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
