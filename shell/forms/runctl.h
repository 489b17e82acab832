// Run control of the review shell: the session's private work directory, opening a deck,
// the structure pre-check and structure files, the commands that start the profile program,
// the checker, the editor and the plotting program, and removing the work files.
// No window code: the window layer shows the notices and starts the commands.
#pragma once

#include <string>
#include <vector>

#include "shell/forms/platform.h"
#include "shell/review/session.h"

namespace vistra {

// Makes the session's private work directory; false when none can be made.
bool begin_session(ReviewSession& s);
// Removes the work directory with every file in it.
void end_session(ReviewSession& s);
// Deletes the work files of the session, inside its work directory only.
void DeleteTempFiles(const ReviewSession& s);

// Reads a deck's lines (a final Ctrl-Z and CRs before LF dropped); false when it cannot.
bool read_deck(const std::string& path, std::vector<std::string>& lines);

// True when `value` comes back whole as the value of KEYWORD=value from the command line
// that the system's programs parse.
bool survives_command_line(const std::string& value);

// Opens a deck: refuses a name the programs' command line would not give back whole and a
// deck that is one of the files the session writes or deletes (output_on_deck), then
// derives the names, clears the run state, deletes the work files and runs the structure
// pre-check. An empty path (chooser cancelled) leaves everything as it was. False when the
// deck was not taken.
bool OpenInputFile(ReviewSession& s, const std::string& path, const Sinks& sinks);

// The structure pre-check of the open deck; writes the structure files into the work
// directory when it passes. Sets structure_check_failed; false when the deck is refused.
bool PrepareStructureFiles(ReviewSession& s, const Sinks& sinks);

// The profile program on the work copy: TMP.DAT (TMP2.DAT for the multiple-profile run) in
// the work directory, which is the child's working directory.
Command korw_work_command(const ReviewSession& s, bool multiple, const std::string& shell_dir);

// Edit menu starts; each gives false (with its notice) when no deck is open or the program
// cannot be found.
bool miro_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks);
bool korw_deck_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks);
// Also makes the session's checker report (TMP.VE2 in the work directory) the one shown.
bool vetta_command(ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks);
// Writes PARMS.DFT beside the deck; false when the results file is missing or the plotting
// program is not found.
bool sketa_command(const ReviewSession& s, const std::string& shell_dir, Command& c, const Sinks& sinks);

// Wraps a full-screen program in a terminal window; false when no terminal is found.
bool in_terminal(Command& c, const Sinks& sinks);

}  // namespace vistra

namespace vistra {

// Writes the single-profile or floodway work copy (TMP.DAT) of the selected profiles (their
// J1 counted in deck order) and stores their J1 and J2 values in the session; false, with
// its box, when the deck is refused. The caller then starts korw_work_command.
bool RunSingleOrFloodway(ReviewSession& s, const std::vector<std::string>& deck,
                         const std::vector<int>& profiles, const Sinks& sinks);
// The same for the multiple-profile work copy (TMP2.DAT).
bool RunMultipleProfiles(ReviewSession& s, const std::vector<std::string>& deck,
                         const std::vector<int>& profiles, const Sinks& sinks);

// The review modules as the Checks menu names them.
enum class Module { NT, XSEC, Bridge, Floodway, Profile };
// The status text while a module runs ("NT Model Processing...    " + deck), empty for Profile.
std::string module_status(Module m, const ReviewSession& s);
// Runs a module after the run-type refusals of the Checks menu; false when refused or stopped.
bool run_module(const ReviewSession& s, Module m, const Sinks& sinks);
// The report a module writes.
const std::string& module_report(const ReviewSession& s, Module m);

}  // namespace vistra
