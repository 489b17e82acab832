// The short cuts of the formatted-record engine and the unit layer: reading card fields
// where they lie, the exact conversion of short numbers, the format lookup by where its text
// lies, writing into a kept vector, and the one-piece read of an unformatted record. Each is
// held against the general path or an independent reference.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lib/format.h"
#include "lib/units.h"

namespace {

using kor::Format;
using kor::ReadError;
using kor::Target;

// Card fields as decks hold them: up to eight digits, a sign, a point anywhere or none,
// leading zeros, blanks either side. Each is read as REAL and DOUBLE and compared bit for bit
// with the C library's correctly rounded conversion of the same decimal text.
TEST(FastPath, CardFieldsReadAsTheDecimalValueRoundedToNearest) {
  std::mt19937 rng(1957);
  const Format& f0 = kor::format_of("(F8.0)");
  const Format& f3 = kor::format_of("(F8.3)");
  const Format& d0 = kor::format_of("(D8.0)");
  int checked = 0;
  for (int it = 0; it < 200000; ++it) {
    std::string num;
    if (rng() % 4 == 0) num += (rng() % 2) ? '-' : '+';
    const int nd = 1 + static_cast<int>(rng() % 7);
    const int zeros = (rng() % 5 == 0) ? static_cast<int>(rng() % 3) : 0;
    num.append(zeros, '0');
    for (int k = 0; k < nd; ++k) num += static_cast<char>('0' + rng() % 10);
    const bool point = rng() % 6 != 0;
    if (point) {
      const size_t digits = num.size() - ((num[0] == '-' || num[0] == '+') ? 1 : 0);
      num.insert(num.size() - rng() % (digits + 1), ".");
    }
    if (num.size() > 8) continue;
    const size_t lead = rng() % (9 - num.size());
    std::string field = std::string(lead, ' ') + num;
    field.resize(8, ' ');

    // Without a point F8.3 takes the last three digits as decimals.
    const std::string dec0 = num, dec3 = point ? num : num + "e-3";
    float got = -1, got3 = -1;
    double gotd = -1;
    Target t0(got), t3(got3), td(gotd);
    ASSERT_EQ(f0.read(field, std::span<const Target>(&t0, 1)), 0) << "[" << field << "]";
    ASSERT_EQ(f3.read(field, std::span<const Target>(&t3, 1)), 0) << "[" << field << "]";
    ASSERT_EQ(d0.read(field, std::span<const Target>(&td, 1)), 0) << "[" << field << "]";
    const float want = std::strtof(dec0.c_str(), nullptr);
    const float want3 = std::strtof(dec3.c_str(), nullptr);
    const double wantd = std::strtod(dec0.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&got, &want, 4), 0) << "F8.0 [" << field << "] " << got << " " << want;
    ASSERT_EQ(std::memcmp(&got3, &want3, 4), 0) << "F8.3 [" << field << "]";
    ASSERT_EQ(std::memcmp(&gotd, &wantd, 8), 0) << "D8.0 [" << field << "]";
    ++checked;
  }
  EXPECT_GT(checked, 100000);
}

// Reading one record where it lies, a list of records, and records handed over one by one
// must agree in the values, the return code and the error named.
TEST(FastPath, InPlaceReadsAgreeWithTheRecordSource) {
  struct Case {
    const char* fmt;
    std::vector<std::string> recs;
    int ntargets;
  } cases[] = {
      {"(2X,F6.0,9F8.0)", {"GR  114.      0.  113.85      6.   113.7     12.  113.55"}, 10},
      {"(2X,F6.0,9F8.0)", {"GR"}, 10},                           // short card: blanks, zeros
      {"(2X,F6.0,9F8.0)", {"GR   1.5     2.5     x.5"}, 10},     // field 3 not a number
      {"(2X,F6.0,9F8.0)", {"GR 1 2 3  1.5E2  -1.5-1  +.25"}, 10},  // the general path
      {"(F5.1,/,F5.1)", {"  1.5"}, 2},                           // second record missing
      {"(F5.1,/,F5.1)", {"  1.5", "  2.5"}, 2},
      {"(2F5.1)", {"  1.5  2.5", "  3.5"}, 4},                   // reversion onto a new record
      {"(BZ,F6.2,BN,F6.2)", {"  1 5   1 5 "}, 2},
      {"(T5,F4.1,TL8,F4.1,3X,F6.0)", {"1.252.5 3.5 1234"}, 3},
      {"(F0.0,F5.1)", {std::string(3000, '1')}, 2},              // empty field, long record
  };
  for (const Case& c : cases) {
    const Format& f = kor::format_of(c.fmt);
    std::vector<float> a(c.ntargets, -9), b(c.ntargets, -9), s(c.ntargets, -9);
    kor::Targets ta, tb, ts;
    ta.add(a);
    tb.add(b);
    ts.add(s);
    ReadError ea, eb, es;
    const int ra = c.recs.size() == 1 ? f.read(std::string_view(c.recs[0]), ta.view(), &ea)
                                      : f.read(std::span<const std::string>(c.recs), ta.view(), &ea);
    const int rb = f.read(std::span<const std::string>(c.recs), tb.view(), &eb);
    size_t k = 0;
    const int rs = f.read(
        [&](std::string& r) {
          if (k >= c.recs.size()) return false;
          r = c.recs[k++];
          return true;
        },
        ts.view(), &es);
    EXPECT_EQ(ra, rs) << c.fmt;
    EXPECT_EQ(rb, rs) << c.fmt;
    for (int i = 0; i < c.ntargets; ++i) {
      EXPECT_EQ(std::memcmp(&a[i], &s[i], 4), 0) << c.fmt << " target " << i;
      EXPECT_EQ(std::memcmp(&b[i], &s[i], 4), 0) << c.fmt << " target " << i;
    }
    if (rs > 0) {
      for (const ReadError* e : {&ea, &eb}) {
        EXPECT_EQ(e->record, es.record) << c.fmt;
        EXPECT_EQ(e->first_col, es.first_col) << c.fmt;
        EXPECT_EQ(e->last_col, es.last_col) << c.fmt;
        EXPECT_EQ(e->field, es.field) << c.fmt;
        EXPECT_EQ(e->descriptor, es.descriptor) << c.fmt;
      }
    }
  }
  // The card with a bad third field names columns 17-24.
  float F[10];
  const Target t[10] = {F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8], F[9]};
  ReadError e;
  ASSERT_EQ(kor::format_of("(2X,F6.0,9F8.0)").read(std::string_view("GR   1.5     2.5     x.5"), t, &e), 1);
  EXPECT_EQ(e.first_col, 17);
  EXPECT_EQ(e.last_col, 24);
  EXPECT_EQ(e.field, "     x.5");
}

