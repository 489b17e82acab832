// Inlet-control headwater of the chart equations, hand-worked: unsubmerged below an
// intensity X = Ku Q/(A sqrt(D)) of 3.5, submerged from 4, a straight line between; English
// and metric (Ku = 1/sqrt(0.3048)), the mitered pipe with its negative slope coefficient.
#include <gtest/gtest.h>

#include "profile/hydraulics/inlet.h"
#include "profile/hydraulics/tests/culvfix.h"

using namespace culvfix;
using namespace korw;

TEST(CulvertInlet, ChartTablesHoldOnlyTheirScales) {
  struct Case {
    bool pipe;
    int chart, scale;
    float K, Ks;
  } cases[] = {{false, 8, 1, 0.026f, 0.5f},  {false, 11, 4, 0.498f, 0.5f},
               {false, 13, 3, 0.493f, 0.5f}, {false, 9, 3, 0, 0},
               {false, 13, 4, 0, 0},         {false, 7, 1, 0, 0},
               {false, 14, 1, 0, 0},         {false, 10, 0, 0, 0},
               {true, 2, 2, 0.021f, -0.7f},  {true, 3, 3, 0, 0},
               {true, 4, 1, 0, 0},           {true, 1, -1, 0, 0}};
  for (const Case& c : cases) {
    float K = -1, M = -1, cc = -1, Y = -1, Ks = -1;
    (c.pipe ? PIPETB : CHARTK)(c.chart, c.scale, K, M, cc, Y, Ks);
    EXPECT_FLOAT_EQ(K, c.K) << c.chart << "." << c.scale;
    EXPECT_FLOAT_EQ(Ks, c.Ks) << c.chart << "." << c.scale;
    if (c.K == 0) {
      EXPECT_EQ(M + cc + Y, 0.0f) << c.chart << "." << c.scale;
    }
  }
}

TEST(CulvertInlet, HeadwaterByChart) {
  // Box 6 x 4 (A sqrt(D) = 48), pipe D 3 (A sqrt(D) = 12.2427), metric box 2 x 1.5 and
  // metric pipe D 1.2. Expected: D (K X^M - Ks S0) + DC + HVC (pipes and chart 8) or D K X^M
  // unsubmerged, D (c X^2 + Y - Ks S0) submerged, by hand.
  struct Case {
    bool pipe, metric;
    int chart, scale;
    float QB, S0, DC, HVC, HW;
  } cases[] = {
      {false, false, 8, 1, 144.0f, 0.01f, 2.5f, 1.25f, 4.0420f},   // X 3
      {false, false, 8, 1, 186.0f, 0.01f, 2.5f, 1.25f, 5.2865f},   // X 3.875
      {false, false, 8, 3, 240.0f, 0.02f, 3.0f, 1.5f, 7.4700f},    // X 5
      {false, false, 10, 1, 144.0f, 0.01f, 0, 0, 4.2865f},         // X 3
      {false, false, 12, 2, 240.0f, 0.01f, 0, 0, 6.8140f},         // X 5
      {false, false, 13, 3, 180.0f, 0.01f, 0, 0, 4.7643f},         // X 3.75
      {false, false, 9, 1, 168.0f, 0.0f, 0, 0, 4.7046f},           // X 3.5: unsubmerged
      {false, false, 11, 4, 192.0f, 0.0f, 0, 0, 5.0928f},          // X 4: submerged
      {true, false, 2, 2, 24.4863f, 0.02f, 1.2f, 0.4f, 1.8004f},   // mitered, X 2
      {true, false, 2, 2, 61.2157f, 0.02f, 2.6f, 1.3f, 5.7645f},   // mitered, X 5
      {true, false, 1, 1, 45.9118f, 0.005f, 2.0f, 0.8f, 3.5328f},  // X 3.75
      {false, true, 8, 1, 6.0f, 0.01f, 0.8f, 0.4f, 1.3079f},       // X 2.958
      {false, true, 10, 1, 8.0f, 0.01f, 0, 0, 2.0442f},            // X 3.944
      {true, true, 3, 2, 2.5f, 0.01f, 0.7f, 0.3f, 1.1716f},        // X 3.655
  };
  for (const Case& c : cases) {
    KorwState st;
    setup(st, c.metric);
    const float hw = c.pipe ? PIPEIN(st, c.chart, c.scale, c.QB, c.S0, c.metric ? 1.2f : 3.0f,
                                     c.DC, c.HVC)
                            : INLTHW(st, c.chart, c.scale, c.QB, c.S0, c.metric ? 2.0f : 6.0f,
                                     c.metric ? 1.5f : 4.0f, c.DC, c.HVC);
    EXPECT_NEAR(hw, c.HW, 2e-4f * c.HW) << c.chart << "." << c.scale << " Q " << c.QB;
  }
}
