/*
 * Opens a profile once its job records are stored: it prints the headings and option notes, turns
 * options into working flags and clears what the previous profile left in the shared state. JOBHDR
 * runs these steps in a fixed order, and LPRNT decides which notes reach the listing. Outside the
 * split-flow passes, the first profile, or one with DSREAD set, also writes the header of the
 * results file and, when there is an archive unit, that of the archive.
 */
#include "profile/control/jobhdr.h"

#include <cstddef>
#include <string>
#include <vector>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/readcd.h"
#include "profile/control/savrec.h"
#include "profile/control/runmain.h"
#include "profile/hydraulics/geom.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/profhd.h"

namespace korw {

namespace {

// LPRNT and IPGSUP are read afresh at each call, so a change JOBHDR makes to IPGSUP counts from
// the next call on.
void page3(KorwState& st, int32_t lines, int32_t reserve) {
  PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, lines, reserve, st.prtctl.LPRNT, st.unitbl.IPRT);
}

// The friction-loss equation of J6 IHLEQ, as a note under the profile heading.
void ihleq_note(KorwState& st, int32_t ihleq) {
  const int32_t prt = st.unitbl.IPRT;
  switch (ihleq) {
    case 1:
      st.units.write(prt,
                     "(/,' IHLEQ = 1.  THEREFORE FRICTION LOSS (HL) IS',' CALCULATED AS A "
                     "FUNCTION OF',/,' PROFILE TYPE, WHICH CAN VARY FROM REACH TO REACH.','  "
                     "SEE DOCUMENTATION FOR',/,' DETAILS.')",
                     kor::Items{});
      // JOBHDR counted 8 lines beforehand, the length of notes 2 to 4. This note prints 4, so the
      // other 4 are taken back.
      PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, -4, 0, st.prtctl.LPRNT, prt);
      break;
    case 2:
      st.units.write(prt,
                     "(/,' IHLEQ = 2.  THEREFORE FRICTION LOSS (HL) IS',' CALCULATED AS A "
                     "FUNCTION OF THE',/,' ARITHMETIC AVERAGE OF FRICTION SLOPE.  THAT "
                     "IS,',/,/,13X,'HL = WLEN*(S+SLOPE)/2.',/,/,' WHERE WLEN = "
                     "DISCHARGE-WEIGHTED REACH LENGTH,',' S = FRICTION SLOPE AT CURRENT',/,' "
                     "CROSS SECTION, SLOPE = FRICTION SLOPE',' AT PRECEDING CROSS SECTION.')",
                     kor::Items{});
      break;
    case 3:
      st.units.write(prt,
                     "(/,' IHLEQ = 3.  THEREFORE FRICTION LOSS (HL) IS ','CALCULATED AS A "
                     "FUNCTION OF THE',/,' GEOMETRIC MEAN FRICTION SLOPE.  THAT "
                     "IS',/,/,13X,'HL = WLEN*(S*SLOPE)**.5',/,/,' WHERE WLEN = "
                     "DISCHARGE-WEIGHTED REACH LENGTH,',' S = FRICTION SLOPE AT CURRENT',/,' "
                     "CROSS SECTION, SLOPE = FRICTION SLOPE AT',' PRECEDING CROSS SECTION.')",
                     kor::Items{});
      break;
    case 4:
      st.units.write(prt,
                     "(/,' IHLEQ = 4.  THEREFORE FRICTION LOSS (HL)','IS CALCULATED AS A "
                     "FUNCTION OF THE',/,' HARMONIC MEAN FRICTION SLOPE.  THAT IS,',/,/,13X,'HL "
                     "= WLEN*2.*S*SLOPE/(S+SLOPE)',/,/,' WHERE WLEN = DISCHARGE-WEIGHTED REACH "
                     "LENGTH,',' S = FRICTION SLOPE AT CURRENT',/,' CROSS SECTION, SLOPE = "
                     "FRICTION SLOPE AT',' PRECEDING CROSS SECTION.')",
                     kor::Items{});
      break;
    default:
      break;
  }
}

// A record of 130 equal digits marking a part of the archive file.
void archive_mark(KorwState& st, int32_t digit) {
  // The format gives each digit one column, so the mark must be a single digit.
  kor::Items it;
  for (int i = 0; i < 130; ++i) it.add(kor::Item(digit));
  st.units.write(st.unitbl.IARCH, "(130I1)", it);
}

