// Session data of the review shell: the open deck and the names derived from it, the work
// directory, the run type and selection, and the values the run control stores while it
// writes the work copy. Plain structs, owned by the shell and passed to every module.
// Message boxes and the progress display are sinks, so the library never draws anything.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace vistra {

enum class RunType { None, Single, Floodway, Multiple };

// J1 and J2 values of one selected profile, stored while the work copy is written.
struct ProfileValues {
  double j1_inq = 0;  // J1 field 2: the QT field of the profile's discharge
  double j1_f5 = 0;   // J1 field 5 (starting slope or method)
  double j1_f7 = 0;   // J1 field 7
  double j1_f9 = 0;   // J1 field 9 (starting water surface)
  double j1_f10 = 0;  // J1 field 10 (discharge factor)
  double j2_f6 = 0;   // J2 field 6 (n factor)
};

struct ReviewSession {
  // The open deck and what is derived from its name.
  std::string input_name;  // full path of the deck; empty: no deck open
  std::string input_dir;   // the deck's directory, with its trailing '/'
  std::string base;        // input_dir + the deck's own name up to its first period
  std::string listing_name;                       // base + ".VI2"
  std::string nt_report, xs_report, br_report, fl_report, pr_report;  // .NT2 .XS2 .BR2 .FL2 .PR2
  std::string results_name;                       // base + ".T95"
  std::string checker_report;                     // base + ".VE2"

  // Private work directory of the session (TMP.DAT, TMP.OUT, SUM.TAB ... live here), with
  // its trailing '/'. The shell makes it; tests make their own.
  std::string work_dir;

  RunType run_type = RunType::None;
  bool single_run_done = false;    // single-profile or floodway run started
  bool multiple_run_done = false;  // multiple-profile run started
  bool structure_check_failed = false;

  // Selected discharges in selection order (at most four), each with its J1 values.
  std::vector<ProfileValues> profiles;
  double allowable_surcharge = 1.0;  // feet, chosen with a floodway run

  // Work files of the session.
  std::string tmp_dat() const { return work_dir + "TMP.DAT"; }
  std::string tmp_out() const { return work_dir + "TMP.OUT"; }
  std::string tmp2_dat() const { return work_dir + "TMP2.DAT"; }
  std::string tmp2_out() const { return work_dir + "TMP2.OUT"; }
  std::string tmp2_sum() const { return work_dir + "TMP2.SUM"; }
  std::string work(const std::string& name) const { return work_dir + name; }
};

// Derives every name from the deck's path: its directory, and the base = the deck's own
// name up to its first period (the whole name when it has none), in the deck's directory.
void set_input(ReviewSession& s, const std::string& deck_path);

// The file that the session would write or delete and that is the deck itself, or empty when
// there is none: the reports and the plot parameter file PARMS.DFT beside the deck, and every
// file of the work directory under a name the session writes or deletes there (beginning
// with "TMP" or "TAPE", the profile program's own unit files; ending in ".TMP" or ".TAB";
// KORW.LOG, vi2msg.txt). Files are compared by device and inode, so that links and "./"
// forms of a name count too.
std::string output_on_deck(const std::string& deck_path, const std::string& work_dir);
// The session's temporary work files, deleted when a deck is opened: names beginning with
// "TMP" or ending in ".TMP".
bool is_temp_work_file(const std::string& name);

// A message box: its icon, title and lines.
enum class Icon { None, Information, Exclamation, Critical, Question };
struct Notice {
  Icon icon = Icon::Exclamation;
  std::string title;
  std::vector<std::string> lines;
};

// Where message boxes and step titles go. Either may be empty.
struct Sinks {
  std::function<void(const Notice&)> notice;
  std::function<void(const std::vector<std::string>& titles)> progress_titles;  // the list
  std::function<void(int step)> progress_step;  // the step under way (0-based)
  void show(const Notice& n) const { if (notice) notice(n); }
  void show(Icon icon, std::vector<std::string> lines, std::string title = {}) const {
    show(Notice{icon, std::move(title), std::move(lines)});
  }
  void titles(const std::vector<std::string>& t) const { if (progress_titles) progress_titles(t); }
  void step(int i) const { if (progress_step) progress_step(i); }
};

}  // namespace vistra
