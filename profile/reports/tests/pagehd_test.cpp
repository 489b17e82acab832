// Page control of the listing and the listing markers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/profhd.h"

namespace korw {
namespace {

// A program state whose listing unit writes to a temporary file.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);  // 26 DEC 2025 12:00:00
    char tmpl[] = "/tmp/pagehd_testXXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = tmpl;
    s_ = std::make_unique<KorwState>();
    kor::OpenSpec spec;
    spec.name = path_;
    ASSERT_EQ(s_->units.open(s_->unitbl.IPRT, spec), 0);
  }
  void TearDown() override {
    s_.reset();
    std::remove(path_.c_str());
  }
  std::vector<std::string> lines() {
    s_->units.flush(s_->unitbl.IPRT);
    std::ifstream in(path_);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  void page(int32_t suppress, int32_t mode, int32_t lines, int32_t reserve = 0,
            int32_t level = 0) {
    PAGEHD(*s_, suppress, mode, lines, reserve, level, s_->unitbl.IPRT);
  }

  std::string path_;
  std::unique_ptr<KorwState> s_;
};

const std::string kHeading2 =
    "    26DEC25      12:00:00" + std::string(90, ' ') + "PAGE    1";

const std::vector<std::string> kColumnHeadings = {
    "     SECNO     DEPTH     CWSEL     CRIWS     WSELK     EG        HV        HL        OLOSS     L-BANK ELEV",
    "     Q         QLOB      QCH       QROB      ALOB      ACH       AROB      VOL       TWA       R-BANK ELEV",
    "     TIME      VLOB      VCH       VROB      XNL       XNCH      XNR       WTN       ELMIN     SSTA",
    "     SLOPE     XLOBL     XLCH      XLOBR     ITRIAL    IDC       ICONT     CORAR     TOPWID    ENDST",
    "",
    ""};

TEST_F(Listing, InitialisePrintsNothingAndFirstCountedCallStartsPageOne) {
  page(0, kPageInit, 0);
  EXPECT_EQ(s_->page.PAGE, 0);
  EXPECT_EQ(s_->page.LINES, 100);
  EXPECT_EQ(s_->page.DATE, "26DEC25");
  EXPECT_EQ(s_->page.TIME, "12:00:00");
  EXPECT_TRUE(lines().empty());

  page(0, kPageCount, 1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"1", kHeading2, "", ""}));
  EXPECT_EQ(s_->page.PAGE, 1);
  EXPECT_EQ(s_->page.LINES, 5);
}

TEST_F(Listing, ColumnHeadingsFollowTheHeadingAtLevelZeroOrMore) {
  page(0, kPageInit, 0);
  page(0, kPageCountHead, 4, 0, 0);
  std::vector<std::string> want = {"1", kHeading2, "", ""};
  want.insert(want.end(), kColumnHeadings.begin(), kColumnHeadings.end());
  EXPECT_EQ(lines(), want);
  EXPECT_EQ(s_->page.LINES, 4 + 4 + 6);
}

TEST_F(Listing, ModeThreeAtNegativeLevelPagesWithoutColumnHeadings) {
  page(0, kPageInit, 0);
  page(0, kPageCountHead, 4, 0, -1);
  EXPECT_EQ(lines(), (std::vector<std::string>{"1", kHeading2, "", ""}));
  EXPECT_EQ(s_->page.LINES, 8);
}

// Count before the call, mode, lines, reserve: does it page, and the count after.
struct CountCase {
  int32_t before, mode, lines, reserve;
  bool pages;
  int32_t after;
};

TEST_F(Listing, CountingTable) {
  const CountCase cases[] = {
      {55, kPageCount, 3, 0, false, 58},    // fills the page exactly
      {56, kPageCount, 3, 0, true, 7},      // one line over
      {50, kPageCount, 3, 5, false, 53},    // reserve still free
      {51, kPageCount, 3, 5, true, 7},      // reserve no longer free
      {5, kPageCount, 1, 100, true, 5},     // reserve 100 pages even a fresh page
      {10, kPageNow, 2, 0, true, 6},        // new page now although it fits
      {10, kPageCountHead, 2, 0, false, 12},// no headings on a page already begun
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "before " << c.before << " mode " << c.mode
                                    << " lines " << c.lines << " reserve " << c.reserve);
    s_->page.LINES = c.before;
    const int32_t page_before = s_->page.PAGE;
    const size_t printed = lines().size();
    page(0, c.mode, c.lines, c.reserve);
    EXPECT_EQ(s_->page.PAGE, page_before + (c.pages ? 1 : 0));
    EXPECT_EQ(lines().size(), printed + (c.pages ? 4u : 0u));
    EXPECT_EQ(s_->page.LINES, c.after);
  }
}

