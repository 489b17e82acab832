// End-of-section reports until their own issues fill them in: the cross-section plot only
// advances the cumulative distance; the bridge block prints nothing yet.
#include "profile/control/blocks.h"
#include "profile/reports/plotxs.h"
#include "profile/reports/prbrdg.h"

namespace korw {

void PLOTXS(KorwState& st) { st.reachl.CUMDS += st.reachl.XLCH; }

void PRBRDG(KorwState&) {}

}  // namespace korw
