// Input and editing of lines: I and input mode, R, DE, O, AL, CU/SP, the column commands,
// TR and continuation lines.
#include <gtest/gtest.h>

#include "editor/cmd_common.h"
#include "editor/tests/cmd_session.h"

using miro_test::edit;
using miro_test::Edit;
using miro_test::expect_texts;
using miro_test::TextCase;
using miro_test::lines;

namespace miro {
std::string apply_template(std::string_view line, std::string_view tpl, int S);
}

namespace {
const std::string kDeck = lines({"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"});
}

TEST(Input, TextAndInputMode) {
  // "I" with two blanks keeps one leading blank.
  EXPECT_EQ(edit(kDeck, "N\nI  ABC\n").text, lines({"ABCDEFGHIJ", " ABC", "KLMNOPQRST", "UVWXYZ"}));
  // Input mode: an empty line inserts a blank line, "$$$" ends it and is not inserted.
  Edit e = edit(kDeck, "B\nI\nONE\n\nTWO\n$$$\nTY\n");
  EXPECT_EQ(e.text, lines({"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ", "ONE", "", "TWO"}));
  EXPECT_EQ(e.after("TY"), (std::vector<std::string>{"TWO"}));
  // At the head the lines go first; "$$$" with text in columns 4-6 is a line.
  EXPECT_EQ(edit(kDeck, "I\n$$$X\n$$$\n").text,
            lines({"$$$X", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ"}));
  // Tabs expand with the default stops 1, 7, 10, ... and the tab character ">".
  EXPECT_EQ(edit("", "I A>B>C\n").text, "A     B  C\n");
  EXPECT_EQ(edit("", "TA 3\nI A>B>C\n").text, "A B\n");
  // A continuation character joins the next typed line at its column.
  EXPECT_EQ(edit("", "TE C=&\nI AB&\nCD\nI\nXY&\nZ\n$$$\n").text, lines({"ABCD", "XYZ"}));
}

TEST(Replace, DeleteAndOverlay) {
  const TextCase cases[] = {
      {"N\nR NEW", lines({"NEW", "KLMNOPQRST", "UVWXYZ"}), nullptr},
      {"N 2\nDE", lines({"ABCDEFGHIJ", "UVWXYZ"}), nullptr},
      {"N\nDE 2", lines({"UVWXYZ"}), nullptr},
      {"N\nDE *", "", nullptr},
      {"DE", kDeck, "CANNOT DELETE LINE 0"},
      {"N\nDE 0", kDeck, "INVALID OPERAND"},
      {"N\n-DE", kDeck, "(-DE)  CURRENTLY ILLEGAL COMMAND"},
      {"N\nO   x y", lines({"ABxDyFGHIJ", "KLMNOPQRST", "UVWXYZ"}), nullptr},
      {"N 2\nTR 3 *", lines({"ABCDEFGHIJ", "KLM", "UVW"}), nullptr},
      {"N\nTR 10", kDeck, "INVALID TRUNCATE COMMAND"},
      {"N\nTR 3 4 5", kDeck, "INVALID TRUNCATE COMMAND"},
  };
  expect_texts(kDeck, cases, {"S=10"});
  // DE * at the first line empties the file and shows the end marker.
  Edit e = edit(kDeck, "N\nDE *\n");
  EXPECT_EQ(e.after("DE *"), (std::vector<std::string>{"EOT.."}));
  EXPECT_EQ(edit(kDeck, "N 2\nDE 5\n").after("DE 5"), (std::vector<std::string>{"ABCDEFGHIJ", "EOT.."}));
}

TEST(Alter, TemplatesColumnByColumn) {
  struct Case {
    const char* tpl;
    const char* result;
  } cases[] = {
      {"##@", "  DEFGHIJ"},         // blanks columns 1-2, deletes column 3
      {"  xy", "ABxyEFGHIJ"},       // other characters replace
      {"  %'12'", "AB12CDEFGHIJ"},  // insert before column 3, the template stays aligned
      {"  %/12/ @", "AB12CDEFGHJ"}, // ... so the @ under column 9 deletes I
      {"  %% @", "AB  CDEGHIJ"},    // two % and a blank insert two blanks
      {"  % ", "AB CDEFGHIJ"},
      {"  %'", "ABCDEFGHIJ"},       // no closing delimiter: nothing
      {"", "ABCDEFGHIJ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tpl);
    std::string r = miro::apply_template("ABCDEFGHIJ", c.tpl, 12);
    EXPECT_EQ(r.substr(0, size_t(miro::lnblnk(r))), c.result);
  }
  EXPECT_EQ(miro::apply_template("ABCDEFGHIJ", "%'XYZ'", 10), "XYZABCDEFG");  // cut at S
  // Through the command: the template line is read after the line is typed.
  Edit e = edit(kDeck, "N\nAL 2\n##@\n@\n");
  EXPECT_EQ(e.text, lines({"  DEFGHIJ", "LMNOPQRST", "UVWXYZ"}));
  EXPECT_TRUE(edit(kDeck, "AL ?\n").shows(" # = BLANK, @ = DELETE, %'XXX' = INSERT"));
}

TEST(CutSplice, ColumnsAndStrings) {
  const TextCase cases[] = {
      {"N\nCU 5", lines({"ABCD", "EFGHIJ", "KLMNOPQRST", "UVWXYZ"}), nullptr},
      {"N\nCU 4 2", lines({"ABC", "DEFGHIJ", "KLM", "NOPQRST", "UVWXYZ"}), nullptr},
      {"N\nCU /C/", lines({"ABC", "DEFGHIJ", "KLMNOPQRST", "UVWXYZ"}), nullptr},
      {"CU 3", lines({"AB", "CDEFGHIJ", "KLMNOPQRST", "UVWXYZ"}), nullptr},  // at the head
      {"N\nCU /Q/", kDeck, "CANNOT FIND -Q-"},
      {"N\nCU 0", kDeck, "INVALID COLUMN"},
      {"N\nCU", kDeck, "ILLEGAL CUT/SPLICE COMMAND"},
      {"N\nSP 4", lines({"ABCKLMNOPQRST", "UVWXYZ"}), nullptr},
      {"N\nSP /J/", lines({"ABCDEFGHIJKLMNOPQRST", "UVWXYZ"}), nullptr},
      {"B\nSP 2", kDeck, "CANNOT SPLICE - AT BOTTOM OF FILE"},
      {"N\n-CU 2", kDeck, "(-CU/-SP) NOT CURRENTLY LEGAL"},
      {"N\nCU 2 0", kDeck, "INVALID LINES"},
  };
  expect_texts(kDeck, cases);
}

TEST(ColumnCommands, RemoveDuplicateMoveSet) {
  struct Case {
    const char* cmd;
    std::string first;  // the first line afterwards
    const char* message;
  } cases[] = {
      {"CR 2-3", "ADEFGHIJ", nullptr},
      {"CR 2", "ACDEFGHIJ", nullptr},
      {"CD 1-2 5", "ABCDABEFGHIJ", nullptr},
      {"CM 1-3 10", "DEFGHIABCJ", nullptr},  // the target beyond the block less its width
      {"CM 8-9 2", "AHIBCDEFGJ", nullptr},
      {"CS 5-7 'X'", "ABCDXXXHIJ", nullptr},
      {"CS 1-2 ' '", "  CDEFGHIJ", nullptr},
      {"CS 3 *", "AB*DEFGHIJ", nullptr},
      {"CM 1-3 2", "ABCDEFGHIJ", "INVALID COLUMN"},
      {"CR 3-2", "ABCDEFGHIJ", "INVALID COLUMN"},
      {"CR 0", "ABCDEFGHIJ", "INVALID COLUMN"},
      {"CD 1-2", "ABCDEFGHIJ", "ILLEGAL CD/CR/CM/CS COMMAND"},
      {"CS", "ABCDEFGHIJ", "ILLEGAL CD/CR/CM/CS COMMAND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    Edit e = edit(kDeck, std::string("N\n") + c.cmd + "\n");
    EXPECT_EQ(e.text.substr(0, e.text.find('\n')), c.first);
    if (c.message) {
      EXPECT_TRUE(e.shows(c.message));
    }
  }
  // A count treats that many lines.
  EXPECT_EQ(edit(kDeck, "N\nCS 1 # *\n").text, lines({"#BCDEFGHIJ", "#LMNOPQRST", "#VWXYZ"}));
}

TEST(Robustness, GarbledOperandsOnlyGiveMessages) {
  // Every command of these families with operands made of delimiters, signs, quotes, digits
  // and blanks: each ends with a message or an edit, the run goes on to FILE.
  const char* keys[] = {"N", "U", "G", "TY", "L", "LE", "LW", "F", "FE", "C", "CW", "A", "BE",
                        "Z", "DW", "DE", "R", "O", "CU", "SP", "CR", "CD", "CM", "CS", "TR",
                        "ST", "EN", "DU", "MO", "RE", "TA", "TC", "TE", "JU", "FR", "FN", "CL"};
  const char pieces[] = "/'\"-*+,<> 0123456789AOR=#@%?";
  unsigned x = 12345;
  auto rnd = [&](unsigned n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  std::string script;
  for (int i = 0; i < 400; ++i) {
    std::string l = keys[rnd(sizeof keys / sizeof keys[0])];
    l += ' ';
    int n = int(rnd(14));
    for (int j = 0; j < n; ++j) l += pieces[rnd(sizeof pieces - 1)];
    if (l.rfind("FR", 0) == 0 || l.rfind("FN", 0) == 0) l = "FR OFF";
    script += l + "\n";
    if (l.rfind("R ", 0) == 0 || l.rfind("O ", 0) == 0) script += "\n";  // a continuation
  }
  Edit e = edit(kDeck, script);
  EXPECT_EQ(e.status, 0);
  EXPECT_GT(e.out.size(), 400u);
}
