// End-of-section reports until their own issues fill them in: the cross-section plot only
// advances the cumulative distance.
#include "profile/control/blocks.h"
#include "profile/reports/plotxs.h"

namespace korw {

void PLOTXS(KorwState& st) { st.reachl.CUMDS += st.reachl.XLCH; }

}  // namespace korw
