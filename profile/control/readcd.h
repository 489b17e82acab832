// Reading the input deck record by record, the leading block of the deck (ZW, FR, SF, AC,
// ED and the C comment block) and the comment lines printed beside their sections.
#pragma once

#include <cstdint>
#include <string>

namespace korw {
struct KorwState;

// Reads the next significant record of unit iunit into the held record (HOLDID, HOLDRC and
// HOLDNR of JOBCTL). Deck comment records ("* ") are listed, blank-id records give an empty line, and
// both are skipped. An end of file ends the run (EOFERR "READCD").
void READCD(KorwState& st, int32_t iunit, int32_t iprt);

// The leading block, once per run: returns with the first record of the job block held.
// iunit may change (free-format copy on TAPE10, archive copy on TAPE92).
void READAC(KorwState& st, int32_t& iunit);

// Comment lines of the C block (stored on TAPE94). Mode 1 rewinds the store and takes its
// first line into the look-ahead; mode 2 prints the lines stored for section secno (at
// print level lprnt >= 0, through page control with suppress isup and reserve ires).
void COMMNT(KorwState& st, float secno, int32_t lprnt, int32_t isup, int32_t ires,
            int32_t mode);

// The held record as one 80-column card image (HOLDID followed by HOLDRC, padded or cut).
std::string held_card(const KorwState& st);
// The same into `card`, whose buffer is reused.
void held_card(const KorwState& st, std::string& card);

}  // namespace korw
