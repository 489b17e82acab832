// The command loop: input sources, empty-line repetition, prefixes and keyword handling,
// the command table, X/Y strings, the "=" status command, keyboard lines and the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tests/session.h"

using namespace miro;
using miro_test::Session;

namespace {

struct Seen {
  std::string routine;
  std::string line;  // up to its last non-blank
  int direction;
  bool reverse, verify_now, flag;
};

void record(Session& s, std::vector<Seen>& seen) {
  s.ed->intercept = [&seen](Editor& ed, std::string_view r, bool flag) {
    seen.push_back({std::string(r), ed.cmd.line.substr(0, size_t(lnblnk(ed.cmd.line))),
                    ed.flg.direction, ed.flg.reverse, ed.flg.verify_now, flag});
    return true;  // the command itself is not run
  };
}

}  // namespace

TEST(CommandLoop, PrefixesKeywordsAndRepeat) {
  Session s;
  std::string deck = s.dir.put("deck", "T1 A\nT2 B\n");
  std::vector<Seen> seen;
  record(s, seen);
  int rc = s.run({deck}, "\nde3\n-f abc\n.ty\nty\n3\nqqq\n\nle /a/\nTYPE 2\nQUIT\n");
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0].routine, "CMNEXT");  // an empty first line moves to the next line
  EXPECT_EQ(seen[0].line, "N");
  EXPECT_EQ(seen[1].routine, "CMDELT");
  EXPECT_EQ(seen[1].line, "DE 3");  // a blank between keyword and digit
  EXPECT_EQ(seen[2].routine, "CMFIND");
  EXPECT_EQ(seen[2].line, "F abc");
  EXPECT_EQ(seen[2].direction, -1);
  EXPECT_TRUE(seen[2].reverse);
  EXPECT_FALSE(seen[2].flag);
  EXPECT_EQ(seen[3].routine, "CMTYPE");
  EXPECT_FALSE(seen[3].verify_now);  // "." inverts verify for this command only
  EXPECT_TRUE(seen[4].verify_now);
  EXPECT_EQ(seen[4].direction, 1);
  EXPECT_EQ(seen[5].routine, "CMLOCT");
  EXPECT_TRUE(seen[5].flag);  // LE: lines not containing
  EXPECT_EQ(seen[6].line, "TYPE 2");
  EXPECT_TRUE(s.shows("COMMAND MUST BEGIN IN COLUMN 1"));
  int unknown = 0;
  for (const auto& l : s.lines()) unknown += l == "QQQ???";
  EXPECT_EQ(unknown, 2);  // the empty line repeated the unknown command
  EXPECT_TRUE(s.shows("OK"));
  // Every line read goes to the journal after the header, the empty one as repeated.
  std::string jrn = s.dir.get("MIRO.REC");
  EXPECT_EQ(jrn.rfind("OLD\n 80\n" + deck + "\n", 0), 0u);
  EXPECT_NE(jrn.find("\nN\nde3\n-f abc\n.ty\nty\n3\nqqq\nqqq\nle /a/\nTYPE 2\nQUIT\n"),
            std::string::npos);
}

TEST(CommandLoop, XAndYStrings) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  std::vector<Seen> seen;
  record(s, seen);
  s.run({deck},
        "X2 /ty/n 2/\n=X2\nX2\nx2 3\nX3 /X2/\nX4\nX /\nX9 /TY/\nY /PL/\nY\nQUIT\n");
  // X2 defined (not run), run once, then three times: 2 + 6 commands; then Y once.
  s.ed->intercept = nullptr;
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[0].routine, "CMTYPE");
  EXPECT_EQ(seen[0].line, "TY");  // the keyword is upper-cased like a typed one
  EXPECT_EQ(seen[1].routine, "CMNEXT");
  EXPECT_EQ(seen[1].line, "N 2");
  for (size_t i = 2; i < 8; ++i) EXPECT_EQ(seen[i].routine, i % 2 == 0 ? "CMTYPE" : "CMNEXT");
  EXPECT_EQ(seen[8].routine, "CMPLIN");
  EXPECT_TRUE(s.shows(" /ty/n 2/"));
  EXPECT_TRUE(s.shows("RECURSION NOT ALLOWED"));
  EXPECT_TRUE(s.shows("COMMAND NOT DEFINED"));
  EXPECT_TRUE(s.shows("NO COMMANDS FOUND FOLLOWING DELIMITER"));
  EXPECT_TRUE(s.shows("ILLEGAL COMMAND!"));
}

