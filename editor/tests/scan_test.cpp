// Field scanner, integer reader, searches and string routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/scan.h"

using namespace miro;

namespace {

// Calls the scanner, the integer reader and the search and copy routines directly with short texts
// and compares their results. Positions count from 1 throughout and a search that finds nothing
// gives 0, so fields() lowers each start by one before it cuts the text out. The separator table
// is passed in by the caller and keeps its changes between calls, so the steps of the test that
// rebuilds the classes depend on their order.
struct F {
  std::string text;
  int kind;
  bool quoted;
};

std::vector<F> fields(const std::string& range, int max = 20) {
  SEPTAB t;
  int n = 0;
  std::vector<FIELD> f;
  GETFLD(t, range, 1, int(range.size()), max, n, f);
  std::vector<F> out;
  for (int i = 0; i < n; ++i)
    out.push_back({range.substr(size_t(f[size_t(i)].start - 1), size_t(f[size_t(i)].length)),
                   f[size_t(i)].kind, f[size_t(i)].quoted});
  return out;
}

}  // namespace

TEST(GetFld, FieldsAndTerminators) {
  // The kind tells what ended the field: 1 a class-1 separator, 2 a blank, 3 a quote, 4 the end of
  // the range, 5 the end of the range inside an open quote. Blanks before a separator belong to
  // it, so "a , b" has two fields, while ",," encloses an empty one.
  struct Case {
    std::string range;
    std::vector<F> want;
  } cases[] = {
      {"DW ? *", {{"DW", 2, false}, {"?", 2, false}, {"*", 4, false}}},
      {"DW ? *  ", {{"DW", 2, false}, {"?", 2, false}, {"*", 2, false}}},
      {"a,,b", {{"a", 1, false}, {"", 1, false}, {"b", 4, false}}},
      {"a , b", {{"a", 1, false}, {"b", 4, false}}},
      {"\"x y\"", {{"x y", 3, true}}},
      {"\"x y", {{"x y", 5, true}}},
      {"'a' 'b'", {{"a", 3, true}, {"b", 3, true}}},
      {"ab'c d'", {{"ab", 3, false}, {"c d", 3, true}}},
      {"1<2>3", {{"1", 1, false}, {"2", 1, false}, {"3", 4, false}}},
      {"\xe9t\xe9 x", {{"\xe9t\xe9", 2, false}, {"x", 4, false}}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto got = fields(c.range);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.want[i].text);
      EXPECT_EQ(got[i].kind, c.want[i].kind);
      EXPECT_EQ(got[i].quoted, c.want[i].quoted);
    }
  }
}

TEST(GetFld, SeparatorCodesAndFieldLimit) {
  SEPTAB t;
  int n = 0;
  std::vector<FIELD> f;
  std::string s = "a<b>c,d";
  GETFLD(t, s, 1, int(s.size()), 20, n, f);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(f[0].code, 3);  // "<" is the third class-1 character
  EXPECT_EQ(f[1].code, 2);
  EXPECT_EQ(f[2].code, 1);
  // The limit of 3 ends the scan early: a, b and c start at 1, 3 and 5, and the rest is not
  // reported.
  GETFLD(t, "a b c d e", 1, 9, 3, n, f);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(f[2].start, 5);
  // A scan of part of a text: positions stay those of the whole text.
  GETFLD(t, "XX  ab", 3, 4, 5, n, f);
  // The argument after the start is a length, not an end: 3 and 4 cover positions 3 to 6, which
  // hold "  ab".
  ASSERT_EQ(n, 1);
  EXPECT_EQ(f[0].start, 5);
}

TEST(GetFld, ClassesRebuiltAndRemapped) {
  SEPTAB t;
  WLDSET(t, 0, {}, 0, 0);
  WLDSET(t, 1, "", 1, 0);  // class 1 emptied: a comma is an ordinary character
  WLDSET(t, 3, "", 1, 0);
  int n = 0;
  std::vector<FIELD> f;
  // With classes 1 and 3 empty, the comma and the quote are ordinary text parted by the blank,
  // hence two fields.
  GETFLD(t, ", \"", 1, 3, 5, n, f);
  EXPECT_EQ(n, 2);
  WLDSET(t, 0, {}, 0, 0);  // the defaults come back from the kept strings
  GETFLD(t, "a,b", 1, 3, 5, n, f);
  EXPECT_EQ(n, 2);
  WLDSET(t, 1, ",;", 1, 2);
  EXPECT_EQ(sep_class(t, ';'), 1);
  EXPECT_EQ(sep_class(t, '>'), 0);
  // A length of -1 brings back the defaults of this class alone, whereas the length 0 used above
  // empties it.
  WLDSET(t, 1, {}, 0, -1);
  EXPECT_EQ(sep_class(t, '>'), 1);
  EXPECT_EQ(sep_class(t, ';'), 0);
}

