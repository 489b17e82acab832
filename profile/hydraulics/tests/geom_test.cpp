// Geometry and tolerance helpers.
#include <gtest/gtest.h>

#include <array>

#include "profile/control/blocks.h"
#include "profile/hydraulics/geom.h"

using namespace korw;

TEST(Geom, NeareqIncludesTheTolerance) {
  EXPECT_TRUE(NEAREQ(1.0f, 1.5f, 0.5f));
  // A zero tolerance still accepts identical values, so the comparison includes its bound; 1.0 and
  // 1.5 lie exactly 0.5 apart.
  EXPECT_TRUE(NEAREQ(-2.0f, -2.0f, 0.0f));
  EXPECT_FALSE(NEAREQ(1.0f, 1.0101f, 0.01f));
}

TEST(Geom, LinesThroughTwoPoints) {
  float A = 7.0f, B = 8.0f;
  int32_t kind = 0;
  LINCOF(1.0f, 1.0f, 1.0000001f, 1.0000001f, A, B, kind);  // both near: vertical wins
  EXPECT_EQ(kind, 3);
  // The preset 7 and 8 survive because a vertical line leaves both coefficients unwritten, so
  // callers must test kind before using them.
  EXPECT_EQ(A, 7.0f);
  EXPECT_EQ(B, 8.0f);
  LINCOF(0.0f, 5.0f, 10.0f, 5.0f, A, B, kind);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(A, 0.0f);
  EXPECT_EQ(B, 5.0f);
  // Slope (5 - 1) / (2 - 0) = 2 goes to A and the intercept 1 to B.
  LINCOF(0.0f, 1.0f, 2.0f, 5.0f, A, B, kind);
  EXPECT_EQ(kind, 1);
  EXPECT_FLOAT_EQ(A, 2.0f);
  EXPECT_FLOAT_EQ(B, 1.0f);

  float X = -1.0f, Y = -2.0f;
  // Arguments are slope and intercept pairs; two lines of slope 1 never cross, so kind is 2 and X,
  // Y keep their presets.
  LINCO2(1.0f, 0.0f, 1.0f, 3.0f, X, Y, kind);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(X, -1.0f);
  EXPECT_EQ(Y, -2.0f);
  // y = x meets y = -x + 4 at (2, 2).
  LINCO2(1.0f, 0.0f, -1.0f, 4.0f, X, Y, kind);
  EXPECT_EQ(kind, 1);
  EXPECT_FLOAT_EQ(X, 2.0f);
  EXPECT_FLOAT_EQ(Y, 2.0f);

  Y = 9.0f;
  // On a vertical segment Y has no single value and is left at 9.
  LINEY(3.0f, 0.0f, 3.0f, 5.0f, 3.0f, Y, kind);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(Y, 9.0f);
  LINEY(0.0f, 0.0f, 4.0f, 2.0f, 3.0f, Y, kind);
  EXPECT_FLOAT_EQ(Y, 1.5f);
  EXPECT_FLOAT_EQ(PDIST(0.0f, 0.0f, 3.0f, 4.0f), 5.0f);
}

// A vertical wall at a bank belongs to the side it rises into.
TEST(Geom, VerticalWallAtABankStation) {
  // wall at station 100 rising to the right: left of 100
  EXPECT_TRUE(TOLCMP(100.0f, 100.0f, 5.0f, 10.0f, 100.0f));
  EXPECT_FALSE(LINCMP(100.0f, 100.0f, 5.0f, 10.0f, 100.0f));
  // wall falling to the right: right of 100
  EXPECT_FALSE(TOLCMP(100.0f, 100.0f, 10.0f, 5.0f, 100.0f));
  EXPECT_TRUE(LINCMP(100.0f, 100.0f, 10.0f, 5.0f, 100.0f));
  // a level wall (no height) counts right
  EXPECT_TRUE(LINCMP(100.0f, 100.0f, 5.0f, 5.0f, 100.0f));
  // ordinary segments ending at and beyond the station
  EXPECT_TRUE(TOLCMP(90.0f, 100.0f, 5.0f, 6.0f, 100.0f));
  EXPECT_FALSE(TOLCMP(100.0f, 110.0f, 5.0f, 6.0f, 100.0f));
  EXPECT_TRUE(LINCMP(100.0f, 110.0f, 5.0f, 6.0f, 100.0f));
}

