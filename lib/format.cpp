// Formatted-record engine. A format text is compiled once into a flat list of operations
// (data descriptors, positioning, literals, group brackets with their repeat counts); writes
// and reads walk that list with a small counter stack and never look at the text again.
//
// Numbers are converted from their exact binary value: a REAL item is the float itself
// (widened to double without loss), so the digits are the ones gfortran writes for REAL.
// Fixed-point fields round the exact value half-to-even, as gfortran does.
#include "lib/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace kor {

namespace {

enum class Code : uint8_t {
  A, I, F, E, D, G, L,           // data descriptors
  X, T, TL, TR, P, Lit, Slash, Colon,
  SP, SS, BN, BZ,
  GroupBegin, GroupEnd,
};

bool is_data(Code c) { return c <= Code::L; }

constexpr int kMaxWidth = 999;  // widest field a format may ask for
constexpr int kMaxDepth = 32;   // deepest nesting of groups
// Most records one write may make: far above any listing's needs, it stops a format whose
// repeated slashes would fill memory (nested counts multiply) from doing so.
constexpr size_t kMaxRecords = size_t(1) << 20;
constexpr int kMaxScale = 99;   // largest scale factor kP
constexpr int kDigBuf = kMaxWidth * 3 + 400;  // room for the digits of any field

struct Op {
  Code code;
  int32_t rep = 1;   // repeat count (data descriptors, groups, slashes)
  int32_t w = -1;    // field width; -1 when absent (A without width)
  int32_t d = -1;    // decimals (F, E, D, G) or minimum digits m (I); -1 when absent
  int32_t e = -1;    // exponent digits (E, G); -1 when absent
  int32_t n = 0;     // X/T/TL/TR count, P factor, literal offset, group partner index
  int32_t len = 0;   // literal length
  // Writing, for data descriptors: the nX and TRn right after this one, taken with it (the
  // columns they move right) and the operation that follows them.
  int32_t after = 0;
  int32_t next = 0;
};

struct FReal;

// Where a write puts its records: into a vector, reusing the strings already there and
// appending where there are none, or only the first into a string of the caller's (the
// others are made in a spare string and dropped).
struct Records {
  std::vector<std::string>* all = nullptr;
  std::string* first = nullptr;
  std::string spare;
  size_t used = 0;  // records made so far
  std::string* next() {
    if (all) {
      if (used == all->size()) all->emplace_back();
      return &(*all)[used++];
    }
    return used++ == 0 ? first : &spare;
  }
};

}  // namespace

struct Format::Impl {
  std::string text;
  std::vector<Op> ops;
  std::string lits;     // the texts of all literals, back to back
  size_t revert = 0;    // where reversion starts: the last top-level group, else the start
  bool revert_data = false;  // the part reversion repeats holds a data descriptor
  int depth = 0;        // deepest group nesting
  size_t width_hint = 0;
  // For each F descriptor with a width, its fields of REAL items prepared for the usual
  // state (no scale factor, no SP); empty entries elsewhere.
  std::vector<FReal> freal;

  // ---- parsing ----
  void parse();
  void prepare();
  void parse_list(size_t& i, int level);
  [[noreturn]] void bad(size_t at, const char* why) const {
    throw std::invalid_argument("bad format " + text + " at column " + std::to_string(at + 1) +
                                ": " + why);
  }

  // ---- execution ----
  // Writes the records where `out` says.
  void write(std::span<const Item> items, Records& out) const;
  // `next(rec)` points rec at the next record and returns false at end of file; the text
  // must stay put until the following call.
  template <class Next>
  int read(Next&& next, std::span<const Target> targets, ReadError* err) const;
};

// ============================================================================================
// Parsing
// ============================================================================================

namespace {

char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Format::Impl::parse() {
  size_t i = 0;
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  skip();
  if (i >= text.size() || text[i] != '(') bad(i, "expected '('");
  ++i;
  parse_list(i, 0);
  if (i >= text.size() || text[i] != ')') bad(i, "expected ')'");
  ++i;
  skip();
  if (i != text.size()) bad(i, "text after the closing ')'");
  // Width hint for reserving the output record.
  size_t wsum = 0;
  for (const Op& op : ops) {
    if (is_data(op.code) && op.w > 0) wsum += static_cast<size_t>(op.w) * op.rep;
    if (op.code == Code::Lit) wsum += op.len;
    if (op.code == Code::X || op.code == Code::TR) wsum += op.n;
  }
  width_hint = std::min<size_t>(wsum + 8, 512);
  for (size_t k = revert; k < ops.size(); ++k)
    if (is_data(ops[k].code)) revert_data = true;
}

void Format::Impl::parse_list(size_t& i, int level) {
  if (level >= kMaxDepth) bad(i, "groups nested too deeply");
  depth = std::max(depth, level);
  auto skip = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  // Reads an unsigned number (blanks inside are ignored, as Fortran does in formats).
  auto number = [&](int& v) -> bool {
    skip();
    if (i >= text.size() || !is_digit(text[i])) return false;
    long long x = 0;
    while (i < text.size() && (is_digit(text[i]) || text[i] == ' ')) {
      if (text[i] != ' ') {
        x = x * 10 + (text[i] - '0');
        if (x > 100000) bad(i, "number too large");
      }
      ++i;
    }
    v = static_cast<int>(x);
    return true;
  };
  auto width = [&](int& v, bool required) {
    if (!number(v)) {
      if (required) bad(i, "field width expected");
      v = -1;
      return;
    }
    if (v > kMaxWidth) bad(i, "field too wide");
  };
  auto decimals = [&](Op& op, bool required) {
    skip();
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (!number(op.d)) bad(i, "digits expected after '.'");
      if (op.d > kMaxWidth) bad(i, "too many digits");
    } else if (required) {
      bad(i, "'.d' expected");
    }
  };
  auto exponent = [&](Op& op) {
    skip();
    if (i < text.size() && up(text[i]) == 'E') {
      ++i;
      if (!number(op.e) || op.e == 0 || op.e > 9) bad(i, "exponent digits expected");
    }
  };

