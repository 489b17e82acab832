// Encroachment of a section: the ET record with its encoded method, the set-up at the end of
// every X1 record, the points inserted at the encroachment stations, and the filling of the
// section up to a sediment elevation.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// One section's entry of the natural-profile table.
struct NatEntry {
  float SECNO = 0.0f;
  float CWSEL = 0.0f;
  float TQ = 0.0f;
  float EG = 0.0f;
};

// Reads the natural-profile entry at position `pos` of the profile (1-based, given sections
// only). With `secno` given, the entry must hold that section (0.001): an entry beyond the
// table, an empty one or another section's sets IEND := 1 with a line naming the section and
// returns false, so that no section is ever encroached on another section's values.
bool NATGET(KorwState& st, int32_t pos, const float* secno, NatEntry& e);

// ET record in CARDIM F(1..10); the field numbered INQ holds the profile's value
// M + D1/10 + D2/100 (M integer part, D1 the method, D2 the second digit). IEND := 1 for a
// method-1 field number outside 1 to 9.
void ETSET(KorwState& st);

// Per-section resets and encroachment set-up, the last step of X1 (the X1 record is still in
// CARDIM). Clears the one-section flow-distribution switch IFLOW1 when it is 1.
void ENCSET(KorwState& st);

// Inserts two points at STENCR and two at STENCL (0.001 apart) into the section's points;
// NUMST rises by 4. The caller makes sure the four places exist.
void ADDPTS(KorwState& st);

// Fills the section up to ELSED over points 1..N (the point N+1 is carried unchanged),
// adding the crossings of the ground line with the level. N becomes the new number of points
// in the section (the carried point included). Returns false, with the section unchanged,
// when the new list would hold more than `limit` points.
bool ADDSED(KorwState& st, int32_t& N, float ELSED, int32_t limit);

}  // namespace korw
