// Floodway width summary.
#pragma once

#include "profile/control/blocks.h"

namespace korw {

// Reads the results file from the unit of RUNDAT and writes the width summary.
void FWYSUM(KorwState& s);

}  // namespace korw
