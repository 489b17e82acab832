// Storage-discharge routing records on TAPE7 for the reaches named on J4 records.
#pragma once

#include "profile/control/blocks.h"

namespace korw {

// Called once after the job loop, before the summary printout.
void PUNSTO(KorwState& s);

}  // namespace korw
