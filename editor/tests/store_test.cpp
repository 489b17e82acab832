// Line store: slot geometry and in-core figures, link invariants over inserts, deletes and
// moves, and the spill files behind the in-memory records and pages.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/store.h"

using namespace miro;

namespace {

// The texts in file order, checking on the way that every link has its partner.
std::vector<std::string> walk(LineStore& st) {
  std::vector<std::string> out;
  std::set<LineId> seen;
  LineId at = kHead;
  for (;;) {
    LineId nx = st.next(at);
    EXPECT_EQ(st.prev(nx), at) << "successor " << nx << " of " << at << " points back elsewhere";
    if (nx == kHead) break;
    EXPECT_TRUE(seen.insert(nx).second) << "line " << nx << " twice in the list";
    if (seen.size() > 100000) break;
    LineId keep = st.access;
    st.access = nx;
    std::string t;
    st.GETLIN(t);
    st.access = keep;
    t.resize(t.find_last_not_of(' ') == std::string::npos ? 0 : t.find_last_not_of(' ') + 1);
    out.push_back(t);
    at = nx;
  }
  return out;
}

void insert_after_current(LineStore& st, const std::string& text) {
  st.INSLIN();
  st.access = st.current;
  st.PUTLIN(text);
}

}  // namespace

TEST(LineStoreGeometry, InCoreFigures) {
  struct Case {
    int s, k, limit, display;
  } cases[] = {
      {80, 3, 1800, 80}, {100, 2, 1200, 100}, {132, 1, 600, 132}, {200, 1, 600, 133},
      {256, 1, 600, 133},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    LineStore st;
    st.setup(c.s);
    EXPECT_EQ(st.slots_per_record(), c.k);
    EXPECT_EQ(st.in_core_limit(), c.limit);
    EXPECT_EQ(st.display_length(), c.display);
  }
}

TEST(LineStoreGeometry, LastInMemoryLineAndFirstSpilledOne) {
  // S = 80: ids up to 599*3 - 1 = 1796 live in records 1..599; 1797 is the first in the
  // record spill file.
  LineStore st;
  st.setup(80);
  st.load_begin();
  for (int i = 0; i < 1795; ++i) st.load_line("L" + std::to_string(i + 2));
  EXPECT_EQ(st.next_id, 1797);
  st.access = 1796;
  std::string t;
  st.GETLIN(t);  // touches record 599 only
  EXPECT_FALSE(st.record_spill_used());
  st.load_line("L1797");
  st.access = 2;  // bring another record in: the dirty record 600 goes to the spill file
  st.GETLIN(t);
  EXPECT_TRUE(st.record_spill_used());
  st.access = 1797;
  st.GETLIN(t);
  EXPECT_EQ(t.substr(0, 5), "L1797");
}

TEST(LineStore, InsertsDeletesAndMovesKeepLinksWhole) {
  LineStore st;
  st.setup(80);
  st.load_begin();
  for (const char* s : {"A", "B", "C", "D", "E"}) st.load_line(s);
  EXPECT_EQ(st.load_end(), 5);
  EXPECT_EQ(st.current, kHead);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  // Insert after B; the new id is above every id given before.
  st.current = st.next(st.next(kHead));
  LineId before = st.next_id;
  insert_after_current(st, "B2");
  EXPECT_EQ(st.current, before);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"A", "B", "B2", "C", "D", "E"}));

  // Delete two lines from C: D... the line before them becomes current.
  st.current = st.next(st.current);  // C
  bool shortc = true;
  st.DELLNS(2, shortc);
  EXPECT_FALSE(shortc);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"A", "B", "B2", "E"}));
  std::string t;
  st.access = st.current;
  st.GETLIN(t);
  EXPECT_EQ(t.substr(0, 2), "B2");

  // Move: copy A after E, then unlink the old A.
  st.current = st.prev(kHead);  // E
  st.access = st.next(kHead);
  st.GETLIN(t);
  insert_after_current(st, t);
  st.current = st.next(kHead);
  st.DELLNS(1, shortc);
  EXPECT_EQ(st.current, kHead);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"B", "B2", "E", "A"}));

  // Deleting more than remain unlinks to the end and says so.
  st.current = st.next(st.next(kHead));  // B2
  st.DELLNS(10, shortc);
  EXPECT_TRUE(shortc);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"B"}));
  // At the head nothing happens.
  st.current = kHead;
  st.DELLNS(1, shortc);
  EXPECT_EQ(walk(st), (std::vector<std::string>{"B"}));
  st.current = st.next(kHead);
  st.DELLNS(1, shortc);
  EXPECT_EQ(st.next(kHead), kHead);
  EXPECT_EQ(st.prev(kHead), kHead);
}

