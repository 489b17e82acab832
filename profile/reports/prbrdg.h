// Bridge and culvert result block of a finished section.
#pragma once

namespace korw {
struct KorwState;
void PRBRDG(KorwState& st);
}  // namespace korw
