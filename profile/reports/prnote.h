// Notes and the four-line result block of a finished section.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Note flags of the section's CASE word (a sum of these values).
constexpr int32_t kNoteCrit = 1;        // water surface at the critical water surface
constexpr int32_t kNoteProbMin = 2;     // probable minimum specific energy (20 trials)
constexpr int32_t kNoteMinDiff = 4;     // water surface taken from the smallest difference
constexpr int32_t kNote20 = 8;          // 20 trials
constexpr int32_t kNoteMinSE = 4096;    // minimum specific energy (fewer than 20 trials)
constexpr int32_t kNoteDeck = 8192;     // bridge-deck definition error
constexpr int32_t kNoteInterp = 32768;  // interpolated section (replaces the sum)

// The flags the notes routine raises for the section as it stands (kNoteInterp alone for an
// interpolated section).
int32_t PRFLAG(KorwState& st);

// OLOSS is returned (total loss - friction loss); Q, S, the bridge area CORAR, the total
// top width and the key of the section's comment lines are read.
void PRNOTE(KorwState& st, float& OLOSS, float Q, float S, float CORAR, float TOPWID, float KEY);

}  // namespace korw
