// The results array: the end-of-run reports read the results file back into one fixed store,
// keeping only the variable codes they select. Element of (code c, section s, profile p):
// ((p - 1) * NSMAX + (s - 1)) * NSLOT + slot(c), counted from 1.
#pragma once

#include <cstdint>
#include <span>

#include "profile/control/blocks.h"

namespace korw {

// Clears the code selection (ncodes <= 0) or gives each listed code a slot, then sets NSMAX.
void select_codes(KorwState& s, const int32_t* codes, int32_t ncodes);

// Element number of (code, section, profile), 0 when the code has no slot.
inline int64_t results_element(const RESARR& r, int32_t code, int32_t sec, int32_t prof) {
  if (code < 1 || code > kNvar || r.ISLOT[code] == 0) return 0;
  return (static_cast<int64_t>(prof - 1) * r.NSMAX + (sec - 1)) * r.NSLOT + r.ISLOT[code];
}

// Stores a value; a code without a slot or an element outside the array is ignored.
inline void RSPUT(KorwState& s, float value, int32_t code, int32_t sec, int32_t prof) {
  RESARR& r = s.resarr;
  const int64_t e = results_element(r, code, sec, prof);
  if (e < 1 || e > r.NRACAP) return;
  r.RA[e] = value;
}

// The value of element e; outside the store nothing is held.
inline float results_value(const RESARR& r, int64_t e) {
  return e >= 1 && e <= r.NRACAP ? r.RA[e] : 0.0f;
}

// Fetches a value; a code without a slot reads element 1.
inline float RAGET(const KorwState& s, int32_t code, int32_t sec, int32_t prof) {
  const int64_t e = results_element(s.resarr, code, sec, prof);
  return results_value(s.resarr, e == 0 ? 1 : e);
}

// Stores consecutive sections of one profile from section `sec` on: `values` holds each
// section's NSLOT selected values in slot order. The same as RSPUT of every value in turn.
void store_sections(KorwState& s, std::span<const float> values, int32_t sec, int32_t prof);

}  // namespace korw
