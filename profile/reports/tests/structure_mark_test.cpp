// The flow-class mark 0.001 around a special structure comes from the structures the job
// reader lists before anything is computed: the section downstream of a special bridge
// carries it even when the bridge section itself is never stored (its job dumped there).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Three surveyed sections and a fourth with a special bridge (X2 field 3 = 1) whose SB record
// is refused (the piers fill the opening): the job is dumped at section 4.
const char* const kDeck =
    "T1      SPECIAL STRUCTURE MARK\n"
    "T2      THE LAST SECTION HAS A SPECIAL BRIDGE WHOSE RECORD IS REFUSED\n"
    "T3      MARK RIVER 2200 CFS\n"
    "J1                                    0.                   2200.    103.\n"
    "J2    1.\n"
    "J3   105\n"
    "NC  0.06    0.06   0.035     0.1     0.3\n"
    "X1    1.     10.    200.    260.      0.      0.      0.\n"
    "GR  106.      0.    103.     60.   101.5    150.    101.    200.     96.    215.\n"
    "GR   95.    230.     96.    245.    101.    260.    102.    330.    106.    420.\n"
    "X1    2.     10.    210.    270.    820.    780.    800.\n"
    "GR 107.2     10.   104.2     70.   102.7    160.   102.2    210.    97.2    225.\n"
    "GR  96.2    240.    97.2    255.   102.2    270.   103.2    340.   107.2    430.\n"
    "X1    3.     10.    200.    260.    790.    830.    800.\n"
    "GR 108.4      0.   105.4     60.   103.9    150.   103.4    200.    98.4    215.\n"
    "GR  97.4    230.    98.4    245.   103.4    260.   104.4    330.   108.4    420.\n"
    "SB  1.25     1.5     2.6    100.     40.     40.    300.      2.     95.     95.\n"
    "X1    4.     10.    200.    260.    100.    100.    100.\n"
    "X2                1.\n"
    "GR 108.4      0.   105.4     60.   103.9    150.   103.4    200.    98.4    215.\n"
    "GR  97.4    230.    98.4    245.   103.4    260.   104.4    330.   108.4    420.\n"
    "EJ\n"
    "ER\n";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The 86-value section records of a results file (the header records are shorter).
std::vector<std::vector<float>> section_records(const std::string& bytes) {
  std::vector<std::vector<float>> out;
  size_t i = 0;
  while (i + 4 <= bytes.size()) {
    uint32_t n = 0;
    std::memcpy(&n, bytes.data() + i, 4);
    if (i + 8 + n > bytes.size()) break;
    if (n == 86 * 4) {
      std::vector<float> v(86);
      std::memcpy(v.data(), bytes.data() + i + 4, n);
      out.push_back(v);
    }
    i += 8 + n;
  }
  return out;
}

TEST(StructureMark, DownstreamSectionOfAnUncomputedBridgeIsMarked) {
  std::string t = (fs::temp_directory_path() / "korw_mark_XXXXXX").string();
  ASSERT_NE(mkdtemp(t.data()), nullptr);
  const fs::path dir(t);
  std::ofstream(dir / "deck.dat") << kDeck;
  const std::string cmd = "cd '" + dir.string() +
                          "' && SOURCE_DATE_EPOCH=1766750400 ASAN_OPTIONS=detect_leaks=0 '" +
                          std::string(KOR_BINARY_DIR) +
                          "/profile/korw' INPUT=deck.dat OUTPUT=out.lst </dev/null 2>/dev/null";
  const int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2);  // the job was dumped
  const auto recs = section_records(slurp(dir / "TAPE95"));
  const std::string listing = slurp(dir / "out.lst");
  fs::remove_all(dir);

  // Sections 1 to 3 computed, section 4 a filler record of zeros.
  ASSERT_EQ(recs.size(), 4u);
  const float secno[] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float mark[] = {0.0f, 0.0f, 0.001f, 0.0f};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(recs[k][37], secno[k]) << "record " << k + 1;       // SECNO
    EXPECT_NEAR(recs[k][48], mark[k], 1e-7) << "record " << k + 1;  // CLASS
  }
  // Table 105 lists the marked section, after its separator line.
  const size_t table = listing.find(" SUMMARY PRINTOUT TABLE  105\n");
  ASSERT_NE(table, std::string::npos);
  const std::string sep = "\n " + std::string(90, '-') + "\n        3.000 ";
  EXPECT_NE(listing.find(sep, table), std::string::npos);
}

}  // namespace
