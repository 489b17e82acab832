// Encroachment stations by conveyance reduction: the fraction of the section's conveyance to
// remove, its split between the overbanks, and the stations found by walking the wetted
// strips from the left.
#pragma once

#include <cstdint>

namespace korw {
struct KorwState;

// Conveyance (0.01 K) of a strip piece of width w with depths d1 and d2 at its ends:
// trapezoid area, wetted perimeter = bottom length + dcut (the depth at the cut).
float CONVSG(float d1, float d2, float w, float dcut, float n, float C);

// Distance x from the measuring end of a strip of width W at which the strip carries Kn,
// with K(x) = a x^2 + b x through the whole strip's K1 and the first half's K2; W when the
// model has no root.
float STRIPX(float K1, float K2, float W, float Kn);

// Encroachment stations of a target method are still to be placed in this section (IENC 3
// on a profile after the first).
bool ENCDUE(const KorwState& st);

// What the placement did.
enum class EncPlace { Placed, None, Error };

// Places STENCL and STENCR on the section's points at the trial WSEL from the totals of the
// trial just made at the same WSEL (TQFST, QLOBFS, QROBFS). Placed: the phase switch is set
// to the re-assembly (2,4). None: nothing to remove, the evaluation goes on (IENC := 0).
// Error: the job is to be dumped (IEND := 1, the switch set to (1,1)).
EncPlace ENCPLC(KorwState& st);

}  // namespace korw
