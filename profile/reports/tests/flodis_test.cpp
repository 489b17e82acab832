// Flow distribution: strips of hand-set sections turned into slices (merging, the left bank
// strip, the channel as one slice or its stored slices, blocks of 12, zero-width slices), the
// stored-slice table, and a whole deck with J2 ITRACE 15 run through korw.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/flodis.h"
#include "profile/reports/pagehd.h"

namespace korw {
namespace {

// One ground-point strip: right-end station, area, conveyance (0.01 K) and n.
struct Strip {
  float st, a, k, n;
};

class FlowDist : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
    kor::OpenSpec sp;
    sp.status = kor::Status::Scratch;
    ASSERT_EQ(st.units.open(st.unitbl.IPRT, sp), 0);
    PAGEHD(st, 0, kPageInit, 0, 0, 0, st.unitbl.IPRT);
    st.prtctl.IPGSUP = 1;
  }
  // Strips 1..n as the conveyance computation leaves them.
  void strips(const std::vector<Strip>& s, int nfdq) {
    FLODAT& f = st.flodat;
    for (size_t i = 0; i < s.size(); ++i) {
      const int p = static_cast<int>(i) + 1;
      f.FDST[p] = s[i].st;
      f.FDA[p] = s[i].a;
      f.FDK[p] = s[i].k;
      f.FDSV[p] = s[i].a > 0.0f ? s[i].k / s[i].a : 0.0f;
      f.FDKN[p] = s[i].k * s[i].n;
    }
    f.NFDQ = nfdq;
    n = static_cast<int>(s.size());
  }
  // The lines of the flow-distribution blocks (from the first STA line), trailing blanks cut.
  std::vector<std::string> table() {
    st.units.rewind(st.unitbl.IPRT);
    std::vector<std::string> out;
    std::string line;
    bool on = false;
    while (st.units.read_record(st.unitbl.IPRT, line) == 0) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.rfind(" STA=", 0) == 0) on = true;
      if (on) out.push_back(line);
    }
    return out;
  }
  void run(float SSTA, float STCHR, float QCH, float ACH, float VCH, float Q, float TQ, int L,
           int R) {
    FLODIS(st, 4.0f, 105.0f, SSTA, STCHR, QCH, ACH, VCH, n, Q, TQ, L, R);
  }

  KorwState st;
  int n = 0;
};

// At most 12 strips carry flow: every overbank strip above 0.01 percent is a slice of its
// own; the channel is one slice; a slice of zero width keeps depth 0.
TEST_F(FlowDist, FewStripsEachASlice) {
  strips({{0, 0, 0, 0},             // dry
          {20, 10, 0.6f, 0.06f},    // 0.06 percent
          {40, 40, 20, 0.06f},      // left bank point
          {70, 150, 500, 0.03f},    // channel (one slice from QCH)
          {100, 150, 400, 0.03f},
          {150, 100, 78.4f, 0.05f},
          {150, 1, 1, 0.05f}},      // no width
         5);
  st.topwid.TWCH = 60.0f;
  st.subwrk.XNCHU = 0.03f;
  run(10, 100, 1800, 300, 6, 2000, 1000, 3, 5);
  const std::vector<std::string> want = {
      " STA=      10.      20.      40.     100.     150.     150.",
      "   PER Q=      0.1      2.0     90.0      7.8      0.1",
      "    AREA=     10.0     40.0    300.0    100.0      1.0",
      "     VEL=      0.1      1.0      6.0      1.6      2.0",
      "   DEPTH=      1.0      2.0      5.0      2.0      0.0",
      ""};
  EXPECT_EQ(table(), want);
}

// With 13 or more strips carrying flow, overbank strips below 3 percent fold into their right
// neighbours until they reach 3 percent, and the folded slice's velocity comes from its
// summed percent and area; the left bank strip (1 percent) and the last strip stand alone.
TEST_F(FlowDist, ManyStripsFoldSmallOnes) {
  std::vector<Strip> s = {{0, 0, 0, 0}};
  for (int i = 2; i <= 8; ++i) s.push_back({10.0f * i, 10, 10, 0.06f});  // 1 percent each
  s.push_back({90, 79, 395, 0.03f});   // channel
  s.push_back({100, 79, 395, 0.03f});
  for (float k : {50.0f, 20.0f, 40.0f, 10.0f, 10.0f, 10.0f})
    s.push_back({s.back().st + 10.0f, 10, k, 0.05f});
  strips(s, 14);
  st.topwid.TWCH = 20.0f;
  run(10, 100, 790, 158, 5, 1000, 1000, 8, 10);
  const std::vector<std::string> want = {
      " STA=      10.      40.      70.      80.     100.     110.     130.     160.",
      "   PER Q=      3.0      3.0      1.0     79.0      5.0      6.0      3.0",
      "    AREA=     30.0     30.0     10.0    158.0     10.0     20.0     30.0",
      "     VEL=      1.0      1.0      1.0      5.0      5.0      3.0      1.0",
      "   DEPTH=      1.0      1.0      1.0      7.9      1.0      1.0      1.0",
      ""};
  EXPECT_EQ(table(), want);
}

