// Bridge and culvert result block: the lines of each structure kind and flow class, with the
// values at the columns the review reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/prbrdg.h"

namespace korw {
namespace {

// Runs PRBRDG on a prepared state and compares the printed text. Block builds that state with a
// scratch print unit, each test sets IBRID, the class and any extra values, and lines() prints,
// rewinds and reads the records back. has() and starting() then search the result for whole lines
// or prefixes. st refers into the object ps owns, so ps must stay declared first.
struct Block {
  std::unique_ptr<KorwState> ps = std::make_unique<KorwState>();
  KorwState& st = *ps;
  Block() {
    // Pins the clock value for code that honours SOURCE_DATE_EPOCH, replacing one already in the
    // environment.
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    kor::OpenSpec sp;
    sp.status = kor::Status::Scratch;
    st.units.open(st.unitbl.IPRT, sp);
    PAGEHD(st, 0, kPageInit, 0, 0, 0, st.unitbl.IPRT);
    st.prtctl.LPRNT = 0;
    st.page.LINES = 10;  // a page is begun: no heading in the way
    // a bridge trapezoid 40 wide with 4 of piers, side slopes 2, bottom 100
    st.specbc.ELCH = 100.0f;
    st.specbc.SS = 2.0f;
    st.specbc.BWC = 40.0f;
    st.specbc.BWP = 4.0f;
    st.specbc.BAREA = 300.0f;
    st.bridge.ELLC = 110.0f;
    st.bridge.ELTRD = 112.0f;
    st.bridge.BRWS = 105.83f;
    st.bridge.BRVEL = 7.2f;
    st.bridge.QPR = 2000.0f;
    st.wsvals.EGLWC = 106.8f;
    st.wsvals.H3 = 0.21f;
    st.specbc.WEIRLN = 55.0f;
  }
  std::vector<std::string> lines(bool ogee = false) {
    PRBRDG(st, ogee);
    st.units.rewind(st.unitbl.IPRT);
    std::vector<std::string> out;
    for (std::string l; st.units.read_record(st.unitbl.IPRT, l) == 0;) {
      // A line of blanks finds npos, and npos + 1 wraps to 0, so it becomes an empty string.
      // Expected texts therefore carry no trailing blanks.
      l.erase(l.find_last_not_of(' ') + 1);
      out.push_back(l);
    }
    return out;
  }
};

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}
// The line that begins with the text.
std::string starting(const std::vector<std::string>& v, const std::string& s) {
  // rfind from position 0 can match only at the start of the line, which makes it a prefix test.
  for (const auto& l : v)
    if (l.rfind(s, 0) == 0) return l;
  return "";
}

TEST(BridgeBlock, SpecialBridgeByClass) {
  struct Case {
    float cls;
    const char* title;  // the class or flow line, "" none
    bool line3420;
    const char* label;
  } cases[] = {{1.0f, " CLASS A LOW FLOW", true, "QLOW"},
               {2.9f, " CLASS B LOW FLOW", true, "QLOW"},
               {3.0f, " CLASS C LOW FLOW", true, "QLOW"},
               {15.0f, "", true, "QLOW"},
               {10.5f, " PRESSURE FLOW", false, "QPR "},
               {30.0f, " PRESSURE AND WEIR FLOW,  Weir Submergence Based on TRAPEZOIDAL Shape", false, "QPR "},
               {31.0f, " PRESSURE AND WEIR FLOW,  Weir Submergence Based on TRAPEZOIDAL Shape", false, "QLOW"}};
  for (const Case& c : cases) {
    // A fresh Block per case keeps one class's output out of the next.
    Block b;
    b.st.bridge.IBRID = 1;
    b.st.bridge.CLASS = c.cls;
    const auto v = b.lines();
    if (*c.title) {
      EXPECT_TRUE(has(v, c.title)) << c.cls;
    }
    for (const char* t : {" CLASS", " PRESSURE"}) {
      // Checks absence: a prefix the title does not begin with must start no line. Class 15 has no
      // title, so both prefixes are checked.
      if (!*c.title || std::string(c.title).rfind(t, 0) != 0) {
        EXPECT_EQ(starting(v, t), "") << c.cls << t;
      }
    }
    // A(105.83) = 5.83 (2 x 5.83 + 36) = 277.9
    EXPECT_EQ(has(v, " 3420 BRIDGE W.S.=     105.83 BRIDGE VELOCITY=       7.20     CALCULATED CHANNEL AREA=       278."),
              c.line3420)
        << c.cls;
    // The label is four characters wide, so "QPR " keeps the later headings in place. Only the
    // label varies; the value below stays 2000 in each case.
    EXPECT_TRUE(has(v, std::string("  EGPRS      EGLWC       H3       QWEIR      ") + c.label +
                           "      BAREA   TRAPEZOID      ELLC     ELTRD     WEIRLN"))
        << c.cls;
    EXPECT_TRUE(has(v, std::string(66, ' ') + "AREA"));
    // A(ELLC) = 10 (20 + 36) = 560; ELTRD in columns 84-93, WEIRLN in 94-103
    const std::string val = starting(v, "       0.00    106.80      0.21        0.     2000.      300.      560.");
    // Stops here if no line matched, since substr(73) on the empty string would throw.
    ASSERT_EQ(val.size(), 103u) << c.cls;
    EXPECT_EQ(val.substr(73, 10), "    110.00");
    EXPECT_EQ(val.substr(83, 10), "    112.00");
    EXPECT_EQ(val.substr(93, 10), "       55.");
    EXPECT_EQ(v.back(), "");
    EXPECT_EQ(v[v.size() - 2], "");
  }
  Block b;
  b.st.bridge.IBRID = 1;
  b.st.bridge.CLASS = 30.0f;
  EXPECT_TRUE(has(b.lines(true), " PRESSURE AND WEIR FLOW,  Weir Submergence Based on OGEE Shape"));
}

TEST(BridgeBlock, NormalBridgeCulvertAndNone) {
  {
    Block b;
    b.st.bridge.IBRID = -1;
    b.st.bridge.BLOSS = 0.5f;
    b.st.bridge.NRD = 1;
    const auto v = b.lines();
    // NRD is stored as 1, yet the 3370 line shows 0.
    EXPECT_TRUE(has(v, " 3377 BLOSS READ IN =       0.50"));
    EXPECT_TRUE(has(v, " 3370 NORMAL BRIDGE, NRD=   0 MIN ELTRD=   112.00 MAX ELLC=   110.00"));
  }
  {
    Block b;
    b.st.bridge.IBRID = 0;
    b.st.bridge.ELTRD = 99999.0f;
    // Empty also proves that the setup's PAGEHD call leaves no record on the unit.
    EXPECT_TRUE(b.lines().empty());
  }
  {
    Block b;
    KorwState& s = b.st;
    s.bridge.IBRID = 2;
    s.specbc.EGIC = 105.5f;
    s.specbc.EGOC = 104.25f;
    s.specbc.H4 = 0.75f;
    s.specbc.QWEIR = 150.0f;
    s.specbc.QCULV = 850.0f;
    s.flows.VCH = 4.125f;
    s.specbc.ACULV = 96.0f;
    // Replaces the 55 set by Block, so the last column must show 40.
    s.specbc.WEIRLN = 40.0f;
    const auto v = b.lines();
    EXPECT_TRUE(has(v, " SPECIAL CULVERT"));
    EXPECT_TRUE(has(v, "      EGIC      EGOC        H4     QWEIR     QCULV       VCH     ACULV     ELTRD    WEIRLN"));
    const std::string val = starting(v, "     105.50    104.25      0.75      150.      850.     4.125      96.0");
    // Seven fields fill 71 columns, then ELTRD and WEIRLN take ten each, giving 91.
    ASSERT_EQ(val.size(), 91u);
    EXPECT_EQ(val.substr(71, 10), "    112.00");
    EXPECT_EQ(val.substr(81, 10), "       40.");
  }
}

}  // namespace
}  // namespace korw
