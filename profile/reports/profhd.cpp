// Listing markers.
#include "profile/reports/profhd.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace korw {

namespace {

// Digits before the decimal point of x (finite, not negative) printed with three decimals,
// counted on the printed text.
int printed_digits(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", x);
  const char* dot = std::strchr(buf, '.');
  return dot ? static_cast<int>(dot - buf) : static_cast<int>(std::strlen(buf));
}

}  // namespace

int secno_width(float secno) {
  if (!std::isfinite(secno)) return 10;
  const double x = std::fabs(static_cast<double>(secno));
  int n = 0;
  // Below 10**15 the whole part and the fraction are exact in a double: the whole part only
  // grows when the fraction rounds up to the next unit (9.9995 prints 10.000). A fraction
  // too near that boundary is left to the printed text.
  double whole = std::floor(x);
  const double frac = x - whole;
  if (x < 1.0e15 && (frac < 0.9994 || frac > 0.9996)) {
    if (frac > 0.9996) whole += 1.0;
    n = 1;
    for (double p = 10.0; p <= whole; p *= 10.0) ++n;
  } else {
    n = printed_digits(x);
  }
  if (secno < 0.0f) ++n;
  return n + 4;
}

void PROFHD(KorwState& s, int32_t iprof, float secno, int32_t mode) {
  const int32_t out = s.unitbl.IPRT;
  if (mode != kMarkSection) {
    if (iprof < 100)
      s.units.writev(out, "(1X,'*PROF',I2)", iprof);
    else
      s.units.writev(out, "(1X,'*PROF',I3)", iprof);
    return;
  }
  // "(1X,'*SECNO',1X,Fw.3)" with the width of this section number.
  constexpr std::string_view head = "(1X,'*SECNO',1X,F", tail = ".3)";
  char fmt[48];
  head.copy(fmt, head.size());
  char* end =
      std::to_chars(fmt + head.size(), fmt + sizeof fmt - tail.size(), secno_width(secno)).ptr;
  end += tail.copy(end, tail.size());
  s.units.writev(out, std::string_view(fmt, static_cast<size_t>(end - fmt)), secno);
}

}  // namespace korw
