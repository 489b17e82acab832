// The screen and keyboard layer of the editor.
//
// Screen: an 80 by 25 buffer of cells (character and PC colour attribute) that stands for
// text video memory; the full-screen mode draws it onto the terminal. Rows and columns
// count from 0; runs of cells continue on the next row at the right margin.
//
// Keyboard: a key source hands out (character, scan code) pairs; an extended key has
// character 0 and its scan code (59 F1, 72 Up, ...). Character -2: no key ready (no-wait
// read); -3: the input has ended.
//
// Console: the line-mode dialogue; keys come from the key source, characters go to the
// output stream (standard error in the program, a string in tests).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "editor/services.h"

namespace miro {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  char ch = ' ';
  uint8_t attr = 0x07;
};

struct Screen {
  std::array<Cell, kRows * kCols> cell{};
  int cur_row = 0, cur_col = 0;
  int cur_first = 6, cur_last = 7;  // cursor scan lines
  uint64_t generation = 0;          // raised by every change, for the drawing layer
  Cell& at(int row, int col) { return cell[size_t(row * kCols + col)]; }
  const Cell& at(int row, int col) const { return cell[size_t(row * kCols + col)]; }
  std::string row_text(int row) const;  // the 80 characters of a row
};

// Video services (page argument accepted and ignored: one page).
void CURGET(const Screen& s, int page, int& row, int& col, int& first, int& last);
void CURSET(Screen& s, int page, int row, int col);
void VIDRCA(const Screen& s, int page, char& ch, int& attr);
void VIDSCR(Screen& s, char direction, int lines, int top, int left, int bottom, int right,
            int attr);
void VIDREP(Screen& s, int attr, int count, int row, int col);
void VIDFIL(Screen& s, char ch, int attr, int count, int row, int col);
void VIDSTR(Screen& s, std::string_view text, int count, int row, int col);
void VIDSTA(Screen& s, std::string_view text, int attr, int count, int row, int col);
void VIDATR(Screen& s, int attr, int row, int col, int width, int height);
void VIDSAV(const Screen& s, std::vector<Cell>& buf, int row, int col, int width, int height);
void VIDRST(Screen& s, const std::vector<Cell>& buf, int row, int col, int width, int height);

struct Key {
  int ch = 0;
  int scan = 0;
};
constexpr int kNoKey = -2;
constexpr int kEndOfInput = -3;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // wait: block until a key comes; otherwise kNoKey when none is ready.
  virtual Key get(bool wait) = 0;
  virtual void flush() {}
  // True when the device shows typed characters itself (a terminal in line mode).
  virtual bool echoes() const { return false; }
  // True when a user at a terminal types the keys (a question may then be asked).
  virtual bool terminal() const { return false; }
};

// Keys from a text (tests and scripted sessions): each byte one key, LF given as CR;
// bytes 0 followed by a scan code byte make an extended key.
class ScriptKeys : public KeySource {
 public:
  explicit ScriptKeys(std::string_view text = {}) { push(text); }
  void push(std::string_view text);
  void push_key(Key k) { q_.push_back(k); }
  Key get(bool wait) override;
  void flush() override { q_.clear(); }
  bool terminal() const override { return as_terminal; }
  bool as_terminal = false;  // the script stands for a user at a terminal

 private:
  std::deque<Key> q_;
};

// Keys from a file descriptor (standard input): a terminal is used in its line mode, so the
// terminal echoes and edits; a pipe or file is read byte by byte.
class FdKeys : public KeySource {
 public:
  explicit FdKeys(int fd);
  Key get(bool wait) override;
  bool echoes() const override { return tty_; }
  bool terminal() const override { return tty_; }

 private:
  int fd_;
  bool tty_;
  std::string buf_;
  size_t pos_ = 0;
  bool eof_ = false;
  bool last_cr_ = false;
};

// A buffered output stream on a file descriptor (standard error in the program); the
// console flushes it before every read of the keyboard and at the end of the run.
class FdOut : public std::streambuf {
 public:
  explicit FdOut(int fd) : fd_(fd) { setp(buf_, buf_ + sizeof buf_); }
  ~FdOut() override { sync(); }

 protected:
  int overflow(int c) override;
  int sync() override;

 private:
  int fd_;
  char buf_[8192];
};

class Console {
 public:
  Console(KeySource& keys, std::ostream& out) : keys_(&keys), out_(&out) {}
  KeySource& keys() { return *keys_; }
  void set_keys(KeySource& k) { keys_ = &k; }
  void put(char c);
  void write(std::string_view s);
  bool at_line_start() const { return col_ == 0; }
  void mark_line_start() { col_ = 0; }
  void flush() { out_->flush(); }
  Screen screen;
  LOCKS locks;

 private:
  KeySource* keys_;
  std::ostream* out_;
  int col_ = 0;
};

// Keyboard input with the DOS choice of function by the letters wait/echo/break/flush.
void KBDGET(Console& con, char wait, char echo, char brk, char flush, int& ch, int& scan);
// Console output of one character ("N": direct output; any other letter: checked output).
void DOSCHO(Console& con, char check, char ch);

}  // namespace miro
