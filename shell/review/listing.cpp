/*
 * Loads a text listing into memory and takes numbers out of it by line prefixes and fixed 1-based
 * columns. Summary tables are sought from the summary printout onward through a line index passed
 * from one cut to the next, so they must be cut in the order they stand in the listing. Their rows
 * are then joined by position, under a check of the section number, and written as comma-separated
 * files. The section and message scans instead stay in the lines before the second profile or the
 * summary.
 */
#include "shell/review/listing.h"

#include <cmath>
#include <cstdio>
#include <fstream>

namespace vistra {

// For the lists given to cut_table the position of a name fixes the columns its value is read
// from, so reordering a list would put values under the wrong names.
const std::vector<std::string> kTable1 = {"SECNO", "Q",      "TOPWID", "STENCL", "STENCR",
                                          "STCHL", "STCHR",  "DIFKWS", "CWSEL",  ".01K",
                                          "QLOB",  "QCH",    "QROB"};
const std::vector<std::string> kTable2 = {"SECNO", "CRIWS", "XLCH",  "HV",    "SSTA",
                                          "ENDST", "TELMX", "EG",    "EGLWC", "EGPRS",
                                          "EGOC",  "EGIC",  "ELMIN"};
const std::vector<std::string> kTable3 = {"SECNO", "CLASS", "K*XNCH", "QPR",   "QWEIR",
                                          "XLBEL", "RBEL",  "QCULV",  "10*KS", "PERENC"};
const std::vector<std::string> kTableProfile = {"SECNO", "CWSEL", "TOPWID", "HV"};
// The kSum lists are looked up by name in joined rows, so their order only sets the order of the
// written columns. This one draws on kTable1 and kTable2; the floodway and bridge lists need
// kTable3 as well.
const std::vector<std::string> kSumXsec = {"SECNO", "TOPWID", "CWSEL", "CRIWS", "XLCH", "Q",
                                           "QLOB",  "QCH",    "QROB",  "SSTA",  "ENDST",
                                           "TELMX", "HV",     ".01K",  "STCHL", "STCHR",
                                           "ELMIN"};
const std::vector<std::string> kSumFloodway = {"SECNO", "Q",     "TOPWID", "STENCL", "STENCR",
                                               "STCHL", "STCHR", "DIFKWS", "CWSEL",  ".01K",
                                               "SSTA",  "ENDST", "10*KS",  "PERENC"};
const std::vector<std::string> kSumBridge = {
    "SECNO", "CLASS", "TOPWID", "CWSEL", "STENCL", "STENCR", "STCHL", "STCHR",
    "XLCH",  "K*XNCH", "XLBEL", "RBEL",  "ELMIN",  "Q",      "QCH",   "QPR",
    "QWEIR", "QCULV", "EG",     "EGLWC", "EGPRS",  "EGOC",   "EGIC",  "10*KS"};

bool Listing::read(const std::string& path) {
  // Cleared before the open, so a failed read leaves no lines of an earlier listing behind.
  lines.clear();
  std::ifstream in(path);
  if (!in) return false;
  for (std::string l; std::getline(in, l);) {
    // A carriage return left on the line would count as text in cols_blank, and an empty line
    // would no longer look blank.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
  }
  return true;
}

int Listing::summary() const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].size() >= 17 && lines[i].compare(1, 16, "SUMMARY PRINTOUT") == 0) return int(i);
  return -1;
}

// Columns beyond the end of the line are cut off: columns 14-23 of a 20-character line give
// characters 14-20. The view points into `line`, so it must not outlive it, and `a` must be at
// least 1.
std::string_view cols_of(const std::string& line, int a, int b) {
  if (int(line.size()) < a) return {};
  return std::string_view(line).substr(size_t(a - 1), size_t(b - a + 1));
}

Num col_num(const std::string& line, int a, int b) { return read_num(cols_of(line, a, b)); }

bool cols_blank(const std::string& line, int a, int b) {
  // Columns the line does not reach count as blank; a tab does not.
  return cols_of(line, a, b).find_first_not_of(' ') == std::string_view::npos;
}

bool starts(const std::string& line, const char* text) { return line.rfind(text, 0) == 0; }

