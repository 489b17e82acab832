// The recovery journal and backup copy: what a run writes, and what recovery rebuilds from
// them, including torn and corrupt journals and a journal left by an unfinished edit.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "editor/journal.h"
#include "editor/tests/session.h"

using miro_test::TempDir;

namespace {

// Several runs of the editor on the same accessory directory; a run whose keys run out
// ends as a crash would (no clean end, status 1).
struct Runs {
  TempDir dir;
  std::vector<std::string> out;
  std::string deck;
  explicit Runs(const std::string& text = "L1\nL2\nL3\n") { deck = dir.put("deck", text); }
  // at_terminal: the keys stand for a user at a terminal (questions are asked).
  int run(const std::vector<std::string>& words, const std::string& script,
          bool at_terminal = false) {
    ::setenv("KORSUP", dir.path.c_str(), 1);
    miro::ScriptKeys keys(script);
    keys.as_terminal = at_terminal;
    std::ostringstream o;
    miro::Editor ed(keys, o);
    int st = -99;
    try {
      miro::EDMAIN(ed, words);
    } catch (const kor::ProgramStop& s) {
      st = s.status;
    }
    out.clear();
    std::stringstream ss(o.str());
    for (std::string l; std::getline(ss, l);) out.push_back(l);
    return st;
  }
  bool shows(const std::string& l) const {
    return std::find(out.begin(), out.end(), l) != out.end();
  }
  std::string path(const std::string& n) const { return dir.path + "/" + n; }
  bool exists(const std::string& n) const { return ::access(path(n).c_str(), F_OK) == 0; }
};

}  // namespace

TEST(Journal, RecoveryRebuildsTheTextAndGoesOnAppending) {
  Runs r;
  EXPECT_EQ(r.run({r.deck}, "N\nDE\nI NEW\nC /NEW/OLD/\nB\nI\nA\n\nB\n$$$\n"), 1);
  EXPECT_EQ(r.dir.get("deck"), "L1\nL2\nL3\n");
  EXPECT_EQ(r.dir.get("MIRO.BUP"), "L1\nL2\nL3\n");
  struct stat st;
  ASSERT_EQ(::stat(r.path("MIRO.REC").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(r.path("MIRO.BUP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "L2\nOLD\nL3\nA\n\nB\n");
  EXPECT_TRUE(r.shows("Recovery Complete"));
  EXPECT_TRUE(r.shows("Last line entered:"));
  EXPECT_TRUE(r.shows("$$$"));
  EXPECT_EQ(r.dir.get("MIRO.REC"), "OLD\n 80\n" + r.deck +
                                       "\nN\nDE\nI NEW\nC /NEW/OLD/\nB\nI\nA\n\nB\n$$$\nFILE " +
                                       r.path("out") + "\nNOP END\n");
  EXPECT_FALSE(r.exists("MIRO.REC.1"));
}

TEST(Journal, ReplayWritesNothingButFollowsNewNames) {
  Runs r;
  std::string saved = r.path("saved"), put = r.path("put");
  r.run({r.deck}, "N\nDE\nSAVE " + saved + "\nST\nEN\nPU " + put + "\nN\nDE\n");
  ASSERT_EQ(r.dir.get("saved"), "L2\nL3\n");
  ::unlink(saved.c_str());
  ::unlink(put.c_str());
  EXPECT_EQ(r.run({"-R"}, "SAVE\nQUIT\n"), 0);
  EXPECT_FALSE(r.exists("put"));              // PU is not repeated
  EXPECT_EQ(r.dir.get("saved"), "L2\n");       // SAVE without a name uses the name replayed
  EXPECT_EQ(r.dir.get("deck"), "L1\nL2\nL3\n");
}

TEST(Journal, MergeIsReplayedFromItsRecords) {
  Runs r;
  std::string data = r.dir.put("data", "D1\nD2\nD3\n");
  r.run({r.deck}, "N\nME " + data + " 2-3\n");
  ::unlink(data.c_str());
  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "L1\nD2\nD3\nL2\nL3\n");
  EXPECT_FALSE(r.shows("Last line entered:"));  // the last record is an RC record
}

TEST(Journal, WholeLinesWhateverTheLineSize) {
  std::string longline(256, 'x');
  longline[0] = 'A';
  longline[255] = 'Z';
  Runs r;
  std::string data = r.dir.put("data", longline + "\n");
  r.run({r.deck, "S=256"}, "ME " + data + "\n");
  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), longline + "\nL1\nL2\nL3\n");
}

TEST(Journal, TornLastRecordIsIgnored) {
  Runs r;
  r.dir.put("MIRO.BUP", "L1\nL2\nL3\n");
  std::string journal = "OLD\n 80\n" + r.deck + "\nN\nDE\nI TOR";
  r.dir.put("MIRO.REC", journal);
  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "L2\nL3\n");
  EXPECT_EQ(r.dir.get("MIRO.REC.1"), journal);  // kept as it was
  EXPECT_EQ(r.dir.get("MIRO.REC"),
            "OLD\n 80\n" + r.deck + "\nN\nDE\nFILE " + r.path("out") + "\nNOP END\n");
}

