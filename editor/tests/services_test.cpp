// Buffered text files, keyboard and lock keys, clocks, survey and the screen cells.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/services.h"
#include "editor/tests/session.h"
#include "editor/video.h"

using namespace miro;
using miro_test::slurp;
using miro_test::TempDir;

namespace {

// One entry per BFRDLN call, including the call that ends the loop, so the status and length at
// file end can be checked too.
struct Read {
  std::string text;
  int length;
  int status;
};

// Reads every line of a file through a block of `words` words with a variable of `var`
// characters.
std::vector<Read> read_all(const std::string& path, int words, size_t var) {
  BFBLK blk;
  int h = -1, st = 0;
  BFOPEN(h, path, blk, words, st);
  EXPECT_EQ(st, 0);
  std::vector<Read> out;
  // The bound keeps a reader that fails to report the end from hanging the test; the files used
  // here need three reads at most.
  for (int guard = 0; guard < 100; ++guard) {
    std::string line(var, ' ');
    int len = 0;
    BFRDLN(h, line, len, blk, st);
    out.push_back({line, len, st});
    // The entry is stored before this check, so a file with two complete lines yields three
    // entries.
    if (st != 0) break;
  }
  BFCLOS(h, blk, st);
  return out;
}

}  // namespace

TEST(BufferedReader, LineEndsAndFileEnd) {
  TempDir d;
  struct Case {
    const char* name;
    std::string bytes;
    int words;  // 12 words: a 4-byte buffer, so fills split lines and CR LF pairs
    std::vector<std::pair<std::string, int>> lines;  // text (trimmed) and length
    int last_status_length;                          // length with the -1 status
  } cases[] = {
      {"lf", "AB\nCD\n", kBfWordsLarge, {{"AB", 2}, {"CD", 2}}, 0},
      {"crlf", "AB\r\nCD\r\n", kBfWordsLarge, {{"AB", 2}, {"CD", 2}}, 0},
      {"no final end", "AB\nCD", kBfWordsLarge, {{"AB", 2}}, 2},
      {"crlf split over fills", "ABC\r\nDE\r\n", 12, {{"ABC", 3}, {"DE", 2}}, 0},
      {"line longer than the buffer", "ABCDEFGHIJ\nK\n", 12, {{"ABCDEFGH", 10}, {"K", 1}}, 0},
      {"empty file", "", kBfWordsLarge, {}, 0},
      {"empty lines", "\n\r\n", kBfWordsLarge, {{"", 0}, {"", 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The variable holds 8 characters, so the ten-character line comes back as "ABCDEFGH" while
    // its length still says 10.
    auto got = read_all(d.put("f", c.bytes), c.words, 8);
    // This has to be an ASSERT, because the loop below indexes got by the expected line count.
    ASSERT_EQ(got.size(), c.lines.size() + 1);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(got[i].status, 0);
      // For an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the trimmed
      // text is empty.
      EXPECT_EQ(got[i].text.substr(0, got[i].text.find_last_not_of(' ') + 1), c.lines[i].first);
      EXPECT_EQ(got[i].length, c.lines[i].second);
    }
    EXPECT_EQ(got.back().status, -1);
    // Text without a final line end arrives together with the -1 status: "AB\nCD" ends with length
    // 2, whereas "AB\nCD\n" ends with 0. A caller that drops the line on -1 would lose "CD".
    EXPECT_EQ(got.back().length, c.last_status_length);
  }
}

TEST(BufferedReader, CarriageReturnAtFillEndInsideALineIsKept) {
  TempDir d;
  // "ABC\r" fills the 4-byte buffer; the next byte is no LF, so the CR is text.
  std::string whole;
  BFBLK blk;
  int h = -1, st = 0, len = 0;
  BFOPEN(h, d.put("f", "ABC\rD\n"), blk, 12, st);
  std::string line(10, ' ');
  BFRDLN(h, line, len, blk, st, &whole);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(whole, "ABC\rD");
  // The kept CR counts toward the length: three letters, the CR and the D.
  EXPECT_EQ(len, 5);
  BFCLOS(h, blk, st);
}

TEST(BufferedWriter, TrailingBlanksLongLinesAndClosedBlock) {
  TempDir d;
  BFBLK blk;
  int h = -1, st = 0;
  std::string p = d.path + "/out";
  BFCREA(h, p, blk, 12, st);  // 4-byte buffer
  ASSERT_EQ(st, 0);
  blk.eol = "\r\n";
  BFWRLN(h, "AB   ", blk, st);
  EXPECT_EQ(st, 0);
  // A line of blanks only is still written, as a bare line end.
  BFWRLN(h, "    ", blk, st);
  BFWRLN(h, "0123456789ABC", blk, st);
  EXPECT_EQ(st, 0);
  BFCLOS(h, blk, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(slurp(p), "AB\r\n\r\n0123456789ABC\r\n");
  // Every call but closing refuses a closed block.
  std::string line(4, ' ');
  int len = 0;
  int64_t pos = 0;
  BFWRLN(h, "X", blk, st);
  EXPECT_EQ(st, -3);
  BFRDLN(h, line, len, blk, st);
  EXPECT_EQ(st, -3);
  BFSEEK(h, 1, pos, blk, st);
  EXPECT_EQ(st, -3);
}

TEST(BufferedFile, SeekPositionsCountFromOne) {
  TempDir d;
  BFBLK blk;
  int h = -1, st = 0, len = 0;
  int64_t pos = 0;
  BFOPEN(h, d.put("f", "AAA\nBBB\nCCC\n"), blk, kBfWordsLarge, st);
  // "AAA\n" takes positions 1 to 4, so 5 is the first B.
  BFSEEK(h, 5, pos, blk, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(pos, 5);
  std::string line(3, ' ');
  BFRDLN(h, line, len, blk, st);
  EXPECT_EQ(line, "BBB");
  // An offset of -1 asks for the end: the file has 12 bytes, and the position reported is one past
  // the last.
  BFSEEK(h, -1, pos, blk, st);
  EXPECT_EQ(pos, 13);
  BFCLOS(h, blk, st);
  int h2 = -1;
  BFOPEN(h2, d.path + "/missing", blk, kBfWordsLarge, st);
  // A failed open gives a positive status, distinct from -1 for file end and -3 for a closed
  // block.
  EXPECT_EQ(st, 2);
}

TEST(PrivateFiles, ModeAndNoLinkFollowing) {
  TempDir d;
  int h = -1, st = 0;
  DOSCRP(d.path + "/MIRO.REC", h, st);
  ASSERT_EQ(st, 0);
  DOSCLS(h, st);
  struct stat s;
  ASSERT_EQ(::stat((d.path + "/MIRO.REC").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  std::string victim = d.put("victim", "keep");
  ASSERT_EQ(::symlink(victim.c_str(), (d.path + "/MIRO.BUP").c_str()), 0);
  DOSCRP(d.path + "/MIRO.BUP", h, st);
  EXPECT_NE(st, 0);
  // The status alone would not show a file that was truncated through the link before the call
  // failed.
  EXPECT_EQ(slurp(victim), "keep");
}

TEST(Keyboard, FunctionChoiceAndNoWait) {
  ScriptKeys keys;
  std::ostringstream out;
  Console con(keys, out);
  int ch, scan;
  // No key has been pushed yet, so the first three calls must return without script input.
  KBDGET(con, 'N', 'N', 'N', 'N', ch, scan);
  EXPECT_EQ(ch, -2);
  EXPECT_EQ(scan, -2);
  KBDGET(con, 'N', 'Y', 'N', 'N', ch, scan);  // echo without wait is no DOS function
  EXPECT_EQ(ch, -1);
  EXPECT_EQ(scan, -1);
  KBDGET(con, 'Y', 'N', 'N', 'Q', ch, scan);
  EXPECT_EQ(ch, -1);
  EXPECT_EQ(scan, -2);
  // The explicit length is needed because the zero byte would otherwise end the literal after "a".
  keys.push(std::string("a\0;", 3));
  KBDGET(con, 'Y', 'Y', 'Y', 'N', ch, scan);
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(out.str(), "a");
  KBDGET(con, 'Y', 'N', 'N', 'N', ch, scan);
  // A zero character announces an extended key; the byte after it, ';' (59), is delivered as the
  // scan code by the same call.
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, 59);  // F1
}

TEST(LockKeys, ToggleSetResetReport) {
  LOCKS l;
  int s;
  CAPSLK(l, 'T', s);
  EXPECT_EQ(s, 1);
  CAPSLK(l, 'T', s);
  EXPECT_EQ(s, 0);
  NUMLK(l, 'S', s);
  EXPECT_EQ(s, 1);
  NUMLK(l, 'Q', s);
  EXPECT_EQ(s, 1);
  NUMLK(l, 'R', s);
  EXPECT_EQ(s, 0);
}

TEST(Clock, HundredthsOfTheDay) {
  EXPECT_EQ(TIMHSC_of(23, 59, 59, 99), 24 * 60 * 60 * 100 - 1);
  EXPECT_EQ(TIMHSC_of(0, 0, 0, 0), 0);
  int64_t a = IDLCLK(), b = IDLCLK();
  // Two calls may fall in the same tick, so equal values are allowed.
  EXPECT_LE(a, b);
}

TEST(Survey, WhatLinuxCannotTellIsNotAvailable) {
  SURVEY sv;
  std::array<int32_t, 18> t;
  SYSINF(sv, t);
  EXPECT_EQ(t[0], -1);   // model byte
  EXPECT_EQ(t[1], -1);   // DOS version
  EXPECT_GT(t[3], 0);    // memory
  std::string name;
  SYSI01(sv, name);
  EXPECT_EQ(name.size(), 4u);
  char c;
  SYSI05(sv, c);
  EXPECT_EQ(c, 'C');
  sv.item[4] = 3;  // three diskette drives: the fixed disk is D
  SYSI05(sv, c);
  EXPECT_EQ(c, 'D');
}

TEST(Environment, ExactNamesAndWalk) {
  ::setenv("MIRO_TEST_VAR", "abc", 1);
  ::setenv("MIRO_TEST_VA", "x", 1);
  EXPECT_EQ(ENVGET("MIRO_TEST_VAR").value_or(""), "abc");
  // This name is a prefix of both variables set above, so a lookup that compared only the leading
  // characters would find one.
  EXPECT_FALSE(ENVGET("MIRO_TEST_V").has_value());
  ENVCUR cur;
  std::string entry(200, ' ');
  int len = 0;
  bool seen = false;
  // Only a length of 0 ends the walk. A negative length marks an entry that does not fit the
  // variable, so the loop must go on past it, and the length is tested before it is converted to
  // size_t.
  for (ENVFST(cur, entry, len); len != 0; ENVNXT(cur, entry, len))
    if (len > 0 && entry.substr(0, size_t(len)) == "MIRO_TEST_VAR=abc") seen = true;
  EXPECT_TRUE(seen);
  ENVNXT(cur, entry, len);  // past the end it stays at the end
  EXPECT_EQ(len, 0);
  std::string small(3, ' ');
  ::setenv("A_MIRO_LONG", "0123456789", 1);
  ENVFST(cur, small, len);
  int longest = 0;
  // At least A_MIRO_LONG cannot fit in three characters, so the minimum must reach -1 and go no
  // lower.
  for (; len != 0; ENVNXT(cur, small, len)) longest = std::min(longest, len);
  EXPECT_EQ(longest, -1);
  std::string path;
  PRGPTH(path);
  EXPECT_FALSE(path.empty());
}

TEST(ScreenCells, RunsRectanglesAndScrolling) {
  Screen s;
  // Three cells from column 78 cover columns 78 and 79 of row 0 and column 0 of row 1.
  VIDFIL(s, 'x', 0x1E, 3, 0, 78);  // runs on to the next row at the right margin
  EXPECT_EQ(s.at(0, 79).ch, 'x');
  EXPECT_EQ(s.at(1, 0).ch, 'x');
  EXPECT_EQ(s.at(1, 0).attr, 0x1E);
  EXPECT_EQ(s.at(1, 1).ch, ' ');
  VIDSTR(s, "HELLO", 5, 2, 10);
  EXPECT_EQ(s.row_text(2).substr(10, 5), "HELLO");
  EXPECT_EQ(s.at(2, 10).attr, 0x07);  // attributes stay
  VIDFIL(s, 'z', 0x70, kRows * kCols + 50, 24, 79);  // clipped at the screen's end
  std::vector<Cell> saved;
  VIDSAV(s, saved, 2, 10, 5, 1);
  // Blanking the saved cells first ensures that the text checked below can only come from the
  // restore.
  VIDFIL(s, ' ', 0x07, 5, 2, 10);
  VIDRST(s, saved, 2, 10, 5, 1);
  EXPECT_EQ(s.row_text(2).substr(10, 5), "HELLO");
  // Rows 1 and 2 form the window: row 2 moves up to row 1, and the freed row 2 is filled with
  // blanks.
  VIDSCR(s, 'U', 1, 1, 0, 2, 79, 0x07);
  EXPECT_EQ(s.row_text(1).substr(10, 5), "HELLO");
  EXPECT_EQ(s.row_text(2), std::string(80, ' '));
  VIDSCR(s, 'U', 5, 1, 0, 1, 79, 0x07);  // top row = bottom row: the window is blanked
  EXPECT_EQ(s.row_text(1), std::string(80, ' '));
}
