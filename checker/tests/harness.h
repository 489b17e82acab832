// A checker run on a deck held in memory: the deck is written to a private temporary file,
// the report and the scratch units are temporary files too, and the report comes back as
// lines.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/checks.h"
#include "checker/vetta.h"
#include "lib/units.h"

namespace vetta::testing {

class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "vetta_test_XXXXXX").string();
    path_ = mkdtemp(t.data()) ? t : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& n) const { return path_ + "/" + n; }

 private:
  std::string path_;
};

inline std::vector<std::string> read_lines(const std::string& name) {
  std::vector<std::string> out;
  std::ifstream in(name);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

inline void write_lines(const std::string& name, const std::vector<std::string>& lines) {
  std::ofstream out(name);
  for (const std::string& l : lines) out << l << '\n';
}

// Trailing blanks of each line removed, for comparing with texts typed in a test.
inline std::vector<std::string> trimmed(std::vector<std::string> lines) {
  for (std::string& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
  }
  return lines;
}

// Runs the checker (conversion, options, pass 1, pass 2) on `deck` with the given table of
// record checkers (the program's own table when null) and returns the report.
inline std::vector<std::string> check_deck(const std::vector<std::string>& deck,
                                           const CheckTable* table = nullptr) {
  TempDir dir;
  write_lines(dir.file("deck.dat"), deck);
  std::vector<std::string> report;
  {
    kor::Units units;
    kor::OpenSpec scratch;
    scratch.status = kor::Status::Scratch;
    units.open(kCopyUnit, scratch);
    units.open(kBufferUnit, scratch);
    units.open(kFreeUnit, scratch);
    kor::OpenSpec in;
    in.name = dir.file("deck.dat");
    units.open(kDeckUnit, in);
    kor::OpenSpec out;
    out.name = dir.file("report.txt");
    units.open(kReportUnit, out);
    Vetta v(units);
    if (table != nullptr) v.checks = table;
    run_checker(v);
    CLSALL(v);
  }
  return trimmed(read_lines(dir.file("report.txt")));
}

// The report from the "SUMMARY OF ERRORS" heading on (the whole report when the listing
// is off).
inline std::vector<std::string> summary(const std::vector<std::string>& report) {
  for (size_t i = 0; i < report.size(); ++i) {
    if (report[i] == "1SUMMARY OF ERRORS")
      return std::vector<std::string>(report.begin() + static_cast<long>(i), report.end());
  }
  return report;
}

}  // namespace vetta::testing
