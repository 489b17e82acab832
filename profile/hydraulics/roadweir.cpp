// Flow over the road of a bridge or culvert section and the weir submergence tables.
#include "profile/hydraulics/roadweir.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "profile/control/blocks.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

// Linear interpolation of y at x in the interval k-1..k of a table.
float interp(const float* xs, const float* ys, int k, float x) {
  const float dx = xs[k] - xs[k - 1];
  // Two equal abscissas would divide by zero, so the upper value is taken.
  if (dx == 0.0f) return ys[k];
  return ys[k - 1] + (x - xs[k - 1]) / dx * (ys[k] - ys[k - 1]);
}

// One wet part of the road: adds its flow and length, and its trace row.
void addpart(KorwState& st, RoadFlow& r, const RoadTrace& tr, float EG, float TW, float COFQ,
             bool NEGCOF, int32_t I, float H, float len, float elr, float rdst, float rdel) {
  // The floor keeps the power real and keeps both submergence functions out of their branch for no
  // head, which returns 1.
  H = std::max(H, 0.0001f);
  len = std::max(len, 0.0f);
  const float F = NEGCOF ? SUBMRG(H, TW, EG) : WSUBCF(TW, elr, H);
  // Weir equation: F 1, COFQ 3, H 4 and a length of 10 give 3 * 8 * 10 = 240.
  const float q = F * COFQ * std::pow(H, 1.5f) * len;
  r.QWEIR += q;
  r.WEIRLN += len;
  if (st.prtctl.KTRACE == 0) return;
  const std::string head = "(/,' " + std::string(tr.who) + " :',I5,' --- ')";
  hwrite(st, head, {1840});
  hwrite(st,
         "(4X,'ICONT        EG        QT      QT-Q         I         H      XLEN      RDST',"
         "'   RDEL(I)      SUBC         X',/,4X,'QWEIR',5X,A5)",
         {tr.who == "CWEIR" ? "QCULV" : "  QPR"});
  const float qt = r.QWEIR + tr.QOPEN;
  hwrite(st, "(12F10.2)",
         {static_cast<float>(tr.ICOUNT), EG, qt, qt - tr.Q, static_cast<float>(I), H, len, rdst,
          rdel, q, F * COFQ, r.QWEIR, tr.QOPEN});
}

}  // namespace

// The factor stays 1 up to a submergence of 0.76 and falls to 0 at 1. A ratio of 0.95 lies between
// 0.94 and 0.96, so it gives 0.77, midway between 0.82 and 0.72.
float WSUBCF(float TW, float ELR, float H) {
  static const float R[10] = {0.76f, 0.84f, 0.88f, 0.90f, 0.92f, 0.94f, 0.96f, 0.98f, 0.994f, 1.0f};
  static const float C[10] = {1.0f, 0.985f, 0.96f, 0.93f, 0.88f, 0.82f, 0.72f, 0.575f, 0.4f, 0.0f};
  if (!(H > 0.0f)) return 1.0f;
  const float x = (TW - ELR) / H;
  if (!std::isfinite(x) || x < 0.76f) return 1.0f;
  if (x > 1.0f || NEAREQ(x, 1.0f, 0.0001f)) return 0.0f;
  int k = 1;
  if (x >= 0.84f) {
    k = 2;
    while (k < 9 && R[k] <= x) ++k;
  }
  return interp(R, C, k, x);
}

// The ratio here is fall over head, so a small value means deep submergence, the reverse of
// WSUBCF. A ratio of 0.6 reads a 2 percent reduction and gives 0.98.
float SUBMRG(float H, float TW, float E) {
  static const float R[8] = {0.0f, 0.052f, 0.086f, 0.23f, 0.34f, 0.495f, 0.705f, 0.85f};
  static const float P[8] = {100.0f, 60.0f, 40.0f, 10.0f, 6.0f, 3.0f, 1.0f, 0.0f};
  if (!(H > 0.0f)) return 1.0f;
  float x = (E - TW) / H;
  if (!std::isfinite(x)) return 1.0f;
  // Tail water above the energy makes the ratio negative; the floor turns that into almost full
  // reduction instead of reading outside the table.
  x = std::max(x, 0.0001f);
  if (x >= 0.85f) return 1.0f;
  int k = 1;
  while (k < 7 && R[k] <= x) ++k;
  return (100.0f - interp(R, P, k, x)) * 0.01f;
}

