// Helpers shared by the line-mode commands.
#include "editor/cmd_common.h"

#include <algorithm>
#include <cctype>

#include "lib/format.h"

namespace miro {

// The line id reaches GETLIN only through `store.access`, so it has to be set first. The resize
// forces exactly S characters, blank-filled, which lets callers index columns 1 to S of the result
// without a length check.
std::string get_line(Editor& ed, LineId id) {
  std::string t;
  ed.store.access = id;
  ed.store.GETLIN(t);
  t.resize(size_t(ed.store.S()), ' ');
  return t;
}

// Text longer than S is cut and shorter text is blank-filled, so callers can hand over a wider
// work buffer as it stands. Like get_line, this leaves `store.access` set to `id`.
void put_line(Editor& ed, LineId id, std::string_view text) {
  ed.store.access = id;
  ed.store.PUTLIN(padded(text.substr(0, std::min(text.size(), size_t(ed.store.S()))),
                         size_t(ed.store.S())));
}

static bool is_ctl(char c) {
  // The unsigned cast matters where char is signed: bytes from 128 up would be negative there and
  // pass the `< 32` test.
  unsigned char u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// Splits the text up to its last non-blank into pieces of the display length. With a length of 80
// and 200 used columns the pieces start at 0, 80 and 160 and hold 80, 80 and 40 characters. Piece
// 0 skips the end test, so a blank line still types something.
void TYPLIN(Editor& ed, std::string_view text, int32_t number) {
  int dl = std::clamp(ed.tab.display_length, 1, 133);
  int pieces = std::clamp(ed.tab.display_pieces, 1, 9);
  int last = lnblnk(text);
  bool numbered = ed.set.line_numbers;
  for (int piece = 0; piece < pieces; ++piece) {
    int from = piece * dl;
    if (piece > 0 && from >= last) break;
    int n = std::max(0, std::min(dl, last - from));
    std::string t(text.substr(size_t(std::min<int>(from, int(text.size()))), size_t(n)));
    std::string under;
    bool any_ctl = false;
    if (ed.flg.ctltext) {
      under.assign(t.size(), ' ');
      // Each control character becomes "^" with its letter in the same column of the second row:
      // code 1 gives "A" (1 + 64). Code 30 would give "^" itself, hence "~", and 127 lies outside
      // the +64 scheme, hence "?".
      for (size_t i = 0; i < t.size(); ++i) {
        if (!is_ctl(t[i])) continue;
        any_ctl = true;
        unsigned char u = static_cast<unsigned char>(t[i]);
        under[i] = u == 30 ? '~' : u == 127 ? '?' : char(u + 64);
        t[i] = '^';
      }
    }
    if (numbered) {
      if (t.empty()) MSGFMT(ed, "(I6,':')", number);
      else MSGFMT(ed, "(I6,': ',A)", number, t);
    } else {
      MSGOUT(ed, t.empty() ? std::string(" ^") : t);
    }
    // I6 plus ": " takes 8 columns, so the second row gets 8 blanks in front to stay under the
    // marked characters. It is typed only for a piece that holds a control character.
    if (any_ctl) {
      under.resize(size_t(lnblnk(under)));
      MSGOUT(ed, (numbered ? std::string(8, ' ') : std::string()) + under);
    }
  }
}

void type_current(Editor& ed) {
  if (ed.store.current == kHead) return;
  TYPLIN(ed, get_line(ed, ed.store.current), ed.set.line_counter);
}

void show_end_marker(Editor& ed) { MSGOUT(ed, ed.flg.reverse ? "TOF.." : "EOT.."); }
void show_top_marker(Editor& ed) { MSGOUT(ed, ed.flg.reverse ? "EOT.." : "TOF.."); }

// The chain closes on itself through kHead, so the line before the head is the last one, and an
// empty file yields kHead. walk_end takes LNKPRV instead, which follows the direction of the walk.
LineId last_line(Editor& ed) { return ed.store.prev(kHead); }
LineId walk_end(Editor& ed) { return ed.store.LNKPRV(kHead); }

// The end test comes before any assignment, so a failed step leaves both the current line and the
// counter alone. The counter moves by `flg.direction` to keep pace with a reversed walk.
bool step_next(Editor& ed) {
  LineId nx = ed.store.LNKNXT(ed.store.current);
  if (nx == kHead) return false;
  ed.store.current = nx;
  ed.set.line_counter += ed.flg.direction;
  return true;
}

// Walks with `next`, not LNKNXT, so the number counts from the top of the file even while
// reversed. 0 means either the head or an id that is not in the chain. The cost grows with the
// position of the line.
int32_t line_number(Editor& ed, LineId id) {
  if (id == kHead) return 0;
  int32_t c = 0;
  for (LineId at = ed.store.next(kHead); at != kHead; at = ed.store.next(at)) {
    ++c;
    if (at == id) return c;
  }
  return 0;
}

void renumber(Editor& ed) {
  // During replay the counter keeps its stepped value and the walk from the head is skipped.
  if (ed.flg.replay) return;
  ed.set.line_counter = line_number(ed, ed.store.current);
}

bool linked(Editor& ed, LineId id) {
  if (id == kHead) return true;
  // The range test turns away impossible ids without a walk. An id inside the range may still
  // belong to an unlinked line, so the walk has to decide.
  if (id < kHead || id >= ed.store.next_id) return false;
  for (LineId at = ed.store.next(kHead); at != kHead; at = ed.store.next(at))
    if (at == id) return true;
  return false;
}

// The scan starts at column 2, so column 1 belongs to the keyword whatever it holds. In "DE 5" the
// keyword ends at the blank in column 3 and the result is 4.
int operand_col(std::string_view line, int limit) {
  int n = std::min<int>(limit, int(line.size()));
  int i = 2;
  while (i <= n && line[size_t(i - 1)] != ' ' && line[size_t(i - 1)] != ',') ++i;
  while (i <= n && (line[size_t(i - 1)] == ' ' || line[size_t(i - 1)] == ',')) ++i;
  return i <= n ? i : 0;
}

// Runs of separators collapse, so "5,,7" gives two words and no empty one.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> w;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && (text[p] == ' ' || text[p] == ',')) ++p;
    size_t e = p;
    while (e < text.size() && text[e] != ' ' && text[e] != ',') ++e;
    if (e > p) w.emplace_back(text.substr(p, e - p));
    p = e;
  }
  return w;
}

