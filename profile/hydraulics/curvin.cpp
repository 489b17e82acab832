// Rating-curve interpolation.
#include "profile/hydraulics/curvin.h"

namespace korw {

float CURVIN(const float* Qs, const float* ELs, int32_t N, float Q) {
  if (N <= 0) return 0.0f;
  if (N == 1) return ELs[1];
  int i = 2;
  while (i < N && Q > Qs[i]) ++i;
  const float dq = Qs[i] - Qs[i - 1];
  if (dq <= 0.0f) return (Q - Qs[i - 1] < Qs[i] - Q) ? ELs[i - 1] : ELs[i];
  return ELs[i - 1] + (Q - Qs[i - 1]) / dq * (ELs[i] - ELs[i - 1]);
}

}  // namespace korw
