// Run safety of the unit layer: one file never on two units of a run, outputs locked against
// other runs, records read within a bound, and the memory files used by tests and fuzzing.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/tests/files.h"
#include "lib/units.h"

namespace fs = std::filesystem;
using namespace kor;
using kor_test::slurp;
using kor_test::spit;
using kor_test::TempDir;

namespace {

// Only the name and the read-only flag are set here. A test that needs another form or status
// changes the returned spec before opening, as the memory test does for TAPE95.
OpenSpec named(const std::string& name, bool read_only = false) {
  OpenSpec s;
  s.name = name;
  s.read_only = read_only;
  return s;
}

// Every other name of the deck: itself, a "./" form, a hard link and a symbolic link.
TEST(UnitsSameFile, EveryNameOfAnOpenFileIsRefused) {
  TempDir d;
  const std::string deck = d.file("deck.dat");
  spit(deck, "T1 DECK\n");
  fs::create_hard_link(deck, d.file("hard.dat"));
  fs::create_symlink(deck, d.file("soft.dat"));
  const std::string dotted = d.path() + "/./deck.dat";
  // A fresh Units for each name keeps one refusal from influencing the next. Unit 5 only reads the
  // deck, yet unit 6 is still refused, because it would write the file being read.
  for (const std::string& other : {deck, dotted, d.file("hard.dat"), d.file("soft.dat")}) {
    SCOPED_TRACE(other);
    Units u;
    ASSERT_EQ(u.open(5, named(deck, true)), kIoOk);
    EXPECT_EQ(u.open(6, named(other)), kIoSameFile);
    // The unit reported is the one already holding the file, not the 6 that was asked for.
    EXPECT_EQ(u.clash_unit(), 5);
    EXPECT_FALSE(u.is_open(6));
    // A refused open leaves unit 6 closed, so a program that ignores the error still cannot put
    // its listing into the deck.
    EXPECT_EQ(u.write_record(6, "LISTING"), kIoNotOpen);
  }
  EXPECT_EQ(slurp(deck), "T1 DECK\n");
}

TEST(UnitsLock, AnOutputHeldByAnotherRunIsRefused) {
  TempDir d;
  const std::string tape = d.file("TAPE95");
  spit(tape, "OLD");
  // Two Units objects in one process play the two runs, so the lock has to conflict between
  // separate opens and not just between processes.
  Units first, second;
  ASSERT_EQ(first.open(95, named(tape)), kIoOk);
  EXPECT_EQ(second.open(95, named(tape)), kIoLocked);
  EXPECT_EQ(second.open(5, named(tape, true)), kIoLocked);  // nor read while written
  first.close(95);
  // Closing gives the lock up. Opening for output does not empty the file by itself, so OLD is
  // still there.
  EXPECT_EQ(second.open(95, named(tape)), kIoOk);
  EXPECT_EQ(slurp(tape), "OLD");
  // This lock must go before the readers below open the same file, or they would be refused as on
  // unit 5 above.
  second.close(95);

  // Two runs may read one deck together, but neither another run may write it.
  Units r1, r2, r3;
  EXPECT_EQ(r1.open(5, named(tape, true)), kIoOk);
  EXPECT_EQ(r2.open(5, named(tape, true)), kIoOk);
  EXPECT_EQ(r3.open(6, named(tape)), kIoLocked);
}

TEST(UnitsBound, ARecordBeyondTheBoundStopsTheRun) {
  TempDir d;
  struct Case {
    std::string bytes;
    bool stops;
  };
  // The limit is inclusive: kMaxRecord characters pass and one more stops. The last case shows
  // that the stop does not depend on ever finding a line end.
  const std::vector<Case> cases = {
      {"A\n" + std::string(kMaxRecord, 'x') + "\n", false},
      {"A\n" + std::string(kMaxRecord + 1, 'x') + "\n", true},
      {"A\n" + std::string(3 * kMaxRecord, '\0'), true},  // no line end at all
  };
  for (const Case& c : cases) {
    spit(d.file("deck"), c.bytes);
    Units u;
    ASSERT_EQ(u.open(5, named(d.file("deck"), true)), kIoOk);
    std::string rec;
    // The short record "A" is read first, so the long one is number 2 in the message expected
    // below.
    ASSERT_EQ(u.read_record(5, rec), kIoOk);
    if (!c.stops) {
      EXPECT_EQ(u.read_record(5, rec), kIoOk);
      EXPECT_EQ(rec.size(), kMaxRecord);
      continue;
    }
    try {
      u.read_record(5, rec);
      ADD_FAILURE() << "no stop";
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.status, 1);
      // The limit is spelled out in this text, so a change of kMaxRecord has to be made here too.
      EXPECT_EQ(s.message, " RECORD 2 OF UNIT 5 (" + d.file("deck") +
                               ") IS LONGER THAN 65536 CHARACTERS\nProgram aborted");
    }
  }
}

