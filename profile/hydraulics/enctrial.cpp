// Target trials of encroachment methods 5 and 6. Every trial starts from the section's
// natural points at the natural water surface plus the allowed rise, places the stations
// for the trial's ENCFPC and computes the section; the next ENCFPC comes from halving or
// doubling, then from the secant through the last two trials, kept near the best one.
#include "profile/hydraulics/enctrial.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/encset.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

// The trials are over: the closing 2800 line, the count kept for the section's notes.
bool finish(KorwState& st) {
  ENCTRY& t = st.enctry;
  const int32_t n = t.ITRYEG;
  t.ITRYEG = 0;
  t.IFINAL = 0;
  if (n > 0 && n < 100) st.wsvals.ICOUNT = n;
  if (st.prtctl.LPRNT >= 0) {
    hpage(st, 2, 5);
    hwrite(st,
           "(2X,'2800 NAT Q1=',F10.2,2X,'WSEL=',F10.2,2X,'ENC Q1=',F10.2,2X,'WSEL=',F10.2,2X,"
           "'RATIO=',F8.4,/,2X,'NAT Q1=',F8.0,2X,'RATIOS LOB,CH,ROB=',3F8.4,2X,'WSEL=',F10.2)",
           {t.NATQ1, st.wsvals.WSELK, t.ENCQ1, st.trialv.CWSEL, t.RATIO, t.NATQ1, t.RLOB, t.RCH,
            t.RROB, st.trialv.CWSEL});
  }
  return false;
}

// Starts the section again from its natural points with ENCFPC as set.
bool restart(KorwState& st, float e0, float eg, bool newpair) {
  ENCTRY& t = st.enctry;
  ENCROA& en = st.encroa;
  XSECT& x = st.xsect;
  st.wsvals.TRIAL = 0.0f;
  st.ctlflg.ICRIT = 0;
  st.critd.IDC = st.critd.ITYDC = st.critd.IDCFIN = st.critd.IDCFAI = 0;
  st.wsvals.CRIWS = st.ctlflg.IDIR != 0 ? 999999.0f : 0.0f;
  if (newpair) {
    t.PRED = e0;
    t.PREG = eg;
  }
  en.IENC = 3;
  if (st.secid.ISECN > 1) st.ctlflg.IEBAL = 10;
  st.wsvals.ITRIL = 0;
  en.STENCL = en.STENCR = 0.0f;
  const int n = std::clamp(t.NUMSV, 0, kMaxPts);
  for (int i = 1; i <= n; ++i) {
    x.STA[i] = t.STASV[i];
    x.EL[i] = t.ELSV[i];
  }
  st.secid.NUMST = n;
  x.NLCH = t.NLCHSV;
  x.NRBEL = t.NRBSV;
  x.ELMAX = t.ELMXSV;
  x.TELMX = t.TELSV;
  if (st.prtctl.KTRACE != 0)
    hwrite(st, "(' MAIN :',I5,/,5X,'ENCFPC',7X,'PRED',7X,'PREG',6X,'BESTEN',6X,'BESTEG',/,5F11.3)",
           {t.ITRYEG, en.ENCFPC, t.PRED, t.PREG, t.BESTEN, t.BESTEG});
  hgoto(st, 3, 6);
  return true;
}

}  // namespace

bool ENCTRL(KorwState& st) {
  ENCTRY& t = st.enctry;
  ENCROA& en = st.encroa;
  const TRIALV& tv = st.trialv;
  // 1. Target and difference.
  NatEntry nat;
  const float sec = st.secid.SECNO;
  if (!NATGET(st, st.secid.ISECN, &sec, nat)) {
    t.ITRYEG = 0;
    hgoto(st, 1, 1);
    return false;
  }
  const bool bywsel = en.ITYENC == 5;
  const float eg = bywsel ? tv.CWSEL : tv.EG;
  t.TAREG = (bywsel ? st.wsvals.WSELK : nat.EG) + en.RAISE;
  const float diff = std::fabs(eg - t.TAREG);
  t.EDIFF = diff;
  if (t.ITRYEG == 1) t.BESTEG = diff;
  const float e0 = en.ENCFPC;  // the value this trial ran with

  // 2. Trials that end here.
  if (t.IFINAL != 0) return finish(st);
  if (st.bridge.IBRID != 0) return finish(st);
  if (st.reachl.XLCH <= 5.0f && st.secid.ISECN > 1) return finish(st);
  if (!NEAREQ(st.wsvals.SBWS, 0.0f, 1.0e-6f) && en.IKEEP3 != 1) return finish(st);
  if (diff < 0.005f && t.ITRYEG >= 3) return finish(st);
  if (t.ITRYEG > 20) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 5);
      hwrite(st, "(' -- ITRYEG EXCEEDS 20 -- ITRYEG=',I5)", {t.ITRYEG});
    }
    return finish(st);
  }
  if (t.ITRY7 >= 5) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 5);
      hwrite(st, "(' -- ITRY7 EXCEEDS 4 -- ITRY7=',I5)", {t.ITRY7});
    }
    return finish(st);
  }

  // 3. Next ENCFPC.
  float z4 = e0;
  bool newpair = true;
  if (t.ITRYEG == 1) {
    z4 = (eg - t.TAREG < 0.0001f) ? 2.0f * e0 : 0.5f * e0;
  } else if (t.ITRYEG > 2 && std::fabs(diff - t.BESTEG) <= 0.0001f) {
    return finish(st);
  } else if (t.ITRYEG == 2 || diff < t.BESTEG) {
    float den = eg - t.PREG;
    if (std::fabs(den) <= 1.0e-6f) den = 0.01f;
    z4 = e0 - (t.TAREG - eg) * (t.PRED - e0) / den;
  } else {
    z4 = 0.7f * t.BESTEN + 0.3f * e0;
    ++t.ITRY7;
    newpair = false;
  }
  const float xw = std::fabs(t.PRED - e0);
  bool closing = false;
  if (t.ITRYEG > 1 && xw < 0.001f) {
    // The parameter has converged: the section is left as computed with the best value.
    if (NEAREQ(e0, t.BESTEN, 1.0e-6f)) return finish(st);
    z4 = t.BESTEN;
    closing = true;
  } else {
    float lo = e0 - 2.0f * xw;
    if (lo <= 0.001f) lo = 0.0f;
    z4 = std::clamp(z4, lo, e0 + 2.0f * xw);
    z4 = std::max(z4, 0.001f);
    if (z4 > 1.0f) z4 = 1.0f - static_cast<float>(t.ITRYEG) * 0.001f;
  }
  en.ENCFPC = std::min(z4, 1.0f);
  if (t.ITRYEG == 20) en.ENCFPC = t.BESTEN;
  if (t.ITRY7 == 4) {
    en.ENCFPC = t.BESTEN;
    t.ITRY7 = 5;
  }

  // 4. Keep the best.
  if (diff <= t.BESTEG) {
    t.BESTEN = e0;
    t.BESTEG = diff;
    t.ITRY7 = 0;
  }
  if (closing) {
    en.ENCFPC = t.BESTEN;
    t.IFINAL = 1;
  }
  ++t.ITRYEG;
  // 5. Restart.
  return restart(st, e0, eg, newpair);
}

}  // namespace korw
