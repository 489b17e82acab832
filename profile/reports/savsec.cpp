// Results store of a finished section: the 86-value results record on TAPE95 and the
// archive unit, the natural-profile table, and the console line.
#include "profile/reports/savsec.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

constexpr float kNone = 1000000.0f;   // deck elevations above this mean "no deck"
constexpr float kMarkX2 = 0.001f;     // CLASS mark of the sections around a special structure
constexpr int kClass = 49;            // variable code of CLASS

float criwsval(const KorwState& st) {
  if (st.ctlflg.ICRIT != 0) return st.wsvals.CRIWS;
  return st.ctlflg.IDIR != 0 ? 999999.0f : 0.0f;
}

// Sections from one downstream to two upstream of a special structure (an X2 record with a
// positive third field) carry the mark 0.001 on their flow class. The structures come from
// the list the job reader makes before anything is computed, so the mark does not depend on
// the structure section itself being computed. Computing upstream (subcritical) the section
// numbers rise upstream; computing downstream (supercritical) they fall.
bool near_structure(const KorwState& st, int32_t seq) {
  const int32_t before = st.ctlflg.IDIR == 0 ? 1 : 2;  // in computation order
  const int32_t after = 3 - before;
  const int32_t n = std::clamp(st.rundat.NSPS, 0, 100);
  for (int32_t k = 1; k <= n; ++k) {
    const auto p = static_cast<int32_t>(st.rundat.SPS[k]);
    if (seq >= p - before && seq <= p + after) return true;
  }
  return false;
}

void writerec(KorwState& st, const Arr1<float, kNvar>& v) {
  st.units.write_values(st.rundat.IU95, {}, std::span<const float>(&v[1], kNvar));
}

}  // namespace

void SAVFIL(KorwState& st, float Q, float S, float OLOSS, float CUMPRV, float STRTDS,
            float CUMLEN, bool RMILSW, Arr1<float, kNvar>& v) {
  const TRIALV& t = st.trialv;
  const FLOWS& f = st.flows;
  const AREAS& a = st.areas;
  const XSECT& x = st.xsect;
  const SUBWRK& w = st.subwrk;
  const REACHL& r = st.reachl;
  const float g = st.phycon.G;
  const bool metric = st.phycon.METRIC > 0;
  v.fill(0.0f);
  v[1] = t.CWSEL;
  v[2] = criwsval(st);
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
  // bed slope from the previous section; none for the first section or a negative number
  if (st.ctlflg.IEBAL != 0 && st.secid.SECNO >= 0.0f)
    v[33] = (x.ELMIN - x.ELMINP) * 1000.0f / (r.XLCH <= 0.0f ? 1.0f : r.XLCH);
  v[34] = f.TQ;
  v[35] = f.QLOBP;
  v[36] = st.encroa.PERENC;
  v[37] = st.rundat.TWA;
  v[38] = st.secid.SECNO;
  v[39] = r.CUMDS - CUMPRV;
  v[40] = st.bridge.ELTRD > kNone ? 0.0f : st.bridge.ELTRD;
  v[41] = st.bridge.ELLC > kNone ? 0.0f : st.bridge.ELLC;
  v[42] = x.ELMIN;
  v[43] = Q;
  v[44] = st.wsvals.EGPRS;
  v[45] = st.wsvals.EGLWC;
  v[46] = st.specbc.QWEIR;
  v[47] = st.bridge.QPR;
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
  v[64] = st.citab.VEXR;
  v[65] = st.citab.VEXT;
  for (int k = 1; k <= 13; ++k) v[69 + k] = st.icedat.IRES[k];
  float cum = st.ctlflg.IDIR == 0 ? STRTDS + r.CUMDS : STRTDS + CUMLEN - r.CUMDS;
  if (RMILSW) cum /= metric ? 1000.0f : 5280.0f;
  v[66] = cum;
  // channel shear, Froude number and stream power from the mean depth of the wetted channel
  const float wl = std::max(w.SSTA, x.STCHL), wr = std::min(w.ENDST, x.STCHR);
  const float D = (wr - wl) > 0.0f ? a.ACH / (wr - wl) : 0.0f;
  const float gamma = metric ? g * 1000.0f : 62.4f;
  v[67] = gamma * S * D;
  v[68] = D > 0.0f && g > 0.0f ? f.VCH / std::sqrt(g * D) : 0.0f;
  v[69] = v[67] * f.VCH;
  v[83] = st.specbc.EGOC;
  v[84] = st.specbc.EGIC;
  v[85] = st.specbc.H4;
  v[86] = st.specbc.QCULV;
}

void SAVSEC(KorwState& st, float Q, float S, float OLOSS, int32_t ISPLIT, float& CUMPRV,
            float STRTDS, float CUMLEN, bool RMILSW) {
  RESBUF& rb = st.resbuf;
  st.areas.PACHS = st.areas.ACH;
  Arr1<float, kNvar> v{};
  SAVFIL(st, Q, S, OLOSS, CUMPRV, STRTDS, CUMLEN, RMILSW, v);

  const int32_t seq = st.secid.ISECN;
  const int32_t prof = st.jobctl.JQCON;
  if (near_structure(st, seq)) v[kClass] += kMarkX2;

  // natural-profile table of 800 sections; the first one beyond them is reported
  const int32_t lim = std::min(rb.NOXEC, kMaxSecs);
  if (seq == lim + 1 && st.prtctl.LPRNT >= 0) {
    PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, 1, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
    st.units.writev(st.unitbl.IPRT, "(2X,' 3649 NUMBER SECTIONS EXCEED LIMIT')");
  }
  const bool store = prof <= 1 || ISPLIT != -1 || st.secid.SECNO < 0.0f;
  if (store && seq >= 1 && seq <= lim) {
    rb.RES[1][seq] = st.secid.SECNO;
    rb.RES[2][seq] = st.trialv.CWSEL;
    rb.RES[3][seq] = st.flows.TQ;
    rb.RES[4][seq] = st.trialv.EG;
  }

  if (ISPLIT == 1 || ISPLIT == -1) {
    writerec(st, v);
    if (st.unitbl.IARCH > 0) {
      kor::Items it;
      for (int k = 1; k <= kNvar; ++k) it.add(kor::Item(v[k]));
      st.units.write(st.unitbl.IARCH, "(6F13.4)", it);
    }
    st.units.writev(kor::kConsole, "('        CWSEL for cross section ',F10.3,' is ',F8.2)",
                    st.secid.SECNO, st.trialv.CWSEL);
  }
  st.secid.CASE = 0;
  CUMPRV = st.reachl.CUMDS;
}

}  // namespace korw
