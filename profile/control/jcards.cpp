/*
 * Turns the job records of the deck into options in the shared KorwState and echoes them as typed
 * to the listing. Readers decode fields through fld and CARDF, so a field that is not a number
 * ends the run on the spot, with the options decoded before it already stored. Order matters
 * between records: J6 needs the unit system of J1, JR needs its starting condition, and J2 takes
 * up the print level that J5 saved. J3, J4, J5, JR and JS may be repeated, and running counts in
 * the state carry their lists from one record to the next.
 */
#include "profile/control/jcards.h"

#include <cmath>
#include <string>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

// Nearest integer of an option field, halves away from zero.
int32_t nint(float v) {
  // Fields far beyond any option or count saturate instead of overflowing the integer.
  if (!(v == v)) return 0;
  // The caps keep the rounded value inside int32_t. In between, 2.5 gives 3 and -2.5 gives -3.
  if (v >= 2.0e9f) return 2147483647;
  // The lower cap is one above the smallest integer, so J2CARD can change the sign of a result
  // without overflow.
  if (v <= -2.0e9f) return -2147483647;
  return static_cast<int32_t>(std::lround(v));
}

// Page control for an echo or message block of the job readers: count mode, print level 0.
void page(KorwState& st, int32_t lines, int32_t reserve = 0) {
  // Callers give the number of lines before they write the block. The level passed is a fixed 0,
  // so LPRNT plays no part here, unlike in the page calls of JOBHDR.
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount, lines, reserve, 0, st.unitbl.IPRT);
}

void out(KorwState& st, std::string_view fmt, const kor::Items& items) {
  st.units.write(st.unitbl.IPRT, fmt, items);
}
void line(KorwState& st, std::string_view text) { st.units.write_record(st.unitbl.IPRT, text); }

// Writes fields from..to of the record, as typed, through an echo format.
void echo(KorwState& st, std::string_view fmt, const CardImage& c, int from, int to) {
  write_card(st.units, st.unitbl.IPRT, fmt, c.text, from, to);
}

float fld(KorwState& st, const CardImage& c, int k) { return CARDF(st, c, k); }

// The split-flow state leaves the print level alone only in a plain run, in the final
// split-flow computation, or with the split-flow print option 10.
bool split_quiet(const KorwState& st) {
  // A true result makes J2CARD and J5CARD put -10 into LPRNT, the value at which JOBHDR leaves out
  // the profile heading; LPRNTP keeps the level that was asked for.
  const int32_t s = st.prfctl.ISPLIT;
  return !(s == 1 || s == -1 || st.prfctl.ISFTR == 10);
}

}  // namespace

