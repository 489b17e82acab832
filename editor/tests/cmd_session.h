// A short editing run for the command tests: a deck in a private directory, the commands
// typed, then FILE to a second file, whose text and the screen lines come back.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "editor/tests/session.h"

namespace miro_test {

struct Edit {
  std::string text;               // the file written by FILE
  std::vector<std::string> out;   // the screen lines
  int status = -99;
  bool shows(const std::string& l) const {
    return std::find(out.begin(), out.end(), l) != out.end();
  }
  // The screen lines after the echo of the first command line that starts with `cmd`.
  std::vector<std::string> after(const std::string& cmd) const {
    auto it = std::find(out.begin(), out.end(), "E>" + cmd);
    if (it == out.end())
      it = std::find_if(out.begin(), out.end(),
                        [&](const std::string& l) { return l.rfind("E>" + cmd, 0) == 0; });
    std::vector<std::string> r;
    if (it == out.end()) return r;
    for (++it; it != out.end() && it->rfind("E>", 0) != 0; ++it) r.push_back(*it);
    return r;
  }
};

// Lines joined with LF, each ended by it.
inline std::string lines(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* x : l) s += std::string(x) + "\n";
  return s;
}

inline Edit edit(const std::string& deck, const std::string& script,
                 std::vector<std::string> extra_words = {}, Session* keep = nullptr) {
  std::unique_ptr<Session> local;
  if (!keep) local = std::make_unique<Session>();
  Session& s = keep ? *keep : *local;
  ::setenv("KORSUP", s.dir.path.c_str(), 1);
  std::string d = s.dir.put("deck", deck);
  std::vector<std::string> words{d};
  for (auto& w : extra_words) words.push_back(w);
  Edit e;
  e.status = s.run(words, script + "FILE " + s.dir.path + "/out\n");
  e.text = s.dir.get("out");
  e.out = s.lines();
  return e;
}

// A case of a table of commands: what is typed, the file FILE writes afterwards, and a
// line the screen must show (nullptr: none is looked for).
struct TextCase {
  const char* cmds;
  std::string text;
  const char* message;
};

// Runs every case on its own copy of the deck (the extra words on the command line).
inline void expect_texts(const std::string& deck, std::span<const TextCase> cases,
                         const std::vector<std::string>& extra_words = {}) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.cmds);
    Edit e = edit(deck, std::string(c.cmds) + "\n", extra_words);
    EXPECT_EQ(e.text, c.text);
    if (c.message) {
      EXPECT_TRUE(e.shows(c.message));
    }
  }
}

}  // namespace miro_test