TEST(Journal, BadRecordStopsTheReplayAndKeepsTheSession) {
  for (const char* bad : {"RC D   abc", "RC D    99", "RC R     1 X", "RC Q12345x"}) {
    SCOPED_TRACE(bad);
    Runs r;
    r.dir.put("MIRO.BUP", "L1\nL2\nL3\n");
    std::string journal = "OLD\n 80\n" + r.deck + "\nN\nN\n" + bad + "\nDE\n";
    r.dir.put("MIRO.REC", journal);
    EXPECT_EQ(r.run({"-R"}, "DE\nFILE " + r.path("out") + "\n"), 0);
    EXPECT_TRUE(r.shows(" RECOVERY FAILURE IN ROUTINE RC"));
    EXPECT_TRUE(r.shows(std::string(" LAST LINE = ") + bad));
    EXPECT_EQ(r.dir.get("out"), "L1\nL3\n");  // the DE after the bad record is not replayed
    EXPECT_EQ(r.dir.get("MIRO.REC.1"), journal);
    EXPECT_EQ(r.dir.get("MIRO.REC"),
              "OLD\n 80\n" + r.deck + "\nN\nN\nDE\nFILE " + r.path("out") + "\nNOP END\n");
    EXPECT_EQ(r.dir.get("MIRO.BUP"), "L1\nL2\nL3\n");
  }
}

