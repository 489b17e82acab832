// The profile program's frame: unit binding from the command line, banner, end of run,
// listing copy, end-of-file abort. Whole-program cases run the built korw in a scratch
// directory with a fixed clock.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/control/runmain.h"
#include "profile/reports/pagehd.h"

namespace fs = std::filesystem;

namespace korw {
namespace {

std::vector<std::string> read_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text with trailing blanks removed from every line.
std::string rtrim_lines(const std::string& text) {
  std::string out, line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

// mkdtemp replaces the XXXXXX in place, so it needs a writable string. On failure the path is
// empty, which both fixtures assert against before they use it.
fs::path make_tmpdir() {
  std::string t = (fs::temp_directory_path() / "frame_testXXXXXX").string();
  char* d = mkdtemp(t.data());
  return d ? fs::path(d) : fs::path();
}

// The banner, as the listing must begin, for the clock of the tests.
std::vector<std::string> expected_banner() {
  const std::string s44(44, '*'), s39(39, '*'), b49(49, ' ');
  std::vector<std::string> b = {
      "1" + s44 + b49 + s39,
      " *  KOR-W WATER SURFACE PROFILES            *" + b49 +
          "*                                     *",
      " *" + std::string(42, ' ') + "*" + b49 + "*   STEADY GRADUALLY VARIED FLOW      *",
      " *  Version   4.6.2;  May 1991              *" + b49 +
          "*   WATER SURFACE PROFILE PROGRAM     *",
      " *" + std::string(42, ' ') + "*" + b49 + "*   RIVER HYDRAULICS SERIES           *",
      " *  RUN DATE    26DEC25    TIME   12:00:00  *" + b49 +
          "*                                     *",
      " " + s44 + b49 + s39,
  };
  // The star line's format ends in 7(/), which closes that line and leaves seven empty ones before
  // the block letters.
  for (int i = 0; i < 7; ++i) b.push_back("");
  // These rows repeat the table in runmain.cpp, which is private to that file; a change of banner
  // must be made in both places.
  const char* name[7] = {
      "XX     XX    XXXXXXXX   XXXXXXXXX   XX      XX",
      "XX    XX    XX      XX  XX      XX  XX      XX",
      "XX   XX     XX      XX  XX      XX  XX      XX",
      "XXXXXX      XX      XX  XXXXXXXXX   XX  XX  XX",
      "XX   XX     XX      XX  XX   XX     XX  XX  XX",
      "XX    XX    XX      XX  XX    XX    XX XXXX XX",
      "XX     XX    XXXXXXXX   XX     XX    XXX  XXX "};
  for (const char* row : name) b.push_back(std::string(43, ' ') + row);
  return b;
}

// ---------------------------------------------------------------------------------------
// Whole program.

struct Outcome {
  int status = -1;
  std::string out, err;
};

// Runs the built program in a directory of its own for each test, so files with default names such
// as TAPE95 land there and cannot carry over to the next test.
class Korw : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_tmpdir();
    ASSERT_FALSE(dir_.empty());
    exe_ = fs::path(KOR_BINARY_DIR) / "profile" / "korw";
    ASSERT_TRUE(fs::exists(exe_)) << exe_;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The arguments pass through the shell, so callers quote whatever it would expand. The epoch
  // value fixes the clock at the time expected_banner spells out, and standard input is empty, so
  // a run without INPUT= meets end of file at once. Console text is looked for in err; out holds
  // the listing when OUTPUT= is not given.
  Outcome run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() +
                            "' && SOURCE_DATE_EPOCH=1766750400 '" + exe_.string() + "' " +
                            args + " <" + "/dev/null >stdout.txt 2>stderr.txt";
    Outcome r;
    const int rc = std::system(cmd.c_str());
    // Exit statuses run from 0 to 255, so -1 can stand only for a shell that did not exit
    // normally.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = read_text(dir_ / "stdout.txt");
    r.err = read_text(dir_ / "stderr.txt");
    return r;
  }
  void write_deck(const std::string& name, const std::vector<std::string>& cards) {
    std::ofstream o(dir_ / name);
    for (const auto& c : cards) o << c << "\n";
  }

