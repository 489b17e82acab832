/*
 * Turns text fields into numbers, compares them and turns them back into text. Reading keeps the
 * count of written decimals beside the value. The comparisons take such a count and round both
 * sides through the same helper, so values equal on those decimals test as equal. The printing
 * functions share one formatter, except the fixed-decimal picture, which rounds first.
 */
#include "shell/review/num.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "lib/format.h"

namespace vistra {

Num read_num(std::string_view text) {
  Num n;
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    n.blank = true;
    return n;
  }
  // The width is the whole text, so "12.50" is read with (F5.0).
  const std::string fmt = "(F" + std::to_string(text.size()) + ".0)";
  double v = 0.0;
  kor::Target tg(v);
  if (kor::format_of(fmt).read(text, std::span<const kor::Target>(&tg, 1)) != 0 ||
      !std::isfinite(v)) {
    n.ok = false;
    return n;
  }
  n.v = v;
  // Trailing zeros count and other characters end the count: "12.50" gives 2, "1.5E3" gives 1.
  const size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    int d = 0;
    for (size_t i = dot + 1; i < text.size(); ++i) {
      const char c = text[i];
      if (c >= '0' && c <= '9') ++d;
      else if (c != ' ') break;
    }
    n.dec = d;
  }
  return n;
}

double round_to(double x, int d) {
  // Callers pass sums such as d + 2, so 8 arrives as 10 and is held to 9.
  if (d > 9) d = 9;
  if (d < 0) d = 0;
  const double s = std::pow(10.0, d);
  const double r = std::round(x * s);
  return r / s;
}

bool rel_diff_above(double a, double b, double frac, int d) {
  if (b == 0.0) return false;
  // With a 1.1, b 1.0, frac 0.1 and d 1, both sides become 0.1 and the result is false; the raw
  // difference is slightly above 0.1.
  const double diff = round_to(std::fabs(a - b), d);
  return diff > round_to(frac * std::fabs(b), d + 2);
}

int ratio_cmp(double a, double b, double limit, int d, bool* defined) {
  if (b == 0.0) {
    if (defined) *defined = false;
    return 0;
  }
  if (defined) *defined = true;
  // a / b against limit: compare a with limit * b (b's sign kept), both on d + 2 decimals.
  double lhs = round_to(a, d + 2), rhs = round_to(limit * b, d + 2);
  // Multiplying by a negative b turns the inequality round: -3 / -2 against 1 compares -2 with -3
  // and gives +1.
  if (b < 0) std::swap(lhs, rhs);
  return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
}

std::string num_text(double x) {
  if (!std::isfinite(x)) return "0";
  if (x == 0.0) return "0";
  const double ax = std::fabs(x);
  // 123.456 has mag 3, so 4 decimals; 0.05 has mag -1, so 8, which keeps seven significant digits.
  int mag = int(std::floor(std::log10(ax))) + 1;  // digits before the point
  int decs = 7 - mag;
  if (decs < 0) decs = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decs, x);
  std::string s(buf);
  // Rounding may carry into a new digit (9999999.5): recount once.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

std::string print_form(double x) {
  std::string t = num_text(x);
  if (t.empty() || t[0] != '-') t = " " + t;
  return t + " ";
}

std::string picture(double x, int d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, round_to(x, d));
  std::string s(buf);
  // A small negative such as -0.001 on 2 decimals prints as "-0.00"; the sign is dropped.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace vistra
