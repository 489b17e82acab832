// Tab stops, field layouts (tab types), tab expansion, free-format conversion of typed lines
// and data justify: the TA, TC, TE, FR and JU commands and the conversions applied to input
// lines.
#pragma once

#include <string>
#include <vector>

#include "editor/editor.h"

namespace miro {

// The default layout: an id in columns 1-2 and ten 8-column fields.
const std::vector<int>& default_layout_starts();

// Builds a layout's field tables from its field starts and types: column 1 always starts a
// field, S + 1 ends the last one, every column 1..S gets its field number.
void build_tab_type(TABTYPE& t, std::vector<int> starts, std::vector<int> types, int S);

// TABSET: rebuilds the layout of the tab stops (tab type 1) and makes sure the default
// layout (tab type 2) is built.
void TABSET(Editor& ed, bool = false);
// TABTYP: 1 for T, 2 for A, 3 for N (either case), 0 otherwise.
int TABTYP(char c);
// True when a tab character is set (a blank means none).
bool tab_char_set(const Editor& ed);
// TABEXP: expands the tab characters of the buffer (kept at its size, at least 256);
// false after "TOO MANY TABS" (the line is left as built so far).
bool TABEXP(Editor& ed, std::string& buf);
// FRELIN: converts the buffer from free format; returns true on an error (ERR).
bool FRELIN(Editor& ed, std::string& buf);
// What I, R and O do with a typed line: free-format conversion when it is on, else tab
// expansion when a tab character is set. Returns false when the line is to be ignored. Only
// R passes placed_in_error: its line from a command file is kept in spite of a conversion
// error, and *placed_in_error tells so (the caller then journals the resulting line, which
// a replay does not rebuild).
bool convert_input(Editor& ed, std::string& buf, bool* placed_in_error = nullptr);

void CMTABS(Editor& ed, bool);
void CMTCHR(Editor& ed, bool);
void CMTEDT(Editor& ed, bool);
void CMFREE(Editor& ed, bool);
void CMJUST(Editor& ed, bool);

}  // namespace miro
