// Wetted perimeter of steep walls at the banks and at the ends of a section, channel slices
// of a station table across a dry island, and the overbank n beside a composite channel.
// Expected conveyances are worked out by hand from the geometry (Manning, K = C/n A R^(2/3)).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hydfix.h"

using namespace korw;
using namespace hydfix;

namespace {

double kman(double n, double A, double P) { return 1.486 / n * A * std::pow(A / P, 2.0 / 3.0); }

struct WallCase {
  const char* what;
  std::vector<std::pair<float, float>> pts;
  float stchl, stchr;
  // areas (als, ars: of the conveying overbank strips) and wetted perimeters, by hand
  double al, als, pl, ac, pc, ar, ars, pr;
};

}  // namespace

// Water surface 12.0, n 0.06 / 0.03 / 0.05: each overbank is one wetted strip, so its
// conveyance shows exactly which wall heights its perimeter took.
TEST(Walls, SteepWallsAddTheirWettedHeightToTheWaterTheyFace) {
  const WallCase cases[] = {
      // The end walls (vertical at station 0, 0.001 ft wide at the right end) face the
      // overbanks; the steep bank segment 99.6-100 lies left of the bank station but its face
      // (10 down to 4) is the channel's side: 6 ft of channel perimeter, and the sliver
      // 0.4 ft wide, 5 ft deep on average, keeps its area in the overbank without conveyance.
      {"steep bank in the overbank, end walls",
       {{0, 10}, {99.6f, 10}, {100, 4}, {140, 4}, {140, 10}, {240, 10}},
       100, 140,
       2 * 99.6 + 0.4 * 5.0, 2 * 99.6, 99.6 + 2.0,
       40 * 8, 6 + 40 + 6,
       200, 200, 100 + 2.0},
      // Its mirror image: the steep segment 140-140.4 rises from the right bank into the
      // right overbank and gives the channel its 6 ft.
      {"steep bank in the right overbank",
       {{0, 10}, {100, 10}, {100, 4}, {140, 4}, {140.4f, 10}, {240, 10}},
       100, 140,
       200, 200, 100 + 2.0,
       40 * 8, 6 + 40 + 6,
       2 * 99.6 + 0.4 * 5.0, 2 * 99.6, 99.6 + 2.0},
      // Vertical walls at the bank stations standing in the overbanks: the left one rises
      // from the overbank (6) to the bank top (8) and faces the strip already summed, the
      // right one falls from the bank top (8) to the overbank (6) and faces the next strip;
      // each adds 2 ft, the end walls 6 ft each; the channel keeps its own walls 4 + 4.
      {"vertical walls at both banks",
       {{0, 6}, {100, 6}, {100, 8}, {100, 4}, {140, 4}, {140, 8}, {140, 6}, {240, 6}},
       100, 140,
       600, 600, 100 + 6 + 2,
       40 * 8, 4 + 40 + 4,
       600, 600, 100 + 2 + 6},
  };
  for (const WallCase& c : cases) for (int table = 0; table < 2; ++table) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(table ? "the same n by station (NH): channel as one slice" : "NC n");
    KorwState st;
    setup(st, false, 2, 0.06f, 0.03f, 0.05f);
    start_profile(st, 0.0f, 12.0f, 2000.0f);
    if (table) {
      st.ntable.NNH = 3;
      const float val[] = {0, 0.06f, 0.03f, 0.05f, 0.05f};
      const float stn[] = {0, c.stchl, c.stchr, 240, 100240};
      for (int i = 1; i <= 4; ++i) {
        st.nvals.VALN[i] = val[i];
        st.nvals.STN[i] = stn[i];
      }
    }
    Ground g;
    g.pts = c.pts;
    g.stchl = c.stchl;
    g.stchr = c.stchr;
    load_section(st, 1.0f, g, 0, 0, 0);
    ASSERT_EQ(run_section(st), 2);
    EXPECT_NEAR(st.areas.ALOB, c.al, 1e-3);
    EXPECT_NEAR(st.areas.ACH, c.ac, 1e-3);
    EXPECT_NEAR(st.areas.AROB, c.ar, 1e-2);
    EXPECT_NEAR(st.areas.WPCH, c.pc, 1e-3);
    const double Klob = kman(0.06, c.als, c.pl);
    const double Kch = kman(0.03, c.ac, c.pc);
    const double Krob = kman(0.05, c.ars, c.pr);
    EXPECT_NEAR(st.flows.Q1LOB * 100.0, Klob, 2e-4 * Klob);
    EXPECT_NEAR(st.flows.Q1CH * 100.0, Kch, 2e-4 * Kch);
    EXPECT_NEAR(st.flows.Q1ROB * 100.0, Krob, 2e-4 * Krob);
  }
}

