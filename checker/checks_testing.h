// Test helpers for the record checkers: card images built field by field, and a checker
// run on a deck held in memory that returns the findings only.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "checker/checks_common.h"
#include "checker/vetta.h"
#include "lib/units.h"

namespace vetta::chk::testing {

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

// Runs the whole checker on `deck` (the listing is normally turned off by an ED card of the
// deck) and returns the report with trailing blanks removed.
inline std::vector<std::string> run_deck(const std::vector<std::string>& deck) {
  namespace fs = std::filesystem;
  std::string t = (fs::temp_directory_path() / "vetta_chk_XXXXXX").string();
  if (mkdtemp(t.data()) == nullptr) return {"cannot make a temporary directory"};
  const std::string in = t + "/deck.dat", out = t + "/report.txt";
  {
    std::ofstream o(in);
    for (const std::string& l : deck) o << l << '\n';
  }
  {
    kor::Units units;
    kor::OpenSpec scratch;
    scratch.status = kor::Status::Scratch;
    units.open(kCopyUnit, scratch);
    units.open(kBufferUnit, scratch);
    units.open(kFreeUnit, scratch);
    kor::OpenSpec i;
    i.name = in;
    units.open(kDeckUnit, i);
    kor::OpenSpec o;
    o.name = out;
    units.open(kReportUnit, o);
    Vetta v(units);
    reset_state(v);
    run_checker(v);
    CLSALL(v);
  }
  std::vector<std::string> lines;
  std::ifstream r(out);
  for (std::string l; std::getline(r, l);) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
    lines.push_back(l);
  }
  std::error_code ec;
  fs::remove_all(t, ec);
  return lines;
}

// The findings of a deck: the report without the title echoes.
inline std::vector<std::string> findings(const std::vector<std::string>& deck) {
  std::vector<std::string> out;
  for (const std::string& l : run_deck(deck)) {
    if (l.size() >= 3 && l[0] == ' ' && l[1] == 'T' && l[2] >= '1' && l[2] <= '9') continue;
    out.push_back(l);
  }
  return out;
}

}  // namespace vetta::chk::testing