// Header records of the results file: RSHEAD, RSTITL and two RSSPAR.
void results_header(KorwState& st, int32_t nsecs, int32_t metric, bool rmile) {
  // A positive IU95 takes the place of the usual unit IT95. The rewind puts the header at the
  // start of the file, so this must run before any results are written there.
  const int32_t u95 = st.rundat.IU95 > 0 ? st.rundat.IU95 : st.unitbl.IT95;
  st.units.rewind(u95);
  const std::vector<int32_t> head = {rmile ? 1 : 0, 95, nsecs, metric, 0, st.j3code.NVAR};
  st.units.write_values(u95, head, {});
  std::string title = st.recid.RUNTTL;
  // The title record is 24 characters long: a shorter title is padded with blanks and a longer one
  // is cut.
  title.resize(24, ' ');
  std::vector<std::byte> bytes;
  for (char ch : title) bytes.push_back(static_cast<std::byte>(ch));
  st.units.write_unformatted(u95, bytes);
  // Two records of a single 0 follow the title, which makes four header records in all. Their
  // order is the layout of the file.
  const std::vector<int32_t> zero = {0};
  st.units.write_values(u95, zero, {});
  st.units.write_values(u95, zero, {});
}

void archive_header(KorwState& st, int32_t nsecs) {
  const int32_t arch = st.unitbl.IARCH;
  // Marks 1, 2 and 3 stand ahead of the run header, the two counts and the variable names; mark 4
  // closes the names.
  archive_mark(st, 1);
  RUNHDR(st, arch);
  archive_mark(st, 2);
  st.units.writev(arch, "(2I8)", st.j3code.NVAR, nsecs);
  archive_mark(st, 3);
  // The padded names are all gathered before any view of them is taken. Adding to the vector can
  // move its strings, which would leave earlier views pointing at freed memory.
  std::vector<std::string> held;
  // NAME is read from place 1, and kNvar keeps the loop inside the table.
  for (int k = 1; k <= st.j3code.NVAR && k <= kNvar; ++k) {
    held.push_back(st.varnam.NAME[k]);
    held.back().resize(8, ' ');
  }
  kor::Items names;
  for (const std::string& n : held) names.add(kor::Item(std::string_view(n)));
  st.units.write(arch, "(6(5X,A8))", names);
  archive_mark(st, 4);
}

// The section computation starts each profile afresh.
void clear_profile_state(KorwState& st) {
  st.secid.ISECN = 0;
  // The trial elevation does not start at zero but at the one J1CARD stored in WSELP. NINT below
  // is the other exception and starts at -2.
  st.wsvals.WSELK = st.prfctl.WSELP;
  st.wsvals.ICASE = 0;
  st.reachl.CUMDS = 0.0f;
  st.wsvals.PCWSE = 0.0f;
  st.wsvals.EGLWC = 0.0f;
  st.wsvals.H3 = 0.0f;
  st.trialv.XWSEL = 0.0f;
  st.qsplit.QCOMP = 0.0f;
  st.qsplit.QS3 = 0.0f;
  st.flows.Q1LOB = 0.0f;
  st.flows.Q1CH = 0.0f;
  st.flows.Q1ROB = 0.0f;
  st.flows.TQ = 0.0f;
  st.flows.PTQ = 0.0f;
  st.flows.PQ1LOB = 0.0f;
  st.flows.PQ1CH = 0.0f;
  st.flows.PQ1ROB = 0.0f;
  st.areas.AROB = 0.0f;
  st.areas.ALOB = 0.0f;
  st.areas.ACH = 0.0f;
  st.areas.AREA = 0.0f;
  st.areas.PACH = 0.0f;
  st.areas.PALOB = 0.0f;
  st.areas.PAROB = 0.0f;
  st.subwrk.HR23 = 0.0f;
  st.intctl.KINT = 0;
  st.intctl.NINT = -2;
  for (int i = 1; i <= 5; ++i) st.resbuf.CUR[i] = 0.0f;
  st.enctry.ITRYEG = 0;
  st.enctry.ITRY7 = 0;
}

}  // namespace

