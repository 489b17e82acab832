// The input of a fuzz target taken apart into lines (LF ends a line; at most `max` lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kor_fuzz {

inline std::vector<std::string> split_lines(std::string_view in, size_t max) {
  std::vector<std::string> lines;
  while (!in.empty() && lines.size() < max) {
    const size_t e = in.find('\n');
    lines.emplace_back(in.substr(0, e));
    in = e == std::string_view::npos ? std::string_view() : in.substr(e + 1);
  }
  return lines;
}

}  // namespace kor_fuzz
