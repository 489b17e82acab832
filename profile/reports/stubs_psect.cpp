// Card-image output of the sections (TAPE16): comes with later work on the reports. Until
// then a profile that asks for it ends its job with a message.
#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/reports/prcard.h"

namespace korw {

void PRCARD(KorwState& st) { NOTYET(st, "NEGATIVE IBW ON J2: CARD-IMAGE OUTPUT TO TAPE16"); }

void PRCDEJ(KorwState& st) { st.units.write_record(st.unitbl.IT16, "EJ"); }

}  // namespace korw
