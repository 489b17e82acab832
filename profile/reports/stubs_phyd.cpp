// End-of-section report still to come: the bridge block prints nothing yet.
#include "profile/control/blocks.h"
#include "profile/reports/prbrdg.h"

namespace korw {

void PRBRDG(KorwState&) {}

}  // namespace korw
