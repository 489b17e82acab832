// Listing markers: " *PROF" with the profile number where a profile begins and " *SECNO"
// with the section number where a section's records begin. Reader programs cut the listing
// into profiles and sections at these lines. Written straight to the listing unit, without
// page control.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

constexpr int32_t kMarkSection = 2;  // PROFHD mode: section marker; any other: profile

void PROFHD(KorwState& s, int32_t iprof, float secno, int32_t mode);

// Width w of the Fw.3 field of the section marker: the digits before the decimal point of
// |secno| rounded to three decimals, one more for a minus sign, plus the point and three
// decimals. Every section number gets its digits, never asterisks.
int secno_width(float secno);

}  // namespace korw
