// Card images read again in later profiles: the decoded fields kept beside TAPE91 stand only
// for the image they came from, and the data set's images kept in memory read like the unit.
#include <gtest/gtest.h>

#include "lib/stop.h"
#include "profile/control/cardio.h"
#include "profile/control/tests/sect_fixture.h"

namespace korw::test {
namespace {

CardFields fields_of_next(KorwState& s) {
  CardImage c;
  EXPECT_EQ(RDCARD(s, 91, c), 0);
  CardFields F{};
  CARDCN(s, c, F);
  return F;
}

TEST(SectCards, FieldsKeptForAnImageAreNotGivenToAnotherInItsPlace) {
  Sect t;
  KorwState& s = t.st();
  t.tape({crd("NC", {"0.06", "0.05", "0.04"}), crd("X1", {"7", "4", "10", "20"})});
  EXPECT_FLOAT_EQ(fields_of_next(s)[1], 0.05f);
  EXPECT_FLOAT_EQ(fields_of_next(s)[3], 20.0f);
  // Read again from the rewind: the same images give the same fields.
  RWND91(s);
  EXPECT_FLOAT_EQ(fields_of_next(s)[0], 0.06f);
  EXPECT_FLOAT_EQ(fields_of_next(s)[0], 7.0f);
  // Other images at the same places are decoded afresh.
  t.tape({crd("NC", {"0.1", "0.2", "0.3"}), crd("X1", {"8", "4", "11", "21"})});
  const CardFields a = fields_of_next(s), b = fields_of_next(s);
  EXPECT_FLOAT_EQ(a[2], 0.3f);
  EXPECT_FLOAT_EQ(b[0], 8.0f);
  EXPECT_FLOAT_EQ(b[3], 21.0f);
}

TEST(SectCards, KeptImagesReadInOrderToTheirEndAndAgainAfterTheRewind) {
  Sect t;
  KorwState& s = t.st();
  t.tape({});  // the unit itself is empty: every record comes from the kept images
  s.cardim.IMG91 = {card80(crd("X1", {"5"})), card80("EJ")};
  s.cardim.NREC91 = {40, 41};
  s.cardim.HAVE91 = true;
  for (int round = 0; round < 2; ++round) {
    RWND91(s);
    CardImage c;
    ASSERT_EQ(RDCARD(s, 91, c), 0);
    EXPECT_EQ(c.id(), "X1");
    EXPECT_EQ(c.recno, 40);
    EXPECT_EQ(c.text.size(), 80u);
    ASSERT_EQ(RDCARD(s, 91, c), 0);
    EXPECT_EQ(c.id(), "EJ");
    EXPECT_EQ(c.recno, 41);
    EXPECT_NE(RDCARD(s, 91, c), 0);
    EXPECT_EQ(s.cardim.IREC91, 2);
  }
}

// The section readers take the kept images in place: each decoded when first read, a later
// profile given the fields of that decoding, a new data set's images decoded afresh.
TEST(SectCards, KeptImagesAreDecodedOnceAndANewDataSetAfresh) {
  Sect t;
  KorwState& s = t.st();
  t.tape({});
  s.cardim.IMG91 = {card80(crd("X1", {"5", "3"})), card80("EJ")};
  s.cardim.NREC91 = {40, 41};
  s.cardim.HAVE91 = true;
  for (int profile = 0; profile < 2; ++profile) {
    RWND91(s);
    Card91 c;
    ASSERT_EQ(RD91(s, c), 0);
    EXPECT_EQ(c.id(), idcode("X1"));
    EXPECT_EQ(c.recno, 40);
    EXPECT_EQ(c.text.data(), s.cardim.IMG91[0].text.data());  // in place, not copied
    CardFields F{};
    FLD91(s, c, F);
    EXPECT_FLOAT_EQ(F[1], 3.0f);
    EXPECT_TRUE(s.cardim.IMG91[0].decoded);
    ASSERT_EQ(RD91(s, c), 0);
    EXPECT_EQ(c.id(), idcode("EJ"));
    EXPECT_NE(RD91(s, c), 0);
  }
  // The next data set's images at the same places.
  s.cardim.IMG91.clear();
  s.cardim.IMG91.push_back(card80(crd("X1", {"6", "9"})));
  RWND91(s);
  Card91 c;
  ASSERT_EQ(RD91(s, c), 0);
  CardFields F{};
  FLD91(s, c, F);
  EXPECT_FLOAT_EQ(F[0], 6.0f);
  EXPECT_FLOAT_EQ(F[1], 9.0f);
}

// A kept image with a field that is not a number stops the run each time it is read: it is
// never marked as decoded.
TEST(SectCards, KeptImageWithABadFieldStopsTheRunEveryTime) {
  Sect t;
  KorwState& s = t.st();
  t.tape({});
  s.cardim.IMG91 = {card80(crd("X1", {"5", "ABC"}))};
  s.cardim.NREC91 = {12};
  s.cardim.HAVE91 = true;
  for (int profile = 0; profile < 2; ++profile) {
    RWND91(s);
    Card91 c;
    ASSERT_EQ(RD91(s, c), 0);
    CardFields F{};
    EXPECT_THROW(FLD91(s, c, F), kor::ProgramStop);
    EXPECT_FALSE(s.cardim.IMG91[0].decoded);
  }
}

// Without kept images the section records come from the unit, decoded as any card.
TEST(SectCards, SectionRecordsFromTheUnitWhenNoImagesAreKept) {
  Sect t;
  KorwState& s = t.st();
  t.tape({crd("X1", {"7", "4"}), crd("GR", {"1", "2"})});
  Card91 c;
  ASSERT_EQ(RD91(s, c), 0);
  EXPECT_EQ(c.id(), idcode("X1"));
  EXPECT_EQ(c.text.size(), 80u);
  CardFields F{};
  FLD91(s, c, F);
  EXPECT_FLOAT_EQ(F[1], 4.0f);
  ASSERT_EQ(RD91(s, c), 0);
  EXPECT_EQ(c.id(), idcode("GR"));
  EXPECT_NE(RD91(s, c), 0);
}

}  // namespace
}  // namespace korw::test
