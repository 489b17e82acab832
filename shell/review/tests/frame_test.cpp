// Session names, number forms, the report frame and the structure list on small decks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/review/common.h"
#include "shell/review/num.h"
#include "shell/review/report.h"
#include "shell/review/session.h"
#include "shell/review/workcopy.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra;

// The base name is cut at the first period of the file name itself, so the period in the directory
// proj.v2 must not end it. Because reach.v1.dat also loses its ".v1", decks reach.dat and
// reach.v1.dat in one directory share the same report and listing names.
TEST(Names, BaseIsTheDecksOwnNameUpToItsFirstPeriod) {
  struct Case { const char* deck; const char* base; } cases[] = {
      {"/data/proj.v2/reach.dat", "/data/proj.v2/reach"},
      {"/data/reach", "/data/reach"},
      {"/data/reach.v1.dat", "/data/reach"},
      {"reach.dat", "reach"},
  };
  for (const Case& c : cases) {
    ReviewSession s;
    set_input(s, c.deck);
    EXPECT_EQ(s.base, c.base) << c.deck;
    EXPECT_EQ(s.nt_report, std::string(c.base) + ".NT2");
    EXPECT_EQ(s.listing_name, std::string(c.base) + ".VI2");
  }
  // The directory keeps its closing slash, so a file name can be appended to it directly.
  ReviewSession s;
  set_input(s, "/data/proj.v2/reach.dat");
  EXPECT_EQ(s.input_dir, "/data/proj.v2/");
}

// The print form keeps one leading place for the sign, blank unless the number is negative, and
// one closing blank. It holds seven significant digits: 123.4567891 becomes 123.4568, and a float
// 0.035 widened to double loses its binary tail.
TEST(Numbers, PrintFormsAndPictures) {
  struct Case { double x; const char* pf; } cases[] = {
      {0.06, " 0.06 "}, {-120000.0, "-120000 "}, {3420.0, " 3420 "}, {1.5, " 1.5 "},
      {0.0, " 0 "}, {123.4567891, " 123.4568 "}, {double(0.035f), " 0.035 "},
  };
  for (const Case& c : cases) EXPECT_EQ(print_form(c.x), c.pf) << c.x;
  EXPECT_EQ(picture(0.012, 3), "0.012");
  EXPECT_EQ(picture(600, 2), "600.00");
  // A negative value that rounds to zero must also lose its minus sign, or the report would show
  // -0.00.
  EXPECT_EQ(picture(-0.001, 2), "0.00");
  EXPECT_EQ(num_text(0.3), "0.3");
}

TEST(Numbers, DecimalsOfTheInputsDecideTheLimits) {
  const Num a = read_num("  100.00"), b = read_num("  100.05");
  EXPECT_EQ(sub(a, b), -0.05);  // the surcharge limit itself
  const Num n = read_num(" 1.012");
  EXPECT_EQ(n.dec, 3);
  EXPECT_EQ(round_to(n.v - std::trunc(n.v), n.dec), 0.012);
  const Num k1 = read_num("15.10"), k2 = read_num("15.00");
  EXPECT_EQ(sub(k1, k2), 0.1);
  bool def = false;
  EXPECT_EQ(ratio_cmp(36.3, 12.1, 3.0, 1, &def), 0);  // WRLEN three times TOPWID
  // In doubles 1.1 - 1.0 comes out slightly above 0.1, so a direct comparison would answer true
  // here.
  EXPECT_FALSE(rel_diff_above(1.1, 1.0, 0.1, 1));     // 10 % is not above 10 %
  EXPECT_TRUE(rel_diff_above(1.11, 1.0, 0.1, 2));
  // With a zero divisor the result 0 does not mean equal; a caller has to look at def before using
  // it.
  EXPECT_EQ(ratio_cmp(1, 0, 1, 2, &def), 0);
  EXPECT_FALSE(def);
  EXPECT_FALSE(read_num("  ABC").ok);
  EXPECT_TRUE(read_num("      ").blank);
}

