// The formatted-record engine against gfortran: a table of formats and values is written
// through the engine and through a Fortran program generated and compiled here, and the
// records are compared character by character; the same for reading card fields. Plain unit
// tests cover read errors, asterisks and the engine's own choices where gfortran would stop.
#include "lib/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
using kor::fread;
using kor::fwritev;
using kor::Item;
using kor::Items;
using kor::ReadError;
using kor::Target;
using kor::Targets;

namespace {

// ------------------------------------------------------------------------------------------
// gfortran oracle
// ------------------------------------------------------------------------------------------

std::string quote(const std::string& s) {  // a Fortran character constant
  // Doubling the apostrophes lets any text stand between single quotes in the generated program.
  // Formats pass through here too, so (1X,'*PROF',I2) becomes '(1X,''*PROF'',I2)' and the Fortran
  // compiler sees the first form again.
  std::string r = "'";
  for (char c : s) {
    r += c;
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

// The value must be finite, since "inf" is no Fortran constant; write_cases() filters for that.
// The 'e' exponent makes the constant a default REAL.
std::string real_lit(float v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.9e", static_cast<double>(v));
  return b;  // nine significant digits name a float exactly
}

// The exponent letter decides the kind: with 'e' gfortran would read a default REAL and drop the
// digits beyond it. So 0.1 goes out as 1.00000000000000006D-01. The value must be finite, because
// "inf" and "nan" hold no 'e' to replace.
std::string double_lit(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17e", v);
  std::string s = b;
  s[s.find('e')] = 'D';
  return s;
}

// Fortran applies the minus sign after reading the digits, and 2147483648 is too large for a
// default integer, so the smallest value has to be spelled as an expression.
std::string int_lit(long long v) {
  if (v == std::numeric_limits<int32_t>::min()) return "(-2147483647-1)";
  return std::to_string(v);
}

// Owns a temporary directory in which one generated program is compiled and run. Check available()
// before calling run(); input files the program opens by relative name must be put in dir() first.
class Oracle {
 public:
  Oracle() {
    // The compiler is probed before the directory is made. If either step fails the constructor
    // returns early with ok_ false and dir_ empty, and the tests skip instead of failing.
    if (std::system("gfortran --version >/dev/null 2>&1") != 0) return;
    // An empty TMPDIR counts as unset; otherwise the template would begin at the root directory.
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/fmt_oracle_XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
    // null.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return;
    dir_ = buf.data();
    ok_ = true;
  }
  ~Oracle() {
    if (!dir_.empty() && !std::getenv("KOR_KEEP_ORACLE")) {  // set it to inspect the program
      // The error_code overload reports a failed removal in ec, so a directory that can't be
      // deleted doesn't throw out of the destructor.
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }
  bool available() const { return ok_; }
  const fs::path& dir() const { return dir_; }

  // Compiles and runs the program; returns the lines of out.txt.
  std::vector<std::string> run(const std::string& source, std::string& diag) {
    {
      // The inner block closes the file, which flushes the source to disk before gfortran opens
      // it.
      std::ofstream f(dir_ / "oracle.f90");
      f << source;
    }
    // The chain stops at the first command that fails. Changing directory first makes out.txt and
    // the in*.txt files resolve by bare name. The line length option is needed because each write
    // statement goes on one line, and a case with many values can exceed the usual free-form
    // limit.
    std::string cmd = "cd '" + dir_.string() +
                      "' && gfortran -ffree-line-length-none -o oracle oracle.f90 >build.log 2>&1"
                      " && ./oracle >run.log 2>&1";
    // A failed compile and a failed run look the same to the caller: an empty result, with
    // whatever the two logs hold appended to diag. A log that was not created adds nothing.
    if (std::system(cmd.c_str()) != 0) {
      for (const char* log : {"build.log", "run.log"}) {
        std::ifstream f(dir_ / log);
        diag += std::string(std::istreambuf_iterator<char>(f), {});
      }
      return {};
    }
    // getline removes only the newline, so trailing blanks of a record survive and take part in
    // the comparison.
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "out.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  // Stays empty until mkdtemp succeeds, which is what the destructor tests before removing
  // anything.
  fs::path dir_;
  bool ok_ = false;
};

// One value of a write case, with its Fortran spelling.
struct Val {
  // The engine gets the item and gfortran gets the spelling, so both must name the same value or
  // the comparison reports a difference that lies in the input.
  Item item;
  std::string fortran;
};
// The float parameter narrows the argument once, before it is both stored and spelled, so
// R(12.345f) and R(2) hand the same REAL to either side.
Val R(float v) { return {Item(v), real_lit(v)}; }
Val D(double v) { return {Item(v), double_lit(v)}; }
Val I(int v) { return {Item(v), int_lit(v)}; }
Val L(bool v) { return {Item(v), v ? ".true." : ".false."}; }
Val S(const char* v) { return {Item(v), quote(v)}; }

// The number of values need not match the descriptors: none at all tests literals and positioning,
// fewer ends the record early, and more forces reversion.
struct WriteCase {
  std::string fmt;
  std::vector<Val> vals;
};

// Values around the rounding and overflow boundaries of the fields in the sweep.
std::vector<double> sweep_values() {
  // Each value meets each real format twice, as REAL and as DOUBLE, and the two can differ.
  // 9999999.5 under F10.0 is an exact tie as a DOUBLE and goes to the even 10000000; as a REAL it
  // has already become 10000000 on narrowing, since floats of that size are 1 apart.
  std::vector<double> v = {
      0.0, -0.0, 0.5, -0.5, 0.05, 0.005, 0.0005, 0.125, 0.375, 0.625, 1.5, 2.5, 3.5,
      0.25, 0.75, 9.995, 9.9949, 99.995, 99.9951, 999.995, 9999.995, 0.0049, -0.0049,
      -0.004, -0.005, -0.0005, -0.05, -0.04, -0.4, -0.6, 1.0, -1.0, 10.0, 100.0, 123.456,
      -123.456, 1234.5678, 9.999, 99.99, 999.9, 9999.9, 99999.9, 999999.9, 9999999.0,
      9999999.5, 99999999.0, 1e7, 1e8, 1e9, -9999999.0, -999999.9, 0.1, 0.2, 0.3, 0.7,
      0.9999, 0.99995, 0.099996, 0.0999, 1e-5, 1e-10, 1e-30, 1.17549435e-38, 3.4e38,
      1e10, 1e15, 1e20, 1e30, -1e30, 6.02e23, 1.0 / 3.0, 2.0 / 3.0, 3.14159265, 43560.0,
      32.2, 1.486, 0.012345, 5280.0, 12345.678, 654321.0, -0.99999, 0.095, 0.0995,
      99.95, 999.95, 9.5, 95.0, 950.0, 9500.0,
      // Decimal halves that are not exact in binary: times 10**d in double precision the
      // product rounds onto the half, while the value itself lies just above or below it.
      2.675, 1.005, 0.65, 1.115, 0.285, 8.345, 10.005, 0.0125, 4.35, 1234.5675};
  return v;
}

// The widths run from too narrow for most values to more digits than a double can distinguish, as
// in E40.30. The P prefix acts differently by descriptor: 2PF10.2 prints 1.5 as 150.00, a hundred
// times the value, while 1PE12.4 prints 1.5000E+00 in place of 0.1500E+01 and leaves the value
// unchanged. The list is static, so the returned reference stays valid.
const std::vector<std::string>& real_formats() {
  static const std::vector<std::string> f = {
      "(F4.3)", "(F5.3)", "(F3.0)", "(F2.0)", "(F5.0)", "(F8.0)", "(F6.1)", "(F7.1)",
      "(F6.2)", "(F9.2)", "(F10.2)", "(F11.3)", "(F10.3)", "(F12.3)", "(F10.6)", "(F5.2)",
      "(F4.1)", "(F3.1)", "(F0.2)", "(F10.0)", "(E10.3)", "(E9.3)", "(E12.4)", "(E15.7)",
      "(E12.3E3)", "(E9.2E1)", "(1PE12.4)", "(-1PE12.4)", "(2PE12.4)", "(D12.4)",
      "(1PD14.6)", "(G10.3)", "(G12.4)", "(G9.2)", "(G14.6)", "(G15.7E3)", "(G11.5)",
      "(1PG12.4)", "(2PF10.2)", "(-1PF10.3)", "(E24.16)", "(G25.16)", "(F30.15)",
      "(SP,F8.2)", "(1X,F10.2,' FT')", "(F40.20)", "(E40.30)", "(F7.2)", "(G8.1)",
      "(E8.1)", "(-2PF10.4)", "(3PE12.2)", "(-3PF10.1)", "(-5PF12.0)"};
  return f;
}

// The number after the point is a minimum count of digits: I5.3 writes 7 as "  007", I3.0 writes
// zero as blanks, and I2.2 has no room for "-09" and gives asterisks. I0 takes just the width the
// number needs.
const std::vector<std::string>& int_formats() {
  static const std::vector<std::string> f = {"(I1)", "(I3)", "(I5)", "(I5.3)", "(I3.0)",
                                             "(I0)", "(I12)", "(I2.2)", "(SP,I5)",
                                             "(G8.2)", "(I6.6)"};
  return f;
}

// Pairs on both sides of a change in length, such as 99 and 100, with both signs because the minus
// takes a column: -99 fits I3 and -999 does not. The extremes of a 32-bit integer are included.
std::vector<int> int_values() {
  return {0, 1, -1, 9, -9, 10, 99, -99, 100, 999, -999, 1000, 12345, -12345, 99999,
          100000, 2147483647, std::numeric_limits<int32_t>::min(), 7, -7, 42};
}

// A case's position in the returned vector is the number in its '@' marker, so the engine and the
// oracle are matched by index. A reversion case traced: (1X,I3,2(I4,F6.1)) with eight items puts
// five in the first record, then goes back to the repeated group only, so the second record is "
// 4   4.5   5", without the 1X and I3.
std::vector<WriteCase> write_cases() {
  std::vector<WriteCase> c = {
      // Records of the listings, with text, integers and reals together.
      {"(1X,A2,F11.3,11F10.2,F9.2)",
       {S("X1"), R(1.5f), R(2), R(-3.25f), R(-0.001f), R(4), R(5e6f), R(6), R(7), R(8.125f),
        R(9), R(10), R(11), R(12.345f)}},
      {"(1X,A2,A6,9A8)", {S("GR"), S("SECNO"), S("a"), S("longer than eight")}},
      {"(1X,'*PROF',I2)", {I(3)}},
      {"(1X,'*SECNO',1X,F8.3)", {R(1234.5678f)}},
      {"(1X,50('-'))", {}},
      {"(1X,9('----------'))", {}},
      {"(5X,'SECNO',3X,'CUMDIS',/)", {}},
      {"(1X,A,/)", {S("TEXT")}},
      {"(/,' NAME :',I5,' --- ',A,/,(10F12.3))",
       {I(12), S("ITRYEG,JQCON"), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9),
        R(10), R(11), R(12)}},
      {"(105X,'SUMPO',F10.2,/,(10I12))",
       {R(3.5f), I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8), I(9), I(10), I(11)}},
      {"(2X,A6,9(2X,A8))", {S("SECNO"), S("CWSEL"), S("CRIWS"), S("EG")}},
      {"(1X,A2,3X,A6,3X,2(A8,3X),7(A8,4X))", {S("ID"), S("ABC"), S("DEF"), S("GHI"), S("JKL")}},
      // Reversion with more items than descriptors, with the group's repeat count.
      {"(1X,I3,2(I4,F6.1))", {I(1), I(2), R(2.5f), I(3), R(3.5f), I(4), R(4.5f), I(5)}},
      {"(I3,F6.2)", {I(1), R(1.5f), I(2), R(2.5f), I(3)}},
      {"(1X,'A',2(I2,'B'),'C')", {I(1), I(2), I(3), I(4), I(5)}},
      {"(' X=',F6.2,' Y=',F6.2)", {R(1.0f), R(2.0f), R(3.0f)}},
      {"(' X=',F6.2,' Y=',F6.2)", {R(1.0f)}},
      // Nested groups.
      {"(1X,2(I2,3(1X,A1),'|'))", {I(1), S("a"), S("b"), S("c"), I(2), S("d"), S("e"), S("f")}},
      {"(2(2(I2,1X),'/'),I3)", {I(1), I(2), I(3), I(4), I(5)}},
      {"(1X,3(I3),2(F5.1,2(I2)))", {I(1), I(2), I(3), R(4), I(5), I(6), R(7), I(8), I(9), R(10), I(11), I(12)}},
      // Positioning.
      {"(T10,A,T2,A,TR3,A,TL2,A)", {S("ten"), S("two"), S("r3"), S("L")}},
      {"(A,5X)", {S("ab")}},
      {"(A,T20)", {S("ab")}},
      {"(1X)", {}},
      {"(10X,A3,T5,I2)", {S("abc"), I(42)}},
      {"(A8,TL4,A2)", {S("abcdefgh"), S("XY")}},
      {"(T3,'lit',T1,'ab')", {}},
      {"(I3,:,' after')", {I(5)}},
      {"(I3,' after')", {I(5)}},
      {"(I5,' x')", {}},
      // Literals with doubled quotes of both kinds, Hollerith, slashes.
      {"(' it''s',\" say \"\"hi\"\"\",3HABC)", {}},
      {"('a',//,'b',2/'c')", {}},
      {"(A3,A,A5)", {S("abcdef"), S(""), S("xy")}},
      {"(L1,L3,1X,L2)", {L(true), L(false), L(true)}},
      {"(G10.3,G10.3,G10.3)", {I(12), L(true), R(1.5f)}},
      {"(3(1X,I2.2),F5.1)", {I(1), I(23), I(-4), R(0.05f)}},
      {"(1PE10.3,F8.3,0PE10.3,F8.3)", {R(12.5f), R(12.5f), R(12.5f), R(12.5f)}},
      {"(F8.3,2X,F8.3)", {D(0.1), D(2.0 / 3.0)}},
      {"(E12.4,F6.1,I4)", {D(1e-120), D(-0.04), I(7)}},
      {"(E12.4,D13.4)", {D(1e200), D(1e-200)}},
      {"(1X,F10.3,7F10.2)", {R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9)}},
      {"(1X,8F10.2)", {R(1.5f), D(2.675), R(3), D(0.65), R(-0.004f), D(-0.0), D(1.005), R(8.345f)}},
      {"(F6.2,F6.2,F6.2)", {R(1), R(2), R(3), R(4), R(5), R(6), R(7)}},
      // Scale factors stay in force through reversion; slashes inside repeated groups.
      {"(1X,2PF8.2,(F8.2))", {R(1.5f), R(2.5f), R(3.5f)}},
      {"(-1PE12.4,(F8.2,E12.4))", {R(1.5f), R(2.5f), R(3.5f), R(4.5f), R(5.5f)}},
      {"(2(I2/))", {I(1), I(2), I(3)}},
      {"(I2,2(I2,(I3)))", {I(1), I(2), I(3), I(4), I(5), I(6), I(7), I(8)}},
      {"(A,TL10,A)", {S("abc"), S("X")}},
      {"(1X,A)", {S("")}},
      {"(A,3X,A,2X)", {S("a"), S("")}},
      {"(5X,A2)", {S("")}},
      {"(1X,'')", {}},
      {"(T5,A,T2,A)", {S("abcdef"), S("XY")}},
      {"(10X,TL3,A,TR4,I3)", {S("ab"), I(5)}},
      {"(F40.20,E40.30)", {D(1.0 / 3.0), D(2.0 / 3.0)}},
      {"(F40.20)", {D(123456789.123456789)}},
      {"(D10.3,D9.2)", {D(1e300), D(-1e-300)}},
      {"(1X,F10.6,3F10.0,3I10,3F10.2,/,/)",
       {R(0.0001f), R(1), R(2), R(3), I(4), I(5), I(6), R(7), R(8), R(9)}},
  };
  // The sweep: every value through every real format, as REAL and as DOUBLE PRECISION.
  for (const std::string& f : real_formats())
    for (double v : sweep_values()) {
      // A value beyond the REAL range would turn into infinity here, for which real_lit() has no
      // Fortran spelling, so only its DOUBLE case would be added.
      float fv = static_cast<float>(v);
      if (std::isfinite(fv)) c.push_back({f, {R(fv)}});
      c.push_back({f, {D(v)}});
    }
  for (const std::string& f : int_formats())
    for (int v : int_values()) c.push_back({f, {I(v)}});
  return c;
}

// Builds one program for all cases, so the compiler runs once. A marker line with the case number
// goes before each write, because a case can produce several records or empty ones and the output
// could not be divided otherwise.
std::string fortran_write_program(const std::vector<WriteCase>& cases) {
  std::ostringstream p;
  p << "program oracle\n  implicit none\n  open(10, file='out.txt', status='replace')\n";
  for (size_t k = 0; k < cases.size(); ++k) {
    p << "  write(10,'(A,I0)') '@', " << k << "\n";
    // A case without values leaves the statement with no item list, which is valid Fortran and
    // still writes the literals and at least one record.
    p << "  write(10," << quote(cases[k].fmt) << ")";
    for (size_t j = 0; j < cases[k].vals.size(); ++j)
      p << (j ? ", " : " ") << cases[k].vals[j].fortran;
    p << "\n";
  }
  p << "  close(10)\nend program oracle\n";
  return p.str();
}

// Records per case from the oracle's output, split at the '@' marker lines.
std::vector<std::vector<std::string>> split_cases(const std::vector<std::string>& lines,
                                                  size_t n) {
  // A case with no lines after its marker keeps an empty list.
  std::vector<std::vector<std::string>> out(n);
  // Until the first marker has been seen, lines belong to no case and are dropped.
  long cur = -1;
  for (const std::string& l : lines) {
    // A record starting with '@' and a digit would be mistaken for a marker, so no case may write
    // one. Checking for the digit lets a record such as "@ x" through as data.
    if (!l.empty() && l[0] == '@' && l.size() > 1 && std::isdigit(static_cast<unsigned char>(l[1]))) {
      cur = std::stol(l.substr(1));
      continue;
    }
    if (cur >= 0 && static_cast<size_t>(cur) < n) out[cur].push_back(l);
  }
  return out;
}

std::string show(const std::vector<std::string>& recs) {
  // The brackets make trailing blanks and empty records visible in a failure message.
  std::string s;
  for (const std::string& r : recs) s += "[" + r + "]\n";
  return s;
}

std::string show_vals(const WriteCase& c) {
  std::string s;
  for (const Val& v : c.vals) s += v.fortran + " ";
  return s;
}

TEST(FormatOracle, WritesAsGfortranDoes) {
  Oracle o;
  if (!o.available()) GTEST_SKIP() << "gfortran not found; the comparison needs it";
  const std::vector<WriteCase> cases = write_cases();
  std::string diag;
  const std::vector<std::string> lines = o.run(fortran_write_program(cases), diag);
  // Each case writes at least its marker, so an empty result can only mean that building, running
  // or reading the output failed; diag then holds the logs.
  ASSERT_FALSE(lines.empty()) << diag;
  const auto want = split_cases(lines, cases.size());
  int failures = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    std::vector<Item> items;
    for (const Val& v : cases[k].vals) items.push_back(v.item);
    const std::vector<std::string> got = kor::fwrite(cases[k].fmt, std::span<const Item>(items));
    // The counter is on the right of &&, so it moves only on a mismatch. The first 40 are printed
    // in full; later ones are just counted, and the check after the loop reports the total.
    if (got != want[k] && ++failures <= 40) {
      ADD_FAILURE() << "format " << cases[k].fmt << " values " << show_vals(cases[k])
                    << "\n gfortran:\n" << show(want[k]) << " engine:\n" << show(got);
    }
  }
  EXPECT_EQ(failures, 0) << "of " << cases.size() << " cases";
}

// ------------------------------------------------------------------------------------------
// Reading card fields
// ------------------------------------------------------------------------------------------

struct ReadCase {
  // The format is used for both sides: quoted into the Fortran read statement and passed to the
  // engine's fread.
  std::string fmt;
  std::vector<std::string> records;
  std::string kinds;  // one letter per target: R real, D double, I integer, A text, L logical
  // Each length must equal the text the engine stores, or the bracketed outputs differ. For A with
  // a width that is the width; for the bare A in (T5,F4.1,TL8,F4.1,3X,A) it is what remains of the
  // record, columns 8 to 22, hence 15.
  std::vector<int> text_len;  // declared lengths of the A targets, in order
};

std::vector<ReadCase> read_cases() {
  // Without a decimal point in the field the descriptor supplies it: (2X,F6.2,F8.3,F8.1) reads
  // 1234, 12345 and -123 as 12.34, 12.345 and -12.3. Embedded blanks are skipped unless BZ turns
  // them into zeros, so "1 2 " under I4 is 12, or 1020 after BZ. A scale factor divides a field
  // without an exponent, 1.234 under 2P giving 0.01234, and leaves one with an exponent alone.
  std::vector<ReadCase> c = {
      {"(A2,F6.0,9F8.0)",
       {"X1   101.    1.5  -2.5E2  1.0D-1     +12   1 2 3  -.5       12345678"},
       "ARRRRRRRRRR", {2}},
      {"(A2,F6.0,9F8.0)", {"GR"}, "ARRRRRRRRRR", {2}},
      {"(A2,F6.0,9F8.0)", {"GR    50"}, "ARRRRRRRRRR", {2}},
      {"(2X,F6.2,F8.3,F8.1)", {"    1234   12345    -123"}, "RRR", {}},
      {"(F8.2,F8.2,F8.2)", {"  1.5+2   1.5-2  1.5E+3"}, "RRR", {}},
      {"(F8.0,F8.0)", {"   1.5E+  -0.0   "}, "RR", {}},
      {"(F8.0,F8.0,F8.0)", {"       -       .       +"}, "RRR", {}},
      {"(F10.0,F10.0)", {"0.1       3.40282E38"}, "RR", {}},
      {"(F12.0,F12.0)", {"0.1         1e-40"}, "DR", {}},
      {"(F20.0)", {"1.00000005960464478"}, "R", {}},
      {"(F20.0)", {"16777217"}, "R", {}},
      {"(F20.0)", {"0.30000000000000004"}, "D", {}},
      {"(E10.3,D10.3,G10.3)", {"   1234567  1.5D+02    12.5"}, "RRR", {}},
      {"(I5,I5,I5,I5)", {"   12 -  3 1 2 +  7"}, "IIII", {}},
      {"(I3,2X,I3)", {"  5"}, "II", {}},
      {"(A8,A3,A5)", {"abcdefghijk"}, "AAA", {8, 3, 5}},
      {"(A4,T2,A3,TR2,A2,TL5,A1)", {"ABCDEFGHIJ"}, "AAAA", {4, 3, 2, 1}},
      {"(F5.1,/,F5.1)", {"  1.5", "  2.5"}, "RR", {}},
      {"(2F5.1)", {"  1.5  2.5", "  3.5  4.5"}, "RRRR", {}},
      {"(I3,(2F4.1))", {"  1 1.5 2.5", " 3.5 4.5", " 5.5"}, "IRRRRR", {}},
      {"(F5.1,F5.1)", {"  1.5"}, "RR", {}},
      {"(F5.1,/,F5.1)", {"  1.5"}, "RR", {}},
      {"(F8.3)", {"  1.5X  "}, "R", {}},
      {"(F8.3)", {" 1.2.3  "}, "R", {}},
      {"(F8.3)", {"  1.5E  "}, "R", {}},
      {"(I5)", {"  1.5"}, "I", {}},
      {"(BZ,F8.3,I4)", {"  1 2   1 2 "}, "RI", {}},
      {"(2PF8.3,F8.3,0PF8.3)", {"   1.234    1234   1.234"}, "RRR", {}},
      {"(1PF8.3,F8.3)", {"   1.5E1   12345"}, "RR", {}},
      {"(F8.1,F8.1)", {" 1.5Q2  -1.5d1 "}, "RR", {}},
      {"(T5,F4.1,TL8,F4.1,3X,A)", {"1.252.5 3.5 rest of it"}, "RRA", {15}},
      {"(BZ,F6.2,BN,F6.2)", {"  1 5   1 5 "}, "RR", {}},
      {"(G8.2,G8.0,G8.0)", {"   1.5E1   12345   1 2 "}, "RDI", {}},
      {"(I4/I4/I4)", {"   1", "   2", "   3"}, "III", {}},
      {"(2(I2,/),I2)", {" 1", " 2", " 3"}, "III", {}},
      {"(F10.0)", {" 1.0E-46"}, "R", {}},
      {"(F10.0)", {"-1.0E-50"}, "D", {}},
      {"(F12.0)", {"1.17549435E-38"}, "R", {}},
      {"(F30.0)", {"0.000000000000000000000000001"}, "R", {}},
      {"(L1,L3,L6,L7,L2)", {"T .F..TRUE. false t"}, "LLLLL", {}},
      {"(L4)", {" x  "}, "L", {}},
  };
  // Card fields of one column set: embedded blanks, signs, exponents, no decimal point.
  const char* fields[] = {"       1", "     1.5", " -1.5   ", "1 2 3 4 ", "   -.001", "  +12.5 ",
                          "  1.5E2 ", " 1.5E-02", "  15-1  ", "   25D+1", "1234567.", "12345678",
                          "        ", "  0.0   ", "  -0    ", "  .5    ", "99999999", " 9.99999",
                          " 0.00001", "  1e+10 ", "-3.4E+38", "   7.   ", " 4 . 5  ", "  -1 e 2"};
  // The same text under different decimals shows when the implied point applies: "12345678" is
  // 12345678 under F8.0, 123456.78 under F8.2 and 12345.678 under F8.3, while "     1.5" is 1.5
  // under all three. "  15-1  " has an exponent without a letter and reads as 1.5 under F8.0.
  for (const char* f : fields) {
    c.push_back({"(F8.0)", {f}, "R", {}});
    c.push_back({"(F8.2)", {f}, "R", {}});
    c.push_back({"(F8.0)", {f}, "D", {}});
    c.push_back({"(F8.3)", {f}, "D", {}});
  }
  return c;
}

// Besides returning the source, this writes one input file per case into dir, so it must run
// before Oracle::run and be given that oracle's own directory.
std::string fortran_read_program(const std::vector<ReadCase>& cases, const fs::path& dir) {
  std::ostringstream p;
  p << "program oracle\n  implicit none\n  integer :: ios\n"
    << "  open(12, file='out.txt', status='replace')\n";
  for (size_t k = 0; k < cases.size(); ++k) {
    const ReadCase& c = cases[k];
    {
      // The block closes each input file before the function goes on, so its records are on disk
      // when the program opens it.
      std::ofstream d(dir / ("in" + std::to_string(k) + ".txt"));
      for (const std::string& r : c.records) d << r << "\n";
    }
    // A Fortran block gives each case its own scope, so v0, v1 and so on can be declared again
    // with other types.
    p << "  block\n";
    // Advances only on an 'A' target, since text_len has entries for those alone.
    size_t ai = 0;
    for (size_t j = 0; j < c.kinds.size(); ++j) {
      switch (c.kinds[j]) {
        case 'R': p << "    real :: v" << j << "\n"; break;
        case 'D': p << "    double precision :: v" << j << "\n"; break;
        case 'I': p << "    integer :: v" << j << "\n"; break;
        case 'A': p << "    character(len=" << c.text_len[ai++] << ") :: v" << j << "\n"; break;
        case 'L': p << "    logical :: v" << j << "\n"; break;
      }
    }
    p << "    open(11, file='in" << k << ".txt', status='old')\n";
    // With iostat a bad field sets ios instead of stopping the program, so the cases after it
    // still run.
    p << "    read(11," << quote(c.fmt) << ", iostat=ios)";
    for (size_t j = 0; j < c.kinds.size(); ++j) p << (j ? ", v" : " v") << j;
    p << "\n    close(11)\n";
    p << "    write(12,'(A,I0)') '@', " << k << "\n";
    // Reduces ios to the codes the engine's fread returns: 0 for success, -1 for end of file (a
    // negative ios), 1 for a read error. The actual positive number is the Fortran library's own
    // and would not compare.
    p << "    write(12,'(I0)') merge(0, merge(-1, 1, ios < 0), ios == 0)\n";
    // After a failed read the variables may be undefined, so only the status is written.
    p << "    if (ios == 0) then\n";
    for (size_t j = 0; j < c.kinds.size(); ++j) {
      switch (c.kinds[j]) {
        // transfer reinterprets the bits as an integer, so the comparison is exact to the last bit
        // and tells -0.0 from 0.0; 1.0 comes out as 1065353216.
        case 'R': p << "      write(12,'(I0)') transfer(v" << j << ", 0)\n"; break;
        case 'D': p << "      write(12,'(I0)') transfer(v" << j << ", 0_8)\n"; break;
        case 'I': p << "      write(12,'(I0)') v" << j << "\n"; break;
        // The brackets keep padding visible and also prevent text that starts with '@' from
        // looking like a marker.
        case 'A': p << "      write(12,'(A)') '[' // v" << j << " // ']'\n"; break;
        case 'L': p << "      write(12,'(L1)') v" << j << "\n"; break;
      }
    }
    p << "    end if\n  end block\n";
  }
  p << "  close(12)\nend program oracle\n";
  return p.str();
}

// The engine's reading of a case, in the oracle's output form.
std::vector<std::string> engine_read(const ReadCase& c, std::string* why) {
  // Each array has a slot for each target, whatever its kind, so index j serves all of them. They
  // are sized before any element is handed to Targets and must not grow afterwards, because fread
  // stores through to these elements.
  std::vector<float> r(c.kinds.size());
  std::vector<double> d(c.kinds.size());
  std::vector<int32_t> i(c.kinds.size());
  std::vector<std::string> s(c.kinds.size());
  // A plain bool array, since std::vector<bool> can't hand out a bool&; the trailing () starts the
  // elements as false.
  std::unique_ptr<bool[]> l(new bool[c.kinds.size()]());
  Targets t;
  for (size_t j = 0; j < c.kinds.size(); ++j) {
    switch (c.kinds[j]) {
      case 'R': t.add(r[j]); break;
      case 'D': t.add(d[j]); break;
      case 'I': t.add(i[j]); break;
      case 'A': t.add(s[j]); break;
      case 'L': t.add(l[j]); break;
    }
  }
  ReadError err;
  int rc = fread(c.fmt, std::span<const std::string>(c.records), t.view(), &err);
  // Only a read error has a field to describe; end of file (-1) leaves why untouched.
  if (rc == 1 && why) *why = err.descriptor + " cols " + std::to_string(err.first_col) + "-" +
                             std::to_string(err.last_col) + " [" + err.field + "]";
  // The status comes first and stands alone on failure, the same layout the Fortran program
  // writes.
  std::vector<std::string> out = {std::to_string(rc)};
  if (rc != 0) return out;
  for (size_t j = 0; j < c.kinds.size(); ++j) {
    switch (c.kinds[j]) {
      case 'R': {
        int32_t b;
        // Copies the bits into an integer of the same size, the counterpart of transfer in the
        // Fortran program.
        std::memcpy(&b, &r[j], 4);
        out.push_back(std::to_string(b));
        break;
      }
      case 'D': {
        int64_t b;
        std::memcpy(&b, &d[j], 8);
        out.push_back(std::to_string(b));
        break;
      }
      case 'I': out.push_back(std::to_string(i[j])); break;
      case 'A': out.push_back("[" + s[j] + "]"); break;
      case 'L': out.push_back(l[j] ? "T" : "F"); break;
    }
  }
  return out;
}

TEST(FormatOracle, ReadsCardFieldsAsGfortranDoes) {
  Oracle o;
  if (!o.available()) GTEST_SKIP() << "gfortran not found; the comparison needs it";
  const std::vector<ReadCase> cases = read_cases();
  std::string diag;
  // The argument is evaluated first, so the input files exist before run() starts the program.
  const std::vector<std::string> lines = o.run(fortran_read_program(cases, o.dir()), diag);
  ASSERT_FALSE(lines.empty()) << diag;
  const auto want = split_cases(lines, cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    std::string why;
    const std::vector<std::string> got = engine_read(cases[k], &why);
    std::string recs;
    for (const std::string& r : cases[k].records) recs += "[" + r + "]";
    EXPECT_EQ(got, want[k]) << "format " << cases[k].fmt << " records " << recs << " " << why;
  }
}

// ------------------------------------------------------------------------------------------
// Unit tests of the engine's own behaviour
// ------------------------------------------------------------------------------------------

TEST(FormatWrite, AsterisksWhenTheValueDoesNotFit) {
  struct Case {
    const char* fmt;
    Item item;
    const char* want;
  } cases[] = {
      {"(F6.2)", Item(1000.0f), "******"},
      {"(F6.2)", Item(-100.0f), "******"},
      {"(F6.2)", Item(999.99f), "999.99"},
      {"(I3)", Item(1000), "***"},
      {"(I3)", Item(-100), "***"},
      {"(I3)", Item(-99), "-99"},
      {"(E8.3)", Item(1.5f), ".150E+01"},
      {"(E7.3)", Item(1.5f), "*******"},
      {"(F1.0)", Item(0.0f), "*"},
      {"(E10.3E1)", Item(1.5e12f), "**********"},
  };
  // The borderline rows: 1.5 under E8.3 fits only by giving up the zero before the point, and E7.3
  // is one column short even then. 1.5e12 under E10.3E1 is 0.150E+13, whose exponent needs two
  // digits where one is allowed.
  for (const Case& c : cases) {
    EXPECT_EQ(kor::fline(c.fmt, Items{c.item}), c.want) << c.fmt;
  }
  // A field too narrow for "0." leaves the field before it alone.
  EXPECT_EQ(kor::fline("(A3,F1.0)", Items{"ABC", 0.0f}), "ABC*");
  // -0.4 rounds to zero but keeps its sign, so "-0." needs three columns and F2.0 has two.
  EXPECT_EQ(kor::fline("(A3,F2.0)", Items{"ABC", -0.4f}), "ABC**");
}

TEST(FormatWrite, RecordCountIsBounded) {
  // 646 x 64626 records would fill memory: refused; a million empty records are still made.
  EXPECT_THROW(kor::fwritev("(646(64626/)26/)"), std::length_error);
  // Each slash ends a record and the one still open at the end counts too: 1000 times 999 slashes
  // give 999000 + 1 records.
  EXPECT_EQ(kor::fwritev("(1000(999/))").size(), 999001u);
}

TEST(FormatWrite, InfinityAndNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(kor::fline("(F10.2)", Items{inf}), "  Infinity");
  // "-Infinity" takes nine columns. With fewer the short form "-Inf" is used, as in F5.2 below,
  // and a field too narrow even for that is filled with asterisks.
  EXPECT_EQ(kor::fline("(F10.2)", Items{-inf}), " -Infinity");
  EXPECT_EQ(kor::fline("(F5.2)", Items{-inf}), " -Inf");
  EXPECT_EQ(kor::fline("(F2.0)", Items{inf}), "**");
  EXPECT_EQ(kor::fline("(E10.3)", Items{std::nanf("")}), "       NaN");
}

TEST(FormatWrite, ItemsOfAnotherTypeAreConverted) {
  // An integer under F, E or G and a real under I are converted, not refused.
  EXPECT_EQ(kor::fline("(F6.1)", Items{12}), "  12.0");
  EXPECT_EQ(kor::fline("(E10.3)", Items{-5}), "-0.500E+01");
  EXPECT_EQ(kor::fline("(I4)", Items{2.5f}), "   3");
  EXPECT_EQ(kor::fline("(I4)", Items{-2.5}), "  -3");
  EXPECT_EQ(kor::fline("(I4)", Items{1e20f}), "****");
  EXPECT_EQ(kor::fline("(I4)", Items{"ab"}), "****");
  // Text under a numeric descriptor fills the field with asterisks, here six and then eight.
  EXPECT_EQ(kor::fline("(F6.1,E8.1)", Items{"ab", "cd"}), "**************");
  EXPECT_EQ(kor::fline("(L2)", Items{1}), " T");
  EXPECT_EQ(kor::flinev("(A1,I3)", 'x', 7), "x  7");  // a char is an integer holding its code
}

TEST(FormatWrite, FormatWithoutDataDescriptorsIgnoresItems) {
  // gfortran stops with an error here; the engine writes the literals once and stops.
  EXPECT_EQ(fwritev("(' lit')", 1, 2), std::vector<std::string>{" lit"});
  // After the first item, reversion would go back to the group (' x'), which uses up no item, so
  // repeating it would never finish the list; output stops instead.
  EXPECT_EQ(fwritev("(I2,(' x'))", 1, 2), std::vector<std::string>{" 1 x"});
}

TEST(FormatWrite, CachedFormatReusesOneParse) {
  const kor::Format& a = kor::format_of("(1X,F10.2)");
  const kor::Format& b = kor::format_of(std::string("(1X,F10.2)"));
  // Compares addresses, not contents: equal format text must yield the same Format object, whether
  // it comes as a literal or a std::string.
  EXPECT_EQ(&a, &b);
  std::vector<std::string> out = {"old"};
  const Item items[] = {Item(1.0f), Item(2.0f)};
  // The vector starts with one old string and must end with exactly the two new records, the
  // second produced by reversion.
  a.write(items, out);
  EXPECT_EQ(out, (std::vector<std::string>{"       1.00", "       2.00"}));
}

TEST(FormatParse, BadFormatsThrow) {
  for (const char* f : {"1X,F5.2", "(F5)", "(Q5)", "(F5.2", "(1X,'abc)", "(T0)", "(0I5)",
                        "(F5.2))", "(-2I5)", "(A0)", "(E5.2E0)"}) {
    EXPECT_THROW(kor::Format{f}, std::invalid_argument) << f;
  }
  // Blanks outside a literal carry no meaning, so "F 5 . 2" is F5.2, and the doubled apostrophe
  // inside the literal stands for one.
  EXPECT_NO_THROW(kor::Format{"( 1 X , 2 ( F 5 . 2 ) , 'a''b' )"});
}

TEST(FormatRead, ErrorNamesRecordColumnsTextAndDescriptor) {
  struct Case {
    const char* fmt;
    std::vector<std::string> recs;
    // Records and columns count from 1 and the last column is inclusive. In the first row A2 takes
    // columns 1-2, F6.0 takes 3-8 and the first F8.0 takes 9-16, where the X stands. The
    // descriptor is reported without its repeat count.
    int record, first, last;
    // The text is padded with blanks to the full field width when the record ends early, as "1e39"
    // under F12.0 shows.
    const char* field;
    const char* desc;
  } cases[] = {
      {"(A2,F6.0,9F8.0)", {"GR   1.0  2.0X   "}, 1, 9, 16, "  2.0X  ", "F8.0"},
      {"(I5)", {"  1.5"}, 1, 1, 5, "  1.5", "I5"},
      {"(F5.1,/,T3,F4.2)", {"  1.0", "  1.2.3"}, 2, 3, 6, "1.2.", "F4.2"},
      {"(2F4.1)", {" 1.0 2.0", " abc"}, 2, 1, 4, " abc", "F4.1"},
      {"(L3)", {"   "}, 1, 1, 3, "   ", "L3"},
      {"(I3,E10.2)", {"  1    1.5E"}, 1, 4, 13, "    1.5E  ", "E10.2"},
      {"(F8.3)", {"   e5   "}, 1, 1, 8, "   e5   ", "F8.3"},
      {"(F8.3)", {"  inf   "}, 1, 1, 8, "  inf   ", "F8.3"},
      {"(I12)", {" 99999999999"}, 1, 1, 12, " 99999999999", "I12"},
      {"(F12.0)", {"1e39"}, 1, 1, 12, "1e39        ", "F12.0"},
  };
  for (const Case& c : cases) {
    float a = 0, b = 0, b2 = 0;
    int32_t n = 0;
    bool l = false;
    std::string s;
    Targets t;
    std::string f = c.fmt;
    // The targets are chosen to suit each format's descriptors. The default of three reals matters
    // for (2F4.1): the third makes the format start over on the second record, where the bad field
    // is.
    if (f == "(I5)" || f == "(I12)") t.add(n);
    else if (f == "(L3)") t.add(l);
    else if (f == "(I3,E10.2)") t.add(n).add(a);
    else if (f == "(A2,F6.0,9F8.0)") t.add(s).add(a).add(b);
    else t.add(a).add(b).add(b2);
    ReadError e;
    // An assertion that ends the test here, because the fields of e describe an error only when
    // fread returns 1.
    ASSERT_EQ(fread(c.fmt, std::span<const std::string>(c.recs), t.view(), &e), 1) << c.fmt;
    EXPECT_EQ(e.record, c.record) << c.fmt;
    EXPECT_EQ(e.first_col, c.first) << c.fmt;
    EXPECT_EQ(e.last_col, c.last) << c.fmt;
    EXPECT_EQ(e.field, c.field) << c.fmt;
    EXPECT_EQ(e.descriptor, c.desc) << c.fmt;
  }
}

TEST(FormatRead, EndOfFileAndShortRecords) {
  // Starting from 9 makes the later zero meaningful: a blank numeric field stores 0 and doesn't
  // leave the variable as it was.
  float a = 9, b = 9;
  EXPECT_EQ(fread("(F5.1)", std::span<const std::string>(), Targets{a}.view()), -1);
  std::vector<std::string> one = {"  1.5"};
  // The slash asks for a second record and there is only one, so this is end of file; a record
  // that is merely short is not, as the next reads show.
  EXPECT_EQ(fread("(F5.1,/,F5.1)", std::span<const std::string>(one), Targets{a, b}.view()), -1);
  // A short record reads as blanks: text padded, numbers zero.
  std::string s;
  EXPECT_EQ(fread("(A2,F8.0,A4)", std::string("X1"), Targets{s, a}.view()), 0);
  EXPECT_EQ(s, "X1");
  EXPECT_EQ(a, 0.0f);
  std::string t;
  EXPECT_EQ(fread("(A2,A4)", std::string("X1a"), Targets{s, t}.view()), 0);
  // A4 starts at column 3, finds one character and pads it to the full width.
  EXPECT_EQ(t, "a   ");
  // A without a width takes the rest of the record.
  EXPECT_EQ(fread("(A2,A)", std::string("T1 THE TITLE "), Targets{s, t}.view()), 0);
  // The text begins right after column 2 and keeps both its leading and its trailing blank.
  EXPECT_EQ(t, " THE TITLE ");
}

TEST(FormatRead, TextInNumericVariablesRoundTrips) {
  // Old decks keep record ids in numeric variables read with A: the bytes go through unchanged.
  int32_t id = 0;
  // Four characters fill the four bytes of an int32_t, and writing with A4 returns them in the
  // same order.
  ASSERT_EQ(fread("(A4)", std::string("GR12"), Targets{id}.view()), 0);
  EXPECT_EQ(kor::fline("(A4)", Items{id}), "GR12");
  float f = 0;
  // Two characters go into a four-byte float. The bytes must be stored as they are and not
  // converted as a number, or the A2 write below could not give them back.
  ASSERT_EQ(fread("(A2)", std::string("X1"), Targets{f}.view()), 0);
  EXPECT_EQ(kor::fline("(A2)", Items{f}), "X1");
}

}  // namespace
