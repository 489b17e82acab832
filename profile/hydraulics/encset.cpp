#include "profile/hydraulics/encset.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {
constexpr float kNoLimit = 100000.0f;  // encroachment elevation without a limit
constexpr float kNoDeck = 9999999.0f;  // no bridge deck
}  // namespace

bool NATGET(KorwState& st, int32_t pos, const float* secno, NatEntry& e) {
  const auto& nat = st.resbuf.RES;
  auto fail = [&](const char* fmt) {
    st.ctlflg.IEND = 1;
    pgctl(st, 3, 1, 6);
    st.units.writev(st.unitbl.IPRT, fmt, secno ? *secno : st.secid.SECNO);
    return false;
  };
  if (pos > kMaxSecs) return fail("(' 3170 , NO ENCROACHMENT, MORE THAN 800 XSEC, SECNO=',F10.3)");
  if (pos < 1) return fail("(' 3170 , NO ENCROACHMENT, NO NATURAL PROFILE ENTRY, SECNO=',F10.3)");
  e.SECNO = nat[1][pos];
  e.CWSEL = nat[2][pos];
  e.TQ = nat[3][pos];
  e.EG = nat[4][pos];
  const bool empty = e.SECNO == 0.0f && e.CWSEL == 0.0f && e.TQ == 0.0f && e.EG == 0.0f;
  if (empty || (secno && !NEAREQ(e.SECNO, *secno, 0.001f)))
    return fail("(' 3170 , NO ENCROACHMENT, NO NATURAL PROFILE ENTRY, SECNO=',F10.3)");
  return true;
}

void ETSET(KorwState& st) {
  auto& F = st.cardim.F;
  auto& en = st.encroa;
  int32_t inq = st.qsplit.INQ;
  if (inq < 1 || inq > 10) return;
  float v = F[inq];
  if (v > 0.0f) en.NEGET = 0;
  if (v < 0.0f) {
    v = -v;
    en.NEGET = 1;
  }
  if (NEAREQ(v, 0.0f, 1.0e-5f)) return;
  int32_t m = ifield(v + 0.01f);
  float fr = v - static_cast<float>(m);
  en.ITYENC = ifield(10.0f * fr + 0.01f);
  en.IETD2 = ifield(100.0f * fr - 10.0f * static_cast<float>(en.ITYENC) + 0.01f);
  if (en.ITYENC != 0) {
    en.PERENC = static_cast<float>(m);
    en.ENCWID = static_cast<float>(m);
    en.IENC = 0;
    if (en.ITYENC == 1) {
      int32_t fld = m > 19 ? 9 : m;
      if (fld < 1 || fld > 9) {
        // The stations would come from fields that the record does not have.
        if (st.prtctl.LPRNT >= -1) {
          pgctl(st, 3, 1, 6);
          st.units.writev(st.unitbl.IPRT,
                          "(' ET RECORD, METHOD 1 STATIONS IN FIELD',I6,', NOT 1 TO 9')", m);
        }
        st.ctlflg.IEND = 1;
        return;
      }
      en.STENCL = F[fld];
      en.STENCR = F[fld + 1];
      en.PERENC = en.STENCR - en.STENCL;
      en.ENCWID = 0.0f;
      en.ELENCL = en.ELENCR = kNoLimit;
    } else if (en.ITYENC >= 3) {
      en.ENCFPC = static_cast<float>(m) / 100.0f;
      en.RAISE = 10.0f * en.ENCFPC;
      if (en.IETD2 > 1) {
        en.RAISE = 100.0f * en.ENCFPC / std::pow(10.0f, static_cast<float>(en.IETD2));
        en.IETD2 = 1;
      }
      en.ENCWID = 0.0f;
      en.IENC = 3;
      en.STENCL = en.STENCR = en.ELENCL = en.ELENCR = 0.0f;
      en.LENCJ = true;
    }
  }
  en.IETGIV = 10;
  en.IENCK = en.IENC;
  en.ITYENK = en.ITYENC;
}

