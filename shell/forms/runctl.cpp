/*
 * Carries a review session from opening a deck to running a review module. begin_session must come
 * first, since OpenInputFile refuses a session without a work directory. After that a Run function
 * writes the work copy, the command from korw_work_command processes it, and run_module reads the
 * session. The command functions only fill in a Command; starting it is left to the caller.
 * ReviewSession is the shared state, and refusals are shown through the sinks along with a false
 * return.
 */
#include "shell/forms/runctl.h"

#include <cstdio>
#include <fstream>

#include "lib/attach.h"
#include "shell/review/common.h"
#include "shell/review/num.h"
#include "shell/review/workcopy.h"

namespace vistra {

bool begin_session(ReviewSession& s) {
  s.work_dir = make_session_dir();
  return !s.work_dir.empty();
}

void end_session(ReviewSession& s) {
  remove_session_dir(s.work_dir);
  // With the name cleared, OpenInputFile refuses the session until begin_session has run again.
  s.work_dir.clear();
}

void DeleteTempFiles(const ReviewSession& s) { delete_work_files(s.work_dir); }

bool read_deck(const std::string& path, std::vector<std::string>& lines) {
  if (!read_text_lines(path, lines)) return false;
  // Character 0x1A is the end-of-file mark of old DOS text files. A last line that starts with it
  // is dropped, so it is not taken for a record.
  if (!lines.empty() && !lines.back().empty() && lines.back()[0] == '\x1a') lines.pop_back();
  return true;
}

// Tests a value by a round trip: it is put into an INPUT= argument, read by the same kind of
// parser that takes a command line, and accepted only when exactly one pair comes back with the
// value unchanged. A name that the parser would split or alter is thus refused, and an exception
// counts as a refusal too.
bool survives_command_line(const std::string& value) {
  if (value.empty()) return false;
  std::string arg = "INPUT=" + value;
  char prog[] = "x";
  char* argv[] = {prog, arg.data(), nullptr};
  try {
    kor::Units units;
    kor::ScriptConsole con({}, false);
    kor::AttachState st(units, con, kor::command_tail(2, argv));
    if (kor::ATTCMD(st) != kor::kCmdPairs || st.pairs.size() != 1) return false;
    return st.pairs[0].keyword == "INPUT" && st.pairs[0].value == value;
  } catch (...) {
    return false;
  }
}

bool OpenInputFile(ReviewSession& s, const std::string& path, const Sinks& sinks) {
  if (path.empty()) return false;
  if (s.work_dir.empty()) {
    // Without its private directory the session would write its work files elsewhere.
    sinks.show(Icon::Exclamation, {"No work directory could be made for this session.",
                                   "Please check $XDG_RUNTIME_DIR or $TMPDIR."});
    return false;
  }
  // The bare name is tested as well as the path, because korw_deck_command and vetta_command pass
  // the name alone.
  if (!survives_command_line(name_part(path)) || !survives_command_line(path)) {
    sinks.show(Icon::Exclamation, {"The file name " + path + " cannot be handed to KOR-W.",
                                   "Please rename the input file."});
    return false;
  }
  // A deck that the session would overwrite (a report or PARMS.DFT beside it) or delete (a
  // work file) is refused before anything is written or deleted.
  if (const std::string out = output_on_deck(path, s.work_dir); !out.empty()) {
    sinks.show(Icon::Exclamation,
               {"The output file " + out + " and the input file " + path + " name the same file.",
                "Please rename the input file."});
    return false;
  }
  set_input(s, path);
  // Results of the previous deck must not count for this one, so the run type, run flags, profiles
  // and surcharge go back to their starting values.
  s.run_type = RunType::None;
  s.single_run_done = s.multiple_run_done = false;
  s.structure_check_failed = false;
  s.profiles.clear();
  s.allowable_surcharge = 1.0;
  DeleteTempFiles(s);
  // The result is not passed on: this function returns true even when the structure check failed,
  // so callers must also look at structure_check_failed.
  PrepareStructureFiles(s, sinks);
  return true;
}

bool PrepareStructureFiles(ReviewSession& s, const Sinks& sinks) {
  // Set at the start so that the early returns below leave it set; it is cleared only after the
  // structure files have been written.
  s.structure_check_failed = true;
  std::vector<std::string> lines;
  if (!read_deck(s.input_name, lines)) {
    sinks.show(Icon::Exclamation, {"Cannot open " + s.input_name + "."});
    return false;
  }
  const PrecheckResult pre = precheck_deck(lines);
  // Messages are shown even when the precheck passes, so a deck can bring up boxes and still go
  // on.
  for (const auto& m : pre.messages) sinks.show(Icon::Exclamation, m);
  if (!pre.ok) return false;
  WorkCopy w;
  std::string err;
  if (!w.read_lines(lines, &err)) {
    sinks.show(Icon::Exclamation, {err});
    return false;
  }
  // The sections of the first job against every X1 of the deck: a deck whose X1 records do
  // not all belong to the first job cannot be reviewed.
  size_t x1 = 0;
  for (const std::string& l : lines)
    if (l.compare(0, 2, "X1") == 0) ++x1;
  // A deck with 40 X1 lines of which 38 became sections, for example, is refused here.
  if (x1 != w.sections.size()) {
    sinks.show(Icon::None, {"X1 reading error"});
    return false;
  }
  write_structure_files(s, w, structure_list(w));
  s.structure_check_failed = false;
  return true;
}

// The file names are bare and resolve against the work directory, which is the child's working
// directory. Nothing is shown when the program is not found; the caller must test for an empty
// program.
Command korw_work_command(const ReviewSession& s, bool multiple, const std::string& shell_dir) {
  const std::string stem = multiple ? "TMP2" : "TMP";
  return Command{find_program("korw", shell_dir),
                 {"INPUT=" + stem + ".DAT", "OUTPUT=" + stem + ".OUT", "TAPE95=" + stem + ".T95"},
                 s.work_dir};
}

namespace {

bool need_deck(const ReviewSession& s, const Sinks& sinks) {
  if (!s.input_name.empty()) return true;
  sinks.show(Icon::Exclamation, {"No input file found."});
  return false;
}

bool found(const std::string& program, const char* name, const Sinks& sinks) {
  if (!program.empty()) return true;
  sinks.show(Icon::Exclamation, {std::string("Cannot find the program ") + name + "."});
  return false;
}

// The deck's own name up to and including its first period (the name and "." without one).
std::string stem_of(const ReviewSession& s) {
  // Both "creek.dat" and "creek" give "creek.", and "creek.a.dat" gives "creek." as well, so decks
  // that differ only after the first period share their output names.
  const std::string name = name_part(s.input_name);
  const size_t dot = name.find('.');
  return dot == std::string::npos ? name + "." : name.substr(0, dot + 1);
}

}  // namespace

bool miro_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks) {
  if (!need_deck(s, sinks)) return false;
  // MIRO.TRM is a bare name, so the child runs in the shell's directory, not in the deck's.
  c = Command{find_program("miro", shell_dir), {s.input_name, "MIRO.TRM"}, shell_dir};
  return found(c.program, "MIRO", sinks);
}

