// Decks of the run-control tests, built from card images with the review tests' helpers.
#pragma once

#include <string>
#include <vector>

#include "shell/review/tests/review_fixture.h"

namespace forms_test {

using vistra_test::card;

// Two surveyed sections of the first job.
inline std::vector<std::string> two_sections() {
  return {card("X1", {"1.", "4", "100", "200"}),
          card("GR", {"110", "0", "100", "100", "100", "200", "110", "300"}),
          card("X1", {"2.", "4", "100", "200", "500", "500", "500"}),
          card("GR", {"111", "0", "101", "100", "101", "200", "111", "300"})};
}

inline std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// A 1% chance profile on QT field 2 and a floodway profile on QT field 3 (ET field 3 gives
// method 4), both 1000 cfs.
inline std::vector<std::string> floodway_deck(const char* et3 = "10.4", const char* fw_slope = "") {
  return join({{"T1      FLOODWAY DECK", card("J1", {"", "2"}), card("J2", {"1", "", "", "", "", "0.8"}),
                card("QT", {"2", "1000", "1000"}), card("ET", {"", "", et3})},
               two_sections(),
               {"EJ", "T1      FLOODWAY PROFILE", (*fw_slope ? card("J1", {"", "3", "", "", fw_slope}) : card("J1", {"", "3"})),
                card("J2", {"-1", "", "", "", "", "0.8"}), "ER"}});
}

// Four profiles on QT fields 2 to 5 (100, 200, 300, 400); the first has a J6 before its J2.
inline std::vector<std::string> four_profiles() {
  return join({{"T1      FOUR PROFILES", card("J1", {"", "2"}), card("J6", {"1"}), card("J2", {"1"}),
                card("J3", {"38"}), card("QT", {"4", "100", "200", "300", "400"})},
               two_sections(),
               {"EJ", "T1      P2", card("J1", {"", "3"}), card("J2", {"2"}), "T1      P3", card("J1", {"", "4"}),
                card("J2", {"3"}), "T1      P4", card("J1", {"", "5"}), card("J2", {"-1"}), "ER"}});
}

}  // namespace forms_test
