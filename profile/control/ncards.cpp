/*
 * Loads the roughness data of a section from the fields in CARDIM F and later fits it to a moved
 * section. The record readers store values and counts, where a zero count means that table is not
 * in force, and flag bad data through IEND. NH and KH keep a second copy of their stations with
 * its own count. STATN ties that copy to ground points, shifts and stretches the points, then
 * reads the stations back from them.
 */
#include "profile/control/ncards.h"

#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

// The sign is dropped here because it matters to obfn alone: FN = -1.2 gives 1.2 for the channel
// and 1.0 for the overbanks. A zero FN counts as no factor.
float chanfn(const KorwState& st) {
  float fn = st.ntable.FN;
  if (NEAREQ(fn, 0.0f, 1.0e-6f)) return 1.0f;
  return std::fabs(fn);
}

float obfn(const KorwState& st) {
  // The J2 reader keeps the overbank factor apart (1.0 when FN was given negative).
  if (st.ntable.FN < 0.0f) return 1.0f;
  float fn = st.ntable.FN2;
  return NEAREQ(fn, 0.0f, 1.0e-6f) ? 1.0f : fn;
}

namespace {

// Field 1 of a counted record below 0: the record cannot be read.
void negcnt(KorwState& st, const char* id, int32_t n) {
  if (st.prtctl.LPRNT >= -1) {
    pgctl(st, 3, 1, 6);
    st.units.writev(st.unitbl.IPRT, "(1X,A2,' RECORD, FIELD 1 COUNT',I8,' IS NEGATIVE')",
                    std::string(id), n);
  }
  st.ctlflg.IEND = 1;
}

// NH and KH share one reader: value tables (vals, stations and their copies), the count,
// its working copy, messages and the factor differ.
struct StationTable {
  const char* id;
  const char* routine;
  const char* used;
  const char* exceed;
  const char* order;
  // These four arrays are filled from 1 to n, and slot 21 leaves room for the closing entry rdstab
  // adds when n is 20.
  Arr1<float, 21>* val;
  Arr1<float, 21>* sta;
  Arr1<float, 21>* valc;
  Arr1<float, 21>* stac;
  int32_t* count;
  int32_t* work;
  float factor;
};

// Field 1 holds n, then value and station alternate, so pair i sits in F[2i] and F[2i+1]. A
// negative or oversized count or a failed continuation read clears both counts, which keeps an
// unloaded table out of force.
void rdstab(KorwState& st, StationTable t) {
  auto& F = st.cardim.F;
  int32_t n = ifield(F[1]);
  *t.count = n;
  *t.work = n;
  prmsg(st, 0, t.used);
  if (n < 0) {
    *t.count = *t.work = 0;
    negcnt(st, t.id, n);
    return;
  }
  if (n > 20) {
    // Consume every continuation record the count implies, so that none of them is read as
    // a record of its own.
    *t.count = *t.work = 0;
    st.ctlflg.IEND = 1;
    prmsg(st, -1, t.exceed);
    // Formed in 64 bits because 2n + 1 would overflow for n near the 32-bit limit. The cap then
    // bounds the loop.
    int64_t nf = 2LL * n + 1;
    int nc = nf > 2000000 ? 200000 : ncont(static_cast<int>(nf));
    for (int r = 0; r < nc; ++r) {
      CardFields G;
      if (RDCONT(st, t.id, t.routine, G) != 0) break;
    }
    return;
  }
  if (n == 0) return;
  // One record holds ten fields: n = 4 needs 9 and fits, n = 5 needs 11 and takes a continuation.
  if (2 * n + 1 > 10) {
    if (RDCONS(st, t.id, t.routine, 11, ncont(2 * n + 1), false) != 0) {
      *t.count = *t.work = 0;
      return;
    }
  }
  (*t.val)[1] = F[2] * t.factor;
  (*t.sta)[1] = F[3];
  (*t.valc)[1] = (*t.val)[1];
  (*t.stac)[1] = (*t.sta)[1];
  for (int i = 2; i <= n; ++i) {
    (*t.val)[i] = F[2 * i] * t.factor;
    (*t.sta)[i] = F[2 * i + 1];
    (*t.valc)[i] = (*t.val)[i];
    (*t.stac)[i] = (*t.sta)[i];
    if ((*t.sta)[i - 1] > (*t.sta)[i]) {
      st.ctlflg.IEND = 1;
      prmsg(st, -1, t.order);
      return;
    }
  }
  (*t.val)[n + 1] = (*t.val)[n];
  (*t.sta)[n + 1] = (*t.sta)[n] + 100000.0f;
  (*t.valc)[n + 1] = (*t.val)[n + 1];
  (*t.stac)[n + 1] = (*t.sta)[n + 1];
}

// Matches the saved stations of a table to ground points, walking both once in order.
// Returns 0 when all matched (idx filled), else the station number where it failed.
int match(const KorwState& st, const Arr1<float, 21>& stas, int n, std::vector<int>& idx) {
  // idx[i] receives the ground point of station i. The walk never goes back and k advances after a
  // match too, so two equal stations need two ground points at that place.
  idx.assign(n + 1, 0);
  int i = 1;
  for (int k = 1; i <= n; ++k) {
    if (k >= st.secid.NUMST) return i;
    if (NEAREQ(stas[i], st.xsect.STA[k], 1.0e-5f)) {
      idx[i] = k;
      ++i;
    }
  }
  return 0;
}

}  // namespace

