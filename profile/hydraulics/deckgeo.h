// Flow area and wetted perimeter of one wetted ground segment under a bridge deck or an ice
// cover: everything between the low chord (ice bottom) and the top of the road (ice top) is
// solid; water below the low chord and water above the road flow.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

struct DeckCut {
  float A = 0.0f;      // flow area of the segment
  float P = 0.0f;      // wetted perimeter (ground, deck underside, road surface, deck faces)
  float top = 0.0f;    // highest water against the ground at the segment's ends (wall heights)
  bool deck = false;   // the deck (or ice) takes part of the segment: A and P hold the cut
  bool bad = false;    // the deck crosses the ground within the segment and is not level:
                       // the segment is left plain and the error recorded by the caller
};

// The segment (x0, g0)-(x1, g1) of ground at water surface W, with the section's deck: the
// ice cover of the segment's subsection when one is in force, else the BT road profile, else
// the level X2 deck (ELLC, ELTRD). deck is false when nothing of the deck lies below W.
DeckCut DKGEOM(const KorwState& st, float x0, float g0, float x1, float g1, float W);

}  // namespace korw