int Table::col(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return int(i);
  return -1;
}

// Both numbers are rounded to thousandths first: 1.0004 matches 1.000, while 1.0006 becomes 1001
// and does not.
bool same_secno(double a, double b) { return std::llround(a * 1000) == std::llround(b * 1000); }

namespace {

bool is_heading(const std::string& line, const std::string& heading) {
  return line.size() >= 7 + heading.size() && line.compare(7, heading.size(), heading) == 0;
}

// Columns of value j of a summary row (0 the section number, F11.3 in columns 3-13; then
// F10.2 fields from column 14, the thirteenth an F9.2).
void value_cols(size_t j, int& a, int& b) {
  if (j == 0) {
    a = 3;
    b = 13;
  } else {
    // Value 1 lies in columns 14-23, value 11 in 114-123 and value 12, the narrower one, in
    // 124-132.
    a = 14 + 10 * int(j - 1);
    b = j == 12 ? a + 8 : a + 9;
  }
}

}  // namespace

Table cut_table(const Listing& l, size_t& from, const std::string& heading,
                const std::vector<std::string>& names, RowRule rule) {
  Table t;
  t.names = names;
  const int sum = l.summary();
  // Without a summary the table has its names but no rows, and `from` is left as it was.
  if (sum < 0) return t;
  // Never starts before the summary, so a like heading earlier in the listing is not taken for the
  // table.
  size_t i = std::max(from, size_t(sum));
  while (i < l.lines.size() && !is_heading(l.lines[i], heading)) ++i;
  if (i >= l.lines.size()) {
    // Moving `from` to the end means that later cuts with the same index find nothing either.
    from = l.lines.size();
    return t;
  }
  bool have_prev = false;
  double prev = 0;
  for (++i; i < l.lines.size(); ++i) {
    const std::string& line = l.lines[i];
    if (starts(line, "1")) {
      // A new page: past its heading line and empty lines, the table goes on only under its
      // own column headings.
      size_t k = i + 2;
      while (k < l.lines.size() && cols_blank(l.lines[k], 1, 133)) ++k;
      if (k < l.lines.size() && is_heading(l.lines[k], heading)) {
        // The loop's increment steps past the repeated heading. `prev` is kept, so a section
        // number repeated right across the page break is still recognised.
        i = k;
        continue;
      }
      // Stops on the first line with text of the new page, not after it, because that line may be
      // the heading the next cut looks for.
      i = k;
      break;
    }
    if (cols_blank(line, 3, 133)) {
      // A blank line ends a run of repeats: the same section number after it counts as a new row.
      have_prev = false;
      continue;
    }
    const Num sec = col_num(line, 3, 13);
    if (!sec.ok || sec.blank) break;  // not a row: the table has ended
    // Rows numbered 1.000, 1.000, 2.000 without a blank line between them give two rows, the first
    // 1.000 and the 2.000.
    if (rule == RowRule::FirstProfile && have_prev && same_secno(prev, sec.v)) continue;
    std::vector<Num> row;
    for (size_t j = 0; j < names.size(); ++j) {
      int a = 0, b = 0;
      value_cols(j, a, b);
      Num n = col_num(line, a, b);
      // An unreadable field is replaced, not dropped, so value j of a row still belongs to name j.
      if (!n.ok) n = Num{};
      row.push_back(n);
    }
    t.rows.push_back(std::move(row));
    prev = sec.v;
    have_prev = true;
  }
  from = i;
  return t;
}

namespace {
std::string cell(const Num& n) {
  char b[64];
  // Each value is printed with its own count of decimals: 12.5 with two decimals gives 12.50.
  std::snprintf(b, sizeof b, "%.*f", n.dec, n.v);
  return b;
}
}  // namespace

bool write_table(const std::string& path, const std::vector<std::vector<Num>>& rows) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  // No line of column names is written; a reader has to know the column list that was used.
  for (const auto& r : rows) {
    for (size_t j = 0; j < r.size(); ++j) std::fprintf(f, "%s%s", j ? "," : "", cell(r[j]).c_str());
    std::fputc('\n', f);
  }
  std::fclose(f);
  return true;
}

