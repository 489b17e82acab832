// Summary printout: the tables of chosen variables read back from the results file, and the
// summary of errors and special notes.
#include "profile/reports/sumpo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "profile/control/runmain.h"
#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/resarr.h"

namespace korw {

namespace {

constexpr int kJ3Used = 50;     // entries of the J3 list read as codes
constexpr int kJ3Entries = 57;  // entries of the J3 list
constexpr int kMaxCols = 13;    // columns of one table
constexpr int kTablePage = 58;  // lines of a table page

// The predefined tables in the order they are printed; 150 comes in two parts.
struct Predefined {
  int32_t number;
  std::vector<int32_t> codes;
};
const std::vector<Predefined>& predefined_tables() {
  static const std::vector<Predefined> t = {
      {100, {38, 45, 41, 44, 40, 47, 46, 49, 48, 8, 1, 26, 3}},
      {101, {38, 83, 41, 84, 40, 86, 46, 49, 85, 8, 1, 26, 3}},
      {105, {38, 1, 11, 12, 4, 13, 14, 15}},
      {110, {38, 1, 52, 3, 4, 13, 14, 15, 36, 27, 21, 22, 28}},
      {120, {38, 1, 3, 26, 5, 8, 4, 29, 30, 21, 23, 22, 24}},
      {150, {38, 39, 40, 41, 42, 43, 1, 2, 3, 5, 26, 25, 34}},
      {150, {38, 43, 1, 50, 51, 52, 4, 39}},
  };
  return t;
}

// The kinds of note carried in the CASE value, bit 0 first.
struct NoteKind {
  const char* word;  // CAUTION, NOTE (padded) or WARNING
  const char* text;
  const char* second;  // continuation line, or nullptr
};
constexpr NoteKind kNotes[16] = {
    {"CAUTION", "CRITICAL DEPTH ASSUMED", nullptr},
    {"CAUTION", "PROBABLE MINIMUM SPECIFIC ENERGY", nullptr},
    {"CAUTION", "WSEL ASSUMED BASED ON MIN DIFF", nullptr},
    {"CAUTION", "20 TRIALS ATTEMPTED TO BALANCE WSEL", nullptr},
    {"CAUTION", "SLOPE TOO STEEP", nullptr},
    {"NOTE   ", "WSEL BASED ON X5 CARD", nullptr},
    {"NOTE   ", "WSEL BASED ON X2 CARD", nullptr},
    {"CAUTION", "HYDRAULIC JUMP D.S.", nullptr},
    {"CAUTION", "BRIDGE DROWNS U.S. PROFILE", "(41X,'NEW BACKWATER REQUIRED')"},
    {"CAUTION", "DOWNSTREAM DEPTH WRONG SIDE CRITICAL", nullptr},
    {"CAUTION", "TRIAL AND ERROR FOR CHANNEL Q FAILED", nullptr},
    {"CAUTION", "20 TRIALS OF EG NOT ENOUGH", nullptr},
    {"CAUTION", "MINIMUM SPECIFIC ENERGY", nullptr},
    {"CAUTION", "BRIDGE DECK DEFINITION ERROR", nullptr},
    {"WARNING", "CONVEYANCE CHANGE OUTSIDE ACCEPTABLE RANGE", nullptr},
    {"CAUTION", "INTERPOLATED X-SECTIONS USED", nullptr},
};

int32_t nearest(float v) {
  // Fields far beyond any option or count saturate instead of overflowing the integer.
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return 2147483647;
  if (v <= -2.0e9f) return -2147483647;
  return static_cast<int32_t>(std::lround(v));
}

// One table to print: a user table (number 0) or a predefined one.
struct Table {
  int32_t number = 0;
  std::vector<int32_t> codes;
};

// What the J3 list asks for.
struct Request {
  std::vector<Table> tables;  // user tables, then predefined ones, in printing order
  std::array<bool, 7> predefined{};
  bool any_positive = false;
  int32_t floodway = 0;
};

Request interpret_j3(const KorwState& s) {
  Request r;
  std::array<int32_t, kJ3Entries + 1> e{};
  for (int i = 1; i <= kJ3Entries; ++i) {
    e[i] = s.j3code.ICODE[i];
    if (e[i] > 0) r.any_positive = true;
  }
  // Parameters of a flood-hazard request (201 and above) are not codes.
  bool hazard = false, hazard_params = false, width = false;
  for (int i = 1; i <= kJ3Used; ++i) {
    int32_t v = e[i];
    if (v == 200) hazard = true;
    if (v == 115) width = true;
    if (v >= 201) {
      hazard_params = true;
      for (int k = 1; k <= v - 200 && i + k <= kJ3Entries; ++k) e[i + k] = 0;
      i += v - 200;
    }
  }
  r.floodway = (hazard ? 1 : 0) + (hazard_params ? 2 : 0) + (width ? 4 : 0);

  Table cur;
  auto close = [&] {
    if (!cur.codes.empty()) r.tables.push_back(cur);
    cur = Table{};
  };
  const auto& pre = predefined_tables();
  for (int i = 1; i <= kJ3Used; ++i) {
    int32_t v = e[i];
    // Negative entries and codes 87 to 99, which name no stored variable, are ignored.
    if (v < 0 || (v > kNvar && v <= 99)) continue;
    if (v >= 1 && v <= kNvar) {
      cur.codes.push_back(v);
      if (static_cast<int>(cur.codes.size()) == kMaxCols) close();
      continue;
    }
    close();
    // Both parts of table 150 answer one request.
    for (size_t k = 0; k < pre.size(); ++k)
      if (pre[k].number == v) r.predefined[k] = true;
  }
  // A table still being collected after the last entry is not printed.
  for (size_t k = 0; k < pre.size(); ++k)
    if (r.predefined[k]) r.tables.push_back(Table{pre[k].number, pre[k].codes});
  return r;
}

class Summary {
 public:
  explicit Summary(KorwState& s) : s_(s), u_(s.units) {
    for (int k = 0; k < 16; ++k)
      note_fmt_[k] = std::string("(1X,'") + kNotes[k].word +
                     " SECNO= ',F10.3,2X,'PROFILE= ',I2,2X,'" + kNotes[k].text + "')";
  }
  void run();