void ENCSET(KorwState& st) {
  auto& F = st.cardim.F;
  auto& en = st.encroa;
  auto& br = st.bridge;
  auto& c = st.ctlflg;
  auto& x = st.xsect;
  // 1. Per-section resets.
  br.IBRID = 0;
  if (c.IFLOW1 == 1) {
    st.flodat.IFLOD = 0;
    c.IFLOW1 = 0;
  }
  st.citab.NCI1 = 0;
  st.citab.BWCUR = 0.01f;
  st.citab.CLCUR = 0.0f;
  br.BLOSS = 0.0f;
  st.wsvals.SBWS = 0.0f;
  br.ELLC = br.ELTRD = kNoDeck;
  st.enctry.IEARA = 0;
  st.secadj.ELSED = 0.0f;
  st.enctry.ELLEA = st.enctry.ELREA = 0.0f;

  int32_t isecn = st.secid.ISECN;
  auto over800 = [&]() {
    if (isecn < kMaxSecs) return false;
    c.IEND = 1;
    pgctl(st, 3, 1, 6);
    st.units.write_record(st.unitbl.IPRT, " 3170 , NO ENCROACHMENT, MORE THAN 800 XSEC");
    return true;
  };
  // A target method set by ET holds for every section of the profile: a section placed its
  // own stations and ends with IENC 0, the next one places again from its natural geometry.
  if (en.IETGIV == 10 && en.IENCK == 3 && en.IENC != 3) {
    en.IENC = 3;
    en.ITYENC = en.ITYENK;
    en.STENCL = en.STENCR = en.ELENCL = en.ELENCR = 0.0f;
  }
  // 2. Natural water surface of this section for the encroachment methods; the profile's
  // first pass has no natural profile to read yet.
  if (en.ITYENC == 1 || en.ITYENC == 2 || en.IENC > 0) {
    NatEntry e;
    const float sec = st.secid.SECNO;
    if (over800()) {
    } else if (st.jobctl.JQCON > 1) {
      if (NATGET(st, isecn + 1, &sec, e)) st.wsvals.WSELK = e.CWSEL;
    } else {
      st.wsvals.WSELK = st.resbuf.RES[2][isecn + 1];
    }
  }
  br.BSQ = 1.0f;
  // 4. Target methods on a profile after the first.
  if (en.IENC == 3 && st.jobctl.JQCON > 1 && c.IEND != 1) {
    en.RISE = 0.0f;
    NatEntry p;
    if (!over800() && isecn >= 1 && NATGET(st, isecn, nullptr, p))
      en.RISE = st.wsvals.WSELK - p.CWSEL;
    if (en.ITYENC >= 4) {
      if (!(st.specbc.ISB != 0 && en.IETD2 != 0))
        st.trialv.WSEL = st.wsvals.WSELK + en.RAISE;
    } else if (en.ITYENC == 3) {
      st.trialv.WSEL = st.wsvals.WSELK;
    }
    if (en.IETGIV == 0) en.STENCL = en.STENCR = en.ELENCL = en.ELENCR = 0.0f;
  } else {
    // 5. Width centred on the channel.
    if (en.IENC == 3) en.IENC = 0;
    if (!NEAREQ(en.ENCWID, 0.0f, 1.0e-5f)) {
      en.ELENCL = en.ELENCR = kNoLimit;
      if (F[2] > 0.0f) {
        x.STCHL = F[3];
        x.STCHR = F[4];
      }
      en.STENCL = (x.STCHL + x.STCHR - en.ENCWID) / 2.0f;
      if (en.STENCL <= 0.0f) en.STENCL = 0.01f;
      en.STENCR = (x.STCHL + x.STCHR + en.ENCWID) / 2.0f;
      en.PERENC = en.ENCWID;
    } else if (en.IETGIV == 0) {
      en.STENCL = en.STENCR = en.ELENCL = en.ELENCR = 0.0f;
    }
  }
  // 7. The section is open; the ground-point count of X1 decides new or repeated geometry.
  int32_t numst = ifield(F[2]);
  x.NEWGEO = numst;
  br.REPBT = 0.0f;
  if (numst == 0) c.IGRWT = 0;
  x.NX4 = 0;
  // A data error found on the way stays a data error.
  if (c.IEND != 1) c.IEND = 2;
  if (numst > 0) {
    x.STCHL = F[3];
    x.STCHR = F[4];
    st.secid.NUMST = numst;
    br.NRD = 0;
  }
}

