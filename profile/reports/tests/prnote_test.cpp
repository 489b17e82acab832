// End-of-section notes: the note flags of a section, their messages in the listing, the
// encroachment, deck-error and ineffective-area notes, comment lines and the section block.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/readcd.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/prnote.h"

namespace korw {
namespace {

class Notes : public ::testing::Test {
 protected:
  void SetUp() override { fresh(); }
  void fresh() {
    ps = std::make_unique<KorwState>();
    KorwState& st = *ps;
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    kor::OpenSpec sp;
    sp.status = kor::Status::Scratch;
    ASSERT_EQ(st.units.open(st.unitbl.IPRT, sp), 0);
    ASSERT_EQ(st.units.open(st.unitbl.IT94, sp), 0);
    PAGEHD(st, 0, kPageInit, 0, 0, 0, st.unitbl.IPRT);
    // an ordinary converged section, subcritical, third of its profile
    st.prtctl.LPRNT = 0;
    st.secid.SECNO = 3.0f;
    st.ctlflg.IEBAL = 10;
    st.trialv.CWSEL = 105.0f;
    st.trialv.EG = 105.5f;
    st.xsect.ELMIN = 100.0f;
    st.wsvals.TRIAL = 3.0f;
    st.wsvals.ITRIL = 3;
    st.wsvals.ICASE = 8;
    st.wsvals.ICOUNT = 1;
    st.wsvals.EGMAX = 105.6f;
    st.flows.QLOB = 100.0f;
    st.flows.QCH = 800.0f;
    st.flows.QROB = 100.0f;
    st.subwrk.XNLU = 0.06f;
    st.subwrk.XNCHU = 0.03f;
    st.subwrk.XNRU = 0.05f;
    st.intctl.NINT = -2;
    st.encroa.ELENCL = 100000.0f;
  }

  // The listing so far, trailing blanks cut.
  std::vector<std::string> listing() {
    KorwState& st = *ps;
    st.units.rewind(st.unitbl.IPRT);
    std::vector<std::string> out;
    std::string line;
    while (st.units.read_record(st.unitbl.IPRT, line) == 0) {
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
    }
    return out;
  }
  // Note lines (four-digit number after one blank) in the order printed.
  std::vector<std::string> notes() {
    std::vector<std::string> out;
    for (const std::string& l : listing())
      if (l.size() > 5 && l[0] == ' ' && std::isdigit(static_cast<unsigned char>(l[1])) &&
          std::isdigit(static_cast<unsigned char>(l[4])) && l[5] == ' ')
        out.push_back(l);
    return out;
  }
  bool has(const std::string& s) {
    for (const std::string& l : listing())
      if (l == s) return true;
    return false;
  }
  float run() {
    float OLOSS = -1.0f;
    PRNOTE(*ps, OLOSS, 1000.0f, 0.001f, 0.0f, 150.0f, ps->secid.SECNO);
    return OLOSS;
  }