// The answers to the prompts come within the same bound.
TEST(UnitsBound, AnAnswerBeyondTheBoundStopsTheRun) {
  TempDir d;
  spit(d.file("answers"), "deck.dat\r\n" + std::string(kMaxRecord + 1, 'y'));
  // Standard input belongs to the whole process, so it is pointed at /dev/null afterwards, which
  // also shows that the end of input returns false instead of stopping.
  ASSERT_NE(std::freopen(d.file("answers").c_str(), "r", stdin), nullptr);
  StdConsole con;
  std::string line;
  EXPECT_TRUE(con.read_line(line));
  EXPECT_EQ(line, "deck.dat");
  EXPECT_THROW(con.read_line(line), ProgramStop);
  ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
  EXPECT_FALSE(con.read_line(line));
}

TEST(UnitsMemory, NamedAndScratchFilesLiveInMemory) {
  TempDir d;
  // With the empty directory as the current one, a relative name that reached the disk would show
  // up in the is_empty check at the end.
  fs::current_path(d.path());
  Units u;
  u.use_memory_files(true);
  u.put_memory_file("deck.dat", "T1 ONE\nT2 TWO\n");
  EXPECT_TRUE(u.has_file("deck.dat"));
  EXPECT_FALSE(u.has_file("other.dat"));
  ASSERT_EQ(u.open(5, named("deck.dat", true)), kIoOk);
  OpenSpec scratch;
  scratch.status = Status::Scratch;
  ASSERT_EQ(u.open(90, scratch), kIoOk);
  OpenSpec tape = named("TAPE95");
  tape.form = Form::Unformatted;
  ASSERT_EQ(u.open(95, tape), kIoOk);
  std::string rec;
  while (u.read_record(5, rec) == kIoOk) u.write_record(90, rec);
  u.rewind(90);
  ASSERT_EQ(u.read_record(90, rec), kIoOk);
  EXPECT_EQ(rec, "T1 ONE");
  const int32_t ints[] = {7};
  u.write_values(95, ints, {});
  // The record is framed by its length on both sides: 4, the value 7, then 4 again, each in four
  // bytes with the low byte first. The explicit 12 is needed because the literal contains zero
  // bytes.
  EXPECT_EQ(u.memory_file("TAPE95"), std::string("\x04\0\0\0\x07\0\0\0\x04\0\0\0", 12));
  u.close(95);
  ASSERT_EQ(u.open(95, tape), kIoOk);  // found again by name
  std::vector<std::byte> bytes;
  EXPECT_EQ(u.read_unformatted(95, bytes), kIoOk);
  EXPECT_EQ(get_int32(bytes, 0), 7);
  EXPECT_TRUE(fs::is_empty(d.path()));  // nothing on the disk
  fs::current_path("/");
}

// The binding names both keywords and the file, and nothing is written.
TEST(AttachSafety, ClashesAndLocksNameTheFile) {
  TempDir d;
  const std::string deck = d.file("deck.dat");
  spit(deck, "T1 DECK\n");
  {
    Units u;
    ScriptConsole con({}, false);
    AttachState st(u, con, "INPUT=" + deck + " OUTPUT=" + d.path() + "/./deck.dat");
    std::string f(18, ' ');
    int istat = 0;
    ATTACH(st, 5, "INPUT", "STDIN", "P=Y,S=O", f, istat);
    f.assign(18, ' ');
    // The message puts the keyword being attached first, then the one that already holds the file,
    // and spells the path as OUTPUT gave it.
    EXPECT_THROW(ATTACH(st, 6, "OUTPUT", "STDOUT", "P=Y", f, istat), ProgramStop);
    EXPECT_EQ(con.output, std::vector<std::string>{" ERROR ** OUTPUT AND INPUT NAME THE SAME FILE: " +
                                                   d.path() + "/./deck.dat"});
  }
  {
    // The second Units holds the lock as another run would, so the refusal comes from the lock and
    // not from the same-file check within a run.
    Units other, u;
    ASSERT_EQ(other.open(95, named(d.file("TAPE95"))), kIoOk);
    ScriptConsole con({}, false);
    AttachState st(u, con, "TAPE95=" + d.file("TAPE95"));
    std::string f(18, ' ');
    int istat = 0;
    EXPECT_THROW(ATTACH(st, 95, "TAPE95", "TAPE95", "F=U", f, istat), ProgramStop);
    EXPECT_EQ(con.output,
              std::vector<std::string>{" ERROR ** FILE IN USE BY ANOTHER RUN: " + d.file("TAPE95")});
  }
  EXPECT_EQ(slurp(deck), "T1 DECK\n");
}

}  // namespace
