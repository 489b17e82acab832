// Split flow: the SF data block of the leading records (JC JP TW WS WC TN NS NG TC CS CR ...
// up to EE).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Reads the split-flow block that follows an SF record from the input unit, up to and
// including its EE record.
void READSP(KorwState& st, int32_t iunit);

}  // namespace korw
