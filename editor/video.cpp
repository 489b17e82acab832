// Screen cells, key sources and the line-mode console.
#include "editor/video.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace miro {

// The caller keeps row within 0 to 24, since at() computes the index without checking it;
// attributes are left out of the result.
std::string Screen::row_text(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[size_t(c)] = at(row, c).ch;
  return s;
}

void CURGET(const Screen& s, int, int& row, int& col, int& first, int& last) {
  row = s.cur_row;
  col = s.cur_col;
  first = s.cur_first;
  last = s.cur_last;
}

void CURSET(Screen& s, int, int row, int col) {
  // An out-of-range position lands on the nearest edge, so VIDRCA can index the cell under the
  // cursor directly: row 30 becomes 24, column -1 becomes 0.
  s.cur_row = std::clamp(row, 0, kRows - 1);
  s.cur_col = std::clamp(col, 0, kCols - 1);
  ++s.generation;
}

void VIDRCA(const Screen& s, int, char& ch, int& attr) {
  const Cell& c = s.at(s.cur_row, s.cur_col);
  ch = c.ch;
  attr = c.attr;
}

// Bounds are inclusive. VIDSCR gives up on a window that fails this test instead of clipping it,
// so the screen and its generation stay as they were.
static bool in_window(int top, int left, int bottom, int right) {
  return top >= 0 && left >= 0 && bottom < kRows && right < kCols && top <= bottom &&
         left <= right;
}

void VIDSCR(Screen& s, char direction, int lines, int top, int left, int bottom, int right,
            int attr) {
  if (!in_window(top, left, bottom, right)) return;
  int height = bottom - top + 1;
  // A one-row window has nothing to scroll, so it takes the route of 0 lines and is blanked.
  if (top == bottom) lines = 0;
  if (lines <= 0 || lines >= height) lines = height;  // 0 blanks the whole window
  Cell blank{' ', uint8_t(attr)};
  if (direction == 'D') {
    // Moving down, rows are filled from the bottom up, so each source row is read before it is
    // overwritten. With top 2, bottom 5 and 1 line, row 5 takes row 4 first and row 2 ends blank.
    for (int r = bottom; r >= top; --r)
      for (int c = left; c <= right; ++c)
        s.at(r, c) = r - lines >= top ? s.at(r - lines, c) : blank;
  } else {
    // A direction other than 'D' scrolls up, and the row order is reversed for the same reason:
    // row 2 takes row 3 before row 3 changes.
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        s.at(r, c) = r + lines <= bottom ? s.at(r + lines, c) : blank;
  }
  ++s.generation;
}

// A run of count cells from (row, col), continuing on the next row; clipped at the end.
template <class F>
static void run_cells(Screen& s, int count, int row, int col, F f) {
  if (row < 0 || col < 0 || row >= kRows || col >= kCols) return;
  int start = row * kCols + col;
  // From row 24, column 70 the start is 1990, so at most 10 cells are touched. A count of zero or
  // less touches none.
  int n = std::min(count, kRows * kCols - start);
  for (int i = 0; i < n; ++i) f(i, s.cell[size_t(start + i)]);
  ++s.generation;
}

// The characters stay and the attribute changes; VIDSTR does the opposite, while VIDFIL and VIDSTA
// replace both.
void VIDREP(Screen& s, int attr, int count, int row, int col) {
  run_cells(s, count, row, col, [&](int, Cell& c) { c.attr = uint8_t(attr); });
}
void VIDFIL(Screen& s, char ch, int attr, int count, int row, int col) {
  run_cells(s, count, row, col, [&](int, Cell& c) { c = Cell{ch, uint8_t(attr)}; });
}
void VIDSTR(Screen& s, std::string_view text, int count, int row, int col) {
  // The text may be shorter than count; cells past its end keep their content instead of being
  // padded.
  count = std::min<int>(count, int(text.size()));
  run_cells(s, count, row, col, [&](int i, Cell& c) { c.ch = text[size_t(i)]; });
}
void VIDSTA(Screen& s, std::string_view text, int attr, int count, int row, int col) {
  count = std::min<int>(count, int(text.size()));
  run_cells(s, count, row, col, [&](int i, Cell& c) { c = Cell{text[size_t(i)], uint8_t(attr)}; });
}
void VIDATR(Screen& s, int attr, int row, int col, int width, int height) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      if (r >= 0 && r < kRows && c >= 0 && c < kCols) s.at(r, c).attr = uint8_t(attr);
  ++s.generation;
}
void VIDSAV(const Screen& s, std::vector<Cell>& buf, int row, int col, int width, int height) {
  buf.clear();
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      buf.push_back(r >= 0 && r < kRows && c >= 0 && c < kCols ? s.at(r, c) : Cell{});
}
void VIDRST(Screen& s, const std::vector<Cell>& buf, int row, int col, int width, int height) {
  size_t i = 0;
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c, ++i)
      if (i < buf.size() && r >= 0 && r < kRows && c >= 0 && c < kCols) s.at(r, c) = buf[i];
  ++s.generation;
}

