// Slope-area starting water surface and critical-depth hand-over.
#include "profile/hydraulics/slara.h"

#include <algorithm>
#include <cmath>

#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

void finish(KorwState& st) {
  st.ctlflg.ISLPA = 10;
  // Kept so that SLARA can put this surface back after critical depth has overwritten WSEL.
  st.wsvals.WSSLA = st.trialv.WSEL;
  st.ctlflg.IEND = kSlaDone;
}

void newtrial(KorwState& st, float QCOMP) {
  WSVALS& w = st.wsvals;
  TRIALV& t = st.trialv;
  const float Q = st.flowq.Q;
  // One point is not enough for a secant, so the first trial moves 2 units: down when the computed
  // flow is too large, up when too small.
  if (w.ICOUNT == 1) {
    w.ICOUNT = 2;
    t.XWSEL = t.WSEL;
    w.QCPRV = QCOMP;
    if (QCOMP > Q) {
      t.WSEL -= 2.0f;
      w.ICASE = 11;
    } else {
      t.WSEL += 2.0f;
      w.ICASE = 10;
    }
    st.ctlflg.IEND = kSlaEval;
    return;
  }
  // Equal flows would make the secant divisor vanish, so the surface is stepped up instead,
  // without advancing ICOUNT or the stored previous point.
  if (NEAREQ(QCOMP, w.QCPRV, 1.0e-5f)) {
    t.WSEL += 2.0f;
    w.ICASE = 10;
    st.ctlflg.IEND = kSlaEval;
    return;
  }
  ++w.ICOUNT;
  if (w.ICOUNT > 100) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 0);
      hwrite(st, "(' 7230 SLOPE-AREA TRIALS EXCEED 100')", {});
    }
    finish(st);
    return;
  }
  // Secant step: Q 1000, 900 at level 10 and 1100 before at level 12 give R 0.5 and a next level
  // of 11.
  const float R = (Q - QCOMP) / (w.QCPRV - QCOMP);
  const float next = t.WSEL + (t.XWSEL - t.WSEL) * R;
  t.XWSEL = t.WSEL;
  w.QCPRV = QCOMP;
  t.WSEL = next;
  w.ICASE = 14;
  st.ctlflg.IEND = kSlaEval;
}

}  // namespace

// Tells the caller through IEND what to do next. A slope-area check outside 1 percent of Q asks
// for another trial; otherwise the surface is accepted or critical depth is handed over.
void SLARA(KorwState& st) {
  WSVALS& w = st.wsvals;
  TRIALV& t = st.trialv;
  CTLFLG& c = st.ctlflg;
  const int32_t entry = c.IEND;
  const float Q = st.flowq.Q;
  if (entry == kSlaCheck) {
    const float QCOMP = std::sqrt(std::max(w.SLOPE, 0.0f)) * st.flows.TQ * 100.0f;
    st.qsplit.QCOMP = QCOMP;
    const float diff = std::fabs(QCOMP - Q);
    const float tol = 0.01f * Q;
    htrace(st, "SLARA", 1000, "QCOMP,TQ,WSEL,XWSEL,QC",
           {QCOMP, st.flows.TQ, t.WSEL, t.XWSEL, st.flowq.QC});
    if (st.prtctl.KTRACE != 0)
      hwrite(st, "(' SLARA :',I5,' --- ',A,/,(10I6))", {1000, "ICOUNT,ICASE", w.ICOUNT, w.ICASE});
    if (diff > tol) {
      newtrial(st, QCOMP);
      return;
    }
  }
  // The slope-area surface is restored only on the section it was found for, the first
  // section of the profile; later sections hand over like any other.
  if (c.ISTRSL > 0 && (entry == kSlaCheck || c.IEBAL == 0)) {
    if (NEAREQ(st.flowq.QC, 0.0f, 1.0e-5f)) {
      finish(st);
      return;
    }
    c.ICRIT = 10;
    // Critical depth must be saved from WSEL before the slope-area surface replaces it.
    w.CRIWS = t.WSEL;
    t.WSEL = w.WSSLA;
    st.critd.EGCRI = w.CRIWS + st.vheads.HV;
    w.EGMAX = t.EG;
    w.ICASE = 13;
    c.IEND = kSlaEval;
    return;
  }
  // With a negative ISTRSL the critical level becomes the known starting surface, which the first
  // branch below then puts back into WSEL.
  if (c.ISTRSL < 0) w.XKWSE = t.WSEL;
  w.CRIWS = t.WSEL;
  c.ICRIT = 10;
  st.critd.EGCRI = w.CRIWS + st.vheads.HV;
  w.EGMAX = t.EG;
  htrace(st, "SLARA", 1001, "CRIWS,HV,EGCRI,EG", {w.CRIWS, st.vheads.HV, st.critd.EGCRI, t.EG});
  if (c.IEBAL == 0) {
    t.WSEL = w.XKWSE;
    w.ICASE = 12;
    c.IEND = kSlaEval;
  } else if (t.EG > st.critd.EGCRI || c.IDIR > 0) {
    t.WSEL = st.subwrk.WSFRST;
    w.ICASE = 16;
    c.IEND = kSlaEval;
  } else {
    c.IEND = kSlaTakeCrit;
  }
}

}  // namespace korw
