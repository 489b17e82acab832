// Roughness records of the section block: NC (n values and loss coefficients), NH (n values
// by station), KH (roughness heights by station), NV (channel n by elevation), and STATN, the
// statistics of a section whose points were restored from the repeat-section copy or
// interpolated.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// The record is in CARDIM F(1..10). NH, KH and NV read their continuation records from
// TAPE91 and report through IEND (1 = data error).
void NCCARD(KorwState& st);
void NHCARD(KorwState& st);
void KHCARD(KorwState& st);
void NVCARD(KorwState& st);

// X1 adjustments, extreme values and NH/KH station matching for a repeat or interpolated
// section.
void STATN(KorwState& st);

// Factor for the channel n and the NH/NV values (|FN|), and for the overbank n of NC
// (FN2 as the J2 reader keeps it: FN, or 1.0 when FN was given negative).
float chanfn(const KorwState& st);
float obfn(const KorwState& st);

}  // namespace korw
