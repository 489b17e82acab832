// Inlet control of a culvert barrel.
#include "profile/hydraulics/inlet.h"

#include <cmath>

#include "profile/control/blocks.h"

namespace korw {

namespace {

struct Coef {
  float K, M, c, Y, Ks;
};

// Box charts 8..13, scales 1..4.
constexpr Coef kBox[6][4] = {
    {{0.026f, 1.0f, 0.0385f, 0.81f, 0.5f},
     {0.061f, 0.75f, 0.04f, 0.8f, 0.5f},
     {0.061f, 0.75f, 0.0423f, 0.82f, 0.5f},
     {}},
    {{0.51f, 0.667f, 0.0309f, 0.8f, 0.5f}, {0.486f, 0.667f, 0.0249f, 0.83f, 0.5f}, {}, {}},
    {{0.515f, 0.667f, 0.0375f, 0.79f, 0.5f},
     {0.495f, 0.667f, 0.0314f, 0.82f, 0.5f},
     {0.486f, 0.667f, 0.0252f, 0.865f, 0.5f},
     {}},
    {{0.545f, 0.667f, 0.04505f, 0.68f, 0.5f},
     {0.533f, 0.667f, 0.0425f, 0.705f, 0.5f},
     {0.522f, 0.667f, 0.0402f, 0.73f, 0.5f},
     {0.498f, 0.667f, 0.0327f, 0.75f, 0.5f}},
    {{0.497f, 0.667f, 0.0339f, 0.803f, 0.5f},
     {0.493f, 0.667f, 0.0361f, 0.806f, 0.5f},
     {0.495f, 0.667f, 0.0386f, 0.71f, 0.5f},
     {}},
    {{0.497f, 0.667f, 0.0302f, 0.835f, 0.5f},
     {0.495f, 0.667f, 0.0252f, 0.881f, 0.5f},
     {0.493f, 0.667f, 0.0227f, 0.887f, 0.5f},
     {}}};
constexpr int kBoxScales[6] = {3, 2, 3, 4, 3, 3};

// Pipe charts 1..3, scales 1..3.
constexpr Coef kPipe[3][3] = {
    {{0.0098f, 2.0f, 0.0398f, 0.67f, 0.5f},
     {0.0078f, 2.0f, 0.0292f, 0.74f, 0.5f},
     {0.0045f, 2.0f, 0.0317f, 0.69f, 0.5f}},
    {{0.0078f, 2.0f, 0.0379f, 0.69f, 0.5f},
     {0.021f, 1.33f, 0.0463f, 0.75f, -0.7f},
     {0.034f, 1.5f, 0.0553f, 0.54f, 0.5f}},
    {{0.0018f, 2.5f, 0.03f, 0.74f, 0.5f}, {0.0018f, 2.5f, 0.0243f, 0.83f, 0.5f}, {}}};
constexpr int kPipeScales[3] = {3, 3, 2};

Coef boxcoef(int32_t chart, int32_t scale) {
  if (chart < 8 || chart > 13) return {};
  const int i = chart - 8;
  if (scale < 1 || scale > kBoxScales[i]) return {};
  return kBox[i][scale - 1];
}

Coef pipecoef(int32_t chart, int32_t scale) {
  if (chart < 1 || chart > 3) return {};
  const int i = chart - 1;
  if (scale < 1 || scale > kPipeScales[i]) return {};
  return kPipe[i][scale - 1];
}

// Headwater of the chart equations at the discharge intensity X = Ku Q/(A sqrt(D)), X in the
// units of the charts: the unsubmerged form up to 3.5, the submerged form from 4 and a
// straight line from one to the other between. The unsubmerged form with the critical
// energy added (form 1) serves pipes and chart 8; the other box charts take it without.
float chartsw(const Coef& k, bool form1, float X, float D, float S0, float DC, float HVC) {
  auto hwu = [&](float x) {
    if (form1) return D * (k.K * std::pow(x, k.M) - k.Ks * S0) + DC + HVC;
    return D * k.K * std::pow(x, k.M);
  };
  auto hws = [&](float x) { return D * (k.c * x * x + k.Y - k.Ks * S0); };
  if (X <= 3.5f) return hwu(X);
  if (X >= 4.0f) return hws(X);
  const float u = hwu(3.5f), s = hws(4.0f);
  return u + (X - 3.5f) * (s - u) / 0.5f;
}

// The metric intensity in chart units: Q/(A sqrt(D)) in m^0.5/s times 1/sqrt(0.3048).
float ku(const KorwState& st) { return st.phycon.METRIC > 0 ? 1.0f / std::sqrt(0.3048f) : 1.0f; }

}  // namespace

void CHARTK(int32_t chart, int32_t scale, float& K, float& M, float& c, float& Y, float& Ks) {
  const Coef k = boxcoef(chart, scale);
  K = k.K, M = k.M, c = k.c, Y = k.Y, Ks = k.Ks;
}

void PIPETB(int32_t chart, int32_t scale, float& K, float& M, float& c, float& Y, float& Ks) {
  const Coef k = pipecoef(chart, scale);
  K = k.K, M = k.M, c = k.c, Y = k.Y, Ks = k.Ks;
}

float INLTHW(KorwState& st, int32_t chart, int32_t scale, float QB, float S0, float SPAN,
             float RISE, float DC, float HVC) {
  const float D = RISE;
  const float X = ku(st) * QB / (SPAN * D * std::sqrt(D));
  return chartsw(boxcoef(chart, scale), chart == 8, X, D, S0, DC, HVC);
}

float PIPEIN(KorwState& st, int32_t chart, int32_t scale, float QB, float S0, float RISE,
             float DC, float HVC) {
  const float D = RISE;
  const float X = ku(st) * QB / (3.141593f * D * D / 4.0f * std::sqrt(D));
  return chartsw(pipecoef(chart, scale), true, X, D, S0, DC, HVC);
}

}  // namespace korw
