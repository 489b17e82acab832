// Profile module: a multiple-profile run of two to four discharges: starting conditions of
// each profile, job-record values that change the results, crossing profiles, and top
// widths that do not change between profiles although the flow is fast.
#include <string>

#include "shell/review/common.h"
#include "shell/review/modules.h"
#include "shell/review/num.h"

namespace vistra {

// Works in a fixed order: input and run type are tested, the listing is guarded, the table is cut
// from it, and then the report is written. A failure in the tests, the guard or the report's
// creation returns false; by the time the report is created, the summary table has already been
// written. Findings do not affect the result, so a finished report returns true however many there
// are.
bool run_profile(const ReviewSession& s, const Sinks& sinks) {
  if (s.input_name.empty()) {
    sinks.show(Icon::Information, {"No input file defined."});
    return false;
  }
  if (s.run_type != RunType::Multiple || !s.multiple_run_done) {
    sinks.show(Icon::Exclamation, {"Please select multiple profile run."});
    return false;
  }
  Listing l;
  if (!listing_guard(s.tmp2_out(), l, sinks)) return false;
  // The seven titles match sinks.step(0) to sinks.step(6) below by position, so a check that is
  // added or moved needs both changed.
  sinks.titles({"Starting WSEL Check", "Spacing Check", "Discharge Check", "Roughness Coeffificent Check",
                "Crossing Check", "Topwidth Check", "Profile Module Messages"});

  size_t from = 0;
  // The code below uses the row values by position: 0 section number, 1 water-surface elevation, 2
  // top width, 3 velocity head. Access through at() throws if a row is shorter.
  const Table t = cut_table(l, from, "SECNO     CWSEL", kTableProfile, RowRule::EveryRow);
  write_table(s.tmp2_sum(), t.rows);

  const int n = int(s.profiles.size());
  // The rows of one section, one per profile in profile order.
  std::vector<std::vector<const std::vector<Num>*>> secs;
  for (const auto& r : t.rows) {
    // A new group starts when the section number changes or the group already holds n rows. With n
    // = 3, six successive rows of one number make two groups of three. The empty test must come
    // first, because back() needs a group; front() is then valid, since each new group gets its
    // row at once.
    if (secs.empty() || int(secs.back().size()) >= n || !same_secno(secs.back().front()->at(0).v, r[0].v))
      secs.emplace_back();
    // Only pointers are kept, so t must outlive secs and its rows must not move.
    secs.back().push_back(&r);
  }

  Report rep;
  if (!rep.create(s.pr_report)) {
    sinks.show(Icon::Exclamation, {"Cannot write the report file " + s.pr_report + "."});
    return false;
  }
  rep.header({{{30, "VISTRA Program: Profile Module"},
               {14, "Starting WSEL, Spacing, Discharge, Roughness Coefficient, Crossing,"},
               {27, "Topwidth Checks for Multiple Discharges"}}, 1});
  std::vector<std::pair<int, std::string>> head = {{1, "SECNO"}};
  // Elevations take columns 10 to 10n and top widths the next n steps of ten. For n = 3 the top
  // widths start at columns 40, 50 and 60, and the hyphen line is 76 long.
  for (int k = 1; k <= n; ++k) head.push_back({10 * k, "CWSEL " + std::to_string(k)});
  for (int k = 1; k <= n; ++k) head.push_back({10 * (n + k), "TOPWID " + std::to_string(k)});
  rep.cols(head);
  const int hy = 16 + 20 * n;
  rep.hyphens(hy);
  for (const auto& sec : secs) {
    std::vector<std::pair<int, std::string>> row = {{1, print_form(sec[0]->at(0).v)}};
    for (size_t k = 0; k < sec.size(); ++k) row.push_back({10 * int(k + 1), print_form(sec[k]->at(1).v)});
    // The offset uses n, not the size of the group, so top widths stay under their headings when a
    // section has fewer rows than profiles. A value such as 1234.567 prints as ten characters with
    // its blanks, which just fills one column step.
    for (size_t k = 0; k < sec.size(); ++k) row.push_back({10 * (n + int(k) + 1), print_form(sec[k]->at(2).v)});
    rep.cols(row);
  }
  rep.hyphens(hy);

  auto pk = [](int k) { return std::to_string(k); };
  sinks.step(0);
  rep.heading("---Starting WSEL Check---", 3, 1);
  // Field 5 of J1 chooses the case: 0.002 is a friction slope, -1 means critical depth and 2 a
  // rating curve. Field 9, the known elevation, is looked at only when field 5 is zero; if both
  // are zero, the missing start is reported.
  for (int k = 1; k <= n; ++k) {
    const ProfileValues& p = s.profiles[size_t(k - 1)];
    if (p.j1_f9 != 0 && p.j1_f5 == 0)
      rep.finding(std::nullopt, {"PF SW 01  Starting WSEL is computed from known water-surface elevation of " + num_text(p.j1_f9),
                                 "          for profile number " + pk(k) + " ."});
    if (p.j1_f5 == 0 && p.j1_f9 == 0)
      rep.finding(std::nullopt, {"PF SW 02  Starting friction slope and approximate starting water-surface",
                                 "          elevation are not specified for profile number " + pk(k) + " ."});
    if (p.j1_f5 > 0 && p.j1_f5 < 1)
      rep.finding(std::nullopt, {"PF SW 01  Starting WSEL is computed from friction slope of " + num_text(p.j1_f5),
                                 "          for profile number " + pk(k) + " ."});
    if (p.j1_f5 < 0)
      rep.finding(std::nullopt, {"PF SW 01  Starting WSEL is computed from critical depth for profile number " + pk(k) + " ."});
    if (p.j1_f5 > 1)
      rep.finding(std::nullopt, {"PF SW 01  Starting WSEL is computed from a rating curve for profile number " + pk(k) + " ."});
  }
  sinks.step(1);
  rep.heading("---Spacing Check---");
  for (int k = 1; k <= n; ++k)
    if (s.profiles[size_t(k - 1)].j1_f7 != 0)
      rep.finding(std::nullopt, {"PF SP 01  The variable in field 7 of J1 record for profile number " + pk(k) + " must be",
                                 "          removed from the input file."});
  sinks.step(2);
  rep.heading("---Discharge Check---");
  // Zero means that no factor is given. Any other value is reported, even 1; the same holds for
  // the roughness factor below.
  for (int k = 1; k <= n; ++k)
    if (const double f = s.profiles[size_t(k - 1)].j1_f10; f != 0)
      rep.finding(std::nullopt, {"PF DC 01  Discharge values on J1, X2 , and QT records for profile number " + pk(k),
                                 "          will be multiplied by a factore of " + num_text(f) + " ."});
  sinks.step(3);
  rep.heading("---Roughness Coefficicent Check---");
  for (int k = 1; k <= n; ++k)
    if (const double f = s.profiles[size_t(k - 1)].j2_f6; f != 0)
      rep.finding(std::nullopt, {"PF RC 01  Roughness coefficients in the input file for profile number " + pk(k),
                                 "          will be multiplied by a factore of " + num_text(f) + " ."});
  sinks.step(4);
  rep.heading("---Crossing Check---");
  for (const auto& sec : secs)
    for (size_t k = 1; k < sec.size(); ++k) {
      // Neighbouring profiles are compared, and k is 1-based for the lower one in the messages.
      // Elevations 100.05 and 100.04 give a finding for profiles 1 and 2, while two equal
      // elevations give none. A section with a single row is passed over.
      const Num& a = sec[k - 1]->at(1);
      const Num& b = sec[k]->at(1);
      if (round_to(a.v, 2) > round_to(b.v, 2))
        rep.finding(secno_line("SECNO:   ", sec[0]->at(0).v),
                    {"PF CR 01  CWSEL of " + num_text(a.v) + " for profile number " + pk(int(k)) + " is higher than ",
                     "          the CWSEL of " + num_text(b.v) + " for profile number " + pk(int(k + 1)) + " ."});
    }
  // The velocity head is taken from the lower profile of each pair and must exceed 0.5 after
  // rounding, so 0.50 does not count. With a head of 0.62 and widths 120.00 and 120.00 the pair is
  // reported. Testing the widths with == works because both go through the same rounding.
  sinks.step(5);
  rep.heading("---Topwidth Check---");
  for (const auto& sec : secs)
    for (size_t k = 1; k < sec.size(); ++k)
      if (round_to(sec[k - 1]->at(3).v, 2) > 0.5 && round_to(sec[k - 1]->at(2).v, 2) == round_to(sec[k]->at(2).v, 2))
        rep.finding(secno_line("SECNO:   ", sec[0]->at(0).v),
                    {"PF TW 01  The velocity head for profile number " + pk(int(k)) + " is greater than 0.5 ft.",
                     "          The topwidth is the same for profiles (" + pk(int(k)) + ") and (" + pk(int(k + 1)) + ") ."});
  sinks.step(6);
  rep.end();
  return true;
}

}  // namespace vistra
