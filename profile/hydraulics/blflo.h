// Special-bridge set-up of a valid SB record: low-flow class (A, B, C) by a momentum balance
// across the piers of the trapezoidal opening; NEGCOF is the negative-COFQ switch (echo only).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void BLFLO(KorwState& st, int32_t NEGCOF);

// Critical depth YC of a trapezoid (bottom width W, side slope SS) for discharge Q by the
// minimum of specific energy on 0.2..UPPER (golden section, tolerance 0.01); EMIN the energy
// there. UPPER comes back as the upper end of the last search interval.
void BLFHLP(float& W, float& SS, float& Q, float& YC, float& EMIN, float& G, float& UPPER);

}  // namespace korw
