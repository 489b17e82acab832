// Writes the assembled section and its saved records back to TAPE16 as input records
// (card-image output asked for by a negative IBW on J2).
#pragma once

namespace korw {
struct KorwState;

void PRCARD(KorwState& st);
// The record "EJ" after the last section of a profile.
void PRCDEJ(KorwState& st);

}  // namespace korw