TEST(Report, FrameLinesAndColumns) {
  char tmpl[] = "/tmp/vistra_frameXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string path = std::string(tmpl) + "/r.NT2";
  // 86400 seconds is one day after the epoch, which fixes the date at 01/02/1970, month first, and
  // the time at midnight.
  setenv("SOURCE_DATE_EPOCH", "86400", 1);
  {
    // The inner block ends the life of r before the file is opened for reading, so the comparison
    // sees the finished report.
    Report r;
    ASSERT_TRUE(r.create(path));
    r.header({{{28, "TITLE"}}, 1});
    // Columns count from 1. XNL fills 10 to 12, so column 3 is already passed when X comes; it is
    // then set one blank after the text before it instead of overwriting it.
    r.cols({{1, "SECNO"}, {10, "XNL"}, {3, "X"}});
    r.heading("---H---");
    r.finding(secno_line("SECNO: ", 3420), {"XS DT 01  text", "          more"});
    r.end();
  }
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), std::string(27, ' ') + "TITLE\n\nReport File = " + path +
                          "\nDate: 01/02/1970\nTime: 00:00:00\n\n\n"
                          "SECNO    XNL X\n\n---H---\n\n\nSECNO:  3420 \nXS DT 01  text\n"
                          "          more\n\n\n---End Program---\n");
  // The file has to go first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(tmpl);
}

namespace {
using vistra_test::card;
// Builds one section per code, numbered 10, 20, 30 and so on, so the section at index i has SECNO
// (i + 1) * 10. SB and SC records go before the X1 they belong to, X2 and BT after it; "--" adds a
// plain section.
std::vector<std::string> sections_deck(const std::vector<std::string>& codes) {
  std::vector<std::string> d = {card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"})};
  int n = 1;
  for (const std::string& c : codes) {
    if (c == "SB") d.push_back(card("SB", {"1", "1.5", "2.6", "100", "40", "2", "400"}));
    if (c == "SC") d.push_back(card("SC", {"1.012", "0.5", "2.6", "100", "5", "6", "80", "2.1"}));
    d.push_back(card("X1", {std::to_string(n * 10).c_str(), "2", "10", "20", "100", "100", "100"}));
    if (c == "N4") d.push_back(card("X2", {"", "", "", "108", "110"}));
    if (c == "NR") d.push_back(card("BT", {"2", "0", "110", "108", "30", "110", "108"}));
    d.push_back(card("GR", {"100", "0", "90", "15", "100", "30"}));
    ++n;
  }
  d.push_back("EJ");
  return d;
}
}  // namespace

TEST(Structures, PositionsAndSharedSections) {
  WorkCopy w;
  std::string err;
  // Sections 0..9: a special bridge at 3, a normal bridge of two sections 5 and 6, a special
  // culvert at 7 that shares sections with the bridge.
  ASSERT_TRUE(w.read_lines(sections_deck({"--", "--", "--", "SB", "--", "N4", "NR", "SC", "--", "--"}), &err))
      << err;
  ASSERT_EQ(w.sections.size(), 10u);
  EXPECT_EQ(w.sections[3].descriptor, "SB");
  // The X2 section starts no structure of its own: the bridge is listed once, under the section
  // with the BT record.
  EXPECT_EQ(w.sections[5].descriptor, "X2");
  EXPECT_EQ(w.sections[6].descriptor, "BT");
  const std::vector<Structure> s = structure_list(w);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].code, "SB");
  // A special bridge takes two sections on either side of its own, as indexes into w.sections.
  EXPECT_EQ(s[0].pos, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(s[1].code, "NR");
  // Bridge section 6 is position 4; 3 to 5 were taken by the special bridge.
  EXPECT_EQ(s[1].pos, (std::vector<int>{kNoSection, kNoSection, kNoSection, 6, 7, 8, 9}));
  EXPECT_EQ(s[2].code, "SC");
  EXPECT_EQ(s[2].main_section(), kNoSection);  // its own section went to the bridge
  int pos = 0;
  // The result points into s, so it is valid only while that vector stays unchanged. The position
  // counts from 1: index 6 is the fourth entry of the bridge.
  EXPECT_EQ(structure_of(s, 6, &pos), &s[1]);
  EXPECT_EQ(pos, 4);
}

