// Hydraulics of one culvert barrel.
#include "profile/hydraulics/barrel.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

constexpr float kPi = 3.141593f;

// Manning's friction slope for Q at area A and hydraulic radius R.
float mannslope(const KorwState& st, float Q, float n, float A, float R) {
  // This is Manning's equation solved for the square root of the slope, which is why the result is
  // squared. A and R must be above zero.
  const float t = Q * n / (st.phycon.XMANC * A * std::pow(R, 0.6666667f));
  return t * t;
}

}  // namespace

float BOXAR(float y, float SPAN, float RISE) { return std::min(y, RISE) * SPAN; }

// At the full height the top joins the wetted perimeter, so it jumps. For span 4 and rise 3 it is
// 9.8 at depth 2.9 but 14 at depth 3, and the hydraulic radius drops accordingly.
float BOXWP(float y, float SPAN, float RISE) {
  return y < RISE ? 2.0f * y + SPAN : 2.0f * (SPAN + RISE);
}

float BOXHR(float y, float SPAN, float RISE) { return BOXAR(y, SPAN, RISE) / BOXWP(y, SPAN, RISE); }

float BOXVEL(float Q, float y, float SPAN, float RISE) { return Q / BOXAR(y, SPAN, RISE); }

// A rectangle has a closed formula for critical depth, so no search is needed. Above the rise the
// depth is cut to the rise, and HVC, as A / (2 * SPAN), is then half that depth.
void BOXSF(KorwState& st, float& SC, float& HVC, float Q, float n, float SPAN, float RISE,
           float& DC) {
  DC = std::pow(Q * Q / (st.phycon.G * SPAN * SPAN), 0.3333333f);
  DC = std::min(DC, RISE);
  const float A = BOXAR(DC, SPAN, RISE);
  SC = mannslope(st, Q, n, A, BOXHR(DC, SPAN, RISE));
  HVC = A / (2.0f * SPAN);
}

float BOXDN(KorwState& st, float Q, float n, float S0, float SPAN, float RISE) {
  // Without a falling slope there is no normal depth, so the barrel counts as full.
  if (S0 <= 0.0f) return RISE;
  const float K = Q * n / (SPAN * std::sqrt(S0) * st.phycon.XMANC);
  float y = RISE / 2.0f, ym = y;
  st.specbc.NCVTRY = 0;
  for (;;) {
    // Manning's equation gives depth = K / R^(2/3), with R taken at the last depth. The geometric
    // mean with that depth damps the swing between steps.
    ym = K * std::pow(BOXHR(y, SPAN, RISE), -0.6666667f);
    y = std::sqrt(ym * y);
    ++st.specbc.NCVTRY;
    if (std::fabs(ym - y) < 0.001f) break;
    // After 30 trials only a message is given, and the last estimate is still used.
    if (st.specbc.NCVTRY >= 30) {
      CVDNMS(st, 2);
      break;
    }
  }
  if (ym > RISE) {
    CVDNMS(st, 1);
    return RISE;
  }
  return ym;
}

float PIPEAR(float y, float D) {
  const float r = D / 2.0f;
  if (y >= D) return kPi * r * r;
  // The angle is half of the one the water surface spans at the centre. Above mid-depth y - r
  // turns positive, so the same formula holds there; at y = r it gives half the circle. The clamp
  // keeps rounding from handing acos a value outside -1 to 1.
  const float th = std::acos(std::clamp((r - y) / r, -1.0f, 1.0f));
  return th * r * r + (y - r) * std::sqrt(std::max(0.0f, r * r - (y - r) * (y - r)));
}

float PIPEWP(float y, float D) {
  if (y >= D) return kPi * D;
  const float r = D / 2.0f;
  return D * std::acos(std::clamp((r - y) / r, -1.0f, 1.0f));
}

float PIPETW(float y, float D) {
  // A full pipe has no free surface. Callers that divide by this width must handle the zero
  // themselves.
  if (y >= D) return 0.0f;
  const float r = D / 2.0f;
  return 2.0f * std::sqrt(std::max(0.0f, r * r - (y - r) * (y - r)));
}

float PIPEHR(float y, float D) { return PIPEAR(y, D) / PIPEWP(y, D); }

float PIPEVL(float Q, float y, float D) { return Q / PIPEAR(y, D); }

