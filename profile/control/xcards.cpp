/*
 * Turns the fields of one section record, held in cardim.F from index 1, into the state the
 * profile computation works with. X1CARD has to come first for a section, because it sets the
 * elevation shift and clears the trace switches that X2CARD then uses. X2CARD and X5CARD can both
 * fix the trial water surface, so the later one read wins, and X2ROAD may still lower it at the
 * end. Bad counts set IEND, and the continuation records of an oversized record are read past so
 * that the next read starts at a new record.
 */
#include "profile/control/xcards.h"

#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/encset.h"
#include "profile/hydraulics/geom.h"
#include "profile/reports/profhd.h"

namespace korw {

namespace {
// Stands in for a blank (zero) encroachment elevation, which would otherwise put the limit at
// elevation 0.
constexpr float kNoLimit = 100000.0f;
// Marks a section without a deck. X2ROAD tests ELTRD against it, so both must use the same value.
constexpr float kNoDeck = 9999999.0f;
constexpr int32_t kCaseX2 = 64;  // note "WSEL BASED ON X2 CARD"
constexpr int32_t kCaseX5 = 32;  // note "WSEL BASED ON X5 CARD"

// Reads and drops the continuation records that nfields implies. The count is 64 bits wide because
// it comes from an unchecked number on the record, and a huge one is replaced by a fixed 200000
// records before the narrowing to int. The loop ends early when a record cannot be read as a
// continuation.
void skipcn(KorwState& st, const char* id, const char* routine, int64_t nfields) {
  int nc = nfields > 2000000 ? 200000 : ncont(static_cast<int>(nfields));
  for (int r = 0; r < nc; ++r) {
    CardFields G;
    if (RDCONT(st, id, routine, G) != 0) break;
  }
}

// IEND is set before the print level is looked at, so the error counts even when the message is
// held back.
void cnterr(KorwState& st, const char* fmt, int32_t n) {
  st.ctlflg.IEND = 1;
  if (st.prtctl.LPRNT < -1) return;
  pgctl(st, 3, 1, 6);
  st.units.writev(st.unitbl.IPRT, fmt, n);
}

bool splprt(const KorwState& st) {
  int32_t s = st.prfctl.ISPLIT;
  return s == 1 || s == -1 || st.prfctl.ISFTR == 10;
}
}  // namespace

void X1CARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& c = st.ctlflg;
  auto& p = st.prtctl;
  auto& sid = st.secid;
  sid.SECNP = sid.SECNO;
  // Both refusals return before SECNO is replaced, so a refused record leaves the earlier section
  // number in place.
  if (ifield(F[2]) < 0) {
    cnterr(st, "(' X1 RECORD, FIELD 2 NUMST',I8,' IS NEGATIVE')", ifield(F[2]));
    return;
  }
  // Non-zero means that the previous X1 announced ground points that have not arrived.
  if (c.IGRWT != 0) {
    c.IEND = 1;
    prmsg(st, -1, " 2077 GR CARDS MISSING");
    return;
  }
  c.IGRWT = 1;
  sid.SECNO = F[1];

