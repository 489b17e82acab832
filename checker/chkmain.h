// The checker's main program.
#pragma once

#include "checker/vetta.h"
#include "lib/attach.h"

namespace vetta {

// Binds TAPE1, TAPE2, INPUT, OUTPUT and TAPE10, checks the deck and closes every unit.
// Fatal conditions of the binding throw kor::ProgramStop.
void CHKMAIN(kor::AttachState& att, Vetta& v);

}  // namespace vetta
