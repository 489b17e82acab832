// Small services of the section computation: listing lines with their page-control call,
// trace blocks, the "not in this version" exit, and tests on the section's structure data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "lib/format.h"
#include "profile/control/blocks.h"

namespace korw {

constexpr float kNoDeck = 9999999.0f;  // no bridge deck / no ice at a point

// Page control for a block of `lines` lines (mode 3 with column headings, suppress IPGSUP).
void hpage(KorwState& st, int32_t lines, int32_t reserve);

// Writes items through a format to the listing unit.
void hwrite(KorwState& st, std::string_view fmt, const kor::Items& items);

// Trace of real values (/,' NAME :',I5,' --- ',A,/,(10F12.3)) and of integers
// (' NAME :',I5,' --- ',A,/,(10I6)); written only while the trace switch is on.
void htrace(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
            std::initializer_list<float> vals);
void htracei(KorwState& st, std::string_view name, int32_t num, std::string_view heading,
             std::initializer_list<int32_t> vals);

// A level or BT bridge deck is present at the section (ELTRD 0 or 9999999 means none).
// Inline, as is the ice test: both are asked for every wetted ground segment.
inline bool hasdeck(const KorwState& st) {
  const BRIDGE& b = st.bridge;
  if (b.NRD > 0) return true;
  return b.ELTRD != 0.0f && b.ELTRD < 99999.0f;
}

// Ice cover in force (IC switch 10, positive specific gravity).
inline bool hasice(const KorwState& st) {
  return st.icedat.IICE == 10 && st.icedat.SPGR > 0.02f;
}

// Trace line of a phase entry, fmt taking IGTOS, IGTOL and IEND. Out of line, so that the
// phases, entered twice for every wetted segment, keep no room for it.
[[gnu::cold]] void htracephase(KorwState& st, std::string_view fmt);

// Sets the phase switch.
inline void hgoto(KorwState& st, int32_t s, int32_t l) {
  st.jobctl.IGTOS = s;
  st.jobctl.IGTOL = l;
}

}  // namespace korw
