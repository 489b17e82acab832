// Placeholder for the profile plot until the plots are built.
#include "profile/reports/profpl.h"

namespace korw {

void PROFPL(KorwState&) {}

}  // namespace korw
