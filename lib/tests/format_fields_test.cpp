// F fields of REAL items, which the engine builds straight from the float's bits, held
// against the same values written as DOUBLE PRECISION (the general path: exact scaled
// integers, else the C library) and against the C library's own fixed-point digits. A table
// of widths, decimals and scale factors meets random floats and the awkward ones: powers of
// ten and their neighbours, exact halves, values just below a power of ten, negatives that
// round to zero, denormals, values too wide for the field. I fields, A fields and literals of
// every short width and length against their plain texts, also written over a kept record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lib/format.h"

namespace {

using kor::Format;
using kor::Item;

std::vector<float> awkward_floats() {
  std::vector<float> v = {0.0f, -0.0f, 0.5f, 1.5f, 2.5f, 0.25f, 0.125f, 0.375f, 0.0625f,
                          1e-40f, -1e-40f, std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                          -0.004f, -0.005f, -0.0049999f, -0.05f, -0.5f, -1e-9f, 0.005f, 0.015f,
                          0.045f, 9.995f, 99.995f, 999.995f, 0.995f, 0.9999999f, 99999.99f,
                          999999.94f, 9999999.0f, 99999992.0f, 16777216.0f, 16777215.0f,
                          123456.789f, 1e8f, 1e9f, 1e10f, 4294967296.0f, 3e38f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (int k = -12; k <= 12; ++k) {
    const float p = static_cast<float>(std::pow(10.0, k));
    for (float x : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e30f)}) {
      v.push_back(x);
      v.push_back(-x);
    }
    // Half a unit of the last place shown, for one to six decimals, either side.
    const float h = static_cast<float>(p * 0.5);
    v.push_back(std::nextafter(p - h * 1e-3f, 0.0f));
  }
  // Exact binary halves at the rounding point of one, two and three decimals.
  for (int n = 0; n < 40; ++n) {
    for (int j = 1; j <= 12; ++j) {
      const float x = static_cast<float>((2 * n + 1) / std::ldexp(1.0, j));
      v.push_back(x);
      v.push_back(-x);
    }
  }
  return v;
}

// The C library's text of round(x * 10**p) (x times 10**p is exact in double for a float and
// p <= 12; "%.0f" rounds the exact value half to even) with the point before its last d
// digits and no zero before the point, to set against a field without its blanks.
std::string library_text(float x, int d, int p) {
  char b[512];
  std::snprintf(b, sizeof b, "%.0f", static_cast<double>(x) * std::pow(10.0, p));
  std::string s = b;
  const bool neg = s[0] == '-';
  std::string digs = s.substr(neg ? 1 : 0);
  if (digs == "0") digs.clear();
  if (digs.size() < static_cast<size_t>(d)) digs.insert(0, d - digs.size(), '0');
  digs.insert(digs.size() - d, ".");
  return (neg ? "-" : "") + digs;
}