bool korw_deck_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks) {
  if (!need_deck(s, sinks)) return false;
  const std::string stem = stem_of(s);
  // For "creek.dat" the outputs are creek.VI2 and creek.T95, placed beside the deck through the
  // working directory.
  c = Command{find_program("korw", shell_dir),
              {"INPUT=" + name_part(s.input_name), "OUTPUT=" + stem + "VI2", "TAPE95=" + stem + "T95"},
              s.input_dir};
  return found(c.program, "KOR-W", sinks);
}

bool vetta_command(ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks) {
  if (!need_deck(s, sinks)) return false;
  // The deck is named relative to its own directory, but the report goes to the work directory.
  c = Command{find_program("vetta", shell_dir),
              {"INPUT=" + name_part(s.input_name), "OUTPUT=" + s.work("TMP.VE2")},
              s.input_dir};
  if (!found(c.program, "VETTA", sinks)) return false;
  // Recorded when the command is ready, before the checker has run, so the file need not exist
  // yet.
  s.checker_report = s.work("TMP.VE2");
  return true;
}

bool sketa_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks) {
  if (!need_deck(s, sinks)) return false;
  const std::string stem = stem_of(s);
  if (std::FILE* f = std::fopen((s.input_dir + "PARMS.DFT").c_str(), "w")) {
    // For "creek.dat" this writes the deck name, an empty line, creek.T95 and then the five number
    // lines.
    std::fprintf(f, "%s\n\n%sT95\n0\n7\n0\n0\n0\n", name_part(s.input_name).c_str(), stem.c_str());
    std::fclose(f);
  }
  // Opening the file is the test that it exists and can be read. It is the one korw_deck_command
  // names as TAPE95, so that run has to come first.
  if (std::FILE* f = std::fopen((s.input_dir + stem + "T95").c_str(), "rb")) {
    std::fclose(f);
  } else {
    sinks.show(Icon::Exclamation, {"No T95 file found. Please run KORW"});
    return false;
  }
  // No arguments are passed; the working directory is the one that holds PARMS.DFT and the T95
  // file.
  c = Command{find_program("sketa", shell_dir), {}, s.input_dir};
  return found(c.program, "SKETA", sinks);
}