// --- key sources -------------------------------------------------------------------------

void ScriptKeys::push(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    // A 0 that is the last byte of the text has no scan code to take and becomes a plain key with
    // both values 0.
    if (b == 0 && i + 1 < text.size()) {
      q_.push_back(Key{0, static_cast<unsigned char>(text[++i])});
    } else {
      q_.push_back(Key{b == '\n' ? 13 : int(b), 0});
    }
  }
}

Key ScriptKeys::get(bool wait) {
  // An empty script answers a waiting read with end of input instead of blocking, so a session
  // whose script runs out can finish.
  if (q_.empty()) return Key{wait ? kEndOfInput : kNoKey, wait ? kEndOfInput : kNoKey};
  Key k = q_.front();
  q_.pop_front();
  return k;
}

FdKeys::FdKeys(int fd) : fd_(fd), tty_(::isatty(fd) != 0) {}

Key FdKeys::get(bool wait) {
  if (pos_ >= buf_.size()) {
    // The end is remembered, so later calls report it again without another read.
    if (eof_) return Key{kEndOfInput, kEndOfInput};
    if (!wait) {
      struct pollfd p{fd_, POLLIN, 0};
      // A poll that fails counts as no key ready, just like one that finds nothing.
      if (::poll(&p, 1, 0) <= 0) return Key{kNoKey, kNoKey};
    }
    char tmp[4096];
    ssize_t n;
    do {
      // One byte at a time from a pipe, so that a program started by the shell escape
      // finds the rest of the input where the editor left it.
      n = ::read(fd_, tmp, tty_ ? sizeof tmp : 1);
    } while (n < 0 && errno == EINTR);
    // A read error is treated like the end of the file.
    if (n <= 0) {
      eof_ = true;
      return Key{kEndOfInput, kEndOfInput};
    }
    buf_.assign(tmp, size_t(n));
    pos_ = 0;
  }
  // The unsigned byte keeps characters from 128 up positive, apart from the negative codes kNoKey
  // and kEndOfInput.
  unsigned char b = static_cast<unsigned char>(buf_[pos_++]);
  // A CR LF pair from a file or pipe is one line end, not a line and an empty line (which
  // would repeat the command).
  bool pair = b == '\n' && last_cr_;
  // Updated after the pair test, which needs the previous byte. The bytes CR LF LF thus give two
  // line ends, since the first LF clears the mark.
  last_cr_ = b == '\r';
  // The LF of a pair is dropped and the next byte fetched under the same wait rule, so a no-wait
  // call may still return kNoKey.
  if (pair) return get(wait);
  return Key{b == '\n' ? 13 : int(b), 0};
}

// --- buffered output ---------------------------------------------------------------------

int FdOut::sync() {
  const char* p = pbase();
  // write may accept part of the data, so the loop goes on from where it stopped.
  while (p < pptr()) {
    ssize_t n = ::write(fd_, p, size_t(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a lost screen is no reason to stop editing
    p += n;
  }
  // The whole buffer is freed even after a failed write; what was left unwritten is discarded, and
  // overflow can rely on having room.
  setp(buf_, buf_ + sizeof buf_);
  return 0;
}

int FdOut::overflow(int c) {
  sync();
  if (c != EOF) {
    *pptr() = char(c);
    pbump(1);
  }
  // The stream takes EOF as failure, so a call that passes EOF merely to flush gets 0.
  return c == EOF ? 0 : c;
}

// --- console -----------------------------------------------------------------------------

void Console::put(char c) {
  if (c == '\r') return;  // the line feed ends the line on this console
  out_->put(c);
  col_ = c == '\n' ? 0 : col_ + 1;
}

void Console::write(std::string_view s) {
  for (char c : s) put(c);
}

void KBDGET(Console& con, char wait, char echo, char brk, char flush, int& ch, int& scan) {
  bool w;
  std::string sel{wait, echo, brk};
  // The break letter selects a valid combination but has no further effect here; other
  // combinations leave the keyboard unread and return -1 in both results.
  if (sel == "YYY" || sel == "YNN" || sel == "YNY") w = true;
  else if (sel == "NNN") w = false;
  else {
    ch = scan = -1;
    return;
  }
  // Flushing comes before the read, so keys typed ahead do not answer the new question.
  if (flush == 'Y') con.keys().flush();
  else if (flush != 'N') {
    ch = -1;
    scan = -2;
    return;
  }
  Key k = con.keys().get(w);
  if (k.ch == kNoKey || k.ch == kEndOfInput) {
    ch = scan = k.ch;
    return;
  }
  ch = k.ch;
  scan = k.scan;
  // Extended keys (character 0) are not echoed, nor are keys the terminal has already shown.
  // Return is echoed as a line feed because Console::put drops a carriage return.
  if (echo == 'Y' && ch > 0 && !con.keys().echoes()) con.put(char(ch == 13 ? '\n' : ch));
}

void DOSCHO(Console& con, char /*check*/, char ch) { con.put(ch); }

}  // namespace miro