// Finds the depth at which A^3 / T equals Q^2 / g, starting from an empirical estimate, and then
// derives the slope and velocity head at that depth.
void PIPECR(KorwState& st, float& SC, float& HVC, float Q, float n, float D, float& DC) {
  const double q2g = static_cast<double>(Q) * Q / st.phycon.G;
  const double r = D / 2.0;
  const float dc0 = (1.01f / std::pow(D, 0.26f)) * std::pow(Q * Q / st.phycon.G, 0.25f);
  float y = dc0;
  bool done = false;
  st.specbc.NCVTRY = 0;
  // An estimate at or above the crown skips Newton, since the top width there is zero.
  if (dc0 < D && dc0 > 0.0f) {
    // Newton on f(y) = A^3 - T Q^2/g with the derivative taken analytically: dA/dy = T,
    // dT/dy = -2 (y - r) / sqrt(r^2 - (y - r)^2). A step that leaves the open pipe, or that
    // cannot be taken, hands over to the halving search.
    double yd = dc0;
    for (int it = 0; it < 9; ++it) {
      const double c = r * r - (yd - r) * (yd - r);
      if (!(c > 0.0)) break;
      const double A = PIPEAR(static_cast<float>(yd), D);
      const double T = 2.0 * std::sqrt(c);
      const double f = A * A * A - T * q2g;
      const double fp = 3.0 * A * A * T + q2g * 2.0 * (yd - r) / std::sqrt(c);
      const double step = f / fp;
      ++st.specbc.NCVTRY;
      if (!std::isfinite(step) || fp == 0.0) break;
      const double yn = yd - step;
      if (!(yn > 0.0 && yn < D)) break;
      yd = yn;
      if (std::fabs(step) < 0.0001) {
        done = true;
        break;
      }
    }
    y = static_cast<float>(yd);
  }
  if (!done) {
    // Halving search on F = Q^2/g - A^3/T; a full pipe (no top width) counts as too deep.
    auto F = [&](float yy) {
      const double T = PIPETW(yy, D);
      // The negative value sends the search downwards, away from the crown, without dividing by
      // zero.
      if (T <= 0.0) return -1.0;
      const double A = PIPEAR(yy, D);
      return q2g - A * A * A / T;
    };
    float step = D / 2.0f;
    y = D / 2.0f;
    double f = F(y);
    // The step halves each time. For D = 8 it starts at 4 and falls below 0.0001 after 16 rounds.
    for (int k = 0; step >= 0.0001f && k < 30; ++k) {
      step /= 2.0f;
      y = f < 0.0 ? y - step : y + step;
      f = F(y);
    }
  }
  DC = y;
  const float A = PIPEAR(DC, D);
  SC = mannslope(st, Q, n, A, PIPEHR(DC, D));
  // Close to the crown the top width tends to zero and A / (2T) would grow without bound, so half
  // the depth is used from 0.98 D on.
  HVC = DC < 0.98f * D ? A / (2.0f * PIPETW(DC, D)) : DC / 2.0f;
}

float PIPEOU(KorwState& st, float Q, float n, float S0, float D) {
  if (S0 <= 0.0f) return D;
  const float K = Q * n / (std::sqrt(S0) * st.phycon.XMANC);
  auto cap = [&](float y) { return PIPEAR(y, D) * std::pow(PIPEHR(y, D), 0.6666667f); };
  // An open pipe carries the most at about 0.938 of its diameter. If even that is less than K, no
  // open-channel depth fits.
  if (cap(0.938f * D) < K) {
    CVDNMS(st, 1);
    return D;
  }
  // Start and first step are each half of 0.938 D, so the search stays between 0 and that depth,
  // where capacity rises with depth and there is one solution.
  float y = 0.469f * D, step = 0.469f * D;
  st.specbc.NCVTRY = 0;
  for (;;) {
    const float diff = K - cap(y);
    // An exact hit gives a zero step, which ends the loop below.
    step = diff > 0.0f ? std::fabs(step) / 2.0f : (diff < 0.0f ? -std::fabs(step) / 2.0f : 0.0f);
    y += step;
    ++st.specbc.NCVTRY;
    if (std::fabs(step) < 0.001f) break;
    if (st.specbc.NCVTRY >= 30) {
      CVDNMS(st, 2);
      break;
    }
  }
  return y;
}

void CVPROP(float y, float& A, float& P, float& R, float& T, bool pipe, bool box, float SPAN,
            float RISE) {
  // For a pipe RISE is the diameter and SPAN is ignored. T is set only for a pipe, so a caller
  // with a box must not rely on it.
  if (pipe) {
    A = PIPEAR(y, RISE);
    P = PIPEWP(y, RISE);
    R = A / P;
    T = PIPETW(y, RISE);
  } else if (box) {
    A = BOXAR(y, SPAN, RISE);
    P = BOXWP(y, SPAN, RISE);
    R = A / P;
  }
}

void CVDNMS(KorwState& st, int32_t K) {
  // Any other K prints nothing, and so does a negative print level. The caller's depth is not
  // affected either way.
  if (st.prtctl.LPRNT < 0 || (K != 1 && K != 2)) return;
  hpage(st, 1, 0);
  if (K == 1)
    hwrite(st, "(A)", {" 5140, NORMAL DEPTH EXCEEDS CULVERT HEIGHT"});
  else
    hwrite(st, "(A)", {" 5145, 30 TRIALS OF NORMAL DEPTH NOT ENOUGH; POSSIBLY INVALID"});
}

}  // namespace korw
