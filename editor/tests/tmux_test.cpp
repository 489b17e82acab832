// The editor on a real terminal: miro runs in a private tmux server at 80 by 25 (and once on
// a smaller terminal); keys go in with send-keys, the screen comes back with capture-pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/tests/session.h"

using miro_test::slurp;
using miro_test::TempDir;

namespace {

std::string run(const std::string& cmd) {
  std::string out;
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

struct Tmux {
  TempDir dir;
  std::string sock;
  explicit Tmux(int cols, int rows) {
    sock = dir.path + "/tmux.sock";
    for (const char* f : {"MIRO.HLP", "MIRO.HPG", "KORW.HCD"})
      dir.put(f, slurp(std::string(KOR_SOURCE_DIR) + "/editor/data/" + f));
    dir.put("deck.dat", "T1 TMUX TEST\nJ1       0       1\nX1     1.0       3\nGR      10       0\nEJ\nER\n");
    std::string miro = std::string(KOR_BINARY_DIR) + "/editor/miro";
    std::string inner = "cd '" + dir.path + "' && KORSUP='" + dir.path + "' TERM=xterm '" + miro +
                        "' deck.dat; echo $? > rc; sleep 60";
    std::string cmd = "tmux -S '" + sock + "' new-session -d -x " + std::to_string(cols) + " -y " +
                      std::to_string(rows) + " \"" + inner + "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  ~Tmux() { std::system(("tmux -S '" + sock + "' kill-server >/dev/null 2>&1").c_str()); }
  void keys(const std::string& k) {
    std::system(("tmux -S '" + sock + "' send-keys " + k).c_str());
  }
  std::vector<std::string> screen() {
    std::vector<std::string> r;
    std::stringstream s(run("tmux -S '" + sock + "' capture-pane -p"));
    for (std::string l; std::getline(s, l);) r.push_back(l);
    return r;
  }
  // Waits (at most 10 seconds) until the screen satisfies the test.
  bool wait(const std::function<bool(const std::vector<std::string>&)>& ok) {
    for (int i = 0; i < 200; ++i) {
      if (ok(screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool wait_text(const std::string& t) {
    return wait([&](const std::vector<std::string>& s) {
      for (const auto& l : s)
        if (l.find(t) != std::string::npos) return true;
      return false;
    });
  }
  bool wait_file(const std::string& name) {
    for (int i = 0; i < 200; ++i) {
      if (::access((dir.path + "/" + name).c_str(), F_OK) == 0 && !dir.get(name).empty()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
};

}  // namespace

TEST(Tmux, FullScreenEditingOnTheTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux t(80, 25);
  ASSERT_TRUE(t.wait_text("Lines read"));
  t.keys("'HP KORW' Enter");
  ASSERT_TRUE(t.wait_text("Help cards loaded"));
  t.keys("'FS L' Enter");
  ASSERT_TRUE(t.wait_text("Help=F1"));
  // Down twice to the X1 line; the pause shows its card help; type over field 1.
  t.keys("Down Down");
  ASSERT_TRUE(t.wait_text("X1 SECNO NUMST   STCHL"));
  t.keys("Right Right Right Right Right Right Right '2.5'");
  ASSERT_TRUE(t.wait_text("X1     2.5"));
  // F4 opens a line below; keys typed fast all arrive in order.
  t.keys("F4 'GR      20      10' F4 Down");
  ASSERT_TRUE(t.wait_text("Line=     5"));
  ASSERT_TRUE(t.wait_text("GR EL1   STA1"));
  std::vector<std::string> s = t.screen();
  ASSERT_EQ(s.size(), 25u);
  EXPECT_EQ(s[0], "TOF..");
  EXPECT_EQ(s[1], "T1 TMUX TEST");
  EXPECT_EQ(s[3], "X1     2.5       3");
  EXPECT_EQ(s[4], "GR      20      10");
  EXPECT_EQ(s[5], "GR      10       0");
  EXPECT_EQ(s[8], "EOT..");
  EXPECT_EQ(s[24].substr(0, 7), "Help=F1");
  EXPECT_NE(s[22].find("GR EL1   STA1"), std::string::npos);  // card help of the GR line
  // File through Alt-F10 with an empty answer: the deck itself.
  t.keys("M-F10");
  ASSERT_TRUE(t.wait_text("FILE in file [deck.dat]:"));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_file("rc"));
  EXPECT_EQ(t.dir.get("rc"), "0\n");
  EXPECT_EQ(t.dir.get("deck.dat"),
            "T1 TMUX TEST\nJ1       0       1\nX1     2.5       3\nGR      20      10\n"
            "GR      10       0\nEJ\nER\n");
}

TEST(Tmux, SmallTerminalStaysInLineMode) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  Tmux t(70, 20);
  ASSERT_TRUE(t.wait_text("Lines read"));
  t.keys("FS Enter");
  ASSERT_TRUE(t.wait_text("SMALLER THAN 80 BY 25"));
  t.keys("'TY 2' Enter");
  ASSERT_TRUE(t.wait_text("J1       0       1"));
  t.keys("QUIT Enter");
  ASSERT_TRUE(t.wait_file("rc"));
  EXPECT_EQ(t.dir.get("rc"), "0\n");
}
