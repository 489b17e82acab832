// Section computation, phase MAINC: start of a section, discharge and known water surfaces,
// the trial water surface and its limits, the trial's roughness (composite channel n), the
// left water edge, ice levels, and the geometry of each wetted ground segment (label 9).
#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/conveyance.h"
#include "profile/hydraulics/curvin.h"
#include "profile/hydraulics/encplace.h"
#include "profile/hydraulics/energy.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/phases.h"
#include "profile/hydraulics/splflo.h"

namespace korw {

namespace {

constexpr int kLimits = 10;  // the limits step between labels 5/6 and 7

// Ineffective overbank elevations of the section (X3); 0 when not in force.
void ineffective(const KorwState& st, float& left, float& right) {
  const ENCTRY& e = st.enctry;
  left = right = 0.0f;
  if (e.IEARA == 0 && e.ELLEA <= 0.0f && e.ELREA <= 0.0f) return;
  left = e.ELLEA > 0.0f ? e.ELLEA : st.xsect.XLBEL;
  right = e.ELREA > 0.0f ? e.ELREA : st.xsect.RBEL;
}

// Resets the values one section's computation keeps to itself.
void sectionstart(KorwState& st) {
  SUBWRK& w = st.subwrk;
  w.NRAIS = 0;
  w.KBELOW = 0;
  w.NOTCMP = 0;
  w.NDIVP = 0;
  st.ctlflg.IACPT = 0;
  CRITD& c = st.critd;
  c.IDCFAI = 0;
  c.IDCFIN = 0;
  c.ITYDC = 0;
  c.IDC = 0;
  c.EGCRI = 0.0f;
  st.flowq.QC = 0.0f;
  WSVALS& v = st.wsvals;
  v.TRIAL = 0.0f;
  v.ITRIL = 0;
  v.ICOUNT = 1;
  v.DIFMIN = 10000.0f;
  v.WSDMIN = 0.0f;
  v.EGMAX = 0.0f;
  st.bridge.CORAR = 0.0f;
}

// The water surface every placement trial of the section runs at: the natural one, plus the
// allowed rise for the methods that remove the natural conveyance.
float encstart(const KorwState& st) {
  return st.wsvals.WSELK + (st.encroa.ITYENC >= 4 ? st.encroa.RAISE : 0.0f);
}

// Label 9: area and wetted perimeter of the segment, less the deck or the ice cover.
void segment(KorwState& st) {
  SEGGEO(st);
  hgoto(st, 4, 1);
}

// Every label but the segment's, which the switch asks for once per wetted ground segment.
[[gnu::noinline]] void labels(KorwState& st) {
  JOBCTL& j = st.jobctl;
  TRIALV& t = st.trialv;
  WSVALS& v = st.wsvals;
  CTLFLG& c = st.ctlflg;
  XSECT& x = st.xsect;
  SUBWRK& w = st.subwrk;
  int L = j.IGTOL;
  if (L < 1 || L > 9) L = 1;
  bool wall = false;  // wetted part starts at the left bank (ineffective left overbank)
  for (;;) {
    switch (L) {
      case 1:  // section start
        sectionstart(st);
        if (c.IEBAL == 0 && st.secid.ISECN <= 1) {
          // first section of a profile: the profile's sums start again
          RUNDAT& r = st.rundat;
          r.VOL = r.TWA = r.TIME = r.SUMLEN = r.SUMN = 0.0f;
          st.reachl.CUMPRV = 0.0f;
        }
        w.DATUM = DATUMOF(st);
        if (NEAREQ(t.WSEL, 0.0f, 1.0e-8f)) t.WSEL = w.DATUM + 10.0f;
        w.WSFRST = t.WSEL;
        L = 2;
        break;

      case 2: {  // discharge and known water surfaces of the section
        SPLDIV(st);
        const float Q = st.flowq.Q;
        const RATING& r = st.rating;
        int32_t kind = 0, status = 0;
        if (r.NRCP >= 2) {
          CURVIN(r.QRC.data(), r.ELRC.data(), Q, v.SBWS, r.NRCP, kind, 0, status, st.units,
                 st.unitbl.IPRT);
          t.WSEL = v.SBWS;
        }
        // starting rating curve (JR) of the profile's first section: its first NINT(STRT)
        // pairs, never more than the pairs read
        const int32_t njr =
            std::min(r.NJR, static_cast<int32_t>(std::lround(std::clamp(v.STRT, -100.0f, 100.0f))));
        if (c.IEBAL == 0 && st.secid.ISECN <= 1 && njr >= 2) {
          CURVIN(r.QJR.data(), r.ELJR.data(), Q, v.SBWS, njr, kind, 0, status, st.units,
                 st.unitbl.IPRT);
          t.WSEL = v.SBWS;
          c.ISTRSL = 0;
          v.SLOPE = 0.0f;
        }
        if (c.IEBAL == 0 || st.bridge.IBRID != 0 || hasdeck(st))
          L = 5;
        else
          L = 3;
        break;
      }

      case 3:  // first trial water surface from the previous section
        if (NEAREQ(v.SBWS, 0.0f, 1.0e-6f) && !ENCDUE(st)) {
          if (c.IHVINS == 1) {
            t.WSEL = x.ELMIN + v.PCWSE - x.ELMINP;
            v.ICASE = 1;
          } else {
            t.WSEL = v.PCWSE +
                     v.SAVE * (st.reachl.XLOBL + st.reachl.XLOBR + st.reachl.XLCH) * 0.3333f;
            v.ICASE = 2;
          }
        }
        w.WSFRST = t.WSEL;
        if (v.TRIAL >= 20.0f) {
          hgoto(st, 5, 3);
          return;
        }
        L = 4;
        break;

      case 4:
        if (v.ITRIL >= 20) {
          hgoto(st, 5, 5);
          return;
        }
        L = 5;
        break;

      case 5:  // the trial water surface of this evaluation
        // A known water surface below critical depth is handed back as the critical water
        // surface (ICASE 6); putting the known one back would send it round for ever.
        if (c.NINV == 1 && !NEAREQ(v.WSELK, 0.0f, 1.0e-6f) &&
            !(v.ICASE == 6 && c.ICRIT != 0 && NEAREQ(t.WSEL, v.CRIWS, 1.0e-6f)))
          t.WSEL = v.WSELK;
        if (ENCDUE(st)) {
          // stations still to be placed: every trial of the section starts at one water surface
          if (st.encroa.ITYENC >= 5 && st.enctry.ITRYEG == 1) st.encroa.ENCFPC = 0.05f;
          // a special structure whose ET value has a second digit keeps the set-up's surface
          if (!(st.specbc.ISB != 0 && st.encroa.IETD2 != 0 && st.encroa.ITYENC >= 4))
            t.WSEL = encstart(st);
        }
        htrace(st, "MAINC", 1160, "WSELK,WSEL,ENCFPC", {v.WSELK, t.WSEL, st.encroa.ENCFPC});
        L = kLimits;
        break;

      case 6:  // re-entry after an encroachment trial
        t.WSEL = encstart(st);
        htrace(st, "MAINC", 1200, "WSELK,WSEL,ENCFPC", {v.WSELK, t.WSEL, st.encroa.ENCFPC});
        L = kLimits;
        break;

      case kLimits:  // under critical control the trial stays inside the ground profile
        if (c.ICRIT != 0) {
          if (t.WSEL <= x.ELMIN) {
            ++w.KBELOW;
            t.WSEL = x.ELMIN + static_cast<float>(w.KBELOW);
            v.ICASE = 3;
          }
          if (t.WSEL >= x.ELMAX) {
            if (NEAREQ(t.XWSEL, x.ELMAX - 0.01f, 1.0e-6f) || st.bridge.BLOSS > 0.0f) {
              hgoto(st, 1, 5);
              return;
            }
            t.WSEL = x.ELMAX - 0.01f;
            v.ICASE = 4;
          }
        }
        L = 7;
        break;

      case 7: {
        if (c.ICRIT != 0 && ((c.IDIR != 0 && t.WSEL > v.CRIWS) || (c.IDIR == 0 && t.WSEL < v.CRIWS))) {
          if (c.IEBAL == 0 || c.IACPT != 0) {
            hgoto(st, 5, 6);
            return;
          }
          // step back to the side of critical depth the run computes
          const float d = std::fabs(v.CRIWS - t.WSEL);
          const float lim = std::max(0.5f * (v.CRIWS - w.DATUM), 0.01f);
          const float step = std::clamp(d, 0.01f, lim);
          t.WSEL = c.IDIR == 0 ? v.CRIWS + step : v.CRIWS - step;
          v.ICASE = 5;
        }
        TRLRGH(st);
        if (t.WSEL > x.ELMAX) {
          hgoto(st, 1, 5);
          return;
        }
        float ell = 0.0f, elr = 0.0f;
        ineffective(st, ell, elr);
        w.IEFL = (ell > 0.0f && t.WSEL <= ell) ? 1 : 0;
        w.IEFR = (elr > 0.0f && t.WSEL <= elr) ? 1 : 0;
        const int n = st.secid.NUMST;
        int start = 1;
        wall = false;
        if (w.IEFL != 0 && x.NLCH >= 1) {
          start = x.NLCH;
          wall = x.EL[x.NLCH] < t.WSEL;
        }
        int I = 0;
        if (!wall) {
          for (int i = start + 1; i <= n; ++i) {
            if (w.IEFR != 0 && i > x.NRBEL) break;
            if (x.EL[i] < t.WSEL) {
              I = i;
              break;
            }
          }
        }
        if (!wall && I == 0) {  // nothing wet: raise the trial
          t.WSEL += 1.0f;
          if (++w.NRAIS > 20) {
            htrace(st, "MAINC", 1860, "WSEL,ELMIN,Q,TQ,PTQ,TCONV",
                   {t.WSEL, x.ELMIN, st.flowq.Q, st.flows.TQ, st.flows.PTQ, st.flows.TCONV});
            hgoto(st, 1, 1);
            return;
          }
          L = 7;
          break;
        }
        CLRSUM(st);
        if (st.flowq.Q <= 0.0f) {
          if (st.prtctl.LPRNT >= 0) {
            hpage(st, 1, 5);
            hwrite(st, "(A)", {" 3805 Q=0"});
          }
          hgoto(st, 1, 1);
          return;
        }
        w.IPT = wall ? x.NLCH : I;
        L = 8;
        break;
      }

      case 8: {  // ice levels and the left water edge of a wetted part
        if (hasice(st)) {
          const ICEDAT& ic = st.icedat;
          w.ICEBL = ic.ZITL > 0.0f ? t.WSEL - ic.SPGR * ic.ZITL : kNoDeck;
          w.ICEBC = ic.ZITCH > 0.0f ? t.WSEL - ic.SPGR * ic.ZITCH : kNoDeck;
          w.ICEBR = ic.ZITR > 0.0f ? t.WSEL - ic.SPGR * ic.ZITR : kNoDeck;
        } else {
          w.ICEBL = w.ICEBC = w.ICEBR = kNoDeck;
        }
        const int i = w.IPT;
        w.IFIN = 0;
        NEWPRT(st);
        if (wall && w.NDIVP == 0) {
          // the wetted section starts at the left bank point, under water
          wall = false;
          w.XST = x.STA[i];
          w.XEL = x.EL[i];
          w.SSTA = w.XST;
          ++w.NDIVP;
          const int k = i + 1;
          if (k > st.secid.NUMST) {
            hgoto(st, 1, 3);
            return;
          }
          if (x.EL[k] < t.WSEL - 1.0e-6f) {
            w.IPT = k;
            w.ST = x.STA[k];
            w.ELEV = x.EL[k];
            L = 9;
          } else if (x.EL[k] > t.WSEL + 1.0e-6f) {
            hgoto(st, 4, 2);
            return;
          } else {
            hgoto(st, 4, 3);
            return;
          }
          break;
        }
        // water edge on the ground segment from point i-1 (above) to point i (below)
        const float s0 = x.STA[i - 1], e0 = x.EL[i - 1], s1 = x.STA[i], e1 = x.EL[i];
        if (NEAREQ(e0, t.WSEL, 1.0e-6f) || e0 <= e1) {
          w.XST = s0;
        } else {
          w.XST = s0 + (e0 - t.WSEL) / (e0 - e1) * (s1 - s0);
        }
        w.XEL = t.WSEL;
        if (w.NDIVP == 0) w.SSTA = w.XST;
        ++w.NDIVP;
        w.ST = s1;
        w.ELEV = e1;
        L = 9;
        break;
      }

      case 9:
        segment(st);
        return;

      default:
        L = 1;
        break;
    }
  }
}

}  // namespace

void MAINC(KorwState& st) {
  if (st.prtctl.KTRACE != 0) htracephase(st, "(2X,'KWMC BEG - IGTOS, IGTOL, IEND',1X,3I5)");
  if (st.jobctl.IGTOL == 9)
    segment(st);
  else
    labels(st);
}

}  // namespace korw
