// Summary printout tables, summary of errors and special notes, results array and routing
// records, read from a results file that the test writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/punsto.h"
#include "profile/reports/resarr.h"
#include "profile/reports/sumpo.h"

namespace korw {
namespace {

// The X's of the template are replaced in place by mkstemp, so the name is built in a writable,
// null-terminated buffer. The file exists on return and its descriptor is closed, because the
// units open it again by name; TearDown removes it.
std::string temp_name(const char* stem) {
  std::string t = std::string("/tmp/") + stem + "XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  close(fd);
  return buf.data();
}

// One section of one profile in the results file: the values by variable code.
struct Sec {
  // The last three have defaults, so a test gives only the first four unless it needs a volume,
  // note flags or a flow class. results() puts the fields under codes 38, 43, 1, 3, 7, 20 and 49,
  // in this order.
  float secno, q, cwsel, eg, vol = 0, case_ = 0, cls = 0;
};

// Fixture that plays the part of the computation. A test writes a results file with results(),
// sets the J3 codes or the routing reaches in the state, runs SUMPO or PUNSTO, and then reads back
// the text files. Some tests call TearDown and SetUp themselves to run a second case on new files
// and a new state; codes, reaches and results must then be given again.
class Summary : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    lst_ = temp_name("sumlst");
    t7_ = temp_name("sumt7");
    s_ = std::make_unique<KorwState>();
    kor::OpenSpec spec;
    spec.name = lst_;
    ASSERT_EQ(s_->units.open(s_->unitbl.IPRT, spec), 0);
    spec.name = t7_;
    ASSERT_EQ(s_->units.open(s_->unitbl.IRTUNT, spec), 0);
    kor::OpenSpec scratch;
    scratch.status = kor::Status::Scratch;
    for (int u : {91, 92, 93, 94, 96}) ASSERT_EQ(s_->units.open(u, scratch), 0);
    // The same spec is reused, so the form may change only after the formatted scratch units are
    // open; unit 95 alone holds binary records.
    scratch.form = kor::Form::Unformatted;
    ASSERT_EQ(s_->units.open(95, scratch), 0);
    s_->rundat.IU95 = 95;
    PAGEHD(*s_, 0, kPageInit, 0, 0, 0, s_->unitbl.IPRT);
  }
  void TearDown() override {
    // The state that opened the two files goes first, then the files are removed.
    s_.reset();
    std::remove(lst_.c_str());
    std::remove(t7_.c_str());
  }

