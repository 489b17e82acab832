// Ice-result routine that is built in its own issue. Until then the ice results add nothing.
#include "profile/control/blocks.h"
#include "profile/hydraulics/icethk.h"

namespace korw {

void ICETHK(KorwState&) {}

}  // namespace korw
