// BT record: the road profile of a bridge or culvert section. The points are read from the
// record and its continuation records, framed by a high end point at each end, scaled by the
// X2 station factor, cut at the encroachment stations and checked.
#include "profile/hydraulics/btcard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"

namespace korw {

namespace {

// Turns the values of a BT record into the road arrays RDST, RDEL and XLCEL of the shared BRIDGE
// block. BTCARD gathers the values, stores them one slot up to make room for the first frame
// point, scales the stations and may derive ELLC and ELTRD, before cutleft and cutright raise what
// lies outside the encroachment. The closing checks see the cut profile. Points count from 1, and
// NRD stays 0 on an early return.
constexpr float kRaised = 100000.0f;  // road and low chord of a point cut off by an encroachment

void trace(KorwState& st, int32_t num, std::string_view names, const std::vector<float>& v) {
  if (st.prtctl.KTRACE != 0) trcval(st, "BTCARD", num, names, v, false);
}

std::vector<float> column(const Arr1<float, kMaxRoad + 2>& a, int n) {
  return std::vector<float>(a.begin() + 1, a.begin() + 1 + n);
}

// Left encroachment cut: road points left of ZSTL stand at 100000, the road begins at ZSTL.
void cutleft(KorwState& st, float ZSTL) {
  BRIDGE& b = st.bridge;
  const int n = b.NRD;
  if (b.RDST[1] > ZSTL) return;
  float P = b.RDEL[1];  // elevation of the point before the current one, as read
  for (int I = 2; I <= n; ++I) {
    if (b.RDST[I] < ZSTL) {
      P = b.RDEL[I];
      b.RDEL[I] = kRaised;
      b.XLCEL[I] = kRaised;
      continue;
    }
    if (b.RDST[I - 1] > ZSTL) return;
    // Two points at one station would make the ratio divide by zero.
    if (b.RDST[I - 1] == b.RDST[I]) continue;
    // The road is interpolated at ZSTL from P, since RDEL[I - 1] may already be raised. From
    // elevation 20 at station 100 to 10 at 200, ZSTL 150 gives ratio 0.5 and X 15. Point I - 1
    // moves there, and I - 2 takes the same station so that the raised road drops to it
    // vertically.
    const float ratio = (ZSTL - b.RDST[I - 1]) / (b.RDST[I] - b.RDST[I - 1]);
    const float X = P - (P - b.RDEL[I]) * ratio;
    b.RDST[I - 1] = ZSTL;
    if (I > 2) b.RDST[I - 2] = ZSTL;
    if (b.XLCEL[I - 1] > X) b.XLCEL[I - 1] = X;
    b.RDEL[I - 1] = X;
    trace(st, 3040, "X,RATIO,ZSTL,PSAVE,RDEL(I-1),RDST(I-1),I",
          {X, ratio, ZSTL, P, b.RDEL[I - 1], b.RDST[I - 1], static_cast<float>(I)});
    return;
  }
}

// Right encroachment cut, the mirror image.
void cutright(KorwState& st, float ZSTR) {
  BRIDGE& b = st.bridge;
  const int n = b.NRD;
  if (b.RDST[n] < ZSTR) return;
  float P = b.RDEL[n];
  for (int J = n - 1; J >= 1; --J) {
    if (b.RDST[J] > ZSTR - 0.0001f) {
      P = b.RDEL[J];
      b.RDEL[J] = kRaised;
      b.XLCEL[J] = kRaised;
      continue;
    }
    if (b.RDST[J + 1] < ZSTR) return;
    if (b.RDST[J + 1] == b.RDST[J]) continue;
    const float ratio = (b.RDST[J + 1] - ZSTR) / (b.RDST[J + 1] - b.RDST[J]);
    const float X = P - (P - b.RDEL[J]) * ratio;
    b.RDST[J + 1] = ZSTR;
    if (J + 2 < n) b.RDST[J + 2] = ZSTR;
    b.RDEL[J + 1] = X;
    if (b.XLCEL[J + 1] > X) b.XLCEL[J + 1] = X;
    trace(st, 3060, "X,RATIO,ZSTR,PSAVE,RDEL(J+1),RDST(J+1),J",
          {X, ratio, ZSTR, P, b.RDEL[J + 1], b.RDST[J + 1], static_cast<float>(J)});
    return;
  }
}

}  // namespace

void BTCARD(KorwState& st) {
  BRIDGE& b = st.bridge;
  const auto& F = st.cardim.F;
  const ENCROA& en = st.encroa;
  std::fill(b.RDST.begin(), b.RDST.end(), 0.0f);
  std::fill(b.RDEL.begin(), b.RDEL.end(), 0.0f);
  std::fill(b.XLCEL.begin(), b.XLCEL.end(), 0.0f);
  b.NRD = 0;
  if (st.specbc.ISB == 0 && st.specbc.ISC == 0) b.IBRID = -1;
  const float f1 = F[1];
  // The negated test refuses a NaN count too. A negative count passes, because its sign tells the
  // layout of the continuation records.
  if (!(std::fabs(f1) < 101.0f)) {
    if (st.prtctl.LPRNT >= -1) {
      pgctl(st, 3, 1, 6);
      st.units.write_record(st.unitbl.IPRT, " 1807 BT CARDS EXCEED 100 PTS");
    }
    st.ctlflg.IEND = 1;
    return;
  }
  int n = ifield(f1);
  const bool nine = n < 0;
  n = std::abs(n);
  // values 1..3n+1: the record's ten fields, then the continuation records (up to 301)
  std::vector<float> v(3 * static_cast<size_t>(n) + 12, 0.0f);
  for (int k = 1; k <= 10; ++k) v[k] = F[k];
  if (n > 3) {
    const int per = nine ? 9 : 10;
    // Three points fill the ten fields of the first record exactly. Thirteen need 40 values, 30 of
    // them from continuation records: 3 records of ten, or 4 when a negative count means nine to a
    // record with field 0 skipped.
    const int need = 3 * n + 1 - 10;
    for (int r = 0, k = 11; r < (need + per - 1) / per; ++r) {
      CardFields G;
      if (RDCONT(st, "BT", "BTCARD", G) != 0) return;
      for (int j = nine ? 1 : 0; j < 10 && k <= 3 * n + 1; ++j) v[k++] = G[j];
    }
  }
  for (int i = 1; i <= n; ++i) {
    b.RDST[i + 1] = v[3 * i - 1];
    b.RDEL[i + 1] = v[3 * i];
    b.XLCEL[i + 1] = v[3 * i + 1];
  }
  if (n == 0) return;
  // Stations stretch about the first road point, which stays put: 100 and 200 with BSQ 0.5 become
  // 100 and 150.
  if (!NEAREQ(b.BSQ, 1.0f, 0.000001f))
    for (int i = 3; i <= n + 1; ++i) b.RDST[i] = (b.RDST[i] - b.RDST[2]) * b.BSQ + b.RDST[2];
  // The frame points share the end stations but stand 10000 higher, as walls that close the road
  // on both sides.
  b.RDST[1] = b.RDST[2];
  b.RDEL[1] = b.RDEL[2] + 10000.0f;
  b.XLCEL[1] = b.XLCEL[2];
  n += 2;
  b.NRD = n;
  b.RDST[n] = b.RDST[n - 1];
  b.RDEL[n] = b.RDEL[n - 1] + 10000.0f;
  b.XLCEL[n] = b.XLCEL[n - 1];
  const XSECT& x = st.xsect;
  // An ELLC above 999999 asks for both levels to be taken from the points: the highest low chord
  // between the channel stations and the lowest road. This has to come before the cut, or points
  // raised to 100000 could win the maximum.
  if (b.ELLC > 999999.0f) {
    b.ELLC = -999999.0f;
    b.ELTRD = b.RDEL[1];
    for (int i = 1; i <= n; ++i) {
      if (b.RDST[i] >= x.STCHL && b.RDST[i] <= x.STCHR) b.ELLC = std::max(b.ELLC, b.XLCEL[i]);
      b.ELTRD = std::min(b.ELTRD, b.RDEL[i]);
    }
  }
  // encroachment cut
  bool cut = false;
  float ZSTL = 0.0f, ZSTR = 0.0f;
  if (en.ITYENC != 0 || en.IENC != 0) {
    ZSTL = en.IENC == 3 ? en.STK3L : en.STENCL;
    ZSTR = en.IENC == 3 ? en.STK3R : en.STENCR;
    if (st.prtctl.KTRACE != 0) {
      trcint(st, "BTCARD", 2990, "NRD,ITYENC,IENC,ISB", {n, en.ITYENC, en.IENC, st.specbc.ISB});
      trace(st, 2990, "ENCFPC,ZSTL,ZSTR,PERENC,SBWS,WSEL",
            {en.ENCFPC, ZSTL, ZSTR, en.PERENC, st.wsvals.SBWS, st.trialv.WSEL});
      trace(st, 2990, "RDEL", column(b.RDEL, n));
      trace(st, 2990, "RDST", column(b.RDST, n));
    }
    if (!(ZSTL == 0.0f && ZSTR == 0.0f)) {
      cut = true;
      // The road points were scaled above, so the cut stations need the same scaling before the
      // two are compared.
      if (!NEAREQ(b.BSQ, 1.0f, 0.000001f) && en.ITYENC <= 2 && ZSTL >= b.RDST[2] &&
          ZSTR >= b.RDST[2]) {
        ZSTL = (ZSTL - b.RDST[2]) * b.BSQ + b.RDST[2];
        ZSTR = (ZSTR - b.RDST[2]) * b.BSQ + b.RDST[2];
      }
      if (st.prtctl.LPRNT >= 0) {
        pgctl(st, 3, 1, 6);
        st.units.writev(st.unitbl.IPRT, "(' BTCARD, BRIDGE STENCL= ',F10.2,'   STENCR= ',F10.2)",
                        ZSTL, ZSTR);
      }
      cutleft(st, ZSTL);
      cutright(st, ZSTR);
    }
  }
  trace(st, 3070, "(RDEL(I),I=1,NRD)", column(b.RDEL, n));
  trace(st, 3070, "(RDST(I),I=1,NRD)", column(b.RDST, n));
  // checks: notes only
  float rdmin = 9999999.0f;
  bool told = false;
  for (int I = 2; I <= n; ++I) {
    rdmin = std::min(rdmin, b.RDEL[I]);
    if (b.RDST[I - 1] > b.RDST[I] && !told && st.prtctl.LPRNT >= 0) {
      told = true;
      // n now includes both frame points, so 3 * (n - 2) values were read. Lines hold 12 values,
      // rounded up: 5 points give 15 values on 2 lines.
      const int given = 3 * (n - 2);
      pgctl(st, 3, 2 + (given + 11) / 12 + (3 * (n - 1) + 11) / 12, 6);
      st.units.write_record(st.unitbl.IPRT, " 1857 BT CARD, STA DONT INCREASE");
      kor::Items a, p;
      for (int k = 2; k <= given + 1; ++k) a.add(v[k]);
      for (int k = 2; k <= n; ++k) p.add(b.RDST[k]).add(b.RDEL[k]).add(b.XLCEL[k]);
      prfmt(st, "(12F10.2)", a);
      prfmt(st, "(12F10.2)", p);
    }
    const bool atcut = cut && (NEAREQ(b.RDST[I], ZSTL, 0.001f) || NEAREQ(b.RDST[I], ZSTR, 0.001f));
    if (b.RDEL[I] < b.XLCEL[I] && !atcut && st.prtctl.LPRNT >= 0) {
      pgctl(st, 3, 1, 6);
      st.units.writev(st.unitbl.IPRT, "(' 1860 XLCEL OF ',F10.2,' EXCEEDS RDEL OF ',F10.2)",
                      b.XLCEL[I], b.RDEL[I]);
    }
  }
  // rdmin was taken after the cut, so ELTRD rises to the lowest road still open.
  if (b.IBRID >= 2 && b.ELTRD < rdmin) b.ELTRD = rdmin;
  // A given SBWS drops the road: no points are left, and both levels stand so high that ordinary
  // energies in BWEIR reach neither pressure nor weir flow.
  if (!NEAREQ(st.wsvals.SBWS, 0.0f, 0.000001f)) {
    b.NRD = 0;
    b.ELTRD = kRaised;
    b.ELLC = kRaised;
  }
}

}  // namespace korw
