// Ice-cover results of a finished section.
#pragma once

namespace korw {
struct KorwState;
void ICETHK(KorwState& st);
}  // namespace korw
