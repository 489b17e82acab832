// The heading of a profile's computation in the listing, the section-computation switches
// taken from the job records, the per-profile reset of the section computation and, at the
// first profile, the header records of the results file TAPE95 and of the archive file.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// mode receives 1 (the profile marker's mode word).
void JOBHDR(KorwState& st, int32_t& mode, int32_t nsecs, int32_t metric, bool rmile);

}  // namespace korw
