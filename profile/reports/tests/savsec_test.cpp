// Results store: the 86 values of a hand-set section, the special-structure mark on the
// flow class, the split-flow rule, the archive copy and the natural-profile table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/savsec.h"

namespace korw {
namespace {

void open_units(KorwState& st) {
  kor::OpenSpec sp;
  sp.status = kor::Status::Scratch;
  ASSERT_EQ(st.units.open(st.unitbl.IPRT, sp), 0);
  ASSERT_EQ(st.units.open(96, sp), 0);
  sp.form = kor::Form::Unformatted;
  ASSERT_EQ(st.units.open(95, sp), 0);
  st.rundat.IU95 = 95;
  st.unitbl.IARCH = 0;
}

// Every record of the results file, values by code (element 0 unused).
std::vector<std::vector<float>> records(KorwState& st) {
  st.units.rewind(95);
  std::vector<std::vector<float>> out;
  std::vector<std::byte> b;
  while (st.units.read_unformatted(95, b) == 0) {
    std::vector<float> v(1 + b.size() / 4);
    std::memcpy(v.data() + 1, b.data(), b.size());
    out.push_back(v);
  }
  return out;
}

// A section in the overbanks of a trapezoid-like channel, 2nd of a subcritical profile.
void handset(KorwState& st) {
  st.secid.SECNO = 7.5f;
  st.secid.ISECN = 2;
  st.jobctl.JQCON = 1;
  st.ctlflg.IEBAL = 10;
  st.trialv.CWSEL = 105.2f;
  st.trialv.EG = 105.8f;
  st.ctlflg.ICRIT = 10;
  st.wsvals.CRIWS = 102.9f;
  st.topwid.TWLOB = 40.0f;
  st.topwid.TWCH = 60.0f;
  st.topwid.TWROB = 70.0f;
  st.rundat.TIME = 0.3f;
  st.rundat.VOL = 11.0f;
  st.rundat.TWA = 2.5f;
  st.xsect.ELMIN = 100.4f;
  st.xsect.ELMINP = 100.0f;
  st.wsvals.WSELK = 105.0f;
  st.vheads.HV = 0.6f;
  st.wsvals.HL = 0.35f;
  st.flows.QLOB = 200.0f;
  st.flows.QCH = 2000.0f;
  st.flows.QROB = 300.0f;
  st.subwrk.XNLU = 0.055f;  // conveyance-weighted n of the left strips
  st.subwrk.XNCHU = 0.031f;
  st.subwrk.XNRU = 0.047f;
  st.rundat.WTN = 0.0f;
  st.secid.CASE = 1 | 16;
  st.xsect.STCHL = 80.0f;
  st.xsect.STCHR = 140.0f;
  st.xsect.XLBEL = 103.0f;
  st.xsect.RBEL = 103.5f;
  st.areas.ALOB = 100.0f;
  st.areas.ACH = 300.0f;
  st.areas.AROB = 120.0f;
  st.flows.VCH = 6.6667f;
  st.citab.CLCUR = 0.0f;
  st.citab.BWCUR = 0.01f;
  st.encroa.ELENCL = 100000.0f;
  st.encroa.ELENCR = 100000.0f;
  st.reachl.XLCH = 400.0f;
  st.reachl.CUMDS = 1200.0f;
  st.flows.TQ = 791.5f;
  st.flows.QLOBP = 8.0f;
  st.flows.QCHP = 80.0f;
  st.flows.QROBP = 12.0f;
  st.encroa.PERENC = 0.0f;
  st.bridge.ELTRD = 9999999.0f;  // no deck
  st.bridge.ELLC = 9999999.0f;
  st.bridge.CLASS = 0.0f;
  st.wsvals.PCWSE = 104.9f;
  st.subwrk.SSTA = 16.0f;
  st.subwrk.ENDST = 130.0f;  // the water ends before the right bank
  st.flows.VLOB = 2.0f;
  st.flows.VROB = 2.5f;
  st.flows.ALPHA = 1.2f;
  st.rundat.KRATIO = 1.1f;
  st.wsvals.IHLEQU = 1;
  st.xsect.TELMX = 110.0f;
}

// The record of the hand-set section against the table of result variables.
TEST(ResultsRecord, ValuesOfAHandSetSection) {
  KorwState st;
  open_units(st);
  handset(st);
  float cumprv = 800.0f;
  const float S = 0.0025f;
  SAVSEC(st, 2500.0f, S, 0.12f, -1, cumprv, 1000.0f, 5000.0f, false);
  const auto r = records(st);
  ASSERT_EQ(r.size(), 1u);
  const std::vector<float>& v = r[0];
  ASSERT_EQ(v.size(), 87u);
  // wetted channel 80..130: D = 300 / 50 = 6
  const double D = 6.0, shear = 62.4 * S * D;
  const std::vector<std::pair<int, double>> want = {
      {1, 105.2},  {2, 102.9},    {3, 105.8},   {4, 170.0},   {5, 25.0},    {6, 0.3},
      {7, 11.0},   {8, 4.8},      {9, 105.0},   {10, 0.6},    {11, 0.35},   {12, 0.12},
      {13, 200.0}, {14, 2000.0},  {15, 300.0},  {16, 55.0},   {17, 31.0},   {18, 47.0},
      {19, 0.0},   {20, 17.0},    {21, 80.0},   {22, 140.0},  {23, 103.0},  {24, 103.5},
      {25, 520.0}, {26, 6.6667},  {29, 0.0},    {30, 0.01},   {31, 100000}, {32, 100000},
      {33, 1.0},   {34, 791.5},   {35, 8.0},    {37, 2.5},    {38, 7.5},    {39, 400.0},
      {40, 0.0},   {41, 0.0},     {42, 100.4},  {43, 2500.0}, {49, 0.0},    {50, 0.0},
      {51, 0.3},   {52, 0.2},     {53, 16.0},   {54, 130.0},  {55, 2.0},    {56, 2.5},
      {57, 1.2},   {58, 1.1},     {59, 12.0},   {60, 80.0},   {61, 0.0},    {62, 1.0},
      {63, 110.0}, {66, 2200.0},  {67, shear},  {68, 6.6667 / std::sqrt(32.2 * D)},
      {69, shear * 6.6667}};
  for (auto [k, x] : want) EXPECT_NEAR(v[k], x, 1e-4 * std::max(1.0, std::fabs(x))) << "code " << k;
  EXPECT_EQ(st.secid.CASE, 0) << "notes cleared once stored";
  EXPECT_FLOAT_EQ(cumprv, 1200.0f);
  EXPECT_FLOAT_EQ(st.resbuf.RES[2][2], 105.2f);
}

// Cumulative distance: from the starting distance, counted back from the end of the data set
// in a supercritical run, in miles (or kilometres) with the distance-unit switch.
TEST(ResultsRecord, CumulativeDistanceAndUnits) {
  struct Case {
    int idir, metric;
    bool miles;
    double cumds, g;
  } cases[] = {{0, 0, false, 2200.0, 32.2},
               {1, 0, false, 1000.0 + 5000.0 - 1200.0, 32.2},
               {0, 0, true, 2200.0 / 5280.0, 32.2},
               {0, 1, true, 2200.0 / 1000.0, 9.82}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idir) + " " + std::to_string(c.metric));
    KorwState st;
    open_units(st);
    handset(st);
    st.ctlflg.IDIR = c.idir;
    st.phycon.METRIC = c.metric;
    st.phycon.G = static_cast<float>(c.g);
    float cumprv = 800.0f;
    SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 1000.0f, 5000.0f, c.miles);
    const auto r = records(st);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0][66], c.cumds, 1e-3);
    const double gamma = c.metric ? c.g * 1000.0 : 62.4;
    EXPECT_NEAR(r[0][67], gamma * 0.0025 * 6.0, 1e-3);
  }
}

