/*
 * Turns the text records of a deck into a list of selectable discharges, then applies the rules
 * for picking and confirming them for a run. discharge_precheck scans the records once for ground
 * data and once for QT and J1 values, and its list becomes the active list of a Selection. Clicks
 * on that list fill slots in option order, and confirm reads the deck again to test the ET and
 * slope data of the picked profiles. store_selection finally copies the outcome into the session.
 * Profile numbers count J1 records from 1 throughout, which ties a picked discharge back to its
 * record.
 */
#include "shell/forms/discharge.h"

#include <cmath>
#include <cstdlib>

#include "shell/review/common.h"

namespace vistra {

Num deck_field(const std::string& line, int k) {
  // Field 1 shares its eight columns with the two-letter record name, so it starts at offset 2 and
  // is six wide; field 3 starts at offset 16. A line that ends before the field reads as an empty
  // field, and one that ends inside it gives the shorter text.
  const size_t b = k == 1 ? 2 : size_t(8 * (k - 1));
  const size_t n = k == 1 ? 6 : 8;
  if (b >= line.size()) return read_num("");
  return read_num(std::string_view(line).substr(b, n));
}

namespace {
// A line shorter than two characters compares unequal, so empty records need no separate test.
bool is(const std::string& l, const char* id) { return l.compare(0, 2, id) == 0; }
std::string int_text(double v) { return std::to_string(long(std::lround(v))); }
}  // namespace

DischargeCheck discharge_precheck(const std::vector<std::string>& deck) {
  // ok stays false until the end, so every early return hands back a failed check with its
  // message.
  DischargeCheck r;
  // A section with no ground points but bank stations must have no GR records.
  for (size_t i = 0; i < deck.size(); ++i) {
    if (is(deck[i], "ER")) break;
    if (!is(deck[i], "X1") || deck_field(deck[i], 2).v != 0) continue;
    if (deck_field(deck[i], 3).v == 0 && deck_field(deck[i], 4).v == 0) continue;
    // The records of a section run up to the next X1 or ER, so a GR further on belongs to another
    // section.
    for (size_t j = i + 1; j < deck.size() && !is(deck[j], "X1") && !is(deck[j], "ER"); ++j)
      if (is(deck[j], "GR")) {
        r.message = {"Number of GR station is zero at SECNO: " + num_text(deck_field(deck[i], 1).v),
                     "STCHL and STCHR are specified. However,", "there is GR record."};
        return r;
      }
  }
  // The QT values and the profiles' J1 records, to ER or to the first encroachment profile.
  std::vector<double> qt;  // qt[k] is QT field k
  int nqt = 0, qt_seen = 0;
  struct J1 {
    int profile;
    double f2, f8;
  };
  std::vector<J1> j1s;
  int profile = 0;
  for (const std::string& l : deck) {
    if (is(l, "ER")) break;
    if (is(l, "QT") && qt_seen < 2) {
      // On the first QT, field 1 is the count. A zero goes in front so that the index equals the
      // field number: field 2 of that record is qt[2].
      if (qt_seen == 0) {
        nqt = int(deck_field(l, 1).v);
        qt.assign(1, 0.0);
        qt.push_back(deck_field(l, 1).v);
        for (int k = 2; k <= 10; ++k) qt.push_back(deck_field(l, k).v);
      } else {
        // The second QT has no count, so its ten fields continue as qt[11] to qt[20]. Further QT
        // records are ignored.
        for (int k = 1; k <= 10; ++k) qt.push_back(deck_field(l, k).v);
      }
      ++qt_seen;
    } else if (is(l, "J1")) {
      ++profile;
      j1s.push_back({profile, deck_field(l, 2).v, deck_field(l, 8).v});
    } else if (is(l, "J2") && deck_field(l, 1).v == 15) {
      if (!j1s.empty()) j1s.pop_back();  // the encroachment profile is not offered
      break;
    }
  }
  // A J1 that gives its discharge on field 8 takes nothing from the QT record; its field 2
  // only names the ET field of its profile.
  double largest = 0;
  for (const J1& j : j1s)
    if (j.f8 == 0) largest = std::max(largest, j.f2);
  // Field 1 holds the count, so values start at field 2: with a count of 3 they fill fields 2 to
  // 4, and a J1 may name 4 but not 5.
  if (largest > nqt + 1) {
    r.message = {"Number of discharge values on first QT record is " + std::to_string(nqt) + ".",
                 "The largest number on field 2 of J1 record before the ER record is " + int_text(largest) + ".",
                 "The number of discharge values plus 1 should be equal to the largest",
                 "number on field 2 of J1 record.", "Please revise the input file."};
    return r;
  }
  for (const J1& j : j1s) {
    const int f = int(j.f2);
    double q = 0;
    // Field 8 of the J1 takes precedence over the QT record. A profile that ends up with zero
    // discharge is left out of the list.
    if (j.f8 != 0) q = j.f8;
    else if (f >= 1 && size_t(f) < qt.size()) q = qt[size_t(f)];
    if (q == 0) continue;
    // Profiles that take the same QT field are listed once, under the first of them: J1 records
    // naming fields 2, 3 and 2 give entries for profiles 1 and 2. A discharge from field 8 is
    // added without this test.
    bool listed = false;
    if (j.f8 == 0)
      for (const Discharge& d : r.list) listed = listed || (d.j1_f2 == j.f2 && d.q == q);
    // Field 2 is kept even when the discharge came from field 8, because confirm uses it to find
    // the profile's ET field.
    if (!listed) r.list.push_back({q, j.profile, j.f2});
  }
  if (r.list.empty()) {
    r.message = {"No discharge(s) found in the input file."};
    return r;
  }
  r.ok = true;
  return r;
}

Selection::Selection(RunType type, std::vector<Discharge> active) : type_(type), active_(std::move(active)) {
  switch (type_) {
    case RunType::Single:
      options_ = {"Single Discharge"};
      break;
    case RunType::Floodway:
      label_ = "Floodway Run";
      options_ = {"1% Chance Discharge", "Floodway Discharge"};
      break;
    default:
      label_ = "Multiple Profiles Run";
      options_ = {"First Discharge", "Second Discharge"};
      // The size is taken from active_ because the parameter has already been moved from. At most
      // four options are made, matching the four slots.
      if (active_.size() >= 3) options_.push_back("Third Discharge");
      if (active_.size() >= 4) options_.push_back("Fourth Discharge");
  }
}

const std::vector<std::string>& Selection::surcharge_entries() {
  // confirm takes the number after the last space of an entry, and the chosen index refers to this
  // order, so new entries must keep that form.
  static const std::vector<std::string> e = {"1.0",     "IL  0.1", "IN  0.1", "MI  0.1", "MN  0.5",
                                             "MT  0.5", "NJ  0.2", "OH  0.5", "OH  1.0", "WI  1.0"};
  return e;
}

// Tests run before anything is stored, so a refused click leaves the slots as they were. An index
// outside the list also changes nothing, and returns no message.
std::vector<std::string> Selection::click_active(int index) {
  if (option_ < 0 || size_t(option_) >= options_.size()) return {"Please select a discharge checkbox first."};
  if (index < 0 || size_t(index) >= active_.size()) return {};
  const Discharge& d = active_[size_t(index)];
  if (type_ == RunType::Floodway && option_ == 1 && !slots_[0]) return {"Please select 1% Chance Discharge first."};
  static const char* order[] = {"Please first select FIRST DISCHARGE", "Please select SECOND DISCHARGE",
                                "Please select THIRD DISCHARGE"};
  // Slots are filled without gaps: the third option needs the first two. confirm relies on this
  // when it takes discharges by position.
  for (int k = 0; k < option_; ++k)
    if (!slots_[size_t(k)]) return {order[k]};
  // Sameness is judged by profile, not by value, so two profiles of 3000 can both be picked. The
  // current slot is skipped so that it can be picked again.
  for (int k = 0; k < 4; ++k)
    if (k != option_ && slots_[size_t(k)] && slots_[size_t(k)]->profile == d.profile)
      return {"Same discharge cannot be selected twice.", "Please select another discharge."};
  // A floodway pair must be two profiles carrying the same discharge.
  if (type_ == RunType::Floodway && option_ == 1 && slots_[0]->q != d.q)
    return {"1% Chance discharge is different from the floodway discharge."};
  slots_[size_t(option_)] = d;
  return {};
}

std::vector<std::string> Selection::click_selected() {
  return {"Please select discharge(s) from active discharge box."};
}

namespace {

// ET field k of every ET record of the deck, to ER.
std::vector<Num> et_fields(const std::vector<std::string>& deck, int k) {
  std::vector<Num> v;
  for (const std::string& l : deck) {
    if (is(l, "ER")) break;
    // Blank fields are collected too; callers sort them out with split_et. A field number outside
    // 1 to 10 yields an empty list.
    if (is(l, "ET") && k >= 1 && k <= 10) v.push_back(deck_field(l, k));
  }
  return v;
}

// J1 field k of a profile (its J1 counted in deck order).
double j1_field(const std::vector<std::string>& deck, int profile, int k) {
  int n = 0;
  for (const std::string& l : deck)
    if (is(l, "J1") && ++n == profile) return deck_field(l, k).v;
  return 0;
}

}  // namespace

Selection::Confirm Selection::confirm(const std::vector<std::string>& deck) const {
  Confirm c;
  for (const auto& s : slots_)
    if (s) c.discharges.push_back(*s);
  // Adds the stopping notice after those already gathered, so it comes last, and returns a copy of
  // the result with ok false.
  auto stop = [&](std::vector<std::string> lines) {
    c.notices.push_back(Notice{Icon::Exclamation, {}, std::move(lines)});
    c.ok = false;
    return c;
  };
  if (type_ == RunType::Multiple)
    for (size_t k = 1; k < c.discharges.size(); ++k)
      if (c.discharges[k].q <= c.discharges[k - 1].q) return stop({"Discharge values must be in an increasing order."});
  if (c.discharges.empty()) return stop({"No discharge selected."});
  if (type_ == RunType::Floodway && c.discharges.size() < 2)
    return stop({"In order to run Floodway, you must select two discharges"});
  if (type_ == RunType::Multiple && c.discharges.size() < 2)
    return stop({"In order to run multiple profiles, you must select two to four discharges"});
  if (type_ == RunType::Floodway) {
    // The size test above guarantees both entries; slot order makes the first the 1% chance
    // discharge.
    const Discharge& one = c.discharges[0];
    const Discharge& fw = c.discharges[1];
    bool method1 = false;
    // The profile's J1 field 2 is also the number of its ET field. Method 1 merely adds a notice,
    // while methods 2 to 6 end the confirmation.
    for (const Num& v : et_fields(deck, int(one.j1_f2))) {
      const EtValue e = split_et(v);
      if (!e.given) continue;
      if (e.method == 1 && !method1) {
        method1 = true;  // one box, however many sections give it
        c.notices.push_back(Notice{Icon::Exclamation, {}, {"Encroachment method 1 is specified for 1% chance discharge."}});
      } else if (e.method >= 2 && e.method <= 6) {
        return stop({"Encroachment method " + std::to_string(e.method) + " is specified for 1% chance discharge.",
                     "Encroachment methods 2,3,4,5,6 must not be specified for", "1% chance discharge.",
                     "Please revise the input file or reselect discharge."});
      }
    }
    const std::string f2 = num_text(fw.j1_f2);
    int given = 0, method = 0;
    for (const Num& v : et_fields(deck, int(fw.j1_f2)))
      if (const EtValue e = split_et(v); e.given) {
        ++given;
        // Holds the last method seen, which is the sole one once the two count tests below have
        // passed.
        method = e.method;
      }
    if (given == 0)
      return stop({"Second field of J1 record for the floodway profile is " + f2 + " .",
                   "However, encroachment method is not specified on", "ET record at corresponding field number.",
                   "Please revise the input file."});
    if (given > 1)
      return stop({"Second field of J1 record for the floodway profile is" + f2 + " .",
                   "However, encroachment method can be specified only", "on one ET record on fields 2 to 10.",
                   "Please revise the input file."});
    const double slope = j1_field(deck, fw.profile, 5);
    // A positive slope is accepted with method 1 alone; a zero or blank slope field skips this
    // stop.
    if (slope > 0 && method != 1)
      return stop({"Energy slope of " + num_text(slope) + " is specified on field 5 of J1 record", "for floodway profile.",
                   "Encroachment method other than 1 is specified on ET record.", "KORW will be in infinite loop.",
                   "Please revise the input file."});
    // No choice gives a notice but does not stop the run.
    if (surcharge_ < 0) {
      c.notices.push_back(Notice{Icon::Exclamation, {}, {"No surcharge value is selected.", "The surcharge value 1.0 will be used."}});
      c.surcharge = 1.0;
    } else {
      const std::string& e = surcharge_entries()[size_t(surcharge_)];
      // For "IL  0.1" the text after the last space is "0.1"; "1.0" has no space and is read
      // whole.
      c.surcharge = std::atof(e.substr(e.rfind(' ') == std::string::npos ? 0 : e.rfind(' ') + 1).c_str());
    }
  }
  c.ok = true;
  return c;
}

void store_selection(ReviewSession& s, RunType type, const Selection::Confirm& c) {
  s.run_type = type;
  // Old profiles are dropped first, so storing again replaces the earlier selection. ok is not
  // tested here, so pass a confirmation that succeeded.
  s.profiles.clear();
  for (const Discharge& d : c.discharges) {
    ProfileValues v;
    v.j1_inq = d.j1_f2;
    s.profiles.push_back(v);
  }
  s.allowable_surcharge = c.surcharge;
}

}  // namespace vistra
