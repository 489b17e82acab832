// Listing markers.
#include "profile/reports/profhd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace korw {

int secno_width(float secno) {
  if (!std::isfinite(secno)) return 10;
  // The digits are counted on the text as it will print, so that 9.9995 (10.000) gets the
  // room for its second digit.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", std::fabs(static_cast<double>(secno)));
  const char* dot = std::strchr(buf, '.');
  int n = dot ? static_cast<int>(dot - buf) : static_cast<int>(std::strlen(buf));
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
  const std::string fmt = "(1X,'*SECNO',1X,F" + std::to_string(secno_width(secno)) + ".3)";
  s.units.writev(out, fmt, secno);
}

}  // namespace korw
