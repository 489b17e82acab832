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
//
// What the machine itself keeps, so that the checkers need not:
// - at J1: FILEBK::J1CNT + 1, ORDST::J1SEEN set, J1VAL read from the card (all 0 when it
//   cannot be read), then the "J1" checker;
// - at J2: J2VAL read, the "J2" checker, then NPROF <= 1 sets J1CNT to 1 and NPROF >= 15
//   to 0; a missing J2 sets J1CNT to 1 and J2VAL::CHNIM to 0;
// - PROFBK::CIUSED at a CI/C1 set; after the cross checks of a section ORDST::J1SEEN is
//   cleared and PROFBK::NXSEC + 1 (so NXSEC == 0 while the job's first section is being
//   checked, its cross checks included);
// - block resets: JOBBK at the new-job entry, SETBK in the split-flow block loop, PROFBK
//   at the first-profile reset; SECTBK is left to NEWXS. Right after the JOBBK reset the
//   machine calls "NEWJOB" and after the PROFBK reset "FIRSTPROF" (no default), so that
//   checkers keeping blocks of their own (Vetta::ext, checker_blocks<T>) reset them there.
// The X1 checker sets PROFBK::SECNO (the number of S lines) and SECTBK::X1READ.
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
