// F fields of DOUBLE PRECISION items held against the exact decimal value of the double
// rounded half to even (the C library's "%.*f", which expands the binary value exactly), laid
// out as a Fortran processor does: the sign of a negative value kept when it rounds to zero,
// "0." where the field has room for the zero, asterisks when the field is too narrow, NaN and
// Infinity as words. The engine writes most such fields from a product rounded to double,
// which can land on a half between two integers while the exact value lies beside it; the
// values below crowd that case: doubles next to every such half, decimal fractions that are
// not exact in binary (2.675, 1.005), exact binary halves, values rounding up to a new digit
// (9.995 under F5.2), huge and tiny values. Rows mixing REAL and DOUBLE items under one
// repeated descriptor write as the items one at a time.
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

// The Fw.d field of x under no scale factor, '+' before a value that is not negative when
// `plus` (SP), built from the C library's exact expansion.
std::string reference_f(double x, int w, int d, bool plus) {
  auto right = [w](const std::string& s) {
    if (s.size() > static_cast<size_t>(w)) return std::string(static_cast<size_t>(w), '*');
    return std::string(w - s.size(), ' ') + s;
  };
  const bool neg = std::signbit(x);
  if (std::isnan(x)) return right("NaN");
  if (std::isinf(x)) {
    const std::string t = neg ? "-Infinity" : "Infinity";
    if (t.size() <= static_cast<size_t>(w)) return right(t);
    return right(neg ? "-Inf" : "Inf");
  }
  std::vector<char> b(1024);
  std::snprintf(b.data(), b.size(), "%.*f", d, std::fabs(x));
  std::string s = b.data();
  if (d == 0) s += '.';
  const std::string sign = neg ? "-" : plus ? "+" : "";
  if (s.rfind("0.", 0) == 0 && d > 0 && sign.size() + s.size() > static_cast<size_t>(w))
    s.erase(0, 1);  // the zero before the point goes first when the field is short
  return right(sign + s);
}

std::vector<double> awkward_doubles() {
  std::vector<double> v = {0.0, -0.0, 2.675, 1.005, 1.115, 0.125, 0.375, 2.5, 0.5, -0.5,
                           9.995, 99.995, 0.995, -9.995, 1.0 / 3.0, 2.0 / 3.0, 0.1, 0.7,
                           -0.004, -0.005, -0.0049999999999999, 1e-300, -1e-300, 1e300,
                           -1e300, 4.9e-324, std::numeric_limits<double>::min(),
                           std::numeric_limits<double>::max(), 99999999.5, 99999999.49999999,
                           9999999.995, 12345678.9, 123456789.0, 4503599627370495.5,
                           9007199254740993.0, 1e16, 1e17, 1e22, 1e23,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (int k = -10; k <= 12; ++k) {
    const double p = std::pow(10.0, k);
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)}) {
      v.push_back(x);
      v.push_back(-x);
    }
  }
  // Doubles at and beside the halves between the last places of 0 .. 9 decimals: the
  // product with 10**d rounds onto the half for many of them.
  std::mt19937_64 rng(2718);
  for (int d = 0; d <= 9; ++d) {
    const double scale = std::pow(10.0, d);
    for (int n = 0; n < 60; ++n) {
      const double top = n < 20 ? 100.0 : n < 40 ? 1e5 : 9e7;
      const double k = std::floor(std::uniform_real_distribution<double>(0, top)(rng));
      const double h = (k + 0.5) / scale;
      double lo = h, hi = h;
      for (int u = 0; u < 3; ++u) {
        lo = std::nextafter(lo, 0.0);
        hi = std::nextafter(hi, 1e300);
      }
      for (double x = lo; x <= hi; x = std::nextafter(x, 1e300)) {
        v.push_back(x);
        v.push_back(-x);
      }
    }
  }
  // Decimal fractions ending in 5 at the second to fourth place, as the compiler converts
  // their text: rarely exact in binary, so just above or just below the tie.
  for (int n = 0; n < 400; ++n) {
    const int places = 1 + n % 3;  // digits before the final 5
    const unsigned frac = static_cast<unsigned>(rng() % static_cast<uint64_t>(std::pow(10, places)));
    char t[40];
    std::snprintf(t, sizeof t, "%u.%0*u5", static_cast<unsigned>(rng() % 100000), places, frac);
    v.push_back(std::strtod(t, nullptr));
  }
  for (int n = 0; n < 600; ++n) {  // random doubles of every magnitude a listing meets
    const double mag = std::pow(10.0, std::uniform_real_distribution<double>(-8, 10)(rng));
    v.push_back(rng() % 2 ? -mag : mag);
  }
  for (int n = 0; n < 200; ++n) {  // random bits, any exponent
    const uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, 8);
    v.push_back(x);
  }
  return v;
}

