#include "shell/review/session.h"

namespace vistra {

void set_input(ReviewSession& s, const std::string& deck_path) {
  s.input_name = deck_path;
  const size_t slash = deck_path.rfind('/');
  s.input_dir = slash == std::string::npos ? std::string() : deck_path.substr(0, slash + 1);
  const std::string own = slash == std::string::npos ? deck_path : deck_path.substr(slash + 1);
  const size_t dot = own.find('.');
  s.base = s.input_dir + (dot == std::string::npos ? own : own.substr(0, dot));
  s.listing_name = s.base + ".VI2";
  s.nt_report = s.base + ".NT2";
  s.xs_report = s.base + ".XS2";
  s.br_report = s.base + ".BR2";
  s.fl_report = s.base + ".FL2";
  s.pr_report = s.base + ".PR2";
  s.results_name = s.base + ".T95";
  s.checker_report = s.base + ".VE2";
}

}  // namespace vistra
