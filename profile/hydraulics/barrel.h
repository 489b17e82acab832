// Hydraulics of one culvert barrel, box (width SPAN, height RISE) or circular pipe (diameter
// D): flow geometry at a depth, critical depth with its velocity head and critical slope, and
// normal depth. The iterations count their trials in the culvert trial counter NCVTRY.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

float BOXAR(float y, float SPAN, float RISE);
float BOXWP(float y, float SPAN, float RISE);
float BOXHR(float y, float SPAN, float RISE);
float BOXVEL(float Q, float y, float SPAN, float RISE);
// Critical depth DC (at most RISE), its velocity head HVC and the critical slope SC.
void BOXSF(KorwState& st, float& SC, float& HVC, float Q, float n, float SPAN, float RISE,
           float& DC);
// Normal depth; RISE for a flat or adverse barrel or one that cannot carry Q open.
float BOXDN(KorwState& st, float Q, float n, float S0, float SPAN, float RISE);

float PIPEAR(float y, float D);
float PIPEWP(float y, float D);
float PIPETW(float y, float D);
float PIPEHR(float y, float D);
float PIPEVL(float Q, float y, float D);
void PIPECR(KorwState& st, float& SC, float& HVC, float Q, float n, float D, float& DC);
float PIPEOU(KorwState& st, float Q, float n, float S0, float D);

// Area, perimeter, hydraulic radius and top width at depth y by the barrel's shape; a box
// leaves T as it is, and with neither shape nothing is set.
void CVPROP(float y, float& A, float& P, float& R, float& T, bool pipe, bool box, float SPAN,
            float RISE);

// Normal-depth notes: 1 depth above the barrel, 2 trials not enough.
void CVDNMS(KorwState& st, int32_t K);

}  // namespace korw