  fs::path dir_, exe_;
};

std::string help_table(bool library_line) {
  std::string t = "  Program KORW:  Version    4.6.2;  May 1991\n";
  if (library_line) t += " ATTACH  VER 2.5 (20 DEC 1989)\n";
  t += "    UNIT      KEYWORD          *ABREV    **MAX   DEFAULT\n";
  struct Row { const char* unit; const char* key; const char* abbrev; const char* max; const char* def; };
  // Rows follow the order of the table in bind_units, and that order matters: an abbreviation is
  // the shortest prefix no earlier keyword shares. TAPE10 comes after TAPE7, so T to TAPE are
  // taken and TAPE1 is the first free one; TAPE16 then needs its full name. Moving or adding a
  // keyword can change the later rows.
  const Row rows[] = {
      {"  5", "INPUT", "I", " 18", "CON"},        {"  6", "OUTPUT", "O", " 18", "CON"},
      {"  7", "TAPE7", "T", " 18", "TAPE7"},      {" 10", "TAPE10", "TAPE1", " 18", "TAPE10"},
      {" 16", "TAPE16", "TAPE16", " 18", "TAPE16"}, {" 90", "TAPE90", "TAPE9", " 18", "SCRATCH.000"},
      {" 91", "TAPE91", "TAPE91", " 18", "SCRATCH.001"}, {" 92", "TAPE92", "TAPE92", " 18", "SCRATCH.002"},
      {" 93", "TAPE93", "TAPE93", " 18", "SCRATCH.003"}, {" 94", "TAPE94", "TAPE94", " 18", "SCRATCH.004"},
      {" 95", "TAPE95", "TAPE95", " 18", "TAPE95"}, {" 96", "TAPE96", "TAPE96", " 18", "TAPE96"},
      {"NOP", "VLTFILE", "V", " 20", "TAPE71"}};
  for (const Row& r : rows) {
    std::string line(49, ' ');
    line.replace(5, 3, r.unit);
    line.replace(14, std::string(r.key).size(), r.key);
    line.replace(31, std::string(r.abbrev).size(), r.abbrev);
    line.replace(41, 3, r.max);
    t += line + r.def + "\n";
  }
  t += "\n";
  t += "    * ABREV - SHORTEST ABBREVIATION ALLOWED FOR KEYWORD\n";
  t += "    ** MAX - MAXIMUM # OF CHARACTERS FOR FILENAME (OR STRING)\n";
  return t;
}

TEST_F(Korw, QuestionMarkListsTheThirteenBindingsAndStops) {
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice ? "??" : "?");
    const Outcome r = run(twice ? "'\?\?'" : "'?'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(rtrim_lines(r.err), help_table(twice));
    EXPECT_EQ(r.out, "");                        // no banner: nothing was opened
    EXPECT_FALSE(fs::exists(dir_ / "TAPE95"));
  }
}

TEST_F(Korw, NormalRunWritesBannerAndEndsWithNormalTermination) {
  const Outcome r =
      run("INPUT='" + std::string(KOR_SOURCE_DIR) + "/examples/demo.dat' OUTPUT=listing.lst");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const auto listing = read_lines(dir_ / "listing.lst");
  const auto banner = expected_banner();
  ASSERT_GE(listing.size(), banner.size());
  EXPECT_EQ(std::vector<std::string>(listing.begin(), listing.begin() + banner.size()), banner);
  // ENDRUN writes an empty console line before the closing message. When the console got nothing
  // earlier, err is one character shorter than tail and must equal it without its first newline;
  // otherwise only the end is compared.
  const std::string tail = "\n\nNormal program termination\n";
  ASSERT_GE(r.err.size(), tail.size() - 1);
  if (r.err.size() >= tail.size())
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
  else
    EXPECT_EQ(r.err, tail.substr(1));
}

TEST_F(Korw, UnclaimedKeywordIsReportedAndStopsBeforeTheBanner) {
  const Outcome r = run("BADKEY=x");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find(" UNRECOGNIZED KEYWORD - BADKEY"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(Korw, UnopenableListingAbortsBeforeAnythingIsWritten) {
  write_deck("deck.dat", {"T1 X", "ER"});
  // INPUT is bound first and opens, so the failure falls on unit 6, the listing, whose directory
  // does not exist. ATTACH then reports a positive status and bind_units stops with status 1.
  const Outcome r = run("INPUT=deck.dat OUTPUT=no/such/dir/listing.lst");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(" : ERROR: NUMBER "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("WHILE TRYING TO OPEN UNIT   6"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Program aborted"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Normal program termination"), std::string::npos);
  EXPECT_EQ(r.out, "");
}

// ---------------------------------------------------------------------------------------
// The services, in process, on a listing file and scratch units.

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    dir_ = make_tmpdir();
    ASSERT_FALSE(dir_.empty());
    s_ = std::make_unique<KorwState>();
    // RUNMAIN pads these to 8 and 15 characters; it is not called here, so the padded forms are
    // written out.
    s_->versn.VERS = "   4.6.2";
    s_->versn.VDATE = "May 1991       ";
    kor::OpenSpec spec;
    spec.name = (dir_ / "listing.lst").string();
    ASSERT_EQ(s_->units.open(s_->unitbl.IPRT, spec), 0);
    kor::OpenSpec scratch;
    scratch.status = kor::Status::Scratch;
    for (int32_t u : {s_->unitbl.IT90, s_->unitbl.IT92})
      ASSERT_EQ(s_->units.open(u, scratch), 0);
    PAGEHD(*s_, 0, kPageInit, 0, 0, 0, s_->unitbl.IPRT);
  }
  void TearDown() override {
    // The state goes first, so its units are gone before their files are removed.
    s_.reset();
    fs::remove_all(dir_);
  }
  std::vector<std::string> listing() {
    s_->units.flush(s_->unitbl.IPRT);
    return read_lines(dir_ / "listing.lst");
  }

  fs::path dir_;
  std::unique_ptr<KorwState> s_;
};

