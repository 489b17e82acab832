// Section record loop: reads the records of the next cross section back from TAPE91, hands
// each to its reader, and assembles the section's ground points (end points, bank stations,
// X1 factors, extra points, encroachment and sediment points, duplicates, end elevations).
#include "profile/control/mainb.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/intsec.h"
#include "profile/control/ncards.h"
#include "profile/control/qcards.h"
#include "profile/control/savrec.h"
#include "profile/control/xcards.h"
#include "profile/hydraulics/addx4.h"
#include "profile/hydraulics/blflo.h"
#include "profile/hydraulics/btcard.h"
#include "profile/hydraulics/cicard.h"
#include "profile/hydraulics/encset.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/improv.h"
#include "profile/hydraulics/sculv.h"
#include "profile/reports/prcard.h"

namespace korw {

namespace {

constexpr std::string_view kAccepted = "ICNCNHKHNVQTETSBX1SCRCCIX2X3X4X5BTGREJ";
constexpr std::string_view kPostX1 = "X2X3CIBTX4X5RC";

void go(KorwState& st, int32_t s, int32_t l) {
  st.jobctl.IGTOS = s;
  st.jobctl.IGTOL = l;
}

// Inside an interpolation while K - 1 <= N.
bool interp(const KorwState& st) { return st.intctl.KINT - 1 <= st.intctl.NINT; }

bool tracing(const KorwState& st) { return st.prtctl.KTRACE != 0; }

void trcrec(KorwState& st) {
  kor::Items it;
  it.add(st.recid.ID);
  for (int k = 1; k <= 10; ++k) it.add(st.cardim.F[k]);
  prfmt(st, "(1X,A2,10F11.4)", it);
}

// Card-image output of this section (or of the profile's EJ) is due.
bool cardout(const KorwState& st) {
  const auto& en = st.encroa;
  int32_t sp = st.prfctl.ISPLIT;
  return (en.ITYENC < 3 || en.IENC > 0) && (sp == 1 || sp == -1) && !interp(st) &&
         st.jobctl.NEGIBW;
}

void store_copy(KorwState& st) {
  auto& x = st.xsect;
  int n = std::clamp(st.secid.NUMST, 0, kMaxPts);
  for (int i = 1; i <= n; ++i) {
    x.STAO[i] = x.STA[i];
    x.ELO[i] = x.EL[i];
  }
  x.NUMSTO = n;
  x.NLCHO = x.NLCH;
  x.NRBELO = x.NRBEL;
}

// The lowest of `from` and the elevations of points i..j.
float lowest(const XSECT& x, int i, int j, float from) {
  for (; i <= j; ++i) from = std::min(from, x.EL[i]);
  return from;
}

// The bank points of the section's n points: the first and last point of the channel.
void banks(const XSECT& x, int32_t n, int32_t& left, int32_t& right) {
  FNDSEG(n - 1, x.STA.data(), x.EL.data(), x.STCHL, x.STCHR, left, right);
  left = std::clamp(left, 1, n);
  right = std::clamp(right, 1, n);
}

void banks(KorwState& st) { banks(st.xsect, st.secid.NUMST, st.xsect.NLCH, st.xsect.NRBEL); }

// Section start: per-section values cleared before the assembly.
void secstart(KorwState& st) {
  auto& c = st.ctlflg;
  st.flowq.NSCR = 2;
  c.IGRWT = 0;
  if (!(st.secid.ISECN == 0 && st.wsvals.STRT < 0.0f)) st.critd.ICREQ = 0;
  if (c.IDCALL != 0) st.critd.ICREQ = 1;
  st.trialv.EGTMX = 0.0f;
  st.wsvals.TRIAL = 0.0f;
  st.enctry.ITRYEG = 0;
  st.rundat.NSCNT = 0;
  st.rundat.ITRSEC = tracing(st) ? 10 : -1;
  if (st.encroa.ITYENC >= 5) st.enctry.ITRYEG = 1;
  st.wsvals.ICOUNT = 1;
  st.critd.NCSTP = 0;
  st.critd.CSTPF = 0.01f;
  st.qsplit.QS3 = 0.0f;
  if (st.secid.SECNO >= 0.0f) c.ISLPA = 0;
  st.wsvals.ITRIL = 0;
  st.trialv.DIFMN = 10000.0f;
  st.trialv.WSDMN = 0.0f;
  st.critd.NCTRY = 0;
  st.critd.EGCRI = 0.0f;
  if (c.ICRIT == 0) st.wsvals.CRIWS = c.IDIR != 0 ? 999999.0f : 0.0f;
  st.wsvals.WSWRK = 0.0f;
}

// Steps 21 to 24: the section is ready for the section computation.
void finish(KorwState& st) {
  auto& x = st.xsect;
  auto& en = st.encroa;
  st.wsvals.WSSEC = st.trialv.WSEL;
  if (NEAREQ(en.STENCL, 0.0f, 1.0e-6f) && NEAREQ(en.STENCR, 0.0f, 1.0e-6f) &&
      st.citab.ICHIMP == 0) {
    store_copy(st);
    x.ELMAXO = x.ELMAX;
    x.TELMXO = x.TELMX;
    if (tracing(st)) {
      if (interp(st)) {
        float v[1] = {st.secid.SECNO};
        trcval(st, "MAINB", 2730, "THIS IS INTERPOLATED SECTION NUMBER:", v, true);
      }
      trcpts(st, "MAINB", 2730, "FINAL CROSS SECTION AS STORED");
      float v[6] = {x.STCHL, x.STCHR, x.RBEL, x.XLBEL, st.secadj.PXSECR, st.secadj.PXSECE};
      trcval(st, "MAINB", 2730, "STCHL,STCHR,RBEL,XLBEL,PXSECR,PXSECE", v, false);
      trcint(st, "MAINB", 2730, "NUMST,NUMSTO,NLCH,NRBEL",
             {st.secid.NUMST, x.NUMSTO, x.NLCH, x.NRBEL});
    }
  }
  if (st.ctlflg.IEND == 1) return go(st, 1, 1);
  if (cardout(st)) {
    PRCARD(st);
    if (st.ctlflg.IEND == 1) return go(st, 1, 1);
  }
  go(st, 3, 1);
}

// Steps 15 to 20 (label 4 enters here), then the final steps. geo is the kept assembly whose
// points the section holds as they were kept, when it does (null otherwise): what step 15
// makes of untouched points was found when they were kept.
void asm15(KorwState& st, bool addpts, const CARDIM::SecGeo* geo = nullptr) {
  auto& x = st.xsect;
  auto& en = st.encroa;
  auto& n = st.secid.NUMST;
  auto& c = st.ctlflg;
  if (addpts) {
    geo = nullptr;
    if (n + 4 > kMaxPts) {
      PTSOVF(st, static_cast<int64_t>(n) + 4);
      return go(st, 1, 1);
    }
    ADDPTS(st);
    if (tracing(st)) {
      trcpts(st, "MAINB", 2230, "SECTION AFTER POINTS WERE ADDED FOR ENCROACHMENT STATIONS");
      trcint(st, "MAINB", 2230, "NUMST, NUMSTO", {n, x.NUMSTO});
    }
    st.intctl.HVINS = 1000.0f;
  }
  // Sediment fill.
  float elsed = st.secadj.ELSED;
  if (!NEAREQ(elsed, 0.0f, 1.0e-5f)) {
    geo = nullptr;
    int32_t m = n - 1;
    if (!ADDSED(st, m, elsed, kMaxPts)) {
      PTSOVF(st, static_cast<int64_t>(kMaxPts) + 1);
      return go(st, 1, 1);
    }
    n = m;
    if (x.ELMIN < elsed) x.ELMIN = elsed;
    if (tracing(st)) {
      trcpts(st, "MAINB", 2240, "SECTION AFTER POINTS WERE ADDED FOR SEDIMENT FILL");
      trcint(st, "MAINB", 2240, "NUMST, NUMSTO", {n, x.NUMSTO});
      float v[3] = {st.trialv.WSEL, st.trialv.EG, elsed};
      trcval(st, "MAINB", 2240, "WSEL, EG, ELSED", v, false);
    }
  }
  // Encroachment elevations: the ground beyond the encroachment stations is raised.
  if (en.ELENCL > 0.0f || en.ELENCR > 0.0f) {
    geo = nullptr;
    bool lmark = false, rmark = false;
    for (int i = 1; i <= n; ++i) {
      float s = x.STA[i];
      if (s <= en.STENCL) {
        if (NEAREQ(s, en.STENCL, 0.01f)) {
          if (!lmark) {
            if (x.EL[i] <= en.ELENCL) x.EL[i] = en.ELENCL;
            lmark = true;
          }
        } else if (x.EL[i] <= en.ELENCL) {
          x.EL[i] = en.ELENCL;
        }
      } else if (s > en.STENCR) {
        if (x.EL[i] <= en.ELENCR) x.EL[i] = en.ELENCR;
      } else if (NEAREQ(s, en.STENCR, 0.01f)) {
        if (!rmark) rmark = true;
        else if (x.EL[i] <= en.ELENCR) x.EL[i] = en.ELENCR;
      }
    }
    if (tracing(st)) {
      trcpts(st, "MAINB", 2370, "SECTION AFTER ELEVATIONS RAISED FOR ENCROACHMENTS");
      trcint(st, "MAINB", 2370, "NUMST, NUMSTO", {n, x.NUMSTO});
      float v[6] = {en.ELENCL, en.ELENCR, en.STENCL, en.STENCR, x.STCHL, x.STCHR};
      trcval(st, "MAINB", 2370, "ELENCL,ELENCR,STENCL,STENCR,STCHL,STCHR", v, false);
    }
  }
  st.wsvals.WSWRK = 0.0f;
  if (geo != nullptr && geo->tail && geo->n == n && !tracing(st)) {
    // The kept points untouched: none merge, the lowest point and the banks are known.
    x.ELMIN = geo->ELMINt;
    x.NLCH = geo->NLCHt;
    x.NRBEL = geo->NRBELt;
  } else {
    // Consecutive identical points are merged.
    int kept = std::min(n, 1);
    for (int i = 2; i <= n; ++i) {
      if (NEAREQ(x.EL[i], x.EL[kept], 1.0e-4f) && NEAREQ(x.STA[i], x.STA[kept], 1.0e-4f))
        continue;
      ++kept;
      x.EL[kept] = x.EL[i];
      x.STA[kept] = x.STA[i];
    }
    n = kept;
    if (tracing(st)) trcpts(st, "MAINB", 2810, "SECTION AFTER REMOVING DUPLICATE POINTS");
    x.ELMIN = lowest(x, 2, std::min(n, kMaxPts), x.ELMIN);
    if (n > kMaxPts) {
      PTSOVF(st, n);
      return go(st, 1, 1);
    }
    if (n < 3) {
      // Nothing left between the two end points: no section to compute.
      prmsg(st, -1, " SECTION HAS NO GROUND POINTS BETWEEN ITS END POINTS");
      c.IEND = 1;
      return go(st, 1, 1);
    }
    banks(st);
  }
  x.XLBEL = x.EL[x.NLCH];
  x.RBEL = x.EL[x.NRBEL];
  if (x.NEWGEO != 0 && (en.ITYENC < 3 || en.IENC > 0))
    x.TELMX = en.STENCL > 0.0f ? x.TELMXO : x.EL[n] - 50.0f;
  if (x.EL[n - 1] < x.EL[2]) {
    x.ELMAX = x.EL[n - 1];
    st.pltscl.YMAX = x.EL[2];
  } else {
    x.ELMAX = x.EL[2];
    if (en.STENCL > 0.0f) {
      st.pltscl.YMAX = x.TELMX;
    } else {
      st.pltscl.YMAX = x.EL[n - 1];
      x.TELMX = x.EL[2];
    }
  }
  if (NEAREQ(st.trialv.WSEL, 0.0f, 1.0e-6f)) {
    st.trialv.WSEL = (x.ELMAX + x.ELMIN) * 0.5f;
    if (st.prtctl.LPRNT >= 0 || tracing(st)) {
      pgctl(st, 3, 1, 5);
      st.units.write_record(st.unitbl.IPRT, " 2096 WSEL NOT GIVEN, AVG OF MAX, MIN USED");
    }
  }
  x.ELMAX += 50.0f;
  x.STMAX = x.STA[n];
  finish(st);
}

// Steps 8 to 10 of the assembly: bank points, the X1 adjustments of new geometry, the
// repeat-section copy, lowest point and bank elevations. False when the section has ended.
bool asm8geo(KorwState& st) {
  auto& x = st.xsect;
  auto& n = st.secid.NUMST;
  auto& sa = st.secadj;
  if (st.ctlflg.IEND == 1) {
    go(st, 1, 1);
    return false;
  }
  banks(st);
  if (x.NEWGEO != 0) {
    const float dz = sa.PXSECE;
    for (int i = 1; i <= n; ++i) x.EL[i] += dz;
    if (!NEAREQ(sa.PXSECR, 1.0f, 1.0e-5f)) {
      float s2 = x.STA[2];
      for (int i = 3; i <= n; ++i) x.STA[i] = (x.STA[i] - s2) * sa.PXSECR + s2;
    }
  }
  x.STCHL = x.STA[x.NLCH];
  x.STCHR = x.STA[x.NRBEL];
  store_copy(st);
  st.wsvals.WSWRK = 0.0f;
  st.secid.ISECN += 1;
  x.TELMXO = x.EL[n] + sa.PXSECE - 50.0f;
  x.ELMAXO = x.EL[n];
  if (tracing(st)) {
    trcpts(st, "MAINB", 2090, "SECTION AS STORED AFTER PXSECE/PXSECR ADJUSTMENTS");
    float v[2] = {sa.PXSECE, sa.PXSECR};
    trcval(st, "MAINB", 2090, "PXSECE,PXSECR", v, false);
  }
  x.ELMIN = lowest(x, 1, n, x.EL[1]);
  x.RBEL = x.EL[x.NRBEL];
  x.XLBEL = x.EL[x.NLCH];
  return true;
}

// Steps 11 to 14: channel improvement, the encroachment stations, then on to step 15. geo
// is the kept assembly whose points the section holds as kept, when it does.
void asm11(KorwState& st, const CARDIM::SecGeo* geo = nullptr) {
  auto& x = st.xsect;
  auto& en = st.encroa;
  auto& n = st.secid.NUMST;
  if (st.citab.ICHIMP != 0) {
    geo = nullptr;
    IMPROV(st, x.STAO[x.NLCHO], x.STAO[x.NRBELO]);
    if (st.ctlflg.IEND == 1) return go(st, 1, 1);
    if (tracing(st)) trcpts(st, "MAINB", 2100, "SECTION AFTER CHANNEL IMPROVEMENT");
  }
  if (en.IENC == 3 && (en.STENCL > 0.0f || en.STENCR > 0.0f)) {
    en.IENC = 0;
    en.ITYENC = 1;
  }
  if (en.STENCL <= 0.0f) {
    if (en.IKEEP3 == 1 && st.bridge.IBRID > 0) {
      en.STENCL = en.STK3L;
      en.STENCR = en.STK3R;
    }
    // No encroachment points: straight on to the sediment fill.
    return asm15(st, false, geo);
  }
  if (NEAREQ(en.STENCR, 0.0f, 1.0e-6f)) en.STENCR = x.STA[n - 1];
  asm15(st, true);
}

// Steps 8 to 14 of the assembly (a repeat section enters at step 8).
void asm8(KorwState& st) {
  if (asm8geo(st)) asm11(st);
}

// The ground points of a GR record set and what steps 8 to 10 make of them depend on the
// GR records, the X1 values (point count, bank stations, PXSECE, PXSECR) and nothing the
// profile changes; encroachment, channel improvement, sediment and the rest come after.
// So, for a section of kept images, the points are kept with its GR image and a later
// profile takes them when every value they were made from is the same, bit for bit, and
// the assembly is a plain one: no X4 points, no trace, no message (a message, a trace or an
// error section is assembled again, so it prints again).
using SecGeo = CARDIM::SecGeo;

bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// A GR assembly that can be kept or taken: kept images, nothing to trace or add.
bool plain(const KorwState& st, const CARDIM::Img91* img) {
  return img != nullptr && st.cardim.HAVE91 && !tracing(st) && st.xsect.NX4 == 0 &&
         st.xsect.NEWGEO != 0 && st.ctlflg.IEND == 0;
}

// The values a GR assembly is made from, as they are now.
SecGeo geokey(const KorwState& st) {
  SecGeo g;
  for (int k = 1; k <= 10; ++k) g.F[k - 1] = st.cardim.F[k];
  g.STCHL = st.xsect.STCHL;
  g.STCHR = st.xsect.STCHR;
  g.PXSECE = st.secadj.PXSECE;
  g.PXSECR = st.secadj.PXSECR;
  g.NUMST = st.secid.NUMST;
  g.IREC91 = st.cardim.IREC91;
  return g;
}

bool samekey(const SecGeo& a, const SecGeo& b) {
  for (size_t k = 0; k < a.F.size(); ++k)
    if (!same(a.F[k], b.F[k])) return false;
  return same(a.STCHL, b.STCHL) && same(a.STCHR, b.STCHR) && same(a.PXSECE, b.PXSECE) &&
         same(a.PXSECR, b.PXSECR) && a.NUMST == b.NUMST && a.IREC91 == b.IREC91;
}

// What step 15 makes of the points steps 8 to 10 left, when nothing changes them before it
// (see asm15): with no two consecutive points to merge, the lowest point from ELMIN on and
// the bank points of the points as they are.
void keeptail(const XSECT& x, SecGeo& g) {
  const int32_t n = g.n;
  if (n < 3 || n > kMaxPts) return;
  for (int i = 2; i <= n; ++i)
    if (NEAREQ(x.EL[i], x.EL[i - 1], 1.0e-4f) && NEAREQ(x.STA[i], x.STA[i - 1], 1.0e-4f)) return;
  g.ELMINt = lowest(x, 2, n, x.ELMIN);
  banks(x, n, g.NLCHt, g.NRBELt);
  g.tail = true;
}

// Keeps what steps 8 to 10 left: points 1..upto as written, the scalars they set.
const SecGeo* keepgeo(KorwState& st, CARDIM::Img91& img, SecGeo g, int upto) {
  const auto& x = st.xsect;
  g.nrec = st.cardim.IREC91 - g.IREC91;
  g.STA.assign(x.STA.begin() + 1, x.STA.begin() + 1 + upto);
  g.EL.assign(x.EL.begin() + 1, x.EL.begin() + 1 + upto);
  g.n = st.secid.NUMST;
  g.NLCH = x.NLCH;
  g.NRBEL = x.NRBEL;
  g.STCHLo = x.STCHL;
  g.STCHRo = x.STCHR;
  g.TELMXO = x.TELMXO;
  g.ELMAXO = x.ELMAXO;
  g.ELMIN = x.ELMIN;
  g.RBEL = x.RBEL;
  g.XLBEL = x.XLBEL;
  keeptail(x, g);
  img.geo = std::make_shared<const SecGeo>(std::move(g));
  return img.geo.get();
}

// Steps 8 to 10 as kept: the same state as the GR assembly and steps 8 to 10 would leave.
void usegeo(KorwState& st, const SecGeo& g) {
  auto& x = st.xsect;
  std::copy(g.STA.begin(), g.STA.end(), x.STA.begin() + 1);
  std::copy(g.EL.begin(), g.EL.end(), x.EL.begin() + 1);
  st.secid.NUMST = g.n;
  x.NLCH = g.NLCH;
  x.NRBEL = g.NRBEL;
  x.STCHL = g.STCHLo;
  x.STCHR = g.STCHRo;
  store_copy(st);
  st.wsvals.WSWRK = 0.0f;
  st.secid.ISECN += 1;
  x.TELMXO = g.TELMXO;
  x.ELMAXO = g.ELMAXO;
  x.ELMIN = g.ELMIN;
  x.RBEL = g.RBEL;
  x.XLBEL = g.XLBEL;
  st.cardim.IREC91 += g.nrec;  // the continuation records are passed as when read
}

// GR assembly from the first GR record in CARDIM, then steps 8 to 10; img is the record's
// kept image (null when it was not read from the kept images), which keeps a plain result
// (then made is what was kept). False when the section has ended.
bool grgeo(KorwState& st, CARDIM::Img91* img, const SecGeo*& made) {
  auto& x = st.xsect;
  auto& F = st.cardim.F;
  auto& n = st.secid.NUMST;
  auto& c = st.ctlflg;
  const bool keep = plain(st, img);
  const SecGeo key = keep ? geokey(st) : SecGeo{};
  bool quiet = true;  // no message on the way
  x.ELMIN = 999999.0f;
  x.NLCH = 1;
  x.NRBEL = 1;
  x.XLBEL = 0.0f;
  x.RBEL = 0.0f;
  x.STA[1] = F[2];
  x.EL[1] = F[1] + 50.0f;
  for (int i = 2; i <= 6; ++i) {
    x.EL[i] = F[2 * i - 3];
    x.STA[i] = F[2 * i - 2];
  }
  if (x.STCHR < x.STCHL) {
    quiet = false;
    if (st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 5);
      st.units.writev(st.unitbl.IPRT, "(' 1707 STCHL OF',F10.2,' GREATER THAN STCHR ',F10.2)",
                      x.STCHL, x.STCHR);
    }
    x.STCHL = x.STA[2];
  }
  int64_t want = static_cast<int64_t>(n) + 1;  // ground points and point 1
  if (want > 6) {
    int64_t nrec = (want - 6 + 4) / 5;
    for (int64_t r = 0; r < nrec; ++r) {
      CardFields G;
      if (RDCONT(st, "GR", "MAINB", G) != 0) {
        go(st, 1, 1);
        return false;
      }
      for (int p = 0; p < 5; ++p) {
        int64_t i = 7 + 5 * r + p;
        if (i <= want && i <= kMaxPts - 1) {
          x.EL[i] = G[2 * p];
          x.STA[i] = G[2 * p + 1];
        }
      }
    }
  }
  if (want + 1 > kMaxPts) {
    // Every GR record of the section has been read; the surplus pairs are not kept.
    n = kMaxPts - 1;
    PTSOVF(st, want + 1);
    go(st, 1, 1);
    return false;
  }
  n = static_cast<int32_t>(want) + 1;
  x.STA[n] = x.STA[n - 1] + 0.001f;
  x.EL[n] = x.EL[n - 1] + 50.0f;
  for (int i = 2; i <= n; ++i) {
    if (x.STA[i - 1] > x.STA[i]) {
      c.IEND = 1;
      pgctl(st, 2, static_cast<int32_t>(static_cast<float>(n) / 10.0f + 1.999f), 0);
      st.units.write_record(st.unitbl.IPRT, " 1912 GR CARDS, STATIONS DONT INCREASE");
      kor::Items it;
      for (int k = 1; k <= n; ++k) it.add(x.STA[k]);
      prfmt(st, "(2X,10F10.2)", it);
      break;
    }
  }
  if (c.IEND != 1 && x.NX4 != 0) {
    if (tracing(st)) trcpts(st, "MAINB", 1970, "ADDING X4 DATA TO NEW CROSS SECTION");
    ADDX4(st);
  }
  if (!asm8geo(st)) return false;
  if (keep && quiet) made = keepgeo(st, *img, key, std::max(n, 6));
  return true;
}

// GR assembly: the kept result of the same records and values, else from the records.
void grasm(KorwState& st, CARDIM::Img91* img) {
  if (plain(st, img) && img->geo && samekey(*img->geo, geokey(st))) {
    usegeo(st, *img->geo);
    return asm11(st, img->geo.get());
  }
  const SecGeo* made = nullptr;
  if (grgeo(st, img, made)) asm11(st, made);
}

// Structure set-ups that wait until the section's records are in (its X2 with the
// discharge, BLOSS and CMOM in particular): the special bridge's low-flow classes and the
// special culvert's estimate, then the road limit of X2. The structure kind stays the one the
// records gave. False when a set-up rejected its record.
bool strset(KorwState& st) {
  auto& c = st.ctlflg;
  auto& br = st.bridge;
  const int32_t ibrid = br.IBRID, iend = c.IEND;
  if (br.ISBPND != 0) {
    br.ISBPND = 0;
    BLFLO(st, c.NEGCOF);
    br.IBRID = ibrid;
    if (c.IEND == 1) return false;
  }
  if (st.specbc.ISC == 10) {
    c.IEND = 0;
    SCULVE(st);
    br.IBRID = ibrid;
    if (c.IEND == 1) return false;
  }
  c.IEND = iend;
  // a structure kind on X2 whose SB or SC record the section does not have: the section is
  // computed without it (as a normal bridge where it has a deck)
  const bool nosb = br.IBRID == 1 && st.specbc.ISB != 10;
  if (nosb || (br.IBRID == 2 && st.specbc.ISC != 10)) {
    prmsg(st, 0, nosb ? " X2 RECORD, FIELD 3 IBRID 1 WITHOUT AN SB RECORD: NO SPECIAL BRIDGE"
                      : " X2 RECORD, FIELD 3 IBRID 2 WITHOUT AN SC RECORD: NO SPECIAL CULVERT");
    br.IBRID = hasdeck(st) ? -1 : 0;
  }
  X2ROAD(st);
  return true;
}

// Section start and assembly (new geometry from GR, or the repeat copy). img is the kept
// image of the GR record, when it is one.
void assemble(KorwState& st, bool gr, CARDIM::Img91* img = nullptr) {
  if (!strset(st)) return go(st, 1, 1);
  secstart(st);
  if (interp(st)) return finish(st);
  if (!gr) {
    if (st.xsect.NX4 != 0) {
      if (tracing(st)) trcpts(st, "MAINB", 1790, "ADDING X4 DATA TO REPEATED CROSS SECTION");
      ADDX4(st);
    }
    return asm8(st);
  }
  grasm(st, img);
}

// Restores the previous section's geometry for an X1 with NUMST 0. False when there is none.
bool repeat(KorwState& st) {
  auto& x = st.xsect;
  auto& en = st.encroa;
  if (x.NUMSTO < 3) {
    prmsg(st, -1, " X1 RECORD WITH NUMST 0, NO EARLIER SECTION TO REPEAT");
    st.ctlflg.IEND = 1;
    return false;
  }
  if (en.STK3L <= 0.0f && en.STK3R <= 0.0f && en.STENCR > 0.0f && en.STENCL <= 0.0f)
    en.STENCL = 0.001f;
  if (!(en.STK3L <= 0.0f && en.STK3R <= 0.0f && en.STENCR <= 0.0f && st.citab.ICHIMP <= 0)) {
    st.secid.NUMST = x.NUMSTO;
    x.NLCH = x.NLCHO;
    x.NRBEL = x.NRBELO;
    x.ELMAX = x.ELMAXO;
    x.TELMX = x.TELMXO;
  }
  st.secid.NUMST = std::clamp(st.secid.NUMST, 0, x.NUMSTO);
  for (int i = 1; i <= st.secid.NUMST; ++i) {
    x.EL[i] = x.ELO[i];
    x.STA[i] = x.STAO[i];
  }
  if (tracing(st)) trcpts(st, "MAINB", 1460, "INITIAL STATE OF REPEAT SECTION");
  STATN(st);
  return true;
}

void dispatch(KorwState& st, uint16_t id) {
  switch (id) {
    case idcode("IC"): return ICCARD(st);
    case idcode("NC"): return NCCARD(st);
    case idcode("NH"): return NHCARD(st);
    case idcode("KH"): return KHCARD(st);
    case idcode("NV"): return NVCARD(st);
    case idcode("QT"): return QTCARD(st);
    case idcode("ET"): return ETSET(st);
    case idcode("SB"): return SBCARD(st);
    case idcode("X1"): return X1CARD(st);
    case idcode("SC"): return SCULV(st);
    case idcode("RC"): return RCCARD(st);
    case idcode("CI"): return CICARD(st);
    case idcode("X2"): return X2CARD(st);
    case idcode("X3"): return X3CARD(st);
    case idcode("X4"): return X4CARD(st);
    case idcode("X5"): return X5CARD(st);
    case idcode("BT"): return BTCARD(st);
    default: return;
  }
}

// Reads the section's records until the section is complete.
void rdsect(KorwState& st) {
  auto& c = st.ctlflg;
  auto& x = st.xsect;
  auto& F = st.cardim.F;
  st.cardim.NSREC = 0;
  // Set once this call has read an X1 that repeats the previous geometry: only then does a
  // record outside X2..X5, CI, BT, RC end the section. A record taken from the held slot is
  // the first of a new section and never starts another repeat.
  bool repopen = false;
  Card91 card;
  for (;;) {
    bool fresh = false;  // the record is the card just read (not the held one)
    if (c.IHELD == 0) {
      if (RD91(st, card) != 0) return go(st, 1, 6);
      fresh = true;
      CardFields G;
      FLD91(st, card, G);
      st.recid.ID.assign(card.text.substr(0, 2));
      for (int k = 1; k <= 10; ++k) F[k] = G[k - 1];
    }
    c.IHELD = 0;
    const uint16_t id = idcode(st.recid.ID);
    if (tracing(st)) trcrec(st);
    bool out = st.recid.ID.size() != 2 || !idin(kAccepted, id) ||
               (id == idcode("GR") && c.IGRWT == 0);
    if (out) {
      if (st.prtctl.LPRNT >= -1) {
        pgctl(st, 3, 2, 5);
        st.units.write_record(st.unitbl.IPRT, " 1340 CARD NOT RECOGNIZED OR CARD OUT OF ORDER");
        trcrec(st);
      }
      continue;
    }
    if (repopen && !idin(kPostX1, id) && x.NEWGEO == 0) {
      c.IHELD = 10;
      return assemble(st, false);
    }
    c.IEND = 0;
    if (st.jobctl.NEGIBW) {
      float v[10];
      for (int k = 0; k < 10; ++k) v[k] = F[k + 1];
      SAVREC(st, st.recid.ID, v);
    }
    if (id == idcode("GR")) {
      auto& imgs = st.cardim.IMG91;
      const size_t at = static_cast<size_t>(card.pos91);
      const bool kept = fresh && card.kept && at < imgs.size();
      return assemble(st, true, kept ? &imgs[at] : nullptr);
    }
    if (id == idcode("EJ")) {
      if (cardout(st)) PRCDEJ(st);
      return go(st, 1, 2);
    }
    dispatch(st, id);
    if (c.IEND == 1) return go(st, 1, 1);
    if (c.IEND == 0) continue;
    if (x.NEWGEO == 0) {
      if (!repeat(st)) return go(st, 1, 1);
      repopen = true;
    }
    if (interp(st)) return assemble(st, false);
  }
}

}  // namespace

