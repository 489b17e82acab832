// Floodway module: a floodway run (natural profile and encroached floodway profile): the
// encroachment methods of the ET records, the floodway profile's start, X5 records, the
// floodway width against the channel and the natural flood plain, the surcharge against
// the allowable value, and the floodway discharge.
#include <cmath>

#include "shell/review/common.h"
#include "shell/review/modules.h"
#include "shell/review/num.h"

namespace vistra {

namespace {

const char* kTitle = "VISTRA Program - Floodway Module";

}  // namespace

// Runs in three stages: refusals, then tables built from the listing, then six groups of checks
// written to the report. A true result means the report was carried through to its end, whether or
// not it holds findings; the refusals and failures on the way show a box and return false.
bool run_floodway(const ReviewSession& s, const Sinks& sinks) {
  if (!module_may_run(s, sinks, "PLease first select discharges.")) return false;
  WorkCopy w;
  if (!read_work_copy(s.tmp_dat(), w, sinks)) return false;
  const std::vector<int> ets = w.all("ET");
  if (ets.empty()) {
    sinks.show(Notice{Icon::Exclamation, "VISTRA - Floodway Program", {"No ET record(s) found. Bailout Floodway program."}});
    return false;
  }
  // Both values are card indices, so the comparison tells whether the first ET comes before the
  // first X1. The test for no sections must stand first, because front() needs an element.
  if (w.sections.empty() || ets.front() > w.sections.front().x1) {
    sinks.show(Icon::Exclamation, {"ET record is not specified before the first X1 record.", "Please revise the input file."});
    return false;
  }
  // Two profiles are required because the code below reads s.profiles[1] as the floodway profile
  // without testing the size again.
  if (s.run_type != RunType::Floodway || s.profiles.size() < 2) {
    sinks.show(Icon::Exclamation, {"You have selected only one discharge.", "Please select discharges under Floodway Run.",
                                   "from Select Discharge Menu."});
    return false;
  }
  Listing l;
  if (!listing_guard(s.tmp_out(), l, sinks)) return false;
  // The order of the titles fixes the numbers given to sinks.step further down: step 0 goes with
  // the encroachment check and step 6 with the closing messages. Adding or moving a title means
  // renumbering those calls.
  sinks.titles({"Encroachment Method Check", "Starting WSEL Check", "X5 Record Check", "Floodway Width Check",
                "Surcharge Value Check", "Floodway Discharge Check", "Floodway Module Messages"});
  const std::vector<Structure> list = structure_list(w);
  write_structure_files(s, w, list);

  const auto [t1, t2, t3] = cut_summary_tables(l, s.work_dir, RowRule::EveryRow);
  std::vector<SumRow> sum;
  const bool joined = join_tables({&t1, &t2, &t3}, sum);
  // The three part tables are removed before the join result is tested, so a mismatch does not
  // leave them in the work directory.
  for (const char* f : {"SUM1.TAB", "SUM2.TAB", "SUM3.TAB"}) remove_file(s.work(f));
  if (!joined) {
    sinks.show(Icon::None, {"Miss matched summary tables."});
    return false;
  }
  write_sum(s.work("SUM.TAB"), sum, kSumFloodway);
  std::vector<std::vector<Num>> pairs;
  if (!floodway_data(l, pairs)) {
    sinks.show(Notice{Icon::Information, kTitle, {"Output file does not have Floodway information."}});
    return false;
  }
  write_table(s.work("SUM200.TAB"), pairs);
  // Nothing calls this automatically: a return added below this point has to call it first, as the
  // existing ones do. SUM.TAB is not on its list, so this function leaves that file in place.
  auto cleanup = [&] {
    remove_file(s.work("ENCROACH.TAB"));
    remove_file(s.work("SUM200.TAB"));
  };

  // Natural and floodway rows of each section, by section number in deck order.
  const size_t n = w.sections.size();
  // The pointers refer to elements of sum, so sum must not grow, shrink or be reordered from here
  // on. A null pointer means the section has no such row.
  std::vector<const SumRow*> nat(n, nullptr), fw(n, nullptr);
  {
    size_t r = 0;
    // The row index moves on a match and otherwise stays. With sections 1, 2, 3 and rows 1, 1, 3,
    // 3, section 2 keeps two nulls and section 3 takes the last two rows. The first row of a pair
    // is taken as natural and the second as floodway, so the joined table must keep that order.
    for (size_t k = 0; k < n && r < sum.size(); ++k) {
      if (!same_secno(sum[r].d("SECNO"), w.sections[k].secno.v)) continue;
      nat[k] = &sum[r++];
      if (r < sum.size() && same_secno(sum[r].d("SECNO"), w.sections[k].secno.v)) fw[k] = &sum[r++];
    }
  }
  // The floodway profile's ET field at each section: given by an ET record, it holds for
  // later sections until another ET record gives it.
  const int inq = int(s.profiles[1].j1_inq);
  std::vector<EtValue> et(n);
  {
    EtValue cur;
    for (size_t k = 0; k < n; ++k) {
      for (int ci : w.sections[k].pre) {
        const Card& c = w.cards[size_t(ci)];
        if (c.id == "ET" && inq >= 1 && inq <= 10) {
          const EtValue e = split_et(c.field(inq));
          // A blank or zero field does not reset the value carried from earlier sections. If
          // several ET records precede one section, the last one that gives a value wins.
          if (e.given) cur = e;
        }
      }
      et[k] = cur;
    }
  }
  // Taken from the first ET record itself and not from the carried list, because the starting
  // elevation check refers to that record. A blank or zero field gives a target of 0.
  const EtValue first_et = inq >= 1 && inq <= 10 ? split_et(w.cards[size_t(ets.front())].field(inq)) : EtValue{};
  // Methods 4 to 6 hold the target in tenths, so 10.4 has target 10 and yields 1.0. For other
  // methods the integer part is not a surcharge and 0 is returned.
  auto target_ft = [](const EtValue& e) {
    return e.method >= 4 && e.method <= 6 ? double(e.target) / 10.0 : 0.0;
  };
  const double allow = s.allowable_surcharge;

  Report rep;
  if (!rep.create(s.fl_report)) {
    sinks.show(Icon::Exclamation, {"Cannot write the report file " + s.fl_report + "."});
    cleanup();
    return false;
  }
  rep.header({{{26, "VISTRA Program: Floodway Module"},
               {5, "Encroachment Method, Starting WSEL, Floodway Width, and Surcharge Review"}}, 1},
             {"Allowable Surcharge Value: " + print_form(allow)});
  rep.cols({{1, "SECNO"}, {10, "Method"}, {20, "Surcharge"}, {30, "NTOPWID"}, {40, "FTOPWID"}, {50, "FWIDTH"},
            {60, "CHWID"}, {70, "Structure"}});
  rep.hyphens(79);
  // Sections without both rows keep 0.0 here, which looks like a real surcharge, so later checks
  // must test paired before using the value.
  std::vector<double> surcharge(n, 0.0);
  std::vector<std::vector<Num>> enc;
  for (size_t k = 0; k < n; ++k) {
    if (!nat[k] || !fw[k]) continue;
    const SumRow& a = *nat[k];
    const SumRow& b = *fw[k];
    // Rounding to two decimals removes the binary residue of the subtraction. Elevations of 100.95
    // and 99.95 then give 1.00, which does not exceed an allowable value of 1.00.
    surcharge[k] = round_to(b.d("CWSEL") - a.d("CWSEL"), 2);
    // This is the distance between the encroachment stations, while FTOPWID is the listing's own
    // top width. Two stations of 0 give a width of 0.
    const double fwidth = round_to(b.d("STENCR") - b.d("STENCL"), 2);
    const double chwid = round_to(b.d("STCHR") - b.d("STCHL"), 2);
    rep.cols({{1, print_form(a.d("SECNO"))}, {10, print_form(et[k].method)}, {20, print_form(surcharge[k])},
              {30, print_form(a.d("TOPWID"))}, {40, print_form(b.d("TOPWID"))}, {50, print_form(fwidth)},
              {60, print_form(chwid)}, {70, w.sections[k].descriptor}});
    enc.push_back({a["SECNO"], Num{double(et[k].method), 0}, Num{surcharge[k], 2}, a["TOPWID"], b["TOPWID"],
                   Num{fwidth, 2}, Num{chwid, 2}});
  }
  rep.hyphens(79);
  write_table(s.work("ENCROACH.TAB"), enc);

  auto sec_line = [&](size_t k) { return secno_line("SECNO: ", w.sections[k].secno.v); };
  auto paired = [&](size_t k) { return nat[k] && fw[k]; };

  // Encroachment methods.
  sinks.step(0);
  rep.heading("----Encroachment Method----");
  {
    Findings f;
    const std::vector<int> j1 = w.all("J1");
    // The size test must come before j1[1] is read. The finding carries no section because it
    // concerns the second J1 record as a whole.
    if (j1.size() >= 2 && w.cards[size_t(j1[1])].v(2) == 0)
      f.push_back({std::nullopt, {"FW EM 02  The INQ value is not specified on field 2 of second J1 record."}});
    for (size_t k = 0; k < n; ++k) {
      const EtValue& e = et[k];
      const auto sl = sec_line(k);
      // A missing method is tested at the first section alone, since later ones inherit what is in
      // force. A first section without a value also has method 0, so it gets FW EM 07 as well.
      if (k == 0 && !e.given)
        f.push_back({sl, {"FW EM 01  Encroachment method is not specified at the first cross section."}});
      if (k == 0 && e.method == 6)
        f.push_back({sl, {"FW EM 10  Method 6 must not be used as starting encroachment method."}});
      const std::string m = std::to_string(e.method);
      if (e.method == 2 || e.method == 3)
        f.push_back({sl, {"FW EM 03  Enchroachment method  (" + m + ") is used."}});
      // PERENC comes from the floodway row, so the null test on fw must precede it; a section
      // without that row gets no such finding.
      if ((e.method == 5 || e.method == 6) && fw[k] && round_to(fw[k]->d("PERENC"), 2) > 0.1)
        f.push_back({sl, {"FW EM 04  Enchroachment method (" + m + ") is used.",
                          "          Computed floodway width may not be correct."}});
      // A negative ET field gives a negative target: -10.4 becomes method 4 with target -10. Such
      // a value is reported here and cannot exceed a positive allowable value in the next check.
      if (e.method == 4 && e.target <= 0)
        f.push_back({sl, {"FW EM 05  Enchroachment method  (-" + m + ") is used."}});
      // With an allowable value of 1.0, a field of 10.4 asks for 1.0 and passes, while 12.4 asks
      // for 1.2 and is reported.
      if (e.method == 4 && round_to(target_ft(e), 1) > round_to(allow, 2))
        f.push_back({sl, {"FW EM 06  A surcharge target value of " + num_text(target_ft(e)) + " is greater than the allowable",
                          "          surcharge value of " + num_text(allow)}});
      if (e.method == 0)
        f.push_back({sl, {"FW EM 07  Floodway encroachment method is not selected at this section."}});
      // An SB record is preferred and SC is the fallback. Whichever is found marks the section as
      // a bridge for the two checks below and supplies field 4 for the road length message.
      const Card* sbsc = w.pre_card(int(k), "SB");
      if (!sbsc) sbsc = w.pre_card(int(k), "SC");
      if (sbsc && e.option == 0)
        f.push_back({sl, {"FW EM 08  ET record does not have a bridge encroachment option."}});
      if (sbsc) {
        const Structure* st = structure_of(list, int(k), nullptr);
        bool bt = false;
        // One BT record at any section of the structure is enough. Absent positions are skipped
        // because they are not section indices, and a section that belongs to no structure in the
        // list counts as having no BT.
        if (st)
          for (int p : st->pos)
            if (p != kNoSection && w.post_card(p, "BT")) bt = true;
        if (!bt)
          f.push_back({sl, {"FW EM 09  There is no BT records. The road profile is represented",
                            "          by the road length of " + num_text(sbsc->v(4)) + " on field 4 of SB or SC."}});
      }
    }
    write_findings(rep, f);
  }

  // Start of the floodway profile.
  sinks.step(1);
  rep.heading("----Starting Water Surface Elevation----");
  // The starting checks dereference both rows of the first section, so the run ends here without
  // them. The table and the encroachment findings are already in the report by then.
  if (n == 0 || !paired(0)) {
    sinks.show(Icon::Exclamation, {"No Matched: " + (n ? num_text(w.sections[0].secno.v) : std::string())});
    cleanup();
    return false;
  }
  {
    Findings f;
    const SumRow& a = *nat[0];
    const SumRow& b = *fw[0];
    const double start = s.profiles[1].j1_f9, target = target_ft(first_et);
    // With a natural elevation of 100.00 and a first ET field of 10.4, the floodway profile has to
    // start at 101.00. Both sides are rounded to two decimals so that binary residue does not
    // cause a finding.
    if (round_to(start, 2) != round_to(a.d("CWSEL") + target, 2))
      f.push_back({sec_line(0), {"FW SW 01  The starting water surface elevation" + num_text(start) + " of the floodway profile",
                                 "          is not equal to the computed water surface elevation" + num_text(a.d("CWSEL")) + " of the",
                                 "          natural profile plus the specified target surcharge value" + num_text(target) + " on",
                                 "          first ET record."}});
    const double dks = round_to(std::fabs(b.d("10*KS") - a.d("10*KS")), 2);
    if (dks > 0.1) {
      // The wording follows the method in force at the first section, whereas the target above
      // came from the first ET record. A slope difference of up to 0.1 is accepted for either
      // wording.
      if (et[0].method == 1)
        f.push_back({sec_line(0), {"FW SW 02  Encroachment method 1 is used at the first cross section. However, the starting",
                                   "          friction slope(10K*S) " + num_text(b.d("10*KS")) + " for the floodway profile is different from the",
                                   "          starting friction slope (10K*S) " + num_text(a.d("10*KS")) + " for the natural profile."}});
      else
        f.push_back({sec_line(0), {"FW SW 03  The starting friction slope(10K*S) " + num_text(b.d("10*KS")) + " for the floodway profile is",
                                   "          different from the starting friction slope(10K*S) " + num_text(a.d("10*KS")) + " for the natural",
                                   "          profile."}});
    }
    write_findings(rep, f);
  }

  sinks.step(2);
  rep.heading("----X5 Record(s)----");
  {
    Findings f;
    // This check reads the deck alone, so sections without summary rows are covered too.
    for (size_t k = 0; k < n; ++k)
      if (w.post_card(int(k), "X5")) f.push_back({sec_line(k), {"FW X5 01  An X5 record is used."}});
    write_findings(rep, f);
  }

  // Floodway width: the width checks over all sections, then the station checks.
  sinks.step(3);
  rep.heading("----Floodway Width----");
  {
    Findings f;
    for (size_t k = 0; k < n; ++k) {
      if (!paired(k)) continue;
      const SumRow& a = *nat[k];
      const SumRow& b = *fw[k];
      // Both ends of the floodway must lie within the channel banks; an end exactly on a bank
      // counts as inside.
      if (round_to(b.d("SSTA"), 2) >= round_to(b.d("STCHL"), 2) && round_to(b.d("ENDST"), 2) <= round_to(b.d("STCHR"), 2))
        f.push_back({sec_line(k), {"FW FW 00  The floodway is contained within the channel."}});
      // A floodway less than 1 wider than the natural top width, such as 0.99, is tolerated.
      if (round_to(b.d("TOPWID") - a.d("TOPWID"), 2) >= 1)
        f.push_back({sec_line(k), {"FW FW 01  The floodway TOPWID is wider than natural TOPWID."}});
    }
    std::vector<Num> gr;
    for (size_t k = 0; k < n; ++k) {
      // A section without GR points takes over those of the last section that had them. This must
      // happen before the paired test, or a skipped section would not hand its ground points on.
      if (!w.sections[k].gr.empty()) gr = w.sections[k].gr;
      if (!paired(k)) continue;
      const SumRow& a = *nat[k];
      const SumRow& b = *fw[k];
      const auto sl = sec_line(k);
      const double stencl = b.d("STENCL"), stencr = b.d("STENCR"), stchl = b.d("STCHL"), stchr = b.d("STCHR");
      // A station of 0 stands for one that was not computed, so the comparisons on that side leave
      // it out. When both are 0, FW FW 03 is given instead.
      if (stencl != 0 && round_to(stencl, 2) > round_to(stchl, 2))
        f.push_back({sl, {"FW FW 02  Left encroachment station " + num_text(stencl) + " is more than",
                          "          left channel bank station " + num_text(stchl) + " ."}});
      if (stencr != 0 && round_to(stchr, 2) > round_to(stencr, 2))
        f.push_back({sl, {"FW FW 02  Right encroachment station " + num_text(stencr) + " is less than",
                          "          right channel bank station " + num_text(stchr) + " ."}});
      if (stencl == 0 && stencr == 0)
        f.push_back({sl, {"FW FW 03  Encroachment stations are not computed at this cross section."}});
      // A bank station of the X1 record meets a ground point when a GR station lies within
      // 0.1 of it.
      const Card& x1 = w.x1(int(k));
      auto on_ground = [&](const Num& bank) {
        // Fewer than two values hold no station to compare with, so the bank is accepted.
        if (gr.size() < 2) return true;
        // Stations are the second value of each pair, at indices 1, 3, 5 and so on. The difference
        // is rounded to the finer precision of the two numbers, with at least one decimal: 100.2
        // against 100.1 comes out slightly above 0.1 in binary, but rounds to 0.1 and meets the
        // ground point.
        for (size_t g = 1; g < gr.size(); g += 2)
          if (round_to(std::fabs(gr[g].v - bank.v), std::max({gr[g].dec, bank.dec, 1})) <= 0.1) return true;
        return false;
      };
      // With 0 in field 2 of the X1 record the bank stations are not compared, even if ground
      // points were carried over from an earlier section.
      if (x1.v(2) != 0) {
        if (!on_ground(x1.field(3)))
          f.push_back({sl, {"FW FW 04  Left channel bank station may not be at the proper location."}});
        if (!on_ground(x1.field(4)))
          f.push_back({sl, {"FW FW 05  Right channel bank station may not be at the proper location."}});
      }
      if (et[k].method != 0 && w.post_card(int(k), "X3"))
        f.push_back({sl, {"FW FW 06  X3 record will override the encroachment method."}});
      // The limits here and in the next check come from the natural row, because the encroachment
      // stations are measured against the natural flood plain.
      if (stencl != 0 && round_to(stencl, 2) < round_to(a.d("SSTA"), 2))
        f.push_back({sl, {"FW FW 07  Left encroachment station " + num_text(stencl) + " is outside 1% chance floodplain.",
                          "          Starting station of 1% chance floodplain is " + num_text(a.d("SSTA")) + " ."}});
      if (stencr != 0 && round_to(stencr, 2) > round_to(a.d("ENDST"), 2))
        f.push_back({sl, {"FW FW 08  Right encroachment station " + num_text(stencr) + " is outside 1% chance floodplain.",
                          "          End station of 1% chance floodplain is " + num_text(a.d("ENDST")) + " ."}});
    }
    write_findings(rep, f);
  }

  sinks.step(4);
  rep.heading("--- Surcharge Value ---");
  {
    Findings f;
    for (size_t k = 0; k < n; ++k) {
      const auto sl = sec_line(k);
      // Small negative values are tolerated: -0.04 passes and -0.06 is reported.
      if (paired(k) && surcharge[k] < -0.05) f.push_back({sl, {"FW SC 01  The surcharge value is negative."}});
      if (paired(k) && surcharge[k] > round_to(allow, 2))
        f.push_back({sl, {"FW SC 02  The surcharge value is greater than the maximum",
                          "          allowable value of " + num_text(allow) + " foot."}});
      // The X2 records come from the deck, so this part needs no summary rows. The loop stops at
      // the first nonzero field 2, giving one finding per section however many X2 records it has.
      for (const Card* x2 : w.post_cards(int(k), "X2"))
        if (x2->v(2) != 0) {
          f.push_back({sl, {"FW SC 03  High-water mark elevation is specified on X2 record.",
                            "          Surcharge value will not be computed correctly."}});
          break;
        }
    }
    write_findings(rep, f);
  }

  sinks.step(5);
  rep.heading("----Floodway Discharge----");
  {
    Findings f;
    for (size_t k = 0; k < n; ++k)
      if (paired(k) && round_to(fw[k]->d("Q"), 2) != round_to(nat[k]->d("Q"), 2))
        f.push_back({sec_line(k), {"FW FD 01  The floodway discharge is not equal to the natural",
                                   "          1% chance discharge."}});
    write_findings(rep, f);
  }
  sinks.step(6);
  rep.end();
  cleanup();
  return true;
}

}  // namespace vistra
