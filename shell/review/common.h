// Pieces the module drivers share: the refusals before a module runs, the listing guard,
// the structure files, and a check table entry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/review/listing.h"
#include "shell/review/report.h"
#include "shell/review/session.h"
#include "shell/review/workcopy.h"

namespace vistra {

// The refusals common to the single-run modules: no deck open, no discharges selected.
bool module_may_run(const ReviewSession& s, const Sinks& sinks,
                    const char* select_text = "Please first select discharge(s).");
// Reads the listing; a missing listing or one without the summary printout (run aborted or
// never made) shows the box that KOR-W could not create its output, and returns false.
bool listing_guard(const std::string& path, Listing& l, const Sinks& sinks);
// Reads the work copy; a record that cannot be read is shown and gives false.
bool read_work_copy(const std::string& path, WorkCopy& w, const Sinks& sinks);

// Writes the section list (XXXXXSTR.TMP) and the structure list (XXXBRSTR.TMP) of the
// modules, and BRSTRUC.TMP (as given) and BRSTR.TMP (merged) of the run control, into the
// work directory.
void write_structure_files(const ReviewSession& s, const WorkCopy& w,
                           const std::vector<Structure>& list);

// One coded check: its code and the message lines it gives when its condition holds.
struct Finding {
  std::optional<std::string> section;
  std::vector<std::string> lines;
};
using Findings = std::vector<Finding>;
inline void write_findings(Report& r, const Findings& f) {
  for (const Finding& x : f) r.finding(x.section, x.lines);
}

// An ET field split as the profile program splits it (0.01 added before each truncation):
// method = first decimal digit, option = second decimal digit (the bridge encroachment
// option), target = integer part, negative for a negative value ("10.40" is method 4).
struct EtValue {
  int method = 0;
  int option = 0;
  int target = 0;
  bool given = false;
};
EtValue split_et(const Num& v);

// Removes a work file, ignoring errors.
void remove_file(const std::string& path);

// Section value of a row, 9999 meaning "the section does not have it".
constexpr double kMissing = 9999.0;

}  // namespace vistra
