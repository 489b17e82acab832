// Phase 2 of the job loop: the section record loop and the section assembly.
#pragma once

namespace korw {
struct KorwState;

// Produces the next cross section of the profile from the TAPE91 copy of the
// data set. IGTOL (in the job-loop block) selects the entry: 1 start of a
// profile, 2 next section, 3 next interpolated section, 4 re-assembly after
// new encroachment stations. Sets IGTOS/IGTOL before returning.
void MAINB(KorwState& st);
}  // namespace korw