// Walls lower than 0.01 ft under water, or at a point that is neither a bank nor an end, add
// nothing: an end wall wetted 0.005 ft leaves the overbank strip its own perimeter.
TEST(Walls, ShallowOrInteriorWallsAddNothing) {
  KorwState st;
  setup(st, false, 2, 0.06f, 0.03f, 0.05f);
  start_profile(st, 0.0f, 10.005f, 500.0f);
  Ground g;
  // an interior vertical step in the left overbank (station 50, 8 -> 6) is an ordinary
  // segment of its own strip, not a wall
  g.pts = {{0, 10}, {50, 8}, {50, 6}, {100, 6}, {100, 2}, {140, 2}, {140, 10}, {240, 10.5f}};
  g.stchl = 100;
  g.stchr = 140;
  load_section(st, 1.0f, g, 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  const double W = 10.005;
  // left: edge on 0-50 at x = 50 (10 - 10.005 is above the end point: edge at the end wall,
  // 0.005 ft wetted, too low to count); strips 0-50, the step 50 (vertical, own strip with
  // zero area), 50-100
  const double d0 = W - 10.0, d1 = W - 8.0, d2 = W - 6.0;
  const double A1 = 0.5 * (d0 + d1) * 50.0, P1 = std::sqrt(2500.0 + 4.0);
  const double A3 = d2 * 50.0, P3 = 50.0;
  const double Kl = kman(0.06, A1, P1) + kman(0.06, A3, P3);
  EXPECT_NEAR(st.flows.Q1LOB * 100.0, Kl, 2e-4 * Kl);
  // channel: both bank walls are its own ground (4 ft on the left, 8 ft on the right)
  const double Ac = (W - 2.0) * 40.0, Pc = 4.0 + 40.0 + 8.0;
  EXPECT_NEAR(st.areas.WPCH, Pc, 1e-3);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, kman(0.03, Ac, Pc), 2e-4 * kman(0.03, Ac, Pc));
}

// With n by station the channel is cut into slices of one roughness region; a dry island
// inside one region does not cut the slice: both wetted parts form one slice, the same
// conveyance as the channel without a table (one area, one perimeter).
TEST(Walls, ChannelSliceGoesOnAcrossADryIslandOfItsRegion) {
  for (int table = 0; table < 2; ++table) {
    SCOPED_TRACE(table ? "NH table" : "no table");
    KorwState st;
    setup(st, false, 2, 0.03f, 0.03f, 0.03f);
    st.wsvals.SUBDIV = 0.0f;
    start_profile(st, 0.0f, 104.0f, 500.0f);
    if (table) {
      st.ntable.NNH = 2;
      const float val[] = {0, 0.03f, 0.05f, 0.05f}, stn[] = {0, 60, 1000, 100000};
      for (int i = 1; i <= 3; ++i) {
        st.nvals.VALN[i] = val[i];
        st.nvals.STN[i] = stn[i];
      }
    }
    Ground g;
    g.pts = {{0, 110}, {10, 100}, {20, 100}, {30, 106}, {40, 102}, {50, 102}, {60, 110}};
    g.stchl = 0;
    g.stchr = 60;
    load_section(st, 1.0f, g, 0, 0, 0);
    ASSERT_EQ(run_section(st), 2);
    // part 1 at depth 4 (edges 6 and 26.667), part 2 at depth 2 (edges 35 and 52.5)
    const double A1 = 8 + 40 + 0.5 * (20.0 / 3.0) * 4, A2 = 5 + 20 + 2.5;
    const double P1 = std::sqrt(32.0) + 10 + std::sqrt(400.0 / 9.0 + 16.0);
    const double P2 = std::sqrt(29.0) + 10 + std::sqrt(6.25 + 4.0);
    const double K = kman(0.03, A1 + A2, P1 + P2);
    EXPECT_NEAR(st.areas.ACH, A1 + A2, 1e-3);
    EXPECT_NEAR(st.flows.Q1CH * 100.0, K, 2e-4 * K);
    // two separate slices would carry visibly more
    EXPECT_GT(kman(0.03, A1, P1) + kman(0.03, A2, P2), 1.01 * K);
  }
}

