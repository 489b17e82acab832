// The block (ST, EN) and what is done with it (DU, MO, RE, PU/EX), merging lines of another
// file (ME/GE) and the output file name (FN).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "editor/cmd_common.h"
#include "lib/format.h"

namespace miro {

namespace {

// PRSFNM: the word after the keyword as a file name; 0 none, 1 found, -1 illegal (more
// than one word).
int PRSFNM(const Editor& ed, std::string& name) {
  // operand_col gives a column counted from 1, with 0 for no operand, so the substring starts at c
  // - 1. The name is filled with the first word even when -1 is returned, so callers must look at
  // the result before using it.
  int c = operand_col(ed.cmd.line, kCmdLen);
  name.clear();
  if (c == 0) return 0;
  std::vector<std::string> w =
      words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
  if (w.empty()) return 0;
  name = w[0];
  return w.size() == 1 ? 1 : -1;
}

// The lines of the block in order; empty when it is not defined.
std::vector<LineId> block_lines(Editor& ed, bool& inside) {
  check_block(ed);
  inside = false;
  int32_t n = ed.store.BLKCNT(ed.blk.start, ed.blk.end, inside);
  std::vector<LineId> ids;
  if (n <= 0) return ids;
  // The walk stops only on reaching blk.end, so it relies on the positive count from BLKCNT to
  // show that the end can be reached from the start.
  for (LineId at = ed.blk.start;; at = ed.store.next(at)) {
    ids.push_back(at);
    if (at == ed.blk.end) break;
  }
  return ids;
}

// Inserts the copies after the current line and leaves the block ends on the original lines, which
// CMMOVE depends on when it removes them afterwards.
bool duplicate(Editor& ed, int32_t copies, bool report) {
  bool inside = false;
  std::vector<LineId> ids = block_lines(ed, inside);
  ed.blk.inside = inside;
  if (ids.empty()) {
    MSGOUT(ed, "BLOCK NOT DEFINED");
    return false;
  }
  if (inside) {
    MSGOUT(ed, "YOU ARE INSIDE THE BLOCK!");
    return false;
  }
  LineStore& st = ed.store;
  // The product is taken in 64 bits because it can pass the 32-bit range before it is compared:
  // 32767 copies of 70000 lines would be 2,293,690,000. Testing the total first means a refused
  // command inserts nothing.
  if (!st.room_for(int64_t(copies) * int64_t(ids.size()))) {
    MSGFMT(ed, "(' ** NOT DONE: THE TEXT WOULD GO PAST THE',I8,' LINES THE LINE STORE HOLDS')",
           kMaxLineId);
    JRNDROP(ed);
    return false;
  }
  std::vector<std::string> texts;
  for (LineId id : ids) texts.push_back(get_line(ed, id));
  const LineId keep = st.current;
  int32_t total = 0;
  // INSLIN makes the new line current, so each text lands below the one before and the copies keep
  // the block's order. Two copies of a 3-line block give total = 6.
  for (int32_t k = 0; k < copies; ++k)
    for (const std::string& t : texts) {
      st.INSLIN();
      put_line(ed, st.current, t);
      ++total;
    }
  // Back to the line the user was on; the copies lie directly below it.
  st.current = keep;
  if (report) MSGFMT(ed, "(I6,' LINES DUPLICATED')", total);
  return true;
}

void remove_block(Editor& ed, bool moving) {
  bool inside = false;
  std::vector<LineId> ids = block_lines(ed, inside);
  if (ids.empty()) {
    MSGOUT(ed, "BLOCK NOT DEFINED");
    return;
  }
  LineStore& st = ed.store;
  const LineId keep = st.current;
  // The end line is tested apart from `inside`: if the current line is the block's end it is
  // deleted too, and `keep` could not be restored.
  const bool was_end = keep == ed.blk.end;
  st.current = ed.blk.start;
  bool sc = false;
  st.DELLNS(int32_t(ids.size()), sc);
  LineId before = st.current;
  // The ids now name deleted lines, so the block becomes undefined; the count in the closing
  // message therefore comes from ids.
  ed.blk.start = ed.blk.end = 0;
  if (inside || was_end || moving) {
    LineId after = st.next(before);
    // The line after the block becomes current. If next() comes round to kHead, the block ended
    // the file and the line before it is used.
    st.current = after != kHead ? after : before;
    renumber(ed);
    if (ed.flg.verify_now && !moving) type_current(ed);
  } else {
    st.current = keep;
    renumber(ed);
  }
  MSGFMT(ed, moving ? "(I6,' LINES MOVED')" : "(I6,' LINES REMOVED')", int(ids.size()));
}

}  // namespace

void CMSTRT(Editor& ed, bool) {
  if (ed.store.current == kHead) {
    MSGOUT(ed, "YOU ARE AT THE TOP OF THE FILE!");
    return;
  }
  // Only the id is stored. Whether start and end form a block is decided when a command calls
  // block_lines.
  ed.blk.start = ed.store.current;
}

void CMEND(Editor& ed, bool) {
  if (ed.store.current == kHead) {
    MSGOUT(ed, "YOU ARE AT THE TOP OF THE FILE!");
    return;
  }
  ed.blk.end = ed.store.current;
}

void CMDUPL(Editor& ed, bool) {
  int32_t n = 1;
  int c = operand_col(ed.cmd.line);
  if (c) {
    std::vector<std::string> w = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
    // An operand that is no count, or one below 1 such as 0, is reported and one copy is still
    // made; only a count above 32767 stops the command.
    if (!w.empty() && (!parse_count(w[0], 32767, n) || n < 1)) {
      MSGOUT(ed, "INVALID COUNT");
      n = 1;
    } else if (n > 32767) {  // beyond the count field: refused, nothing duplicated
      MSGOUT(ed, "INVALID COUNT");
      MSGOUT(ed, " THE COUNT OF COPIES IS AT MOST 32767");
      JRNDROP(ed);
      return;
    }
  }
  duplicate(ed, n, true);
}

void CMREMV(Editor& ed, bool) { remove_block(ed, false); }

void CMMOVE(Editor& ed, bool) {
  check_block(ed);
  // A block moved to just after its own last line would not change place. The test against 0 keeps
  // an unset end from matching, so duplicate can report the undefined block.
  if (ed.store.current == ed.blk.end && ed.blk.end != 0) return;
  const LineId keep = ed.store.current;
  // Copying comes before removing, so a refused copy leaves the original lines untouched. The
  // store must for a moment have room for both.
  if (!duplicate(ed, 1, false)) return;
  remove_block(ed, true);
  ed.store.current = keep;
  renumber(ed);
}

void CMMERG(Editor& ed, bool) {
  if (ed.flg.replay) return;  // the journal holds the merged lines themselves
  BLOCK& b = ed.blk;
  const std::string& l = ed.cmd.line;
  int c = operand_col(l, kCmdLen);
  std::vector<std::string> w;
  if (c) w = words_of(std::string_view(l).substr(size_t(c - 1)));
  // A first word that is a range (digits and "-") is no file name.
  auto is_range = [](const std::string& s) {
    // "10-20" and "2024" count as ranges, while "-5" and "3d.txt" count as file names, since a
    // range must begin with a digit.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) {
      return std::isdigit(static_cast<unsigned char>(ch)) || ch == '-';
    }) && std::isdigit(static_cast<unsigned char>(s[0]));
  };
  size_t k = 0;
  // The name stays in the block state, so a later merge may give a range alone and read the same
  // file again.
  if (!w.empty() && !is_range(w[0])) {
    b.merge_name = w[0];
    b.merge_open = false;
    k = 1;
  }
  if (b.merge_name.empty()) {
    MSGOUT(ed, "NO FILE NAME PROVIDED!");
    return;
  }
  // The range: from[-to] or from to.
  std::string range;
  for (size_t i = k; i < w.size(); ++i) range += (i > k ? " " : "") + w[i];
  std::replace(range.begin(), range.end(), '-', ' ');
  std::vector<std::string> r = words_of(range);
  int32_t from = 1, to = 32767;
  bool ok = r.size() <= 2;
  if (ok && !r.empty()) ok = parse_count(r[0], -1, from);
  if (ok && r.size() == 2) ok = parse_count(r[1], -1, to);
  if (ok && range.find_first_not_of("0123456789 ") != std::string::npos) ok = false;
  if (!ok || from < 1 || to < from) {
    MSGOUT(ed, "INVALID RANGE");
    return;
  }
  if (!b.merge_open && !file_exists(b.merge_name)) {
    MSGOUT(ed, "FILE DOES NOT EXIST");
    b.merge_name.clear();
    return;
  }
  BFBLK blk;
  int h = -1, st = 0;
  BFOPEN(h, b.merge_name, blk, kBfWordsLarge, st);
  if (st != 0) {
    MSGFMT(ed, "('UNABLE TO OPEN FILE, STATUS =',I5)", st);
    b.merge_open = false;
    return;
  }
  b.merge_open = true;
  blk.max_line = kMaxTextLine;
  const int S = ed.store.S();
  std::string var(size_t(kMaxLineSize), ' '), whole;
  int32_t lineno = 0, count = 0;
  auto next_line = [&]() {
    int len = 0;
    BFRDLN(h, var, len, blk, st, &whole);
    if (st == -4) {
      MSGFMT(ed, "(' LINE',I7,' OF THE FILE IS LONGER THAN',I6,' CHARACTERS: THE MERGE ENDS THERE')",
             lineno + 1, kMaxTextLine);
      return false;
    }
    if (st > 0 || st == -3) return false;
    // Status -1 with bytes read is a last line without a line end and still counts; with no bytes
    // it is the end of the file.
    if (st == -1 && blk.last_bytes == 0) return false;
    ++lineno;
    return true;
  };
  bool have = true;
  // Leaves line number `from` in `whole`, ready for insertion. As from is at least 1, at least one
  // read is tried.
  while (lineno < from && (have = next_line())) {
  }
  if (!have) {
    MSGOUT(ed, "START GREATER THAN THE NUMBER OF LINES IN THE FILE!");
    MSGFMT(ed, "('LINES IN FILE:',I7,'  START REQUESTED:',I8)", lineno, from);
    BFCLOS(h, blk, st);
    return;
  }
  LineStore& ls = ed.store;
  for (;;) {
    if (!ls.room_for(1)) {
      MSGFMT(ed, "(' ** MERGE STOPPED: THE LINE STORE HOLDS',I8,' LINES')", kMaxLineId);
      break;
    }
    std::string text = padded(std::string_view(whole).substr(0, std::min<size_t>(whole.size(), size_t(S))), size_t(S));
    // Taken before INSLIN moves the current line, because the journal entry names the line that
    // the new one follows.
    LineId after = ls.current;
    ls.INSLIN();
    put_line(ed, ls.current, text);
    ed.set.line_counter += 1;
    journal_rc(ed, 'I', after, text);
    ++count;
    if (lineno >= to || !next_line()) break;
  }
  BFCLOS(h, blk, st);
  MSGFMT(ed, "(I6,' LINES READ FROM ',A)", count, b.merge_name);
}

