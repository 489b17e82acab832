// Critical depth by a three-point search on the specific energy.
#include "profile/hydraulics/dc.h"

#include <algorithm>
#include <cmath>

#include "profile/hydraulics/energy.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

// Runs the search for minimum WSEL + HV as a state machine that advances one step per call. The
// caller evaluates the section at the proposed WSEL and calls DC again, so the values in CRITD
// must survive between calls. Three equally spaced points give a parabola, whose lowest point is
// then tested against the base point and either accepted, pulled back or made the new base. A deck
// sets the starting point and can move the result to the low chord.
bool deckbridge(const KorwState& st) {
  return hasdeck(st) && st.bridge.ELTRD <= 99999.0f && st.bridge.IBRID != 1 && !hasice(st);
}

// Area and top width of the trial (subsection top widths summed).
void areatw(const KorwState& st, float& A, float& T) {
  A = st.areas.ALOB + st.areas.ACH + st.areas.AROB;
  T = st.topwid.TWLOB + st.topwid.TWCH + st.topwid.TWROB;
}

void dctrace(KorwState& st, float EGC) {
  if (st.prtctl.KTRACE == 0) return;
  const CRITD& c = st.critd;
  hwrite(st, "(A)", {"    IDC ITYDC     PWSEL       EGC      WSEL      HINC        HV        D1        D2        D3"});
  hwrite(st, "(2I6,8F10.3)",
         {c.IDC, c.ITYDC, c.PWSEL, EGC, st.trialv.WSEL, c.HINC, st.vheads.HV, c.D1, c.D2, c.D3});
}

// Return for an evaluation at the new WSEL.
void evalret(KorwState& st, float EGC) {
  dctrace(st, EGC);
  // The proposed WSEL is already stored here, even when it is reported as too high.
  st.ctlflg.IEND = (st.trialv.WSEL + 0.01f > st.xsect.ELMAX) ? kDcHigh : kDcEval;
}

// The start of a three-point step: base WSEL1 kept below the top of the section.
void startclamp(KorwState& st) {
  CRITD& c = st.critd;
  // Leaves room for all three points: with ELMAX 100 and HINC 1 the base may not exceed 97.99.
  if (c.WSEL1 + 2.0f * c.HINC + 0.01f > st.xsect.ELMAX)
    c.WSEL1 = st.xsect.ELMAX - (2.0f * c.HINC + 0.01f);
  st.trialv.WSEL = c.WSEL1;
}

// Step of the search: 5 percent of the depth, never zero or negative.
float stepof(const CRITD& c, float ws) { return std::max(0.05f * (ws - c.DCDAT), 0.01f); }

void found(KorwState& st, float EGC) {
  CRITD& c = st.critd;
  // The low chord wins if its energy is lower than that of the point found. IDCFIN then asks for
  // one more evaluation, so that the section's values belong to ELLC when the search ends.
  if (c.IDC <= 80 && c.EGLC < EGC && c.IDCFIN == 0 && hasdeck(st)) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 5);
      hwrite(st, "(A,F10.3,A,F10.3,A,F10.3,A,F10.3)",
             {" 4575 CRITICAL DEPTH ASSUMED BELOW ELLC OF", st.bridge.ELLC, " EGLC=", c.EGLC,
              " EGC=", EGC, " WSEL=", st.trialv.WSEL});
    }
    st.trialv.WSEL = st.bridge.ELLC;
    c.IDCFIN = 1;
    evalret(st, EGC);
    return;
  }
  dctrace(st, EGC);
  st.ctlflg.IEND = kDcFound;
}

}  // namespace

