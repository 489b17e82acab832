// Whole decks through the job loop: the leading block, titles and job records with their
// listing echoes, the data echo of the first profile, the free-format twin of a fixed deck,
// the archival run, and the built program on decks with text in a numeric field.
#include <sys/wait.h>

#include <cstdio>

#include "profile/control/tests/job_fixture.h"

namespace korw::test {
namespace {

std::string rstrip(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::string> stripped(const std::vector<std::string>& l) {
  std::vector<std::string> out;
  for (const auto& x : l) out.push_back(rstrip(x));
  return out;
}

std::vector<std::string> example(const std::string& name) {
  return read_lines(fs::path(KOR_SOURCE_DIR) / "examples" / name);
}

// Index of the first place where `seq` stands as consecutive lines, or -1.
int find_seq(const std::vector<std::string>& l, const std::vector<std::string>& seq) {
  for (size_t i = 0; i + seq.size() <= l.size(); ++i) {
    bool ok = true;
    for (size_t k = 0; k < seq.size() && ok; ++k) ok = l[i + k] == seq[k];
    if (ok) return static_cast<int>(i);
  }
  return -1;
}

std::string b(int n) { return std::string(n, ' '); }

TEST(DeckListing, JobRecordsAndDataEchoOfTheFirstProfile) {
  Deck d(example("pjob_jobrecs.dat"));
  FakeSections f;
  ASSERT_EQ(d.run(f.table()), -1);
  const auto l = stripped(d.listing());

  EXPECT_GE(find_seq(l, {"   A DECK COMMENT BEFORE THE TITLES",
                         " T1      PJOB EXAMPLE: ALL JOB RECORDS",
                         " T2      J1 TO J6 AND A STARTING RATING CURVE",
                         " T3      PJOB JOB RECORDS RUN", ""}),
            0);
  // J1: heading, empty line, the fields as typed (3X,A6,9(2X,A8)).
  const std::string j1head =
      " J1  ICHECK    INQ       NINV      IDIR      STRT      METRIC    HVINS     Q         WSEL"
      "      FQ";
  const std::string j1rec = b(3) + b(6) + b(30) + b(2) + "       3" + b(20) + b(2) + "     500" +
                            b(10) + b(2) + "     1.0";
  EXPECT_GE(find_seq(l, {j1head, "", j1rec}), 0);
  // J2: (2X,A6,2X,9(A8,2X),/).
  EXPECT_GE(find_seq(l, {" J2  NPROF     IPLOT     PRFVS     XSECV     XSECH     FN       ALLDC"
                         "     IBW       CHNIM      ITRACE",
                         "", b(2) + "     1" + b(2) + b(50) + "     2.6", ""}),
            0);
  EXPECT_GE(find_seq(l, {"", " J3  VARIABLE CODES FOR SUMMARY PRINTOUT", "",
                         b(2) + "     1" + b(3) + "       2" + b(3) + "       3" + b(3) +
                             "      38" + b(3) + "      43"}),
            0);
  EXPECT_GE(find_seq(l, {"", " J4" + b(22) + "*************ROUTING REACHES*************", "",
                         "   **      1.000      2.000 **"}),
            0);
  EXPECT_GE(find_seq(l, {"", " J5  LPRNT    NUMSEC" + b(20) +
                                 "********REQUESTED SECTION NUMBERS********",
                         "", b(2) + "     0" + b(2) + "      -1"}),
            0);
  EXPECT_GE(find_seq(l, {"", " J6  IHLEQ     ICOPY     SUBDIV    STRTDS     RMILE", "",
                         b(2) + "     2" + b(20) + b(2) + "       0" + b(2) + "       0", ""}),
            0);
  EXPECT_GE(find_seq(l, {"", " JR" + b(28) + std::string(14, '*') + "RATING CURVE DATA" +
                                 std::string(14, '*'),
                         "",
                         b(2) + "   300" + b(2) + "    99.5" + b(2) + "     500" + b(2) +
                             "   100.8" + b(2) + "     800" + b(2) + "     102"}),
            0);
  // Data echo (1X,A2,3X,A6,3X,2(A8,3X),7(A8,4X)); a section starts after an empty line and
  // its comment lines stand before its X1.
  EXPECT_GE(find_seq(l, {"", " NC      .06        .06       .035         .1          .3",
                         "         DOWNSTREAM END OF THE REACH",
                         " X1      1.0          4        100        200",
                         " GR      110          0        100        100         100         200"
                         "         110         300",
                         "", "         ROAD CROSSING UPSTREAM",
                         " X1      2.0          4        100        200         500         500"
                         "         500"}),
            0);
  // The job header: the friction-loss note and the ALLDC line.
  EXPECT_GE(find_seq(l, {" *PROF 1", "",
                         " IHLEQ = 2.  THEREFORE FRICTION LOSS (HL) IS CALCULATED AS A FUNCTION OF THE",
                         " ARITHMETIC AVERAGE OF FRICTION SLOPE.  THAT IS,", "",
                         "             HL = WLEN*(S+SLOPE)/2.", "",
                         " WHERE WLEN = DISCHARGE-WEIGHTED REACH LENGTH, S = FRICTION SLOPE AT CURRENT",
                         " CROSS SECTION, SLOPE = FRICTION SLOPE AT PRECEDING CROSS SECTION.",
                         " ALLOWABLE ERROR FOR CRITICAL DEPTH DETERMINATION (ALLDC) =  2.600 PERCENT "
                         "OF THE DEPTH"}),
            0);
  // J records are not copied with the sections; EJ closes the copy.
  const KorwState& s = d.st();
  EXPECT_EQ(s.jobctl.NSECS, 2);
  EXPECT_FLOAT_EQ(s.jobctl.CUMLEN, 500.0f);
  EXPECT_EQ(s.recid.RUNTTL, "PJOB JOB RECORDS RUN    ");
  EXPECT_EQ(s.rating.NJR, 3);
  EXPECT_EQ(s.j3code.ICODE[4], 38);
  EXPECT_EQ(s.j3code.NJ4, 2);
  EXPECT_EQ(s.reachp.IROUT, 1);
  EXPECT_EQ(s.cardim.NREC91.size(), 6u);  // NC X1 GR X1 GR EJ
  EXPECT_EQ(s.cardim.NREC91.front(), 16);
}

TEST(DeckListing, CommentLinesWaitForTheirSectionInStoredOrder) {
  // The line for section 2 comes first, so the line for section 1 is never reached.
  Deck d({"C", card("C", {"3"}), card("C", {"2"}) + "FOR TWO", card("C", {"1"}) + "FOR ONE",
          card("C", {"2"}) + "TWO AGAIN", card("T1"), card("J1"), card("J2", {"1"}),
          card("X1", {"1"}), card("X1", {"2"}), card("EJ"), card("ER")});
  FakeSections f;
  ASSERT_EQ(d.run(f.table()), -1);
  const auto l = stripped(d.listing());
  EXPECT_GE(find_seq(l, {"", "         FOR TWO", " X1        2"}), 0);
  EXPECT_EQ(count_containing(l, "FOR ONE"), 0);
  EXPECT_EQ(count_containing(l, "TWO AGAIN"), 0);
  EXPECT_EQ(d.st().inpctl.NCOMNT, 3);
}

TEST(DeckListing, ChannelLengthSpecialStructuresAndTextRecordsAmongSections) {
  Deck d({card("T3", {"", "CI AND X2"}), card("J1"), card("J2", {"1"}),
          card("X1", {"1", "2", "", "", "", "", "0"}), card("GR", {"1", "0", "1", "10"}),
          card("X1", {"2", "2", "", "", "", "", "500"}), card("X2", {"", "", "1"}),
          card("CI", {"", "", "250.7"}), "T4      A TITLE AMONG THE SECTIONS, NOT A NUMBER",
          "XX      TEXT    IN      FIELDS", card("GR", {"1", "0", "1", "10"}),
          card("X1", {"3", "2", "", "", "", "", "100"}), card("CI", {"", "", "0"}),
          card("GR", {"1", "0", "1", "10"}), card("EJ"), card("ER")});
  FakeSections f;
  ASSERT_EQ(d.run(f.table()), -1);
  const KorwState& s = d.st();
  // 0 + 500, replaced by 250 on its CI record, + 100 (a CI of 0 changes nothing).
  EXPECT_FLOAT_EQ(s.jobctl.CUMLEN, 350.0f);
  EXPECT_EQ(s.rundat.NSPS, 1);
  EXPECT_FLOAT_EQ(s.rundat.SPS[1], 2.0f);
  EXPECT_EQ(s.jobctl.NSECS, 3);
  EXPECT_EQ(d.tape95().size(), 4u + 3);
}

TEST(DeckListing, FreeFormatDeckRunsLikeItsFixedTwin) {
  Deck fixed(example("pjob_basic.dat"));
  Deck freef(example("pjob_free.dat"));
  FakeSections f1, f2;
  ASSERT_EQ(fixed.run(f1.table()), -1);
  ASSERT_EQ(freef.run(f2.table()), -1);
  auto a = stripped(fixed.listing());
  auto c = stripped(freef.listing());
  // The free deck lists its FR record; everything else is the same.
  auto it = std::find(c.begin(), c.end(), " FR");
  ASSERT_NE(it, c.end());
  c.erase(it);
  EXPECT_EQ(a, c);
  EXPECT_EQ(fixed.tape95(), freef.tape95());
  EXPECT_EQ(f1.log, f2.log);
  // The converted deck on TAPE10 ends with the added ER card after the typed one.
  const auto t10 = read_lines(freef.dir() / "TAPE10");
  ASSERT_GE(t10.size(), 2u);
  EXPECT_EQ(rstrip(t10[t10.size() - 1]), "ER");
  EXPECT_EQ(rstrip(t10[t10.size() - 2]), "ER");
}

TEST(DeckListing, ArchivalRunSavesTheDeckAndMarksItsParts) {
  auto deck = example("pjob_basic.dat");
  deck.insert(deck.begin(), "AC");
  Deck d(deck);
  FakeSections f;
  ASSERT_EQ(d.run(f.table()), -1);
  const auto l = stripped(d.listing());
  EXPECT_GE(find_seq(l, {"", " THIS IS AN ARCHIVAL RUN ALL DATA AND RESULTS ARE SAVED ON UNIT   96",
                         "", " AC"}),
            0);
  // The records come back from the copy: titles and data echo as usual.
  EXPECT_EQ(count_containing(l, " T3      PJOB BASIC RUN"), 1);
  EXPECT_EQ(count_containing(l, " X1      2.0"), 1);
  d.st().units.flush(96);
  const auto a = stripped(read_lines(d.dir() / "TAPE96"));
  ASSERT_GT(a.size(), 20u);
  EXPECT_EQ(a[0], "AC");
  EXPECT_EQ(a[1], "C");
  EXPECT_EQ(std::find(a.begin(), a.end(), "ER") - a.begin(), static_cast<long>(deck.size()) - 1);
  for (char digit : {'1', '2', '3', '4', '5'})
    EXPECT_EQ(std::count(a.begin(), a.end(), std::string(130, digit)), 1) << digit;
  EXPECT_EQ(std::count(a.begin(), a.end(), "      86       2"), 1);
}

// Runs the built program on a deck; returns the exit status and the console text.
int run_korw(const std::vector<std::string>& deck, std::string& console, fs::path& dir) {
  std::string t = (fs::temp_directory_path() / "job_korwXXXXXX").string();
  char* dd = mkdtemp(t.data());
  dir = dd ? fs::path(dd) : fs::temp_directory_path();
  write_lines(dir / "deck.dat", deck);
  const std::string cmd = "cd '" + dir.string() + "' && SOURCE_DATE_EPOCH=1766750400 '" +
                          std::string(KOR_BINARY_DIR) +
                          "/profile/korw' INPUT=deck.dat OUTPUT=out.lst TAPE95=t95 TAPE7=t7 "
                          "TAPE10=t10 TAPE16=t16 TAPE96=t96 </dev/null 2>console.txt";
  const int rc = std::system(cmd.c_str());
  std::ifstream in(dir / "console.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  console = ss.str();
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

struct BadField {
  const char* name;
  std::string record;   // replaces the record of the same id in the basic deck
  std::string message;  // on the console and in the listing
};

// Test listings name a case by its name alone.
void PrintTo(const BadField& f, std::ostream* os) { *os << f.name; }

class TextInNumericField : public ::testing::TestWithParam<BadField> {};

TEST_P(TextInNumericField, EndsTheRunWithTheRecordAndColumns) {
  const BadField& c = GetParam();
  auto deck = example("pjob_basic.dat");
  for (auto& r : deck)
    if (r.substr(0, 2) == c.record.substr(0, 2)) {
      r = c.record;
      break;
    }
  std::string console;
  fs::path dir;
  EXPECT_EQ(run_korw(deck, console, dir), 1);
  EXPECT_NE(console.find(c.message), std::string::npos) << console;
  EXPECT_NE(console.find("Program aborted"), std::string::npos);
  EXPECT_EQ(console.find("Normal program termination"), std::string::npos);
  EXPECT_EQ(count_containing(read_lines(dir / "out.lst"), c.message), 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Records, TextInNumericField,
    ::testing::Values(
        BadField{"j1_discharge", card("J1", {"", "", "", "", "-1", "", "", "5OO"}),
                 "RECORD 7 OF THE INPUT DECK, FIELD 8 (COLUMNS 57-64) IS NOT A NUMBER: \"     5OO\""},
        BadField{"x1_reach_length", card("X1", {"1.0", "4", "100", "200", "", "", "ABC"}),
                 "RECORD 11 OF THE INPUT DECK, FIELD 7 (COLUMNS 49-56) IS NOT A NUMBER: \"     ABC\""},
        BadField{"comment_count", card("C", {"ONE"}),
                 "RECORD 2 OF THE INPUT DECK, FIELD 1 (COLUMNS 3-8) IS NOT A NUMBER: \"   ONE\""}),
    [](const auto& i) { return std::string(i.param.name); });

// A data set of many thousand records has its plain records decoded ahead, several at a time;
// a record that is not plain, far down the deck, is still read by its reader: a field in
// exponent form gives the same run as its plain twin, and a field that is not a number ends
// the run naming its record.
TEST(Program, LargeDataSetReadsItsLastRecordsAsAnyOther) {
  const fs::path gen = fs::path(KOR_SOURCE_DIR) / "bench" / "profile_deck.awk";
  const fs::path made = fs::temp_directory_path() / ("large_deck_" + std::to_string(getpid()));
  const std::string cmd = "awk -v NSEC=420 -v NPTS=100 -v NPROF=1 -f '" + gen.string() +
                          "' > '" + made.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::vector<std::string> deck = read_lines(made);
  fs::remove(made);
  ASSERT_GT(deck.size(), 8800u);  // beyond two shares of the images decoded ahead
  // The elevation of a ground point in the last section, field 1 of a GR record.
  size_t at = deck.size();
  for (size_t k = deck.size(); k-- > 0;)
    if (deck[k].compare(0, 2, "GR") == 0) {
      at = k - 3;
      break;
    }
  ASSERT_LT(at, deck.size());
  ASSERT_EQ(deck[at].compare(0, 2, "GR"), 0);
  auto with_field = [&](const std::string& f) {
    std::vector<std::string> d = deck;
    d[at].replace(2, 6, std::string(6 - f.size(), ' ') + f);
    return d;
  };
  std::string console[3];
  fs::path dir[3];
  EXPECT_EQ(run_korw(with_field("106."), console[0], dir[0]), 0) << console[0];
  EXPECT_EQ(run_korw(with_field("1.06E2"), console[1], dir[1]), 0) << console[1];
  std::ifstream a(dir[0] / "t95", std::ios::binary), b(dir[1] / "t95", std::ios::binary);
  const std::string ra((std::istreambuf_iterator<char>(a)), {});
  const std::string rb((std::istreambuf_iterator<char>(b)), {});
  EXPECT_FALSE(ra.empty());
  EXPECT_EQ(ra, rb) << "the same results from the field in either form";
  EXPECT_EQ(run_korw(with_field("12X.4"), console[2], dir[2]), 1);
  const std::string msg = "RECORD " + std::to_string(at + 1) +
                          " OF THE INPUT DECK, FIELD 1 (COLUMNS 3-8) IS NOT A NUMBER: \" 12X.4\"";
  EXPECT_NE(console[2].find(msg), std::string::npos) << console[2];
  for (const fs::path& d : dir) {
    std::error_code ec;
    fs::remove_all(d, ec);
  }
}

TEST(Program, MultipleProfilesAndConsoleLines) {
  std::string console;
  fs::path dir;
  EXPECT_EQ(run_korw(example("pjob_multi.dat"), console, dir), 0);
  const auto l = read_lines(dir / "out.lst");
  EXPECT_EQ(count_containing(l, " *PROF 1"), 1);
  EXPECT_EQ(count_containing(l, " *PROF 2"), 1);
  EXPECT_EQ(count_containing(l, " *PROF 3"), 1);
  EXPECT_NE(console.find("\n PJOB MULTIPLE PROFILES  \n\n   Starting profile number  3\n"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("Normal program termination"), std::string::npos);
  const auto recs = read_records(dir / "t95");
  EXPECT_EQ(recs.size(), 4u + 3 * 2);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace korw::test
