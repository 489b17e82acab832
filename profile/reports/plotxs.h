// Cross-section printer plot of a finished section: keeps the running values of the profile
// plot (CUMDS, lowest and highest elevations), writes the section's plot-point record to
// TAPE93 and, when the section's plot option asks for it, draws the section on TAPE92.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "profile/control/blocks.h"

namespace korw {

void PLOTXS(KorwState& st);

// Smallest member of the step sequence 1, 2, 5 x 10^k (0.01 up to 5.0E7) at least V, or
// 5.0E7 when none is. `idx` gets its place in its decade (1 to 3), `decade` the decade's
// three values.
float PLSTEP(float V, int32_t& idx, float decade[3]);

// Scales of a printer plot: station range XMIN..XMAX over XWT lines, elevations ELMIN..YMAX
// over YWT columns. Out: X the elevation at column 1, Y the elevation step per 10 columns,
// TEM the station of the first line, Z the station step per line.
void PLSCAL(float XMIN, float ELMIN, float XMAX, float YMAX, float XWT, float YWT, float& X,
            float& Y, float& Z, float& TEM);

// Place of elevation v on a plot whose column 1 is X and whose 10 columns are Y: its column
// and a half, before the column is taken.
inline float plot_place(float v, float X, float Y) { return (v - X) * 10.0f / Y + 1.5f; }

// Column of elevation v on a plot whose column 1 is X and whose 10 columns are Y, not held
// to the grid (0 for a value that is not a number). Inline: a section plot asks for several
// columns a line.
inline int32_t PLCOL(float v, float X, float Y) {
  float c = plot_place(v, X, Y);
  if (!(c == c)) return 0;
  c = std::clamp(c, -1.0e9f, 1.0e9f);
  return static_cast<int32_t>(c);
}

// The unit of the plot-point records (TAPE93).
int32_t unit93(const KorwState& st);
// Writes a plot-point record of the values (at most ten) as (10F12.2) to TAPE93, and keeps it
// beside the unit while the kept records are what the unit holds.
void put93(KorwState& st, std::span<const float> v);
// The values the (10F12.2) read of a kept record gives: each as its F12.2 field reads back, a
// field past the record's end as zero.
std::array<float, 10> values93(const PLTSCL::Kept93& k);
// Rewinds TAPE93. On the run's own scratch unit, which nothing else writes, the records
// written from here on are kept beside it.
void rewind93(KorwState& st);

// Draws the plotted ground points IFPLT..LPLT of the section (PLTSCL) to `unit`.
void XSPLOT(KorwState& st, float X, float Y, float Z, float TEM, float WSEL, float SECNO,
            int32_t NUMST, float EG, float CRIWS, float Q, int32_t LPLT, float width, int32_t unit);

}  // namespace korw