  for (;;) {
    skip();
    if (i >= text.size()) bad(i, "missing ')'");
    char c = text[i];
    if (c == ')') return;
    if (c == ',') { ++i; continue; }

    // Optional (signed) leading number: a repeat count, a scale factor, nX or nH.
    bool have_num = false, negative = false;
    int num = 0;
    if (c == '-' || c == '+') {
      negative = c == '-';
      ++i;
      if (!number(num)) bad(i, "number expected after sign");
      have_num = true;
    } else if (is_digit(c)) {
      number(num);
      have_num = true;
    }
    skip();
    if (i >= text.size()) bad(i, "descriptor expected");
    c = up(text[i]);
    if (negative && c != 'P') bad(i, "a sign belongs only to a scale factor");
    if (have_num && num == 0 && c != 'P' && c != 'X') bad(i, "repeat count of zero");
    const int rep = have_num ? num : 1;

    Op op{};
    switch (c) {
      case '(': {
        ++i;
        size_t begin = ops.size();
        if (level == 0) revert = begin;
        op.code = Code::GroupBegin;
        op.rep = rep;
        ops.push_back(op);
        parse_list(i, level + 1);
        if (i >= text.size() || text[i] != ')') bad(i, "expected ')'");
        ++i;
        Op end{};
        end.code = Code::GroupEnd;
        end.n = static_cast<int32_t>(begin);
        ops[begin].n = static_cast<int32_t>(ops.size());
        ops.push_back(end);
        continue;
      }
      case '\'':
      case '"': {
        if (have_num) bad(i, "repeat count before a literal");
        const char q = text[i++];
        op.code = Code::Lit;
        op.n = static_cast<int32_t>(lits.size());
        for (;;) {
          if (i >= text.size()) bad(i, "unterminated literal");
          if (text[i] == q) {
            if (i + 1 < text.size() && text[i + 1] == q) {
              lits.push_back(q);
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          lits.push_back(text[i++]);
        }
        op.len = static_cast<int32_t>(lits.size()) - op.n;
        ops.push_back(op);
        continue;
      }
      case 'H': {
        if (!have_num || num <= 0) bad(i, "count expected before H");
        ++i;
        if (i + num > text.size()) bad(i, "Hollerith text runs past the format");
        op.code = Code::Lit;
        op.n = static_cast<int32_t>(lits.size());
        op.len = num;
        lits.append(text, i, num);
        i += num;
        ops.push_back(op);
        continue;
      }
      case 'P':
        ++i;
        if (!have_num) bad(i, "scale factor expected before P");
        op.code = Code::P;
        op.n = negative ? -num : num;
        if (num > kMaxScale) bad(i, "scale factor too large");
        ops.push_back(op);
        continue;
      case 'X':
        ++i;
        op.code = Code::X;
        op.n = have_num ? num : 1;
        ops.push_back(op);
        continue;
      case '/':
        ++i;
        op.code = Code::Slash;
        op.rep = rep;
        ops.push_back(op);
        continue;
      case ':':
        ++i;
        op.code = Code::Colon;
        ops.push_back(op);
        continue;
      case 'T': {
        if (have_num) bad(i, "repeat count before T");
        ++i;
        skip();
        char c2 = i < text.size() ? up(text[i]) : 0;
        if (c2 == 'L' || c2 == 'R') {
          ++i;
          op.code = c2 == 'L' ? Code::TL : Code::TR;
        } else {
          op.code = Code::T;
        }
        if (!number(op.n)) bad(i, "column expected after T");
        if (op.code == Code::T && op.n < 1) bad(i, "T column must be 1 or more");
        ops.push_back(op);
        continue;
      }
      case 'S': {
        if (have_num) bad(i, "repeat count before S");
        ++i;
        skip();
        char c2 = i < text.size() ? up(text[i]) : 0;
        if (c2 == 'P') { ++i; op.code = Code::SP; }
        else if (c2 == 'S') { ++i; op.code = Code::SS; }
        else op.code = Code::SS;
        ops.push_back(op);
        continue;
      }
      case 'B': {
        if (have_num) bad(i, "repeat count before B");
        ++i;
        skip();
        char c2 = i < text.size() ? up(text[i]) : 0;
        if (c2 == 'N') op.code = Code::BN;
        else if (c2 == 'Z') op.code = Code::BZ;
        else bad(i, "BN or BZ expected");
        ++i;
        ops.push_back(op);
        continue;
      }
      case 'A':
        ++i;
        op.code = Code::A;
        op.rep = rep;
        width(op.w, false);
        if (op.w == 0) bad(i, "A0 is not a width");
        ops.push_back(op);
        continue;
      case 'L':
        ++i;
        op.code = Code::L;
        op.rep = rep;
        width(op.w, true);
        if (op.w == 0) bad(i, "L0 is not a width");
        ops.push_back(op);
        continue;
      case 'I':
        ++i;
        op.code = Code::I;
        op.rep = rep;
        width(op.w, true);
        decimals(op, false);
        if (op.w > 0 && op.d > op.w) bad(i, "more digits than the field holds");
        ops.push_back(op);
        continue;
      case 'F':
      case 'E':
      case 'D':
      case 'G':
        ++i;
        op.code = c == 'F' ? Code::F : c == 'E' ? Code::E : c == 'D' ? Code::D : Code::G;
        op.rep = rep;
        width(op.w, true);
        if (op.w == 0 && op.code != Code::F) bad(i, "width 0 only for F");
        decimals(op, true);
        if (op.code == Code::E || op.code == Code::G) exponent(op);
        ops.push_back(op);
        continue;
      default:
        bad(i, "unknown edit descriptor");
    }
  }
}

// ============================================================================================
// Number conversion for output
// ============================================================================================

namespace {

using u128 = unsigned __int128;

// Writes the decimal digits of v ending just before `end`; returns the first digit.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                               10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                               100000000000ull, 1000000000000ull, 10000000000000ull,
                               100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                               100000000000000000ull, 1000000000000000000ull,
                               10000000000000000000ull};

// Count of decimal digits of v > 0.
inline int digit_count(uint64_t v) {
  const int bits = 64 - __builtin_clzll(v);
  const int n = (bits * 1233) >> 12;  // floor(log10(2**bits)), one below or the count
  return n + (v >= kPow10[n]);
}

[[gnu::always_inline]] inline char* put_u64(uint64_t v, char* end) {
  while (v >= 100) {
    const unsigned k = static_cast<unsigned>(v % 100) * 2;
    v /= 100;
    *--end = kPairs[k + 1];
    *--end = kPairs[k];
  }
  if (v >= 10) {
    const unsigned k = static_cast<unsigned>(v) * 2;
    *--end = kPairs[k + 1];
    *--end = kPairs[k];
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

constexpr uint64_t kPow5[] = {1ull,           5ull,           25ull,          125ull,
                              625ull,         3125ull,        15625ull,       78125ull,
                              390625ull,      1953125ull,     9765625ull,     48828125ull,
                              244140625ull,   1220703125ull,  6103515625ull,  30517578125ull,
                              152587890625ull, 762939453125ull};

// round(a * 10**p), half to even on the exact binary value, for a >= 0 finite; false when
// p or a is outside the range this exact integer method covers.
bool exact_scaled(double a, int p, u128& n) {
  if (p < 0 && p >= -17 && a < 1e17) {
    // a / 10**k = m * 2**(e-k) / 5**k, with k = -p (a negative scale factor under F).
    n = 0;
    if (a == 0) return true;
    int ex;
    const double f = std::frexp(a, &ex);
    const uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    const int e = ex - 53;
    const int k = -p;
    u128 num, den;
    if (e - k >= 0) {
      num = static_cast<u128>(m) << (e - k);  // a < 2**57, so this fits
      den = kPow5[k];
    } else {
      if (k - e > 80) return true;  // far below one half: rounds to zero
      num = m;
      den = static_cast<u128>(kPow5[k]) << (k - e);
    }
    u128 q = num / den;
    const u128 r2 = (num - q * den) * 2;
    if (r2 > den || (r2 == den && (q & 1))) ++q;
    n = q;
    return true;
  }
  if (!(p >= 0 && p <= 17 && a < 1e17)) return false;
  {
    // Exact: a = m * 2**e, so a * 10**p = m * 5**p * 2**(e+p).
    n = 0;
    if (a != 0) {
      uint64_t bits;
      std::memcpy(&bits, &a, 8);
      const int be = static_cast<int>((bits >> 52) & 0x7ff);
      uint64_t m = bits & ((1ull << 52) - 1);
      int e;
      if (be == 0) {
        e = -1074;
      } else {
        m |= 1ull << 52;
        e = be - 1075;
      }
      const int tz = __builtin_ctzll(m);  // a REAL widened to double has 29 zero bits here
      m >>= tz;
      e += tz;
      const int s = e + p;
      uint64_t prod64;
      if (!__builtin_mul_overflow(m, kPow5[p], &prod64) && (s >= 0 ? s < 64 - 1 &&
              (prod64 >> (63 - s)) == 0 : true)) {
        // Everything fits in 64 bits: the common case of a REAL in a listing field.
        uint64_t q;
        if (s >= 0) {
          q = prod64 << s;
        } else if (-s < 64) {
          const int sh = -s;
          q = prod64 >> sh;
          const uint64_t r = prod64 - (q << sh);
          const uint64_t half = 1ull << (sh - 1);
          if (r > half || (r == half && (q & 1))) ++q;
        } else {
          q = (-s == 64 && prod64 > (1ull << 63)) ? 1 : 0;
          if (-s == 64 && prod64 == (1ull << 63)) q = 0;  // exactly half: to even (zero)
        }
        n = q;
      } else {
        u128 prod = static_cast<u128>(m) * kPow5[p];  // < 2**93
        if (s >= 0) {
          n = prod << s;  // a * 10**p < 1e34 < 2**113
        } else {
          int sh = -s;
          if (sh < 127) {
            u128 q = prod >> sh;
            u128 r = prod - (q << sh);
            u128 half = static_cast<u128>(1) << (sh - 1);
            if (r > half || (r == half && (q & 1))) ++q;
            n = q;
          }
        }
      }
    }
  }
  return true;
}

// Digits of round(a * 10**p), half to even on the exact binary value, for a >= 0 finite,
// written into buf (no terminator); returns the count. buf must hold kDigBuf chars.
int scaled_digits(double a, int p, char* buf) {
  u128 n;
  if (exact_scaled(a, p, n)) {
    char tmp[48];
    char* end = tmp + sizeof tmp;
    char* beg;
    if (n <= UINT64_MAX) {
      beg = put_u64(static_cast<uint64_t>(n), end);
    } else {
      constexpr uint64_t k19 = 10000000000000000000ull;
      uint64_t lo = static_cast<uint64_t>(n % k19);
      uint64_t hi = static_cast<uint64_t>(n / k19);
      char* mid = end - 19;
      char* b = put_u64(lo, end);
      while (b > mid) *--b = '0';
      beg = put_u64(hi, mid);
    }
    int len = static_cast<int>(end - beg);
    std::memcpy(buf, beg, len);
    return len;
  }
  // General case through the C library, which also rounds the exact value half to even.
  char tmp[kDigBuf + 8];
  int len;
  if (p >= 0) {
    len = std::snprintf(tmp, sizeof tmp, "%.*f", p, a);
  } else {
    len = std::snprintf(tmp, sizeof tmp, "%.0f", a * std::pow(10.0, p));
  }
  int k = 0;
  for (int j = 0; j < len && j < static_cast<int>(sizeof tmp) - 1 && k < kDigBuf; ++j)
    if (tmp[j] != '.') buf[k++] = tmp[j];
  return k;
}

// 10**n as a double, from a table (infinite above the double range, zero below it).
double pow10(int n) {
  static const auto table = [] {
    std::array<double, 632> t{};
    for (int k = 0; k < 632; ++k) {
      char b[16];
      std::snprintf(b, sizeof b, "1e%d", k - 315);
      t[k] = std::strtod(b, nullptr);
    }
    return t;
  }();
  if (n < -315) return 0.0;
  if (n > 316) return HUGE_VAL;
  return table[n + 315];
}

void fill_stars(char* f, int w) { std::memset(f, '*', w); }

// Right-aligns the text s (length n) in the field f of width w.
void right(char* f, int w, const char* s, int n) {
  if (n > w) { fill_stars(f, w); return; }
  std::memset(f, ' ', w - n);
  std::memcpy(f + (w - n), s, n);
}

// n <= 16 characters from s to f by two overlapping moves of a word (or half a word), which
// stay inside both ranges: card fields, short literals and numbers without a call to the C
// library. Longer texts go to memcpy.
[[gnu::always_inline]] inline void copy_short(char* f, const char* s, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(f, &a, 8);
    std::memcpy(f + n - 8, &b, 8);
  } else if (n >= 4 && n < 8) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(f, &a, 4);
    std::memcpy(f + n - 4, &b, 4);
  } else if (n < 4) {
    for (size_t j = 0; j < n; ++j) f[j] = s[j];
  } else {
    std::memcpy(f, s, n);
  }
}

// An I field of width 1 .. 16 without a minimum digit count: the number built at the end of
// 16 blanks and the last w of them stored as two words. Same text as put_i (asterisks when
// the number is wider than the field).
[[gnu::always_inline]] inline void put_i16(int64_t v, char* f, int w, bool plus) {
  const bool neg = v < 0;
  const uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char tmp[32];
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  std::memcpy(tmp + 16, &kBlanks, 8);  // the last 16 characters blank before the digits
  std::memcpy(tmp + 24, &kBlanks, 8);
  char* const end = tmp + 32;
  char* b = put_u64(mag, end);
  if (neg || plus) *--b = neg ? '-' : '+';
  if (end - b > w) {
    fill_stars(f, w);
    return;
  }
  copy_short(f, end - w, static_cast<size_t>(w));
}

bool special(double v, char* f, int w) {
  if (std::isnan(v)) {
    if (w >= 3) right(f, w, "NaN", 3); else fill_stars(f, w);
    return true;
  }
  if (std::isinf(v)) {
    bool neg = v < 0;
    if (w >= 8 + neg) right(f, w, neg ? "-Infinity" : "Infinity", 8 + neg);
    else if (w >= 3 + neg) right(f, w, neg ? "-Inf" : "Inf", 3 + neg);
    else fill_stars(f, w);
    return true;
  }
  return false;
}

// The F field of v when the scaled value is a 64-bit integer, built backwards into s (at
// least 64 characters); returns its length, -1 when it does not fit in w, or -2 when the
// value needs the general method (build_f).
int build_f_fast(double v, int w, int d, int scale, bool plus, char* s) {
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  const int lim = w > 0 ? w : kMaxWidth;
  const bool sign = neg || plus;
  u128 big;
  if (d <= 19 && exact_scaled(a, d + scale, big) && big <= UINT64_MAX) {
    // Common case: build the field backwards from the scaled integer.
    uint64_t q = static_cast<uint64_t>(big);
    char tmp[64];
    char* end = tmp + sizeof tmp;
    char* b = end;
    for (int j = 0; j < d; ++j) {  // the decimals, then the point, then the integer part
      *--b = static_cast<char>('0' + q % 10);
      q /= 10;
    }
    *--b = '.';
    const int fixed = static_cast<int>(end - b) + sign;
    if (q > 0) {
      b = put_u64(q, b);
    } else if (d == 0 || (w > 0 && fixed + 1 <= w)) {
      *--b = '0';
    }
    if (sign) *--b = neg ? '-' : '+';
    const int len = static_cast<int>(end - b);
    if (len > lim) return -1;
    std::memcpy(s, b, len);
    return len;
  }
  return -2;
}

// Builds an F field (w > 0) into s; returns its length, or -1 when it does not fit.
// w == 0 asks for the narrowest form. `scale` is the kP factor.
[[gnu::noinline]] int build_f(double v, int w, int d, int scale, bool plus, char* s) {
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  const int lim = w > 0 ? w : kMaxWidth;
  // Quick overflow test: an integer part of more than `lim` digits never fits.
  // (Conservative; the exact test is the digit count below.)
  if (a >= pow10(lim - scale) * 1.001) return -1;
  {
    int n = build_f_fast(v, w, d, scale, plus, s);
    if (n != -2) return n;
  }
  const bool sign = neg || plus;
  char dig[kDigBuf];
  int n = scaled_digits(a, d + scale, dig);
  // Integer part is dig[0 .. n-d); fraction the last d digits (pad with zeros in front).
  int intlen = n - d;
  const char* ip = dig;
  if (intlen <= 0 || (intlen == 1 && dig[0] == '0')) intlen = 0;
  int fraclen = d;
  int need = sign + intlen + 1 + fraclen;
  bool zero_lead = false;
  if (intlen == 0) {
    if (d == 0) { zero_lead = true; ++need; }
    else if (w > 0 && need + 1 <= w) { zero_lead = true; ++need; }
  }
  if (need > lim) return -1;
  char* p = s;
  if (sign) *p++ = neg ? '-' : '+';
  if (zero_lead) *p++ = '0';
  if (intlen > 0) { std::memcpy(p, ip, intlen); p += intlen; }
  *p++ = '.';
  // Fraction: the last d digits of dig, with leading zeros when n < d.
  if (n >= d) {
    std::memcpy(p, dig + n - d, d);
  } else {
    std::memset(p, '0', d - n);
    std::memcpy(p + (d - n), dig, n);
  }
  p += d;
  return static_cast<int>(p - s);
}

// Writes an F field of width w > 0; false (field untouched) when the value does not fit.
[[gnu::noinline]] bool put_f_general(double v, char* f, int w, int d, int scale, bool plus) {
  char s[kDigBuf];
  int n = build_f(v, w, d, scale, plus, s);
  if (n < 0) return false;
  right(f, w, s, n);
  return true;
}

bool put_f_fits(double v, char* f, int w, int d, int scale, bool plus) {
  char s[64];
  int n = build_f_fast(v, w, d, scale, plus, s);
  if (n == -2) return put_f_general(v, f, w, d, scale, plus);
  if (n < 0) return false;
  right(f, w, s, n);
  return true;
}

// The four decimal digits of every number below 10**4 as four characters in memory order
// (the first digit in the lowest byte).
constexpr auto kDigits4 = [] {
  std::array<uint32_t, 10000> t{};
  for (uint32_t n = 0; n < 10000; ++n)
    t[n] = (0x30 + n / 1000) | (0x30 + n / 100 % 10) << 8 | (0x30 + n / 10 % 10) << 16 |
           (0x30 + n % 10) << 24;
  return t;
}();

// The eight decimal digits of q < 10**8, leading zeros included, as eight characters in
// memory order.
[[gnu::always_inline]] inline uint64_t eight_digits(uint32_t q) {
  const uint32_t hi = q / 10000;
  return kDigits4[hi] | static_cast<uint64_t>(kDigits4[q - hi * 10000]) << 32;
}

// Low n bytes of a 64-bit word set, for n = 0 .. 8.
constexpr uint64_t kLowBytes[] = {0,
                                  0xffull,
                                  0xffffull,
                                  0xffffffull,
                                  0xffffffffull,
                                  0xffffffffffull,
                                  0xffffffffffffull,
                                  0xffffffffffffffull,
                                  ~0ull};

// The last 16 characters of a short F field are seven blanks and nine characters: the
// integer places, the point and the decimals. With nb of the nine blanked (leading zeros),
// `keep` clears the bytes 0 .. 6 + nb of the 16 (as two words) and `fill` holds blanks
// there with the sign at byte 6 + nb: none, '-' or '+' (kLead[0, 1, 2][nb]).
struct Lead {
  uint64_t keep[2], fill[2];
};
constexpr auto kLead = [] {
  std::array<std::array<Lead, 9>, 3> t{};
  for (int nb = 0; nb <= 8; ++nb) {
    for (int k = 0; k < 3; ++k) {
      const int last = 6 + nb;
      Lead& l = t[k][nb];
      l.keep[0] = l.keep[1] = ~uint64_t{0};
      for (int b = 0; b <= last; ++b) {
        const uint64_t c = b < last || k == 0 ? ' ' : k == 1 ? '-' : '+';
        l.keep[b / 8] &= ~(uint64_t{0xff} << (8 * (b % 8)));
        l.fill[b / 8] |= c << (8 * (b % 8));
      }
    }
  }
  return t;
}();

// An F descriptor (w > 0) prepared for REAL items under the current scale factor and sign
// mode: what put_f_short needs of it, worked out once for a run of fields.
struct FReal {
  int w, d, scale;
  bool plus;
  bool short_form;  // d <= 7 and 0 <= d + scale <= 9: put_f_short may take the values
  int k;            // 8 - d integer places among eight digits
  double pow10;     // 10**(d + scale)
  // The last eight of the nine characters from the eight digits: digits 1 .. k-1 moved down
  // a byte, the point, digits k .. 7 in place.
  uint64_t int_mask, dot, frac_mask;
  // Indexed by the value's sign bit (not negative, negative):
  const Lead* lead[2];  // the row of kLead: none or '+' under SP, and '-'
  int min_nb[2];        // fewest leading blanks of the nine with which the field fits
  int zero_ok[2];       // "0." shown before the point
};

inline FReal f_real(int w, int d, int scale, bool plus) {
  FReal r{};
  r.w = w;
  r.d = d;
  r.scale = scale;
  r.plus = plus;
  const int p = d + scale;
  r.short_form = d <= 7 && p >= 0 && p <= 9;
  if (!r.short_form) return r;
  r.k = 8 - d;
  r.pow10 = static_cast<double>(kPow10[p]);
  r.int_mask = kLowBytes[r.k - 1];
  r.dot = uint64_t{'.'} << (8 * (r.k - 1));
  r.frac_mask = ~kLowBytes[r.k];
  r.lead[0] = kLead[plus ? 2 : 0].data();
  r.lead[1] = kLead[1].data();
  r.min_nb[0] = 9 + plus - w;  // the field is 9 - nb characters and the sign
  r.min_nb[1] = 10 - w;
  r.zero_ok[0] = d == 0 || d + 2 + plus <= w;
  r.zero_ok[1] = d == 0 || d + 3 <= w;
  return r;
}

// x rounded to an integer half to even (x >= 0 below 2**52), the processor's rounding: one
// conversion on x86-64, elsewhere adding and taking away 2**52.
[[gnu::always_inline]] inline int64_t round_even(double x) {
#if defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(x));
#else
  return static_cast<int64_t>((x + 0x1p52) - 0x1p52);
#endif
}

// The F field of a REAL (kExact) or a DOUBLE of up to eight digits, built without loops or
// data-dependent branches: the eight digits of the scaled integer with the point put in by
// masks and shifts, the leading zeros blanked by a mask and the sign set just before the
// first character shown. Writes all w characters and returns true; false (field untouched)
// when the value or the field is outside this method or the value does not fit, which the
// exact integer method and the general path then decide. Same digits and layout as build_f:
// "0." kept where the field has room, a negative value rounding to zero keeps its sign.
// kStore picks the moves that store the field: 1 for a width of 9 .. 16 (two words), 0 for
// any width.
template <bool kExact, int kStore>
[[gnu::always_inline]] inline bool put_f_short(const FReal& fs, double v, char* f) {
  if (!fs.short_form) return false;
  // For a REAL, |v| * 10**p is exact in double (the 24-bit mantissa times at most the 21
  // bits of 5**9), so rounding it half to even rounds the value itself. For a DOUBLE the
  // product is rounded once, to the nearest double; the halves between integers are doubles
  // at this size, so the exact product lies on the same side of each half as the rounded
  // one, unless the rounded one is a half itself: that case goes on to the exact method.
  // NaN, the infinities and anything of nine digits or more go on too.
  const double prod = std::fabs(v) * fs.pow10;
  if (!(prod < 99999999.5)) return false;  // the largest that rounds below 10**8
  const int64_t scaled = round_even(prod);
  if constexpr (!kExact) {
    if (std::fabs(prod - static_cast<double>(scaled)) == 0.5) return false;
  }
  const uint64_t digs = eight_digits(static_cast<uint32_t>(scaled));
  const int neg = std::signbit(v) ? 1 : 0;
  // Leading zero digits (seven for zero, which then shows as "0." or "."; the count is
  // only compared with the integer places, where seven and eight decide alike).
  const int lz = __builtin_ctzll((digs ^ 0x3030303030303030ull) | (1ull << 63)) >> 3;
  const int nb = lz >= fs.k ? fs.k - fs.zero_ok[neg] : lz;  // leading blanks of nine
  if (nb < fs.min_nb[neg]) return false;
  // The 16 characters before the field's end: the first digit at byte 7, then the rest.
  uint64_t t0 = digs << 56;
  uint64_t t1 = ((digs >> 8) & fs.int_mask) | fs.dot | (digs & fs.frac_mask);
  // Blanks up to the first character shown, the sign (or a blank) just before it.
  const Lead& ld = fs.lead[neg][nb];
  t0 = (t0 & ld.keep[0]) | ld.fill[0];
  t1 = (t1 & ld.keep[1]) | ld.fill[1];
  // Stored without reading back: overlapping moves of whole words (w is the same for every
  // field of one descriptor, so the choice of moves is predicted).
  const int w = fs.w;
  if constexpr (kStore == 1) {
    const uint64_t x = t0 >> (8 * (16 - w));
    std::memcpy(f, &x, 8);
    std::memcpy(f + w - 8, &t1, 8);
  } else if (w >= 16) {
    if (w > 16) std::memset(f, ' ', w - 16);
    std::memcpy(f + w - 16, &t0, 8);
    std::memcpy(f + w - 8, &t1, 8);
  } else if (w >= 8) {
    if (w > 8) {
      const uint64_t x = t0 >> (8 * (16 - w));
      std::memcpy(f, &x, 8);
    }
    std::memcpy(f + w - 8, &t1, 8);
  } else if (w >= 4) {
    const uint32_t x = static_cast<uint32_t>(t1 >> (8 * (8 - w)));
    const uint32_t y = static_cast<uint32_t>(t1 >> 32);
    std::memcpy(f, &x, 4);
    std::memcpy(f + w - 4, &y, 4);
  } else {
    for (int j = 0; j < w; ++j) f[j] = static_cast<char>(t1 >> (8 * (8 - w + j)));
  }
  return true;
}

void put_f(double v, char* f, int w, int d, int scale, bool plus) {
  if (special(v, f, w)) return;
  if (!put_f_fits(v, f, w, d, scale, plus)) fill_stars(f, w);
}

// The F field (w > 0) of a REAL: by the eight-digit build where it covers the value,
// otherwise as a double by the exact integer method or the general path.
template <bool kExact, int kStore = 0>
[[gnu::always_inline]] inline void put_f_real(const FReal& fs, double v, char* f) {
  if (put_f_short<kExact, kStore>(fs, v, f)) return;
  put_f(v, f, fs.w, fs.d, fs.scale, fs.plus);
}

// The F fields (w > 0) of a run of items of one kind, REAL (kExact) or DOUBLE, side by side
// from f on; returns how many were written (the run stops at an item of another kind). The
// descriptor is taken by value, so that the stores of the fields cannot be taken to change it.
template <bool kExact, int kStore>
[[gnu::always_inline]] inline size_t put_f_run_as(const FReal fs, const Item* it, size_t most,
                                                  char* f) {
  constexpr Item::Kind kind = kExact ? Item::Kind::Real : Item::Kind::Double;
  size_t run = 0;
  for (; run < most && it[run].kind == kind; ++run, f += fs.w)
    put_f_real<kExact, kStore>(fs, it[run].d, f);
  return run;
}

template <bool kExact>
[[gnu::noinline]] size_t put_f_run(const FReal& fs, const Item* it, size_t most, char* f) {
  if (fs.w >= 9 && fs.w <= 16) return put_f_run_as<kExact, 1>(fs, it, most, f);
  return put_f_run_as<kExact, 0>(fs, it, most, f);
}

// F0.d: the narrowest field that holds the value.
[[gnu::noinline]] std::string_view f0_text(double v, int d, int scale, bool plus, char* s) {
  int n = std::isfinite(v) ? build_f(v, 0, d, scale, plus, s) : -1;
  if (n < 0) return "*";
  return std::string_view(s, n);
}

// Decimal digits of a rounded to nsig significant digits and the exponent x such that
// a = 0.d1d2... * 10**x. a == 0 gives zeros and x = 0.
void sig_digits(double a, int nsig, char* dig, int& x) {
  if (a == 0) {
    std::memset(dig, '0', nsig);
    x = 0;
    return;
  }
  char tmp[kMaxWidth + 64];
  std::snprintf(tmp, sizeof tmp, "%.*e", nsig - 1, a);
  int k = 0;
  const char* p = tmp;
  for (; *p && *p != 'e'; ++p)
    if (*p != '.') dig[k++] = *p;
  x = std::atoi(p + 1) + 1;
}

void put_e(double v, char* f, int w, int d, int e, int scale, bool plus, char letter) {
  if (special(v, f, w)) return;
  const bool neg = std::signbit(v);
  const double a = std::fabs(v);
  const int k = scale;
  if (k <= -d || k > d + 1 || (d == 0 && k == 0)) { fill_stars(f, w); return; }
  const int nsig = k <= 0 ? d + k : d + 1;
  char dig[kMaxWidth + 64];
  int x;
  sig_digits(a, nsig, dig, x);
  const int ev = a == 0 ? 0 : x - k;
  char s[kMaxWidth * 2 + 64];
  char* p = s;
  if (neg || plus) *p++ = neg ? '-' : '+';
  char* zero_at = nullptr;
  if (k <= 0) {
    zero_at = p;
    *p++ = '0';
    *p++ = '.';
    for (int j = 0; j < -k; ++j) *p++ = '0';
    std::memcpy(p, dig, nsig);
    p += nsig;
  } else {
    std::memcpy(p, dig, k);
    p += k;
    *p++ = '.';
    std::memcpy(p, dig + k, nsig - k);
    p += nsig - k;
  }
  const int aev = ev < 0 ? -ev : ev;
  char es = ev < 0 ? '-' : '+';
  if (e > 0) {
    int lim = 1;
    for (int j = 0; j < e; ++j) lim *= 10;
    if (aev >= lim) { fill_stars(f, w); return; }
    *p++ = letter;
    *p++ = es;
    for (int j = e - 1, t = aev; j >= 0; --j, t /= 10) p[j] = static_cast<char>('0' + t % 10);
    p += e;
  } else if (aev <= 99) {
    *p++ = letter;
    *p++ = es;
    *p++ = static_cast<char>('0' + aev / 10);
    *p++ = static_cast<char>('0' + aev % 10);
  } else if (aev <= 999) {
    *p++ = es;
    *p++ = static_cast<char>('0' + aev / 100);
    *p++ = static_cast<char>('0' + aev / 10 % 10);
    *p++ = static_cast<char>('0' + aev % 10);
  } else {
    fill_stars(f, w);
    return;
  }
  int n = static_cast<int>(p - s);
  if (n > w && zero_at) {  // the leading zero is optional
    std::memmove(zero_at, zero_at + 1, n - (zero_at - s) - 1);
    --n;
  }
  if (n > w) fill_stars(f, w); else right(f, w, s, n);
}

// Decimals of the F form that G editing chooses for the magnitude m, or -1 for the E form.
// The range boundaries 10**s - 0.5*10**(s-d) are computed in the item's own precision, as
// gfortran does, so a REAL that equals a boundary in single precision switches range there.
template <class T>
T exp10_of(int n) {
  T r = 1;
  for (int j = 0; j < (n >= 0 ? n : -n); ++j) r *= 10;
  return n >= 0 ? r : static_cast<T>(1.0 / r);
}

template <class T>
int g_decimals(T m, int d) {
  if (m == 0) return d > 0 ? d - 1 : 0;
  if (d == 0) return -1;
  const T r = 0.5;
  const T exp_d = exp10_of<T>(d);
  const T r_sc = 1 - r / exp_d;
  volatile T temp = static_cast<T>(0.1 * r_sc);
  if (m < temp || r >= static_cast<T>(exp_d - m)) return -1;
  int low = 0, high = d + 1, lbound = 0, ubound = d + 1, mid = 0;
  while (low <= high) {
    mid = (low + high) / 2;
    temp = exp10_of<T>(mid - 1) * r_sc;
    if (m < temp) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      high = mid - 1;
    } else if (m > temp) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      low = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  return d + 1 - mid;
}

void put_i(int64_t v, char* f, int w, int m, bool plus) {
  const bool neg = v < 0;
  const uint64_t mag = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char tmp[kMaxWidth + 32];
  char* end = tmp + sizeof tmp;
  char* b = end;
  if (!(m == 0 && mag == 0)) b = put_u64(mag, end);
  if (m > 0) while (end - b < m) *--b = '0';
  if (b != end && (neg || plus)) *--b = neg ? '-' : '+';
  if (m == 0 && mag == 0 && plus) *--b = '+';
  right(f, w, b, static_cast<int>(end - b));
}

int i_width(int64_t v, int m, bool plus) {
  const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  int n = 0;
  for (uint64_t t = mag; t; t /= 10) ++n;
  if (mag == 0) n = (m == 0) ? 0 : 1;
  n = std::max(n, m);
  if (v < 0 || plus) ++n;
  return std::max(n, 1);
}

void put_l(bool b, char* f, int w) {
  std::memset(f, ' ', w - 1);
  f[w - 1] = b ? 'T' : 'F';
}

double item_real(const Item& it) {
  switch (it.kind) {
    case Item::Kind::Int: return static_cast<double>(it.i);
    case Item::Kind::Real:
    case Item::Kind::Double: return it.d;
    case Item::Kind::Logical: return it.l ? 1.0 : 0.0;
    case Item::Kind::Text: break;
  }
  return std::nan("");
}

// Integer value of an item under I editing; false when it has none.
bool item_int(const Item& it, int64_t& v) {
  switch (it.kind) {
    case Item::Kind::Int: v = it.i; return true;
    case Item::Kind::Logical: v = it.l; return true;
    case Item::Kind::Real:
    case Item::Kind::Double: {
      // A real under I: its nearest integer (halves away from zero).
      double r = std::round(it.d);
      if (!std::isfinite(r) || std::fabs(r) > 9.2e18) return false;
      v = static_cast<int64_t>(r);
      return true;
    }
    case Item::Kind::Text: break;
  }
  return false;
}

bool item_bool(const Item& it) {
  switch (it.kind) {
    case Item::Kind::Logical: return it.l;
    case Item::Kind::Int: return it.i != 0;
    case Item::Kind::Real:
    case Item::Kind::Double: return it.d != 0;
    case Item::Kind::Text: {
      for (char c : it.s) {
        if (c == ' ' || c == '.') continue;
        return up(c) == 'T';
      }
      return false;
    }
  }
  return false;
}

// The bytes of a numeric item as A editing sees them (the storage of the variable, as in
// Fortran where text was kept in numeric variables).
int item_bytes(const Item& it, char* b) {
  switch (it.kind) {
    case Item::Kind::Int: {
      int32_t v = static_cast<int32_t>(it.i);
      std::memcpy(b, &v, 4);
      return 4;
    }
    case Item::Kind::Real: {
      float v = static_cast<float>(it.d);
      std::memcpy(b, &v, 4);
      return 4;
    }
    case Item::Kind::Double:
      std::memcpy(b, &it.d, 8);
      return 8;
    case Item::Kind::Logical: {
      int32_t v = it.l;
      std::memcpy(b, &v, 4);
      return 4;
    }
    case Item::Kind::Text: break;
  }
  return 0;
}

// Output record under construction: the text and the current column (0-based).
// The string is kept longer than the record will be, so a field is written in place without
// growing the string field by field; what lies beyond the record's end (`hi`) is left from
// earlier use of the string, and columns that positioning skips past the end are blanked when
// room for a field is made after them. finish() cuts the string to the record. Every field
// writes all its characters.
struct Rec {
  // Characters kept beyond any field, so that a short run of blanks is stored as two words.
  static constexpr size_t kSlack = 16;
  std::string* s = nullptr;
  size_t pos = 0;
  size_t hi = 0;  // end of the record: the furthest column any field reached
  // Returns w writable characters at the current column and moves past them. Columns
  // skipped by positioning are blanks; characters after them are kept.
  [[gnu::always_inline]] char* field(size_t w) {
    char* f = room(w);
    advance(w);
    return f;
  }
  // Room for w characters at the current column, without moving past them.
  [[gnu::always_inline]] char* room(size_t w) {
    const size_t end = pos + w + kSlack;
    if (s->size() < end) s->resize(std::max(end, 2 * s->size()), ' ');
    char* const d = s->data();
    if (pos > hi) {  // columns skipped by positioning: blanks (a few past them do no harm)
      if (pos - hi <= 16) {
        constexpr uint64_t kBlanks = 0x2020202020202020ull;
        std::memcpy(d + hi, &kBlanks, 8);
        std::memcpy(d + hi + 8, &kBlanks, 8);
      } else {
        std::memset(d + hi, ' ', pos - hi);
      }
    }
    return d + pos;
  }
  // Moves past the w characters just written at the current column.
  [[gnu::always_inline]] void advance(size_t w) {
    pos += w;
    if (pos > hi) hi = pos;
  }
  void finish() {
    if (s) s->resize(hi);
  }
};

// Text in an A field of width w: its first w characters when it is longer, otherwise
// right-aligned after blanks.
inline void put_a(char* f, int w, std::string_view t) {
  if (t.size() >= static_cast<size_t>(w)) {
    if (w > 0) copy_short(f, t.data(), static_cast<size_t>(w));
  } else {
    std::memset(f, ' ', w - t.size());
    if (!t.empty()) std::memcpy(f + (w - t.size()), t.data(), t.size());
  }
}

[[gnu::noinline]] void write_f0(Rec& rec, double v, int d, int scale, bool plus) {
  char s[kDigBuf];
  const std::string_view t = f0_text(v, d, scale, plus, s);
  std::memcpy(rec.field(t.size()), t.data(), t.size());
}

}  // namespace

// ============================================================================================
// Writing
// ============================================================================================

[[noreturn, gnu::cold, gnu::noinline]] void too_many_records(const std::string& text) {
  throw std::length_error("format " + text + " writes more than " +
                          std::to_string(kMaxRecords) + " records");
}

// Ends the record being made (if any) and starts the next where `out` says.
[[gnu::always_inline]] inline void start_record(Rec& r, Records& out, const std::string& text,
                                                size_t width_hint) {
  r.finish();
  if (out.used >= kMaxRecords) [[unlikely]]
    too_many_records(text);
  r.s = out.next();
  // Sized once for the whole record, so that a new string is allocated once.
  if (r.s->size() < width_hint + Rec::kSlack) r.s->resize(width_hint + Rec::kSlack, ' ');
  r.pos = 0;
  r.hi = 0;
}

void Format::Impl::prepare() {
  for (size_t k = 0; k < ops.size(); ++k) {
    size_t j = k + 1;
    if (is_data(ops[k].code)) {
      int64_t skip = 0;
      for (; j < ops.size() && (ops[j].code == Code::X || ops[j].code == Code::TR); ++j)
        skip += ops[j].n;
      if (skip > INT32_MAX) {  // left to the X operations themselves
        j = k + 1;
        skip = 0;
      }
      ops[k].after = static_cast<int32_t>(skip);
    }
    ops[k].next = static_cast<int32_t>(j);
  }
  freal.resize(ops.size());
  for (size_t k = 0; k < ops.size(); ++k)
    if (ops[k].code == Code::F && ops[k].w > 0) freal[k] = f_real(ops[k].w, ops[k].d, 0, false);
}

void Format::Impl::write(std::span<const Item> items, Records& out) const {
  Rec rec;
  struct Finish {
    Rec& r;
    ~Finish() { r.finish(); }
  } finish_last{rec};
  start_record(rec, out, text, width_hint);
  std::array<int32_t, kMaxDepth + 1> count;  // set by each group as it opens
  int depth_now = 0;
  size_t ii = 0;
  const size_t n_items = items.size();
  int scale = 0;
  bool plus = false;
  bool consumed = false;  // an item was written since the last start or reversion
  size_t pc = 0;
  const size_t n_ops = ops.size();

  for (;;) {
    if (pc == n_ops) {
      if (ii >= n_items || !consumed || !revert_data) break;
      // Format reversion: a new record, then on from the last top-level group.
      start_record(rec, out, text, width_hint);
      pc = revert;
      depth_now = 0;
      consumed = false;
      continue;
    }
    const Op& op = ops[pc];
    switch (op.code) {
      case Code::GroupBegin:
        count[depth_now++] = op.rep;
        ++pc;
        continue;
      case Code::GroupEnd:
        if (--count[depth_now - 1] > 0) {
          pc = static_cast<size_t>(op.n) + 1;
        } else {
          --depth_now;
          ++pc;
        }
        continue;
      case Code::X:
      case Code::TR:
        rec.pos += op.n;
        ++pc;
        continue;
      case Code::T:
        rec.pos = static_cast<size_t>(op.n - 1);
        ++pc;
        continue;
      case Code::TL:
        rec.pos = rec.pos > static_cast<size_t>(op.n) ? rec.pos - op.n : 0;
        ++pc;
        continue;
      case Code::P:
        scale = op.n;
        ++pc;
        continue;
      case Code::SP: plus = true; ++pc; continue;
      case Code::SS: plus = false; ++pc; continue;
      case Code::BN:
      case Code::BZ: ++pc; continue;
      case Code::Lit:
        // Even an empty literal ends pending positioning: the record reaches the column.
        {
          char* f = rec.field(op.len);
          copy_short(f, lits.data() + op.n, static_cast<size_t>(op.len));
        }
        ++pc;
        continue;
      case Code::Slash:
        for (int r = 0; r < op.rep; ++r) start_record(rec, out, text, width_hint);
        ++pc;
        continue;
      case Code::Colon:
        if (ii >= n_items) return;
        ++pc;
        continue;
      default:
        break;
    }
    // A data descriptor with its repeat count.
    int r0 = 0;
    if (op.code == Code::A && op.w == 1) {
      // A run of single characters (a plotted line, a row of marks): written as one field.
      size_t run = 0;
      const size_t most = std::min(static_cast<size_t>(op.rep), n_items - std::min(ii, n_items));
      while (run < most && items[ii + run].kind == Item::Kind::Text &&
             !items[ii + run].s.empty())
        ++run;
      if (run > 1) {
        char* f = rec.field(run);
        for (size_t k = 0; k < run; ++k) f[k] = items[ii + k].s[0];
        ii += run;
        consumed = true;
        r0 = static_cast<int>(run);
      }
    }
    if (op.code == Code::F && op.w > 0) {
      // A run of REAL and DOUBLE items under one F descriptor (a row of a result table):
      // room for the whole run is made once and the fields are written side by side.
      const size_t w = static_cast<size_t>(op.w);
      const size_t most = std::min(static_cast<size_t>(op.rep), n_items - std::min(ii, n_items));
      char* const f = rec.room(most * w);
      FReal other;
      const FReal* fs = &freal[pc];
      if (scale != 0 || plus) {
        other = f_real(op.w, op.d, scale, plus);
        fs = &other;
      }
      size_t run = 0;
      if (most == 1 && items[ii].kind == Item::Kind::Real) {  // a field of its own, in line
        put_f_real<true>(*fs, items[ii].d, f);
        run = 1;
      } else if (most == 1 && items[ii].kind == Item::Kind::Double) {
        put_f_real<false>(*fs, items[ii].d, f);
        run = 1;
      }
      while (run < most) {
        const Item::Kind kind = items[ii + run].kind;
        if (kind == Item::Kind::Real) {
          run += put_f_run<true>(*fs, &items[ii + run], most - run, f + run * w);
        } else if (kind == Item::Kind::Double) {
          run += put_f_run<false>(*fs, &items[ii + run], most - run, f + run * w);
        } else {
          break;
        }
      }
      if (run > 0) {
        rec.advance(run * w);
        ii += run;
        consumed = true;
        r0 = static_cast<int>(run);
      }
    }
    for (int r = r0; r < op.rep; ++r) {
      if (ii >= n_items) return;  // items exhausted: stop at this data descriptor
      const Item& it = items[ii++];
      consumed = true;
      const int w = op.w;
      switch (op.code) {
        case Code::A: {
          if (it.kind == Item::Kind::Text) {
            const std::string_view t = it.s;
            if (w < 0) {
              copy_short(rec.field(t.size()), t.data(), t.size());
            } else {
              put_a(rec.field(w), w, t);
            }
          } else {
            char b[8];
            int len = item_bytes(it, b);
            int fw = w < 0 ? len : w;
            put_a(rec.field(fw), fw, std::string_view(b, len));
          }
          break;
        }
        case Code::I: {
          int64_t v;
          const int m = op.d;
          if (!item_int(it, v)) {
            fill_stars(rec.field(w > 0 ? w : 1), w > 0 ? w : 1);
            break;
          }
          if (m < 0 && w >= 1 && w <= 16) {
            put_i16(v, rec.field(w), w, plus);
            break;
          }
          int fw = w > 0 ? w : i_width(v, m < 0 ? -1 : m, plus);
          put_i(v, rec.field(fw), fw, m, plus);
          break;
        }
        case Code::L:
          put_l(item_bool(it), rec.field(w), w);
          break;
        case Code::F: {
          if (it.kind == Item::Kind::Text) {
            const int fw = w > 0 ? w : 1;
            fill_stars(rec.field(fw), fw);
            break;
          }
          const double v = item_real(it);
          if (w == 0) {
            write_f0(rec, v, op.d, scale, plus);
          } else {
            put_f(v, rec.field(w), w, op.d, scale, plus);
          }
          break;
        }
        case Code::E:
        case Code::D:
          if (it.kind == Item::Kind::Text) {
            fill_stars(rec.field(w), w);
            break;
          }
          put_e(item_real(it), rec.field(w), w, op.d, op.e, scale, plus,
                op.code == Code::E ? 'E' : 'D');
          break;
        case Code::G: {
          char* f = rec.field(w);
          if (it.kind == Item::Kind::Int) {
            put_i(it.i, f, w, -1, plus);
          } else if (it.kind == Item::Kind::Logical) {
            put_l(it.l, f, w);
          } else if (it.kind == Item::Kind::Text) {
            put_a(f, w, it.s);
          } else {
            const double v = it.d;
            const int d = op.d;
            int nb = op.e > 0 ? op.e + 2 : 4;  // blanks after the F form
            if (nb >= w) nb = w - 1;
            if (special(v, f, w)) break;
            const int fd = it.kind == Item::Kind::Real
                               ? g_decimals<float>(static_cast<float>(std::fabs(v)), d)
                               : g_decimals<double>(std::fabs(v), d);
            if (fd < 0) {
              put_e(v, f, w, d, op.e, scale, plus, 'E');
            } else {
              if (put_f_fits(v, f, w - nb, fd, 0, plus)) {
                std::memset(f + (w - nb), ' ', nb);
              } else {
                fill_stars(f, w);
              }
            }
          }
          break;
        }
        default:
          break;
      }
    }
    rec.pos += static_cast<size_t>(op.after);  // the nX after the field
    pc = static_cast<size_t>(op.next);
  }
}

// ============================================================================================
// Reading
// ============================================================================================

namespace {

std::string descriptor_text(const Op& op) {
  static const char kLetter[] = "AIFEDGL";
  if (!is_data(op.code)) return {};
  char b[48];
  int n = std::snprintf(b, sizeof b, "%c", kLetter[static_cast<int>(op.code)]);
  if (op.w >= 0) n += std::snprintf(b + n, sizeof b - n, "%d", op.w);
  if (op.d >= 0) n += std::snprintf(b + n, sizeof b - n, ".%d", op.d);
  if (op.e >= 0) n += std::snprintf(b + n, sizeof b - n, "E%d", op.e);
  return std::string(b, n);
}

// m * 10**e10 (with the sign) when both m and the power of ten are exact in binary: then a
// single IEEE multiplication or division rounds to nearest, as the full decimal conversion
// does, at a fraction of its cost. False when the value is outside that range.
inline bool exact_small(uint64_t m, long e10, bool neg, bool want_float, double& out,
                        float& outf) {
  if (want_float) {
    static constexpr float kP10f[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                      1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (m > (uint64_t{1} << 24) || e10 < -10 || e10 > 10) return false;
    float v = static_cast<float>(m);
    v = e10 < 0 ? v / kP10f[-e10] : v * kP10f[e10];
    outf = neg ? -v : v;
    out = outf;
  } else {
    static constexpr double kP10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (m > (uint64_t{1} << 53) || e10 < -22 || e10 > 22) return false;
    double v = static_cast<double>(m);
    v = e10 < 0 ? v / kP10[-e10] : v * kP10[e10];
    out = neg ? -v : v;
    outf = static_cast<float>(out);
  }
  return true;
}

// The common card field in one pass: leading blanks, an optional sign, digits with at most
// one point, trailing blanks, no exponent, short enough to convert exactly.
// Returns false for anything else, which parse_real then decides; where both take a field
// they give the same value.
inline bool quick_real(const char* f, int w, int d, int scale, bool want_float, double& out,
                       float& outf) {
  int j = 0;
  while (j < w && f[j] == ' ') ++j;
  if (j == w) {
    out = 0;
    outf = 0;
    return true;
  }
  bool neg = false;
  if (f[j] == '+' || f[j] == '-') neg = f[j++] == '-';
  // Leading zeros add nothing to m; at most 19 digits in all keep m exact in 64 bits.
  uint64_t m = 0;
  const int start = j;
  while (j < w && is_digit(f[j])) m = m * 10 + static_cast<uint64_t>(f[j++] - '0');
  int mant = j - start, frac = 0;
  const bool point = j < w && f[j] == '.';
  if (point) {
    const int fstart = ++j;
    while (j < w && is_digit(f[j])) m = m * 10 + static_cast<uint64_t>(f[j++] - '0');
    frac = j - fstart;
    mant += frac;
  }
  if (mant > 19) return false;
  for (; j < w; ++j)
    if (f[j] != ' ') return false;  // an exponent, a blank inside the number, or not a number
  if (m == 0) {
    out = (neg && mant > 0) ? -0.0 : 0.0;
    outf = static_cast<float>(out);
    return true;
  }
  return exact_small(m, -(point ? frac : d) - scale, neg, want_float, out, outf);
}

// Reads a real field: blanks ignored (or zeros after BZ), all blank is zero, an optional
// sign, digits with an optional decimal point (none means the last d digits are decimals),
// an optional exponent introduced by E, D, Q or a bare sign.
bool parse_real(const char* f, int w, int d, int scale, bool bz, bool want_float, double& out,
                float& outf) {
  char s[kMaxWidth + 8];
  int n = 0;
  bool started = false;
  for (int j = 0; j < w; ++j) {
    char c = f[j];
    if (c == ' ' || c == '\t') {
      if (bz && started) s[n++] = '0';
      continue;
    }
    started = true;
    s[n++] = c;
  }
  if (n == 0) {
    out = 0;
    outf = 0;
    return true;
  }
  int j = 0;
  bool neg = false;
  if (s[j] == '+' || s[j] == '-') neg = s[j++] == '-';
  char dig[kMaxWidth + 40];
  int nd = 0;
  if (neg) dig[nd++] = '-';
  const int first = nd;
  int mant = 0, frac = 0;
  bool point = false;
  uint64_t m = 0;  // the significant digits as an integer, while there are at most 19
  for (; j < n; ++j) {
    char c = s[j];
    if (is_digit(c)) {
      ++mant;
      if (point) ++frac;
      if (c == '0' && nd == first) continue;  // leading zeros carry nothing
      dig[nd++] = c;
      if (nd - first <= 19) m = m * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  bool has_exp = false;
  long ex = 0;
  if (j < n) {
    char c = up(s[j]);
    bool esign = false;
    if (c == 'E' || c == 'D' || c == 'Q') {
      if (mant == 0) return false;
      ++j;
      if (j < n && (s[j] == '+' || s[j] == '-')) { esign = true; }
      else if (j >= n) return false;  // a bare exponent letter
    } else if (c == '+' || c == '-') {
      if (mant == 0) return false;
      esign = true;
    } else {
      return false;
    }
    has_exp = true;
    bool eneg = false;
    if (esign) eneg = s[j++] == '-';
    if (j >= n) return false;  // no exponent digits
    for (; j < n; ++j) {
      if (!is_digit(s[j])) return false;
      if (ex < 100000) ex = ex * 10 + (s[j] - '0');
    }
    if (eneg) ex = -ex;
  }
  if (nd == first) {  // no significant digits: zero; a lone sign or point reads zero too
    out = (neg && mant > 0) ? -0.0 : 0.0;
    outf = static_cast<float>(out);
    return true;
  }
  long e10 = ex - (point ? frac : d) - (has_exp ? 0 : scale);
  int sig = nd - first;
  if (sig <= 19 && exact_small(m, e10, neg, want_float, out, outf)) return true;
  // Far outside the range of any float: decide without the library.
  if (e10 + sig < -400) {
    out = neg ? -0.0 : 0.0;
    outf = static_cast<float>(out);
    return true;
  }
  if (e10 + sig > 400) return false;
  int k = nd;
  dig[k++] = 'e';
  k = static_cast<int>(std::to_chars(dig + k, dig + k + 16, e10).ptr - dig);
  if (want_float) {
    float v = 0;
    auto r = std::from_chars(dig, dig + k, v);
    if (r.ec == std::errc::result_out_of_range) {
      if (e10 + sig < 0) { outf = neg ? -0.0f : 0.0f; out = outf; return true; }
      return false;
    }
    if (r.ec != std::errc()) return false;
    outf = v;
    out = v;
  } else {
    double v = 0;
    auto r = std::from_chars(dig, dig + k, v);
    if (r.ec == std::errc::result_out_of_range) {
      if (e10 + sig < 0) { out = neg ? -0.0 : 0.0; outf = static_cast<float>(out); return true; }
      return false;
    }
    if (r.ec != std::errc()) return false;
    out = v;
    outf = static_cast<float>(v);
  }
  return true;
}

// Reads an integer field: blanks ignored (zeros after BZ), optional sign, digits.
bool parse_int(const char* f, int w, bool bz, int64_t& out) {
  bool started = false, neg = false;
  int64_t v = 0;
  for (int j = 0; j < w; ++j) {
    char c = f[j];
    if (c == ' ' || c == '\t') {
      if (bz && started) c = '0';
      else continue;
    }
    if ((c == '+' || c == '-') && !started) {
      neg = c == '-';
      started = true;
      continue;
    }
    if (!is_digit(c)) return false;
    started = true;
    if (v > (INT64_MAX - 9) / 10) return false;
    v = v * 10 + (c - '0');
  }
  out = neg ? -v : v;
  return true;
}

bool parse_logical(const char* f, int w, bool& out) {
  int j = 0;
  while (j < w && (f[j] == ' ' || f[j] == '\t')) ++j;
  if (j < w && f[j] == '.') ++j;
  if (j >= w) return false;
  char c = up(f[j]);
  if (c == 'T') { out = true; return true; }
  if (c == 'F') { out = false; return true; }
  return false;
}

}  // namespace

template <class Next>
int Format::Impl::read(Next&& next, std::span<const Target> targets, ReadError* err) const {
  std::string_view rec;
  if (!next(rec)) return -1;
  int recno = 1;
  size_t pos = 0;
  std::array<int32_t, kMaxDepth + 1> count;  // set by each group's opening bracket
  int depth_now = 0;
  size_t ti = 0;
  const size_t n_t = targets.size();
  int scale = 0;
  bool bz = false;
  bool consumed = false;
  size_t pc = 0;
  const size_t n_ops = ops.size();
  char pad[kMaxWidth + 1];  // a field running past the end of the record, blank-filled

  for (;;) {
    if (pc == n_ops) {
      if (ti >= n_t || !consumed || !revert_data) return 0;
      if (!next(rec)) return -1;
      ++recno;
      pos = 0;
      pc = revert;
      depth_now = 0;
      consumed = false;
      continue;
    }
    const Op& op = ops[pc];
    switch (op.code) {
      case Code::GroupBegin:
        count[depth_now++] = op.rep;
        ++pc;
        continue;
      case Code::GroupEnd:
        if (--count[depth_now - 1] > 0) {
          pc = static_cast<size_t>(op.n) + 1;
        } else {
          --depth_now;
          ++pc;
        }
        continue;
      case Code::X:
      case Code::TR: pos += op.n; ++pc; continue;
      case Code::T: pos = static_cast<size_t>(op.n - 1); ++pc; continue;
      case Code::TL: pos = pos > static_cast<size_t>(op.n) ? pos - op.n : 0; ++pc; continue;
      case Code::Lit: pos += op.len; ++pc; continue;
      case Code::P: scale = op.n; ++pc; continue;
      case Code::BN: bz = false; ++pc; continue;
      case Code::BZ: bz = true; ++pc; continue;
      case Code::SP:
      case Code::SS: ++pc; continue;
      case Code::Slash:
        for (int r = 0; r < op.rep; ++r) {
          if (!next(rec)) return -1;
          ++recno;
          pos = 0;
        }
        ++pc;
        continue;
      case Code::Colon:
        if (ti >= n_t) return 0;
        ++pc;
        continue;
      default:
        break;
    }
    for (int r = 0; r < op.rep; ++r) {
      if (ti >= n_t) return 0;
      const Target& t = targets[ti++];
      consumed = true;
      size_t w = op.w >= 0 ? static_cast<size_t>(op.w)
                           : (rec.size() > pos ? rec.size() - pos : 0);
      // The field's w characters: in the record itself, or blank-padded where the record
      // is short (then w is a written width, at most kMaxWidth).
      const char* fp;
      if (w > 0 && pos + w <= rec.size()) {
        fp = rec.data() + pos;
      } else {
        std::memset(pad, ' ', w);
        if (pos < rec.size()) std::memcpy(pad, rec.data() + pos, std::min(w, rec.size() - pos));
        fp = pad;
      }
      const size_t first_col = pos + 1;
      pos += w;
      auto fail = [&] {
        if (err) {
          err->record = recno;
          err->first_col = static_cast<int>(first_col);
          err->last_col = static_cast<int>(first_col + w - 1);
          err->field.assign(fp, w);
          err->descriptor = descriptor_text(op);
        }
        return 1;
      };
      const int iw = static_cast<int>(w);

      if (t.kind == Target::Kind::Text) {  // any descriptor: the field's characters
        static_cast<std::string*>(t.p)->assign(fp, w);
        continue;
      }
      Code code = op.code;
      if (code == Code::G) {
        code = t.kind == Target::Kind::Int ? Code::I
               : t.kind == Target::Kind::Logical ? Code::L : Code::F;
      }
      switch (code) {
        case Code::A: {
          // Text into a numeric variable: its bytes, as Fortran kept text in numbers.
          size_t len = t.kind == Target::Kind::Double ? 8 : 4;
          char b[8];
          std::memset(b, ' ', sizeof b);
          if (w >= len) std::memcpy(b, fp + (w - len), len);
          else std::memcpy(b, fp, w);
          if (t.kind == Target::Kind::Logical) {
            bool v;
            if (!parse_logical(fp, iw, v)) return fail();
            *static_cast<bool*>(t.p) = v;
          } else {
            std::memcpy(t.p, b, len);
          }
          break;
        }
        case Code::I: {
          int64_t v;
          if (!parse_int(fp, iw, bz, v)) return fail();
          switch (t.kind) {
            case Target::Kind::Int:
              if (v < INT32_MIN || v > INT32_MAX) return fail();
              *static_cast<int32_t*>(t.p) = static_cast<int32_t>(v);
              break;
            case Target::Kind::Real: *static_cast<float*>(t.p) = static_cast<float>(v); break;
            case Target::Kind::Double: *static_cast<double*>(t.p) = static_cast<double>(v); break;
            case Target::Kind::Logical: *static_cast<bool*>(t.p) = v != 0; break;
            default: break;
          }
          break;
        }
        case Code::L: {
          bool v;
          if (!parse_logical(fp, iw, v)) return fail();
          switch (t.kind) {
            case Target::Kind::Logical: *static_cast<bool*>(t.p) = v; break;
            case Target::Kind::Int: *static_cast<int32_t*>(t.p) = v; break;
            case Target::Kind::Real: *static_cast<float*>(t.p) = v; break;
            case Target::Kind::Double: *static_cast<double*>(t.p) = v; break;
            default: break;
          }
          break;
        }
        default: {  // F, E, D
          double v;
          float vf;
          const bool want_float = t.kind == Target::Kind::Real;
          if (!(!bz && quick_real(fp, iw, op.d, scale, want_float, v, vf)) &&
              !parse_real(fp, iw, op.d, scale, bz, want_float, v, vf))
            return fail();
          switch (t.kind) {
            case Target::Kind::Real: *static_cast<float*>(t.p) = vf; break;
            case Target::Kind::Double: *static_cast<double*>(t.p) = v; break;
            case Target::Kind::Int: {
              double tr = std::trunc(v);  // integer part
              if (!(tr >= INT32_MIN && tr <= INT32_MAX)) return fail();
              *static_cast<int32_t*>(t.p) = static_cast<int32_t>(tr);
              break;
            }
            case Target::Kind::Logical: *static_cast<bool*>(t.p) = v != 0; break;
            default: break;
          }
          break;
        }
      }
    }
    ++pc;
  }
}

// ============================================================================================
// Public interface
// ============================================================================================

Format::Format(std::string_view text) : impl_(std::make_unique<Impl>()) {
  impl_->text = std::string(text);
  impl_->parse();
  impl_->prepare();
}
Format::~Format() = default;
Format::Format(Format&&) noexcept = default;
Format& Format::operator=(Format&&) noexcept = default;

std::vector<std::string> Format::write(std::span<const Item> items) const {
  std::vector<std::string> out;
  Records r;
  r.all = &out;
  impl_->write(items, r);
  return out;
}

void Format::write(std::span<const Item> items, std::vector<std::string>& out) const {
  // The strings already in `out` are written over, so a caller that keeps one vector
  // between writes does not allocate for every record.
  Records r;
  r.all = &out;
  impl_->write(items, r);
  out.resize(r.used);
}

void Format::write_line(std::span<const Item> items, std::string& line) const {
  Records r;
  r.first = &line;
  impl_->write(items, r);
}

int Format::read(const std::function<bool(std::string&)>& next, std::span<const Target> targets,
                 ReadError* err) const {
  std::string buf;  // handed back to `next` each time, as the caller's record buffer
  auto pull = [&](std::string_view& rec) {
    if (!next(buf)) return false;
    rec = buf;
    return true;
  };
  return impl_->read(pull, targets, err);
}

int Format::read(std::string_view record, std::span<const Target> targets,
                 ReadError* err) const {
  bool given = false;
  auto pull = [&](std::string_view& rec) {
    if (given) return false;
    given = true;
    rec = record;
    return true;
  };
  return impl_->read(pull, targets, err);
}

int Format::read(std::span<const std::string> records, std::span<const Target> targets,
                 ReadError* err) const {
  size_t k = 0;
  auto pull = [&](std::string_view& rec) {
    if (k >= records.size()) return false;
    rec = records[k++];
    return true;
  };
  return impl_->read(pull, targets, err);
}

const std::string& Format::text() const { return impl_->text; }

namespace {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The shared cache: every format parsed so far, kept for the program's life. Out of line:
// the look-up before it answers nearly every call without it.
[[gnu::noinline]] const Format& format_cached(std::string_view text) {
  static std::mutex mu;
  static std::unordered_map<std::string, std::unique_ptr<Format>, TextHash, std::equal_to<>>
      cache;
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache.find(text);
  if (it != cache.end()) return *it->second;
  auto f = std::make_unique<Format>(text);  // throws on a bad format; nothing is cached then
  const Format& ref = *f;
  cache.emplace(std::string(text), std::move(f));
  return ref;
}

// a[0, n) == b[0, n), compared a word at a time in line: a format text is a few dozen
// characters, too short to be worth a call to the C library.
[[gnu::always_inline]] inline bool same_text(const char* a, const char* b, size_t n) {
  if (n < 8) {
    if (n < 4) {
      bool same = true;
      for (size_t j = 0; j < n; ++j) same &= a[j] == b[j];
      return same;
    }
    uint32_t x0, y0, x1, y1;  // two overlapping words of four
    std::memcpy(&x0, a, 4);
    std::memcpy(&y0, b, 4);
    std::memcpy(&x1, a + n - 4, 4);
    std::memcpy(&y1, b + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  uint64_t diff = 0;
  size_t j = 0;
  for (; j + 8 <= n; j += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + j, 8);
    std::memcpy(&y, b + j, 8);
    diff |= x ^ y;
  }
  uint64_t x, y;  // the last eight characters, overlapping the words before them
  std::memcpy(&x, a + n - 8, 8);
  std::memcpy(&y, b + n - 8, 8);
  return (diff | (x ^ y)) == 0;
}

}  // namespace

namespace {

// Where a format text was last seen by this thread, and its parsed format.
struct Seen {
  const char* p = nullptr;
  size_t n = 0;
  const Format* f = nullptr;
  const char* text = nullptr;  // the cached format's own copy of the text
};

// The slow side of format_of, out of line so that the quick look-up saves no registers.
[[gnu::noinline]] const Format& look_up(Seen& s, std::string_view text) {
  const Format& f = format_cached(text);
  s = Seen{text.data(), text.size(), &f, f.text().data()};
  return f;
}

}  // namespace

const Format& format_of(std::string_view text) {
  // Listing routines hand the same literal on every call, so a small table keyed by where
  // the text lies answers most calls without hashing the text or taking the lock. The text
  // itself is compared as well: a caller's buffer may hold another format the next time.
  constexpr int kBits = 9;
  thread_local std::array<Seen, size_t{1} << kBits> seen;
  const uint64_t a = reinterpret_cast<uintptr_t>(text.data()) ^ (uint64_t{text.size()} << 48);
  Seen& s = seen[(a * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
  // The cached format's own text (a caller holding the format asks by its text) is that
  // format without a comparison: it never changes.
  if (s.p == text.data() && s.n == text.size() && s.f &&
      (s.text == text.data() || same_text(s.text, text.data(), s.n)))
    return *s.f;
  return look_up(s, text);
}

std::vector<std::string> fwrite(std::string_view fmt, std::span<const Item> items) {
  return format_of(fmt).write(items);
}

std::string fline(std::string_view fmt, const Items& items) {
  std::string line;
  format_of(fmt).write_line(items.view(), line);
  return line;
}

int fread(std::string_view fmt, std::span<const std::string> records,
          std::span<const Target> targets, ReadError* err) {
  return format_of(fmt).read(records, targets, err);
}

int fread(std::string_view fmt, const std::string& record, std::span<const Target> targets,
          ReadError* err) {
  return format_of(fmt).read(std::string_view(record), targets, err);
}

bool read_plain_real(std::string_view field, int d, float& v) {
  double wide = 0;
  return quick_real(field.data(), static_cast<int>(field.size()), d, 0, true, wide, v);
}

}  // namespace kor