// `value` is written only on success, so callers can preload a default. A caller that does not
// accept "*" passes -1 as `star` and lets its own `< 1` test reject it.
bool parse_count(std::string_view w, int32_t star, int32_t& value) {
  if (w == "*") {
    value = star;
    return true;
  }
  if (w.empty()) return false;
  int err = 0;
  int32_t v = INTVAL(w, 1, int(w.size()), err);
  if (err) return false;
  value = v;
  return true;
}

bool slot_operand(Editor& ed, int slot, std::string& opline) {
  const std::string& l = ed.cmd.line;
  if (operand_col(l) > 0) {
    // The whole line is stored, keyword included, so operand_col finds the operand in the same way
    // when the slot is used again.
    ed.mem.text[size_t(slot)] = l.substr(0, 133);
    ed.mem.defined[size_t(slot)] = true;
    opline = l;
    return true;
  }
  if (!ed.mem.defined[size_t(slot)]) return false;
  opline = padded(ed.mem.text[size_t(slot)], kCmdLen);
  return true;
}

std::string parse_change(std::string_view opline, ChangeOps& ops) {
  int c = operand_col(opline);
  if (c == 0) return "NO DELIMITER!";
  std::string_view l = opline.substr(0, std::min<size_t>(opline.size(), size_t(kCmdLen)));
  int last = lnblnk(l);
  size_t p = size_t(c - 1);
  char d = l[p];
  size_t d2 = l.find(d, p + 1);
  if (d2 == std::string_view::npos) return "INVALID OPERAND";
  ops.old_text = std::string(l.substr(p + 1, d2 - p - 1));
  ops.lines = 1;
  ops.which = 1;
  size_t d3 = l.find(d, d2 + 1);
  if (d3 == std::string_view::npos || int(d3) >= last) {
    // Without a third delimiter the new text runs to the last non-blank.
    size_t end = size_t(last);
    // "C /AB/" has nothing after its second delimiter, so the new text is empty, which is
    // accepted.
    ops.new_text = end > d2 + 1 ? std::string(l.substr(d2 + 1, end - d2 - 1)) : std::string();
    return {};
  }
  ops.new_text = std::string(l.substr(d2 + 1, d3 - d2 - 1));
  std::vector<std::string> w = words_of(l.substr(d3 + 1, size_t(last) - d3 - 1));
  if (w.size() > 2) return "INVALID OPERAND";
  if (!w.empty()) {
    if (!parse_count(w[0], 32767, ops.lines) || ops.lines < 1) return "INVALID OPERAND";
  }
  if (w.size() > 1) {
    if (w[1] == "*") ops.which = 0;
    else if (!parse_count(w[1], 0, ops.which) || ops.which < 1) return "INVALID OPERAND";
  }
  // This matters when the delimiter is a digit: in "C 1A1B1 21" the word 21 is a good count but
  // contains the delimiter "1", so the operand is refused.
  for (const auto& x : w)
    if (x.find(d) != std::string::npos) return "INVALID OPERAND";
  return {};
}

