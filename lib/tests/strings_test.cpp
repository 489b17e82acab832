// String scans, tokenizer and run date/time.
#include "lib/strings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kor;

// Every row runs through the same check. Positions count from 1, so 0 is free to mean that nothing
// was found. RINDEX looks for the last occurrence and overlaps count: "AA" in "AAA" gives 2.
// LNONMT steps its window back from the end: in "XABAB" the "AB" at 4 matches and the "BA" at 3 is
// the answer.
TEST(Strings, Searches) {
  struct Case {
    int (*fn)(std::string_view, std::string_view);
    const char* name;
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {RINDEX, "RINDEX", "ABCAB", "AB", 4},
      {RINDEX, "RINDEX", "ABC", "X", 0},
      {RINDEX, "RINDEX", "AB", "ABC", 0},
      {RINDEX, "RINDEX", "AAA", "AA", 2},
      {NONMAT, "NONMAT", "  AB", " ", 3},
      {NONMAT, "NONMAT", "    ", " ", 0},
      {NONMAT, "NONMAT", "", " ", 0},
      {NONMAT, "NONMAT", "ABABX", "AB", 2},  // windows step by one character
      {NONMAT, "NONMAT", "A", "AB", 0},
      {LNONMT, "LNONMT", "AB  ", " ", 2},
      {LNONMT, "LNONMT", "    ", " ", 0},
      {LNONMT, "LNONMT", "XABAB", "AB", 3},  // "BA" at 3 differs
  };
  for (const Case& c : cases) EXPECT_EQ(c.fn(c.a, c.b), c.want) << c.name << "('" << c.a << "','" << c.b << "')";
}

TEST(Strings, ScansAndEdits) {
  EXPECT_EQ(SCANCH("  X ", 1, 4, ' '), 3);
  // The result still counts from the left when the scan runs down: position 4 is blank, so the X
  // at 3 stops it.
  EXPECT_EQ(SCANCH("  X ", 4, 1, ' '), 3);   // backward
  EXPECT_EQ(SCANCH("**", 1, 2, '*'), 0);
  EXPECT_EQ(SCANCH("", 1, 1, ' '), 0);
  EXPECT_EQ(SCANCH("AB", 1, 9, 'A'), 2);     // a "to" beyond the text stops at its end
  // Starting at -1 shows that the call writes pos itself; the all-blank text below must then
  // overwrite the 4 with 0.
  int pos = -1;
  EXPECT_EQ(NONBLK("   Q", pos), 4);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(NONBLK("    ", pos), 0);
  EXPECT_EQ(pos, 0);

  std::string out(7, '.');
  EXPECT_EQ(SQZCHR("21 DEC 26 ", out), 7);
  EXPECT_EQ(out, "21DEC26");
  std::string wide(10, '.');
  EXPECT_EQ(SQZCHR(" A B ", wide), 2);
  EXPECT_EQ(wide, "AB........");  // the rest of the field is left alone
  // The field's size limits the copy, and the result counts the characters stored, here 2 of the
  // 4.
  std::string narrow(2, '.');
  EXPECT_EQ(SQZCHR("ABCD", narrow), 2);
  EXPECT_EQ(narrow, "AB");

  std::string t = "input=a.dat, 1-9 [x]";
  UPCASE(t);
  EXPECT_EQ(t, "INPUT=A.DAT, 1-9 [X]");
  std::string f(5, 'x');
  CHFILL(f, '-');
  EXPECT_EQ(f, "-----");
}

namespace {

// A token with its text cut out, so that expected values can be written as literals instead of
// start and length.
struct Tok {
  std::string text;
  int dclass, dindex;
  bool operator==(const Tok&) const = default;
};

// gtest finds this through the argument's namespace and prints readable tokens when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << "{'" << t.text << "'," << t.dclass << "," << t.dindex << "}";
}

std::vector<Tok> split(std::string_view text, int limit = 0) {
  TokenTable table{};
  std::vector<Token> toks;
  // count works both ways: the limit goes in and the number of tokens found comes out.
  int count = limit;
  TOKENS(text, 1, int(text.size()), count, toks, table);
  EXPECT_EQ(count, int(toks.size()));
  std::vector<Tok> v;
  // Token starts count from 1 and substr from 0: in "A = B" the B starts at 5 and is cut at offset
  // 4.
  for (const Token& t : toks)
    v.push_back({std::string(text.substr(size_t(t.start - 1), size_t(t.length))), t.dclass, t.dindex});
  return v;
}

}  // namespace

