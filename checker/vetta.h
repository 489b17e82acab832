// VETTA, the input checker: the program state, the card buffer and the small card services
// every record checker uses (reading cards, reading fields, integer parts).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "checker/blocks.h"
#include "lib/units.h"

namespace vetta {

// Logical units of the checker.
constexpr int kCopyUnit = 1;    // TAPE1: pass-1 copy of the deck, read in pass 2
constexpr int kBufferUnit = 2;  // TAPE2: findings of the records before an X1
constexpr int kDeckUnit = 5;    // INPUT
constexpr int kReportUnit = 6;  // OUTPUT
constexpr int kFreeUnit = 10;   // TAPE10: fixed-field copy of a free-format deck

// Two section numbers within this distance are the same section.
constexpr float kMatchTol = 1.0e-5f;

// The card buffer shared by all checkers.
struct CARDBF {
  std::string ID = "  ";                  // columns 1-2
  std::string TEXT = std::string(78, ' ');  // columns 3-80
  bool ATEOF = false;                     // the last read met the end of the deck
  int IUNIT = kDeckUnit;                  // unit the cards come from
  int64_t NREAD = 0;                      // cards read so far (all units, both passes)
};

// Checker options of the ED record.
struct CHKOPT {
  bool LISTNG = true;        // pass 1 lists the deck
  bool ECHOFM = true;        // echo as (1X,A2,A78); false: (A2,A78)
  float ELTEST = 150.0f;     // elevation test value
  float XLASTX1 = 99999.0f;  // section number of the last X1 of the deck
};

// State of the record-order machine itself.
struct ORDST {
  bool J1SEEN = false;  // a J1 since the last finished section (decides the T1 message)
  bool T3SEEN = false;  // a T3 in the current title block
  bool SPACE = false;   // pass 1: an empty line is due before the next block opener
  bool PASS2 = false;   // reading pass 2 (end of file there is the unexpected end)
  int32_t NBUF = 0;     // lines waiting on the pre-X1 buffer
};

class CheckTable;

// The whole state of one checker run, passed by reference to every routine.
struct Vetta {
  explicit Vetta(kor::Units& u);

  kor::Units& units;
  const CheckTable* checks;  // the record checkers in use (the program's table by default)

  CARDBF card;
  CHKOPT opt;
  ORDST ord;
  FILEBK file;
  JOBBK job;
  SETBK set;
  PROFBK prof;
  SECTBK sect;
  J1VAL j1;
  J2VAL j2;

  // Room for data blocks that the record checkers keep in a struct of their own (see
  // checker_blocks below); empty until first used.
  std::shared_ptr<void> ext;

  int errors = 0;  // ERROR findings written (the run then ends with status 2)
};

// The record checkers' own block struct T held in the state: made on first use, one type
// per program (the checkers' files agree on it).
template <class T>
T& checker_blocks(Vetta& v) {
  if (!v.ext) v.ext = std::make_shared<T>();
  return *static_cast<T*>(v.ext.get());
}

// Thrown by next_card when pass 2 meets the end of the deck where a card must follow; the
// machine turns it into " - ERROR - UNEXPECTED END-OF-FILE" and the end of the run.
struct EndOfDeck {};

// One read of a card image (A2,A78) from card.IUNIT; false (and ATEOF) at the end.
bool RDCARD(Vetta& v);
// The next card of pass 2, comment ("* ") and blank-id cards skipped; throws EndOfDeck at
// the end of the deck. Checkers of multi-card records read their continuation cards with
// it and return with the first card that does not belong to their set.
void next_card(Vetta& v);

// True when VALUE is one of the N ids of length VALUE.size() packed in LIST.
bool INLIST(std::string_view LIST, int N, std::string_view VALUE);

// Field readers. RDFLD reads F(1..10) from TEXT with (F6.0,9F8.0); RDFLDC the one field of
// a C card with (F6.0). On a read error they echo the card (1X,A2,A78), write
// " - ERROR - READ FORMAT ERROR" and one empty line, and set ERR. `buffered` sends the
// echo and the finding to the pre-X1 buffer (records before an X1).
void RDFLD(Vetta& v, const CARDBF& c, std::array<float, 10>& F, bool& ERR,
           bool buffered = false);
void RDFLDC(Vetta& v, const CARDBF& c, float& V, bool& ERR, bool buffered = false);
// The same reads without any message: false when the fields cannot be read.
bool read_fields(std::string_view TEXT, std::array<float, 10>& F);
bool read_field1(std::string_view TEXT, float& V);

// Integer part (truncated toward zero) of a card value, held within the 32-bit range.
int32_t INTF(float x);
// Nearest integer, halves away from zero, held within the 32-bit range.
int32_t NINTF(float x);

// The ED options: (14X,F8.0) of TEXT gives the elevation test value; "NO" in card columns
// 7-8 turns the listing off, "NO" in columns 15-16 the echo format. An unreadable field
// leaves every option as it was.
void EDCHK(std::string_view TEXT, bool& LISTING, bool& ECHOFMT, float& ELEV);

// Free-format conversion. NXTFLD finds the next field of TEXT(1:LEN): on entry START and END
// hold the previous result (both 0 at the start of a line); on return START is the field's
// first column and END its last, START = 0 when no field is left, END = 0 (START on the
// comma) for an empty field between two commas.
void NXTFLD(std::string_view TEXT, int LEN, int& START, int& END);
// The conversion of a whole free-format deck (the lines after the FR card) into the lines
// written to TAPE10.
std::vector<std::string> convert_free_deck(const std::vector<std::string>& lines);
// Reads the rest of unit IUNIT, writes unit 10, closes IUNIT and sets IUNIT to 10.
void FRECNV(Vetta& v, int& IUNIT);

// Writes through the format engine to a unit (the pre-X1 buffer counts its lines).
void put(Vetta& v, int unit, std::string_view fmt, const kor::Items& items = {});
// Echo of the current card in the echo format of the options.
void echo(Vetta& v, int unit = kReportUnit);

// The pre-X1 buffer: REPLAY prints its lines with the section number SECNO and empties it;
// flush_buffer prints them without a number (an unreadable X1, EJ, end of the deck).
void REPLAY(Vetta& v, float SECNO);
void flush_buffer(Vetta& v);

// The two passes and the main program.
void CHKBNR(Vetta& v);
void pass1(Vetta& v);          // listing (or the silent copy when the listing is off)
void pass2(Vetta& v);          // the record-order machine over unit card.IUNIT
void CLSALL(Vetta& v);
// The run after the units are bound: conversion, options, pass 1, pass 2.
void run_checker(Vetta& v);

}  // namespace vetta
