// Critical depth: the water surface of minimum specific energy, found by trial. DC cannot
// evaluate the section itself: each call proposes the next trial WSEL and returns in IEND
//   1990 evaluate the section at the new WSEL
//   4250 the next trial would lie above ELMAX - 0.01 (section not high enough)
//   3670 found: WSEL is the critical water surface
//   3675 not found: the search gave up; WSEL is left at the last trial
#pragma once

#include "profile/control/blocks.h"

namespace korw {

constexpr int32_t kDcEval = 1990;
constexpr int32_t kDcHigh = 4250;
constexpr int32_t kDcFound = 3670;
constexpr int32_t kDcNotFound = 3675;

void DC(KorwState& st);

}  // namespace korw
