// Test helpers shared by the section-computation tests: the listing of a program state read
// back, and whole decks run through the built program (console lines, TAPE95 records after
// the four header records, the listing).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "profile/control/blocks.h"

namespace deckrun {

inline std::string listing(korw::KorwState& st) {
  st.units.rewind(st.unitbl.IPRT);
  std::string all, line;
  while (st.units.read_record(st.unitbl.IPRT, line) == 0) all += line + "\n";
  return all;
}

struct DeckRun {
  int status = -1;
  std::string console, listing;
  std::vector<std::vector<float>> records;  // TAPE95 records after the four header records
  std::vector<std::pair<float, float>> cwsel;  // (SECNO, CWSEL) of the console lines
};

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline DeckRun run_deck(const std::string& deck) {
  DeckRun r;
  char tmpl[] = "/tmp/phyd_deck_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string korw = std::string(KOR_BINARY_DIR) + "/profile/korw";
  // a deck of examples/, or a file named by its full path
  const std::string in =
      deck.starts_with("/") ? deck : std::string(KOR_SOURCE_DIR) + "/examples/" + deck;
  const std::string cmd = "cd " + dir + " && " + korw + " INPUT=" + in +
                          " OUTPUT=out.txt TAPE95=t95.bin < /dev/null > /dev/null 2> console.txt";
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.console = slurp(dir + "/console.txt");
  r.listing = slurp(dir + "/out.txt");
  const std::string bin = slurp(dir + "/t95.bin");
  size_t pos = 0;
  int n = 0;
  while (pos + 4 <= bin.size()) {
    uint32_t len = 0;
    std::memcpy(&len, bin.data() + pos, 4);
    if (pos + 8 + len > bin.size()) break;
    if (++n > 4) {
      std::vector<float> v(len / 4);
      std::memcpy(v.data(), bin.data() + pos + 4, len);
      r.records.push_back(v);
    }
    pos += 8 + len;
  }
  std::istringstream cs(r.console);
  std::string line;
  while (std::getline(cs, line)) {
    const auto k = line.find("CWSEL for cross section");
    if (k == std::string::npos) continue;
    float s = 0, w = 0;
    if (std::sscanf(line.c_str() + k, "CWSEL for cross section %f is %f", &s, &w) == 2)
      r.cwsel.push_back({s, w});
  }
  std::system(("rm -rf " + dir).c_str());
  return r;
}

// Lines of the input checker's listing for a deck of examples/ that report an error.
inline std::vector<std::string> checker_errors(const std::string& deck) {
  char tmpl[] = "/tmp/phyd_check_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string vetta = std::string(KOR_BINARY_DIR) + "/checker/vetta";
  const std::string in = std::string(KOR_SOURCE_DIR) + "/examples/" + deck;
  const std::string cmd = "cd " + dir + " && " + vetta + " INPUT=" + in +
                          " OUTPUT=out.txt < /dev/null > /dev/null 2>&1";
  std::vector<std::string> errs;
  if (std::system(cmd.c_str()) == -1) errs.push_back("checker not run");
  std::istringstream ls(slurp(dir + "/out.txt"));
  std::string line;
  bool any = false;
  while (std::getline(ls, line)) {
    any = true;
    if (line.find("- ERROR -") != std::string::npos) errs.push_back(line);
  }
  if (!any) errs.push_back("no checker listing");
  std::system(("rm -rf " + dir).c_str());
  return errs;
}

}  // namespace deckrun
