// Test fixture of the review modules: a private work directory, work copies written by hand
// as the run control writes them, runs of the built korw, and the notices shown.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/format.h"
#include "shell/review/session.h"

namespace vistra_test {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> v;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

inline void write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (const std::string& l : lines) out << l << "\n";
}

inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// A private work directory, removed with its files.
struct WorkDir {
  std::string path;  // with trailing '/'
  WorkDir() {
    char t[] = "/tmp/vistra_reviewXXXXXX";
    if (mkdtemp(t)) path = std::string(t) + "/";
  }
  ~WorkDir() {
    if (path.empty()) return;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") std::remove((path + n).c_str());
      }
      closedir(d);
    }
    rmdir(path.c_str());
  }
};

// The single-profile work copy of a deck: the shell's J2 and the four J3 records after the
// first J1, its own J3 and J5 records dropped.
inline std::vector<std::string> single_work_copy(const std::vector<std::string>& deck) {
  static const char* j3[] = {
      "J3    38      43       4      27      28      21      22      52       1      34",
      "J3    13      14      15      38       2      39      10      53      54      63",
      "J3     3      45      44      83      84      42      38      49      17      47",
      "J3    46      23      24      86       5      36     200"};
  std::vector<std::string> out;
  bool j1 = false, j2 = false;
  for (const std::string& l : deck) {
    const std::string id = l.substr(0, 2);
    if (id == "J3" || id == "J5") continue;
    if (id == "J2" && !j2) {
      out.push_back("J2    -1              -1" + (l.size() > 24 ? l.substr(24) : std::string()));
      for (const char* r : j3) out.push_back(r);
      j2 = true;
      continue;
    }
    if (j1 && !j2 && id != "J2" && id[0] != 'J') {
      out.push_back("J2    -1              -1");
      for (const char* r : j3) out.push_back(r);
      j2 = true;
    }
    if (id == "J1") j1 = true;
    out.push_back(l);
  }
  return out;
}

// Runs the built korw on a work copy in the work directory; the listing's name is given.
inline int run_korw(const std::string& dir, const std::string& in, const std::string& out,
                    const std::string& t95 = "TMP.T95") {
  const std::string cmd = "cd '" + dir + "' && SOURCE_DATE_EPOCH=0 '" KOR_BINARY_DIR
                          "/profile/korw' INPUT=" + in + " OUTPUT=" + out + " TAPE95=" + t95 +
                          " </dev/null 2>/dev/null >/dev/null";
  return std::system(cmd.c_str());
}

inline std::string source(const std::string& rel) { return std::string(KOR_SOURCE_DIR) + "/" + rel; }

// A session on a deck in the work directory, with a single run done.
inline vistra::ReviewSession session_for(const WorkDir& wd, const std::string& deck_name) {
  vistra::ReviewSession s;
  vistra::set_input(s, wd.path + deck_name);
  s.work_dir = wd.path;
  s.run_type = vistra::RunType::Single;
  s.single_run_done = true;
  return s;
}

// Notices shown by a module, as "icon|line|line".
struct NoticeLog {
  std::vector<vistra::Notice> shown;
  vistra::Sinks sinks() {
    vistra::Sinks s;
    s.notice = [this](const vistra::Notice& n) { shown.push_back(n); };
    return s;
  }
  std::string last() const {
    if (shown.empty()) return {};
    std::string t;
    for (const std::string& l : shown.back().lines) t += (t.empty() ? "" : "|") + l;
    return t;
  }
};

// A card image: the id and fields right-aligned in their columns (field 1 six wide, the
// others eight).
inline std::string card(const std::string& id, std::initializer_list<const char*> fields) {
  std::string c = id;
  c.resize(2, ' ');
  int k = 1;
  for (const char* f : fields) {
    const size_t w = k == 1 ? 6 : 8;
    std::string t(f);
    c += std::string(w > t.size() ? w - t.size() : 0, ' ') + t;
    ++k;
  }
  return c;
}

// Findings of a report: its lines that begin with a module code.
inline std::vector<std::string> codes_of(const std::string& report) {
  std::vector<std::string> v;
  std::istringstream in(report);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= 8 && l[2] == ' ' && l[5] == ' ' && std::isupper(static_cast<unsigned char>(l[0])) &&
        std::isdigit(static_cast<unsigned char>(l[6])))
      v.push_back(l.substr(0, 8));
  return v;
}

// A summary table in the listing's layout: the heading from column 8 and rows written with
// the summary printout's row format, one empty line after each section.
struct FakeTable {
  std::string heading;  // "SECNO       Q" and the like
  std::vector<std::vector<double>> rows;
  size_t per_section = 1;  // rows of one section (one per profile) before its empty line
};
inline std::vector<std::string> summary_lines(const std::vector<FakeTable>& tables) {
  std::vector<std::string> out = {"1", "    01JAN70      00:00:00      PAGE    1", "", " SUMMARY PRINTOUT", "", ""};
  for (size_t t = 0; t < tables.size(); ++t) {
    if (t > 0) {
      out.insert(out.end(), {"1", "    01JAN70      00:00:00      PAGE    2", "", " TITLE", "", " SUMMARY PRINTOUT", "", ""});
    }
    out.push_back("       " + tables[t].heading);
    out.push_back("");
    for (size_t k = 0; k < tables[t].rows.size(); ++k) {
      const auto& r = tables[t].rows[k];
      kor::Items it;
      it.add(kor::Item("  "));
      for (double v : r) it.add(kor::Item(float(v)));
      out.push_back(kor::fline("(A2,F11.3,11F10.2,F9.2)", it));
      if ((k + 1) % tables[t].per_section == 0) out.push_back("");
    }
  }
  out.insert(out.end(), {"1", "    01JAN70      00:00:00      PAGE    9", "", "", "  SUMMARY OF ERRORS AND SPECIAL NOTES"});
  return out;
}

// The floodway data table of one encroached profile in the listing's layout; rows are
// (SECNO, width, area, velocity, with, without, difference).
inline std::vector<std::string> floodway_lines(const std::vector<std::vector<double>>& rows) {
  std::vector<std::string> out = kor::fwritev(
      "(/,/,' FLOODWAY DATA,',3X,A24,/,' PROFILE NO.',I3,/,/,14X,'------- FLOODWAY -------',6X,"
      "'WATER SURFACE ELEVATION',/,'   STATION    WIDTH    SECTION    MEAN','      WITH    WITHOUT  DIFFERENCE',/,"
      "24X,'AREA    VELOCITY  FLOODWAY  FLOODWAY ',/,/)",
      std::string_view("FLOODWAY RIVER          "), 2);
  for (const auto& r : rows) {
    kor::Items it;
    for (double v : r) it.add(kor::Item(float(v)));
    out.push_back(kor::fline("(1X,F10.3,F8.0,F11.0,F8.1,F11.1,F10.1,F9.1)", it));
  }
  return out;
}

}  // namespace vistra_test
