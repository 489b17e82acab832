// Interpolated sections: turns the section in the arrays into the next interpolated section
// (one call per pass). RPREV is the station factor of the previous pass, ELSTEP the elevation
// step of the later passes (both kept by the section record loop in INTCTL), Q the discharge.
#pragma once

namespace korw {
struct KorwState;

void INTSEC(KorwState& st, float& RPREV, float& ELSTEP, float& Q);

}  // namespace korw
