// Profile plot: the printer plot of the profile just computed, from the points on TAPE93.
#pragma once

#include <cstdint>
#include <string_view>

namespace korw {
struct KorwState;

void PROFPL(KorwState& st);

// Reads the profile's plot-point records back from `unit` and prints the plot on the listing:
// X the first elevation label, Y the elevation step per 10 columns, Z the distance step.
void PROF(KorwState& st, float X, float Y, float Z, std::string_view title, int32_t IDIR,
          float width, int32_t unit);

}  // namespace korw
