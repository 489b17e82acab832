// The section record loop on TAPE91 decks: new sections from GR records, repeat sections,
// held records, tributary starts, the point limit, the continuation check and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "profile/control/mainb.h"
#include "profile/control/tests/sect_fixture.h"

namespace korw::test {
namespace {

struct Exit {
  int s, l;
  bool operator==(const Exit& o) const { return s == o.s && l == o.l; }
};
std::ostream& operator<<(std::ostream& o, const Exit& e) { return o << "(" << e.s << "," << e.l << ")"; }

Exit step(Sect& t, int igtol) {
  t.st().jobctl.IGTOL = igtol;
  MAINB(t.st());
  return {t.st().jobctl.IGTOS, t.st().jobctl.IGTOL};
}

const std::string kNC = crd("NC", {".1", ".1", ".04", ".1", ".3"});
// Five ground points: (100,0) (95,20) (90,30) (95,40) (100,60).
const std::string kGR5 = crd("GR", {"100", "0", "95", "20", "90", "30", "95", "40", "100", "60"});
std::string x1(const std::string& secno, const std::string& numst, const std::string& pr = "",
               const std::string& pe = "") {
  return crd("X1", {secno, numst, "25", "35", "100", "100", "100", pr, pe});
}

TEST(SectMainb, NewSectionFromOneGrRecord) {
  Sect t;
  t.tape({kNC, x1("10", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& s = t.st();
  auto& x = s.xsect;
  ASSERT_EQ(s.secid.NUMST, 7);  // five ground points and two end points
  EXPECT_FLOAT_EQ(x.STA[1], 0.0f);
  EXPECT_FLOAT_EQ(x.EL[1], 150.0f);
  EXPECT_FLOAT_EQ(x.STA[2], 0.0f);
  EXPECT_FLOAT_EQ(x.EL[2], 100.0f);
  EXPECT_FLOAT_EQ(x.STA[6], 60.0f);
  EXPECT_NEAR(x.STA[7], 60.001f, 1e-4);
  EXPECT_FLOAT_EQ(x.EL[7], 150.0f);
  EXPECT_FLOAT_EQ(x.ELMIN, 90.0f);
  EXPECT_FLOAT_EQ(x.ELMAX, 150.0f);  // lower end 100 plus 50
  EXPECT_FLOAT_EQ(x.STMAX, x.STA[7]);
  // WSEL not given: mean of the lower end elevation and the lowest point.
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 95.0f);
  EXPECT_TRUE(t.has(" 2096 WSEL NOT GIVEN, AVG OF MAX, MIN USED"));
  EXPECT_EQ(s.secid.ISECN, 1);
  EXPECT_EQ(x.NUMSTO, 7);
  EXPECT_EQ(s.ctlflg.IGRWT, 0);
  EXPECT_EQ(step(t, 2), (Exit{1, 2}));  // EJ
  EXPECT_EQ(step(t, 2), (Exit{1, 6}));  // end of TAPE91
}

TEST(SectMainb, SixPointsReadOnlyTheSixthPairOfTheSecondRecord) {
  Sect t;
  t.tape({kNC, x1("10", "6"), kGR5, crd("GR", {"105", "70", "1", "1", "1", "1"}), crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& x = t.st().xsect;
  ASSERT_EQ(t.st().secid.NUMST, 8);
  EXPECT_FLOAT_EQ(x.EL[7], 105.0f);
  EXPECT_FLOAT_EQ(x.STA[7], 70.0f);
  EXPECT_NEAR(x.STA[8], 70.001f, 1e-4);
  EXPECT_EQ(t.next91(), "EJ");
}

TEST(SectMainb, StationOrderEqualAcceptedDecreaseRejected) {
  {
    Sect t;
    t.tape({kNC, x1("10", "5"),
            crd("GR", {"100", "0", "95", "20", "90", "20", "95", "40", "100", "60"}), crd("EJ")});
    EXPECT_EQ(step(t, 1), (Exit{3, 1}));
  }
  {
    Sect t;
    t.tape({kNC, x1("10", "5"),
            crd("GR", {"100", "0", "95", "20", "90", "19.99", "95", "40", "100", "60"}),
            crd("EJ")});
    t.st().prtctl.LPRNT = -10;  // printed whatever the print level
    EXPECT_EQ(step(t, 1), (Exit{1, 1}));
    EXPECT_TRUE(t.has(" 1912 GR CARDS, STATIONS DONT INCREASE"));
  }
}

TEST(SectMainb, ConsecutiveDuplicatesMergedOthersKept) {
  Sect t;
  t.tape({kNC, x1("10", "5"),
          crd("GR", {"100", "0", "95", "20", "95", "20", "90", "30", "100", "60"}), crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  EXPECT_EQ(t.st().secid.NUMST, 6);
}

TEST(SectMainb, X1FactorsOnNewGeometry) {
  Sect t;
  // Stations stretched by 2 about the first ground point, elevations raised by 1.5.
  t.tape({kNC, x1("10", "5", "2", "1.5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& x = t.st().xsect;
  EXPECT_FLOAT_EQ(x.STA[3], 40.0f);
  EXPECT_FLOAT_EQ(x.STA[6], 120.0f);
  EXPECT_FLOAT_EQ(x.EL[4], 91.5f);
  EXPECT_FLOAT_EQ(x.ELMIN, 91.5f);
}

TEST(SectMainb, RepeatSectionComputedOnceAndHeldRecordStartsTheNext) {
  Sect t;
  t.tape({kNC, x1("10", "5"), kGR5,
          x1("20", "0", "", "2"), crd("X3", {"", "", "", "", "", "", "", "96"}),
          kNC, crd("QT", {"2", "500", "600"}), x1("30", "5"), kGR5, crd("EJ")});
  auto& s = t.st();
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  EXPECT_FLOAT_EQ(s.secid.SECNO, 10.0f);
  // Section 20 repeats section 10 raised by 2.0; its X3 belongs to it.
  ASSERT_EQ(step(t, 2), (Exit{3, 1}));
  EXPECT_FLOAT_EQ(s.secid.SECNO, 20.0f);
  EXPECT_EQ(s.secid.NUMST, 7);
  EXPECT_FLOAT_EQ(s.xsect.EL[4], 92.0f);
  EXPECT_FLOAT_EQ(s.xsect.ELMIN, 92.0f);
  EXPECT_FLOAT_EQ(s.enctry.ELLEA, 96.0f);
  EXPECT_EQ(s.ctlflg.IHELD, 10);
  // The held NC and the QT after it open section 30; nothing computes section 20 again.
  ASSERT_EQ(step(t, 2), (Exit{3, 1}));
  EXPECT_FLOAT_EQ(s.secid.SECNO, 30.0f);
  EXPECT_FLOAT_EQ(s.flowq.Q, 500.0f);
  EXPECT_FLOAT_EQ(s.xsect.EL[4], 90.0f);
  EXPECT_EQ(step(t, 2), (Exit{1, 2}));
  EXPECT_EQ(s.secid.ISECN, 3);
}

TEST(SectMainb, RepeatSectionEndedByEj) {
  Sect t;
  t.tape({kNC, x1("10", "5"), kGR5, x1("20", "0"), crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  ASSERT_EQ(step(t, 2), (Exit{3, 1}));
  EXPECT_FLOAT_EQ(t.st().secid.SECNO, 20.0f);
  EXPECT_EQ(step(t, 2), (Exit{1, 2}));
}

TEST(SectMainb, RepeatWithoutEarlierSectionIsADataError) {
  Sect t;
  t.tape({kNC, x1("10", "0"), crd("EJ")});
  EXPECT_EQ(step(t, 1), (Exit{1, 1}));
  EXPECT_TRUE(t.has("NO EARLIER SECTION TO REPEAT"));
}

TEST(SectMainb, TributaryStartTakesTheNaturalWaterSurface) {
  Sect t;
  auto& s = t.st();
  s.resbuf.RES[1][1] = 4.0f;
  s.resbuf.RES[2][1] = 101.0f;
  s.resbuf.RES[1][2] = 5.0f;
  s.resbuf.RES[2][2] = 103.25f;
  t.tape({kNC, x1("-5", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  EXPECT_TRUE(t.has(" START TRIB COMP"));
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 103.25f);
  EXPECT_FLOAT_EQ(s.wsvals.XKWSE, 103.25f);
  EXPECT_EQ(s.ctlflg.ICRIT, 10);
  EXPECT_EQ(s.ctlflg.ISLPA, 10);
  EXPECT_FALSE(t.has(" 2096"));
  EXPECT_TRUE(t.has("*SECNO -5.000"));
}

TEST(SectMainb, OverLongGrSetConsumedWithMessage2020) {
  Sect t;
  std::vector<std::string> deck = {kNC, x1("10", "105")};
  for (int r = 0; r < 21; ++r) {
    std::vector<std::string> f;
    for (int p = 0; p < 5; ++p) {
      f.push_back("100");
      f.push_back(std::to_string(10 * (5 * r + p)));
    }
    deck.push_back(crd("GR", f));
  }
  deck.push_back(crd("EJ"));
  t.tape(deck);
  t.st().prtctl.LPRNT = -10;
  EXPECT_EQ(step(t, 1), (Exit{1, 1}));
  EXPECT_TRUE(t.has(" 2020 NUMBER EL, STA PTS EXCEED 102"));
  EXPECT_LE(t.st().secid.NUMST, 102);
  EXPECT_EQ(t.next91(), "EJ");  // every GR record of the section was read
}

TEST(SectMainb, ShortGrBlockIsAContinuationError) {
  Sect t;
  t.tape({kNC, x1("10", "8"), kGR5, x1("20", "5"), kGR5, crd("EJ")});
  EXPECT_EQ(step(t, 1), (Exit{1, 1}));
  EXPECT_TRUE(t.has(" GR CONTINUATION RECORD MISSING, X1 RECORD FOUND IN ITS PLACE"));
}

TEST(SectMainb, UnknownAndMisplacedRecordsListedWith1340) {
  Sect t;
  t.tape({kNC, crd("J1", {"", "2"}), kGR5, x1("10", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  EXPECT_EQ(t.count(" 1340 CARD NOT RECOGNIZED OR CARD OUT OF ORDER"), 2);
  EXPECT_TRUE(t.has(" J1"));
  EXPECT_EQ(t.st().secid.NUMST, 7);
}

TEST(SectMainb, X1WithoutGrBeforeTheNextX1) {
  Sect t;
  t.tape({kNC, x1("10", "5"), x1("20", "5"), kGR5, crd("EJ")});
  EXPECT_EQ(step(t, 1), (Exit{1, 1}));
  EXPECT_TRUE(t.has(" 2077 GR CARDS MISSING"));
}

TEST(SectMainb, EncroachmentStationsAddPointsAndRaiseTheEnds) {
  Sect t;
  t.tape({kNC, x1("10", "5"), crd("X3", {"", "", "", "10", "", "50"}), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& s = t.st();
  auto& x = s.xsect;
  // Four points added; the two points at station 0, both raised, merge into one.
  ASSERT_EQ(s.secid.NUMST, 10);
  // Left pair at 9.999 and 10 on the ground line between (0,100) and (20,95): 97.5.
  int il = 0;
  for (int i = 1; i <= s.secid.NUMST; ++i)
    if (std::fabs(x.STA[i] - 10.0f) < 1e-4) il = i;
  ASSERT_GT(il, 0);
  EXPECT_NEAR(x.STA[il - 1], 9.999f, 1e-4);
  // Beyond the stations the ground is raised to the no-limit height.
  EXPECT_FLOAT_EQ(x.EL[il - 1], 100000.0f);
  EXPECT_FLOAT_EQ(x.EL[il], 97.5f);
  EXPECT_FLOAT_EQ(x.EL[s.secid.NUMST - 1], 100000.0f);
  // A section with encroachment stations is not the repeat copy.
  EXPECT_EQ(x.NUMSTO, 7);
}

TEST(SectMainb, X4PointsMergedByStation) {
  Sect t;
  t.tape({kNC, x1("10", "5"), crd("X4", {"2", "92", "25", "97", "50"}), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& x = t.st().xsect;
  ASSERT_EQ(t.st().secid.NUMST, 9);
  EXPECT_FLOAT_EQ(x.STA[4], 25.0f);
  EXPECT_FLOAT_EQ(x.EL[4], 92.0f);
  EXPECT_FLOAT_EQ(x.STA[7], 50.0f);
  EXPECT_EQ(x.NX4, 0);
}

TEST(SectMainb, SedimentFillAddsTheCrossings) {
  Sect t;
  t.tape({kNC, x1("10", "5"), crd("X3", {"", "93"}), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  auto& s = t.st();
  auto& x = s.xsect;
  // Crossings of 93 at stations 24 and 36; the low point at 30 filled to 93.
  ASSERT_EQ(s.secid.NUMST, 9);
  EXPECT_NEAR(x.STA[4], 24.0f, 1e-4);
  EXPECT_FLOAT_EQ(x.EL[4], 93.0f);
  EXPECT_FLOAT_EQ(x.EL[5], 93.0f);
  EXPECT_NEAR(x.STA[6], 36.0f, 1e-4);
  EXPECT_FLOAT_EQ(x.ELMIN, 93.0f);
}

TEST(SectMainb, CardImageOutputWritesTheSectionAndEj) {
  Sect t;
  auto& s = t.st();
  s.jobctl.NEGIBW = true;
  t.tape({kNC, x1("10", "5"), kGR5, crd("EJ")});
  EXPECT_EQ(step(t, 1), (Exit{3, 1}));
  s.secid.ISECN = 1;
  EXPECT_EQ(step(t, 2), (Exit{1, 2}));
  s.units.rewind(16);
  std::vector<std::string> out;
  for (std::string r; s.units.read_record(16, r) == 0;) out.push_back(r);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], "NC0.1000 0.10000 0.04000 0.10000 0.30000");
  EXPECT_EQ(out[1].substr(0, 16), "X110.000       5");
  EXPECT_EQ(out[2], "GR100.00     0.0   95.00    20.0   90.00    30.0   95.00    40.0  100.00    60.0");
  EXPECT_EQ(out[3], "EJ");
}

TEST(SectMainb, InterpolatedPassesThenTheNextRecords) {
  Sect t;
  auto& s = t.st();
  t.tape({kNC, x1("10", "5"), kGR5, x1("20", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  // The section computation asks for one interpolated section between 10 and the one before.
  s.intctl.NINT = 1;
  s.intctl.KINT = 0;
  ASSERT_EQ(step(t, 3), (Exit{3, 1}));
  EXPECT_FLOAT_EQ(s.secid.SECNO, 1.01f);
  ASSERT_EQ(step(t, 3), (Exit{3, 1}));  // the given section again
  EXPECT_FLOAT_EQ(s.secid.SECNO, 10.0f);
  ASSERT_EQ(step(t, 2), (Exit{3, 1}));  // reading goes on with section 20
  EXPECT_FLOAT_EQ(s.secid.SECNO, 20.0f);
}

TEST(SectMainb, ReassemblyAtNewEncroachmentStations) {
  Sect t;
  auto& s = t.st();
  t.tape({kNC, x1("10", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  s.encroa.STENCL = 10.0f;
  s.encroa.STENCR = 50.0f;
  s.encroa.ELENCL = s.encroa.ELENCR = 100000.0f;
  ASSERT_EQ(step(t, 4), (Exit{3, 1}));
  EXPECT_EQ(s.secid.NUMST, 10);  // four added, the two raised points at station 0 merged
  // A section that is already full gets message 2020 instead of an overrun.
  s.secid.NUMST = 100;
  for (int i = 1; i <= 100; ++i) s.xsect.STA[i] = static_cast<float>(i);
  EXPECT_EQ(step(t, 4), (Exit{1, 1}));
  EXPECT_TRUE(t.has(" 2020 NUMBER EL, STA PTS EXCEED 102"));
}

TEST(SectMainb, TraceBlocksOfAFullAssembly) {
  Sect t;
  auto& s = t.st();
  s.prtctl.KTRACE = 1;
  s.prtctl.ITRACE = 1;
  t.tape({kNC, x1("10", "5"), crd("X3", {"", "93", "", "10", "", "50"}),
          crd("X4", {"1", "92", "25"}), kGR5, x1("20", "0"), crd("X4", {"1", "97", "50"}), kNC,
          crd("NV", {"2", ".04", "90", ".03", "95"}), crd("EJ")});
  ASSERT_EQ(step(t, 1), (Exit{3, 1}));
  ASSERT_EQ(step(t, 2), (Exit{3, 1}));
  EXPECT_EQ(step(t, 2), (Exit{1, 2}));
  for (const char* h : {"KWMB BEG - IGTOS, IGTOL, IEND", " MAINB : 1970 --- ADDING X4 DATA",
                        " ADDX4 : 2050 --- EL,STA", " MAINB : 2090 --- SECTION AS STORED",
                        " ADDPTS : 1000 --- STENCL,STENCR",
                        " MAINB : 2230 --- SECTION AFTER POINTS WERE ADDED",
                        " MAINB : 2240 --- SECTION AFTER POINTS WERE ADDED FOR SEDIMENT FILL",
                        " MAINB : 2370 --- SECTION AFTER ELEVATIONS RAISED",
                        " MAINB : 2810 --- SECTION AFTER REMOVING DUPLICATE POINTS",
                        " MAINB : 1460 --- INITIAL STATE OF REPEAT SECTION",
                        " MAINB : 1790 --- ADDING X4 DATA TO REPEATED CROSS SECTION",
                        " STATN : 1080",
                        " NVCARD : 1040 --- (VALN(N),ELN(N),N=1,NUMNV)"})
    EXPECT_TRUE(t.has(h)) << h;
  // A section without encroachment is stored as the repeat copy, with its trace.
  Sect u;
  u.st().prtctl.KTRACE = 1;
  u.st().prtctl.ITRACE = 1;
  u.tape({kNC, x1("10", "5"), kGR5, crd("EJ")});
  ASSERT_EQ(step(u, 1), (Exit{3, 1}));
  EXPECT_TRUE(u.has(" MAINB : 2730 --- FINAL CROSS SECTION AS STORED"));
  EXPECT_TRUE(u.has(" MAINB : 2730 --- NUMST,NUMSTO,NLCH,NRBEL"));
}

// A data set whose images are kept, read profile after profile from the rewind.
struct KeptDeck {
  Sect t;
  explicit KeptDeck(const std::vector<std::string>& cards) {
    t.tape({});
    auto& cd = t.st().cardim;
    for (const auto& c : cards) {
      cd.IMG91.push_back(card80(c));
      cd.NREC91.push_back(static_cast<int32_t>(cd.NREC91.size()) + 1);
    }
    cd.HAVE91 = true;
  }
  // One profile of the section: its assembly from the rewind, then the EJ.
  void profile(bool trace) {
    auto& s = t.st();
    RWND91(s);
    s.prtctl.KTRACE = s.prtctl.ITRACE = trace ? 1 : 0;
    s.trialv.WSEL = 0.0f;
    ASSERT_EQ(step(t, 1), (Exit{3, 1}));
    EXPECT_EQ(step(t, 2), (Exit{1, 2}));
  }
};

// The points of a plain GR assembly are kept with the GR image and a later profile takes
// them, passing the same continuation records; a trace, or an X1 value that differs, makes
// the assembly from the records again, and the trace prints each time.
TEST(SectMainb, KeptSectionPointsServeLaterProfilesOnlyForTheSameValues) {
  const std::string gr2 = crd("GR", {"105", "70", "110", "80"});
  KeptDeck d({kNC, x1("10", "7", "", "1.5"), kGR5, gr2, crd("EJ")});
  auto& s = d.t.st();
  const auto& geo = s.cardim.IMG91[2].geo;
  const char* heading = " MAINB : 2090 --- SECTION AS STORED AFTER PXSECE/PXSECR ADJUSTMENTS";
  d.profile(true);
  EXPECT_EQ(geo, nullptr);  // traced: assembled, not kept
  EXPECT_EQ(d.t.count(heading), 1);
  d.profile(false);
  ASSERT_NE(geo, nullptr);
  const XSECT first = s.xsect;
  const SECID firstid = s.secid;
  d.profile(false);
  EXPECT_EQ(std::memcmp(&first, &s.xsect, sizeof(XSECT)), 0);
  EXPECT_EQ(s.secid.NUMST, firstid.NUMST);
  EXPECT_EQ(s.cardim.IREC91, 5);  // NC X1 GR GR EJ
  EXPECT_FLOAT_EQ(s.xsect.EL[8], 111.5f);  // the second record's last point, raised 1.5
  d.profile(true);
  EXPECT_EQ(d.t.count(heading), 2);
  // PXSECE 2.5 instead of 1.5 in the X1 as decoded: the points are made again.
  s.cardim.IMG91[1].F[8] = 2.5f;
  d.profile(false);
  EXPECT_FLOAT_EQ(s.xsect.EL[8], 112.5f);
  EXPECT_FLOAT_EQ(s.xsect.ELO[8], 112.5f);
  ASSERT_NE(geo, nullptr);
  EXPECT_FLOAT_EQ(geo->PXSECE, 2.5f);
}

// A kept section leaves the state the records give, also where points merge (then step 15
// is worked through each time) and where they do not (then it was worked out when the points
// were kept): in the profile that keeps the points and in the ones that take them.
TEST(SectMainb, KeptSectionLeavesTheStateTheRecordsGive) {
  const std::string twice = crd("GR", {"100", "0", "95", "20", "95", "20", "90", "30", "100", "60"});
  for (const std::string& gr : {kGR5, twice}) {
    const std::vector<std::string> cards = {kNC, x1("10", "5", "1.2", "1.5"), gr, crd("EJ")};
    Sect from_records;
    from_records.tape(cards);
    ASSERT_EQ(step(from_records, 1), (Exit{3, 1}));
    const KorwState& want = from_records.st();
    KeptDeck d(cards);
    const KorwState& s = d.t.st();
    for (int p = 1; p <= 3; ++p) {
      d.profile(false);
      EXPECT_EQ(std::memcmp(&want.xsect, &s.xsect, sizeof(XSECT)), 0) << p;
      EXPECT_EQ(s.secid.NUMST, want.secid.NUMST);
      EXPECT_EQ(std::memcmp(&want.pltscl, &s.pltscl, sizeof(s.pltscl)), 0);
    }
    ASSERT_NE(s.cardim.IMG91[2].geo, nullptr);
    EXPECT_EQ(s.cardim.IMG91[2].geo->tail, gr == kGR5);
  }
}

// A GR assembly with a message is made from the records in every profile: the message
// prints each time.
TEST(SectMainb, SectionWithAMessageIsAssembledInEveryProfile) {
  KeptDeck d({kNC, crd("X1", {"10", "5", "35", "25", "100", "100", "100"}), kGR5, crd("EJ")});
  for (int p = 1; p <= 3; ++p) {
    d.profile(false);
    EXPECT_EQ(d.t.count(" 1707 STCHL OF"), p);
  }
  EXPECT_EQ(d.t.st().cardim.IMG91[2].geo, nullptr);
}

}  // namespace
}  // namespace korw::test
