// Help files, help programs and cards, record help on deck lines, help variables; the
// accessory directory, MIRO.TRM and the colour dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/help.h"
#include "editor/tests/session.h"
#include "editor/trm.h"

using namespace miro;
using miro_test::Session;
using miro_test::slurp;
using miro_test::TempDir;

namespace {

// A tagged file built the way the shipped ones are.
std::string tagged(const std::vector<std::pair<std::string, std::vector<std::string>>>& blocks,
                   const std::string& end = "$$$$") {
  // Builds the header line, which gives the length of the end mark and the mark itself. With the
  // default mark it is "**TEST ** 4  $$$$" plus a newline, 18 bytes.
  char h[80];
  std::snprintf(h, sizeof h, "**TEST **%2d  %s\n", int(end.size()), end.c_str());
  std::string header = h;
  // Offsets in the index are absolute, so the index size must be known before any entry is
  // written. An entry is exactly 20 bytes (8 for the tag, 5 blanks, 6 digits, newline), which
  // holds only for tags of at most 8 characters. The closing mark line adds end.size() + 1.
  size_t index_len = header.size() + blocks.size() * 20 + end.size() + 1;
  std::string index, body;
  // Positions count from 1. With one block and the default mark the index ends at byte 18 + 20 + 5
  // = 43, so the first text line starts at position 44.
  size_t pos = index_len + 1;
  for (const auto& [tag, lines] : blocks) {
    char l[32];
    std::snprintf(l, sizeof l, "%-8s     %6zu\n", tag.c_str(), pos);
    index += l;
    std::string text;
    for (const auto& x : lines) text += x + "\n";
    text += end + "\n";
    body += text;
    // The size includes the block's own end line, so the next tag points just past it. A change to
    // the block text must stay ahead of this sum, or later offsets drift.
    pos += text.size();
  }
  return header + index + end + "\n" + body;
}

// An Editor without the start-up sequence: the constructor sets the few paths that the help code
// reads, and tests call the help functions directly. The member order matters, because ed is built
// on keys and out and so must be declared after them and destroyed before them.
struct Help {
  TempDir dir;
  ScriptKeys keys;
  std::ostringstream out;
  Editor ed{keys, out};
  Help() {
    ed.store.setup(80);
    ed.fil.accdir = dir.path + "/";
    ed.fil.hlp = dir.path + "/MIRO.HLP";
    ed.fil.hpg = dir.path + "/MIRO.HPG";
  }
  // Copies the real data files into the temporary directory, so the tests read the shipped
  // contents while their own writes stay out of the source tree.
  void shipped() {
    for (const char* f : {"MIRO.HLP", "MIRO.HPG", "KORW.HCD"})
      dir.put(f, slurp(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f));
  }
  // Registers a single program, TEST, whose cards are the given text. A second call overwrites
  // both files, which lets a test load a good card file and then a bad one in the same editor.
  void program(const std::string& cards_text) {
    dir.put("MIRO.HPG", "PROGRAM   TEST      CARDS     TEST.HCD\n");
    dir.put("TEST.HCD", cards_text);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> r;
    std::stringstream s(out.str());
    for (std::string l; std::getline(s, l);) r.push_back(l);
    return r;
  }
  // Searches everything printed since the fixture was built. The output is not cleared between
  // calls, so a match does not tell which call printed the message.
  bool said(const std::string& t) const { return out.str().find(t) != std::string::npos; }
};

std::string trim(std::string s) {
  // For a string of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

}  // namespace

TEST(RecordHelp, ShippedCardsShowTheFieldsOfX1GrAndJ1) {
  Help h;
  h.shipped();
  // Starts at a value other than the expected 0, so a load that never sets the status fails the
  // test.
  int st = -1;
  LODHPG(h.ed, "KORW", st);
  ASSERT_EQ(st, 0) << h.out.str();
  struct Case {
    const char* line;
    const char* desc;
    int col;
    const char* tag;
    const char* hv;
  } cases[] = {
      {"X1     1.0      12", "X1 SECNO NUMST   STCHL   STCHR   XLOBL   XLOBR   XLCH    PXSECR  PXSECE  IPLOT", 12,
       "X12", "NUMST"},
      {"GR     100       0", "GR EL1   STA1    EL2     STA2    EL3     STA3    EL4     STA4    EL5     STA5", 5,
       "GR1", "EL1"},
      {"J1       0       1", "J1ICHECK INQ     NINV    IDIR    STRT    METRIC  HVINS   Q       WSEL    FQ", 60,
       "J18", "Discharge."},
  };
  // The help tag is the record id followed by the field number under the cursor. Field 1 covers
  // columns 3-8 and later fields are 8 wide from column 9, so column 12 of X1 lies in field 2
  // (X12) and column 60 of J1 in field 8, columns 57-64 (J18).
  for (const Case& c : cases) {
    Screen s;
    EXPECT_TRUE(CRDHLP(h.ed, padded(c.line, 80), c.col, s, 22, 0x1f));
    EXPECT_EQ(trim(s.row_text(22)), c.desc);
    // Row 22 was passed as the first help row; the card's template goes on the row below it, with
    // T over the id and N or n over numeric fields.
    EXPECT_EQ(s.row_text(23).substr(0, 10), "TTNNNNNNnn");
    EXPECT_EQ(s.at(22, 0).attr, 0x1f);
    EXPECT_TRUE(h.ed.tab.data_justify) << "numeric field under the cursor";
    EXPECT_EQ(hv_tag(h.ed, c.line, c.col), c.tag);
    std::vector<std::string> block;
    EXPECT_EQ(HPGFIL(h.ed, c.tag, block), 0);
    ASSERT_FALSE(block.empty());
    std::string all;
    for (const auto& l : block) all += l + "\n";
    EXPECT_NE(all.find(c.hv), std::string::npos) << all;
  }
  // The same id again repaints nothing; the id column turns data justify off.
  Screen s;
  // Column 1 lies in the record id, so the flag left true by the loop's last case has to drop,
  // even though that case was also a J1 record.
  CRDHLP(h.ed, padded("J1", 80), 1, s, 22, 0x1f);
  EXPECT_FALSE(h.ed.tab.data_justify);
  EXPECT_FALSE(CRDHLP(h.ed, padded("J1", 80), 1, s, 22, 0x1f));
  // A title line uses the text layout: columns 3-80 one field.
  CRDHLP(h.ed, padded("T1 A TITLE", 80), 40, s, 22, 0x1f);
  const TABTYPE& t = h.ed.tab.type[size_t(h.ed.tab.current_type)];
  // The last entry is not a field but the column after the end of the 80-column line, so a field's
  // width is the next start minus its own.
  EXPECT_EQ(t.starts, (std::vector<int>{1, 3, 81}));
  // The record id is taken from the line handed in, whatever the screen shows.
  VIDSTA(s, "GR", 0x07, 2, 22, 0);
  CRDHLP(h.ed, padded("X2", 80), 1, s, 22, 0x1f);
  EXPECT_EQ(s.row_text(22).substr(0, 9), "X2 QNEW  ");
}

TEST(RecordHelp, EveryTagOfTheShippedFilesIsReadable) {
  Help h;
  h.shipped();
  HELPDATA& hd = h.ed.ext<HELPDATA>();
  ASSERT_EQ(tag_index(h.ed, hd.hlp, h.ed.fil.hlp, "MIRO HELP FILE"), kTagOk);
  // The loop holds references into hd.hlp.tags while HLPFIL runs, so HLPFIL must not rebuild that
  // list for a file that is already indexed.
  for (const std::string& tag : hd.hlp.tags) {
    std::vector<std::string> l;
    EXPECT_EQ(HLPFIL(h.ed, tag, l), 0) << tag;
    EXPECT_FALSE(l.empty()) << tag;
  }
  TagFile cards;
  ASSERT_EQ(tag_index(h.ed, cards, h.dir.path + "/KORW.HCD", "HELP CARDS FILE"), kTagOk);
  // Guards the loop below, which would pass without checking anything if the index came back empty
  // or cut short.
  EXPECT_GT(cards.tags.size(), 200u);
  for (const std::string& tag : cards.tags) {
    std::vector<std::string> l;
    ASSERT_EQ(tag_block(h.ed, cards, tag, l), 0) << tag;
    ASSERT_FALSE(l.empty()) << tag;
    // A card block must begin with the same two-character record id as its tag, which catches an
    // index offset that points into a neighbouring block. The <CID> list and tags starting with an
    // asterisk do not follow that pattern and are exempt.
    if (trim(tag) != "<CID>" && tag.substr(0, 1) != "*") {
      EXPECT_EQ(l[0].substr(0, 2), tag.substr(0, 2)) << "block of " << tag << " starts " << l[0];
    }
  }
}

TEST(RecordHelp, TaggedFileStates) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"missing", "", "THE MIRO HELP FILE **** NOT AVAILABLE"},
      {"header", "** BAD HEADER\nINDEX         40\n$$$$\n", "THE MIRO HELP FILE CORRUPTED"},
      {"eof", "**TEST ** 4  $$$$\nINDEX             40\n", "THE MIRO HELP FILE END OF FILE"},
      {"tags", "", "# OF TAGS EXCEEDS LIMIT****"},
  };
  // The reference is not const because the "tags" case gets its text here: 901 blocks, one over
  // the limit. "missing" also starts with empty text but keeps it, so no file is written for it.
  for (Case& c : cases) {
    Help h;
    if (std::string(c.name) == "tags") {
      std::vector<std::pair<std::string, std::vector<std::string>>> b;
      for (int i = 0; i < 901; ++i) b.push_back({"T" + std::to_string(i), {"x"}});
      c.text = tagged(b);
    }
    if (!c.text.empty()) h.dir.put("MIRO.HLP", c.text);
    std::vector<std::string> l;
    // -2 means the file itself could not be used; a good file that lacks the tag gives -1, as the
    // last check of this test shows.
    EXPECT_EQ(HLPFIL(h.ed, "INDEX", l), -2) << c.name;
    EXPECT_TRUE(h.said(c.message)) << c.name << ": " << h.out.str();
  }
  // 900 tags are taken.
  Help h;
  std::vector<std::pair<std::string, std::vector<std::string>>> b;
  for (int i = 0; i < 900; ++i) b.push_back({"T" + std::to_string(i), {"TEXT " + std::to_string(i)}});
  h.dir.put("MIRO.HLP", tagged(b));
  std::vector<std::string> l;
  // The lower-case name finds tag T899, so the lookup ignores case. It is also the last of the 900
  // entries, so the whole index must have been read.
  EXPECT_EQ(HLPFIL(h.ed, "t899", l), 0);
  EXPECT_EQ(l, std::vector<std::string>{"TEXT 899"});
  EXPECT_EQ(HLPFIL(h.ed, "NONE", l), -1);
}