// Deck elevations of a real deck are kept; the bed slope is 0 for a negative section
// number and for the first section; a zero reach length counts as 1.
TEST(ResultsRecord, DeckElevationsAndBedSlope) {
  KorwState st;
  open_units(st);
  handset(st);
  st.bridge.ELTRD = 108.0f;
  st.bridge.ELLC = 106.5f;
  st.reachl.XLCH = 0.0f;
  float cumprv = 0.0f;
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
  st.secid.SECNO = -7.5f;
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
  st.secid.SECNO = 7.5f;
  st.ctlflg.IEBAL = 0;
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
  const auto r = records(st);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FLOAT_EQ(r[0][40], 108.0f);
  EXPECT_FLOAT_EQ(r[0][41], 106.5f);
  EXPECT_NEAR(r[0][33], 400.0, 0.01) << "(100.4 - 100.0) * 1000 / 1";
  EXPECT_EQ(r[1][33], 0.0f);
  EXPECT_EQ(r[2][33], 0.0f);
}

// One section downstream and two upstream of a special bridge (X2 IBRID > 0, listed by the
// job reader as the third section) carry the mark 0.001 on their flow class; the sections
// beyond them do not. Computing downstream (supercritical) the two upstream sections come
// before the bridge.
TEST(ResultsRecord, FlowClassMarkAroundASpecialStructure) {
  for (int idir : {0, 1}) {
    SCOPED_TRACE(idir);
    KorwState st;
    open_units(st);
    handset(st);
    st.ctlflg.IDIR = idir;
    st.rundat.NSPS = 1;
    st.rundat.SPS[1] = 3.0f;
    float cumprv = 0.0f;
    for (int seq = 1; seq <= 6; ++seq) {
      st.secid.ISECN = seq;
      st.secid.SECNO = static_cast<float>(seq);
      st.bridge.IBRID = seq == 3 ? 1 : 0;
      st.bridge.CLASS = seq == 3 ? 2.0f : 0.0f;
      SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
    }
    const auto r = records(st);
    ASSERT_EQ(r.size(), 6u);
    const float sub[] = {0.0f, 0.001f, 2.001f, 0.001f, 0.001f, 0.0f};
    const float sup[] = {0.001f, 0.001f, 2.001f, 0.001f, 0.0f, 0.0f};
    for (int k = 0; k < 6; ++k) {
      EXPECT_FLOAT_EQ(r[k][38], k + 1.0f);
      EXPECT_NEAR(r[k][49], idir == 0 ? sub[k] : sup[k], 1e-6) << "section " << k + 1;
    }
  }
}