void CMPUT(Editor& ed, bool) {
  if (ed.flg.replay) return;
  BLOCK& b = ed.blk;
  const std::string& l = ed.cmd.line;
  size_t kw = 0;
  while (kw < l.size() && std::isalpha(static_cast<unsigned char>(l[kw]))) ++kw;
  // An R among the keyword's letters replaces the file's contents; without it the block is
  // appended.
  const bool rewrite = l.substr(0, kw).find('R') != std::string::npos;
  bool inside = false;
  std::vector<LineId> ids = block_lines(ed, inside);
  if (ids.empty()) {
    MSGOUT(ed, "BLOCK NOT DEFINED");
    return;
  }
  std::string name;
  if (PRSFNM(ed, name) > 0) {
    b.put_name = name;
    b.put_named = true;
  }
  if (!b.put_named || b.put_name.empty()) {
    MSGOUT(ed, "NO FILE NAME SPECIFIED");
    return;
  }
  if (!file_exists(b.put_name)) MSGOUT(ed, "NEW FILE");
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (rewrite ? O_TRUNC : O_APPEND);
  int fd = ::open(b.put_name.c_str(), flags, 0666);
  if (fd < 0) {
    MSGOUT(ed, "CANNOT OPEN OR CREATE " + b.put_name);
    MSGFMT(ed, "(I5)", dos_status(errno));
    return;
  }
  std::string out;
  int32_t count = 0;
  for (LineId id : ids) {
    std::string t = get_line(ed, id);
    if (t.compare(0, 5, "EOF..") == 0) {
      out += "\x1a\n";  // the end-of-file mark of a DOS text file stands for the record
      continue;
    }
    int last = lnblnk(t);
    // Trailing blanks are dropped, and a wholly blank line is written as a single space.
    out += last == 0 ? std::string(" ") : t.substr(0, size_t(last));
    out += '\n';
    ++count;
  }
  int st = 0, n = 0;
  DOSWRT(fd, out.data(), int(out.size()), st, n);
  // The file is closed whatever the write gave, and a failing close counts as a failed write
  // because some errors show up only there.
  int cst = ::close(fd) == 0 ? 0 : dos_status(errno);
  if (st != 0 || n != int(out.size()) || cst != 0) {
    MSGOUT(ed, "** Unable to Write to File " + b.put_name);
    return;
  }
  MSGFMT(ed, "(I6,' LINES WRITTEN TO ',A)", count, b.put_name);
}

void CMFNAM(Editor& ed, bool) {
  std::string name;
  int st = PRSFNM(ed, name);
  if (st < 0) {
    MSGOUT(ed, "ILLEGAL FN COMMAND");
    return;
  }
  if (st == 0) {
    MSGOUT(ed, ed.fil.output);
    return;
  }
  // Only the name is stored here; the file is neither opened nor created.
  ed.fil.output = name;
  MSGOUT(ed, file_exists(name) ? "OLD FILE" : "NEW FILE");
}

MIRO_COMMAND(CMSTRT);
MIRO_COMMAND(CMEND);
MIRO_COMMAND(CMDUPL);
MIRO_COMMAND(CMREMV);
MIRO_COMMAND(CMMOVE);
MIRO_COMMAND(CMMERG);
MIRO_COMMAND(CMPUT);
MIRO_COMMAND(CMFNAM);

}  // namespace miro
