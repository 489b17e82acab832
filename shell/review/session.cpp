/*
 * Derives the listing and report paths from the deck path, and looks for outputs that would fall
 * on the deck itself. That search fills a local session through the same naming code, so the
 * report names cannot drift apart. It then goes through the work directory and returns the first
 * clashing path, or an empty string when it finds none.
 */
#include "shell/review/session.h"

#include <dirent.h>

#include "lib/units.h"

namespace vistra {

void set_input(ReviewSession& s, const std::string& deck_path) {
  s.input_name = deck_path;
  const size_t slash = deck_path.rfind('/');
  s.input_dir = slash == std::string::npos ? std::string() : deck_path.substr(0, slash + 1);
  const std::string own = slash == std::string::npos ? deck_path : deck_path.substr(slash + 1);
  // The dot is sought in the file name alone, so "/a.b/run.dat" gives the base "/a.b/run" and the
  // report "/a.b/run.NT2".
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

bool is_temp_work_file(const std::string& name) {
  return name.starts_with("TMP") || name.ends_with(".TMP");
}

namespace {

// A name that the session writes or deletes in its work directory: the temporary files,
// *.TAB the module tables, TAPE* the profile program's own unit files in its working
// directory (TAPE96 and the like).
bool is_work_file_name(const std::string& name) {
  return is_temp_work_file(name) || name.ends_with(".TAB") || name.starts_with("TAPE") ||
         name == "KORW.LOG" || name == "vi2msg.txt";
}

}  // namespace

std::string output_on_deck(const std::string& deck_path, const std::string& work_dir) {
  ReviewSession s;
  set_input(s, deck_path);
  for (const std::string& out : {s.nt_report, s.xs_report, s.br_report, s.fl_report, s.pr_report,
                                 s.input_dir + "PARMS.DFT"})
    if (kor::Units::same_file(out, deck_path)) return out;
  if (work_dir.empty()) return {};
  std::string clash;
  if (DIR* d = opendir(work_dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      // The directory and name are joined as they stand, so work_dir must end with a slash. The
      // name test comes first, so other entries are not compared with the deck.
      if (is_work_file_name(n) && kor::Units::same_file(work_dir + n, deck_path)) {
        clash = work_dir + n;
        // Leaves by break, not return, so that closedir still runs.
        break;
      }
    }
    closedir(d);
  }
  return clash;
}

}  // namespace vistra