TEST_F(Listing, ModeFiveNeverPrintsColumnHeadings) {
  page(0, kPageInit, 0);
  s_->page.LINES = 10;
  page(0, kPageNow, 2, 0, 0);
  EXPECT_EQ(lines().size(), 4u);
}

TEST_F(Listing, SuppressAndModeSixPrintNothingButTheNextCountedCallPages) {
  page(0, kPageInit, 0);
  page(0, kPageCount, 1);
  for (int32_t mode : {kPageCount, kPageCountHead, kPageNow, kPageInit}) {
    s_->page.LINES = 10;
    page(1, mode, 1);
    EXPECT_EQ(s_->page.LINES, 100) << "mode " << mode;
  }
  EXPECT_EQ(s_->page.PAGE, 1);  // not even the initialising call ran
  EXPECT_EQ(lines().size(), 4u);

  s_->page.LINES = 10;
  page(0, kPageNext, 1);
  EXPECT_EQ(s_->page.LINES, 100);
  EXPECT_EQ(lines().size(), 4u);

  page(0, kPageCount, 2);
  EXPECT_EQ(s_->page.PAGE, 2);
  EXPECT_EQ(s_->page.LINES, 6);
  const auto l = lines();
  ASSERT_EQ(l.size(), 8u);
  EXPECT_EQ(l[5].substr(l[5].size() - 9), "PAGE    2");
}

TEST_F(Listing, ProfileMarkers) {
  const std::pair<int32_t, std::string> cases[] = {
      {2, " *PROF 2"}, {10, " *PROF10"}, {99, " *PROF99"}, {100, " *PROF100"}};
  for (const auto& [iprof, want] : cases) PROFHD(*s_, iprof, 0.0f, 0);
  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(l[i], cases[i].second);
}

TEST_F(Listing, SectionMarkersAlwaysCarryTheirDigits) {
  const std::pair<float, std::string> cases[] = {
      {125.0f, " *SECNO 125.000"},
      {0.5f, " *SECNO 0.500"},
      {-12.5f, " *SECNO -12.500"},
      {9.9994f, " *SECNO 9.999"},
      {9.9995f, " *SECNO 10.000"},           // rounds up into a second digit
      {99.9996f, " *SECNO 100.000"},
      {-9.9996f, " *SECNO -10.000"},
      {-0.5f, " *SECNO -0.500"},
      {123456.0f, " *SECNO 123456.000"},
      {-123456.0f, " *SECNO -123456.000"},   // six digits and a sign still get a marker
      {1000000.0f, " *SECNO 1000000.000"},   // seven digits
  };
  for (const auto& [secno, want] : cases) PROFHD(*s_, 1, secno, kMarkSection);
  const auto l = lines();
  ASSERT_EQ(l.size(), std::size(cases));
  for (size_t i = 0; i < l.size(); ++i) EXPECT_EQ(l[i], cases[i].second);
}

// The marker's width counts the digits that "%.3f" prints; the width is worked out without
// printing, so it is held against the printed text over whole ranges of section numbers and
// around every rounding boundary (x.9995) up to the largest floats.
TEST(SectionMarkerWidth, AgreesWithThePrintedDigits) {
  auto printed = [](float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", std::fabs(static_cast<double>(v)));
    const int n = static_cast<int>(std::strchr(buf, '.') - buf);
    return n + (v < 0.0f ? 1 : 0) + 4;
  };
  auto check = [&](float v) {
    ASSERT_EQ(secno_width(v), printed(v)) << v;
    ASSERT_EQ(secno_width(-v), printed(-v)) << -v;
  };
  for (float v = 0.0f; v < 1100.0f; v = std::nextafter(v + 0.0037f, 2000.0f)) check(v);
  // Every float within forty steps of each rounding boundary up to 10000.
  for (int i = 0; i < 10000; ++i) {
    float v = static_cast<float>(i + 0.9995);
    for (int k = 0; k < 40; ++k) v = std::nextafter(v, 0.0f);
    for (int k = 0; k < 80; ++k, v = std::nextafter(v, 1.0e6f)) check(v);
  }
  for (double w = 1.0; w < 3.0e38; w *= 1.7) {
    const float base = static_cast<float>(w);
    for (float d : {0.0f, 0.4f, 0.9994f, 0.9995f, 0.99951f, 0.9996f, 0.99999f}) {
      float v = static_cast<float>(std::floor(static_cast<double>(base)) + d);
      for (int k = 0; k < 40 && std::isfinite(v); ++k) {
        check(v);
        v = std::nextafter(v, 0.0f);
      }
    }
  }
  for (float v : {9.9995f, 99.9995f, 999.9995f, 9999.9995f, 99999.9995f, 999999.9995f, 1.0e15f,
                  1.0e16f, 9.999999e14f, 3.4e38f, 1.0e-30f})
    check(v);
}

}  // namespace
}  // namespace korw