std::string parse_locate(std::string_view opline, LocateOps& ops) {
  int c = operand_col(opline);
  if (c == 0) return "NO DELIMITER";
  std::string_view l = opline.substr(0, std::min<size_t>(opline.size(), size_t(kCmdLen)));
  int last = lnblnk(l);
  size_t p = size_t(c - 1);
  char d = l[p];
  size_t d2 = l.find(d, p + 1);
  ops.conj = Conj::None;
  ops.count = 1;
  // The closing delimiter may be left out: "L /ABC" searches for "ABC" up to the last non-blank,
  // with count 1.
  if (d2 == std::string_view::npos || int(d2) >= last) {
    size_t end = d2 == std::string_view::npos ? size_t(last) : d2;
    ops.s1 = end > p + 1 ? std::string(l.substr(p + 1, end - p - 1)) : std::string();
    if (ops.s1.empty()) return "NO DELIMITER";
    return {};
  }
  ops.s1 = std::string(l.substr(p + 1, d2 - p - 1));
  if (ops.s1.empty()) return "NO DELIMITER";
  // After s1 there must be either no further delimiter or two. "L /A/ 5" has none, so 5 is the
  // count; "L /A/ OR /B/ 3" has two, giving Or, s2 "B" and count 3. A lone third delimiter is
  // refused.
  size_t d3 = l.find(d, d2 + 1);
  size_t rest = d2 + 1;
  if (d3 != std::string_view::npos && int(d3) < last) {
    size_t d4 = l.find(d, d3 + 1);
    if (d4 == std::string_view::npos) return "ILLEGAL USE OF DELIMITERS";
    std::vector<std::string> w = words_of(l.substr(d2 + 1, d3 - d2 - 1));
    if (w.size() != 1) return "ILLEGAL USE OF DELIMITERS";
    std::string word = w[0];
    for (auto& ch : word) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (word == "OR") ops.conj = Conj::Or;
    else if (word == "AND") ops.conj = Conj::And;
    else if (word == "NOT") ops.conj = Conj::Not;
    else return "ILLEGAL USE OF DELIMITERS";
    ops.s2 = std::string(l.substr(d3 + 1, d4 - d3 - 1));
    if (ops.s2.empty()) return "NO DELIMITER";
    rest = d4 + 1;
  } else if (d3 != std::string_view::npos) {
    return "ILLEGAL USE OF DELIMITERS";
  }
  std::vector<std::string> w =
      rest < size_t(last) ? words_of(l.substr(rest, size_t(last) - rest)) : std::vector<std::string>{};
  if (!w.empty()) {
    int32_t v = 1;
    // Unlike parse_change, an unusable count is no error here and falls back to 1.
    if (!parse_count(w[0], 32767, v) || v < 1) v = 1;
    ops.count = v;
  }
  return {};
}

int zone_width(const Editor& ed) { return ed.set.zone_end - ed.set.zone_start + 1; }

// `from` can only move the start to the right of the zone start, and a match must fit wholly
// inside the zone. The result is a column of the full line: with the zone starting at 5, a hit at
// offset 2 returns 7. An empty string matches at the start column, even one past the end.
int zone_find(const Editor& ed, std::string_view line, std::string_view s, int from) {
  int zs = std::max(ed.set.zone_start, from > 0 ? from : 1);
  int ze = std::min<int>(ed.set.zone_end, int(line.size()));
  if (s.empty()) return zs <= ze + 1 ? zs : 0;
  if (ze - zs + 1 < int(s.size())) return 0;
  std::string_view region = line.substr(size_t(zs - 1), size_t(ze - zs + 1));
  size_t p = region.find(s);
  return p == std::string_view::npos ? 0 : zs + int(p);
}

bool has_wild(const Editor& ed, std::string_view s) {
  return s.find(ed.set.wild_single) != std::string_view::npos ||
         s.find(ed.set.wild_multi) != std::string_view::npos;
}

std::vector<WildPiece> WLDPRS(const Editor& ed, std::string_view pattern, int max_pieces) {
  std::vector<WildPiece> out;
  for (char c : pattern) {
    // At the piece limit a literal that is already open may still grow, but the first character
    // that needs another piece ends the parse and the rest of the pattern is dropped.
    if ((int)out.size() >= max_pieces && !(c != ed.set.wild_single && c != ed.set.wild_multi &&
                                           !out.empty() && out.back().kind == 0))
      break;
    if (c == ed.set.wild_multi) {
      // Adjacent multiple wilds merge into one piece, while each single wild keeps its own because
      // each stands for one character.
      if (out.empty() || out.back().kind != 2) out.push_back({2, {}});
    } else if (c == ed.set.wild_single) {
      out.push_back({1, {}});
    } else {
      if (out.empty() || out.back().kind != 0) out.push_back({0, {}});
      out.back().text += c;
    }
  }
  return out;
}

