// Flow distribution of a finished section: the strips of the conveyance computation are
// turned into percent of the discharge, small overbank strips are folded into their right
// neighbours, the channel becomes its stored slices (or one slice), and the slices are
// printed in blocks of 12.
#include "profile/reports/flodis.h"

#include <algorithm>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

constexpr int kSliceRows = 18;  // rows of the stored-slice table
constexpr int kPerBlock = 12;   // slices printed side by side

// Columns of a stored slice.
enum { kSta = 1, kArea = 2, kVel = 3, kQk = 4, kTwid = 5, kN = 6 };

// One line of values a(j1..j2), with a leading value when `lead` is set; `it` is the caller's
// item list, reused from line to line.
void writeline(KorwState& st, std::vector<kor::Item>& it, const char* fmt, bool lead,
               float first, const Arr1<float, kMaxPts>& a, int j1, int j2) {
  it.clear();
  if (lead) it.emplace_back(first);
  for (int j = j1; j <= j2; ++j) it.emplace_back(a[j]);
  st.units.write(st.unitbl.IPRT, fmt, it);
}

}  // namespace

void FDSTOR(KorwState& st, float STA, float AREA, float VEL, float QK, float TWID, float XN) {
  FLODAT& f = st.flodat;
  if (f.NFDSL < kSliceRows) {
    auto& r = f.FDSL[++f.NFDSL];
    r[kSta] = STA;
    r[kArea] = AREA;
    r[kVel] = VEL;
    r[kQk] = QK;
    r[kTwid] = TWID;
    r[kN] = XN;
    return;
  }
  // Table full (a long roughness table in a divided channel): the slice joins the last row,
  // so that no discharge or area is lost from the distribution.
  auto& r = f.FDSL[kSliceRows];
  const float k = r[kQk] + QK;
  r[kN] = k > 0.0f ? (r[kN] * r[kQk] + XN * QK) / k : XN;
  r[kSta] = STA;
  r[kArea] += AREA;
  r[kQk] = k;
  r[kTwid] += TWID;
  r[kVel] = r[kArea] > 0.0f ? k / r[kArea] : 0.0f;
}

void FDACCU(KorwState& st, int32_t i, float Q) {
  FLODAT& f = st.flodat;
  if (i < 1 || i >= kMaxPts) return;
  f.FDK[i + 1] += f.FDK[i];
  f.FDA[i + 1] += f.FDA[i];
  f.FDSV[i + 1] = f.FDA[i + 1] > 0.0f ? f.FDK[i + 1] * Q / 100.0f / f.FDA[i + 1] : 0.0f;
  f.FDKN[i + 1] += f.FDKN[i];
}

void FDSLIC(KorwState& st, int32_t& k, int32_t i, float SSTA) {
  FLODAT& f = st.flodat;
  if (k < 1 || k > kMaxPts || i < 1 || i > kMaxPts) return;
  f.FDKN[k] = f.FDK[i] != 0.0f ? f.FDKN[i] / f.FDK[i] : 0.0f;
  f.FDK[k] = f.FDK[i];
  f.FDSV[k] = f.FDSV[i];
  f.FDA[k] = f.FDA[i];
  f.FDST[k] = f.FDST[i];
  const float W = k == 1 ? f.FDST[k] - SSTA : f.FDST[k] - f.FDST[k - 1];
  f.FDDEP[k] = W > 0.0f ? f.FDA[k] / W : 0.0f;
  ++k;
}