// The run control's structure files: BRSTRUC.TMP as the deck gives the structures, BRSTR.TMP
// with every shared section given up by the later structure.
TEST(Structures, RunControlListsAsGivenAndMerged) {
  WorkCopy w;
  std::string err;
  ASSERT_TRUE(w.read_lines(sections_deck({"--", "--", "--", "SB", "--", "N4", "NR", "SC", "--", "--"}), &err))
      << err;
  vistra_test::WorkDir wd;
  vistra::ReviewSession s;
  s.work_dir = wd.path;
  // The list passed in has already given up its shared sections, yet BRSTRUC.TMP must still show
  // them. Rows hold SECNO values, not indexes, with 99999 wherever there is no section, and are
  // filled up to seven places for structures with five.
  write_structure_files(s, w, structure_list(w));
  auto lines = [&](const char* name) { return vistra_test::read_lines(s.work(name)); };
  EXPECT_EQ(lines("BRSTRUC.TMP"), (std::vector<std::string>{"\"SB\",20,30,40,50,60,99999,99999",
                                                            "\"NR\",40,50,60,70,80,90,100",
                                                            "\"SC\",60,70,80,90,100,99999,99999"}));
  // The culvert would use 60 to 100, but the special bridge holds 60 and the normal bridge 70 to
  // 100. Its row is still written, with no section left in it.
  EXPECT_EQ(lines("BRSTR.TMP"), (std::vector<std::string>{"\"SB\",20,30,40,50,60,99999,99999",
                                                          "\"NR\",99999,99999,99999,70,80,90,100",
                                                          "\"SC\",99999,99999,99999,99999,99999,99999,99999"}));
}

TEST(Structures, EndOfDeckAndJoinedContinuations) {
  WorkCopy w;
  std::string err;
  std::vector<std::string> d = sections_deck({"--", "--", "SB"});
  // A BT record of five points continues on one record (16 values).
  d.insert(d.end() - 1, card("BT", {"5", "0", "112", "108", "10", "111", "108", "20", "110", "107"}));
  // Inserting before EJ again puts this record after the previous one, which the joining relies
  // on.
  d.insert(d.end() - 1, card("BT", {"30", "111", "108", "40", "112", "108"}));
  ASSERT_TRUE(w.read_lines(d, &err)) << err;
  const std::vector<Structure> s = structure_list(w);
  ASSERT_EQ(s.size(), 1u);
  // With the bridge at the last section, positions 4 and 5 do not exist and stay in the list as
  // kNoSection, so the places keep their meaning.
  EXPECT_EQ(s[0].pos, (std::vector<int>{0, 1, 2, kNoSection, kNoSection}));
  int announced = 0;
  const auto pts = w.bt_points(2, &announced);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(pts[4].sta.v, 40.0);
  const BtLimits L = bt_limits(w, s[0]);
  // Points are triples of station and two elevations: the minimum is taken over the second values
  // (112, 111, 110, 111, 112) and the maximum over the third.
  EXPECT_EQ(L.mnrel, 110.0);
  EXPECT_EQ(L.mxlcel, 108.0);
  EXPECT_EQ(L.mnlrdel, 112.0);  // stations below STCHL 10
  EXPECT_EQ(L.mnrrdel, 111.0);  // above STCHR 20
}

TEST(WorkCopyReader, BadFieldIsNamed) {
  WorkCopy w;
  std::string err;
  // The third field ends in the letter O; its leading digit must not be enough to read it as 1.
  EXPECT_FALSE(w.read_lines({card("X1", {"1", "2", "1O"})}, &err));
  EXPECT_EQ(err, "Record 1 (X1): field 3 is not a number.");
}

TEST(Precheck, RefusalsOfTheRunControl) {
  EXPECT_FALSE(precheck_deck({"FR 1,2"}).ok);
  PrecheckResult r = precheck_deck({card("X1", {"2.3456"})});
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0][0], "To run VISTRA program, the SECNO 2.3456 should not have more than 3 decimal place.");
  EXPECT_TRUE(precheck_deck({card("X1", {"12.345"})}).ok);
  // Three spellings of one number refuse the deck, with two messages for the three records.
  r = precheck_deck({card("X1", {"5"}), card("X1", {"5."}), card("X1", {"5.0"})});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.messages.size(), 2u);
  // This bridge has just one section on either side, where its list has places for two.
  EXPECT_FALSE(precheck_deck(sections_deck({"--", "SB", "--"})).ok);
}
