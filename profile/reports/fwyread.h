// Reading the results file back for the floodway reports: the header (section count and
// title) and one section's record of the 86 result values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "profile/control/blocks.h"

namespace korw {

using ResRec = std::array<float, kNvar + 1>;  // result values by variable code, 1-based

// Rewinds TAPE95 and reads its four header records. False at an end of file or a file that
// does not start with the results header.
bool RD95HD(KorwState& s, int32_t& nsec, std::string& title);

// Reads the next section record. False at the end of the file.
bool RD95RC(KorwState& s, ResRec& v);

}  // namespace korw
