// Moving, typing, locating, finding and changing, wild characters and the zone.
#include <gtest/gtest.h>

#include "editor/cmd_common.h"
#include "editor/tests/cmd_session.h"

using miro_test::edit;
using miro_test::Edit;
using miro_test::expect_texts;
using miro_test::TextCase;
using miro_test::lines;

namespace {

const std::string kDeck = lines({"T1 ALPHA", "X1 ABC 1", "GR B 20", "NC ABC B", "X1 AB", "EJ"});

std::string number_line(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%8d", n);
  return b;
}

}  // namespace

TEST(Locate, OperandsAndConjunctions) {
  struct Case {
    const char* cmds;   // typed from the top of the file; PL follows
    int line;           // the current line then
    const char* message;
  } cases[] = {
      {"L /ABC", 2, nullptr},               // closing delimiter omitted
      {"L /ABC/ 2", 4, nullptr},            // the second line holding it
      {"L /ALPHA/ OR /GR/\nL", 3, nullptr}, // either string; L alone repeats from slot L
      {"L /ABC/ AND /C 1/", 2, nullptr},
      {"L /AB/ NOT /ABC/", 5, nullptr},
      {"N\nLE /ABC/", 3, nullptr},          // the next line without ABC
      {"LE /A/ OR /B/", 6, nullptr},        // neither A nor B
      {"LE /A/ AND /B/", 0, "ILLEGAL USE OF COMMAND"},
      {"L /A/ XOR /B/", 0, "ILLEGAL USE OF DELIMITERS"},
      {"L /A/ OR /B", 0, "ILLEGAL USE OF DELIMITERS"},
      {"L //", 0, "NO DELIMITER"},
      {"L /ZZZ/", 6, "NOT FOUND"},          // the last line becomes current
      {"L /ABC/ *", 6, nullptr},            // every one, then the end
      {"B\n-L /ABC/", 4, nullptr},          // backwards from the end
      {"Z 10 12\nL /ABCD/", 0, "ILLOGICAL LOCATE WITH ZONE SETTINGS"},
      {"Z 7 8\nL /B/", 4, nullptr},         // only columns 7-8 are searched
  };
  for (const Case& c : cases) {
    Edit e = edit(kDeck, std::string(c.cmds) + "\nPL\n");
    SCOPED_TRACE(c.cmds);
    std::vector<std::string> pl = e.after("PL");
    ASSERT_FALSE(pl.empty());
    EXPECT_EQ(pl[0], number_line(c.line));
    if (c.message) {
      EXPECT_TRUE(e.shows(c.message));
    }
  }
}

TEST(Locate, TypesEachLineFoundAndMarksTheEnd) {
  Edit e = edit(kDeck, "L /ABC/ 5\n");
  std::vector<std::string> shown = e.after("L /ABC/ 5");
  EXPECT_EQ(shown, (std::vector<std::string>{"X1 ABC 1", "NC ABC B", "EOT.."}));
  Edit r = edit(kDeck, "B\n-L /QQ/\n");
  EXPECT_EQ(r.after("-L"), (std::vector<std::string>{"NOT FOUND", "TOF.."}));
}

TEST(Find, ColumnsOfTheOperand) {
  // "F" with three blanks before X: X in column 4, whatever else the line holds.
  std::string deck = lines({"ABCDEF", "ABCXEF", "QQQXQQ", "QQQYQQ"});
  EXPECT_EQ(edit(deck, "F    X\nPL\n").after("PL")[0], number_line(2));
  EXPECT_EQ(edit(deck, "N 2\nFE    X\nPL\n").after("PL")[0], number_line(4));
  EXPECT_EQ(edit(deck, "F Q  X\nPL\n").after("PL")[0], number_line(3));
  Edit e = edit(deck, "F    Z\nPL\n");
  EXPECT_TRUE(e.shows("NOT FOUND"));
  EXPECT_EQ(e.after("PL")[0], number_line(4));
  EXPECT_TRUE(edit(deck, "F\n").shows("EMPTY STRING"));
  // F alone repeats the last find.
  EXPECT_EQ(edit(deck, "F    X\nF\nPL\n").after("PL")[0], number_line(3));
}

