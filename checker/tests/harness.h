// A checker run on a deck held in memory: the deck is written to a private temporary file,
// the report and the scratch units are temporary files too, and the report comes back as
// lines. Card images built field by field, and the cards of a small clean job that the
// record-checker tests build their decks from.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "checker/checks.h"
#include "checker/vetta.h"
#include "lib/tests/files.h"
#include "lib/units.h"

namespace vetta::testing {

using kor_test::TempDir;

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

using Lines = std::vector<std::string>;

// A card image: the id, field 1 right-justified in columns 3-8, fields 2-10 right-justified
// in eight columns each; an empty string leaves its field blank.
inline std::string card(const std::string& id, const std::vector<std::string>& f) {
  std::string c = id;
  c.resize(2, ' ');
  for (size_t i = 0; i < f.size() && i < 10; ++i) {
    const size_t w = i == 0 ? 6 : 8;
    std::string x = f[i].substr(0, w);
    c += std::string(w - x.size(), ' ') + x;
  }
  return c;
}

// The findings of a deck (the listing is normally turned off by an ED card of the deck):
// the report without the title echoes.
inline Lines findings(const Lines& deck) {
  Lines out;
  for (const std::string& l : check_deck(deck)) {
    if (l.size() >= 3 && l[0] == ' ' && l[1] == 'T' && l[2] >= '1' && l[2] <= '9') continue;
    out.push_back(l);
  }
  return out;
}

// The lines that hold `text` (all of them when it is null).
inline Lines with(const char* text, const Lines& lines) {
  if (text == nullptr) return lines;
  Lines out;
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) out.push_back(l);
  return out;
}

// The cards of a small clean job: J1, J2, and two sections (NC, X1 and GR, then an X1 with
// reach lengths of 100 that repeats the first section's geometry).
namespace clean_job {
inline const std::string kJ1 = card("J1", {"", "", "", "", "", "", "", "1000", "100"});
inline const std::string kJ2 = card("J2", {"1"});
inline const std::string kNC = card("NC", {".035", ".035", ".035", ".1", ".3"});
inline const std::string kX1 = card("X1", {"1000", "4", "10", "20"});
inline const std::string kGR = card("GR", {"110", "0", "100", "10", "100", "20", "110", "30"});
inline const std::string kX1b = card("X1", {"1100", "", "", "", "100", "100", "100"});
}  // namespace clean_job

// A deck of the given section records after options, titles, J1 and J2; then the tail (EJ)
// and ER.
inline Lines sections_deck(const Lines& sections, const std::string& j1 = clean_job::kJ1,
                           const Lines& tail = {"EJ"}) {
  Lines d = {"ED    NO", "T1 CHECK", "T3 CHECK", j1, clean_job::kJ2};
  d.insert(d.end(), sections.begin(), sections.end());
  d.insert(d.end(), tail.begin(), tail.end());
  d.push_back("ER");
  return d;
}

// A case of a table of decks: its name, the deck and the findings it must draw.
struct DeckCase {
  const char* name;
  Lines deck;
  Lines want;
};
// Cases print as their names in test names and failures.
inline void PrintTo(const DeckCase& c, std::ostream* os) { *os << c.name; }


}  // namespace vetta::testing
