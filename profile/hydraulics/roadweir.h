// Flow over the road of a bridge or culvert section: the weir scan along the road profile
// (BT points, or one level part of length RDLEN at ELTRD when there is none) and the two
// submergence tables.
#pragma once

#include <cstdint>
#include <string_view>

namespace korw {
struct KorwState;

// Outcome of one scan of the road at a trial energy.
enum RoadState : int32_t {
  kRoadWet = 0,       // some part carries flow: QWEIR and WEIRLN hold the sums
  kRoadDryLevel = 1,  // no road profile and EG at or below ELTRD
  kRoadDryAbove = 2,  // road profile, no point 2..NRD below EG, some point at or below ELTRD
  kRoadDryBelow = 3,  // road profile, no point below EG and ELTRD below every point: RDMIN set
};

struct RoadFlow {
  float QWEIR = 0.0f;   // sum of F * COFQ * H^1.5 * length over the wet parts
  float WEIRLN = 0.0f;  // total wet road length
  float RDMIN = 0.0f;   // lowest road elevation of points 2..NRD (kRoadDryBelow only)
  int32_t state = kRoadWet;
};

// Values shown by the trace of each wet part (trace 1840 under " who :"): the energy-trial
// count, the flow through the opening and the discharge of the profile.
struct RoadTrace {
  std::string_view who = "BWEIR";
  int32_t ICOUNT = 0;
  float QOPEN = 0.0f;
  float Q = 0.0f;
};

// Scans the road of the section (st.bridge: NRD, RDST, RDEL, ELTRD) at energy EG with tail
// water TW. Each wet part adds F * COFQ * H^1.5 * length, F = SUBMRG(H, TW, EG) when NEGCOF is
// set, else WSUBCF(TW, mean road elevation of the part, H). Point 1 counts as dry. Wet lengths
// of the parts where the road leaves the water are kept within their segment. Changes nothing
// in the state (EG, ELTRD stay as they are); prints only the trace.
RoadFlow ROADWR(KorwState& st, float EG, float TW, float COFQ, float RDLEN, bool NEGCOF,
                const RoadTrace& tr);

// Submergence factor of a trapezoidal weir: R = (TW - ELR) / H by table.
float WSUBCF(float TW, float ELR, float H);
// Submergence factor of an ogee weir: R = (E - TW) / H, percentage reduction by table.
float SUBMRG(float H, float TW, float E);

}  // namespace korw