// A new NC takes any NH, KH or NV table out of force, so those records have effect only when read
// after it. Fields that are zero or negative leave the earlier value standing.
void NCCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& nt = st.ntable;
  nt.NCREAD = true;
  nt.NNH = nt.NKH = nt.NNV = 0;
  nt.NNHW = nt.NKHW = nt.NNVW = 0;
  float ob = obfn(st);
  if (F[1] > 0.0f) nt.XNL = F[1] * ob;
  if (F[2] > 0.0f) nt.XNR = F[2] * ob;
  if (F[3] > 0.0f) nt.XNCH = F[3] * chanfn(st);
  if (F[4] > 0.0f || F[5] > 0.0f) {
    if (F[4] > 0.0f) st.nccoef.CCHV = F[4];
    if (F[5] > 0.0f) st.nccoef.CEHV = F[5];
    if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT, "(' CCHV= ',F8.3,' CEHV= ',F8.3)", st.nccoef.CCHV,
                      st.nccoef.CEHV);
    }
  }
}

void NHCARD(KorwState& st) {
  auto& nt = st.ntable;
  auto& nv = st.nvals;
  nt.NKH = nt.NKHW = 0;
  // NV shares the value table: the record read last is the one in force.
  nt.NNV = nt.NNVW = 0;
  rdstab(st, {"NH", "NHCARD", " 1490 NH CARD USED", " 1525 NH VALUES EXCEED 20",
              " 1518 NH CARD STATIONS NOT INCREASING", &nv.VALN, &nv.STN, &nv.VALNS, &nv.STNS,
              &nt.NNH, &nt.NNHW, chanfn(st)});
}

// Heights go in unscaled. KH fills its own arrays, not the shared VALN, and leaves the NV counts
// as they are.
void KHCARD(KorwState& st) {
  auto& nt = st.ntable;
  auto& nv = st.nvals;
  nt.NNH = nt.NNHW = 0;
  rdstab(st, {"KH", "KHCARD", " 1495 KH CARD USED", " 1527 KH VALUES EXCEED 20",
              " 1528 KH CARD STATIONS NOT INCREASING", &nv.KS, &nv.STK, &nv.KSS, &nv.STKS,
              &nt.NKH, &nt.NKHW, 1.0f});
}

void NVCARD(KorwState& st) {
  auto& F = st.cardim.F;
  auto& nt = st.ntable;
  auto& nv = st.nvals;
  int32_t n = ifield(F[1]);
  prmsg(st, 0, " 1455 NV CARD USED");
  // NH shares the value table: the record read last is the one in force.
  nt.NNH = nt.NNHW = 0;
  // The counts stay 0 until the whole table has passed its checks, so every error return below
  // leaves NV out of force.
  nt.NNV = nt.NNVW = 0;
  if (n > 20) {
    st.ctlflg.IEND = 1;
    prmsg(st, -1, " 1452 NV CARDS EXCEED 4");
    int64_t nf = 2LL * n + 1;
    int nc = nf > 2000000 ? 200000 : ncont(static_cast<int>(nf));
    for (int r = 0; r < nc; ++r) {
      CardFields G;
      if (RDCONT(st, "NV", "NVCARD", G) != 0) break;
    }
    return;
  }
  if (n < 2) {
    st.ctlflg.IEND = 1;
    prmsg(st, -1, " 1460 NUMNV LESS THAN 2");
    return;
  }
  if (n > 4) {
    if (RDCONS(st, "NV", "NVCARD", 11, ncont(2 * n + 1), st.jobctl.NEGIBW) != 0) return;
  }
  float fn = chanfn(st);
  nv.ELN[1] = F[3];
  nv.VALN[1] = F[2] * fn;
  nv.ELN[2] = F[5];
  nv.VALN[2] = F[4] * fn;
  bool bad = nv.ELN[1] > nv.ELN[2];
  for (int i = 3; i <= n && !bad; ++i) {
    // Compares raw fields because ELN[i] is not stored yet: for i = 3 it tests F[5] against F[7].
    // Equal elevations pass.
    if (F[2 * i - 1] > F[2 * i + 1]) {
      bad = true;
      break;
    }
    nv.ELN[i] = F[2 * i + 1];
    nv.VALN[i] = F[2 * i] * fn;
  }
  if (bad) {
    st.ctlflg.IEND = 1;
    prmsg(st, -1, " 1481 ELN(N) DONT INCREASE");
    return;
  }
  nt.NNV = nt.NNVW = n;
  if (st.prtctl.KTRACE != 0) {
    std::vector<float> v;
    for (int i = 1; i <= n; ++i) {
      v.push_back(nv.VALN[i]);
      v.push_back(nv.ELN[i]);
    }
    trcval(st, "NVCARD", 1040, "(VALN(N),ELN(N),N=1,NUMNV)", v, true);
  }
}

