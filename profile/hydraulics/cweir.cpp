// Special culvert at the section computation: the culvert alone, or the split of the
// discharge between the barrels and the road by trial.
#include "profile/hydraulics/cweir.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/outlet.h"
#include "profile/hydraulics/roadweir.h"

namespace korw {

namespace {

// Energy below the previous section's: message 5150 and EG := XEG.
void egfloor(KorwState& st) {
  TRIALV& t = st.trialv;
  if (t.EG >= t.XEG) return;
  if (st.prtctl.LPRNT >= 0) {
    hpage(st, 1, 0);
    hwrite(st, "(' 5150, EG OF ',F8.2,' LESS THAN XEG OF ',F8.2)", {t.EG, t.XEG});
  }
  t.EG = t.XEG;
}

// No flow over the road: the section is finished from EG by the culvert alone.
void noweir(KorwState& st) {
  SPECBC& b = st.specbc;
  TRIALV& t = st.trialv;
  const bool inlet = b.ICNTRL == 1;
  st.bridge.CLASS = inlet ? 6.0f : 7.0f;
  b.QCULV = st.flowq.Q;
  b.QWEIR = b.WEIRLN = 0.0f;
  if (st.prtctl.LPRNT >= 0 && b.IPRTC != 0) {
    b.IPRTC = 0;
    hpage(st, 4, 0);
    hwrite(st, "(/,A)",
           {inlet ? " SPECIAL CULVERT INLET CONTROL" : " SPECIAL CULVERT OUTLET CONTROL"});
    hwrite(st, "(' EGIC = ',F10.3,'  EGOC = ',F10.3,'  PCWSE= ',F10.3,'  ELTRD= ',F10.3,/)",
           {b.EGIC, b.EGOC, st.wsvals.PCWSE, st.bridge.ELTRD});
  }
  st.bridge.IBRID = 2;
  t.CWSEL = t.EG - st.vheads.HV;
  egfloor(st);
  st.wsvals.XLOSS = t.EG - t.XEG;
  st.wsvals.HL = st.wsvals.XLOSS;
  b.H4 = t.EG - t.XEG;
  st.ctlflg.IEND = 3140;
}

enum class Weir { Solved, AllCulvert, Restart, Failed };

// Trials of the culvert discharge until the culvert and the road together carry Q.
Weir split(KorwState& st, float TW, bool negcof) {
  SPECBC& b = st.specbc;
  TRIALV& t = st.trialv;
  const float Q = st.flowq.Q;
  bool ok = true;
  const float QR = QELTRD(st, TW, ok);
  if (!ok) return Weir::Failed;
  if (std::fabs(QR - Q) <= std::min(0.005f * Q, 0.5f)) return Weir::AllCulvert;
  float lo = QR, hi = Q;
  const float S0 = CVSLOP(st);
  float qt = 0.0f;
  for (int count = 1;; ++count) {
    float qc = (lo + hi) / 2.0f;
    if (qc > Q) qc = (Q + lo) / 2.0f;
    if (qc < 0.0f) qc = b.QCULV / 2.0f;
    b.QCULV = qc;
    float hw = 0.0f;
    if (!CVHEAD(st, qc / static_cast<float>(b.CUNO), TW, S0, hw)) return Weir::Failed;
    t.EG = b.ELCHU + hw;
    const RoadFlow rf = ROADWR(st, t.EG, TW, b.COFQ, b.RDLEN, negcof,
                               RoadTrace{"CWEIR", count, qc, Q});
    if (rf.state == kRoadDryBelow) {
      // The top of the road lies below every road point: it is raised to the lowest one and
      // the whole discharge is looked at again.
      st.bridge.ELTRD = rf.RDMIN;
      if (st.prtctl.LPRNT >= 0) {
        hpage(st, 1, 0);
        hwrite(st, "(A,A)",
               {" **ERROR** ELTRD .LT. MIN ROAD ELEV,", " ELTRD SET EQUAL TO MIN ROAD ELEV"});
      }
      return Weir::Restart;
    }
    // A trial whose energy wets no road carries nothing over it, and still narrows the
    // bracket.
    b.QWEIR = rf.state == kRoadWet ? std::max(rf.QWEIR, 0.0f) : 0.0f;
    b.WEIRLN = rf.state == kRoadWet ? rf.WEIRLN : 0.0f;
    qt = b.QWEIR + qc;
    if (std::fabs(Q - qt) <= 0.01f * Q) return Weir::Solved;
    if (count >= 20) {
      if (st.prtctl.LPRNT >= 0) {
        hpage(st, 3, 0);
        hwrite(st, "(A,A)", {" 5155, 20 TRIALS OF QWEIR NOT ENOUGH; ", "POSSIBLY INVALID"});
        hwrite(st, "(' FINAL QWEIR + QCULV = ',F10.0,' DOES NOT EQUAL ACTUAL Q = ',F10.0,/)",
               {qt, Q});
      }
      return Weir::Solved;
    }
    if (Q > qt)
      lo = std::max(lo, qc);
    else
      hi = std::min(hi, qc);
  }
}

}  // namespace

void CWEIR(KorwState& st, bool NEGCOF) {
  SPECBC& b = st.specbc;
  TRIALV& t = st.trialv;
  const float TW = st.wsvals.PCWSE;
  if (b.IWDONE != 0) {
    t.CWSEL = t.EG - st.vheads.HV;
    st.wsvals.XLOSS = t.EG - t.XEG;
    st.wsvals.HL = st.wsvals.XLOSS;
    st.ctlflg.IEND = 3140;
    return;
  }
  const float eg0 = t.EG;
  for (int pass = 0; pass < 2; ++pass) {
    if (!(t.EG > st.bridge.ELTRD)) break;
    switch (split(st, TW, NEGCOF)) {
      case Weir::Failed:
        st.ctlflg.IEND = 3785;
        return;
      case Weir::AllCulvert:
        t.EG = eg0;
        return noweir(st);
      case Weir::Restart:
        t.EG = eg0;
        continue;
      case Weir::Solved: {
        const bool inlet = b.ICNTRL == 1;
        st.bridge.CLASS = inlet ? 16.0f : 17.0f;
        if (st.prtctl.LPRNT >= 0)
          hwrite(st, "(/,A,' EG =',F10.2)",
                 {inlet ? " SPECIAL CULVERT INLET CONTROL + WEIR FLOW,"
                        : " SPECIAL CULVERT OUTLET CONTROL + WEIR FLOW",
                  t.EG});
        egfloor(st);
        b.H4 = t.EG - t.XEG;
        t.WSEL = t.EG;
        b.IWDONE = 1;
        st.ctlflg.IEND = 2150;
        return;
      }
    }
  }
  t.EG = eg0;
  noweir(st);
}

}  // namespace korw
