// Results store of a finished section: the 86-value results record on TAPE95 (and the
// archive unit), the natural-profile table, and the console line of the section.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

// Q, S, OLOSS of the section; ISPLIT the split-flow state; CUMPRV the previous cumulative
// distance (replaced by the current one); STRTDS starting distance; CUMLEN total channel
// length of the data set; RMILSW distance-unit switch.
void SAVSEC(KorwState& st, float Q, float S, float OLOSS, int32_t ISPLIT, float& CUMPRV,
            float STRTDS, float CUMLEN, bool RMILSW);

// The 86 result variables of the section as it stands (v[1..86], code k in v[k]); the mark
// of the sections around a special structure is added by SAVSEC.
void SAVFIL(KorwState& st, float Q, float S, float OLOSS, float CUMPRV, float STRTDS,
            float CUMLEN, bool RMILSW, Arr1<float, kNvar>& v);

}  // namespace korw