TEST(RecordHelp, CardLayouts) {
  const std::string tmplA = "TTNNNNNNnnnnnnnnAAAAAAAA";
  const std::string tmplB = "TTaaaaaaaaaaNNNN";
  {
    Help h;  // no <<FORMAT>>: every card uses the default layout
    h.program(tagged({{"<CID>", {"AA FIELDS OF AA", "BB FIELDS OF BB"}}}));
    int st = -1;
    LODHPG(h.ed, "test", st);
    ASSERT_EQ(st, 0);
    HELPDATA& hd = h.ed.ext<HELPDATA>();
    ASSERT_EQ(hd.table.size(), 2u);
    // Type 2 is the default layout; templates read from a card file are numbered from 3 upward, as
    // the next block shows.
    for (const CARD& c : hd.table) EXPECT_EQ(c.type, 2);
    EXPECT_EQ(h.ed.tab.type[2].starts, (std::vector<int>{1, 3, 9, 17, 25, 33, 41, 49, 57, 65, 73, 81}));
  }
  {
    Help h;  // two templates: the cards before the second use the first
    h.program(tagged({{"<CID>", {"<<FORMAT>>", tmplA, "AA ONE", "BB TWO", "<<FORMAT>>", tmplB, "CC THREE"}}}));
    int st = -1;
    LODHPG(h.ed, "TEST", st);
    ASSERT_EQ(st, 0);
    HELPDATA& hd = h.ed.ext<HELPDATA>();
    ASSERT_EQ(hd.table.size(), 3u);
    EXPECT_EQ(hd.table[0].type, 3);
    EXPECT_EQ(hd.table[1].type, 3);
    EXPECT_EQ(hd.table[2].type, 4);
    EXPECT_EQ(h.ed.tab.type[3].starts, (std::vector<int>{1, 3, 9, 17, 25, 81}));
    // One code per field of the first template: T gives 1, N and n give 3, A gives 2, and the
    // blank rest of the line gives 0. The switch from N to n starts a new field at column 9
    // although both are numeric.
    EXPECT_EQ(h.ed.tab.type[3].types, (std::vector<int>{1, 3, 3, 2, 0}));
    // The second template has ten a's in columns 3-12 and four N's in 13-16, so the unused rest
    // begins at 17.
    EXPECT_EQ(h.ed.tab.type[4].starts, (std::vector<int>{1, 3, 13, 17, 81}));
    // An unknown id shows the first card.
    EXPECT_EQ(find_card(h.ed, "ZZ").id, "AA");
    Screen s;
    CRDHLP(h.ed, padded("ZZ 1", 80), 1, s, 22, 0x1f);
    EXPECT_EQ(trim(s.row_text(22)), "AA ONE");
  }
  {
    Help h;  // more tab types than 15: refused with a message, the cards in force stay
    h.program(tagged({{"<CID>", {"<<FORMAT>>", tmplA, "AA ONE"}}}));
    int st = -1;
    LODHPG(h.ed, "TEST", st);
    ASSERT_EQ(st, 0);
    std::vector<std::string> cid;
    // Counting from 3 as above, fourteen templates would reach type 16, one past the limit.
    for (int i = 0; i < 14; ++i) {
      cid.push_back("<<FORMAT>>");
      cid.push_back(tmplB);
      cid.push_back("C" + std::string(1, char('A' + i)) + " CARD");
    }
    h.program(tagged({{"<CID>", cid}}));
    LODHPG(h.ed, "TEST", st);
    EXPECT_EQ(st, 4);
    EXPECT_TRUE(h.said("TAB TYPES EXCEEDS MAX"));
    // A refused load must leave the earlier table whole: still the single card AA, with none of
    // the new ids mixed in.
    EXPECT_EQ(h.ed.ext<HELPDATA>().table.size(), 1u);
    EXPECT_EQ(h.ed.ext<HELPDATA>().table[0].id, "AA");
  }
  {
    Help h;  // more than 150 cards: the first 150 are used
    std::vector<std::string> cid;
    // Gives distinct two-letter ids: 0 is AA, 25 is AZ, 26 is BA and 159 is GD. The card at index
    // 149, FT, is the last one within the limit.
    for (int i = 0; i < 160; ++i) cid.push_back(std::string(1, char('A' + i / 26 % 26)) + char('A' + i % 26) + " CARD");
    h.program(tagged({{"<CID>", cid}}));
    int st = -1;
    LODHPG(h.ed, "TEST", st);
    // Too many cards is only a warning, so the status stays 0, unlike the 4 returned for too many
    // tab types.
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(h.said("Too many cards for HELP PROGRAM: max used"));
    EXPECT_EQ(h.ed.ext<HELPDATA>().table.size(), 150u);
  }
  {
    Help h;  // no cards: the default card
    // The <CID> tag exists but its block has no lines, so this tests an empty list rather than a
    // missing tag. The load still succeeds.
    h.program(tagged({{"<CID>", {}}}));
    int st = -1;
    LODHPG(h.ed, "TEST", st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(h.said("No HELP CARDS available - DEFAULT USED"));
    EXPECT_EQ(trim(find_card(h.ed, "X1").desc),
              "ID FLD1  FIELD2  FIELD3  FIELD4  FIELD5  FIELD6  FIELD7  FIELD8  FIELD9  FIELD10");
  }
}

TEST(RecordHelp, ShippedHelpNamesEveryTopicItListsAndSaysWhatInputModeDoes) {
  Help h;
  h.shipped();
  std::vector<std::string> index, input;
  ASSERT_EQ(HLPFIL(h.ed, "INDEX", index), 0);
  // The topic names of the index: the upper-case words of its indented list.
  for (const std::string& l : index) {
    // rfind with start position 0 can match only at the beginning, so this skips lines that are
    // not indented by three blanks.
    if (l.rfind("   ", 0) != 0) continue;
    std::istringstream words(l);
    for (std::string w; words >> w;) {
      std::vector<std::string> block;
      EXPECT_EQ(HLPFIL(h.ed, w, block), 0) << w;
    }
  }
  ASSERT_EQ(HLPFIL(h.ed, "INPUT", input), 0);
  std::string text;
  // Trailing blanks are cut before the lines are joined, because the phrase searched for below
  // runs across a line break and would not match if padding stood before the newline.
  for (const std::string& l : input) text += l.substr(0, size_t(lnblnk(l))) + "\n";
  EXPECT_NE(text.find("a line $$$ ends input mode (an empty line is inserted\n as a blank line)"),
            std::string::npos) << text;
  EXPECT_EQ(text.find("an empty line ends"), std::string::npos);
  // What the editor does with them.
  Session s;
  std::string deck = s.dir.put("deck.dat", "A\n");
  // The empty line between B and C must arrive in the deck as a blank line, and only $$$ ends the
  // input. The inserted lines land ahead of A.
  EXPECT_EQ(s.run({deck}, "I\nB\n\nC\n$$$\nFILE\n"), 0);
  EXPECT_EQ(s.dir.get("deck.dat"), "B\n\nC\nA\n");
}

TEST(HelpCommands, HpHelpAndHv) {
  Session s;
  for (const char* f : {"MIRO.HLP", "KORW.HCD"})
    s.dir.put(f, slurp(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f));
  // LOST is listed but its card file is not created, which separates "program known, cards
  // unreadable" from NOPE, a program that is not listed at all.
  s.dir.put("MIRO.HPG",
            "PROGRAM   KORW      CARDS     KORW.HCD\nPROGRAM   LOST      CARDS     LOST.HCD\n");
  std::vector<std::pair<std::string, std::vector<std::string>>> topics;
  std::vector<std::string> longtext;
  for (int i = 1; i <= 30; ++i) longtext.push_back(" LONG LINE " + std::to_string(i));
  std::string hlp = slurp(s.dir.path + "/MIRO.HLP");
  s.dir.put("MIRO.HLP", tagged({{"INDEX", {" THE INDEX"}}, {"LONG", longtext}}));
  std::string deck = s.dir.put("deck.dat", "X1     1.0       3\n");
  // HV X12 is sent twice, before and after the cards are loaded, to get both the refusal and the
  // field text. In "q?nothing" the q answers the page prompt as a single key, and the rest of the
  // line is then read as the next command, a help request for NOTHING.
  int rc = s.run({deck}, "HV X12\nHP ON\nHP NOPE\nHP LOST\nHP A B\nHP KORW\nHV X12\nHV NOTAG\n"
                         "HELP\nHELP LONG\nq?nothing\nQUIT\n");
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(s.shows("Help Program (HP) not set."));
  EXPECT_TRUE(s.shows("NO HELP CARDS AVAILABLE FOR PROGRAM NOPE"));
  EXPECT_TRUE(s.shows("HELP PROGRAM FILE NOT AVAILABLE: LOST"));
  EXPECT_TRUE(s.shows("Illegal use of HP command"));
  EXPECT_TRUE(s.shows("Help cards loaded"));
  EXPECT_TRUE(s.shows("X1 record, field 2 (columns 9-16): NUMST"));
  EXPECT_TRUE(s.shows("\" There is no Help Variable (HV) for: \"NOTAG"));
  EXPECT_TRUE(s.shows(" THE INDEX"));
  EXPECT_TRUE(s.shows(" LONG LINE 22"));
  EXPECT_TRUE(s.shows("   ---<< Press any key to continue, or \"Q\" to quit help >>---"));
  EXPECT_FALSE(s.shows(" LONG LINE 23"));  // Q ended the help
  EXPECT_TRUE(s.shows("\" THERE IS NO HELP FOR \"NOTHING"));
  // "HP ON" before any cards were loaded did nothing.
  EXPECT_FALSE(s.shows("Data Justification turned ON"));
}

TEST(Trm, FindingTheAccessoryDirectory) {
  TempDir d;
  ::mkdir((d.path + "/sup").c_str(), 0700);
  ::mkdir((d.path + "/KOREXE").c_str(), 0700);
  ::mkdir((d.path + "/KOREXE/SUP").c_str(), 0700);
  ::mkdir((d.path + "/KOREXE/BIN").c_str(), 0700);
  d.put("sup/MIRO.TRM", "x");
  d.put("KOREXE/SUP/MIRO.HLP", "x");
  d.put("KOREXE/BIN/MIRO.HLP", "x");
  d.put("KOREXE/BIN/MIRO.HPG", "x");
  std::string dir;
  // Begins at -1 so that the 0 expected for a file found nowhere must have been set by the call.
  int len = -1;
  ::setenv("KORSUP", (d.path + "/sup").c_str(), 1);  // written without the final slash
  // MIRO.TRM exists only in the KORSUP directory. The result gains the final slash that the
  // variable lacks, and len counts that slash.
  supdir_from("MIRO.TRM", d.path + "/KOREXE/BIN/miro", dir, len);
  EXPECT_EQ(dir, d.path + "/sup/");
  EXPECT_EQ(len, int(dir.size()));
  // This file is missing from KORSUP but present in both SUP and BIN under KOREXE, so the result
  // shows which of the two is tried first.
  supdir_from("MIRO.HLP", d.path + "/KOREXE/BIN/miro", dir, len);
  EXPECT_EQ(dir, d.path + "/KOREXE/SUP/");  // before the program's own directory
  supdir_from("MIRO.HPG", d.path + "/KOREXE/BIN/miro", dir, len);
  EXPECT_EQ(dir, d.path + "/KOREXE/BIN/");
  supdir_from("NOWHERE.XYZ", d.path + "/KOREXE/BIN/miro", dir, len);
  EXPECT_EQ(len, 0);
}

TEST(Trm, StartUpReadsDirectoryAndFullScreenMode) {
  Session s;
  TempDir acc;
  // The definition file sits in the session's directory but names another one, so the checks below
  // can tell the directory where it was found from the directory it selects.
  s.dir.put("MIRO.TRM", "** MIRO TERMINAL DEFINITION FILE **\nDIRECTORY " + acc.path +
                            "/\nCOLOR   0   0   0   0   0   0\nFS\n");
  std::string deck = s.dir.put("deck.dat", "A\n");
  s.run({deck}, "");
  // FS in MIRO.TRM: the editor went into full screen at once (its journal shows the
  // full screen's record of the current line when the keys ran out).
  EXPECT_NE(acc.get("MIRO.REC").find("RC G     2"), std::string::npos);
  EXPECT_EQ(s.ed->fil.accdir, acc.path + "/");
  EXPECT_EQ(s.ed->fil.rec, acc.path + "/MIRO.REC");
  EXPECT_EQ(s.ed->fil.hlp, acc.path + "/MIRO.HLP");
  EXPECT_FALSE(acc.get("MIRO.REC").empty());  // the journal went to the named directory

  Session bad;
  bad.dir.put("MIRO.TRM", "** MIRO TERMINAL DEFINITION FILE **\nDIRECTORY /tmp\n");
  std::string deck2 = bad.dir.put("deck.dat", "A\n");
  // A DIRECTORY without the final slash stops the start-up with status 1 instead of being
  // completed, unlike KORSUP, where the slash is added.
  EXPECT_EQ(bad.run({deck2}, ""), 1);
  EXPECT_TRUE(bad.shows("ILLEGAL DIRECTORY PROVIDED IN MIRO.TRM FILE"));
  EXPECT_TRUE(bad.shows("DIRECTORY MUST END WITH A SLASH (\\)"));
}

TEST(Trm, ColoursAndSetupDialog) {
  Help h;
  h.ed.fil.trm = h.dir.path + "/MIRO.TRM";
  h.dir.put("MIRO.TRM", "** MIRO TERMINAL DEFINITION FILE **\nDIRECTORY \nCOLOR   0   0   0   0   0   0\n");
  bool ok = false;
  TRMRED(h.ed, ok);
  EXPECT_TRUE(ok);
  COLORS& c = h.ed.ext<TRMST>().col;
  // Zeros in the COLOR line select the defaults. The six numbers are foreground and background
  // pairs for text, status and prompt, in that order.
  EXPECT_EQ(c.eff, (std::array<int, 6>{2, 2, 3, 1, 1, 3}));  // status 3 on 1, prompt 1 on 3
  EXPECT_EQ(c.status, fg_bits(3) + 16 * bg_bits(1));
  EXPECT_EQ(c.prompt, fg_bits(1) + 16 * bg_bits(3));
  // Adding 8 sets the intensity bit of the foreground in a PC text attribute, so highlighted text
  // keeps its colours and only gets brighter.
  EXPECT_EQ(c.text_hi, c.text + 8);

  // F fifteen times brings the foreground back; B once moves the background; P makes the
  // full screen permanent; the file is rewritten.
  h.keys.push("C" + std::string(15, 'F') + "b\rp\r");
  Screen s;
  PCSETU(h.ed, s, [] {});
  EXPECT_EQ(c.eff[0], 2);
  EXPECT_EQ(c.eff[1], 3);
  EXPECT_TRUE(h.ed.flg.fsperm);
  // The colours are written as the values in force, 2 3 3 1 1 3, not as the zeros that were read,
  // and the blank DIRECTORY is filled with the current accessory directory.
  EXPECT_EQ(h.dir.get("MIRO.TRM"), "** MIRO TERMINAL DEFINITION FILE **\nDIRECTORY " + h.dir.path +
                                       "/\nCOLOR   2   3   3   1   1   3\nFS\n");
}

TEST(Trm, SetupMovesTheAccessoryDirectory) {
  Help h;
  TempDir to;
  h.ed.fil.trm = h.dir.path + "/MIRO.TRM";
  h.ed.fil.rec = h.dir.path + "/MIRO.REC";
  h.ed.fil.bup = h.dir.path + "/MIRO.BUP";
  h.dir.put("MIRO.BUP", "A\n");
  int st = 0;
  // The fixture does not open a journal, so it is created here. The record OLD gives the move
  // something to carry over.
  DOSCRP(h.ed.fil.rec, h.ed.jrn.handle, st);
  ASSERT_EQ(st, 0);
  JRNWRT(h.ed, "OLD");
  // A path without the final slash is refused; then the directory is taken.
  h.keys.push("D" + to.path + "\r" + "x" + "D" + to.path + "/\r\r");
  Screen s;
  PCSETU(h.ed, s, [] {});
  EXPECT_EQ(h.ed.fil.accdir, to.path + "/");
  EXPECT_EQ(h.ed.fil.rec, to.path + "/MIRO.REC");
  JRNWRT(h.ed, "TY");
  // OLD was written before the move and TY after it, so the earlier records must be copied and the
  // open handle switched to the new file.
  EXPECT_EQ(to.get("MIRO.REC"), "OLD\nTY\n");  // the journal goes on in the new place
  EXPECT_EQ(to.get("MIRO.BUP"), "A\n");
  // The journal in the old directory is cut down to one line that names the new directory; its
  // records now exist only there.
  EXPECT_EQ(h.dir.get("MIRO.REC"), "DIRECTORY " + to.path + "/\n");
  // MIRO.TRM itself does not move: it stays at its old path and is rewritten to name the new
  // directory.
  EXPECT_NE(h.dir.get("MIRO.TRM").find("DIRECTORY " + to.path + "/"), std::string::npos);
}
