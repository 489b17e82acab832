// End-of-section notes: the note flags of the section, the note messages, the encroachment
// line, the deck-error and ineffective-area notes, the section's comment lines and the
// four-line section block of the listing.
#include "profile/reports/prnote.h"

#include <cmath>

#include "profile/control/blocks.h"
#include "profile/control/readcd.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

bool near(float a, float b, float tol) { return std::fabs(a - b) <= tol; }

void page(KorwState& st, int32_t lines) {
  PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, lines, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
}

void note(KorwState& st, int32_t num, const char* text) {
  page(st, 1);
  st.units.writev(st.unitbl.IPRT, "(1X,I4,A)", num, text);
}

}  // namespace

int32_t PRFLAG(KorwState& st) {
  const TRIALV& t = st.trialv;
  const WSVALS& v = st.wsvals;
  const INTCTL& ic = st.intctl;
  if (ic.KINT >= 1 && ic.KINT <= ic.NINT) return kNoteInterp;
  int32_t flags = 0;
  const bool known = st.ctlflg.ICRIT != 0;
  const bool crit = known && near(t.CWSEL, v.CRIWS, 0.0001f);
  const bool twenty = v.TRIAL + 0.01f >= 20.0f;
  // The critical energy above every trial energy: no solution on the subcritical side.
  const bool minse = known && st.ctlflg.IEBAL != 0 && st.critd.EGCRI > v.EGMAX;
  if (crit) flags |= kNoteCrit;
  if (twenty) flags |= kNote20;
  if (minse && twenty) flags |= kNoteProbMin;
  if (minse && !twenty) flags |= kNoteMinSE;
  if (!crit && v.ICASE == 6 && v.DIFMIN < 10000.0f && near(t.CWSEL, v.WSDMIN, 0.0001f))
    flags |= kNoteMinDiff;
  return flags;
}

void PRNOTE(KorwState& st, float& OLOSS, float Q, float S, float CORAR, float TOPWID, float KEY) {
  SUBWRK& w = st.subwrk;
  const FLOWS& f = st.flows;
  WSVALS& v = st.wsvals;
  const TRIALV& t = st.trialv;
  const ENCROA& e = st.encroa;
  const int32_t u = st.unitbl.IPRT;
  const bool print = st.prtctl.LPRNT >= 0;

  // 1. A subsection that carries nothing shows and records n = 0.
  if (f.QLOB < 0.0001f) w.XNLU = 0.0f;
  if (f.QCH < 0.0001f) w.XNCHU = 0.0f;
  if (f.QROB < 0.0001f) w.XNRU = 0.0f;
  if (st.enctry.ITRYEG != 0) v.ICOUNT = st.enctry.ITRYEG;
  const int32_t icont = v.ICOUNT == 1 ? 0 : v.ICOUNT;

  // 2. Note flags; the flags other routines raised for the section stay.
  const int32_t flags = PRFLAG(st);
  if (flags == kNoteInterp)
    st.secid.CASE = kNoteInterp;
  else
    st.secid.CASE |= flags;

  // 3. Encroachment trace and the notes.
  if (print) {
    if (st.prtctl.KTRACE != 0 && e.ITYENC >= 3) {
      page(st, 1);
      st.units.writev(u, "(103X,'W S DIFF=',F10.3)", t.CWSEL - v.WSELK);
    }
    if (flags & kNote20) note(st, 3685, " 20 TRIALS ATTEMPTED WSEL,CWSEL");
    if (flags & kNoteMinDiff) note(st, 3710, " WSEL ASSUMED BASED ON MIN DIFF");
    if (flags & kNoteProbMin) note(st, 3693, " PROBABLE MINIMUM SPECIFIC ENERGY");
    if (flags & kNoteMinSE) note(st, 7185, " MINIMUM SPECIFIC ENERGY");
    if (flags & kNoteCrit) note(st, 3720, " CRITICAL DEPTH ASSUMED");
    if (e.STENCL > 0.0f) {
      page(st, 2);
      st.units.writev(u,
                      "(/,' 3470 ENCROACHMENT STATIONS= ',2F10.1,2X,'TYPE= ',I6,2X,'TARGET= ',"
                      "F12.3)",
                      e.STENCL, e.STENCR, e.ITYENC, e.PERENC);
      if (e.ELENCL < 100000.0f) {
        page(st, 1);
        st.units.writev(u, "(2X,'ELENCL=',F10.2,2X,'ELENCR=',F10.2)", e.ELENCL, e.ELENCR);
      }
    }
  }

  // 4. A bridge deck that crosses the ground within a segment.
  BRIDGE& b = st.bridge;
  if (b.IDKERR != 0) {
    const int i = b.IDKERR;
    if (print && i >= 1 && i <= kMaxPts) {
      const float s0 = i > 1 ? st.xsect.STA[i - 1] : st.xsect.STA[i];
      page(st, 2);
      st.units.writev(u, "(/,1X,'4677 BRIDGE DECK DEFINITION ERROR AT STATIONS ',2F10.2)", s0,
                      st.xsect.STA[i]);
    }
    st.secid.CASE |= kNoteDeck;
    b.IDKERR = 0;
  }

  // 5. Ineffective overbank areas in force.
  if (print && (w.IEFL != 0 || w.IEFR != 0)) {
    const ENCTRY& et = st.enctry;
    const float ell = et.ELLEA > 0.0f ? et.ELLEA : st.xsect.XLBEL;
    const float elr = et.ELREA > 0.0f ? et.ELREA : st.xsect.RBEL;
    page(st, 3);
    st.units.writev(u,
                    "(/,' 3495 OVERBANK AREA ASSUMED NON-EFFECTIVE, ','ELLEA= ',F12.2,1X,"
                    "'ELREA= ',F12.2,/)",
                    ell, elr);
  }

  // 6. Other losses, and CRIWS only when the critical water surface is known.
  OLOSS = v.XLOSS - v.HL;
  const float criws = st.ctlflg.ICRIT != 0 ? v.CRIWS : 0.0f;

  // 7. The section's comment lines.
  COMMNT(st, KEY, st.prtctl.LPRNT, st.prtctl.IPGSUP, 5, 2);

  // 8. The section block.
  if (!print) return;
  PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, 4, 5, st.prtctl.LPRNT, u);
  const AREAS& a = st.areas;
  const XSECT& x = st.xsect;
  const RUNDAT& r = st.rundat;
  const REACHL& l = st.reachl;
  st.units.writev(u, "(1X,F10.3,9F10.2)", st.secid.SECNO, t.CWSEL - x.ELMIN, t.CWSEL, criws,
                  v.WSELK, t.EG, st.vheads.HV, v.HL, OLOSS, x.XLBEL);
  st.units.writev(u, "(1X,9F10.1,F10.2)", Q, f.QLOB, f.QCH, f.QROB, a.ALOB, a.ACH, a.AROB, r.VOL,
                  r.TWA, x.RBEL);
  st.units.writev(u, "(1X,4F10.2,4F10.3,2F10.2)", r.TIME, f.VLOB, f.VCH, f.VROB, w.XNLU, w.XNCHU,
                  w.XNRU, r.WTN, x.ELMIN, w.SSTA);
  st.units.writev(u, "(1X,F10.6,3F10.0,3I10,3F10.2,/,/)", S, l.XLOBL, l.XLCH, l.XLOBR, v.ITRIL,
                  st.critd.IDC, icont, CORAR, TOPWID, w.ENDST);
}

}  // namespace korw