// Reads what the job record readers stored, such as STRT, HVINS and WSELP, so they must have run
// first. The caller's mode is not read; it is set to 1 before PROFHD receives it.
void JOBHDR(KorwState& st, int32_t& mode, int32_t nsecs, int32_t metric, bool rmile) {
  PRTCTL& pc = st.prtctl;
  const int32_t prt = st.unitbl.IPRT;
  // With ISPLIT at 0 or 1 the friction-loss note and the file headers are left out. The profile
  // heading depends on LPRNT alone.
  const bool split_pass = st.prfctl.ISPLIT == 0 || st.prfctl.ISPLIT == 1;

  COMMNT(st, 0.0f, pc.LPRNT, pc.IPGSUP, 0, 1);
  if (pc.LPRNT >= -1) page3(st, 0, 100);

  mode = 1;
  st.secid.SECNO = 0.0f;
  // J2CARD and J5CARD store -10 to quiet a split-flow computation. The critical-depth notes
  // further down need a level of 0 or more.
  if (pc.LPRNT != -10) {
    page3(st, 1, 5);
    PROFHD(st, st.jobctl.JQCON, 0.0f, mode);
  }

  const int32_t ihleq = st.wsvals.IHLEQ;
  if (!split_pass && ihleq != 0) {
    page3(st, 8, 5);
    ihleq_note(st, ihleq);
  }

  if (pc.LPRNT >= 0) {
    if (st.ctlflg.IDCALL == 1) {
      page3(st, 2, 5);
      st.units.write(prt, "(/,' CRITICAL DEPTH TO BE CALCULATED',' AT ALL CROSS SECTIONS')", kor::Items{});
    }
    // A tolerance of 2.5 goes unmentioned; a J2 value of 3, for example, prints the note.
    if (!NEAREQ(st.critd.ALLDC, 2.5f, 1.0e-5f)) {
      page3(st, 1, 5);
      st.units.writev(prt,
                      "(' ALLOWABLE ERROR FOR CRITICAL DEPTH DETERMINATION',' (ALLDC) = ',F6.3,"
                      "' PERCENT OF THE DEPTH')",
                      st.critd.ALLDC);
    }
  }

  // ITRACE 1 sets KTRACE alone, and 2 or more sets IPGSUP as well. The headings above were paged
  // with the earlier IPGSUP, so moving these two lines up could change their paging.
  pc.KTRACE = pc.ITRACE >= 1 ? 1 : 0;
  pc.IPGSUP = pc.ITRACE > 1 ? 1 : 0;

  const float strt = st.wsvals.STRT;
  st.ctlflg.ISTRSL = ifield(strt);
  if (strt < 1.0e-10f) {
    st.critd.ICREQ = 1;
    if (pc.LPRNT >= 0) {
      page3(st, 1, 5);
      st.units.write_record(prt, "0");
    }
  } else if (strt > 1.0e-10f) {
    st.wsvals.SLOPE = strt;
    st.ctlflg.ISTRSL = 10;
  }

  // The flag must be settled before HVINS is replaced, because 1000 would itself pass as a given
  // value. Afterwards IHVINS, not HVINS, tells whether J1 gave one.
  if (st.intctl.HVINS > 1.0e-10f) {
    st.ctlflg.IHVINS = 1;
  } else {
    st.ctlflg.IHVINS = 0;
    st.intctl.HVINS = 1000.0f;
  }

  if (pc.LPRNT >= 0) {
    page3(st, 1, 5);
    st.units.write_record(prt, "");
  }

  clear_profile_state(st);

  // The first profile writes the headers also when a J2 among its records has already
  // counted it as profile 2: the results file must begin with its header.
  if (!split_pass && (st.jobctl.JQCON <= 1 || st.jobctl.DSREAD)) {
    // Without a J3 the first three codes are set here, ahead of the headers; the other places of
    // ICODE are not touched.
    if (st.j3code.NJ3 == 0) {
      st.j3code.ICODE[1] = 150;
      st.j3code.ICODE[2] = 0;
      st.j3code.ICODE[3] = 0;
    }
    results_header(st, nsecs, metric, rmile);
    // The archive is optional: a unit number of 0 or less means none is written.
    if (st.unitbl.IARCH > 0) archive_header(st, nsecs);
  }
}

}  // namespace korw