void J1CARD(KorwState& st, const CardImage& c) {
  // The first J1 starts the profile count at 1. Later ones leave it alone, and J2CARD adds one
  // when NPROF is above 1.
  if (st.jobctl.JQCON == 0) st.jobctl.JQCON = 1;

  const int32_t icheck = nint(fld(st, c, 1));
  // ECHOSW becomes 1 for a blank field, for 0 and for -1; it becomes 0 from -2 down.
  st.jobctl.ECHOSW = icheck >= -1 ? 1.0f : 0.0f;
  st.qsplit.INQ = nint(fld(st, c, 2));
  st.ctlflg.NINV = nint(fld(st, c, 3));
  // Any non-zero direction is a supercritical run.
  st.ctlflg.IDIR = nint(fld(st, c, 4)) != 0 ? 1 : 0;
  // Encroachment values are cleared with each J1, so those of an earlier profile do not carry
  // over.
  st.encroa.IENC = 0;
  st.encroa.ITYENC = 0;
  st.encroa.PERENC = 0.0f;
  st.encroa.RAISE = 0.0f;
  st.flows.TQFST = 1.0e-4f;

  const float strt = fld(st, c, 5);
  st.wsvals.STRT = strt;
  // STRTP, and WSELP below, are second copies of what J1 asked for. JOBHDR starts the profile from
  // WSELP.
  st.prfctl.STRTP = strt;
  // XMANC, the factor of Manning's equation, and gravity G must change together with METRIC, which
  // J6CARD also reads to scale its distance.
  if (fld(st, c, 6) > 0.0f) {
    st.phycon.METRIC = 1;
    st.phycon.XMANC = 1.0f;
    st.phycon.G = 9.82f;
  } else {
    st.phycon.METRIC = 0;
    st.phycon.XMANC = 1.486f;
    st.phycon.G = 32.2f;
  }
  st.intctl.HVINS = fld(st, c, 7);
  const float wsel = fld(st, c, 9);
  st.trialv.WSEL = wsel;
  st.prfctl.WSELP = wsel;
  st.ntable.NCREAD = false;
  float fq = fld(st, c, 10);
  // A blank factor would wipe out the discharge and a negative one would reverse it, so both count
  // as 1.
  if (fq <= 0.0f) fq = 1.0f;
  st.qsplit.FQ = fq;

  page(st, 4);
  line(st,
       kor::fline("(' J1  ','ICHECK',4X,'INQ',7X,'NINV',6X,'IDIR',6X,'STRT',6X,'METRIC',4X,"
                  "'HVINS',5X,'Q',9X,'WSEL',6X,'FQ')",
                  {}));
  line(st, "");
  echo(st, "(3X,A6,9(2X,A8))", c, 1, 10);

  // The factor comes before the small offset: 5000 with a factor of 0.5 gives 2500.001. A blank
  // discharge becomes 0.001 and not zero.
  const float q = fld(st, c, 8) * fq + 0.001f;
  st.flowq.Q = q;
  st.jobctl.QNEXT = q;
  st.prfctl.QP = q;
}

// Fields are decoded in the order 10, 8, 9, 2 to 5, 7, 6, 1, so on a record with two bad fields
// the message names the one decoded first, not the leftmost.
void J2CARD(KorwState& st, const CardImage& c) {
  int32_t itrace = nint(fld(st, c, 10));
  // From 15 up the field is a switch and not a trace level: 15 sets IFLOD and leaves the trace at
  // 0, while 14 is kept as a level.
  if (itrace >= 15) {
    st.flodat.IFLOD = 1;
    itrace = 0;
  }
  st.prtctl.ITRACE = itrace;

  int32_t ibw = nint(fld(st, c, 8));
  // The sign is a flag of its own: -8 sets NEGIBW and goes on as 8. A positive value does not
  // clear the flag here.
  if (ibw < 0) {
    st.jobctl.NEGIBW = true;
    ibw = -ibw;
  }
  // IBW is held between 6 and 10, so a blank gives 6 and 12 gives 10.
  st.citab.IBW = ibw < 6 ? 6 : (ibw > 10 ? 10 : ibw);
  st.citab.CHNIM = fld(st, c, 9);
  st.pltscl.IPLOT = nint(fld(st, c, 2));
  st.pltscl.PRFVS = fld(st, c, 3);
  st.pltscl.XSECV = fld(st, c, 4);
  st.pltscl.XSECH = fld(st, c, 5);

  const float alldc = fld(st, c, 7);
  // A blank leaves the tolerance as it was. A negative value asks for critical depth at all
  // sections: -1 does just that, while -3 also sets the tolerance to 3.
  if (alldc > 1.0e-6f) {
    st.critd.ALLDC = alldc;
  } else if (alldc < -1.0e-6f) {
    st.ctlflg.IDCALL = 1;
    if (!NEAREQ(alldc, -1.0f, 1.0e-6f)) st.critd.ALLDC = std::fabs(alldc);
  }

  // FN applies to the channel n and to NH/NV values; FN2 to the overbank n of NC. A
  // negative FN leaves the overbank n as given.
  const float fn = fld(st, c, 6);
  // A blank means no scaling. A factor of 1.2 sets both to 1.2, and -1.2 gives FN 1.2 and FN2 1.
  if (NEAREQ(fn, 0.0f, 1.0e-6f)) {
    st.ntable.FN = 1.0f;
    st.ntable.FN2 = 1.0f;
  } else if (fn < 0.0f) {
    st.ntable.FN = -fn;
    st.ntable.FN2 = 1.0f;
  } else {
    st.ntable.FN = fn;
    st.ntable.FN2 = fn;
  }

  const float nprof = fld(st, c, 1);
  // Any negative value becomes -1. Between the two limits, a blank included, NPROF keeps its
  // former value.
  if (nprof < -1.0e-6f) {
    st.jobctl.NPROF = -1;
  } else if (nprof >= 0.9999f) {
    st.jobctl.NPROF = ifield(nprof);
    if (st.jobctl.NPROF > 1) {
      ++st.jobctl.JQCON;
      if (st.jobctl.JQCON > 1 && st.intctl.INTMRK != 0) {
        page(st, 1);
        out(st, "(1X,A,A)",
            {"MULTIPLE PROFILE RUN WITH INTERPOLATED CROSS", " SECTIONS"});
      }
      if (st.jobctl.JQCON >= st.jobctl.LIMPRF) {
        page(st, 1);
        out(st, "(2X,A)", {"1221 NUMBER PROFILES TOO LARGE"});
        st.jobctl.LENDRN = true;
      }
    }
  }

  if (!st.jobctl.LENDRN) {
    page(st, 4);
    line(st, kor::fline("(' J2  ','NPROF',5X,'IPLOT',5X,'PRFVS',5X,'XSECV',5X,'XSECH',5X,"
                        "'FN',7X,'ALLDC',5X,'IBW',7X,'CHNIM',6X,'ITRACE')",
                        {}));
    line(st, "");
    echo(st, "(2X,A6,2X,9(A8,2X),/)", c, 1, 10);
  }

  if (st.jobctl.NPROF > 1) {
    // A later profile takes the level J5CARD saved in LPRNTJ. LPRNTP gets it even when LPRNT is
    // then replaced by -10.
    st.prtctl.LPRNT = st.rundat.LPRNTJ;
    st.prfctl.LPRNTP = st.rundat.LPRNTJ;
    if (split_quiet(st)) st.prtctl.LPRNT = -10;
  } else {
    // The friction-loss equation is cleared only ahead of the data set's own J6, that is on
    // the first profile: a later profile ending the run with NPROF -1 keeps the equation the
    // data set chose instead of silently falling back to average conveyance.
    if (st.jobctl.JQCON == 0) {
      st.wsvals.IHLEQ = 0;
      st.rundat.IHLEQJ = 0;
    }
    st.intctl.INTMRK = 0;
  }
}

