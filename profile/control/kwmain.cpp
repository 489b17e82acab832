#include "profile/control/kwmain.h"

#include <cmath>
#include <string>
#include <vector>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/jobhdr.h"
#include "profile/control/mainb.h"
#include "profile/control/readcd.h"
#include "profile/control/readjb.h"
#include "profile/control/runmain.h"
#include "profile/hydraulics/phases.h"
#include "profile/hydraulics/splflo.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/profpl.h"

namespace korw {

namespace {

int32_t unit95(const KorwState& st) {
  return st.rundat.IU95 > 0 ? st.rundat.IU95 : st.unitbl.IT95;
}

void go(KorwState& st, int32_t igtos, int32_t igtol) {
  st.jobctl.IGTOS = igtos;
  st.jobctl.IGTOL = igtol;
}

// Data error: the 3790 lines whatever the print level, then all-zero results records so
// that the profile has its NSECS records on TAPE95 whatever was written before the error.
void data_error(KorwState& st) {
  const int32_t prt = st.unitbl.IPRT;
  st.prfctl.IDERR = 1;
  st.units.write_record(prt, " 3790, DATA ERROR, JOB DUMPED");
  st.units.writev(prt, "(1X,'ERROR STATEMENT APPLIES TO SECTION ',F10.3)", st.secid.SECNO);
  // The console says so too, and the run ends with status 2.
  ++st.jobs_dumped;
  st.units.writev(kor::kConsole, "(' DATA ERROR, JOB DUMPED AT SECTION ',F10.3)", st.secid.SECNO);
  // Only the computations that store results (no split flow, or its final computation)
  // write to the results file.
  const int32_t isplit = st.prfctl.ISPLIT;
  if (isplit != -1 && isplit != 1) return;
  const int32_t written = N95REC(st) - st.jobctl.N95P;
  const int32_t missing = st.jobctl.NSECS - written;
  const int32_t nvar = st.j3code.NVAR > 0 ? st.j3code.NVAR : kNvar;
  const std::vector<float> zeros(static_cast<size_t>(nvar), 0.0f);
  for (int32_t i = 0; i < missing; ++i) st.units.write_values(unit95(st), {}, zeros);
}

// Label 3: a station beyond STMAX.
bool sta_greater(KorwState& st) {
  if (st.prtctl.LPRNT < 0) return false;
  const int32_t n = std::min(std::max(st.secid.NUMST, 0), kMaxPts);
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount,
         static_cast<int32_t>((n + 1) / 12.0f + 1.999f), 0, st.prtctl.LPRNT, st.unitbl.IPRT);
  kor::Items it;
  it.add(kor::Item(st.xsect.STMAX));
  for (int32_t i = 1; i <= n; ++i) it.add(kor::Item(st.xsect.STA[i]));
  st.units.write(st.unitbl.IPRT, "(' 3820 STA(N) GREATER STMAX',/,(12F10.2))", it);
  return false;
}

// Label 5: the section is raised by 50 at both ends and computed again, at most five times.
// Returns true when the computation goes on.
bool not_high_enough(KorwState& st) {
  XSECT& x = st.xsect;
  if (st.prtctl.LPRNT >= 0) {
    PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, 1, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
    st.units.writev(st.unitbl.IPRT, "(' 3840 SECTION NOT HIGH ENOUGH',5F10.3,I10)",
                    st.trialv.WSEL, x.ELMAX, x.ELMIN, x.EL[1], st.trialv.XWSEL,
                    st.wsvals.ICASE);
  }
  const int32_t n = st.secid.NUMST;
  x.EL[1] += 50.0f;
  if (n >= 1 && n <= kMaxPts) x.EL[n] += 50.0f;
  x.TELMX = x.ELMAX;
  x.ELMAX += 50.0f;
  st.secadj.NRAISE += 1.0f;
  if (st.secadj.NRAISE > 5.0f) return false;
  if (st.ctlflg.ICRIT != 0)
    go(st, 3, 5);
  else
    go(st, 5, 4);
  return true;
}

void run(const PhaseFn& f, KorwState& st) {
  if (f) {
    f(st);
  } else {
    go(st, 1, 1);  // a phase that is not there cannot compute the section
  }
}

// End of the profile's output: deferred listing, archive mark, profile plot.
void profile_output(KorwState& st) {
  st.unitbl.LSTDON = 0;
  std::string buf(132, ' ');
  CPYLST(st, buf, st.cardim.IU92 > 0 ? st.cardim.IU92 : st.unitbl.IT92);
  if (st.unitbl.IARCH > 0) {
    kor::Items it;
    for (int i = 0; i < 130; ++i) it.add(kor::Item(5));
    st.units.write(st.unitbl.IARCH, "(130I1)", it);
  }
  PROFPL(st);
}

}  // namespace

PhaseTable default_phases() {
  PhaseTable p;
  p.mainb = MAINB;
  p.mainc = MAINC;
  p.maind = MAIND;
  p.maine = MAINE;
  p.splflo = [](KorwState& s) { SPLFLO(s, s.phycon.XMANC, s.jobctl.NSECS); };
  return p;
}

