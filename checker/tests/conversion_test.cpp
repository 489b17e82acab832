// Free-format conversion (lines in, TAPE10 card images out), the field scanner, the ED
// options and the field readers with good and bad fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/tests/harness.h"
#include "checker/vetta.h"

namespace vetta {
namespace {

using testing::trimmed;

// Field scanner: every field of a line as (START, END) pairs.
std::vector<std::pair<int, int>> fields_of(const std::string& text) {
  std::vector<std::pair<int, int>> out;
  // NXTFLD keeps its place in s and e: each call goes on from the pair the last one left, so the
  // loop must not touch them in between. Starting both at 0 begins the scan at the left end of the
  // line.
  int s = 0, e = 0;
  for (;;) {
    NXTFLD(text, static_cast<int>(text.size()), s, e);
    // Columns count from 1, so a START of 0 cannot be a field and marks the end of the line. An
    // END of 0 does not end the scan: it marks an empty field, whose START is the column of its
    // comma.
    if (s == 0) break;
    out.emplace_back(s, e);
    if (out.size() > 50) break;  // a scanner that does not advance
  }
  return out;
}

// Blanks and one comma together make a single separator, and a further comma stands for an empty
// field. In "1000,,100" the comma in column 5 ends field 1, the one in column 6 gives {6, 0}, and
// 100 follows as {7, 9}. Later fields keep their numbers only because the empty one is counted.
TEST(Nxtfld, FieldsBetweenBlanksAndCommas) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, int>> want;
  };
  const Case cases[] = {
      {"", {}},
      {"     ", {}},
      {"12 345", {{1, 2}, {4, 6}}},
      {"  12   345  ", {{3, 4}, {8, 10}}},
      {"1000,,100", {{1, 4}, {6, 0}, {7, 9}}},    // empty field: START on the comma
      {"1 ,2", {{1, 1}, {4, 4}}},                 // the comma after blanks separates
      {"1, ,2", {{1, 1}, {4, 0}, {5, 5}}},        // blanks after a comma, then a comma
      {",5", {{1, 0}, {2, 2}}},                   // a leading comma: empty field 1
      {"1,,,2", {{1, 1}, {3, 0}, {4, 0}, {5, 5}}},
      {"7,", {{1, 1}}},                           // a trailing comma adds nothing
  };
  for (const Case& c : cases) EXPECT_EQ(fields_of(c.text), c.want) << "text \"" << c.text << "\"";
}