TEST(IntVal, Values) {
  // A blank after a digit counts as a zero, so "1 2" is 102. A failure gives 32767 with error 1,
  // but 99999 is read correctly, so 32767 is no upper limit and only the error tells a failure.
  struct Case {
    std::string text;
    int value, error;
  } cases[] = {
      {"-12", -12, 0}, {"1 2", 102, 0},     {"12A", 32767, 1}, {"+-5", -5, 0},
      {"5-", 32767, 1}, {"   ", 0, 0},      {"X", 32767, 1},   {"99999", 99999, 0},
      {"99999999999", 32767, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int err = -1;
    EXPECT_EQ(INTVAL(c.text, 1, int(c.text.size()), err), c.value);
    EXPECT_EQ(err, c.error);
  }
}

TEST(Searches, CharSetsForwardAndBackward) {
  std::string t = "ABCDEFGHIJ";
  int which = 0;
  EXPECT_EQ(FNDCHR(t, 10, -10, "A", 1, 1, which), 1);  // 10 down to 1
  EXPECT_EQ(which, 1);
  // The position in the text decides, not the order of the set: C at 3 comes before E at 5, and
  // which is 4 because C is fourth in the set.
  EXPECT_EQ(FNDCHR(t, 1, 10, "XYEC", 1, 4, which), 3);
  EXPECT_EQ(which, 4);
  EXPECT_EQ(FNDCHR(t, 5, 3, "C", 1, 1, which), 0);
  EXPECT_EQ(which, 0);
  EXPECT_EQ(FNDCHR(t, 4, -4, "XYEC", 1, 4, which), 3);
  // FNDSTR looks for the first place that does not match the pattern. Backward from 4, "XY" is
  // skipped as a whole and the answer is 2; a text made only of the pattern gives 0.
  EXPECT_EQ(FNDSTR("   X  ", 1, 6, " ", 1, 1), 4);
  EXPECT_EQ(FNDSTR("  XY", 4, -4, "XY", 1, 2), 2);
  EXPECT_EQ(FNDSTR("AAA", 1, 3, "A", 1, 1), 0);
}

TEST(Strings, IndexCompareLookupCopy) {
  // STRIDX and STRRDX give the first and the last character that is not in the second string.
  EXPECT_EQ(STRIDX("   X", " "), 4);
  EXPECT_EQ(STRRDX("AB  ", " "), 2);
  EXPECT_EQ(STRIDX("AB", "ABC"), 0);
  EXPECT_EQ(STRIDX("    ", " "), 0);
  EXPECT_TRUE(SUBCMP("xxABC", 3, 3, "ABCyy", 1));
  EXPECT_FALSE(SUBCMP("xxABC", 3, 3, "ABDyy", 1));
  std::vector<std::string> table{"BO", "C ", "T ", "TY"};
  EXPECT_EQ(TABLKP("T", 1, 1, table, 4, 2), 3);  // blank padding
  EXPECT_EQ(TABLKP("TYPE", 1, 2, table, 4, 2), 4);
  EXPECT_EQ(TABLKP("ZZ", 1, 2, table, 4, 2), 0);
  EXPECT_EQ(TABLKP("CQ", 1, 1, table, 4, 1), 2);
  std::string target = "..........";
  SUBCPY("ABCDE", 2, 3, target, 4);
  EXPECT_EQ(target, "...BCD....");
  SUBCPY("ABCDE", 2, 0, target, 1);
  EXPECT_EQ(target, "...BCD....");
  BLKFIL(target, 4, 2);
  EXPECT_EQ(target, "...  D....");
  std::string caps = "ab1,\xe9z";
  CAPSTR(caps);
  EXPECT_EQ(caps, "AB1,\xe9Z");
  int p = -1;
  LNBLNK("AB  ", 4, p);
  EXPECT_EQ(p, 2);
  LNBLNK("    ", 4, p);
  EXPECT_EQ(p, 0);
}

TEST(Strings, PiecesAndStrippedText) {
  std::string out(12, '#');
  int len = 0;
  // The first two numbers are the first and last position in the first text, the next two the same
  // for the second text, used where the last number is 1. {5, 4} ends before it starts and adds
  // nothing, so the result is ABC, yz, DE, with blanks after it.
  PIECE pieces[] = {{1, 3, 0, 0, 0}, {0, 0, 2, 3, 1}, {5, 4, 0, 0, 0}, {4, 5, 0, 0, 0}};
  PCSTXT("ABCDE", "xyz", out, len, pieces);
  EXPECT_EQ(len, 7);
  EXPECT_EQ(out, "ABCyzDE     ");
  std::string target = "0123456789";
  // The leading blanks are dropped but the width stays 6: positions 3 to 8 get "ab" and four
  // blanks.
  STATXT("  ab  ", 1, 6, target, 3);
  EXPECT_EQ(target, "01ab    89");
  STATXT("      ", 1, 4, target, 1);
  EXPECT_EQ(target, "        89");
}