  std::unique_ptr<KorwState> ps;
};

// Each way a section can end and the notes and flags it gets; the flags other routines
// raised before (16 slope too steep, 64 X2 bridge loss) are kept.
TEST_F(Notes, FlagsAndMessagesOfTheWaysASectionEnds) {
  struct Case {
    const char* name;
    void (*set)(KorwState&);
    int32_t flags;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"converged", [](KorwState&) {}, 16 | 64, {}},
      {"critical assumed after few trials: minimum specific energy",
       [](KorwState& s) {
         s.ctlflg.ICRIT = 10;
         s.wsvals.CRIWS = 105.0f;
         s.critd.EGCRI = 105.8f;  // above every trial energy
         s.wsvals.ICASE = 6;
       },
       16 | 64 | 1 | 4096,
       {" 7185 MINIMUM SPECIFIC ENERGY", " 3720 CRITICAL DEPTH ASSUMED"}},
      {"critical assumed after 20 trials: probable minimum specific energy",
       [](KorwState& s) {
         s.ctlflg.ICRIT = 10;
         s.wsvals.CRIWS = 105.00005f;
         s.critd.EGCRI = 105.8f;
         s.wsvals.TRIAL = 20.0f;
         s.wsvals.ITRIL = 20;
         s.wsvals.ICASE = 6;
       },
       16 | 64 | 1 | 2 | 8,
       {" 3685 20 TRIALS ATTEMPTED WSEL,CWSEL", " 3693 PROBABLE MINIMUM SPECIFIC ENERGY",
        " 3720 CRITICAL DEPTH ASSUMED"}},
      {"20 trials, the best trial taken",
       [](KorwState& s) {
         s.ctlflg.ICRIT = 10;
         s.wsvals.CRIWS = 103.0f;
         s.critd.EGCRI = 103.9f;  // below the trial energies: no energy note
         s.wsvals.TRIAL = 20.0f;
         s.wsvals.ICASE = 6;
         s.wsvals.DIFMIN = 0.02f;
         s.wsvals.WSDMIN = 105.0f;
       },
       16 | 64 | 4 | 8,
       {" 3685 20 TRIALS ATTEMPTED WSEL,CWSEL", " 3710 WSEL ASSUMED BASED ON MIN DIFF"}},
      {"first section started at critical depth",
       [](KorwState& s) {
         s.ctlflg.IEBAL = 0;
         s.ctlflg.ICRIT = 10;
         s.wsvals.CRIWS = 105.0f;
         s.critd.EGCRI = 105.8f;
         s.wsvals.EGMAX = 0.0f;
         s.wsvals.TRIAL = 0.0f;
       },
       16 | 64 | 1,
       {" 3720 CRITICAL DEPTH ASSUMED"}},
      {"interpolated section: the value replaces the sum",
       [](KorwState& s) {
         s.intctl.NINT = 2;
         s.intctl.KINT = 1;
         s.ctlflg.ICRIT = 10;
         s.wsvals.CRIWS = 105.0f;
       },
       32768,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    ps->secid.CASE = 16 | 64;
    c.set(*ps);
    run();
    EXPECT_EQ(ps->secid.CASE, c.flags);
    EXPECT_EQ(notes(), c.lines);
  }
}

// Below print level 0 the flags are still raised, but nothing is printed.
TEST_F(Notes, QuietSectionStillRaisesItsFlags) {
  KorwState& st = *ps;
  st.prtctl.LPRNT = -1;
  st.ctlflg.ICRIT = 10;
  st.wsvals.CRIWS = 105.0f;
  st.wsvals.TRIAL = 20.0f;
  run();
  EXPECT_EQ(st.secid.CASE, 1 | 8);
  EXPECT_TRUE(listing().empty());
}

// The encroachment stations with their elevations, the ineffective overbanks and a bridge
// deck that crosses the ground within a segment.
TEST_F(Notes, EncroachmentIneffectiveAreaAndDeckError) {
  KorwState& st = *ps;
  st.encroa.STENCL = 60.0f;
  st.encroa.STENCR = 210.0f;
  st.encroa.ITYENC = 1;
  st.encroa.PERENC = 0.0f;
  st.encroa.ELENCL = 104.0f;
  st.encroa.ELENCR = 104.5f;
  st.subwrk.IEFL = 1;
  st.enctry.ELLEA = 0.0f;  // the left bank elevation stands in
  st.enctry.ELREA = 104.25f;
  st.xsect.XLBEL = 103.0f;
  st.xsect.STA[4] = 80.0f;
  st.xsect.STA[5] = 85.0f;
  st.bridge.IDKERR = 5;
  run();
  EXPECT_TRUE(has(" 3470 ENCROACHMENT STATIONS=       60.0     210.0  TYPE=      1  TARGET=        0.000"));
  EXPECT_TRUE(has("  ELENCL=    104.00  ELENCR=    104.50"));
  EXPECT_TRUE(has(" 3495 OVERBANK AREA ASSUMED NON-EFFECTIVE, ELLEA=       103.00 ELREA=       104.25"));
  EXPECT_TRUE(has(" 4677 BRIDGE DECK DEFINITION ERROR AT STATIONS      80.00     85.00"));
  EXPECT_EQ(st.secid.CASE, 8192);
  EXPECT_EQ(st.bridge.IDKERR, 0) << "the deck error is reported once";
}

// Without encroachment elevations (100000) only the stations are shown.
TEST_F(Notes, EncroachmentWithoutElevations) {
  KorwState& st = *ps;
  st.encroa.STENCL = 60.0f;
  st.encroa.STENCR = 210.0f;
  st.encroa.ITYENC = 4;
  st.encroa.PERENC = 0.5f;
  run();
  EXPECT_TRUE(has(" 3470 ENCROACHMENT STATIONS=       60.0     210.0  TYPE=      4  TARGET=        0.500"));
  for (const std::string& l : listing()) EXPECT_EQ(l.find("ELENCL="), std::string::npos);
}

// The four-line block of a section whose right overbank is dry: its n shows as 0; CRIWS
// shows 0 while the critical water surface is not known; a trial count of 1 prints as 0;
// OLOSS is the total loss less the friction loss.
TEST_F(Notes, SectionBlock) {
  KorwState& st = *ps;
  TRIALV& t = st.trialv;
  st.secid.SECNO = 12.5f;
  t.CWSEL = 105.123f;
  t.EG = 105.6f;
  st.wsvals.CRIWS = 103.2f;  // an old value: not known for this section
  st.wsvals.WSELK = 104.9f;
  st.vheads.HV = 0.477f;
  st.wsvals.HL = 0.41f;
  st.wsvals.XLOSS = 0.53f;
  st.xsect.XLBEL = 103.0f;
  st.xsect.RBEL = 103.5f;
  st.flows.QLOB = 150.0f;
  st.flows.QCH = 850.0f;
  st.flows.QROB = 0.00005f;
  st.areas.ALOB = 101.7f;
  st.areas.ACH = 285.0f;
  st.areas.AROB = 0.0f;
  st.rundat.VOL = 12.34f;
  st.rundat.TWA = 3.21f;
  st.rundat.TIME = 0.25f;
  st.flows.VLOB = 1.47f;
  st.flows.VCH = 2.98f;
  st.flows.VROB = 0.0f;
  st.rundat.WTN = 0.0f;
  st.subwrk.SSTA = 16.67f;
  st.subwrk.ENDST = 140.0f;
  st.reachl.XLOBL = 300.0f;
  st.reachl.XLCH = 280.0f;
  st.reachl.XLOBR = 310.0f;
  st.wsvals.ITRIL = 4;
  st.critd.IDC = 0;
  st.wsvals.ICOUNT = 1;
  float OLOSS = 0.0f;
  PRNOTE(st, OLOSS, 1000.0f, 0.00123f, 0.0f, 123.33f, 12.5f);
  EXPECT_FLOAT_EQ(OLOSS, 0.53f - 0.41f);
  EXPECT_EQ(st.subwrk.XNRU, 0.0f);
  EXPECT_FLOAT_EQ(st.subwrk.XNLU, 0.06f);
  const std::vector<std::string> want = {
      "     12.500      5.12    105.12      0.00    104.90    105.60      0.48      0.41      0.12    103.00",
      "     1000.0     150.0     850.0       0.0     101.7     285.0       0.0      12.3       3.2    103.50",
      "       0.25      1.47      2.98      0.00     0.060     0.030     0.000     0.000    100.00     16.67",
      "   0.001230      300.      280.      310.         4         0         0      0.00    123.33    140.00",
      "",
      ""};
  const std::vector<std::string> got = listing();
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(got.end() - 6, got.end()), want);
}

// An encroachment trial count is shown in the ICONT column.
TEST_F(Notes, EncroachmentTrialCount) {
  KorwState& st = *ps;
  st.enctry.ITRYEG = 3;
  run();
  const std::vector<std::string> got = listing();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[got.size() - 3].substr(41, 30), "         3         0         3");
}

