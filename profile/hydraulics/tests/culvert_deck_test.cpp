// Special-culvert decks through the built program: the control found, the energies, the
// split of Q between the barrels and the road, the results record and a rejected record.
#include <gtest/gtest.h>

#include <cmath>

#include "deckrun.h"
#include "hydfix.h"

using deckrun::DeckRun;
using deckrun::run_deck;

namespace {

// Results-record value of variable k (1-based) of the n-th computed section.
float var(const DeckRun& r, size_t n, int k) { return r.records.at(n - 1).at(k - 1); }

// Two 6 x 4 box barrels, chart 10.1, inverts 100.05 and 100 over 50 ft.
const double kS0 = 0.05 / std::sqrt(2500.0 - 0.0025);

// Submerged inlet control of one barrel (X >= 4): HW = 4 (0.0375 X^2 + 0.79 - 0.5 S0).
double submerged_hw(double qb) {
  const double X = qb / 48.0;
  return 4.0 * (0.0375 * X * X + 0.79 - 0.5 * kS0);
}

}  // namespace

TEST(CulvertDeck, InletControlUnderAHighRoad) {
  const DeckRun r = run_deck("culvert_inlet.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 3u);
  // 300 per barrel, X = 6.25: EGIC = 100.05 + 9.0174. Outlet: no open normal depth (5140),
  // critical depth at the crown, so HWOC = 4 + 1.5 V^2/2g with V = 12.5.
  const double egic = 100.05 + submerged_hw(300.0), egoc = 100.05 + 4.0 + 1.5 * 12.5 * 12.5 / 64.4;
  EXPECT_NEAR(egic, 109.067, 5e-4);
  EXPECT_NE(r.listing.find("\n SPECIAL CULVERT INLET CONTROL\n EGIC =    109.067  EGOC =    107.689"
                           "  PCWSE=    103.000  ELTRD=    112.000\n\n"),
            std::string::npos)
      << r.listing;
  EXPECT_NE(r.listing.find(" 5140, NORMAL DEPTH EXCEEDS CULVERT HEIGHT\n"), std::string::npos);
  // Result block: H4 = 109.07 - 103.29 (section 1: 103 + (600/138)^2/2g), VCH = 600 / A at
  // depth 9.0 in the 40 ft trapezoid, ELTRD in columns 72-81 and WEIRLN in 82-91.
  EXPECT_NE(r.listing.find(" SPECIAL CULVERT\n\n      EGIC      EGOC        H4     QWEIR     QCULV"
                           "       VCH     ACULV     ELTRD    WEIRLN\n"
                           "     109.07    107.69      5.77        0.      600.     1.150      48.0"
                           "    112.00        0.\n\n\n"),
            std::string::npos);
  // Structure sections carry the 0.001 mark in CLASS and QCULV.
  EXPECT_NEAR(var(r, 2, 49), 6.001f, 1e-4);  // CLASS
  EXPECT_NEAR(var(r, 2, 83), egoc, 1e-3);
  EXPECT_NEAR(var(r, 2, 84), egic, 1e-3);
  EXPECT_NEAR(var(r, 2, 3), egic, 1e-3);                        // EG of the culvert section
  EXPECT_NEAR(var(r, 2, 85), var(r, 2, 3) - var(r, 1, 3), 1e-3);  // H4 = EG - XEG
  EXPECT_NEAR(var(r, 2, 86), 600.001f, 1e-3);
  EXPECT_NEAR(var(r, 2, 1), var(r, 2, 3) - var(r, 2, 10), 1e-3);  // CWSEL = EG - HV
  for (int k = 83; k <= 86; ++k) EXPECT_EQ(var(r, 3, k), 0.0f) << k;
}

// 1500 cfs: inlet control with flow over 100 ft of level road at 106 (COFQ 3, free flow).
// The energy solves 96 X(EG) + 300 (EG - 106)^1.5 = 1500 with X from the submerged chart.
TEST(CulvertDeck, InletControlWithFlowOverTheRoad) {
  const DeckRun r = run_deck("culvert_weir.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 3u);
  auto total = [](double eg) {
    const double X = std::sqrt(((eg - 100.05) / 4.0 - 0.79 + 0.5 * kS0) / 0.0375);
    return 96.0 * X + 300.0 * std::pow(eg - 106.0, 1.5) - 1500.0;
  };
  const double eg = hydfix::bisect(106.5, 112.0, total);
  const size_t k = r.listing.find(" SPECIAL CULVERT INLET CONTROL + WEIR FLOW, EG =");
  ASSERT_NE(k, std::string::npos) << r.listing;
  EXPECT_NEAR(std::stod(r.listing.substr(k + 48, 10)), eg, 0.03);
  EXPECT_NEAR(var(r, 2, 49), 16.001f, 1e-4);
  const double egr = var(r, 2, 3), qweir = var(r, 2, 46), qculv = var(r, 2, 86);
  EXPECT_NEAR(qweir, 300.0 * std::pow(egr - 106.0, 1.5), 1e-3 * qweir);
  EXPECT_NEAR(qculv, 96.0 * std::sqrt(((egr - 100.05) / 4.0 - 0.79 + 0.5 * kS0) / 0.0375), 0.5);
  EXPECT_NEAR(qweir + qculv, 1500.0, 15.0);
}

TEST(CulvertDeck, ChartWithoutAnEntryDumpsTheJob) {
  const DeckRun r = run_deck("culvert_reject.dat");
  ASSERT_EQ(r.status, 2) << r.console;  // a job was dumped
  std::string m = " 5120, INCORRECT VALUE FOR FHWA CHART NUMBER";
  m.resize(63, ' ');
  const size_t k = r.listing.find("\n" + m + "\n");
  ASSERT_NE(k, std::string::npos) << r.listing;
  EXPECT_NE(r.listing.find(" 3790, DATA ERROR, JOB DUMPED", k), std::string::npos);
  EXPECT_EQ(r.cwsel.size(), 1u);
}

namespace {

// Submerged outlet (tail water 105 over the crown at 104): EG = TW + (1 + 0.5 + friction)
// V^2/2g for one barrel 6 x 4, n 0.04, 50 ft long, R = 1.2.
double outlet_eg(double qb) {
  const double n = 2.04f - 2.0f;  // the fraction of field 1 as the program holds it
  const double fric = 50.0 * n * n * 2.0 * 32.2 / (1.486 * 1.486) / std::pow(1.2, 4.0 / 3.0);
  return 105.0 + (1.5 + fric) * qb * qb / (24.0 * 24.0 * 2.0 * 32.2);
}

}  // namespace

TEST(CulvertDeck, OutletControlSubmergedOutlet) {
  const DeckRun r = run_deck("culvert_outlet.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_NEAR(outlet_eg(300.0), 113.079, 1e-3);
  EXPECT_NE(r.listing.find("\n SPECIAL CULVERT OUTLET CONTROL\n EGIC =    109.067  EGOC =    113.079"),
            std::string::npos)
      << r.listing;
  EXPECT_NEAR(var(r, 2, 49), 7.001f, 1e-4);
  EXPECT_NEAR(var(r, 2, 83), outlet_eg(300.0), 1e-3);
  EXPECT_NEAR(var(r, 2, 3), outlet_eg(300.0), 1e-3);
}

// 1500 cfs over the road at 108 with outlet control: 2 qb + 300 (EG - 108)^1.5 = 1500 at
// EG = outlet_eg(qb).
TEST(CulvertDeck, OutletControlWithFlowOverTheRoad) {
  const DeckRun r = run_deck("culvert_outweir.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  const double qb = hydfix::bisect(1.0, 700.0, [](double q) {
    return 2.0 * q + 300.0 * std::pow(std::max(outlet_eg(q) - 108.0, 0.0), 1.5) - 1500.0;
  });
  const size_t k = r.listing.find(" SPECIAL CULVERT OUTLET CONTROL + WEIR FLOW EG =");
  ASSERT_NE(k, std::string::npos) << r.listing;
  EXPECT_NEAR(std::stod(r.listing.substr(k + 48, 10)), outlet_eg(qb), 0.03);
  EXPECT_NEAR(var(r, 2, 49), 17.001f, 1e-4);
  const double egr = var(r, 2, 3), qweir = var(r, 2, 46), qculv = var(r, 2, 86);
  EXPECT_NEAR(egr, outlet_eg(qculv / 2.0), 1e-2);
  EXPECT_NEAR(qweir, 300.0 * std::pow(egr - 108.0, 1.5), 1e-3 * qweir);
  EXPECT_NEAR(qweir + qculv, 1500.0, 15.0);
}
