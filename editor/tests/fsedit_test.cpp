// Full-screen editing driven through the cell buffer: key sequences in; screen rows, cursor,
// status line, journal records and the written file out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/fsedit.h"
#include "editor/help.h"
#include "editor/trm.h"
#include "editor/tests/session.h"
#include "lib/stop.h"

using namespace miro;
using miro_test::TempDir;

namespace {

std::string K(int scan) { return std::string(1, '\0') + char(scan); }
const std::string F1 = K(59), F2 = K(60), F3 = K(61), F4 = K(62), F9 = K(67), F10 = K(68);
const std::string Home = K(71), Up = K(72), PgUp = K(73), Left = K(75), Five = K(76),
                  Right = K(77), End = K(79), Down = K(80), PgDn = K(81), Ins = K(82),
                  Del = K(83), ShiftF10 = K(93), CtrlF10 = K(103), AltF10 = K(113),
                  CtrlRight = K(116);
const std::string Snap = K(250);  // not a PC key: the test keeps a copy of the screen here

// Keys from a script; the Snap key copies the screen as it is when the key is fetched.
struct SnapKeys : KeySource {
  ScriptKeys q;
  Editor* ed = nullptr;
  std::vector<Screen> snaps;
  Key get(bool wait) override {
    for (;;) {
      Key k = q.get(wait);
      if (k.ch == 0 && k.scan == 250) {
        snaps.push_back(ed->con.screen);
        continue;
      }
      return k;
    }
  }
};

struct Fs {
  TempDir dir;
  SnapKeys keys;
  std::ostringstream out;
  std::unique_ptr<Editor> ed;
  std::string deck;
  int status = -99;

  explicit Fs(const std::string& text) {
    ::setenv("KORSUP", dir.path.c_str(), 1);
    deck = dir.put("deck.dat", text);
    ed = std::make_unique<Editor>(keys, out);
    keys.ed = ed.get();
  }
  int run(const std::string& script, std::vector<std::string> words = {}) {
    if (words.empty()) words = {deck};
    keys.q.push(script);
    try {
      EDMAIN(*ed, words);
    } catch (const kor::ProgramStop& s) {
      status = s.status;
    }
    return status;
  }
  std::string file() const { return dir.get("deck.dat"); }
  std::vector<std::string> journal() const {
    std::vector<std::string> r;
    std::stringstream s(dir.get("MIRO.REC"));
    for (std::string l; std::getline(s, l);) r.push_back(l);
    return r;
  }
  const Screen& snap(size_t i) const { return keys.snaps.at(i); }
};

std::string row(const Screen& s, int r) {
  std::string t = s.row_text(r);
  t.resize(t.find_last_not_of(' ') == std::string::npos ? 0 : t.find_last_not_of(' ') + 1);
  return t;
}

const char* kDeck = "T1 FIRST\nT2 SECOND\nT3 THIRD\nER\n";

}  // namespace

