// Blocks (ST, EN, DU, MO, RE), merging (ME), putting (PU/EX) and the output name (FN).
#include <gtest/gtest.h>

#include "editor/tests/cmd_session.h"

using miro_test::edit;
using miro_test::Edit;
using miro_test::expect_texts;
using miro_test::TextCase;
using miro_test::lines;
using miro_test::Session;

namespace {
const std::string kDeck = lines({"L1", "L2", "L3", "L4", "L5"});
}

TEST(Block, DuplicateMoveRemove) {
  const TextCase cases[] = {
      {"G 2\nST\nEN\nG 4\nDU", lines({"L1", "L2", "L3", "L4", "L2", "L5"}), "     1 LINES DUPLICATED"},
      {"G 2\nST\nG 3\nEN\nB\nDU 2", lines({"L1", "L2", "L3", "L4", "L5", "L2", "L3", "L2", "L3"}),
       "     4 LINES DUPLICATED"},
      {"G 2\nST\nG 4\nEN\nG 3\nDU", kDeck, "YOU ARE INSIDE THE BLOCK!"},
      {"G 4\nST\nG 2\nEN\nDU", kDeck, "BLOCK NOT DEFINED"},  // the end before the start
      {"DU", kDeck, "BLOCK NOT DEFINED"},
      {"ST", kDeck, "YOU ARE AT THE TOP OF THE FILE!"},
      {"G 2\nST\nG 3\nEN\nB\nMO", lines({"L1", "L4", "L5", "L2", "L3"}), "     2 LINES MOVED"},
      {"G 4\nST\nEN\nT\nMO", lines({"L4", "L1", "L2", "L3", "L5"}), "     1 LINES MOVED"},
      {"G 2\nST\nG 3\nEN\nMO", kDeck, nullptr},  // at the block end: nothing
      {"G 2\nST\nG 3\nEN\nRE", lines({"L1", "L4", "L5"}), "     2 LINES REMOVED"},
      {"G 2\nST\nG 3\nEN\nRE\nRE", lines({"L1", "L4", "L5"}), "BLOCK NOT DEFINED"},
      // Deleting a marked line clears the marks: nothing walks lines that are gone.
      {"G 2\nST\nG 3\nEN\nG 2\nDE\nB\nDU", lines({"L1", "L3", "L4", "L5"}), "BLOCK NOT DEFINED"},
      {"G 2\nST\nG 4\nEN\nG 3\nDE\nB\nDU", lines({"L1", "L2", "L4", "L5", "L2", "L4"}), nullptr},
      {"G 2\nST\nG 3\nEN\nG 1\nSP 3\nB\nMO", lines({"L1L2", "L3", "L4", "L5"}), "BLOCK NOT DEFINED"},
  };
  expect_texts(kDeck, cases);
  // RE with the current line inside the block makes the line after it current.
  EXPECT_EQ(edit(kDeck, "G 2\nST\nG 3\nEN\nRE\nPL\n").after("PL")[0], "       2");
  EXPECT_EQ(edit(kDeck, "G 2\nST\nG 3\nEN\nRE\nTY\n").after("TY")[0], "L4");
  EXPECT_EQ(edit(kDeck, "G 4\nST\nB\nEN\nG 2\nRE\nTY\n").after("TY")[0], "L2");
}