// Comment lines stored for the section are printed before its block; lines for a later
// section wait.
TEST_F(Notes, CommentLinesOfTheSection) {
  KorwState& st = *ps;
  const int u94 = st.unitbl.IT94;
  const auto text = [](std::string s) { return s.append(72 - s.size(), ' '); };
  st.units.writev(u94, "(A6,A72)", "    3.", text("BRIDGE AT MILL ROAD"));
  st.units.writev(u94, "(A6,A72)", "    4.", text("GAUGE STATION"));
  st.inpctl.NCOMNT = 2;
  COMMNT(st, 0.0f, 0, 0, 0, 1);
  run();
  EXPECT_TRUE(has("         BRIDGE AT MILL ROAD"));
  for (const std::string& l : listing()) EXPECT_EQ(l.find("GAUGE"), std::string::npos);
}


// A whole deck: the section on the step of the bed cannot be balanced on the subcritical side
// after 20 trials; its block in the listing is preceded by the three notes, its CRIWS column
// equals its water surface, and the summary of errors repeats the note.
TEST(NotesDeck, CriticalDepthAssumedAtAStep) {
  char tmpl[] = "/tmp/pres_notes_XXXXXX";
  const char* d = mkdtemp(tmpl);
  ASSERT_NE(d, nullptr);
  const std::string dir = d;
  const std::string cmd = "cd " + dir + " && SOURCE_DATE_EPOCH=946684800 timeout 60 " +
                          std::string(KOR_BINARY_DIR) + "/profile/korw INPUT=" +
                          std::string(KOR_SOURCE_DIR) + "/examples/pres_notes.dat" +
                          " OUTPUT=out.txt TAPE95=t95.bin < /dev/null > /dev/null 2> /dev/null";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
  std::vector<std::string> lst;
  {
    std::ifstream in(dir + "/out.txt");
    std::string l;
    while (std::getline(in, l)) lst.push_back(l.erase(l.find_last_not_of(' ') + 1));
  }
  std::vector<float> rec3;
  {
    std::ifstream in(dir + "/t95.bin", std::ios::binary);
    std::vector<std::vector<float>> recs;
    int32_t len = 0;
    while (in.read(reinterpret_cast<char*>(&len), 4)) {
      std::vector<float> v(static_cast<size_t>(len) / 4);
      in.read(reinterpret_cast<char*>(v.data()), len);
      in.read(reinterpret_cast<char*>(&len), 4);
      recs.push_back(v);
    }
    ASSERT_EQ(recs.size(), 4u + 5u);
    rec3 = recs[4 + 2];
  }
  std::system(("rm -rf " + dir).c_str());
  ASSERT_EQ(rec3.size(), 86u);
  EXPECT_EQ(static_cast<int>(rec3[19]) & (1 | 2 | 8), 1 | 2 | 8);
  EXPECT_FLOAT_EQ(rec3[0], rec3[1]) << "CWSEL = CRIWS";
  size_t at = 0;
  while (at < lst.size() && lst[at] != " *SECNO 3.000") ++at;
  ASSERT_LT(at, lst.size());
  std::vector<std::string> block;
  for (size_t i = at + 1; i < lst.size() && lst[i].rfind("      3.000", 0) != 0; ++i)
    if (lst[i].rfind(" 3302", 0) != 0) block.push_back(lst[i]);
  const std::vector<std::string> want = {" 3685 20 TRIALS ATTEMPTED WSEL,CWSEL",
                                         " 3693 PROBABLE MINIMUM SPECIFIC ENERGY",
                                         " 3720 CRITICAL DEPTH ASSUMED"};
  EXPECT_EQ(block, want);
  int caution = 0;
  for (const std::string& l : lst)
    if (l == " CAUTION SECNO=      3.000  PROFILE=  1  CRITICAL DEPTH ASSUMED") ++caution;
  EXPECT_EQ(caution, 1);
}

}  // namespace
}  // namespace korw