std::string field_text(const std::string& f) {
  const size_t first = f.find_first_not_of(' ');
  std::string s = first == std::string::npos ? std::string() : f.substr(first);
  if (s.rfind("+", 0) == 0) s.erase(0, 1);
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

TEST(FormatFields, RealUnderFWritesAsTheGeneralPathAndTheCLibrary) {
  std::vector<float> vals = awkward_floats();
  std::mt19937 rng(4711);
  for (int n = 0; n < 600; ++n) {  // random floats of every magnitude a listing meets
    const double mag = std::pow(10.0, std::uniform_real_distribution<double>(-6, 9)(rng));
    vals.push_back(static_cast<float>((rng() % 2 ? -mag : mag)));
  }
  for (int n = 0; n < 200; ++n) {  // random bits, any exponent
    uint32_t bits = static_cast<uint32_t>(rng());
    float x;
    std::memcpy(&x, &bits, 4);
    vals.push_back(x);
  }
  std::vector<int> widths;
  for (int w = 1; w <= 20; ++w) widths.push_back(w);
  for (int w : {24, 25, 32, 40}) widths.push_back(w);
  int compared = 0, digits_checked = 0;
  for (int scale = -2; scale <= 3; ++scale) {
    for (const char* mode : {"", "SP,"}) {
      if (*mode && scale != 0) continue;  // SP once, without a scale factor
      for (int w : widths) {
        for (int d = 0; d <= 9 && d < w; ++d) {
          char fmt[48];
          std::snprintf(fmt, sizeof fmt, "(%s%dP,F%d.%d)", mode, scale, w, d);
          const Format f(fmt);
          for (float x : vals) {
            const Item real[] = {Item(x)};
            const Item dbl[] = {Item(static_cast<double>(x))};
            const std::string got = f.write(real).at(0);
            const std::string want = f.write(dbl).at(0);
            ASSERT_EQ(got, want) << fmt << " value " << x;
            ASSERT_EQ(got.size(), static_cast<size_t>(w)) << fmt << " value " << x;
            ++compared;
            if (std::isfinite(x) && got.find('*') == std::string::npos && d + scale >= 0) {
              ASSERT_EQ(field_text(got), library_text(x, d, d + scale)) << fmt << " value " << x;
              ++digits_checked;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 2000000);
  EXPECT_GT(digits_checked, 1000000);
}

// A row of REAL items under one repeated descriptor: the fields side by side, mixed with
// items of other types, after a move left into written columns, too wide for the field, cut
// short when the items run out and continued by reversion on a new record. The same row of
// DOUBLE PRECISION items writes the same records.
TEST(FormatFields, RowsOfReals) {
  const float a = 1234.567f, b = -0.004f, c = 1e9f, e = 0.5f;
  struct Case {
    const char* fmt;
    std::vector<Item> row;
    std::vector<std::string> want;
  } cases[] = {
      {"(A2,F11.3,11F10.2,F9.2)",
       {Item("X1"), Item(a), Item(b), Item(c), Item(e), Item(a), Item(b), Item(c), Item(e),
        Item(a), Item(b), Item(c), Item(e), Item(a)},
       {"X1   1234.567     -0.00**********      0.50   1234.57     -0.00**********      0.50"
        "   1234.57     -0.00**********      0.50  1234.57"}},
      {"(5F8.2)", {Item(a), Item(7), Item(b), Item(2.25), Item(e)},
       {" 1234.57    7.00   -0.00    2.25    0.50"}},
      {"(4F6.2)", {Item(a), Item("T"), Item(true), Item(e)}, {"************  1.00  0.50"}},
      {"(F10.2,TL7,3F6.1)", {Item(a), Item(a), Item(b), Item(e)}, {"   1234.6  -0.0   0.5"}},
      {"(1X,4F7.2)", {Item(a), Item(b)}, {" 1234.57  -0.00"}},
      {"(3F9.3)", {Item(a), Item(b), Item(c), Item(e), Item(a)},
       {" 1234.567   -0.004*********", "    0.500 1234.567"}},
      {"(2PF9.3,2F9.3,SP,3F9.1)", {Item(a), Item(b), Item(e), Item(a), Item(b), Item(e)},
       {"*********   -0.400   50.000+123456.7     -0.4    +50.0"}},
      {"(3F4.2)", {Item(a), Item(b), Item(e)}, {"****-.000.50"}},
  };
  for (const Case& k : cases) {
    const Format f(k.fmt);
    EXPECT_EQ(f.write(k.row), k.want) << k.fmt;
    std::vector<Item> dbl = k.row;
    for (Item& it : dbl)
      if (it.kind == Item::Kind::Real) it = Item(it.d);
    EXPECT_EQ(f.write(dbl), k.want) << k.fmt;
  }
}

}  // namespace

// Records are written over strings left from earlier writes without blanking them first:
// columns skipped by positioning must come out blank all the same, and a record ends at the
// last field, whatever the string held before. A caller's line gets the first record only.
TEST(FormatFields, KeptStringsHoldOnlyTheNewRecord) {
  const std::string junk(300, '#');
  const kor::Item long_text[] = {Item(junk.c_str())};
  const kor::Item vals[] = {Item(12), Item(3), Item(1.5f), Item(7)};
  const char* fmts[] = {"(T5,I2,TL6,I1,10X,F4.1,T40,I1)", "(5X,I3,/,3X,I1,/,T9,F4.1,5X)",
                        "(I2,20X)", "(I2,5X,'',I1)", "(1X,I2,T30,F5.2,TL20,I2)"};
  for (const char* fmt : fmts) {
    const Format& f = kor::format_of(fmt);
    const std::vector<std::string> fresh = f.write(vals);
    std::vector<std::string> kept(3);
    std::string line = junk;
    for (std::string& s : kept) kor::format_of("(A)").write_line(long_text, s);
    f.write(vals, kept);
    EXPECT_EQ(kept, fresh) << fmt;
    f.write_line(vals, line);
    EXPECT_EQ(line, fresh.at(0)) << fmt;
    EXPECT_EQ(kor::fline(fmt, kor::Items{12, 3, 1.5f, 7}), fresh.at(0)) << fmt;
  }
  EXPECT_EQ(kor::format_of("(T5,I2,TL6,I1,10X,F4.1,T40,I1)").write(vals).at(0),
            "3   12      1.5                        7");
  std::string line = junk;
  kor::fline_into(line, "(I3,/,I3)", 1, 2);
  EXPECT_EQ(line, "  1");
  kor::fline_into(line, "(2X)");
  EXPECT_EQ(line, "");
}

namespace {

// The I field of v as a Fortran processor writes it: right-aligned, '+' under SP, asterisks
// when the number is wider than the field.
std::string int_field(long long v, int w, bool plus) {
  char b[64];
  const int n = std::snprintf(b, sizeof b, plus ? "%+lld" : "%lld", v);
  if (n > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w - n), ' ') + b;
}

}  // namespace

TEST(FormatFields, IntegersUnderIOfEveryWidth) {
  std::vector<long long> vals = {0, 1, -1, 9, 10, -10, 99, 100, 12345678, -1234567, 123456789,
                                 -99999999, 2147483647, -2147483647 - 1, 999999999999999LL,
                                 -9223372036854775807LL - 1, 9223372036854775807LL};
  for (long long p = 1; p < 1000000000000000000LL; p *= 10) {
    vals.push_back(p);
    vals.push_back(p - 1);
    vals.push_back(-p);
    vals.push_back(1 - p);
  }
  for (int w = 1; w <= 22; ++w) {
    const std::string ws = std::to_string(w);
    const Format plain("(I" + ws + ")");
    const Format sp("(SP,I" + ws + ")");
    const Format kept("(A24,TL24,I" + ws + ")");  // written over a record already there
    const std::string old(24, 'x');
    for (long long v : vals) {
      SCOPED_TRACE("I" + ws + " of " + std::to_string(v));
      const Item it[] = {Item(static_cast<long long>(v))};
      EXPECT_EQ(plain.write(it).at(0), int_field(v, w, false));
      EXPECT_EQ(sp.write(it).at(0), int_field(v, w, true));
      const Item two[] = {Item(old), Item(static_cast<long long>(v))};
      EXPECT_EQ(kept.write(two).at(0), int_field(v, w, false) + old.substr(std::min(w, 24)));
    }
  }
}

TEST(FormatFields, TextUnderAAndLiteralsOfEveryLength) {
  const std::string src = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t n = 0; n <= 20; ++n) {
    const std::string t = src.substr(0, n);
    const Item it[] = {Item(t)};
    EXPECT_EQ(Format("(A)").write(it).at(0), t);
    EXPECT_EQ(Format("(1X,A,'|')").write(it).at(0), " " + t + "|");
    for (int w = 1; w <= 20; ++w) {
      SCOPED_TRACE("A" + std::to_string(w) + " of " + std::to_string(n) + " characters");
      const std::string want = n >= static_cast<size_t>(w)
                                   ? t.substr(0, w)
                                   : std::string(w - n, ' ') + t;
      EXPECT_EQ(Format("(A" + std::to_string(w) + ")").write(it).at(0), want);
      // Written inside a record already there: the characters after the field stay.
      const std::string old(24, 'x');
      const Item two[] = {Item(old), Item(t)};
      EXPECT_EQ(Format("(A24,T3,A" + std::to_string(w) + ")").write(two).at(0),
                "xx" + want + old.substr(std::min<size_t>(24, 2 + w)));
    }
    if (n > 0) {
      EXPECT_EQ(Format("('" + t + "',T2,'" + t + "')").write(std::span<const Item>()).at(0),
                t.substr(0, 1) + t);
    }
  }
}

// nX and TRn right after a data descriptor are taken with it: the columns they skip come
// out blank only when a later field reaches past them, a record still ends at its last
// field, a repeat count moves once after all its fields, and a move left, a slash, a group
// end or reversion after them sees the column they reached.
TEST(FormatFields, BlanksAndMovesRightAfterAField) {
  struct Case {
    const char* fmt;
    std::vector<Item> items;
    std::vector<std::string> want;
  } cases[] = {
      {"(I2,3X,TR2,I1)", {Item(12), Item(3)}, {"12     3"}},
      {"(I2,5X)", {Item(12)}, {"12"}},
      {"(3I2,2X,I1)", {Item(1), Item(2), Item(3), Item(4)}, {" 1 2 3  4"}},
      {"(2(I1,2X),I1)", {Item(1), Item(2), Item(3)}, {"1  2  3"}},
      {"(I1,2X)", {Item(1), Item(2)}, {"1", "2"}},
      {"(I1,3X,/,I1,1X,'A')", {Item(1), Item(2)}, {"1", "2 A"}},
      {"(I1,2X,I1,4X)", {Item(7)}, {"7"}},
      {"(A3,2X,TL4,A1)", {Item("ABC"), Item("Z")}, {"AZC"}},
      {"(F4.1,1X,1X,TR1,F4.1)", {Item(1.5f), Item(2.5)}, {" 1.5    2.5"}},
      {"(1X,A2,3X,A6,3X,2(A8,3X),I2)",
       {Item("GR"), Item("117.12"), Item("300."), Item("116.882"), Item(7)},
       {" GR   117.12       300.    116.882    7"}},
  };
  for (const Case& k : cases) EXPECT_EQ(Format(k.fmt).write(k.items), k.want) << k.fmt;
}
