// Deck and ice-cover geometry of one ground segment.
#include "profile/hydraulics/deckgeo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "profile/control/blocks.h"
#include "profile/hydraulics/hydutil.h"

namespace korw {

namespace {

constexpr float kStep = 1.0e-5f;  // two road stations closer than this form a vertical face

// A stretch of deck over the segment: stations a < b, low chord and road at both ends; the
// flags say whether an end is a true end of the deck line (a face) or only the segment's edge.
struct Piece {
  float a, b, la, lb, ra, rb;
  bool enda, endb;
};

float lerp(float a, float b, float ya, float yb, float x) {
  return b - a > 0.0f ? ya + (x - a) / (b - a) * (yb - ya) : ya;
}

// Length of the part of [lo, hi] inside [c, d].
float overlap(float lo, float hi, float c, float d) {
  return std::max(0.0f, std::min(hi, d) - std::max(lo, c));
}

// Deck stretches of the segment x0..x1 (x0 < x1).
std::vector<Piece> pieces(const KorwState& st, float x0, float x1, float W) {
  std::vector<Piece> out;
  const BRIDGE& b = st.bridge;
  auto add = [&](float a, float bb, float la, float lb, float ra, float rb) {
    if (bb - a <= kStep || bb <= x0 || a >= x1) return;
    const float ca = std::max(a, x0), cb = std::min(bb, x1);
    if (cb <= ca) return;
    out.push_back({ca, cb, lerp(a, bb, la, lb, ca), lerp(a, bb, la, lb, cb), lerp(a, bb, ra, rb, ca),
                   lerp(a, bb, ra, rb, cb), ca == a, cb == bb});
  };
  if (hasice(st)) {
    const XSECT& x = st.xsect;
    const ICEDAT& ic = st.icedat;
    // the subsection of the segment, by its right end as the ice levels are kept
    const float thk = x1 <= x.STCHL + 1e-4f ? ic.ZITL : x1 <= x.STCHR + 1e-4f ? ic.ZITCH : ic.ZITR;
    if (thk > 0.0f) {
      const float lo = W - ic.SPGR * thk, hi = W + (1.0f - ic.SPGR) * thk;
      out.push_back({x0, x1, lo, lo, hi, hi, false, false});
    }
    return out;
  }
  const int n = std::min(b.NRD, kMaxRoad + 2);
  if (n > 0) {
    // slots 2..n-1 are the points read; the end slots only close the deck with a face
    for (int k = 3; k <= n - 1; ++k)
      add(b.RDST[k - 1], b.RDST[k], b.XLCEL[k - 1], b.XLCEL[k], b.RDEL[k - 1], b.RDEL[k]);
    return out;
  }
  if (hasdeck(st)) out.push_back({x0, x1, b.ELLC, b.ELLC, b.ELTRD, b.ELTRD, false, false});
  return out;
}

}  // namespace

DeckCut DKGEOM(const KorwState& st, float x0, float g0, float x1, float g1, float W) {
  DeckCut r;
  r.top = W;
  const float w = x1 - x0;
  if (!(w > 0.0f)) return r;  // a vertical segment keeps its plain wetted height
  const std::vector<Piece> ps = pieces(st, x0, x1, W);
  bool below = false;
  for (const Piece& p : ps) below = below || std::min(p.la, p.lb) < W;
  if (!below) return r;
  auto ground = [&](float s) { return lerp(x0, x1, g0, g1, s); };
  // ill-defined deck: deck at both ends, a deck line crossing the ground, not level
  const Piece& pf = ps.front();
  const Piece& pl = ps.back();
  if (pf.a <= x0 && pl.b >= x1) {
    const float l0 = pf.la, l1 = pl.lb, r0 = pf.ra, r1 = pl.rb;
    const bool cross = (l0 - g0) * (l1 - g1) < 0.0f || (r0 - g0) * (r1 - g1) < 0.0f;
    const bool level = std::fabs(l1 - l0) + std::fabs(r1 - r0) <= 1.0e-20f;
    if (cross && !level) {
      r.bad = true;
      return r;
    }
  }
  r.deck = true;
  // cut points: the deck stretches' ends and, inside each stretch, where any two of ground,
  // water surface, low chord and road cross; between them every quantity is linear
  std::vector<float> cuts = {x0, x1};
  for (const Piece& p : ps) {
    cuts.push_back(p.a);
    cuts.push_back(p.b);
    const float len = p.b - p.a;
    const float ga = ground(p.a), gb = ground(p.b);
    const float fa[4] = {ga, W, p.la, std::max(p.la, p.ra)};
    const float fb[4] = {gb, W, p.lb, std::max(p.lb, p.rb)};
    for (int i = 0; i < 4; ++i)
      for (int j = i + 1; j < 4; ++j) {
        const float da = fa[i] - fa[j], db = fb[i] - fb[j];
        if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f))
          cuts.push_back(p.a + len * da / (da - db));
      }
  }
  std::sort(cuts.begin(), cuts.end());
  // the stretch that covers station s, or none
  auto cover = [&](float s) -> const Piece* {
    for (const Piece& p : ps)
      if (s >= p.a && s <= p.b) return &p;
    return nullptr;
  };
  for (size_t k = 0; k + 1 < cuts.size(); ++k) {
    const float a = cuts[k], b = cuts[k + 1], d = b - a;
    if (!(d > 0.0f)) continue;
    const float m = 0.5f * (a + b);
    const Piece* p = cover(m);
    const float ga = ground(a), gb = ground(b), g = ground(m);
    auto len = [&](float ya, float yb) { return std::sqrt(d * d + (yb - ya) * (yb - ya)); };
    if (p == nullptr) {
      r.A += (W - 0.5f * (ga + gb)) * d;
      if (g < W) r.P += len(ga, gb);
      continue;
    }
    // deck lines at both ends and the middle of the interval, on the stretch of its middle
    const float la = lerp(p->a, p->b, p->la, p->lb, a), lb = lerp(p->a, p->b, p->la, p->lb, b);
    const float ra = std::max(la, lerp(p->a, p->b, p->ra, p->rb, a));
    const float rb = std::max(lb, lerp(p->a, p->b, p->ra, p->rb, b));
    const float l = 0.5f * (la + lb), rd = 0.5f * (ra + rb);
    // water in the column: below the low chord and above the road
    auto water = [&](float gg, float ll, float rr) {
      return std::max(0.0f, std::min(W, ll) - gg) + std::max(0.0f, W - std::max(rr, gg));
    };
    r.A += 0.5f * (water(ga, la, ra) + water(gb, lb, rb)) * d;
    const bool solid = g > l && g < rd;
    if (g < W && !solid) r.P += len(ga, gb);
    if (g < l && l < W) r.P += len(la, lb);              // underside of the deck
    if (rd > l && rd > g && rd < W) r.P += len(ra, rb);  // road surface under water
  }
  // vertical faces where the deck begins, ends or steps, inside the segment
  struct End {
    float s;
    bool right;  // the deck lies right of the face
    float l, rd;
  };
  std::vector<End> ends;
  for (const Piece& p : ps) {
    if (p.enda) ends.push_back({p.a, true, p.la, std::max(p.la, p.ra)});
    if (p.endb) ends.push_back({p.b, false, p.lb, std::max(p.lb, p.rb)});
  }
  std::sort(ends.begin(), ends.end(), [](const End& u, const End& v) { return u.s < v.s; });
  for (size_t i = 0; i < ends.size();) {
    size_t j = i;
    float lL = 0.0f, rL = 0.0f, lR = 0.0f, rR = 0.0f;
    bool hasL = false, hasR = false;
    while (j < ends.size() && ends[j].s - ends[i].s <= kStep) {
      if (ends[j].right) {
        lR = ends[j].l;
        rR = ends[j].rd;
        hasR = true;
      } else {
        lL = ends[j].l;
        rL = ends[j].rd;
        hasL = true;
      }
      ++j;
    }
    const float s = ends[i].s;
    if (s > x0 && s <= x1) {
      // wetted height of the face: solid on one side only, between ground and water surface
      const float c = ground(s), e = W;
      const float hl = hasL ? overlap(lL, rL, c, e) : 0.0f;
      const float hr = hasR ? overlap(lR, rR, c, e) : 0.0f;
      const float both = hasL && hasR ? overlap(std::max(lL, lR), std::min(rL, rR), c, e) : 0.0f;
      r.P += hl + hr - 2.0f * both;
    }
    i = j;
  }
  if (r.A < 0.0001f) {
    r.A = 0.0f;
    r.P = 0.0f;
  }
  // the part of a steep wall at the segment's ends that stands behind the deck stays dry
  if (const Piece* p = cover(g0 > g1 ? x0 : x1)) r.top = std::min(W, g0 > g1 ? p->la : p->lb);
  return r;
}

}  // namespace korw
