// Floodway data table and flood insurance zone data (flood-hazard report).
#pragma once

#include "profile/control/blocks.h"

#include <string>

namespace korw {

// Flood hazard factor of a weighted difference WA between the 10-percent and the base flood
// (WA negative when the 10-percent flood lies below; CONV 3.28083 turns metres into feet).
struct FhfCode {
  float F = 0.0f;    // factor in feet, hundredths
  float TL = 0.0f;   // tolerance of a reach with that factor
  std::string code;  // three digits, "005" to "200"
  int32_t zone = 0;  // zone index: the zone is "A" and this number
};
FhfCode FHFCOD(float WA, float conv);

// Reads the results file from the unit of RUNDAT; what it prints follows IFWYRP of UNITS.
void FLDHAZ(KorwState& s);

}  // namespace korw
