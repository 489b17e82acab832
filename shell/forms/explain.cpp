/*
 * Leads from a position in a text to the explanation of the message there: line_at cuts out the
 * line, message_key reduces it to an eight-character key, and explain looks for that key in the
 * explanations file, which it reads anew on each call.
 */
#include "shell/forms/explain.h"
#include "shell/forms/platform.h"

#include <cstring>
#include <fstream>

namespace vistra {

std::string line_at(const std::string& text, size_t pos) {
  if (pos > text.size()) pos = text.size();
  // At pos 0 the search is skipped, since pos - 1 would wrap round and rfind would scan the whole
  // text.
  size_t b = pos == 0 ? std::string::npos : text.rfind('\n', pos - 1);
  b = b == std::string::npos ? 0 : b + 1;
  size_t e = text.find('\n', pos);
  if (e == std::string::npos) e = text.size();
  std::string l = text.substr(b, e - b);
  if (!l.empty() && l.back() == '\r') l.pop_back();
  return l;
}

std::string message_key(const std::string& line) {
  const size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  std::string l = line.substr(b);
  // Padding keeps substr(3, 2) from throwing on a one-character line and makes the key eight
  // characters long.
  if (l.size() < 8) l.resize(8, ' ');
  static const struct {
    const char* module;
    const char* codes;
  } known[] = {{"NT", "RS RC TL NR NV"},
               {"FW", "EM SW X5 FW SC FD"},
               {"XS", "DT CW SP IF LC DC SW"},
               {"BR", "BT LC X2 X3 LF PF WF NB SC NM"},
               {"PF", "SW SP DC RC CR TW"}};
  const std::string module = l.substr(0, 2), check = l.substr(3, 2);
  for (const auto& k : known) {
    if (module != k.module) continue;
    const std::string codes = k.codes;
    // Codes stand three apart, two characters and a space.
    for (size_t p = 0; p + 2 <= codes.size(); p += 3)
      if (codes.compare(p, 2, check) == 0) return l.substr(0, 8);
  }
  return {};
}

Explanation explain(const std::string& key, const std::string& explanations_file) {
  Explanation x;
  std::ifstream in(explanations_file);
  bool in_topic = false;
  for (std::string l; in && std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (in_topic) {
      if (l.compare(0, 6, ".TOPIC") == 0) break;
      x.lines.push_back(l);
    } else if (l.size() >= 8 && l.compare(0, 8, key) == 0) {
      // The key line itself is not stored; lines begins with the one after it.
      in_topic = x.found = true;
    }
  }
  if (!x.found) x.lines = {"No Message found."};
  return x;
}

bool print_lines(const std::string& path, std::vector<std::string>& lines) {
  return read_text_lines(path, lines);
}

}  // namespace vistra
