/*
 * Moves record fields into the state blocks for discharge, rating pairs, ice and special-bridge
 * data, and sets IEND when a count or value is unusable. QT and RC first fetch the continuation
 * fields their count calls for, or drain them when the count is too large. IC and SB work from one
 * record, and SB only stores and checks its data, leaving the set-up pending through ISBPND.
 */
#include "profile/control/qcards.h"

#include <cmath>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {
// Reads and drops every continuation record a count implies (a count the tables cannot hold).
void skipcn(KorwState& st, const char* id, const char* routine, int64_t nfields) {
  int nc = nfields > 2000000 ? 200000 : ncont(static_cast<int>(nfields));
  for (int r = 0; r < nc; ++r) {
    CardFields G;
    if (RDCONT(st, id, routine, G) != 0) break;
  }
}
}  // namespace

void QTCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& c = st.ctlflg;
  int32_t numq = ifield(F[1]);
  int nfields = 10;
  if (numq > 19) {
    c.IEND = 1;
    prmsg(st, -1, " 1445 Q EXCEEDS 19");
    skipcn(st, "QT", "QTCARD", static_cast<int64_t>(numq) + 1);
    return;
  }
  // The count takes field 1, so 9 discharges fill one record; 10 to 19 need one more, giving 20
  // fields.
  if (numq >= 10) {
    if (RDCONS(st, "QT", "QTCARD", 11, 1, st.jobctl.NEGIBW) != 0) return;
    nfields = 20;
  }
  int32_t inq = st.qsplit.INQ;
  if (inq < 2 || inq > nfields) {
    if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT, "(' QT RECORD HAS NO FIELD INQ =',I4,', Q NOT CHANGED')",
                      inq);
    }
    return;
  }
  // INQ is a field number, so INQ = 3 picks the second discharge. A field of 5000 with FQ = 1.1
  // gives Q = 5500; zero or negative keeps the earlier Q.
  float v = F[inq];
  if (v <= 0.0f || c.IEND == 1) return;
  float fq = st.qsplit.FQ;
  st.flowq.Q = fq * v;
  st.prfctl.QP = st.flowq.Q;
  if (st.flowq.Q <= 0.0f) {
    c.IEND = 1;
    if (st.prtctl.LPRNT >= -1) {
      pgctl(st, 3, 3, 6);
      prfmt(st, "(/,' 1535 Q = 0',/)", {});
    }
  }
}

void RCCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& r = st.rating;
  int32_t n = ifield(F[1] + 1.0e-5f);
  if (n > 20) {
    st.ctlflg.IEND = 1;
    if (st.prtctl.LPRNT >= -1) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT, "(' RC RECORD, NUMBER OF PAIRS',I8,' EXCEEDS 20')", n);
    }
    skipcn(st, "RC", "RCCARD", 2LL * n + 1);
    r.NRCP = 0;
    return;
  }
  if (n < 0) {
    st.ctlflg.IEND = 1;
    if (st.prtctl.LPRNT >= -1) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT, "(' RC RECORD, FIELD 1 COUNT',I8,' IS NEGATIVE')", n);
    }
    r.NRCP = 0;
    return;
  }
  if (n >= 5) {
    if (RDCONS(st, "RC", "RCCARD", 11, ncont(2 * n + 1), false) != 0) {
      r.NRCP = 0;
      return;
    }
  }
  r.NRCP = n;
  // Fills four pairs even when n is smaller, so NRCP, not the array contents, tells which entries
  // count.
  for (int i = 1; i <= std::max(n, 4); ++i) {
    r.QRC[i] = F[2 * i];
    r.ELRC[i] = F[2 * i + 1];
  }
  if (n < 5) r.QRC[5] = F[10];
}

void ICCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& ic = st.icedat;
  ic.IICE = 10;
  float tf = 1.0f, nf = 1.0f;
  int32_t ibw = st.citab.IBW;
  // The sign of field IBW picks what it scales: 0.5 halves the thicknesses, -1.5 multiplies ZIN by
  // 1.5.
  if (ibw >= 6 && ibw <= 10) {
    float v = F[ibw];
    if (v > 0.0f) tf = v;
    if (v < 0.0f) nf = -v;
  }
  // A zero field keeps the earlier thickness; a negative one clears it.
  auto thick = [&](float f, float& z) {
    if (f > 0.0f) z = f * tf;
    else if (f < 0.0f) z = 0.0f;
  };
  thick(F[1], ic.ZITL);
  thick(F[2], ic.ZITR);
  thick(F[3], ic.ZITCH);
  if (F[4] > 0.0f) ic.ZIN = F[4] * nf;
  if (NEAREQ(F[5], 0.0f, 1.0e-6f) && NEAREQ(ic.SPGR, 0.0f, 1.0e-6f)) ic.SPGR = 0.916f;
  if (F[5] > 0.0f) ic.SPGR = F[5];
  // Comes after SPGR is settled, so a field 5 of 0.01 cancels the ice data stored above.
  if (ic.SPGR <= 0.02f) {
    ic.IICE = 0;
    ic.ZITL = ic.ZITR = ic.ZITCH = ic.ZIN = 0.0f;
  }
}

void SBCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& sb = st.specbc;
  for (int k = 1; k <= 10; ++k) sb.SB[k] = F[k];
  sb.XK = F[1];
  sb.XKOR = F[2];
  sb.COFQ = F[3];
  st.ctlflg.NEGCOF = 0;
  // The sign moves into NEGCOF: -2.6 becomes 2.6 with the flag at 1, while SB[3] keeps the raw
  // value.
  if (sb.COFQ < 0.0f) {
    sb.COFQ = -sb.COFQ;
    st.ctlflg.NEGCOF = 1;
  }
  sb.RDLEN = F[4];
  sb.BWC = F[5];
  sb.BWP = F[6];
  sb.BAREA = F[7];
  sb.SS = F[8];
  sb.ELCHU = F[9];
  sb.ELCHD = F[10];
  // This is a toggle: handling the same record twice would restore the sign.
  st.secid.SECNO = -st.secid.SECNO;
  sb.ISB = 10;
  st.bridge.ISBPND = 0;
  if (sb.XKOR <= 0.0f) {
    sb.XKOR = 1.2f;
    if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 5);
      st.units.write_record(st.unitbl.IPRT, " 1362 XKOR INCREASED TO 1.2");
    }
  }
  auto reject = [&](std::string_view text) {
    pgctl(st, 2, 1, 0);
    st.units.write_record(st.unitbl.IPRT, text);
    st.ctlflg.IEND = 1;
  };
  if (sb.BWC <= 0.0f) {
    reject(" 1365 SB CARD, BWC=0");
  } else if (sb.BAREA <= 0.0f) {
    reject(" 1366 SB CARD, BAREA=0");
  } else if (sb.BWP >= sb.BWC) {
    // no opening left between the piers: the trapezoid has no net width
    reject(" SB CARD, FIELD 6 BWP NOT LESS THAN FIELD 5 BWC");
  } else if (sb.SS < 0.0f) {
    reject(" SB CARD, FIELD 8 SS NEGATIVE");
  } else {
    // the set-up needs the section's X2 (discharge, BLOSS, CMOM): it runs once that is read
    st.bridge.ISBPND = 1;
  }
}

}  // namespace korw
