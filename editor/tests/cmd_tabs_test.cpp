// Tab stops, tab expansion, free-format placement, TE, TC and JU.
#include <gtest/gtest.h>

#include "editor/tabs.h"
#include "editor/tests/cmd_session.h"

using miro_test::edit;
using miro_test::Edit;
using miro_test::lines;
using miro_test::Session;

namespace {

// The column of every non-blank run of a line: "X1@1 1@8" style, for readable cases.
std::string layout(const std::string& line) {
  std::string r;
  size_t p = 0;
  while ((p = line.find_first_not_of(' ', p)) != std::string::npos) {
    size_t e = line.find(' ', p);
    if (e == std::string::npos) e = line.size();
    if (!r.empty()) r += ' ';
    r += line.substr(p, e - p) + "@" + std::to_string(p + 1);
    p = e;
  }
  return r;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(FreeFormat, PlacesValuesInTheFieldsOfTheDefaultLayout) {
  struct Case {
    const char* typed;
    const char* placed;   // "" when the line is ignored
    const char* message;
  } cases[] = {
      {"X1 1 2 3", "X1@1 1@8 2@16 3@24", nullptr},
      {"X1 1< 2", "X11@1 2@16", nullptr},          // "<" places from the field's start
      {"X1 1,,3", "X1@1 1@8 3@24", nullptr},       // an empty value leaves field 3 blank
      {"X 5", "X@2 5@8", nullptr},                 // the id right-aligned in field 1
      {"X< 5", "X@1 5@8", nullptr},
      {"GR 123456789 1", "", "OUTPUT FIELD   2 OVERFLOW"},
      {"XYZ 1", "", "OUTPUT FIELD 1 OVERFLOW"},
      {"T1 \"A B\" 2", "T1@1 A@6 B@8 2@16", nullptr},   // a quoted value keeps its blank
      {"\"TITLE WITH BLANKS\"< 7", "TITLE@1 WITH@7 BLANKS@12 7@32", nullptr},
      {"X1 'LONG QUOTED TEXT'< 9", "X1LONG@1 QUOTED@8 TEXT@15 9@32", nullptr},
      {"X1 1 2 3 4 5 6 7 8 9 10 11", "", "TOO MANY INPUT FIELDS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Edit e = edit("", std::string("FR\nI ") + c.typed + "\n");
    EXPECT_EQ(layout(first_line(e.text)), c.placed);
    if (c.message) {
      EXPECT_TRUE(e.shows(c.message));
      EXPECT_TRUE(e.shows(" **** Input line ignored ****"));
    }
  }
  // From a command file I ignores a line in error like any other; only R keeps it, with
  // the value in error cut to its field.
  Session s;
  std::string cmds = s.dir.put("CMDS", "FR V\nI X1A 1\nR XYZ 1\nFR OFF\nI A>B\n");
  std::string deck = s.dir.put("deck", "");
  s.run({deck, cmds}, "FILE " + s.dir.path + "/out\n");
  EXPECT_EQ(s.dir.get("out"), "XY     1\nA     B\n");  // the stops come back after FR OFF
  EXPECT_TRUE(s.shows("XY     1"));                     // V echoes the converted line
  EXPECT_TRUE(s.shows(" **** Input line ignored ****"));
}

TEST(FreeFormat, InputModePromptAndHelpProgram) {
  Edit e = edit("", "FR\nI\nX1 1\n$$$\n");
  EXPECT_EQ(e.text, "X1     1\n");
  EXPECT_TRUE(e.shows("F>X1 1") || e.shows("F>X1 1 "));
}

TEST(Tabs, StopsAndSettings) {
  struct Case {
    const char* cmds;
    std::vector<std::string> shown;  // after the last command
  } cases[] = {
      {"TA 10 5\n=T", {"NO TABS SET"}},
      {"TA 10 5", {"Tabs NOT ascending"}},
      {"TA 5 X", {"Invalid TAB field"}},
      {"TA 5 81", {"Invalid TAB field"}},
      {"TA 10 5\nTA", {"Tabs Cleared"}},
      {"TA 1 5 9\n=T", {" 3 TABS set at cols:   1   5   9", "Justify is OFF"}},
      {"TA 3\nJU D\nTA", {"Tabs Cleared", "Justify set OFF"}},
      {"TA 3\nJU D", {"Data Justify - ON"}},
      {"TA 3\nJU", {"Data Justify - ON"}},
      {"TA 3\nJU D\nJU OFF", {"Justify - OFF    "}},
      {"TA 3\nJU X", {"Illegal JUSTIFY command"}},
      {"TA 10 5\nJU", {"No TABS set - ignore JUSTIFY command"}},
      {"TE S=5", {"INVALID S= PARAMETER"}},
      {"TE L=", {"\"=\" MISSING"}},
      {"TE L", {"\"=\" MISSING"}},
      {"TE L=10", {"INVALID L= PARAMETER"}},
      {"TE S=40 L=2 C=+\nTA 1 7\nTE", {"S= 40,   L=  2,   CONT=+", "TABS   1  7", "TAB CHARACTER IS >"}},
      {"TC\n", {"NO TAB CHARACTER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmds);
    std::string cmds = c.cmds;
    while (!cmds.empty() && cmds.back() == '\n') cmds.pop_back();
    size_t nl = cmds.rfind('\n');
    std::string last = nl == std::string::npos ? cmds : cmds.substr(nl + 1);
    Edit e = edit("", cmds + "\n");
    EXPECT_EQ(e.after(last), c.shown);
  }
  // TC makes another character the tab character.
  EXPECT_EQ(edit("", "TC #\nI A#B>C\n").text, "A     B>C\n");
  // TE S= cuts the typed lines to the display length.
  EXPECT_EQ(edit(lines({"ABCDEFGHIJKLMNOP"}), "TE S=10\nN\n").after("N"),
            (std::vector<std::string>{"ABCDEFGHIJ", "EOT.."}));
}

TEST(Tabs, FieldTablesOfALayout) {
  miro::TABTYPE t;
  miro::build_tab_type(t, {5, 10}, {}, 20);
  EXPECT_EQ(t.starts, (std::vector<int>{1, 5, 10, 21}));
  EXPECT_EQ(t.field_of_col[4], 1);
  EXPECT_EQ(t.field_of_col[5], 2);
  EXPECT_EQ(t.field_of_col[20], 3);
  EXPECT_EQ(miro::TABTYP('n'), 3);
  EXPECT_EQ(miro::TABTYP('A'), 2);
  EXPECT_EQ(miro::TABTYP('x'), 0);
}