// Pads a text that is already laid out in card columns. It must not be longer than 80 characters:
// the subtraction is unsigned and would wrap round to a huge count.
std::string card(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

// Converted cards come out padded to 80 columns, while copied lines keep their own length, so the
// wanted lines use card() for the first kind and bare strings for the second. The control lines
// themselves do not reach the output. For a repeating id the last card stays open until another id
// arrives: the first GR line leaves 105 and 50 over, and the next GR line adds 110 and 60 to that
// same card.
TEST(FreeConversion, CardImagesOnTape10) {
  struct Case {
    const char* what;
    std::vector<std::string> in;
    std::vector<std::string> out;
  };
  const Case cases[] = {
      {"without a control line the deck is copied unchanged",
       {"T1 TITLE", "X1 1000 4 10 20", "GR 1 2"},
       {"T1 TITLE", "X1 1000 4 10 20", "GR 1 2"}},
      {"GR with twelve values gives two cards",
       {"*FREE", "GR 100 0 95 10 90 20 95 30 100 40 105 50"},
       {card("GR   100       0      95      10      90      20      95      30     100      40"),
        card("GR   105      50")}},
      {"a repeating id continues over lines of the same id",
       {"*FREE", "GR 100 0 95 10 90 20 95 30 100 40 105 50", "GR 110 60", "EJ"},
       {card("GR   100       0      95      10      90      20      95      30     100      40"),
        card("GR   105      50     110      60"), "EJ"}},
      {"two commas leave field 2 blank",
       {"*FREE", "X1 1000,,100"}, {card("X1  1000             100")}},
      {"only the first eight characters of a long field, six in field 1",
       {"*FREE", "X1 12345678 123456789"}, {card("X112345612345678")}},
      {"fields after the tenth of a one-card id are ignored",
       {"*FREE", "X1 1 2 3 4 5 6 7 8 9 10 11 12"},
       {card("X1     1       2       3       4       5       6       7       8       9      10")}},
      {"text ids, FR and unknown ids are copied, *FIXED switches off",
       {"*FREE", "T1 A B,C", "FR", "ER", "QQ 1 2", "*FIXED", "X1 1 2"},
       {"T1 A B,C", "FR", "ER", "QQ 1 2", "X1 1 2"}},
      {"a control line other than FREE switches off",
       {"*FREE", "J2 1", "*F", "J2 1"}, {card("J2     1"), "J2 1"}},
      {"C card: first field, then the text from the second field on",
       {"*FREE", "C  3  RIVER  MILE 1", "C"},
       {card("C      3RIVER  MILE 1"), card("C")}},
      {"blank id: no field gives an empty card, anything else is copied",
       {"*FREE", "  ", "   X"}, {std::string(80, ' '), "   X"}},
      {"SC is converted as a one-card record",
       {"*FREE", "SC 1.024 .5 0 5 6 0 100 1.1 90 89.5"},
       {card("SC 1.024      .5       0       5       6       0     100     1.1      90    89.5")}},
      {"an empty field of a repeating id keeps its place",
       {"*FREE", "QT 2,,500"}, {card("QT     2             500")}},
  };
  for (const Case& c : cases) EXPECT_EQ(convert_free_deck(c.in), c.out) << c.what;
}

// The J1 line shows why empty fields must count: its four leading commas are the empty fields 1 to
// 4, 0 is field 5, two more commas leave 6 and 7 empty, and 1000 and 100 land in fields 8 and 9.
TEST(FreeConversion, WholeRunChecksTheConvertedDeck) {
  // An FR deck is checked on its fixed-field copy: a field that lands in the wrong place
  // would show as a read error or an order error.
  const std::vector<std::string> deck = {
      "FR", "*FREE", "T1 FREE", "T3 FORMAT", "J1 ,,,,0,,,1000,100", "J2 1", "NC .035 .035 .03",
      "X1 1000,4,10,20", "GR 110 0 100 10 100 20 110 30", "EJ", "ER"};
  // This deck has no ED card, so the listing is on; summary() cuts it away and leaves the heading
  // and what follows.
  const auto rep = testing::summary(testing::check_deck(deck));
  const std::vector<std::string> want = {"1SUMMARY OF ERRORS", "0", " T1 FREE", " T3 FORMAT"};
  EXPECT_EQ(rep, want);
}

// The text starts at card column 3, so a column is its string index plus 3: the NO at index 4
// stands in columns 7-8. The three options take effect together or not at all. In the row with ABC
// both NOs are well formed, yet the bad field 3 leaves all three values as they were.
TEST(EdOptions, ListingEchoAndElevation) {
  struct Case {
    std::string text;  // card columns 3-80
    bool listing, echofmt;
    float elev;
  };
  const Case cases[] = {
      {"", true, true, 150.0f},
      {"    NO", false, true, 150.0f},             // columns 7-8
      {"            NO", true, false, 150.0f},     // columns 15-16
      {"    NO      NO     20.", false, false, 20.0f},
      {"               -5.", true, true, 150.0f},  // not > 0: stays
      {"    NO      NO    ABC", true, true, 150.0f},  // unreadable field 3: no effect
      {"    no", true, true, 150.0f},
  };
  for (const Case& c : cases) {
    // Set afresh for each row to the values an ED card without options leaves standing, so a row
    // that changes nothing can be told from one that does.
    bool listing = true, echofmt = true;
    float elev = 150.0f;
    EDCHK(c.text, listing, echofmt, elev);
    EXPECT_EQ(listing, c.listing) << c.text;
    EXPECT_EQ(echofmt, c.echofmt) << c.text;
    EXPECT_FLOAT_EQ(elev, c.elev) << c.text;
  }
}

// Field 1 is six columns wide and the others eight. Blank fields read as 0. A failed read must
// leave no partial result: in the row with 1.2.3 the 1 in field 1 is readable, but zeros are
// wanted throughout.
TEST(FieldReaders, GoodAndBadFields) {
  struct Case {
    std::string text;
    bool ok;
    std::array<float, 10> f;
  };
  const Case cases[] = {
      {"", true, {}},
      {"  1000     4.0  1.5E2      -3", true, {1000, 4, 150, -3}},
      {"   100     100", true, {100, 100}},
      {"1000.5    12.5", true, {1000.5f, 12.5f}},
      {"     1       2       3       4       5       6       7       8       9      10", true,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"  ABC", false, {}},
      {"     1    1.2.3", false, {}},
      {"     1    1E99", false, {}},  // beyond single precision
  };
  for (const Case& c : cases) {
    std::array<float, 10> F{};
    EXPECT_EQ(read_fields(c.text, F), c.ok) << c.text;
    // Rows that list fewer than ten values are filled up with zeros, so this also checks that the
    // blank fields at the end read as 0.
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(F[i], c.f[i]) << c.text << " field " << i + 1;
  }
  float v = 0.0f;
  // Only the first six columns are read, so text after them does no harm. The comma in the next
  // call lies inside those six and makes the field unreadable; it separates fields only in free
  // format.
  EXPECT_TRUE(read_field1("    12 THE REST IS TEXT", v));
  EXPECT_FLOAT_EQ(v, 12.0f);
  EXPECT_FALSE(read_field1(" 1,2  ", v));
}

// INTF cuts toward zero and NINTF rounds halves away from zero, on both sides of 0. Values beyond
// the int range must be held at its ends, because C++ leaves such a float conversion undefined.
TEST(FieldReaders, IntegerPartsStayInRange) {
  EXPECT_EQ(INTF(2.9f), 2);
  EXPECT_EQ(INTF(-2.9f), -2);
  EXPECT_EQ(INTF(1.0e20f), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so the lowest value has no
  // plain int literal.
  EXPECT_EQ(INTF(-1.0e20f), -2147483647 - 1);
  EXPECT_EQ(NINTF(2.5f), 3);
  EXPECT_EQ(NINTF(-2.5f), -3);
}

// A checker that reads its card with RDFLD, as the record checkers do.
void read_j6_like(Vetta& v) {
  // F and err are dropped on purpose: RDFLD writes the finding itself, and the test looks only at
  // the report.
  std::array<float, 10> F{};
  bool err = false;
  RDFLD(v, v.card, F, err);
}

TEST(FieldReaders, ReadFormatErrorShowsTheCard) {
  CheckTable table;
  // Only NC gets this reader, so the finding on the J6 card has to come from elsewhere in the run.
  // The NC card fails on .O30, which has a letter O in place of a zero.
  table.add("NC", read_j6_like);
  const std::vector<std::string> deck = {
      "ED    NO", "T1 A", "T3 B", "J1                                    0.                   1000.    100.",
      "J6    XX", "NC  .035    .035    .O30", "X1  1000", "EJ", "ER"};
  const auto rep = testing::check_deck(deck, &table);
  // Each finding is the echoed card, the message and an empty line. The NC finding carries no
  // section number and is not held back for the X1 card.
  const std::vector<std::string> want = {
      " T1 A", " T3 B",
      " J6    XX", " - ERROR - READ FORMAT ERROR", "",
      " NC  .035    .035    .O30", " - ERROR - READ FORMAT ERROR", ""};
  EXPECT_EQ(rep, want);
}

}  // namespace
}  // namespace vetta
