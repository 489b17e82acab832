// Target trials of the conveyance-reduction encroachment methods 5 and 6: after a converged
// trial the fraction of conveyance removed is corrected until the section's water surface
// (method 5) or energy (method 6) meets the natural profile's value plus the allowed rise.
#pragma once

namespace korw {
struct KorwState;

// Called after a converged trial while ITRYEG > 0. True: the section starts again from its
// natural points with a new ENCFPC (the phase switch is set to (3,6)). False: the trials
// have ended (ITRYEG := 0, the closing 2800 line printed) and the section finishes normally;
// with IEND = 1 the job is to be dumped (switch (1,1)).
bool ENCTRL(KorwState& st);

}  // namespace korw
