// Inlet control of a culvert barrel: the coefficients of the published inlet-control charts
// (box charts 8 to 13, pipe charts 1 to 3) and the headwater they give.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Coefficients K, M, c, Y and the slope coefficient Ks of a chart and scale; all 0 for a
// chart or scale the tables do not hold.
void CHARTK(int32_t chart, int32_t scale, float& K, float& M, float& c, float& Y, float& Ks);
void PIPETB(int32_t chart, int32_t scale, float& K, float& M, float& c, float& Y, float& Ks);

// Headwater above the inlet invert of one barrel carrying QB on slope S0; DC and HVC are the
// barrel's critical depth and its velocity head.
float INLTHW(KorwState& st, int32_t chart, int32_t scale, float QB, float S0, float SPAN,
             float RISE, float DC, float HVC);
float PIPEIN(KorwState& st, int32_t chart, int32_t scale, float QB, float S0, float RISE,
             float DC, float HVC);

}  // namespace korw