TEST(Journal, RcRecordsReplayFullScreenChanges) {
  Runs r;
  r.dir.put("MIRO.BUP", "L1\nL2\nL3\n");
  // Ids: L1 2, L2 3, L3 4; the inserted line gets 5.
  r.dir.put("MIRO.REC", "OLD\n 80\n" + r.deck +
                            "\nRC R     3 NEW2\nRC I     4 L4\nRC D     2\nRC G     3\nNOP FS FUNS= 1 2\n");
  EXPECT_EQ(r.run({"-R"}, "TY\nFILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "NEW2\nL3\nL4\n");
  EXPECT_TRUE(r.shows("NEW2"));
}

TEST(Journal, UnreadableHeaderEndsTheRunAndTouchesNothing) {
  for (const char* size : {"XX", "", "999", "0"}) {
    SCOPED_TRACE(size);
    Runs r;
    r.dir.put("MIRO.BUP", "L1\n");
    std::string journal = std::string("OLD\n") + size + "\n" + r.deck + "\nDE\n";
    r.dir.put("MIRO.REC", journal);
    EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 1);
    EXPECT_FALSE(r.exists("out"));
    EXPECT_EQ(r.dir.get("MIRO.REC"), journal);
    EXPECT_EQ(r.dir.get("MIRO.BUP"), "L1\n");
  }
  Runs n;
  n.dir.put("MIRO.REC", "OLD\n 80\n");
  EXPECT_EQ(n.run({"-R"}, ""), 1);
  EXPECT_EQ(n.dir.get("MIRO.REC"), "OLD\n 80\n");
}

TEST(Journal, NewFileHeaderComesFromTheJournal) {
  Runs r;
  std::string fresh = r.path("fresh");
  r.run({fresh}, "I ONE\nI TWO\n");
  r.dir.put("fresh", "SOMETHING ELSE\n");  // the file exists now, the journal says NEW
  // Not replaced without a question, and no question without a terminal.
  EXPECT_EQ(r.run({"-R"}, "FILE\n"), 1);
  EXPECT_EQ(r.dir.get("fresh"), "SOMETHING ELSE\n");
  EXPECT_TRUE(r.shows(" NOTE: " + fresh +
                      " EXISTS, BUT THE EDIT BEING RECOVERED DID NOT LOAD IT (IT STARTED AS A NEW FILE)"));
  EXPECT_TRUE(r.shows(" FILE NOT WRITTEN: REPLACING IT NEEDS AN ANSWER TYPED AT THE TERMINAL"));
  EXPECT_EQ(r.run({"-R"}, "FILE\nY\n", true), 0);
  EXPECT_EQ(r.dir.get("fresh"), "ONE\nTWO\n");
}

TEST(Journal, FileChangedSinceTheBackupIsNotReplacedSilently) {
  Runs r;
  r.run({r.deck}, "B\nI L4\n");  // ends as a crash would
  const std::string newer = "L1\nL2\nL3\nADDED BY ANOTHER TOOL\n";
  r.dir.put("deck", newer);
  const std::string note =
      " NOTE: " + r.deck + " HAS CHANGED SINCE THE BACKUP COPY OF THE EDIT BEING RECOVERED WAS MADE";
  struct Case { const char* keys; bool at_terminal; int status; std::string text; };
  const Case cases[] = {
      {"FILE\n", false, 1, newer},                 // no terminal: refused
      {"SAVE\nN\nQUIT\n", true, 0, newer},          // asked, answered no
      {"FILE\nY\n", true, 0, "L1\nL2\nL3\nL4\n"},  // asked, answered yes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    r.dir.put("deck", newer);
    EXPECT_EQ(r.run({"-R"}, c.keys, c.at_terminal), c.status);
    EXPECT_TRUE(r.shows(note));
    EXPECT_EQ(r.dir.get("deck"), c.text);
    if (c.status == 0 && c.text == newer) {
      EXPECT_TRUE(r.shows(" FILE NOT WRITTEN"));
    }
  }
}

TEST(Journal, HardLinkedOrForeignJournalAndBackupAreRefused) {
  // A journal or backup copy with a second name is refused as a symbolic link is, before
  // anything is written; the other file keeps its text and its mode.
  struct Case { const char* file; bool symbolic; bool recovery; };
  const Case cases[] = {
      {"MIRO.BUP", false, false}, {"MIRO.REC", false, false},
      {"MIRO.BUP", true, false},  {"MIRO.REC", true, false},
      {"MIRO.BUP", false, true},  {"MIRO.REC", false, true},
  };
  std::vector<std::string> said[2][2];  // [file is REC][recovery], the messages of a symlink
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.symbolic ? " symbolic" : " hard") +
                 (c.recovery ? " recovery" : ""));
    Runs r;
    if (c.recovery) r.run({r.deck}, "I X\n");
    std::string rec_before = r.dir.get("MIRO.REC");
    std::string other = r.dir.put("other", "PRECIOUS\n");
    ::chmod(other.c_str(), 0644);
    std::string p = r.path(c.file);
    ::unlink(p.c_str());
    if (c.recovery && std::string(c.file) == "MIRO.REC") r.dir.put("other", rec_before);
    ASSERT_EQ(c.symbolic ? ::symlink(other.c_str(), p.c_str()) : ::link(other.c_str(), p.c_str()), 0);
    std::string other_before = r.dir.get("other");
    EXPECT_EQ(r.run(c.recovery ? std::vector<std::string>{"-R"} : std::vector<std::string>{r.deck},
                    "FILE\n"),
              1);
    EXPECT_EQ(r.dir.get("other"), other_before);
    struct stat st;
    ASSERT_EQ(::stat(other.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(r.dir.get("deck"), "L1\nL2\nL3\n");
    if (!c.recovery) {
      bool rec = std::string(c.file) == "MIRO.REC";
      EXPECT_FALSE(r.exists(rec ? "MIRO.BUP" : "MIRO.REC"));  // nothing written
      std::vector<std::string> out;
      for (std::string l : r.out) {
        if (size_t at = l.find(r.dir.path); at != std::string::npos) l.replace(at, r.dir.path.size(), "DIR");
        out.push_back(l);
      }
      auto& sym = said[rec][0];
      if (c.symbolic) {
        EXPECT_EQ(out, sym);
      } else {
        sym = out;
        EXPECT_TRUE(r.shows(" STATUS =      5"));
      }
    } else {
      bool found = false;
      for (const auto& l : r.out) found |= l.rfind(" RECOVERY FAILURE, ERROR =     5", 0) == 0;
      EXPECT_TRUE(found);
    }
  }
}

