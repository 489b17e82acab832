// Special bridge, low flow: the water surface at the far end of the bridge from the known one
// at the near end, by a momentum balance across the piers of the trapezoidal opening.
#include "profile/hydraulics/blflo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

// Carries the known water surface from one end of a pier-obstructed trapezoidal opening to the
// other. BLFLO loads the bottom elevations and side slope, and BLFHLP gives critical depth for the
// gross and the net width. Comparing the momentum of the known flow with that at critical depth
// between the piers picks the class and a first ICASE, and one trial loop then solves the depths
// that case needs. Results stay in the shared state blocks, where BWEIR reads WSEL, H3, D3, ALPHP
// and EGPRS.
constexpr int32_t kNoteJump = 128;      // hydraulic jump downstream (5227)
constexpr int32_t kNoteBackwater = 256; // new backwater required upstream (5290)
constexpr int32_t kNoteWrongSide = 512; // downstream depth on the wrong side of critical (5470)
constexpr int kMaxTrials = 100;         // momentum trials of one balance

float area(float W, float SS, float y) { return (W + SS * y) * y; }
// Depth of the area's centroid below the water surface, so area times ybar is the hydrostatic term
// of the balance. With SS = 0 it is half the depth: W = 10, y = 6 gives 30 * 6 * 0.3333 / 20,
// about 3.
float ybar(float W, float SS, float y) {
  return (3.0f * W + 2.0f * SS * y) * y * 0.3333f / (2.0f * W + 2.0f * SS * y);
}

// Momentum of the flow at depth y: width W, pier width P charged with drag, PF with
// hydrostatic force.
float momentum(const KorwState& st, float W, float P, float PF, float y) {
  const float A = area(W, st.specbc.SS, y);
  const float Q = st.flowq.Q, g = st.phycon.G;
  // y must be above zero, because the flow term divides by the area squared. When P and PF are
  // zero, W has to be the width without the piers.
  return (A - st.bridge.CMOM * y * P / 2.0f) * Q * Q / (g * A * A) + A * ybar(W, st.specbc.SS, y) -
         PF * y * y / 2.0f;
}

void line(KorwState& st, std::string_view fmt, const kor::Items& it, int32_t lines = 1) {
  if (st.prtctl.LPRNT < 0) return;
  hpage(st, lines, 6);
  hwrite(st, fmt, it);
}

// Rejects the record: a message naming the fields, the job is dumped.
void reject(KorwState& st, std::string_view text) {
  hpage(st, 1, 6);
  hwrite(st, "(A)", {std::string(text)});
  st.ctlflg.IEND = 1;
}

}  // namespace

// The inner points sit at 0.382 and 0.618 of the interval, so after a cut one of them serves again
// and each pass computes one new energy. UPPER 10.2 starts with 4.02 and 6.38; if the energy is
// lower at 6.38, the interval becomes 4.02 to 10.2 with 6.38 as its left point. UPPER is
// overwritten, so a caller must set it again before another search.
void BLFHLP(float& W, float& SS, float& Q, float& YC, float& EMIN, float& G, float& UPPER) {
  const float c = Q * Q / (2.0f * G);
  auto E = [&](float y) {
    const float A = (W + SS * y) * y;
    return y + c / (A * A);
  };
  float a = 0.2f, b = UPPER, L = b - a;
  float x1 = a + 0.382f * L, x2 = a + 0.618f * L;
  float E1 = E(x1), E2 = E(x2);
  if (L == 0.0f) {
    YC = x1;
    EMIN = E1;
    return;
  }
  while (L > 0.01f) {
    if (E1 > E2) {
      a = x1;
      x1 = x2;
      E1 = E2;
      L = b - a;
      x2 = a + 0.618f * L;
      E2 = E(x2);
    } else {
      b = x2;
      UPPER = b;
      x2 = x1;
      E2 = E1;
      L = b - a;
      x1 = a + 0.382f * L;
      E1 = E(x1);
    }
    if (L == 0.0f) break;
  }
  if (L == 0.0f) {
    YC = x1;
    EMIN = E1;
  } else {
    YC = 0.5f * (x1 + x2);
    EMIN = 0.5f * (E1 + E2);
  }
}