TEST(Geom, FndsegFindsTheBankPoints) {
  // points 1..7: end point, ground 0,10,100,140,240, end point
  std::array<float, 8> sta{0, 0, 0, 10, 100, 140, 240, 240.001f};
  std::array<float, 8> el{0, 64, 14, 10, 4, 10, 14, 64};
  int32_t i1 = 0, i2 = 0;
  // Arrays are used from index 1, with element 0 as filler; the count 6 is the index of the last
  // ground point, one short of the closing end point.
  FNDSEG(6, sta.data(), el.data(), 100.0f, 140.0f, i1, i2);
  EXPECT_EQ(i1, 4);
  EXPECT_EQ(i2, 5);
  // A left station before the section falls back to the first ground point, 2, not to the end
  // point 1 that shares its station.
  FNDSEG(6, sta.data(), el.data(), -50.0f, 240.0f, i1, i2);
  EXPECT_EQ(i1, 2);
  EXPECT_EQ(i2, 6);
}

TEST(Geom, SegintKeepsThePartWhereAIsAbove) {
  float x1, x2, a1, a2, b1, b2, Aa, Ab, Ba, Bb;
  int32_t found = 9, kind = 0;
  // A rises from 0 to 10 over a level B at 5, so they cross at x = 5 and the part from 5 to 10 is
  // kept.
  SEGINT(0, 10, 0, 10, 5, 5, x1, x2, a1, a2, b1, b2, Aa, Ab, Ba, Bb, found, kind);
  EXPECT_EQ(found, 1);
  EXPECT_FLOAT_EQ(x1, 5.0f);  // left end moved to the crossing
  EXPECT_FLOAT_EQ(a1, 5.0f);
  EXPECT_FLOAT_EQ(x2, 10.0f);
  SEGINT(0, 10, 0, 1, 5, 5, x1, x2, a1, a2, b1, b2, Aa, Ab, Ba, Bb, found, kind);
  EXPECT_EQ(found, 0);
  // A segment of zero width yields nothing, even though A (9) is above B (0).
  SEGINT(10, 10, 9, 9, 0, 0, x1, x2, a1, a2, b1, b2, Aa, Ab, Ba, Bb, found, kind);
  EXPECT_EQ(found, 0);
}

TEST(Geom, NewpntRefusesBackwardCloseAndSurplusPoints) {
  KorwState st;
  kor::OpenSpec sp;
  sp.status = kor::Status::Scratch;
  // Unit 6 is a scratch unit so that the message NEWPNT writes can be rewound and read back below.
  st.units.open(6, sp);
  std::array<float, 4> X{}, Y{};
  int32_t n = 0;
  NEWPNT(st.units, n, X.data(), Y.data(), 5.0f, 1.0f, 3, 6, 0);
  NEWPNT(st.units, n, X.data(), Y.data(), 4.0f, 1.0f, 3, 6, 0);      // left of the last
  NEWPNT(st.units, n, X.data(), Y.data(), 5.00005f, 1.0f, 3, 6, 0);  // too close
  NEWPNT(st.units, n, X.data(), Y.data(), 6.0f, 2.0f, 3, 6, 0);
  NEWPNT(st.units, n, X.data(), Y.data(), 7.0f, 2.0f, 3, 6, 0);
  // 5, 6 and 7 were stored at indices 1 to 3; the two refused points did not use up room.
  EXPECT_EQ(n, 3);
  NEWPNT(st.units, n, X.data(), Y.data(), 8.0f, 2.0f, 3, 6, 0);  // the fourth: refused
  EXPECT_EQ(n, 3);
  EXPECT_EQ(X[3], 7.0f);
  st.units.rewind(6);
  std::string line;
  ASSERT_EQ(st.units.read_record(6, line), 0);
  EXPECT_EQ(line, "  2750 NUMBER OF COMPUTED POINTS EXCEED   3");
}

TEST(Geom, SecidxGivesSlotsAndSectionsThatFit) {
  std::array<int32_t, 87> slots{};
  int32_t nslot = 0;
  const int32_t codes[] = {1, 3, 1, 90, 38};
  // The repeated 1 shares a slot and 90 exceeds the limit 86, leaving three slots: 6310 / 6 gives
  // 1051 in integer division.
  EXPECT_EQ(SECIDX(codes, 5, 86, slots.data(), nslot, 2), 6310 / (3 * 2));
  EXPECT_EQ(slots[1], 1);
  EXPECT_EQ(slots[3], 2);
  EXPECT_EQ(slots[38], 3);
  // With no codes the result is 0 instead of a division by zero, and slots left by the previous
  // call are cleared.
  EXPECT_EQ(SECIDX(codes, 0, 86, slots.data(), nslot, 2), 0);
  EXPECT_EQ(nslot, 0);
  EXPECT_EQ(slots[3], 0);
}
