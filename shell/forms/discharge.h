// The discharge pre-check and the discharge selection of a review run: the list of the
// deck's discharges (one entry per profile that names its own discharge), the run types the
// list allows, the rules of picking discharges into the option places, and the checks made
// when the reviewer confirms. The forms ask this model and show its answers.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "shell/review/num.h"
#include "shell/review/session.h"

namespace vistra {

// Field k (1 to 10) of a deck record: columns 3-8, then eight columns each.
Num deck_field(const std::string& line, int k);

// One entry of the active discharge list.
struct Discharge {
  double q = 0;     // the discharge
  int profile = 0;  // the profile: its J1 counted in deck order, from 1
  double j1_f2 = 0; // its J1 field 2 (the QT field of its discharge; 0 when on the J1 itself)
  std::string text() const { return num_text(q); }
};

struct DischargeCheck {
  bool ok = false;
  std::vector<Discharge> list;
  std::vector<std::string> message;  // the box that stopped the pre-check
  bool floodway_allowed() const { return list.size() >= 2; }
  bool multiple_allowed() const { return list.size() >= 2; }
};
DischargeCheck discharge_precheck(const std::vector<std::string>& deck);

// The discharge frame for one run type.
class Selection {
 public:
  Selection(RunType type, std::vector<Discharge> active);

  RunType type() const { return type_; }
  const std::vector<Discharge>& active() const { return active_; }
  const std::string& label() const { return label_; }  // "Floodway Run", ...
  const std::vector<std::string>& options() const { return options_; }
  bool surcharge_shown() const { return type_ == RunType::Floodway; }
  static const std::vector<std::string>& surcharge_entries();

  void pick_option(int k) { option_ = k; }  // 0-based option place
  int option() const { return option_; }
  // A click on an active-list entry: the message lines, empty when the discharge was taken.
  std::vector<std::string> click_active(int index);
  // A click on the selected list always answers with its message.
  static std::vector<std::string> click_selected();
  const std::array<std::optional<Discharge>, 4>& chosen() const { return slots_; }
  void choose_surcharge(int entry) { surcharge_ = entry; }

  // OK of the frame: the notices to show (the last stops the run when ok is false).
  struct Confirm {
    bool ok = false;
    std::vector<Notice> notices;
    std::vector<Discharge> discharges;  // in selection order
    double surcharge = 1.0;
  };
  Confirm confirm(const std::vector<std::string>& deck) const;

 private:
  RunType type_;
  std::vector<Discharge> active_;
  std::string label_;
  std::vector<std::string> options_;
  int option_ = -1;
  int surcharge_ = -1;
  std::array<std::optional<Discharge>, 4> slots_;
};

// Stores a confirmed selection in the session: run type, profiles, surcharge.
void store_selection(ReviewSession& s, RunType type, const Selection::Confirm& c);

}  // namespace vistra