void J3CARD(KorwState& st, const CardImage& c) {
  // The count goes up for every J3, but a sixth or later one is neither stored nor echoed: ICODE
  // takes ten codes for each of five records. JOBHDR supplies codes of its own when the count is
  // still 0.
  const int32_t k = ++st.j3code.NJ3;
  if (k > 5) return;
  // A negative field 1 skips the codes, yet the record still uses up its ten places.
  if (fld(st, c, 1) >= 0.0f) {
    // Places count from 1, so field 3 of the second J3 goes to 10*(2-1)+3 = 13.
    for (int i = 1; i <= 10; ++i) st.j3code.ICODE[10 * (k - 1) + i] = nint(fld(st, c, i));
  }
  if (k == 1) {
    page(st, 1, 3);
    out(st, "(/,' J3  VARIABLE CODES FOR SUMMARY PRINTOUT',/)", {});
  }
  page(st, 3);
  echo(st, "(2X,A6,9(3X,A8))", c, 1, 10);
}

void J4CARD(KorwState& st, const CardImage& c) {
  int32_t& n = st.j3code.NJ4;
  const int32_t first = n;
  const bool f1given = !card_blank(c.text, 1);
  for (int k = 1; k <= 10; ++k) {
    // The first blank field ends the list; anything typed after it is not read.
    if (card_blank(c.text, k)) break;
    // The test comes before the increment, so RCH[100] is the last place written.
    if (n >= 100) {
      page(st, 2);
      line(st, " NUMBER OF CROSS SECTIONS ON J4 CARDS EXCEED 100");
      break;
    }
    st.reachp.RCH[++n] = fld(st, c, k);
  }
  // Reaches are pairs of sections, so an unpaired last one is dropped before the echo. Five
  // sections on a record add four, and the count is even again for the next record; a pair cannot
  // run across two records.
  if (n % 2 != 0) {
    page(st, 1);
    line(st, " ODD NUMBER OF CROSS SECTIONS SPECIFIED ON J4 RECORD,");
    line(st, " LAST SECTION ON J4 RECORD DROPPED");
    --n;
  }
  if (n <= 10) {
    page(st, 4);
    out(st, "(/,' J4',22X,'*************ROUTING REACHES*************',/)", {});
  }
  if (f1given && n > first) {
    page(st, 1);
    kor::Items it;
    for (int32_t i = first + 1; i <= n; ++i) it.add(kor::Item(st.reachp.RCH[i]));
    out(st, "(2X,' ** ',F10.3,1X,F10.3,4(' ** ',F10.3,1X,F10.3))", it);
  }
}