RoadFlow ROADWR(KorwState& st, float EG, float TW, float COFQ, float RDLEN, bool NEGCOF,
                const RoadTrace& tr) {
  const BRIDGE& b = st.bridge;
  RoadFlow r;
  const int n = std::min(b.NRD, kMaxRoad + 2);
  // Without a road profile the whole RDLEN is one level part at ELTRD.
  if (n <= 0) {
    const float H = EG - b.ELTRD;
    if (!(H > 0.0f)) {
      r.state = kRoadDryLevel;
      return r;
    }
    addpart(st, r, tr, EG, TW, COFQ, NEGCOF, 1, H, RDLEN, b.ELTRD, 0.0f, b.ELTRD);
    return r;
  }
  // wet: the road point lies below the energy (point 1, the raised end, never)
  auto wet = [&](int i) { return i >= 2 && b.RDEL[i] < EG; };
  bool any = false;
  for (int i = 2; i <= n; ++i) any = any || wet(i);
  if (!any) {
    // Dry road: the lowest point and its relation to ELTRD tell the caller which dry case applies.
    // The loop starts at 2 because point 1 does not count.
    r.RDMIN = b.RDEL[std::min(2, n)];
    bool low = false;
    for (int i = 2; i <= n; ++i) {
      r.RDMIN = std::min(r.RDMIN, b.RDEL[i]);
      low = low || b.RDEL[i] <= b.ELTRD;
    }
    r.state = low ? kRoadDryAbove : kRoadDryBelow;
    return r;
  }
  for (int i = 2; i <= n; ++i) {
    const bool w0 = wet(i - 1), w1 = wet(i);
    if (!w0 && !w1) continue;
    const float dx = std::max(b.RDST[i] - b.RDST[i - 1], 0.0f);  // stations that fall count 0
    const float e0 = b.RDEL[i - 1], e1 = b.RDEL[i];
    if (w0 && w1) {  // the whole segment under water
      const float elr = 0.5f * (e0 + e1);
      addpart(st, r, tr, EG, TW, COFQ, NEGCOF, i, EG - elr, dx, elr, b.RDST[i], e1);
    } else if (w1) {  // the water starts inside the segment
      const float h2 = EG - e1;
      // Wet length by similar triangles: dx 20, road falling from 103 to 100 and EG 101.5 give 20
      // * 1.5 / 3 = 10, with a mean head of 0.75. Point 1 counts as dry even when it lies below
      // EG, and then the clamp holds the length to the segment.
      const float len = e0 - e1 > 0.0f ? std::clamp(dx * h2 / (e0 - e1), 0.0f, dx) : 0.0f;
      addpart(st, r, tr, EG, TW, COFQ, NEGCOF, i, 0.5f * h2, len, 0.5f * (e1 + EG), b.RDST[i], e1);
    } else {  // the water ends inside the segment
      // A segment this flat has no usable water edge, and its rise would be the divisor below.
      if (NEAREQ(e0, e1, 0.00001f)) continue;
      const float h2 = EG - e0;
      const float len = e1 - e0 > 0.0f ? std::clamp(dx * h2 / (e1 - e0), 0.0f, dx) : 0.0f;
      addpart(st, r, tr, EG, TW, COFQ, NEGCOF, i, 0.5f * h2, len, 0.5f * (e0 + EG), b.RDST[i], e1);
    }
  }
  return r;
}

}  // namespace korw
