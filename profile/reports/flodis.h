// Flow distribution of a finished section: how the discharge divides across the section,
// slice by slice (right-end station, percent of Q, area, velocity, mean depth and, where the
// roughness varies across the section, n), printed in blocks of 12 slices.
//
// The conveyance computation leaves one set of values per ground-point strip in FLODAT
// (FDK strip conveyance, FDA area, FDSV strip value K/A, FDST right-end station, FDKN K*n)
// and the channel slices of a roughness table in the stored-slice table (FDSTOR).
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// SSTA the left water edge, STCHR the right bank station; QCH, ACH, VCH the channel's
// discharge, area and velocity; NUMST the number of ground points; Q the discharge; TQ the
// total conveyance (the sum of the strip conveyances); NLCH and NRBEL the bank points.
void FLODIS(KorwState& st, float SECNO, float CWSEL, float SSTA, float STCHR, float QCH,
            float ACH, float VCH, int32_t NUMST, float Q, float TQ, int32_t NLCH,
            int32_t NRBEL);

// Appends one channel slice (station, area, K/A, K, top width, n) to the stored-slice
// table; when the table is full the slice is folded into its last row.
void FDSTOR(KorwState& st, float STA, float AREA, float VEL, float QK, float TWID, float XN);

// Merges strip i into strip i+1 (Q1T in percent, velocity recomputed from the sum).
void FDACCU(KorwState& st, int32_t i, float Q);

// Copies strip i to slice k, gives it its n and mean depth, and advances k.
void FDSLIC(KorwState& st, int32_t& k, int32_t i, float SSTA);

}  // namespace korw
