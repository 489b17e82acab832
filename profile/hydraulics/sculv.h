// Reader and set-up of the SC record (special culvert).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void SCULV(KorwState& st);

}  // namespace korw
