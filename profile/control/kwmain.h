// The job loop of the profile program: leading records once, then one pass of the
// loop per profile (title and job records, job header, the phase switch over the
// section routines, end of profile), and the closing of the results file.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace korw {
struct KorwState;

// One phase routine of the switch: runs from the entry named by IGTOL and sets
// IGTOS/IGTOL for what is to run next before it returns. The switch calls a phase twice for
// every wetted ground segment: a plain function (the program's own routines, a lambda
// without captures) is called directly, only a closure (tests hand their own) goes through
// std::function.
class PhaseFn {
 public:
  using Plain = void (*)(KorwState&);

  PhaseFn() = default;
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, PhaseFn> &&
             std::is_invocable_v<std::remove_cvref_t<F>&, KorwState&>)
  PhaseFn(F&& f) {  // NOLINT: converts like std::function
    if constexpr (std::is_convertible_v<F, Plain>)
      plain_ = f;
    else
      closure_ = std::forward<F>(f);
  }

  explicit operator bool() const { return plain_ != nullptr || static_cast<bool>(closure_); }
  void operator()(KorwState& st) const {
    if (plain_ != nullptr)
      plain_(st);
    else
      closure_(st);
  }

 private:
  Plain plain_ = nullptr;
  std::function<void(KorwState&)> closure_;
};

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