TEST(CommandLoop, StarRepeatsUntilAFailureClearsTheFlags) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  int calls = 0;
  s.ed->intercept = [&calls](Editor& ed, std::string_view, bool) {
    if (++calls == 5) stop_xy(ed);  // as a search that finds nothing does
    return true;
  };
  s.run({deck}, "X /N/\nX *\nQUIT\n");
  EXPECT_EQ(calls, 5);
  EXPECT_TRUE(s.shows("OK"));
}

TEST(CommandLoop, StatusAndShortMemory) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  s.run({deck, "S=100"}, "=\n=x\n=Q\n=X7\n=T\n= A\nQUIT\n");
  EXPECT_TRUE(s.shows("MIRO: Version 4.5.3         "));
  EXPECT_TRUE(s.shows("In-core limit of   1200 lines"));
  EXPECT_TRUE(s.shows("Remainder uses spill files"));
  EXPECT_TRUE(s.shows("NO SHORT MEMORY DEFINED"));
  EXPECT_TRUE(s.shows("NO TABS SET"));
  int invalid = 0;
  for (const auto& l : s.lines()) invalid += l == "INVALID SHORT MEMORY COMMAND";
  EXPECT_EQ(invalid, 2);
  s.ed->mem.text[kSlotA] = "/OLD/NEW/";
  s.ed->mem.defined[kSlotA] = true;
  s.ed->cmd.line = padded("=A", kCmdLen);
  s.ed->tab.tabs_set = true;
  CMSTAT(*s.ed, false);
  s.ed->cmd.line = padded("=T", kCmdLen);
  CMSTAT(*s.ed, false);
  EXPECT_TRUE(s.shows(" /OLD/NEW/"));
  EXPECT_TRUE(s.shows(" 8 TABS set at cols:   1   7  10  13  16  19  22  73"));
  EXPECT_TRUE(s.shows("Justify is OFF"));
}

TEST(CommandLoop, CommandFileEndingInFullScreen) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  std::string cmds = s.dir.put("cmds", "TY\nFS\nN\r\nFS");
  std::vector<Seen> seen;
  record(s, seen);
  s.run({deck, cmds}, "QUIT\n");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].routine, "CMTYPE");
  EXPECT_EQ(seen[1].routine, "CMNEXT");  // FS inside the file is skipped
  EXPECT_EQ(seen[2].routine, "CMFULL");  // the last line FS starts the full screen
  EXPECT_TRUE(s.shows("E>TY"));
  EXPECT_TRUE(s.shows("E>N"));
  EXPECT_EQ(s.status, 0);
}

TEST(CommandLoop, FileSaveAndQuitWords) {
  Session s;
  std::string deck = s.dir.put("deck", "A\nB\n");
  s.run({deck}, "FI\nSA\nSAVE " + s.dir.path + "/out1\nSAVES " + s.dir.path +
                    "/out2\nFILE\n");
  EXPECT_TRUE(s.shows("The FILE command requires the 4 character word FILE"));
  EXPECT_TRUE(s.shows("The SAVE command requires the 4 character word SAVE"));
  EXPECT_EQ(s.dir.get("out1"), "A\nB\n");
  EXPECT_EQ(s.dir.get("out2"), "A\nB\n");
  EXPECT_EQ(s.status, 0);
  // FILE without a name writes the last name given (SAVE named out2).
  int edited = 0;
  for (const auto& l : s.lines()) edited += l == "FILE EDITED: " + s.dir.path + "/out2";
  EXPECT_EQ(edited, 2);
  EXPECT_EQ(s.dir.get("deck"), "A\nB\n");
}

TEST(CommandLoop, ReplayModeSkipsFileQuitAndShell) {
  Session s;
  s.ed->flg.replay = true;
  s.ed->cmd.line = padded("QUIT", kCmdLen);
  dispatch(*s.ed);
  s.ed->cmd.line = padded("FILE x", kCmdLen);
  dispatch(*s.ed);
  s.ed->cmd.line = padded("DOS", kCmdLen);
  dispatch(*s.ed);
  s.ed->cmd.line = padded("JC", kCmdLen);
  dispatch(*s.ed);
  EXPECT_EQ(s.out.str(), "");
}

