// Full-screen editing on the 80 by 25 cell buffer.
#include "editor/fsedit.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "editor/help.h"
#include "editor/trm.h"
#include "lib/format.h"

namespace miro {

// --- key table -----------------------------------------------------------------------------

int key_action(int scan) {
  // Action numbers indexed by scan code: F3 (scan 61) gives 20, which act() handles as delete
  // line. Scan codes with no pair stay 0, which FSGKEY takes as "no action" and drops. The array
  // has 133 entries because 132 is the highest scan code listed, so a new pair above that needs a
  // larger array and a wider range check in the return.
  static const std::array<int, 133> table = [] {
    std::array<int, 133> t{};
    const int pairs[][2] = {{0, 2},    {15, 14},  {59, 21},  {60, 22},  {61, 20},  {62, 19},
                            {67, 2},   {68, 3},   {71, 10},  {72, 6},   {73, 8},   {74, 23},
                            {75, 5},   {76, 29},  {77, 4},   {78, 24},  {79, 11},  {80, 7},
                            {81, 9},   {82, 17},  {83, 18},  {86, 39},  {93, 34},  {95, 25},
                            {103, 36}, {104, 38}, {113, 35}, {115, 28}, {116, 27}, {118, 24},
                            {132, 23}};
    for (const auto& p : pairs) t[size_t(p[0])] = p[1];
    return t;
  }();
  return scan >= 0 && scan <= 132 ? table[size_t(scan)] : 0;
}

// Turns a key into an action number for act(). A key with a character is Backspace (15), Enter
// (16), Tab (13) or else plain text (1); a key without one goes through the scan table. `five`
// carries the keypad-5 prefix from one call to the next, so the caller must pass the same variable
// each time.
int key_to_action(const Key& k, bool& five) {
  int a;
  if (k.ch != 0) {
    a = k.ch == 8 || k.ch == 127 ? 15 : k.ch == 13 ? 16 : k.ch == 9 ? 13 : 1;
  } else {
    a = key_action(k.scan);
  }
  // After keypad 5 the arrows change meaning: left 5 becomes 30, right 4 becomes 31, up 6 becomes
  // 32 and down 7 becomes 33. So 5 then Left goes to column 1 instead of one column left.
  if (five) {
    if (a == 5) a = 30;
    else if (a == 4) a = 31;
    else if (a == 6) a = 32;
    else if (a == 7) a = 33;
  }
  // The prefix lasts for one mapped key. A key without an action leaves it standing, so an ignored
  // key between 5 and the arrow does not cancel it.
  if (a != 0) five = a == 29;
  return a;
}

// Scan codes 71 to 83 are the keypad. With Num-Lock off the character is dropped, so that
// key_to_action looks the key up by scan code; with it on, the digit stays and is typed as text.
Key numlock_key(Key k, bool numlock) {
  if (k.scan >= 71 && k.scan <= 83 && k.ch != 0 && !numlock) k.ch = 0;
  return k;
}

static bool word_sep(char c) {
  static const std::string seps = " ,.()=+-\"'";
  return seps.find(c) != std::string::npos;
}

// Skips the rest of the current word, then the separators after it, and returns the 1-based column
// where the next word starts. In "AB CD" from column 1 the first loop stops at 3 and the second at
// 4. Columns past the end of the string read as blanks, so a short line is no special case.
int word_right(const std::string& line, int col, int S) {
  int c = col;
  auto at = [&](int i) { return i >= 1 && i <= int(line.size()) ? line[size_t(i - 1)] : ' '; };
  while (c <= S && !word_sep(at(c))) ++c;
  while (c <= S && word_sep(at(c))) ++c;
  if (c > S) return col;  // no word further right
  return c;
}

// Goes left over separators to the end of a word, then on to its first letter. In "AB CD" from
// column 4 it passes the blank at 3, lands on B at 2 and returns 1. From the middle of a word it
// returns the start of that same word. With no word to the left the column is unchanged.
int word_left(const std::string& line, int col) {
  auto at = [&](int i) { return i >= 1 && i <= int(line.size()) ? line[size_t(i - 1)] : ' '; };
  int c = col - 1;
  while (c >= 1 && word_sep(at(c))) --c;
  if (c < 1) return col;
  while (c > 1 && !word_sep(at(c - 1))) --c;
  return c;
}

// --- state helpers -------------------------------------------------------------------------

namespace {

// The full-screen state lives as an extension of the Editor, so window position, open line and
// modes survive between FSEDIT calls.
FSSTATE& F(Editor& ed) { return ed.ext<FSSTATE>(); }
COLORS& C(Editor& ed) { return ed.ext<TRMST>().col; }
Screen& SCR(Editor& ed) { return ed.con.screen; }
int S_of(Editor& ed) { return ed.store.S(); }

enum Kind { kText = 0, kTof = 1, kEot = 2, kBlank = 3 };

// The line shown on a window row and what the row is.
LineId row_line(Editor& ed, int r, int& kind) {
  // The line list is circular through kHead, so the head stands for both ends: as the top line it
  // is the TOF row, and reached by next() it means the text has run out. With three lines and the
  // head on top, rows 1 to 3 are text, row 4 is EOT and row 5 onward is blank.
  FSSTATE& fs = F(ed);
  LineId at = fs.top;
  if (r == 0) {
    kind = at == kHead ? kTof : kText;
    return at;
  }
  for (int i = 1; i <= r; ++i) {
    LineId n = ed.store.next(at);
    if (n == kHead) {
      kind = i == r ? kEot : kBlank;
      return 0;
    }
    at = n;
  }
  kind = kText;
  return at;
}

int first_text_row(Editor& ed) { return F(ed).top == kHead ? 1 : 0; }
// Last window row that shows text, or -1 when there is none. settle() relies on that: -1 is below
// first_text_row(), which tells it that no line can take the cursor.
int last_text_row(Editor& ed) {
  int last = -1;
  for (int r = 0; r < kWinRows; ++r) {
    int k;
    row_line(ed, r, k);
    if (k == kText) last = r;
    else if (k != kTof) break;
  }
  return last;
}

// Makes `id` the line under edit; 0 means no line and gives a blank work buffer. Edits go to
// `work`, while `saved` keeps the text as loaded for the Restore key. The previous line's pending
// changes are dropped here without being stored, so callers must run FSJRNL first or mean to
// discard them.
void load_line(Editor& ed, LineId id) {
  FSSTATE& fs = F(ed);
  fs.cur = id;
  fs.work = id ? get_line(ed, id) : std::string(size_t(S_of(ed)), ' ');
  fs.saved = fs.work;
  fs.changed = fs.opened = false;
  fs.marking = false;
  fs.card_pending = true;
  if (id) ed.store.current = id;
}

// After the window or the cursor row moved: the cursor row must show a text line; a new
// line under the cursor first writes the old one back.
void settle(Editor& ed) {
  FSSTATE& fs = F(ed);
  int first = first_text_row(ed), last = last_text_row(ed);
  LineId id = 0;
  if (last >= first) {
    fs.row = std::clamp(fs.row, first, last);
    int k;
    id = row_line(ed, fs.row, k);
  } else {
    fs.row = first;
  }
  if (id != fs.cur) {
    // The order matters: FSJRNL still needs the old `cur` and `work`, and load_line overwrites
    // both.
    FSJRNL(ed, false, false);
    load_line(ed, id);
  }
}

// The cursor one row down; on the last row of the window the window scrolls by a line.
void row_down(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (fs.row < kWinRows - 1) {
    ++fs.row;
  } else {
    fs.top = ed.store.next(fs.top);
    // `top_num` is the line number of `top`, with 0 for the head. Whatever moves `top` must move
    // it too, since the status line adds the row to it instead of counting lines.
    ++fs.top_num;
  }
}

// Puts line `id` on window row `row` (fewer rows when the file starts before it).
void place(Editor& ed, LineId id, int row) {
  FSSTATE& fs = F(ed);
  LineId t = id ? id : kHead;
  int r = 0;
  while (r < row && t != kHead) {
    t = ed.store.prev(t);
    ++r;
  }
  fs.top = t;
  fs.top_num = line_number(ed, t);
  fs.row = r;
}

void record_action(Editor& ed, int a) {
  FSSTATE& fs = F(ed);
  fs.history.push_back(a);
  // Ten actions fill one journal record, matching the ten fields of the format in flush_history.
  if (fs.history.size() >= 10) flush_history(ed);
}

void open_line_below(Editor& ed) {
  FSSTATE& fs = F(ed);
  // The old line is written back before the insert, because load_line below replaces the work
  // buffer. With no line under the cursor the new one goes after the head, as the first line of
  // the file.
  FSJRNL(ed, false, false);
  ed.store.current = fs.cur ? fs.cur : kHead;
  int row = fs.cur ? fs.row + 1 : first_text_row(ed);
  ed.store.INSLIN();
  LineId nw = ed.store.current;
  put_line(ed, nw, std::string(size_t(S_of(ed)), ' '));
  if (row >= kWinRows) {
    fs.top = ed.store.next(fs.top);
    ++fs.top_num;
    row = kWinRows - 1;
  }
  fs.row = row;
  load_line(ed, nw);
  // Set after load_line, which clears it. An opened line counts as unwritten even when nothing is
  // typed, so FSJRNL journals it as an insert.
  fs.opened = true;
  fs.col = 1;
  fs.hscroll = 0;
}

bool justify_active(Editor& ed) { return ed.tab.data_justify && !ed.hlp.program.empty(); }

const TABTYPE& layout(Editor& ed) {
  const TABTYPE& t = ed.tab.type[size_t(std::clamp(ed.tab.current_type, 1, 15))];
  // A type without column starts falls back to type 2, so the field functions below work on that
  // layout instead.
  if (!t.starts.empty()) return t;
  return ed.tab.type[2];
}

// Field (1-based) of a column in the current layout, its first and last column.
int field_of(Editor& ed, int col, int& first, int& last) {
  const TABTYPE& t = layout(ed);
  int S = S_of(ed);
  first = 1;
  last = S;
  if (col < 1 || col >= int(t.field_of_col.size())) return 0;
  int f = t.field_of_col[size_t(col)];
  if (f < 1 || f >= int(t.starts.size())) return 0;
  // `starts` holds one entry more than there are fields: field f runs from starts[f-1] to the
  // column before starts[f]. Starts of 1, 6 and 10 make two fields, columns 1-5 and 6-9. Outside
  // any field the result is 0 and the bounds stay at the whole line, 1 to S.
  first = t.starts[size_t(f - 1)];
  last = std::min(S, t.starts[size_t(f)] - 1);
  return f;
}

int field_type(Editor& ed, int f) {
  const TABTYPE& t = layout(ed);
  return f >= 1 && f <= int(t.types.size()) ? t.types[size_t(f - 1)] : 0;
}

}  // namespace

void flush_history(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (fs.history.empty()) return;
  kor::Items it;
  for (int a : fs.history) it.add(a);
  JRNWRT(ed, "NOP FS FUNS=" + kor::fline("(10(1X,I2))", it));
  fs.history.clear();
}

// Writes the line under edit back to the store and journals it. It does nothing when there is no
// line, or when the line is neither opened nor changed and `force` is false, so it can be called
// before any move. Code that reads the store or loads another line calls it first, since until
// then the typed text exists just in `work`.
void FSJRNL(Editor& ed, bool force, bool) {
  FSSTATE& fs = F(ed);
  if (!fs.cur || fs.cur == kHead) return;
  if (!fs.opened && !fs.changed && !force) return;
  // Pending actions go out ahead of the text record, so the journal keeps the order in which
  // things happened.
  flush_history(ed);
  put_line(ed, fs.cur, fs.work);
  // A line opened here is not yet known to the journal, so it is recorded as an insert after its
  // predecessor, with its full text; a line that was there before is recorded as a replacement.
  if (fs.opened) journal_rc(ed, 'I', ed.store.prev(fs.cur), fs.work);
  else journal_rc(ed, 'R', fs.cur, fs.work);
  fs.opened = fs.changed = false;
}

// --- painting ------------------------------------------------------------------------------

void STATLN(Editor& ed) {
  FSSTATE& fs = F(ed);
  std::string l(kCols, ' ');
  auto put = [&](int col, const std::string& t) { l.replace(size_t(col), t.size(), t); };
  put(0, "Help=F1");
  if (ed.tab.data_justify) put(8, "Data Justify");
  if (ed.con.locks.caps) put(21, "Caps-Lk");
  if (ed.con.locks.num) put(29, "Num-Lk");
  if (fs.show_line) put(36, kor::flinev("('Line=',I6)", fs.cur ? fs.top_num + fs.row : 0));
  if (fs.show_col) put(48, kor::flinev("('Col=',I3)", fs.col));
  if (fs.ins_char) put(57, "Insert Char");
  if (fs.ins_line) put(69, "Insert Line");
  l.resize(kCols);
  VIDSTA(SCR(ed), l, C(ed).status, kCols, kStatusRow, 0);
}

static void paint_row(Editor& ed, int r) {
  FSSTATE& fs = F(ed);
  Screen& s = SCR(ed);
  const COLORS& c = C(ed);
  int k;
  LineId id = row_line(ed, r, k);
  std::string t;
  if (k == kTof) t = "TOF..";
  else if (k == kEot) t = "EOT..";
  else if (k == kText) {
    // The line under edit is painted from `work`, because the store still holds its text from
    // before the changes.
    std::string text = id == fs.cur ? fs.work : get_line(ed, id);
    if (int(text.size()) > fs.hscroll) t = text.substr(size_t(fs.hscroll), kCols);
  }
  VIDSTA(s, padded(t, kCols), c.text, kCols, r, 0);
  if (k == kText && id == fs.cur && fs.marking) {
    int a = std::min(fs.mark_col, fs.col), b = std::max(fs.mark_col, fs.col);
    // Both ends of the marked range are included, in whichever direction the cursor moved. Columns
    // scrolled out of the window are skipped.
    for (int col = a; col <= b; ++col) {
      int x = col - 1 - fs.hscroll;
      if (x >= 0 && x < kCols) VIDREP(s, c.text_hi, 1, r, x);
    }
  }
}

void FSPAGE(Editor& ed) {
  FSSTATE& fs = F(ed);
  for (int r = 0; r < kWinRows; ++r) paint_row(ed, r);
  if (!fs.message.empty()) {
    VIDSTA(SCR(ed), padded(fs.message, kCols), C(ed).prompt, kCols, kPromptRow, 0);
    fs.prompt_dirty = true;
  } else if (fs.prompt_dirty) {
    // The message or question is gone: clear the card-help rows, so that the next card
    // help paints them again.
    VIDFIL(SCR(ed), ' ', C(ed).text, 2 * kCols, kHelpRow, 0);
    // Forgetting the last card makes the next card help paint again even if it is the same card;
    // otherwise the cleared rows could stay empty.
    ed.ext<HELPDATA>().last_card.clear();
    fs.prompt_dirty = false;
  }
  STATLN(ed);
  CURSET(SCR(ed), 0, fs.row, std::clamp(fs.col - 1 - fs.hscroll, 0, kCols - 1));
}

static void clear_help_rows(Editor& ed) {
  VIDFIL(SCR(ed), ' ', C(ed).text, 2 * kCols, kHelpRow, 0);
  F(ed).message.clear();
  ed.ext<HELPDATA>().last_card.clear();
}

// Scrolls sideways in jumps so that the cursor lands near the middle instead of at the edge. With
// 80 columns, moving to column 81 asks for a scroll of 40, which puts the cursor at screen column
// 40. The clamp stops the window at the right end of the line: S of 100 allows at most 20, and S
// of 80 none.
static void keep_visible(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (fs.col - 1 < fs.hscroll) fs.hscroll = std::max(0, fs.col - 1 - 40);
  if (fs.col - 1 >= fs.hscroll + kCols) fs.hscroll = fs.col - kCols + 39;
  fs.hscroll = std::clamp(fs.hscroll, 0, std::max(0, S_of(ed) - kCols));
}

// May run twice on one way out, as when quit_prompt calls it and the handler in FSEDIT does so
// again. Clearing `before` and `live` keeps the second call from restoring the screen or ending
// the terminal once more.
void FSEXIT(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (!fs.before.empty()) VIDRST(SCR(ed), fs.before, 0, 0, kCols, kRows);
  fs.before.clear();
  if (fs.term && fs.live) fs.term->end();
  fs.live = false;
  ed.flg.fsactive = false;
}

// --- keys ----------------------------------------------------------------------------------

namespace {

// The key source while full screen is on: draws the screen before every wait.
class FsKeys : public KeySource {
 public:
  FsKeys(Editor& ed, KeySource& base) : ed_(ed), base_(base) {}
  Key get(bool wait) override {
    FSSTATE& fs = F(ed_);
    // Chosen anew on each call, because `live` turns false while in_line_mode has given the
    // terminal back; keys then come from the source that was in place before full screen.
    KeySource& src = fs.live ? fs.term->keys() : base_;
    if (wait && fs.live) fs.term->show(SCR(ed_));
    return src.get(wait);
  }
  void flush() override { (F(ed_).live ? F(ed_).term->keys() : base_).flush(); }
  bool terminal() const override { return F(ed_).live || base_.terminal(); }

