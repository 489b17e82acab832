// The results file TAPE95 as a Fortran program sees it: a run of korw on a small deck is read
// back with plain unformatted READs by a program that the test compiles with gfortran.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool have_gfortran() { return std::system("gfortran --version > /dev/null 2>&1") == 0; }

std::string read_text(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Sections of the deck and the CWSEL the console shows for each, in order.
std::vector<std::string> console_cwsel(const std::string& console) {
  std::vector<std::string> out;
  std::istringstream in(console);
  const std::string key = "        CWSEL for cross section ";
  for (std::string l; std::getline(in, l);)
    if (l.rfind(key, 0) == 0) out.push_back(l.substr(key.size()));
  return out;
}

// Two profiles over the demo deck's three sections; `j6` is put after the first J2 when given,
// and `last_j2` is the J2 record of the second profile.
void write_two_profiles(const fs::path& path, const std::string& j6,
                        const std::string& last_j2 = "J2   -1.") {
  std::ifstream demo(fs::path(KOR_SOURCE_DIR) / "examples" / "demo.dat");
  std::ofstream deck(path);
  for (std::string l; std::getline(demo, l);) {
    if (l.rfind("J2", 0) == 0) {
      deck << "J2    1.\n";
      if (!j6.empty()) deck << j6 << "\n";
      continue;
    }
    if (l.rfind("EJ", 0) == 0) {
      deck << l << "\n"
           << "T1      SECOND PROFILE\nT2\nT3      DEMO RIVER 3000 CFS\n"
           << "J1                                    0.                   3000.    104.\n"
           << last_j2 << "\n";
      continue;
    }
    deck << l << "\n";
  }
}

// The 86-value records of a results file, after its four header records.
std::vector<std::vector<float>> result_records(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::vector<std::vector<float>> out;
  for (int k = 0;; ++k) {
    uint32_t n = 0;
    if (!in.read(reinterpret_cast<char*>(&n), 4)) break;
    std::vector<char> bytes(n);
    in.read(bytes.data(), n);
    in.read(reinterpret_cast<char*>(&n), 4);
    if (k < 4) continue;
    std::vector<float> v(bytes.size() / 4);
    std::memcpy(v.data(), bytes.data(), v.size() * 4);
    out.push_back(v);
  }
  return out;
}

TEST(Tape95, LastProfileEndingTheRunKeepsTheFrictionLossEquation) {
  // The second profile computed with the data set's J6 equation (average friction slope) must
  // come out the same whether its J2 ends the run (NPROF -1) or counts it (NPROF 2).
  std::vector<std::vector<float>> runs[2];
  const std::string last[2] = {"J2   -1.", "J2    2."};
  for (int k = 0; k < 2; ++k) {
    std::string t = (fs::temp_directory_path() / "tape95XXXXXX").string();
    fs::path dir = mkdtemp(t.data());
    write_two_profiles(dir / "deck.dat", "J6     2.", last[k]);
    std::string cmd = "cd '" + dir.string() + "' && SOURCE_DATE_EPOCH=1766750400 '" +
                      KOR_BINARY_DIR + "/profile/korw' INPUT=deck.dat OUTPUT=out.lst TAPE95=t95 " +
                      "< /dev/null 2> console.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "console.txt");
    runs[k] = result_records(dir / "t95");
    fs::remove_all(dir);
  }
  ASSERT_EQ(runs[0].size(), 6u);
  ASSERT_EQ(runs[1].size(), 6u);
  for (size_t r = 3; r < 6; ++r) {
    EXPECT_EQ(runs[0][r][0], runs[1][r][0]) << "CWSEL of section " << runs[0][r][37];
    EXPECT_EQ(runs[0][r][10], runs[1][r][10]) << "HL of section " << runs[0][r][37];
  }
}

TEST(Tape95, GfortranReadsHeaderAndRecordsWithPlainReads) {
  if (!have_gfortran()) GTEST_SKIP() << "gfortran not installed";
  std::string t = (fs::temp_directory_path() / "tape95XXXXXX").string();
  fs::path dir = mkdtemp(t.data());
  write_two_profiles(dir / "deck.dat", "");
  std::string cmd = "cd '" + dir.string() + "' && SOURCE_DATE_EPOCH=1766750400 '" +
                    KOR_BINARY_DIR + "/profile/korw' INPUT=deck.dat OUTPUT=out.lst TAPE95=t95 " +
                    "< /dev/null 2> console.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "console.txt");
  auto cwsel = console_cwsel(read_text(dir / "console.txt"));
  ASSERT_EQ(cwsel.size(), 6u) << read_text(dir / "console.txt");

  std::ofstream f(dir / "rd.f90");
  f << "program rd\n"
       "  integer :: ih(6), is1, is2, ios, n\n"
       "  character(len=24) :: title\n"
       "  real :: v(86)\n"
       "  open(95, file='t95', form='unformatted', status='old')\n"
       "  read(95) ih\n"
       "  read(95) title\n"
       "  read(95) is1\n"
       "  read(95) is2\n"
       "  write(*,'(6I6)') ih\n"
       "  write(*,'(A)') title\n"
       "  write(*,'(2I6)') is1, is2\n"
       "  n = 0\n"
       "  do\n"
       "    read(95, iostat=ios) v\n"
       "    if (ios /= 0) exit\n"
       "    n = n + 1\n"
       "    write(*,'(F10.3,A,F8.2)') v(38), ' is ', v(1)\n"
       "  end do\n"
       "  write(*,'(I6)') n\n"
       "end program rd\n";
  f.close();
  cmd = "cd '" + dir.string() + "' && gfortran -o rd rd.f90 > build.log 2>&1 && ./rd > rd.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "build.log");
  std::istringstream out(read_text(dir / "rd.txt"));
  std::string line;
  std::getline(out, line);
  // Distance switch, 95, sections per profile, METRIC, 0, variables per record.
  EXPECT_EQ(line, "     0    95     3     0     0    86");
  std::getline(out, line);
  EXPECT_EQ(line, "DEMO RIVER 2200 CFS     ");  // columns 9-32 of the first T3
  std::getline(out, line);
  EXPECT_EQ(line, "     0     0");
  for (const std::string& c : cwsel) {
    ASSERT_TRUE(std::getline(out, line));
    EXPECT_EQ(line, c);
  }
  std::getline(out, line);
  EXPECT_EQ(line, "     6");
  fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(Tape95, EncroachmentStationsDoNotCarryIntoTheNextProfile) {
  // Profile 1 encroaches from section 3 on (ET at section 2); profile 2 chooses its own ET field.
  // Sections 1 and 2 of profile 2 come before any ET of that profile and are not encroached.
  std::string t = (fs::temp_directory_path() / "tape95XXXXXX").string();
  fs::path dir = mkdtemp(t.data());
  std::string cmd = "cd '" + dir.string() + "' && SOURCE_DATE_EPOCH=1766750400 '" +
                    KOR_BINARY_DIR + "/profile/korw' INPUT='" + KOR_SOURCE_DIR +
                    "/examples/xval_encroach.dat' OUTPUT=out.lst TAPE95=t95 < /dev/null 2> console.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_text(dir / "console.txt");
  auto recs = result_records(dir / "t95");
  ASSERT_EQ(recs.size(), 6u);
  for (size_t r : {size_t{3}, size_t{4}}) {
    EXPECT_EQ(recs[r][26], 0.0f) << "STENCL of section " << recs[r][37] << " in profile 2";
    EXPECT_EQ(recs[r][27], 0.0f) << "STENCR of section " << recs[r][37] << " in profile 2";
  }
  EXPECT_GT(recs[5][26], 0.0f);  // section 3 of profile 2 is encroached by its own ET width
  fs::remove_all(dir);
}

}  // namespace
