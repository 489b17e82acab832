// Full-screen editing: the window of the text on the 80 by 25 cell buffer, the key table,
// the actions, the status line, marking and deletion, insert modes, the help screens, the
// Save/File/Quit prompts and the journal of the changes.
//
// Screen rows: 0-21 the text window, 22-23 the card help (row 23 also the prompt row),
// 24 the status line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace miro {

constexpr int kWinRows = 22;
constexpr int kHelpRow = 22;
constexpr int kPromptRow = 23;
constexpr int kStatusRow = 24;

// The terminal the cell buffer is drawn on while full screen is active.
class FsTerm {
 public:
  virtual ~FsTerm() = default;
  // Takes the terminal for full screen; false with a message when it cannot.
  virtual bool begin(std::string& why) = 0;
  virtual void show(const Screen& s) = 0;
  virtual void end() = 0;  // gives the terminal back to line mode
  virtual KeySource& keys() = 0;
};
// The ncurses terminal (editor/curses.cpp).
std::unique_ptr<FsTerm> make_curses_term();

// Key table: scan code (0..132) -> action; 0 ignored.
int key_action(int scan);
// FSGKEY step 2-4: the action of a key; `five` is the keypad-5 prefix state.
int key_to_action(const Key& k, bool& five);
// KBDRAW's Num Lock rule: with Num Lock off the keypad keys (scan 71-83) give no character.
Key numlock_key(Key k, bool numlock);
// Next word right / left on a line (1-based columns).
int word_right(const std::string& line, int col, int S);
int word_left(const std::string& line, int col);

struct FSSTATE {
  bool geometry_set = false;
  bool show_line = false, show_col = false;  // FS L, FS CL
  bool line_edit = false;      // F10: line mode until the next FS
  LineId top = kHead;          // line on window row 0 (the head shows "TOF..")
  int32_t top_num = 0;         // its number
  int row = 1;                 // cursor row
  int col = 1;                 // cursor text column, 1-based
  int hscroll = 0;             // text columns scrolled out to the left
  LineId cur = 0;              // line under the cursor (0 none)
  std::string work, saved;     // working line, line as entered
  bool changed = false, opened = false;
  std::string deleted;         // text of the last deleted line
  LineId deleted_after = 0;    // the line it followed
  bool ins_char = false, ins_line = false;
  bool marking = false;
  int mark_col = 0;
  bool five = false;
  int last_action = 0;
  std::vector<int> history;    // action codes not yet journaled
  bool card_pending = true;    // card help not yet shown for this line
  std::string message;         // one-line message on the prompt row
  bool prompt_dirty = false;   // the prompt row holds a message or a question
  std::vector<Cell> before;    // the screen before full screen (FSEXIT)
  std::unique_ptr<FsTerm> term;
  bool term_checked = false;
  bool live = false;           // drawn on a terminal (not a test run)
};

// FS command.
void CMFULL(Editor& ed, bool);
// The full-screen editor; returns when the user leaves full screen.
void FSEDIT(Editor& ed, bool);
// Writes the working line to the store and the journal when it changed or was opened.
void FSJRNL(Editor& ed, bool force, bool opened);
// Paints the window, the status line and the prompt rows.
void FSPAGE(Editor& ed);
void STATLN(Editor& ed);
// Restores the screen and the terminal on leaving full screen.
void FSEXIT(Editor& ed);
// Journals the pending action codes ("NOP FS FUNS=").
void flush_history(Editor& ed);

// Test access: run the full-screen editor without a terminal on the keys of the console.
void set_headless(Editor& ed);

}  // namespace miro
