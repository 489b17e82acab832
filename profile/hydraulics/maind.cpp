// Section computation, phase MAIND: one wetted ground segment at a time (classification,
// roughness, conveyance), the right water edge of each wetted part, and the section totals:
// total conveyance, reach length, friction slope, slope-area start, friction loss, velocity
// head.
#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/conveyance.h"
#include "profile/hydraulics/encplace.h"
#include "profile/hydraulics/energy.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/phases.h"
#include "profile/hydraulics/slara.h"

namespace korw {

namespace {

// Section totals; `loss_only` enters at the friction loss with SLOPE := S (label 4).
void totals(KorwState& st, bool loss_only) {
  FLOWS& f = st.flows;
  TRIALV& t = st.trialv;
  WSVALS& v = st.wsvals;
  CTLFLG& c = st.ctlflg;
  SUBWRK& w = st.subwrk;
  if (!loss_only) {
    SUBCNV(st);
    f.TQ = f.Q1CH + f.Q1ROB + f.Q1LOB;
    f.TCONV = f.TQ;
    if (f.TQ <= 0.0f) {  // no conveyance: raise the trial and search the edges again
      t.WSEL += 1.0f;
      if (++w.NRAIS > 20) {
        htrace(st, "MAIND", 1980, "WSEL,ELMIN,Q,TQ,PTQ,TCONV",
               {t.WSEL, st.xsect.ELMIN, st.flowq.Q, f.TQ, f.PTQ, f.TCONV});
        hgoto(st, 1, 1);
        return;
      }
      hgoto(st, 3, 7);
      return;
    }
    TLEN(st);
    f.TQ += 0.0001f;
    f.TQFST = f.TQ;
    f.QLOBFS = f.Q1LOB;
    f.QROBFS = f.Q1ROB;
    const float r = 0.01f * st.flowq.Q / f.TQ;
    st.flowq.S = r * r;
    if (c.IEBAL == 0 && c.ISTRSL > 0 && c.ISLPA == 0) {
      c.IEND = kSlaCheck;
      SLARA(st);
      if (c.IEND < kSlaDone) {
        hgoto(st, 3, 5);
        return;
      }
      if (c.IEND > kSlaDone) {
        hgoto(st, 5, 6);
        return;
      }
    }
    if (c.IEBAL == 0) v.SLOPE = st.flowq.S;
  } else {
    v.SLOPE = st.flowq.S;
  }
  FRLOSS(st);
  VELHD(st);
  w.XNLU = f.Q1LOB > 0.0f ? w.SKNL / f.Q1LOB : st.ntable.XNL;
  w.XNRU = f.Q1ROB > 0.0f ? w.SKNR / f.Q1ROB : st.ntable.XNR;
  htrace(st, "MAIND", 2360, "TQ,S,SLOPE,HL,HV,ALPHA,TLENQ,KRATIO",
         {f.TQ, st.flowq.S, v.SLOPE, v.HL, st.vheads.HV, f.ALPHA, st.reachl.TLENQ,
          st.rundat.KRATIO});
  if (st.areas.ALOB < 0.0f || st.areas.AROB < 0.0f) {
    hgoto(st, 1, 4);
    return;
  }
  if (ENCDUE(st))
    hgoto(st, 5, 2);  // the trial only measures the section: no structure computation yet
  else if (st.bridge.IBRID == 1)
    hgoto(st, 5, 1);
  else if (st.bridge.IBRID == 2)
    hgoto(st, 5, 7);
  else
    hgoto(st, 5, 2);
}

// Trace of the segment just summed; out of line, as the phase runs for every wetted segment.
[[gnu::noinline, gnu::cold]] void segtrace(KorwState& st) {
  const SUBWRK& w = st.subwrk;
  hwrite(st, "(A)", {"     N      ELEV        ST      AREA    WETPER      HR23       VEL"});
  hwrite(st, "(I6,6F10.3)",
         {w.IPT, w.ELEV, w.ST, st.areas.AREA, w.WETPER, std::max(w.HR23, 0.0f), w.VEL});
}

// An interpolated section between the previous section and this one.
bool intpass(const KorwState& st) {
  return st.intctl.KINT >= 1 && st.intctl.KINT <= st.intctl.NINT;
}

}  // namespace

void MAIND(KorwState& st) {
  JOBCTL& j = st.jobctl;
  TRIALV& t = st.trialv;
  const XSECT& x = st.xsect;
  SUBWRK& w = st.subwrk;
  if (st.prtctl.KTRACE != 0) htracephase(st, "(2X,'KWMD BEG - IGTOS, IGTOL, IEND',1X,3I5)");
  int L = j.IGTOL;
  if (L < 1 || L > 4) L = 1;
  const int n = st.secid.NUMST;
  for (;;) {
    switch (L) {
      case 1: {  // the segment that MAINC label 9 measured
        // The trial before this one measured the natural section at this water surface:
        // the encroachment stations are placed from its totals.
        if (st.wsvals.TRIAL >= 1.0f && ENCDUE(st) && !intpass(st)) {
          const EncPlace r = ENCPLC(st);
          if (r != EncPlace::None) return;
        }
        SEGSUM(st);
        if (st.prtctl.KTRACE != 0) segtrace(st);
        if (w.IFIN != 0) {
          // an open channel slice stays open when its region is wetted again further right
          w.ENDST = w.ST;
          // another wetted part further right (divided flow)?
          const int last = (w.IEFR != 0) ? std::min(n, x.NRBEL) : n;
          for (int k = w.IPT + 1; k <= last; ++k) {
            if (x.EL[k] < t.WSEL) {
              st.ctlflg.IDIVF = 1;
              w.IPT = k;
              hgoto(st, 3, 8);
              return;
            }
          }
          totals(st, false);
          return;
        }
        const int k = w.IPT + 1;
        w.XST = w.ST;
        w.XEL = w.ELEV;
        if (w.IEFR != 0 && w.IPT >= x.NRBEL) {
          // right overbank ineffective: the section ends at the right bank
          CLSLIC(st);
          w.ENDST = w.ST;
          w.IFIN = 1;
          totals(st, false);
          return;
        }
        if (k > n) {
          hgoto(st, 1, 3);
          return;
        }
        if (x.EL[k] < t.WSEL - 1.0e-6f) {
          w.IPT = k;
          w.ST = x.STA[k];
          w.ELEV = x.EL[k];
          hgoto(st, 3, 9);
          return;
        }
        L = (x.EL[k] > t.WSEL + 1.0e-6f) ? 2 : 3;
        break;
      }

      case 2: {  // right water edge between point IPT (below) and the next point (above)
        const int i = w.IPT, k = i + 1;
        if (k > n) {
          hgoto(st, 1, 3);
          return;
        }
        const float de = x.EL[k] - x.EL[i];
        w.ST = de > 0.0f ? x.STA[i] + (t.WSEL - x.EL[i]) / de * (x.STA[k] - x.STA[i]) : x.STA[i];
        w.ELEV = t.WSEL;
        w.IFIN = 1;
        hgoto(st, 3, 9);
        return;
      }

      case 3: {  // the next ground point lies at the water surface
        const int k = w.IPT + 1;
        if (k > n) {
          hgoto(st, 1, 3);
          return;
        }
        w.IPT = k;
        w.ST = x.STA[k];
        w.ELEV = x.EL[k];
        w.IFIN = 1;
        hgoto(st, 3, 9);
        return;
      }

      case 4:
        totals(st, true);
        return;

      default:
        L = 1;
        break;
    }
  }
}

}  // namespace korw