// Matches pieces[i..] from position pos (0-based into text); returns the end (exclusive) or
// -1.
static int match_rest(std::string_view text, size_t pos, const std::vector<WildPiece>& pcs,
                      size_t i) {
  for (; i < pcs.size(); ++i) {
    const WildPiece& p = pcs[i];
    if (p.kind == 0) {
      // `pos` stays at or below text.size() throughout, which substr requires.
      if (text.substr(pos, p.text.size()) != p.text) return -1;
      pos += p.text.size();
    } else if (p.kind == 1) {
      if (pos >= text.size()) return -1;
      ++pos;
    } else {
      if (i + 1 == pcs.size()) return int(text.size());
      // The shortest run up to the next literal piece found.
      size_t j = i + 1;
      size_t singles = 0;
      while (j < pcs.size() && pcs[j].kind != 0) {
        if (pcs[j].kind == 1) ++singles;
        ++j;
      }
      if (j == pcs.size()) {  // only wild pieces follow: they take what is left
        if (pos + singles > text.size()) return -1;
        return int(text.size());
      }
      // Room for the single wilds is reserved before the literal. For multiple, single, "C" on
      // "ABC", the search starts at 1 and finds 2, so `pos` becomes 1; the single then takes "B"
      // and the literal matches.
      size_t q = text.find(pcs[j].text, pos + singles);
      if (q == std::string_view::npos) return -1;
      pos = q - singles;
    }
  }
  return int(pos);
}

bool WLDMAT(std::string_view full, int from, int to, const std::vector<WildPiece>& pcs,
            int& first, int& last) {
  if (pcs.empty() || from < 1 || to < from || from > int(full.size())) return false;
  to = std::min<int>(to, int(full.size()));
  std::string_view text = full.substr(size_t(from - 1), size_t(to - from + 1));
  // Quick rejection: if the longest literal is nowhere in the range, no starting point can match.
  const WildPiece* longest = nullptr;
  for (const auto& p : pcs)
    if (p.kind == 0 && (!longest || p.text.size() > longest->text.size())) longest = &p;
  if (longest && text.find(longest->text) == std::string_view::npos) return false;
  size_t s = 0;
  for (int trial = 0; trial < 80 && s <= text.size(); ++trial) {
    size_t start = s;
    // A leading literal jumps straight to its next occurrence. A leading multiple wild starts at
    // the first column, so one trial decides it.
    if (pcs[0].kind == 0) {
      size_t q = text.find(pcs[0].text, s);
      if (q == std::string_view::npos) return false;
      start = q;
    } else if (pcs[0].kind == 2) {
      start = 0;
    }
    int end = match_rest(text, start, pcs, 0);
    if (end >= 0) {
      // Turns the 0-based start and exclusive end into inclusive columns: `from` 1, start 2 and
      // end 5 give 3 to 5.
      first = from + int(start);
      last = from + end - 1;
      return true;
    }
    if (pcs[0].kind == 2) return false;
    s = start + 1;
  }
  return false;
}

void check_block(Editor& ed) {
  BLOCK& b = ed.blk;
  // 0 means no mark. The head is tested separately because linked() accepts it, yet it cannot
  // carry a mark. One bad mark clears both.
  if ((b.start && !linked(ed, b.start)) || (b.end && !linked(ed, b.end)) ||
      b.start == kHead || b.end == kHead) {
    b.start = b.end = 0;
  }
}

void drop_block_marks(Editor& ed, const std::vector<LineId>& ids) {
  for (LineId id : ids)
    if (id != 0 && (id == ed.blk.start || id == ed.blk.end)) {
      ed.blk.start = ed.blk.end = 0;
      return;
    }
}

void journal_rc(Editor& ed, char letter, LineId id, std::string_view text) {
  std::string rec = "RC ";
  rec += letter;
  std::string num = std::to_string(id);
  // The id is right-aligned in six columns, so letter R with id 42 gives "RC R    42"; a longer id
  // widens the field.
  if (num.size() < 6) num.insert(0, 6 - num.size(), ' ');
  rec += num;
  if (letter == 'I' || letter == 'R') {
    rec += ' ';
    rec += std::string(text.substr(0, size_t(lnblnk(text))));
  }
  JRNWRT(ed, rec);
}

}  // namespace miro
