// A scripted editor session for tests: a private directory holding the accessory files,
// keys from a script, the screen output in a string.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "lib/stop.h"

namespace miro_test {

// The whole of a file, byte for byte ("" when it cannot be read).
inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct TempDir {
  std::string path;
  TempDir() {
    char t[] = "/tmp/miro-test-XXXXXX";
    path = ::mkdtemp(t);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string put(const std::string& name, const std::string& bytes) const {
    std::string p = path + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string get(const std::string& name) const { return slurp(path + "/" + name); }
};

inline constexpr const char* kTerminalFile =
    "** MIRO TERMINAL DEFINITION FILE **\nDIRECTORY \nCOLOR   0   0   0   0   0   0\n\n";

struct Session {
  TempDir dir;
  miro::ScriptKeys keys;
  std::ostringstream out;
  std::unique_ptr<miro::Editor> ed;
  int status = -99;
  std::string stop_message;

  Session() {
    // The accessory directory: KORSUP names it and a terminal definition file marks it.
    dir.put("MIRO.TRM", kTerminalFile);
    ::setenv("KORSUP", dir.path.c_str(), 1);
    ed = std::make_unique<miro::Editor>(keys, out);
  }
  // Runs the editor with these words (names relative to the session's directory are
  // made absolute by the caller) until it stops; returns the exit status.
  int run(const std::vector<std::string>& words, const std::string& script) {
    keys.push(script);
    try {
      miro::EDMAIN(*ed, words);
    } catch (const kor::ProgramStop& s) {
      status = s.status;
      stop_message = s.message;
    }
    return status;
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> r;
    std::stringstream s(out.str());
    for (std::string l; std::getline(s, l);) r.push_back(l);
    return r;
  }
  bool shows(const std::string& line) const {
    for (const auto& l : lines())
      if (l == line) return true;
    return false;
  }
};

}  // namespace miro_test