  // Sections asked for by J5 are printed even when the print level is negative.
  auto& sl = st.seclst;
  if (p.LPRNT < 0) {
    if (sid.NJ5 > 0) {
      for (int k = 1; k <= std::min(sl.NSLST, 100); ++k) {
        if (NEAREQ(sl.SLST[k], sid.SECNO, 1.0e-7f)) {
          p.LPRNT = 0;
          st.prfctl.LPRNTP = 0;
        }
        // This runs after the match test for each entry, so when splprt is false even a listed
        // section ends at -10.
        if (!splprt(st)) p.LPRNT = -10;
      }
    } else if (sid.NJ5 == 0) {
      sl.MARK = 0;
      if (NEAREQ(sl.SLST[1], sid.SECNO, 1.0e-7f)) {
        p.LPRNT = 0;
        st.prfctl.LPRNTP = 0;
        sl.MARK = -1;
      }
      if (!splprt(st)) p.LPRNT = -10;
    }
  }
  // Comes after the list search, since a match there has just raised the level that decides on the
  // heading.
  if (p.LPRNT >= -1) {
    pgctl(st, 3, 1, 6);
    PROFHD(st, st.jobctl.JQCON, sid.SECNO, kMarkSection);
  }
  // Tributary start from the natural profile of the main stream.
  if (sid.SECNO < 0.0f) {
    if (p.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      prfmt(st, "(1X,'START TRIB COMP')", {});
    }
    // A section number of -3.5 looks for the stored section 3.5. The first match supplies the
    // starting water surface, and without a match WSEL stays as it was.
    float want = std::fabs(sid.SECNO);
    for (int i = 1; i <= kMaxSecs; ++i) {
      if (NEAREQ(st.resbuf.RES[1][i], want, 1.0e-4f)) {
        float ws = st.resbuf.RES[2][i];
        st.trialv.WSEL = ws;
        if (p.LPRNT >= 0) {
          pgctl(st, 3, 1, 6);
          prfmt(st, "(1X,12F10.3)", {st.resbuf.RES[1][i], ws});
        }
        st.wsvals.XKWSE = ws;
        st.wsvals.WSST2 = ws;
        c.IEBAL = 0;
        c.ICRIT = 10;
        c.ISLPA = 10;
        if (c.IDIR == 0) st.wsvals.CRIWS = 0.0f;
        break;
      }
    }
  }
  st.intctl.KINT = 0;
  st.intctl.NINT = -2;
  st.intctl.RINT = 0;
  // The first profile with a profile count of 1 or less is profile 1. A later profile keeps
  // its own number whatever its count says (-1 marks the last one): set back to 1, its
  // results would be summarised as profile 1 and the later profiles left out of the tables.
  if (st.jobctl.NPROF <= 1 && st.jobctl.DSREAD) st.jobctl.JQCON = 1;
  if (!st.ntable.NCREAD) {
    pgctl(st, 3, 1, 6);
    st.units.write_record(st.unitbl.IPRT, " 1553 STARTING NC CARD OMITTED");
  }
  auto& r = st.reachl;
  if (c.IDIR == 0) {
    r.XLOBL = F[5];
    r.XLOBR = F[6];
    r.XLCH = F[7];
  } else {
    // The lengths held back from the previous X1 must be taken before this record's own lengths
    // overwrite them.
    r.XLOBL = r.XLOBLN;
    r.XLOBR = r.XLOBRN;
    r.XLCH = r.XLCHN;
    r.XLOBLN = F[5];
    r.XLOBRN = F[6];
    r.XLCHN = F[7];
    c.IDCALL = 1;
  }
  // A blank factor must become 1, as a zero would collapse all stations to one point. The
  // elevation shift is added, so its blank needs no such care.
  st.secadj.PXSECR = NEAREQ(F[8], 0.0f, 1.0e-6f) ? 1.0f : F[8];
  st.secadj.PXSECE = F[9];
  // X2CARD can switch these on for a single section. They are cleared here unless the whole job is
  // traced.
  if (p.ITRACE <= 0) {
    p.IPGSUP = 0;
    p.KTRACE = 0;
  }
  if (sid.ISECN != 0) st.wsvals.WSELK = 0.0f;
  st.xsect.IPLOTS = F[10] > 0.0f ? F[10] : static_cast<float>(st.pltscl.IPLOT);
  ENCSET(st);
}

