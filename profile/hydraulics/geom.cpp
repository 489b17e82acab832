// Geometry and tolerance helpers.
#include "profile/hydraulics/geom.h"

#include <cmath>

namespace korw {

// Solves straight-line geometry for ground profiles in single precision: line coefficients,
// crossings, ordinates, and the ground points that bracket two stations. LINEY and SEGINT build on
// LINCOF, and SEGINT hands its two lines to LINCO2 for their crossing. Results come back through
// reference arguments, and KIND has to be read first because some outputs stay untouched.
float PDIST(float X1, float Y1, float X2, float Y2) {
  const float dx = X2 - X1, dy = Y2 - Y1;
  return std::sqrt(dx * dx + dy * dy);
}

void LINCOF(float X1, float Y1, float X2, float Y2, float& A, float& B, int32_t& KIND) {
  // Testing for a vertical line first keeps the division below away from a near-zero run.
  if (NEAREQ(X1, X2, 1e-6f)) {
    KIND = 3;
    return;
  }
  if (NEAREQ(Y1, Y2, 1e-6f)) {
    KIND = 2;
    A = 0.0f;
    B = Y1;
    return;
  }
  KIND = 1;
  A = (Y2 - Y1) / (X2 - X1);
  B = Y1 - A * X1;
}

void LINCO2(float A1, float B1, float A2, float B2, float& X, float& Y, int32_t& KIND) {
  if (A1 == A2) {
    KIND = 2;
    return;
  }
  KIND = 1;
  X = (B2 - B1) / (A1 - A2);
  Y = A1 * X + B1;
}

void LINEY(float X1, float Y1, float X2, float Y2, float X, float& Y, int32_t& KIND) {
  float A = 0.0f, B = 0.0f;
  LINCOF(X1, Y1, X2, Y2, A, B, KIND);
  if (KIND != 3) Y = A * X + B;
}

void FNDSEG(int32_t N, const float* STA, const float* EL, float STB1, float STB2, int32_t& I1,
            int32_t& I2) {
  // The bank point is where the first segment lying right of STB1 begins (never the extra
  // end point 1), so that a bank station on a ground point gives that point.
  int32_t k = 2;
  while (k < N && !LINCMP(STA[k - 1], STA[k], EL[k - 1], EL[k], STB1)) ++k;
  // Stepping back from the stopping segment gives its left end: with stations 0, 10, 20, 30 and
  // STB1 = 10 the loop stops at k = 3, so I1 = 2, station 10.
  I1 = k > 2 ? k - 1 : 2;
  I2 = I1;
  while (I2 < N && TOLCMP(STA[I2], STA[I2 + 1], EL[I2], EL[I2 + 1], STB2)) ++I2;
}

void SEGINT(float X1, float X2, float Ya1, float Ya2, float Yb1, float Yb2, float& X1w, float& X2w,
            float& Ya1w, float& Ya2w, float& Yb1w, float& Yb2w, float& Aa, float& Ab, float& Ba,
            float& Bb, int32_t& FOUND, int32_t& KIND) {
  FOUND = 0;
  if (X1 >= X2) return;
  if (Ya1 <= Yb1 && Ya2 <= Yb2) return;
  FOUND = 1;
  X1w = X1;
  X2w = X2;
  Ya1w = Ya1;
  Ya2w = Ya2;
  Yb1w = Yb1;
  Yb2w = Yb2;
  int32_t ka = 0, kb = 0;
  LINCOF(X1, Ya1, X2, Ya2, Aa, Ba, ka);
  LINCOF(X1, Yb1, X2, Yb2, Ab, Bb, kb);
  KIND = 1;
  // The lines cross inside the interval, so the end where a is below b moves to the crossing. Over
  // 0..10 with a falling from 5 to 1 and b level at 3, X = 5 and X2w becomes 5.
  if (Ya1 < Yb1 || Ya2 < Yb2) {
    float X = X1, Y = Ya1;
    LINCO2(Aa, Ba, Ab, Bb, X, Y, KIND);
    if (KIND == 1) {
      if (Ya1 < Yb1) {
        X1w = X;
        Ya1w = Y;
        Yb1w = Y;
      } else {
        X2w = X;
        Ya2w = Y;
        Yb2w = Y;
      }
    }
  }
}

void NEWPNT(kor::Units& units, int32_t& N, float* X, float* Y, float x, float y, int32_t LIMIT,
            int32_t unit, int32_t LPRNT) {
  if (N > 0) {
    if (PDIST(X[N], Y[N], x, y) < 0.0001f) return;
    if (X[N] > x) return;
  }
  if (N + 1 > LIMIT) {
    if (LPRNT >= 0) units.writev(unit, "(1X,' 2750 NUMBER OF COMPUTED POINTS EXCEED ',I3)", LIMIT);
    return;
  }
  ++N;
  X[N] = x;
  Y[N] = y;
}

int32_t SECIDX(const int32_t* CODES, int32_t NCODES, int32_t NVAR, int32_t* SLOTS, int32_t& NSLOT,
               int32_t NPROFS, int32_t CAPACITY) {
  if (NCODES <= 0) {
    for (int32_t i = 1; i <= NVAR; ++i) SLOTS[i] = 0;
    NSLOT = 0;
  } else {
    for (int32_t j = 0; j < NCODES; ++j) {
      const int32_t c = CODES[j];
      // A code listed twice keeps its first slot, because SLOTS[c] is then nonzero.
      if (c >= 1 && c <= NVAR && SLOTS[c] == 0) SLOTS[c] = ++NSLOT;
    }
  }
  const int32_t per = NSLOT * NPROFS;
  return per > 0 ? CAPACITY / per : 0;
}

}  // namespace korw