// The two numbers tell what ended a token. Blanks around a separator belong to it, so A in "A = B"
// gets the class of '='. Separators inside quotes are plain text, a quote left open gives class 5,
// and the end of the text gives 4. Two commas in a row yield an empty token between them.
TEST(Tokens, DefaultClasses) {
  using V = std::vector<Tok>;
  struct Case {
    const char* text;
    V want;
  } cases[] = {
      {"A = B", V{{"A", 1, 2}, {"B", 4, 1}}},
      {",X", V{{"", 1, 1}, {"X", 4, 1}}},
      {"'A B' C", V{{"A B", 3, 2}, {"C", 4, 1}}},
      {"\"A,=B\"", V{{"A,=B", 3, 1}}},
      {"A B  ", V{{"A", 2, 1}, {"B", 2, 1}}},
      {"A,,B", V{{"A", 1, 1}, {"", 1, 1}, {"B", 4, 1}}},
      {"A, ,B", V{{"A", 1, 1}, {"", 1, 1}, {"B", 4, 1}}},
      {"(X)", V{{"", 1, 5}, {"X", 1, 6}}},
      {"'OPEN", V{{"OPEN", 5, 1}}},
      {"AB'C D'", V{{"AB", 3, 2}, {"C D", 3, 2}}},
      {"   ", V{}},
      {"INPUT=A.DAT OUTPUT = B.LST", V{{"INPUT", 1, 2}, {"A.DAT", 2, 1}, {"OUTPUT", 1, 2}, {"B.LST", 4, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.text), c.want) << "text: " << c.text;
}

TEST(Tokens, StartsLimitsAndScanWindow) {
  TokenTable table{};
  std::vector<Token> toks;
  int count = 0;
  TOKENS("XX AB,CD", 4, 4, count, toks, table);  // scans "AB,C"
  ASSERT_EQ(count, 2);
  // Starts refer to the whole text, not to the window, so C is at 7 although it is the window's
  // fourth character.
  EXPECT_EQ(toks[0].start, 4);
  EXPECT_EQ(toks[0].length, 2);
  EXPECT_EQ(toks[1].start, 7);
  EXPECT_EQ(toks[1].length, 1);
  EXPECT_EQ(toks[1].dclass, 4);
  EXPECT_EQ(table[0], kTokenMarker);

  // A negative limit of -2 keeps two of the four tokens, while the default 0 still stops at 500
  // below.
  EXPECT_EQ(split("A B C D", -2).size(), 2u);
  std::string many;
  for (int i = 0; i < 600; ++i) many += "X ";
  EXPECT_EQ(split(many).size(), 500u);
}

TEST(Tokens, RedefinedClasses) {
  TokenTable table{};
  TOKSET(0, 0, "", table);
  TOKSET(1, 1, ";", table);  // only ';' separates now
  std::vector<Token> toks;
  int count = 0;
  TOKENS("A,B;C", 1, 5, count, toks, table);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(toks[0].length, 3);
  EXPECT_EQ(toks[0].dclass, 1);
  EXPECT_EQ(toks[0].dindex, 1);
  TOKSET(1, -1, "", table);  // back to the default separators
  // The same table is used again, so this shows the reset took effect: the comma splits and "B;C"
  // stays whole, with length 3.
  TOKENS("A,B;C", 1, 5, count, toks, table);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(toks[0].length, 1);
  EXPECT_EQ(toks[1].length, 3);
  EXPECT_EQ(table[size_t(';')], 1);
  EXPECT_EQ(table[size_t('/')], 103);
}

TEST(DateTime, DatfmtStyle117) {
  std::string out = "unchanged";
  int len = 0, err = 0;
  DATFMT(12, 21, 2026, 117, out, len, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(out, "21 DEC 26");
  EXPECT_EQ(len, 9);
  DATFMT(3, 5, 2001, 117, out, len, err);
  EXPECT_EQ(out, "05 MAR 01");
  DATFMT(9, 30, 1999, 17, out, len, err);
  EXPECT_EQ(out, "30 Sep 99");  // without the hundreds digit the case is kept

  struct Bad { int m, d, y; } bad[] = {{13, 1, 2000}, {0, 1, 2000}, {1, 32, 2000}, {1, 0, 2000}, {1, 1, 10000}, {1, 1, -1}};
  for (const Bad& b : bad) {
    // Set afresh for each row, since an err of -1 left by the row before would hide a call that
    // reports nothing.
    out = "unchanged";
    len = 99;
    err = 0;
    DATFMT(b.m, b.d, b.y, 117, out, len, err);
    EXPECT_EQ(err, -1);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(len, 99);
  }
}

// The size of the caller's string is the field width: a wider one is padded with blanks, and one
// too narrow is filled with asterisks rather than given a cut value.
TEST(DateTime, RunClockFromSourceDateEpoch) {
  // 2026-12-25 14:05:09 UTC
  setenv("SOURCE_DATE_EPOCH", "1798207509", 1);
  std::string t(8, ' ');
  TIMSTR(t);
  EXPECT_EQ(t, "14:05:09");
  std::string t10(10, '?');
  TIMSTR(t10);
  EXPECT_EQ(t10, "14:05:09  ");
  std::string t7(7, ' ');
  TIMSTR(t7);
  EXPECT_EQ(t7, "*******");

  std::string d(9, ' ');
  DATSTR(d);
  EXPECT_EQ(d, "25 DEC 26");
  std::string d8(8, ' ');
  DATSTR(d8);
  EXPECT_EQ(d8, "********");

  // Unlike the two calls above, DATIME sizes its strings itself, as both start empty.
  std::string date, time;
  DATIME(date, time);
  EXPECT_EQ(date, "25DEC26");
  EXPECT_EQ(time, "14:05:09");
  // Without the variable the time is not fixed, so only the shape of the result can be checked.
  // Removing it also keeps it from later tests in this process.
  unsetenv("SOURCE_DATE_EPOCH");
  DATIME(date, time);
  EXPECT_EQ(date.size(), 7u);
  EXPECT_EQ(time[2], ':');
}
