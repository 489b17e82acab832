// The ncurses terminal of the full screen.
#include "editor/curses.h"

#include <curses.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editor/fsedit.h"

namespace miro {

Key decode_curses_key(int code, const char* name) {
  constexpr int kIgnored = 255;
  // ncurses numbers modified function keys in blocks of twelve, so KEY_F(13) is Shift-F1 and
  // becomes 84. Only the first ten of a block have a scan code here; F11 and F12 fall through to
  // the ignored key.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return Key{0, 58 + (code - KEY_F(0))};
  if (code >= KEY_F(13) && code <= KEY_F(22)) return Key{0, 84 + (code - KEY_F(13))};
  if (code >= KEY_F(25) && code <= KEY_F(34)) return Key{0, 94 + (code - KEY_F(25))};
  if (code >= KEY_F(49) && code <= KEY_F(58)) return Key{0, 104 + (code - KEY_F(49))};
  switch (code) {
    case KEY_UP: return Key{0, 72};
    case KEY_DOWN: return Key{0, 80};
    case KEY_LEFT: return Key{0, 75};
    case KEY_RIGHT: return Key{0, 77};
    case KEY_HOME: return Key{0, 71};
    case KEY_END: return Key{0, 79};
    case KEY_PPAGE: return Key{0, 73};
    case KEY_NPAGE: return Key{0, 81};
    case KEY_IC: return Key{0, 82};
    case KEY_DC: return Key{0, 83};
    // Shift-Tab shares scan code 15 with Tab; the character, 0 against 9, tells them apart.
    case KEY_BTAB: return Key{0, 15};
    case KEY_BACKSPACE: return Key{8, 14};
    case KEY_ENTER: return Key{13, 28};
    // Keypad keys in application mode: digits with Num Lock on, cursor keys with it off.
    case KEY_A1: return Key{'7', 71};
    case KEY_A3: return Key{'9', 73};
    case KEY_B2: return Key{'5', 76};
    case KEY_C1: return Key{'1', 79};
    case KEY_C3: return Key{'3', 81};
    default: break;
  }
  // ncurses gives these extended keys their codes at run time, so only the name identifies them.
  // The name may be null.
  if (name) {
    static const struct {
      const char* name;
      int scan;
    } named[] = {{"kLFT5", 115}, {"kRIT5", 116}, {"kPRV5", 132}, {"kNXT5", 118}};
    for (const auto& n : named)
      if (std::strcmp(name, n.name) == 0) return Key{0, n.scan};
  }
  if (code == '\n' || code == '\r') return Key{13, 28};
  if (code == 9) return Key{9, 15};
  if (code == 127) return Key{8, 14};
  // Control characters such as Escape pass through as themselves, with scan code 0.
  if (code >= 0 && code < 256) return Key{code, 0};
  return Key{0, kIgnored};
}

int curses_attr(int pc, bool colour) {
  // Bits 0 to 3 are the foreground, 4 to 6 the background and bit 7 blink. Bit 3 has no colour of
  // its own and becomes bold.
  int fg = pc & 0x0f, bg = (pc >> 4) & 0x07;
  int a = 0;
  if (fg & 8) a |= A_BOLD;
  if (pc & 0x80) a |= A_BLINK;
  if (colour) {
    // Pair 0 is reserved by curses, so the pairs run from 1 to 64: attribute 0x1F gives bold and 1
    // + 7 * 8 + 1 = 58. The formula must agree with the init_pair loop in begin.
    a |= COLOR_PAIR(1 + (fg & 7) * 8 + bg);
  } else if (bg != 0) {
    a |= A_REVERSE;
  }
  return a;
}

namespace {

int pc_to_curses(int c) {
  // The PC and curses number colours differently (blue is 1 on the PC and 4 in curses), so the
  // table is indexed by PC colour.
  static const int map[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                             COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return map[c & 7];
}

class CursesKeys : public KeySource {
 public:
  Key get(bool wait) override {
    nodelay(stdscr, wait ? FALSE : TRUE);
    int c;
    do {
      // A resize arrives as a key code but is not a keystroke, so it is skipped.
      c = getch();
    } while (c == KEY_RESIZE);
    // ERR means the input has ended when waiting, but merely that nothing was typed when not.
    if (c == ERR) return wait ? Key{kEndOfInput, kEndOfInput} : Key{kNoKey, kNoKey};
    return decode_curses_key(c, keyname(c));
  }
  bool terminal() const override { return true; }
};

class CursesTerm : public FsTerm {
 public:
  ~CursesTerm() override {
    if (screen_) {
      // After end() the terminal has already been given back, so endwin is called only while
      // active.
      if (active_) endwin();
      delscreen(screen_);
    }
  }
  bool begin(std::string& why) override {
    if (!screen_) {
      // The screen is drawn on standard error, and the duplicated descriptors leave the standard
      // ones independent of these streams. newterm reports failure with null, where initscr would
      // end the program.
      out_ = fdopen(dup(STDERR_FILENO), "w");
      in_ = fdopen(dup(STDIN_FILENO), "r");
      screen_ = out_ && in_ ? newterm(nullptr, out_, in_) : nullptr;
      if (!screen_) {
        why = " FULL SCREEN NOT AVAILABLE ON THIS TERMINAL";
        return false;
      }
      set_term(screen_);
      // In raw mode Ctrl-C and the like arrive as characters instead of signals.
      raw();
      noecho();
      nonl();
      keypad(stdscr, TRUE);
      // A short wait of 25 milliseconds lets a lone Escape be told from a key sequence without a
      // noticeable delay.
      set_escdelay(25);
      // COLOR_PAIRS is set by start_color, so the order of these tests matters; pair 64 must
      // exist.
      colour_ = has_colors() && start_color() == OK && COLOR_PAIRS > 64;
      if (colour_)
        for (int f = 0; f < 8; ++f)
          for (int b = 0; b < 8; ++b) init_pair(short(1 + f * 8 + b), short(pc_to_curses(f)), short(pc_to_curses(b)));
    } else {
      // A later begin reuses the screen and restores the modes that end() saved.
      reset_prog_mode();
    }
    // This comes before the size test because end() does nothing while active_ is false.
    active_ = true;
    if (LINES < kRows || COLS < kCols) {
      end();
      why = " THE TERMINAL IS SMALLER THAN 80 BY 25 - FULL SCREEN NOT AVAILABLE";
      return false;
    }
    // Other output may have reached the terminal in the meantime, so the next refresh repaints
    // everything.
    clearok(stdscr, TRUE);
    return true;
  }
  void show(const Screen& s) override {
    if (!active_) return;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = s.at(r, c);
        unsigned char ch = static_cast<unsigned char>(cell.ch);
        // Anything outside printable ASCII is drawn as a question mark, so no control code reaches
        // the terminal.
        chtype out = ch >= 32 && ch < 127 ? chtype(ch) : chtype('?');
        if (ch == ' ') out = ' ';
        mvaddch(r, c, out | chtype(curses_attr(cell.attr, colour_)));
      }
    move(s.cur_row, s.cur_col);
    refresh();
  }
  void end() override {
    if (!active_) return;
    // The modes must be saved before endwin resets the terminal.
    def_prog_mode();
    endwin();
    active_ = false;
  }
  KeySource& keys() override { return keys_; }

 private:
  SCREEN* screen_ = nullptr;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  bool active_ = false;
  bool colour_ = false;
  CursesKeys keys_;
};

}  // namespace

// Creating the object leaves the terminal alone; the first begin opens it.
std::unique_ptr<FsTerm> make_curses_term() { return std::make_unique<CursesTerm>(); }

}  // namespace miro
