// Flow-distribution table of a finished section.
#pragma once

namespace korw {
struct KorwState;
void FLODIS(KorwState& st);
}  // namespace korw
