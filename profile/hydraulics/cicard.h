// Reader of the CI record (channel improvement row) in CARDIM F(1..10).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void CICARD(KorwState& st);

}  // namespace korw