TEST_F(Frame, BannerLines) {
  BANNER(*s_);
  EXPECT_EQ(listing(), expected_banner());
}

TEST_F(Frame, RunHeaderOnThePrinterAndOnAnotherUnit) {
  // The format (/) writes two empty lines, at the start and again at the end. Lines are compared
  // untrimmed, so the blanks that pad VDATE to 15 characters count.
  const std::vector<std::string> body = {
      "",
      "",
      std::string(85, ' ') + "THIS RUN EXECUTED 26DEC25    12:00:00",
      " " + std::string(37, '*'),
      "  KOR-W WATER SURFACE PROFILES  ",
      "",
      "  Version   4.6.2;  May 1991       ",
      " " + std::string(37, '*'),
      "",
      ""};
  RUNHDR(*s_, s_->unitbl.IPRT);
  EXPECT_EQ(listing(), body);

  kor::OpenSpec spec;
  spec.name = (dir_ / "other.lst").string();
  ASSERT_EQ(s_->units.open(s_->unitbl.IT96, spec), 0);
  // A unit other than the printer first gets a record holding just 1, so `want` is `body` with one
  // line in front.
  RUNHDR(*s_, s_->unitbl.IT96);
  s_->units.close(s_->unitbl.IT96);
  std::vector<std::string> want = {"1"};
  want.insert(want.end(), body.begin(), body.end());
  EXPECT_EQ(read_lines(dir_ / "other.lst"), want);
}

TEST_F(Frame, DeferredListingIsCopiedOncePerJobAndLeftEmpty) {
  const int32_t t92 = s_->unitbl.IT92;
  s_->units.write_record(t92, "0DEFERRED LINE ONE");
  s_->units.write_record(t92, " LINE TWO");
  std::string buf;
  CPYLST(*s_, buf, t92);
  EXPECT_EQ(s_->unitbl.LSTDON, 1);
  EXPECT_EQ(s_->page.LINES, 100);  // the next counted block starts a new page
  // CPYLST reads and writes with A132, so short lines come out padded: 18 + 114 and 9 + 123 both
  // make 132.
  const std::vector<std::string> want = {"0DEFERRED LINE ONE" + std::string(114, ' '),
                                         " LINE TWO" + std::string(123, ' ')};
  EXPECT_EQ(listing(), want);

  // Copied already in this job: nothing more.
  s_->units.write_record(t92, " LATER LINE");
  CPYLST(*s_, buf, t92);
  EXPECT_EQ(listing(), want);

  // Next job: the unit was emptied after the copy, so only the new line comes out.
  s_->unitbl.LSTDON = 0;
  CPYLST(*s_, buf, t92);
  auto l = listing();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2], " LATER LINE" + std::string(121, ' '));
}

TEST_F(Frame, ArchivalRunKeepsItsDeferredListing) {
  // Any positive IARCH marks an archival run. CPYLST sets LSTDON before it looks at IARCH, so the
  // job counts as done although nothing was copied.
  s_->unitbl.IARCH = s_->unitbl.IT96;
  s_->units.write_record(s_->unitbl.IT92, " ARCHIVED");
  std::string buf;
  CPYLST(*s_, buf, s_->unitbl.IT92);
  EXPECT_EQ(s_->unitbl.LSTDON, 1);
  EXPECT_TRUE(listing().empty());
}

TEST_F(Frame, EndOfFileAbortNamesTheRoutine) {
  try {
    EOFERR(*s_, "READCD");
    FAIL() << "EOFERR returned";
  } catch (const kor::ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
    EXPECT_EQ(stop.message, " UNEXPECTED END OF FILE IN SUBROUTINE  READCD\nProgram aborted");
  }
  EXPECT_EQ(listing(), (std::vector<std::string>{
                           "", "", "    UNEXPECTED END OF FILE IN SUBROUTINE  READCD"}));
}

