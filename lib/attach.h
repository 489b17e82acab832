// Binding of logical units to files by KEYWORD=value pairs from the command line, with
// abbreviated keywords, defaults, prompts and the "?" keyword table.
#pragma once

#include <string>
#include <vector>

#include "lib/stop.h"
#include "lib/units.h"

namespace kor {

// The console dialogue: messages to standard error, answers from standard input. Prompts
// are shown and answered only when standard input is a terminal (is_terminal), otherwise
// the default is taken. End of input during a question ends the program: "Program aborted".
class Console;

// The command tail: the program's arguments joined by single blanks.
std::string command_tail(int argc, char** argv);
void GETCMD(const std::string& tail_source, std::string& tail, int& len);

struct AttachState;  // library state, one per program (defined in attach.cpp's header part)

}  // namespace kor
