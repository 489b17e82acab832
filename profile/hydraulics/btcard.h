// Reader of the BT record (bridge road profile) and its continuation records.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void BTCARD(KorwState& st);

}  // namespace korw
