// The job loop of the profile program: leading records once, then one pass of the
// loop per profile (title and job records, job header, the phase switch over the
// section routines, end of profile), and the closing of the results file.
#pragma once

#include <cstdint>
#include <functional>

namespace korw {
struct KorwState;

// One phase routine of the switch: runs from the entry named by IGTOL and sets
// IGTOS/IGTOL for what is to run next before it returns.
using PhaseFn = std::function<void(KorwState&)>;

// The routines the loop drives: the section record loop, the three parts of the section
// computation, and the split-flow iteration at the end of a profile. Tests hand their own.
struct PhaseTable {
  PhaseFn mainb;
  PhaseFn mainc;
  PhaseFn maind;
  PhaseFn maine;
  PhaseFn splflo;
};

// The program's own routines (MAINB, MAINC, MAIND, MAINE, SPLFLO).
PhaseTable default_phases();

// The whole job loop, called once by the main program after the banner.
void KWMAIN(KorwState& st);
void KWMAIN(KorwState& st, const PhaseTable& phases);

// The phase switch of one computation of a profile, from (IGTOS, IGTOL) = (2, 1) until a
// label of the loop ends the profile (after a data error, its lines and filler records).
void KWSWCH(KorwState& st, const PhaseTable& phases);

// Number of records on the results file TAPE95; leaves it positioned after the last one.
int32_t N95REC(KorwState& st);

}  // namespace korw
