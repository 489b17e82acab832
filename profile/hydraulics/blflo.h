// Special-bridge set-up after a valid SB record; NEGCOF is the negative-COFQ switch.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void BLFLO(KorwState& st, int32_t NEGCOF);

}  // namespace korw