std::array<Table, 3> cut_summary_tables(const Listing& l, const std::string& work_dir,
                                        RowRule rule) {
  size_t from = 0;
  std::array<Table, 3> t;
  // One index runs through the three cuts, each going on where the last one ended. The headings
  // are compared with their exact spacing.
  t[0] = cut_table(l, from, "SECNO       Q", kTable1, rule);
  t[1] = cut_table(l, from, "SECNO     CRIWS", kTable2, rule);
  t[2] = cut_table(l, from, "SECNO     CLASS", kTable3, rule);
  // The file name is appended directly, so `work_dir` must already end with a path separator.
  write_table(work_dir + "SUM1.TAB", t[0].rows);
  write_table(work_dir + "SUM2.TAB", t[1].rows);
  write_table(work_dir + "SUM3.TAB", t[2].rows);
  return t;
}

bool join_tables(const std::vector<const Table*>& tables, std::vector<SumRow>& out) {
  out.clear();
  if (tables.empty()) return true;
  size_t n = tables[0]->rows.size();
  // Only as many rows as the shortest table has are joined: tables of 40, 40 and 38 rows give 38.
  for (const Table* t : tables) n = std::min(n, t->rows.size());
  for (size_t r = 0; r < n; ++r) {
    SumRow row;
    const double sec = tables[0]->rows[r][0].v;
    for (const Table* t : tables) {
      // The rows joined before the mismatch stay in `out`, so a caller must look at the result
      // before using them.
      if (!same_secno(t->rows[r][0].v, sec)) return false;
      // emplace keeps the value already there, so for a name found in several tables, such as
      // SECNO, the first table wins.
      for (size_t j = 0; j < t->names.size() && j < t->rows[r].size(); ++j)
        row.v.emplace(t->names[j], t->rows[r][j]);
    }
    out.push_back(std::move(row));
  }
  return true;
}

bool write_sum(const std::string& path, const std::vector<SumRow>& rows,
               const std::vector<std::string>& columns) {
  std::vector<std::vector<Num>> t;
  for (const SumRow& r : rows) {
    std::vector<Num> v;
    // A name that no joined table supplied gives a default value, so each line still has one value
    // per column.
    for (const std::string& c : columns) v.push_back(r[c]);
    t.push_back(std::move(v));
  }
  return write_table(path, t);
}

}  // namespace vistra

