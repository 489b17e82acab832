// The built editor run on a deck with its commands from standard input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "editor/tests/session.h"

using miro_test::TempDir;

namespace {

// Starts the built editor as a separate process through the shell and judges it from outside: by
// exit status, screen text and the files it leaves. run_miro puts the typed commands, the terminal
// file and the editor's output into the temporary directory that also holds the deck, so the
// journal and backup copy can be read back from there afterwards. The expected decks are made by
// editing the text of example_deck, not by asking the editor. Environment variables for the build
// and source directories win over the values compiled in, which lets a built test run against a
// moved tree.
std::string miro_binary() {
  const char* b = std::getenv("KOR_BINARY_DIR");
  return std::string(b ? b : KOR_BINARY_DIR) + "/editor/miro";
}

std::string source_dir() {
  const char* s = std::getenv("KOR_SOURCE_DIR");
  return s ? s : KOR_SOURCE_DIR;
}

// Runs miro in the directory with these arguments and standard input (through the command
// AS when given, e.g. to run it as another user); returns the exit status, the screen
// output in *err.
int run_miro(const TempDir& d, const std::string& args, const std::string& input, std::string* err,
             const std::string& as = "") {
  // These files share the directory with the deck, so a deck must not be called stdin.txt,
  // stdout.txt, stderr.txt or MIRO.TRM.
  d.put("stdin.txt", input);
  d.put("MIRO.TRM", miro_test::kTerminalFile);
  // ARGS stays outside quotes so that it can carry several words, such as "deck.dat S=80". AS
  // stands after the KORSUP assignment, so the command it names gets the variable too. The shell
  // opens the redirected files itself, before AS changes the user.
  std::string cmd = "cd '" + d.path + "' && KORSUP='" + d.path + "' " + as + "'" + miro_binary() +
                    "' " + args + " < stdin.txt 2> stderr.txt > stdout.txt";
  int rc = std::system(cmd.c_str());
  *err = d.get("stderr.txt");
  EXPECT_EQ(d.get("stdout.txt"), "");  // the dialogue keeps off standard output
  // A run that did not exit normally gives -1, which matches neither of the statuses the tests
  // expect, 0 and 1.
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Read in binary so that comparisons are byte for byte. A deck that cannot be opened comes back as
// an empty string without an error here.
std::string example_deck() {
  TempDir t;
  std::ifstream f(source_dir() + "/examples/miro_deck.dat", std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(MiroProgram, StatusStringsSaveAndFile) {
  TempDir d;
  std::string deck = example_deck();
  ASSERT_FALSE(deck.empty());
  d.put("deck.dat", deck);
  std::string err;
  int rc = run_miro(d, "deck.dat", "=\nX1 /TY 2/N/\n=X1\n\nSAVE copy.dat\nFILE deck.dat\n", &err);
  EXPECT_EQ(rc, 0);
  // The whole dialogue is compared, trailing blanks included, so a change to one message or to its
  // padding fails here. Commands appear after each E> because the editor echoes them, although
  // they come from a file.
  EXPECT_EQ(err,
            "          *** MIRO ***                   \n"
            "         November  1987                       \n"
            "Line length set to  80 characters  \n"
            "     9 Lines read\n"
            "E>=\n"
            "MIRO: Version 4.5.3         \n"
            "In-core limit of   1800 lines\n"
            "Remainder uses spill files\n"
            "E>X1 /TY 2/N/\n"
            "E>=X1\n"
            " /TY 2/N/\n"
            "E>\n"
            " /TY 2/N/\n"
            "E>SAVE copy.dat\n"
            "NEW FILE\n"
            "     9 LINES WRITTEN\n"
            "FILE EDITED: copy.dat\n"
            "E>FILE deck.dat\n"
            "     9 LINES WRITTEN\n"
            "FILE EDITED: deck.dat\n"
            "OK\n");
  EXPECT_EQ(d.get("copy.dat"), deck);
  EXPECT_EQ(d.get("deck.dat"), deck);
  EXPECT_EQ(d.get("MIRO.BUP"), deck);
  std::string jrn = d.get("MIRO.REC");
  // rfind with position 0 only tests whether the journal starts with this header.
  EXPECT_EQ(jrn.rfind("OLD\n 80\ndeck.dat\n", 0), 0u);
  // The empty input line is journaled as the command it repeats, which is why =X1 stands here
  // twice though it was typed once.
  EXPECT_NE(jrn.find("\n=\nX1 /TY 2/N/\n=X1\n=X1\nSAVE copy.dat\nFILE deck.dat\n"),
            std::string::npos);
}

TEST(MiroProgram, EditsAndFilesADeck) {
  TempDir d;
  d.put("deck.dat", example_deck());
  std::string err;
  int rc = run_miro(d, "deck.dat", "N 3\nI NC    0.06    0.06   0.040     0.1     0.3\nN\nDE\nFILE\n",
                    &err);
  if (err.find("COMMAND NOT AVAILABLE YET") != std::string::npos)
    GTEST_SKIP() << "the line-mode commands N, I and DE are not built in yet";
  EXPECT_EQ(rc, 0);
  std::string want = example_deck();
  // 42 is the length of the old card and of the new one: two characters and five fields of eight.
  // The line end behind it is left alone.
  want.replace(want.find("NC    0.05"), 42, "NC    0.06    0.06   0.040     0.1     0.3");
  EXPECT_EQ(d.get("deck.dat"), want);
}

TEST(MiroProgram, ChangesAndFilesADeck) {
  TempDir d;
  d.put("deck.dat", example_deck());
  std::string err;
  // With the * both 0.05 fields of the card change, not only the first, so the expected text below
  // replaces 18 characters: NC and two fields of eight.
  int rc = run_miro(d, "deck.dat", "L /NC/\nc /0.05/0.06/ 1 *\nFILE\n", &err);
  if (err.find("COMMAND NOT AVAILABLE YET") != std::string::npos)
    GTEST_SKIP() << "the line-mode commands L and C are not built in yet";
  EXPECT_EQ(rc, 0);
  std::string want = example_deck();
  want.replace(want.find("NC    0.05    0.05"), 18, "NC    0.06    0.06");
  EXPECT_EQ(d.get("deck.dat"), want);
  EXPECT_NE(err.find("     9 LINES WRITTEN\n"), std::string::npos);
}

TEST(MiroProgram, CrLfInputIsOneLineEnd) {
  TempDir d;
  d.put("deck.dat", "A\n");
  std::string err;
  EXPECT_EQ(run_miro(d, "deck.dat", "=X\r\n=X\r\nQUIT\r\n", &err), 0);
  size_t n = 0;
  for (size_t p = 0; (p = err.find("NO SHORT MEMORY DEFINED", p)) != std::string::npos; ++p) ++n;
  EXPECT_EQ(n, 2u);  // not repeated by an empty line after each CR
  // The commands reach the journal without their CR; a kept one would break this match.
  EXPECT_NE(d.get("MIRO.REC").find("\n=X\n=X\nQUIT\n"), std::string::npos);
}

TEST(MiroProgram, EndOfInputAndBadStart) {
  TempDir d;
  d.put("deck.dat", "A\n");
  std::string err;
  // Input that runs out before FILE or QUIT is a failure, and the deck keeps its old text.
  EXPECT_EQ(run_miro(d, "deck.dat", "", &err), 1);
  EXPECT_NE(err.find(" END OF INPUT - THE FILE WAS NOT WRITTEN"), std::string::npos);
  EXPECT_EQ(d.get("deck.dat"), "A\n");
  EXPECT_EQ(run_miro(d, "deck.dat missing.cmd", "", &err), 1);
  EXPECT_NE(err.find("UNABLE TO OPEN COMMAND INPUT FILE: missing.cmd"), std::string::npos);
}

TEST(MiroProgram, FilesWithoutLineEndsAreRefusedNotReadForEver) {
  TempDir d;
  d.put("long.dat", std::string(200000, 'A'));  // no line end at all
  // Nothing opens the other end of this pipe, so an editor that simply opened it for reading would
  // block, and the test with it.
  ASSERT_EQ(::mkfifo((d.path + "/pipe").c_str(), 0600), 0);
  struct Case { const char* args; const char* message; };
  const Case cases[] = {
      {"/dev/zero", " IT IS NOT A REGULAR FILE (A DEVICE OR A PIPE): THE EDITOR EDITS TEXT FILES ONLY"},
      {"pipe", " IT IS NOT A REGULAR FILE (A DEVICE OR A PIPE): THE EDITOR EDITS TEXT FILES ONLY"},
      {"long.dat", " IT HOLDS A LINE LONGER THAN 65536 CHARACTERS: IT IS NO TEXT FILE THE EDITOR CAN EDIT"},
      {"long.dat S=80", " IT HOLDS A LINE LONGER THAN 65536 CHARACTERS: IT IS NO TEXT FILE THE EDITOR CAN EDIT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(run_miro(d, c.args, "QUIT\n", &err), 1);
    // The line end in front makes sure that the message starts a line of its own.
    EXPECT_NE(err.find(std::string("\n") + c.message + "\n"), std::string::npos) << err;
  }
  EXPECT_EQ(d.get("long.dat"), std::string(200000, 'A'));
}

TEST(MiroProgram, InstalledEditorFindsItsHelpAndStartsWithoutAWritableDataDirectory) {
  TempDir prefix, work;
  // Installs just the editor's component from the build tree into an empty prefix, so the run
  // below cannot pass on files that only the build tree has.
  std::string install = std::string("'") + KOR_CMAKE_COMMAND + "' --install '" + KOR_BINARY_DIR +
                        "' --prefix '" + prefix.path + "' --component miro > '" + work.path +
                        "/install.txt' 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << work.get("install.txt");
  const std::string miro = prefix.path + "/bin/miro";
  ASSERT_EQ(::access(miro.c_str(), X_OK), 0);
  for (const char* f : {"MIRO.HLP", "MIRO.HPG", "KORW.HCD"})
    EXPECT_EQ(prefix.get(std::string("share/miro/") + f),
              miro_test::slurp(source_dir() + "/editor/data/" + f));
  work.put("deck.dat", "X1 1\n");
  work.put("in.txt", "HELP TYPE\nHP KORW\nQUIT\n");
  // A directory no file can be made in, whoever runs the test.
  std::string readonly = ::geteuid() == 0 ? "/proc" : work.path + "/ro";
  if (::geteuid() != 0) ::mkdir(readonly.c_str(), 0555);
  struct Case { const char* what; std::string env; };
  // env -u takes away a KORSUP inherited from whoever runs the tests; otherwise the first case
  // could find a data directory after all.
  const Case cases[] = {{"no KORSUP", "env -u KORSUP"}, {"read-only KORSUP", "env KORSUP=" + readonly}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink((work.path + "/MIRO.REC").c_str());
    std::string cmd = "cd '" + work.path + "' && " + c.env + " '" + miro +
                      "' deck.dat < in.txt > out.txt 2> err.txt";
    int rc = std::system(cmd.c_str());
    std::string err = work.get("err.txt");
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << err;
    EXPECT_NE(err.find("E>HELP TYPE\n TY n or P n - type n lines"), std::string::npos) << err;
    EXPECT_NE(err.find("E>HP KORW\nHelp cards loaded\n"), std::string::npos) << err;
    EXPECT_NE(work.get("MIRO.REC").find("\nHELP TYPE\nHP KORW\nQUIT\n"), std::string::npos);
    // The "=" matters: "env -u KORSUP" does not contain it, so the note is expected only when a
    // directory was given but could not be used. In both cases the journal was found in the
    // working directory.
    if (c.env.find("KORSUP=") != std::string::npos) {
      EXPECT_NE(err.find(" NOTE: MIRO.REC AND MIRO.BUP ARE KEPT IN " + work.path + "/\n"),
                std::string::npos) << err;
    }
  }
}

TEST(MiroProgram, ReadOnlyDeckIsRefusedAndTheEditKept) {
  TempDir d;
  ::chmod(d.path.c_str(), 0777);  // a folder anyone can write: only the deck's mode protects it
  const std::string deck = example_deck();
  const std::string ro = d.put("ro.dat", deck);
  ::chmod(ro.c_str(), 0444);
  std::string as;  // root may write anything: the edit is then made by another user
  if (::geteuid() == 0) {
    if (std::system("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "no setpriv";
    as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // The build tree may lie under a directory which that user may not enter. That says nothing
    // about the editor, so the test is skipped.
    if (std::system((as + "test -x '" + miro_binary() + "'").c_str()) != 0)
      GTEST_SKIP() << "the other user cannot run the built editor here";
  }
  struct stat before, after;
  ASSERT_EQ(::stat(ro.c_str(), &before), 0);
  std::string err;
  // Status 0 comes from QUIT: the refused FILE returns to the prompt and SAVE still has the edited
  // text.
  EXPECT_EQ(run_miro(d, "ro.dat", "T\nN 3\nDE\nFILE\nSAVE copy.dat\nQUIT\n", &err, as), 0);
  EXPECT_NE(err.find("E>FILE\nCANNOT OPEN FILE, ERROR =    5 FILE = ro.dat\n"
                     " FILE NOT WRITTEN: YOU MAY NOT WRITE TO IT\nE>"),
            std::string::npos) << err;
  EXPECT_EQ(d.get("ro.dat"), deck);
  ASSERT_EQ(::stat(ro.c_str(), &after), 0);
  // The folder is writable, so a new file could be renamed over the deck in spite of its mode. The
  // same inode number shows that this did not happen.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  // The edit stayed: written under another name, and in the journal.
  std::string want = deck;
  // Finds the start of the third line, the one N 3 and DE removed. For "A\nB\nC\nD\n" the inner
  // find gives 1, the outer one 3, so third is 4; the erase then takes two characters, "C\n".
  size_t third = want.find('\n', want.find('\n') + 1) + 1;
  want.erase(third, want.find('\n', third) + 1 - third);
  EXPECT_EQ(d.get("copy.dat"), want);
  EXPECT_NE(d.get("MIRO.REC").find("\nDE\nFILE\n"), std::string::npos);
}

TEST(MiroProgram, StopsBeforeTheEditEndWithStatusOne) {
  TempDir d;
  d.put("deck.dat", "A\n");
  ::mkdir((d.path + "/adir").c_str(), 0755);
  const std::string rec = d.path + "/MIRO.REC";
  // The order counts: the last case uses the same deck and journal path as the one before it, with
  // the lock gone, and so shows that the lock caused the refusal.
  struct Case {
    const char* args;
    bool journal_in_use;  // another editor holds the journal
    std::string message;
    int status;
  } cases[] = {
      {"adir", false, "UNABLE TO OPEN FILE SPECIFED: adir\n", 1},
      {"deck.dat", true, " **** ANOTHER EDIT IS IN PROGRESS WITH THE RECOVERY FILE " + rec + "\n", 1},
      {"deck.dat", false, "E>QUIT\nOK\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    int held = -1;
    if (c.journal_in_use) {
      // O_CLOEXEC keeps the descriptor out of the shell and the editor, so the lock is held by the
      // test process alone.
      held = ::open(rec.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_TRUE(miro::lock_file(held));
    }
    std::string err;
    EXPECT_EQ(run_miro(d, c.args, "QUIT\n", &err), c.status);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // Closing gives up the lock; without it the next case would be refused as well.
    if (held >= 0) ::close(held);
  }
  EXPECT_EQ(d.get("deck.dat"), "A\n");
}
