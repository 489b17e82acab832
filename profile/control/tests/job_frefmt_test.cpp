// Free-format conversion: lines in, card images out; and the id-list search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "profile/control/frefmt.h"

namespace korw {
namespace {

// Cards are compared at the full 80 columns, so a short expected line is filled with blanks on the
// right; resize would also cut a longer one without notice.
std::string pad(std::string s) {
  s.resize(80, ' ');
  return s;
}

const std::string kER = pad("ER");

struct ConvCase {
  const char* name;
  std::vector<std::string> in;
  std::vector<std::string> out;  // without the final ER card
};

// Test listings name a case by its name alone.
void PrintTo(const ConvCase& c, std::ostream* os) { *os << c.name; }

class Conversion : public ::testing::TestWithParam<ConvCase> {};

// The closing ER is added to each expected deck, because the conversion appends one of its own. A
// deck that already types ER therefore ends with two.
TEST_P(Conversion, GivesTheFixedCards) {
  const ConvCase& c = GetParam();
  std::vector<std::string> want;
  for (const auto& l : c.out) want.push_back(pad(l));
  want.push_back(kER);
  EXPECT_EQ(FRFCNV(c.in), want);
}

// A card holds a 2-column id, a first field of 6 columns and then fields of 8, with values set to
// the right. In "X1 1000,,10 20" the value 1000 ends in column 8, the empty field leaves 9 to 16
// blank, and 10 ends in column 24. A ten-digit value fills the first field with six digits and
// puts the other four in the next. Ten values fit on a card: the first GR line has twelve, so 105
// and 50 open a second card, which the next GR line goes on filling.
INSTANTIATE_TEST_SUITE_P(
    Decks, Conversion,
    ::testing::Values(
        ConvCase{"no_control_line_copies_unchanged",
                 {"FR", "T1 free, deck", "*N note", "X1 1000,,10 20", "EJ"},
                 {"T1 free, deck", "X1 1000,,10 20", "EJ"}},
        ConvCase{"empty_field_between_commas",
                 {"*FREE", "X1 1000,,10 20"},
                 {"X1  1000              10      20"}},
        ConvCase{"comma_after_blank_belongs_to_it",
                 {"*F", "X2 1 ,2", "X3 1,,2"},
                 {"X2     1       2", "X3     1               2"}},
        ConvCase{"continued_ground_points",
                 {"*F", "GR 100 0 95 10 90 20 95 30 100 40 105 50", "GR 110 60"},
                 {"GR   100       0      95      10      90      20      95      30     100      40",
                  "GR   105      50     110      60"}},
        ConvCase{"twelve_values_on_a_line_that_does_not_continue",
                 {"*F", "X1 1 2 3 4 5 6 7 8 9 10 11 12"},
                 {"X1     1       2       3       4       5       6       7       8       9      10",
                  "X1    11      12"}},
        ConvCase{"long_value_cut_at_the_field_width",
                 {"*F", "X1 1234567890"},
                 {"X1123456    7890"}},
        ConvCase{"fixed_lines_copied_until_the_next_control_line",
                 {"*F", "X1 1 2", "*FIXED", "X1 3 4", "*FREE", "X1 5 6"},
                 {"X1     1       2", "X1 3 4", "X1     5       6"}},
        ConvCase{"typed_er_gives_two_er_cards", {"*F", "X1 1", "ER"}, {"X1     1", "ER"}},
        ConvCase{"titles_t1_to_t9_are_text",
                 {"*F", "T1 A, B", "T4 C, D", "T9 E F"},
                 {"T1 A, B", "T4 C, D", "T9 E F"}},
        ConvCase{"comment_line_text_in_pieces",
                 {"*F", "C  5.0 THIS IS A COMMENT"},
                 {"C    5.0THIS IS A COMMENT"}},
        ConvCase{"same_id_that_does_not_continue_starts_a_new_card",
                 {"*F", "X1 1 2", "X1 3"},
                 {"X1     1       2", "X1     3"}}),
    [](const auto& i) { return std::string(i.param.name); });

// The list is read as two-character entries and positions count from 1, so AC in ZW FR SF AC ED is
// 4. A failed search leaves the number of entries searched in pos, so the return value, not pos,
// tells whether the id was found.
TEST(IdList, FindsThePositionOrGivesTheCount) {
  int pos = 0;
  EXPECT_TRUE(IDFIND("ZWFRSFACED", 5, "AC", pos));
  EXPECT_EQ(pos, 4);
  EXPECT_FALSE(IDFIND("ZWFRSFACED", 5, "T1", pos));
  EXPECT_EQ(pos, 5);
  EXPECT_FALSE(IDFIND("ZWFRSFACED", 3, "AC", pos));  // only the first three entries
  EXPECT_EQ(pos, 3);
  EXPECT_TRUE(IDFIND("* ", 1, "* ", pos));
}

}  // namespace
}  // namespace korw
