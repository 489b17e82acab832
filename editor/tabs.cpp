// Tab stops, tab types, free-format input and data justify.
#include "editor/tabs.h"

#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "lib/format.h"

namespace miro {

// One-based start columns, ascending, shared by the default tab type and free-format input.
const std::vector<int>& default_layout_starts() {
  static const std::vector<int> s{1, 3, 9, 17, 25, 33, 41, 49, 57, 65, 73};
  return s;
}

// Turns start columns into fields numbered from 1 and a table from column to field, whose entry 0
// stays 0. Starts 10 and 20 with S = 80 become 1, 10, 20, 81, and columns 10 to 19 map to field 2.
// The lists come by value, so a caller may pass t.types itself.
void build_tab_type(TABTYPE& t, std::vector<int> starts, std::vector<int> types, int S) {
  starts.erase(std::remove_if(starts.begin(), starts.end(), [S](int c) { return c < 1 || c > S; }),
               starts.end());
  if (starts.empty() || starts.front() != 1) {
    starts.insert(starts.begin(), 1);
    // Keeps the given types with their fields when a field at column 1 is put in front.
    if (!types.empty()) types.insert(types.begin(), 1);
  }
  // The end mark S + 1 closes the last field, so there is one field fewer than entries in starts.
  // Types are cut or filled up with 2 to that number.
  starts.push_back(S + 1);
  types.resize(starts.size() - 1, 2);
  t.starts = starts;
  t.types = types;
  t.field_of_col.assign(size_t(S + 1), 0);
  for (size_t i = 0; i + 1 < starts.size(); ++i)
    for (int c = starts[i]; c < starts[i + 1] && c <= S; ++c) t.field_of_col[size_t(c)] = int(i + 1);
}

void TABSET(Editor& ed, bool) {
  const int S = ed.store.S();
  TABTYPE& own = ed.tab.type[1];
  build_tab_type(own, ed.tab.stops, own.types, S);
  TABTYPE& dflt = ed.tab.type[2];
  // The default layout depends on S alone, and its end mark tells whether it was built for the
  // present S.
  if (dflt.starts.empty() || dflt.starts.back() != S + 1) {
    std::vector<int> types(default_layout_starts().size(), 2);
    types[0] = 1;
    build_tab_type(dflt, default_layout_starts(), types, S);
  }
}

// Letters count in either case; 0 means no known type. The cast is needed because toupper is
// undefined for negative char values.
int TABTYP(char c) {
  switch (std::toupper(static_cast<unsigned char>(c))) {
    case 'T': return 1;
    case 'A': return 2;
    case 'N': return 3;
    default: return 0;
  }
}

bool tab_char_set(const Editor& ed) { return ed.tab.tab_char != ' '; }

// Moves the text after each tab character to the next stop. On too many tabs it returns false, and
// buf keeps what was placed up to then.
bool TABEXP(Editor& ed, std::string& buf) {
  const char tc = ed.tab.tab_char;
  if (buf.size() < size_t(kMaxLineSize)) buf.resize(size_t(kMaxLineSize), ' ');
  if (buf.find(tc) == std::string::npos) return true;
  std::string copy = buf;
  std::fill(buf.begin(), buf.end(), ' ');
  int last = lnblnk(copy);
  size_t out = 0;  // 0-based output position
  const std::vector<int>& stops = ed.tab.stops;
  for (int i = 0; i < last; ++i) {
    char c = copy[size_t(i)];
    if (c == tc) {
      // Looks for a stop strictly right of the present column, so a tab typed on a stop goes on to
      // the next one. With stops 10 and 20, a tab after one character leads to column 10. The
      // search relies on ascending stops, which CMTABS enforces.
      auto it = std::upper_bound(stops.begin(), stops.end(), int(out) + 1);
      if (it == stops.end()) {
        MSGOUT(ed, "TOO MANY TABS");
        return false;
      }
      out = size_t(*it - 1);
      continue;
    }
    // Characters past the buffer are dropped but still move the column.
    if (out < buf.size()) buf[out] = c;
    ++out;
  }
  return true;
}

// Places the values of a typed line into the tab fields. Unlike TABEXP, true here means an error:
// a value too long or one too many. Even then buf receives whatever was placed.
bool FRELIN(Editor& ed, std::string& buf) {
  if (buf.size() < size_t(kMaxLineSize)) buf.resize(size_t(kMaxLineSize), ' ');
  const std::vector<int>& stops = ed.tab.stops;
  if (!ed.tab.tabs_set || stops.empty()) {
    MSGOUT(ed, "TABS NOT DEFINED");
    return false;
  }
  const int S = ed.store.S();
  constexpr int kRecEnd = 80;
  // Fields from the stops, the end mark S + 1 counting as a stop; the last field ends at the
  // end of the record.
  std::vector<int> st = stops;
  // With the default stops and S = 80 the fields are 1-2, 3-8, 9-16 and so on up to 73-80. With S
  // = 72 the stop 73 is already the end mark.
  if (st.back() != S + 1) st.push_back(S + 1);
  struct Fld {
    int first, last;
  };
  std::vector<Fld> fld;
  for (size_t j = 0; j + 1 < st.size(); ++j) {
    if (st[j] > kRecEnd) break;
    fld.push_back({st[j], std::min(st[j + 1] - 1, kRecEnd)});
  }
  if (!fld.empty()) fld.back().last = kRecEnd;
  const int nstops = int(st.size());
  std::string out(size_t(kMaxLineSize), ' ');
  bool err = false;
  // A line from a command file keeps what fits of a value in error. In replay the journal
  // carries the line so placed as a record of its own, so nothing is placed here.
  const bool partial = ed.flg.cmdfile && !ed.flg.replay;

  int n = 0;
  std::vector<FIELD> v;
  GETFLD(ed.sep, buf, 1, kCmdLen, 20, n, v);
  // nstops includes the end mark, so this lets one value more than there are fields pass; the
  // search for a free field below catches that one.
  if (n > nstops) {
    MSGOUT(ed, "TOO MANY INPUT FIELDS");
    err = true;
    n = nstops;
  }
  auto text_of = [&](const FIELD& f) { return buf.substr(size_t(f.start - 1), size_t(f.length)); };
  // A value closed by separator code 3 goes to the left edge of its field, any other to the right
  // edge.
  auto left_end = [](const FIELD& f) { return f.kind == kTermSep && f.code == 3; };
  auto place = [&](const std::string& t, int col) {
    for (size_t i = 0; i < t.size() && col - 1 + int(i) < kRecEnd; ++i) out[size_t(col - 1) + i] = t[i];
  };
  // Each later value takes the first field that starts beyond this column, so a long quoted value
  // uses up all the fields it touches.
  int used_end = 0;  // last column of the field used before
  for (int i = 0; i < n; ++i) {
    const FIELD& f = v[size_t(i)];
    std::string t = text_of(f);
    int len = int(t.size());
    if (i == 0) {
      if (fld.empty()) break;
      const Fld& f1 = fld[0];
      if (!f.quoted) {
        if (len > f1.last - f1.first + 1) {
          MSGOUT(ed, "OUTPUT FIELD 1 OVERFLOW");
          err = true;
          if (partial) place(t.substr(0, size_t(f1.last - f1.first + 1)), f1.first);
        } else {
          place(t, left_end(f) ? f1.first : f1.last - len + 1);
        }
        // Set after an overflow too, so the values that follow keep their own fields.
        used_end = f1.last;
      } else {
        if (len > kRecEnd) {
          MSGOUT(ed, "OUTPUT RECORD OVERFLOW");
          err = true;
          if (partial) place(t.substr(0, size_t(kRecEnd)), 1);
          break;
        }
        if (left_end(f)) {
          place(t, 1);
          used_end = len;
        } else {
          // Finds the first field whose end leaves room for the whole value counted from column 1.
          // With the default stops, 5 quoted characters pass field 1 (ending at 2) and end at
          // column 8, filling 4 to 8. The next value then starts its search beyond 8.
          size_t k = 0;
          while (k < fld.size() && fld[k].last < len) ++k;
          if (k == fld.size()) k = fld.size() - 1;
          place(t, fld[k].last - len + 1);
          used_end = fld[k].last;
        }
      }
      continue;
    }
    size_t k = 0;
    while (k < fld.size() && fld[k].first <= used_end) ++k;
    if (k == fld.size()) {
      MSGOUT(ed, "TOO MANY INPUT FIELDS");
      err = true;
      break;
    }
    const Fld& fk = fld[k];
    int width = fk.last - fk.first + 1;
    // An empty value skips its field and leaves it blank.
    if (len == 0) {
      used_end = fk.last;
      continue;
    }
    if (!f.quoted) {
      if (len > width) {
        MSGOUT(ed, kor::fline("('OUTPUT FIELD',I4,' OVERFLOW')", {int(k + 1)}));
        err = true;
        if (partial) place(t.substr(0, size_t(width)), fk.first);
      } else {
        place(t, left_end(f) ? fk.first : fk.last - len + 1);
      }
      used_end = fk.last;
      continue;
    }
    // A quoted value may run over later fields but not past column 80. Since the last field ends
    // there, the search below finds an end that is far enough.
    if (len > kRecEnd - fk.first + 1) {
      MSGOUT(ed, "OUTPUT RECORD OVERFLOW");
      err = true;
      if (partial) place(t.substr(0, size_t(kRecEnd - fk.first + 1)), fk.first);
      break;
    }
    if (left_end(f)) {
      place(t, fk.first);
      used_end = fk.first + len - 1;
    } else {
      // With the default stops, 12 characters starting from field 3 need more than columns 9-16,
      // so they end with field 4 at column 24 and fill 13 to 24.
      size_t m = k;
      while (m < fld.size() && fld[m].last - fk.first + 1 < len) ++m;
      if (m == fld.size()) m = fld.size() - 1;
      place(t, fld[m].last - len + 1);
      used_end = fld[m].last;
    }
  }
  // Only the first S columns are replaced; beyond them buf keeps the input.
  for (int c = 0; c < S; ++c) buf[size_t(c)] = out[size_t(c)];
  if (ed.tab.echo_converted) {
    std::string shown = buf.substr(0, size_t(std::min(S, ed.tab.display_length)));
    MSGOUT(ed, shown.substr(0, size_t(lnblnk(shown))));
  }
  return err;
}

// Returns false when the line is to be ignored. A caller that passes placed_in_error accepts a
// faulty line from a command file outside replay, with what fitted in place, and learns of it
// through the flag; otherwise a faulty line is refused.
bool convert_input(Editor& ed, std::string& buf, bool* placed_in_error) {
  if (placed_in_error) *placed_in_error = false;
  if (ed.tab.free_format) {
    if (FRELIN(ed, buf)) {
      if (!placed_in_error || !ed.flg.cmdfile || ed.flg.replay) {
        MSGOUT(ed, " **** Input line ignored ****");
        return false;
      }
      if (placed_in_error) *placed_in_error = true;
    }
    return true;
  }
  if (tab_char_set(ed)) TABEXP(ed, buf);
  return true;
}

// Replaces all the stops or, at the first bad operand, clears them; the previous stops do not
// survive an error. Words after the twentieth stop are not looked at.
void CMTABS(Editor& ed, bool) {
  TABBLK& t = ed.tab;
  const int S = ed.store.S();
  int c = operand_col(ed.cmd.line);
  std::vector<std::string> w;
  if (c) w = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
  std::vector<int> stops;
  for (const auto& x : w) {
    if (stops.size() >= 20) break;
    int32_t v = 0;
    if (!parse_count(x, -1, v) || v < 1 || v > S) {
      MSGOUT(ed, "Invalid TAB field");
      t.stops.clear();
      t.tabs_set = false;
      return;
    }
    // Equal columns are refused too, as a field needs at least one column.
    if (!stops.empty() && v <= stops.back()) {
      MSGOUT(ed, "Tabs NOT ascending");
      t.stops.clear();
      t.tabs_set = false;
      return;
    }
    stops.push_back(v);
  }
  if (stops.empty()) {
    // No operand leaves a single stop at column 1 with tabs_set still true. No stop then lies to
    // the right, so any tab character gives TOO MANY TABS.
    stops.push_back(1);
    MSGOUT(ed, "Tabs Cleared");
    if (t.data_justify) {
      MSGOUT(ed, "Justify set OFF");
      t.data_justify = false;
    }
  }
  t.stops = stops;
  t.tabs_set = true;
}

void CMTCHR(Editor& ed, bool) {
  int c = operand_col(ed.cmd.line);
  if (c == 0) {
    MSGOUT(ed, "NO TAB CHARACTER");
    return;
  }
  char tc = ed.cmd.line[size_t(c - 1)];
  ed.tab.tab_char = tc;
  // The comma stays in the class whatever the tab character is and is not entered twice. The text
  // is replaced, so an earlier tab character drops out.
  std::string cls = ",";
  if (tc != ',') cls += tc;
  ed.sep.kept[0] = cls;
  WLDSET(ed.sep, 1, {}, 0, -1);
}

// Without an operand shows the settings, otherwise takes words of the form letter=value from left
// to right. The first bad word ends the command, but the values set before it stay.
void CMTEDT(Editor& ed, bool) {
  TABBLK& t = ed.tab;
  int c = operand_col(ed.cmd.line);
  if (c == 0) {
    MSGOUT(ed, kor::fline("('S=',I3,',   ','L=',I3,',   ','CONT=',A1)",
                          {t.display_length, t.display_pieces, std::string(1, t.cont_char)}));
    if (t.tabs_set && !t.stops.empty()) {
      kor::Items it;
      for (int s : t.stops) it.add(s);
      MSGOUT(ed, kor::fline("('TABS ',20I3)", it));
    }
    MSGOUT(ed, std::string("TAB CHARACTER IS ") + t.tab_char);
    return;
  }
  std::string rest = ed.cmd.line.substr(size_t(c - 1));
  rest.resize(size_t(lnblnk(rest)));
  for (const std::string& w : words_of(rest)) {
    char letter = char(std::toupper(static_cast<unsigned char>(w[0])));
    size_t eq = w.find('=');
    if (eq == std::string::npos || eq + 1 >= w.size()) {
      MSGOUT(ed, kor::fline("('\"=\" MISSING')", {}));
      return;
    }
    std::string val = w.substr(eq + 1);
    int32_t v = 0;
    // The equals sign must directly follow one letter: S=80 is taken, SIZE=80 is refused.
    bool ok = eq == 1;
    if (ok && letter == 'S') {
      ok = parse_count(val, -1, v) && v >= 10 && v <= 133;
      if (ok) t.display_length = v;
    } else if (ok && letter == 'L') {
      ok = parse_count(val, -1, v) && v >= 1 && v <= 9;
      if (ok) t.display_pieces = v;
    } else if (ok && letter == 'C') {
      ok = val.size() == 1;
      if (ok) t.cont_char = val[0];
    } else {
      ok = false;
    }
    if (!ok) {
      MSGOUT(ed, std::string("INVALID ") + letter + "= PARAMETER");
      return;
    }
  }
}

void CMFREE(Editor& ed, bool) {
  TABBLK& t = ed.tab;
  if (ed.hlp.on) {
    MSGOUT(ed, "Free Format input option not valid with HP on.");
    return;
  }
  // Skips the first two characters of the line, which must be there, since substr throws on a
  // shorter one. OFF and V are then searched for anywhere in the rest.
  std::string op = ed.cmd.line.substr(2);
  for (auto& ch : op) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  if (op.find("OFF") != std::string::npos) {
    // The saved stops come back only if free format was on, so an OFF without it leaves the
    // present stops alone.
    if (t.free_format) {
      t.stops = t.saved_stops;
      t.tabs_set = !t.stops.empty();
    }
    t.free_format = false;
    t.echo_converted = false;
    return;
  }
  // Saved only on the change from off to on; a repeated command would otherwise save the default
  // layout over the user's own stops.
  if (!t.free_format) {
    t.saved_stops.assign(t.stops.begin(), t.stops.begin() + std::min<size_t>(20, t.stops.size()));
  }
  t.stops = default_layout_starts();
  t.tabs_set = true;
  t.free_format = true;
  // Decided anew each time: repeating the command without V ends the echo.
  t.echo_converted = op.find('V') != std::string::npos;
}

void CMJUST(Editor& ed, bool) {
  TABBLK& t = ed.tab;
  if (!t.tabs_set || t.stops.empty()) {
    MSGOUT(ed, "No TABS set - ignore JUSTIFY command");
    return;
  }
  int c = operand_col(ed.cmd.line);
  std::string w;
  if (c) {
    std::vector<std::string> ws = words_of(std::string_view(ed.cmd.line).substr(size_t(c - 1)));
    if (!ws.empty()) w = ws[0];
  }
  for (auto& ch : w) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  // No operand toggles the setting. D, DA, DAT and DATA all turn it on, while OFF must be written
  // in full.
  if (w.empty()) t.data_justify = !t.data_justify;
  else if (w == "OFF") t.data_justify = false;
  else if (w.size() <= 4 && std::string("DATA").compare(0, w.size(), w) == 0) t.data_justify = true;
  else {
    MSGOUT(ed, "Illegal JUSTIFY command");
    return;
  }
  MSGOUT(ed, t.data_justify ? "Data Justify - ON" : "Justify - OFF    ");
}

MIRO_COMMAND(TABSET);
MIRO_COMMAND(CMTABS);
MIRO_COMMAND(CMTCHR);
MIRO_COMMAND(CMTEDT);
MIRO_COMMAND(CMFREE);
MIRO_COMMAND(CMJUST);

}  // namespace miro