// The strip at the left bank point is never folded into the channel: it is printed however
// small, and dropped only below 0.0001 percent.
TEST_F(FlowDist, LeftBankStripNeverFolded) {
  for (float kb : {5.0f, 0.0000005f}) {
    SCOPED_TRACE(kb);
    SetUp();
    std::vector<Strip> s = {{0, 0, 0, 0}, {20, 10, kb, 0.06f}, {50, 200, 900, 0.03f}};
    for (int i = 0; i < 10; ++i) s.push_back({60.0f + 10 * i, 10, 9.5f, 0.05f});
    strips(s, 13);
    st.topwid.TWCH = 30.0f;
    run(10, 50, 900, 200, 4.5f, 1000, 1000, 2, 3);
    const std::vector<std::string> t = table();
    ASSERT_FALSE(t.empty());
    if (kb > 1.0f) {
      EXPECT_EQ(t[0].substr(0, 23), " STA=      10.      20.");
      EXPECT_EQ(t[1].substr(0, 18), "   PER Q=      0.5");
    } else {
      EXPECT_EQ(t[0].substr(0, 23), " STA=      10.      50.");
      EXPECT_EQ(t[1].substr(0, 18), "   PER Q=     90.0");
    }
  }
}

// 13 slices make two blocks; the second block's STA line starts with the last station of
// the first block.
TEST_F(FlowDist, ThirteenSlicesTwoBlocks) {
  std::vector<Strip> s = {{0, 0, 0, 0}, {20, 100, 160, 0.03f}};
  for (int i = 1; i <= 12; ++i) s.push_back({20.0f + 10 * i, 10, 70, 0.05f});
  strips(s, 13);
  st.topwid.TWCH = 20.0f;
  run(0, 20, 160, 100, 1.6f, 1000, 1000, 1, 2);
  const std::vector<std::string> t = table();
  ASSERT_EQ(t.size(), 12u) << "two blocks of five lines and an empty line";
  EXPECT_EQ(t[0], " STA=       0.      20.      30.      40.      50.      60.      70.      80.      90.     100.     110.     120.     130.");
  EXPECT_EQ(t[6], " STA=     130.     140.");
  EXPECT_EQ(t[7], "   PER Q=      7.0");
}

// The channel of a roughness table is printed slice by slice from the stored-slice table,
// with the n line; a table that would overflow folds the extra slices into its last row.
TEST_F(FlowDist, StoredChannelSlicesAndNLine) {
  strips({{0, 0, 0, 0}, {20, 10, 52, 0.06f}, {40, 40, 48, 0.06f}, {70, 0, 0, 0}, {100, 0, 0, 0},
          {150, 100, 50, 0.05f}},
         5);
  FDSTOR(st, 70, 150, 500.0f / 150, 500, 30, 0.03f);
  FDSTOR(st, 100, 150, 350.0f / 150, 350, 30, 0.035f);
  st.ntable.NNH = 4;
  run(10, 100, 850, 300, 5.67f, 1000, 1000, 3, 5);
  const std::vector<std::string> want = {
      " STA=      10.      20.      40.      70.     100.     150.",
      "   PER Q=      5.2      4.8     50.0     35.0      5.0",
      "    AREA=     10.0     40.0    150.0    150.0    100.0",
      "     VEL=      5.2      1.2      3.3      2.3      0.5",
      "   DEPTH=      1.0      2.0      5.0      5.0      2.0",
      "     \"n\"=   0.0600   0.0600   0.0300   0.0350   0.0500",
      ""};
  EXPECT_EQ(table(), want);

  KorwState s2;
  for (int i = 1; i <= 20; ++i) FDSTOR(s2, 10.0f * i, 5, 2, 10, 1, i <= 18 ? 0.03f : 0.04f);
  EXPECT_EQ(s2.flodat.NFDSL, 18);
  const auto& last = s2.flodat.FDSL[18];
  EXPECT_FLOAT_EQ(last[1], 200.0f);
  EXPECT_FLOAT_EQ(last[2], 15.0f);
  EXPECT_FLOAT_EQ(last[4], 30.0f);
  EXPECT_FLOAT_EQ(last[5], 3.0f);
  EXPECT_FLOAT_EQ(last[3], 2.0f);
  EXPECT_NEAR(last[6], (0.03 + 0.04 + 0.04) / 3, 1e-6);
}

// No discharge or no conveyance: the heading only, nothing divided by zero.
TEST_F(FlowDist, NothingToDistribute) {
  strips({{10, 5, 1, 0.05f}}, 1);
  run(0, 10, 0, 0, 0, 0, 0, 1, 1);
  EXPECT_TRUE(table().empty());
}

