// Curve interpolation in a table of points.
#include "profile/hydraulics/curvin.h"

#include "profile/hydraulics/geom.h"

namespace korw {

// Finds the search direction from the X values at the two ends, settles held values and returns
// early, and otherwise passes one segment to LINEY.
void CURVIN(const float* X, const float* Y, float x, float& y, int32_t N, int32_t& KIND,
            int32_t MODE, int32_t& STATUS, kor::Units& units, int32_t unit) {
  KIND = -1;
  STATUS = -1;
  if (N <= 0) return;
  const bool up = X[N] > X[1];
  // A falling table is read through mirrored indices: with N = 4, at(1) is 4.
  auto at = [&](int32_t i) { return up ? i : N + 1 - i; };  // i-th point in search order
  y = Y[at(1)];
  if (N <= 1) return;
  if (x < X[at(1)]) {
    STATUS = (MODE == 0 || MODE == 2) ? 1 : 2;
    if (STATUS == 2) return;
  } else if (x > X[at(N)]) {
    STATUS = (MODE == 0 || MODE == 3) ? 3 : 4;
    if (STATUS == 4) {
      y = Y[at(N)];
      return;
    }
  } else {
    STATUS = 0;
  }
  // Extension needs no search of its own: below the table j stays 2, above it j stops at N.
  int32_t j = 2;
  while (j < N && X[at(j)] < x) ++j;
  const int32_t a = at(j - 1), b = at(j);
  LINEY(X[a], Y[a], X[b], Y[b], x, y, KIND);
  if (KIND == 3) {
    kor::Items it;
    it.add(x);
    for (int32_t i = 1; i <= N; ++i) {
      it.add(X[i]);
      it.add(Y[i]);
    }
    units.write(unit, "(1X,'ERROR --- CURVIN',1F11.3,/,1X,'FUNCTION CURVE VALUES',/,100(1X,2F11.3,/))",
                it);
    y = Y[a];
  }
}

}  // namespace korw
