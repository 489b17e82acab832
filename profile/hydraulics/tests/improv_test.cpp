// Channel improvement: the trapezoid cut into the ground points, the new bank stations, the
// excavated area and volumes, the CI rows and the station-table splice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "deckrun.h"
#include "hydfix.h"
#include "profile/hydraulics/cicard.h"
#include "profile/hydraulics/improv.h"

using namespace korw;
using namespace hydfix;

namespace {

using Pts = std::vector<std::pair<float, float>>;

// The six-point ground of the worked example: 105@0, 100@10 .. 100@190, 105@200, banks 90/110.
Ground example() {
  Ground g;
  g.pts = {{0, 105}, {10, 100}, {90, 100}, {110, 100}, {190, 100}, {200, 105}};
  g.stchl = 90;
  g.stchr = 110;
  return g;
}

Pts points(const KorwState& st) {
  Pts p;
  for (int i = 1; i <= st.secid.NUMST; ++i) p.push_back({st.xsect.STA[i], st.xsect.EL[i]});
  return p;
}

void expect_pts(const Pts& got, const Pts& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].first, want[i].first, 1e-3) << what << " point " << i + 1;
    EXPECT_NEAR(got[i].second, want[i].second, 1e-3) << what << " point " << i + 1;
  }
}

// A state with the example section loaded and the listing on a scratch unit.
struct Cut {
  KorwState st;
  explicit Cut(const Ground& g = example()) {
    setup(st, false, 2, 0.04f, 0.035f, 0.04f);
    st.prtctl.LPRNT = 0;
    st.secadj.PXSECR = 1.0f;
    st.intctl.NINT = -2;
    load_section(st, 1.0f, g, 0, 0, 0);
  }
  // One CI record (fields 1 to 6) read into the current set.
  void ci(std::initializer_list<float> f) {
    auto& F = st.cardim.F;
    F.fill(0.0f);
    int k = 1;
    for (float v : f) F[k++] = v;
    CICARD(st);
  }
  void cut() { IMPROV(st, st.xsect.STCHL, st.xsect.STCHR); }
};

}  // namespace

// The worked example: a 20-wide bottom at 95 with 2:1 sides centred between the banks cuts
// 150 square feet; the banks move to where the cut leaves the old ground; the next section
// 500 feet on gets the average-end-area volume (150 + 150) * 500 / 2 / 1000 / 27 = 2.78.
TEST(Improv, WorkedExampleCutBanksAndVolumes) {
  Cut c;
  c.ci({-1, 95, 0.025f, 2, 2, 20});
  ASSERT_EQ(c.st.citab.ICHIMP, 10);
  c.cut();
  expect_pts(points(c.st), {{0, 155}, {0, 105}, {10, 100}, {80, 100}, {90, 95}, {110, 95},
                            {120, 100}, {190, 100}, {200, 105}, {200.001f, 155}},
             "cut");
  const XSECT& x = c.st.xsect;
  EXPECT_FLOAT_EQ(x.STCHL, 80.0f);
  EXPECT_FLOAT_EQ(x.STCHR, 120.0f);
  EXPECT_FLOAT_EQ(x.XLBEL, 100.0f);
  EXPECT_FLOAT_EQ(x.ELMIN, 95.0f);
  EXPECT_FLOAT_EQ(c.st.ntable.XNCH, 0.025f);
  EXPECT_NEAR(c.st.citab.AEX, 150.0f, 1e-3);
  EXPECT_FLOAT_EQ(c.st.citab.VEXR, 0.0f);
  EXPECT_FLOAT_EQ(c.st.citab.CLCUR, 100.0f);
  EXPECT_FLOAT_EQ(c.st.citab.BWCUR, 20.0f);
  const std::string l = deckrun::listing(c.st);
  EXPECT_NE(l.find(" CHIMP CLSTA=     100.00 CELCH=      95.00 BW=      20.00 STCHL=      80.00"
                   " STCHR=     120.00"),
            std::string::npos)
      << l;
  EXPECT_NE(l.find(" AEX=     150.0SQ-FT     VEXR=       0.0K*CU-YD     VEXT=        0.0K*CU-YD"),
            std::string::npos);

  // the same set cut into the next section, 500 feet upstream
  load_section(c.st, 2.0f, example(), 500, 500, 500);
  c.cut();
  EXPECT_NEAR(c.st.citab.VEXR, 300.0f * 500.0f / 2.0f / 1000.0f / 27.0f, 1e-4);
  EXPECT_NEAR(c.st.citab.VEXT, 2.7778f, 1e-4);
}

