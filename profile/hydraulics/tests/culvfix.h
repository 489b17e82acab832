// Test fixture for the culvert routines: a program state with the listing on a scratch unit
// and the barrels of an SC record set directly, plus independent barrel hydraulics (exact
// circle geometry, Manning, the critical-flow condition and a Runge-Kutta profile) in double.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "profile/control/blocks.h"
#include "profile/hydraulics/tests/hydfix.h"

namespace culvfix {

using korw::KorwState;

inline void setup(KorwState& st, bool metric = false) {
  hydfix::setup(st, metric, 1, 0.05f, 0.04f, 0.05f);
  st.prtctl.LPRNT = 0;
}

struct Barrel {
  bool pipe = false;
  float rise = 4.0f, span = 6.0f, n = 0.013f, len = 100.0f;
  float elchu = 100.0f, elchd = 99.0f, entlc = 0.5f;
  int cuno = 1, chart = 10, scale = 1;
};

inline void barrel(KorwState& st, const Barrel& b) {
  korw::SPECBC& s = st.specbc;
  s.IPIPE = b.pipe;
  s.IBOX = !b.pipe;
  s.RISE = b.rise;
  s.SPAN = b.span;
  s.CUNV = b.n;
  s.CULVLN = b.len;
  s.ELCHU = b.elchu;
  s.ELCHD = b.elchd;
  s.ENTLC = b.entlc;
  s.CUNO = b.cuno;
  s.CHRT = b.chart;
  s.SCL = b.scale;
}

inline std::string listing(KorwState& st) {
  st.units.rewind(st.unitbl.IPRT);
  std::string all, line;
  while (st.units.read_record(st.unitbl.IPRT, line) == 0) all += line + "\n";
  return all;
}

// Geometry of a circle segment of depth y in a pipe of diameter D.
struct Seg {
  double A, P, T;
};
inline Seg circle(double y, double D) {
  const double r = D / 2.0;
  if (y >= D) return {M_PI * r * r, M_PI * D, 0.0};
  const double th = 2.0 * std::acos((r - y) / r);  // central angle of the wetted arc
  return {r * r * (th - std::sin(th)) / 2.0, r * th, 2.0 * r * std::sin(th / 2.0)};
}
inline Seg shape(const Barrel& b, double y) {
  if (b.pipe) return circle(y, b.rise);
  const double h = std::min<double>(y, b.rise);
  return {h * b.span, y < b.rise ? 2.0 * y + b.span : 2.0 * (b.span + b.rise), b.span};
}

// Depth at which Manning's formula carries Q (open flow below `top`).
inline double manning_depth(const Barrel& b, double Q, double S, double C, double top) {
  return hydfix::bisect(1e-6, top, [&](double y) {
    const Seg s = shape(b, y);
    return C / b.n * s.A * std::pow(s.A / s.P, 2.0 / 3.0) * std::sqrt(S) - Q;
  });
}

// Critical depth from Q^2 T = g A^3.
inline double critical(const Barrel& b, double Q, double g) {
  return hydfix::bisect(1e-6, b.rise * (b.pipe ? 0.999999 : 10.0), [&](double y) {
    const Seg s = shape(b, y);
    return g * s.A * s.A * s.A - Q * Q * s.T;
  });
}

// Gradually varied flow dy/dx = (S0 - Sf)/(1 - Fr^2), integrated from the outlet depth y0
// upstream over `len` by RK4; stops (and returns the distance in `where`) when the depth
// reaches `stop`.
inline double gvf(const Barrel& b, double Q, double S0, double y0, double len, double g, double C,
                  double stop = 1e9, double* where = nullptr) {
  auto f = [&](double y) {
    const Seg s = shape(b, y);
    const double V = Q / s.A, R = s.A / s.P;
    const double sf = b.n * b.n * V * V / (C * C * std::pow(R, 4.0 / 3.0));
    const double fr2 = Q * Q * s.T / (g * s.A * s.A * s.A);
    return -(S0 - sf) / (1.0 - fr2);  // x measured upstream
  };
  const int N = 20000;
  const double h = len / N;
  double y = y0;
  for (int i = 0; i < N; ++i) {
    const double k1 = f(y), k2 = f(y + h / 2 * k1), k3 = f(y + h / 2 * k2), k4 = f(y + h * k3);
    const double yn = y + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4);
    if ((yn - stop) * (y - stop) <= 0.0) {
      if (where) *where = (i + (stop - y) / (yn - y)) * h;
      return stop;
    }
    y = yn;
  }
  if (where) *where = len;
  return y;
}

}  // namespace culvfix