void ADDPTS(KorwState& st) {
  auto& x = st.xsect;
  auto& en = st.encroa;
  int32_t& n = st.secid.NUMST;
  if (st.prtctl.KTRACE != 0) {
    float v[2] = {en.STENCL, en.STENCR};
    trcval(st, "ADDPTS", 1000, "STENCL,STENCR", v, true);
  }
  if (n < 2 || n + 4 > kMaxPts) return;
  x.EL[1] = x.EL[2] + 50.0f;
  // Segment i (points i-1, i) holding station s: the last one from `from` down whose left end
  // lies below s; 2 when there is none.
  auto seg = [&](float s, int from) {
    for (int i = from; i >= 2; --i)
      if (x.STA[i - 1] < s) return i;
    return 2;
  };
  auto elev = [&](int i, float s) {
    if (i >= n) return x.EL[n - 1];
    float s1 = x.STA[i - 1], s2 = x.STA[i];
    float f = NEAREQ(s1, s2, 1.0e-5f) ? 0.5f : (s - s1) / (s2 - s1);
    return x.EL[i - 1] + f * (x.EL[i] - x.EL[i - 1]);
  };
  float sr = en.STENCR, sl = en.STENCL;
  int ir = seg(sr, n);
  float er = elev(ir, sr);
  int il = seg(sl, ir);
  float el = elev(il, sl);
  // Points ir..n move up by four, il..ir-1 by two.
  for (int i = n; i >= ir; --i) {
    x.STA[i + 4] = x.STA[i];
    x.EL[i + 4] = x.EL[i];
  }
  for (int i = ir - 1; i >= il; --i) {
    x.STA[i + 2] = x.STA[i];
    x.EL[i + 2] = x.EL[i];
  }
  x.STA[ir + 2] = sr - 0.001f;
  x.EL[ir + 2] = er;
  x.STA[ir + 3] = sr;
  x.EL[ir + 3] = er;
  x.STA[il] = sl - 0.001f;
  x.EL[il] = el;
  x.STA[il + 1] = sl;
  x.EL[il + 1] = el;
  // Bank points keep their place among the moved points.
  auto moved = [&](int32_t k) { return k >= ir ? k + 4 : (k >= il ? k + 2 : k); };
  x.NLCH = moved(x.NLCH);
  x.NRBEL = moved(x.NRBEL);
  n += 4;
  if (st.prtctl.KTRACE != 0) {
    float v[4] = {sl, el, en.STENCL, en.STENCR};
    trcval(st, "ADDPTS", 1150, "SSTEN,ESTEN,STENCL,STENCR", v, false);
  }
}

bool ADDSED(KorwState& st, int32_t& N, float ELSED, int32_t limit) {
  auto& x = st.xsect;
  int32_t n = std::clamp(N, 0, kMaxPts - 1);
  std::vector<float> xs(static_cast<size_t>(limit) + 2, 0.0f), ys(xs.size(), 0.0f);
  int32_t cnt = 0;
  bool full = false;
  auto add = [&](float s, float e) {
    if (full) return;
    bool takes = cnt == 0 || (PDIST(xs[cnt], ys[cnt], s, e) >= 1.0e-4f && xs[cnt] <= s);
    if (!takes) return;
    if (cnt >= limit) {
      full = true;
      return;
    }
    NEWPNT(st.units, cnt, xs.data(), ys.data(), s, e, limit, st.unitbl.IPRT, st.prtctl.LPRNT);
  };
  // The crossings are those of the ground line as given; the points themselves are raised.
  std::vector<float> el(x.EL.begin(), x.EL.end());
  add(x.STA[1], el[1]);
  for (int i = 2; i <= n; ++i) {
    float e1 = x.EL[i - 1], e2 = x.EL[i];
    if ((e1 < ELSED && e2 > ELSED) || (e1 > ELSED && e2 < ELSED)) {
      float s1 = x.STA[i - 1], s2 = x.STA[i];
      float s = NEAREQ(s1, s2, 1.0e-6f) ? s2 : s1 + (ELSED - e1) * (s2 - s1) / (e2 - e1);
      add(s, ELSED);
    }
    if (el[i] < ELSED) el[i] = ELSED;
    add(x.STA[i], el[i]);
  }
  if (n + 1 <= kMaxPts) add(x.STA[n + 1], x.EL[n + 1]);
  if (full) return false;
  for (int i = 1; i <= cnt; ++i) {
    x.STA[i] = xs[i];
    x.EL[i] = ys[i];
  }
  N = cnt;
  return true;
}

}  // namespace korw
