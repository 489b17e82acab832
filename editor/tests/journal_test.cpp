// The recovery journal and backup copy: what a run writes, and what recovery rebuilds from
// them, including torn and corrupt journals and a journal left by an unfinished edit.
#include <gtest/gtest.h>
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
  int run(const std::vector<std::string>& words, const std::string& script) {
    ::setenv("KORSUP", dir.path.c_str(), 1);
    miro::ScriptKeys keys(script);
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
  EXPECT_EQ(r.run({"-R"}, "FILE\n"), 0);
  EXPECT_EQ(r.dir.get("fresh"), "ONE\nTWO\n");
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