TEST(Change, CountsOccurrencesAndZone) {
  std::string deck = lines({"AAA A", "BAB", "CCC"});
  const TextCase cases[] = {
      {"N\nC /A/X/ * *", "XXX X\nBXB\nCCC\n", nullptr},
      {"N\nC /A/X/ 1 2", "AXA A\nBAB\nCCC\n", nullptr},
      {"N\nC /A/X/", "XAA A\nBAB\nCCC\n", nullptr},
      {"N\nC //X/", "XAAA A\nBAB\nCCC\n", nullptr},      // insert at the zone start
      {"N\nC /AA//", "A A\nBAB\nCCC\n", nullptr},        // delete
      {"N\nC /A/XY/ 2", "XYAA A\nBXYB\nCCC\n", nullptr},
      {"N\nC /Q/X/", "AAA A\nBAB\nCCC\n", "CANNOT FIND Q"},
      {"N\nC /A/X/ Z", "AAA A\nBAB\nCCC\n", "INVALID OPERAND"},
      {"C", "AAA A\nBAB\nCCC\n", "NO DELIMITER!"},
      {"Z 2 3\nN\nC /A/X/ 1 *", "AXX A\nBAB\nCCC\n", nullptr},
      {"Z 2 3\nN\nC /AAAA/X/", "AAA A\nBAB\nCCC\n", "ILLOGICAL CHANGE WITH ZONE SETTINGS"},
      {"B\n-C /C/Z/ 3", "AAA A\nBAB\nZCC\n", nullptr},   // backwards from the last line
      {"N\nC /A/X/\nN\nC", "XAA A\nBXB\nCCC\n", nullptr}, // C alone: slot C
      {"N\nA /A/-/ 1 *", "A-A-A- A-\nBAB\nCCC\n", nullptr},
      {"N\nBE /A/-/ 2 2", "A-AA A\nBAB\nCCC\n", nullptr},  // BAB has no second A
      {"N\nBE /A/-/ 2", "-AAA A\nB-AB\nCCC\n", nullptr},
      {"N\nA /Q/-/", "AAA A\nBAB\nCCC\n", "CANNOT FIND Q"},
      {"N\nCW /A?A/X/", "X A\nBAB\nCCC\n", nullptr},
      {"N 2\nCW /B*B/X/", "AAA A\nX\nCCC\n", nullptr},
      {"N\nCW /*A/X/", "XAA A\nBAB\nCCC\n", nullptr},     // from column 1, the shortest run
      {"N\nCW /A/X?/", "AAA A\nBAB\nCCC\n", "ILLEGAL USE OF WILD CHARACTERS"},
  };
  expect_texts(deck, cases);
}

TEST(Change, TextPushedPastTheLineSizeIsLost) {
  Edit e = edit(lines({"ABCDEFGHIJ"}), "N\nC /C/123/\n", {"S=10"});
  EXPECT_EQ(e.text, "AB123DEFGH\n");
}

TEST(WildCharacters, PatternPiecesAndMatches) {
  miro::ScriptKeys k;
  std::ostringstream o;
  miro::Editor ed(k, o);
  auto match = [&](const std::string& text, const std::string& pat) {
    int f = 0, l = 0;
    bool ok = miro::WLDMAT(text, 1, int(text.size()), miro::WLDPRS(ed, pat), f, l);
    return ok ? std::to_string(f) + "-" + std::to_string(l) : std::string("none");
  };
  EXPECT_EQ(miro::WLDPRS(ed, "AB**C?D").size(), 5u);  // AB, *, C, ?, D
  EXPECT_EQ(match("XXABCYY", "A?C"), "3-5");
  EXPECT_EQ(match("XXABQQCYYC", "A*C"), "3-7");      // the shortest run
  EXPECT_EQ(match("XXABQQ", "*Q"), "1-5");           // from column 1
  EXPECT_EQ(match("XXABQQ", "B*"), "4-6");           // the rest of the text
  EXPECT_EQ(match("XXABQQ", "Z*"), "none");
  EXPECT_EQ(match("AXBAYC", "A?C"), "4-6");          // a later start
}

TEST(WildCharacters, DefineAndLocate) {
  Edit e = edit(kDeck, "DW # %\nLW /A#C/\nPL\nDW ab\n");
  EXPECT_TRUE(e.shows("SINGLE WILD CHARACTER = #   MULTIPLE WILD CHARACTER = %"));
  EXPECT_EQ(e.after("PL")[0], number_line(2));
  EXPECT_TRUE(e.shows("ILLEGAL DEFINE WILD CHARACTERS COMMAND"));
  Edit f = edit(kDeck, "LW /G*0/\nPL\nDW\n");
  EXPECT_EQ(f.after("PL")[0], number_line(3));
  EXPECT_TRUE(f.shows("SINGLE WILD CHARACTER = ?   MULTIPLE WILD CHARACTER = *"));
}

