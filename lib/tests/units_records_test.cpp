// Record counts of sequential units: the number of records in the file and the index of the
// current one, followed through every transfer and repositioning, and checked after every
// step against a separate reading of a copy of the file.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "lib/tests/files.h"
#include "lib/units.h"

using namespace kor;
using kor_test::slurp;
using kor_test::spit;
using kor_test::TempDir;

namespace {

OpenSpec spec(const std::string& name, Form form, bool append = false) {
  OpenSpec s;
  s.name = name;
  s.form = form;
  s.append = append;
  return s;
}

// The records a fresh unit reads from a copy of the file: what the counts must agree with.
int64_t records_read(const TempDir& d, const std::string& file, Form form) {
  // Reading a copy through its own Units leaves the position and counts of the unit under test
  // alone.
  const std::string copy = d.file("copy");
  spit(copy, slurp(file));
  Units u;
  // -2 differs from every count and from the -1 that record_count gives for unknown, so a failed
  // open cannot pass as agreement.
  if (u.open(1, spec(copy, form)) != kIoOk) return -2;
  int64_t n = 0;
  std::string line;
  std::vector<std::byte> bytes;
  // Any status but kIoOk ends the loop, a bad frame as well as the end, so the result is a full
  // count only for a file that reads cleanly throughout.
  while ((form == Form::Formatted ? u.read_record(1, line) : u.read_unformatted(1, bytes)) ==
         kIoOk)
    ++n;
  return n;
}

// One action with the index and count expected right after it.
struct Step {
  const char* what;
  std::function<void(Units&)> act;
  int64_t index;
  int64_t count;
};

std::vector<std::byte> bytes_of(const std::string& s) {
  std::vector<std::byte> v;
  for (char c : s) v.push_back(std::byte(c));
  return v;
}

// One unit stays open through all steps, so each step starts where the one before left the file,
// and moving or dropping a step changes the numbers of those after it.
void run_steps(const TempDir& d, const std::string& file, Form form,
               const std::vector<Step>& steps) {
  Units u;
  ASSERT_EQ(u.open(7, spec(file, form)), kIoOk);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(u);
    // Asked before the flush, so the counts have to be right while written data may still be in
    // the buffer.
    EXPECT_EQ(u.record_index(7), s.index);
    EXPECT_EQ(u.record_count(7), s.count);
    // The copy is made from the file on disk, which must hold everything written before it is
    // read.
    u.flush(7);
    EXPECT_EQ(u.record_count(7), records_read(d, file, form));
  }
}

}  // namespace

// A write drops whatever follows it: after one of three records is read, writing leaves two.
// Reading the end takes a backspace of its own, so the first one keeps index 2 and the second goes
// to 1. endfile there cuts the count to 1.
TEST(UnitsRecords, UnformattedThroughEveryTransferAndRepositioning) {
  TempDir d;
  const std::string f = d.file("TAPE95");
  const int32_t one[] = {1};
  std::vector<std::byte> rec;
  auto write = [&](Units& u) { ASSERT_EQ(u.write_values(7, one, {}), kIoOk); };
  // Builds a step's action. want is captured by value because the action runs after this lambda
  // has returned; rec outlives the steps and is shared by reference.
  auto read = [&](int want) {
    return [&rec, want](Units& u) { EXPECT_EQ(u.read_unformatted(7, rec), want); };
  };
  run_steps(d, f, Form::Unformatted,
            {
                {"new file", [](Units&) {}, 0, 0},
                {"write", [&](Units& u) { write(u); write(u); write(u); }, 3, 3},
                {"rewind", [](Units& u) { u.rewind(7); }, 0, 3},
                {"read", read(kIoOk), 1, 3},
                {"write truncates", write, 2, 2},
                {"backspace", [](Units& u) { u.backspace(7); }, 1, 2},
                {"read", read(kIoOk), 2, 2},
                {"read the end", read(kIoEnd), 2, 2},
                {"backspace over the end", [](Units& u) { u.backspace(7); }, 2, 2},
                {"backspace", [](Units& u) { u.backspace(7); }, 1, 2},
                {"endfile", [](Units& u) { u.endfile(7); }, 1, 1},
                {"rewind and skip to the end",
                 [](Units& u) { u.rewind(7); u.skip_to_end(7); }, 1, 1},
                {"record of its own framing",
                 [](Units& u) { u.write_unformatted(7, bytes_of("ABCDEFGH")); }, 2, 2},
            });
  // Opened again: counted once from the file, on the first question.
  Units u;
  ASSERT_EQ(u.open(9, spec(f, Form::Unformatted)), kIoOk);
  EXPECT_EQ(u.record_index(9), 0);
  EXPECT_EQ(u.record_count(9), 2);
  // The unit stands at the start, so this one record replaces both old ones.
  u.write_values(9, one, {});
  EXPECT_EQ(u.record_count(9), 1);
  u.close(9);
  // Opening for append starts behind the last record, so the index is 1 at once and the next write
  // adds instead of replacing.
  ASSERT_EQ(u.open(9, spec(f, Form::Unformatted, true)), kIoOk);
  EXPECT_EQ(u.record_count(9), 1);
  EXPECT_EQ(u.record_index(9), 1);
  u.write_values(9, one, {});
  EXPECT_EQ(u.record_index(9), 2);
  EXPECT_EQ(u.record_count(9), 2);
}