void FLODIS(KorwState& st, float SECNO, float CWSEL, float SSTA, float STCHR, float QCH,
            float ACH, float VCH, int32_t NUMST, float Q, float TQ, int32_t NLCH,
            int32_t NRBEL) {
  FLODAT& f = st.flodat;
  const int32_t u = st.unitbl.IPRT;
  const int32_t sup = st.prtctl.KTRACE;
  const int n = std::clamp(NUMST, 0, kMaxPts);
  std::vector<kor::Item> items;
  PAGEHD(st, sup, kPageCountHead, 2, 5, 0, u);
  st.units.writev(u, "(1X,'FLOW DISTRIBUTION FOR SECNO= ',F9.2,10X,'CWSEL= ',F9.2,/)", SECNO,
                  CWSEL);
  const float TWCH = st.topwid.TWCH;
  if (st.prtctl.KTRACE != 0) {
    st.units.writev(u, "(/,' FLODIS :',I5,' --- ',A,/,(10F12.3))", 1010,
                    "INITIAL STATE OF ARRAYS: STQT,ART,Q1T,VELT");
    for (const auto* a : {&f.FDST, &f.FDA, &f.FDK, &f.FDSV})
      writeline(st, items, "(2X,10F12.2)", false, 0.0f, *a, 1, n);
    st.units.writev(u, "(' FLODIS :',I5,' --- ',A,/,(10F12.3))", 1010,
                    "SSTA,STCHR,QCH,ACH,VCH,TWCH", SSTA, STCHR, QCH, ACH, VCH, TWCH);
  }
  // Nothing flows (no discharge or no conveyance): there is nothing to distribute.
  if (Q <= 0.0f || TQ <= 0.0f || n < 1) return;

  // Strip values become velocities, strip conveyances percent of the discharge.
  for (int i = 1; i <= n; ++i) {
    f.FDSV[i] = f.FDSV[i] * Q / TQ;
    f.FDK[i] = 100.0f * f.FDSV[i] * f.FDA[i] / Q;
    f.FDKN[i] = 100.0f * f.FDKN[i] / TQ;
  }
  for (int i = 2; i <= n; ++i)
    if (f.FDST[i] < f.FDST[i - 1]) f.FDST[i] = f.FDST[i - 1];

  const float T = f.NFDQ > 12 ? 3.0f : 0.01f;
  const int L = std::clamp(NLCH, 1, n);
  const int R = std::clamp(NRBEL, L, n);
  int32_t k = 1;
  bool chdone = false;
  for (int i = 1; i <= n; ++i) {
    const float pq = f.FDK[i];
    if (i < L) {  // left overbank
      if (pq >= T)
        FDSLIC(st, k, i, SSTA);
      else if (pq >= 0.0001f)
        FDACCU(st, i, Q);
    } else if (i == L) {  // the strip at the left bank is never folded
      if (pq >= 0.0001f) FDSLIC(st, k, i, SSTA);
    } else if (i <= R) {  // channel: its slices once
      if (chdone) continue;
      chdone = true;
      if (f.NFDSL > 0) {
        // The slices take the places k.. of the channel strips; in the rare case of more
        // slices than channel strips the extra ones join the last place, so that the right
        // overbank strips are not overwritten before they are read.
        const int room = std::max(R - k + 1, 1);
        const int m = std::min(f.NFDSL, kSliceRows);
        int placed = 0;
        for (int r = 1; r <= m; ++r) {
          const auto& row = f.FDSL[r];
          const float area = row[kArea], qk = row[kQk], tw = row[kTwid];
          if (placed < room) {
            f.FDST[k] = row[kSta];
            f.FDA[k] = area;
            f.FDSV[k] = row[kVel] * Q / TQ;
            f.FDK[k] = 100.0f * qk / TQ;
            f.FDKN[k] = row[kN];
            f.FDDEP[k] = tw > 0.0f ? area / tw : 0.0f;
            ++k;
            ++placed;
          } else {
            const int j = k - 1;
            const float pct = 100.0f * qk / TQ;
            const float sum = f.FDK[j] + pct;
            f.FDKN[j] = sum > 0.0f ? (f.FDKN[j] * f.FDK[j] + row[kN] * pct) / sum : f.FDKN[j];
            const float w = f.FDA[j] > 0.0f && f.FDDEP[j] > 0.0f ? f.FDA[j] / f.FDDEP[j] : 0.0f;
            f.FDK[j] = sum;
            f.FDA[j] += area;
            f.FDST[j] = row[kSta];
            f.FDSV[j] = f.FDA[j] > 0.0f ? sum * Q / 100.0f / f.FDA[j] : 0.0f;
            f.FDDEP[j] = w + tw > 0.0f ? f.FDA[j] / (w + tw) : 0.0f;
          }
        }
      } else {
        f.FDK[k] = 100.0f * QCH / Q;
        f.FDSV[k] = VCH;
        f.FDA[k] = ACH;
        f.FDST[k] = STCHR;
        f.FDKN[k] = st.subwrk.XNCHU;
        f.FDDEP[k] = TWCH > 0.0f ? ACH / TWCH : 0.0f;
        ++k;
      }
    } else {  // right overbank
      if (pq >= T)
        FDSLIC(st, k, i, SSTA);
      else if (i < n && pq >= 0.0001f)
        FDACCU(st, i, Q);
      else if (i == n && pq >= 0.0001f)
        FDSLIC(st, k, i, SSTA);
    }
  }

  // Blocks of 12 slices; 13 slices make two blocks.
  const int K = k - 1;
  const int NB = static_cast<int>(static_cast<float>(K) / 12.0f + 0.999f);
  PAGEHD(st, sup, kPageCountHead, 6 * NB + 1, 0, 0, u);
  const bool nvaries = st.ntable.NNH != 0 || st.ntable.NKH != 0;
  for (int b = 1; b <= NB; ++b) {
    const int j1 = kPerBlock * (b - 1) + 1;
    const int j2 = std::min(j1 + kPerBlock - 1, K);
    const float start = b == 1 ? SSTA : f.FDST[j1 - 1];
    writeline(st, items, "(1X,'STA=',13F9.0)", true, start, f.FDST, j1, j2);
    writeline(st, items, "(3X,'PER Q=',12F9.1)", false, 0.0f, f.FDK, j1, j2);
    writeline(st, items, "(3X,' AREA=',12F9.1)", false, 0.0f, f.FDA, j1, j2);
    writeline(st, items, "(3X,'  VEL=',12F9.1)", false, 0.0f, f.FDSV, j1, j2);
    writeline(st, items, "(3X,'DEPTH=',12F9.1)", false, 0.0f, f.FDDEP, j1, j2);
    if (nvaries) writeline(st, items, "(3X,'  \"n\"=',12F9.4)", false, 0.0f, f.FDKN, j1, j2);
    st.units.writev(u, "(A)", "");
  }
}

}  // namespace korw