TEST(LineStore, CountsNumbersAndDirection) {
  LineStore st;
  st.setup(80);
  bool reverse = false, replay = false;
  st.reverse = &reverse;
  st.replay = &replay;
  st.load_begin();
  for (int i = 1; i <= 6; ++i) st.load_line(std::to_string(i));
  st.load_end();
  LineId l2 = 3, l5 = 6;  // ids of lines 2 and 5
  st.current = 4;
  int32_t n = -1;
  st.LINNUM(n);
  EXPECT_EQ(n, 3);
  replay = true;
  n = -1;
  st.LINNUM(n);
  EXPECT_EQ(n, -1);  // not counted while replaying
  bool inside = false;
  EXPECT_EQ(st.BLKCNT(l2, l5, inside), 4);
  EXPECT_TRUE(inside);
  EXPECT_EQ(st.BLKCNT(l5, l2, inside), 0);  // runs into the head first
  EXPECT_EQ(st.BLKCNT(0, l2, inside), 0);
  int32_t c2;
  LineId id2;
  st.LNKSKP(3, 4, 2, c2, id2);
  EXPECT_EQ(c2, 5);
  EXPECT_EQ(id2, 6);
  reverse = true;  // "-" prefix: stepping forward walks toward the top
  EXPECT_EQ(st.LNKNXT(4), 3);
  st.LNKSKP(3, 4, 2, c2, id2);
  EXPECT_EQ(c2, 5);
  EXPECT_EQ(id2, 2);
  // Inserting still puts the line after the current one in file order.
  st.current = 4;
  insert_after_current(st, "3A");
  reverse = false;
  EXPECT_EQ(walk(st), (std::vector<std::string>{"1", "2", "3", "3A", "4", "5", "6"}));
}

TEST(LineStore, SpillFilesHoldLargeFiles) {
  // 5000 lines of S = 256: records beyond 599 and link pages beyond 8 go to spill files.
  LineStore st;
  st.setup(256);
  st.load_begin();
  for (int i = 1; i <= 5000; ++i) st.load_line("LINE " + std::to_string(i) + std::string(240, 'x'));
  EXPECT_EQ(st.load_end(), 5000);
  EXPECT_TRUE(st.record_spill_used());
  EXPECT_TRUE(st.link_spill_used());
  // Insert near the end, delete near the start, then walk everything.
  st.current = st.prev(kHead);
  insert_after_current(st, "NEW LAST");
  st.current = st.next(kHead);
  bool shortc;
  st.DELLNS(3, shortc);
  auto lines = walk(st);
  ASSERT_EQ(lines.size(), 4998u);
  EXPECT_EQ(lines.front().substr(0, 7), "LINE 4x");
  EXPECT_EQ(lines[2000].substr(0, 10), "LINE 2004x");
  EXPECT_EQ(lines.back(), "NEW LAST");
}

TEST(LineStore, PutKeepsFirstSCharacters) {
  LineStore st;
  st.setup(10);
  bool fs = true;
  st.fullscreen = &fs;
  insert_after_current(st, "0123456789ABC");
  EXPECT_TRUE(st.modified);
  std::string t;
  st.GETLIN(t);
  EXPECT_EQ(t, "0123456789");
  insert_after_current(st, "ab");
  st.GETLIN(t);
  EXPECT_EQ(t, "ab        ");
}

TEST(LineStore, IdsNeverHandedOutLeadToTheHead) {
  LineStore st;
  st.setup(80);
  st.load_begin();
  st.load_line("A");
  st.load_end();
  EXPECT_EQ(st.next(0), kHead);
  EXPECT_EQ(st.prev(-5), kHead);
  EXPECT_EQ(st.next(999), kHead);
  bool inside;
  EXPECT_EQ(st.BLKCNT(999, 2, inside), 0);
  st.access = 999;
  std::string t = "x";
  st.GETLIN(t);
  EXPECT_EQ(t, std::string(80, ' '));
  st.PUTLIN("NOT STORED");
  st.access = kHead;
  st.PUTLIN("NOR HERE");
  EXPECT_EQ(walk(st), (std::vector<std::string>{"A"}));
}

TEST(SpillFile, ReadsBackAcrossItsHeldPartAndHoles) {
  // Writes below, across and beyond the part kept in memory read back as written; bytes never
  // written before the furthest write read as zeros and a read stops at that end.
  SpillFile f;
  const int64_t edge = int64_t{64} << 20;
  std::string a(100, 'a'), b(300, 'b'), c(50, 'c');
  ASSERT_EQ(f.write(10, a.data(), a.size()), 0);
  ASSERT_EQ(f.write(edge - 100, b.data(), b.size()), 0);
  ASSERT_EQ(f.write(edge + 1000, c.data(), c.size()), 0);
  EXPECT_TRUE(f.created());
  std::string got(400, '?');
  size_t n = 0;
  ASSERT_EQ(f.read(edge - 100, got.data(), 300, n), 0);
  EXPECT_EQ(n, 300u);
  EXPECT_EQ(got.substr(0, 300), b);
  ASSERT_EQ(f.read(0, got.data(), 120, n), 0);
  EXPECT_EQ(n, 120u);
  EXPECT_EQ(got.substr(0, 10), std::string(10, '\0'));
  EXPECT_EQ(got.substr(10, 100), a);
  EXPECT_EQ(got.substr(110, 10), std::string(10, '\0'));
  ASSERT_EQ(f.read(edge + 900, got.data(), 400, n), 0);
  EXPECT_EQ(n, 150u);
  EXPECT_EQ(got.substr(0, 100), std::string(100, '\0'));
  EXPECT_EQ(got.substr(100, 50), c);
  ASSERT_EQ(f.read(edge + 2000, got.data(), 10, n), 0);
  EXPECT_EQ(n, 0u);
}
