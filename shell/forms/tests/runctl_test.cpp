// Session directory, opening a deck, the structure pre-check, program starts and PARMS.DFT.
#include "shell/forms/runctl.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "shell/forms/tests/forms_fixture.h"

namespace {

using forms_test::card;
using forms_test::join;
using forms_test::two_sections;
using vistra_test::exists;
using vistra_test::NoticeLog;
using vistra_test::WorkDir;

// XDG_RUNTIME_DIR pointed at a directory of the test for the session directory.
struct RuntimeRoot {
  // Built before the constructor body runs, which already needs root.path; the destructor body
  // puts the variable back before this member is destroyed.
  WorkDir root;
  std::string saved;
  // Tells a variable that was unset from one that was set but empty: the destructor unsets the
  // first and writes the second back as an empty string.
  bool had = false;
  RuntimeRoot() {
    if (const char* e = std::getenv("XDG_RUNTIME_DIR")) {
      had = true;
      // Copied into a string because the pointer from getenv may no longer hold the old value
      // after setenv.
      saved = e;
    }
    setenv("XDG_RUNTIME_DIR", root.path.c_str(), 1);
  }
  ~RuntimeRoot() {
    if (had) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
  }
};

TEST(Session, PrivateDirectoryAndOnlyItsFilesDeleted) {
  RuntimeRoot rt;
  WorkDir decks;
  // Files that the old fixed names would have matched, beside the session and beside the deck.
  const std::vector<std::string> decoys = {rt.root.path + "TMP.DAT", rt.root.path + "TMPKEEP.TXT",
                                           rt.root.path + "OTHER.TMP", decks.path + "TMP.OUT", decks.path + "MINE.TMP"};
  for (const std::string& d : decoys) vistra_test::write_lines(d, {"keep"});
  const std::string deck = decks.path + "river.dat";
  vistra_test::write_lines(deck, join({{"T1      R", card("J1", {"", "", "", "", "", "", "", "100"})}, two_sections(), {"EJ", "ER"}}));

  vistra::ReviewSession s;
  ASSERT_TRUE(vistra::begin_session(s));
  // Compares only the first root.path.size() characters, so it holds when the session directory
  // lies below the test's runtime root.
  EXPECT_EQ(s.work_dir.compare(0, rt.root.path.size(), rt.root.path), 0);
  struct stat st;
  ASSERT_EQ(stat(s.work_dir.c_str(), &st), 0);
  // The mask drops the file type bits; 0700 leaves read, write and search to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Leftovers of an earlier deck in the same session: opening the new one must remove TMP.DAT and
  // write BRSTRUC.TMP afresh, as the checks after OpenInputFile show.
  vistra_test::write_lines(s.tmp_dat(), {"old"});
  vistra_test::write_lines(s.work("BRSTRUC.TMP"), {"old"});

  NoticeLog log;
  ASSERT_TRUE(vistra::OpenInputFile(s, deck, log.sinks()));
  EXPECT_TRUE(log.shown.empty());
  EXPECT_FALSE(s.structure_check_failed);
  EXPECT_EQ(s.listing_name, decks.path + "river.VI2");
  EXPECT_FALSE(exists(s.tmp_dat()));
  EXPECT_EQ(vistra_test::read_file(s.work("BRSTRUC.TMP")), "");  // written anew: no structures
  EXPECT_TRUE(exists(s.work("BRSTR.TMP")));
  for (const std::string& d : decoys) EXPECT_TRUE(exists(d)) << d;

  // The path is copied first, so the check after end_session does not depend on what that call
  // leaves in s.
  const std::string dir = s.work_dir;
  vistra::end_session(s);
  EXPECT_FALSE(exists(dir));
  for (const std::string& d : decoys) EXPECT_TRUE(exists(d)) << d;
}

TEST(Session, CancelledChooserAndUnsafeNames) {
  vistra::ReviewSession s;
  NoticeLog log;
  // An empty name stands for a cancelled chooser: the call returns false, shows no notice and
  // leaves the session without an input.
  EXPECT_FALSE(vistra::OpenInputFile(s, "", log.sinks()));
  EXPECT_TRUE(s.input_name.empty());
  EXPECT_TRUE(log.shown.empty());
  struct {
    const char* name;
    bool ok;
  } cases[] = {{"river.dat", true}, {"my river.dat", true}, {"a=b.dat", false}, {"a,b.dat", false}};
  for (const auto& c : cases) EXPECT_EQ(vistra::survives_command_line(c.name), c.ok) << c.name;
  // The name itself would do, but begin_session was not called and work_dir is empty, so the
  // refusal is about the directory.
  EXPECT_FALSE(vistra::OpenInputFile(s, "/tmp/river.dat", log.sinks()));
  EXPECT_EQ(log.last(), "No work directory could be made for this session.|Please check $XDG_RUNTIME_DIR or $TMPDIR.");
  // With a work_dir set, even one that does not exist, the next refusal is about the comma in the
  // name.
  s.work_dir = "/nonexistent/";
  EXPECT_FALSE(vistra::OpenInputFile(s, "/tmp/a,b.dat", log.sinks()));
  EXPECT_EQ(log.last(), "The file name /tmp/a,b.dat cannot be handed to KOR-W.|Please rename the input file.");
  // None of the three refused openings may leave an input name behind, or later commands would
  // take it for an open deck.
  EXPECT_TRUE(s.input_name.empty());
}

// Each case gives a deck, the boxes it must raise in order, and whether the check fails. The limit
// on decimals is tested from both sides: 1.2345 has four and is refused, 12.345 has three and
// passes. Three equal SECNOs in a row raise two boxes, one for each neighbouring pair.
TEST(StructurePrecheck, RefusalBoxes) {
  const std::string j1 = card("J1", {"", "", "", "", "", "", "", "100"});
  auto x1 = [](const char* secno) { return card("X1", {secno, "4", "100", "200"}); };
  const std::string gr = card("GR", {"110", "0", "100", "100", "100", "200", "110", "300"});
  struct Case {
    const char* what;
    std::vector<std::string> deck;
    std::vector<std::string> boxes;  // "icon|line|line"
    bool failed;
  } cases[] = {
      {"free format", {"T1      R", "FR", j1, x1("1."), gr, "EJ", "ER"},
       {"2|VISTRA cannot check free format files.|Use VETTA program to create fixed field file called TAPE10.|"
        "Use MIRO program to rename the TAPE10 file as input file name."},
       true},
      {"four decimals", {"T1      R", j1, x1("1."), gr, x1("1.2345"), gr, "EJ", "ER"},
       {"2|To run VISTRA program, the SECNO 1.2345 should not have more than 3 decimal place.|"
        "Please revise the input file using MIRO or other editor."},
       true},
      {"three decimals", {"T1      R", j1, x1("1."), gr, x1("12.345"), gr, "EJ", "ER"}, {}, false},
      {"repeated twice", {"T1      R", j1, x1("1."), gr, x1("1."), gr, x1("1."), gr, "EJ", "ER"},
       {"2|SECNO: 1. is repeated consecutively.|VISTRA program cannot analyze this file.|Please renumber the SECNO.",
        "2|SECNO: 1. is repeated consecutively.|VISTRA program cannot analyze this file.|Please renumber the SECNO."},
       true},
      {"X1 after EJ", {"T1      R", j1, x1("1."), gr, x1("2."), gr, "EJ", "T1      R", j1, x1("3."), gr, "EJ", "ER"},
       {"0|X1 reading error"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkDir wd;
    vistra_test::write_lines(wd.path + "r.dat", c.deck);
    vistra::ReviewSession s;
    vistra::set_input(s, wd.path + "r.dat");
    // Set directly instead of through begin_session, so deck and structure files share the one
    // directory that goes with wd.
    s.work_dir = wd.path;
    NoticeLog log;
    // The result and the session's flag must agree: true goes with structure_check_failed being
    // false.
    EXPECT_EQ(vistra::PrepareStructureFiles(s, log.sinks()), !c.failed);
    EXPECT_EQ(s.structure_check_failed, c.failed);
    std::vector<std::string> got;
    for (const vistra::Notice& n : log.shown) {
      // Flattens a notice to the form used in the table: the icon's number, then each line after a
      // bar, as in "0|X1 reading error".
      std::string t = std::to_string(int(n.icon));
      for (const std::string& l : n.lines) t += "|" + l;
      got.push_back(t);
    }
    EXPECT_EQ(got, c.boxes);
  }
}

TEST(ProgramStarts, ArgumentVectorsAndWorkingDirectories) {
  WorkDir wd;
  vistra::ReviewSession s;
  NoticeLog log;
  vistra::Command c;
  EXPECT_FALSE(vistra::korw_deck_command(s, "/opt/vistra/", c, log.sinks()));
  EXPECT_EQ(log.last(), "No input file found.");

  s.work_dir = wd.path;
  // Although "/nowhere/" is passed as the directory, the program still resolves to the korw under
  // KOR_BINARY_DIR, which the check on w.program pins down.
  const vistra::Command w = vistra::korw_work_command(s, false, "/nowhere/");
  EXPECT_EQ(w.args, (std::vector<std::string>{"INPUT=TMP.DAT", "OUTPUT=TMP.OUT", "TAPE95=TMP.T95"}));
  EXPECT_EQ(w.cwd, wd.path);
  EXPECT_EQ(w.program, KOR_BINARY_DIR "/profile/korw");
  EXPECT_EQ(vistra::korw_work_command(s, true, "").args,
            (std::vector<std::string>{"INPUT=TMP2.DAT", "OUTPUT=TMP2.OUT", "TAPE95=TMP2.T95"}));

  // INPUT keeps the name as given, while the listing and results names drop an extension if there
  // is one: river.dat and river both lead to river.VI2 and river.T95.
  for (const char* name : {"river.dat", "river"}) {
    SCOPED_TRACE(name);
    vistra::set_input(s, "/data/jobs/" + std::string(name));
    ASSERT_TRUE(vistra::korw_deck_command(s, "/nowhere/", c, log.sinks()));
    EXPECT_EQ(c.args, (std::vector<std::string>{"INPUT=" + std::string(name), "OUTPUT=river.VI2", "TAPE95=river.T95"}));
    EXPECT_EQ(c.cwd, "/data/jobs/");
  }
  // The session still holds the loop's last name, river without an extension, so that is the name
  // expected here and for the checker.
  ASSERT_TRUE(vistra::miro_command(s, "/nowhere/", c, log.sinks()));
  EXPECT_EQ(c.args, (std::vector<std::string>{"/data/jobs/river", "MIRO.TRM"}));
  EXPECT_EQ(c.cwd, "/nowhere/");
  ASSERT_TRUE(vistra::vetta_command(s, "/nowhere/", c, log.sinks()));
  EXPECT_EQ(c.args, (std::vector<std::string>{"INPUT=river", "OUTPUT=" + wd.path + "TMP.VE2"}));
  // Building the command also records in the session where the report will be, so this must hold
  // before the checker has run at all.
  EXPECT_EQ(s.checker_report, wd.path + "TMP.VE2");
}

TEST(ProgramStarts, PlotParameterFile) {
  WorkDir wd;
  vistra::ReviewSession s;
  vistra::set_input(s, wd.path + "river.dat");
  s.work_dir = wd.path;
  NoticeLog log;
  vistra::Command c;
  EXPECT_FALSE(vistra::sketa_command(s, "/nowhere/", c, log.sinks()));
  EXPECT_EQ(log.last(), "No T95 file found. Please run KORW");
  // PARMS.DFT is there although the command was refused: it is written before the results file is
  // looked for.
  EXPECT_EQ(vistra_test::read_lines(wd.path + "PARMS.DFT"),
            (std::vector<std::string>{"river.dat", "", "river.T95", "0", "7", "0", "0", "0"}));
  // An empty results file is enough to get past that refusal. What follows depends on whether the
  // machine has SKETA, so the message is checked only when the call returns false.
  vistra_test::write_lines(wd.path + "river.T95", {""});
  const bool found = vistra::sketa_command(s, "/nowhere/", c, log.sinks());
  if (!found) {
    EXPECT_EQ(log.last(), "Cannot find the program SKETA.");
  }
}

TEST(ProgramStarts, ChildRunsInItsDirectoryWithoutInput) {
  WorkDir wd;
  // korw on an empty work copy in the work directory: it ends without waiting for input.
  vistra_test::write_lines(wd.path + "TMP.DAT", {"T1      EMPTY", "ER"});
  vistra::ReviewSession s;
  s.work_dir = wd.path;
  const int rc = vistra::run_and_wait(vistra::korw_work_command(s, false, ""), wd.path + "LOG");
  // Accepts whatever exit code korw ends with; -1 is kept for a program that could not be started,
  // as the last check shows.
  EXPECT_GE(rc, 0);
  EXPECT_TRUE(exists(wd.path + "TMP.OUT"));
  EXPECT_EQ(vistra::run_and_wait(vistra::Command{"/nonexistent/prog", {}, wd.path}), -1);
}

}  // namespace