 private:
  struct Slot {
    int32_t unit = 0;
    int32_t lines = 100;
  };

  bool on_listing(int32_t unit) const { return unit == s_.unitbl.IPRT; }
  // A new page on a table's unit: page control on the listing, a "1" record on a table file.
  void new_page(int32_t unit, int32_t lines, int32_t reserve) {
    if (on_listing(unit))
      PAGEHD(s_, s_.prtctl.ITRACE, 2, lines, reserve, s_.prtctl.LPRNT, unit);
    else
      u_.write_record(unit, "1");
  }
  bool read_header();
  void read_pass(int32_t pass);
  void print_table(const Table& t, int32_t index);
  void headings(const Table& t, int32_t unit);
  void error_summary(int32_t slot);

  KorwState& s_;
  kor::Units& u_;
  Request req_;
  std::array<Slot, 7> slots_{};
  std::array<Slot, 7> table_lines_{};  // line counter of each table, kept across passes
  int32_t limit_ = 5;
  int32_t nsec_ = 0;
  int32_t npass_ = 0;
  int32_t nsec_pass_ = 0;
  int32_t profiles_ = 0;  // P: profiles read completely
  int32_t tables_made_ = 0;
  int32_t err_lines_ = 0;
  bool first_pass_ = true;
  bool header_bad_ = false;  // TAPE95 does not start with its header record
  bool start_found_ = false;     // a table of this pass met the J5 start section
  bool start_found_before_ = false;  // an earlier pass did: later passes print from the top
  std::string title_;
  std::vector<int32_t> slot_code_;  // the code held in each slot of the results array
  std::vector<float> rec_vals_;     // one record's values of those codes, in slot order
  bool kept_ = false;               // the first pass kept the values of the records it read
  size_t kept_count_ = 0;           // records read by the first pass
  std::vector<float> kept_vals_;    // their values of the selected codes, NSLOT a record
  std::array<std::string, 16> note_fmt_;  // the line of each kind of note
  std::vector<int32_t> col_slot_;  // slot of each column of the table being printed
  std::vector<kor::Item> row_;      // a table line's items, reused line to line
};

bool Summary::read_header() {
  std::vector<std::byte> rec;
  const int32_t u95 = s_.rundat.IU95 > 0 ? s_.rundat.IU95 : s_.unitbl.IT95;
  if (u_.read_unformatted(u95, rec) != kor::kIoOk) return false;
  // The first record must be the results header (six words, 95 second): a file without it
  // would have its first section record taken for a section count.
  if (rec.size() != 6 * sizeof(int32_t) || kor::get_int32(rec, 1) != 95 ||
      kor::get_int32(rec, 2) < 0) {
    header_bad_ = true;
    return true;
  }
  nsec_ = kor::get_int32(rec, 2);
  if (u_.read_unformatted(u95, rec) != kor::kIoOk) return false;
  title_.assign(24, ' ');
  for (size_t i = 0; i < 24 && i < rec.size(); ++i) title_[i] = static_cast<char>(rec[i]);
  for (int k = 0; k < 2; ++k)
    if (u_.read_unformatted(u95, rec) != kor::kIoOk) return false;
  return true;
}

void Summary::read_pass(int32_t pass) {
  const int32_t u95 = s_.rundat.IU95 > 0 ? s_.rundat.IU95 : s_.unitbl.IT95;
  const RESARR& ra = s_.resarr;
  const int32_t skip = (pass - 1) * ra.NSMAX;
  const int32_t nprof = s_.unitbl.NPROFR;
  const bool trace = s_.prtctl.ITRACE != 0;
  const size_t nslot = slot_code_.size();
  // Sections k of the file that fall in this pass's band: skip + 1 to skip + nsec_pass_.
  const int32_t band_lo = skip + 1;
  const int32_t band_hi = skip + nsec_pass_;
  profiles_ = nprof;
  // Without a trace every pass takes the same records: the first pass keeps their values, and
  // a later pass copies its band of sections from them instead of reading the file through.
  if (!trace && !first_pass_ && kept_) {
    for (int32_t i = 1; i <= nprof; ++i) {
      const size_t first = static_cast<size_t>(i - 1) * static_cast<size_t>(nsec_);
      const size_t avail =
          kept_count_ > first ? std::min<size_t>(static_cast<size_t>(nsec_), kept_count_ - first)
                              : 0;
      const int32_t hi = std::min<int32_t>(band_hi, static_cast<int32_t>(avail));
      if (hi >= band_lo) {
        const float* v = &kept_vals_[(first + static_cast<size_t>(band_lo - 1)) * nslot];
        store_sections(s_, std::span<const float>(v, static_cast<size_t>(hi - band_lo + 1) * nslot),
                       1, i);
      }
      // The file ended inside this profile: the profiles before it are complete.
      if (avail < static_cast<size_t>(nsec_)) {
        profiles_ = i - 1;
        break;
      }
    }
  } else {
    const bool keep = !trace && first_pass_ && npass_ > 1;
    if (keep) {
      kept_vals_.clear();
      kept_count_ = 0;
      // Room for every record the header announces, within reason for a damaged header.
      const size_t expect = static_cast<size_t>(nprof) * static_cast<size_t>(nsec_) * nslot;
      kept_vals_.reserve(std::min<size_t>(expect, size_t{1} << 22));
    }
    std::vector<std::byte> rec;
    for (int32_t i = 1; i <= nprof; ++i) {
      bool ended = false;
      for (int32_t k = 1; k <= nsec_; ++k) {
        if (u_.read_unformatted(u95, rec) != kor::kIoOk) {
          ended = true;
          break;
        }
        if (trace) {
          kor::Items it;
          for (size_t v = 0; v < static_cast<size_t>(kNvar); ++v) it.add(kor::get_float(rec, v));
          u_.write(s_.unitbl.IPRT, "(1X,10F10.2)", it);
          u_.write_record(s_.unitbl.IPRT, "");
        }
        const bool in_band = k >= band_lo && k <= band_hi;
        if (!keep && !in_band) continue;
        for (size_t c = 0; c < nslot; ++c)
          rec_vals_[c] = kor::get_float(rec, static_cast<size_t>(slot_code_[c] - 1));
        if (keep) {
          kept_vals_.insert(kept_vals_.end(), rec_vals_.begin(), rec_vals_.end());
          ++kept_count_;
        }
        if (in_band) store_sections(s_, rec_vals_, k - skip, i);
      }
      if (ended) {
        profiles_ = i - 1;
        break;
      }
      if (trace) {
        u_.write_record(s_.unitbl.IPRT, "");
        u_.write_record(s_.unitbl.IPRT, "");
      }
    }
    if (keep) kept_ = true;
  }
  // Differences between profiles replace what the file holds.
  if (profiles_ > 1) {
    const bool difwsp = ra.ISLOT[50] != 0, difeg = ra.ISLOT[61] != 0;
    for (int32_t j = 1; j <= nsec_pass_; ++j) {
      if (difwsp) RSPUT(s_, 0.0f, 50, j, 1);
      if (difeg) RSPUT(s_, 0.0f, 61, j, 1);
      for (int32_t i = 2; i <= profiles_; ++i) {
        if (difeg) RSPUT(s_, RAGET(s_, 3, j, i) - RAGET(s_, 3, j, 1), 61, j, i);
        if (difwsp) RSPUT(s_, RAGET(s_, 1, j, i) - RAGET(s_, 1, j, i - 1), 50, j, i);
      }
    }
  }
  if (trace)
    u_.write(s_.unitbl.IPRT, "(105X,'SUMPO',F10.2,/,(10I12))", kor::Items{1240.0f, profiles_});
}

void Summary::headings(const Table& t, int32_t unit) {
  kor::Items names;
  for (int32_t c : t.codes) names.add(kor::Item(s_.varnam.NAME[c]));
  u_.write(unit, "(3X,13(2X,A8))", names);
  u_.write_record(unit, "");
}

void Summary::print_table(const Table& t, int32_t index) {
  Slot& slot = slots_[index];
  Slot& lines = table_lines_[index];
  const int32_t unit = slot.unit;
  if (first_pass_) {
    if (index > 1) new_page(unit, 0, 100);
    u_.write(unit, "(1X,A,/)", kor::Items{kor::Item(title_)});
    if (t.number == 0)
      u_.write(unit, "(' SUMMARY PRINTOUT',/,/)", kor::Items{});
    else
      u_.write(unit, "(' SUMMARY PRINTOUT TABLE',I5,/,/)", kor::Items{t.number});
    lines.lines = index == 1 ? 24 : 11;
    headings(t, unit);
  }
  // The slot of each column's code and of the CASE value, found once for the table.
  const RESARR& ra = s_.resarr;
  auto slot_of = [&](int32_t code) { return code >= 1 && code <= kNvar ? ra.ISLOT[code] : 0; };
  col_slot_.clear();
  for (int32_t c : t.codes) col_slot_.push_back(slot_of(c));
  const int32_t case_slot = slot_of(20);
  // Rows chosen by the J5 record.
  int32_t mode;
  const int32_t nj5 = s_.secid.NJ5 == -10 ? 0 : s_.secid.NJ5;
  if (nj5 > 0)
    mode = nj5;
  else if (!NEAREQ(s_.seclst.SLST[1], 0.0f, 0.00001f) && !start_found_before_)
    mode = -1;
  else
    mode = 0;

  for (int32_t sec = 1; sec <= nsec_pass_; ++sec) {
    const float secno = RAGET(s_, 38, sec, 1);
    if (mode > 0) {
      bool hit = false;
      for (int32_t k = 1; k <= mode && k <= 100 && !hit; ++k)
        if (NEAREQ(secno, s_.seclst.SLST[k], 0.00001f)) hit = true;
      if (!hit) continue;
    } else if (mode == -1) {
      if (!NEAREQ(secno, s_.seclst.SLST[1], 0.00001f)) continue;
      mode = 0;
      start_found_ = true;
    }
    const float cls = RAGET(s_, 49, sec, 1);
    if (t.number == 105) {
      bool sep = sec > 1 ? (cls > 0.0f && RAGET(s_, 49, sec - 1, 1) < 0.00001f)
                         : (NEAREQ(cls, 0.001f, 0.00001f) && RAGET(s_, 49, 3, 1) >= 1.0f);
      if (sep) {
        u_.write(unit, "(1X,9('----------'))", kor::Items{});
        ++lines.lines;
      }
    }
    const int32_t rc = nearest(cls);
    const bool culvert = rc == 6 || rc == 7 || rc == 16 || rc == 17;
    if (t.number == 100 && (rc == 0 || culvert)) continue;
    if (t.number == 101 && !culvert) continue;
    if (t.number == 105 && cls < 0.00001f) continue;
    s_.secid.SECNO = secno;
    static const kor::Format& line = kor::format_of("(A2,F11.3,11F10.2,F9.2)");
    for (int32_t i = 1; i <= profiles_; ++i) {
      // The row's elements: its section's group of slots, element 1 for a code without one.
      const int64_t group = (static_cast<int64_t>(i - 1) * ra.NSMAX + (sec - 1)) * ra.NSLOT;
      auto value = [&](int32_t slot) { return results_value(ra, slot > 0 ? group + slot : 1); };
      row_.clear();
      row_.emplace_back(nearest(value(case_slot)) != 0 ? " *" : "  ");
      for (int32_t slot : col_slot_) row_.emplace_back(value(slot));
      if (lines.lines >= kTablePage) {
        lines.lines = 6;
        new_page(unit, 0, 100);
        headings(t, unit);
      }
      u_.write(unit, line, row_);
      ++lines.lines;
    }
    u_.write_record(unit, "");
    ++lines.lines;
    if (lines.lines > kTablePage - profiles_) lines.lines = kTablePage;
  }
}

void Summary::error_summary(int32_t slot) {
  const int32_t unit = slots_[slot].unit;
  const bool one_pass = npass_ <= 1;
  if (first_pass_) {
    if (one_pass)
      PAGEHD(s_, s_.prtctl.ITRACE, 2, 4, 100, s_.prtctl.LPRNT, unit);
    else
      new_page(unit, 4, 100);
    err_lines_ = 8;
    u_.write(unit, "(/,/,2X,'SUMMARY OF ERRORS AND SPECIAL NOTES',/,/)", kor::Items{});
  }
  auto count = [&] {
    if (one_pass) {
      PAGEHD(s_, s_.prtctl.ITRACE, 2, 1, 0, s_.prtctl.LPRNT, unit);
    } else if (++err_lines_ >= 55) {
      u_.write_record(unit, "1");
      err_lines_ = 4;
    }
  };
  for (int32_t sec = 1; sec <= nsec_pass_; ++sec) {
    bool any = false;
    for (int32_t i = 1; i <= profiles_; ++i) {
      const float secno = RAGET(s_, 38, sec, i);
      s_.secid.SECNO = secno;
      int32_t n = nearest(RAGET(s_, 20, sec, i));
      if (n <= 0) continue;
      any = true;
      for (int k = 0; n > 0 && k < 16; ++k) {
        const int bit = n % 2;
        n /= 2;
        if (bit == 0) continue;
        const NoteKind& kind = kNotes[k];
        u_.writev(unit, note_fmt_[k], secno, i);
        count();
        if (kind.second != nullptr) {
          u_.write(unit, kind.second, kor::Items{});
          count();
        }
      }
    }
    if (any) {
      if (one_pass) PAGEHD(s_, s_.prtctl.ITRACE, 2, 1, 0, s_.prtctl.LPRNT, unit);
      else ++err_lines_;
      u_.write_record(unit, "");
    }
  }
}

void Summary::run() {
  UNITS& ut = s_.unitbl;
  const int32_t lst = ut.IPRT;
  ut.IFWYRP = 0;
  PAGEHD(s_, s_.prtctl.ITRACE, 2, 0, 100, s_.prtctl.LPRNT, lst);
  RUNHDR(s_, lst);
  u_.write(lst,
           "(1X,'NOTE- ASTERISK (*) AT LEFT OF CROSS-SECTION ','NUMBER INDICATES MESSAGE IN "
           "SUMMARY OF ERRORS LIST',/,/)",
           kor::Items{});
  limit_ = ut.MAXTBL - 1;
  const std::array<int32_t, 7> file_units = {0, lst, ut.IT91, ut.IT94, ut.IT93, ut.IT92, ut.IT96};
  for (int k = 1; k <= 6; ++k) slots_[k].unit = file_units[k];
  // TAPE91 may now hold tables: the data set's images kept beside it no longer match it.
  s_.cardim.HAVE91 = false;
  s_.cardim.IMG91.clear();
  for (int k = 2; k <= ut.MAXTBL && k <= 6; ++k) {
    u_.rewind(slots_[k].unit);
    u_.endfile(slots_[k].unit);
    u_.rewind(slots_[k].unit);
  }
  const int32_t u95 = s_.rundat.IU95 > 0 ? s_.rundat.IU95 : ut.IT95;
  int32_t last_slot = 1;
  for (int32_t pass = 1;; ++pass) {
    u_.rewind(u95);
    if (s_.prtctl.ITRACE != 0) u_.write_record(lst, "1");
    if (!read_header()) EOFERR(s_, "SUMPO ");
    if (header_bad_) {
      u_.write(lst, "(/,' RESULTS FILE TAPE95 DOES NOT BEGIN WITH ITS HEADER RECORD,',"
                    "' SUMMARY PRINTOUT NOT MADE',/)",
               kor::Items{});
      return;
    }
    // The J3 list does not change between passes.
    if (pass == 1) req_ = interpret_j3(s_);
    ut.IFWYRP = req_.floodway;
    if (!req_.any_positive) return;
    if (s_.prtctl.ITRACE > 0) {
      u_.write(lst, "(1X,10I10)", kor::Items{u95, nsec_, s_.secid.NJ5, kNvar, 0, s_.prtctl.ITRACE});
      u_.write(lst, "(1X,A,/)", kor::Items{kor::Item(title_)});
      u_.write_record(lst, "");
      kor::Items codes;
      for (int i = 1; i <= kJ3Entries; ++i) codes.add(kor::Item(s_.j3code.ICODE[i]));
      u_.write(lst, "(1X,10I10)", codes);
      u_.write_record(lst, "");
      kor::Items list;
      for (int i = 1; i <= 100; ++i) list.add(kor::Item(s_.seclst.SLST[i]));
      u_.write(lst, "(1X,10F10.2)", list);
      u_.write_record(lst, "");
    }
    if (pass == 1) {
      RESARR& ra = s_.resarr;
      ra.NPRA = ut.NPROFR > 0 ? ut.NPROFR : 1;
      select_codes(s_, nullptr, 0);
      std::vector<int32_t> sel;
      for (int i = 1; i <= kJ3Used; ++i) sel.push_back(s_.j3code.ICODE[i]);
      sel.push_back(20);
      if (req_.predefined[0] || req_.predefined[1] || req_.predefined[2]) sel.push_back(49);
      const auto& pre = predefined_tables();
      for (size_t k = 0; k < pre.size(); ++k)
        if (req_.predefined[k]) sel.insert(sel.end(), pre[k].codes.begin(), pre[k].codes.end());
      select_codes(s_, sel.data(), static_cast<int32_t>(sel.size()));
      slot_code_.assign(static_cast<size_t>(std::max(ra.NSLOT, 0)), 0);
      for (int32_t c = 1; c <= kNvar; ++c)
        if (ra.ISLOT[c] > 0 && ra.ISLOT[c] <= ra.NSLOT) slot_code_[ra.ISLOT[c] - 1] = c;
      rec_vals_.assign(slot_code_.size(), 0.0f);
      npass_ = ra.NSMAX > 0 ? (nsec_ + ra.NSMAX - 1) / ra.NSMAX : (nsec_ > 0 ? 1 : 0);
      if (npass_ <= 1)
        for (int k = 1; k <= 6; ++k) slots_[k].unit = lst;
    }
    const int32_t nsmax = s_.resarr.NSMAX;
    nsec_pass_ = npass_ <= 1 ? nsec_ : (pass < npass_ ? nsmax : nsec_ - (npass_ - 1) * nsmax);
    read_pass(pass);

    int32_t index = 0;
    for (const Table& t : req_.tables) {
      if (index >= limit_) {
        if (first_pass_)
          u_.write(slots_[index].unit, "(/,1X,'A MAXIMUM OF ',I2,' TABLES MAY BE GENERATED',/)",
                   kor::Items{limit_});
        break;
      }
      ++index;
      print_table(t, index);
    }
    tables_made_ = index;
    last_slot = index + 1;
    error_summary(last_slot);
    first_pass_ = false;
    start_found_before_ = start_found_before_ || start_found_;
    if (pass >= npass_) break;
  }
  // Tables kept on their own files come to the listing now, in slot order.
  if (npass_ >= 2 && tables_made_ > 0) {
    std::string rec;
    for (int k = 2; k <= last_slot; ++k) {
      const int32_t unit = slots_[k].unit;
      u_.rewind(unit);
      while (u_.read_record(unit, rec) == kor::kIoOk) {
        if (!rec.empty() && rec[0] == '1')
          PAGEHD(s_, s_.prtctl.ITRACE, 2, 0, 100, s_.prtctl.LPRNT, lst);
        else
          u_.write_record(lst, rec);
      }
    }
  }
}

}  // namespace

void SUMPO(KorwState& s) { Summary(s).run(); }

}  // namespace korw
