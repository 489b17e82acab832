// Reader and set-up of the SC record (special culvert).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Reads, echoes and checks the SC record; a rejected record sets IEND to 1.
void SCULV(KorwState& st);

// First estimate of the culvert once the section's X2 is read (its Q and BLOSS): inlet and
// outlet control headwaters, the control that governs, EG and WSEL. A barrel profile that
// fails sets IEND to 1.
void SCULVE(KorwState& st);

}  // namespace korw
