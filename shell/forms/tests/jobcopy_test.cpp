// Work copies of the single, floodway and multiple-profile runs, line for line.
#include "shell/forms/jobcopy.h"

#include <gtest/gtest.h>

#include "shell/forms/runctl.h"
#include "shell/forms/tests/forms_fixture.h"

namespace {

using forms_test::card;
using forms_test::join;
using forms_test::two_sections;
using vistra::kReviewJ3;

// The four J3 records of the shell in their order, as a vector that join can take.
std::vector<std::string> j3s() { return {kReviewJ3[0], kReviewJ3[1], kReviewJ3[2], kReviewJ3[3]}; }

TEST(SingleCopy, SelectedProfileWithShellJobRecords) {
  // Three profiles on QT fields 2 to 4; the second is selected. Every title of the deck
  // goes to the first T1, the deck's own J3 is dropped, the selected profile's J1 stands
  // first with the shell's J2 (the rest of the deck's J2 from column 25 kept).
  const std::string j2 = card("J2", {"1", "", "", "", "", "0.9"});
  // The J2 records differ in field 6 (0.9 and 0.85) and the second J1 has a slope on field 5, so
  // values taken from the wrong profile would show.
  const auto deck = join({{"T1      QT DECK", "T2      TWO", "TW      WORK TITLE", card("J1", {"", "2"}), j2,
                           card("J3", {"38"}), card("QT", {"3", "1000", "1500", "2000"})},
                          two_sections(),
                          {"EJ", "T1      SECOND", card("J1", {"", "3", "", "", "0.002"}),
                           card("J2", {"2", "", "", "", "", "0.85"}), "T1      THIRD", card("J1", {"", "4"}),
                           card("J2", {"-1"}), "ER"}});
  // Profile numbers count from 1; 0 as the last argument means that there is no floodway profile.
  const vistra::JobCopy c = vistra::single_or_floodway_copy(deck, 2, 0);
  ASSERT_TRUE(c.ok);
  const std::string j2_second = card("J2", {"2", "", "", "", "", "0.85"});
  // The shell's J2 literal fills columns 1 to 24, that is fields 1 to 3, so substr(24) continues
  // with field 4 of the selected profile's own J2. The titles come first, with TW after every T1
  // and T2, and the jobs after EJ are gone.
  EXPECT_EQ(c.lines, join({{"T1      QT DECK", "T2      TWO", "T1      SECOND", "T1      THIRD", "TW      WORK TITLE",
                            card("J1", {"", "3", "", "", "0.002"}), "J2    -1              -1" + j2_second.substr(24)},
                           j3s(),
                           {card("QT", {"3", "1000", "1500", "2000"})},
                           two_sections(),
                           {"EJ", "ER"}}));
  ASSERT_EQ(c.values.size(), 1u);
  // This is J1 field 2, the QT field of the selected profile: profile 2 stands on field 3.
  EXPECT_EQ(c.values[0].j1_inq, 3);
  EXPECT_FLOAT_EQ(float(c.values[0].j1_f5), 0.002f);
  EXPECT_FLOAT_EQ(float(c.values[0].j2_f6), 0.85f);
}

TEST(SingleCopy, MissingJ2GoesRightAfterJ1) {
  const std::string j1 = card("J1", {"", "", "", "", "0.", "", "", "2200.", "103."});
  // Run without and with a J6 after the J1: the added J2 and the J3 records must go between the
  // two, not after the last job record.
  for (bool j6 : {false, true}) {
    SCOPED_TRACE(j6);
    std::vector<std::string> deck = {"T1      NO J2", j1};
    if (j6) deck.push_back(card("J6", {"1"}));
    deck.push_back(card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"}));
    deck = join({deck, two_sections(), {"EJ", "ER"}});
    const vistra::JobCopy c = vistra::single_or_floodway_copy(deck, 1, 0);
    ASSERT_TRUE(c.ok);
    // With no J2 in the deck there is nothing to keep from column 25 on, so the literal stands
    // alone.
    std::vector<std::string> want = join({{"T1      NO J2", j1, "J2    -1              -1"}, j3s()});
    if (j6) want.push_back(card("J6", {"1"}));
    want = join({want, {card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"})}, two_sections(), {"EJ", "ER"}});
    EXPECT_EQ(c.lines, want);
  }
}

TEST(FloodwayCopy, EndsWithTheFloodwayProfile) {
  const auto deck = forms_test::floodway_deck();
  const vistra::JobCopy c = vistra::single_or_floodway_copy(deck, 1, 2);
  ASSERT_TRUE(c.ok);
  const std::string j2 = card("J2", {"1", "", "", "", "", "0.8"});
  const std::string j2fw = card("J2", {"-1", "", "", "", "", "0.8"});
  // The first job has 1 in J2 field 1 and the shell's J3 records. The floodway job after EJ has 15
  // there; only its first 8 columns are replaced, so the deck's fields 2 onward stay. Its title
  // appears twice, among the leading titles and again before its own J1.
  EXPECT_EQ(c.lines, join({{"T1      FLOODWAY DECK", "T1      FLOODWAY PROFILE", card("J1", {"", "2"}),
                            "J2     1              -1" + j2.substr(24)},
                           j3s(),
                           {card("QT", {"2", "1000", "1000"}), card("ET", {"", "", "10.4"})},
                           two_sections(),
                           {"EJ", "T1      FLOODWAY PROFILE", card("J1", {"", "3"}), "J2    15" + j2fw.substr(8), "ER"}}));
  // One entry for each profile, the 1% profile first and the floodway profile second.
  ASSERT_EQ(c.values.size(), 2u);
  EXPECT_EQ(c.values[1].j1_inq, 3);
  EXPECT_FLOAT_EQ(float(c.values[1].j2_f6), 0.8f);
}

TEST(MultipleCopy, JobListByKindAndTheShellsJ2Literals) {
  const auto deck = forms_test::four_profiles();
  // This part is the same for each selection starting with profile 1. The deck has J6 before J2,
  // but the copy puts J2, J3 and J5 ahead of it, and QT keeps all four discharges even when fewer
  // are run.
  const std::vector<std::string> head = join({{"T1      FOUR PROFILES", card("J1", {"", "2"}), "J2     1              -1",
                                               "J3    38       1       4      10", "J5   -10     -10", card("J6", {"1"}),
                                               card("QT", {"4", "100", "200", "300", "400"})},
                                              two_sections(),
                                              {"EJ"}});
  // J2 field 1 is 1 for the first job, 15 for the last and the running number between. With
  // profiles 1, 2 and 4 the jobs get 1, 2 and 15, and profile 3 leaves no record behind.
  struct Case {
    std::vector<int> profiles;
    std::vector<std::string> tail;
  } cases[] = {
      {{1, 2}, {"T1      P2", card("J1", {"", "3"}), "J2    15             -1", "ER"}},
      {{1, 2, 4},
       {"T1      P2", card("J1", {"", "3"}), "J2     2              -1", "T1      P4", card("J1", {"", "5"}),
        "J2    15              -1", "ER"}},
      {{1, 2, 3, 4},
       {"T1      P2", card("J1", {"", "3"}), "J2     2              -1", "T1      P3", card("J1", {"", "4"}),
        "J2     3              -1", "T1      P4", card("J1", {"", "5"}), "J2    15             -1", "ER"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.profiles.size());
    const vistra::JobCopy c = vistra::multiple_copy(deck, k.profiles);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.lines, join({head, k.tail}));
    ASSERT_EQ(c.values.size(), k.profiles.size());
    // Profile p of this deck is on QT field p + 1, so profile 4 must give 5.
    EXPECT_EQ(c.values.back().j1_inq, k.profiles.back() + 1);
  }
  // Guards the literals of this test, which look alike: the last J2 ends in column 23 for two or
  // four profiles and in column 24 for three. Changing the blanks in the table breaks the
  // line-for-line comparison.
  EXPECT_EQ(std::string("J2    15             -1").size(), 23u);
  EXPECT_EQ(std::string("J2    15              -1").size(), 24u);
}

TEST(JobCopies, ProfilesOnTheirJ1FieldEight) {
  // pjob_multi gives its discharges on J1 field 8, field 2 blank: each selection is its own
  // profile.
  std::vector<std::string> deck;
  vistra::read_deck(vistra_test::source("examples/pjob_multi.dat"), deck);
  const std::vector<std::string> sections = {deck.begin() + 4, deck.begin() + 9};
  const vistra::JobCopy single = vistra::single_or_floodway_copy(deck, 3, 0);
  ASSERT_TRUE(single.ok);
  // The titles of all three profiles are kept, but only the J1 of the third, deck[14], goes into
  // the copy.
  EXPECT_EQ(single.lines, join({{deck[0], deck[1], deck[10], deck[13], deck[14], "J2    -1              -1"}, j3s(),
                                sections, {"EJ", "ER"}}));
  const vistra::JobCopy multi = vistra::multiple_copy(deck, {1, 2, 3});
  ASSERT_TRUE(multi.ok);
  EXPECT_EQ(multi.lines, join({{deck[0], deck[1], deck[2], "J2     1              -1", "J3    38       1       4      10",
                                "J5   -10     -10"},
                               sections,
                               {"EJ", deck[10], deck[11], "J2     2              -1", deck[13], deck[14],
                                "J2    15              -1", "ER"}}));
}

TEST(JobCopies, Refusals) {
  // The sections run straight into ER, so the end of the first job cannot be found.
  const auto no_ej = join({{"T1      X", card("J1", {"", "", "", "", "", "", "", "100"})}, two_sections(), {"ER"}});
  EXPECT_EQ(vistra::single_or_floodway_copy(no_ej, 1, 0).message, std::vector<std::string>{"No EJ card found."});
  EXPECT_EQ(vistra::multiple_copy(forms_test::four_profiles(), {1, 2}).ok, true);

  std::vector<std::string> many = {"T1      X", card("J1", {"", "", "", "", "", "", "", "100"})};
  // The J1 and 19 J6 records make 20 job records, one more than the limit of 19.
  for (int k = 0; k < 19; ++k) many.push_back(card("J6", {"1"}));
  many = join({many, two_sections(), {"EJ", "ER"}});
  const vistra::JobCopy c = vistra::single_or_floodway_copy(many, 1, 0);
  EXPECT_FALSE(c.ok);
  EXPECT_EQ(c.message.at(0), "The selected profile has more than 19 job records (J1 to J6).");

  // The first section number passes; the second, -1.E5, is read as a number and shown in the
  // message as -100000.
  auto wide = join({{"T1      X", card("J1", {"", "", "", "", "", "", "", "100"}), card("X1", {"1.", "4"})},
                    {card("X1", {"-1.E5", "4"}), "EJ", "ER"}});
  const vistra::JobCopy w = vistra::single_or_floodway_copy(wide, 1, 0);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.message.at(0), "SECNO: -100000 cannot be printed in the KOR-W output file.");
}

}  // namespace