// A buffer that held one format and now holds another, at the same address and length,
// must get the new format.
TEST(FastPath, FormatLookupFollowsTheTextNotTheBuffer) {
  char buf[] = "(I3)";
  EXPECT_EQ(kor::fline(std::string_view(buf), kor::Items{7}), "  7");
  std::memcpy(buf, "(I5)", 4);
  EXPECT_EQ(kor::fline(std::string_view(buf), kor::Items{7}), "    7");
  EXPECT_EQ(&kor::format_of(std::string_view(buf)), &kor::format_of("(I5)"));
  std::memcpy(buf, "(I3)", 4);
  EXPECT_EQ(kor::format_of(std::string_view(buf)).text(), "(I3)");
  // A bad format still throws every time, and caches nothing.
  char bad[] = "(Q3)";
  EXPECT_THROW(kor::format_of(std::string_view(bad)), std::invalid_argument);
  EXPECT_THROW(kor::format_of(std::string_view(bad)), std::invalid_argument);
}

// A vector kept between writes ends up holding exactly the records of the last write.
TEST(FastPath, WriteIntoAKeptVectorHoldsOnlyTheLastRecords) {
  const Format& many = kor::format_of("(I3)");
  const Format& one = kor::format_of("(1X,A,F6.2)");
  std::vector<std::string> out = {"stale", "stale", "stale", "stale", "stale"};
  const kor::Item three[] = {1, 2, 3};
  many.write(three, out);
  EXPECT_EQ(out, (std::vector<std::string>{"  1", "  2", "  3"}));
  const kor::Item two[] = {kor::Item("Q"), kor::Item(1.5f)};
  one.write(two, out);
  EXPECT_EQ(out, (std::vector<std::string>{" Q  1.50"}));
  many.write(three, out);
  EXPECT_EQ(out, (std::vector<std::string>{"  1", "  2", "  3"}));
}

// An unformatted record whose closing length word is missing or differs is a broken frame;
// a good record after a good one still reads.
TEST(FastPath, UnformattedRecordNeedsItsClosingLength) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kor_fastpath_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto spit = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  struct Case {
    std::string bytes;
    int first, second;
  } cases[] = {
      {std::string("\x04\0\0\0abcd\x04\0\0\0\x02\0\0\0xy\x02\0\0\0", 22), kor::kIoOk, kor::kIoOk},
      {std::string("\x04\0\0\0abcd\x05\0\0\0", 12), kor::kIoBadFrame, 0},  // lengths differ
      {std::string("\x04\0\0\0abcd\x04\0", 10), kor::kIoBadFrame, 0},      // closing word cut
      {std::string("\x04\0\0\0ab", 6), kor::kIoBadFrame, 0},               // record cut
  };
  int n = 0;
  for (const Case& c : cases) {
    kor::Units u;
    kor::OpenSpec s;
    s.name = spit("f" + std::to_string(n++), c.bytes);
    s.form = kor::Form::Unformatted;
    ASSERT_EQ(u.open(1, s), 0);
    std::vector<std::byte> rec;
    EXPECT_EQ(u.read_unformatted(1, rec), c.first) << n;
    if (c.first == kor::kIoOk) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), "abcd");
      EXPECT_EQ(u.read_unformatted(1, rec), c.second);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data()), rec.size()), "xy");
      EXPECT_EQ(u.read_unformatted(1, rec), kor::kIoEnd);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
