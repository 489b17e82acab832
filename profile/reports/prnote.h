// Notes and the four-line result block of a finished section.
#pragma once

namespace korw {
struct KorwState;

// OLOSS is returned (total loss - friction loss); Q, S, the bridge area CORAR, the total
// top width and the key of the section's comment lines are read.
void PRNOTE(KorwState& st, float& OLOSS, float Q, float S, float CORAR, float TOPWID, float KEY);

}  // namespace korw