namespace vistra {

namespace {
// End of the first profile: " *PROF 2" or the summary printout.
size_t first_profile_end(const Listing& l) {
  // With neither marker the whole listing counts as the first profile.
  for (size_t i = 0; i < l.lines.size(); ++i)
    if (starts(l.lines[i], " *PROF 2") || starts(l.lines[i], " SUMMARY PRINTOUT")) return i;
  return l.lines.size();
}
}  // namespace

std::vector<AchRow> bridge_scan(const Listing& l) {
  std::vector<AchRow> out;
  const size_t end = first_profile_end(l);
  // These two are held from section to section until another CCHV line changes them.
  Num cchv, cehv;
  for (size_t i = 0; i < end; ++i) {
    const std::string& line = l.lines[i];
    if (starts(line, " CCHV=")) {
      // (' CCHV= ',F8.3,' CEHV= ',F8.3)
      cchv = col_num(line, 8, 15);
      cehv = col_num(line, 23, 30);
      if (!cchv.ok) cchv = Num{};
      if (!cehv.ok) cehv = Num{};
      continue;
    }
    if (!starts(line, " *SECNO")) continue;
    AchRow r;
    r.secno = col_num(line, 9, 23);
    if (!r.secno.ok) continue;
    // Shares `i` with the outer loop, so the outer scan goes on after the lines used here. A
    // section whose result line is not found adds no row.
    for (++i; i < end; ++i) {
      const std::string& s = l.lines[i];
      if (starts(s, " CCHV=")) {
        cchv = col_num(s, 8, 15);
        cehv = col_num(s, 23, 30);
      } else if (starts(s, " 3420 BRIDGE W.S.=")) {
        // (' 3420 BRIDGE W.S.= ',F10.2,' BRIDGE VELOCITY= ',F10.2, ...)
        r.brws = col_num(s, 20, 29);
        r.brvel = col_num(s, 48, 57);
      } else if (starts(s, "  EGPRS") && i + 2 < end) {
        // Values two lines on: ELTRD in columns 84-93, the weir length in 94-103.
        r.eltrd = col_num(l.lines[i + 2], 84, 93);
        r.weirln = col_num(l.lines[i + 2], 94, 103);
      } else if (starts(s, "      EGIC") && i + 1 < end) {
        // Values on the next line: ELTRD in columns 72-81, the weir length in 82-91.
        r.eltrd = col_num(l.lines[i + 1], 72, 81);
        r.weirln = col_num(l.lines[i + 1], 82, 91);
      } else if (starts(s, " *SECNO")) {
        // Steps back because the outer loop's increment would otherwise pass over this marker and
        // lose its section.
        --i;  // a section without a result line: the next marker starts over
        break;
      } else {
        // The result line: columns 2-11 wholly the section's number.
        const Num v = col_num(s, 2, 11);
        if (v.ok && !v.blank && same_secno(v.v, r.secno.v)) {
          if (i + 1 < end) r.ach = col_num(l.lines[i + 1], 52, 61);
          // Unreadable values are reset here in one place, once the whole block has been read.
          for (Num* n : {&r.ach, &r.brws, &r.brvel, &r.eltrd, &r.weirln})
            if (!n->ok) *n = Num{};
          r.cchv = cchv;
          r.cehv = cehv;
          out.push_back(r);
          break;
        }
      }
    }
  }
  return out;
}

std::vector<ListingMessage> bridge_messages(const Listing& l) {
  static const char* codes[][2] = {{"6870", "BR NM 01"}, {"6790", "BR NM 02"}, {"4677", "BR NM 03"},
                                   {"5150", "BR NM 04"}, {"5155", "BR NM 05"}};
  std::vector<ListingMessage> out;
  const size_t end = first_profile_end(l);
  bool in_section = false;
  double sec = 0;
  for (size_t i = 0; i < end; ++i) {
    const std::string& line = l.lines[i];
    if (starts(line, " *SECNO")) {
      const Num v = col_num(line, 9, 23);
      // After a marker with an unreadable number, messages are dropped until the next readable
      // one, as they could not be tied to a section.
      in_section = v.ok;
      sec = v.v;
      continue;
    }
    // The length check also keeps compare from throwing on an empty line, where position 1 is out
    // of range.
    if (!in_section || line.size() < 5) continue;
    for (const auto& c : codes)
      if (line.compare(1, 4, c[0]) == 0) out.push_back({sec, c[1], line});
  }
  return out;
}

}  // namespace vistra

namespace vistra {

// Cuts the floodway data of the first encroached profile: (SECNO, width) pairs of the rows
// whose width is not zero. Pages of the same table go on under its repeated heading.
bool floodway_data(const Listing& l, std::vector<std::vector<Num>>& pairs) {
  size_t i = 0;
  while (i < l.lines.size() && !starts(l.lines[i], " FLOODWAY DATA")) ++i;
  if (i >= l.lines.size()) return false;
  // The rows begin eight lines below the heading. On a following page k + 7 and the loop's
  // increment make the same eight.
  for (i += 8; i < l.lines.size(); ++i) {
    const std::string& line = l.lines[i];
    if (starts(line, "1")) {
      size_t k = i + 2;
      while (k < l.lines.size() && cols_blank(l.lines[k], 1, 133)) ++k;
      if (k < l.lines.size() && starts(l.lines[k], " FLOODWAY DATA")) {
        i = k + 7;
        continue;
      }
      break;
    }
    const Num sec = col_num(line, 2, 11), width = col_num(line, 12, 19);
    // Unlike cut_table, a line that is not a row is passed over; the table ends at a page without
    // its heading or at the end of the listing.
    if (!sec.ok || !width.ok || sec.blank) continue;
    // Pairs are added to what the caller's vector already holds.
    if (width.v != 0) pairs.push_back({sec, width});
  }
  return true;
}

}  // namespace vistra