void DC(KorwState& st) {
  CRITD& c = st.critd;
  TRIALV& t = st.trialv;
  const XSECT& x = st.xsect;
  ++c.IDC;
  ++c.ITYDC;
  const float EGC = t.WSEL + st.vheads.HV;
  if (c.IDCFIN != 0) {  // the last evaluation at the low chord is in
    dctrace(st, EGC);
    st.ctlflg.IEND = kDcFound;
    return;
  }
  if (c.IDC >= 80) {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 2, 5);
      hwrite(st, "(/,F10.0,'80 TRIALS NOT ENOUGH FOR CRITICAL DEPTH',7F10.2)",
             {c.WSEL1, st.bridge.ELLC, st.bridge.ELTRD, x.ELMAX, c.EG1, c.EGLC});
    }
    // the search failed: no critical water surface is handed on
    st.ctlflg.IEND = kDcNotFound;
    return;
  }
  const float prev = t.WSEL;  // the trial just evaluated
  const bool deck = deckbridge(st);

  if (c.ITYDC == 1) {
    c.DCDAT = DATUMOF(st);
    c.HINC = stepof(c, t.WSEL);
    c.PWSEL = prev;
    c.D1 = c.D2 = c.D3 = 0.0f;
    if (deck && c.IDC == 1)
      c.WSEL1 = st.bridge.ELLC;
    else if (st.ctlflg.IEBAL != 0)
      c.WSEL1 = c.DCDAT + (st.wsvals.PCWSE - x.ELMINP);
    else
      c.WSEL1 = st.subwrk.WSFRST;
    startclamp(st);
    evalret(st, EGC);
    return;
  }
  if (c.ITYDC == 2) {
    c.EG1 = EGC;
    c.PWSEL = prev;
    // The large value keeps found() from choosing the low chord unless its energy was really
    // computed.
    if (c.IDC <= 2) c.EGLC = 999999.0f;
    if (deck && c.IDC <= 2 && NEAREQ(t.WSEL, st.bridge.ELLC, 1.0e-4f)) {
      c.EGLC = EGC;
      float A = 0.0f, T = 0.0f;
      areatw(st, A, T);
      const float k = st.phycon.METRIC > 0 ? 3.11f : 5.67f;
      float Qc = 0.0f;
      // With A = 100, T = 25 and k = 5.67, Qc is 1134: a Q of 900 is searched below the low chord,
      // 1200 above the deck.
      if (A >= 1.0f && T > 0.0f) Qc = k * std::pow(A, 1.5f) / std::sqrt(T);
      if (Qc <= 0.0f) c.EGLC = 999999.0f;
      if (st.flowq.Q < Qc) {
        c.HINC = std::max(0.05f * (st.bridge.ELLC - c.DCDAT), 0.01f);
        // The third point of this step falls on the low chord itself.
        c.WSEL1 = st.bridge.ELLC - 2.0f * c.HINC;
      } else {
        float low = st.bridge.ELLC;
        if (st.bridge.ELTRD < st.bridge.ELLC) low = st.bridge.ELTRD;
        for (int i = 1; i <= st.bridge.NRD && i <= kMaxRoad + 2; ++i)
          low = std::min(low, st.bridge.RDEL[i]);
        c.WSEL1 = low + 1.0f;
      }
      // The next call enters as ITYDC 2 and takes the energy at the new base.
      c.ITYDC = 1;
      startclamp(st);
      evalret(st, EGC);
      return;
    }
    t.WSEL = c.WSEL1 + c.HINC;
    evalret(st, EGC);
    return;
  }
  if (c.ITYDC == 3) {
    c.E2 = EGC;
    c.PWSEL = prev;
    t.WSEL = t.WSEL + c.HINC;
    evalret(st, EGC);
    return;
  }
  if (c.ITYDC == 4) {
    c.PWSEL = prev;
    c.D1 = c.E2 - c.EG1;
    c.D2 = EGC - c.E2;
    c.D3 = c.D2 - c.D1;
    const float depth = c.WSEL1 - c.DCDAT;
    const float U = c.DCDAT + 1.5f * depth, L = c.DCDAT + 0.5f * depth;
    if (c.D3 > 0.0f) {
      // Lowest point of the parabola: energies 10, 9.5 and 9.4 at steps of 1 give D1 = -0.5, D3 =
      // 0.4 and a WSEL 1.75 above the base.
      t.WSEL = c.WSEL1 + 0.5f * c.HINC - c.D1 * c.HINC / c.D3;
      c.HINC = stepof(c, c.PWSEL);
      if (depth > 0.0f) t.WSEL = std::clamp(t.WSEL, L, U);
    } else if (c.D3 < 0.0f) {
      // A curve bending downward has no minimum, so the trial jumps toward the falling energy.
      t.WSEL = c.D1 <= 0.0f ? U : L;
    } else if (c.D1 < 0.0f) {
      t.WSEL = U;
    } else if (c.D1 > 0.0f) {
      t.WSEL = L;
    } else {
      t.WSEL = c.WSEL1;
      found(st, EGC);
      return;
    }
    evalret(st, EGC);
    return;
  }
  // ITYDC >= 5: acceptance test of the new point against the base point
  c.PWSEL = prev;
  // ALLDC is a percentage of the depth: 2.5 at a depth of 10 allows 0.25, and the cap is 0.5.
  const float tol = std::min(0.5f, 0.01f * c.ALLDC * (c.PWSEL - c.DCDAT));
  if (std::fabs(t.WSEL - c.WSEL1) <= tol && c.EG1 + 0.01f >= EGC) {
    found(st, EGC);
    return;
  }
  if (EGC > c.EG1 && c.ITYDC < 15) {
    // Energy rose, so the trial moves back toward the base: 101 against a base of 100 becomes
    // 100.3.
    t.WSEL = 0.3f * t.WSEL + 0.7f * c.WSEL1;
    evalret(st, EGC);
    return;
  }
  // a new three-point step around the better point
  c.WSEL1 = t.WSEL;
  c.EG1 = EGC;
  // The energy at the new base is known, so the next call goes straight to the second point.
  c.ITYDC = 2;
  t.WSEL = c.WSEL1 + c.HINC;
  evalret(st, EGC);
}

}  // namespace korw
