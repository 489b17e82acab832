// End-of-run products that are filled in by their own issues. Until then each does nothing,
// so a run goes from the job loop straight to the closing sequence.
#include "profile/reports/fldhaz.h"
#include "profile/reports/fwysum.h"

namespace korw {

void FWYSUM(KorwState&) {}

void FLDHAZ(KorwState&) {}

}  // namespace korw
