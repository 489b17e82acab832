#include "shell/review/session.h"

#include <dirent.h>
#include <sys/stat.h>

namespace vistra {

void set_input(ReviewSession& s, const std::string& deck_path) {
  s.input_name = deck_path;
  const size_t slash = deck_path.rfind('/');
  s.input_dir = slash == std::string::npos ? std::string() : deck_path.substr(0, slash + 1);
  const std::string own = slash == std::string::npos ? deck_path : deck_path.substr(slash + 1);
  const size_t dot = own.find('.');
  s.base = s.input_dir + (dot == std::string::npos ? own : own.substr(0, dot));
  s.listing_name = s.base + ".VI2";
  s.nt_report = s.base + ".NT2";
  s.xs_report = s.base + ".XS2";
  s.br_report = s.base + ".BR2";
  s.fl_report = s.base + ".FL2";
  s.pr_report = s.base + ".PR2";
  s.results_name = s.base + ".T95";
  s.checker_report = s.base + ".VE2";
}

namespace {

bool ends_with(const std::string& s, const char* tail) {
  const std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// The same existing file under two names (a deck that does not exist has nothing to lose).
bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A name that the session writes or deletes in its work directory: TMP* and *.TMP are deleted
// when a deck is opened, *.TAB are the module tables, TAPE* the profile program's own unit
// files in its working directory (TAPE96 and the like).
bool is_work_file_name(const std::string& name) {
  return name.compare(0, 3, "TMP") == 0 || ends_with(name, ".TMP") || ends_with(name, ".TAB") ||
         name.compare(0, 4, "TAPE") == 0 || name == "KORW.LOG" || name == "vi2msg.txt";
}

}  // namespace

std::string output_on_deck(const std::string& deck_path, const std::string& work_dir) {
  ReviewSession s;
  set_input(s, deck_path);
  for (const std::string& out : {s.nt_report, s.xs_report, s.br_report, s.fl_report, s.pr_report,
                                 s.input_dir + "PARMS.DFT"})
    if (same_file(out, deck_path)) return out;
  if (work_dir.empty()) return {};
  std::string clash;
  if (DIR* d = opendir(work_dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (is_work_file_name(n) && same_file(work_dir + n, deck_path)) {
        clash = work_dir + n;
        break;
      }
    }
    closedir(d);
  }
  return clash;
}

}  // namespace vistra
