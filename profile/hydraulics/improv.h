// Cuts the channel-improvement rows into the section; STLCH, STRCH are the bank stations of
// the repeat-section copy.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

void IMPROV(KorwState& st, float STLCH, float STRCH);

}  // namespace korw
