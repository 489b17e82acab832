// Ice-cover results of a finished section.
#pragma once

namespace korw {
struct KorwState;

// Widths under the ice bottom (WL, WCH, WR), the channel's Chezy coefficient C and the ice
// results 70 to 82 of the section; prints the 4478 block. All 0 without an ice cover.
void ICETHK(KorwState& st, float& C, float& WL, float& WCH, float& WR);
// The same, keeping C and the widths in the ice block for the hand-over.
void ICETHK(KorwState& st);
// Stability value XSTAB1 of the 14-point curve at the thickness-to-depth ratio TH1, and the
// ice-jam parameter XICE1 = 1000 Q^2 / (C^2 B H^4) (0 when the denominator is 0).
void TABQ14(float TH1, float Q, float C, float B, float H, float& XICE1, float& XSTAB1);
// Hand-over: the section's ice values become the previous section's.
void ICEHND(KorwState& st);
}  // namespace korw