// The cut against the ground line, row by row: what each kind of trapezoid leaves.
TEST(Improv, TrapezoidAgainstTheGround) {
  struct Case {
    const char* what;
    float cl, cel, xlss, rss, bw;
    Pts want;
    float bw_after, stchl, stchr;
  };
  const std::vector<Case> cases = {
      // a bottom wider than the section is clipped to the first and last ground points and
      // its sides become vertical walls
      {"clipped", 100, 95, 2, 2, 300,
       {{0, 155}, {0, 105}, {0, 95}, {10, 95}, {90, 95}, {110, 95}, {190, 95}, {200, 95},
        {200, 105}, {200.001f, 155}},
       200, 0, 200},
      // a bottom exactly as wide as the section: its sloping sides have no width
      {"full width", 100, 95, 2, 2, 200,
       {{0, 155}, {0, 105}, {0, 95}, {10, 95}, {90, 95}, {110, 95}, {190, 95}, {200, 95},
        {200, 105}, {200.001f, 155}},
       200, 0, 200},
      // vertical sides: walls from the ground down to the bottom
      {"walls", 100, 96, 0, 0, 10,
       {{0, 155}, {0, 105}, {10, 100}, {90, 100}, {95, 100}, {95, 96}, {105, 96}, {105, 100},
        {110, 100}, {190, 100}, {200, 105}, {200.001f, 155}},
       10, 90, 110},
      // a trapezoid wholly above the ground changes nothing: the banks stay
      {"above", 100, 110, 2, 2, 20,
       {{0, 155}, {0, 105}, {10, 100}, {90, 100}, {110, 100}, {190, 100}, {200, 105},
        {200.001f, 155}},
       20, 90, 110},
  };
  for (const Case& k : cases) {
    Cut c;
    c.ci({k.cl, k.cel, 0, k.xlss, k.rss, k.bw});
    c.cut();
    expect_pts(points(c.st), k.want, k.what);
    EXPECT_NEAR(c.st.citab.BWCUR, k.bw_after, 1e-3) << k.what;
    EXPECT_NEAR(c.st.xsect.STCHL, k.stchl, 1e-3) << k.what;
    EXPECT_NEAR(c.st.xsect.STCHR, k.stchr, 1e-3) << k.what;
    const bool none = std::string(k.what) == "above";
    EXPECT_EQ(deckrun::listing(c.st).find(" 2620 NO IMPROVEMENT MADE TO THIS SECTION") !=
                  std::string::npos,
              none)
        << k.what;
    if (none) {
      EXPECT_FLOAT_EQ(c.st.citab.AEX, 0.0f);
    }
  }
}

