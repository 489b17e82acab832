// Slope-area starting water surface of the first section of a profile (Q = K S^0.5 at the
// J1 slope), and the hand-over of a found critical water surface to the section computation.
// Entry code in IEND: 4080 slope-area check of the trial just evaluated, 4180 critical depth
// found. Return code in IEND: 1960 evaluate again at the new WSEL, 2980 slope-area step
// finished, 3740 take the critical water surface.
#pragma once

#include "profile/control/blocks.h"

namespace korw {

constexpr int32_t kSlaCheck = 4080;
constexpr int32_t kSlaCrit = 4180;
constexpr int32_t kSlaEval = 1960;
constexpr int32_t kSlaDone = 2980;
constexpr int32_t kSlaTakeCrit = 3740;

void SLARA(KorwState& st);

}  // namespace korw
