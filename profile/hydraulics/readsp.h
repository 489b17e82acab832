// Split flow: the SF data block of the leading records (JC JP TW WS WC TN NS NG TC CS CR ...
// up to EE).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Echoes the split-flow block that follows the SF record held by the reader, reading it from
// the input unit up to and including its EE record, and copies it to TAPE90.
void READSP(KorwState& st, int32_t iunit);

}  // namespace korw