TEST_F(Frame, EndOfRunWritesTheArchiveRecordAndClosesEverything) {
  kor::OpenSpec spec;
  spec.name = (dir_ / "archive").string();
  ASSERT_EQ(s_->units.open(s_->unitbl.IT96, spec), 0);
  s_->unitbl.IARCH = s_->unitbl.IT96;
  // A results file with its header and no sections, as a job without sections leaves it.
  kor::OpenSpec rs;
  rs.name = (dir_ / "TAPE95").string();
  rs.form = kor::Form::Unformatted;
  const int32_t t95 = s_->unitbl.IT95;
  ASSERT_EQ(s_->units.open(t95, rs), 0);
  // A six-integer record, a 24-character title and two records holding a single zero; the rewind
  // puts the unit back at the first of them for the reports that ENDRUN calls.
  const int32_t head[6] = {0, 95, 0, 0, 0, 86};
  const int32_t zero[1] = {0};
  s_->units.write_values(t95, head, {});
  const std::string title(24, ' ');
  s_->units.write_unformatted(t95, std::as_bytes(std::span<const char>(title)));
  s_->units.write_values(t95, zero, {});
  s_->units.write_values(t95, zero, {});
  s_->units.rewind(t95);
  // INIRUN normally sets this unit and is not called here.
  s_->rundat.IU95 = t95;
  try {
    ENDRUN(*s_);
  } catch (const kor::ProgramStop& stop) {
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.message, "Normal program termination");
  }
  // ENDRUN clears IARCH once the archive record is written, and before CPYLST, so the deferred
  // listing is copied after all.
  EXPECT_EQ(s_->unitbl.IARCH, 0);
  EXPECT_FALSE(s_->units.is_open(t95));
  EXPECT_EQ(s_->vltpth.IVLTSW, 0);
  for (int32_t u : {s_->unitbl.IPRT, s_->unitbl.IT90, s_->unitbl.IT92, s_->unitbl.IT96})
    EXPECT_FALSE(s_->units.is_open(u)) << u;
  // The unit is closed by now, so the file is complete: one record of 130 digits from the format
  // (130I1).
  EXPECT_EQ(read_lines(dir_ / "archive"), (std::vector<std::string>{std::string(130, '6')}));
}

// ---------------------------------------------------------------------------------------
// Reset routines.

TEST(Blocks, ImageValuesAndResets) {
  // First the values a new state has before any reset; IARCH at -1 means no archive, as CPYLST
  // tests for more than 0.
  auto s = std::make_unique<KorwState>();
  EXPECT_EQ(s->unitbl.IARCH, -1);
  EXPECT_EQ(s->unitbl.IT90, 90);
  EXPECT_EQ(s->j3code.NVAR, 86);
  EXPECT_EQ(s->varnam.NAME[1], "  CWSEL ");
  EXPECT_EQ(s->varnam.NAME[3], "   EG   ");
  EXPECT_EQ(s->varnam.NAME[86], "  QCULV ");
  EXPECT_EQ(s->resarr.NRACAP, 6310);

  // ISPLIT at -1 is neither 0 nor 1, so READJB will read records for the first profile.
  INIRUN(*s);
  EXPECT_EQ(s->prfctl.ISPLIT, -1);
  EXPECT_EQ(s->cardim.IU91, 91);
  EXPECT_EQ(s->rundat.IU95, 95);
  EXPECT_EQ(s->jobctl.INUNIT, 5);
  EXPECT_EQ(s->jobctl.NPROF, 0);

  // Set to values other than the defaults, so the checks below prove that INIJOB writes them and
  // does not just find them.
  s->intctl.HVINS = 0.3f;
  s->critd.ALLDC = 1.0f;
  s->citab.IBW = 2;
  INIJOB(*s);
  EXPECT_EQ(s->intctl.HVINS, 0.5f);
  EXPECT_EQ(s->critd.ALLDC, 2.5f);
  EXPECT_EQ(s->citab.IBW, 6);
  EXPECT_EQ(s->jobctl.NPROF, 1);
  EXPECT_EQ(s->prfctl.SPL[102].PERFR, 100.0f);
  EXPECT_EQ(s->rundat.SPS[1], 100000.0f);

  s->wsvals.IHLEQ = 3;  // from the data set's J6: kept by the per-profile resets
  s->bridge.CMOM = 1.0f;
  s->xsect.NEWGEO = 0;
  INIPRF(*s);
  EXPECT_EQ(s->wsvals.IHLEQ, 3);
  EXPECT_EQ(s->bridge.CMOM, 2.0f);
  EXPECT_EQ(s->xsect.NEWGEO, 1);
  EXPECT_EQ(s->ntable.XNCH, 1.0e-5f);
  EXPECT_EQ(s->citab.CIR[3][6], 0.01f);
}

}  // namespace
}  // namespace korw