  // Writes the header and the records of the profiles (profile by profile).
  void results(const std::vector<std::vector<Sec>>& profiles) {
    kor::Units& u = s_->units;
    std::vector<std::byte> r;
    // The section count in the header comes from the first profile, so there must be at least one.
    // Later profiles may be shorter: the header still announces the full count, which is how a
    // file cut off inside a profile is made.
    const int nsec = static_cast<int>(profiles.front().size());
    for (int32_t v : {0, 95, nsec, 0, 0, 86}) kor::put_int32(r, v);
    u.write_unformatted(95, r);
    std::string title = "TEST RIVER              ";
    // The record is 24 bytes long, so the title literal must keep its trailing blanks; the same 24
    // characters reappear above each user table.
    u.write_unformatted(95, std::as_bytes(std::span(title.data(), 24)));
    // With these two short records the file has four records ahead of the first section.
    for (int k = 0; k < 2; ++k) {
      r.clear();
      kor::put_int32(r, 0);
      u.write_unformatted(95, r);
    }
    for (const auto& prof : profiles)
      for (const Sec& sec : prof) {
        // One element more than the 86 values, so that the index equals the variable code; element
        // 0 is not written.
        std::vector<float> v(87, 0.0f);
        v[1] = sec.cwsel;
        v[3] = sec.eg;
        v[7] = sec.vol;
        v[20] = sec.case_;
        v[38] = sec.secno;
        v[43] = sec.q;
        v[49] = sec.cls;
        r.clear();
        for (int c = 1; c <= 86; ++c) kor::put_float(r, v[c]);
        u.write_unformatted(95, r);
      }
    // Both counts are the number of profiles passed in, even when the last one is incomplete.
    s_->unitbl.NPROFR = static_cast<int32_t>(profiles.size());
    s_->jobctl.JQCON = static_cast<int32_t>(profiles.size());
  }
  // Codes go in from element 1. A 0 between codes ends one user table and starts the next: 1, 13,
  // 0, 38, 43 asks for two tables of two columns.
  void j3(std::vector<int32_t> codes) {
    for (size_t i = 0; i < codes.size(); ++i) s_->j3code.ICODE[i + 1] = codes[i];
  }
  std::vector<std::string> read(const std::string& path, int unit) {
    // The file is read through a second stream, so lines still buffered in the unit must be
    // written out first.
    s_->units.flush(unit);
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> listing() { return read(lst_, s_->unitbl.IPRT); }
  std::vector<std::string> tape7() { return read(t7_, s_->unitbl.IRTUNT); }
  // The listing without page headings: what a reader sees of the tables.
  std::vector<std::string> body() {
    std::vector<std::string> out;
    auto l = listing();
    for (size_t i = 0; i < l.size(); ++i) {
      // A heading is four lines, the first of them just "1": this skips three and the loop's own
      // increment the fourth. Offsets counted from a table title therefore don't depend on where a
      // page ends.
      if (l[i] == "1") {
        i += 3;
        continue;
      }
      out.push_back(l[i]);
    }
    return out;
  }

  std::string lst_, t7_;
  std::unique_ptr<KorwState> s_;
};

// Compares whole lines, trailing blanks included.
bool contains(const std::vector<std::string>& v, const std::string& line) {
  for (const auto& l : v)
    if (l == line) return true;
  return false;
}

// Whole-line match as well, so " SUMMARY PRINTOUT" finds user tables but not the numbered ones,
// whose title goes on with "TABLE". The start index lets a test reach the second table with the
// same title.
size_t find(const std::vector<std::string>& v, const std::string& line, size_t from = 0) {
  for (size_t i = from; i < v.size(); ++i)
    if (v[i] == line) return i;
  return std::string::npos;
}

TEST_F(Summary, UserTablesHeadingsRowsAndNoteFlags) {
  // The second section has note flags 17 = 1 + 16, which must give it an asterisk in both tables
  // and two lines in the summary of errors.
  results({{{100.0f, 1000.0f, 52.31f, 53.0f}, {125.0f, 1000.0f, 52.84f, 53.5f, 0, 17.0f}}});
  j3({1, 13, 0, 38, 43});
  SUMPO(*s_);
  auto l = listing();
  ASSERT_NE(find(l, " NOTE- ASTERISK (*) AT LEFT OF CROSS-SECTION NUMBER INDICATES MESSAGE IN "
                    "SUMMARY OF ERRORS LIST"),
            std::string::npos);
  size_t t1 = find(l, " SUMMARY PRINTOUT");
  ASSERT_NE(t1, std::string::npos);
  EXPECT_EQ(l[t1 - 2], " TEST RIVER              ");
  EXPECT_EQ(l[t1 + 3], "       CWSEL     QLOB  ");
  // With one profile each section takes one row and an empty line, so the second row is two lines
  // below the first. The asterisk appears although this table has no SECNO column, and QLOB is
  // 0.00 because results() leaves code 13 at zero.
  EXPECT_EQ(l[t1 + 5], "       52.310      0.00");
  EXPECT_EQ(l[t1 + 7], " *     52.840      0.00");
  size_t t2 = find(l, " SUMMARY PRINTOUT", t1 + 1);
  ASSERT_NE(t2, std::string::npos);
  EXPECT_EQ(l[t2 + 3], "       SECNO       Q   ");
  EXPECT_EQ(l[t2 + 5], "      100.000   1000.00");
  EXPECT_EQ(l[t2 + 7], " *    125.000   1000.00");
  // Kind 1 and kind 5 of the CASE value 17, then one empty line.
  size_t e = find(l, "  SUMMARY OF ERRORS AND SPECIAL NOTES");
  ASSERT_NE(e, std::string::npos);
  EXPECT_EQ(l[e + 3], " CAUTION SECNO=    125.000  PROFILE=  1  CRITICAL DEPTH ASSUMED");
  EXPECT_EQ(l[e + 4], " CAUTION SECNO=    125.000  PROFILE=  1  SLOPE TOO STEEP");
  EXPECT_EQ(l[e + 5], "");
  // Nothing may follow the empty line that closes the last section's notes.
  EXPECT_EQ(l.size(), e + 6);
}

TEST_F(Summary, Table150InTwoPartsWithProfilesAndCaseRounding) {
  // The flags are stored as floats and rounded to the nearest integer: 0.6 counts as 1 and marks
  // its row, 0.4 counts as 0 and does not. The value 256 selects a message that takes two lines.
  results({{{10.0f, 500.0f, 20.0f, 21.0f, 0, 0.6f}, {20.0f, 500.0f, 21.0f, 22.0f, 0, 256.0f}},
           {{10.0f, 800.0f, 20.5f, 21.5f, 0, 0.4f}, {20.0f, 800.0f, 21.75f, 22.5f}}});
  j3({150});
  SUMPO(*s_);
  auto l = body();
  size_t a = find(l, " SUMMARY PRINTOUT TABLE  150");
  ASSERT_NE(a, std::string::npos);
  EXPECT_EQ(l[a + 3],
            "       SECNO     XLCH      ELTRD     ELLC      ELMIN       Q       CWSEL     CRIWS"
            "      EG       10*KS      VCH      AREA      .01K  ");
  // Both parts carry the same title, so the second is searched for from the line after the first.
  size_t b = find(l, " SUMMARY PRINTOUT TABLE  150", a + 1);
  ASSERT_NE(b, std::string::npos);
  EXPECT_EQ(l[b + 3],
            "       SECNO       Q       CWSEL    DIFWSP    DIFWSX    DIFKWS    TOPWID     XLCH  ");
  // Two profiles per section, then an empty line; DIFWSP from the profile before.
  EXPECT_EQ(l[b + 5], " *     10.000    500.00     20.00      0.00      0.00      0.00      0.00      0.00");
  EXPECT_EQ(l[b + 6], "       10.000    800.00     20.50      0.50      0.00      0.00      0.00      0.00");
  EXPECT_EQ(l[b + 7], "");
  // Section 20 starts at b + 8, after two rows and an empty line for section 10. DIFWSP here is
  // 21.75 - 21.00 = 0.75.
  EXPECT_EQ(l[b + 9], "       20.000    800.00     21.75      0.75      0.00      0.00      0.00      0.00");
  size_t e = find(l, "  SUMMARY OF ERRORS AND SPECIAL NOTES");
  ASSERT_NE(e, std::string::npos);
  EXPECT_EQ(l[e + 3], " CAUTION SECNO=     10.000  PROFILE=  1  CRITICAL DEPTH ASSUMED");
  EXPECT_EQ(l[e + 4], "");
  // Notes are grouped by section with an empty line after each group.
  EXPECT_EQ(l[e + 5], " CAUTION SECNO=     20.000  PROFILE=  1  BRIDGE DROWNS U.S. PROFILE");
  EXPECT_EQ(l[e + 6], std::string(41, ' ') + "NEW BACKWATER REQUIRED");
  EXPECT_EQ(l[e + 7], "");
}

TEST_F(Summary, J3OrderLimitsAndFloodwaySwitch) {
  results({{{1.0f, 10.0f, 5.0f, 6.0f, 0, 0, 10.0f}, {2.0f, 10.0f, 5.0f, 6.0f, 0, 0, 6.0f}}});
  // Table 105 asked before 100 still prints after it; 203 takes three parameters.
  j3({105, 100, 203, 1, 2, 3, 115});
  SUMPO(*s_);
  auto l = body();
  size_t t100 = find(l, " SUMMARY PRINTOUT TABLE  100");
  size_t t105 = find(l, " SUMMARY PRINTOUT TABLE  105");
  ASSERT_NE(t100, std::string::npos);
  ASSERT_NE(t105, std::string::npos);
  EXPECT_LT(t100, t105);
  EXPECT_EQ(find(l, " SUMMARY PRINTOUT"), std::string::npos);  // parameters are not columns
  EXPECT_EQ(s_->unitbl.IFWYRP, 2 + 4);
  // Table 100 shows the bridge section (class 10), not the culvert (class 6).
  EXPECT_EQ(l[t100 + 5].substr(0, 13), "        1.000");
  EXPECT_EQ(l[t100 + 6], "");
  EXPECT_NE(l[t100 + 7].substr(0, 13), "        2.000");
}

TEST_F(Summary, SixUserTablesStopAtTheLimit) {
  results({{{1.0f, 10.0f, 5.0f, 6.0f}}});
  // Six tables of one column, separated by five zeros. The sixth is refused with a message, and
  // the summary of errors still follows.
  j3({1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
  SUMPO(*s_);
  auto l = body();
  int tables = 0;
  for (const auto& line : l) tables += line == " SUMMARY PRINTOUT";
  EXPECT_EQ(tables, 5);
  EXPECT_TRUE(contains(l, " A MAXIMUM OF  5 TABLES MAY BE GENERATED"));
  EXPECT_TRUE(contains(l, "  SUMMARY OF ERRORS AND SPECIAL NOTES"));
}

TEST_F(Summary, SeveralPassesGiveTheSameTablesAsOne) {
  std::vector<std::vector<Sec>> profs(3);
  for (int p = 0; p < 3; ++p)
    for (int k = 1; k <= 30; ++k)
      profs[p].push_back({static_cast<float>(k), 100.0f * (p + 1), 10.0f + k * 0.1f + p,
                          11.0f + k * 0.1f + p, 0, k % 7 == 0 ? 8.0f : 0.0f});
  results(profs);
  j3({1, 3, 0, 150});
  SUMPO(*s_);
  auto one = body();

  // A new state and new files; the run with the small store must not see anything of the first.
  TearDown();
  SetUp();
  results(profs);
  j3({1, 3, 0, 150});
  // Must be set before SUMPO. A section needs one element for each selected code and profile, so
  // 300 elements over three profiles leave 100 to share among the codes.
  s_->resarr.NRACAP = 300;  // room for a few sections of the three profiles only
  SUMPO(*s_);
  auto several = body();
  // The quotient, rounded up, is the number of passes over 30 sections. Without this check the
  // comparison could succeed with everything done in one pass.
  EXPECT_GT((30 + s_->resarr.NSMAX - 1) / s_->resarr.NSMAX, 1);
  // Page breaks fall elsewhere; the rows and note lines come out the same and in order.
  auto rows = [](const std::vector<std::string>& v) {
    std::vector<std::string> out;
    for (const auto& l : v) {
      // A table row begins with a blank or an asterisk in column two and has the decimal point of
      // its first value at index 9; titles and column headings do not.
      bool row = l.size() >= 13 && (l.compare(0, 2, "  ") == 0 || l.compare(0, 2, " *") == 0) &&
                 l[9] == '.';
      if (row || l.find("SECNO= ") != std::string::npos) out.push_back(l);
    }
    return out;
  };
  auto rows_one = rows(one), rows_several = rows(several);
  // Three tables (the user table and the two parts of 150) with 30 sections and 3 profiles give
  // 270 rows, and 4 flagged sections in 3 profiles give 12 notes.
  EXPECT_EQ(rows_one.size(), 30u * 3u * 3u + 4u * 3u);
  EXPECT_EQ(rows_one, rows_several);

  // A results file that ends inside the third profile: every pass takes the two complete
  // profiles only, whether it reads the file or the records the first pass kept.
  profs[2].resize(12);
  for (int round = 0; round < 2; ++round) {
    TearDown();
    SetUp();
    results(profs);
    j3({1, 3, 0, 150});
    if (round == 1) s_->resarr.NRACAP = 300;
    SUMPO(*s_);
    auto cut = rows(body());
    EXPECT_EQ(cut.size(), 30u * 2u * 3u + 4u * 2u) << "round " << round;
    // Round 0 with the default store gives the reference for round 1, which needs several passes.
    if (round == 0) rows_one = cut;
    else EXPECT_EQ(cut, rows_one);
  }
}

TEST_F(Summary, NoPositiveJ3EntryPrintsOnlyTheHeaderAndNote) {
  results({{{1.0f, 10.0f, 5.0f, 6.0f}}});
  j3({-1});
  SUMPO(*s_);
  auto l = body();
  EXPECT_EQ(find(l, "  SUMMARY OF ERRORS AND SPECIAL NOTES"), std::string::npos);
  EXPECT_NE(find(l, " NOTE- ASTERISK (*) AT LEFT OF CROSS-SECTION NUMBER INDICATES MESSAGE IN "
                    "SUMMARY OF ERRORS LIST"),
            std::string::npos);
}

TEST_F(Summary, J5StartSectionBeginsEveryTableThere) {
  results({{{100.0f, 1.0f, 1.0f, 1.0f}, {125.0f, 2.0f, 2.0f, 2.0f}, {150.0f, 3.0f, 3.0f, 3.0f}}});
  j3({38, 0, 38});
  s_->secid.NJ5 = 0;
  // The start section is taken from the first list entry, with NJ5 at 0.
  s_->seclst.SLST[1] = 125.0f;
  SUMPO(*s_);
  auto l = body();
  auto rows_starting = [&](const std::string& secno) {
    int n = 0;
    // Matches at the start of the line only. A row with an asterisk would not match, so the
    // sections here have no note flags.
    for (const auto& line : l) n += line.rfind("      " + secno, 0) == 0;
    return n;
  };
  EXPECT_EQ(rows_starting("100.000"), 0);
  EXPECT_EQ(rows_starting("125.000"), 2);  // one row in each of the two tables
  EXPECT_EQ(rows_starting("150.000"), 2);
}

TEST(ResultsArray, SlotsAndElements) {
  auto s = std::make_unique<KorwState>();
  s->resarr.NPRA = 15;
  const int32_t codes[] = {7, 38, 43, 38};
  select_codes(*s, nullptr, 0);
  select_codes(*s, codes, 4);
  // Code 38 is given twice but gets one slot, so four codes make three slots.
  EXPECT_EQ(s->resarr.NSLOT, 3);
  EXPECT_EQ(s->resarr.NSMAX, 140);
  RSPUT(*s, 99.5f, 43, 140, 15);
  // The last element in use: 3 slots x 140 sections x 15 profiles = 6300.
  EXPECT_EQ(s->resarr.RA[6300], 99.5f);
  EXPECT_EQ(RAGET(*s, 43, 140, 15), 99.5f);
  s->resarr.RA[1] = 7.25f;
  EXPECT_EQ(RAGET(*s, 1, 3, 2), 7.25f);  // unselected code reads element 1
  RSPUT(*s, 1.0f, 1, 3, 2);              // and is never stored
  EXPECT_EQ(s->resarr.RA[1], 7.25f);
}

// A band of sections stored in one piece lands where RSPUT puts each value, and the part of
// the band beyond the store is dropped as RSPUT drops it.
TEST(ResultsArray, SectionsStoredTogetherAsOneByOne) {
  auto together = std::make_unique<KorwState>(), single = std::make_unique<KorwState>();
  // Deliberately not in ascending order: slots follow the order of the list, and a band must hold
  // its values in that same order.
  const int32_t codes[] = {43, 7, 38};  // slots 1, 2, 3: codes 43, 7, 38
  for (KorwState* s : {together.get(), single.get()}) {
    s->resarr.NPRA = 15;
    select_codes(*s, codes, 3);
  }
  std::vector<float> band;
  for (int sec = 137; sec <= 146; ++sec)  // runs past the end of the store (element 6310)
    for (int32_t c : codes) {
      // The value names its own place, for example 14007 for section 140 and code 7, so a shifted
      // value shows up in the comparison.
      const float v = static_cast<float>(sec * 100 + c);
      band.push_back(v);
      RSPUT(*single, v, c, sec, 15);
    }
  for (int sec = 3; sec <= 4; ++sec)
    for (int32_t c : codes) RSPUT(*single, -1.0f * c, c, sec, 2);
  // The last two arguments are the first section of the band and the profile; the number of
  // sections follows from the band's length and the three slots.
  store_sections(*together, band, 137, 15);
  store_sections(*together, std::vector<float>{-43.0f, -7.0f, -38.0f, -43.0f, -7.0f, -38.0f}, 3,
                 2);
  // Comparing the whole store also catches values written outside the intended elements.
  EXPECT_EQ(together->resarr.RA, single->resarr.RA);
  EXPECT_EQ(RAGET(*together, 7, 140, 15), 14007.0f);
  EXPECT_EQ(RAGET(*together, 38, 4, 2), -38.0f);
}

TEST_F(Summary, RoutingRecordsSortMergeAndMessages) {
  // Three profiles of discharges 5000, 2000 and 2000 between sections 10 and 30.
  std::vector<std::vector<Sec>> profs;
  const float qs[] = {5000, 2000, 2000};
  // Volumes accumulate along the profile, so the storage of a reach is the difference between its
  // end sections.
  const float vols[3][3] = {{0, 40, 90}, {0, 20, 51}, {0, 22, 55}};
  for (int p = 0; p < 3; ++p) {
    std::vector<Sec> prof;
    for (int k = 0; k < 3; ++k) prof.push_back({10.0f * (k + 1), qs[p], 1, 1, vols[p][k]});
    profs.push_back(prof);
  }
  results(profs);
  s_->reachp.IROUT = 1;
  s_->j3code.NJ4 = 6;
  // Pairs of section numbers, one pair for each reach. 10.0005 is close enough to match section
  // 10; 40 does not exist; and the third pair runs from 20 back to 10. The last two reaches get
  // messages in place of records.
  const float reaches[] = {10.0005f, 30.0f, 30.0f, 40.0f, 20.0f, 10.0f};
  for (int i = 0; i < 6; ++i) s_->reachp.RCH[i + 1] = reaches[i];
  PUNSTO(*s_);
  std::vector<std::string> expect = {
      "KK RCH 1",
      "KM      REACH EXTENDS FROM X-SECT.     10.000 TO X-SECT.     30.000",
      "RS",
      "SV     0      51      90",
      "SQ     0    2000    5000",
      "DOWNSTREAM END OF REACH (X-SECT.     30.000)",
      " DOES NOT MATCH EXISTING CROSS SECTION OR MATCHES LAST CROSS SECTION OF FILE",
      "UPSTREAM END OF REACH (X-SECT.     10.000)",
      " DOES NOT MATCH AN EXISTING CROSS SECTION OR",
      " IS NOT UPSTREAM OF DOWNSTREAM END OF REACH",
  };
  EXPECT_EQ(tape7(), expect);
}

TEST_F(Summary, RoutingStorageNotRisingAndTwoRecordLists) {
  std::vector<std::vector<Sec>> profs;
  for (int p = 0; p < 11; ++p) {
    float q = 1000.0f * (p + 1);
    // 5 instead of 50, below the 40 of the fourth profile. The reach then gets only its heading
    // and the message, and no storage records.
    float v = p == 4 ? 5.0f : 10.0f * (p + 1);  // the fifth profile stores less
    profs.push_back({{1.0f, q, 1, 1, 0}, {2.0f, q, 1, 1, v}, {3.0f, q, 1, 1, v}});
  }
  results(profs);
  s_->reachp.IROUT = 1;
  s_->j3code.NJ4 = 2;
  s_->reachp.RCH[1] = 1.0f;
  s_->reachp.RCH[2] = 2.0f;
  PUNSTO(*s_);
  auto t = tape7();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0], " REACH  1 DOWNSTREAM SEC.    1.000 UPSTREAM SEC.    2.000");
  EXPECT_EQ(t[1], " STORAGE VOLUME BETWEEN DISCHARGES     4000 AND     5000 NOT INCREASING");

  TearDown();
  SetUp();
  // Only section 2, the end of the reach, is corrected. Section 3 keeps its 5 in the fifth
  // profile, which must not matter because it lies outside the reach.
  for (int p = 0; p < 11; ++p) profs[p][1].vol = 10.0f * (p + 1);
  results(profs);
  s_->reachp.IROUT = 1;
  s_->j3code.NJ4 = 2;
  s_->reachp.RCH[1] = 1.0f;
  s_->reachp.RCH[2] = 2.0f;
  PUNSTO(*s_);
  t = tape7();
  ASSERT_EQ(t.size(), 7u);
  // Eleven profiles and the leading zero make twelve values; a record takes ten, so two go to a
  // second SV record, and the SQ list splits the same way.
  EXPECT_EQ(t[3], "SV     0      10      20      30      40      50      60      70      80      90");
  EXPECT_EQ(t[4], "SV   100     110");
  EXPECT_EQ(t[6], "SQ 10000   11000");
}

// Neither IROUT nor NJ4 is set here, and the file that SetUp opened must stay without a line.
TEST_F(Summary, RoutingWithoutJ4LeavesTape7Untouched) {
  results({{{1.0f, 10.0f, 5.0f, 6.0f}}});
  PUNSTO(*s_);
  EXPECT_TRUE(tape7().empty());
}

}  // namespace
}  // namespace korw
