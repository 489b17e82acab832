// Drawing the 80 by 25 cell buffer on the terminal with ncurses, and the keypad keys turned
// into the (character, scan code) pairs of the key table.
#pragma once

#include "editor/video.h"

namespace miro {

// A key code of ncurses (getch in keypad mode) with its key name (keyname) -> the PC key:
// function keys 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113, the cursor block, the keypad
// corner keys as keypad digits with their scan codes, Ctrl-Left/Right 115/116, Ctrl-PgUp
// 132, Ctrl-PgDn 118. Keys without a PC meaning come back with scan code 255 (ignored).
Key decode_curses_key(int code, const char* name);
// The PC colour attribute of a cell -> curses attributes (colour pair, bold, blink,
// reverse on a monochrome terminal).
int curses_attr(int pc_attr, bool colour);

}  // namespace miro