void J5CARD(KorwState& st, const CardImage& c) {
  int32_t& n = st.seclst.NSLST;
  auto append = [&](int from, int to) {
    for (int k = from; k <= to; ++k) {
      if (card_blank(c.text, k)) return;
      if (n >= 100) {
        page(st, 2);
        line(st, " NUMBER OF CROSS SECTIONS ON J5 CARDS EXCEED 100");
        line(st, "");
        return;
      }
      st.seclst.SLST[++n] = fld(st, c, k);
    }
  };
  // An empty list marks a first J5, which carries options in fields 1 and 2. Later ones hold
  // nothing but section numbers.
  if (n == 0) {
    const int32_t lprnt = nint(fld(st, c, 1));
    st.prtctl.LPRNT = lprnt;
    st.prfctl.LPRNTP = lprnt;
    if (split_quiet(st)) st.prtctl.LPRNT = -10;
    // The saved level comes from LPRNTP because LPRNT may just have become -10, which J2CARD would
    // otherwise hand on to later profiles.
    st.rundat.LPRNTJ = st.prfctl.LPRNTP;
    const int32_t numsec = nint(fld(st, c, 2));
    st.secid.NJ5 = numsec;
    if (numsec == 0) {
      // NSLST stays 0 here, so this single number lies outside the counted list.
      st.seclst.SLST[1] = fld(st, c, 3);
    } else if (numsec > 0) {
      n = 0;
      append(3, 10);
    }
    page(st, 4);
    out(st,
        "(/,' J5  ','LPRNT',4X,'NUMSEC',20X,'********REQUESTED SECTION NUMBERS********',/)",
        {});
    echo(st, "(2X,A6,9(2X,A8))", c, 1, 10);
  } else {
    // Continuations use all ten fields: a full first J5 gives 8 numbers and a full second one
    // brings the count to 18.
    append(1, 10);
    echo(st, "(20X,A6,9(2X,A8))", c, 1, 10);
  }
}

void J6CARD(KorwState& st, const CardImage& c) {
  st.jobctl.IJ6 = 1;
  const int32_t ihleq = nint(fld(st, c, 1));
  st.wsvals.IHLEQ = ihleq;
  st.rundat.IHLEQJ = ihleq;
  st.unitbl.ICOPY = nint(fld(st, c, 2));
  const float subdiv = fld(st, c, 3);
  // A typed 0 cannot be told from a blank, and both give 5; a negative value is the way to ask for
  // 0.
  if (NEAREQ(subdiv, 0.0f, 1.0e-4f))
    st.wsvals.SUBDIV = 5.0f;
  else if (subdiv < 0.0f)
    st.wsvals.SUBDIV = 0.0f;
  else
    st.wsvals.SUBDIV = subdiv;
  st.jobctl.STRTDS = fld(st, c, 4);
  if (fld(st, c, 5) > 0.0f) {
    // METRIC must already be set by J1CARD. A distance of 2.5 becomes 2500 in metric units and
    // 13200 otherwise.
    st.jobctl.STRTDS *= st.phycon.METRIC > 0 ? 1000.0f : 5280.0f;
    st.jobctl.RMILSW = true;
  } else {
    st.jobctl.RMILSW = false;
  }
  page(st, 4);
  out(st, "(/,' J6  ','IHLEQ',5X,'ICOPY',5X,'SUBDIV',4X,'STRTDS',5X,'RMILE')", {});
  echo(st, "(/,2X,A6,5(2X,A8),/)", c, 1, 6);
}

