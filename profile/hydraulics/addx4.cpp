// X4 records: the extra ground points of a section merged into its station order.
#include <algorithm>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/addx4.h"

namespace korw {

void ADDX4(KorwState& st) {
  auto& x = st.xsect;
  auto& n = st.secid.NUMST;
  int nelt = std::clamp(x.NX4, 0, 20);
  for (int j = 1; j <= nelt; ++j) {
    if (n + 1 > kMaxPts) {
      x.NX4 = 0;
      PTSOVF(st, static_cast<int64_t>(n) + nelt - j + 1);
      return;
    }
    float s = x.STAT[j], e = x.ELT[j];
    int i = n;
    while (i >= 1 && x.STA[i] > s) {
      x.STA[i + 1] = x.STA[i];
      x.EL[i + 1] = x.EL[i];
      --i;
    }
    // Bank points that moved keep their place in the section.
    if (x.NLCH > i) ++x.NLCH;
    if (x.NRBEL > i) ++x.NRBEL;
    x.STA[i + 1] = s;
    x.EL[i + 1] = e;
    ++n;
  }
  if (st.prtctl.KTRACE != 0) {
    trcpts(st, "ADDX4", 2050, "EL,STA");
    std::vector<float> v;
    for (int j = 1; j <= nelt; ++j) {
      v.push_back(x.ELT[j]);
      v.push_back(x.STAT[j]);
    }
    trcval(st, "ADDX4", 2050, "ELT,STAT", v, false);
    trcint(st, "ADDX4", 2050, "NRBEL,NLCH,NELT,NUMST", {x.NRBEL, x.NLCH, nelt, n});
  }
  x.NX4 = 0;
}

}  // namespace korw
