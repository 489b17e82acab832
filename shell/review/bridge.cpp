// Bridge module: every bridge and culvert of a single-profile or floodway run: the BT
// records, a block per structure with its sections and record values, the location of its
// sections, its X2 and X3 records, the computed type of flow against the structure's
// elevations and geometry, and the listing's messages at the structure.
#include <algorithm>
#include <cmath>
#include <map>

#include "shell/review/common.h"
#include "shell/review/modules.h"
#include "shell/review/num.h"

namespace vistra {

namespace {

// Reads the run's listing and work copy, joins the summary tables into one row per section, and
// from these derives a record of elevations and flow type for each structure. A first loop over
// the structures holds the faults that stop the run with a message box; a second loop writes the
// report and turns what it meets into coded findings. The two loops share the section rows and the
// records built in the first, so the joins must be done before either starts. The flow name set in
// the first loop decides which blocks of checks the second one runs. Progress steps are sent as
// the checks advance.
constexpr double kNoValue = -1.0e30;

// What the checks know of one structure.
struct Struct {
  // Points into the structure list of the run, as rec and x2 point at cards of the work copy. None
  // of them is owned here, so the list and the work copy must stay alive and unmoved while this
  // record is in use.
  const Structure* st = nullptr;
  BtLimits bt;
  const Card* rec = nullptr;  // SB or SC record of the structure section
  const Card* x2 = nullptr;   // bridge X2 of the structure section
  // Doubles as report text and as the key of the checks: later code looks for parts of it such as
  // "Weir", "Pressure" or "Low Flow -". Changing the wording of a name changes which checks run.
  std::string flow;           // the "Type of Flow" name
  // The two are set together or not at all. While they hold kNoValue, comparisons must be skipped,
  // because the marker is a very low number that any real water surface would exceed.
  double mxlcel = kNoValue, mnrel = kNoValue;  // from BT, else from the X2 record
};

// Exact comparison with kNoValue works because the marker is only assigned and copied, never
// computed with. A real 0 is still printed as a number, so the dashes mean that the value is not
// known.
std::string pic2(double v) { return v == kNoValue ? " -----" : picture(v, 2); }

// Flow-type name of a special bridge or culvert from the CLASS of its section 3.
std::string special_flow(const std::string& code, double cls) {
  // The small addition guards the truncation: a class that arrives as 2.9999999 becomes 3 and not
  // 2.
  const int k = int(cls + 1e-6);
  // Special bridges and culverts use separate class numbers, so the code has to be tested first.
  // Class 10 is pressure flow for a bridge but has no name for a culvert, and 67 gives the same
  // text for both.
  if (code == "SB") {
    switch (k) {
      case 0: return "Special Bridge Reverts to Normal Bridge Method";
      case 1: return "Low Flow - Class A";
      case 2: return "Low Flow - Class B";
      case 3: case 4: case 5: return "Low Flow - Class C";
      case 10: return "Pressure Flow";
      case 30: return "Pressure and Weir Flow";
      case 31: return "Weir and Low Flow - Class A";
      case 32: return "Weir and Low Flow - Class B";
      case 33: case 34: case 35: return "Weir and Low Flow - Class C";
      case 67: return "For Encroachment Methods 3 through 6";
      default: return "KORW does not analyze this structure";
    }
  }
  // Any code other than SB ends here; the caller keeps NR away, since a normal bridge gets its
  // flow type from elevations instead of a class.
  switch (k) {
    case 6: return "Inlet Control";
    case 7: return "Outlet Control";
    case 16: return "Inlet Control and Weir Flow";
    case 17: return "Outlet Control and Weir Flow";
    case 67: return "For Encroachment Methods 3 through 6";
    default: return "KORW does not analyze this structure";
  }
}

// The match is case-sensitive and finds the text anywhere in the string. "Weir and Low Flow -
// Class A" therefore answers to "Weir" as well as to "Low Flow -".
bool has(const std::string& s, const char* t) { return s.find(t) != std::string::npos; }

}  // namespace

// Returns true once the report has been written to its end, whatever findings it holds. False
// means that a guard or a fatal input fault stopped the run; work files written before that point
// are left in place, except the three cut summary tables, which are removed on both outcomes of
// the join.
bool run_bridge(const ReviewSession& s, const Sinks& sinks) {
  if (!module_may_run(s, sinks)) return false;
  Listing l;
  if (!listing_guard(s.tmp_out(), l, sinks)) return false;
  // The position of a title is the number passed to sinks.step later, 0 to 6, so titles and step
  // calls must be changed together. Steps 1 to 5 are sent again for every structure reported, so
  // the progress goes back to 1 with the next one.
  sinks.titles({"BT Record Check", "Location Check", "X2 Record Check", "X3 Record Check", "Type of Flow Check",
                "Message Check", "Bridge Module Messages"});
  WorkCopy w;
  if (!read_work_copy(s.tmp_dat(), w, sinks)) return false;
  // Kept const and never resized: the records in info point at its elements, and the section table
  // below turns such a pointer back into an index.
  const std::vector<Structure> list = structure_list(w);
  write_structure_files(s, w, list);

  // Listing messages and tables.
  const std::vector<ListingMessage> msgs = bridge_messages(l);
  // A file that cannot be opened is passed over without a message. The message check at the end of
  // each structure works from msgs in memory and does not need it.
  if (std::FILE* f = std::fopen(s.work("MSG.TMP").c_str(), "w")) {
    for (const ListingMessage& m : msgs) std::fprintf(f, "%s,%s,%s\n", num_text(m.secno).c_str(), m.code.c_str(), m.line.c_str());
    std::fclose(f);
  }
  const std::vector<AchRow> ach = bridge_scan(l);
  {
    std::vector<std::vector<Num>> t;
    for (const AchRow& a : ach) t.push_back({a.secno, a.ach, a.cchv, a.cehv, a.brws, a.brvel, a.eltrd, a.weirln});
    write_table(s.work("ACH.TAB"), t);
  }
  // Leaves its tables in the work directory as SUM1.TAB to SUM3.TAB and also returns them. The
  // join uses the returned ones, so the files can be dropped once the join has been tried.
  const auto [t1, t2, t3] = cut_summary_tables(l, s.work_dir, RowRule::FirstProfile);
  auto drop_tables = [&] {
    for (const char* f : {"SUM1.TAB", "SUM2.TAB", "SUM3.TAB"}) remove_file(s.work(f));
  };
  // The bridge values carry over to the summary by position, so row r has to mean the same section
  // in all four lists. A difference in length already rules that out and ends the run before
  // anything is joined.
  if (ach.size() != t1.rows.size() || ach.size() != t2.rows.size() || ach.size() != t3.rows.size()) {
    drop_tables();
    sinks.show(Icon::Exclamation, {"ERROR: Output reading error"});
    return false;
  }
  std::vector<SumRow> sum;
  bool joined = join_tables({&t1, &t2, &t3}, sum);
  // Starting the condition with joined skips the loop when the three tables did not fit together,
  // and the section number test then confirms each pair. On the first mismatch some rows have been
  // extended and others not, which does no harm because the run ends below before they are written
  // or read.
  for (size_t r = 0; joined && r < sum.size(); ++r) {
    const AchRow& a = ach[r];
    if (!same_secno(a.secno.v, sum[r].d("SECNO"))) {
      joined = false;
      break;
    }
    // These names are the keys by which val finds the numbers later, for example BRWS and BRVEL in
    // the special bridge block. A key renamed here must be renamed there and in the column list of
    // SUM.TAB.
    sum[r].v["ACH"] = a.ach;
    sum[r].v["CCHV"] = a.cchv;
    sum[r].v["CEHV"] = a.cehv;
    sum[r].v["BRWS"] = a.brws;
    sum[r].v["BRVEL"] = a.brvel;
    sum[r].v["BELTRD"] = a.eltrd;
    sum[r].v["WEIRLN"] = a.weirln;
  }
  drop_tables();
  if (!joined) {
    sinks.show(Icon::None, {"Miss matched summary tables."});
    return false;
  }
  {
    // Works on a copy, so the shared column list keeps its own contents when the extra columns are
    // added.
    std::vector<std::string> cols = kSumBridge;
    for (const char* c : {"ACH", "CCHV", "CEHV", "BRWS", "BRVEL", "BELTRD", "WEIRLN", "CRIWS"}) cols.push_back(c);
    write_sum(s.work("SUM.TAB"), sum, cols);
  }
  // Summary row of each section of the work copy, by section number.
  const size_t n = w.sections.size();
  // Holds pointers into sum, so sum must not grow or be reordered from here on.
  std::vector<const SumRow*> row(n, nullptr);
  // One pass over two lists in the same order: r moves on only when a row is matched. With
  // sections 1, 2, 3 and rows for 1 and 3, section 2 keeps a null pointer and section 3 gets the
  // second row. This relies on every row having its section further on in the work copy, as an
  // unmatched row would hold back those after it.
  for (size_t k = 0, r = 0; k < n && r < sum.size(); ++k)
    if (same_secno(sum[r].d("SECNO"), w.sections[k].secno.v)) row[k] = &sum[r++];
  // Gives 0.0 both for an absent section and for a section without a summary row. A zero can thus
  // mean "not known", which is why many checks below also test for kNoSection or for a nonzero
  // value.
  auto val = [&](int sec, const char* name) {
    return sec == kNoSection || !row[size_t(sec)] ? 0.0 : row[size_t(sec)]->d(name);
  };
  // Channel width from the two bank stations: 1120.50 less 1080.25 gives 40.25. The rounding to
  // two decimals lets the checks compare widths directly with == and !=.
  auto chwid = [&](int sec) { return sec == kNoSection ? 0.0 : round_to(val(sec, "STCHR") - val(sec, "STCHL"), 2); };

  // BT record check: a fault here stops the module before the report.
  sinks.step(0);
  // Gets exactly one entry per structure in the order of list, since the loop either returns from
  // the function or reaches push_back. The section table depends on equal indexes in the two
  // vectors.
  std::vector<Struct> info;
  for (const Structure& st : list) {
    Struct x;
    x.st = &st;
    x.bt = bt_limits(w, st);
    // Stops on the announced count, before the points themselves are read; exactly 100 still
    // passes.
    if (x.bt.announced > 100) {
      sinks.show(Icon::Exclamation, {"Fatal Error: More than 100 BT points."});
      return false;
    }
    for (int p : st.pos) {
      if (p == kNoSection || !w.post_card(p, "BT")) continue;
      // Starts afresh for each section and follows the order of the records behind it. A BT record
      // met after a GR record ends the run; a section without GR records cannot trip the test.
      bool gr_seen = false;
      for (int ci : w.sections[size_t(p)].post) {
        const std::string& id = w.cards[size_t(ci)].id;
        if (id == "GR") gr_seen = true;
        if (id == "BT" && gr_seen) {
          sinks.show(Icon::Exclamation, {"Secno: " + num_text(w.sections[size_t(p)].secno.v), "BT data is after GR data.",
                                         "Please revise the input file by placing the BT data", "before the GR data."});
          return false;
        }
      }
      int announced = 0;
      const std::vector<BtPoint> pts = w.bt_points(p, &announced);
      // The count announced on the record must equal the number of points read. With 6 announced
      // and none read the box shows the reading error; with 6 announced and 5 read it shows the
      // mismatch of the two counts.
      if (int(pts.size()) != announced) {
        sinks.show(Icon::Exclamation, {announced > 0 && pts.empty() ? "NRD > 0: BT reading error." : "abs(NRD) <> NumRdst"});
        return false;
      }
      const double skew = w.x1(p).v(8);
      const std::optional<Num> gr1 = w.first_gr_station(p);
      // A factor of 0 or 1 in field 8 counts as no skew and skips the test. With a factor such as
      // 0.9, a first GR station of 100 and a first BT station of 101 end the run; the comparison
      // is exact, without rounding. Sections lacking either station are passed over.
      if (skew != 0 && skew != 1 && gr1 && !pts.empty() && gr1->v != pts[0].sta.v) {
        sinks.show(Icon::Exclamation, {"Secno: " + num_text(w.sections[size_t(p)].secno.v),
                                       "Skew coefficients are used for GR and BT data.",
                                       "However, first GR station and first BT station are not the same.",
                                       "Please revise the input file."});
        return false;
      }
    }
    const int main = st.main_section();
    if (main != kNoSection) {
      x.rec = w.pre_card(main, st.code == "SC" ? "SC" : "SB");
      // The lookup above asks for an SB record for every code other than SC, so a normal bridge
      // must have its result cleared. A null rec then makes its record fields read as 0 and
      // switches off the checks guarded by x.rec.
      if (st.code == "NR") x.rec = nullptr;
      // Takes the first X2 record and ignores further ones; with none, x2 stays null.
      for (const Card* c : w.post_cards(main, "X2")) {
        x.x2 = c;
        break;
      }
    }
    // BT data take precedence over the X2 record. The X2 elevations stand in only when field 5 is
    // nonzero, and otherwise both values keep kNoValue, so that a blank field is not taken for a
    // road at elevation 0.
    if (x.bt.has_bt && x.bt.points > 0) {
      x.mxlcel = x.bt.mxlcel;
      x.mnrel = x.bt.mnrel;
    } else if (x.x2 && x.x2->v(5) != 0) {
      x.mxlcel = x.x2->v(4);
      x.mnrel = x.x2->v(5);
    }
    // A normal bridge is classed by the water surface at section 5 against the low chord and the
    // road. With water at 105, a chord at 104 and a road at 106 the result is "Pressure Flow";
    // with the road at 104.5 it becomes "Pressure and Weir Flow". Water exactly at an elevation
    // counts as not above it, and an unknown elevation counts as not exceeded.
    if (st.code == "NR") {
      const double cw = val(st.at(5), "CWSEL");
      const bool above_lc = x.mxlcel != kNoValue && cw > x.mxlcel, above_rd = x.mnrel != kNoValue && cw > x.mnrel;
      x.flow = above_lc ? (above_rd ? "Pressure and Weir Flow" : "Pressure Flow") : (above_rd ? "Low and Weir Flow" : "Low Flow");
    } else {
      x.flow = special_flow(st.code, val(main, "CLASS"));
    }
    info.push_back(x);
  }
  // One line per structure with BT data, in structure order: the low chord, the minimum road, and
  // the left and right road minima. Structures without BT data leave no line, so line numbers do
  // not match structure numbers.
  if (std::FILE* f = std::fopen(s.work("MINMAX.TMP").c_str(), "w")) {
    for (const Struct& x : info)
      if (x.bt.has_bt)
        std::fprintf(f, "%s,%s,%s,%s\n", picture(x.bt.mxlcel, 2).c_str(), picture(x.bt.mnrel, 2).c_str(),
                     picture(x.bt.mnlrdel, 2).c_str(), picture(x.bt.mnrrdel, 2).c_str());
    std::fclose(f);
  }
  // Tested before the report is created, so an input without structures ends with its box and the
  // report file is not opened for writing.
  if (info.empty()) {
    sinks.show(Icon::Exclamation, {"No Bridge detected in the input file"});
    return false;
  }

  Report rep;
  if (!rep.create(s.br_report)) {
    sinks.show(Icon::Exclamation, {"Cannot write the report file " + s.br_report + "."});
    return false;
  }
  rep.header({{{28, "VISTRA Program: Bridge Module"}}, 1});
  rep.cols({{1, "SECNO"}, {10, "MXLCEL"}, {20, "MNREL"}, {30, "EG"}, {40, "CWSEL"}, {50, "ELMIN"}, {60, "Structure"}});
  rep.hyphens(67);
  // Lists sections in work copy order, not by structure. Sections outside a structure and sections
  // without a summary row are left out.
  for (size_t k = 0; k < n; ++k) {
    int pos = 0;
    const Structure* st = structure_of(list, int(k), &pos);
    if (!st || !row[k]) continue;
    // Pointer subtraction gives the structure's index in list, which is also its index in info.
    const Struct& x = info[size_t(st - list.data())];
    rep.cols({{1, print_form(w.sections[k].secno.v)}, {10, pic2(x.mxlcel)}, {20, pic2(x.mnrel)},
              {30, pic2(val(int(k), "EG"))}, {40, pic2(val(int(k), "CWSEL"))}, {50, pic2(val(int(k), "ELMIN"))},
              {60, st->name()}});
  }

  // The two prefixes differ by one blank. The type of flow findings use the wider one, the other
  // findings the narrower.
  const std::string sl2 = "SECNO:  ", sl3 = "SECNO:   ";
  for (const Struct& x : info) {
    const Structure& st = *x.st;
    const int main = st.main_section();
    // The code below uses main as an index into the sections without testing it again, so this
    // test must stay ahead of it. Such a structure can still appear in the section table above.
    if (main == kNoSection) continue;  // the structure's own section went to another one
    const double secno = w.sections[size_t(main)].secno.v;
    const bool sb = st.code == "SB", sc = st.code == "SC", nr = st.code == "NR";
    rep.empty();
    rep.line(sl2 + print_form(secno));
    rep.line(std::string("Type Structure: ") + st.name());
    rep.line("Type of Flow: " + x.flow);
    rep.empty();
    rep.cols({{1, "Section"}, {10, "SECNO"}, {20, "XLCH"}, {30, "CWSEL"}, {40, "EG"}, {50, "TOPWID"}, {60, "CHWID"},
              {70, "X3 Left"}, {80, "X3 Right"}});
    rep.hyphens(90);
    // Index 0 is printed as section 1, in step with the numbers from 1 that st.at takes. An absent
    // section keeps its row with dashes, so the table shows the gap.
    for (size_t p = 0; p < st.pos.size(); ++p) {
      const int sec = st.pos[p];
      if (sec == kNoSection) {
        rep.cols({{1, std::to_string(p + 1)}, {10, " -----"}});
        continue;
      }
      const Card* x3 = w.post_card(sec, "X3");
      rep.cols({{1, std::to_string(p + 1)}, {10, print_form(w.sections[size_t(sec)].secno.v)}, {20, pic2(val(sec, "XLCH"))},
                {30, pic2(val(sec, "CWSEL"))}, {40, pic2(val(sec, "EG"))}, {50, pic2(val(sec, "TOPWID"))},
                {60, pic2(chwid(sec))}, {70, x3 ? pic2(x3->v(8)) : " -----"}, {80, x3 ? pic2(x3->v(9)) : " -----"}});
    }
    // Like pic2, this prints dashes for kNoValue, but it leaves the number format to print_form
    // instead of forcing two decimals.
    auto pf = [](double v) { return v == kNoValue ? std::string(" -----") : print_form(v); };
    // Reads a field of the SB or SC record, or 0 without a record. The same field number differs
    // in meaning by record: field 5 is printed as BWC for a bridge and as RISE for a culvert.
    // Checks that must tell a missing record from a zero field test x.rec as well.
    auto rv = [&](int k) { return x.rec ? x.rec->v(k) : 0.0; };
    // These are the elevations coded on the X2 record, kept apart from x.mxlcel and x.mnrel, which
    // may come from the BT data. The X2 check below compares the two sources.
    const double ellc = x.x2 ? x.x2->v(4) : 0.0, eltrd = x.x2 ? x.x2->v(5) : 0.0;
    // Sets label and value pairs at columns 10, 30, 50 and 70. The blanks inside the labels line
    // up the values, so they are part of the layout.
    auto line4 = [&](std::vector<std::pair<std::string, std::string>> pairs) {
      std::vector<std::pair<int, std::string>> parts;
      for (size_t i = 0; i < pairs.size(); ++i) parts.push_back({10 + 20 * int(i), pairs[i].first + pairs[i].second});
      rep.cols(parts);
    };
    // A side without BT road data prints as dashes instead of whatever number the limits hold for
    // it.
    const double mnl = x.bt.has_left ? x.bt.mnlrdel : kNoValue, mnr = x.bt.has_right ? x.bt.mnrrdel : kNoValue;
    if (sb) {
      line4({{"EGLWC:   ", pf(val(main, "EGLWC"))}, {"QLOW:   ", pf(val(main, "QPR"))}, {"WRLEN: ", pf(val(main, "WEIRLN"))}});
      line4({{"EGPRS:   ", pf(val(main, "EGPRS"))}, {"QPR:    ", pf(val(main, "QPR"))}});
      line4({{"BR.WS:   ", pf(val(main, "BRWS"))}, {"QWEIR:  ", pf(val(main, "QWEIR"))}});
      line4({{"BR.VEL:  ", pf(val(main, "BRVEL"))}, {"Q:      ", pf(val(main, "Q"))}});
      line4({{"MNLRDEL: ", pf(mnl)}, {"MXLCEL: ", pf(x.mxlcel)}, {"ELLC:  ", pf(ellc)}});
      line4({{"MNRRDEL: ", pf(mnr)}, {"MNRDEL: ", pf(x.mnrel)}, {"ELTRD: ", pf(eltrd)}});
      line4({{"XK:      ", pf(rv(1))}, {"XKOR:   ", pf(rv(2))}, {"COFQ:  ", pf(rv(3))}});
      line4({{"RDELEN:  ", pf(rv(4))}, {"BWC:    ", pf(rv(5))}, {"BWP:   ", pf(rv(6))}});
      line4({{"BAREA:   ", pf(rv(7))}, {"SS:     ", pf(rv(8))}, {"ELCHU: ", pf(rv(9))}, {"ELCHD: ", pf(rv(10))}});
    } else if (sc) {
      const Num f1 = x.rec ? x.rec->field(1) : Num{};
      line4({{"EGOC:    ", pf(val(main, "EGOC"))}, {"QWEIR:", pf(val(main, "QWEIR"))}, {"WRLEN: ", pf(val(main, "WEIRLN"))}});
      line4({{"EGIC:    ", pf(val(main, "EGIC"))}, {"QCULV:", pf(val(main, "QCULV"))}});
      // CUNV is the fraction of field 1. For 2.013 the subtraction leaves about 0.013 with
      // floating-point noise, and rounding to the decimals of the field removes that noise.
      line4({{"CUNV:    ", pf(round_to(f1.v - std::trunc(f1.v), f1.dec))}, {"ENTLC:  ", pf(rv(2))}, {"COFQ:  ", pf(rv(3))}});
      line4({{"RDELEN:  ", pf(rv(4))}, {"RISE:   ", pf(rv(5))}, {"SPAN:  ", pf(rv(6))}});
      line4({{"CULVLN:  ", pf(rv(7))}, {"CHART:  ", pf(rv(8))}, {"ELCHU: ", pf(rv(9))}, {"ELCHD: ", pf(rv(10))}});
    } else {
      line4({{"MNLRDEL: ", pf(mnl)}, {"MXLCEL: ", pf(x.mxlcel)}, {"ELLC:  ", pf(ellc)}, {"Q:   ", pf(val(main, "Q"))}});
      line4({{"MNRRDEL: ", pf(mnr)}, {"MNRDEL: ", pf(x.mnrel)}, {"ELTRD: ", pf(eltrd)}, {"Qch4:", pf(val(main, "QCH"))}});
    }

    const std::string main_line = sl2 + print_form(secno);
    // BT records against the bank stations of the structure section.
    if (x.bt.has_bt) {
      rep.heading("---BT records Check---");
      Findings f;
      const std::vector<BtPoint> pts = w.bt_points(main);
      const Card& x1 = w.x1(main);
      // Gives at most one finding per bank. With BT stations 10, 50 and 90, a bank at 50 passes,
      // one at 60 gets the "not specified" text and one at 95 the "outside" text. Using the first
      // and last points as limits requires stations in rising order. No points at this section
      // means no finding, as the BT data may belong to another section of the structure.
      auto check_bank = [&](double bank, const char* on, const char* out) {
        if (pts.empty()) return;
        const bool outside = bank < pts.front().sta.v || bank > pts.back().sta.v;
        bool at = false;
        for (const BtPoint& p : pts)
          if (p.sta.v == bank) at = true;
        if (outside) f.push_back({main_line, {out, "          GR and BT data may not be aligned properly."}});
        else if (!at) f.push_back({main_line, {on, "          GR and BT data may not be aligned properly."}});
      };
      check_bank(x1.v(3), "BR BT 01  Left channel bank station is not specified within the BT data.",
                 "BR BT 03  Left channel bank station is outside the BT data.");
      check_bank(x1.v(4), "BR BT 02  Right channel bank station is not specified within the BT data.",
                 "BR BT 04  Right channel bank station is outside the BT data.");
      write_findings(rep, f);
    }

    sinks.step(1);
    rep.heading("----Location check---");
    {
      Findings f;
      // A missing section is reported but does not stop the structure. The later checks cope with
      // kNoSection, either by skipping the section or by reading its values as 0.
      for (size_t p = 0; p < st.pos.size(); ++p)
        if (st.pos[p] == kNoSection)
          f.push_back({main_line, {"BR LC 01  Section " + std::to_string(p + 1) + " is not at this structure."}});
      write_findings(rep, f);
    }

    // X2 record.
    sinks.step(2);
    rep.heading("----X2 record check---");
    bool analysed = true;
    {
      Findings f;
      // Uses the same section as the flow type did: 5 for a normal bridge, the structure's own
      // section otherwise.
      const double cw = val(nr ? st.at(5) : main, "CWSEL");
      if (x.x2 && x.bt.has_bt && x.bt.points > 0) {
        const std::vector<BtPoint> pts = w.bt_points(main);
        const Card& x1 = w.x1(main);
        // on means that some BT point has a low chord equal to ELLC at two decimals; inside means
        // that such a point also lies between the bank stations of X1 fields 3 and 4, ends
        // included. One point inside is enough, even if others with the same chord lie outside.
        bool on = false, inside = false;
        for (const BtPoint& p : pts)
          if (round_to(p.chord.v, 2) == round_to(ellc, 2)) {
            on = true;
            if (p.sta.v >= x1.v(3) && p.sta.v <= x1.v(4)) inside = true;
          }
        if (on && !inside)
          f.push_back({main_line, {"BR X2 01   ELLC value is outside the channel bank stations.",
                                   "           Please reevaluate the GR and BT data."}});
        if (!on)
          f.push_back({main_line, {"BR X2 02  ELLC value is not on the BT records.",
                                   "          Please determine the correct ELLC value or revise",
                                   "          the BT data to include the ELLC value within the ",
                                   "          channel bank stations."}});
        if (inside && round_to(ellc, 2) != round_to(x.bt.mxlcel, 2)) {
          // The flow type may change when the water lies between the two elevations. With ELLC 100
          // and a maximum low chord of 102, water at 101 is above one and below the other and
          // gives code 04; water at 103 is above both and gives code 03.
          const bool change = (cw > ellc) != (cw > x.bt.mxlcel);
          f.push_back({main_line, {change ? "BR X2 04  ELLC value is within the channel bank stations. However,"
                                          : "BR X2 03  ELLC value is within the channel bank stations. However,",
                                   "          it is not equal to Maximum Low Chord Elevation.",
                                   change ? "          Type of flow may be changed." : "          Type of flow may not be changed."}});
        }
        if (x.bt.mnrel == 0)
          f.push_back({main_line, {"BR X2 05  Minimum Road Elevation is equal to zero.", "          Please verify."}});
        bool road = false;
        for (const BtPoint& p : pts)
          if (round_to(p.road.v, 2) == round_to(eltrd, 2)) road = true;
        if (!road)
          f.push_back({main_line, {"BR X2 06  ELTRD value is not on the BT records.",
                                   "          Please determine the correct ELTRD value or revise",
                                   "          the BT data to include the ELTRD value."}});
        // The same test as for the low chord, here with the road: water between ELTRD and the
        // minimum road elevation gives code 08, otherwise 07. It runs whether or not ELTRD was
        // found among the BT points, so code 06 can appear beside it.
        if (round_to(eltrd, 2) != round_to(x.bt.mnrel, 2)) {
          const bool change = (cw > eltrd) != (cw > x.bt.mnrel);
          f.push_back({main_line, {change ? "BR X2 08  ELTRD is not equal to minimum road elevation."
                                          : "BR X2 07  ELTRD is not equal to minimum road elevation.",
                                   change ? "          However, type of flow may be changed."
                                          : "          However, type of flow may not be be changed."}});
        }
      }
      // Field 3 of X2 has to agree with the kind of structure, 1 for a special bridge and 2 for a
      // special culvert. A wrong value is a finding only, and the type of flow checks still run.
      if (sb && x.x2 && x.x2->v(3) != 1)
        f.push_back({main_line, {"BR X2 09  Special bridge routine. However, the value on field 3 of X2",
                                 "          record is " + num_text(x.x2->v(3)) + "; It must be equal to 1.",
                                 "          KOR-W PROGRAM WILL NOT ANALYZE AS SPECIAL BRIDGE."}});
      if (sb && !x.x2) {
        // Without an X2 record there is no ELLC or ELTRD to test against, so the type of flow
        // block is skipped. The X3 and message checks still follow.
        analysed = false;
        f.push_back({main_line, {"BR X2 10  SB record is at section 3. However, X2 record is not coded.",
                                 "          VISTRA PROGRAM WILL NOT ANALYZE THIS BRIDGE!"}});
      }
      if (sc && x.x2 && x.x2->v(3) != 2)
        f.push_back({main_line, {"BR X2 11  Special culvert routine. However, the value on field 3 of X2",
                                 "          record is " + num_text(x.x2->v(3)) + "; It must be equal to 2.",
                                 "          KOR-W PROGRAM WILL NOT ANALYZE AS SPECIAL CULVERT."}});
      if (sc && !x.x2) {
        analysed = false;
        f.push_back({main_line, {"BR X2 12  SC record is at section 3. However, X2 record is not coded.",
                                 "          VISTRA PROGRAM WILL NOT ANALYZE THIS BRIDGE!"}});
      }
      write_findings(rep, f);
    }

    // X3 records at section 2 and at section 3 (special) or 5 (normal).
    sinks.step(3);
    rep.heading("----X3 record check---");
    {
      Findings f;
      const bool over_road = has(x.flow, "Weir") || has(x.flow, "weir");
      // Section 2 is paired with 5 for a normal bridge and with 3 for a special bridge or culvert.
      // An absent section is passed over quietly, since the location check has already named it.
      for (int p : {2, nr ? 5 : 3}) {
        const int sec = st.at(p);
        if (sec == kNoSection) continue;
        const std::string line = sl2 + print_form(w.sections[size_t(sec)].secno.v);
        const std::string at = "Section " + std::to_string(p);
        const Card* x3 = w.post_card(sec, "X3");
        if (!x3) {
          f.push_back({line, {"BR X3 01  X3 record is not at section " + std::to_string(p) + ". Insert the X3 record",
                              "          at that section and assign approproate limiting elevations."}});
          continue;
        }
        const double cw = val(sec, "CWSEL");
        const double lim[2] = {x3->v(8), x3->v(9)};
        // The BT limits are copied for both sides regardless, so a value in road may be used only
        // where road_side is true for that side.
        const double road[2] = {x.bt.mnlrdel, x.bt.mnrrdel};
        const bool road_side[2] = {x.bt.has_left, x.bt.has_right};
        // Findings of this section in the order of their codes.
        std::vector<std::pair<int, Finding>> g;
        auto add = [&](int code, std::vector<std::string> lines) { g.push_back({code, Finding{line, std::move(lines)}}); };
        // Pads the number to two digits: 6 gives "BR X3 06" and 14 gives "BR X3 14". The same
        // number is the sort key in g, so add and code must be given equal numbers.
        auto code = [](int c) { return std::string("BR X3 ") + (c < 10 ? "0" : "") + std::to_string(c) + "  "; };
        for (int side = 0; side < 2; ++side) {
          const double e = lim[side];
          const char* Side = side == 0 ? "Left" : "Right";
          const char* sidel = side == 0 ? "left" : "right";
          // Encroachment station and elevation of this side (X3 fields 4, 5 or 6, 7).
          const double est = x3->v(side == 0 ? 4 : 6), eel = x3->v(side == 0 ? 5 : 7);
          // Three separate cases of an encroachment station: without an elevation it acts as a
          // vertical wall (10, 11); with an elevation and a limiting elevation the former
          // overrides (12, 13); with an elevation alone the area below it is cut off (16, 17). At
          // most one applies to a side.
          if (est > 0 && eel == 0)
            add(10 + side, {code(10 + side) + at + "; A vertical wall will be assumed at " + sidel + " encroachment station " + num_text(est)});
          if (est > 0 && eel > 0 && e > 0) {
            if (side == 0)
              add(12, {code(12) + at + "; Left encroachment elevation " + num_text(eel) + " will override",
                       "          the left bank limiting elevation " + num_text(e) + " .",
                       "          Area below " + num_text(eel) + " and beyond left encroachment station ",
                       "         " + num_text(est) + " will be not be considered in the backwater computations."});
            else
              add(13, {code(13) + at + "; Right encroachment elevation " + num_text(eel) + " will",
                       "          override the right bank limiting elevation" + num_text(e) + "."});
          }
          if (est > 0 && eel > 0 && e == 0)
            add(16 + side, {code(16 + side) + at + "; Area below " + num_text(eel) + " and beyond " + sidel + " encroachment station ",
                            "          " + num_text(est) + " will be not be considered in the backwater computations."});
          // A limit of 0 counts as not coded, and the tests below have nothing to compare. The
          // encroachment tests must come earlier because two of them apply without a limit.
          if (e == 0) continue;
          if (over_road && e < cw)
            add(side == 0 ? 2 : 4, {code(side == 0 ? 2 : 4) + at + "; Type of flow is " + x.flow + ".",
                                    std::string("          However, ") + Side + " bank limiting elevation of " + num_text(e),
                                    "          is lower than the CWSEL of " + num_text(cw) + " ."});
          // The limit should lie between the maximum low chord and this side's minimum road, ends
          // included. With 100 and 103, a limit of 101 passes, while 99 and 104 are reported.
          if (road_side[side] && (e < x.bt.mxlcel || e > road[side]))
            add(side == 0 ? 3 : 5, {code(side == 0 ? 3 : 5) + at + "; " + Side + " bank limiting elevation of " + num_text(e) + " is not within the",
                                    "          maximum low chord elevation of " + num_text(x.bt.mxlcel) + " and minimum " + sidel + " road",
                                    "          elevation of " + num_text(road[side]) + "."});
          if (!over_road && e > cw)
            add(side == 0 ? 6 : 8, {code(side == 0 ? 6 : 8) + at + "; Type of flow is " + x.flow + ".",
                                    std::string("          However, ") + Side + " bank limiting elevation of " + num_text(e),
                                    side == 0 ? "          is higher than the CWSEL of " + num_text(cw) + " ."
                                              : "          is higher than the CWSEL " + num_text(cw) + " ."});
          // Where the road dips below the maximum low chord, no range is left between them, and
          // the limit is compared with the road elevation itself at two decimals.
          if (road_side[side] && road[side] < x.bt.mxlcel && round_to(e, 2) != round_to(road[side], 2))
            add(side == 0 ? 7 : 9, {code(side == 0 ? 7 : 9) + at + "; Minimum " + sidel + " road elevation of " + num_text(road[side]) +
                                        " is lower than Maximum",
                                    "          low chord elevation of " + num_text(x.bt.mxlcel) + ". However, the " + sidel + " bank limiting ",
                                    "          elevation of " + num_text(e) + " is not equal to minimum " + sidel + " road elevation."});
          if (sc && p == 2 && e > cw && x.rec) {
            // The culvert's downstream low chord: its outlet invert plus its rise.
            const double dlc = rv(10) + rv(5), cw1 = val(st.at(1), "CWSEL");
            const std::vector<std::string> head = {code(20 + side) + at + "; Type of flow is " + x.flow + ".",
                                                   std::string("          However, ") + Side + " bank limiting elevation of " + num_text(e),
                                                   "          is higher than the CWSEL of " + num_text(cw) + " at section 2,"};
            if (st.at(1) != kNoSection && round_to(cw1 - dlc, 2) > 0.5) {
              std::vector<std::string> m = head;
              m.push_back("          and the CWSEL of " + num_text(cw1) + " at section 1 is higher");
              m.push_back("          than down stream low chord elevation of " + num_text(dlc) + " by more than 0.5 ft..");
              add(20 + side, m);
            }
            if (round_to(cw, 2) > round_to(dlc, 2)) {
              std::vector<std::string> m = head;
              // The shared opening lines carry the code of the first finding, so the first line is
              // rebuilt with this finding's own number.
              m[0] = code(22 + side) + at + "; Type of flow is " + x.flow + ".";
              m.push_back("          and the CWSEL of " + num_text(cw) + " at section 2 is higher than");
              m.push_back("          down stream low chord elevation of " + num_text(dlc) + " .");
              add(22 + side, m);
            }
          }
          // Applies to section 3 or 5 when the limit is above the water. The velocity head is
          // rounded before the comparison: 0.504 becomes 0.50 and passes, 0.506 becomes 0.51 and
          // is reported.
          if (p != 2 && e > cw && round_to(val(sec, "HV"), 2) > 0.5)
            add(18 + side, {code(18 + side) + at + "; Type of flow is " + x.flow + ".",
                            std::string("          However, ") + Side + " bank limiting elevation of " + num_text(e),
                            "          is higher than the CWSEL of " + num_text(cw) + " and", "          velocity head is more than 0.5 ft."});
        }
        if (x3->v(1) == 0)
          add(14, {code(14) + at + ". First field of X3 record is equal to 0. it", "          should be equal to 10."});
        if (x3->v(4) != 0 || x3->v(5) != 0 || x3->v(6) != 0 || x3->v(7) != 0)
          add(15, {code(15) + at + ". Stations and elevations must not be specified", "          on fields 4, 5, 6, and 7 of X3 record."});
        // The loop collects the left side's findings before the right side's, so codes such as 2,
        // 7, 4, 9 have to be sorted into 2, 4, 7, 9 for the report. The stable sort keeps findings
        // with equal codes in the order they were added.
        std::stable_sort(g.begin(), g.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [c, fi] : g) f.push_back(std::move(fi));
      }
      write_findings(rep, f);
    }

    // Type of flow.
    sinks.step(4);
    if (analysed) {
      const int s1 = st.at(1), s2 = st.at(2), s3 = st.at(3), s4 = st.at(4), s5 = st.at(5), s6 = st.at(6);
      const std::string line = sl3 + print_form(secno);
      const double mx = x.mxlcel, mn = x.mnrel;
      // Water stands at critical depth when both elevations agree at two decimals. The nonzero
      // test is needed because a section without a summary row reads 0 for both and would
      // otherwise count as critical.
      auto critical = [&](int sec) { return sec != kNoSection && val(sec, "CRIWS") != 0 &&
                                            round_to(val(sec, "CRIWS"), 2) == round_to(val(sec, "CWSEL"), 2); };
      // A width of 40 at a against 80 at b is just enough, since 2 times 40 is not above 80. A
      // zero width at b is refused, because two unknown widths would otherwise satisfy the
      // comparison.
      auto half = [&](int a, int b) {  // top width at a at most half that at b
        return a != kNoSection && b != kNoSection && round_to(2 * val(a, "TOPWID"), 2) <= round_to(val(b, "TOPWID"), 2) &&
               val(b, "TOPWID") != 0;
      };
      const double cw3 = val(s3, "CWSEL");
      // Uses the upstream invert of the record when field 9 is given, else the lowest elevation at
      // section 2.
      const double elchu = rv(9) != 0 ? rv(9) : val(s2, "ELMIN");
      const double depth = round_to(ellc - elchu, 2);
      const double ss = rv(8), bwc = rv(5), bwp = rv(6), barea = rv(7);
      // Top width and net area of a trapezoid with bottom width BWC, side slope SS and the pier
      // width BWP taken off over the full depth. With BWC 20, SS 2, depth 5 and BWP 3 the width is
      // 20 + 20 = 40 and the area 30 * 5 - 15 = 135. Only the special bridge blocks use these
      // values; on a culvert record the same fields hold other quantities.
      const double trap_w = bwc + 2 * ss * depth, trap_a = (bwc + ss * depth) * depth - bwp * depth;
      // The search for "Low Flow -" also finds "Weir and Low Flow - Class A" to C, so combined
      // flow gets this block and the weir block.
      if (sb && (has(x.flow, "Low Flow -") || has(x.flow, "Reverts"))) {
        rep.heading("---Low Flow Check---");
        Findings f;
        if (x.x2 && x.x2->v(3) != 1)
          f.push_back({line, {"BR LF 01  Special Bridge. However, field 3 of X2 record", "          is not equal to 1."}});
        if (!x.x2) f.push_back({line, {"BR LF 02  Special Bridge. However, there is no X2 record."}});
        // A depth of 0 or less also makes the trapezoid figures meaningless, so the findings on
        // area and width that follow should be read together with this one.
        if (depth <= 0)
          f.push_back({line, {"BR LF 13  ELLC is equal to or less than ELCHU or ELMIN.", "          Please reassign appropriate values."}});
        if (round_to(val(s2, "TOPWID"), 2) > chwid(s2) && s2 != kNoSection)
          f.push_back({line, {"BR LF 03  Section 2; Topwidth of " + num_text(val(s2, "TOPWID")) + "; at section 2 is greater",
                              "          than channel width of " + num_text(chwid(s2)) + "."}});
        if (round_to(val(s3, "TOPWID"), 2) > chwid(s3) && s3 != kNoSection)
          f.push_back({line, {"BR LF 04  Section 3; Topwidth of " + num_text(val(s3, "TOPWID")) + "; at section 3 is greater",
                              "          than channel width of " + num_text(chwid(s3)) + "."}});
        for (int p : {2, 3}) {
          const int sec = st.at(p);
          // Compares the trapezoid with the channel width of each section separately. The cast to
          // float in the text keeps about seven significant digits, which hides the noise of the
          // double arithmetic.
          if (sec != kNoSection && rel_diff_above(trap_w, chwid(sec), 0.1, 2))
            f.push_back({line, {std::string(p == 2 ? "BR LF 05" : "BR LF 06") + "  Trapezoidal topwidth is " + num_text(float(trap_w)) +
                                    ". The channel width at setion " + std::to_string(p),
                                "          is " + num_text(chwid(sec)) + ". The difference between the two should not be",
                                "           more than 10%."}});
        }
        // The record must exist, as a missing one would read as XK 0 and be reported. Rounding to
        // three decimals comes first: 1.2504 passes as 1.25 and 0.8994 is reported as below 0.9.
        if (x.rec && (round_to(rv(1), 3) < 0.9 || round_to(rv(1), 3) > 1.25))
          f.push_back({line, {"BR LF 07  XK is equal to " + num_text(rv(1)) + " It should be between 0.9 and 1.25."}});
        if (rel_diff_above(trap_a, barea, 0.1, 2))
          f.push_back({line, {"BR LF 08  Trapezoidal Area is " + num_text(float(trap_a)) + ";  BAREA is " + num_text(barea) + " .",
                              "          The difference between the two should not be more than 10%."}});
        if (x.rec && rv(9) == 0)
          f.push_back({line, {"BR LF 09  ELCHU value is not given on SB record. ELMIN at section 2", "          will be used as ELCHU."}});
        if (x.rec && ss <= 0)
          f.push_back({line, {"BR LF 10  Side Slope on SB record is; " + num_text(ss) + " It should", "          a positive value."}});
        // Leaves out the "Reverts" case, which has its own finding below. A low flow class with
        // water above the low chord at section 3 contradicts itself, so it is reported.
        if (has(x.flow, "Low Flow -") && round_to(cw3, 2) > round_to(ellc, 2))
          f.push_back({line, {"BR LF 11  CWSEL of " + num_text(cw3) + " is higher than ELLC of " + num_text(ellc) + ";",
                              "          However, the type of flow is Low Flow."}});
        if (has(x.flow, "Reverts"))
          f.push_back({line, {"BR LF 12  Special Bridge, revert back to normal bridge routine.",
                              "          The bridge should be remodeled as normal bridge routine.",
                              "          If the structure is a box or circular culvert, please use", "          special culvert option."}});
        write_findings(rep, f);
      }
      // Covers "Pressure Flow" and "Pressure and Weir Flow"; the latter goes on to the weir block
      // too.
      if (sb && has(x.flow, "Pressure")) {
        rep.heading("---Presure Flow Check---");
        Findings f;
        if (mx != kNoValue && round_to(cw3, 2) < round_to(mx, 2))
          f.push_back({line, {"BR PF 01  Computed flow is pressure flow. However, water surface elevation",
                              "          at section 3 is lower than the maximum low chord elevation."}});
        if (depth <= 0)
          f.push_back({line, {"BR PF 08  ELLC is equal to or less than ELCHU or ELMIN.", "          Please reassign appropriate values."}});
        if (x.rec && rv(9) == 0)
          f.push_back({line, {"BR PF 02  ELCHU value is not given on SB record. ELMIN at section 2", "          will be used as ELCHU."}});
        if (rel_diff_above(trap_a, barea, 0.1, 2))
          f.push_back({line, {"BR PF 05  Trapezoidal area is " + num_text(float(trap_a)) + " ; BAREA is " + num_text(barea),
                              "          The difference between the two should not be more", "          than 10%."}});
        // Computed XKOR from the trapezoid: n is the channel n at section 3 less 0.01,
        // L the channel reach length at section 3, Ke 0.5, Kf = 29 n^2 L / R^1.33.
        const double nch = round_to(val(s3, "K*XNCH") / 1000.0 - 0.01, 4), len = val(s3, "XLCH");
        // Bottom width plus two sloping sides, less the pier width. With the trapezoid of BWC 20,
        // SS 2, depth 5 and BWP 3 this is 20 + 22.36 - 3 = 39.36, and R is 135 / 39.36 = 3.43. For
        // n 0.030 and L 50, Kf is about 0.25 and the computed XKOR 1.75.
        const double per = bwc + 2 * depth * std::sqrt(1 + ss * ss) - bwp;
        // Both guards keep a degenerate trapezoid from dividing by zero or raising a negative
        // radius to a power. In that case Kf is 0 and the computed XKOR falls back to 1.50.
        const double r = per > 0 ? trap_a / per : 0.0;
        const double kf = r > 0 ? 29 * nch * nch * len / std::pow(r, 1.33) : 0.0;
        const double xkor_c = 1 + 0.5 + kf;
        if (x.rec && round_to(rv(2), 2) <= 1.6)
          f.push_back({line, {"BR PF 03  The XKOR value on field 2 of SB record is equal to or less than 1.60.",
                              "          If this value is input as default value, please recompute the XKOR value.",
                              "          Using data from input file, computed XKOR is " + picture(xkor_c, 2) + " ."}});
        const double de = round_to(val(s3, "EG") - val(s2, "EG"), 2);
        const double q3 = val(s3, "Q");
        // Continues from the test above, so an XKOR gets at most one of the two findings. It also
        // needs an energy drop over 0.5 between sections 3 and 2 and a pressure share of the flow
        // under 0.67, for example 600 of 1000. The test of q3 must stand before the division.
        if (x.rec && round_to(rv(2), 2) > 1.6 && de > 0.5 && q3 != 0 && val(s3, "QPR") / q3 < 0.67)
          f.push_back({line, {"BR PF 04  Computed XKOR of " + picture(xkor_c, 2) + " is different from the XKOR of " + num_text(rv(2)) +
                                  " on field 2 of SB record.",
                              "          VISTRA uses an n value of " + num_text(nch) + " , which is less than the channel n value",
                              "          at section 3 by 0.01. The data used in the XKOR computation are:",
                              "          n = " + num_text(nch) + "; A = " + num_text(float(trap_a)) + "; P = " + num_text(float(per)) +
                                  "; R = " + num_text(float(r)) + "; L = " + num_text(len) + "; Kf = " + num_text(float(kf)) + "; Ke = 0.5",
                              "          If the data is correct, the XKOR in the input file should be changed.",
                              "          Otherwise, please give explanation on the data used to compute the XKOR in",
                              "          the report file.",
                              "          If the structure is a box or circular culvert, use special culvert routine."}});
        if (!x.x2) f.push_back({line, {"BR PF 06  Special bridge. However, X2 record is not coded."}});
        if (ellc == 0) f.push_back({line, {"BR PF 07  ELLC value is euqal to zero.", "          Please insert proper ELLC value."}});
        write_findings(rep, f);
      }
      // Normal bridges are kept out because their weir cases are handled in their own block.
      // Culverts with weir flow do come in.
      const bool weir = has(x.flow, "Weir") && !nr;
      if (weir) {
        rep.heading("---Weir Flow Check---");
        Findings f;
        // Both are false for a culvert, which leaves it with just the width comparisons here; its
        // elevation checks are in the culvert block. Pressure with weir flow expects water above
        // chord and road, low with weir flow expects it below the chord and above the road.
        const bool pw = x.flow == "Pressure and Weir Flow", lw = has(x.flow, "Weir and Low Flow");
        if (pw && mx != kNoValue && cw3 < mx)
          f.push_back({line, {"BR WF 01  Computed flow is pressure and weir flow,. However, water surface elevation",
                              "          at section 3is lower than the maximum low chord elevation."}});
        if (pw && mn != kNoValue && cw3 < mn)
          f.push_back({line, {"BR WF 02  Computed flow is pressure and weir flow. However, water surface elevation",
                              "          at section 3 is lower than the minimum road elevation."}});
        if (lw && mx != kNoValue && cw3 > mx)
          f.push_back({line, {"BR WF 03  Computed flow is low and weir flow,. However, water surface elevation",
                              "          at section 3 is higher than the maximum low chord elevation."}});
        if (lw && mn != kNoValue && cw3 < mn)
          f.push_back({line, {"BR WF 04  Computed flow is low and weir flow. However, water surface elevation",
                              "          at section 3 is lower than the minimum road elevation."}});
        // The weir length of the record (field 4) against the top width at section 3.
        const double wr = rv(4), tw = val(s3, "TOPWID");
        bool def = false;
        // The call fills def before the && reads it, and the next test relies on that value, so
        // the order of the two must stay. A weir length of 150 against a top width of 50 is a
        // ratio of 3 and is reported as wider. In the next test the length is tripled: 20 against
        // 60 gives a ratio of 1 and is reported as narrower.
        if (ratio_cmp(wr, tw, 3.0, 2, &def) >= 0 && def)
          f.push_back({line, {"BR WF 05  WRLEN is wider than the TOPWID at section 3 by a factor of 3 or more."}});
        if (def && ratio_cmp(wr * 3, tw, 1.0, 2, nullptr) <= 0)
          f.push_back({line, {"BR WF 06  WRLEN is narrower than the TOPWID at section 3 by a factor of 3 or more."}});
        write_findings(rep, f);
      }
      if (nr) {
        rep.heading("---Normal Bridge Flow Check---");
        Findings f;
        const double cw5 = val(s5, "CWSEL"), eg5 = val(s5, "EG");
        // An unknown elevation is written as 0 in the texts so that the large negative marker
        // never reaches the report.
        const std::string c5 = num_text(cw5), m1 = num_text(mx == kNoValue ? 0 : mx), m2 = num_text(mn == kNoValue ? 0 : mn);
        // The first finding of each flow type states why that type was chosen and is written every
        // time; those after it depend on further conditions.
        if (x.flow == "Low Flow") {
          f.push_back({line, {"BR NB 01  Low flow because CWSEL of " + c5 + " at section 5 is lower than",
                              "          MXLCEL of " + m1 + " and lower than MNREL of " + m2 + " at section 4."}});
          // The water surface is below the road but the energy grade, which includes the velocity
          // head, is above it.
          if (mn != kNoValue && eg5 > mn)
            f.push_back({line, {"BR NB 02  Low flow because CWSEL of " + c5 + " at section 5",
                                "          is lower than MXLCEL of " + m1 + " and lower than",
                                "          MNREL of " + m2 + " at section 4. However, energy grade elevation",
                                "          at section 5 is higher than MNREL. Normal bridge routine", "          may not be suitable."}});
          if (s2 != kNoSection && round_to(val(s2, "TOPWID"), 2) > chwid(s2))
            f.push_back({line, {"BR NB 03  Normal bridge, low flow. However, Topwidth is greater ", "          than channel width at section 2."}});
          // Direct comparison is enough because chwid has rounded both widths to two decimals. An
          // absent section has width 0 and would look different from any real one, hence the
          // kNoSection tests.
          if (s2 != kNoSection && s3 != kNoSection && chwid(s2) != chwid(s3))
            f.push_back({line, {"BR NB 04  Normal bridge, low flow. However, channel widths at section 2 ", "          and section 3 are not the same."}});
          if (s3 != kNoSection && s4 != kNoSection && chwid(s3) != chwid(s4))
            f.push_back({line, {"BR NB 05  Normal bridge, low flow. However, channel width at", "          section 3 is not equal to channel width at section 4."}});
          if (s5 != kNoSection && s4 != kNoSection && chwid(s5) != chwid(s4))
            f.push_back({line, {"BR NB 06  Normal bridge, low flow. However, channel widths at", "          section 5 and section 4 are not the same."}});
          if (s5 != kNoSection && round_to(val(s5, "TOPWID"), 2) > chwid(s5))
            f.push_back({line, {"BR NB 07  Normal bridge, low flow. However, topwidth is greater ", "          than channel width at section 5."}});
        }
        auto tw = [&](int sec) { return num_text(val(sec, "TOPWID")); };
        if (x.flow == "Low and Weir Flow") {
          f.push_back({line, {"BR NB 08  Low and weir flow because CWSEL of " + c5 + " at section 5",
                              "          is lower than MXLCEL of " + m1 + " and higher than MNREL of " + m2, "          at section 4."}});
          // Compares the sections next to the bridge with the outer ones: 2 with 1 downstream, 5
          // with 6 upstream. The pressure and weir case below uses the same pairs.
          if (half(s2, s1))
            f.push_back({line, {"BR NB 09  Normal bridge, low and weir flow. However, topwidth of " + tw(s2) + " at",
                                "          section 2 is less than the topwidth of " + tw(s1) + " at section 1", "          by a factor of 2 or more."}});
          if (half(s5, s6))
            f.push_back({line, {"BR NB 10  Normal bridge, low and weir flow. However, topwidth of " + tw(s5) + " at",
                                "          section 5 is less than the topwidth of " + tw(s6) + " at section 6", "          by a factor of 2 or more."}});
        }
        if (x.flow == "Pressure Flow")
          f.push_back({line, {"BR NB 11  Pressure flow because CWSEL of " + c5 + " at section 5 is ",
                              "          higher than MXLCEL of " + m1 + " but lower than",
                              "          MNREL of " + m2 + " at section 4. Normal bridge routine may not be", "          suitable."}});
        if (x.flow == "Pressure and Weir Flow") {
          f.push_back({line, {"BR NB 12  Pressure and weir flow because CWSEL of " + c5 + " at ",
                              "          section 5 is higher than MXLCEL of " + m1 + " and",
                              "          higher than MNREL of " + m2 + " at section 4. Normal bridge routine", "          may not be suitable."}});
          // The drop in energy grade is rounded first, so 0.494 is reported as 0.49 while 0.496
          // becomes 0.50 and passes.
          if (round_to(eg5 - val(s2, "EG"), 2) < 0.5)
            f.push_back({line, {"BR NB 13  Pressure and weir flow because CWSEL of " + c5 + " at",
                                "          section 5 is higher than MXLCEL of " + m1 + " and",
                                "          higher than MNREL of " + m2 + " at section 4. However, the energy",
                                "          grade elevation difference between section 5 and section 2", "          is less than 0.5 ft."}});
          if (half(s2, s1))
            f.push_back({line, {"BR NB 14  Normal bridge, pressure and weir flow. However, topwidth of " + tw(s2) + " at",
                                "          section 2 is less than the topwidth of " + tw(s1) + " at section 1", "          by a factor of 2 or more."}});
          if (half(s5, s6))
            f.push_back({line, {"BR NB 15  Normal bridge, pressure and weir flow. However, topwidth of " + tw(s5) + " at",
                                "          section 5 is less than the topwidth of " + tw(s6) + " at section 6", "          by a factor of 2 or more."}});
        }
        // Counts the structure's sections that carry the code N4 or NR. Absent sections must be
        // skipped before the code is read, because the position is used as an index.
        int bridge_sections = 0;
        for (int p : st.pos)
          if (p != kNoSection && (w.sections[size_t(p)].code == "N4" || w.sections[size_t(p)].code == "NR")) ++bridge_sections;
        if (bridge_sections < 2)
          f.push_back({line, {"BR NB 16  The structure is modeled with BT or X2 record at one",
                              "          cross section only. Normal bridge routine must be",
                              "          modeled with BT and /or X2 records at least at two ",
                              "          successive cross sections. PLease revise your model."}});
        write_findings(rep, f);
      }
      if (sc) {
        rep.heading("---Special Culvert Check---");
        Findings f;
        const bool road = has(x.flow, "Weir");
        // Water at section 3 above the top of the inlet means high head: with an invert of 96 and
        // a rise of 6, any level over 102. Without an SC record the text says low head.
        const bool high = x.rec && cw3 > rv(9) + rv(5);
        const bool inlet = has(x.flow, "Inlet");
        // This wording appears only in the two findings for flow over the road, where the flow
        // name contains either "Inlet" or "Outlet".
        const std::string name = std::string(road ? "Weir flow and " : "") + (high ? "high head - " : "low head - ") +
                                 (inlet ? "inlet control" : "outlet control");
        if (road && mx != kNoValue && cw3 < mx)
          f.push_back({line, {"BR SC 01  Computed flow is " + name + " .However, water surface elevation",
                              "          at section 3 is lower than the maximum low chord elevation."}});
        if (road && mn != kNoValue && cw3 < mn)
          f.push_back({line, {"BR SC 02  Computed flow is " + name + " .However, water surface elevation",
                              "          at section 3 is lower than the minimum road elevation."}});
        if (x.rec && rv(9) == 0)
          f.push_back({line, {"BR SC 12  ELCHU value is not specified on field 9 of SC record.", "          Please revise the input file."}});
        write_findings(rep, f);
      }
      if (!nr) {
        rep.heading("---TOPWIDTH Check---");
        Findings f;
        auto tw = [&](int sec) { return num_text(val(sec, "TOPWID")); };
        // Tests critical depth at sections 2 and 3, then the narrow top widths of 2 against 1 and
        // 3 against 4. The message texts are built by the caller even when the tests do not use
        // them.
        auto group = [&](const char* c2, const char* c3, std::vector<std::string> t21, std::vector<std::string> t34) {
          if (critical(s2)) f.push_back({line, {c2}});
          if (critical(s3)) f.push_back({line, {c3}});
          if (half(s2, s1)) f.push_back({line, t21});
          if (half(s3, s4)) f.push_back({line, t34});
        };
        if (has(x.flow, "Weir and Low Flow"))
          group("BR WF 13  Low and weir flow. However, critical depth occurs at section 2.",
                "BR WF 14  Low and weir flow. However, critical depth occurs at section 3.",
                {"BR WF 11  Low and Weir flow. However, Top width of " + tw(s2) + " at section 2",
                 "          is less than the top width of " + tw(s1) + " at section 1", "          by a factor of 2 or more."},
                {"BR WF 12  Low and Weir flow. However, top width of " + tw(s3) + " at section 3",
                 "          is less than the top width of " + tw(s4) + " at section 4", "          by a factor of 2 or more."});
        if (x.flow == "Pressure and Weir Flow")
          group("BR WF 09  Pressure and weir flow. However, critical depth occurs at section 2.",
                "BR WF 10  Pressure and weir flow. However, critical depth occurs at section 3.",
                {"BR WF 07  Pressure and Weir flow. However, Top width of " + tw(s2) + " at",
                 "          section 2 is less than the top width of " + tw(s1) + " at section 1", "          by a factor of 2 or more."},
                {"BR WF 08  Pressure and Weir flow. However, Top width of " + tw(s3) + " at ",
                 "          section 3 is less than the top width of " + tw(s4) + " at section 4", "          by a factor of 2 or more."});
        // Runs once for inlet and once for outlet control and skips the one that does not equal
        // the flow name, so at most one pass reports. Special bridges match neither.
        for (int inlet = 1; inlet >= 0; --inlet) {
          const char* kind = inlet ? "Inlet" : "Outlet";
          if (x.flow != std::string(kind) + " Control and Weir Flow") continue;
          const std::string c = inlet ? "Inlet control" : "Outlet control", wc = inlet ? "Weir flow & Inlet Control" : "Weir flow & Outlet Control";
          const std::string a = inlet ? "BR SC 07" : "BR SC 10", b = inlet ? "BR SC 08" : "BR SC 11";
          const std::string t21 = inlet ? "BR SC 03" : "BR SC 05", t34 = inlet ? "BR SC 04" : "BR SC 06";
          if (critical(s2)) f.push_back({line, {a + "  " + c + " and weir flow. However, critical depth occurs at", "          section 2"}});
          if (critical(s3)) f.push_back({line, {b + "  " + c + " and weir flow. However, critical depth occurs at", "          section 3"}});
          if (half(s2, s1))
            f.push_back({line, {t21 + "  " + wc + ". However, Top width of " + tw(s2) + " at",
                                "          section 2 is less than the top width of " + tw(s1) + " at section 1", "          by a factor of 2 or more."}});
          if (half(s3, s4))
            f.push_back({line, {t34 + "  " + wc + ". However, top width of " + tw(s3) + " at ",
                                "          section 3 is less than the top width of " + tw(s4) + " at section 4", "          by a factor of 2 or more."}});
        }
        // Applies to culverts with any type of flow. Section 3 must exist, as its lowest elevation
        // would otherwise read as 0 and make an ordinary invert look too high.
        if (sc && x.rec && s3 != kNoSection && round_to(rv(9) - val(s3, "ELMIN"), 2) > 1)
          f.push_back({line, {"BR SC 09  Upstream invert elevation " + num_text(rv(9)) + " of the culvert is higher than",
                              "          the minimum elevation " + num_text(val(s3, "ELMIN")) + " by more than 1 ft."}});
        write_findings(rep, f);
      }
    }

    // Listing messages at the structure's sections.
    sinks.step(5);
    rep.heading("---Message Check---");
    {
      Findings f;
      // Messages keep their order from the listing and are compared with every section of the
      // structure, not just its own section. Messages at sections outside the structures do not
      // reach this report, though MSG.TMP holds them when it could be written.
      for (const ListingMessage& m : msgs)
        for (int p : st.pos)
          if (p != kNoSection && same_secno(w.sections[size_t(p)].secno.v, m.secno))
            f.push_back({sl2 + print_form(m.secno), {m.code + "  " + m.line}});
      write_findings(rep, f);
    }
  }
  sinks.step(6);
  rep.end(1);
  return true;
}

}  // namespace vistra
