// Road profile of the BT record and the deck and ice geometry of a ground segment, against
// figures worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "profile/control/tests/sect_fixture.h"
#include "profile/hydraulics/btcard.h"
#include "profile/hydraulics/conveyance.h"
#include "profile/hydraulics/deckgeo.h"
#include "profile/hydraulics/hydutil.h"

namespace korw::test {
namespace {

std::string num(float v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// A BT record of n points (count field as given) with point i at station 10 i, road 110 + i,
// low chord 105 + i, followed by the continuation records its layout needs.
void btdeck(Sect& t, int count) {
  const int n = std::abs(count);
  std::vector<float> v = {static_cast<float>(count)};
  for (int i = 1; i <= n; ++i) {
    v.push_back(10.0f * i);
    v.push_back(110.0f + i);
    v.push_back(105.0f + i);
  }
  auto rec = [&](const std::string& id, size_t from, size_t k, bool skip1) {
    std::vector<std::string> f;
    if (skip1) f.push_back("");
    for (size_t j = from; j < from + k && j < v.size(); ++j) f.push_back(num(v[j]));
    return crd(id, f);
  };
  std::vector<std::string> cards;
  const size_t per = count < 0 ? 9 : 10;
  for (size_t j = 10; j < v.size(); j += per) cards.push_back(rec("BT", j, per, count < 0));
  cards.push_back(crd("GR"));
  t.tape(cards);
  t.load(rec("BT", 0, 10, false));
  t.st().ctlflg.IEND = 0;
  t.st().bridge.ELLC = t.st().bridge.ELTRD = kNoDeck;
  t.st().xsect.STCHL = 15.0f;
  t.st().xsect.STCHR = 25.0f;
  BTCARD(t.st());
}

TEST(BtCard, PointCountsAndContinuationLayouts) {
  struct Case {
    int count, nrd;
    const char* after;  // the record left next on the scratch file
  } cases[] = {{3, 5, "GR"}, {-4, 6, "GR"}, {4, 6, "GR"}, {100, 102, "GR"}};
  for (const Case& c : cases) {
    Sect t;
    btdeck(t, c.count);
    const BRIDGE& b = t.st().bridge;
    ASSERT_EQ(b.NRD, c.nrd) << c.count;
    EXPECT_EQ(t.st().ctlflg.IEND, 0);
    EXPECT_EQ(t.next91(), c.after) << c.count;
    const int n = c.nrd - 2;
    for (int i = 1; i <= n; ++i) {
      EXPECT_FLOAT_EQ(b.RDST[i + 1], 10.0f * i) << c.count << " point " << i;
      EXPECT_FLOAT_EQ(b.RDEL[i + 1], 110.0f + i);
      EXPECT_FLOAT_EQ(b.XLCEL[i + 1], 105.0f + i);
    }
    // end points: 10000 above the first and last road points, at their stations
    EXPECT_FLOAT_EQ(b.RDST[1], 10.0f);
    EXPECT_FLOAT_EQ(b.RDEL[1], 10111.0f);
    EXPECT_FLOAT_EQ(b.RDST[c.nrd], 10.0f * n);
    EXPECT_FLOAT_EQ(b.RDEL[c.nrd], 10110.0f + n);
    // no X2 deck: the highest low chord between the banks (point 2 at 20) and the lowest road
    EXPECT_FLOAT_EQ(b.ELLC, 107.0f);
    EXPECT_FLOAT_EQ(b.ELTRD, 111.0f);
    EXPECT_EQ(b.IBRID, -1);
  }
  Sect t;
  btdeck(t, 101);
  EXPECT_EQ(t.st().ctlflg.IEND, 1);
  EXPECT_TRUE(t.has(" 1807 BT CARDS EXCEED 100 PTS"));
}

TEST(BtCard, StationFactorEncroachmentCutsAndNotes) {
  {  // BSQ 2: every station moves away from the first point by a factor 2
    Sect t;
    t.st().bridge.BSQ = 2.0f;
    btdeck(t, 3);
    const BRIDGE& b = t.st().bridge;
    EXPECT_FLOAT_EQ(b.RDST[2], 10.0f);
    EXPECT_FLOAT_EQ(b.RDST[3], 30.0f);
    EXPECT_FLOAT_EQ(b.RDST[4], 50.0f);
    EXPECT_FLOAT_EQ(b.RDST[5], 50.0f);
  }
  {  // left encroachment at 15 inside the road: points left stand at 100000, the road
     // starts at 15 with the elevation between 111 (at 10) and 112 (at 20): 111.5
    Sect t;
    t.st().encroa.ITYENC = 1;
    t.st().encroa.STENCL = 15.0f;
    t.st().encroa.STENCR = 1000.0f;
    t.st().prtctl.LPRNT = 0;
    btdeck(t, 3);
    const BRIDGE& b = t.st().bridge;
    EXPECT_FLOAT_EQ(b.RDST[2], 15.0f);
    EXPECT_FLOAT_EQ(b.RDST[1], 15.0f) << "the end point before the cut moves with it";
    EXPECT_FLOAT_EQ(b.RDEL[2], 111.5f);
    EXPECT_FLOAT_EQ(b.XLCEL[2], 111.5f);
    EXPECT_FLOAT_EQ(b.RDEL[3], 112.0f);
    EXPECT_TRUE(t.has(" BTCARD, BRIDGE STENCL=      15.00   STENCR=    1000.00"));
    // the low chord is not above the road at the cut: no note there
    EXPECT_FALSE(t.has(" 1860"));
  }
  {  // an encroachment right of the whole road: every point cut, the scan stops at the end
    Sect t;
    t.st().encroa.ITYENC = 1;
    t.st().encroa.STENCL = 500.0f;
    t.st().encroa.STENCR = 1000.0f;
    btdeck(t, 3);
    const BRIDGE& b = t.st().bridge;
    for (int i = 2; i <= 5; ++i) EXPECT_FLOAT_EQ(b.RDEL[i], 100000.0f) << i;
    EXPECT_EQ(b.NRD, 5);
  }
  {  // stations that fall and a low chord above the road: notes, the points stay
    Sect t;
    t.tape({crd("GR")});
    t.load(crd("BT", {"3", "0", "110", "105", "20", "104", "106", "10", "110", "105"}));
    t.st().prtctl.LPRNT = 0;
    t.st().ctlflg.IEND = 0;
    BTCARD(t.st());
    EXPECT_EQ(t.st().ctlflg.IEND, 0);
    EXPECT_TRUE(t.has(" 1857 BT CARD, STA DONT INCREASE"));
    EXPECT_TRUE(t.has(" 1860 XLCEL OF     106.00 EXCEEDS RDEL OF     104.00"));
    EXPECT_FLOAT_EQ(t.st().bridge.RDST[4], 10.0f);
  }
}

// Ground of a trapezoid: 0/110, 20/100, 60/100, 80/110 (bottom 40, side slopes 2:1).
struct Deck : ::testing::Test {
  Sect t;
  KorwState& s = t.st();
  void level(float ellc, float eltrd) {
    s.bridge.NRD = 0;
    s.bridge.ELLC = ellc;
    s.bridge.ELTRD = eltrd;
  }
  // BT points (station, road, low chord) with the end points of the reader
  void bt(std::vector<std::array<float, 3>> p) {
    BRIDGE& b = s.bridge;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i < n; ++i) {
      b.RDST[i + 2] = p[i][0];
      b.RDEL[i + 2] = p[i][1];
      b.XLCEL[i + 2] = p[i][2];
    }
    b.RDST[1] = p[0][0];
    b.RDEL[1] = p[0][1] + 10000.0f;
    b.XLCEL[1] = p[0][2];
    b.RDST[n + 2] = p[n - 1][0];
    b.RDEL[n + 2] = p[n - 1][1] + 10000.0f;
    b.XLCEL[n + 2] = p[n - 1][2];
    b.NRD = n + 2;
    b.ELLC = 105.0f;
    b.ELTRD = 107.0f;
  }
};

TEST_F(Deck, LevelDeckAtThreeWaterSurfaces) {
  level(105.0f, 107.0f);
  struct Case {
    float x0, g0, x1, g1, W, A, P;
    bool deck;
  } cases[] = {
      // bottom segment: at the low chord nothing is removed
      {20, 100, 60, 100, 105.0f, 200.0f, 0.0f, false},
      // between low chord and road: 5 ft of water under the deck, underside wetted
      {20, 100, 60, 100, 106.0f, 200.0f, 80.0f, true},
      // above the road: 1 ft over the road as well, road surface wetted
      {20, 100, 60, 100, 108.0f, 240.0f, 120.0f, true},
      // bank from the water edge at 4: the deck cuts the ground at 6 (road) and 10 (low
      // chord): triangle 25 below the deck, 1 + 14 above the road; ground 11.180 + 2.236,
      // underside 10, road 14
      {4, 108, 20, 100, 108.0f, 40.0f, 11.1803f + 2.2361f + 10.0f + 14.0f, true},
  };
  for (const Case& c : cases) {
    const DeckCut d = DKGEOM(s, c.x0, c.g0, c.x1, c.g1, c.W);
    EXPECT_EQ(d.deck, c.deck) << c.W;
    EXPECT_FALSE(d.bad);
    if (!c.deck) continue;
    EXPECT_NEAR(d.A, c.A, 1e-3) << c.x0 << " " << c.W;
    EXPECT_NEAR(d.P, c.P, 1e-3) << c.x0 << " " << c.W;
  }
}

TEST_F(Deck, BtDeckStartingInsideASegmentAndIllDefinedDeck) {
  // deck from station 30 to 70, road 107, low chord 105; segment 20..60 at 106: 60 of open
  // water left of the deck face, 5 x 30 under it; ground 40, underside 30, face 1
  bt({{{30, 107, 105}}, {{70, 107, 105}}});
  DeckCut d = DKGEOM(s, 20, 100, 60, 100, 106.0f);
  ASSERT_TRUE(d.deck);
  EXPECT_NEAR(d.A, 210.0f, 1e-3);
  EXPECT_NEAR(d.P, 71.0f, 1e-3);
  // a low chord that slopes and crosses the ground inside the segment: left plain, recorded
  bt({{{0, 112, 104}}, {{80, 112, 108}}});
  d = DKGEOM(s, 60, 100, 76, 108, 108.0f);
  EXPECT_TRUE(d.bad);
  // through the segment routine: the error names the point, the area stays the plain one
  SUBWRK& w = s.subwrk;
  s.trialv.WSEL = 108.0f;
  w.XST = 60;
  w.XEL = 100;
  w.ST = 76;
  w.ELEV = 108;
  w.IPT = 4;
  s.bridge.CORAR = 0.0f;
  SEGGEO(s);
  EXPECT_EQ(s.bridge.IDKERR, 4);
  EXPECT_NEAR(s.areas.AREA, 64.0f, 1e-3);
  // a level deck's correction goes to CORAR: 200 - 240 at 106 on the bottom
  s.bridge.IDKERR = 0;
  level(105.0f, 107.0f);
  s.trialv.WSEL = 106.0f;
  w.XST = 20;
  w.XEL = 100;
  w.ST = 60;
  w.ELEV = 100;
  SEGGEO(s);
  EXPECT_NEAR(s.areas.AREA, 200.0f, 1e-3);
  EXPECT_NEAR(s.bridge.CORAR, -40.0f, 1e-3);
  EXPECT_NEAR(s.subwrk.HR23, std::pow(200.0 / 80.0, 0.6667), 1e-4);
}

// A segment whose stations fall: message 3800 with the ground points, no width.
TEST_F(Deck, FallingStationsGiveAZeroWidthSegment) {
  s.prtctl.LPRNT = 0;
  s.secid.NUMST = 2;
  s.xsect.STA[1] = 30.0f;
  s.xsect.EL[1] = 100.0f;
  s.xsect.STA[2] = 20.0f;
  s.xsect.EL[2] = 101.0f;
  SUBWRK& w = s.subwrk;
  s.trialv.WSEL = 105.0f;
  w.XST = 30;
  w.XEL = 100;
  w.ST = 20;
  w.ELEV = 101;
  SEGGEO(s);
  EXPECT_FLOAT_EQ(s.areas.AREA, 0.0f);
  EXPECT_TRUE(t.has(" 3800 PREVIOUS ST GREATER THAN CURRENT"));
  EXPECT_TRUE(t.has("     30.00    100.00     20.00    101.00"));
}

}  // namespace
}  // namespace korw::test
