// Cross-section records: X1 opens a section (number, ground-point count, bank stations, reach
// lengths, X1 factors), X2 bridge and culvert options, X3 encroachment, ineffective-area and
// sediment data, X4 extra ground points, X5 a water-surface elevation per profile.
#pragma once

namespace korw {
struct KorwState;

// The record is in CARDIM F(1..10); X4 and X5 read their continuation records from TAPE91.
// They report through IEND (1 = data error; X1 leaves 2 through the encroachment set-up).
void X1CARD(KorwState& st);
void X2CARD(KorwState& st);
// Last step of X2 for a special culvert with a road: a trial water surface not above the road
// by more than 10. Runs after the culvert's estimate, once the section's records are in.
void X2ROAD(KorwState& st);
void X3CARD(KorwState& st);
void X4CARD(KorwState& st);
void X5CARD(KorwState& st);

}  // namespace korw
