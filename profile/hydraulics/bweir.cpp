// Special bridge: how the flow passes the bridge (low flow, pressure flow, weir flow over the
// road) and the energy upstream of it.
#include "profile/hydraulics/bweir.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/roadweir.h"

namespace korw {

namespace {

// Decides how the flow gets past the bridge and finds the energy EG beyond it, as a loop over the
// values of Step. kDecide chooses from the low-flow energy EGLWC; when the road is overtopped,
// kSetup and kTrial seek the EG at which opening and road together carry Q, and kConv and kWsel
// may start the trials again with another kind of flow under the bridge. It builds on the WSEL,
// ALPHP, D3 and ELCH that BLFLO sets. Each return leaves a code in IEND for the caller.
constexpr int32_t kNoteQSearch = 1024;  // low-flow discharge search failed (6400)
constexpr int32_t kNoteEgTrial = 2048;  // energy trial not converged (6790)
constexpr int kMaxEval = 200;           // energy evaluations of one call

enum Step { kDecide, kLowFlow, kPressure, kConfirmed, kWeirLow, kSetup, kTrial, kConv, kWsel,
            kWeirAndLow, kFinish };

void note(KorwState& st, int32_t lines, std::string_view fmt, const kor::Items& it) {
  if (st.prtctl.LPRNT < 0) return;
  hpage(st, lines, 6);
  hwrite(st, fmt, it);
}

}  // namespace

void BWEIR(KorwState& st, bool NEGCOF) {
  WSVALS& v = st.wsvals;
  TRIALV& t = st.trialv;
  BRIDGE& br = st.bridge;
  SPECBC& sb = st.specbc;
  const XSECT& x = st.xsect;
  CTLFLG& c = st.ctlflg;
  const float TW = v.PCWSE, Q = st.flowq.Q, g = st.phycon.G, HV = st.vheads.HV;
  const float HVP = st.vheads.HVP, XEG = t.XEG;
  const int32_t IDIR = c.IDIR;
  float& EG = t.EG;
  float& WSEL = t.WSEL;
  // Kind of flow under the bridge during the trials: 0 and -20 use the orifice formula, 10 and -10
  // the low-flow search. -20 marks a comparison run while a weir and low-flow solution is saved,
  // -10 a road below the low chord.
  int32_t ORIF = 0;
  // 2. the section is already decided: finished from EG
  if (!NEAREQ(v.EGPRS, 0.0f, 1.0e-6f)) {
    t.CWSEL = EG - HV;
    v.XLOSS = EG - XEG;
    v.HL = v.XLOSS;
    c.IEND = 3140;
    return;
  }
  // 3. energy of the low-flow solution
  v.EGLWC = WSEL + HV;
  if (IDIR <= 0 && v.EGLWC < XEG) {
    v.EGLWC = XEG;
    WSEL = XEG - HVP;
  }
  if (WSEL > br.ELTRD) v.EGLWC = WSEL + HVP;
  // Cleared once pressure flow is turned down, so that kDecide cannot send the same energy to
  // kPressure again.
  bool armed = true;
  float top = x.EL[std::min(2, std::max(st.secid.NUMST, 1))];
  for (int i = 2; i < st.secid.NUMST; ++i) top = std::max(top, x.EL[i]);
  // Energy needed to press q through the opening: q 1000, BAREA 100, XKOR 1.5 and g 32.2 give 1.5
  // * 100 / 64.4 = 2.33 above TW.
  auto orifice = [&](float q) { return TW + sb.XKOR * (q / sb.BAREA) * (q / sb.BAREA) / (2.0f * g); };
  auto msg6110 = [&]() {
    note(st, 1, "(' 6110 EGLWC OF ',F8.2,' LESS THAN XEG OF ',F8.2)", {EG, XEG});
  };
  // energy trials of the weir solutions
  float pEG = 0.0f, pQT = 0.0f, best = 0.0f, QT = 0.0f;
  float USWEL = 0.0f, USV = 0.0f;
  float savEG = 0.0f, savQPR = 0.0f, savQW = 0.0f;
  int neval = 0;
  bool skip13 = false;
  Step s = kDecide;
  for (;;) {
    switch (s) {
      case kDecide:  // 4
        if (v.EGLWC > br.ELLC && armed) {
          s = kPressure;
          break;
        }
        armed = false;
        if (v.EGLWC > br.ELTRD && sb.BWP > 0.0f) {
          s = kWeirLow;
          break;
        }
        if (sb.BWP > 0.0f) {
          s = kLowFlow;
          break;
        }
        if (st.prtctl.LPRNT >= 0) {
          hpage(st, 4, 6);
          hwrite(st, "(/,A,/,/,' EGPRS= ',F10.3,'  EGLWC= ',F10.3,'  ELLC= ',F10.3,'  PCWSE= ',"
                     "F10.3,'  ELTRD= ',F10.3)",
                 {" 6070,LOW FLOW BY NORMAL BRIDGE", v.EGPRS, v.EGLWC, br.ELLC, TW, br.ELTRD});
        }
        br.CLASS = 59.0f;
        br.IBRID = 0;
        c.IEND = 2150;
        return;

      case kLowFlow:  // 5
        t.CWSEL = WSEL;
        EG = v.EGLWC;
        if (IDIR <= 0) {
          if (EG + 0.01f < XEG) {
            msg6110();
            EG = XEG;
          }
          v.XLOSS = EG - XEG;
        } else if (EG > XEG) {
          msg6110();
          EG = XEG;
          v.XLOSS = 0.0f;
        } else {
          v.XLOSS = XEG - EG;
        }
        v.HL = v.XLOSS;
        c.IEND = 3155;
        return;

      case kPressure: {  // 6
        v.EGPRS = orifice(Q);
        // Zero is the mark for no pressure solution, so a computed zero is moved just outside the
        // tolerance used on entry.
        if (v.EGPRS == 0.0f) v.EGPRS = 1.0e-5f;
        bool depth = true;
        if (br.ELTRD < br.ELLC)
          ORIF = -10;
        else if (v.EGPRS > v.EGLWC)
          depth = false;
        if (depth) {
          // With ELMIN 90 and ELLC 100 the limit is 105. A lower EGLWC goes back to kDecide as low
          // flow although it is above the low chord.
          if (v.EGLWC > x.ELMIN + 1.5f * (br.ELLC - x.ELMIN)) {
            note(st, 1, "('  PRESS FLOW BECAUSE EGLWC OF ',F10.2,'  EXCEEDS 1.5 DEPTH')", {v.EGLWC});
          } else {
            armed = false;
            s = kDecide;
            break;
          }
        }
        s = kConfirmed;
        break;
      }

      case kConfirmed:  // 7
        if (IDIR > 0) note(st, 1, "(A)", {" 6180 SUPERCRITICAL FLOW, PRESSURE FLOW"});
        if (v.EGPRS > br.ELTRD) {
          br.CLASS = 30.0f;
          ORIF = 0;
          s = kSetup;
          break;
        }
        WSEL = v.EGPRS;
        br.CLASS = 10.0f;
        EG = v.EGPRS;
        br.QPR = Q;
        if (EG < XEG) {
          msg6110();
          EG = XEG;
        }
        c.IEND = 2150;
        return;

      case kWeirLow:  // 8
        if (ORIF >= 0) {
          ORIF = 10;
          br.CLASS = 11.0f;
          br.NQSRCH = 1;
        }
        s = kSetup;
        break;

      case kSetup: {  // 9
        if (st.critd.ICREQ > 0) {
          c.ICRIT = 0;
          v.CRIWS = 0.0f;
        }
        const float X = std::max(br.ELTRD, TW);
        // Starts midway between the pressure energy and the higher of road and tailwater, but not
        // below XEG: EGPRS 106, ELTRD 104 and TW 102 give 105.
        EG = std::max(0.5f * (v.EGPRS + X), XEG);
        v.ICOUNT = 0;
        htrace(st, "BWEIR", 1430, "ELTRD,ELLC,EGPRS,PCWSE,EGLWC,ORIF,CLASS",
               {br.ELTRD, br.ELLC, v.EGPRS, TW, v.EGLWC, static_cast<float>(ORIF), br.CLASS});
        if (EG > top) EG = top + 50.0f;
        s = kTrial;
        break;
      }

      case kTrial: {  // 10 to 12
        // ICOUNT starts over at each kSetup and the dry-road retries do not add to it, so neval is
        // what bounds the whole call.
        if (++neval > kMaxEval) {
          // no end to the trials: the last one stands, as after 20 trials
          skip13 = true;
          v.ICOUNT = 20;
        }
        if (!skip13) {
          const float HT = std::max(EG - TW, 0.001f);
          if (ORIF == 10 || ORIF == -10) {
            // flow under the bridge by the low-flow discharge search
            ++br.NQSRCH;
            const float A = st.areas.PACH;
            float DSQ = br.PVCH * A, lo = -1.0f, hi = -1.0f;
            bool ok = A > 0.0f && br.D3 > 0.0f;
            const float al = br.ALPHP;
            // Looks for the DSQ that reproduces itself: DSQ gives the pier loss H3, H3 the surface
            // USWEL, and the energy left between USWEL and EG the velocity and with it QPR.
            for (int ITRY = 0; ok;) {
              const float CVH = (DSQ / A) * (DSQ / A) / (2.0f * g);
              v.H3 = 2.0f * sb.XK * (sb.XK + 10.0f * CVH / br.D3 - 0.6f) *
                     (al + 15.0f * std::pow(al, 4.0f)) * CVH;
              USWEL = v.H3 + TW;
              const float USD = USWEL - sb.ELCH;
              float USVH = EG - USWEL;
              if (USVH <= 0.0f) USVH = 1.0e-7f;
              USV = std::sqrt(2.0f * g * USVH);
              const float USCHA = (sb.BWC - sb.BWP) * USD + sb.SS * USD * USD;
              // The product stands first in max so that a NaN comes through and is caught by the
              // test below.
              br.QPR = std::max(USCHA * USV, 0.0f);
              htrace(st, "BWEIR", 1550, "ITRY,DSQ,QPR,USCHA,USV,USVH,USD,USWEL,EG,CVHD",
                     {static_cast<float>(ITRY), DSQ, br.QPR, USCHA, USV, USVH, USD, USWEL, EG, CVH});
              if (!std::isfinite(br.QPR)) {
                ok = false;
                break;
              }
              if (DSQ == br.QPR || std::fabs(DSQ - br.QPR) < 0.01f * DSQ) break;
              if (++ITRY >= 50) {
                ok = false;
                break;
              }
              // Until both ends are known QPR is the next guess; after that the bracket is halved.
              // DSQ 1000 giving 800 sets hi, then 800 giving 900 sets lo, and the next try is 900.
              if (br.QPR < DSQ) hi = DSQ;
              if (br.QPR > DSQ) lo = DSQ;
              DSQ = (lo < 0.0f || hi < 0.0f) ? br.QPR : 0.5f * (lo + hi);
            }
            if (!ok) {
              note(st, 1, "(A)", {" 6400 TRIAL AND ERROR FOR CHANNEL Q FAILED"});
              st.secid.CASE |= kNoteQSearch;
              if (!std::isfinite(br.QPR)) br.QPR = 0.0f;
              // NQSRCH counts searches, good or failed. A failure among the first five sets a new
              // EG above the road and goes on; a later one ends the call.
              if (br.NQSRCH > 5) {
                c.IEND = 3785;
                return;
              }
              EG = br.ELTRD + static_cast<float>(br.NQSRCH);
            }
          } else {
            br.QPR = std::sqrt(HT / sb.XKOR) * std::sqrt(2.0f * g) * sb.BAREA;
          }
          // 11. flow over the road
          const RoadFlow rf = ROADWR(st, EG, TW, sb.COFQ, sb.RDLEN, NEGCOF,
                                     {"BWEIR", v.ICOUNT, br.QPR, Q});
          // A dry road means EG is too low for weir flow, so it is lifted and the break repeats
          // kTrial.
          if (rf.state == kRoadDryLevel) {
            EG = br.ELTRD + 0.01f;
            break;
          }
          if (rf.state == kRoadDryAbove) {
            EG = br.ELTRD + 1.0f;
            break;
          }
          if (rf.state == kRoadDryBelow) {
            EG = br.ELTRD + 1.0f;
            br.ELTRD = rf.RDMIN;
            note(st, 1, "(A,A)",
                 {" **ERROR** ELTRD .LT. MIN ROAD ELEV, ELTRD SET", " EQUAL TO MIN ROAD ELEV"});
            if (br.CLASS > 25.0f) {
              s = kConfirmed;
            } else {
              armed = false;
              s = kDecide;
            }
            break;
          }
          sb.QWEIR = rf.QWEIR;
          sb.WEIRLN = rf.WEIRLN;
          // 12. next energy
          QT = sb.QWEIR + br.QPR;
          if (std::fabs(QT - Q) <= 0.01f * Q) {
            s = kConv;
            break;
          }
          const float tried = EG;
          if (v.ICOUNT == 0) {
            pEG = EG;
            pQT = QT;
            EG += 1.0f;
            v.ICOUNT = 1;
          } else if (v.ICOUNT == 1 || std::fabs(QT - Q) < best) {
            best = std::fabs(QT - Q);
            ++v.ICOUNT;
            // Secant on the total flow: 800 at EG 105 and 1000 at 106 with Q 1100 give -1 * 100 /
            // -200 = 0.5, so 106.5. Equal flows give no slope, and EG then goes up by 1.
            const float step = (pEG - EG) * (Q - QT) / (pQT - QT);
            EG = std::isfinite(step) && pQT != QT ? EG + step : EG + 1.0f;
            pEG = tried;
            pQT = QT;
            if (EG > top + 50.0f) EG = tried + 1.0f;
          } else {
            ++v.ICOUNT;
            // A trial no better than the best so far is drawn back toward pEG, which stays as it
            // was: 107 with pEG 105 becomes 106.4.
            EG = 0.7f * EG + 0.3f * pEG;
          }
          if (v.ICOUNT < 20) {
            if (EG < TW) EG = TW + 0.001f;
            break;
          }
        }
        if (st.prtctl.LPRNT >= 0) {
          hpage(st, 3, 6);
          hwrite(st, "(A,A,/,' FINAL QWEIR + QPR = ',F10.0,' DOES NOT EQUAL ACTUAL Q = ',F10.0,/)",
                 {" 6790 POSSIBLE INVALID SOLUTION 20 TRIALS", " OF EG NOT ENOUGH", QT, Q});
        }
        st.secid.CASE |= kNoteEgTrial;
        s = kWsel;
        break;
      }

      case kConv: {  // 13
        const float X = x.ELMIN + 1.5f * (br.ELLC - x.ELMIN);
        htrace(st, "BWEIR", 2020, "X,EG,ORIF", {X, EG, static_cast<float>(ORIF)});
        s = kWsel;
        if (ORIF == -20) {
          // The higher energy governs: a saved weir and low-flow solution above this one is put
          // back, otherwise pressure and weir flow stands.
          if (EG < savEG) {
            v.EGPRS = EG == 0.0f ? 1.0e-5f : EG;
            EG = savEG;
            br.QPR = savQPR;
            sb.QWEIR = savQW;
            s = kWeirAndLow;
          } else {
            br.CLASS = 30.0f;
            ORIF = 0;
            v.EGPRS = EG == 0.0f ? 1.0e-5f : EG;
            v.EGLWC = savEG;
          }
        } else if ((ORIF == 10 || ORIF == -10) && EG > X) {
          // Above 1.5 times the opening depth low flow is no longer accepted, and the trials start
          // over with the orifice formula.
          br.CLASS = 30.0f;
          ORIF = 0;
          s = kSetup;
        }
        break;
      }

      case kWsel:  // 14
        WSEL = EG;
        if (ORIF == 0 || ORIF == -20) {
          s = kFinish;
          break;
        }
        s = kWeirAndLow;
        // When EG reaches the low chord and the orifice needs at least as much energy for the same
        // QPR, pressure flow may govern. The solution is saved and the trials are run again for
        // comparison.
        if (EG >= br.ELLC && orifice(br.QPR) >= EG) {
          savQPR = br.QPR;
          savQW = sb.QWEIR;
          savEG = EG;
          ORIF = -20;
          s = kSetup;
        }
        break;

      case kWeirAndLow:  // 15
        ORIF = 10;
        if (st.prtctl.LPRNT >= 0) hwrite(st, "(A)", {" 6840, FLOW IS BY WEIR AND LOW FLOW"});
        v.EGLWC = EG;
        // USWEL and USV still hold the last low-flow search, since the orifice trials do not touch
        // them.
        br.BRWS = USWEL;
        br.BRVEL = USV;
        if (NEAREQ(v.EGPRS, 0.0f, 1.0e-6f)) v.EGPRS = br.ELLC == 0.0f ? 1.0e-5f : br.ELLC;
        br.CLASS = 15.0f;
        s = kFinish;
        break;

      case kFinish:  // 16
        v.ICASE = 15;
        if (EG < XEG) {
          note(st, 1, "(' 6870 D.S. ENERGY OF ',F8.2,' IS HIGHER THAN COMPUTED ENERGY OF ',F8.2)",
               {XEG, EG});
          EG = XEG;
        }
        c.IEND = 2150;
        return;
    }
  }
}

}  // namespace korw