 private:
  Editor& ed_;
  KeySource& base_;
};

Key KBDRAW(Editor& ed) {
  int ch, scan;
  KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
  return numlock_key(Key{ch, scan}, ed.con.locks.num);
}

// Card help applies: a help program is set and no help window is open.
bool card_help_applies(Editor& ed) {
  return ed.hlp.on && !ed.hlp.program.empty() && !ed.help_window && !ed.flg.fscmd;
}

void card_help(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (!fs.cur) return;
  fs.message.clear();
  CRDHLP(ed, fs.work, fs.col, SCR(ed), kHelpRow, C(ed).prompt);
  fs.card_pending = false;
  STATLN(ed);
  CURSET(SCR(ed), 0, fs.row, std::clamp(fs.col - 1 - fs.hscroll, 0, kCols - 1));
}

// FSGKEY: one key and its action, with the card help shown during a pause.
Key FSGKEY(Editor& ed, int& action) {
  FSSTATE& fs = F(ed);
  for (;;) {
    int ch, scan;
    KBDGET(ed.con, 'N', 'N', 'N', 'N', ch, scan);
    Key k{ch, scan};
    if (k.ch == kNoKey) {
      if (card_help_applies(ed)) {
        // A live terminal gets a short grace period, polled every 10 ms, so that card help does
        // not flash up between quick keystrokes. Without a live terminal the help is painted at
        // once.
        if (fs.live) {
          fs.term->show(SCR(ed));
          int64_t t0 = IDLCLK();
          while (k.ch == kNoKey && IDLCLK() - t0 < 16) {
            ::usleep(10000);
            KBDGET(ed.con, 'N', 'N', 'N', 'N', ch, scan);
            k = Key{ch, scan};
          }
        }
        if (k.ch == kNoKey) card_help(ed);
      }
      // Still nothing typed: wait for a key through KBDRAW, which applies Num-Lock itself. A key
      // caught during the pause has not been through that yet, hence the other branch.
      if (k.ch == kNoKey) k = KBDRAW(ed);
      else k = numlock_key(k, ed.con.locks.num);
      if (k.ch == kNoKey) continue;  // a pause in a scripted session
    } else {
      k = numlock_key(k, ed.con.locks.num);
    }
    // End of input is passed up as action -1, which ends the loop in FSEDIT. Keys that map to
    // action 0 are swallowed here and the wait goes on.
    if (k.ch == kEndOfInput) {
      action = -1;
      return k;
    }
    action = key_to_action(k, fs.five);
    if (action != 0) return k;
  }
}

// A line typed on the prompt row; Escape gives "-" (cancel).
std::string prompt_line(Editor& ed, const std::string& prompt) {
  Screen& s = SCR(ed);
  F(ed).prompt_dirty = true;
  std::string ans;
  for (;;) {
    std::string shown = prompt + ans;
    VIDSTA(s, padded(shown.substr(0, std::min<size_t>(shown.size(), kCols)), kCols), C(ed).prompt,
           kCols, kPromptRow, 0);
    CURSET(s, 0, kPromptRow, std::min<int>(int(shown.size()), kCols - 1));
    int ch, scan;
    KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
    // End of input counts as a cancel too, so a script that runs out at the prompt does not write
    // a file. An empty answer is different: it comes back as an empty string, and save_or_file
    // then keeps the current output name.
    if (ch == kEndOfInput || ch == 27) return "-";
    if (ch == 13) break;
    if (ch == 8 || ch == 127) {
      if (!ans.empty()) ans.pop_back();
    } else if (ch >= 32 && ch < 127) {
      ans += char(ch);
    }
  }
  size_t a = ans.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : ans.substr(a, ans.find_last_not_of(' ') - a + 1);
}

// Runs a piece of line mode (writing a file) with the terminal given back, then takes it
// again; a live terminal waits for RETURN so that the messages can be read.
template <class Fn>
void in_line_mode(Editor& ed, Fn fn) {
  FSSTATE& fs = F(ed);
  bool live = fs.live;
  if (live) {
    fs.term->end();
    fs.live = false;
  }
  // `live` is already false here, so if fn throws, as it may when the editor stops, the cleanup in
  // FSEDIT finds the terminal given back and does not end it again.
  fn();
  if (live) {
    PAUSE(ed, "", "CR");
    std::string why;
    // If the terminal cannot be taken again, `live` stays false and FsKeys goes on with the base
    // key source.
    fs.live = fs.term->begin(why);
  }
}

// --- help screens and windows --------------------------------------------------------------

const char* const kHelp1[] = {
    "",
    "                          MIRO    -   Help  Screen",
    "                              PC Function Key Usage",
    "",
    "       F1          Help      - Request help/Resume editing",
    "       F2          Restore   - Restore line",
    "       F3          Delete-Ln - Delete current line",
    "       F4          Insert-Ln - Insert line mode (toggle)",
    "       F9          Command   - Single line edit command",
    "       F10         Line-Edit - Go into line edit mode",
    "       Ctrl-F10    Quit      - Exit without saving file",
    "       Shift-F10   Save      - Save file and resume edit",
    "       Alt-F10     File      - Save file and exit MIRO",
    "       Alt-F1      Help Var  - Help for program variable",
    "       Shift-F3    Erase Fld - Erase characters in field",
    "       Ctrl-F2     PC Setup  - Screen colors, directory, full screen mode",
    "",
    "",
    "                  Press <ENTER> for next help screen",
    "                  Press <F1> to resume edit",
};
const char* const kHelp2[] = {
    "",
    "                          MIRO Key Pad Functions",
    "",
    "       Home        Top of screen; twice: top of file",
    "       End         Bottom of screen; twice: end of file",
    "       PgUp        Move up 20 lines",
    "       PgDn        Move down 20 lines",
    "       ScUp (-)    Scroll up one line (also Ctrl-PgUp)",
    "       ScDn (+)    Scroll down one line (also Ctrl-PgDn)",
    "       Ins         Insert Char (toggle)",
    "       Del         DeCh - Delete character(s); Press, re-",
    "                          position cursor, press again",
    "       Ctrl-Left   Word left",
    "       Ctrl-Right  Word right",
    "       5 Left      Beginning of line      5 Right  End of line",
    "       5 Up        Top of window          5 Down   Bottom of window",
    "       Tab         Next field             Shift-Tab Previous field",
    "",
    "                  Press any key for the HELP prompt",
    "                  Press <F1> to resume edit",
};

void help_screen(Editor& ed, const char* const* lines, size_t n) {
  Screen& s = SCR(ed);
  VIDFIL(s, ' ', C(ed).prompt, kCols * kRows, 0, 0);
  for (size_t i = 0; i < n; ++i) VIDSTA(s, lines[i], C(ed).prompt, int(std::string(lines[i]).size()), int(i) + 1, 0);
}

// Help text written through MSGSCR while the help prompt is up: rows 0-20, scrolling.
struct HelpArea {
  int next = 0;
};

void help_area_line(Editor& ed, std::string_view text) {
  HelpArea& ha = ed.ext<HelpArea>();
  Screen& s = SCR(ed);
  // Rows 0 to 20 make 21 lines. When the next row would be 21, the area scrolls up by one and the
  // line goes on row 20, so the help prompt below stays in place.
  if (ha.next > 20) {
    VIDSCR(s, 'U', 1, 0, 0, 20, kCols - 1, C(ed).text);
    ha.next = 20;
  }
  VIDSTA(s, padded(text.substr(0, std::min<size_t>(text.size(), kCols)), kCols), C(ed).text, kCols,
         ha.next++, 0);
}

void FSHELP(Editor& ed) {
  Screen& s = SCR(ed);
  std::vector<Cell> saved;
  VIDSAV(s, saved, 0, 0, kCols, kRows);
  int ch, scan;
  help_screen(ed, kHelp1, std::size(kHelp1));
  KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
  bool f1 = ch == 0 && scan == 59;
  if (!f1 && ch == 13) {
    help_screen(ed, kHelp2, std::size(kHelp2));
    KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
    f1 = ch == 0 && scan == 59;
  }
  if (!f1 && ch != kEndOfInput) {
    VIDFIL(s, ' ', C(ed).text, kCols * kRows, 0, 0);
    ed.ext<HelpArea>().next = 0;
    // While this is set, help text is painted into the help area, and card_help_applies returns
    // false so that a pause does not write over it. It must be reset before leaving.
    ed.help_window = [](Editor& e, std::string_view t) { help_area_line(e, t); };
    for (;;) {
      VIDSTA(s, padded("Press <F1> to resume edit; <SPACE> for HELP index; or enter new HELP request", kCols),
             C(ed).prompt, kCols, kHelpRow, 0);
      std::string topic;
      // The help prompt: F1 leaves, a space alone shows the index, a word is a topic.
      bool leave = false;
      for (;;) {
        std::string shown = "E> HELP " + topic;
        VIDSTA(s, padded(shown, kCols), C(ed).prompt, kCols, kPromptRow, 0);
        CURSET(s, 0, kPromptRow, std::min<int>(int(shown.size()), kCols - 1));
        KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
        if (ch == kEndOfInput || (ch == 0 && scan == 59)) {
          leave = true;
          break;
        }
        if (ch == 13) break;
        if (ch == 8 || ch == 127) {
          if (!topic.empty()) topic.pop_back();
        } else if (ch == ' ' && topic.empty()) {
          break;
        } else if (ch > 32 && ch < 127) {
          topic += char(ch);
        }
      }
      if (leave) break;
      VIDFIL(s, ' ', C(ed).text, kCols * 21, 0, 0);
      ed.ext<HelpArea>().next = 0;
      // CMHELP takes its request from the command line, so the caller's line is put aside and
      // restored afterwards. An empty topic leaves a bare HELP, the request for the index.
      std::string keep = ed.cmd.line;
      ed.cmd.line = padded("HELP " + topic, kCmdLen);
      CMHELP(ed, false);
      ed.cmd.line = keep;
    }
    ed.help_window = nullptr;
  }
  VIDRST(s, saved, 0, 0, kCols, kRows);
}

// The framed window of a help variable.
void hv_window(Editor& ed, const std::vector<std::string>& lines) {
  Screen& s = SCR(ed);
  const COLORS& c = C(ed);
  std::vector<Cell> saved;
  VIDSAV(s, saved, 0, 0, kCols, kRows);
  constexpr int top = 2, left = 4, width = 72, height = 18, inner = height - 4;
  std::string edge;
  for (int i = 0; i < width; ++i) edge += i % 2 ? '*' : ' ';
  size_t i = 0;
  // The loop runs at least once, so an empty list still shows a window. Each page holds 14 lines
  // (18 less 4): 30 lines take pages of 14, 14 and 2. Running out of input skips the remaining
  // pages.
  do {
    for (int r = top; r < top + height; ++r) VIDFIL(s, ' ', c.prompt, width, r, left);
    VIDSTA(s, edge, c.prompt, width, top, left);
    VIDSTA(s, edge, c.prompt, width, top + height - 1, left);
    for (int r = 0; r < inner && i < lines.size(); ++r, ++i)
      VIDSTA(s, lines[i].substr(0, std::min<size_t>(lines[i].size(), width - 4)), c.prompt,
             int(std::min<size_t>(lines[i].size(), width - 4)), top + 1 + r, left + 2);
    std::string p = "---<< Press the SPACE bar to continue >>---";
    VIDSTA(s, p, c.prompt, int(p.size()), top + height - 2, left + (width - int(p.size())) / 2);
    for (;;) {
      int ch, scan;
      KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
      if (ch == kEndOfInput) {
        i = lines.size();
        break;
      }
      if (ch == ' ') break;
    }
  } while (i < lines.size());
  VIDRST(s, saved, 0, 0, kCols, kRows);
}

}  // namespace

// --- the editor loop -----------------------------------------------------------------------

namespace {

enum class Leave { Stay, Command, LineEdit };

// Brings store and journal up to date before control goes to line mode: the pending line is
// written, the actions are flushed and a G record notes the current line. flush_history is needed
// besides FSJRNL, which returns without flushing when the line is unchanged.
void leave_text(Editor& ed) {
  FSSTATE& fs = F(ed);
  FSJRNL(ed, false, false);
  flush_history(ed);
  LineId cur = fs.cur ? fs.cur : kHead;
  ed.store.current = cur;
  journal_rc(ed, 'G', cur);
  ed.set.line_counter = line_number(ed, cur);
}

void delete_line(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (!fs.cur) return;
  // A line just opened must be journaled as an insert before its delete record, or the journal
  // would delete a line it has not seen. A merely changed line needs no such record; its text is
  // kept in `deleted`.
  if (fs.opened) FSJRNL(ed, false, false);
  flush_history(ed);
  LineId id = fs.cur;
  // Journaled while the line is still in the store; the predecessor is likewise fetched before
  // DELLNS takes the line out.
  journal_rc(ed, 'D', id);
  fs.deleted = fs.work;
  fs.deleted_after = ed.store.prev(id);
  drop_block_marks(ed, {id});
  ed.store.current = id;
  bool sh;
  ed.store.DELLNS(1, sh);
  // The old id is gone, so nothing may be written back to it.
  fs.cur = 0;
  LineId next = ed.store.next(fs.deleted_after);
  int row = fs.row;
  if (next != kHead) {
    // The following line moves up into the same row. When the last line was deleted, the cursor
    // goes to the line before it, one row higher, or to no line at all if the file is now empty.
    place(ed, next, row);
    load_line(ed, next);
  } else {
    place(ed, fs.deleted_after, std::max(0, row - 1));
    load_line(ed, fs.deleted_after == kHead ? 0 : fs.deleted_after);
    if (!fs.cur) fs.row = first_text_row(ed);
  }
}

void restore_deleted(Editor& ed) {
  FSSTATE& fs = F(ed);
  FSJRNL(ed, false, false);
  LineId after = fs.deleted_after;
  // If the line it followed is no longer in the store, the text goes in just before the line under
  // the cursor, or first in an empty file.
  if (after != kHead && !linked(ed, after)) after = fs.cur ? ed.store.prev(fs.cur) : kHead;
  int row = fs.row;
  ed.store.current = after;
  ed.store.INSLIN();
  LineId nw = ed.store.current;
  put_line(ed, nw, fs.deleted);
  flush_history(ed);
  journal_rc(ed, 'I', after, fs.deleted);
  place(ed, nw, row);
  load_line(ed, nw);
  // Marks the deletion as restored; act() tests for 0, so the same text is not put back twice.
  fs.deleted_after = 0;
}

void type_char(Editor& ed, int ch) {
  FSSTATE& fs = F(ed);
  const int S = S_of(ed);
  // Control characters (Escape, Ctrl-letters) are not text unless SC asked for them.
  if (ch < 32 && !ed.flg.ctltext) return;
  // In an empty file the first typed character creates the first line.
  if (!fs.cur) open_line_below(ed);
  if (justify_active(ed)) {
    int a, b;
    int f = field_of(ed, fs.col, a, b);
    static const std::string ok = " 0123456789.-+";
    // With data justify active, fields of type 3 take digits, blank, point and signs. Anything
    // else beeps and is refused before the line is touched.
    if (field_type(ed, f) == 3 && ok.find(char(ch)) == std::string::npos) {
      ed.con.put('\a');
      fs.message = "- Numeric data ONLY!";
      return;
    }
  }
  fs.marking = false;
  size_t c = size_t(fs.col - 1);
  if (fs.ins_char) {
    // Inserting makes the line one character too long and the resize cuts it back to S, so the
    // character in the last column is lost. At column S the cursor stays put, and further typing
    // there works on that same column.
    fs.work.insert(c, 1, char(ch));
    fs.work.resize(size_t(S));
  } else {
    fs.work[c] = char(ch);
  }
  fs.changed = true;
  if (fs.col < S) ++fs.col;
}

void delete_key(Editor& ed) {
  FSSTATE& fs = F(ed);
  if (!fs.cur) return;
  // The first press marks the cursor column and the second deletes from the mark to the cursor,
  // both ends included. Pressing twice without moving deletes one character.
  if (!fs.marking) {
    fs.marking = true;
    fs.mark_col = fs.col;
    return;
  }
  int a = std::min(fs.mark_col, fs.col), b = std::max(fs.mark_col, fs.col);
  int lo = 1, hi = S_of(ed);
  // With data justify the deletion stays within the field where the mark was set, so text in the
  // other fields keeps its columns.
  if (justify_active(ed)) {
    int f = field_of(ed, fs.mark_col, lo, hi);
    if (f == 0) lo = 1, hi = S_of(ed);
    a = std::max(a, lo);
    b = std::min(b, hi);
  }
  if (a <= b) {
    // Works on the segment lo to hi alone. In a field of columns 1-10 with 3 to 5 marked, three
    // characters go, 6-10 move to 3-7 and three blanks fill 8-10; column 11 onward does not move.
    std::string seg = fs.work.substr(size_t(lo - 1), size_t(hi - lo + 1));
    seg.erase(size_t(a - lo), size_t(b - a + 1));
    seg.resize(size_t(hi - lo + 1), ' ');
    fs.work.replace(size_t(lo - 1), seg.size(), seg);
    fs.changed = true;
  }
  fs.marking = false;
  fs.col = std::max(1, a);
}

void tab_move(Editor& ed, bool forward) {
  FSSTATE& fs = F(ed);
  const TABTYPE& t = layout(ed);
  if (t.starts.size() < 2) return;
  int a, b;
  int f = field_of(ed, fs.col, a, b);
  int target = forward ? f + 1 : f - 1;
  // The last entry of `starts` closes the final field and starts none, so Tab stops there. Outside
  // a field, or before the first one, the cursor stays where it is.
  if (f == 0 || target < 1 || target >= int(t.starts.size())) return;
  int first = t.starts[size_t(target - 1)];
  int last = std::min(S_of(ed), t.starts[size_t(target)] - 1);
  if (first > S_of(ed)) return;
  // A numeric field under data justify is entered at its last column, other fields at their first.
  fs.col = justify_active(ed) && field_type(ed, target) == 3 ? last : first;
}

void save_or_file(Editor& ed, bool file) {
  FSSTATE& fs = F(ed);
  std::string ans = prompt_line(ed, std::string(file ? "FILE" : "SAVE") + " in file [" +
                                        ed.fil.output + "]: ");
  if (!ans.empty() && ans[0] == '-') return;
  // WRTFIL writes from the store, so the line still in `work` has to get there first.
  FSJRNL(ed, false, false);
  LineId keep = ed.store.current;
  std::string line = std::string(file ? "FILE" : "SAVE") + (ans.empty() ? "" : " " + ans);
  ed.cmd.line = padded(line, kCmdLen);
  if (file) {
    ed.cmd.resume = false;
    bool ok = false;
    in_line_mode(ed, [&] {
      ok = WRTFIL(ed);
      // Editing ends just when the file was written; if WRTFIL returns false, the full screen
      // comes back with the text intact.
      if (ok) {
        leave_text(ed);
        FSEXIT(ed);
        MSGOUT(ed, "OK");
        EDSTOP(ed, 0);
      }
    });
  } else {
    ed.cmd.resume = true;
    in_line_mode(ed, [&] { WRTFIL(ed); });
    fs.message = "SAVED in file " + ed.fil.output;
  }
  ed.store.current = keep;
}

void quit_prompt(Editor& ed) {
  Screen& s = SCR(ed);
  F(ed).prompt_dirty = true;
  std::string p = "Press <ENTER> to quit, or R to resume edit: ";
  VIDSTA(s, padded(p, kCols), C(ed).prompt, kCols, kPromptRow, 0);
  CURSET(s, 0, kPromptRow, int(p.size()));
  for (;;) {
    int ch, scan;
    KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
    if (ch == 13) {
      FSEXIT(ed);
      MSGOUT(ed, "OK");
      EDSTOP(ed, 0);
    }
    if (ch == 'R' || ch == 'r' || ch == kEndOfInput) break;
  }
  VIDFIL(s, ' ', C(ed).text, kCols, kPromptRow, 0);
}

// One action; returns how the loop goes on.
Leave act(Editor& ed, int a, const Key& k) {
  FSSTATE& fs = F(ed);
  LineStore& st = ed.store;
  const int S = S_of(ed);
  // Home and End mean more when pressed twice in a row, and Restore brings back a line just after
  // Delete-Ln, so the action before this one must be known.
  int prev_action = fs.last_action;
  fs.last_action = a;
  // Moves along the line keep the deletion mark, since they choose its other end; other actions
  // drop it. Typed text is exempt here because type_char clears the mark itself.
  if (a != 1 && a != 18 && a != 4 && a != 5 && a != 27 && a != 28 && a != 30 && a != 31)
    fs.marking = false;
  if (a != 1) fs.message.clear();
  switch (a) {
    case 1:
      type_char(ed, k.ch);
      break;
    case 2:
      leave_text(ed);
      return Leave::Command;
    case 3:
      leave_text(ed);
      return Leave::LineEdit;
    case 4:
      if (fs.col < S) ++fs.col;
      break;
    case 5:
      if (fs.col > 1) --fs.col;
      break;
    case 6:
    case 7: {
      if (!fs.cur) break;
      LineId to = a == 6 ? st.prev(fs.cur) : st.next(fs.cur);
      // The cursor stops at the first and last text line and does not enter the TOF or EOT row.
      if (to == kHead) break;
      if (a == 6) {
        if (fs.row > 0) --fs.row;
        else {
          fs.top = to;
          --fs.top_num;
        }
      } else {
        row_down(ed);
      }
      settle(ed);
      break;
    }
    case 8:
      // Moves the window by two rows less than its height, so that two lines stay in view. The
      // cursor keeps its row, and settle() moves it if no text is shown there.
      for (int i = 0; i < kWinRows - 2 && fs.top != kHead; ++i) {
        fs.top = st.prev(fs.top);
        --fs.top_num;
      }
      settle(ed);
      break;
    case 9:
      for (int i = 0; i < kWinRows - 2 && st.next(fs.top) != kHead; ++i) {
        fs.top = st.next(fs.top);
        ++fs.top_num;
      }
      settle(ed);
      break;
    case 10:
      fs.col = 1;
      if (prev_action == 10) {
        fs.top = kHead;
        fs.top_num = 0;
      }
      fs.row = first_text_row(ed);
      settle(ed);
      break;
    case 11:
      fs.col = 1;
      if (prev_action == 11) {
        LineId last = st.prev(kHead);
        // Must come before `cur` is cleared below, or changes to the line under the cursor would
        // be lost. The last line is then placed one row above the bottom, which leaves the bottom
        // row for EOT.
        FSJRNL(ed, false, false);
        place(ed, last, kWinRows - 2);
        fs.cur = 0;
        load_line(ed, last == kHead ? 0 : last);
      } else {
        fs.row = std::max(first_text_row(ed), last_text_row(ed));
      }
      settle(ed);
      break;
    case 13:
    case 14:
      tab_move(ed, a == 13);
      break;
    case 15:
      if (fs.col > 1) {
        --fs.col;
        // In overtype mode Backspace just moves left; in insert mode it also removes the character
        // and fills up with a blank at the end of the line.
        if (fs.ins_char && fs.cur) {
          fs.work.erase(size_t(fs.col - 1), 1);
          fs.work.resize(size_t(S), ' ');
          fs.changed = true;
        }
      }
      break;
    case 16:
      fs.col = 1;
      // Enter opens a new line in insert-line mode, on the last line and in an empty file;
      // otherwise it goes to the start of the next line.
      if (!fs.cur || fs.ins_line || st.next(fs.cur) == kHead) {
        open_line_below(ed);
      } else {
        row_down(ed);
        settle(ed);
      }
      break;
    case 17:
      fs.ins_char = !fs.ins_char;
      break;
    case 18:
      delete_key(ed);
      break;
    case 19:
      fs.ins_line = !fs.ins_line;
      if (fs.ins_line) open_line_below(ed);
      break;
    case 20:
      delete_line(ed);
      break;
    case 21:
      FSHELP(ed);
      clear_help_rows(ed);
      break;
    case 22:
      // Right after a deletion Restore brings the line back. At any other time it undoes the
      // changes made to this line since it was loaded.
      if (prev_action == 20 && fs.deleted_after != 0) restore_deleted(ed);
      else if (fs.cur) {
        fs.work = fs.saved;
        fs.changed = false;
      }
      break;
    case 23:
      if (fs.top != kHead) {
        fs.top = st.prev(fs.top);
        --fs.top_num;
        // The row moves against the scroll so that the cursor stays on its line. If that takes it
        // out of the window, settle() clamps the row and the cursor changes lines. Scrolling down
        // below does the same, where the row may briefly be -1.
        ++fs.row;
        settle(ed);
      }
      break;
    case 24:
      if (st.next(fs.top) != kHead) {
        fs.top = st.next(fs.top);
        ++fs.top_num;
        --fs.row;
        settle(ed);
      }
      break;
    case 25:
      PCSETU(ed, SCR(ed), [] {});
      clear_help_rows(ed);
      break;
    case 27:
      fs.col = word_right(fs.work, fs.col, S);
      break;
    case 28:
      fs.col = word_left(fs.work, fs.col);
      break;
    case 30:
      fs.col = 1;
      break;
    case 31:
      // One column after the last non-blank, ready for adding text: a line holding "ABC" gives
      // column 4. A full line gives S.
      fs.col = std::min(S, lnblnk(fs.work) + 1);
      break;
    case 32:
      fs.row = first_text_row(ed);
      settle(ed);
      break;
    case 33:
      fs.row = std::max(first_text_row(ed), last_text_row(ed));
      settle(ed);
      break;
    case 34:
      save_or_file(ed, false);
      break;
    case 35:
      save_or_file(ed, true);
      break;
    case 36:
      quit_prompt(ed);
      break;
    case 38:
      show_hv(ed, hv_tag(ed, fs.work, fs.col));
      break;
    case 39:
      if (fs.cur && !ed.hlp.program.empty()) {
        int lo, hi;
        if (field_of(ed, fs.col, lo, hi) > 0) {
          fs.work.replace(size_t(lo - 1), size_t(hi - lo + 1), size_t(hi - lo + 1), ' ');
          fs.changed = true;
        }
      }
      break;
    default:
      break;  // 12, 26, 29: nothing
  }
  keep_visible(ed);
  return Leave::Stay;
}

}  // namespace

void set_headless(Editor& ed) {
  FSSTATE& fs = F(ed);
  // Skips the terminal check in FSEDIT and leaves no terminal object, so full screen runs on the
  // cell buffer and the current key source alone.
  fs.term_checked = true;
  fs.term.reset();
}

void FSEDIT(Editor& ed, bool) {
  FSSTATE& fs = F(ed);
  if (ed.flg.replay || fs.line_edit) return;
  if (!C(ed).read) {
    bool ok;
    TRMRED(ed, ok);
  }
  if (!fs.term_checked && dynamic_cast<FdKeys*>(&ed.con.keys())) {
    if (!::isatty(0) || !::isatty(2)) {
      // Keys from a pipe or a file: the full screen would edit blind.
      MSGOUT(ed, " FULL SCREEN NOT AVAILABLE - INPUT OR SCREEN IS NOT A TERMINAL");
      // Without this, a command loop in permanent mode would try the full screen again after each
      // command.
      ed.flg.fsperm = false;
      return;
    }
    fs.term_checked = true;
    fs.term = make_curses_term();
  }
  fs.term_checked = true;
  bool had_messages = ed.flg.fscmd && ed.flg.fs_msg_lines > 0;
  ed.flg.fscmd = false;
  ed.flg.fs_msg_lines = 0;
  if (fs.term) {
    // Taking the terminal would wipe out what the last command printed, so the user gets to read
    // it first.
    if (had_messages) PAUSE(ed, "", "CR");
    std::string why;
    ed.con.flush();
    if (!fs.term->begin(why)) {
      MSGOUT(ed, why);
      ed.flg.fsperm = false;  // stays in line mode
      return;
    }
    fs.live = true;
  }
  KeySource& base = ed.con.keys();
  // This object lives on the stack while the console refers to it, so every way out from here,
  // exceptions included, must put the base source back.
  FsKeys keys(ed, base);
  ed.con.set_keys(keys);
  ed.flg.fsactive = true;
  HELPDATA& hd = ed.ext<HELPDATA>();
  hd.hv_window = hv_window;
  VIDSAV(SCR(ed), fs.before, 0, 0, kCols, kRows);
  VIDFIL(SCR(ed), ' ', C(ed).text, kCols * kRows, 0, 0);
  hd.last_card.clear();

  // The cursor goes to the current line (the first line when the current line is the
  // head); the window stays where it was when that line is still in it.
  LineId cur = ed.store.current;
  if (cur == kHead) cur = ed.store.next(kHead);
  if (cur == kHead) cur = 0;
  bool kept = false;
  // The old top line may have been deleted by a command in line mode, so it is used again just
  // when it is still linked.
  if (cur && fs.top != 0 && (fs.top == kHead || linked(ed, fs.top))) {
    LineId at = fs.top;
    for (int r = 0; r < kWinRows; ++r) {
      if (at == cur) {
        fs.row = r;
        fs.top_num = line_number(ed, fs.top);
        kept = true;
        break;
      }
      at = ed.store.next(at);
      if (at == kHead) break;
    }
  }
  if (!kept) place(ed, cur, cur ? std::min<int>(line_number(ed, cur), 5) : 1);
  load_line(ed, cur);
  if (!cur) fs.row = first_text_row(ed);
  fs.marking = fs.five = false;
  fs.last_action = 0;

  Leave how = Leave::Stay;
  try {
    while (how == Leave::Stay) {
      FSPAGE(ed);
      int a = 0;
      Key k = FSGKEY(ed, a);
      if (a < 0) {  // the keyboard input has ended
        // End of input is treated like Line-Edit, but with permanent mode switched off, so the
        // full screen is not entered again without keys to read.
        leave_text(ed);
        how = Leave::LineEdit;
        ed.flg.fsperm = false;
        break;
      }
      // Noted before the action runs, so its number reaches the journal ahead of the records the
      // action writes.
      record_action(ed, a);
      how = act(ed, a, k);
    }
  } catch (...) {
    ed.con.set_keys(base);
    hd.hv_window = nullptr;
    ed.help_window = nullptr;
    // Stopping the editor from inside the loop may come through here as well; the terminal is
    // given back before the exception goes on.
    FSEXIT(ed);
    throw;
  }
  ed.con.set_keys(base);
  hd.hv_window = nullptr;
  FSEXIT(ed);
  if (how == Leave::LineEdit) {
    // In permanent mode this holds the full screen back, as FSEDIT returns at once while it is
    // set, until CMFULL clears it.
    fs.line_edit = ed.flg.fsperm;
    return;
  }
  // Command: one line typed in line mode is handed to the command loop.
  ed.flg.fscmd = true;
  ed.flg.fs_msg_lines = 0;
  std::string line;
  int n = KBDLIN(ed, line, kCmdLen);
  if (n < 0) {
    ed.flg.fscmd = false;
    ed.flg.fsperm = false;
    return;
  }
  ed.cmd.line = padded(line, kCmdLen);
  // Tells the caller that a command line is waiting; CMFULL leaves its loop when this is not set.
  ed.cmd.fs_line = true;
}

void CMFULL(Editor& ed, bool) {
  FSSTATE& fs = F(ed);
  const std::string l = padded(ed.cmd.line, kCmdLen);
  bool permanent = true;
  if (l.compare(0, 2, "FS") == 0) {
    fs.show_line = fs.show_col = false;
    // The display options are read from columns 4 to 10 and ON or OFF from columns 3 to 20. For
    // "FS L CL OFF" the first slice is "L CL OF", which turns on both displays, and the second
    // yields OFF. FS without options turns both displays off.
    for (const std::string& w : words_of(l.substr(3, 7))) {
      std::string u = w;
      for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (u == "L") fs.show_line = true;
      else if (u == "CL") fs.show_col = true;
    }
    for (const std::string& w : words_of(l.substr(2, 18))) {
      std::string u = w;
      for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
      if (u == "OFF") permanent = false;
      else if (u == "ON") permanent = true;
    }
  } else {
    permanent = true;  // entered for the permanent mode (command file, /F, MIRO.TRM)
  }
  // Done once, so that a later FS command keeps the window where it was.
  if (!fs.geometry_set) {
    bool ok;
    TRMRED(ed, ok);
    fs.geometry_set = true;
    fs.top = kHead;
    fs.top_num = 0;
  }
  fs.line_edit = false;
  ed.flg.fsperm = permanent;
  if (permanent) return;  // the command loop enters the full screen after every command
  // FS OFF runs its own loop: full screen, one command, full screen again. It ends when FSEDIT
  // returns without a command line or when permanent mode has been switched on meanwhile.
  for (;;) {
    ed.cmd.fs_line = false;
    FSEDIT(ed, false);
    if (!ed.cmd.fs_line || ed.flg.fsperm) break;
    ed.cmd.fs_line = false;
    std::string& c = ed.cmd.line;
    c.resize(kCmdLen, ' ');
    // A blank command line repeats the previous command; the line is journaled in its final form,
    // before it runs.
    if (lnblnk(c) == 0) c = ed.cmd.prev;
    else ed.cmd.prev = c;
    JRNWRT(ed, c);
    dispatch(ed);
    if (fs.line_edit) break;
  }
}

static void TRMSUS(Editor& ed, bool) {
  FSSTATE& fs = F(ed);
  // `live` stays true on purpose of the pair: TRMRES tests it to know that the terminal has to be
  // taken again.
  if (fs.term && fs.live) fs.term->end();
}
static void TRMRES(Editor& ed, bool) {
  FSSTATE& fs = F(ed);
  if (fs.term && fs.live) {
    std::string why;
    fs.live = fs.term->begin(why);
  }
}

MIRO_COMMAND(FSEDIT);
MIRO_COMMAND(CMFULL);
MIRO_COMMAND(TRMSUS);
MIRO_COMMAND(TRMRES);

}  // namespace miro
