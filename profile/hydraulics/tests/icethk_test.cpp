// Ice-cover results: the stability curve, and the ice block and variables 70 to 82 of a
// trapezoidal channel under 1.3 of channel ice.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "deckrun.h"
#include "profile/hydraulics/icethk.h"

using namespace korw;

TEST(Ice, StabilityCurve) {
  struct Case {
    float th1, xstab1;
  };
  for (const Case& c : std::vector<Case>{
           {0.40f, 2.78f}, {0.325f, 2.675f}, {1.2f, 0.0f}, {0.05f, 0.325f}, {0.26f, 2.274f}}) {
    float xice = 0, xstab = 0;
    TABQ14(c.th1, 1000, 64.02f, 138.09f, 5, xice, xstab);
    EXPECT_NEAR(xstab, c.xstab1, 1e-4) << c.th1;
    EXPECT_NEAR(xice, 1.0e9 / (64.02 * 64.02 * 138.09 * 625.0), 1e-3) << c.th1;
  }
  float xice = 1, xstab = 1;
  TABQ14(0.0f, 1000, 0, 0, 0, xice, xstab);  // nothing to divide by: 0, not infinity
  EXPECT_FLOAT_EQ(xice, 0.0f);
  EXPECT_FLOAT_EQ(xstab, 0.0f);
}

// GR 110@0, 100@50, 100@150, 110@200 at 105.0 under channel ice 1.3 of specific gravity
// 0.916: the ice bottom 105 - 1.1908 = 103.809 meets the side slopes 19.05 from their toes,
// so the width under the ice is 138.09 and the flow area 380.9 + 72.56 = 453.47; n of ice
// 0.02 and bed 0.03 composite ((0.02^1.5 + 0.03^1.5) / 2)^0.667 = 0.02520. With R 1.6374,
// C = 1.486 / 0.0252 * R^0.167 = 64.02; T/H = 1.3 / 5 = 0.26, X*K = 1000 Q^2 / (C^2 B H^4) =
// 2.827, stability 1.77 + 0.06 * 8.4 = 2.274, Froude (1000 / 453.47) / (32.2 * 5)^0.5 =
// 0.1738. The repeat section 0.5 higher 500 on: ice volume 138.09 * 1.3 * 500 / 27 = 3324.4.
TEST(Ice, TrapezoidUnderChannelIce) {
  const deckrun::DeckRun r = deckrun::run_deck("phyd_ice.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 2u);
  const std::vector<float>& a = r.records[0];
  const double n = std::pow((std::pow(0.02, 1.5) + std::pow(0.03, 1.5)) / 2.0, 0.667);
  EXPECT_NEAR(a[24], 453.47, 0.01);   // AREA
  EXPECT_NEAR(a[33], 371.44, 0.02);   // .01K
  EXPECT_NEAR(a[69], 0.26, 1e-4);     // TH1
  EXPECT_NEAR(a[70], 2.827, 1e-3);    // XICE1
  EXPECT_NEAR(a[71], 2.274, 1e-3);    // XSTAB1
  EXPECT_NEAR(a[72], 0.1738, 1e-4);   // XFCH1
  EXPECT_NEAR(a[73], n, 1e-5);        // ZINCH
  EXPECT_FLOAT_EQ(a[74], 0.0f);       // no volume at the first section
  EXPECT_NEAR(a[78], 0.02, 1e-6);     // NICE
  EXPECT_NEAR(a[81], 1.3, 1e-6);      // ZITCH
  const std::vector<float>& b = r.records[1];
  EXPECT_NEAR(b[74], 138.09 * 1.3 * 500.0 / 27.0, 0.1);  // TVOLI
  EXPECT_NEAR(b[77], 138.09 * 1.3 * 500.0 / 27.0, 0.1);  // VOLICH
  EXPECT_FLOAT_EQ(b[75], 0.0f);
  EXPECT_NE(r.listing.find(
                " 4478 FLOATING ICE COVER, ICE THICKNESS LOB= 0.0   CH= 1.3   ROB= 0.0\n\n"
                "      SPGR      ICE N      B-S N      C        B        H       T/H      X*K\n"
                "      .916      .0200      .0252     64.      138.     5.0      .26    2.827\n"),
            std::string::npos)
      << r.listing;
  EXPECT_EQ(deckrun::checker_errors("phyd_ice.dat"), std::vector<std::string>{});
}

// Without an ice cover the thirteen results are 0 and no block is printed.
TEST(Ice, NoCoverNoResults) {
  const deckrun::DeckRun r = deckrun::run_deck("psect_improve.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  for (const auto& rec : r.records)
    for (int c = 70; c <= 82; ++c) EXPECT_FLOAT_EQ(rec[c - 1], 0.0f) << c;
  EXPECT_EQ(r.listing.find("4478"), std::string::npos);
}