TEST(Journal, StaleTemporaryOfAnInterruptedFileIsRemoved) {
  Runs r;
  const std::string stale = r.dir.put(".deck.miro-Ab12Cd", "HALF WRITTEN");
  const std::string busy = r.dir.put(".deck.miro-Zz99Yy", "BEING WRITTEN");
  const std::string other = r.dir.put(".deck.miro-short", "NOT OURS");
  timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const std::string& p : {stale, busy, other}) ::utimensat(AT_FDCWD, p.c_str(), past, 0);
  int hold = ::open(busy.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);  // another editor is writing this one
  EXPECT_EQ(r.run({r.deck}, "I X\n"), 1);
  EXPECT_TRUE(r.shows(" REMOVED " + stale + ", LEFT BY A FILE OR SAVE THAT WAS INTERRUPTED"));
  EXPECT_FALSE(r.exists(".deck.miro-Ab12Cd"));
  EXPECT_TRUE(r.exists(".deck.miro-Zz99Yy"));
  EXPECT_TRUE(r.exists(".deck.miro-short"));
  ::close(hold);
  // The same in a recovery, after a FILE cut short.
  r.dir.put(".deck.miro-Ab12Cd", "HALF WRITTEN");
  ::utimensat(AT_FDCWD, stale.c_str(), past, 0);
  EXPECT_EQ(r.run({"-R"}, "QUIT\n"), 0);
  EXPECT_TRUE(r.shows(" REMOVED " + stale + ", LEFT BY A FILE OR SAVE THAT WAS INTERRUPTED"));
  EXPECT_FALSE(r.exists(".deck.miro-Ab12Cd"));
  EXPECT_EQ(r.dir.get("deck"), "L1\nL2\nL3\n");
}

TEST(Journal, JournalLockedByAnotherEditorIsNotTouched) {
  Runs r;
  r.run({r.deck}, "I X\n");  // an edit that did not end
  const std::string rec = r.dir.get("MIRO.REC"), bup = r.dir.get("MIRO.BUP");
  int hold = ::open(r.path("MIRO.REC").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);  // that editor is still running
  for (const std::vector<std::string>& words : {std::vector<std::string>{r.deck},
                                                std::vector<std::string>{"-R"}}) {
    EXPECT_EQ(r.run(words, "FILE\n"), 1);
    EXPECT_TRUE(r.shows(" **** ANOTHER EDIT IS IN PROGRESS WITH THE RECOVERY FILE " + r.path("MIRO.REC")));
    EXPECT_EQ(r.dir.get("MIRO.REC"), rec);
    EXPECT_EQ(r.dir.get("MIRO.BUP"), bup);
    EXPECT_FALSE(r.exists("MIRO.REC.1"));
  }
  ::close(hold);
  EXPECT_EQ(r.run({"-R"}, "FILE\n"), 0);
  EXPECT_EQ(r.dir.get("deck"), "X\nL1\nL2\nL3\n");
}

