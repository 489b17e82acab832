// Floodway data table and flood insurance zone data (flood-hazard report).
#pragma once

#include "profile/control/blocks.h"

namespace korw {

// Reads the results file from the unit of RUNDAT; what it prints follows IFWYRP of UNITS.
void FLDHAZ(KorwState& s);

}  // namespace korw
