// Initial values and reset routines of the shared data blocks.
#include "profile/control/blocks.h"

#include <string_view>

namespace korw {

namespace {

// Column names of the 86 result variables, by variable code.
constexpr std::string_view kVarNames[kNvar] = {
    "CWSEL", "CRIWS", "EG", "TOPWID", "10*KS", "TIME", "VOL", "DEPTH", "WSELK", "HV",
    "HL", "OLOSS", "QLOB", "QCH", "QROB", "K*XNL", "K*XNCH", "K*XNR", "K*WTN", "CASE",
    "STCHL", "STCHR", "XLBEL", "RBEL", "AREA", "VCH", "STENCL", "STENCR", "CLSTA", "BW",
    "ELENCL", "ELENCR", "K*CHSL", ".01K", "QLOBP", "PERENC", "TWA", "SECNO", "XLCH", "ELTRD",
    "ELLC", "ELMIN", "Q", "EGPRS", "EGLWC", "QWEIR", "QPR", "H3", "CLASS", "DIFWSP",
    "DIFWSX", "DIFKWS", "SSTA", "ENDST", "VLOB", "VROB", "ALPHA", "KRATIO", "QROBP", "QCHP",
    "DIFEG", "IHLEQ", "TELMX", "VEXR", "VEXT", "CUMDS", "SHEAR", "FRCH", "POWER", "TH1",
    "XICE1", "XSTAB1", "XFCH1", "ZINCH", "TVOLI", "VOLIL", "VOLIR", "VOLICH", "NICE", "ZITL",
    "ZITR", "ZITCH", "EGOC", "EGIC", "H4", "QCULV"};

// A name centred in eight characters; an odd blank goes to the left, so that the summary
// headings put SECNO in columns 8 to 12 ("  SECNO ", "    Q   ", "  CWSEL ").
std::string centre8(std::string_view name) {
  // The name may have at most eight characters. The subtraction is unsigned, so ten or more would
  // wrap round to a huge blank count. CWSEL gives (8 - 5 + 1) / 2 = 2 blanks in front, and the
  // resize adds the one behind.
  const size_t left = (8 - name.size() + 1) / 2;
  std::string out(left, ' ');
  out += name;
  out.resize(8, ' ');
  return out;
}

}  // namespace

KorwState::KorwState() {
  // NAME is indexed by variable code from 1 and the table from 0, so SECNO, entry 37, becomes code
  // 38. Inserting a name in the table shifts each code after it.
  for (int k = 1; k <= kNvar; ++k) varnam.NAME[k] = centre8(kVarNames[k - 1]);
}

KorwState::~KorwState() = default;

// Needs the unit table filled in first, because it copies unit numbers and rewinds files through
// it. INIJOB must come after it, as both set NPROF (0 here, 1 there).
void INIRUN(KorwState& s) {
  s.jobctl.LIMPRF = kMaxProfiles;
  s.resbuf.NOXEC = kMaxSecs;
  s.rundat.PPCON = 120.0f;

  // These are copies, so a later change to a unit number in unitbl does not reach them.
  s.cardim.IU91 = s.unitbl.IT91;
  s.cardim.IU92 = s.unitbl.IT92;
  s.cardim.IU93 = s.unitbl.IT93;
  s.cardim.IU94 = s.unitbl.IT94;
  s.rundat.IU95 = s.unitbl.IT95;

  // Both -1 (not known yet) and 0 (no archive) pass this test. With a positive archive unit,
  // INUNIT and the position of TAPE92 stay as they are.
  if (s.unitbl.IARCH <= 0) {
    s.jobctl.INUNIT = s.unitbl.INPUNT;
    s.units.rewind(s.unitbl.IT92);
  }
  s.units.rewind(s.unitbl.IT93);

  s.reachp.RCH.fill(0.0f);
  for (auto& row : s.resbuf.RES) row.fill(0.0f);
  s.reachp.IROUT = 0;
  s.j3code.NJ3 = 0;
  s.j3code.NJ4 = 0;
  s.jobctl.IJ6 = 0;
  s.wsvals.IHLEQ = 0;
  s.rundat.IHLEQJ = 0;
  s.prfctl.LPRNTP = 0;
  s.prfctl.NITER = 0;
  // -1 stands for no split flow; 0 would already mean a repeat pass.
  s.prfctl.ISPLIT = -1;
  s.prfctl.ISFTR = 0;
  s.secid.NJ5 = 0;
  s.inpctl.NCOMNT = 0;
  s.jobctl.JQCON = 0;
  s.jobctl.NPROF = 0;
  s.jobctl.JOBW3 = 0;
  s.rundat.LPRNTJ = 0;
  s.prtctl.LPRNT = 0;
  s.ctlflg.ISAVE = 0;
  s.unitbl.ICOPY = 0;
  s.jobctl.LENDRN = false;
  s.jobctl.SECFLG = 1;
  s.jobctl.JOBW4 = 0;
  s.jobctl.JOBW5 = 0;
}

// Leaves the profile counter JQCON and the results in RES alone, so both carry over from one
// profile to the next.
void INIJOB(KorwState& s) {
  s.intctl.NX1 = 0;
  s.prfctl.NJS = 0;
  s.prfctl.NITER = 0;
  s.prfctl.NLOC = 0;
  // Only element 0 is cleared per profile. INIPRF clears 1 to 4, so those do not outlast one
  // computation.
  s.citab.CIW[0] = 0.0f;
  s.ntable.FN = 1.0f;
  s.ntable.FN2 = 1.0f;
  s.ctlflg.IDIR = 0;
  s.ctlflg.IDCALL = 0;
  s.qsplit.INQ = 0;
  s.rundat.NSPS = 0;
  s.rundat.ISPS = 1;
  // ISPS points at element 1 even while the list is empty, so that element must not keep a value
  // from the previous profile.
  s.rundat.SPS[1] = 100000.0f;
  s.ctlflg.NINV = 0;
  s.encroa.LENCJ = false;
  s.wsvals.STRT = 0.0f;
  s.prfctl.STRTP = 0.0f;
  s.intctl.HVINS = 0.5f;
  s.prtctl.ITRACE = 0;
  s.jobctl.NPROF = 1;
  s.phycon.METRIC = 0;
  s.pltscl.NPLT = 0;
  s.pltscl.PRFVS = 0.0f;
  s.pltscl.XSECV = 0.0f;
  s.pltscl.XSECH = 0.0f;
  s.critd.ALLDC = 2.5f;
  s.citab.CHNIM = 0.0f;
  // Matches the bottom-width column, field 6, of CIR.
  s.citab.IBW = 6;
  s.flodat.IFLOD = 0;
  s.seclst.NSLST = 0;

  for (int i = 1; i <= kMaxPts; ++i) s.bridge.XLCEL[i] = 0.0f;
  for (int i = 1; i <= 82; ++i) s.resbuf.CUR[i] = 0.0f;
  // Covers all 102 slots of SPL, which is sized by kMaxPts and not kMaxSpl. The section numbers in
  // each slot are kept.
  for (int i = 1; i <= kMaxPts; ++i) {
    s.prfctl.SPL[i].QA = 0.0f;
    // Per cent, so 100 is the whole flow; the member initialiser alone would leave 0.
    s.prfctl.SPL[i].PERFR = 100.0f;
  }
  s.jobctl.JOBW6 = 0;
}

// Leaves ISPLIT, NITER, SPL, QAPRV and QCPRV alone: they carry the split-flow state from one pass
// to the next, and clearing them here would lose it.
void INIPRF(KorwState& s) {
  s.rundat.KRATIO = 0.0f;
  s.rundat.RDW[0] = 0.0f;
  s.rundat.RDW[1] = 0.0f;
  s.qsplit.PQ = 0.0f;
  s.wsvals.WSWRK = 0.0f;
  s.bridge.BRW2 = 0.0f;

  s.encroa.PERENC = 0.0f;
  s.encroa.IENC = 0;
  s.encroa.ITYENC = 0;
  s.encroa.ENCW.fill(0.0f);
  // An ET record holds for its own profile only: the next profile starts without one, so that
  // its first sections are not narrowed by the stations of the last ET section before.
  s.encroa.IETGIV = 0;

  s.rating.IRAT = 0;
  s.citab.CIW[1] = 0.0f;
  // Small but not zero, since conveyance in Manning's equation varies with 1/n.
  s.ntable.XNL = 1.0e-5f;
  s.ntable.XNR = 1.0e-5f;
  s.ntable.XNCH = 1.0e-5f;
  s.rundat.RDW[2] = 0.0f;
  s.rundat.RDW[3] = 0.0f;
  s.rundat.RDW[4] = 0.0f;
  s.nccoef.CCHV = 0.0f;
  s.nccoef.CEHV = 0.0f;
  s.qsplit.NQS = 0;
  s.ntable.NNH = 0;
  s.ntable.NKH = 0;
  s.ntable.NNV = 0;
  s.ntable.NNHW = 0;
  s.ntable.NKHW = 0;
  s.ntable.NNVW = 0;
  s.citab.ICHIMP = 0;

  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= 5; ++c) s.citab.CIR[r][c] = 0.0f;
    s.citab.CIR[r][6] = 0.01f;  // bottom width BW
  }

  s.citab.CIW[2] = 0.0f;
  s.bridge.NRD = 0;
  s.xsect.NEWGEO = 1;
  s.secadj.PXSECR = 0.0f;
  s.reachl.XLOBL = 0.0f;
  s.reachl.XLOBR = 0.0f;
  s.reachl.XLCH = 0.0f;
  s.ctlflg.ICRIT = 0;
  s.ctlflg.IHELD = 0;
  s.bridge.CMOM = 2.0f;
  s.bridge.CLASS = 0.0f;
  s.ctlflg.IGRWT = 0;
  s.encroa.IKEEP3 = 0;
  s.icedat.ICV.fill(0.0f);
  s.icedat.IICE = 0;
  s.subwrk.SW1 = 0.0f;
  s.subwrk.SW2 = 0.0f;
  s.flowq.S = 0.0f;
  s.citab.CIW[3] = 0.0f;
  s.citab.CIW[4] = 0.0f;

  s.jobctl.ECHOSW = 0.0f;
  s.jobctl.NEGIBW = false;
  s.jobctl.SLPCHN = false;
  // channel improvement and ice volumes total one computation of the profile
  s.citab.CLCUR = 0.0f;
  s.citab.CNCUR = 0.0f;
  s.citab.XLSCUR = 0.0f;
  s.citab.AEX = 0.0f;
  s.citab.VEXR = 0.0f;
  s.citab.VEXT = 0.0f;
  s.icedat.VSUM.fill(0.0f);
  s.icedat.IRES.fill(0.0f);
  // The first section has no predecessor in this computation, so it must not see the ice switch of
  // the last section computed before.
  s.icedat.PIICE = 0;
  // Cleared so that a data error in an earlier computation does not mark this one as failed.
  s.prfctl.IDERR = 0;
}

}  // namespace korw