void X2CARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& br = st.bridge;
  auto& p = st.prtctl;
  auto& en = st.encroa;
  auto& x = st.xsect;
  if (F[1] > 0.0f) {
    st.flowq.Q = F[1] * st.qsplit.FQ;
    st.prfctl.QP = st.flowq.Q;
  }
  if (!NEAREQ(F[2], 0.0f, 1.0e-6f)) {
    st.wsvals.WSELK = F[2];
    if (en.ITYENC == 3) st.trialv.WSEL = st.wsvals.WSELK;
    // Example: field 2 of 100 with ENCFPC 0.1 gives 100 + 10 * 0.1 = 101.
    if (en.ITYENC > 3) st.wsvals.WSELK += 10.0f * en.ENCFPC;
  }
  br.BSQ = F[9] > 0.0f ? F[9] : 1.0f;
  br.CMOM = F[8] > 0.0f ? F[8] : 2.0f;
  br.IBRID = ifield(F[3]);
  br.BLOSS = F[6];
  if (br.BLOSS > 0.0f) {
    st.wsvals.SBWS = br.BLOSS + st.wsvals.PCWSE;
    st.secid.CASE |= kCaseX2;
    // With the loss given there is nothing left for the bridge routines to find, so the code from
    // field 3 is dropped.
    br.IBRID = 0;
    st.trialv.WSEL = st.wsvals.SBWS;
    if (p.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      prfmt(st, "(2X,A)", {"WATER EL CHANGE FROM X2 CARD"});
    }
  }
  bool repeat = x.NEWGEO == 0;
  if (!repeat) {
    br.REPBT = F[7];
    // A repeated bridge takes over the previous road table, shifted by PXSECE. The cap on NRD
    // keeps the loops inside the road arrays.
    if (br.REPBT > 0.0f && br.NRDP > 0) {
      br.NRD = std::min(br.NRDP, kMaxRoad + 2);
      if (br.IBRID == 0) br.IBRID = -1;
      for (int i = 1; i <= br.NRD; ++i) {
        br.XLCEL[i] += st.secadj.PXSECE;
        // The road may not lie below the low chord. With a road at 105 and a chord moved from 104
        // to 106, the road becomes 106.
        if (br.RDEL[i] < br.XLCEL[i]) br.RDEL[i] = br.XLCEL[i];
      }
      br.ELLC = br.ELLCP + st.secadj.PXSECE;
      br.ELTRD = br.ELTRDP;
      if (NEAREQ(F[10], 10.0f, 1.0e-5f)) p.KTRACE = 1;
      if (p.KTRACE != 0) {
        std::vector<float> v;
        for (int i = 1; i <= br.NRD; ++i) {
          v.push_back(br.RDST[i]);
          v.push_back(br.RDEL[i]);
          v.push_back(br.XLCEL[i]);
        }
        trcval(st, "X2CARD", 1010, "RDST,RDEL,XLCEL", v, true);
      }
    }
  }
  float it = F[10];
  // Falls back on the trace setting of the job when field 10 asks for no trace itself.
  auto jobsw = [&]() {
    if (p.ITRACE > 1) {
      p.IPGSUP = 1;
      p.KTRACE = 1;
    } else if (p.ITRACE == 1) {
      p.KTRACE = 1;
    }
  };
  // Has to be tested before the general case above 1, which 15 would also satisfy.
  if (NEAREQ(it, 15.0f, 1.0e-6f)) {
    if (st.flodat.IFLOD == 0) {
      st.flodat.IFLOD = 1;
      st.ctlflg.IFLOW1 = 1;
    }
    jobsw();
  } else if (it > 1.0f + 1.0e-6f) {
    p.IPGSUP = 1;
    p.KTRACE = 1;
  } else if (NEAREQ(it, 1.0f, 1.0e-6f)) {
    p.KTRACE = 1;
  } else {
    jobsw();
  }
  // On a new section a blank field 5 leaves the deck alone, including one just taken over above.
  // On repeated ground the fields always apply, and a blank then means no deck.
  if (repeat || !NEAREQ(F[5], 0.0f, 1.0e-6f)) {
    br.ELTRD = F[5];
    if (!NEAREQ(br.ELTRD, 0.0f, 1.0e-6f) && br.IBRID == 0) br.IBRID = -1;
    br.ELLC = F[4];
    if (br.REPBT > 0.0f) br.NRD = 0;
    if (NEAREQ(br.ELTRD, 0.0f, 1.0e-6f)) br.ELLC = br.ELTRD = kNoDeck;
  }
}

// Example: road 106 and EG 120 give 116 < 120, so the trial surface becomes 116. With EG at 116 or
// below nothing changes.
void X2ROAD(KorwState& st) {
  auto& br = st.bridge;
  if (br.IBRID == 2 && br.ELTRD < kNoDeck && br.ELTRD + 10.0f < st.trialv.EG)
    st.trialv.WSEL = br.ELTRD + 10.0f;
}

