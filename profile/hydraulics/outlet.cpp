// Outlet control of a culvert barrel and the discharge at the top of the road.
#include "profile/hydraulics/outlet.h"

#include <algorithm>
#include <cmath>

#include "profile/control/blocks.h"
#include "profile/hydraulics/barrel.h"
#include "profile/hydraulics/inlet.h"

namespace korw {

namespace {

constexpr float kPi = 3.141593f;

bool metric(const KorwState& st) { return st.phycon.METRIC > 0; }

// Writes a line to the listing whatever the print level (the barrel messages).
void cvline(KorwState& st, const char* fmt, const kor::Items& it) {
  st.units.write(st.unitbl.IPRT, fmt, it);
}

// Critical depth and its velocity head of one barrel.
void crit(KorwState& st, float QB, float& DC, float& HVC) {
  const SPECBC& b = st.specbc;
  float sc = 0.0f;
  if (b.IPIPE)
    PIPECR(st, sc, HVC, QB, b.CUNV, b.RISE, DC);
  else
    BOXSF(st, sc, HVC, QB, b.CUNV, b.SPAN, b.RISE, DC);
}

}  // namespace

// Every loss is a multiple of HV, the velocity head of one full barrel. L0 is the length at the
// outlet end left out of friction, so 0 takes the whole barrel.
float CVLOSS(KorwState& st, float QB, float L0, bool NOEXIT) {
  const SPECBC& b = st.specbc;
  float A, R;
  if (b.IPIPE) {
    A = kPi * b.RISE * b.RISE / 4.0f;
    R = b.RISE / 4.0f;
  } else {
    A = b.RISE * b.SPAN;
    // Hydraulic radius is area over full wetted perimeter: RISE 4 and SPAN 6 give 24 / 20 = 1.2.
    R = A / (2.0f * (b.RISE + b.SPAN));
  }
  const float g = st.phycon.G, cm = st.phycon.XMANC;
  const float V = QB / A, HV = V * V / (2.0f * g);
  // Manning's friction slope with V squared written as 2g * HV, times the length that runs full.
  float hl = b.ENTLC * HV +
             (b.CULVLN - L0) * b.CUNV * b.CUNV * (2.0f * g / (cm * cm)) * HV /
                 std::pow(R, 1.333333f);
  if (!NOEXIT) hl += HV;
  return hl;
}

bool CVBKWT(KorwState& st, float Y0, float QB, float& YIN, float YN, int ICASE, float S0,
            bool& FULL, float& HL, float& LFULL) {
  const SPECBC& b = st.specbc;
  const float g = st.phycon.G, cm = st.phycon.XMANC;
  float dy = std::fabs(YN - Y0) / 50.0f;
  // A fiftieth of the depth range, held within limits: a range of 2 ft gives 0.04, cut to 0.015.
  // The lower limit keeps the step from being zero when Y0 equals YN.
  dy = std::clamp(dy, metric(st) ? 0.003f : 0.01f, 0.015f);
  if (ICASE == 1) dy = -dy;
  LFULL = 0.0f;
  FULL = false;
  // Specific energy and friction slope at depth y, which each step compares with those of the step
  // before.
  auto state = [&](float y, float& E, float& SF) {
    float A = 0.0f, P = 0.0f, R = 0.0f, T = 0.0f;
    CVPROP(y, A, P, R, T, b.IPIPE, b.IBOX, b.SPAN, b.RISE);
    const float V = QB / A;
    E = y + V * V / (2.0f * g);
    SF = b.CUNV * b.CUNV * V * V / (cm * cm * std::pow(R, 1.333333f));
  };
  float y = Y0, E = 0.0f, SF = 0.0f;
  state(y, E, SF);
  int n = 0;
  for (; n < 100; ++n) {
    const float yp = y, Ep = E, SFp = SF;
    y += dy;
    // This test comes before the one on YN, so a profile aimed at RISE itself ends as FULL. LFULL
    // holds only the completed steps, and the losses cover the barrel above that point without an
    // exit loss.
    if (y >= b.RISE) {
      YIN = b.RISE;
      FULL = true;
      HL = CVLOSS(st, QB, LFULL, true);
      return true;
    }
    // Normal depth is reached inside the barrel and holds from there up to the inlet.
    if ((ICASE == 1 && y <= YN) || (ICASE == 3 && y >= YN)) {
      YIN = YN;
      return true;
    }
    state(y, E, SF);
    const float den = S0 - (SF + SFp) / 2.0f;
    if (den == 0.0f) {
      // Friction balances the slope: the depth holds to the inlet.
      YIN = yp;
      return true;
    }
    // Energy balance between the two depths: the distance is the drop in specific energy over bed
    // slope less mean friction slope.
    const float dx = (Ep - E) / den;
    // Written as a negation so that a NaN distance also stops the job.
    if (!(dx > 0.0f)) {
      cvline(st, "(/,A,/)", {" 5165, CULVERT BACKWATER, STEP < 0; JOB DUMPED"});
      st.ctlflg.IEND = 9999;
      return false;
    }
    LFULL += dx;
    if (LFULL >= b.CULVLN) {
      // The last step passes the inlet, so the depth is interpolated: with CULVLN 100, 96 covered
      // before and a step of 8, half the depth change counts.
      YIN = yp + (b.CULVLN - (LFULL - dx)) * (y - yp) / dx;
      return true;
    }
  }
  cvline(st, "(/,' 5170, ',I4,' TRIALS OF CULVERT BACKWATER NOT ENOUGH',/,A)",
         {n, " INLET DEPTH SET EQUAL TO OUTLET DEPTH"});
  YIN = Y0;
  return true;
}

bool OUTLET(KorwState& st, float QB, float TW, float S0, float& HWOC) {
  const SPECBC& b = st.specbc;
  const float g = st.phycon.G;
  const float twd = TW - b.ELCHD;
  // A submerged outlet means full flow throughout, so no profile is needed. TW 105, ELCHU 101 and
  // losses of 2 give a headwater of 6.
  if (twd >= b.RISE) {
    HWOC = TW - b.ELCHU + CVLOSS(st, QB, 0.0f, false);
    return true;
  }
  float DC = 0.0f, HVC = 0.0f, YIN = 0.0f, HL = 0.0f, LFULL = 0.0f;
  bool full = false;
  // A level barrel has no normal depth, so the profile rises from the larger of tail water and
  // critical depth towards the crown.
  if (std::fabs(S0) < 0.0001f) {
    crit(st, QB, DC, HVC);
    const float y0 = std::max(twd, DC);
    if (y0 >= b.RISE) {
      HWOC = TW - b.ELCHU + CVLOSS(st, QB, 0.0f, false);
      return true;
    }
    if (!CVBKWT(st, y0, QB, YIN, b.RISE, 3, S0, full, HL, LFULL)) return false;
  } else {
    const float YN = b.IPIPE ? PIPEOU(st, QB, b.CUNV, S0, b.RISE)
                             : BOXDN(st, QB, b.CUNV, S0, b.SPAN, b.RISE);
    crit(st, QB, DC, HVC);
    if (DC >= YN) {
      YIN = twd > DC ? (DC + twd) / 2.0f : DC;  // steep barrel
    } else if (std::fabs(YN - twd) <= 0.01f) {
      YIN = twd;
    } else if (YN < twd) {
      if (!CVBKWT(st, twd, QB, YIN, YN, 1, S0, full, HL, LFULL)) return false;
    } else {
      // The profile cannot start below critical depth, and a higher tail water takes its place.
      const float y0 = DC < twd ? twd : DC;
      if (!CVBKWT(st, y0, QB, YIN, YN, 3, S0, full, HL, LFULL)) return false;
    }
  }
  if (full) {
    // Crown elevation where the barrel fills. Inverts 100 and 101, LFULL 50 of 100 and RISE 4 give
    // 104.5; HL is then added and ELCHU taken off.
    const float zf = b.ELCHD + (b.ELCHU - b.ELCHD) * LFULL / b.CULVLN + b.RISE;
    HWOC = zf + HL - b.ELCHU;
  } else {
    float A = 0.0f, P = 0.0f, R = 0.0f, T = 0.0f;
    CVPROP(YIN, A, P, R, T, b.IPIPE, b.IBOX, b.SPAN, b.RISE);
    const float V = QB / A;
    HWOC = YIN + (1.0f + b.ENTLC) * V * V / (2.0f * g);
  }
  return true;
}

float CVSLOP(const KorwState& st) {
  // CULVLN is measured along the slope, so the root gives the horizontal run: a fall of 3 in 5
  // gives 3 / 4. The length must exceed the fall, which SCULV checks.
  const SPECBC& b = st.specbc;
  const float fall = std::fabs(b.ELCHU - b.ELCHD);
  return fall / std::sqrt(b.CULVLN * b.CULVLN - fall * fall);
}

float CVINHW(KorwState& st, float QB, float S0) {
  const SPECBC& b = st.specbc;
  float DC = 0.0f, HVC = 0.0f;
  crit(st, QB, DC, HVC);
  if (b.IPIPE) return PIPEIN(st, b.CHRT, b.SCL, QB, S0, b.RISE, DC, HVC);
  if (b.IBOX) return INLTHW(st, b.CHRT, b.SCL, QB, S0, b.SPAN, b.RISE, DC, HVC);
  return 0.0f;
}

bool CVHEAD(KorwState& st, float QB, float TW, float S0, float& HW) {
  // ICNTRL must be set before this call, as SCULVE does; a value other than 1 means outlet
  // control.
  if (st.specbc.ICNTRL == 1) {
    HW = CVINHW(st, QB, S0);
    return true;
  }
  return OUTLET(st, QB, TW, S0, HW);
}

float QELTRD(KorwState& st, float TW, bool& ok) {
  const SPECBC& b = st.specbc;
  const float Q = st.flowq.Q, eltrd = st.bridge.ELTRD;
  const float T = metric(st) ? 0.03048f : 0.1f;
  float QL = 0.0f, QH = Q;
  const float deg = st.trialv.EG - eltrd;
  const float area = b.IPIPE ? b.CUNO * kPi * b.RISE * b.RISE / 4.0f : b.CUNO * b.RISE * b.SPAN;
  float H = eltrd - TW;
  // The floor keeps the first orifice estimate real and above zero when tail water is at or over
  // the road.
  if (H <= 0.0f) H = 0.1f;
  float qt = area * std::sqrt(2.0f * st.phycon.G * H);
  const float S0 = CVSLOP(st);
  ok = true;
  for (int count = 1;; ++count) {
    float hw = 0.0f;
    if (!CVHEAD(st, qt / b.CUNO, TW, S0, hw)) {
      ok = false;
      return qt;
    }
    const float diff = b.ELCHU + hw - eltrd;
    // With EG well above the road a miss on either side is accepted; near the road the headwater
    // must reach ELTRD, so in feet -0.05 fails and 0.05 passes.
    if (deg > 4.0f * T ? std::fabs(diff) < T : (diff >= 0.0f && diff < T)) return qt;
    if (count > 20) {
      if (qt < 0.0f) qt = 0.0f;
      if (eltrd >= TW)
        cvline(st, "(/,A,' ASSUMED =',F10.3,/)", {" 5175, 20 TRIALS OF QELTRD NOT ENOUGH;", qt});
      return qt;
    }
    if (diff < 0.0f) {
      QL = std::max(QL, qt);
      // Until QH has dropped below Q there is no tested upper bound, so the trial grows by a tenth
      // (100 to 110); after that the bracket is halved.
      qt = std::fabs(QH - Q) <= 0.00001f ? std::min(1.1f * qt, QH) : (QL + QH) / 2.0f;
    } else {
      QH = std::min(QH, qt);
      // The mirror case: without a lower bound the trial shrinks by a tenth, otherwise QL 150 and
      // QH 200 give 175.
      qt = QL == 0.0f ? std::max(0.9f * qt, QL) : (QL + QH) / 2.0f;
    }
  }
}

}  // namespace korw