void MAINB(KorwState& st) {
  auto& j = st.jobctl;
  auto& c = st.ctlflg;
  if (tracing(st))
    st.units.writev(st.unitbl.IPRT, "(2X,'KWMB BEG - IGTOS, IGTOL, IEND',1X,3I5)", j.IGTOS,
                    j.IGTOL, c.IEND);
  int32_t lab = j.IGTOL;
  if (lab < 1 || lab > 4) lab = 1;
  if (lab == 4) return asm15(st, true);
  if (lab == 1) {
    if (c.ISTRSL == 0) st.wsvals.XKWSE = st.trialv.WSEL;
    st.wsvals.EGPRS = 0.0f;
    st.bridge.IBRID = 0;
    c.IEBAL = 0;
    st.encroa.ENCWID = 0.0f;
    st.bridge.CLASS = 0.0f;
    // nothing of a structure read before a dumped job waits for this profile's sections
    st.bridge.ISBPND = 0;
    st.specbc.ISB = 0;
    st.specbc.ISC = 0;
    // No interpolation is pending at the start of a profile.
    st.intctl.KINT = 0;
    st.intctl.NINT = -2;
    lab = 2;
  }
  if (lab == 2 && st.intctl.KINT > st.intctl.NINT) return rdsect(st);
  // Next interpolated section.
  INTSEC(st, st.intctl.RPREV, st.intctl.ELSTEP, st.flowq.Q);
  if (c.IEND == 1) return go(st, 1, 1);
  STATN(st);
  if (!interp(st)) return rdsect(st);
  assemble(st, false);
}

}  // namespace korw
