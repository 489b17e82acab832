// Readers of the job records: J1 to J6 (discharge, starting condition and units; profile
// count, plots, factors and trace; summary variables; routing reaches; print level and
// requested sections; friction-loss equation and output options), JR (starting rating
// curve), JS (assumed split-flow discharges) and Z3 (data-storage curve kinds). Each reader
// decodes its own fields from the card image (field 1 as F6.0, the others as F8.0; a blank
// field is 0), stores the options and echoes the record as typed.
#pragma once

#include "profile/control/cardio.h"

namespace korw {
struct KorwState;

void J1CARD(KorwState& st, const CardImage& c);
void J2CARD(KorwState& st, const CardImage& c);
void J3CARD(KorwState& st, const CardImage& c);
void J4CARD(KorwState& st, const CardImage& c);
void J5CARD(KorwState& st, const CardImage& c);
void J6CARD(KorwState& st, const CardImage& c);
void JRCARD(KorwState& st, const CardImage& c);
void JSCARD(KorwState& st, const CardImage& c);
void Z3CARD(KorwState& st, const CardImage& c);

}  // namespace korw