TEST(FsKeys, KeyTableFivePrefixAndNumLock) {
  struct Case {
    int scan, action;
  } cases[] = {{0, 2},    {15, 14},  {59, 21},  {60, 22},  {61, 20},  {62, 19},  {67, 2},
               {68, 3},   {71, 10},  {72, 6},   {73, 8},   {74, 23},  {75, 5},   {76, 29},
               {77, 4},   {78, 24},  {79, 11},  {80, 7},   {81, 9},   {82, 17},  {83, 18},
               {86, 39},  {93, 34},  {95, 25},  {103, 36}, {104, 38}, {113, 35}, {115, 28},
               {116, 27}, {118, 24}, {132, 23}, {1, 0},    {133, 0},  {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(key_action(c.scan), c.action) << "scan " << c.scan;

  bool five = false;
  EXPECT_EQ(key_to_action(Key{'a', 30}, five), 1);
  EXPECT_EQ(key_to_action(Key{8, 14}, five), 15);
  EXPECT_EQ(key_to_action(Key{13, 28}, five), 16);
  EXPECT_EQ(key_to_action(Key{9, 15}, five), 13);
  EXPECT_EQ(key_to_action(Key{0, 76}, five), 29);
  EXPECT_EQ(key_to_action(Key{0, 77}, five), 31);  // 5 then Right
  EXPECT_EQ(key_to_action(Key{0, 77}, five), 4);   // the prefix is used up
  const int after5[][2] = {{75, 30}, {72, 32}, {80, 33}};
  for (const auto& p : after5) {
    key_to_action(Key{0, 76}, five);
    EXPECT_EQ(key_to_action(Key{0, p[0]}, five), p[1]);
  }

  // Keypad 8: Up with Num Lock off, the digit with it on.
  Key kp8{'8', 72};
  five = false;
  EXPECT_EQ(key_to_action(numlock_key(kp8, false), five), 6);
  Key on = numlock_key(kp8, true);
  EXPECT_EQ(key_to_action(on, five), 1);
  EXPECT_EQ(on.ch, '8');
}

TEST(FsKeys, WordMoves) {
  std::string l = padded("X1 10.5,(AB)  CD", 80);
  EXPECT_EQ(word_right(l, 1, 80), 4);   // X1 -> 10
  EXPECT_EQ(word_right(l, 4, 80), 7);   // 10 -> 5 (the point separates)
  EXPECT_EQ(word_right(l, 7, 80), 10);  // 5 -> AB
  EXPECT_EQ(word_right(l, 15, 80), 15);  // no word further right: stays
  EXPECT_EQ(word_left(l, 15), 10);
  EXPECT_EQ(word_left(l, 10), 7);
  EXPECT_EQ(word_left(l, 1), 1);
}

TEST(FsEdit, TypingMovingAndFilingWithJournal) {
  Fs fs(kDeck);
  // Overwrite the start of line 1, insert a character in line 2, move on and file.
  std::string keys = "FS L CL\n" + std::string("AB") + Snap + Down + Ins + "Z" + Snap + Ins + F10 +
                     "FILE\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), "AB FIRST\nT2Z SECOND\nT3 THIRD\nER\n");  // the column is kept
  const Screen& s0 = fs.snap(0);
  EXPECT_EQ(row(s0, 0), "TOF..");
  EXPECT_EQ(row(s0, 1), "AB FIRST");
  EXPECT_EQ(row(s0, 2), "T2 SECOND");
  EXPECT_EQ(row(s0, 5), "EOT..");
  EXPECT_EQ(s0.cur_row, 1);
  EXPECT_EQ(s0.cur_col, 2);
  std::string st = s0.row_text(kStatusRow);
  EXPECT_EQ(st.substr(0, 7), "Help=F1");
  EXPECT_NE(st.find("Line=     1"), std::string::npos);
  EXPECT_NE(st.find("Col=  3"), std::string::npos);
  std::string st1 = fs.snap(1).row_text(kStatusRow);
  EXPECT_NE(st1.find("Insert Char"), std::string::npos);
  EXPECT_NE(st1.find("Line=     2"), std::string::npos);

  std::vector<std::string> j = fs.journal();
  ASSERT_GE(j.size(), 7u);
  EXPECT_EQ(j[3], "FS L CL");
  EXPECT_EQ(j[4], "NOP FS FUNS=  1  1  7");
  EXPECT_EQ(j[5], "RC R     2 AB FIRST");
  EXPECT_EQ(j[6], "NOP FS FUNS= 17  1 17  3");
  EXPECT_EQ(j[7], "RC R     3 T2Z SECOND");
  EXPECT_EQ(j[8], "RC G     3");
  EXPECT_EQ(j[9], "FILE");
}

TEST(FsEdit, MarkingAndDeletion) {
  Fs fs("ABCDEFGH\nABCDEFGH\n");
  // Line 1: Del, Right, Right, Del removes three characters; line 2: Del, Del removes one.
  std::string keys = "FS\n" + Right + Del + Right + Right + Snap + Del + Down + Home + Down + Del +
                     Del + F10 + "FILE\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), "AEFGH\nBCDEFGH\n");
  // While marking, the marked run is highlighted.
  const Screen& s = fs.snap(0);
  const COLORS& c = fs.ed->ext<TRMST>().col;
  EXPECT_EQ(s.at(1, 0).attr, c.text);
  for (int col = 1; col <= 3; ++col) EXPECT_EQ(s.at(1, col).attr, c.text_hi) << col;
  EXPECT_EQ(s.at(1, 4).attr, c.text);
}

TEST(FsEdit, DeletionStaysInsideTheFieldWithDataJustify) {
  Fs fs("X112345612345678\n");
  for (const char* f : {"MIRO.HPG", "KORW.HCD"}) {
    std::ifstream in(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    fs.dir.put(f, b.str());
  }
  fs.keys.q.push("HP KORW\nFS\n");
  fs.keys.q.push(Right + Right + Right + Right + Right);
  fs.keys.q.push_key(Key{kNoKey, kNoKey});  // card help: the X1 layout, a numeric field
  fs.keys.q.push(Del + Right + Right + Right + Right + Right + Del + F10 + "FILE\n");
  EXPECT_EQ(fs.run(""), 0);
  EXPECT_EQ(fs.file(), "X1123   12345678\n");
}

TEST(FsEdit, KeypadWithNumLockOnAndOff) {
  for (bool num : {false, true}) {
    Fs fs("ABC\nDEF\n");
    fs.ed->con.locks.num = num;
    fs.keys.q.push("FS\n" + Down);
    fs.keys.q.push_key(Key{'8', 72});  // keypad 8
    fs.keys.q.push(Snap + F10 + "FILE\n");
    EXPECT_EQ(fs.run(""), 0);
    EXPECT_EQ(fs.file(), num ? "ABC\n8EF\n" : "ABC\nDEF\n");
    EXPECT_EQ(fs.snap(0).cur_row, num ? 2 : 1);
    EXPECT_EQ(fs.snap(0).row_text(kStatusRow).find("Num-Lk") != std::string::npos, num);
  }
}

TEST(FsEdit, DeleteLineRestoreAndReset) {
  Fs fs(kDeck);
  // F3 then F2 puts line 2 back; typing on line 3 then F2 resets it; F3 on ER deletes it.
  std::string keys = "FS\n" + Down + F3 + Snap + F2 + Down + "XX" + F2 + Down + F3 + F10 + "FILE\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), "T1 FIRST\nT2 SECOND\nT3 THIRD\n");
  EXPECT_EQ(row(fs.snap(0), 2), "T3 THIRD");
  std::vector<std::string> j = fs.journal();
  auto has = [&](const std::string& l) { return std::find(j.begin(), j.end(), l) != j.end(); };
  EXPECT_TRUE(has("RC D     3"));
  EXPECT_TRUE(has("RC I     2 T2 SECOND"));
  EXPECT_TRUE(has("RC D     5"));
  EXPECT_FALSE(has("RC R     4 XX THIRD"));
}

TEST(FsEdit, HomeEndPagesAndFiveKey) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "L" + std::to_string(i) + "  TEXT\n";
  Fs fs(text);
  std::string keys = "FS L CL\n" + Down + Down + Down + Home + Snap + Home + Snap + End + Snap +
                     End + Snap + PgUp + Snap + Home + Home + PgDn + Snap + Five + Right + Snap +
                     F10 + "QUIT\n";
  EXPECT_EQ(fs.run(keys), 0);
  auto line_of = [](const Screen& s) { return s.row_text(kStatusRow).substr(36, 11); };
  auto col_of = [](const Screen& s) { return s.row_text(kStatusRow).substr(48, 7); };
  EXPECT_EQ(line_of(fs.snap(0)), "Line=     1");  // Home: top of the window (line 1)
  EXPECT_EQ(line_of(fs.snap(1)), "Line=     1");  // Home again: top of the file
  EXPECT_EQ(fs.snap(1).cur_row, 1);
  EXPECT_EQ(line_of(fs.snap(2)), "Line=    21");  // End: bottom of the window
  EXPECT_EQ(line_of(fs.snap(3)), "Line=    60");  // End again: last line of the file
  EXPECT_EQ(row(fs.snap(3), fs.snap(3).cur_row + 1), "EOT..");
  EXPECT_EQ(line_of(fs.snap(4)), "Line=    40");  // PgUp: 20 lines up, same cursor row
  EXPECT_EQ(fs.snap(4).cur_row, fs.snap(3).cur_row);
  EXPECT_EQ(line_of(fs.snap(5)), "Line=    21");  // PgDn from the top of the file
  EXPECT_EQ(col_of(fs.snap(6)), "Col= 10");       // 5 then Right: after "L21  TEXT"
}

TEST(FsEdit, ActionHistoryAfterTenActions) {
  Fs fs(kDeck);
  std::string keys = "FS\n" + Right + Right + Left + Down + Up + Right + Right + Left + Left + Right +
                     Snap + F10 + "QUIT\n";
  EXPECT_EQ(fs.run(keys), 0);
  std::vector<std::string> j = fs.journal();
  ASSERT_GE(j.size(), 6u);
  EXPECT_EQ(j[4], "NOP FS FUNS=  4  4  5  7  6  4  4  5  5  4");
  EXPECT_EQ(j[5], "NOP FS FUNS=  3");
  EXPECT_EQ(j[6], "RC G     2");
}

TEST(FsEdit, InsertLineModeAndEnterAtTheEnd) {
  Fs fs("A\nB\n");
  // F4 opens a line below A; Enter in insert-line mode opens another; Enter on the last
  // line opens a line too.
  std::string keys = "FS\n" + F4 + "X" + std::string("\r") + "Y" + F4 + Down + std::string("\r") +
                     "Z" + F10 + "FILE\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), "A\nX\nY\nB\nZ\n");
  std::vector<std::string> j = fs.journal();
  auto has = [&](const std::string& l) { return std::find(j.begin(), j.end(), l) != j.end(); };
  EXPECT_TRUE(has("RC I     2 X"));
  EXPECT_TRUE(has("RC I     4 Y"));
  EXPECT_TRUE(has("RC I     3 Z"));
}

TEST(FsEdit, NewFileOpensALineWhenTyping) {
  Fs fs("");
  std::string name = fs.dir.path + "/new.dat";
  std::string keys = "FS\n" + Snap + "AB\rCD" + F10 + "FILE\n";
  EXPECT_EQ(fs.run(keys, {name}), 0);
  EXPECT_EQ(row(fs.snap(0), 0), "TOF..");
  EXPECT_EQ(row(fs.snap(0), 1), "EOT..");
  EXPECT_EQ(fs.dir.get("new.dat"), "AB\nCD\n");
}

TEST(FsEdit, SaveFileAndQuitPrompts) {
  {
    Fs fs(kDeck);
    // Save into another file, go on editing, then quit without writing the deck.
    std::string other = fs.dir.path + "/other.dat";
    std::string keys = "FS\nQ" + ShiftF10 + other + "\r" + Snap + CtrlF10 + "r" + CtrlF10 + "\r";
    EXPECT_EQ(fs.run(keys), 0);
    EXPECT_EQ(fs.dir.get("other.dat"), "Q1 FIRST\nT2 SECOND\nT3 THIRD\nER\n");
    EXPECT_EQ(fs.file(), kDeck);
    EXPECT_EQ(row(fs.snap(0), 1), "Q1 FIRST");  // editing resumed after the save
  }
  {
    Fs fs(kDeck);
    // "-" cancels the File prompt; an empty answer files under the deck's name.
    std::string keys = "FS\nW" + AltF10 + "-\r" + AltF10 + "\r";
    EXPECT_EQ(fs.run(keys), 0);
    EXPECT_EQ(fs.file(), "W1 FIRST\nT2 SECOND\nT3 THIRD\nER\n");
  }
}

TEST(FsEdit, CommandKeyRunsOneLineCommand) {
  Fs fs(kDeck);
  // F9 hands "C /SECOND/2ND/" to line mode on the current line, then full screen resumes.
  std::string keys = "FS\n" + Down + F9 + "C /SECOND/2ND/\n" + Down + "#" + F10 + "FILE\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), "T1 FIRST\nT2 2ND\n#3 THIRD\nER\n");
  std::vector<std::string> j = fs.journal();
  auto at = std::find(j.begin(), j.end(), "RC G     3");
  ASSERT_NE(at, j.end());
  EXPECT_EQ(*(at + 1), "C /SECOND/2ND/");
}

TEST(FsEdit, JournalReplayRebuildsTheText) {
  Fs fs(kDeck);
  // Typing, an opened line, a deleted line, moves to the top and bottom; then QUIT without
  // writing. The recovery run rebuilds the text from MIRO.BUP and the journal.
  std::string keys = "FS\n" + Down + "2" + F4 + "NEW" + F4 + Down + Down + F3 + Home + Home +
                     End + "*" + F10 + "QUIT\n";
  EXPECT_EQ(fs.run(keys), 0);
  EXPECT_EQ(fs.file(), kDeck);
  SnapKeys k2;
  std::ostringstream out2;
  Editor ed2(k2, out2);
  k2.ed = &ed2;
  k2.q.push("FILE\n");
  int st = -1;
  try {
    EDMAIN(ed2, {"-R"});
  } catch (const kor::ProgramStop& s) {
    st = s.status;
  }
  EXPECT_EQ(st, 0);
  EXPECT_EQ(fs.file(), "T1 FIRST\n22 SECOND\nNEW\n*3 THIRD\n") << out2.str();
}

TEST(FsEdit, NumericFieldsWithDataJustifyAndCardHelp) {
  Fs fs("X1 1.0     3\nGR 10 0\n");
  for (const char* f : {"MIRO.HLP", "MIRO.HPG", "KORW.HCD"}) {
    std::ifstream in(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    fs.dir.put(f, b.str());
  }
  // A pause (no key ready) shows the card help of the line under the cursor.
  Key pause{kNoKey, kNoKey};
  fs.keys.q.push("HP KORW\nFS\n");
  fs.keys.q.push(Right + Right + Right);
  fs.keys.q.push_key(pause);
  fs.keys.q.push("x" + Snap + "7" + Down);
  fs.keys.q.push_key(pause);
  // Tab goes to the last column of the next numeric field; Shift-F3 blanks the field.
  fs.keys.q.push(Snap + Home + "\t" + Snap + "\t" + "9" + Home + "\t" + K(86) + F10 + "FILE\n");
  EXPECT_EQ(fs.run(""), 0);
  EXPECT_EQ(fs.file(), "X1         3   9\nGR 10 0\n");
  EXPECT_EQ(fs.snap(2).cur_col, 7);  // column 8: end of field 1
  const Screen& s0 = fs.snap(0);
  EXPECT_EQ(row(s0, kHelpRow).substr(0, 20), "X1 SECNO NUMST   STC");
  EXPECT_EQ(row(s0, kPromptRow), "- Numeric data ONLY!");
  EXPECT_NE(s0.row_text(kStatusRow).find("Data Justify"), std::string::npos);
  EXPECT_EQ(row(fs.snap(1), kHelpRow).substr(0, 20), "GR EL1   STA1    EL2");
}

TEST(FsEdit, HelpScreens) {
  Fs fs(kDeck);
  for (const char* f : {"MIRO.HLP"}) {
    std::ifstream in(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    fs.dir.put(f, b.str());
  }
  std::string keys = "FS\n" + F1 + Snap + "\r" + Snap + "x" + "FS\r" + Snap + F1 + Snap + F10 +
                     "QUIT\n";
  EXPECT_EQ(fs.run(keys), 0);
  auto has = [](const Screen& s, const std::string& t) {
    for (int r = 0; r < kRows; ++r)
      if (s.row_text(r).find(t) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has(fs.snap(0), "MIRO    -   Help  Screen"));
  EXPECT_TRUE(has(fs.snap(0), "Press <ENTER> for next help screen"));
  EXPECT_TRUE(has(fs.snap(1), "MIRO Key Pad Functions"));
  EXPECT_TRUE(has(fs.snap(1), "Move up 20 lines"));
  EXPECT_TRUE(has(fs.snap(2), "FS [L] [CL] [ON|OFF] - full-screen editing."));
  EXPECT_TRUE(has(fs.snap(2), "E> HELP"));
  EXPECT_EQ(row(fs.snap(3), 1), "T1 FIRST");  // F1: back to the text
}
