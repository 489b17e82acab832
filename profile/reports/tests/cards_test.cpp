// Sections written back as input records: a section with every kind of record from a state
// fixture, the section number and overflow rules on a table, the roughness paths, and decks
// whose TAPE16 run again gives the same sections.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/reports/prcard.h"

namespace korw {
namespace {

class Cards : public ::testing::Test {
 public:
  void SetUp() override { fresh(); }
  void fresh() {
    ps = std::make_unique<KorwState>();
    kor::OpenSpec sp;
    sp.status = kor::Status::Scratch;
    for (int32_t u : {ps->unitbl.IPRT, ps->unitbl.IT16}) ASSERT_EQ(ps->units.open(u, sp), 0);
    KorwState& s = *ps;
    s.secid.SECNO = 12.5f;
    s.xsect.STCHL = 20;
    s.xsect.STCHR = 40;
    s.reachl.XLOBL = 100;
    s.reachl.XLOBR = 110;
    s.reachl.XLCH = 105;
    s.ntable.XNL = 0.06f;
    s.ntable.XNR = 0.05f;
    s.ntable.XNCH = 0.035f;
    s.nccoef.CCHV = 0.1f;
    s.nccoef.CEHV = 0.3f;
  }
  void save(const char* id, std::vector<float> v) {
    v.resize(10, 0.0f);
    SAVREC(*ps, id, v);
  }
  void ground(const std::vector<std::pair<float, float>>& g) {
    KorwState& s = *ps;
    s.secid.NUMST = static_cast<int32_t>(g.size()) + 2;
    for (size_t i = 0; i < g.size(); ++i) {
      s.xsect.STA[i + 2] = g[i].first;
      s.xsect.EL[i + 2] = g[i].second;
    }
  }
  std::vector<std::string> out() {
    KorwState& s = *ps;
    PRCARD(s);
    s.units.rewind(s.unitbl.IT16);
    std::vector<std::string> r;
    for (std::string l; s.units.read_record(s.unitbl.IT16, l) == 0;) r.push_back(l);
    return r;
  }
  std::unique_ptr<KorwState> ps;
};

// Every kind in its place: IC, NC (values held), the NH table, QT, SB, SC in saved order, X1,
// RC, X2 and X3 only with something to say, X5, the given road points, the ground points;
// values too wide for their usual decimals take fewer (QT and X5 continuations, the raised
// road point, the first elevation 10000) and never asterisks.
TEST_F(Cards, SectionWithEveryKind) {
  KorwState& s = *ps;
  save("IC", {1.5f, 2, 3, 0.9f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f});
  save("NC", {0.07f, 0.07f, 0.04f});
  save("QT", {10, 100, 200, 300, 400, 500, 600, 700, 800, 900});
  save("QT", {100000});
  save("SB", {1.25f, 10, 20, 30, 40, 50, 60, 0.5f, 70, 80});
  save("X2", {0, 0, 1, 97, 99, 0, 1, 2.5f, 1.2f, 10});
  save("X2", {0, 0, 0, 0, 0, 0, 1, 0, 1.2f, 0});  // fields 7 and 9 only: not written
  save("X3", {1, 95.5f, 0, 0, 0, 0, 0, 96, 97, 0});
  save("X3", {0, 0, 0, 0, 0, 0, 5, 0, 0, 0});  // nothing in fields 1, 8, 9, 10
  save("X5", {10, 101, 102, 103, 104, 105, 106, 107, 108, 109});
  save("X5", {1000});
  save("SC", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  s.ntable.NNH = 5;
  const float n[] = {0, 0.06f, 0.05f, 0.035f, 0.05f, 0.06f}, st[] = {0, 0, 20, 40, 60, 80};
  for (int i = 1; i <= 5; ++i) {
    s.nvals.VALN[i] = n[i];
    s.nvals.STN[i] = st[i];
  }
  s.nvals.VALN[6] = 0.06f;  // the end entry is not written
  s.nvals.STN[6] = 100080;
  s.rating.NRCP = 5;
  for (int i = 1; i <= 5; ++i) {
    s.rating.QRC[i] = 100.0f * i;
    s.rating.ELRC[i] = 89.5f + i;
  }
  s.rating.QRC[6] = 7777;  // an entry beyond the table: the closing field is 0.0
  BRIDGE& b = s.bridge;
  b.NRD = 5;
  const float rs[] = {20, 20, 30, 40, 40}, re[] = {10099, 99, 99.5f, 100000, 110000},
              rl[] = {97, 97, 97.5f, 100000, 100000};
  for (int i = 0; i < 5; ++i) {
    b.RDST[i + 1] = rs[i];
    b.RDEL[i + 1] = re[i];
    b.XLCEL[i + 1] = rl[i];
  }
  ground({{0, 95.25f},
          {10, 100000},
          {20, 95},
          {30, 90},
          {40, 91},
          {50, 10000},
          {60, 92},
          {70, 93},
          {80, 94},
          {90, 95},
          {100, 96.5f},
          {110, 97}});
  const std::vector<std::string> want = {
      "IC  1.50    2.00    3.00 0.90000 0.01000 0.02000 0.03000 0.04000 0.05000 0.06000",
      "NC0.0600 0.05000 0.03500 0.10000 0.30000",
      "NH     5 0.06000     0.0 0.05000    20.0 0.03500    40.0 0.05000    60.0 0.06000",
      "NH  80.0 0.00000",
      "QT   10.    100.    200.    300.    400.    500.    600.    700.    800.    900.",
      "QT100000      0.      0.      0.      0.      0.      0.      0.      0.      0.",
      "SB 1.250   10.00   20.00   30.00   40.00   50.00   60.00   0.500   70.00   80.00",
      "SC 2.000    3.00    4.00    5.00    6.00    7.00    8.00     9.0   10.00   11.00",
      "X112.500      12    20.0    40.0   100.0   110.0   105.0",
      "RC     5   100.0   90.50   200.0   91.50   300.0   92.50   400.0   93.50   500.0",
      "RC 94.50     0.0",
      "X2    0.    0.00      1.   97.00   99.00    0.00           2.500          10.000",
      "X3    1." + std::string(48, ' ') + "   96.00   97.00",
      "X5 10.00  101.00  102.00  103.00  104.00  105.00  106.00  107.00  108.00  109.00",
      "X51000.0    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00",
      "BT    -3    20.0   99.00   97.00    30.0   99.50   97.50    40.0100000.0100000.0",
      "GR 95.25     0.0 9999.90    10.0   95.00    20.0   90.00    30.0   91.00    40.0",
      "GR10000.    50.0   92.00    60.0   93.00    70.0   94.00    80.0   95.00    90.0",
      "GR 96.50   100.0   97.00   110.0"};
  EXPECT_EQ(out(), want);
}

// X1 field 1 by the size of the section number; a rounding that needs a seventh column takes
// the next form, and a number of seven digits or more is divided by ten until it fits.
TEST_F(Cards, SectionNumberField) {
  struct C {
    float secno;
    const char* f1;
  } cases[] = {{12.5f, "12.500"},    {250, "250.00"},      {-50, "-50.00"},
               {1234, "1234.0"},     {12345, " 12345"},    {123456, "123456"},
               {-1234, " -1234"},    {0, "     0"},        {1234567, "123457"},
               {99.9996f, "100.00"}, {-99.996f, "-100.0"}, {999999.6f, "100000"},
               {1000, "1000.0"},     {-12345, "-12345"},   {-123456, "-12346"}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.secno);
    fresh();
    ps->secid.SECNO = c.secno;
    const auto r = out();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].substr(0, 8), std::string("X1") + c.f1);
  }
}