TEST(KeyboardLine, EditingKeys) {
  Session s;
  std::vector<Seen> seen;
  std::string deck = s.dir.put("deck", "A\n");
  record(s, seen);
  std::string script = "TZ\bY\n";         // backspace
  script += "AB\x1bTY\n";                 // Escape starts the line again
  script += std::string("\0;", 2);        // F1 at the start of a line is HELP
  script += "T\x01Y\n";                   // control characters are dropped
  script += "\bTY\n";                     // backspace on an empty line: "!" and again
  script += "QUIT\n";
  s.run({deck}, script);
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].line, "TY");
  EXPECT_EQ(seen[1].line, "TY");
  EXPECT_EQ(seen[2].routine, "CMHELP");
  EXPECT_EQ(seen[2].line, "HELP");
  EXPECT_EQ(seen[3].line, "TY");
  EXPECT_EQ(seen[4].line, "TY");
  EXPECT_NE(s.out.str().find("AB!\n"), std::string::npos);
}

TEST(KeyboardLine, FullLineEndsAtTheNextKey) {
  Session s;
  std::string line;
  s.keys.push("ABCDEFG");
  s.ed->cmd.prompt = "?";
  EXPECT_EQ(KBDLIN(*s.ed, line, 5), 5);
  EXPECT_EQ(line, "ABCDE");
  EXPECT_EQ(KBDLIN(*s.ed, line, 5), 1);  // "F" ended the first line; "G" then the input
  EXPECT_EQ(line, "G    ");
  EXPECT_EQ(KBDLIN(*s.ed, line, 5), -1);
}

TEST(CommandLoop, EndOfInputEndsWithoutWriting) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  EXPECT_EQ(s.run({deck}, "TY\n"), 1);
  EXPECT_TRUE(s.shows(" END OF INPUT - THE FILE WAS NOT WRITTEN (MIRO.REC KEEPS THE EDIT)"));
  EXPECT_EQ(s.dir.get("deck"), "A\n");
}

TEST(CommandLoop, ShellEscape) {
  Session s;
  std::string deck = s.dir.put("deck", "A\n");
  ::setenv("SHELL", "/bin/true", 1);
  ::setenv("PROMPT", "$P$G", 1);
  s.run({deck}, "DOS\nJC\nQUIT\n");
  int back = 0;
  for (const auto& l : s.lines()) back += l == "==> RETURN FROM DOS TO MIRO";
  EXPECT_EQ(back, 2);
  EXPECT_TRUE(s.shows(" TYPE \"EXIT\" TO RETURN TO MIRO"));
  EXPECT_STREQ(::getenv("PROMPT"), "$P$G");
  ::setenv("SHELL", "/nonexistent/shell", 1);
  s.ed->cmd.line = padded("JC", kCmdLen);
  dispatch(*s.ed);
  EXPECT_TRUE(s.shows(" UNABLE TO ENTER DOS"));
  ::unsetenv("SHELL");
}

TEST(StartUp, CommandLineWords) {
  struct Case {
    std::vector<std::string> words;
    std::string file, second, third, help;
    bool recovery, fs;
  } cases[] = {
      {{"/home/u/deck.dat", "MIRO.TRM"}, "/home/u/deck.dat", "MIRO.TRM", "", "", false, false},
      {{"Deck", "/F", "s=100"}, "Deck", "s=100", "", "", false, true},
      {{"/r"}, "", "", "", "", true, false},
      {{"d", "/HP:KORW", "c", "S=90"}, "d", "c", "S=90", "HP KORW", false, false},
      {{"/hx/y:z"}, "/hx/y:z", "", "", "", false, false},
  };
  for (const Case& c : cases) {
    Session s;
    GETFNM(*s.ed, c.words);
    EXPECT_EQ(s.ed->fil.edited, c.file);
    EXPECT_EQ(s.ed->fil.second, c.second);
    EXPECT_EQ(s.ed->fil.third, c.third);
    EXPECT_EQ(s.ed->cmd.startup_help.substr(0, c.help.size()), c.help);
    if (c.help.empty()) {
      EXPECT_TRUE(s.ed->cmd.startup_help.empty());
    }
    EXPECT_EQ(s.ed->fil.recovery, c.recovery);
    EXPECT_EQ(s.ed->flg.fsperm, c.fs);
  }
}