TEST(Journal, UnfinishedJournalIsKeptAtTheNextStart) {
  Runs r;
  EXPECT_EQ(r.run({r.deck}, "N\nDE\n"), 1);
  std::string old_rec = r.dir.get("MIRO.REC");
  EXPECT_EQ(r.run({r.deck}, "QUIT\n"), 0);
  EXPECT_TRUE(r.shows(" **** THE LAST EDIT DID NOT END NORMALLY - IT CAN STILL BE RECOVERED."));
  EXPECT_EQ(r.dir.get("MIRO.REC.1"), old_rec);
  EXPECT_EQ(r.dir.get("MIRO.BUP.1"), "L1\nL2\nL3\n");
  EXPECT_EQ(r.dir.get("MIRO.REC"), "OLD\n 80\n" + r.deck + "\nQUIT\nNOP END\n");
  // After a clean end the next start replaces the journal quietly.
  EXPECT_EQ(r.run({r.deck}, "QUIT\n"), 0);
  EXPECT_FALSE(r.exists("MIRO.REC.2"));
  EXPECT_FALSE(r.shows(" **** THE LAST EDIT DID NOT END NORMALLY - IT CAN STILL BE RECOVERED."));
  // A crash right after the start left no edits: nothing to keep.
  r.run({r.deck}, "");
  r.run({r.deck}, "QUIT\n");
  EXPECT_FALSE(r.exists("MIRO.REC.2"));
}

TEST(Journal, ReplayEndingInsideInputModeMarksIt) {
  Runs r;
  r.run({r.deck}, "B\nI\nX\nY\n");  // the crash comes in input mode
  r.run({"-R"}, "I AFTER\n");        // recovered, one more line, another crash
  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "L1\nL2\nL3\nX\nY\nAFTER\n");
}

TEST(Journal, StartUpHelpProgramIsJournaled) {
  Runs r;
  r.run({r.deck, "/H:KORW"}, "QUIT\n");
  std::string rec = r.dir.get("MIRO.REC");
  EXPECT_EQ(rec.substr(0, rec.find("\nQUIT")), "OLD\n 80\n" + r.deck + "\nHP KORW");
}

TEST(Journal, LinksAreNotFollowed) {
  Runs r;
  std::string victim = r.dir.put("victim", "KEEP\n");
  ASSERT_EQ(::symlink(victim.c_str(), r.path("MIRO.REC").c_str()), 0);
  EXPECT_EQ(r.run({r.deck}, "QUIT\n"), 1);
  EXPECT_EQ(r.dir.get("victim"), "KEEP\n");
}

TEST(Journal, LinesKeptInSpiteOfAConversionErrorAreReplayed) {
  // From a command file R cuts a value in error to its field and keeps the line (I ignores
  // it); the replay rebuilds it from its RC record. Input-mode lines longer than a command
  // line survive too.
  Runs r;
  std::string cmds = r.dir.put("CMDS", "FR\nI XYZ 1\nN\nR ABC 2\nFR OFF\nTE C=&\nI\n" +
                                           std::string(100, 'a') + "&\n" + std::string(156, 'b') +
                                           "\n$$$\n");
  r.run({r.deck, cmds, "S=256"}, "");
  EXPECT_EQ(r.run({"-R"}, "FILE " + r.path("out") + "\n"), 0);
  EXPECT_EQ(r.dir.get("out"), "AB     2\n" + std::string(100, 'a') + std::string(156, 'b') +
                                  "\nL2\nL3\n");
}