// ---------------------------------------------------------------------------------------
// A whole deck with J2 ITRACE 15: every section shows its flow distribution.

std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<float> numbers(const std::string& line, size_t from) {
  std::vector<float> v;
  std::istringstream in(line.substr(from));
  float x;
  while (in >> x) v.push_back(x);
  return v;
}

TEST(FlowDistDeck, ItraceFifteenShowsEverySection) {
  char tmpl[] = "/tmp/pres_flodis_XXXXXX";
  const char* d = mkdtemp(tmpl);
  ASSERT_NE(d, nullptr);
  const std::string dir = d;
  const std::string cmd = "cd " + dir + " && SOURCE_DATE_EPOCH=946684800 timeout 60 " +
                          std::string(KOR_BINARY_DIR) + "/profile/korw INPUT=" +
                          std::string(KOR_SOURCE_DIR) + "/examples/pres_flodis.dat" +
                          " OUTPUT=out.txt TAPE95=t95.bin < /dev/null > /dev/null 2> console.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << slurp(dir + "/console.txt");
  std::vector<std::string> lst;
  {
    std::istringstream in(slurp(dir + "/out.txt"));
    std::string l;
    while (std::getline(in, l)) lst.push_back(l.erase(l.find_last_not_of(' ') + 1));
  }
  std::system(("rm -rf " + dir).c_str());
  std::vector<size_t> at;
  for (size_t i = 0; i < lst.size(); ++i)
    if (lst[i].rfind(" FLOW DISTRIBUTION FOR SECNO=", 0) == 0) at.push_back(i);
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(lst[at[0]], " FLOW DISTRIBUTION FOR SECNO=      1.00          CWSEL=    105.00");

  // Section 1 at its starting water surface 105: Manning conveyance of each overbank strip
  // (n 0.06 left, 0.05 right) and of the channel as a whole (n 0.03).
  struct G {
    double x, z;
  };
  const G g[] = {{0, 110}, {20, 104}, {60, 103}, {80, 103}, {85, 100},
                 {135, 100}, {140, 103}, {200, 103.5}, {240, 110}};
  const double W = 105.0;
  auto wet = [&](G a, G b, double& A, double& P) {
    if (a.z > W) a = {a.x + (a.z - W) / (a.z - b.z) * (b.x - a.x), W};
    if (b.z > W) b = {a.x + (W - a.z) / (b.z - a.z) * (b.x - a.x), W};
    A = (W - 0.5 * (a.z + b.z)) * (b.x - a.x);
    P = std::hypot(b.x - a.x, b.z - a.z);
  };
  auto K = [](double n, double A, double P) { return 1.486 / n * A * std::pow(A / P, 2.0 / 3.0); };
  std::vector<double> k, area;
  double A, P, ach = 0, pch = 0;
  for (int i = 0; i < 8; ++i) {
    wet(g[i], g[i + 1], A, P);
    if (i >= 3 && i <= 5) {
      ach += A;
      pch += P;
      if (i == 5) {
        k.push_back(K(0.03, ach, pch));
        area.push_back(ach);
      }
    } else {
      k.push_back(K(i < 3 ? 0.06 : 0.05, A, P));
      area.push_back(A);
    }
  }
  double tk = 0;
  for (double x : k) tk += x;
  EXPECT_EQ(lst[at[0] + 2], " STA=      17.      20.      60.      80.     140.     200.     209.");
  const std::vector<float> pq = numbers(lst[at[0] + 3], 9), ar = numbers(lst[at[0] + 4], 9),
                           vel = numbers(lst[at[0] + 5], 9);
  ASSERT_EQ(pq.size(), 6u);
  ASSERT_EQ(ar.size(), 6u);
  ASSERT_EQ(vel.size(), 6u);
  for (size_t j = 0; j < 6; ++j) {
    EXPECT_NEAR(pq[j], 100.0 * k[j] / tk, 0.051) << "slice " << j + 1;
    EXPECT_NEAR(ar[j], area[j], 0.051) << "slice " << j + 1;
    EXPECT_NEAR(vel[j], 2500.0 * k[j] / tk / area[j], 0.051) << "slice " << j + 1;
  }
  // section 2 has n by station: the channel in its two roughness regions, and the n line
  const std::vector<float> pq2 = numbers(lst[at[1] + 3], 9);
  double sum = 0;
  for (float x : pq2) sum += x;
  EXPECT_NEAR(sum, 100.0, 0.3);
  ASSERT_EQ(lst[at[1] + 7].rfind("     \"n\"=", 0), 0u);
  const std::vector<float> nn = numbers(lst[at[1] + 7], 9);
  EXPECT_NE(std::find(nn.begin(), nn.end(), 0.03f), nn.end());
  EXPECT_NE(std::find(nn.begin(), nn.end(), 0.035f), nn.end());
}

}  // namespace
}  // namespace korw