// In a split-flow pass (state 0 or 2) nothing is written and no console line is shown;
// states 1 and -1 write the record, the archive copy and the console line.
TEST(ResultsRecord, SplitFlowStateAndArchiveCopy) {
  KorwState st;
  open_units(st);
  handset(st);
  st.unitbl.IARCH = 96;
  float cumprv = 0.0f;
  testing::internal::CaptureStderr();
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, 0, cumprv, 0.0f, 0.0f, false);
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, 2, cumprv, 0.0f, 0.0f, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(records(st).empty());
  st.units.rewind(96);
  std::string line;
  EXPECT_NE(st.units.read_record(96, line), 0) << "nothing archived";

  testing::internal::CaptureStderr();
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, 1, cumprv, 0.0f, 0.0f, false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "        CWSEL for cross section      7.500 is   105.20\n");
  EXPECT_EQ(records(st).size(), 1u);
  st.units.rewind(96);
  std::vector<std::string> arch;
  while (st.units.read_record(96, line) == 0) arch.push_back(line);
  ASSERT_EQ(arch.size(), 15u) << "86 values, six to a line";
  EXPECT_EQ(arch[0], "     105.2000     102.9000     105.8000     170.0000      25.0000       0.3000");
  EXPECT_EQ(arch[14], "       0.0000       0.0000");
}

// The natural-profile table: every section of the first profile; in later profiles without
// split flow only a negative section number is stored.
TEST(ResultsRecord, NaturalProfileTable) {
  KorwState st;
  open_units(st);
  handset(st);
  float cumprv = 0.0f;
  st.jobctl.JQCON = 2;
  st.secid.ISECN = 1;
  st.trialv.CWSEL = 111.0f;
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
  EXPECT_EQ(st.resbuf.RES[2][1], 0.0f);
  st.secid.SECNO = -2.0f;
  SAVSEC(st, 2500.0f, 0.0025f, 0.0f, -1, cumprv, 0.0f, 0.0f, false);
  EXPECT_FLOAT_EQ(st.resbuf.RES[1][1], -2.0f);
  EXPECT_FLOAT_EQ(st.resbuf.RES[2][1], 111.0f);
  EXPECT_FLOAT_EQ(st.resbuf.RES[3][1], 791.5f);
  EXPECT_FLOAT_EQ(st.resbuf.RES[4][1], 105.8f);
}

}  // namespace
}  // namespace korw