void BLFLO(KorwState& st, int32_t NEGCOF) {
  SPECBC& sb = st.specbc;
  BRIDGE& br = st.bridge;
  WSVALS& v = st.wsvals;
  const float PCWSE = v.PCWSE, PELMN = st.xsect.ELMINP, HVP = st.vheads.HVP;
  float Q = st.flowq.Q, G = st.phycon.G;
  const int32_t IDIR = st.ctlflg.IDIR;
  st.ctlflg.IEND = 0;
  if (st.prtctl.LPRNT >= 0) {
    hpage(st, 3, 8);
    hwrite(st, "(/,A,/)", {" SPECIAL BRIDGE"});
  }
  br.CLASS = 0.0f;
  br.BRVEL = 0.0f;
  br.NQSRCH = 0;
  sb.ELCH = sb.ELCHU = sb.ELCHD = PELMN;
  float UPPER = 2.0f * (PCWSE - sb.ELCH + HVP);
  sb.SS = sb.SB[8];
  br.IBRID = 1;
  // A field 9 this near zero counts as blank, and both ends then keep PELMN as their bottom.
  if (NEAREQ(sb.SB[9], 0.0f, 0.00001f)) {
    line(st, "(A,A)", {" 5070, VARIABLE ELCHU OR ELCHD ON", " SB CARD NOT SPECIFIED"});
  } else {
    sb.ELCHU = sb.SB[9];
    sb.ELCHD = sb.SB[10];
  }
  sb.ELCH = 0.5f * (sb.ELCHU + sb.ELCHD);
  sb.QWEIR = 0.0f;
  sb.WEIRLN = 0.0f;
  br.QPR = Q;
  v.H3 = 0.0f;
  // BWEIR takes a nonzero EGPRS as a section already decided, so it has to start at zero here.
  v.EGPRS = 0.0f;
  float ZMDS = 0.0f;
  br.D3 = PCWSE - sb.ELCHD;
  float BWN = sb.BWC, DC = 0.0f, EMIN = 0.0f;
  BLFHLP(BWN, sb.SS, Q, DC, EMIN, G, UPPER);
  if (br.BLOSS > 0.0001f) {
    st.trialv.WSEL = PCWSE + br.BLOSS;
    return;
  }
  auto finish = [&]() {
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 6);
      hwrite(st, "(A,/,10F10.2,/)",
             {" SB  XK        XKOR      COFQ      RDLEN     BWC       BWP       BAREA     SS        "
              "ELCHU     ELCHD",
              sb.XK, sb.XKOR, NEGCOF != 0 ? -sb.COFQ : sb.COFQ, sb.RDLEN, sb.BWC, sb.BWP, sb.BAREA,
              sb.SS, sb.ELCHU, sb.ELCHD});
    }
  };
  // Without piers there is no balance to solve. The depth over PELMN is set on the upstream
  // bottom: PCWSE 105, PELMN 95 and ELCHU 95.5 give 105.5.
  if (sb.BWP <= 0.0f) {
    st.trialv.WSEL = PCWSE - PELMN + sb.ELCHU;
    br.ALPHP = 0.0f;
    br.BRWS = PCWSE;
    finish();
    return;
  }
  float X = IDIR <= 0 ? PCWSE - sb.ELCHD : PCWSE - sb.ELCHU;
  if (X <= 0.0f) {
    hwrite(st, "(A,/,A,F11.3)",
           {" 1262  TAIL WATER IS BELOW BRIDGE TRAPEZOID BOTTOM", "     AT SECTION ",
            st.secid.SECNO});
    st.units.flush(st.unitbl.IPRT);
    throw kor::ProgramStop{1, "Program aborted"};
  }
  // The negated test turns away a NaN depth as well.
  if (!(DC > 0.0f)) {
    reject(st, " SB RECORD REJECTED: NO CRITICAL DEPTH ABOVE THE BRIDGE BOTTOM (FIELDS 9, 10 ELCHU, ELCHD)");
    return;
  }
  const float TEM = area(sb.BWC, sb.SS, X), Y = ybar(sb.BWC, sb.SS, X);
  // From here BWN is the width left between the piers. The first search may have lowered UPPER,
  // hence the fresh value for the second.
  BWN = sb.BWC - sb.BWP;
  UPPER = 2.0f * (PCWSE - sb.ELCH + HVP);
  float BDC = 0.0f;
  BLFHLP(BWN, sb.SS, Q, BDC, EMIN, G, UPPER);
  if (!(BDC > 0.0f)) {
    reject(st, " SB RECORD REJECTED: NO CRITICAL DEPTH ABOVE THE BRIDGE BOTTOM (FIELDS 9, 10 ELCHU, ELCHD)");
    return;
  }
  const float Z = area(BWN, sb.SS, BDC), TEMP = ybar(BWN, sb.SS, BDC);
  // Momentum is least at critical depth, so ZMB is the smallest momentum with which Q can pass
  // between the piers, the yardstick for the class.
  const float ZMB = Q * Q / (G * Z) + Z * TEMP;
  htrace(st, "BLFLO", 1160, "PCWSE,ELCH,TEM,BWC,Y,BDC,Z,TEMP,BWN,UPPER,DCBWC",
         {PCWSE, sb.ELCH, TEM, sb.BWC, Y, BDC, Z, TEMP, BWN, UPPER, DC});
  float ZMA = 0.0f, ADEP = 0.0f, W = 0.0f, P = 0.0f, PF = 0.0f;
  int32_t& ICASE = v.ICASE;
  if (IDIR <= 0) {
    ZMDS = Q * Q / (G * TEM) - sb.BWP * X * X / 2.0f + TEM * Y;
    br.D3 = X;
    const float alpha = sb.BWP * br.D3 / TEM;
    br.ALPHP = alpha;
    ZMA = ZMDS;
    // Downstream momentum above ZMB leaves the flow subcritical through the bridge, and the pier
    // loss H3 gives the surface directly. The trial then finds just the depth inside the bridge,
    // in net width and so without pier terms.
    if (ZMDS > ZMB) {  // class A
      v.H3 = 2.0f * sb.XK * (sb.XK + 10.0f * HVP / br.D3 - 0.6f) *
             (alpha + 15.0f * std::pow(alpha, 4.0f)) * HVP;
      st.trialv.WSEL = PCWSE + v.H3;
      ICASE = 2;
      br.CLASS = 1.0f;
      ADEP = br.D3 - v.H3 / 2.0f;
      if (ADEP < 0.0f) ADEP = br.D3;
      W = BWN;
    } else {  // class B
      br.BRWS = sb.ELCH + BDC;
      br.BRVEL = Q / Z;
      ZMA = ZMB;
      // Critical flow at the piers sets the momentum for both sides. ICASE 6 starts below critical
      // depth for the downstream side, then ICASE 1 starts above it for the upstream side.
      ICASE = 6;
      br.CLASS = 2.0f;
      ADEP = 0.8f * DC;
      W = sb.BWC;
      PF = sb.BWP;
    }
  } else {
    const float ZMUS = (TEM - br.CMOM * X * sb.BWP / 2.0f) * Q * Q / (G * TEM * TEM) -
                       X * X * sb.BWP / 2.0f + TEM * Y;
    br.ALPHP = sb.BWP * X / TEM;
    br.UPDEP = PCWSE - sb.ELCHU;
    // With less momentum than critical flow needs, the known upstream depth cannot stand. ICASE 5
    // seeks a new one from above critical depth, then ICASE 3 the downstream depth from below it.
    if (ZMUS < ZMB) {  // class B
      br.BRWS = sb.ELCH + BDC;
      br.CLASS = 2.0f;
      br.BRVEL = Q / Z;
      ICASE = 5;
      ZMA = ZMB;
      ADEP = DC + 1.0f;
      W = sb.BWC;
      P = PF = sb.BWP;
    } else {  // class C
      ICASE = 4;
      br.CLASS = 3.0f;
      ZMA = ZMUS;
      ADEP = br.UPDEP + 1.0f;
      W = BWN;
    }
  }
  htrace(st, "BLFLO", 1310, "ZMDS, D3, X, ZMA, ZMB, H3, CMOM",
         {ZMDS, br.D3, X, ZMA, ZMB, v.H3, br.CMOM});
  if (st.prtctl.KTRACE != 0)  // the momentum heading: the case, then the trial's start
    hwrite(st, "(/,' BLFLO :',I5,' --- ',A,/,I12,5F12.3)",
           kor::Items{1310, "MOMENTUM...ICASE, TRY, ADEP, X, Y, Z", ICASE, 0.0f, ADEP, X, Y, Z});
  // Each pass solves one depth for momentum ZMA. Cases 6, 5 and 4 set up a second pass as case 1,
  // 3 and 3; the others end the loop. Two depths, one each side of critical, can have the same
  // momentum, so the starting ADEP steers which one is found.
  for (;;) {
    // momentum trial: the depth whose momentum is ZMA
    float A = 0.0f, ZMC = 0.0f, pADEP = 0.0f, pZMC = 0.0f;
    int TRY = 0;
    for (;;) {
      A = area(W, sb.SS, ADEP);
      ZMC = momentum(st, W, P, PF, ADEP);
      ++TRY;
      htrace(st, "BLFLO", 1360, "TEM,TRY,ADEP,ZMA,ZMC,X,Y,Z",
             {static_cast<float>(ICASE), static_cast<float>(TRY), ADEP, ZMA, ZMC, X, Y, Z});
      if (std::fabs(ZMA - ZMC) <= 0.001f * std::fabs(ZMA)) break;
      if (TRY >= kMaxTrials) {
        char text[120];
        std::snprintf(text, sizeof text,
                      " SB RECORD REJECTED: MOMENTUM BALANCE NOT FOUND IN %d TRIALS AT SECTION "
                      "%.3f, ICASE %d",
                      kMaxTrials, static_cast<double>(st.secid.SECNO), ICASE);
        reject(st, text);
        return;
      }
      float next = 1.1f * ADEP;
      if (TRY > 1) {
        const float den = ZMC - pZMC;
        // Secant step toward ZMA: depths 5 and 5.5 with momenta 400 and 420 and a target of 430
        // give 10 * -0.5 / 20 = -0.25, so the next depth is 5.75. The test below discards the step
        // when den is zero.
        const float step = (ZMA - ZMC) * (pADEP - ADEP) / den;
        if (den != 0.0f && std::isfinite(step) && step != 0.0f) {
          next = ADEP - step;
        } else {
          // no secant: a tenth of the depth, the way the last step went when it helped
          const bool up = (ADEP > pADEP) == (std::fabs(ZMA - ZMC) < std::fabs(ZMA - pZMC));
          next = up ? 1.1f * ADEP : 0.9f * ADEP;
        }
        // Holding each change to 10 percent keeps the depth positive and curbs the long jumps of a
        // nearly flat secant.
        next = std::fmin(std::fmax(next, 0.9f * ADEP), 1.1f * ADEP);
      }
      pADEP = ADEP;
      pZMC = ZMC;
      ADEP = next;
    }
    if (ICASE == 2) {
      br.BRWS = sb.ELCH + ADEP;
      br.BRVEL = Q / A;
    } else if (ICASE == 3) {
      st.trialv.WSEL = sb.ELCHD + ADEP;
      if (ADEP > DC) {
        if (st.prtctl.LPRNT >= 0) {
          hpage(st, 2, 6);
          hwrite(st, "(/,A,2F10.2,2I8)",
                 {" 5470 ERROR DS DEPTH WRONG SIDE CRITICAL ", DC, ADEP, IDIR, ICASE});
        }
        st.secid.CASE |= kNoteWrongSide;
        br.BRWS = sb.ELCH + ADEP;
        br.BRVEL = Q / A;
      }
    } else if (ICASE == 4) {
      br.BRWS = sb.ELCH + ADEP;
      br.BRVEL = Q / A;
      ADEP = br.UPDEP;
      ICASE = 3;
      W = sb.BWC;
      P = 0.0f;
      PF = sb.BWP;
      continue;
    } else if (ICASE == 5) {
      X = sb.ELCHU + ADEP;
      br.UPDEP = ADEP;
      st.secid.CASE |= kNoteBackwater;
      if (st.prtctl.LPRNT >= 0) {
        hpage(st, 2, 6);
        hwrite(st, "(' 5290 UPSTREAM ELEV IS ',F10.2,' ,NOT ',F10.2,' NEW BACKWATER REQUIRED',/)",
               {X, PCWSE});
      }
      ICASE = 3;
      ADEP = 0.8f * DC;
      W = sb.BWC;
      P = 0.0f;
      PF = sb.BWP;
      continue;
    } else if (ICASE == 6) {
      X = sb.ELCHD + ADEP;
      br.D3 = ADEP;
      st.secid.CASE |= kNoteJump;
      if (st.prtctl.LPRNT >= 0) {
        hpage(st, 2, 6);
        hwrite(st, "(' 5227 DOWNSTREAM ELEV IS ',F10.2,' , NOT ',F10.2,A,A,/)",
               {X, PCWSE, " HYDRAULIC JUMP OCCURS DOWNSTREAM", " (IF LOW FLOW CONTROLS)"});
      }
      ICASE = 1;
      ADEP = 1.2f * DC;
      W = sb.BWC;
      P = PF = sb.BWP;
      continue;
    } else {
      st.trialv.WSEL = sb.ELCHU + ADEP;
    }
    break;
  }
  finish();
}

}  // namespace korw