// Each slice is closed at its own last wetted point, as soon as the next segment leaves its
// region: the per-point flow-distribution data hold each slice at its right-end point.
// Trapezoid 20 ft, 2:1, bed 100, WSEL 105; n 0.02 up to station 40, 0.04 beyond: the edge
// segment 20-30 is the first slice, the rest of the wetted channel (30 to the edge at 60) the
// second.
TEST(Walls, SlicesCloseAtTheirOwnLastPoint) {
  KorwState st;
  setup(st, false, 2, 0.03f, 0.03f, 0.03f);
  st.wsvals.SUBDIV = 0.0f;
  start_profile(st, 0.0f, 105.0f, 800.0f);
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
  st.ntable.NNH = 2;
  const float val[] = {0, 0.02f, 0.04f, 0.04f}, stn[] = {0, 40, 80, 100080};
  for (int i = 1; i <= 3; ++i) {
    st.nvals.VALN[i] = val[i];
    st.nvals.STN[i] = stn[i];
  }
  ASSERT_EQ(run_section(st), 2);
  const double side = std::sqrt(125.0);
  const double K1 = kman(0.02, 25, side), K2 = kman(0.04, 125, 20 + side);
  EXPECT_EQ(st.flodat.NFDCH, 2);
  // the per-point entry that ends at a station holds the slice ending there
  auto at = [&](float s) {
    for (int i = 1; i <= st.secid.NUMST; ++i)
      if (std::fabs(st.flodat.FDST[i] - s) < 1e-3f && st.flodat.FDA[i] > 0.0f) return i;
    return 0;
  };
  const int i1 = at(30.0f), i2 = at(60.0f);
  ASSERT_GT(i1, 0);
  ASSERT_GT(i2, 0);
  EXPECT_NEAR(st.flodat.FDK[i1] * 100.0, K1, 2e-4 * K1);
  EXPECT_NEAR(st.flodat.FDA[i1], 25.0f, 1e-4);
  EXPECT_NEAR(st.flodat.FDK[i2] * 100.0, K2, 2e-4 * K2);
  EXPECT_NEAR(st.flodat.FDA[i2], 125.0f, 1e-3);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, K1 + K2, 2e-4 * (K1 + K2));
}

// n by station with steep bank regions: the channel takes one composite n from the wetted
// perimeters of its regions, and the left overbank, whose region ends at the left bank
// station, keeps its own n (0.08), as the right overbank keeps 0.05.
TEST(Walls, CompositeChannelLeavesTheLeftOverbankItsN) {
  KorwState st;
  setup(st, false, 2, 0.07f, 0.04f, 0.07f);  // NC values, all replaced by the table
  start_profile(st, 0.0f, 12.0f, 2000.0f);
  st.ntable.NNH = 5;
  const float val[] = {0, 0.08f, 0.06f, 0.03f, 0.06f, 0.05f, 0.05f};
  const float stn[] = {0, 100, 110, 130, 140, 250, 100250};
  for (int i = 1; i <= 6; ++i) {
    st.nvals.VALN[i] = val[i];
    st.nvals.STN[i] = stn[i];
  }
  load_section(st, 1.0f, compound(), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  const double pe = std::sqrt(25.0 + 4.0);  // edge strips: 5 ft wide, 2 ft deep at the bank
  const double Kl = kman(0.08, 5.0, pe) + kman(0.08, 180.0, 90.0);
  const double Kr = kman(0.05, 200.0, 100.0) + kman(0.05, 5.0, pe);
  const double pb = std::sqrt(136.0);  // each bank region 10 wide, 6 high
  const double nc = std::pow((2 * pb * std::pow(0.06, 1.5) + 20 * std::pow(0.03, 1.5)) /
                                 (2 * pb + 20),
                             2.0 / 3.0);
  const double Kc = kman(nc, 260.0, 2 * pb + 20);
  EXPECT_NEAR(st.flows.Q1LOB * 100.0, Kl, 2e-4 * Kl);
  EXPECT_NEAR(st.flows.Q1ROB * 100.0, Kr, 2e-4 * Kr);
  EXPECT_NEAR(st.flows.Q1CH * 100.0, Kc, 5e-4 * Kc);
}

// Every trial of a section whose flow distribution is printed starts from an empty strip
// table, whatever a section computed before it without a flow distribution left there: an
// all-channel trapezoid has no strip of its own after a compound section with wetted
// overbanks.
TEST(Walls, FlowDistributionHoldsOnlyTheStripsOfItsOwnSection) {
  KorwState st;
  setup(st, false, 2, 0.06f, 0.03f, 0.05f);
  start_profile(st, 0.0f, 12.0f, 2000.0f);
  load_section(st, 1.0f, compound(), 0, 0, 0);
  ASSERT_EQ(run_section(st), 2);
  const int n = 6;  // ground points of the trapezoid with its two end points
  bool stale = false;
  for (int i = 1; i <= n; ++i) stale = stale || st.flodat.FDK[i] != 0.0f;
  ASSERT_TRUE(stale);

  start_profile(st, 0.0f, 105.0f, 800.0f);
  st.flodat.IFLOD = 1;
  load_section(st, 1.0f, trapezoid(20, 2, 15, 100), 0, 0, 0);
  ASSERT_EQ(st.secid.NUMST, n);
  ASSERT_EQ(run_section(st), 2);
  // the distribution is the channel alone, in the first place; the places after it stay
  // empty
  EXPECT_NEAR(st.flodat.FDK[1], 100.0f, 1e-3f);
  EXPECT_EQ(st.flodat.FDA[1], st.areas.ACH);
  for (int i = 2; i <= n; ++i) {
    EXPECT_EQ(st.flodat.FDK[i], 0.0f) << "point " << i;
    EXPECT_EQ(st.flodat.FDA[i], 0.0f) << "point " << i;
  }
}