void STATN(KorwState& st) {
  auto& x = st.xsect;
  auto& nt = st.ntable;
  auto& nv = st.nvals;
  int numst = std::min(st.secid.NUMST, kMaxPts);
  std::vector<int> nhidx, khidx;
  int nhfail = 0, khfail = 0;
  // Matching has to come before the stretch below, while the saved stations and the ground points
  // are still in the same coordinates.
  if (nt.NNHW != 0) nhfail = match(st, nv.STNS, std::min(nt.NNHW, 20), nhidx);
  if (nt.NKHW != 0) khfail = match(st, nv.STKS, std::min(nt.NKHW, 20), khidx);

  float pe = st.secadj.PXSECE;
  float pr = st.secadj.PXSECR;
  for (int k = 1; k <= numst; ++k) x.EL[k] += pe;
  // Stretches about point 2, which stays put, and leaves point 1 alone. With STA[2] = 100 and
  // PXSECR = 1.1, station 200 becomes 100 + 1.1 * 100 = 210. A ratio of 1, or of zero or less,
  // changes nothing.
  if (pr > 0.0f && !NEAREQ(pr, 1.0f, 1.0e-5f) && numst >= 2) {
    float s2 = x.STA[2];
    for (int k = 2; k <= numst; ++k) x.STA[k] = s2 + pr * (x.STA[k] - s2);
  }
  st.bridge.NRD = 0;

  if (nt.NNHW != 0) {
    // All or nothing: one unmatched station leaves the whole table at its old stations, with a
    // message but no IEND.
    if (nhfail == 0) {
      for (int i = 1; i <= std::min(nt.NNHW, 20); ++i) nv.STN[i] = nv.STNS[i] = x.STA[nhidx[i]];
    } else if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT,
                      "(' 1500 NH STATION ',F10.2,' DOES NOT MATCH ANY GR',' STATION ')",
                      nv.STNS[nhfail]);
    }
  }
  if (nt.NKHW != 0) {
    if (khfail == 0) {
      for (int i = 1; i <= std::min(nt.NKHW, 20); ++i) nv.STK[i] = nv.STKS[i] = x.STA[khidx[i]];
    } else if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT,
                      "(' 1505 KH STATION ',F10.2,' DOES NOT MATCH ANY GR',' STATION ')",
                      nv.STKS[khfail]);
    }
  }

  auto pt = [&](int i) { return std::clamp(i, 1, std::max(numst, 1)); };
  x.STCHL = x.STA[pt(x.NLCH)];
  x.STCHR = x.STA[pt(x.NRBEL)];
  x.XLBEL = x.EL[pt(x.NLCH)];
  x.RBEL = x.EL[pt(x.NRBEL)];
  x.STMAX = x.STA[pt(numst)];
  x.ELMIN += pe;
  x.ELMAX += pe;
  x.TELMX += pe;
  auto& en = st.encroa;
  // Centres the width on the stretched channel, so it must follow the bank stations above. With
  // banks at 100 and 200 and ENCWID = 300, the left side comes to 0 and is raised to 0.01; the
  // right is 300.
  if (en.ENCWID > 0.0f) {
    en.STENCL = std::max((x.STCHL + x.STCHR - en.ENCWID) / 2.0f, 0.01f);
    en.STENCR = (x.STCHL + x.STCHR + en.ENCWID) / 2.0f;
  }
  if (st.bridge.ELLC < 99999.0f) st.bridge.ELLC += pe;

  if (st.prtctl.KTRACE != 0) {
    prfmt(st, "(' STATN :',I5,' --- ',A)",
          {1080, "RDINP(2) RDINP(3) ELMAX ELMIN TELMX STMAX STCHL STCHR"});
    prfmt(st, "(1X,11F12.3)",
          {pr, pe, x.ELMAX, x.ELMIN, x.TELMX, x.STMAX, x.STCHL, x.STCHR});
    std::vector<float> v;
    for (int i = 1; i <= numst; ++i) {
      v.push_back(x.EL[i]);
      v.push_back(x.STA[i]);
    }
    kor::Items it;
    it.add(kor::Item("EL(N),STA(N),N=1,NUMST"));  // one text item, not its characters
    for (float f : v) it.add(f);
    prfmt(st, "(1X,A,/,(10F12.3))", it);
  }
}

}  // namespace korw