// Field 1 of continuations and the first elevation keep the decimals of their quantity as far
// as they fit; whatever does not fit loses decimals, then the point, then goes to E form.
TEST_F(Cards, FieldsThatOverflow) {
  struct C {
    const char* what;
    std::function<void(Cards&, KorwState&)> setup;
    const char* id;  // the record looked at: the first with this id
    size_t at;       // index among the records with this id
    size_t col, len;
    const char* want;
  } cases[] = {
      {"NH continuation station",
       [](Cards&, KorwState& s) {
         s.ntable.NNH = 5;
         for (int i = 1; i <= 5; ++i) {
           s.nvals.VALN[i] = 0.05f;
           s.nvals.STN[i] = 1234.56f * i;
         }
       },
       "NH", 1, 2, 6, "6172.8"},
      {"NH continuation station of six digits",
       [](Cards&, KorwState& s) {
         s.ntable.NNH = 5;
         for (int i = 1; i <= 5; ++i) {
           s.nvals.VALN[i] = 0.05f;
           s.nvals.STN[i] = 123456.7f;
         }
       },
       "NH", 1, 2, 6, "123457"},
      {"NV continuation elevation",
       [](Cards& t, KorwState&) {
         t.save("NV", {5, 0.04f, 95, 0.038f, 97, 0.036f, 99, 0.035f, 100.5f, 0.034f});
         t.save("NV", {100.25f});
       },
       "NV", 1, 2, 6, "100.25"},
      {"RC continuation elevation",
       [](Cards&, KorwState& s) {
         s.rating.NRCP = 5;
         for (int i = 1; i <= 5; ++i) {
           s.rating.QRC[i] = 100.0f * i;
           s.rating.ELRC[i] = 1000.5f;
         }
       },
       "RC", 1, 2, 6, "1000.5"},
      {"X2 discharge of 100000",
       [](Cards& t, KorwState&) {
         t.save("X2", {100000, 1});
       },
       "X2", 0, 2, 6, "100000"},
      {"a value beyond every fixed form",
       [](Cards& t, KorwState&) {
         t.save("X5", {1, 1.0e12f});
       },
       "X5", 0, 8, 8, ".100E+13"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.setup(*this, *ps);
    const auto r = out();
    std::vector<std::string> of;
    for (const std::string& l : r) {
      EXPECT_EQ(l.find('*'), std::string::npos) << l;
      if (l.rfind(c.id, 0) == 0) of.push_back(l);
    }
    ASSERT_GT(of.size(), c.at);
    EXPECT_EQ(of[c.at].substr(c.col, c.len), c.want) << of[c.at];
  }
}

// The three roughness paths: a channel improvement with its band of channel n, a new channel
// n alone, and the tables of the section; without a saved NC and a new n no NC is written.
TEST_F(Cards, RoughnessPaths) {
  auto ids = [](const std::vector<std::string>& r) {
    std::string s;
    for (const std::string& l : r)
      if (l.substr(0, 2) != "X1") s += l.substr(0, 2) + " ";
    return s;
  };
  struct C {
    const char* what;
    std::function<void(Cards&, KorwState&)> setup;
    const char* want;
  } cases[] = {
      {"nothing saved", [](Cards&, KorwState&) {}, ""},
      {"improvement band, no new n: one NC a saved NC, NH of three",
       [](Cards& t, KorwState& s) {
         s.citab.CHNIM = 10;
         s.citab.ICHIMP = 1;
         t.save("NC", {});
         t.save("NC", {});
         t.save("NV", {2, 0.04f, 95, 0.03f, 99});
       },
       "NC NC NH "},
      {"improvement band with a new n: one NC",
       [](Cards& t, KorwState& s) {
         s.citab.CHNIM = 10;
         s.citab.ICHIMP = 1;
         s.citab.CNCUR = 0.025f;
         t.save("NC", {});
         t.save("NC", {});
       },
       "NC NH "},
      {"new n alone: one NC and the NV records",
       [](Cards& t, KorwState& s) {
         s.citab.CNCUR = 0.025f;
         s.ntable.NNH = 3;
         t.save("NV", {2, 0.04f, 95, 0.03f, 99});
       },
       "NC NV "},
      {"KH table", [](Cards&, KorwState& s) { s.ntable.NKH = 3; }, "KH "},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    c.setup(*this, *ps);
    EXPECT_EQ(ids(out()), c.want);
  }
  fresh();
  ps->citab.CHNIM = 10;
  ps->citab.ICHIMP = 1;
  for (int i = 1; i <= 3; ++i) {
    ps->nvals.VALN[i] = 0.01f * (i + 2);
    ps->nvals.STN[i] = 10.0f * i;
  }
  EXPECT_EQ(out()[0], "NH     3 0.03000    10.0 0.04000    20.0 0.05000    30.0");
}

// ---------------------------------------------------------------------------------------
// Whole runs: the deck with IBW negative, then its T and J records with IBW positive before
// the TAPE16 it wrote.

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> split(const std::string& t) {
  std::vector<std::string> v;
  std::istringstream in(t);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The four-line result block of every section.
std::vector<std::string> blocks(const std::string& listing) {
  const std::vector<std::string> l = split(listing);
  const std::regex first(R"(^ +-?[0-9]+\.[0-9]{3}( +-?[0-9.]+){9} *$)");
  std::vector<std::string> out;
  for (size_t i = 0; i + 3 < l.size(); ++i)
    if (std::regex_match(l[i], first))
      for (size_t k = 0; k < 4; ++k) out.push_back(l[i + k]);
  return out;
}

class CardDeck : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pres_cards_XXXXXX";
    const char* d = mkdtemp(tmpl);
    ASSERT_NE(d, nullptr);
    dir = d;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  // Runs korw on a deck in the scratch directory; the run's files carry the tag.
  void run(const std::string& deck, const std::string& tag) {
    const std::string cmd = "cd " + dir + " && SOURCE_DATE_EPOCH=946684800 timeout 60 " +
                            std::string(KOR_BINARY_DIR) + "/profile/korw INPUT=" + deck +
                            " OUTPUT=" + tag + ".lst TAPE95=" + tag + ".t95 TAPE16=" + tag +
                            ".t16 < /dev/null > /dev/null 2> " + tag + ".con";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << slurp(dir + "/" + tag + ".con");
  }
  // The deck's title and J records with the J2 IBW made positive, then `body`.
  void deck(const std::string& src, const std::string& body, const std::string& name) {
    std::ofstream o(dir + "/" + name);
    for (const std::string& l : split(slurp(src))) {
      if (l.rfind("J2", 0) == 0) {
        std::string j = l;
        j.resize(80, ' ');
        j.replace(58, 8, "       6");
        o << j << "\n";
      } else if (l[0] == 'T' || l[0] == 'J') {
        o << l << "\n";
      }
    }
    o << body << "ER\n";
  }
  std::string dir;
};

TEST_F(CardDeck, WrittenSectionsRunAgainAlike) {
  for (const char* name : {"pres_cards.dat", "pres_cards_super.dat"}) {
    SCOPED_TRACE(name);
    const std::string src = std::string(KOR_SOURCE_DIR) + "/examples/" + name;
    run(src, "neg");
    const std::string t16 = slurp(dir + "/neg.t16");
    ASSERT_FALSE(t16.empty());
    EXPECT_EQ(split(t16).back(), "EJ");
    EXPECT_EQ(t16.find('*'), std::string::npos);
    deck(src, t16, "again.dat");
    run("again.dat", "again");
    const std::vector<std::string> a = blocks(slurp(dir + "/neg.lst")),
                                   b = blocks(slurp(dir + "/again.lst"));
    EXPECT_EQ(a.size(), 28u);  // seven sections
    EXPECT_EQ(a, b);
    // IBW positive on the deck itself: the same results file, and no TAPE16
    deck(src, "", "pos.dat");
    std::string body;
    bool on = false;
    for (const std::string& l : split(slurp(src))) {
      if (l[0] != 'T' && l[0] != 'J') on = true;
      if (on && l != "ER") body += l + "\n";
    }
    deck(src, body, "pos.dat");
    run("pos.dat", "pos");
    EXPECT_EQ(slurp(dir + "/neg.t95"), slurp(dir + "/pos.t95"));
    EXPECT_TRUE(slurp(dir + "/pos.t16").empty());
  }
  // the super-critical deck's X1 records carry their own reach lengths
  const std::vector<std::string> t16 = split(slurp(dir + "/neg.t16"));
  ASSERT_GE(t16.size(), 4u);
  EXPECT_EQ(t16[3], "X1 2.000       4     0.0    78.0   120.0   110.0   115.0");
}

}  // namespace
}  // namespace korw