// Rows and sets: a 0.01 width cuts nothing (a set of such rows turns the improvement off), a
// slope in field 2 climbs by slope * XLCH from section to section, field 3 = 120.035 gives the
// reach length once and the n for good, a negative width fills the old channel first.
TEST(Improv, RowsSetsAndBottoms) {
  {
    Cut c;
    c.ci({-1, 95, 0, 2, 2, 0.01f});
    EXPECT_EQ(c.st.citab.ICHIMP, 0);
  }
  for (const auto& [field2, celch] : std::vector<std::pair<float, float>>{
           {-1.0f, 100.0f}, {0.2f, 0.2f}, {0.1f, 100.0f}, {1.0e-5f, 100.0f}, {0.0f, 0.0f}}) {
    Cut c;  // -1 the lowest ground, 0.2 and 0 elevations, 1.0E-5 to 0.1 slopes (XLCH 0 here)
    c.ci({-1, field2, 0, 2, 2, 20});
    c.cut();
    EXPECT_FLOAT_EQ(c.st.citab.CELCUR, celch) << field2;
  }
  {
    Cut c;  // bottom by slope: the lowest ground 100, then + 0.05 * 500 at the next section
    c.ci({-1, 0.05f, 0, 2, 2, 20});
    c.cut();
    EXPECT_FLOAT_EQ(c.st.citab.CELCUR, 100.0f);
    c.st.ctlflg.IEBAL = 10;
    c.st.xsect.ELMINP = c.st.xsect.ELMIN;
    load_section(c.st, 2.0f, example(), 500, 500, 500);
    c.cut();
    EXPECT_NEAR(c.st.citab.CELCUR, 125.0f, 1e-3);
  }
  {
    Cut c;
    c.ci({-1, 95, 120.035f, 2, 2, 20});
    c.cut();
    EXPECT_FLOAT_EQ(c.st.reachl.XLCH, 120.0f);
    EXPECT_NEAR(c.st.ntable.XNCH, 0.035f, 1e-5);
    load_section(c.st, 2.0f, example(), 500, 500, 500);
    c.cut();
    EXPECT_FLOAT_EQ(c.st.reachl.XLCH, 500.0f);  // the reach length acts once
    EXPECT_NEAR(c.st.ntable.XNCH, 0.035f, 1e-5);
  }
  {
    // an old channel 96 deep between banks at 100: filled to 100, then cut to 95
    Ground g;
    g.pts = {{0, 105}, {10, 100}, {95, 96}, {105, 96}, {190, 100}, {200, 105}};
    g.stchl = 10;
    g.stchr = 190;
    Cut c(g);
    c.ci({100, 99, 0, 0, 0, -20});
    c.cut();
    expect_pts(points(c.st), {{0, 155}, {0, 105}, {10, 100}, {90, 100}, {90, 99}, {95, 99},
                              {105, 99}, {110, 99}, {110, 100}, {190, 100}, {200, 105},
                              {200.001f, 155}},
               "fill");
  }
}

// The band of channel n beyond the banks: two ground points at STCHL - CHNIM and STCHR +
// CHNIM and three n regions; a fourth CI record of a section is a data error.
TEST(Improv, ChannelBandAndFourthRecord) {
  Cut c;
  c.st.citab.CHNIM = 5.0f;
  c.ci({-1, 95, 0.025f, 2, 2, 20});
  c.cut();
  const XSECT& x = c.st.xsect;
  EXPECT_EQ(c.st.secid.NUMST, 12);
  EXPECT_EQ(c.st.ntable.NNH, 3);
  const auto& v = c.st.nvals;
  EXPECT_FLOAT_EQ(v.STN[1], 75.0f);
  EXPECT_FLOAT_EQ(v.STN[2], 125.0f);
  EXPECT_FLOAT_EQ(v.STN[3], x.STA[12]);
  EXPECT_FLOAT_EQ(v.VALN[1], 0.04f);
  EXPECT_FLOAT_EQ(v.VALN[2], 0.025f);
  EXPECT_FLOAT_EQ(v.VALN[3], 0.04f);
  EXPECT_NE(deckrun::listing(c.st).find(" 2136  NH VALUES"), std::string::npos);

  Cut d;
  for (int k = 0; k < 3; ++k) d.ci({-1, 95, 0, 2, 2, 20});
  EXPECT_EQ(d.st.ctlflg.IEND, 0);
  d.ci({-1, 95, 0, 2, 2, 20});
  EXPECT_EQ(d.st.ctlflg.IEND, 1);
  EXPECT_EQ(d.st.citab.NCI, 3);
}