TEST(Moving, LinesMarkersAndTyping) {
  struct Case {
    const char* cmds;
    std::vector<std::string> shown;  // screen lines after the last command
  } cases[] = {
      {"N 2", {"X1 ABC 1"}},
      {"N 9", {"EJ", "EOT.."}},
      {"N 0", {"INVALID LINES"}},
      {"B", {"EJ", "EOT.."}},
      {"T", {"TOF.."}},
      {"B\nU 2", {"NC ABC B"}},
      {"N\nU 5", {"TOF.."}},
      {"B\nU /ABC/", {"NC ABC B"}},
      {"B\nU /QQ/", {"NOT FOUND"}},
      {"G 3", {"GR B 20"}},
      {"G 99", {"EJ", "EOT.."}},
      {"G", {"NO LINE NUMBER REQUESTED"}},
      {"G 0", {"INVALID LINE NUMBER"}},
      {"TY 2", {"T1 ALPHA", "X1 ABC 1"}},
      {"G 5\nTY 5", {"X1 AB", "EJ", "EOT.."}},
      {"B\n-TY 2", {"EJ", "X1 AB"}},
      {"-TY", {"TOF.."}},
      {"G 3\nTY A\nPL", {number_line(3)}},  // TY A leaves the current line
      {"LN\nG 2\nTY 2", {"     2: X1 ABC 1", "     3: GR B 20"}},
      {"LN\nTY A", {"     1: T1 ALPHA", "     2: X1 ABC 1", "     3: GR B 20", "     4: NC ABC B",
                    "     5: X1 AB", "     6: EJ"}},
      {"G 2\n.N", {}},                      // "." turns verify off for one command
      {"V OFF\nN", {}},
      {"Z 0 5", {"INVALID ZONE"}},
      {"Z 3 81", {"INVALID ZONE"}},
      {"Z 5-7\nZ", {"  5-  7   SINGLE WILD CHARACTER = ?   MULTIPLE WILD CHARACTER = *"}},
      {"SC MAYBE", {"ILLEGAL CONTROL CHARACTERS COMMAND"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmds);
    std::string cmds = c.cmds;
    std::string last = cmds.substr(cmds.rfind('\n') == std::string::npos ? 0 : cmds.rfind('\n') + 1);
    Edit e = edit(kDeck, cmds + "\n");
    EXPECT_EQ(e.after(last), c.shown);
  }
}

TEST(Typing, ColumnScaleAndControlCharacters) {
  Edit e = edit(lines({"A\x01" "B"}), "LN\nCL\nSC ON\nN\nTY\n", {"S=25"});
  std::vector<std::string> scale = e.after("CL");
  ASSERT_EQ(scale.size(), 2u);
  EXPECT_EQ(scale[0], "                 1         2");
  EXPECT_EQ(scale[1], "        1234567890123456789012345");
  std::vector<std::string> ty = e.after("TY");
  ASSERT_EQ(ty.size(), 2u);
  EXPECT_EQ(ty[0], "     1: A^B");
  EXPECT_EQ(ty[1], "         A");
}

TEST(ShortMemory, SlotsShowTheLastOperands) {
  Edit e = edit(kDeck, "L /GR/\nC /B/Q/\n=L\n=C\n=A\n");
  EXPECT_TRUE(e.shows(" L /GR/"));
  EXPECT_TRUE(e.shows(" C /B/Q/"));
  EXPECT_TRUE(e.shows("NO SHORT MEMORY DEFINED"));
}

TEST(Counts, SignsAndBlanksAsTheIntegerScannerReadsThem) {
  // The count is the operand word (up to the next blank or comma) read by the integer
  // scanner: "+-1" is -1, a sign alone is 0, a letter is no integer.
  struct Case {
    const char* start;  // moves to the line the command starts from
    const char* cmd;
    int line;           // the current line afterwards (PL)
    const char* message;
  } cases[] = {
      {"G 3", "N +-1", 3, "INVALID LINES"}, {"G 3", "N - 2", 3, "INVALID LINES"},
      {"G 3", "N + 3", 3, "INVALID LINES"}, {"G 3", "N 2", 5, nullptr},
      {"G 3", "N x", 4, nullptr},  // not an integer: one line
      {"G 5", "U +-1", 5, "INVALID LINES"}, {"G 5", "U - 2", 5, "INVALID LINES"},
      {"G 5", "U + 3", 5, "INVALID LINES"}, {"G 5", "U 2", 3, nullptr},
      {"G 5", "U x", 5, "NO DELIMITER"},  // a delimited string without text
      {"T", "G +-1", 0, "INVALID LINE NUMBER"}, {"T", "G - 2", 0, "INVALID LINE NUMBER"},
      {"T", "G + 3", 0, "INVALID LINE NUMBER"}, {"T", "G 2", 2, nullptr},
      {"T", "G x", 0, "INVALID LINE NUMBER"},
      {"G 3", "DE +-1", 3, "INVALID OPERAND"}, {"G 3", "DE - 2", 3, "INVALID OPERAND"},
      {"G 3", "DE + 3", 3, "INVALID OPERAND"}, {"G 3", "DE x", 3, "INVALID OPERAND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    Edit e = edit(kDeck, std::string(c.start) + "\n" + c.cmd + "\nPL\n");
    std::vector<std::string> pl = e.after("PL");
    ASSERT_FALSE(pl.empty());
    EXPECT_EQ(pl[0], number_line(c.line));
    if (c.message) {
      EXPECT_EQ(e.after(c.cmd), std::vector<std::string>{c.message});
    }
    if (std::string(c.cmd).rfind("DE", 0) == 0) {
      EXPECT_EQ(e.text, kDeck);
    }
  }
  Edit de = edit(kDeck, "G 3\nDE 2\nPL\n");
  EXPECT_EQ(de.text, lines({"T1 ALPHA", "X1 ABC 1", "X1 AB", "EJ"}));
  EXPECT_EQ(de.after("PL"), std::vector<std::string>{number_line(3)});
}
