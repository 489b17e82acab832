// Free-format decks and record-id lists.
//
// An FR record in the leading block makes the rest of the deck free format: values typed
// with blanks or commas between them. FREFMT copies the rest of the deck to unit 10 as
// fixed-field card images and makes unit 10 the input unit. Inside the deck, a "*F" line
// switches the splitting on (off when its column 3 is "I", as in *FIXED); lines are copied
// unchanged while it is off, and always for the text records (titles and the like).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kor {
class Units;
}

namespace korw {
struct KorwState;

// Searches the first n two-character ids of a packed id list for id. pos receives the
// 1-based position of the first match, or n when there is none; true on a match.
bool IDFIND(std::string_view list, int n, std::string_view id, int& pos);
bool IDFIND(std::string_view list, int n, std::string_view id);

// The conversion itself: input lines in, 80-column card images out (the FR and control
// lines dropped, an "ER" card added at the end).
std::vector<std::string> FRFCNV(const std::vector<std::string>& lines);

// Copies the rest of the deck from unit iunit to unit 10 through the conversion, ends and
// rewinds unit 10 and sets iunit to 10.
void FREFMT(kor::Units& units, int& iunit);
void FREFMT(KorwState& st, int& iunit);

}  // namespace korw
