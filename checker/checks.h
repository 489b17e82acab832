// The table of record checkers: one function per record id (the record's checker) or per
// cross-check routine name, called by the record-order machine at its labels.
//
// Contract of a checker `void f(Vetta& v)`:
// - on entry v.card holds the record (for a cross check, the card after the section);
// - a checker of a single-card record does not read: the machine reads the next card;
// - a checker of a multi-card record (its id is in kSetIds) reads its continuation cards
//   itself with next_card(v) and returns with the first card that is not part of its set;
// - findings are written with say()/say_echo() (checker/messages.h);
// - end of the deck inside a set: next_card throws EndOfDeck, the machine reports it.
//
// Registering a checker from its own source file (the file is linked whole into vetta):
//   namespace { void NCCHK(vetta::Vetta& v) { ... } }
//   static const vetta::RegisterCheck reg_nc("NC", NCCHK);
//
// Names the machine calls: the record ids of kSingleIds and kSetIds, and the routine names
// "X1" (X1CHK; it must call REPLAY(v, SECNO) after reading the section number, or
// flush_buffer(v) when the card cannot be read), "FPRCHK" (later profile after its J2),
// "EJCHK" (end-of-job checks at EJ) and, after every section, in this order, the names of
// kSectionChecks. A name without a registered checker gets the default: nothing for a
// single card or a cross check, the cards of the same id skipped for a set, and for "X1"
// the field read and the replay of the buffer.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vetta {

struct Vetta;
using Checker = void (*)(Vetta&);

// Record ids whose checker handles one card (the machine reads the next card after it).
inline constexpr std::string_view kSingleIds[] = {
    "J1", "J2", "JP", "WS", "NS", "CS", "NC", "ET", "IC", "SB", "SC", "X2", "X3"};
// Record ids whose checker reads the whole set ("CI" is called for CI and C1 cards alike).
inline constexpr std::string_view kSetIds[] = {
    "C ", "JR", "JS", "J3", "J4", "J5", "WC", "NG", "CR", "QT", "NH",
    "KH", "NV", "RC", "CI", "X4", "X5", "BT", "GR"};
// End-of-section cross checks in calling order ("CULVLC": the culvert low-chord completion;
// "NEWXS" last, it hands the section over to the next one).
inline constexpr std::string_view kSectionChecks[] = {
    "XSGCHK", "XBRCHK", "NBRCHK", "SBRGCK", "CULVLC", "SCULCK",
    "FXSCHK", "ENCCHK", "NVALCK", "WEIRCK", "QRTCHK", "NEWXS"};

class CheckTable {
 public:
  // The table that the program's checker files fill at start-up.
  static CheckTable& program();

  // Adds a checker; a second checker for the same name replaces the first.
  void add(std::string_view name, Checker fn);
  Checker find(std::string_view name) const;  // nullptr when none
  // Calls the checker of `name`, or the default behaviour (see above).
  void run(std::string_view name, Vetta& v) const;

 private:
  std::map<std::string, Checker, std::less<>> table_;
};

struct RegisterCheck {
  RegisterCheck(std::string_view name, Checker fn) { CheckTable::program().add(name, fn); }
};

// True for the ids whose checkers read their own continuation cards.
bool is_set_id(std::string_view id);

}  // namespace vetta