// The splice of a station table: entries left of the left bank, the region holding the left
// bank up to it, the channel value up to the right bank, the entries right of it.
TEST(Improv, StationTableSplice) {
  const float sta[] = {0, 50, 100, 150, 250};
  const float val[] = {0, 0.05f, 0.03f, 0.04f, 0.06f};
  float ns[8] = {}, nv[8] = {};
  int32_t m = 0;
  NEWPTS(m, 4, ns, sta, nv, val, 0.02f, 80, 120, 7);
  ASSERT_EQ(m, 5);
  const float ws[] = {0, 50, 80, 120, 150, 250};
  const float wv[] = {0, 0.05f, 0.03f, 0.02f, 0.04f, 0.06f};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(ns[i], ws[i]) << i;
    EXPECT_FLOAT_EQ(nv[i], wv[i]) << i;
  }
}

// The example deck: the lines the run prints, the results codes 29, 30, 64 and 65, and a
// deck the input checker accepts.
TEST(Improv, ExampleDeck) {
  const deckrun::DeckRun r = deckrun::run_deck("psect_improve.dat");
  ASSERT_EQ(r.status, 0) << r.console;
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_FLOAT_EQ(r.records[0][28], 100.0f);  // CLSTA
  EXPECT_FLOAT_EQ(r.records[0][29], 20.0f);   // BW
  EXPECT_FLOAT_EQ(r.records[0][63], 0.0f);    // VEXR
  EXPECT_NEAR(r.records[1][63], 2.7778f, 1e-4);
  EXPECT_NEAR(r.records[1][64], 2.7778f, 1e-4);  // VEXT
  EXPECT_NEAR(r.records[1][16], 25.0f, 1e-3);    // 1000 * channel n
  EXPECT_NE(r.listing.find(" AEX=     150.0SQ-FT     VEXR=       2.8K*CU-YD     VEXT=        "
                           "2.8K*CU-YD"),
            std::string::npos);
  EXPECT_EQ(deckrun::checker_errors("psect_improve.dat"), std::vector<std::string>{});
}

// A section of 100 ground points whose every segment the cut crosses: more than 102 points
// after the cut is message 2020 and a data error, not a section with its last points lost.
TEST(Improv, CutBeyondTheSectionLimit) {
  Ground g;
  for (int i = 0; i < 100; ++i) g.pts.push_back({float(i), i % 2 == 0 ? 100.0f : 101.0f});
  g.stchl = 0;
  g.stchr = 99;
  Cut c(g);
  ASSERT_EQ(c.st.secid.NUMST, 102);
  c.ci({50, 100.5f, 0, 0, 0, 200});
  c.cut();
  EXPECT_EQ(c.st.ctlflg.IEND, 1);
  EXPECT_LE(c.st.secid.NUMST, kMaxPts);
  EXPECT_NE(deckrun::listing(c.st).find(" 2020 NUMBER EL, STA PTS EXCEED 102"), std::string::npos);
}

// With the J2 trace option 2 the cut is traced row by row, and the repeat section's points
// are listed under their heading text.
TEST(Improv, TracesOfTheCut) {
  std::ifstream in(std::string(KOR_SOURCE_DIR) + "/examples/psect_improve.dat");
  std::string deck, line;
  while (std::getline(in, line)) {
    deck += line + "\n";
    if (line.starts_with("J1"))
      deck += "J2                                                                          2.\n";
  }
  const std::string path = "/tmp/improv_trace" + std::to_string(::getpid()) + ".dat";
  std::ofstream(path) << deck;
  const deckrun::DeckRun r = deckrun::run_deck(path);
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << r.console;
  for (const char* l :
       {"\n CICARD  1  1    -1.000    95.000     0.025     2.000     2.000    20.000\n",
        "\n IMPROV : 1000 --- INITIAL STATE OF STA ARRAY\n", "\n IMPROV : 1001 --- NCI,NCI1\n",
        "\n IMPROV : 1001 --- CI\n", "\n IMPROV : 1020 --- BEFORE CHIMP...EL,STA\n",
        "\n IMPROV : 1025 --- AFTER CHIMP...EL,STA\n", "\n EL(N),STA(N),N=1,NUMST\n"})
    EXPECT_NE(r.listing.find(l), std::string::npos) << l;
}
