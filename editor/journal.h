// The recovery journal MIRO.REC and the backup copy MIRO.BUP: opening them at start-up
// (keeping an unfinished journal), the header, the end record of a clean end, recovery from
// them (replay with every side effect suppressed) and the RC records.
#pragma once

#include <string>

#include "editor/editor.h"

namespace miro {

// The record written by a clean end of the editor: a no-op command for the replay.
constexpr const char* kEndRecord = "NOP END";

// Start-up of a normal run: MIRO.BUP and MIRO.REC opened as the user's own files; a journal
// of an edit that did not end cleanly is kept under a numbered name first.
void JRNOPN(Editor& ed, bool = false);
// The three header lines (and the start-up HP command, so that a replay loads the same
// help cards).
void JRNHDR(Editor& ed, bool = false);
// The end record of a clean end.
void JRNEND(Editor& ed, bool = false);
// FILE and SAVE in replay: a name given updates the output file name, nothing is written.
void RPLNAM(Editor& ed, bool = false);
// Recovery start-up: the journal's header, and the rest of the journal as the command file.
void RCVHDR(Editor& ed, bool = false);
// End of the replay: back to a normal run that appends to the same journal.
void RCVEND(Editor& ed, bool = false);
// The RC command.
void CMRCVR(Editor& ed, bool = false);

// For the commands that read lines (input mode, AL, continuation lines) in replay: true when
// the line read is the mark that the input ended there in the run that wrote the journal.
bool replay_read_ended(Editor& ed, const std::string& line);
// In replay: the whole journal record just read (a command reads at most 250 columns of
// it); otherwise the line itself.
std::string replay_record(Editor& ed, const std::string& line);
// Notes that the journal ended while a command was reading a line (before RCVEND), so that
// the mark is written for a later replay.
void note_read_at_end(Editor& ed);

// Path of a kept file: name.n with the smallest n for which neither name.n nor other.n
// exists.
std::string kept_name(const std::string& name, const std::string& other, std::string* other_kept);

}  // namespace miro
