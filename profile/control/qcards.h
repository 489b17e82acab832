// Records that change conditions from their section on: QT (one discharge per profile), RC
// (rating curve of the section), IC (ice cover), SB (special bridge).
#pragma once

namespace korw {
struct KorwState;

// The record is in CARDIM F(1..10); QT and RC read their continuation records from TAPE91.
// All report through IEND (1 = data error). QT sets the discharge Q of FLOWQ and the
// profile's discharge copy; SB calls the special-bridge set-up when the record is valid.
void QTCARD(KorwState& st);
void RCCARD(KorwState& st);
void ICCARD(KorwState& st);
void SBCARD(KorwState& st);

}  // namespace korw