bool in_terminal(Command& c, const Sinks& sinks) {
  const std::string term = find_terminal();
  if (term.empty()) {
    sinks.show(Icon::Exclamation, {"No terminal window program (x-terminal-emulator or xterm) found.",
                                   "MIRO needs a terminal."});
    return false;
  }
  // The old program and arguments must be copied before c is overwritten. A command "miro A B"
  // becomes "xterm -e miro A B" with its working directory kept, and c stays unchanged when no
  // terminal is found.
  std::vector<std::string> args{"-e", c.program};
  args.insert(args.end(), c.args.begin(), c.args.end());
  c.program = term;
  c.args = std::move(args);
  return true;
}

}  // namespace vistra

#include "shell/forms/jobcopy.h"
#include "shell/review/modules.h"

namespace vistra {

namespace {
bool write_copy(ReviewSession& s, const JobCopy& c, const std::string& path, const Sinks& sinks) {
  if (!c.ok) {
    sinks.show(Icon::Exclamation, c.message);
    return false;
  }
  if (!write_lines(path, c.lines)) {
    sinks.show(Icon::Exclamation, {"Cannot write " + path + "."});
    return false;
  }
  // Stored only after the file is written, so a refused or failed copy leaves the earlier profile
  // values in place.
  s.profiles = c.values;
  return true;
}
}  // namespace

bool RunSingleOrFloodway(ReviewSession& s, const std::vector<std::string>& deck,
                         const std::vector<int>& profiles, const Sinks& sinks) {
  if (profiles.empty()) return false;
  // The second entry is the floodway profile, and 0 stands for none. This works because profiles
  // are numbered from 1.
  const JobCopy c = single_or_floodway_copy(deck, profiles[0], profiles.size() > 1 ? profiles[1] : 0);
  if (!write_copy(s, c, s.tmp_dat(), sinks)) return false;
  // Says that the work copy is written, not that KOR-W has processed it.
  s.single_run_done = true;
  return true;
}

bool RunMultipleProfiles(ReviewSession& s, const std::vector<std::string>& deck,
                         const std::vector<int>& profiles, const Sinks& sinks) {
  // The number of profiles is not tested here, since multiple_copy refuses anything but two to
  // four.
  const JobCopy c = multiple_copy(deck, profiles);
  if (!write_copy(s, c, s.tmp2_dat(), sinks)) return false;
  s.multiple_run_done = true;
  return true;
}

std::string module_status(Module m, const ReviewSession& s) {
  // Indexed by the value of Module, so the texts must stay in the order of that enumeration.
  static const char* const text[] = {"NT Model Processing...    ", "Cross Section Model Processing...    ",
                                     "Bridge Model Processing...    ", "Floodway Model Processing...    ", ""};
  return m == Module::Profile ? std::string() : text[int(m)] + s.input_name;
}

bool run_module(const ReviewSession& s, Module m, const Sinks& sinks) {
  // The profile module needs a multiple run and the other modules refuse one, so the run type is
  // settled before a module starts.
  if (m == Module::Profile) {
    if (s.run_type != RunType::Multiple) {
      sinks.show(Icon::Exclamation, {"Please select multiple profile run."});
      return false;
    }
    return run_profile(s, sinks);
  }
  if (s.run_type == RunType::Multiple) {
    sinks.show(Icon::Exclamation, {"Please select either single profile run or floodway run."});
    return false;
  }
  switch (m) {
    case Module::NT: return run_nt(s, sinks);
    case Module::XSEC: return run_xsec(s, sinks);
    case Module::Bridge: return run_bridge(s, sinks);
    // Stands for the floodway module, because Profile has already returned above.
    default: return run_floodway(s, sinks);
  }
}

// Returns a reference into the session, so the session must outlive its use, and a later change of
// that field shows through it.
const std::string& module_report(const ReviewSession& s, Module m) {
  switch (m) {
    case Module::NT: return s.nt_report;
    case Module::XSEC: return s.xs_report;
    case Module::Bridge: return s.br_report;
    case Module::Floodway: return s.fl_report;
    default: return s.pr_report;
  }
}

}  // namespace vistra
