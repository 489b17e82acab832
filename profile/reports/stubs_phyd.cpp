// End-of-section reports until their own issues fill them in: the results store keeps the
// results record, the natural-profile table and the console line of every section; the notes
// routine prints the four-line section block; the cross-section plot only advances the
// cumulative distance; flow distribution and the bridge block print nothing yet.
#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/reports/flodis.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/plotxs.h"
#include "profile/reports/prbrdg.h"
#include "profile/reports/prnote.h"
#include "profile/reports/savsec.h"

namespace korw {

namespace {

float shownCriws(const KorwState& st) {
  if (st.ctlflg.ICRIT != 0) return st.wsvals.CRIWS;
  return st.ctlflg.IDIR != 0 ? 999999.0f : 0.0f;
}

}  // namespace

void PRNOTE(KorwState& st, float& OLOSS, float Q, float S, float CORAR, float TOPWID, float) {
  OLOSS = st.wsvals.XLOSS - st.wsvals.HL;
  if (st.prtctl.LPRNT < 0) return;
  PAGEHD(st, st.prtctl.IPGSUP, 3, 4, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
  const int u = st.unitbl.IPRT;
  const TRIALV& t = st.trialv;
  const FLOWS& f = st.flows;
  const AREAS& a = st.areas;
  const SUBWRK& w = st.subwrk;
  // the four lines of the section block in one write
  st.units.writev(u,
                  "(1X,F10.3,9F10.2,/,1X,9F10.1,F10.2,/,1X,4F10.2,4F10.3,2F10.2,/,"
                  "1X,F10.6,3F10.0,3I10,3F10.2,/,/)",
                  st.secid.SECNO, t.CWSEL - st.xsect.ELMIN, t.CWSEL, shownCriws(st),
                  st.wsvals.WSELK, t.EG, st.vheads.HV, st.wsvals.HL, OLOSS, st.xsect.XLBEL, Q,
                  f.QLOB, f.QCH, f.QROB, a.ALOB, a.ACH, a.AROB, st.rundat.VOL, st.rundat.TWA,
                  st.xsect.RBEL, st.rundat.TIME, f.VLOB, f.VCH, f.VROB, w.XNLU, w.XNCHU, w.XNRU,
                  st.rundat.WTN, st.xsect.ELMIN, w.SSTA, S, st.reachl.XLOBL, st.reachl.XLCH,
                  st.reachl.XLOBR, st.wsvals.ITRIL, st.critd.IDC, st.wsvals.ICOUNT, CORAR, TOPWID,
                  w.ENDST);
}

void PLOTXS(KorwState& st) { st.reachl.CUMDS += st.reachl.XLCH; }

void FLODIS(KorwState&) {}

void PRBRDG(KorwState&) {}

void SAVSEC(KorwState& st, float Q, float S, float OLOSS, int32_t ISPLIT, float& CUMPRV,
            float STRTDS, float CUMLEN, bool RMILSW) {
  const TRIALV& t = st.trialv;
  const FLOWS& f = st.flows;
  const AREAS& a = st.areas;
  const XSECT& x = st.xsect;
  const SUBWRK& w = st.subwrk;
  const REACHL& r = st.reachl;
  const float g = st.phycon.G;
  st.areas.PACHS = a.ACH;

  Arr1<float, kNvar> v{};
  v[1] = t.CWSEL;
  v[2] = shownCriws(st);
  v[3] = t.EG;
  v[4] = st.topwid.TWLOB + st.topwid.TWCH + st.topwid.TWROB;
  v[5] = S * 10000.0f;
  v[6] = st.rundat.TIME;
  v[7] = st.rundat.VOL;
  v[8] = t.CWSEL - x.ELMIN;
  v[9] = st.wsvals.WSELK;
  v[10] = st.vheads.HV;
  v[11] = st.wsvals.HL;
  v[12] = OLOSS;
  v[13] = f.QLOB;
  v[14] = f.QCH;
  v[15] = f.QROB;
  v[16] = 1000.0f * w.XNLU;
  v[17] = 1000.0f * w.XNCHU;
  v[18] = 1000.0f * w.XNRU;
  v[19] = 1000.0f * st.rundat.WTN;
  v[20] = static_cast<float>(st.secid.CASE);
  v[21] = x.STCHL;
  v[22] = x.STCHR;
  v[23] = x.XLBEL;
  v[24] = x.RBEL;
  v[25] = a.ALOB + a.ACH + a.AROB;
  v[26] = f.VCH;
  v[27] = st.encroa.STENCL;
  v[28] = st.encroa.STENCR;
  v[29] = st.citab.CLCUR;
  v[30] = st.citab.BWCUR;
  v[31] = st.encroa.ELENCL;
  v[32] = st.encroa.ELENCR;
  if (st.ctlflg.IEBAL != 0 && st.secid.SECNO >= 0.0f)
    v[33] = (x.ELMIN - x.ELMINP) * 1000.0f / (r.XLCH <= 0.0f ? 1.0f : r.XLCH);
  v[34] = f.TQ;
  v[35] = f.QLOBP;
  v[36] = st.encroa.PERENC;
  v[37] = st.rundat.TWA;
  v[38] = st.secid.SECNO;
  v[39] = r.CUMDS - CUMPRV;
  v[40] = st.bridge.ELTRD > 1000000.0f ? 0.0f : st.bridge.ELTRD;
  v[41] = st.bridge.ELLC > 1000000.0f ? 0.0f : st.bridge.ELLC;
  v[42] = x.ELMIN;
  v[43] = Q;
  v[44] = st.wsvals.EGPRS;
  v[45] = st.wsvals.EGLWC;
  v[48] = st.wsvals.H3;
  v[49] = st.bridge.CLASS;
  v[51] = st.wsvals.PCWSE > 0.0f ? t.CWSEL - st.wsvals.PCWSE : 0.0f;
  v[52] = st.wsvals.WSELK > 0.0f ? t.CWSEL - st.wsvals.WSELK : 0.0f;
  v[53] = w.SSTA;
  v[54] = w.ENDST;
  v[55] = f.VLOB;
  v[56] = f.VROB;
  v[57] = f.ALPHA;
  v[58] = st.rundat.KRATIO;
  v[59] = f.QROBP;
  v[60] = f.QCHP;
  v[62] = static_cast<float>(st.wsvals.IHLEQU);
  v[63] = x.TELMX;
  float cum = st.ctlflg.IDIR == 0 ? STRTDS + r.CUMDS : STRTDS + CUMLEN - r.CUMDS;
  if (RMILSW) cum /= st.phycon.METRIC > 0 ? 1000.0f : 5280.0f;
  v[66] = cum;
  const float wl = std::max(w.SSTA, x.STCHL), wr = std::min(w.ENDST, x.STCHR);
  const float D = (wr - wl) > 0.0f ? a.ACH / (wr - wl) : 0.0f;
  const float gamma = st.phycon.METRIC > 0 ? g * 1000.0f : 62.4f;
  v[67] = gamma * S * D;
  v[68] = D > 0.0f ? f.VCH / std::sqrt(g * D) : 0.0f;
  v[69] = v[67] * f.VCH;

  // natural-profile table: 800 sections; the first one beyond them is reported
  const int32_t seq = st.secid.ISECN;
  const int32_t lim = st.resbuf.NOXEC;
  if (seq == lim + 1 && st.prtctl.LPRNT >= 0) {
    PAGEHD(st, st.prtctl.IPGSUP, 3, 1, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
    st.units.writev(st.unitbl.IPRT, "(2X,' 3649 NUMBER SECTIONS EXCEED LIMIT')");
  }
  const bool store = st.jobctl.JQCON <= 1 || ISPLIT != -1 || st.secid.SECNO < 0.0f;
  if (store && seq >= 1 && seq <= lim && seq <= kMaxSecs) {
    st.resbuf.RES[1][seq] = st.secid.SECNO;
    st.resbuf.RES[2][seq] = t.CWSEL;
    st.resbuf.RES[3][seq] = f.TQ;
    st.resbuf.RES[4][seq] = t.EG;
  }

  if (ISPLIT == 1 || ISPLIT == -1) {
    st.units.write_values(st.rundat.IU95, {}, std::span<const float>(&v[1], kNvar));
    if (st.unitbl.IARCH > 0) {
      kor::Items it;
      for (int k = 1; k <= kNvar; ++k) it.add(kor::Item(v[k]));
      st.units.write(st.unitbl.IARCH, "(6F13.4)", it);
    }
    st.units.writev(kor::kConsole, "('        CWSEL for cross section ',F10.3,' is ',F8.2)",
                    st.secid.SECNO, t.CWSEL);
  }
  st.secid.CASE = 0;
  CUMPRV = r.CUMDS;
}

}  // namespace korw