int32_t N95REC(KorwState& st) {
  const int32_t u = unit95(st);
  // The unit knows how many records its file holds. The unit is left as reading them all
  // would leave it: after the last record, at the end of the file.
  const int64_t known = st.units.count_through(u);
  if (known >= 0 && known == static_cast<int32_t>(known)) return static_cast<int32_t>(known);
  // A file whose records the unit cannot count (a damaged record) is read through.
  std::vector<std::byte> rec;
  if (st.units.rewind(u) != kor::kIoOk) return 0;
  int32_t n = 0;
  while (st.units.read_unformatted(u, rec) == kor::kIoOk) ++n;
  return n;
}

void KWSWCH(KorwState& st, const PhaseTable& phases) {
  JOBCTL& jc = st.jobctl;
  go(st, 2, 1);
  // Phase steps since the record loop last ran. Even a section of 100 points with every
  // trial, critical-depth and encroachment search takes far fewer; more means the trials go
  // round in a circle, and the job is dumped instead of running for ever.
  constexpr int64_t kMaxSteps = 1000000;
  int64_t steps = 0;
  for (;;) {
    if (jc.IGTOS == 2) {
      steps = 0;
    } else if (++steps > kMaxSteps) {
      PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, 1, 5, -1, st.unitbl.IPRT);
      st.units.writev(st.unitbl.IPRT,
                      "(' SECTION',F10.3,' NOT COMPUTED: NO WATER SURFACE FOUND IN',I8,"
                      "' STEPS')",
                      st.secid.SECNO, static_cast<int32_t>(kMaxSteps));
      data_error(st);
      return;
    }
    if (st.prtctl.KTRACE != 0)
      st.units.writev(st.unitbl.IPRT, "(2X,'KWMA GOTO...IGTOS, IGTOL, IEND',1X,3I5)", jc.IGTOS,
                      jc.IGTOL, st.ctlflg.IEND);
    switch (jc.IGTOS) {
      case 2: run(phases.mainb, st); continue;
      case 3: run(phases.mainc, st); continue;
      case 4: run(phases.maind, st); continue;
      case 5: run(phases.maine, st); continue;
      default: break;
    }
    switch (jc.IGTOL) {
      case 1:
        data_error(st);
        return;
      case 2:
        return;
      case 3:
        sta_greater(st);
        data_error(st);
        return;
      case 4:
        if (st.prtctl.LPRNT >= 0) {
          PAGEHD(st, st.prtctl.IPGSUP, kPageCountHead, 1, 5, st.prtctl.LPRNT, st.unitbl.IPRT);
          st.units.write_record(st.unitbl.IPRT, " 3830 AROB OR ALOB IS-");
        }
        data_error(st);
        return;
      case 5:
        if (!not_high_enough(st)) {
          data_error(st);
          return;
        }
        continue;
      case 6:
        EOFERR(st, "KWMAIN");
      default:
        run(phases.mainb, st);
        continue;
    }
  }
}

void KWMAIN(KorwState& st) { KWMAIN(st, default_phases()); }

void KWMAIN(KorwState& st, const PhaseTable& phases) {
  JOBCTL& jc = st.jobctl;
  INIRUN(st);
  READAC(st, jc.INUNIT);

  for (;;) {
    if (jc.NPROF < 0 || jc.NPROF > 14 || st.jobctl.HOLDID == "ER" || jc.LSTRAY) break;
    INIJOB(st);
    bool again = false;
    do {
      INIPRF(st);
      READJB(st);
      if (jc.LENDRN) break;
      int32_t mode = 1;
      JOBHDR(st, mode, jc.NSECS, st.phycon.METRIC, jc.RMILSW);
      ++st.jobs_run;
      jc.N95P = N95REC(st);
      KWSWCH(st, phases);

      // End of profile; with split flow the profile may be computed again.
      again = false;
      if (st.prfctl.ISPLIT != -1) {
        if (phases.splflo) phases.splflo(st);
        st.wsvals.STRT = st.prfctl.STRTP;
        st.trialv.WSEL = st.prfctl.WSELP;
        st.flowq.Q = jc.QNEXT;
        st.prfctl.QP = jc.QNEXT;
        st.prtctl.LPRNT = st.prfctl.LPRNTP;
        const int32_t s = st.prfctl.ISPLIT;
        if (!(s == 1 || s == -1 || st.prfctl.ISFTR == 10)) st.prtctl.LPRNT = -10;
        again = s == 0 || s == 1;
      }
    } while (again);
    if (jc.LENDRN) break;
    profile_output(st);
  }

  const int32_t u95 = unit95(st);
  N95REC(st);  // the end-of-file mark goes after the last record
  st.units.endfile(u95);
  st.unitbl.NPROFR = jc.JQCON;
  st.units.rewind(u95);
  if (st.unitbl.IARCH <= 0) {
    std::string buf(132, ' ');
    CPYLST(st, buf, st.cardim.IU92 > 0 ? st.cardim.IU92 : st.unitbl.IT92);
  }
}

}  // namespace korw
