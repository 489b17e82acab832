// The accessory file directory, the terminal definition file MIRO.TRM (directory, screen
// colours, permanent full screen) and the PC setup dialog.
//
// MIRO.TRM:
//   1 "** MIRO TERMINAL DEFINITION FILE **"
//   2 "DIRECTORY " and the accessory directory (ending with "/"), or "DIRECTORY " alone
//   3 "COLOR" and six numbers (5X,6I4): text fore/background, status line fore/background,
//     help prompt fore/background; 0 means the default
//   4 "FS" in columns 1-2: full screen permanent
#pragma once

#include <array>
#include <functional>
#include <string>

#include "editor/editor.h"

namespace miro {

// Screen colours: the six colour numbers and the attributes derived from them.
struct COLORS {
  std::array<int, 6> num{0, 0, 0, 0, 0, 0};  // as in the file (0 = default)
  std::array<int, 6> eff{};                  // in force (defaults applied)
  int text = 0x07, text_hi = 0x0f, text_rev = 0x70, text_blink = 0x87, text_hi_blink = 0x8f;
  int status = 0x70, status_hi = 0x78;
  int prompt = 0x1f;
  bool read = false;  // TRMRED has run
};

// Terminal definition state kept for the run.
struct TRMST {
  COLORS col;
  std::string line4;        // the fourth record as read (kept on rewriting)
  bool dir_given = false;   // MIRO.TRM named the directory
};

// Number -> attribute bits of the PC text screen (foreground 1..15, background 1..8).
int fg_bits(int n);
int bg_bits(int n);
// Applies the defaults for zeros and derives the attributes.
void colour_attributes(COLORS& c);

// SUPDIR: the directory (ending with "/") that holds NAME: the KORSUP directory, the
// KOREXE/SUP directory of the program, the program's own directory, its installed data
// directory, the current directory. len: its length, 0 when not found.
void SUPDIR(const std::string& name, std::string& dir, int& len);
// The same for a program started from `prog` (its full path).
void supdir_from(const std::string& name, const std::string& prog, std::string& dir, int& len);
// The accessory directory and MIRO.TRM at start-up (the ACCDIR hook of the core).
void ACCDIR(Editor& ed, bool = false);
// TRMRED: reads the colours of MIRO.TRM (defaults when there is none).
void TRMRED(Editor& ed, bool& ok);
// TRMWRT: rewrites MIRO.TRM; mode_changed: the fourth record becomes "FS " or blanks.
void TRMWRT(Editor& ed, bool mode_changed, bool permanent);
// The PC setup dialog in a framed box of the screen; `show` puts the cell buffer on the
// terminal (nothing in tests).
void PCSETU(Editor& ed, Screen& s, const std::function<void()>& show);

}  // namespace miro
