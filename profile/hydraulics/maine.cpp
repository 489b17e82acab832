// Section computation, phase MAINE: special structures, the energy balance of the trial,
// convergence and the next trial, the critical-depth search, interpolated sections, warnings
// and the end of the section.
#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/bweir.h"
#include "profile/hydraulics/cweir.h"
#include "profile/hydraulics/dc.h"
#include "profile/hydraulics/encplace.h"
#include "profile/hydraulics/enctrial.h"
#include "profile/hydraulics/energy.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/icethk.h"
#include "profile/hydraulics/phases.h"
#include "profile/hydraulics/slara.h"
#include "profile/reports/flodis.h"
#include "profile/reports/plotxs.h"
#include "profile/reports/prbrdg.h"
#include "profile/reports/prnote.h"
#include "profile/reports/savsec.h"

namespace korw {

namespace {

constexpr int kConverged = 20;  // converged trial: the tests after convergence
constexpr int kTest = 21;       // convergence test of a balanced trial
constexpr int kEnd = 22;        // end of the section

void trialline(KorwState& st) {
  if (st.prtctl.KTRACE == 0) return;
  const TRIALV& t = st.trialv;
  const WSVALS& v = st.wsvals;
  const XSECT& x = st.xsect;
  hwrite(st,
         "(' TRIAL   WSEL    CWSEL    DIFF     ELMIN   ELMAX','   LBEL    RBEL   CRITWS   "
         "TELMX ICASE   EG      HV','          XLOSS     HL     ACH')",
         {});
  hwrite(st, "(F6.2,3F9.3,6F8.2,I6,4F8.3,F8.1,/,2F8.2)",
         {v.TRIAL, t.WSEL, t.CWSEL, v.DIFF, x.ELMIN, x.ELMAX, x.XLBEL, x.RBEL, v.CRIWS, x.TELMX,
          v.ICASE, t.EG, st.vheads.HV, v.XLOSS, v.HL, st.areas.ACH, v.WSDMIN, v.DIFMIN});
}

// Dispatch on the return code of a special bridge or culvert.
int structret(KorwState& st) {
  const int32_t code = st.ctlflg.IEND;
  // Finished from its energy: tested for convergence, unless the trial is to be taken as it
  // stands (critical or best trial), which a structure would otherwise send round for ever.
  if (code == 3140) return st.ctlflg.IACPT != 0 ? kConverged : kTest;
  if (code < 3140) {
    hgoto(st, 3, 5);
    return 0;
  }
  if (code <= 3155) return kConverged;
  hgoto(st, 1, 1);
  return 0;
}

// The trial is taken as it stands (first section, critical or best trial).
void accept(KorwState& st) {
  TRIALV& t = st.trialv;
  st.vheads.HVP = st.vheads.HV;
  st.wsvals.HL = 0.0f;
  st.wsvals.XLOSS = 0.0f;
  t.XEG = st.vheads.HV + t.WSEL;
  t.CWSEL = t.WSEL;
  t.EG = t.XEG;
  st.wsvals.DIFF = 0.0f;
}

void endofsection(KorwState& st) {
  ICETHK(st);
  if (st.prtctl.LPRNT >= 0) PRBRDG(st, st.ctlflg.NEGCOF != 0);
  st.topwid.TOPW = st.topwid.TWLOB + st.topwid.TWCH + st.topwid.TWROB;
  float OLOSS = 0.0f;
  PRNOTE(st, OLOSS, st.flowq.Q, st.flowq.S, st.bridge.CORAR, st.topwid.TOPW, st.secid.SECNO);
  PLOTXS(st);
  const INTCTL& ic = st.intctl;
  const bool interpolated = ic.KINT >= 1 && ic.KINT <= ic.NINT;
  const int32_t sp = st.prfctl.ISPLIT;
  if (!interpolated)
    SAVSEC(st, st.flowq.Q, st.flowq.S, OLOSS, sp, st.reachl.CUMPRV, st.jobctl.STRTDS,
           st.jobctl.CUMLEN, st.jobctl.RMILSW);
  else
    st.secid.CASE = ic.CASESV;  // an interpolated section's notes stay off the given section
  if ((st.flodat.IFLOD != 0 || st.ctlflg.IFLOW1 != 0) && (sp == 1 || sp == -1))
    FLODIS(st, st.secid.SECNO, st.trialv.CWSEL, st.subwrk.SSTA, st.xsect.STCHR, st.flows.QCH,
           st.areas.ACH, st.flows.VCH, st.secid.NUMST, st.flowq.Q, st.flows.TQ, st.xsect.NLCH,
           st.xsect.NRBEL);
  HANDOV(st);
  hgoto(st, 2, 2);
}

// Target trials of an encroachment profile are running; interpolated sections take the
// stations of the section they stand before and run no trials.
bool targets(const KorwState& st) {
  const INTCTL& ic = st.intctl;
  return st.enctry.ITRYEG > 0 && st.encroa.ITYENC >= 5 && st.jobctl.JQCON > 1 &&
         !(ic.KINT >= 1 && ic.KINT <= ic.NINT);
}

}  // namespace

void MAINE(KorwState& st) {
  JOBCTL& j = st.jobctl;
  TRIALV& t = st.trialv;
  WSVALS& v = st.wsvals;
  CTLFLG& c = st.ctlflg;
  CRITD& cd = st.critd;
  const XSECT& x = st.xsect;
  if (st.prtctl.KTRACE != 0) htracephase(st, "(2X,'KWME BEG - IGTOS, IGTOL, IEND',1X,3I5)");
  int L = j.IGTOL;
  if (L < 1 || L > 7) L = 1;
  for (;;) {
    switch (L) {
      case 1:  // special bridge
        if (!NEAREQ(v.EGPRS, 0.0f, 1.0e-6f) && c.IEBAL <= 0) {
          L = 2;
          break;
        }
        BWEIR(st, c.NEGCOF != 0);
        L = structret(st);
        if (L == 0) return;
        break;

      case 7:  // special culvert
        if (c.IEBAL == 0 && st.specbc.ISC == 10 && st.bridge.IBRID == 2) {
          L = 2;
          break;
        }
        CWEIR(st, c.NEGCOF != 0);
        L = structret(st);
        if (L == 0) return;
        break;

      case 2:  // energy balance of the trial
        if (ENCDUE(st)) {
          // This trial only measured the natural section; the run again at the same water
          // surface places the encroachment stations. A second such trial found none.
          if (v.TRIAL >= 1.0f) {
            if (st.prtctl.LPRNT >= -1) {
              hpage(st, 1, 5);
              hwrite(st, "(' 2805 NO ENCROACHMENT STATIONS FOUND AT SECNO=',F10.3)",
                     {st.secid.SECNO});
            }
            c.IEND = 1;
            hgoto(st, 1, 1);
            return;
          }
          v.TRIAL += 1.0f;
          hgoto(st, 3, 5);
          return;
        }
        if (cd.ICREQ == 1 && c.ICRIT == 0 && cd.IDCFAI == 0) {
          L = 3;
          break;
        }
        if (c.IEBAL == 0 || c.IACPT != 0) {
          accept(st);
          L = kConverged;
          break;
        }
        if (!EBAL(st)) {
          hgoto(st, 3, 2);
          return;
        }
        L = kTest;
        break;

      case kTest: {  // convergence, else the next trial
        v.DIFF = t.CWSEL - t.WSEL;
        if (!NEAREQ(v.SBWS, 0.0f, 1.0e-6f)) {
          t.CWSEL = t.WSEL;
          t.EG = t.CWSEL + st.vheads.HV;
          L = kConverged;
          break;
        }
        if (c.NINV != 0 && !NEAREQ(v.WSELK, 0.0f, 1.0e-6f)) {
          L = kConverged;
          break;
        }
        if (std::fabs(v.DIFF) <= 0.01f) {
          L = kConverged;
          break;
        }
        if (v.TRIAL + 0.01f >= 20.0f) {
          L = 5;
          break;
        }
        v.TRIAL += 1.0f;
        if (v.TRIAL < 1.5f) v.DIFMIN = 10000.0f;
        if (std::fabs(v.DIFF) < v.DIFMIN) {
          v.DIFMIN = std::fabs(v.DIFF);
          v.WSDMIN = t.WSEL;
        }
        v.EGMAX = std::max(v.EGMAX, t.EG);
        ++v.ITRIL;
        trialline(st);
        NXTRL(st);
        hgoto(st, 3, 5);
        return;
      }

      case 5:  // 20 trials without convergence
        if (c.ICRIT == 0 || v.TRIAL - 0.01f > 20.0f || v.EGMAX > cd.EGCRI) {
          if (c.ICRIT != 0 && t.WSEL > x.ELMAX - 0.02f) {
            hgoto(st, 1, 5);
            return;
          }
          if (c.ICRIT == 0 && st.bridge.IBRID == 0 && !hasdeck(st) && cd.IDCFAI == 0) {
            L = 4;
            break;
          }
          t.WSEL = v.WSDMIN;
        } else {
          t.WSEL = v.CRIWS;
        }
        v.ICASE = 6;
        c.IACPT = 1;
        c.ISLPA = 10;
        hgoto(st, 3, 5);
        return;

      case 3: {  // critical depth
        DC(st);
        const int32_t code = c.IEND;
        if (code == kDcEval) {
          hgoto(st, 3, 5);
          return;
        }
        if (code == kDcHigh) {
          hgoto(st, 1, 5);
          return;
        }
        if (code == kDcNotFound) {
          // no critical water surface: the section goes on with its best trial
          cd.IDCFAI = 1;
          cd.ICREQ = 0;
          c.ICRIT = 0;
          v.CRIWS = c.IDIR != 0 ? 999999.0f : 0.0f;
          t.WSEL = (v.DIFMIN < 10000.0f && !NEAREQ(v.WSDMIN, 0.0f, 1.0e-6f)) ? v.WSDMIN : st.subwrk.WSFRST;
          v.ICASE = 6;
          hgoto(st, 3, 5);
          return;
        }
        // found
        st.topwid.TWLOB += 0.001f;
        st.topwid.TWCH += 0.001f;
        st.topwid.TWROB += 0.001f;
        cd.ITYDC = 0;
        st.flowq.QC = st.flowq.Q;
        c.IEND = kSlaCrit;
        SLARA(st);
        if (c.IEND == kSlaEval) {
          if (v.ICASE == 16) v.EGMAX = 0.0f;  // trials start again from the first one
          hgoto(st, 3, 4);
          return;
        }
        if (c.IEND == kSlaDone) {
          hgoto(st, 4, 4);
          return;
        }
        L = 6;
        break;
      }

      case 6:
        t.WSEL = v.CRIWS;
        v.ICASE = 6;
        hgoto(st, 3, 5);
        return;

      case 4:  // critical-depth restart
        c.ICRIT = 0;
        cd.ICREQ = 1;
        cd.ITYDC = 0;
        cd.IDC = 0;
        cd.IDCFIN = 0;
        v.CRIWS = 0.0f;
        cd.DCSTP = 0.001f;
        v.XKWSE = t.WSEL;
        // The trials so far were made without the critical limit: they neither count
        // towards the 20 nor stand as best trial or largest energy once critical is known.
        v.TRIAL = 0.0f;
        v.ITRIL = 0;
        v.DIFMIN = 10000.0f;
        v.WSDMIN = 0.0f;
        v.EGMAX = 0.0f;
        hgoto(st, 3, 2);
        return;

      case kConverged: {
        htrace(st, "MAINE", 1300, "WSEL,CWSEL,EG,HV,XLOSS,HL",
               {t.WSEL, t.CWSEL, t.EG, st.vheads.HV, v.XLOSS, v.HL});
        if (targets(st)) {
          if (ENCTRL(st)) return;
          if (c.IEND == 1) return;
        }
        const int32_t n = INTTST(st);
        if (n > 0) {
          REACHL& r = st.reachl;
          const float d = static_cast<float>(n + 1);
          r.XLOBL /= d;
          r.XLOBR /= d;
          r.XLCH /= d;
          st.intctl.NINT = n;
          st.intctl.KINT = 0;
          st.intctl.CASESV = st.secid.CASE;
          hgoto(st, 2, 3);
          return;
        }
        if (cd.ICREQ == 0 && c.ICRIT == 0 && cd.IDCFAI == 0) {
          const float A = st.areas.ALOB + st.areas.ACH + st.areas.AROB;
          const float T = st.topwid.TWLOB + st.topwid.TWCH + st.topwid.TWROB;
          if (T > 0.0f && st.vheads.HV > 0.47f * A / T) {
            L = 4;
            break;
          }
        }
        L = kEnd;
        break;
      }

      case kEnd:
        WARNS(st);
        ACCUM(st);
        endofsection(st);
        return;

      default:
        L = 1;
        break;
    }
  }
}

}  // namespace korw
