// Water-surface trial and error and the energy balance.
#include "profile/hydraulics/energy.h"

#include <algorithm>
#include <cmath>

#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/icethk.h"

namespace korw {

// NXTRL measures depth from this level, so the part of the depth taken up by floating ice does not
// count. Ice 2.0 thick with a specific gravity of 0.92 puts the datum 1.84 above ELMIN.
float DATUMOF(const KorwState& st) {
  float d = st.xsect.ELMIN;
  if (hasice(st)) d += st.icedat.SPGR * st.icedat.ZITCH;
  return d;
}

void TLEN(KorwState& st) {
  const FLOWS& f = st.flows;
  REACHL& r = st.reachl;
  const float TQ = f.TQ;
  if (f.PTQ < 0.001f || TQ <= 0.0f) return;
  const float fch = f.Q1CH / TQ, flob = f.Q1LOB / TQ, frob = f.Q1ROB / TQ;
  const float pch = f.PQ1CH / f.PTQ, plob = f.PQ1LOB / f.PTQ, prob = f.PQ1ROB / f.PTQ;
  r.TLENQ = ((fch + pch) * r.XLCH + (flob + plob) * r.XLOBL + (frob + prob) * r.XLOBR) * 0.5f;
  r.AVGLN = r.TLENQ;
}

void FRLOSS(KorwState& st) {
  WSVALS& w = st.wsvals;
  const float S = st.flowq.S, SLOPE = w.SLOPE;
  REACHL& r = st.reachl;
  w.SAVE = (SLOPE + S) * 0.5f;
  r.WLEN = r.TLENQ;
  int32_t opt = w.IHLEQ;
  const bool sub = st.ctlflg.IDIR == 0;
  // Option 1 is always replaced here by 2, 3 or 4, so the default branch below serves 0 and values
  // outside 1 to 4.
  if (opt == 1) {
    if (r.XLCH <= 0.0f) {
      opt = 2;
    } else {
      const float SO = (st.xsect.ELMIN - st.xsect.ELMINP) / r.XLCH;
      if (S > SLOPE && w.SAVE > SO && sub)
        opt = 3;
      else if (S > SLOPE)
        opt = 2;
      else
        opt = sub ? 4 : 3;
    }
  }
  const float WLEN = r.WLEN;
  switch (opt) {
    case 2:
      w.HL = WLEN * w.SAVE;
      break;
    case 3:
      w.HL = std::sqrt(std::max(S * SLOPE, 0.0f)) * WLEN;
      break;
    case 4:
      w.HL = w.SAVE > 0.0f ? WLEN * S * SLOPE / w.SAVE : 0.0f;
      break;
    default: {
      // TQ and PTQ are in units of 0.01 K; the factor 100 restores K. Mean discharge over mean
      // conveyance is the same as the ratio of the sums, since the halves cancel.
      const float den = (st.flows.TQ + st.flows.PTQ) * 100.0f;
      const float q = (st.flowq.Q + st.qsplit.PQ) / den;
      w.HL = den > 0.0f ? q * q * WLEN : 0.0f;
      break;
    }
  }
  if (opt >= 2 && opt <= 4) w.IHLEQU = opt;
}

// Discharge is shared out by conveyance, so the subsection totals and areas of the current trial
// must be ready. EBAL needs the HV set here.
void VELHD(KorwState& st) {
  FLOWS& f = st.flows;
  const AREAS& a = st.areas;
  const float Q = st.flowq.Q, TQ = f.TQ;
  auto vel = [&](float K, float A) {
    if (NEAREQ(A, 0.0f, 0.001f) || TQ <= 0.0f) return 0.0f;
    return Q * (K / A) / TQ;
  };
  f.VCH = vel(f.Q1CH, a.ACH);
  f.VLOB = vel(f.Q1LOB, a.ALOB);
  f.VROB = vel(f.Q1ROB, a.AROB);
  f.QCH = f.VCH * a.ACH;
  f.QLOB = f.VLOB * a.ALOB;
  f.QROB = f.VROB * a.AROB;
  if (Q > 0.0f) {
    f.QLOBP = 100.0f * f.QLOB / Q;
    f.QCHP = 100.0f * f.QCH / Q;
    f.QROBP = 100.0f * f.QROB / Q;
  }
  // VMEAN is weighted by discharge and is not Q / At. With 80 at velocity 4 through area 20 and 20
  // at velocity 1 through area 20, VMEAN is 3.4 while V is 2.5, and ALPHA = 1300 / 625 = 2.08.
  const float qv = f.QCH * f.VCH + f.QLOB * f.VLOB + f.QROB * f.VROB;
  const float qv2 = f.QCH * f.VCH * f.VCH + f.QLOB * f.VLOB * f.VLOB + f.QROB * f.VROB * f.VROB;
  f.VMEAN = Q > 0.0f ? qv / Q : 0.0f;
  st.vheads.HV = Q > 0.0f ? qv2 / (2.0f * st.phycon.G * Q) : 0.0f;
  const float At = a.ALOB + a.ACH + a.AROB;
  const float V = At > 0.0f ? Q / At : 0.0f;
  const float qvv = Q * V * V;  // underflows to 0 for a huge area with a small discharge
  f.ALPHA = (Q > 0.0f && qvv > 0.0f) ? qv2 / qvv : 1.0f;
  const float PTQ = f.PTQ <= 0.0f ? 0.001f : f.PTQ;
  float kr = TQ / PTQ;
  // Inverting for IDIR >= 1 makes the ratio read upstream over downstream in either direction of
  // computation.
  if (st.ctlflg.IDIR >= 1 && kr > 0.0f) kr = 1.0f / kr;
  st.rundat.KRATIO = kr;
}

namespace {

// Contraction coefficient when the flow accelerates in the direction of computation,
// else the expansion coefficient.
float losscoef(const KorwState& st) {
  const float HV = st.vheads.HV, XHV = st.vheads.HVP;
  const bool sub = st.ctlflg.IDIR == 0;
  // With IDIR 0 the computation moves upstream, so a smaller head here than at the previous
  // section means the flow speeds up between them. For equal heads the choice has no effect, as
  // the loss is zero.
  if ((HV < XHV && sub) || (HV >= XHV && !sub)) return st.nccoef.CCHV;
  return st.nccoef.CEHV;
}

}  // namespace

// HL from FRLOSS and HV from VELHD must belong to this trial. In the known-surface case S, HL,
// SAVE and the n-values are overwritten, and HANDOV later passes that S on as the next section's
// SLOPE.
bool EBAL(KorwState& st) {
  WSVALS& w = st.wsvals;
  TRIALV& t = st.trialv;
  const float HV = st.vheads.HV, XHV = st.vheads.HVP;
  const float c = losscoef(st);
  w.XLOSS = c * std::fabs(HV - XHV) + w.HL;
  t.EG = st.ctlflg.IDIR == 0 ? t.XEG + w.XLOSS : t.XEG - w.XLOSS;
  t.CWSEL = t.EG - HV;
  if (st.ctlflg.NINV == 0 || NEAREQ(w.WSELK, 0.0f, 1.0e-6f)) return true;

  // Known water surface: the friction slope and the channel n that produce it.
  t.CWSEL = w.WSELK;
  t.EG = t.CWSEL + HV;
  w.XLOSS = t.EG - t.XEG;
  w.HL = w.XLOSS - c * std::fabs(HV - XHV);
  const float WLEN = st.reachl.WLEN;
  float& S = st.flowq.S;
  w.SAVE = WLEN > 0.0f ? w.HL / WLEN : S;
  // Chosen so that the mean of S and SLOPE equals SAVE. With HL = 0.3 over 100, SAVE is 0.003;
  // SLOPE = 0.002 gives S = 0.004, but SLOPE = 0.007 gives -0.001, and S falls back to 0.003.
  S = 2.0f * w.SAVE - w.SLOPE;
  if (S <= 0.0f) {
    S = w.SAVE;
    if (st.prtctl.LPRNT >= 0) {
      hpage(st, 1, 5);
      hwrite(st, "(A)", {" 3075 SET S = SAVE"});
    }
  }
  // Reached only when SAVE itself is not positive, so no slope can reproduce the known surface.
  if (S <= 0.0f) {
    hpage(st, 2, 5);
    hwrite(st, "(A,F10.3,A,F10.3,A,F10.3,A,F10.3,A,F10.3,/,A,F10.2,A,F10.2)",
           {" 3073 NEGATIVE SLOPE", " WSEL = ", t.WSEL, " EG= ", t.EG, " PCWSE= ", w.PCWSE,
            " XEG= ", t.XEG, " WLEN= ", WLEN, " RESTART COMPUTATIONS AT SECNO= ",
            st.secid.SECNO, " USING N-VALUES COMPUTED FOR SECNP= ", st.secid.SECNP});
    st.ctlflg.IEBAL = 0;
    return false;
  }
  const FLOWS& f = st.flows;
  const float ACH = st.areas.ACH, WPCH = st.areas.WPCH;
  // Manning's equation solved for the channel n. The overbank values are scaled by the same ratio,
  // which needs the old XNCH read before it is overwritten.
  if (f.VCH > 0.0f && ACH > 0.0f && WPCH > 0.0f) {
    const float R23 = std::pow(ACH / WPCH, 0.6667f);
    const float nnew = st.phycon.XMANC * R23 * std::sqrt(S) / f.VCH;
    const float nold = st.ntable.XNCH;
    const float ratio = nold > 0.0f ? nnew / nold : 1.0f;
    st.ntable.XNCH = nnew;
    st.ntable.XNL *= ratio;
    st.ntable.XNR *= ratio;
    st.subwrk.XNCHU = nnew;
    st.subwrk.XNLU = st.ntable.XNL;
    st.subwrk.XNRU = st.ntable.XNR;
  }
  return true;
}

void NXTRL(KorwState& st) {
  WSVALS& w = st.wsvals;
  TRIALV& t = st.trialv;
  const float assumed = t.WSEL;
  if (w.TRIAL < 2.0f) {
    t.XWSEL = t.WSEL;
    w.PCWTR = t.CWSEL;
    t.WSEL = (t.WSEL + t.CWSEL) * 0.5f;
    w.ICASE = 7;
  } else {
    // Secant step on computed minus assumed surface. Assumed 10 and computed 12 lead to 11; if
    // that computes 11.5, the differences 2 and 0.5 put the zero at 10 + 2 / 1.5 = 11.33. Nearly
    // equal differences would blow up the quotient, so the mean is kept then.
    const float d1 = w.PCWTR - t.XWSEL;
    const float dW = t.XWSEL - t.WSEL;
    const float den = d1 - (t.CWSEL - t.WSEL);
    float next = (t.WSEL + t.CWSEL) * 0.5f;
    if (std::fabs(den) > 1.0e-10f) next = t.XWSEL - d1 * dW / den;
    w.ICASE = 8;
    w.PCWTR = t.CWSEL;
    t.XWSEL = assumed;
    t.WSEL = next;
  }
  // the depth may change by at most 50 percent from one trial to the next
  const float datum = DATUMOF(st);
  // XWSEL now holds the surface just tried, in both branches. With the datum at 100 and 104 tried,
  // a proposed 108 is cut to 106.
  const float d0 = t.XWSEL - datum;
  if (d0 > 0.0f) {
    const float d = t.WSEL - datum;
    if (d > 1.5f * d0 || d < 0.5f * d0) {
      t.WSEL = d > 1.5f * d0 ? datum + 1.5f * d0 : datum + 0.5f * d0;
      w.ICASE = 10;
      if (st.prtctl.KTRACE != 0)
        hwrite(st, "(A,A,2F10.3,I5)",
               {" -- WSEL CHANGE EXCEEDED 50 PERCENT", ", WSEL, X, ICASE", t.WSEL, t.XWSEL,
                w.ICASE});
    }
  }
}

int32_t INTTST(KorwState& st) {
  const INTCTL& ic = st.intctl;
  if (st.ctlflg.IEBAL == 0) return 0;
  if (st.bridge.IBRID != 0 || hasdeck(st)) return 0;
  const float thr = st.phycon.METRIC > 0 ? 15.24f : 50.0f;
  if (st.reachl.XLCH <= thr) return 0;
  if (st.ctlflg.NINV != 0) return 0;
  // A deck elevation of 0 or above 99999 counts as no deck, here and at the previous section.
  if (st.bridge.ELTRD <= 99999.0f && st.bridge.ELTRD != 0.0f) return 0;
  if (st.bridge.PELTRD <= 99999.0f && st.bridge.PELTRD != 0.0f) return 0;
  if (ic.KINT - 1 <= ic.NINT) return 0;  // already inside an interpolation
  const float HVINS = ic.HVINS;
  if (HVINS <= 0.0f) return 0;
  const float dhv = std::fabs(st.vheads.HV - st.vheads.HVP);
  if (dhv <= HVINS) return 0;
  const float ratio = dhv / HVINS;  // may be huge for a wild section: at most 3 anyway
  // The comparison comes before the cast because converting a float too large for the integer is
  // undefined. With HVINS = 0.5, a change of 1.3 gives 2 and a change of 2.0 gives 3.
  const int32_t n = ratio < 3.0f ? static_cast<int32_t>(ratio) : 3;
  return std::max(n, 1);
}

void WARNS(KorwState& st) {
  // Below print level 0 the CASE bits are not set either.
  if (st.prtctl.LPRNT < 0) return;
  const bool sub = st.ctlflg.IDIR == 0;
  const float S = st.flowq.S;
  const float lim = sub ? 0.1f : 0.4f;
  if (S > lim) {
    hpage(st, 1, 5);
    hwrite(st, "(A,F10.2)", {" 3235 SLOPE TOO STEEP, EXCEEDS ", lim});
    st.secid.CASE |= 16;
  }
  const SUBWRK& w = st.subwrk;
  const float TW = st.topwid.TWLOB + st.topwid.TWCH + st.topwid.TWROB;
  // A wetted span wider than the summed top widths means dry ground lies between wet parts.
  if (st.ctlflg.IDIVF != 0 && w.ENDST - w.SSTA > TW + 0.0001f) {
    hpage(st, 1, 5);
    hwrite(st, "(A)", {" 3265 DIVIDED FLOW"});
  }
  const float WSEL = st.trialv.WSEL;
  if (WSEL > st.xsect.TELMX) {
    hpage(st, 1, 5);
    hwrite(st, "(A,F10.2,A,F8.2,A)",
           {" 3280 CROSS SECTION", st.secid.SECNO, " EXTENDED", WSEL - st.xsect.TELMX, " FEET"});
  }
  if (st.ctlflg.IEBAL != 0) {
    float HVINS = st.intctl.HVINS;
    // A very large HVINS rules out interpolation in practice; the warning then uses 0.5 instead.
    if (HVINS >= 1000.0f) HVINS = 0.5f;
    if (std::fabs(st.vheads.HV - st.vheads.HVP) > HVINS) {
      hpage(st, 1, 5);
      hwrite(st, "(A)", {" 3301 HV CHANGED MORE THAN HVINS"});
    }
    const float kr = st.rundat.KRATIO;
    if (kr > 1.4f || kr < 0.7f) {
      hpage(st, 1, 5);
      hwrite(st, "(A,A,F5.2)",
             {" 3302 WARNING:  CONVEYANCE CHANGE ", "OUTSIDE OF ACCEPTABLE RANGE,  KRATIO = ", kr});
      st.secid.CASE |= 16384;
    }
  }
}

// Uses end-area averages with the previous section's values, so it must run before HANDOV
// overwrites them. With IEBAL 0 there is no reach to add.
void ACCUM(KorwState& st) {
  RUNDAT& r = st.rundat;
  const AREAS& a = st.areas;
  const TOPWID& t = st.topwid;
  const REACHL& l = st.reachl;
  if (st.ctlflg.IEBAL != 0) {
    const float Z = st.phycon.METRIC > 0 ? 1000.0f : 43560.0f;
    r.VOL += (0.5f * (a.ACH + a.PACH) * l.XLCH + 0.5f * (a.AROB + a.PAROB) * l.XLOBR +
              0.5f * (a.ALOB + a.PALOB) * l.XLOBL) / Z;
    r.TWA += (0.5f * (t.TWCH + t.PTWCH) * l.XLCH + 0.5f * (t.TWROB + t.PTWROB) * l.XLOBR +
              0.5f * (t.TWLOB + t.PTWLOB) * l.XLOBL) / Z;
    r.SUMLEN += l.WLEN + 1.0f;
    r.SUMN += st.subwrk.XNCHU * l.XLCH;
    const float v = st.flows.VMEAN;
    if (v > 0.0f) r.TIME += l.AVGLN / (v * 3600.0f);
  }
  if (hasice(st))
    r.WTN = st.icedat.ZIN;
  else if (st.ctlflg.NINV == 1 && r.SUMLEN > 0.0f)
    r.WTN = r.SUMN / r.SUMLEN;
  else
    r.WTN = 0.0f;
}

// Order matters: every value is copied to its previous-section field before the clearing below
// resets it.
void HANDOV(KorwState& st) {
  TRIALV& t = st.trialv;
  t.XEG = t.EG;
  st.vheads.HVP = st.vheads.HV;
  st.wsvals.PCWSE = t.CWSEL;
  st.wsvals.SLOPE = st.flowq.S;
  FLOWS& f = st.flows;
  f.PTQ = f.TQ;
  f.PQ1LOB = f.Q1LOB;
  f.PQ1CH = f.Q1CH;
  f.PQ1ROB = f.Q1ROB;
  AREAS& a = st.areas;
  a.PACH = a.ACH;
  a.PALOB = a.ALOB;
  a.PAROB = a.AROB;
  TOPWID& w = st.topwid;
  w.PTWLOB = w.TWLOB;
  w.PTWCH = w.TWCH;
  w.PTWROB = w.TWROB;
  st.xsect.ELMINP = st.xsect.ELMIN;
  ICEHND(st);
  st.qsplit.PQ = st.flowq.Q;
  st.enctry.ELLEAP = st.enctry.ELLEA;
  st.enctry.ELREAP = st.enctry.ELREA;
  st.bridge.PELTRD = (st.bridge.ELTRD == 0.0f) ? kNoDeck : st.bridge.ELTRD;
  // the road profile stays for a later X2 that repeats it
  BRIDGE& br = st.bridge;
  // A section without its own road profile leaves the last stored one in place.
  if (br.NRD > 0) {
    br.NRDP = br.NRD;
    br.ELLCP = br.ELLC;
    br.ELTRDP = br.ELTRD;
  }
  br.PVCH = st.flows.VCH;
  // structure results belong to their section
  br.CLASS = 0.0f;
  br.QPR = 0.0f;
  br.BRWS = 0.0f;
  br.BRVEL = 0.0f;
  st.wsvals.EGPRS = st.wsvals.EGLWC = st.wsvals.H3 = 0.0f;
  SPECBC& sb = st.specbc;
  sb.QWEIR = sb.WEIRLN = 0.0f;
  sb.EGIC = sb.EGOC = sb.H4 = sb.QCULV = 0.0f;
  sb.ISB = 0;
  sb.ISC = 0;
  br.ISBPND = 0;
  // switches of this section only
  st.bridge.IBRID = 0;
  st.bridge.BLOSS = 0.0f;
  st.bridge.ELLC = kNoDeck;
  st.bridge.ELTRD = kNoDeck;
  st.bridge.NRD = 0;
  st.wsvals.SBWS = 0.0f;
  st.rating.NRCP = 0;
  st.secadj.NRAISE = 0.0f;
  st.ctlflg.IEBAL = 10;
  st.ctlflg.IACPT = 0;
  st.ctlflg.ICRIT = 0;
  st.ctlflg.ISLPA = 0;
  st.critd.ICREQ = 0;
  // print level of the next section
  PRTCTL& p = st.prtctl;
  // Later lines override earlier ones: the job's level first, then 0 for MARK -1, and -10 last
  // whatever MARK says.
  p.LPRNT = st.rundat.LPRNTJ;
  if (st.seclst.MARK == -1) p.LPRNT = 0;
  const int32_t sp = st.prfctl.ISPLIT;
  if (sp != 1 && sp != -1 && st.prfctl.ISFTR != 10) p.LPRNT = -10;
}

}  // namespace korw
