// Line-mode commands that move the current line and type lines, and the settings they
// honour: T, B, N/D, U, G, PL, TY/P, CL, LN, SC, V, Z, DW.
#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "lib/format.h"

namespace miro {

namespace {

// The operand word after the keyword, upper-cased ("" when none).
std::string first_word(const Editor& ed) {
  // operand_col gives a 1-based column, with 0 for no operand, so c - 1 is the string index of the
  // operand's first character.
  int c = operand_col(ed.cmd.line);
  if (c == 0) return {};
  std::vector<std::string> w = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
  return w.empty() ? std::string() : w[0];
}

// The line count of N and U: 1 when none is given or it is not a number; false, with the
// message, when it is below 1.
bool line_count(Editor& ed, int32_t& n) {
  n = 1;
  std::string w = first_word(ed);
  if (!w.empty() && !parse_count(w, 32767, n)) n = 1;
  if (n < 1) {
    MSGOUT(ed, "INVALID LINES");
    return false;
  }
  return true;
}

std::string upper(std::string s) {
  // toupper is undefined for negative values, so each character passes through unsigned char
  // first.
  for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void CMTOP(Editor& ed, bool) {
  ed.store.current = kHead;
  ed.set.line_counter = 0;
  if (ed.flg.verify_now) MSGOUT(ed, "TOF..");
}

void CMBOTM(Editor& ed, bool) {
  LineStore& st = ed.store;
  // The lines form a ring through kHead, so the line before the head is the last one; in an empty
  // file this stays on the head.
  st.current = st.LNKPRV(kHead);
  renumber(ed);
  if (ed.flg.verify_now) {
    type_current(ed);
    show_end_marker(ed);
  }
}

void CMNEXT(Editor& ed, bool) {
  LineStore& st = ed.store;
  int32_t n;
  if (!line_count(ed, n)) return;
  for (int32_t i = 0; i < n; ++i) {
    if (!step_next(ed)) {
      // Only an N that cannot move at all ends a running X or Y string. N 5 with two lines left
      // moves as far as it can and lets the string go on.
      if (i == 0) stop_xy(ed);
      break;
    }
  }
  if (ed.flg.verify_now) {
    type_current(ed);
    if (st.LNKNXT(st.current) == kHead) show_end_marker(ed);
  }
}

void CMUP(Editor& ed, bool) {
  LineStore& st = ed.store;
  int c = operand_col(ed.cmd.line);
  char first = c ? ed.cmd.line[size_t(c - 1)] : ' ';
  // A count when the integer scanner takes the operand word, else a delimited string.
  int32_t probe = 0;
  // U 3 is a count and U /ab/ a string. The delimiter is simply the first operand character, so U
  // XAB searches for AB.
  if (c == 0 || parse_count(first_word(ed), 32767, probe)) {
    int32_t n;
    if (!line_count(ed, n)) return;
    // The test for kHead keeps a large count from running round the ring to the other end of the
    // file.
    for (int32_t i = 0; i < n && st.current != kHead; ++i) {
      st.current = st.LNKPRV(st.current);
      ed.set.line_counter -= ed.flg.direction;
    }
    if (st.current == kHead) {
      stop_xy(ed);
      ed.set.line_counter = 0;
    }
    if (ed.flg.verify_now) {
      if (st.current == kHead) show_top_marker(ed);
      else type_current(ed);
    }
    return;
  }
  // U /string/: backwards from the line before the current one.
  const std::string& l = ed.cmd.line;
  char d = first;
  int last = lnblnk(l);
  // c is the delimiter's 1-based column and therefore the index of the character after it. In "U
  // /ab/" c is 3 and e is 5, which gives "ab". Without the closing delimiter, e becomes the last
  // non-blank column and the result is the same.
  size_t e = l.find(d, size_t(c));
  if (e == std::string::npos || int(e) >= last) e = size_t(last);
  std::string s = l.substr(size_t(c), e - size_t(c));
  if (s.empty()) {
    MSGOUT(ed, "NO DELIMITER");
    return;
  }
  int32_t steps = 0;
  // The search ends at the head without wrapping, and the current line is set only on a match, so
  // a failed U leaves the position as it was.
  for (LineId at = st.LNKPRV(st.current); at != kHead; at = st.LNKPRV(at)) {
    ++steps;
    if (zone_find(ed, get_line(ed, at), s) > 0) {
      st.current = at;
      ed.set.line_counter -= steps * ed.flg.direction;
      renumber(ed);
      if (ed.flg.verify_now) type_current(ed);
      return;
    }
  }
  MSGOUT(ed, "NOT FOUND");
  stop_xy(ed);
}

void CMGOTO(Editor& ed, bool) {
  LineStore& st = ed.store;
  std::string w = first_word(ed);
  if (w.empty()) {
    MSGOUT(ed, "NO LINE NUMBER REQUESTED");
    return;
  }
  int32_t n = 0;
  if (!parse_count(w, -1, n) || n < 1) {
    MSGOUT(ed, "INVALID LINE NUMBER");
    return;
  }
  LineId at = kHead;
  int32_t c = 0;
  while (c < n && st.next(at) != kHead) {
    at = st.next(at);
    ++c;
  }
  st.current = at;
  ed.set.line_counter = c;
  if (ed.flg.verify_now) {
    type_current(ed);
    if (at != kHead && st.next(at) == kHead) MSGOUT(ed, "EOT..");
    // Here the file is empty, because n is at least 1 and the walk would otherwise have left the
    // head.
    if (at == kHead) MSGOUT(ed, "EOT..");
  }
}

void CMPLIN(Editor& ed, bool) {
  // The number is worked out from the store and not taken from line_counter.
  int32_t n = line_number(ed, ed.store.current);
  MSGFMT(ed, "(I8)", n);
}

void CMTYPE(Editor& ed, bool) {
  LineStore& st = ed.store;
  std::string w = upper(first_word(ed));
  // T A types from the top with its own numbering and leaves the current line where it was.
  if (w == "A") {
    int32_t num = 0;
    for (LineId at = st.next(kHead); at != kHead && num < 32766; at = st.next(at))
      TYPLIN(ed, get_line(ed, at), ++num);
    return;
  }
  int32_t n = 1;
  if (!w.empty() && !parse_count(w, 32766, n)) n = 1;
  if (n < 1) n = 1;
  if (st.current == kHead) {
    if (ed.flg.reverse) {
      MSGOUT(ed, "TOF..");
      return;
    }
    if (!step_next(ed)) {
      show_end_marker(ed);
      return;
    }
  }
  for (int32_t i = 0;; ++i) {
    type_current(ed);
    if (i + 1 >= n) break;
    if (!step_next(ed)) {
      show_end_marker(ed);
      break;
    }
  }
}

void CMCSCL(Editor& ed, bool) {
  int S = ed.store.S();
  std::string tens(size_t(S), ' '), ones;
  // The tens digit stands at every tenth column and is taken modulo 10, so column 100 shows 0 and
  // column 110 shows 1.
  for (int c = 10; c <= S; c += 10) tens[size_t(c - 1)] = char('0' + (c / 10) % 10);
  for (int c = 1; c <= S; ++c) ones += char('0' + c % 10);
  std::string pre = ed.set.line_numbers ? std::string(8, ' ') : std::string();
  tens.resize(size_t(lnblnk(tens)));
  MSGOUT(ed, pre + tens);
  MSGOUT(ed, pre + ones);
}

void CMLNUM(Editor& ed, bool) {
  // The search starts after the two keyword columns, and anything without OFF, including a bare
  // LN, turns numbering on.
  bool off = upper(ed.cmd.line.substr(2, 20)).find("OFF") != std::string::npos;
  ed.set.line_numbers = !off;
  if (!off) ed.set.line_counter = line_number(ed, ed.store.current);
}

void CMSHCC(Editor& ed, bool) {
  std::string w = upper(first_word(ed));
  if (w == "ON") ed.flg.ctltext = true;
  else if (w == "OFF") ed.flg.ctltext = false;
  else MSGOUT(ed, "ILLEGAL CONTROL CHARACTERS COMMAND");
}

void CMVRFY(Editor& ed, bool) {
  std::string w = upper(ed.cmd.line.substr(1, 20));
  // Only the lasting option changes; verify_now, which the moving commands test, is not touched
  // here.
  ed.flg.verify = w.find("OFF") == std::string::npos;
}

// The zone and the special characters: "=Z" and "Z" without operand.
void ZONSHW(Editor& ed, bool) {
  MSGFMT(ed, "(I3,'-',I3,'   SINGLE WILD CHARACTER = ',A1,'   MULTIPLE WILD CHARACTER = ',A1)",
         ed.set.zone_start, ed.set.zone_end, std::string(1, ed.set.wild_single),
         std::string(1, ed.set.wild_multi));
}

void CMZONE(Editor& ed, bool) {
  int c = operand_col(ed.cmd.line);
  if (c == 0) {
    ZONSHW(ed, false);
    return;
  }
  std::string t = ed.cmd.line.substr(size_t(c - 1));
  // With the dash turned into a blank, "10-20" and "10 20" both give two words.
  std::replace(t.begin(), t.end(), '-', ' ');
  std::vector<std::string> w = words_of(t);
  int32_t a = 0, b = 0;
  bool ok = !w.empty() && w.size() <= 2 && parse_count(w[0], -1, a);
  if (ok) {
    // A single number makes a zone of one column: Z 7 means 7 to 7.
    b = a;
    if (w.size() == 2) ok = parse_count(w[1], -1, b);
  }
  int S = ed.store.S();
  // The zone must satisfy 1 <= a <= b <= S. It is stored only after this test, so a refused Z
  // keeps the old zone.
  if (!ok || a < 1 || b < a || b > S || a > S) {
    MSGOUT(ed, "INVALID ZONE");
    return;
  }
  ed.set.zone_start = a;
  ed.set.zone_end = b;
}

void CMDEFW(Editor& ed, bool) {
  SEPTAB& sep = ed.sep;
  WLDMAP(sep, 1, "", 1, 0);
  WLDMAP(sep, 3, "", 1, 0);
  int n = 0;
  std::vector<FIELD> f;
  GETFLD(sep, ed.cmd.line, 1, std::min<int>(133, kCmdLen), 3, n, f);
  bool bad = false;
  // Field 0 is the keyword. Field 1 sets the single wild character and a later field the multiple
  // one; each must be exactly one character long.
  for (int i = 1; i < n && !bad; ++i) {
    if (f[size_t(i)].length != 1) {
      bad = true;
      break;
    }
    char ch = ed.cmd.line[size_t(f[size_t(i)].start - 1)];
    if (i == 1) ed.set.wild_single = ch;
    else ed.set.wild_multi = ch;
  }
  if (bad) MSGOUT(ed, "ILLEGAL DEFINE WILD CHARACTERS COMMAND");
  // The characters in force are shown after an error too.
  MSGOUT(ed, std::string("SINGLE WILD CHARACTER = ") + ed.set.wild_single +
                 "   MULTIPLE WILD CHARACTER = " + ed.set.wild_multi);
  // An error only leaves the loop and does not return, so this call on the shared separator table
  // is reached on both paths.
  WLDSET(sep, 0, {}, 0, 0);
}

MIRO_COMMAND(CMTOP);
MIRO_COMMAND(CMBOTM);
MIRO_COMMAND(CMNEXT);
MIRO_COMMAND(CMUP);
MIRO_COMMAND(CMGOTO);
MIRO_COMMAND(CMPLIN);
MIRO_COMMAND(CMTYPE);
MIRO_COMMAND(CMCSCL);
MIRO_COMMAND(CMLNUM);
MIRO_COMMAND(CMSHCC);
MIRO_COMMAND(CMVRFY);
MIRO_COMMAND(ZONSHW);
MIRO_COMMAND(CMZONE);
MIRO_COMMAND(CMDEFW);

}  // namespace miro
