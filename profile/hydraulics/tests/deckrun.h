// Runs the built profile program on a deck of examples/ in a scratch directory and gathers
// its console lines, listing and TAPE95 results records.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace deckrun {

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
  const std::string in = std::string(KOR_SOURCE_DIR) + "/examples/" + deck;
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

}  // namespace deckrun
