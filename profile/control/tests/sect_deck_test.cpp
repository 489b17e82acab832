// Whole-program runs of the section decks in examples/: the built korw on a deck, the
// listing's fixed lines and the console's section lines compared exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The status is the raw value from std::system, not an exit code. It stays -1 when no scratch
// directory could be made, so the status assertion ends a test before it calls back() on an empty
// console.
struct KorwRun {
  int status = -1;
  std::vector<std::string> listing, console;
};

// A file that can't be opened gives an empty vector, as the first getline fails.
std::vector<std::string> lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

KorwRun korw(const std::string& deck) {
  // mkdtemp overwrites the six X's in place, so the template must be a writable string that
  // outlives d.
  std::string t = (fs::temp_directory_path() / "psect_deckXXXXXX").string();
  char* d = mkdtemp(t.data());
  KorwRun r;
  if (!d) return r;
  fs::path dir(d);
  std::string exe = std::string(KOR_BINARY_DIR) + "/profile/korw";
  std::string in = std::string(KOR_SOURCE_DIR) + "/examples/" + deck;
  // The cd puts the relative out.lst and console.txt in the scratch directory. Input from
  // /dev/null gives end of file at once instead of waiting on a terminal, and only stderr goes to
  // console.txt.
  std::string cmd = "cd '" + dir.string() + "' && SOURCE_DATE_EPOCH=1766750400 '" + exe +
                    "' INPUT='" + in + "' OUTPUT=out.lst </dev/null 2>console.txt";
  r.status = std::system(cmd.c_str());
  r.listing = lines(dir / "out.lst");
  r.console = lines(dir / "console.txt");
  std::error_code ec;
  // Both files are already in memory here; with the error_code a failed removal does not throw.
  fs::remove_all(dir, ec);
  return r;
}

// Whole lines must match, leading and trailing blanks included.
int count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// The console's "CWSEL for cross section" lines, up to the value.
std::vector<std::string> sections(const KorwRun& r) {
  std::vector<std::string> out;
  for (const auto& l : r.console) {
    auto p = l.find("CWSEL for cross section");
    // The 34 characters are the 23 of the label and 11 of the section number, "      1.000".
    if (p != std::string::npos) out.push_back(l.substr(p, 34));
  }
  return out;
}

const std::string kDump = " 3790, DATA ERROR, JOB DUMPED";

TEST(SectDeck, RepeatSectionComputedOnceAndTheNextSectionFollows) {
  KorwRun r = korw("psect_repeat.dat");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(sections(r), (std::vector<std::string>{"CWSEL for cross section      1.000",
                                                   "CWSEL for cross section      2.000",
                                                   "CWSEL for cross section      3.000"}));
  EXPECT_EQ(count(r.listing, " *SECNO 2.000"), 1);
  EXPECT_EQ(count(r.listing, kDump), 0);
  EXPECT_EQ(r.console.back(), "Normal program termination");
}

TEST(SectDeck, TributaryStartsFromTheMainStream) {
  KorwRun r = korw("psect_trib.dat");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(count(r.listing, " START TRIB COMP"), 1);
  auto s = sections(r);
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[3], "CWSEL for cross section     -2.000");
  // The tributary's first water surface is the main stream's at section 2.
  std::string ws2, wst;
  for (const auto& l : r.console) {
    // The blanks keep the two apart: in the tributary's line a minus sign stands just before the
    // 2.
    if (l.find("section      2.000 is") != std::string::npos) ws2 = l.substr(l.size() - 8);
    if (l.find("section     -2.000 is") != std::string::npos) wst = l.substr(l.size() - 8);
  }
  // Without this, two lines that were never found would compare equal as empty strings.
  EXPECT_FALSE(ws2.empty());
  EXPECT_EQ(ws2, wst);
  EXPECT_EQ(count(r.listing, kDump), 0);
}

TEST(SectDeck, OverLongGrSetEndsTheJobWith2020) {
  KorwRun r = korw("psect_longgr.dat");
  // On Linux the wait status holds the exit code in its second byte, so exit code 2 reads as 512.
  ASSERT_EQ(r.status, 2 << 8);  // a job dumped
  EXPECT_EQ(count(r.listing, " 2020 NUMBER EL, STA PTS EXCEED 102"), 1);
  EXPECT_EQ(count(r.listing, kDump), 1);
  EXPECT_EQ(count(r.listing, " ERROR STATEMENT APPLIES TO SECTION      2.000"), 1);
  EXPECT_EQ(sections(r), (std::vector<std::string>{"CWSEL for cross section      1.000"}));
  EXPECT_EQ(r.console.back(), "Normal program termination");
}

TEST(SectDeck, ShortGrBlockIsAContinuationError) {
  KorwRun r = korw("psect_shortgr.dat");
  ASSERT_EQ(r.status, 2 << 8);  // a job dumped
  EXPECT_EQ(count(r.listing, " GR CONTINUATION RECORD MISSING, X1 RECORD FOUND IN ITS PLACE"), 1);
  EXPECT_EQ(count(r.listing, kDump), 1);
  EXPECT_EQ(count(r.listing, " ERROR STATEMENT APPLIES TO SECTION      2.000"), 1);
  // A dumped job ends the console with this same line, so only the status and the listing tell it
  // from a good run.
  EXPECT_EQ(r.console.back(), "Normal program termination");
}

}  // namespace
