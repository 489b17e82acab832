// Line-mode commands that create, delete and change lines: I/IN and input mode, R, DE, O,
// AL, CU/SP, CR/CD/CM/CS and TR, with the continuation of typed lines.
#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "editor/journal.h"
#include "editor/tabs.h"

namespace miro {

namespace {

// The text of the command line after the first blank that follows the keyword, up to
// column `last`.
std::string text_after_keyword(const Editor& ed, int last) {
  // Only the first blank after the keyword is dropped. "IN  ABC" gives " ABC", so further blanks
  // count as indentation of the text.
  const std::string& l = ed.cmd.line;
  size_t i = 0;
  while (i < l.size() && std::isalpha(static_cast<unsigned char>(l[i]))) ++i;
  size_t b = l.find(' ', i);
  if (b == std::string::npos || int(b) + 1 >= last) return {};
  return l.substr(b + 1, size_t(last) - b - 1);
}

// Reads one more line for a command (command file, journal or keyboard); false at the end
// of the input, which in replay is the end of the recovery.
bool read_more(Editor& ed, std::string& line, std::string_view prompt) {
  int n = RDLINE(ed, line, prompt);
  if (n < 0) {
    if (ed.flg.replay) {
      note_read_at_end(ed);
      RCVEND(ed);
    }
    return false;
  }
  // Blank fill to the command length lets callers compare and index fixed columns, as is_end_mark
  // does, however short the line was. Even a line that was read can end the input, when
  // replay_read_ended says so.
  line.resize(kCmdLen, ' ');
  return !replay_read_ended(ed, line);
}

void insert_after_current(Editor& ed, std::string_view text) {
  // INSLIN leaves the new line current, which is why the text is stored under `store.current`
  // afterwards.
  ed.store.INSLIN();
  put_line(ed, ed.store.current, text);
  ed.set.line_counter += ed.flg.direction;
}

bool is_end_mark(const std::string& l) {
  // Only columns 1 to 6 count: "$$$" followed by three blanks ends input, while "$$$ABC" is
  // ordinary text.
  return l.compare(0, 3, "$$$") == 0 && l.compare(3, 3, "   ") == 0;
}

}  // namespace

// Completes the buffer with continuation lines while its last non-blank character is the
// continuation character; `journal` writes each line read to the journal. False when the
// input ended.
bool CONTLN(Editor& ed, std::string& buf, bool journal) {
  const char cc = ed.tab.cont_char;
  // A blank continuation character switches continuation off.
  if (cc == ' ') return true;
  const int S = ed.store.S();
  buf.resize(std::max<size_t>(buf.size(), size_t(kMaxLineSize)), ' ');
  for (;;) {
    int last = lnblnk(buf);
    if (last == 0 || last >= 133 || buf[size_t(last - 1)] != cc) return true;
    std::string more;
    if (!read_more(ed, more, "C>")) return false;
    if (journal) JRNWRT(ed, more);
    // The new text starts on the continuation character's own column and the rest up to S is
    // overwritten. With "-" as that character, "ABC-" followed by "DEF" becomes "ABCDEF".
    for (int c = last; c <= S; ++c) {
      size_t k = size_t(c - last);
      buf[size_t(c - 1)] = k < more.size() ? more[k] : ' ';
    }
  }
}

void CMINPT(Editor& ed, bool) {
  LineStore& st = ed.store;
  const int S = st.S();
  std::string text = text_after_keyword(ed, kCmdLen);
  // Text after the keyword inserts that single line and ends the command. Without text, input mode
  // runs until the end mark or the end of the input.
  if (lnblnk(text) > 0) {
    std::string buf = padded(text, kMaxLineSize);
    if (!CONTLN(ed, buf, true)) return;
    if (!convert_input(ed, buf)) return;
    insert_after_current(ed, buf);
    return;
  }
  // Input mode. The journal holds every line as it was inserted (after continuation and
  // conversion), so the replay inserts it as it stands.
  const std::string prompt = ed.tab.free_format ? "F>" : "I>";
  for (;;) {
    std::string line;
    if (!read_more(ed, line, prompt)) return;
    if (ed.flg.replay) {
      // In replay the whole line must be "$$$", which is what the live branch writes when input
      // mode ends.
      if (lnblnk(line) == 3 && line.compare(0, 3, "$$$") == 0) return;
      std::string whole = replay_record(ed, line);
      insert_after_current(ed, whole.substr(0, std::min(whole.size(), size_t(S))));
      continue;
    }
    // Tested before continuation, so "$$$" typed as a continuation line is text. The mark is
    // journaled so that replay leaves input mode at the same place.
    if (is_end_mark(line)) {
      JRNWRT(ed, "$$$");
      return;
    }
    std::string buf = padded(line, kMaxLineSize);
    // Continuation lines are not journaled here because the completed line is written below.
    // Journaling both would make replay insert the pieces as extra lines.
    if (!CONTLN(ed, buf, false)) return;
    // A line that fails conversion is neither journaled nor inserted, and the prompt comes again.
    if (!convert_input(ed, buf)) continue;
    JRNWRT(ed, buf.substr(0, size_t(S)));
    insert_after_current(ed, buf);
  }
}

void CMREPL(Editor& ed, bool) {
  LineStore& st = ed.store;
  const int S = st.S();
  std::string buf = padded(text_after_keyword(ed, 133), kMaxLineSize);
  if (!CONTLN(ed, buf, true)) return;
  bool kept_in_error = false;
  if (!convert_input(ed, buf, &kept_in_error)) return;
  if (st.current == kHead) {
    insert_after_current(ed, buf);
    if (kept_in_error) journal_rc(ed, 'I', kHead, buf.substr(0, size_t(S)));
  } else {
    put_line(ed, st.current, buf);
    if (kept_in_error) journal_rc(ed, 'R', st.current, buf.substr(0, size_t(S)));
  }
  if (ed.flg.verify_now) type_current(ed);
}

void CMDELT(Editor& ed, bool) {
  LineStore& st = ed.store;
  if (ed.flg.reverse) {
    MSGOUT(ed, "(-DE)  CURRENTLY ILLEGAL COMMAND");
    stop_xy(ed);
    return;
  }
  int32_t n = 1;
  int c = operand_col(ed.cmd.line);
  if (c) {
    std::vector<std::string> w = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
    // The operand is checked before the position, so a bad count is reported even at the head. "*"
    // stands for 32767 lines.
    if (w.empty() || !parse_count(w[0], 32767, n) || n < 1) {
      MSGOUT(ed, "INVALID OPERAND");
      stop_xy(ed);
      return;
    }
  }
  if (st.current == kHead) {
    MSGOUT(ed, "CANNOT DELETE LINE 0");
    stop_xy(ed);
    return;
  }
  std::vector<LineId> gone;
  // The ids are collected while the lines are still linked, since the walk needs their `next`. The
  // marks must be dropped before DELLNS removes the lines.
  for (LineId at = st.current; at != kHead && int32_t(gone.size()) < n; at = st.next(at))
    gone.push_back(at);
  drop_block_marks(ed, gone);
  bool short_count = false;
  st.DELLNS(n, short_count);
  LineId before = st.current;
  LineId after = st.next(before);
  if (after != kHead) {
    st.current = after;  // the line counter still counts the first line deleted
  } else {
    ed.set.line_counter = std::max(0, ed.set.line_counter - 1);
    if (before == kHead) ed.set.line_counter = 0;
  }
  // Also true for an emptied file, where the head follows itself; type_current then types nothing
  // and only the marker appears.
  bool at_last = st.next(st.current) == kHead;
  if (ed.flg.verify_now) {
    type_current(ed);
    if (at_last) MSGOUT(ed, "EOT..");
  }
  if (at_last) stop_xy(ed);
}

void CMOVLY(Editor& ed, bool) {
  LineStore& st = ed.store;
  // Two characters are dropped for the keyword, so column 1 of the template is column 3 of the
  // command line.
  std::string tpl = padded(std::string_view(ed.cmd.line).substr(2), kMaxLineSize);
  if (!CONTLN(ed, tpl, true)) return;
  if (tab_char_set(ed)) TABEXP(ed, tpl);
  // The head is tested only after continuation, so the continuation lines are read and journaled
  // even when there is no line to overlay.
  if (st.current == kHead) return;
  std::string line = get_line(ed, st.current);
  // A blank in the template keeps the character below it, so an overlay cannot blank out a column.
  for (int c = 1; c <= st.S(); ++c)
    if (tpl[size_t(c - 1)] != ' ') line[size_t(c - 1)] = tpl[size_t(c - 1)];
  put_line(ed, st.current, line);
  if (ed.flg.verify_now) type_current(ed);
}

// Applies an AL template to a line: "#" blank, "@" delete, "%" insert, other characters
// replace; template columns stay under the columns of the line as it was typed.
std::string apply_template(std::string_view line, std::string_view tpl, int S) {
  // `j` walks template and line together while `out` grows at its own pace. Template " @#X" on
  // "ABCDEF" keeps A, deletes B, blanks C and puts X for D, giving "A XEF".
  std::string out;
  int tl = std::min(lnblnk(tpl), 133);
  int j = 1;
  auto orig = [&](int c) { return c <= int(line.size()) ? line[size_t(c - 1)] : ' '; };
  while (j <= tl && j <= S) {
    char t = tpl[size_t(j - 1)];
    if (t == '%') {
      char nx = j < int(tpl.size()) ? tpl[size_t(j)] : ' ';
      // A run of "%" inserts as many blanks as it is long and keeps the columns under it: "%%" on
      // "AB" gives two blanks and then "AB".
      if (nx == ' ' || nx == '%') {
        int k = j;
        while (k <= tl && tpl[size_t(k - 1)] == '%') ++k;
        out.append(size_t(k - j), ' ');
        for (int c = j; c < k && c <= S; ++c) out += orig(c);
        j = k;
        continue;
      }
      size_t close = tpl.find(nx, size_t(j + 1));
      if (close == std::string_view::npos) {  // no closing delimiter: nothing more
        for (int c = j; c <= tl && c <= S; ++c) out += orig(c);
        j = tl + 1;
        continue;
      }
      // The inserted text goes in front of the columns that its own notation covers, and those are
      // copied after it. "%'XY'" on "ABCDEFG" adds "XY", then A to E, and goes on at column 6,
      // giving "XYABCDEFG".
      out += std::string(tpl.substr(size_t(j + 1), close - size_t(j + 1)));
      int k = int(close) + 2;  // the column after the closing delimiter
      for (int c = j; c < k && c <= S; ++c) out += orig(c);
      j = k;
      continue;
    }
    if (t == '#') out += ' ';
    else if (t == '@') {
    } else if (t == ' ') out += orig(j);
    else out += t;
    ++j;
  }
  for (int c = j; c <= S; ++c) out += orig(c);
  // Insertions push text off the right end, where it is lost; deletions leave blanks there.
  out.resize(size_t(S), ' ');
  return out;
}

void CMALTR(Editor& ed, bool) {
  LineStore& st = ed.store;
  const std::string& l = ed.cmd.line;
  if (l.substr(1, 4).find('?') != std::string::npos) {
    MSGOUT(ed, " # = BLANK, @ = DELETE, %'XXX' = INSERT");
    return;
  }
  int32_t n = 1;
  int c = operand_col(l);
  if (c) {
    std::vector<std::string> w = words_of(std::string_view(l).substr(size_t(c - 1)));
    // An unusable count means 1 here, where CMDELT refuses the command.
    if (w.empty() || !parse_count(w[0], 32767, n) || n < 1) n = 1;
  }
  if (st.current == kHead && !step_next(ed)) return;
  const int S = st.S();
  for (int32_t i = 0; i < n; ++i) {
    std::string line = get_line(ed, st.current);
    int last = lnblnk(line);
    // The line is typed in rows of kCols up to its last non-blank. A blank line still gives one
    // empty row before the template is read.
    for (int p = 0; p < std::max(last, 1); p += kCols)
      MSGOUT(ed, line.substr(size_t(p), size_t(std::min(kCols, std::max(last - p, 0)))));
    std::string tpl;
    if (!read_more(ed, tpl, "")) return;
    JRNWRT(ed, tpl);
    std::string res = apply_template(line, tpl, S);
    put_line(ed, st.current, res);
    if (ed.flg.verify_now) type_current(ed);
    if (i + 1 >= n) break;
    if (!step_next(ed)) {
      if (ed.flg.verify_now) show_end_marker(ed);
      break;
    }
  }
}

void CMCUSP(Editor& ed, bool cut) {
  LineStore& st = ed.store;
  const std::string& l = ed.cmd.line;
  if (ed.flg.reverse) {
    MSGOUT(ed, "(-CU/-SP) NOT CURRENTLY LEGAL");
    return;
  }
  int c = operand_col(l);
  if (c == 0) {
    MSGOUT(ed, "ILLEGAL CUT/SPLICE COMMAND");
    return;
  }
  int32_t col = 0;
  std::string str;
  size_t rest;
  char first = l[size_t(c - 1)];
  // A digit or sign means a column number, so such a character cannot serve as the string
  // delimiter.
  if (std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-') {
    size_t e = l.find_first_of(" ,", size_t(c - 1));
    std::string w = l.substr(size_t(c - 1), e == std::string::npos ? std::string::npos : e - size_t(c - 1));
    if (!parse_count(w, -1, col) || col < 1) {
      MSGOUT(ed, "INVALID COLUMN");
      return;
    }
    rest = e == std::string::npos ? l.size() : e;
  } else {
    size_t e = l.find(first, size_t(c));
    int last = lnblnk(l);
    // Without a closing delimiter the string runs to the last non-blank. "CU /AB/ 2" gives the
    // string "AB" and two lines.
    if (e == std::string::npos) e = size_t(last);
    str = l.substr(size_t(c), e - size_t(c));
    if (str.empty()) {
      MSGOUT(ed, "NO DELIMITER");
      return;
    }
    rest = std::min(l.size(), e + 1);
  }
  int32_t n = 1;
  std::vector<std::string> w = words_of(std::string_view(l).substr(rest));
  if (!w.empty() && (!parse_count(w[0], 32767, n) || n < 1)) {
    MSGOUT(ed, "INVALID LINES");
    return;
  }
  if (st.current == kHead) {
    LineId nx = st.next(kHead);
    if (nx == kHead) return;
    st.current = nx;
    // Reversed commands were refused above, so the counter can step by a plain 1.
    ed.set.line_counter += 1;
  }
  const int S = st.S();
  for (int32_t i = 0; i < n; ++i) {
    std::string line = get_line(ed, st.current);
    int at = col;
    if (!str.empty()) {
      int m = zone_find(ed, line, str);
      if (m == 0) {
        MSGOUT(ed, "CANNOT FIND -" + str + "-");
        stop_xy(ed);
        return;
      }
      // `at` is the first column of the part cut off. Finding "CD" in "ABCDEF" gives 3 + 2 = 5, so
      // the cut leaves "ABCD" and "EF".
      at = m + int(str.size());
    }
    // At S + 1 the head is the whole line and the tail is empty; anything larger would put substr
    // out of range.
    at = std::min(at, S + 1);
    if (cut) {
      std::string tail = line.substr(size_t(at - 1));
      std::string head = line.substr(0, size_t(at - 1));
      put_line(ed, st.current, head);
      if (ed.flg.verify_now) type_current(ed);
      // The tail becomes the current line, so the next repetition goes on with the following
      // original line and not with the tail again.
      insert_after_current(ed, tail);
      if (ed.flg.verify_now) type_current(ed);
    } else {
      LineId nx = st.next(st.current);
      if (nx == kHead) {
        MSGOUT(ed, "CANNOT SPLICE - AT BOTTOM OF FILE");
        stop_xy(ed);
        return;
      }
      std::string other = get_line(ed, nx);
      std::string joined = line.substr(0, size_t(at - 1)) + other;
      drop_block_marks(ed, {nx});
      LineId keep = st.current;
      // DELLNS works from the current line, so the absorbed line is made current for the call and
      // the kept one restored. The number of the kept line does not change, so the counter is left
      // alone. A joined text longer than S is cut by put_line.
      st.current = nx;
      bool sc = false;
      st.DELLNS(1, sc);
      st.current = keep;
      put_line(ed, keep, joined);
      if (ed.flg.verify_now) type_current(ed);
    }
    if (i + 1 >= n) break;
    LineId nx = st.next(st.current);
    if (nx == kHead) {
      if (ed.flg.verify_now) show_end_marker(ed);
      stop_xy(ed);
      break;
    }
    st.current = nx;
    ed.set.line_counter += 1;
  }
}

void CMCOLM(Editor& ed, bool) {
  LineStore& st = ed.store;
  const int S = st.S();
  const std::string& l = ed.cmd.line;
  const char kind = l[1];  // R, D, M or S
  const char* illegal = "ILLEGAL CD/CR/CM/CS COMMAND";
  int c = operand_col(l);
  if (c == 0) {
    MSGOUT(ed, illegal);
    return;
  }
  // The range: c1[-c2], the "-" also with blanks around it.
  size_t p = size_t(c - 1);
  auto skip = [&]() {
    while (p < l.size() && (l[p] == ' ' || l[p] == ',')) ++p;
  };
  auto word = [&]() {
    // A word also stops at "-", so "5-10" splits into its two columns, and a first column with a
    // sign in front yields an empty word and is refused.
    size_t e = p;
    while (e < l.size() && l[e] != ' ' && l[e] != ',' && l[e] != '-') ++e;
    std::string w = l.substr(p, e - p);
    p = e;
    return w;
  };
  int32_t c1 = 0, c2 = 0;
  if (!parse_count(word(), -1, c1)) {
    MSGOUT(ed, "INVALID COLUMN");
    return;
  }
  // A range without "-" is a single column.
  c2 = c1;
  skip();
  if (p < l.size() && l[p] == '-') {
    ++p;
    skip();
    if (!parse_count(word(), -1, c2)) {
      MSGOUT(ed, "INVALID COLUMN");
      return;
    }
  }
  if (c1 < 1 || c2 > S || c2 < c1) {
    MSGOUT(ed, "INVALID COLUMN");
    return;
  }
  skip();
  int32_t target = 0;
  char fill = ' ';
  if (kind != 'R') {
    if (p >= l.size() || lnblnk(std::string_view(l).substr(p)) == 0) {
      MSGOUT(ed, illegal);
      return;
    }
    if (kind == 'S') {
      // Quotes allow a blank or comma as the fill character. Without them the first character of
      // the word is used and the rest of the word is skipped.
      if ((l[p] == '\'' || l[p] == '"') && p + 2 < l.size() && l[p + 2] == l[p]) {
        fill = l[p + 1];
        p += 3;
      } else {
        fill = l[p];
        while (p < l.size() && l[p] != ' ' && l[p] != ',') ++p;
      }
    } else {
      // The target may not lie inside the range itself. A "*" becomes -1 and is refused too.
      if (!parse_count(word(), -1, target) || target < 1 || target > S ||
          (target >= c1 && target <= c2)) {
        MSGOUT(ed, "INVALID COLUMN");
        return;
      }
    }
  }
  int32_t n = 1;
  std::vector<std::string> w = words_of(std::string_view(l).substr(std::min(p, l.size())));
  if (w.size() > 1 || (!w.empty() && (!parse_count(w[0], 32767, n) || n < 1))) {
    MSGOUT(ed, illegal);
    return;
  }
  if (st.current == kHead && !step_next(ed)) return;
  const int width = c2 - c1 + 1;
  for (int32_t i = 0; i < n; ++i) {
    // The work buffer is wider than a stored line may be, so text can shift within it; put_line
    // cuts it to S at the end.
    std::string line = padded(get_line(ed, st.current), kMaxLineSize);
    std::string block = line.substr(size_t(c1 - 1), size_t(width));
    switch (kind) {
      case 'R':
        line.erase(size_t(c1 - 1), size_t(width));
        break;
      case 'D':
        // The copy is inserted in front of the target column and pushes the rest to the right;
        // nothing is overwritten.
        line.insert(size_t(target - 1), block);
        break;
      case 'M': {
        line.erase(size_t(c1 - 1), size_t(width));
        // The target counts columns before the erase, so one to the right of the range moves left
        // by `width`. Moving 2-3 to 6 in "ABCDEFG" leaves "ADEFG", `t` is 4 and the result is
        // "ADEBCFG", with the block in front of the F that stood in column 6.
        int t = target > c2 ? target - width : target;
        line.insert(size_t(t - 1), block);
        break;
      }
      case 'S':
        for (int k = c1; k <= c2; ++k) line[size_t(k - 1)] = fill;
        break;
    }
    line.resize(size_t(kMaxLineSize), ' ');
    put_line(ed, st.current, line);
    if (ed.flg.verify_now) type_current(ed);
    if (i + 1 >= n) break;
    if (!step_next(ed)) break;
  }
}

void CMTRNC(Editor& ed, bool) {
  LineStore& st = ed.store;
  const int S = st.S();
  int c = operand_col(ed.cmd.line);
  std::vector<std::string> w;
  if (c) w = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
  int32_t col = 0, n = 1;
  // `col` is the last column kept. S itself is refused because nothing would be left to blank. "TR
  // 10 3" blanks columns 11 to S on three lines.
  if (w.empty() || w.size() > 2 || !parse_count(w[0], -1, col) || col < 1 || col >= S ||
      (w.size() == 2 && (!parse_count(w[1], 32767, n) || n < 1))) {
    MSGOUT(ed, "INVALID TRUNCATE COMMAND");
    return;
  }
  if (st.current == kHead && !step_next(ed)) return;
  for (int32_t i = 0; i < n; ++i) {
    std::string line = get_line(ed, st.current);
    for (int k = col + 1; k <= S; ++k) line[size_t(k - 1)] = ' ';
    put_line(ed, st.current, line);
    if (i + 1 >= n) break;
    // Running out of lines is no error: the lines already truncated stay so, and the marker is
    // typed only when verification is on.
    if (!step_next(ed)) {
      if (ed.flg.verify_now) show_end_marker(ed);
      break;
    }
  }
}

MIRO_COMMAND(CMINPT);
MIRO_COMMAND(CMREPL);
MIRO_COMMAND(CMDELT);
MIRO_COMMAND(CMOVLY);
MIRO_COMMAND(CMALTR);
MIRO_COMMAND(CMCUSP);
MIRO_COMMAND(CMCOLM);
MIRO_COMMAND(CMTRNC);

}  // namespace miro
