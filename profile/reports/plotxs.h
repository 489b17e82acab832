// Cross-section printer plot of a finished section; advances the cumulative distance CUMDS.
#pragma once

namespace korw {
struct KorwState;
void PLOTXS(KorwState& st);
}  // namespace korw
