// Geometry and tolerance helpers of the profile program: comparisons with a tolerance,
// straight lines through two points, the side of a ground segment relative to a station,
// and point lists. They keep no state and print nothing except NEWPNT.
#pragma once

#include <cmath>
#include <cstdint>

#include "lib/units.h"

namespace korw {

// True when |A - B| <= TOL; the caller always gives the tolerance. Inline with the side tests
// below: they run for every ground segment of every trial.
inline bool NEAREQ(float A, float B, float TOL) { return std::fabs(A - B) <= TOL; }

// Distance between two points.
float PDIST(float X1, float Y1, float X2, float Y2);

// Line y = A x + B through two points. KIND 1 sloped, 2 level (A = 0, B = Y1),
// 3 vertical (A, B unchanged). Vertical takes precedence.
void LINCOF(float X1, float Y1, float X2, float Y2, float& A, float& B, int32_t& KIND);

// Intersection of y = A1 x + B1 and y = A2 x + B2. KIND 2 parallel (X, Y unchanged), else 1.
void LINCO2(float A1, float B1, float A2, float B2, float& X, float& Y, int32_t& KIND);

// Ordinate at X of the line through two points; Y unchanged when the line is vertical (KIND 3).
void LINEY(float X1, float Y1, float X2, float Y2, float X, float& Y, int32_t& KIND);

// Ground segment (XST,XEL)-(ST,EL) lies left of station STB (a vertical wall at STB counts
// left when it rises to the right).
inline bool TOLCMP(float XST, float ST, float XEL, float EL, float STB) {
  const float tol = 0.0001f;
  if (NEAREQ(ST, STB, tol)) {
    if (NEAREQ(XST, ST, tol)) return XEL < EL;  // vertical wall at STB: left when it rises
    return XST < ST || ST < STB;
  }
  return ST < STB;
}

// Ground segment lies right of station STB (a vertical wall at STB counts right when it falls
// or is level to the right).
inline bool LINCMP(float XST, float ST, float XEL, float EL, float STB) {
  const float tol = 0.0001f;
  if (NEAREQ(ST, STB, tol) && NEAREQ(XST, ST, tol)) return XEL >= EL;
  return ST > STB;
}

// Ground points between two stations. STA and EL are 1-based views (STA[1] is the first point):
// pass arrays whose element 0 is unused, e.g. XSECT::STA with index 0 spare. I1 is the point
// where the first segment lying right of STB1 begins (2 when the first segment already lies
// right of it); I2 the right end point of the last consecutive segment from I1 on that lies
// left of STB2.
void FNDSEG(int32_t N, const float* STA, const float* EL, float STB1, float STB2, int32_t& I1,
            int32_t& I2);

// Part of the interval X1..X2 where line a (Ya1..Ya2) lies above line b (Yb1..Yb2).
// FOUND 0: none (or X1 >= X2). FOUND 1: the working copies X1w, X2w, Ya1w, Ya2w, Yb1w, Yb2w
// hold the part where a is above b; Aa, Ba, Ab, Bb are the two lines' coefficients.
void SEGINT(float X1, float X2, float Ya1, float Ya2, float Yb1, float Yb2, float& X1w, float& X2w,
            float& Ya1w, float& Ya2w, float& Yb1w, float& Yb2w, float& Aa, float& Ab, float& Ba,
            float& Bb, int32_t& FOUND, int32_t& KIND);

// Appends (x, y) to a 1-based point list X(1..LIMIT), Y(1..LIMIT) (element 0 unused): always
// when N = 0; otherwise only when it is at least 0.0001 from the last point and not left of it.
// The (LIMIT+1)-th point is refused with message 2750 on `unit` when LPRNT >= 0.
void NEWPNT(kor::Units& units, int32_t& N, float* X, float* Y, float x, float y, int32_t LIMIT,
            int32_t unit, int32_t LPRNT);

// Slots of the results array: NCODES <= 0 clears every slot of codes 1..NVAR and the slot count;
// otherwise each listed code 1..NVAR without a slot gets the next slot number. Returns the number
// of sections that fit: capacity / (slots * profiles) (0 when no slots or no profiles).
// SLOTS is 1-based (SLOTS[1..NVAR]), NSLOT the slot count.
int32_t SECIDX(const int32_t* CODES, int32_t NCODES, int32_t NVAR, int32_t* SLOTS, int32_t& NSLOT,
               int32_t NPROFS, int32_t CAPACITY = 6310);

}  // namespace korw