TEST(FormatDouble, DoubleUnderFWritesTheExactValueRoundedHalfToEven) {
  const std::vector<double> vals = awkward_doubles();
  std::vector<int> widths;
  for (int w = 1; w <= 20; ++w) widths.push_back(w);
  for (int w : {24, 32}) widths.push_back(w);
  int compared = 0, shown = 0;
  for (bool plus : {false, true}) {
    for (int w : widths) {
      for (int d = 0; d <= 9 && d < w; ++d) {
        char fmt[32];
        std::snprintf(fmt, sizeof fmt, "(%sF%d.%d)", plus ? "SP," : "", w, d);
        const Format f(fmt);
        std::string got;
        for (double x : vals) {
          const Item it[] = {Item(x)};
          f.write_line(it, got);
          const std::string want = reference_f(x, w, d, plus);
          ASSERT_EQ(got, want) << fmt << " value " << x;
          ++compared;
          shown += want.find('*') == std::string::npos;
        }
      }
    }
  }
  EXPECT_GT(compared, 1000000);
  EXPECT_GT(shown, 400000);
}

// The listing's own cases, by hand: ties to even, a value rounding up to a new digit that
// still fits or no longer fits, negative zero and a negative value rounding to zero.
TEST(FormatDouble, HandCases) {
  struct Case {
    const char* fmt;
    double x;
    const char* want;
  } cases[] = {
      {"(F5.2)", 9.995, " 9.99"},   // 9.99499999999999921840299066388979554176330566406250
      {"(F5.2)", 9.9951, "10.00"},  // a new digit, still fits
      {"(F4.2)", 9.9951, "****"},   // a new digit, no longer fits
      {"(F6.2)", 2.675, "  2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {"(F6.2)", 0.125, "  0.12"},  // exact tie: to even
      {"(F6.2)", 0.375, "  0.38"},  // exact tie: to even
      {"(F4.0)", 2.5, "  2."},
      {"(F4.0)", 3.5, "  4."},
      {"(F6.2)", -0.0, " -0.00"},
      {"(F6.2)", -0.004, " -0.00"},
      {"(F4.2)", -0.004, "-.00"},
      {"(F3.2)", 0.5, ".50"},
      {"(F10.2)", 99999999.5, "**********"},
      {"(F11.2)", 99999999.5, "99999999.50"},
      {"(F10.0)", 99999999.5, "100000000."},
      {"(F10.0)", 99999998.5, " 99999998."},
      {"(F12.3)", 1e300, "************"},
      {"(F8.3)", 1e-300, "   0.000"},
      {"(F8.3)", std::numeric_limits<double>::quiet_NaN(), "     NaN"},
      {"(F8.3)", -std::numeric_limits<double>::infinity(), "    -Inf"},
  };
  for (const Case& k : cases) {
    const Item it[] = {Item(k.x)};
    EXPECT_EQ(Format(k.fmt).write(it).at(0), k.want) << k.fmt << " value " << k.x;
  }
}

// A row under one repeated descriptor whose items change kind along it (REAL, DOUBLE,
// INTEGER, text): the same fields as the items written one to a record.
TEST(FormatDouble, RowsMixingRealAndDoubleItems) {
  std::mt19937 rng(99);
  struct Row {
    const char* row;
    const char* one;
    const char* lead;
  } rows[] = {{"(12F10.2)", "(F10.2)", ""},
              {"(1X,12F9.3)", "(F9.3)", " "},
              {"(SP,12F8.1)", "(SP,F8.1)", ""},
              {"(12F5.2)", "(F5.2)", ""},
              {"(12F20.4)", "(F20.4)", ""}};
  for (const Row& r : rows) {
    const Format f(r.row), one(r.one);
    for (int n = 0; n < 200; ++n) {
      std::vector<Item> items;
      for (int k = 0; k < 12; ++k) {
        const double x = std::ldexp(static_cast<double>(static_cast<int32_t>(rng())), -20);
        switch (rng() % 5) {
          case 0: items.emplace_back(static_cast<float>(x)); break;
          case 1: items.emplace_back(x); break;
          case 2: items.emplace_back(static_cast<int>(x)); break;
          case 3: items.emplace_back("T"); break;
          default: items.emplace_back(rng() % 2 ? 2.675 : -0.004); break;
        }
      }
      std::string want = r.lead;
      for (const Item& it : items) want += one.write(std::span<const Item>(&it, 1)).at(0);
      EXPECT_EQ(f.write(items).at(0), want) << r.row << " row " << n;
    }
  }
}

}  // namespace
