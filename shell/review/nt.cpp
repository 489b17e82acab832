// NT module: Manning's n values and transition-loss coefficients per cross section, their
// ranges, the n limits, the order of the NC, NH and NV records, the coefficients at and
// away from structures, the n values at structures and the listing's composite-n notes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shell/review/common.h"
#include "shell/review/modules.h"
#include "shell/review/num.h"

namespace vistra {

namespace {

struct NtRow {
  double secno = 0;
  // kMissing marks a value that no record has given, as distinct from a zero: the table prints it
  // as dashes and the statistics and n limits pass over it.
  Num xnl{kMissing}, xnr{kMissing}, xnch{kMissing}, cchv{kMissing}, cehv{kMissing};
  std::string descriptor;
  bool nh = false;             // n values from an NH record
  bool channel_split = false;  // the NH record subdivides the channel
};

const Num kNone{kMissing};

// The NH record's n values of the three parts of a section. Each NH station ends its
// subdivision (the last value holds beyond it); a part takes the n of the subdivision that
// covers the longest stretch of it, the subdivision at its bank when it has no length.
enum class NhCase { Ok, StchrBeyond, StchlBeforeGr, Undetermined };

// Fills the three n values of `row` only when the result is Ok; every other result returns before
// the row is touched.
NhCase locate_nh(const Card& nh, double stchl, double stchr, const std::optional<Num>& gr1, double gr_last,
                 NtRow& row) {
  // Field 1 is the count of subdivisions, followed by pairs of n value and end station: fields 2
  // and 3, then 4 and 5, up to 20 pairs.
  const int n = int(nh.v(1));
  std::vector<std::pair<Num, Num>> sub;  // (n, end station)
  for (int i = 1; i <= n && i <= 20; ++i) sub.emplace_back(nh.field(2 * i), nh.field(2 * i + 1));
  if (sub.empty()) return NhCase::Undetermined;
  // The order of these tests decides which refusal is shown when more than one applies.
  if (stchr > sub.back().second.v) return NhCase::StchrBeyond;
  if (gr1 && stchl < gr1->v) return NhCase::StchlBeforeGr;
  if (stchl > stchr) return NhCase::Undetermined;
  // Takes the n value with the longest overlap with a..b. With end stations 100, 200 and 300, the
  // part 90 to 210 overlaps by 10, 100 and 10, so the second subdivision is chosen.
  auto part = [&](double a, double b, double bank) {
    int best = -1;
    double most = 0;
    for (size_t i = 0; i < sub.size(); ++i) {
      // The first subdivision is open to the left and the last to the right, so a part reaching
      // beyond the NH stations is still covered.
      const double lo = i == 0 ? -1e30 : sub[i - 1].second.v;
      const double hi = i + 1 == sub.size() ? 1e30 : sub[i].second.v;
      const double len = std::min(b, hi) - std::max(a, lo);
      // The strict comparison gives a tie to the subdivision further left, and leaves `best` at -1
      // for a part without length.
      if (len > most) {
        most = len;
        best = int(i);
      }
    }
    if (best < 0) {
      // Takes the first subdivision ending at or beyond the bank: with ends 100 and 200, a bank at
      // 100 belongs to the first.
      best = int(sub.size()) - 1;
      for (size_t i = 0; i < sub.size(); ++i)
        if (sub[i].second.v >= bank) {
          best = int(i);
          break;
        }
    }
    return sub[size_t(best)].first;
  };
  // Without a GR station the left overbank has no length, and the subdivision at the left bank
  // supplies its n value.
  const double left_end = gr1 ? gr1->v : stchl;
  row.xnl = part(left_end, stchl, stchl);
  row.xnch = part(stchl, stchr, stchl);
  // The maximum keeps the right end from falling before the bank when the last GR station lies
  // left of it.
  row.xnr = part(stchr, std::max(gr_last, stchr), stchr);
  // Only end stations strictly between the banks split the channel; one exactly on a bank does
  // not.
  int inside = 0;
  for (const auto& s : sub)
    if (s.second.v > stchl && s.second.v < stchr) ++inside;
  row.channel_split = inside > 0;
  row.nh = true;
  return NhCase::Ok;
}

std::string cell(const Num& n) { return n.v == kMissing ? " -----" : print_form(n.v); }
std::string txt(const Num& n) { return num_text(n.v); }
// Rounds to the field's own decimals but at least three, so the exact comparison does not hinge on
// a value's last binary digits, while .1005 keeps its four decimals and is not taken for 0.1.
bool is_one_of(const Num& n, double a) { return round_to(n.v, std::max(n.dec, 3)) == a; }

// Corrugated-metal culvert classes: diameter up to (inches), lowest and highest n.
struct CmpClass { int upto; double lo, hi; };
// Must stay in ascending order of diameter, because the culvert check takes the first class that
// is large enough and falls back to the last one.
const CmpClass kCmp[] = {{8, 0.012, 0.024},  {10, 0.014, 0.024}, {12, 0.011, 0.024},
                         {18, 0.013, 0.024}, {24, 0.015, 0.024}, {36, 0.018, 0.024},
                         {48, 0.020, 0.027}, {54, 0.022, 0.027}, {60, 0.023, 0.033},
                         {66, 0.024, 0.033}, {72, 0.026, 0.032}, {78, 0.025, 0.032},
                         {120, 0.025, 0.030}, {180, 0.025, 0.028}};

}  // namespace

// Works in two stages: first one row per section is built from the records, then the report is
// written from the rows. A refusal in the first stage returns before the report is created.
bool run_nt(const ReviewSession& s, const Sinks& sinks) {
  if (!module_may_run(s, sinks)) return false;
  // The six titles stand in the order of steps 0 to 5 below, so a check that is added or moved
  // needs both changed.
  sinks.titles({"Roughness Coefficient Check at the Cross Sections", "NC and NH Record Check",
                "NV record Check", "Transition Loss Coefficient Check",
                "Roughness Coefficient Check at the Structures", "NT Module Messages"});
  WorkCopy w;
  if (!read_work_copy(s.tmp_dat(), w, sinks)) return false;

  // List the structures and write the section list.
  const std::vector<Structure> list = structure_list(w);
  write_structure_files(s, w, list);

  // Table rows: NC values hold until the next NC; an NH record gives the section's n values
  // by the subdivisions its bank stations fall in, until an NC record replaces it.
  std::vector<NtRow> rows;
  // These hold the values in force while the sections are walked in order; they stay kNone until
  // an NC record gives a value above zero.
  Num xnl = kNone, xnr = kNone, xnch = kNone, cchv = kNone, cehv = kNone;
  // Points into w.cards, so the cards must not be changed while the rows are being built.
  const Card* nh_in_force = nullptr;
  double stchl = 0, stchr = 0;
  for (size_t k = 0; k < w.sections.size(); ++k) {
    const int sk = int(k);
    // The sequence of the records matters here: an NC after an NH cancels it, while an NH after an
    // NC takes over.
    for (int ci : w.sections[k].pre) {
      const Card& c = w.cards[size_t(ci)];
      if (c.id == "NC") {
        // Done even when the n fields of the NC are zero; the section then falls back to the n
        // values of earlier NC records.
        nh_in_force = nullptr;
        // A zero field means no change: an NC with .08, .08 and 0 sets both overbanks and keeps
        // the channel value already in force.
        if (c.v(1) > 0) xnl = c.field(1);
        if (c.v(2) > 0) xnr = c.field(2);
        if (c.v(3) > 0) xnch = c.field(3);
        if (c.v(4) > 0) cchv = c.field(4);
        if (c.v(5) > 0) cehv = c.field(5);
      } else if (c.id == "NH" && int(c.v(1)) > 0) {
        // An NH record with a count of zero is not taken up, so whatever was in force before it
        // goes on.
        nh_in_force = &c;
      }
    }
    const Card& x1 = w.x1(sk);
    // An X1 record with both bank fields zero keeps the bank stations of the section before; if
    // either is given, both are replaced.
    if (x1.v(3) != 0 || x1.v(4) != 0) {
      stchl = x1.v(3);
      stchr = x1.v(4);
    }
    NtRow r;
    r.secno = w.sections[k].secno.v;
    r.descriptor = w.sections[k].descriptor;
    r.cchv = cchv;
    r.cehv = cehv;
    if (nh_in_force) {
      const std::vector<Num>& gr = w.sections[k].gr;
      // The values come in pairs with the station second. Clearing the lowest bit drops an
      // unpaired last value: 7 values count as 6, and index 5 is the last station. Without a full
      // pair the right overbank gets no length.
      const double gr_last = gr.size() >= 2 ? gr[(gr.size() & ~size_t(1)) - 1].v : stchr;
      switch (locate_nh(*nh_in_force, stchl, stchr, w.first_gr_station(sk), gr_last, r)) {
        case NhCase::Ok: break;
        case NhCase::StchrBeyond:
          sinks.show(Icon::Exclamation, {"STCHR is lager than the last NH station.", "Please revise the input file."});
          return false;
        case NhCase::StchlBeforeGr:
          sinks.show(Icon::Exclamation, {"STCHL is smaller than the first GR station.", "Please revise the input file."});
          return false;
        case NhCase::Undetermined:
          sinks.show(Icon::Exclamation, {"CASE: not determined yet"});
          return false;
      }
    } else {
      r.xnl = xnl;
      r.xnr = xnr;
      r.xnch = xnch;
    }
    // Each section adds exactly one row, so rows[k] and w.sections[k] are the same section; the
    // checks below rely on this.
    rows.push_back(r);
  }

  // Report header and table.
  Report rep;
  if (!rep.create(s.nt_report)) {
    sinks.show(Icon::Exclamation, {"Cannot write the report file " + s.nt_report + "."});
    return false;
  }
  rep.header({{{28, "VISTRA Program: NT Module"},
               {15, "Manning's n Value and Transition Loss Coefficient Review"}}, 1});
  rep.cols({{1, "SECNO"}, {10, "XNL"}, {20, "XNR"}, {30, "XNCH"}, {40, "CCHV"}, {50, "CEHV"}, {60, "Structure"}});
  rep.hyphens(70);
  for (const NtRow& r : rows)
    rep.cols({{1, print_form(r.secno)}, {10, cell(r.xnl)}, {20, cell(r.xnr)}, {30, cell(r.xnch)},
              {40, cell(r.cchv)}, {50, cell(r.cehv)}, {60, r.descriptor}});
  rep.hyphens(70);
  // The temporary table file of the module, removed at the end.
  const std::string nt_table = s.work("XXXNTSTR.TMP");
  {
    std::vector<std::vector<Num>> t;
    // Missing values go into this file as the kMissing number itself, not as the dashes of the
    // report.
    for (const NtRow& r : rows) t.push_back({Num{r.secno, 3}, r.xnl, r.xnr, r.xnch, r.cchv, r.cehv});
    write_table(nt_table, t);
  }

  // Loss coefficient file: each section of each structure with its n values and coefficients.
  if (std::FILE* f = std::fopen(s.work("NHVALUE.TMP").c_str(), "w")) {
    for (const Structure& st : list)
      for (size_t p = 0; p < st.pos.size(); ++p) {
        // A structure may lack some of its sections. The position is written from 1, so a gap
        // shows as a skipped number.
        if (st.pos[p] == kNoSection) continue;
        const NtRow& r = rows[size_t(st.pos[p])];
        std::fprintf(f, "\"%s\",%zu,%s,%s,%s,%s,%s,%s\n", st.code.c_str(), p + 1, num_text(r.secno).c_str(),
                     num_text(r.xnl.v).c_str(), num_text(r.xnr.v).c_str(), num_text(r.xnch.v).c_str(),
                     num_text(r.cchv.v).c_str(), num_text(r.cehv.v).c_str());
      }
    std::fclose(f);
  }

  // Statistics.
  rep.heading("------Summary of Statistics------", 2, 1);
  rep.cols({{29, "Minimum"}, {39, "Maximum"}});
  const char* labels[] = {"Left  Overbank  N Value:    ", "Right Overbank  N Value:    ",
                          "Channel         N Value:    ", "Contraction Coefficient:    ",
                          "Expansion   Coefficient:    "};
  for (int c = 0; c < 5; ++c) {
    bool any = false;
    double lo = 0, hi = 0;
    for (const NtRow& r : rows) {
      const Num& v = c == 0 ? r.xnl : c == 1 ? r.xnr : c == 2 ? r.xnch : c == 3 ? r.cchv : r.cehv;
      if (v.v == kMissing) continue;
      // The first value found sets both ends; starting from the zeros would make every minimum 0.
      lo = any ? std::min(lo, v.v) : v.v;
      hi = any ? std::max(hi, v.v) : v.v;
      any = true;
    }
    // When no section has a value only the label is printed, without a made-up minimum or maximum.
    if (any) rep.cols({{1, labels[c]}, {29, print_form(lo)}, {38, print_form(hi)}});
    else rep.line(labels[c]);
  }

  auto sec_line = [&](size_t k) { return secno_line("SECNO: ", rows[k].secno); };
  const size_t n = rows.size();

  // Roughness coefficient check.
  sinks.step(0);
  rep.heading("------Roughness Coefficient Check------", 2, 0);
  {
    Findings f;
    // Only the records before the first section count here, since it has no earlier section to
    // take values from.
    if (n > 0 && !w.pre_card(0, "NC") && !w.pre_card(0, "NH") && !w.pre_card(0, "NV"))
      f.push_back({"SECNO:  ", {"NT RC 00   The first cross section does not have an NC, NH or NV record."}});
    // `part` is 0 for the left overbank, 1 for the right and 2 for the channel; `below` tells
    // whether the limit is a lower or an upper one.
    struct Limit { const char* code; int part; bool below; double limit; const char* text; };
    const Limit limits[] = {
        {"NT RC 01", 0, true, 0.04, "Left overbank n value is less than 0.04"},
        {"NT RC 02", 0, false, 0.20, "Left overbank n value is more than 0.20"},
        {"NT RC 03", 1, true, 0.04, "Right overbank n value is less than 0.04"},
        {"NT RC 04", 1, false, 0.20, "Right overbank n value is more than 0.20"},
        {"NT RC 05", 2, true, 0.025, "Channel n value is less than 0.025"},
        {"NT RC 06", 2, false, 0.075, "Channel n value is more than 0.075"},
    };
    for (size_t k = 0; k < n; ++k)
      for (const Limit& L : limits) {
        const Num& v = L.part == 0 ? rows[k].xnl : L.part == 1 ? rows[k].xnr : rows[k].xnch;
        if (v.v == kMissing) continue;
        // Rounded first so that a value written exactly as the limit passes: 0.04 is accepted on
        // the left overbank and 0.039 is reported.
        const double x = round_to(v.v, std::max(v.dec, 3));
        if (L.below ? x < L.limit : x > L.limit)
          f.push_back({sec_line(k), {std::string(L.code) + "  " + L.text}});
      }
    write_findings(rep, f);
  }

  // NC and NH record check.
  sinks.step(1);
  rep.heading("------NC and NH records Check------", 2, 1);
  {
    Findings f;
    // Returns the first `then` record that follows a `first` record before this section, or null.
    // For NC, NH, NC the order NH before NC gives the second NC, whose fields the caller can then
    // test.
    auto order = [&](size_t k, const char* first, const char* then) -> const Card* {
      int seen = -1;
      for (int ci : w.sections[k].pre) {
        const Card& c = w.cards[size_t(ci)];
        if (c.id == first && seen < 0) seen = ci;
        if (c.id == then && seen >= 0) return &c;
      }
      return nullptr;
    };
    // Covers all earlier sections, unlike prev_nh, which looks only at the section directly
    // before.
    bool nh_before = false;
    for (size_t k = 0; k < n; ++k) {
      const int sk = int(k);
      const Card* nc = w.pre_card(sk, "NC");
      const Card* nh = w.pre_card(sk, "NH");
      const bool any_n = nc || nh || w.pre_card(sk, "NV") || w.pre_card(sk, "KH");
      // A zero in field 2 of the X1 record is what marks a repeated section for the checks below.
      const bool repeated = w.x1(sk).v(2) == 0;
      const bool prev_nh = k > 0 && w.pre_card(sk - 1, "NH") != nullptr;
      auto zero_n = [](const Card* c) { return c->v(1) == 0 || c->v(2) == 0 || c->v(3) == 0; };
      if (k == 0) {
        if (!nc) f.push_back({sec_line(k), {"NT NR 01  The first cross section does not have an NC record."}});
        // This can be reported together with NT NR 03, which is given at any section with the same
        // record order, whatever the NC values are.
        if (const Card* c = order(k, "NH", "NC"); c && zero_n(c))
          f.push_back({sec_line(k), {"NT NR 02  NC record with zero n value(s) is after the NH record.",
                                     "          This is the NC record at the first cross section."}});
      }
      if (order(k, "NH", "NC"))
        f.push_back({sec_line(k), {"NT NR 03  NC record is after the NH record. The values on NH record",
                                   "          will be overriden."}});
      if (k == 0 && nc) {
        if (zero_n(nc))
          f.push_back({sec_line(k), {"NT NR 04  NC record at the first cross section does not have",
                                     "          n value(s)."}});
        if (nc->v(4) == 0 || nc->v(5) == 0)
          f.push_back({sec_line(k), {"NT NR 05  NC record at the first cross section does not have",
                                     "          transition loss coefficient(s)."}});
      }
      if (repeated && nc && !nh && prev_nh)
        f.push_back({sec_line(k), {"NT NR 06  This is a repeated section with NC record only. The previous section",
                                   "          has NH record. The values from NC record will override the",
                                   "          values on NH record."}});
      // Needs no NH directly before: one at any earlier section is enough.
      if (repeated && !nc && !nh && nh_before)
        f.push_back({sec_line(k), {"NT NR 07  This is a repeated section without NC and NH record. The values from ",
                                   "          previous NC record will override the values from previous NH record."}});
      // KH counts as an n record through any_n, so a section with a KH record is not reported
      // here.
      if (!repeated && !any_n && prev_nh)
        f.push_back({sec_line(k), {"NT NR 08  This section is not a repeated section. The previous",
                                   "          section has NH record. There is no N record at this section."}});
      // An NH record stays in force over later sections, so this can appear at sections that have
      // no NH record of their own.
      if (rows[k].channel_split)
        f.push_back({sec_line(k), {"NT NR 09  The channel portion is subdivided by the NH record."}});
      if (k == 0)
        if (const Card* c = order(k, "NC", "NH"); c && c->v(1) == 0)
          f.push_back({sec_line(k), {"NT NR 10  NH record is after the NC record at the first cross section.",
                                     "          However, the first field of NH record is equal to zero."}});
      // Set last, so that a section's own NH record does not count as an earlier one in its
      // checks.
      if (nh) nh_before = true;
    }
    write_findings(rep, f);
  }

  // NV record check.
  sinks.step(2);
  rep.heading("------NV record Check------", 2, 1);
  {
    Findings f;
    for (size_t k = 0; k < n; ++k)
      if (w.pre_card(int(k), "NV")) f.push_back({sec_line(k), {"NT NV 01  NV record used."}});
    write_findings(rep, f);
  }

  // Transition-loss coefficients, then the n values at structures.
  sinks.step(3);
  rep.heading("------Transition Coefficient check------", 2, 1);
  {
    Findings f;
    for (size_t k = 0; k < n; ++k) {
      int pos = 0;
      // Gives null for a section that is not at a structure; otherwise `pos` is its numbered place
      // there.
      const Structure* st = structure_of(list, int(k), &pos);
      const NtRow& r = rows[k];
      // Gaps are reported only at the main section, so each gap gives one finding and not one at
      // every section of the structure.
      if (st && pos == st->main_position()) {
        const bool normal = st->code == "NR";
        // The main section is left out because it is known to exist. For the special routines,
        // position 2 is not asked for either.
        const std::vector<int> needed = normal ? std::vector<int>{1, 2, 3, 5, 6, 7} : std::vector<int>{1, 4, 5};
        for (int p : needed) {
          if (st->at(p) != kNoSection) continue;
          if (normal)
            f.push_back({sec_line(k), {"NT TL 01  This is section 4 of normal bridge routine.",
                                       "          However, section " + std::to_string(p) + " is not at this structure."}});
          else
            f.push_back({sec_line(k), {std::string("NT TL 01  This is section 3 of ") +
                                           (st->code == "SB" ? "Special Bridge routine." : "Special Culvert routine."),
                                       "          However, section " + std::to_string(p) + " is not at this structure."}});
        }
      }
      if (st) {
        const bool normal = st->code == "NR";
        const int last = normal ? 7 : 5;
        // Position 1 is exempt from the coefficient check: it gets neither this finding nor NT TL
        // 03, which is only for sections away from structures.
        if (pos >= 2 && pos <= last) {
          const bool tail = pos == last;
          // The last position, 7 for the normal routine and 5 otherwise, is held to 0.1 and 0.3;
          // the positions from 2 up to it are held to 0.3 and 0.5.
          const double c = tail ? 0.1 : 0.3, e = tail ? 0.3 : 0.5;
          if (!is_one_of(r.cchv, c) || !is_one_of(r.cehv, e)) {
            const char* kind = normal ? "  of normal bridge routine. Contraction and"
                               : st->code == "SB" ? "  of special bridge routine. Contraction and"
                                                  : "  of special culvert routine. Contraction and";
            f.push_back({sec_line(k), {"NT TL 02  This is section " + std::to_string(pos) + kind,
                                       "          expansion loss coefficients are" + txt(r.cchv) + " and " +
                                           txt(r.cehv) + " respectively.",
                                       tail ? "          They should be equal to 0.1 and 0.3."
                                            : "          They should be equal to 0.3 and 0.5."}});
          }
        }
      } else if (!is_one_of(r.cchv, 0.1) || !is_one_of(r.cehv, 0.3)) {
        f.push_back({sec_line(k), {"NT TL 03  Contraction loss coefficient of " + txt(r.cchv) + " and expansion loss",
                                   "          coefficient of " + txt(r.cehv) + " was used. However this cross section",
                                   "          is not at a structure. Contraction loss coefficient of .1 ",
                                   "          and expansion loss coefficient of .3 should be used."}});
      }
    }
    write_findings(rep, f);
  }
  sinks.step(4);
  rep.heading("------Roughness Coefficient Check at Structures------", 2, 1);
  {
    Findings f;
    for (size_t k = 0; k < n; ++k) {
      int pos = 0;
      const Structure* st = structure_of(list, int(k), &pos);
      const Num& xnch = rows[k].xnch;
      if (st && xnch.v != kMissing) {
        const bool normal = st->code == "NR";
        // Only two positions are tested: 2 and 5 for the normal routine, 2 and 3 for the special
        // ones.
        const bool at = normal ? (pos == 2 || pos == 5) : (pos == 2 || pos == 3);
        const double x = round_to(xnch.v, std::max(xnch.dec, 3));
        // An n value of zero is passed over and not reported as too low.
        if (at && x > 0 && x < 0.025)
          f.push_back({sec_line(k), {"NT RS 01  This is section " + std::to_string(pos) +
                                         (normal ? std::string(" of normal bridge routine.")
                                                 : " of " + st->code + " bridge routine."),
                                     "          Channel n value is less than 0.025."}});
      }
      // This check depends only on the SC record, so it also runs when the section belongs to no
      // structure in the list.
      if (const Card* sc = w.pre_card(int(k), "SC")) {
        const Num f1 = sc->field(1);
        // The n value is the fraction of field 1: 2.013 gives 0.013. Rounding to the field's
        // decimals removes the residue of the subtraction, which could otherwise push a value on a
        // limit just outside it.
        const double nval = round_to(f1.v - std::trunc(f1.v), f1.dec);
        const std::string ntext = picture(nval, 3);
        if (int(sc->v(8)) == 2) {
          // Field 5 is turned from feet into whole inches: 2.5 gives 30, which falls in the class
          // up to 36 with n from 0.018 to 0.024.
          const long dia = std::lround(sc->v(5) * 12.0);
          // Starts at the last class, so a diameter above 180 inches is judged by that class's
          // range.
          const CmpClass* cls = &kCmp[std::size(kCmp) - 1];
          for (const CmpClass& c : kCmp)
            if (dia <= c.upto) {
              cls = &c;
              break;
            }
          // Both ends of the range are allowed values.
          if (nval < cls->lo || nval > cls->hi)
            f.push_back({sec_line(k), {"NT RS 02  The n value on SC record is equal to " + ntext + " .",
                                       "          However, field 8 of SC record indicates that the culvert",
                                       "          is made of corrugated metal.",
                                       "          The culvert diameter of " + std::to_string(dia) + " (inches) from SC record",
                                       "          is equal to or less than " + std::to_string(cls->upto) + " ." + "The n value should be",
                                       "          between " + num_text(cls->lo) + " and " + num_text(cls->hi) + " . These n values are for",
                                       "          unpaved pipe."}});
        } else if (nval < 0.011 || nval > 0.017) {
          // Reached for every field 8 value whose whole part is not 2; 0.011 and 0.017 themselves
          // are accepted.
          f.push_back({sec_line(k), {"NT RS 03  The n value on SC record is equal to " + ntext,
                                     "          However, field 8 of SC record indicates that",
                                     "          the culvert is made of concrete. Therefore,",
                                     "          n value should be between 0.011 and 0.017."}});
        }
      }
    }
    write_findings(rep, f);
  }

  // The listing's composite-n notes.
  sinks.step(5);
  rep.heading("------Special Notes and Messages check------", 2, 1);
  {
    Findings f;
    Listing l;
    // If the listing cannot be read this check has no findings, and the report is still ended as
    // usual.
    if (l.read(s.tmp_out())) {
      // Empty until the first readable section marker, so a note that comes earlier is recorded
      // without a section.
      std::optional<std::string> sec;
      // Stops at the summary printout, or runs to the last line when there is none.
      const int end = l.summary() < 0 ? int(l.lines.size()) : l.summary();
      for (int i = 0; i < end; ++i) {
        const std::string& line = l.lines[size_t(i)];
        if (starts(line, " *SECNO")) {
          const Num v = col_num(line, 8, 17);
          // A marker with an unreadable number leaves the previous section in place for the notes
          // that follow.
          if (v.ok) sec = secno_line("SECNO: ", v.v);
        } else if (starts(line, " 1530 MANNINGS")) {
          f.push_back({sec, {"NT NM 01  " + line}});
        }
      }
    }
    write_findings(rep, f);
  }
  rep.end();
  // No return lies between the writing of this file and its removal, so a refused run leaves none
  // behind.
  remove_file(nt_table);
  return true;
}

}  // namespace vistra
