// Section record store and the small services every section-record reader shares: the
// continuation records read straight from TAPE91, message lines with their page-control
// call, and the trace blocks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "lib/format.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"

namespace korw {

// Adds the record (id and ten values F[0..9]) to the section record store when its id is one
// of NC IC QT SB SC X2 X3 X5 NV. The store grows with the section: every such record is kept.
void SAVREC(KorwState& st, std::string_view id, std::span<const float> F);

// Reads the next continuation record of a record set from TAPE91 with (2X,F6.0,9F8.0).
// `owner` is the id of the record set (GR, NH, ...), `routine` the name the end-of-file abort
// gives. The values go to F[0..9]. A record whose id is EJ, ER or X1 cannot be a continuation:
// a message names it, IEND := 1 and the result is 1 (the values are zero). 0 otherwise.
int RDCONT(KorwState& st, std::string_view owner, std::string_view routine, CardFields& F);

// Reads `count` continuation records into CARDIM F(first ...), ten values a record, and with
// `save` hands each to the section record store under `owner`. Stops at the first bad one.
// Returns 0, or 1 after a continuation error.
int RDCONS(KorwState& st, std::string_view owner, std::string_view routine, int first,
           int count, bool save);

// Number of continuation records needed for `nfields` values when the first record holds 10.
int ncont(int nfields);

// Page-control call for a block of `lines` lines on the listing (suppress switch IPGSUP,
// the run's print level, the printer unit).
void pgctl(KorwState& st, int32_t mode, int32_t lines, int32_t reserve);

// One message line with the usual page control (mode 3, one line, six reserved), written
// only when the print level is at least `level`.
void prmsg(KorwState& st, int32_t level, std::string_view line);

// Writes items through a format to the printer unit.
void prfmt(KorwState& st, std::string_view fmt, const kor::Items& items);

// Trace blocks: (/,' NAME :',I5,' --- ',A,/,(10F12.3)) when `blank` is set, else without the
// leading empty line; the integer form uses (10I6).
void trcval(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::span<const float> vals, bool blank);
void trcint(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::initializer_list<int32_t> vals);
// Point list EL(I), STA(I), I = 1..NUMST of the section.
void trcpts(KorwState& st, std::string_view name, int32_t num, std::string_view heading);

// A section that would hold more than 102 points: page control for the block, the line
// " 2020 NUMBER EL, STA PTS EXCEED 102", an empty line and the stations held; IEND := 1.
// `would` is the point count the section would have reached.
void PTSOVF(KorwState& st, int64_t would);

// Unit of the data-set copy TAPE91.
inline int32_t u91(const KorwState& st) {
  return st.cardim.IU91 > 0 ? st.cardim.IU91 : st.unitbl.IT91;
}

// Integer part of a card field (truncated toward zero), safe for any value.
int32_t ifield(float v);

}  // namespace korw
