// Summary printout tables and the summary of errors and special notes, read back from the
// results file at the end of the run.
#pragma once

#include "profile/control/blocks.h"

namespace korw {

// Called once after the job loop. May change IVLTSW and sets the floodway-report selector
// IFWYRP of UNITS.
void SUMPO(KorwState& s);

}  // namespace korw
