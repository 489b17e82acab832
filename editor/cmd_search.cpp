// Finding, locating and changing: F/FE, L/LO/LE, C/CH, and the wild-character forms LW and
// CW; the insertions A/AF and BE share the change grammar and live here too.
#include <algorithm>

#include "editor/cmd_common.h"
#include "editor/tabs.h"

namespace miro {

namespace {

// Replace and Wild remove the matched text and put the new text in its place; After and Before
// keep it and insert beside it. Wild alone matches by pattern.
enum class Mode { Replace, Wild, After, Before };

// Applies one change to a line; true when the line changed.
bool change_line(Editor& ed, std::string& line, const ChangeOps& ops, Mode mode,
                 const std::vector<WildPiece>& pcs) {
  const int S = ed.store.S();
  // The zone may end beyond the line size, so the smaller of the two limits the search.
  const int ze = std::min(ed.set.zone_end, S);
  int pos = ed.set.zone_start;
  int count = 0;
  bool changed = false;
  // at is a 1-based column. The whole rest of the line shifts, not just the zone, and the result
  // is brought back to S characters: text pushed past column S is lost, and a shorter line is
  // filled with blanks.
  auto splice = [&](int at, int remove, const std::string& ins) {
    std::string l = line.substr(0, size_t(at - 1)) + ins + line.substr(size_t(at - 1 + remove));
    l.resize(size_t(S), ' ');
    line = l;
    changed = true;
  };
  // An empty old text matches no particular place, so the new text goes in once at the start of
  // the zone, whatever occurrence was asked for.
  if (mode == Mode::Replace && ops.old_text.empty()) {
    splice(ed.set.zone_start, 0, ops.new_text);
    return true;
  }
  // Deleting blanks can go on without end, because splice adds new ones at the end of the line
  // while pos stays put. The guard bounds the passes.
  for (int guard = 0; pos <= ze && guard < 4 * kMaxLineSize; ++guard) {
    int m = 0, mlen = 0;
    if (mode == Mode::Wild) {
      int first = 0, last = 0;
      if (!WLDMAT(line, pos, ze, pcs, first, last)) break;
      m = first;
      // A pattern may match nothing, with last before first; the length is then 0.
      mlen = std::max(0, last - first + 1);
    } else {
      m = zone_find(ed, line, ops.old_text, pos);
      mlen = int(ops.old_text.size());
    }
    if (m == 0) break;
    ++count;
    // which is 0 to change each match, or k to change only the k-th and then stop.
    bool hit = ops.which == 0 || count == ops.which;
    if (hit) {
      switch (mode) {
        case Mode::Replace:
        case Mode::Wild:
          splice(m, mlen, ops.new_text);
          // Searching resumes behind the new text, so that is not changed again: a to aa on "aba"
          // gives "aaba", then "aabaa", and ends.
          pos = m + int(ops.new_text.size());
          // Without this extra column an empty match would be found again at the same place.
          if (mlen == 0) ++pos;
          break;
        case Mode::After:
          splice(m + mlen, 0, ops.new_text);
          pos = m + mlen + int(ops.new_text.size());
          break;
        case Mode::Before:
          splice(m, 0, ops.new_text);
          // The match now stands behind the insertion and must be skipped as well. Putting x
          // before b in "ab" gives "axb" and pos 4; otherwise the same b would be found again.
          pos = m + int(ops.new_text.size()) + mlen;
          break;
      }
      if (ops.which != 0) break;
    } else {
      // Counted matches do not overlap: "aaa" holds "aa" once.
      pos = m + std::max(mlen, 1);
    }
  }
  return changed;
}

void run_change(Editor& ed, int slot, Mode mode) {
  std::string opline;
  if (!slot_operand(ed, slot, opline)) {
    MSGOUT(ed, "NO DELIMITER!");
    return;
  }
  ChangeOps ops;
  std::string err = parse_change(opline, ops);
  if (!err.empty()) {
    MSGOUT(ed, err);
    return;
  }
  std::vector<WildPiece> pcs;
  if (mode == Mode::Wild) {
    // Wild characters have a meaning only in the old text, so a new text with them is refused
    // before any line is touched.
    if (has_wild(ed, ops.new_text)) {
      MSGOUT(ed, "ILLEGAL USE OF WILD CHARACTERS");
      return;
    }
    pcs = WLDPRS(ed, ops.old_text);
    if (pcs.empty()) {
      MSGOUT(ed, "NO DELIMITER!");
      return;
    }
  } else if (mode != Mode::Replace && (ops.old_text.empty() || ops.new_text.empty())) {
    MSGOUT(ed, "INVALID OPERAND");
    return;
  } else if (mode == Mode::Replace && int(ops.old_text.size()) > zone_width(ed)) {
    // A literal wider than the zone could not match on any line.
    MSGOUT(ed, "ILLOGICAL CHANGE WITH ZONE SETTINGS");
    return;
  }
  LineStore& st = ed.store;
  // The head holds no text, so a change given there starts on the first line; in an empty file
  // there is none to step to.
  if (st.current == kHead && !step_next(ed)) {
    MSGOUT(ed, "CANNOT FIND " + ops.old_text);
    stop_xy(ed);
    return;
  }
  bool any = false;
  for (int32_t i = 0; i < ops.lines; ++i) {
    std::string line = get_line(ed, st.current);
    if (change_line(ed, line, ops, mode, pcs)) {
      put_line(ed, st.current, line);
      any = true;
      if (ed.flg.verify_now) type_current(ed);
    }
    if (i + 1 >= ops.lines) break;
    if (!step_next(ed)) break;
  }
  // One changed line is enough for success. Running out of lines early gives no message by itself.
  if (!any) {
    MSGOUT(ed, "CANNOT FIND " + ops.old_text);
    stop_xy(ed);
  }
}

// Does the line hold `s` (a literal or a pattern) within the zone? Returns the column.
int find_in(Editor& ed, const std::string& line, const std::string& s, bool wild) {
  if (!wild) return zone_find(ed, line, s);
  std::vector<WildPiece> pcs = WLDPRS(ed, s);
  int first = 0, last = 0;
  if (!WLDMAT(line, ed.set.zone_start, std::min(ed.set.zone_end, ed.store.S()), pcs, first, last))
    return 0;
  return first;
}

void run_locate(Editor& ed, int slot, bool not_flag, bool wild) {
  std::string opline;
  if (!slot_operand(ed, slot, opline)) {
    MSGOUT(ed, "NO DELIMITER");
    return;
  }
  LocateOps ops;
  std::string err = parse_locate(opline, ops);
  if (!err.empty()) {
    MSGOUT(ed, err);
    return;
  }
  // With the flag set a line qualifies when nothing matches, which is defined here for one string
  // or for Or, where neither string may occur.
  if (not_flag && (ops.conj == Conj::And || ops.conj == Conj::Not)) {
    MSGOUT(ed, "ILLEGAL USE OF COMMAND");
    return;
  }
  // Patterns are exempt, since their length does not tell how many columns they match.
  if (!wild && int(ops.s1.size()) > zone_width(ed)) {
    MSGOUT(ed, "ILLOGICAL LOCATE WITH ZONE SETTINGS");
    return;
  }
  LineStore& st = ed.store;
  const LineId start = st.current;
  const int32_t start_count = ed.set.line_counter;
  int32_t found = 0;
  int32_t steps = 0;
  // The current line itself is not examined, so repeating the command goes on to the next match.
  for (LineId at = st.LNKNXT(st.current); at != kHead; at = st.LNKNXT(at)) {
    ++steps;
    std::string line = get_line(ed, at);
    int m = find_in(ed, line, ops.s1, wild);
    // The second string is tried only when the first is absent, so m is the column of the one that
    // was found.
    if (ops.conj == Conj::Or && m == 0) m = find_in(ed, line, ops.s2, wild);
    bool q = not_flag ? m == 0 : m > 0;
    if (q && ops.conj == Conj::And) q = find_in(ed, line, ops.s2, wild) > 0;
    if (q && ops.conj == Conj::Not) q = find_in(ed, line, ops.s2, wild) == 0;
    if (!q) continue;
    ++found;
    st.current = at;
    ed.set.line_counter = start_count + steps * ed.flg.direction;
    if (ed.flg.verify_now) type_current(ed);
    if (found >= ops.count) {
      // A line found for lacking the string has no match column, so column 1 is used.
      ed.set.found_column = not_flag ? 1 : m;
      renumber(ed);
      return;
    }
  }
  stop_xy(ed);
  if (found == 0) {
    MSGOUT(ed, "NOT FOUND");
    // In the full screen a search without any hit returns to where it began; in line mode it goes
    // on to the end of the file. With some hits, but fewer than asked for, both end there.
    if (ed.flg.fscmd || ed.flg.fsactive) {
      st.current = start;
      ed.set.line_counter = start_count;
      return;
    }
  }
  show_end_marker(ed);
  st.current = walk_end(ed);
  renumber(ed);
}

}  // namespace

void CMFIND(Editor& ed, bool differ) {
  const std::string& l = ed.cmd.line;
  // The operand begins in the column after the blank that follows the keyword, so that
  // leading blanks place its characters in their columns.
  size_t b = l.find_first_of(" ,", 1);
  bool has = b != std::string::npos && lnblnk(std::string_view(l).substr(b + 1)) > 0;
  std::string op;
  if (has) {
    // The line is remembered with its keyword, so a later F without operand cuts it at the same
    // blank and the columns agree. In "F   AB" the operand is "  AB", which puts A in column 3.
    ed.mem.text[kSlotF] = l.substr(0, 133);
    ed.mem.defined[kSlotF] = true;
    op = l.substr(b + 1, 133 - std::min<size_t>(133, b + 1));
  } else if (ed.mem.defined[kSlotF]) {
    const std::string& t = ed.mem.text[kSlotF];
    size_t bb = t.find_first_of(" ,", 1);
    op = bb == std::string::npos ? std::string() : t.substr(bb + 1);
  }
  if (lnblnk(op) == 0) {
    MSGOUT(ed, "EMPTY STRING");
    return;
  }
  op = padded(op, kMaxLineSize);
  if (tab_char_set(ed)) TABEXP(ed, op);
  int last = lnblnk(op);
  LineStore& st = ed.store;
  int32_t steps = 0;
  const int S = st.S();
  for (LineId at = st.LNKNXT(st.current); at != kHead; at = st.LNKNXT(at)) {
    ++steps;
    std::string line = get_line(ed, at);
    bool ok = true;
    for (int j = 1; j <= last && ok; ++j) {
      char o = op[size_t(j - 1)];
      // A blank in the operand accepts anything in its column. The other columns must all be
      // equal, or all be different when differ is set.
      if (o == ' ') continue;
      // Columns beyond the line size count as blank, so an operand character there fails an equal
      // test and passes a differ test.
      char c = j <= S ? line[size_t(j - 1)] : ' ';
      ok = differ ? c != o : c == o;
    }
    if (ok) {
      st.current = at;
      ed.set.line_counter += steps * ed.flg.direction;
      renumber(ed);
      if (ed.flg.verify_now) type_current(ed);
      return;
    }
  }
  MSGOUT(ed, "NOT FOUND");
  show_end_marker(ed);
  stop_xy(ed);
  st.current = walk_end(ed);
  renumber(ed);
}

// Each command names its own memory slot. Only CMLOCT passes its flag on.
void CMLOCT(Editor& ed, bool not_flag) { run_locate(ed, kSlotL, not_flag, false); }
void CMLOCW(Editor& ed, bool) { run_locate(ed, kSlotLW, false, true); }
void CMCHNG(Editor& ed, bool) { run_change(ed, kSlotC, Mode::Replace); }
void CMCHWL(Editor& ed, bool) { run_change(ed, kSlotCW, Mode::Wild); }
void CMAFTR(Editor& ed, bool) { run_change(ed, kSlotA, Mode::After); }
void CMBEFR(Editor& ed, bool) { run_change(ed, kSlotB, Mode::Before); }

MIRO_COMMAND(CMFIND);
MIRO_COMMAND(CMLOCT);
MIRO_COMMAND(CMLOCW);
MIRO_COMMAND(CMCHNG);
MIRO_COMMAND(CMCHWL);
MIRO_COMMAND(CMAFTR);
MIRO_COMMAND(CMBEFR);

}  // namespace miro
