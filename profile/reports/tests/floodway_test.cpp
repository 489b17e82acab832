// Floodway width summary and flood-hazard report, read from a results file that the test
// writes: the floodway data table, the width summary and the flood insurance zone data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/fldhaz.h"
#include "profile/reports/fwysum.h"
#include "profile/reports/pagehd.h"

namespace korw {
namespace {

namespace fs = std::filesystem;
using Fill = std::function<void(int p, int s, std::vector<float>& v)>;  // v by variable code

// Each test writes its own results records to unit 95, runs a report over them and compares the
// listing as text. The records must be written with results() before FLDHAZ or FWYSUM is called;
// the tests set IFWYRP and the J3 codes directly in the state.
class Floodway : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock keeps the date and time in the page headings the same on every run.
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    std::string t = (fs::temp_directory_path() / "fwy_testXXXXXX").string();
    dir_ = mkdtemp(t.data());
    s_ = std::make_unique<KorwState>();
    kor::OpenSpec spec;
    spec.name = (fs::path(dir_) / "listing.out").string();
    ASSERT_EQ(s_->units.open(s_->unitbl.IPRT, spec), 0);
    kor::OpenSpec scratch;
    scratch.status = kor::Status::Scratch;
    scratch.form = kor::Form::Unformatted;
    ASSERT_EQ(s_->units.open(95, scratch), 0);
    s_->rundat.IU95 = 95;
    PAGEHD(*s_, 0, kPageInit, 0, 0, 0, s_->unitbl.IPRT);
  }
  void TearDown() override {
    // The state goes first because its units still hold listing.out open in the directory that is
    // removed next.
    s_.reset();
    fs::remove_all(dir_);
  }
  // Header and nprof x nsec records.
  void results(int nprof, int nsec, const Fill& fill) {
    kor::Units& u = s_->units;
    std::vector<std::byte> r;
    // The third integer is the section count and the last is the number of values in each section
    // record, so 86 must agree with the loop that writes codes 1 to 86.
    for (int32_t v : {0, 95, nsec, 0, 0, 86}) kor::put_int32(r, v);
    u.write_unformatted(95, r);
    std::string title = "FLOODWAY RIVER          ";
    // The title record is exactly 24 bytes. A shorter string here would make the span read past
    // its end.
    u.write_unformatted(95, std::as_bytes(std::span(title.data(), 24)));
    for (int k = 0; k < 2; ++k) {
      r.clear();
      kor::put_int32(r, 0);
      u.write_unformatted(95, r);
    }
    for (int p = 1; p <= nprof; ++p)
      for (int sec = 1; sec <= nsec; ++sec) {
        // One element more than the 86 codes, so that code c sits at v[c]; element 0 is never
        // written. Code 38 is filled in first with the section number, which the tables print as
        // the station, and a test's fill may still replace it.
        std::vector<float> v(87, 0.0f);
        v[38] = static_cast<float>(sec);
        fill(p, sec, v);
        r.clear();
        for (int c = 1; c <= 86; ++c) kor::put_float(r, v[c]);
        u.write_unformatted(95, r);
      }
    // The reports take the number of profiles from here, so a test can set it apart from what the
    // file really holds.
    s_->unitbl.NPROFR = nprof;
  }
  std::vector<std::string> listing() {
    // The file is read back through a second stream, so lines still buffered in the unit must
    // reach it first.
    s_->units.flush(s_->unitbl.IPRT);
    std::ifstream in(fs::path(dir_) / "listing.out");
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  int count(const std::string& part) {
    int n = 0;
    for (const auto& l : listing())
      if (l.find(part) != std::string::npos) ++n;
    return n;
  }
  size_t find(const std::string& line, size_t from = 0) {
    const auto l = listing();
    // The whole line must match, trailing blanks included, whereas count() accepts a part of a
    // line.
    for (size_t i = from; i < l.size(); ++i)
      if (l[i] == line) return i;
    return std::string::npos;
  }
  // Four floods over 20 sections 50 ft apart: the 10-percent flood 1.0 below the base flood
  // on the lower half, 6.0 below on the upper half; the 2-percent 0.5 below, 0.2-percent
  // 0.5 above.
  void four_floods(int nsec = 20, float xlch = 50.0f) {
    results(4, nsec, [&](int p, int sec, std::vector<float>& v) {
      const float base = 100.0f;
      // With 20 sections the drop changes between sections 10 and 11, so that one reach averages
      // (1.0 + 6.0) / 2 = 3.5.
      const float d = sec <= nsec / 2 ? 1.0f : 6.0f;
      const float w[5] = {0, base - d, base - 0.5f, base, base + 0.5f};
      v[1] = w[p];
      // Code 39 is the length from the section before, so the first section has none: 20 sections
      // 50 ft apart make 19 x 50 = 950 ft.
      v[39] = sec == 1 ? 0.0f : xlch;
    });
  }

  std::string dir_;
  std::unique_ptr<KorwState> s_;
};

// The code is the rounded difference in tenths of a foot, by half feet up to 10 and whole feet
// above. In these cases the zone is twice the rounded value up to 10 (3.5 gives 7, 8.0 gives 16),
// while 11.0 gives 21.
TEST(FloodHazard, FactorCodesZonesAndTolerances) {
  struct Case {
    float WA, conv;
    const char* code;
    int zone;
    float TL;
  } cases[] = {
      {-3.3f, 1.0f, "035", 7, 1.0f},    // 3.3 rounds to 3.5
      {-10.6f, 1.0f, "110", 21, 2.0f},  // above 10: 10.6 rounds to 11.0
      {-0.2f, 1.0f, "005", 1, 0.5f},    // below the least code
      {-7.8f, 1.0f, "080", 16, 2.0f},   // 7.8 rounds to 8.0
      {-1.0f, 3.28083f, "035", 7, 1.0f},  // one metre is 3.28 ft
  };
  for (const Case& c : cases) {
    const FhfCode f = FHFCOD(c.WA, c.conv);
    EXPECT_EQ(f.code, c.code) << c.WA;
    EXPECT_EQ(f.zone, c.zone) << c.WA;
    EXPECT_FLOAT_EQ(f.TL, c.TL) << c.WA;
  }
}

TEST_F(Floodway, FloodwayTableRoundsTheDifferenceFirst) {
  results(3, 2, [](int p, int sec, std::vector<float>& v) {
    // The raw difference 0.92 prints as 0.9 and is added to the rounded 100.0, giving 100.9.
    // Rounding 100.96 by itself would print 101.0, and the row would not add up.
    v[1] = p == 1 ? 100.04f : 100.96f;
    v[25] = sec == 1 ? 1000.0f : 0.0f;  // the second a filler record without area
    v[43] = 2000.0f;
    // The width is 250 - 10 = 240 and the mean velocity 2000 / 1000 = 2.0; the record with zero
    // area must print 0.0 rather than divide by it.
    v[53] = 10.0f;
    v[54] = 250.0f;
  });
  s_->unitbl.IFWYRP = 1;
  FLDHAZ(*s_);
  const auto l = listing();
  size_t h = find(" FLOODWAY DATA,   FLOODWAY RIVER          ");
  ASSERT_NE(h, std::string::npos);
  EXPECT_EQ(l[h - 1], "");
  EXPECT_EQ(l[h + 1], " PROFILE NO.  2");
  EXPECT_EQ(l[h + 4], "   STATION    WIDTH    SECTION    MEAN      WITH    WITHOUT  DIFFERENCE");
  EXPECT_EQ(l[h + 8], "      1.000    240.      1000.     2.0      100.9     100.0      0.9");
  EXPECT_EQ(l[h + 9], "      2.000    240.         0.     0.0      100.9     100.0      0.9");
  // The next profile's table starts on a new page with its heading.
  size_t h2 = find(" FLOODWAY DATA,   FLOODWAY RIVER          ", h + 1);
  ASSERT_NE(h2, std::string::npos);
  EXPECT_EQ(l[h2 + 1], " PROFILE NO.  3");
  bool paged = false;
  for (size_t i = h + 10; i < h2; ++i) paged = paged || l[i] == "1";
  EXPECT_TRUE(paged);
  EXPECT_EQ(count("FLOOD INSURANCE ZONE DATA"), 0);
}

TEST_F(Floodway, WidthSummaryOfEveryEncroachedProfile) {
  results(3, 2, [](int p, int sec, std::vector<float>& v) {
    v[1] = 100.0f + 0.3f * static_cast<float>(p - 1);
    // With 200 and 260 the centre is 230. Limits 110 and 400 then give the width 290, 230 - 110 =
    // 120 on the left and 400 - 230 = 170 on the right.
    v[21] = 200.0f;
    v[22] = 260.0f;
    // Profile 3 lacks limits at section 2 only, so its table mixes a normal row with the "not set"
    // line.
    if (p == 2 || sec == 1) {
      v[27] = 110.0f;
      v[28] = 400.0f;
    }
  });
  FWYSUM(*s_);
  const auto l = listing();
  EXPECT_EQ(count(" Floodway width summary: FLOODWAY RIVER"), 2);
  size_t h = find(" Profile No.  2");
  ASSERT_NE(h, std::string::npos);
  EXPECT_EQ(l[h + 7], "      1.000      0.30    290.00    110.00    120.00    230.00    170.00    400.00");
  EXPECT_EQ(find("      2.000      *** Encroachments not set *** "), find(" Profile No.  3") + 8);
  // Each summary on its own page.
  EXPECT_EQ(l[h - 5], "1");
  EXPECT_EQ(l[find(" Profile No.  3") - 5], "1");
}

TEST_F(Floodway, LongTablesAndAShortResultsFile) {
  // 42 rows fill a heading's page: 60 sections take two headings.
  results(2, 60, [](int p, int, std::vector<float>& v) { v[1] = 100.0f + 0.5f * static_cast<float>(p); });
  s_->unitbl.IFWYRP = 1;
  FLDHAZ(*s_);
  EXPECT_EQ(count(" FLOODWAY DATA,"), 2);
  EXPECT_EQ(count(" PROFILE NO.  2"), 2);
  // A run of three profiles whose results file holds two: the summary stops with a line.
  s_->unitbl.NPROFR = 3;
  FWYSUM(*s_);
  EXPECT_EQ(count(" FLOODWAY WIDTH SUMMARY: RESULTS FILE ENDS IN PROFILE  3"), 1);
  EXPECT_EQ(count(" Floodway width summary: FLOODWAY RIVER"), 2);
}

TEST_F(Floodway, GivenSubReachesWithSuppressedIncrements) {
  four_floods();
  s_->j3code.ICODE[1] = 38;
  // After 202 come the increment numbers that end each sub-reach, here 5 and 9. The 9 is given as
  // negative and must be positive again after the run.
  s_->j3code.ICODE[2] = 202;
  s_->j3code.ICODE[3] = 5;
  s_->j3code.ICODE[4] = -9;
  s_->unitbl.IFWYRP = 2;
  FLDHAZ(*s_);
  EXPECT_EQ(s_->j3code.ICODE[4], 9);
  // Over the sections: (450 x 1.0 + 50 x 3.5 + 450 x 6.0) / 950 = 3.50.
  EXPECT_NE(find(" WEIGHTED AVG FOR REACH  -3.50     -0.50      0.50"), std::string::npos);
  // Only the 50 ft reach between sections 10 and 11 lies within 1.0 of 3.5, and 50 / 950 is 5.3
  // percent.
  EXPECT_NE(find(" FHF FOR THE REACH = 035 WITH   5.3 PERCENT OF THE REACH WITHIN 1.0 FEET"),
            std::string::npos);
  EXPECT_NE(find(" INC    TOTAL    WEIGHTED AVG DIFFERENCE"), std::string::npos);
  EXPECT_EQ(count("   AVG ELEVATION DATA"), 0);  // no increment lines
  EXPECT_EQ(count("SEC. "), 0);
  // Sub-reaches are averaged by 100 ft increments: four at 1.0 and the fifth at 3.5 give 7.5 / 5 =
  // 1.50. Four of the five lie within 0.5 of that, hence 80 percent.
  EXPECT_NE(find("   5      500.   -1.50    -0.50     0.50"), std::string::npos);
  EXPECT_NE(find(" FHF FOR REACH   1 = 015 WITH   80. PERCENT OF THE REACH WITHIN 0.5 FEET"),
            std::string::npos);
  EXPECT_NE(find("   9      900.   -6.00    -0.50     0.50"), std::string::npos);
  EXPECT_NE(find(" FHF FOR REACH   2 = 060 WITH  100. PERCENT OF THE REACH WITHIN 1.0 FEET"),
            std::string::npos);
  EXPECT_NE(find(" ZONE FOR THE REACH = A12"), std::string::npos);
  EXPECT_EQ(count("THIS REACH CAN BE SUBDIVIDED"), 0);
}

TEST_F(Floodway, AutomaticSubdivisionAfterTheHint) {
  four_floods();
  s_->j3code.ICODE[1] = 201;
  s_->unitbl.IFWYRP = 2;
  FLDHAZ(*s_);
  const auto l = listing();
  // The first increment ends at 100 ft; section 2, at 50 ft, falls inside it and gets a line of
  // its own.
  EXPECT_NE(find("   1      100.   99.00  100.00   -1.00      -1.00    010       100."),
            std::string::npos);
  EXPECT_NE(find("           50." + std::string(35, ' ') + "SEC.      2.000"), std::string::npos);
  const size_t hint = find(" OF EACH REACH BY INC NO.  FOR EXAMPLE  202   5   9");
  ASSERT_NE(hint, std::string::npos);
  const size_t r1 = find(" FHF FOR REACH   1 = 015 WITH   80. PERCENT OF THE REACH WITHIN 0.5 FEET");
  const size_t r2 = find(" FHF FOR REACH   2 = 060 WITH  100. PERCENT OF THE REACH WITHIN 1.0 FEET");
  ASSERT_NE(r1, std::string::npos);
  ASSERT_NE(r2, std::string::npos);
  EXPECT_LT(hint, r1);
  EXPECT_LT(r1, r2);
  // The automatic split finds the same two sub-reaches that 202 5 9 gives by hand.
  EXPECT_EQ(count(" FHF FOR REACH   3"), 0);
}

TEST_F(Floodway, MetricIncrementsAndTooFewProfiles) {
  four_floods(20, 20.0f);
  s_->phycon.METRIC = 1;
  s_->j3code.ICODE[1] = 201;
  s_->unitbl.IFWYRP = 2;
  FLDHAZ(*s_);
  EXPECT_EQ(count("   1       30. "), 1);  // the least increment, INT(100 / 3.28083) m
  EXPECT_GE(count(" METERS"), 1);

  // A new state and an empty listing are needed here: otherwise METRIC and code 201 would carry
  // over, and the count of WEIGHTED AVG would include the first run's lines.
  Floodway::TearDown();
  Floodway::SetUp();
  // Three profiles, and code 39 left at zero, so neither condition named in the message is met.
  results(3, 4, [](int p, int, std::vector<float>& v) { v[1] = 100.0f + static_cast<float>(p); });
  s_->unitbl.IFWYRP = 2;
  FLDHAZ(*s_);
  EXPECT_EQ(count(" FLOOD INSURANCE ZONE DATA NEEDS FOUR PROFILES AND A REACH LENGTH ABOVE ZERO"),
            1);
  EXPECT_EQ(count("WEIGHTED AVG"), 0);
}

}  // namespace
}  // namespace korw