TEST(Merge, RangesAndErrors) {
  Session s;
  std::string data = s.dir.put("DATA", lines({"D1", "D2", "D3", "D4", "D5", "D6", "D7"}));
  Edit e = edit(kDeck, "G 1\nME " + data + " 5-7\nME 1 2\nME 7\nME 9\nME 3-2\nME X-1\n", {}, &s);
  EXPECT_EQ(e.text, lines({"L1", "D5", "D6", "D7", "D1", "D2", "D7", "L2", "L3", "L4", "L5"}));
  EXPECT_TRUE(e.shows("     3 LINES READ FROM " + data));
  EXPECT_TRUE(e.shows("START GREATER THAN THE NUMBER OF LINES IN THE FILE!"));
  EXPECT_TRUE(e.shows("LINES IN FILE:      7  START REQUESTED:       9"));
  EXPECT_TRUE(e.shows("INVALID RANGE"));
  EXPECT_TRUE(edit(kDeck, "ME\n").shows("NO FILE NAME PROVIDED!"));
  EXPECT_TRUE(edit(kDeck, "ME /nonexistent/file\n").shows("FILE DOES NOT EXIST"));
  // Every merged line is journaled as an RC I record with the id it was inserted after.
  std::string rec = s.dir.get("MIRO.REC");
  EXPECT_NE(rec.find("\nRC I     2 D5\nRC I     7 D6\nRC I     8 D7\n"), std::string::npos) << rec;
}

TEST(Put, RewriteAppendAndEndOfFileLines) {
  Session s;
  std::string out = s.dir.path + "/PUT";
  std::string deck = lines({"A", "EOF..", "", "B", "C"});
  Edit e = edit(deck, "N\nST\nG 4\nEN\nPUR " + out + "\nN\nST\nEN\nPU\n", {}, &s);
  // A blank line is written as one blank; the EOF.. line becomes an end-of-file mark.
  EXPECT_EQ(s.dir.get("PUT"), "A\n\x1a\n \nB\nC\n");
  EXPECT_TRUE(e.shows("NEW FILE"));
  EXPECT_TRUE(e.shows("     3 LINES WRITTEN TO " + out));
  Session s2;
  std::string out2 = s2.dir.put("PUT", "OLD\n");
  edit(deck, "B\nST\nEN\nEXR " + out2 + "\nEX\n", {}, &s2);  // R rewrites, then appends
  EXPECT_EQ(s2.dir.get("PUT"), "C\nC\n");
  EXPECT_TRUE(edit(deck, "N\nST\nEN\nPU\n").shows("NO FILE NAME SPECIFIED"));
  EXPECT_TRUE(edit(deck, "PU x\n").shows("BLOCK NOT DEFINED"));
}

TEST(FileName, SetShowAndWrite) {
  Session s;
  std::string other = s.dir.path + "/OTHER";
  std::string deck = s.dir.put("deck", kDeck);
  s.run({deck}, "FN\nFN " + other + "\nFN a b\nN\nDE\nFILE\n");
  EXPECT_TRUE(s.shows(deck));
  EXPECT_TRUE(s.shows("NEW FILE"));
  EXPECT_TRUE(s.shows("ILLEGAL FN COMMAND"));
  EXPECT_EQ(s.dir.get("OTHER"), lines({"L2", "L3", "L4", "L5"}));
  EXPECT_EQ(s.dir.get("deck"), kDeck);
}

TEST(Block, CountsPastTheLineStoreAreRefusedBeforeAnythingIsInserted) {
  struct Case { const char* du; const char* message; };
  const Case cases[] = {
      {"DU 999999999", " THE COUNT OF COPIES IS AT MOST 32767"},
      {"DU 30000", " ** NOT DONE: THE TEXT WOULD GO PAST THE 2000000 LINES THE LINE STORE HOLDS"},
  };
  std::string big;
  for (int i = 1; i <= 100; ++i) big += "L" + std::to_string(i) + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.du);
    Session s;
    Edit e = edit(big, std::string("N\nST\nB\nEN\nT\n") + c.du + "\n", {}, &s);
    EXPECT_EQ(e.text, big);
    EXPECT_EQ(e.after(c.du).back(), c.message);
    std::string rec = s.dir.get("MIRO.REC");
    EXPECT_EQ(rec.find(c.du), std::string::npos) << rec;  // the journal holds what was done
    EXPECT_NE(rec.find("\nT\nFILE "), std::string::npos) << rec;
    EXPECT_FALSE(s.ed->store.record_spill_used());
  }
}
