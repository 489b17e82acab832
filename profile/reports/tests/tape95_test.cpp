// The results file TAPE95 as a Fortran program sees it: a run of korw on a small deck is read
// back with plain unformatted READs by a program that the test compiles with gfortran.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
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

TEST(Tape95, GfortranReadsHeaderAndRecordsWithPlainReads) {
  if (!have_gfortran()) GTEST_SKIP() << "gfortran not installed";
  std::string t = (fs::temp_directory_path() / "tape95XXXXXX").string();
  fs::path dir = mkdtemp(t.data());
  // Two profiles over the demo deck's three sections.
  std::ifstream demo(fs::path(KOR_SOURCE_DIR) / "examples" / "demo.dat");
  std::ofstream deck(dir / "deck.dat");
  for (std::string l; std::getline(demo, l);) {
    if (l.rfind("J2", 0) == 0) l = "J2    1.";
    if (l.rfind("EJ", 0) == 0) {
      deck << l << "\n"
           << "T1      SECOND PROFILE\nT2\nT3      DEMO RIVER 3000 CFS\n"
           << "J1                                    0.                   3000.    104.\n"
           << "J2   -1.\n";
      continue;
    }
    deck << l << "\n";
  }
  deck.close();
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
