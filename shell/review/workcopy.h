// The work copy of the deck (TMP.DAT) as the review modules read it: its records with
// continuation records joined, the cross sections of the first job with their records and
// structure descriptors, and the one structure list (structures with their sections by
// position) that every module and the run control's pre-check use.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/review/num.h"

namespace vistra {

constexpr int kNoSection = -1;  // a structure position that the deck does not have

// One record with its continuation records joined: f[0] is field 1, f[9] field 10, f[10]
// on the values of the continuation records.
struct Card {
  std::string id;    // columns 1-2
  std::string text;  // the first record as read
  int line = 0;      // 1-based line of the first record in the file
  std::vector<Num> f;
  Num field(int k) const { return k >= 1 && size_t(k) <= f.size() ? f[size_t(k - 1)] : Num{}; }
  double v(int k) const { return field(k).v; }
};

struct BtPoint {
  Num sta, road, chord;
};

struct Section {
  int x1 = 0;                // index of the X1 card
  Num secno;                 // X1 field 1
  std::vector<int> pre;      // cards before the X1 that belong to it (NC, NH, SB, SC, ET ...)
  std::vector<int> post;     // X2 to X5, GR and BT cards after it
  std::vector<Num> gr;       // GR values in order (elevation, station, ...)
  std::string code;          // "SB", "SC", "N4", "NR" or "--"
  std::string descriptor;    // "SB+X2+BT" and the like; empty when none
};

class WorkCopy {
 public:
  // Reads the file; false (with a message naming the record and the field) when it cannot
  // be read or a numeric field is not a number.
  bool read(const std::string& path, std::string* err);
  // The same from lines held in memory.
  bool read_lines(const std::vector<std::string>& lines, std::string* err);

  std::vector<Card> cards;
  std::vector<Section> sections;  // the first job's sections, to its EJ
  bool has_ej = false;

  const Card& x1(int s) const { return cards[size_t(sections[size_t(s)].x1)]; }
  // First card with this id among the section's cards before (pre) or after (post) its X1.
  const Card* pre_card(int s, const char* id) const;
  const Card* post_card(int s, const char* id) const;
  std::vector<const Card*> post_cards(int s, const char* id) const;
  // Indices of all cards with this id in file order.
  std::vector<int> all(const char* id) const;
  // BT points of a section (at most the first 100 announced), and the count announced.
  std::vector<BtPoint> bt_points(int s, int* announced = nullptr) const;
  // First GR station of a section (its second GR value); nullopt without GR.
  std::optional<Num> first_gr_station(int s) const;
};

// A structure: its code ("SB", "SC" or "NR") and its sections by position (five for a
// special bridge or culvert with the SB or SC section third, seven for a normal bridge with
// the bridge section fourth); kNoSection where the deck has none.
struct Structure {
  std::string code;
  std::vector<int> pos;  // pos[0] is position 1
  int main_position() const { return code == "NR" ? 4 : 3; }
  int at(int position) const {
    return position >= 1 && size_t(position) <= pos.size() ? pos[size_t(position - 1)] : kNoSection;
  }
  int main_section() const { return at(main_position()); }
  const char* name() const {
    return code == "SB" ? "Special Bridge" : code == "SC" ? "Special Culvert" : "Normal Bridge";
  }
};

// The structures of the work copy in deck order, each with all its sections, as the deck
// gives them (two structures may share a section).
std::vector<Structure> raw_structure_list(const WorkCopy& w);
// The same merged so that no section belongs to two structures (a later structure's shared
// position holds kNoSection).
std::vector<Structure> structure_list(const WorkCopy& w);
// The structure and position a section holds, or nullptr.
const Structure* structure_of(const std::vector<Structure>& list, int section, int* position);

// BT limits of a structure: largest low chord, smallest road, smallest road left and right
// of the channel of its bridge section.
struct BtLimits {
  bool has_bt = false;
  int points = 0;  // points read
  int announced = 0;
  double mxlcel = 0, mnrel = 0, mnlrdel = 0, mnrrdel = 0;
  bool has_left = false, has_right = false;  // road points left and right of the channel
  int dec = 2;
};
BtLimits bt_limits(const WorkCopy& w, const Structure& st);

// The structure pre-check of a deck before any run: refusals in the order the run control
// gives them. Returns false when the deck is refused (the notices say why).
struct PrecheckResult {
  bool ok = true;
  std::vector<std::vector<std::string>> messages;  // one message box per entry
};
PrecheckResult precheck_deck(const std::vector<std::string>& lines);

}  // namespace vistra