void X3CARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& en = st.encroa;
  auto& x = st.xsect;
  st.enctry.IEARA = ifield(F[1]);
  st.secadj.ELSED = F[2];
  st.enctry.ELLEA = F[8];
  st.enctry.ELREA = F[9];
  auto lim = [](float e) { return NEAREQ(e, 0.0f, 1.0e-6f) ? kNoLimit : e; };
  // Stations take precedence over the width in field 3, which is read only when neither station is
  // positive.
  if (F[4] > 0.0f || F[6] > 0.0f) {
    en.ITYENC = 1;
    en.STENCL = F[4] > 0.0f ? F[4] : 0.001f;
    en.ELENCL = lim(F[5]);
    en.STENCR = F[6];
    en.ELENCR = lim(F[7]);
  } else if (F[3] > 0.0f) {
    en.ITYENC = 2;
    en.ENCWID = F[3];
    // Banks at 100 and 160 with a width of 40 give the limits 110 and 150.
    en.STENCL = (x.STCHL + x.STCHR - F[3]) / 2.0f;
    en.STENCR = (x.STCHL + x.STCHR + F[3]) / 2.0f;
    en.ELENCL = lim(en.ELENCL);
    en.ELENCR = lim(en.ELENCR);
  }
  en.ENCWID = en.STENCR - en.STENCL;
}

void X4CARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& x = st.xsect;
  int32_t n = ifield(F[1]);
  if (n < 0) {
    x.NX4 = 0;
    cnterr(st, "(' X4 RECORD, FIELD 1 COUNT',I8,' IS NEGATIVE')", n);
    return;
  }
  // NX4 is zeroed on each way out with an error, as ADDX4 would merge any points it still counted.
  if (n > 20) {
    x.NX4 = 0;
    cnterr(st, "(' X4 RECORD, NUMBER OF POINTS',I8,' EXCEEDS 20')", n);
    // The long long factor keeps 2 * n + 1 from overflowing for a very large count.
    skipcn(st, "X4", "X4CARD", 2LL * n + 1);
    return;
  }
  if (n >= 5 && RDCONS(st, "X4", "X4CARD", 11, ncont(2 * n + 1), false) != 0) {
    x.NX4 = 0;
    return;
  }
  // Point i has its elevation in field 2i and its station in field 2i + 1, so five points are the
  // first to need field 11.
  for (int i = 1; i <= n; ++i) {
    x.ELT[i] = F[2 * i];
    x.STAT[i] = F[2 * i + 1];
  }
  x.NX4 = n;
}

void X5CARD(KorwState& st) {
  auto& F = st.cardim.F;
  int32_t n = ifield(F[1]);
  // A count of zero also selects increments.
  bool incr = n <= 0;
  if (incr) {
    n = -n;
    F[1] = static_cast<float>(n);
  }
  int nfields = 10;
  if (n > 19) {
    cnterr(st, "(' X5 RECORD, NUMBER OF VALUES',I8,' EXCEEDS 19')", n);
    skipcn(st, "X5", "X5CARD", static_cast<int64_t>(n) + 1);
    return;
  }
  // Nine values and the count fill the first record. The limit of 19 keeps the total at 20 fields,
  // so one continuation record is always enough.
  if (n > 9) {
    if (RDCONS(st, "X5", "X5CARD", 11, 1, st.jobctl.NEGIBW) != 0) return;
    nfields = 20;
  }
  int32_t inq = st.qsplit.INQ;
  // Field 1 is the count, so the first usable field is 2. The upper bound is the number of fields
  // read, not the count on the record.
  if (inq < 2 || inq > nfields) {
    if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT,
                      "(' X5 RECORD HAS NO FIELD INQ =',I4,', WSEL NOT CHANGED')", inq);
    }
    return;
  }
  float v = F[inq];
  // A blank value leaves this section's water surface free, and the bridge code stays in force.
  if (NEAREQ(v, 0.0f, 1.0e-6f)) return;
  st.wsvals.SBWS = incr ? v + st.wsvals.PCWSE : v;
  st.bridge.IBRID = 0;
  st.trialv.WSEL = st.wsvals.SBWS;
  st.secid.CASE |= kCaseX5;
  if (st.prtctl.LPRNT >= 0) {
    pgctl(st, 3, 1, 6);
    st.units.writev(st.unitbl.IPRT, "(2X,'WATER EL=X5 CARD= ',F10.3)", st.wsvals.SBWS);
  }
}

}  // namespace korw
