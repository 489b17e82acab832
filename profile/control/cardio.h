// Card images of the input deck: reading the next record of a unit, and decoding a
// card's fields as numbers. Field 1 is columns 3-8 (F6.0), field k (k = 2..10) columns
// 8k-7 to 8k (F8.0); a blank field is 0. A field that is not a number ends the run with a
// message naming the record (its number in the deck and its text) and the field's columns,
// then "Program aborted" — never a crash.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/format.h"

namespace kor {
class Units;
}

namespace korw {
struct KorwState;

// One 80-column card image as read, with the deck record it came from.
struct CardImage {
  std::string text;     // the record, blank-padded (or cut) to 80 columns
  int32_t recno = 0;    // number of the record in the deck (0 when not known)
  int32_t pos91 = -1;   // place of the image on TAPE91 (0-based), -1 when read elsewhere
  std::string id() const { return text.substr(0, 2); }
};

// The ten fields of a numeric card, F[0] is field 1 ... F[9] field 10.
using CardFields = std::array<float, 10>;

// A record id (columns 1-2) as one number, so that ids compare and switch without strings:
// idcode("X1") is the code of an X1 record. A missing column counts as a blank.
constexpr uint16_t idcode(std::string_view id) {
  const auto col = [&](size_t i) { return static_cast<uint8_t>(i < id.size() ? id[i] : ' '); };
  return static_cast<uint16_t>(col(0) << 8 | col(1));
}

// True when the id code is one of the two-character ids of `list` ("X2X3CI...").
constexpr bool idin(std::string_view list, uint16_t id) {
  for (size_t i = 0; i + 1 < list.size(); i += 2)
    if (idcode(list.substr(i, 2)) == id) return true;
  return false;
}

// A TAPE91 record in the hands of a section reader. While the data set's images are kept
// (HAVE91) the record is the kept image itself, taken in place; otherwise it is read from the
// unit into `own`.
struct Card91 {
  std::string_view text;  // the 80-column image
  int32_t recno = 0;      // number of the record in the deck (0 when not known)
  int32_t pos91 = -1;     // place of the image on TAPE91 (0-based)
  bool kept = false;      // text is the kept image at pos91
  CardImage own;          // the record as read from the unit when it is not kept
  uint16_t id() const { return idcode(text); }
};

// Writes parts of a card as typed through an echo format such as (1X,A2,A6,9A8) to a unit:
// part 0 is the id, part k field k, parts from..to go out (the card read as 80 columns).
int write_card(kor::Units& units, int unit, std::string_view fmt, std::string_view card,
               int from, int to);

// Pads or cuts a record to the 80 columns of a card image.
std::string card80(std::string_view record);

// Text of field k (1..10): 6 columns for field 1, 8 for the others.
std::string card_text(std::string_view card, int k);
// True when field k holds nothing but blanks.
bool card_blank(std::string_view card, int k);

// Field k of a card as a number (F6.0 for field 1, F8.0 for fields 2..10). A field that is
// not a number aborts the run through CARDER. `recno` names the record in the message.
float CARDF(KorwState& st, std::string_view card, int k, int32_t recno);
inline float CARDF(KorwState& st, const CardImage& c, int k) { return CARDF(st, c.text, k, c.recno); }

// The ten fields of an 80-column card in one quick pass, when every field has the form cards
// mostly hold (blanks, a sign, a few digits with or without a point): then F holds exactly
// what the format (2X,F6.0,9F8.0) reads, and the result is true. False for any other card
// (F then undefined), which must be read through the record engine.
bool plain_fields(std::string_view card, CardFields& F);
// Decodes the fields of every plain kept TAPE91 image ahead of the first profile, a few
// threads side by side on a large data set. An image that is not plain is left to its reader,
// which names the field it cannot read.
void decode_kept(KorwState& st);

// The id and all ten fields of a card, as the format (A2,F6.0,9F8.0) reads them.
void CARDRD(KorwState& st, const CardImage& c, std::string& id, CardFields& F);
// The ten fields of a continuation card, as (2X,F6.0,9F8.0) reads them (id not checked); a
// kept TAPE91 image is decoded the first time it is read, later profiles take those fields.
void CARDCN(KorwState& st, const CardImage& c, CardFields& F);

// Reads the next record of a formatted unit into c. For the section store TAPE91 the
// deck record number comes from the table kept while the data set was copied; for the
// input unit it is the running count of deck records. Returns 0 or kor::kIoEnd.
int RDCARD(KorwState& st, int unit, CardImage& c);
// Reads the next record of TAPE91 for a section reader (the kept image when there is one,
// without a copy). Returns 0 or kor::kIoEnd.
int RD91(KorwState& st, Card91& c);
// The ten fields of a record RD91 gave, as CARDCN reads them.
void FLD91(KorwState& st, const Card91& c, CardFields& F);

// Rewinds TAPE91 and restarts the count of its card images read through RDCARD.
void RWND91(KorwState& st);

// Ends the run for a field that is not a number: writes the message to the listing and
// throws kor::ProgramStop{1, ...} whose text ends with "Program aborted".
[[noreturn]] void CARDER(KorwState& st, std::string_view card, int k, int32_t recno);

}  // namespace korw
