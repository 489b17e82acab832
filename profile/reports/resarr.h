// The results array: the end-of-run reports read the results file back into one fixed store,
// keeping only the variable codes they select. Element of (code c, section s, profile p):
// ((p - 1) * NSMAX + (s - 1)) * NSLOT + slot(c), counted from 1.
#pragma once

#include <cstdint>

#include "profile/control/blocks.h"

namespace korw {

// Clears the code selection (ncodes <= 0) or gives each listed code a slot, then sets NSMAX.
void select_codes(KorwState& s, const int32_t* codes, int32_t ncodes);
// Stores a value; a code without a slot or an element outside the array is ignored.
void RSPUT(KorwState& s, float value, int32_t code, int32_t sec, int32_t prof);
// Fetches a value; a code without a slot reads element 1.
float RAGET(const KorwState& s, int32_t code, int32_t sec, int32_t prof);

}  // namespace korw