void JRCARD(KorwState& st, const CardImage& c) {
  constexpr int32_t kMaxJR = 20;
  RATING& r = st.rating;
  auto full = [&]() {
    page(st, 1);
    out(st, "(2X,A,A)", {"NO MORE THAN 20 ELEVATION-DISCHARGE PAIRS ALLOWED ", "ON JR RECORDS"});
  };
  if (r.NJR >= kMaxJR) {
    full();
    return;
  }
  // Pairs are kept when the starting value of J1 is above 1.001; otherwise the record is passed
  // over without echo or message.
  if (st.wsvals.STRT <= 1.001f) return;
  if (r.NJR == 0) {
    page(st, 3);
    out(st, "(/,1X,'JR',28X,14('*'),'RATING CURVE DATA',14('*'),/)", {});
  }
  if (card_blank(c.text, 1)) return;
  // Odd fields hold discharges and even ones their elevations, so a record gives up to five pairs
  // and four full records fill the table.
  for (int k = 1; k <= 9; k += 2) {
    if (k > 1 && card_blank(c.text, k)) break;
    if (r.NJR >= kMaxJR) {
      full();
      break;
    }
    const float q = fld(st, c, k);
    if (card_blank(c.text, k + 1)) {
      // A discharge without its elevation is dropped.
      page(st, 1);
      out(st, "(2X,A,A,F8.0)",
          {"NO MATCHING WATER SURFACE ELEVATION FOR ", "DISCHARGE OF ", kor::Item(q)});
      break;
    }
    // The count goes up after both fields are known to be given, so no discharge is stored without
    // an elevation.
    ++r.NJR;
    r.QJR[r.NJR] = q;
    r.ELJR[r.NJR] = fld(st, c, k + 1);
  }
  page(st, 1);
  echo(st, "(2X,A6,9(2X,A8))", c, 1, 10);
}

// Values past the end of the table are not decoded either, so a bad field among them raises no
// message.
void JSCARD(KorwState& st, const CardImage& c) {
  int32_t& n = st.prfctl.NJS;
  auto take = [&](int k) {
    // Values beyond the split-flow location table are not kept.
    if (n < kMaxSpl) st.prfctl.SPL[++n].QA = fld(st, c, k);
  };
  if (n == 0) {
    fld(st, c, 1);  // the number of values: checked, not kept
    st.prfctl.NITER = -1;
  } else if (!card_blank(c.text, 1)) {
    // Field 1 is a count on the first record and a value on later ones, so two full records give 9
    // + 10 = 19 values.
    take(1);
  }
  for (int k = 2; k <= 10; ++k) {
    if (card_blank(c.text, k)) break;
    take(k);
  }
  if (n < 10) {
    page(st, 4);
    echo(st,
         "(/,1X,'JS',4X,10('*'),'ASSUMED DISCHARGES FOR SPLIT FLOW',10('*'),/,/,14X,"
        "9(2X,A8))",
        c, 2, 10);
  } else {
    page(st, 1);
    echo(st, "(8X,A6,9(2X,A8))", c, 1, 10);
  }
}

void Z3CARD(KorwState& st, const CardImage& c) {
  VLTPTH& v = st.vltpth;
  // Positive fields fill IZ3B and then IZ3C in the order found: a blank field 1 with 2 in field 2
  // sets IZ3B to 2 and leaves IZ3C as it was.
  int32_t count = 0;
  for (int k = 1; k <= 2; ++k) {
    const float f = fld(st, c, k);
    if (f > 0.0f) {
      ++count;
      int32_t kind = nint(f);
      if (kind > 2) kind = 2;
      (count == 1 ? v.IZ3B : v.IZ3C) = kind;
    }
  }
  // With no positive field the count is still 1, and both kinds keep their former values.
  v.IZ3A = count == 0 ? 1 : count;
  page(st, 1, 3);
  out(st, "(1X,A)", {"Z3   KORVLT PAIRED --DATA-- CURVES"});
  echo(st, "(/,2X,A6,9(A8),/)", c, 1, 10);
}

}  // namespace korw
