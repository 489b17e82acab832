// Profile plot: the printer plot of the profile just computed, from the points on TAPE93.
#pragma once

namespace korw {
struct KorwState;

void PROFPL(KorwState& st);

}  // namespace korw