TEST(UnitsRecords, FormattedWithDosEndingsAndLinesOfTheirOwn) {
  TempDir d;
  const std::string f = d.file("deck.dat");
  // A long line across the stream's buffer, and a last line without LF.
  spit(f, "A\r\n" + std::string(2000, 'B') + "\r\n" + std::string(kMaxRecord, 'L') + "\nC");
  std::string r;
  auto read = [&](int want) {
    return [&r, want](Units& u) { EXPECT_EQ(u.read_record(7, r), want); };
  };
  // The file starts with four records, as the final C counts without its LF. Writing "D" after it
  // must begin a new record, not lengthen C, hence 5. The writev step adds three: the LF splits
  // "E\nF" in two, and the slash in the format puts G on a line of its own, giving 8.
  run_steps(d, f, Form::Formatted,
            {
                {"found on the disk", [](Units&) {}, 0, 4},
                {"read", read(kIoOk), 1, 4},
                {"skip to the end", [](Units& u) { u.skip_to_end(7); }, 4, 4},
                {"backspace over the line without LF", [](Units& u) { u.backspace(7); }, 3, 4},
                {"backspace over the long line", [](Units& u) { u.backspace(7); }, 2, 4},
                {"read it",
                 [&](Units& u) {
                   ASSERT_EQ(u.read_record(7, r), kIoOk);
                   // The line has to come back whole after the backspace, at the full kMaxRecord
                   // length.
                   EXPECT_EQ(r, std::string(kMaxRecord, 'L'));
                 },
                 3, 4},
                {"read the last", read(kIoOk), 4, 4},
                {"read the end", read(kIoEnd), 4, 4},
                {"write after the line without LF",
                 [](Units& u) { u.write_record(7, "D"); }, 5, 5},
                {"an LF inside a record",
                 [](Units& u) { u.writev(7, "(A,/,A)", "E\nF", "G"); }, 8, 8},
                {"rewind, read, endfile",
                 [&](Units& u) { u.rewind(7); u.read_record(7, r); u.endfile(7); }, 1, 1},
            });
  // A closing Ctrl-Z is not a record, one inside a line is part of it.
  struct Case {
    std::string bytes;
    int64_t count;
  } cases[] = {{"A\n\x1a", 1}, {"A\nB\x1a\x1a", 2}, {"A\n\x1a\n\x1a", 2}, {"\x1a", 0}, {"", 0}};
  // In "A\n\x1a\n\x1a" the first Ctrl-Z is followed by an LF and so forms a record, while the last
  // one closes the file: the count is 2.
  for (const Case& c : cases) {
    spit(f, c.bytes);
    Units u;
    ASSERT_EQ(u.open(3, spec(f, Form::Formatted)), kIoOk);
    // Asked before any read, so the count comes from the file and not from records passed.
    EXPECT_EQ(u.record_count(3), c.count);
    EXPECT_EQ(u.record_count(3), records_read(d, f, Form::Formatted));
    while (u.read_record(3, r) == kIoOk) {}
    EXPECT_EQ(u.record_index(3), c.count);
    // Written after the end was read, the record must add exactly one, also where the file closed
    // with a Ctrl-Z or was empty.
    u.write_record(3, "NEW");
    EXPECT_EQ(u.record_count(3), c.count + 1);
    u.flush(3);
    EXPECT_EQ(records_read(d, f, Form::Formatted), c.count + 1);
  }
}

TEST(UnitsRecords, NotKnownWhereAReadWouldNotDeliverEveryRecord) {
  TempDir d;
  const std::string f = d.file("bad.bin");
  // The explicit length of 20 is needed because the literal holds zero bytes, at which a plain
  // conversion would stop. The second frame announces 8 bytes and only 4 follow.
  spit(f, std::string("\x04\0\0\0abcd\x04\0\0\0\x08\0\0\0abcd", 20));  // second one cut short
  Units u;
  ASSERT_EQ(u.open(1, spec(f, Form::Unformatted)), kIoOk);
  EXPECT_EQ(u.record_count(1), -1);
  std::vector<std::byte> rec;
  EXPECT_EQ(u.read_unformatted(1, rec), kIoOk);
  // The index is still known here, although the total is not: one record was delivered whole. Only
  // the failed read below makes it -1.
  EXPECT_EQ(u.record_index(1), 1);
  EXPECT_EQ(u.read_unformatted(1, rec), kIoBadFrame);
  EXPECT_EQ(u.record_index(1), -1);
  // Writing at the start makes the file whole again.
  u.rewind(1);
  const int32_t one[] = {1};
  u.write_values(1, one, {});
  EXPECT_EQ(u.record_count(1), 1);
  // Neither the console nor direct access keeps counts.
  EXPECT_EQ(u.record_count(kConsole), -1);
  OpenSpec direct = spec(d.file("d.bin"), Form::Unformatted);
  direct.access = Access::Direct;
  direct.recl = 4;
  ASSERT_EQ(u.open(2, direct), kIoOk);
  EXPECT_EQ(u.record_count(2), -1);
  // Unit 42 was never opened and gives the same -1, not an error of its own.
  EXPECT_EQ(u.record_count(42), -1);
}

// Both units share one file but keep their own positions: unit 2 sees the two records written
// through unit 1 while its index stays 0. Replacing the contents must also reach unit 1, whose
// count of 2 would otherwise be stale.
TEST(UnitsRecords, AMemoryFileOnTwoUnitsIsCountedAfresh) {
  Units u;
  u.use_memory_files(true);
  ASSERT_EQ(u.open(1, spec("TAPE95", Form::Unformatted)), kIoOk);
  ASSERT_EQ(u.open(2, spec("TAPE95", Form::Unformatted)), kIoOk);
  const int32_t one[] = {1};
  u.write_values(1, one, {});
  u.write_values(1, one, {});
  EXPECT_EQ(u.record_count(2), 2);
  EXPECT_EQ(u.record_index(2), 0);
  u.put_memory_file("TAPE95", "");
  EXPECT_EQ(u.record_count(1), 0);
}
