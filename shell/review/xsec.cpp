// XSEC module: location and alignment of the cross sections of a single-profile or
// floodway run: reach lengths, channel widths, spacing, ineffective flow, the first section
// against critical depth, discharges and the starting water surface.
#include <cmath>

#include "shell/review/common.h"
#include "shell/review/modules.h"
#include "shell/review/num.h"

namespace vistra {

namespace {

// Compares at d decimals rather than on the raw doubles, so a difference smaller than the rounding
// does not count: with d = 2, 10.004 is not greater than 10.001.
bool gt(double a, double b, int d) { return round_to(a, d) > round_to(b, d); }

}  // namespace

// Works in one pass: the listing's two summary tables are joined to one row per section, the rows
// are paired with the sections of the work copy, and each check then writes its part of the
// report. Findings do not affect the return value; false means that the run stopped before the
// checks, because a guard refused it, an input could not be read or matched, or the report could
// not be created.
bool run_xsec(const ReviewSession& s, const Sinks& sinks) {
  if (!module_may_run(s, sinks)) return false;
  if (s.listing_name.empty()) {
    sinks.show(Icon::Exclamation, {"No Output file defined."});
    return false;
  }
  Listing l;
  if (!listing_guard(s.tmp_out(), l, sinks)) return false;
  // The position of a title in this list is the number given to sinks.step() further down. Keep
  // the two in the same order when a check is added. The location and discharge checks share one
  // title and so one step.
  sinks.titles({"Distance Check", "Channel Width Check", "Spacing Check", "Ineffective Flow Area Check",
                "Location and Discharge Check", "Starting WSEL Check", "XSEC Module Messages"});
  WorkCopy w;
  if (!read_work_copy(s.tmp_dat(), w, sinks)) return false;
  // The merged list gives a section to one structure at most, so looking up a section has a single
  // answer. The price is that a later structure can have kNoSection at a position it shared, which
  // the discharge check has to allow for.
  const std::vector<Structure> list = structure_list(w);
  write_structure_files(s, w, list);

  // Summary tables 1 and 2, joined.
  size_t from = 0;
  const Table t1 = cut_table(l, from, "SECNO       Q", kTable1, RowRule::FirstProfile);
  const Table t2 = cut_table(l, from, "SECNO     CRIWS", kTable2, RowRule::FirstProfile);
  write_table(s.work("SUM1.TAB"), t1.rows);
  write_table(s.work("SUM2.TAB"), t2.rows);
  std::vector<SumRow> sum;
  const bool joined = join_tables({&t1, &t2}, sum);
  // Both part tables are removed before the join result is tested, so they are gone on the failure
  // path as well.
  remove_file(s.work("SUM1.TAB"));
  remove_file(s.work("SUM2.TAB"));
  if (!joined) {
    sinks.show(Icon::None, {"Miss matched summary tables."});
    return false;
  }
  write_sum(s.work("SUM.TAB"), sum, kSumXsec);
  // Nothing calls this automatically: every return from here on has to call it first. It names
  // XSTMP.TAB too, although the early returns come before that file is written.
  auto cleanup = [&] {
    remove_file(s.work("SUM.TAB"));
    remove_file(s.work("XSTMP.TAB"));
  };

  Report rep;
  if (!rep.create(s.xs_report)) {
    sinks.show(Icon::Exclamation, {"Cannot write the report file " + s.xs_report + "."});
    cleanup();
    return false;
  }
  rep.header({{{26, "VISTRA Program, XSEC Module"}, {18, "Cross Section Location and Alignment Review"}}, 2});
  rep.cols({{1, "SECNO"}, {10, "Xlob"}, {20, "Xrob"}, {30, "Xlch"}, {40, "CHWID"}, {50, "Topwid"},
            {60, "Structure"}, {70, "Flow Type"}});
  rep.hyphens(80);

  const size_t n = w.sections.size();
  std::vector<double> chwid(n, 0.0);
  std::vector<std::vector<Num>> xstmp;
  // Bank stations and their decimals live outside the loop because they carry over from one
  // section to the next.
  double bl = 0, br = 0;
  int bdec = 0;
  for (size_t k = 0; k < n; ++k) {
    const Card& x1 = w.x1(int(k));
    // Row k of the summary and section k of the deck are paired by position, and all later checks
    // use one index for both. A missing row or a different section number therefore ends the run
    // here, since the checks would otherwise mix values of two sections.
    if (k >= sum.size() || !same_secno(sum[k].d("SECNO"), x1.v(1))) {
      sinks.show(Icon::None, {"Miss matched Secno"});
      cleanup();
      return false;
    }
    // An X1 card with both bank fields zero repeats the banks of the section before it. After
    // banks 100 and 150, a card with 0 and 0 again gives a width of 50. One nonzero field is
    // enough to replace both, so 0 and 40 gives 40. The first section has nothing to repeat and
    // takes its fields as they are.
    if (x1.v(3) != 0 || x1.v(4) != 0 || k == 0) {
      bl = x1.v(3);
      br = x1.v(4);
      bdec = dec_of(x1.field(3), x1.field(4));
    }
    // Rounding to the decimals of the bank fields removes the binary remainder of the subtraction.
    // The width may be negative when the banks are reversed; the sign is kept because XS CW 01
    // tests for it.
    chwid[k] = round_to(br - bl, bdec);
    const SumRow& r = sum[k];
    std::string flow;
    // Joins the flow codes with commas, so a section can show, for example, "D,E".
    auto add = [&](const char* c) { flow += (flow.empty() ? "" : ",") + std::string(c); };
    // Divided flow shows as a gap between the wetted ends that is not water surface. With SSTA
    // 100, ENDST 300 and TOPWID 198.5 the gap is 1.5 and the section gets a D; with TOPWID 199 it
    // is exactly 1 and does not.
    if (round_to(r.d("ENDST") - r.d("SSTA") - r.d("TOPWID"), 2) > 1) add("D");
    // A CRIWS of zero means no critical elevation to compare with, so it must not match a water
    // surface of zero.
    if (r.d("CRIWS") != 0 && round_to(r.d("CWSEL"), 2) == round_to(r.d("CRIWS"), 2)) add("C");
    if (gt(r.d("CWSEL"), r.d("TELMX"), 2)) add("E");
    if (w.post_card(int(k), "X5")) add("S");
    rep.cols({{1, print_form(x1.v(1))}, {10, picture(x1.v(5), 2)}, {20, picture(x1.v(6), 2)},
              {30, picture(x1.v(7), 2)}, {40, picture(chwid[k], 2)}, {50, picture(r.d("TOPWID"), 2)},
              {60, w.sections[k].descriptor}, {70, flow.empty() ? " " : flow}});
    xstmp.push_back({x1.field(1), x1.field(5), x1.field(6), x1.field(7), Num{chwid[k], 2}, r["TOPWID"]});
  }
  rep.hyphens(80);
  // Rows beyond the work copy's sections (another job's) take no part in the checks.
  if (sum.size() > n) sum.resize(n);
  rep.empty();
  rep.line("XS IF 04  D = divided flow");
  rep.line("XS IF 05  E = extended cross section");
  rep.line("XS IF 06  C = critical depth");
  rep.line("XS IF 07  S = X5 record");
  write_table(s.work("XSTMP.TAB"), xstmp);

  auto sec_line = [&](size_t k) { return secno_line("SECNO: ", w.x1(int(k)).v(1)); };
  // Only membership matters here, so the position is not asked for.
  auto at_structure = [&](size_t k) { return structure_of(list, int(k), nullptr) != nullptr; };

  // Distance and channel-width checks.
  sinks.step(0);
  rep.heading("-----Distance Check-----");
  {
    Findings f;
    for (size_t k = 0; k < n; ++k) {
      const Card& x1 = w.x1(int(k));
      const double lob = x1.v(5), rob = x1.v(6), lch = x1.v(7);
      // The comparisons with five times the channel distance use the finest precision among the
      // three distances.
      const int d = std::max({x1.field(5).dec, x1.field(6).dec, x1.field(7).dec});
      const auto sl = sec_line(k);
      // Both overbanks must be longer. A channel distance of zero with two positive overbanks
      // counts as well, so such a section past the first gets XS DT 02 in addition.
      if (lch < lob && lch < rob)
        f.push_back({sl, {"XS DT 01  Both right and left overbank distances are",
                          "          longer than the channel distance."}});
      // The first section has no section downstream of it, so zero distances are normal there and
      // are not reported.
      if (k > 0 && lch == 0) f.push_back({sl, {"XS DT 02  Channel distance is equal to zero."}});
      if (k > 0 && rob == 0) f.push_back({sl, {"XS DT 03  Right overbank distance is equal to zero."}});
      if (k > 0 && lob == 0) f.push_back({sl, {"XS DT 04  Left overbank distance is equal to zero."}});
      // Without the test for zero, any positive overbank distance would exceed five times the
      // channel distance. The limit itself passes: with a channel distance of 100, 500 is accepted
      // and 501 is reported.
      if (lch != 0 && round_to(rob, d) > round_to(5 * lch, d))
        f.push_back({sl, {"XS DT 05  Right overbank distance is greater than the channel",
                          "          distance by more than five times. Right overbank",
                          "          distance may be in error."}});
      if (lch != 0 && round_to(lob, d) > round_to(5 * lch, d))
        f.push_back({sl, {"XS DT 06  Left overbank distance is greater than the channel",
                          "          distance by more than five times. Left overbank",
                          "          distance may be in error."}});
      if (chwid[k] < 0)
        f.push_back({sl, {"XS CW 01  Left channel bank station is greater than ",
                          "          the right channel bank station."}});
    }
    write_findings(rep, f);
  }
  sinks.step(1);
  rep.heading("----Channel Width Check----");
  {
    Findings f;
    for (size_t k = 1; k < n; ++k) {
      // Sections at a structure are left out, and a downstream width of zero gives no basis for a
      // factor.
      if (at_structure(k) || chwid[k - 1] == 0) continue;
      const double a = chwid[k], b = chwid[k - 1];
      // Halving is tested by doubling the new width, which avoids a division. Against a downstream
      // width of 100, both 200 and 50 pass, while 201 and 49 are reported.
      if (round_to(a, 3) > round_to(2 * b, 3) || round_to(2 * a, 3) < round_to(b, 3))
        f.push_back({sec_line(k), {"XS CW 02  Channel width changes by a factor of two when compared to the",
                                   "          the downstream cross section."}});
    }
    write_findings(rep, f);
  }

  // Spacing.
  sinks.step(2);
  rep.heading("----Spacing Check----");
  {
    for (size_t k = 1; k < sum.size(); ++k) {
      const SumRow& a = sum[k - 1];  // downstream
      const SumRow& b = sum[k];      // upstream
      if (a.d("SECNO") <= 0 || b.d("SECNO") <= 0 || at_structure(k)) continue;
      const double dhv = round_to(std::fabs(b.d("HV") - a.d("HV")), 2);
      const double da = round_to(a.d("CWSEL") - a.d("ELMIN"), 2), db = round_to(b.d("CWSEL") - b.d("ELMIN"), 2);
      bool k_ok = false, d_ok = false, t_ok = false;
      // The ratios are downstream over upstream. The flag is taken from the first call of each
      // pair only, because the second call tests the same two values against the upper limit.
      const int kl = ratio_cmp(a.d(".01K"), b.d(".01K"), 0.7, 2, &k_ok), kh = ratio_cmp(a.d(".01K"), b.d(".01K"), 1.4, 2, nullptr);
      const int dl = ratio_cmp(da, db, 0.9, 2, &d_ok), dh = ratio_cmp(da, db, 1.1, 2, nullptr);
      const int tl = ratio_cmp(a.d("TOPWID"), b.d("TOPWID"), 0.5, 2, &t_ok), th = ratio_cmp(a.d("TOPWID"), b.d("TOPWID"), 2.0, 2, nullptr);
      // All conditions must hold together. With a velocity head change of 0.6, ratios of 0.6 for
      // .01K, 0.8 for depth and 0.4 for top width, and a reach of 600, the pair is reported; the
      // same pair with a reach of 500 is not.
      if (!(dhv > 0.5 && k_ok && (kl < 0 || kh > 0) && d_ok && (dl < 0 || dh > 0) &&
            round_to(b.d("XLCH"), 2) > 500 && t_ok && (tl < 0 || th > 0)))
        continue;
      const double s1 = a.d("SECNO"), s2 = b.d("SECNO");
      // Written straight to the report instead of being collected, so that the table of compared
      // values stands directly below its finding.
      rep.finding(sec_line(k), {"XS SP 01 Change in HV > 0.5; (Kratio < 0.7 or Kratio > 1.4);",
                                "         (DEPTH Ratio < 0.9 or DEPTH Ratio > 1.1);",
                                "         (TOPWID Ratio < 0.5 or TOPWID Ratio > 2); and XLCH2 > 500 ft.",
                                "         Additional cross sections may need to be added between " + num_text(s1) +
                                    " and " + num_text(s2)});
      rep.empty();
      rep.cols({{10, "SECNO: "}, {20, print_form(s1)}, {30, print_form(s2)}, {40, "Diff."}, {50, "Ratio"}});
      rep.cols({{10, "HV:    "}, {20, print_form(a.d("HV"))}, {30, print_form(b.d("HV"))},
                {40, print_form(round_to(b.d("HV") - a.d("HV"), 2))}});
      rep.cols({{10, ".01K:     "}, {20, print_form(a.d(".01K"))}, {30, print_form(b.d(".01K"))},
                {50, print_form(float(a.d(".01K") / b.d(".01K")))}});
      rep.cols({{10, "DEPTH: "}, {21, print_form(da)}, {31, print_form(db)}, {50, print_form(float(da / db))}});
      rep.cols({{10, "TOPWID:"}, {20, print_form(a.d("TOPWID"))}, {30, print_form(b.d("TOPWID"))},
                {50, print_form(float(a.d("TOPWID") / b.d("TOPWID")))}});
      rep.cols({{10, "XLCH:  "}, {30, print_form(b.d("XLCH"))}});
      rep.empty(2);
    }
    const std::vector<int> j1 = w.all("J1");
    for (size_t p = 0; p < j1.size() && p < 2; ++p)
      if (w.cards[size_t(j1[p])].v(7) != 0)
        rep.finding(std::nullopt, {"XS SP 02  The variable in Field 7 of J1 record for profile number " +
                                       std::to_string(p + 1) + " must be",
                                   "          removed from the input file."});
  }

  // Ineffective flow.
  sinks.step(3);
  rep.heading("----Ineffective Flow Area----");
  {
    const std::vector<int> j1 = w.all("J1"), et = w.all("ET");
    // INQ serves as the number of the ET field to read, hence the range 2 to 10 tested below.
    // Without a J1 card it is 0, which falls outside the range.
    const int inq = j1.empty() ? 0 : int(w.cards[size_t(j1[0])].v(2));
    if (!et.empty() && (inq < 2 || inq > 10)) {
      rep.finding(std::nullopt, {"XS IF 01  The INQ value is not specified on field 2 of J1 record."});
      rep.empty();
    }
    Findings f;
    // One ET card with method 1 in the INQ field is enough, and the finding is given once, at the
    // first section, however many cards have it. The test of n protects sec_line(0) on a deck
    // without sections.
    if (!et.empty() && inq >= 2 && inq <= 10 && n > 0) {
      bool m1 = false;
      for (int e : et)
        if (split_et(w.cards[size_t(e)].field(inq)).method == 1) m1 = true;
      if (m1) f.push_back({sec_line(0), {"XS IF 02  Encroachment method 1 is used for the natural profile."}});
    }
    const std::vector<int> j2 = w.all("J2");
    if (!j2.empty() && w.cards[size_t(j2[0])].v(1) == -1)
      for (size_t k = 0; k < n; ++k)
        if (w.post_card(int(k), "X3")) f.push_back({sec_line(k), {"XS IF 03  X3 record is used at this section."}});
    write_findings(rep, f);
  }

  // Location against critical depth.
  sinks.step(4);
  rep.heading("----Location Check----");
  if (sum.size() >= 2) {
    const SumRow& a = sum[0];
    const SumRow& b = sum[1];
    const double da = round_to(a.d("CWSEL") - a.d("ELMIN"), 2), db = round_to(b.d("CWSEL") - b.d("ELMIN"), 2);
    bool t_def = false, d_def = false;
    const bool crit = a.d("CRIWS") != 0 && round_to(a.d("CWSEL"), 2) == round_to(a.d("CRIWS"), 2);
    // Here the ratios are upstream over downstream, the reverse of the spacing check. With the
    // first section at critical depth, top widths of 100 and then 120 and depths of 4 and then 5
    // give 1.2 and 1.25, both above 1.1; a reach of 150 also exceeds the first top width, so the
    // second section is reported.
    if (crit && !at_structure(0) && ratio_cmp(b.d("TOPWID"), a.d("TOPWID"), 1.1, 2, &t_def) > 0 && t_def &&
        ratio_cmp(db, da, 1.1, 2, &d_def) > 0 && d_def && round_to(b.d("XLCH"), 2) > round_to(a.d("TOPWID"), 2)) {
      rep.finding(sec_line(1), {"XS LC 01  This cross section is located too far upstream from",
                                "          critical depth cross section."});
      rep.cols({{11, "SECNO "}, {20, "DEPTH"}, {30, "TOPWID"}, {40, "XLCH"}});
      rep.cols({{10, print_form(a.d("SECNO"))}, {20, picture(da, 2)}, {29, print_form(a.d("TOPWID"))}});
      rep.cols({{10, print_form(b.d("SECNO"))}, {20, picture(db, 2)}, {29, print_form(b.d("TOPWID"))},
                {39, print_form(b.d("XLCH"))}});
      rep.line(std::string(10, ' ') + std::string(40, '-'));
      rep.cols({{11, "Ratio"}, {20, print_form(float(db / da))}, {30, print_form(float(b.d("TOPWID") / a.d("TOPWID")))}});
    }
  }

  // Discharges.
  rep.heading("----Discharge Check----");
  {
    Findings f;
    // Each discharge is compared with the first one, not with its neighbour. A profile of a single
    // section therefore counts as constant.
    bool constant = true;
    for (size_t k = 0; k < sum.size(); ++k) {
      const SumRow& r = sum[k];
      const auto sl = sec_line(k);
      if (k > 0 && round_to(r.d("Q"), 2) != round_to(sum[0].d("Q"), 2)) constant = false;
      int pos = 0;
      if (const Structure* st = structure_of(list, int(k), &pos)) {
        const bool normal = st->code == "NR";
        // The upstream side is position 5 of a normal bridge and position 3 of a special bridge or
        // culvert; its discharge is compared with that of position 2. Testing only at this
        // position reports a structure once. A structure whose position 1 is kNoSection is passed
        // over.
        if (pos == (normal ? 5 : 3) && st->at(1) != kNoSection) {
          const int down = st->at(normal ? 2 : 2);
          if (down != kNoSection && size_t(down) < sum.size() &&
              round_to(sum[size_t(down)].d("Q"), 2) != round_to(r.d("Q"), 2))
            f.push_back({sl, {"XS DC 03  Discharge is different between the upstream side and",
                              "          downstream side of the structure."}});
        }
      }
      // The tests below need a downstream neighbour; those above also apply to the first section.
      if (k == 0) continue;
      const SumRow& d = sum[k - 1];
      // Sections run upstream, so a larger discharge here than at the section before means a loss
      // on the way down, as with 1200 here and 1000 below.
      if (r.d("SECNO") > 0 && round_to(r.d("Q"), 2) > round_to(d.d("Q"), 2))
        f.push_back({sl, {"XS DC 01  Discharge decreases in the downstream direction."}});
      // This and the next test look for flow that is absent on opposite sides of two neighbouring
      // sections. When all four overbank discharges are zero, both findings are given.
      if (d.d("QLOB") == 0 && r.d("QROB") == 0)
        f.push_back({sl, {"XS DC 04  There is no flow on the left overbank at ", "          down stream section.",
                          "          There is no flow on the right overbank at ", "          this section."}});
      if (d.d("QROB") == 0 && r.d("QLOB") == 0)
        f.push_back({sl, {"XS DC 05 There is no flow on the right overbank at ", "         down stream section.",
                          "         There is no flow on the left overbank at ", "         this section."}});
    }
    write_findings(rep, f);
    if (!sum.empty() && constant)
      rep.finding(std::nullopt, {"XS DC 02  Constant discharge used for the entire profile."});
  }

  // Starting water surface.
  sinks.step(5);
  rep.heading("----Starting WSEL Check----");
  {
    for (int j6 : w.all("J6"))
      if (w.cards[size_t(j6)].v(1) != 0) {
        rep.finding(std::nullopt, {"XS SW 01  Default friction slope method was not used."});
        // One card is enough; further J6 cards would only repeat the same finding.
        break;
      }
    const std::vector<int> j1 = w.all("J1");
    for (size_t p = 0; p < j1.size() && p < 2; ++p) {
      const Card& c = w.cards[size_t(j1[p])];
      const std::string which = p == 0 ? "first" : "second";
      // Field 5 decides the case and field 9 matters only when field 5 is zero. So 0.002 is
      // reported as a slope, -1 as critical depth and 2 as a rating curve, whatever field 9 holds.
      // A value of exactly 1 matches none of the cases.
      const double f5 = c.v(5), f9 = c.v(9);
      if (f9 != 0 && f5 == 0)
        rep.finding(std::nullopt, {"XS SW 02  Known water-surface elevation of " + num_text(f9) + " is specified on the " +
                                       which + " J1 record."});
      if (f5 == 0 && f9 == 0)
        rep.finding(std::nullopt, {"XS SW 03  Starting friction slope and approximate starting water-surface",
                                   "          elevation are not specified on the " + which + " J1 record."});
      if (f5 > 0 && f5 < 1)
        rep.finding(std::nullopt, {"XS SW 04  Starting friction slope of " + num_text(f5) + " is specified on the " +
                                       which + "J1 record."});
      if (f5 < 0)
        rep.finding(std::nullopt, {"XS SW 05  Starting WSEL is computed from critical depth for the " + which + " profile."});
      if (f5 > 1)
        rep.finding(std::nullopt, {"XS SW 06  Starting WSEL is computed from a rating curve for the " + which + " profile."});
    }
    const bool sup1 = !j1.empty() && w.cards[size_t(j1[0])].v(4) == 1;
    // Stays false without a second J1 card, so the single-profile and two-profile messages below
    // cannot both appear. Profiles that are all subcritical get no message.
    const bool sup2 = j1.size() > 1 && w.cards[size_t(j1[1])].v(4) == 1;
    if (j1.size() == 1 && sup1)
      rep.finding(std::nullopt, {"XS SW 07: The profile is computed as super critical profile."});
    if (j1.size() >= 2) {
      if (sup1 && sup2)
        rep.finding(std::nullopt, {"XS SW 08: The first profile is computed as super critical profile and",
                                   "          the second profile is computed as super critical profile."});
      else if (sup1)
        rep.finding(std::nullopt, {"XS SW 09: The first profile is computed as super critical profile.",
                                   "          However, the second profile is computed as sub critical profile."});
      else if (sup2)
        rep.finding(std::nullopt, {"XS SW 10: The first profile is computed as sub critical profile.",
                                   "          However, the second profile is computed as super critical profile."});
    }
  }
  sinks.step(6);
  rep.end();
  // The work tables are removed only after the report is closed; the report is what remains of the
  // run.
  cleanup();
  return true;
}

}  // namespace vistra