TEST(StartUp, PromptedNameAndFailures) {
  {
    Session s;
    std::string deck = s.dir.put("deck", "A\n");
    s.run({}, deck + "\nQUIT\n");
    EXPECT_TRUE(s.shows(" (FILE NAME CAN BE ENTERED ON EXECUTION LINE)"));
    EXPECT_TRUE(s.shows("     1 Lines read"));
  }
  {
    Session s;
    EXPECT_EQ(s.run({}, "\n"), 1);
    EXPECT_TRUE(s.shows("** NO FILE NAME SPECIFIED, TYPE:  "));
  }
  {
    Session s;
    EXPECT_EQ(s.run({s.dir.path + "/d", s.dir.path + "/nocmds"}, ""), 1);
    EXPECT_TRUE(s.shows("UNABLE TO OPEN COMMAND INPUT FILE: " + s.dir.path + "/nocmds"));
  }
  {
    Session s;
    EXPECT_EQ(s.run({s.dir.path + "/d", "S=1X"}, ""), 1);
    EXPECT_TRUE(s.shows("ILLEGAL RECORD LENGTH SPECIFIED"));
  }
  {
    Session s;
    EXPECT_EQ(s.run({s.dir.path + "/d", "S=300"}, ""), 1);
    EXPECT_TRUE(s.shows("MAXIMUM RECORD LENGTH IS    256"));
  }
  {
    Session s;
    s.run({s.dir.path + "/newdeck", "S=0"}, "QUIT\n");
    EXPECT_TRUE(s.shows("Line length set to 132 characters  "));
    EXPECT_TRUE(s.shows("New File"));
  }
  {
    Session s;
    EXPECT_EQ(s.run({s.dir.path}, ""), 1);  // a directory is no file to edit
    EXPECT_TRUE(s.shows("UNABLE TO OPEN FILE SPECIFED: " + s.dir.path));
  }
}

TEST(Recovery, JournalReplayedWithoutSideEffects) {
  Session first;
  std::string deck = first.dir.put("deck", "A\nB\n");
  std::vector<std::string> journal_at_dispatch;
  first.ed->intercept = [&](Editor&, std::string_view, bool) {
    journal_at_dispatch.push_back(first.dir.get("MIRO.REC"));
    return true;
  };
  first.run({deck}, "TY\nSAVE " + first.dir.path + "/saved\n");  // then the input ends
  ASSERT_EQ(journal_at_dispatch.size(), 1u);
  // Written at once: the line is in the journal when its command runs.
  EXPECT_EQ(journal_at_dispatch[0].rfind("OLD\n 80\n" + deck + "\n", 0), 0u);
  EXPECT_EQ(journal_at_dispatch[0].substr(journal_at_dispatch[0].size() - 4), "\nTY\n");
  std::remove((first.dir.path + "/saved").c_str());
  first.dir.put("deck", "CHANGED SINCE\n");  // the text comes from the backup copy

  // A second editor in the same accessory directory recovers.
  miro::ScriptKeys keys("=\nQUIT\n");
  std::ostringstream out;
  Editor ed(keys, out);
  try {
    EDMAIN(ed, {"-R"});
  } catch (const kor::ProgramStop& s) {
    EXPECT_EQ(s.status, 0);
  }
  std::string shown = out.str();
  EXPECT_NE(shown.find(" Recovery Processing...\n"), std::string::npos);
  EXPECT_NE(shown.find("Recovery Complete"), std::string::npos);
  EXPECT_EQ(shown.find("LINES WRITTEN"), std::string::npos);  // SAVE not run again
  EXPECT_EQ(ed.fil.edited, deck);
  EXPECT_EQ(first.dir.get("saved"), "");
  ed.store.access = ed.store.next(kHead);
  std::string t;
  ed.store.GETLIN(t);
  EXPECT_EQ(t.substr(0, 2), "A ");
  // The run goes on appending to the same journal.
  EXPECT_NE(first.dir.get("MIRO.REC").find("\nTY\nSAVE " + first.dir.path + "/saved\n=\nQUIT\n"),
            std::string::npos);
}
