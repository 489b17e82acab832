// Bridge and culvert result block: how the structure of the section was computed.
#include "profile/reports/prbrdg.h"

#include <string>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

void page(KorwState& st, int32_t lines, int32_t reserve) {
  PAGEHD(st, st.prtctl.IPGSUP, 3, lines, reserve, st.prtctl.LPRNT, st.unitbl.IPRT);
}

}  // namespace

void PRBRDG(KorwState& st, bool OGEE) {
  const BRIDGE& b = st.bridge;
  const SPECBC& sb = st.specbc;
  const int32_t u = st.unitbl.IPRT;
  auto& un = st.units;
  // flow area of the bridge trapezoid below elevation Z
  auto area = [&](float Z) {
    const float d = Z - sb.ELCH;
    return d * (sb.SS * d + sb.BWC - sb.BWP);
  };
  if (b.IBRID <= 0) {
    if (b.BLOSS > 0.0f) {
      page(st, 1, 7);
      un.writev(u, "(' 3377 BLOSS READ IN = ',F10.2)", b.BLOSS);
    }
    if (b.ELTRD < 99999.0f) {
      page(st, 3, 5);
      un.writev(u, "(/,' 3370 NORMAL BRIDGE, NRD= ',I3,' MIN ELTRD= ',F8.2,' MAX ELLC= ',F8.2,/)",
                b.NRD - 2 > 0 ? b.NRD - 2 : 0, b.ELTRD, b.ELLC);
    }
    return;
  }
  if (b.IBRID == 1) {
    const int32_t K = static_cast<int32_t>(b.CLASS);
    if (K < 30 && K != 10) {
      const char* cls = K < 2 ? " CLASS A LOW FLOW" : K == 2 ? " CLASS B LOW FLOW"
                                                   : K < 10 ? " CLASS C LOW FLOW" : nullptr;
      if (cls != nullptr) {
        page(st, 2, 7);
        un.writev(u, "(A,/)", std::string(cls));
      }
      page(st, 1, 7);
      un.writev(u,
                "(' 3420 BRIDGE W.S.= ',F10.2,' BRIDGE VELOCITY= ',F10.2,5X,'CALCULATED CHANNEL "
                "AREA= ',F10.0)",
                b.BRWS, b.BRVEL, area(b.BRWS));
    } else if (K == 10) {
      page(st, 2, 7);
      un.writev(u, "(A,/)", std::string(" PRESSURE FLOW"));
    } else {
      page(st, 2, 7);
      un.writev(u, "(A,A,A,/)", std::string(" PRESSURE AND WEIR FLOW,  Weir Submergence Based on "),
                std::string(OGEE ? "OGEE" : "TRAPEZOIDAL"), std::string(" Shape"));
    }
    page(st, 6, 5);
    un.writev(u,
              "(/,'  EGPRS      EGLWC       H3       QWEIR      ',1A4,'      BAREA   TRAPEZOID      "
              "ELLC     ELTRD     WEIRLN',/,66X,'AREA')",
              std::string(K == 10 || K == 30 ? "QPR " : "QLOW"));
    const WSVALS& v = st.wsvals;
    un.writev(u, "(1X,3F10.2,4F10.0,2X,2F10.2,F10.0,/)", v.EGPRS, v.EGLWC, v.H3, sb.QWEIR, b.QPR,
              sb.BAREA, area(b.ELLC), b.ELLC, b.ELTRD, sb.WEIRLN);
    un.writev(u, "()");
    return;
  }
  page(st, 6, 5);
  un.writev(u, "(A)", std::string(" SPECIAL CULVERT"));
  un.writev(u,
            "(/,'      EGIC      EGOC        H4     QWEIR     QCULV','       VCH     ACULV     "
            "ELTRD    WEIRLN')");
  un.writev(u, "(1X,3F10.2,2F10.0,F10.3,F10.1,F10.2,F10.0,/)", sb.EGIC, sb.EGOC, sb.H4, sb.QWEIR,
            sb.QCULV, st.flows.VCH, sb.ACULV, b.ELTRD, sb.WEIRLN);
  un.writev(u, "()");
}

}  // namespace korw
