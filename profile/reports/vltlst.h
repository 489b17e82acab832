// List of data-storage pathnames at the end of a run.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

// Prints the pathname file held on unit `iunit` (TAPE90) to the listing unit `lunit`.
void VLTLST(KorwState& s, int32_t iunit, int32_t lunit);

}  // namespace korw
