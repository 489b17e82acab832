// Logical units: record round trips, positioning, DOS line ends, scratch files, and the
// unformatted layout checked against gfortran.
#include "lib/units.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/tests/files.h"

namespace fs = std::filesystem;
using namespace kor;

namespace {

using kor_test::slurp;
using kor_test::spit;
using kor_test::TempDir;

std::vector<std::string> read_all(Units& u, int unit) {
  std::vector<std::string> v;
  std::string r;
  while (u.read_record(unit, r) == kIoOk) v.push_back(r);
  return v;
}

OpenSpec formatted(const std::string& name) {
  OpenSpec s;
  s.name = name;
  return s;
}

OpenSpec unformatted(const std::string& name) {
  OpenSpec s;
  s.name = name;
  s.form = Form::Unformatted;
  return s;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(UnitsFormatted, RoundTripAndRepeatedEnd) {
  TempDir d;
  Units u;
  ASSERT_EQ(u.open(10, formatted(d.file("a.txt"))), 0);
  EXPECT_EQ(u.write_record(10, "FIRST"), 0);
  EXPECT_EQ(u.write_record(10, ""), 0);
  EXPECT_EQ(u.write_record(10, " LAST  "), 0);
  u.flush(10);
  EXPECT_EQ(slurp(d.file("a.txt")), "FIRST\n\n LAST  \n");
  ASSERT_EQ(u.rewind(10), 0);
  EXPECT_EQ(read_all(u, 10), (Lines{"FIRST", "", " LAST  "}));
  std::string r = "junk";
  EXPECT_EQ(u.read_record(10, r), kIoEnd);
  EXPECT_EQ(r, "");
  EXPECT_EQ(u.name_of(10), d.file("a.txt"));
}

TEST(UnitsFormatted, DosLineEndsAndCtrlZ) {
  struct Case {
    const char* bytes;
    Lines want;
  } cases[] = {
      {"A\r\nB\r\n\x1a", {"A", "B"}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},           // last line without LF is still a record
      {"A\nB\r", {"A", "B"}},
      {"A\nB\x1a", {"A", "B"}},       // Ctrl-Z right after the last record's text
      {"A\n\x1a\x1a\x1a", {"A"}},     // padded with several Ctrl-Z
      {"", {}},
      {"\n", {""}},
  };
  TempDir d;
  for (const Case& c : cases) {
    spit(d.file("dos.txt"), std::string(c.bytes));
    Units u;
    ASSERT_EQ(u.open(5, formatted(d.file("dos.txt"))), 0);
    EXPECT_EQ(read_all(u, 5), c.want) << "bytes: " << c.bytes;
  }
}

TEST(UnitsFormatted, WriteTruncatesAfterRecordWritten) {
  TempDir d;
  std::string f = d.file("t.txt");
  struct Case {
    const char* name;
    void (*steps)(Units&);
    const char* want;
  } cases[] = {
      {"write after reading one record",
       [](Units& u) {
         std::string r;
         u.read_record(1, r);
         u.write_record(1, "X");
       },
       "A\nX\n"},
      {"write after backspace",
       [](Units& u) {
         std::string r;
         u.read_record(1, r);
         u.read_record(1, r);
         u.backspace(1);
         u.write_record(1, "Y");
       },
       "A\nY\n"},
      {"write after reading to the end and backspace",
       [](Units& u) {
         std::string r;
         while (u.read_record(1, r) == kIoOk) {}
         u.backspace(1);
         u.write_record(1, "D");
       },
       "A\nB\nC\nD\n"},
      {"endfile after one record",
       [](Units& u) {
         std::string r;
         u.read_record(1, r);
         u.endfile(1);
       },
       "A\n"},
      {"backspace over the record just written",
       [](Units& u) {
         std::string r;
         u.read_record(1, r);
         u.write_record(1, "P");
         u.write_record(1, "Q");
         u.backspace(1);
         u.read_record(1, r);
         u.write_record(1, r == "Q" ? "Q-READ" : "WRONG");
       },
       "A\nP\nQ\nQ-READ\n"},
      {"backspace at the start stays at the start",
       [](Units& u) {
         u.backspace(1);
         u.write_record(1, "Z");
       },
       "Z\n"},
  };
  for (const Case& c : cases) {
    spit(f, "A\nB\nC\n");
    {
      Units u;
      ASSERT_EQ(u.open(1, formatted(f)), 0);
      c.steps(u);
    }
    EXPECT_EQ(slurp(f), c.want) << c.name;
  }
}

TEST(UnitsFormatted, BackspaceOverDosAndLongRecords) {
  TempDir d;
  std::string f = d.file("b.txt");
  std::string longrec(10000, 'L');
  spit(f, "A\r\n" + longrec + "\r\nC");
  Units u;
  ASSERT_EQ(u.open(1, formatted(f)), 0);
  std::string r;
  EXPECT_EQ(u.read_record(1, r), 0);
  EXPECT_EQ(u.read_record(1, r), 0);
  EXPECT_EQ(u.read_record(1, r), 0);
  EXPECT_EQ(r, "C");
  EXPECT_EQ(u.backspace(1), 0);
  EXPECT_EQ(u.backspace(1), 0);
  EXPECT_EQ(u.read_record(1, r), 0);
  EXPECT_EQ(r, longrec);
}

TEST(UnitsFormatted, AppendPositionsAfterLastRecord) {
  TempDir d;
  struct Case {
    std::string before;
    std::string after;
  } cases[] = {
      {"A\nB\n", "A\nB\nNEW\n"},
      {"A\nB", "A\nB\nNEW\n"},       // last line without LF stays a record of its own
      {"A\r\n\x1a", "A\r\nNEW\n"},   // the closing Ctrl-Z goes
      {"", "NEW\n"},
  };
  for (const Case& c : cases) {
    std::string f = d.file("ap.txt");
    spit(f, c.before);
    {
      Units u;
      OpenSpec s = formatted(f);
      s.append = true;
      ASSERT_EQ(u.open(3, s), 0);
      EXPECT_EQ(u.write_record(3, "NEW"), 0);
    }
    EXPECT_EQ(slurp(f), c.after);
  }
  // A file far longer than any record limit keeps every record.
  std::string f = d.file("long.txt");
  {
    std::ofstream out(f);
    for (int i = 0; i < 40000; ++i) out << i << "\n";
  }
  {
    Units u;
    OpenSpec s = formatted(f);
    s.append = true;
    ASSERT_EQ(u.open(3, s), 0);
    u.write_record(3, "END");
    ASSERT_EQ(u.rewind(3), 0);
    Lines all = read_all(u, 3);
    ASSERT_EQ(all.size(), 40001u);
    EXPECT_EQ(all[39999], "39999");
    EXPECT_EQ(all[40000], "END");
  }
}

TEST(UnitsOpen, StatusAndErrors) {
  TempDir d;
  Units u;
  OpenSpec s = formatted(d.file("missing.txt"));
  s.status = Status::Old;
  EXPECT_EQ(u.open(7, s), ENOENT);
  EXPECT_FALSE(u.is_open(7));
  EXPECT_FALSE(Units::file_exists(d.file("missing.txt")));

  s.status = Status::New;
  EXPECT_EQ(u.open(7, s), 0);
  EXPECT_TRUE(Units::file_exists(d.file("missing.txt")));
  u.close(7);
  EXPECT_EQ(u.open(7, s), EEXIST);

  s.status = Status::Unknown;
  s.name = d.file("no_such_dir/x.txt");
  EXPECT_EQ(u.open(7, s), ENOENT);
  s.name = d.path();
  EXPECT_NE(u.open(7, s), 0);  // a directory is not a file

  std::string r;
  EXPECT_EQ(u.read_record(42, r), kIoNotOpen);
  EXPECT_EQ(u.write_record(42, "X"), kIoNotOpen);
  ASSERT_EQ(u.open(8, formatted(d.file("f.txt"))), 0);
  std::vector<std::byte> b;
  EXPECT_EQ(u.write_unformatted(8, b), kIoBadMode);
  EXPECT_EQ(u.read_direct(8, 1, b), kIoBadMode);

  EXPECT_TRUE(Units::is_console_name("CON"));
  EXPECT_TRUE(Units::is_console_name("con  "));
  EXPECT_FALSE(Units::is_console_name("CONX"));
  EXPECT_TRUE(u.is_open(kConsole));
}

TEST(UnitsOpen, ReopenClosesFirstAndCloseAllKeepsConsole) {
  TempDir d;
  Units u;
  ASSERT_EQ(u.open(1, formatted(d.file("one.txt"))), 0);
  u.write_record(1, "ONE");
  ASSERT_EQ(u.open(1, formatted(d.file("two.txt"))), 0);
  u.write_record(1, "TWO");
  u.close_all();
  EXPECT_FALSE(u.is_open(1));
  EXPECT_TRUE(u.is_open(kConsole));
  EXPECT_EQ(slurp(d.file("one.txt")), "ONE\n");
  EXPECT_EQ(slurp(d.file("two.txt")), "TWO\n");
}

// A listing sent to a pipe is written straight through; one the device refuses is named
// when its unit closes, so that a run cannot end as if its listing were complete. A results
// file sent to a device cannot be read back, so a reread meets an error, not the device's
// endless zeros.
TEST(UnitsOpen, PipesAreWrittenAndRefusedWritesAreNamed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Units u;
  ASSERT_EQ(u.open(6, formatted("/dev/fd/" + std::to_string(fds[1]))), 0);
  for (const char* r : {"FIRST", "", "THIRD"}) EXPECT_EQ(u.write_record(6, r), kIoOk);
  // A pipe cannot go back: what was written is not read again, and writing goes on.
  std::string back;
  EXPECT_EQ(u.rewind(6), kIoBadMode);
  EXPECT_EQ(u.backspace(6), kIoBadMode);
  EXPECT_EQ(u.read_record(6, back), kIoBadMode);
  EXPECT_EQ(u.writev(6, "(A,I3)", "FOURTH", 4), kIoOk);
  u.close(6);
  ::close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
  ::close(fds[0]);
  EXPECT_EQ(got, "FIRST\n\nTHIRD\nFOURTH  4\n");
  EXPECT_EQ(u.write_failure(), "");

  struct stat st;
  if (::stat("/dev/full", &st) != 0) GTEST_SKIP() << "no /dev/full here";
  ASSERT_EQ(u.open(7, formatted("/dev/full")), 0);
  u.write_record(7, "LOST");  // buffered: the refusal comes when the buffer is written
  u.close_all();
  EXPECT_EQ(u.write_failure(), "/dev/full: " + std::string(std::strerror(ENOSPC)));
}

// Records written by the background writer read back, count and truncate exactly as records
// written at once: the same steps on two runs, one of them writing in the background, give
// the same answers and the same files.
TEST(UnitsBackground, SameFilesAndAnswersAsWritingAtOnce) {
  TempDir d;
  std::vector<std::string> answers[2];
  for (int bg = 0; bg < 2; ++bg) {
    Units u;
    u.write_in_background(bg == 1);
    std::vector<std::string>& got = answers[bg];
    const std::string list = d.file(bg ? "bg.lst" : "fg.lst");
    const std::string side = d.file(bg ? "bg.txt" : "fg.txt");
    const std::string results = d.file(bg ? "bg.bin" : "fg.bin");
    ASSERT_EQ(u.open(6, formatted(list)), 0);
    ASSERT_EQ(u.open(7, formatted(side)), 0);
    ASSERT_EQ(u.open(95, unformatted(results)), 0);
    OpenSpec scratch;
    scratch.status = Status::Scratch;
    ASSERT_EQ(u.open(90, scratch), 0);  // two scratch files, sharing a writer
    ASSERT_EQ(u.open(91, scratch), 0);
    for (int k = 0; k < 5000; ++k) {
      u.writev(90 + k % 2, "(I6)", k);
      if (k == 2500) {  // one scratch file read back and closed while the other goes on
        ASSERT_EQ(u.rewind(90), kIoOk);
        got.push_back(std::to_string(read_all(u, 90).size()));
        u.close(90);
      }
      const int32_t ints[] = {k};
      const float reals[] = {0.5f * float(k)};
      EXPECT_EQ(u.write_values(95, ints, reals), kIoOk);
      // Counted while records are still being written; the unit is then at the end of the
      // file, as after reading it through.
      if (k % 1000 == 999) got.push_back("count " + std::to_string(u.count_through(95)));
      if (k % 1500 == 0) {
        // A report of its own data, written in its turn between the records around it.
        std::vector<int> mine = {k, k + 1};
        u.write_report(7, [mine](RecordSink& out) {
          for (int v : mine) {
            const Item it[] = {v};
            out.write(format_of("(' REPORT',I6)"), it);
          }
          out.write_record(" REPORT END");
        });
      }
      std::string text = "SECTION " + std::to_string(k);
      EXPECT_EQ(u.writev(6, "(1X,A,F10.2,I6,/,' NEXT')", text, 0.25f * float(k), k), kIoOk);
      text.assign(k % 7, 'X');  // the text handed over is a copy: changing it now is harmless
      if (k % 1000 == 0) {  // a format object of the caller's, gone before the records are
        const Format local("(' LOCAL',I6)");
        const Item it[] = {k};
        u.write(6, local, it);
      }
      if (k % 100 == 0) u.write_record(7, "SIDE " + std::to_string(k));
    }
    got.push_back(std::to_string(u.record_count(6)) + " " + std::to_string(u.record_index(6)));
    ASSERT_EQ(u.rewind(6), kIoOk);
    std::string r;
    for (int k = 0; k < 3; ++k) {
      u.read_record(6, r);
      got.push_back(r);
    }
    u.writev(6, "(' CUT AFTER THREE')");  // truncates the rest of the file
    u.backspace(6);
    u.read_record(6, r);
    got.push_back(r + " " + std::to_string(u.record_count(6)));
    u.write_record(7, "LAST");
    // Each kind of record only on its own kind of unit.
    got.push_back(std::to_string(u.write_values(6, {}, {})) + " " +
                  std::to_string(u.writev(95, "(' TEXT')")) + " " +
                  std::to_string(u.write_record(95, "TEXT")));
    // After the count: stepping back over the end of the file, then the last record again.
    got.push_back("count " + std::to_string(u.count_through(95)));
    std::vector<std::byte> rec;
    std::string steps;
    for (int rc : {u.backspace(95), u.read_unformatted(95, rec), u.backspace(95),
                   u.backspace(95), u.read_unformatted(95, rec)})  // in this order
      steps += std::to_string(rc) + " ";
    got.push_back(steps + std::to_string(get_int32(rec, 0)));
    ASSERT_EQ(u.rewind(91), kIoOk);
    const Lines odd = read_all(u, 91);
    got.push_back(std::to_string(odd.size()) + " " + odd.back());
    u.close_all();
    got.push_back(slurp(list));
    got.push_back(slurp(side));
    got.push_back(slurp(results));
    EXPECT_EQ(u.write_failure(), "");
  }
  EXPECT_EQ(answers[0], answers[1]);
  const std::vector<std::string>& a = answers[1];
  EXPECT_EQ(a[0], "count 1000");
  EXPECT_EQ(a[2], "1251");  // the even numbers to 2500
  EXPECT_EQ(a[5], "count 5000");
  EXPECT_EQ(a[6], "10005 10005");
  EXPECT_EQ(a[10], " CUT AFTER THREE 4");
  EXPECT_EQ(a[11], std::to_string(kIoBadMode) + " " + std::to_string(kIoBadMode) + " " +
                       std::to_string(kIoBadMode));
  EXPECT_EQ(a[12], "count 5000");
  // Over the end: after the last record; then over the end and back over the last record.
  EXPECT_EQ(a[13], "0 -1 0 0 0 4999");
  EXPECT_EQ(a[14], "2500   4999");
  EXPECT_NE(
      a[16].find("SIDE 1400\n REPORT  1500\n REPORT  1501\n REPORT END\nSIDE 1500\n"),
      std::string::npos);
}

TEST(UnitsScratch, AnonymousAndIndependent) {
  TempDir d;
  fs::path old = fs::current_path();
  fs::current_path(d.path());
  {
    Units u;
    OpenSpec s;
    s.status = Status::Scratch;
    s.name = "SCRATCH.000";
    ASSERT_EQ(u.open(90, s), 0);
    ASSERT_EQ(u.open(91, s), 0);
    EXPECT_EQ(u.name_of(90), "");
    for (int i = 0; i < 1000; ++i) u.write_record(90, "R" + std::to_string(i));
    u.write_record(91, "OTHER");
    u.rewind(90);
    u.rewind(91);
    Lines a = read_all(u, 90);
    ASSERT_EQ(a.size(), 1000u);
    EXPECT_EQ(a[999], "R999");
    EXPECT_EQ(read_all(u, 91), Lines{"OTHER"});
    EXPECT_TRUE(fs::is_empty(d.path()));  // nothing with a name was made
  }
  fs::current_path(old);
}

TEST(UnitsUnformatted, LayoutRoundTripAndBackspace) {
  TempDir d;
  std::string f = d.file("u.bin");
  Units u;
  ASSERT_EQ(u.open(95, unformatted(f)), 0);
  int32_t ints[] = {1, -2};
  float reals[] = {1.5f};
  ASSERT_EQ(u.write_values(95, ints, reals), 0);
  float more[] = {2.0f, -0.25f};
  ASSERT_EQ(u.write_values(95, {}, more), 0);
  u.flush(95);
  std::string bytes = slurp(f);
  const unsigned char want[] = {12, 0, 0, 0, 1,    0, 0, 0,    0xFE, 0xFF, 0xFF, 0xFF,
                                0,  0, 0xC0, 0x3F, 12, 0, 0, 0, 8,  0,    0,    0,
                                0,  0, 0,    0x40, 0,  0, 0x80, 0xBE, 8, 0, 0, 0};
  ASSERT_EQ(bytes, std::string(reinterpret_cast<const char*>(want), sizeof want));

  std::vector<std::byte> rec;
  EXPECT_EQ(u.backspace(95), 0);
  EXPECT_EQ(u.read_unformatted(95, rec), 0);
  EXPECT_FLOAT_EQ(get_float(rec, 1), -0.25f);
  EXPECT_EQ(u.read_unformatted(95, rec), kIoEnd);
  EXPECT_EQ(u.rewind(95), 0);
  EXPECT_EQ(u.read_unformatted(95, rec), 0);
  EXPECT_EQ(get_int32(rec, 1), -2);
  EXPECT_FLOAT_EQ(get_float(rec, 2), 1.5f);
  EXPECT_EQ(get_int32(rec, 9), 0);  // past the end of the record
  // Writing now replaces the second record and everything after it.
  int32_t x[] = {77};
  EXPECT_EQ(u.write_values(95, x, {}), 0);
  u.rewind(95);
  EXPECT_EQ(u.read_unformatted(95, rec), 0);
  EXPECT_EQ(u.read_unformatted(95, rec), 0);
  EXPECT_EQ(get_int32(rec, 0), 77);
  EXPECT_EQ(u.read_unformatted(95, rec), kIoEnd);
}

TEST(UnitsUnformatted, BrokenFrameIsAnError) {
  TempDir d;
  std::string f = d.file("bad.bin");
  spit(f, std::string("\x08\0\0\0abcd", 8));  // length says 8, file ends early
  Units u;
  ASSERT_EQ(u.open(1, unformatted(f)), 0);
  std::vector<std::byte> rec;
  EXPECT_EQ(u.read_unformatted(1, rec), kIoBadFrame);
}

TEST(UnitsDirect, FixedRecords) {
  TempDir d;
  Units u;
  OpenSpec s;
  s.name = d.file("d.bin");
  s.access = Access::Direct;
  s.form = Form::Unformatted;
  s.recl = 8;
  ASSERT_EQ(u.open(71, s), 0);
  auto bytes = [](const char* t) {
    std::vector<std::byte> v;
    for (const char* p = t; *p; ++p) v.push_back(std::byte(*p));
    return v;
  };
  EXPECT_EQ(u.write_direct(71, 3, bytes("THIRD")), 0);
  EXPECT_EQ(u.write_direct(71, 1, bytes("FIRST123")), 0);
  EXPECT_EQ(u.write_direct(71, 2, bytes("TOO LONG!")), kIoRecLength);
  std::vector<std::byte> r;
  EXPECT_EQ(u.read_direct(71, 1, r), 0);
  EXPECT_EQ(r, bytes("FIRST123"));
  EXPECT_EQ(u.read_direct(71, 3, r), 0);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[4], std::byte('D'));
  EXPECT_EQ(r[5], std::byte(0));
  EXPECT_EQ(u.read_direct(71, 4, r), kIoNoRecord);
  EXPECT_EQ(u.read_direct(71, 0, r), kIoNoRecord);
  u.flush(71);
  EXPECT_EQ(fs::file_size(d.file("d.bin")), 24u);
  // Appending makes no sense on direct access.
  s.append = true;
  EXPECT_EQ(u.open(72, s), kIoBadMode);
}

// ---------------------------------------------------------------------------------------
// The unformatted layout against gfortran's plain READs and WRITEs.

namespace {

bool have_gfortran() { return std::system("gfortran --version > /dev/null 2>&1") == 0; }

// Compiles and runs a Fortran program in dir; returns its standard output.
std::string run_fortran(const TempDir& d, const std::string& src) {
  spit(d.file("p.f90"), src);
  std::string cmd = "cd '" + d.path() + "' && gfortran -o p p.f90 > build.log 2>&1 && ./p > out.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << slurp(d.file("build.log"));
  return slurp(d.file("out.txt"));
}

}  // namespace

TEST(UnitsGfortran, GfortranReadsOurRecords) {
  if (!have_gfortran()) GTEST_SKIP() << "gfortran not installed";
  TempDir d;
  {
    Units u;
    ASSERT_EQ(u.open(95, unformatted(d.file("TAPE95"))), 0);
    int32_t head[] = {3, 86};
    float title[] = {123.25f};
    u.write_values(95, head, title);
    std::vector<float> vals(86);
    for (int i = 0; i < 86; ++i) vals[size_t(i)] = 0.5f * float(i) - 10.0f;
    u.write_values(95, {}, vals);
  }
  std::string out = run_fortran(d, R"(program p
  integer :: i, j, k
  real :: x, v(86)
  open(10, file='TAPE95', form='unformatted', status='old')
  read(10) i, j, x
  read(10) v
  write(*,'(2I5,F10.3)') i, j, x
  write(*,'(3F10.3)') v(1), v(2), v(86)
  read(10, end=9) k
  write(*,'(A)') 'MORE'
  stop
9 write(*,'(A)') 'END'
end program
)");
  EXPECT_EQ(out, "    3   86   123.250\n   -10.000    -9.500    32.500\nEND\n");
}

TEST(UnitsGfortran, WeReadGfortranRecords) {
  if (!have_gfortran()) GTEST_SKIP() << "gfortran not installed";
  TempDir d;
  run_fortran(d, R"(program p
  integer :: i
  real :: v(5)
  open(10, file='G.BIN', form='unformatted', status='replace')
  do i = 1, 5
    v(i) = i * 1.25
  end do
  write(10) 42, -7
  write(10) v
  write(10) 
  backspace(10)
  backspace(10)
  write(10) 1.0, 2.0
  close(10)
end program
)");
  Units u;
  ASSERT_EQ(u.open(1, unformatted(d.file("G.BIN"))), 0);
  std::vector<std::byte> r;
  ASSERT_EQ(u.read_unformatted(1, r), 0);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(get_int32(r, 0), 42);
  EXPECT_EQ(get_int32(r, 1), -7);
  ASSERT_EQ(u.read_unformatted(1, r), 0);
  ASSERT_EQ(r.size(), 8u);
  EXPECT_FLOAT_EQ(get_float(r, 1), 2.0f);
  EXPECT_EQ(u.read_unformatted(1, r), kIoEnd);
}

TEST(UnitsFormatted, WritesAndReadsThroughFormats) {
  TempDir d;
  Units u;
  ASSERT_EQ(u.open(6, formatted(d.file("l.txt"))), 0);
  EXPECT_EQ(u.writev(6, "(1X,A2,I4,F8.2)", "X1", 12, 3.5f), 0);
  EXPECT_EQ(u.writev(6, "(I3,/,I3)", 1, 2), 0);  // two records from one write
  EXPECT_EQ(u.rewind(6), 0);
  std::string id;
  int32_t n = 0;
  float x = 0;
  EXPECT_EQ(u.read(6, "(1X,A2,I4,F8.0)", Targets{id, n, x}.view()), 0);
  EXPECT_EQ(id, "X1");
  EXPECT_EQ(n, 12);
  EXPECT_FLOAT_EQ(x, 3.5f);
  int32_t a = 0, b = 0;
  EXPECT_EQ(u.read(6, "(I3,/,I3)", Targets{a, b}.view()), 0);
  EXPECT_EQ(a + 10 * b, 21);
  EXPECT_EQ(u.read(6, "(I3)", Targets{a}.view()), kIoEnd);
  u.flush(6);
  EXPECT_EQ(slurp(d.file("l.txt")), " X1  12    3.50\n  1\n  2\n");

  ASSERT_EQ(u.open(7, formatted(d.file("bad.txt"))), 0);
  u.write_record(7, "  12.X");
  u.rewind(7);
  float y = 0;
  ReadError err;
  EXPECT_EQ(u.read(7, "(F6.0)", Targets{y}.view(), &err), kIoReadField);
  EXPECT_EQ(err.first_col, 1);
  EXPECT_EQ(err.last_col, 6);
  EXPECT_EQ(u.read(99, "(F6.0)", Targets{y}.view()), kIoNotOpen);
}
