// Outlet control of a culvert barrel: full-barrel losses, the water-surface profile in the
// barrel from the outlet upstream, the outlet-control headwater, and the culvert discharge
// that brings the headwater to the top of the road. The culvert is the one the SC record
// described (st.specbc).
#pragma once

namespace korw {
struct KorwState;

// Losses of full-barrel flow over CULVLN - L0: entrance, friction and (unless NOEXIT) exit.
float CVLOSS(KorwState& st, float QB, float L0, bool NOEXIT);

// Direct-step profile from the outlet depth Y0 upstream towards YN (ICASE 1 falling, 3
// rising). Gives the inlet depth YIN or, when the barrel fills, FULL with the full-part
// losses HL and the distance LFULL from the outlet where it filled. A step that goes the
// wrong way writes message 5165, sets IEND to 9999 and returns false.
bool CVBKWT(KorwState& st, float Y0, float QB, float& YIN, float YN, int ICASE, float S0,
            bool& FULL, float& HL, float& LFULL);

// Headwater above ELCHU by outlet control for one barrel carrying QB with tail water TW.
// False (IEND 9999) when the barrel profile failed.
bool OUTLET(KorwState& st, float QB, float TW, float S0, float& HWOC);

// Barrel slope from the inverts and the barrel length.
float CVSLOP(const KorwState& st);

// Headwater above ELCHU by inlet control for one barrel carrying QB.
float CVINHW(KorwState& st, float QB, float S0);

// Headwater above ELCHU for QB by the control that governs the culvert (ICNTRL); false when
// the barrel profile failed.
bool CVHEAD(KorwState& st, float QB, float TW, float S0, float& HW);

// Culvert discharge (all barrels) for which the headwater reaches ELTRD; false in ok when a
// barrel profile failed.
float QELTRD(KorwState& st, float TW, bool& ok);

}  // namespace korw
