// Explanations of coded review messages from the explanations file, and the line source
// of printing.
#pragma once

#include <string>
#include <vector>

namespace vistra {

// The line of `text` that holds position `pos`, between the line breaks around it.
std::string line_at(const std::string& text, size_t pos);

// The message key of a line ("NT RC 01"), empty when the line holds no known module and
// check code (then nothing is explained).
std::string message_key(const std::string& line);

struct Explanation {
  bool found = false;
  std::vector<std::string> lines;  // the explanation, or the box "No Message found."
};
// Looks the key up in the explanations file: the explanation starts at the line whose first
// eight characters are the key and runs to the next line beginning ".TOPIC".
Explanation explain(const std::string& key, const std::string& explanations_file);

// The lines a print job sends to the printer; false when the file cannot be read.
bool print_lines(const std::string& path, std::vector<std::string>& lines);

}  // namespace vistra
