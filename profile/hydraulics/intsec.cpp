// Interpolated sections: each pass turns the section in the arrays into the next section
// between the previous section and this one (shifted in elevation, stretched in station,
// discharge and ineffective-area elevations stepped linearly); the last pass gives the
// section back.
#include "profile/control/intsec.h"

#include "profile/control/blocks.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

void INTSEC(KorwState& st, float& RPREV, float& ELSTEP, float& Q) {
  INTCTL& ic = st.intctl;
  SECID& id = st.secid;
  if (ic.NINT < 1) return;  // nothing to interpolate
  ic.KINT += 1;
  st.ctlflg.IEBAL = 10;
  const float K = static_cast<float>(ic.KINT);
  const float N = static_cast<float>(ic.NINT);
  const float F = (N - K + 1.0f) / (N + 1.0f);

  // channel areas of the two ends; an empty one counts as the other
  float ach = st.areas.ACH;
  const float pach = st.areas.PACHS;
  if (ach <= 0.0f) ach = pach;
  const float R = (ach > 0.0f && pach > 0.0f) ? 1.0f + F * (pach / ach - 1.0f) : 1.0f;

  const float saved = id.SECNO;
  id.SECNO = 1.0f + 0.01f * K;
  ic.INTMRK = 1;
  RPREV = ic.RFAC;
  ic.RFAC = R;

  float named = 0.0f;
  ENCTRY& e = st.enctry;
  BRIDGE& b = st.bridge;
  if (K <= 1.0f) {
    st.secadj.PXSECR = R;
    const float D = st.xsect.ELMINP - st.xsect.ELMIN;
    st.secadj.PXSECE = D * F;
    ELSTEP = -(1.0f - F) * D;
    id.SECNP = saved;
    ic.SECSV = saved;
    named = saved;
    ic.NRDSV = b.NRD;
    ic.ELLCSV = b.ELLC;
    ic.ELTRSV = b.ELTRD;
    const float G = 1.0f / (N + 1.0f);
    ic.ELLSTP = (e.ELLEA - e.ELLEAP) * G;
    ic.ELRSTP = (e.ELREA - e.ELREAP) * G;
    ic.QSTEP = (Q - st.qsplit.PQ) * G;
    b.ELLC = kNoDeck;
    b.ELTRD = kNoDeck;
    b.NRD = 0;
  } else {
    st.secadj.PXSECR = RPREV > 0.0f ? R / RPREV : 1.0f;
    st.secadj.PXSECE = ELSTEP;
    named = id.SECNO - 0.01f;
  }
  // The stepped discharge is the interpolated section's own; the profile's discharge (J1, QT),
  // from which the split-flow diversions start, stays as it is.
  Q = st.qsplit.PQ + ic.QSTEP;
  e.ELLEA = e.ELLEAP + ic.ELLSTP;
  e.ELREA = e.ELREAP + ic.ELRSTP;

  if (st.prtctl.LPRNT >= 0) {
    hpage(st, 3, 5);
    hwrite(st, "(/,' 1645 INT SEC ADDED BY RAISING SEC',F10.2,',',F8.3,' FT AND MULTIPLYING BY',F8.3,/)",
           {named, st.secadj.PXSECE, st.secadj.PXSECR});
  }
  if (K > N) {
    id.SECNO = id.SECNP;
    b.NRD = ic.NRDSV;
    b.ELLC = ic.ELLCSV;
    b.ELTRD = ic.ELTRSV;
  }
}

}  // namespace korw
