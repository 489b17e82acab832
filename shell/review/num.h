// Numbers as the deck and the listing hold them: the value with the count of decimals it was
// written with, so that limits are tested on the decimals given, never on a float's binary
// tail (a field "0.04" is exactly the limit 0.04; 100.00 - 100.05 is exactly -0.05).
#pragma once

#include <string>
#include <string_view>

namespace vistra {

struct Num {
  double v = 0.0;
  int dec = 0;        // decimals written after the point
  bool ok = true;     // false: the text was not a number (then v is 0)
  bool blank = false; // the text was all blanks (then v is 0 and ok)
};

// Reads a field as the formatted-record engine reads Fw.0 (blanks ignored, an all-blank
// field is 0). A field that is not a number gives ok == false.
Num read_num(std::string_view text);

// x rounded to d decimals (halves away from zero).
double round_to(double x, int d);
// Decimals for a result made of a and b.
inline int dec_of(const Num& a, const Num& b) { return a.dec > b.dec ? a.dec : b.dec; }
// a - b, a * k and the like, rounded to the decimals of their inputs.
inline double sub(const Num& a, const Num& b) { return round_to(a.v - b.v, dec_of(a, b)); }
inline double sub(double a, double b, int d) { return round_to(a - b, d); }
inline double mul(const Num& a, double k, int extra = 0) { return round_to(a.v * k, a.dec + extra); }
// |a - b| / b above `frac`, compared as |a - b| > frac * |b| on the decimals given (a zero b
// gives false).
bool rel_diff_above(double a, double b, double frac, int d);
// a / b compared with a limit on d decimals: -1 below, 0 equal, +1 above; b zero gives 0
// with *defined false.
int ratio_cmp(double a, double b, double limit, int d, bool* defined);

// Print form of a single-precision number in reports: a blank (or the minus sign), at most
// seven significant digits in fixed notation with a leading zero, and one trailing blank.
std::string print_form(double x);
// The same digits without the blanks, for numbers built into message texts.
std::string num_text(double x);
// A picture with d decimals ("######0.000" is 3, "########0.00" 2): rounded, no padding.
std::string picture(double x, int d);

}  // namespace vistra
