// Crashes at random points: a scripted session of many commands is killed with SIGKILL;
// "miro -R" must then rebuild exactly the text that the commands journaled so far had made,
// which a second, uninterrupted run of those same commands shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/tests/session.h"

using miro_test::TempDir;

namespace {

std::string miro_path() {
  const char* b = std::getenv("KOR_BINARY_DIR");
  return std::string(b && *b ? b : KOR_BINARY_DIR) + "/editor/miro";
}

struct Child {
  pid_t pid = -1;
  int in = -1;
};

// Starts miro in `dir` (its accessory directory too) with a pipe on standard input.
Child start(const std::string& dir, const std::vector<std::string>& args) {
  int p[2];
  if (::pipe(p) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(p[0], 0);
    ::close(p[0]);
    ::close(p[1]);
    int nul = ::open("/dev/null", O_WRONLY);
    ::dup2(nul, 1);
    ::dup2(nul, 2);
    if (::chdir(dir.c_str()) != 0) ::_exit(99);
    ::setenv("KORSUP", dir.c_str(), 1);
    std::string prog = miro_path();
    std::vector<char*> argv{prog.data()};
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    ::execv(prog.c_str(), argv.data());
    ::_exit(98);
  }
  ::close(p[0]);
  return {pid, p[1]};
}

void send(const Child& c, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(c.in, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += size_t(n);
  }
}

int finish(Child& c) {
  if (c.in >= 0) ::close(c.in);
  c.in = -1;
  int st = 0;
  ::waitpid(c.pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int run_all(const std::string& dir, const std::vector<std::string>& args, const std::string& in) {
  Child c = start(dir, args);
  send(c, in);
  return finish(c);
}

std::string read_file(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> r;
  size_t p = 0, e;
  while ((e = bytes.find('\n', p)) != std::string::npos) {
    r.push_back(bytes.substr(p, e - p));
    p = e + 1;
  }
  return r;
}

// One script line and what it is.
enum class Kind { Command, InputStart, InputLine, InputEnd, Alter, Template, Merge };
struct Line {
  std::string text;
  Kind kind;
  int merge_from = 0;
};

std::vector<Line> script(std::mt19937& rng, int commands) {
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  std::vector<Line> s;
  const char letters[] = "ABCLX019";
  auto ch = [&]() { return std::string(1, letters[pick(8)]); };
  int tag = 0;
  for (int i = 0; i < commands; ++i) {
    std::string n = std::to_string(1 + pick(4));
    switch (pick(24)) {
      case 0: s.push_back({"N " + n, Kind::Command}); break;
      case 1: s.push_back({"U " + n, Kind::Command}); break;
      case 2: s.push_back({pick(2) ? "T" : "B", Kind::Command}); break;
      case 3: s.push_back({"G " + std::to_string(1 + pick(15)), Kind::Command}); break;
      case 4: s.push_back({"I TEXT" + std::to_string(++tag), Kind::Command}); break;
      case 5: {
        s.push_back({"I", Kind::InputStart});
        int k = 1 + pick(3);
        for (int j = 0; j < k; ++j)
          s.push_back({"IN" + std::to_string(++tag) + " " + ch(), Kind::InputLine});
        s.push_back({"$$$", Kind::InputEnd});
        break;
      }
      case 6: s.push_back({"DE " + std::to_string(1 + pick(2)), Kind::Command}); break;
      case 7:
        s.push_back({"C /" + ch() + "/" + ch() + ch() + "/ " + n + (pick(2) ? " *" : " 2"),
                     Kind::Command});
        break;
      case 8: s.push_back({"R REPLACED" + std::to_string(++tag), Kind::Command}); break;
      case 9: s.push_back({"O   Q  Q", Kind::Command}); break;
      case 10: s.push_back({"A /" + ch() + "/+/ " + n + " *", Kind::Command}); break;
      case 11: s.push_back({"BE /" + ch() + "/-/", Kind::Command}); break;
      case 12: s.push_back({"CU " + std::to_string(2 + pick(5)), Kind::Command}); break;
      case 13: s.push_back({"SP " + std::to_string(3 + pick(6)), Kind::Command}); break;
      case 14: {
        const char* c[] = {"CR 2-3", "CD 1-2 5", "CM 1-2 6", "CS 2-3 'Q'", "TR 5"};
        s.push_back({c[pick(5)], Kind::Command});
        break;
      }
      case 15: s.push_back({pick(2) ? "ST" : "EN", Kind::Command}); break;
      case 16: {
        const char* c[] = {"DU", "MO", "RE", "DU 2"};
        s.push_back({c[pick(4)], Kind::Command});
        break;
      }
      case 17: {
        int from = 1 + pick(4), to = from + pick(3);
        s.push_back({"ME merge " + std::to_string(from) + "-" + std::to_string(to), Kind::Merge, from});
        break;
      }
      case 18: s.push_back({"SAVE saved", Kind::Command}); break;
      case 19: s.push_back({"L /" + ch() + "/", Kind::Command}); break;
      case 20:
        s.push_back({"AL", Kind::Alter});
        s.push_back({pick(2) ? "#@ Z" : "  %'NEW'", Kind::Template});
        break;
      case 21: s.push_back({"-N " + n, Kind::Command}); break;
      case 22: s.push_back({"F  " + ch(), Kind::Command}); break;
      default: s.push_back({"TY " + n, Kind::Command}); break;
    }
  }
  return s;
}

const char* kDeck =
    "T1 RIVER STUDY\nJ1 0 1 2\nX1 100 12 10 20\nGR 50 0 51 10 52 20\nNC 0.1 0.2 0.3\n"
    "X1 200 12 10 20\nGR 49 0 48 10 47 20\nQT 3 100 200 300\nEJ\nER\n";
const char* kMerge = "M1 ONE\nM2 TWO\nM3 THREE\nM4 FOUR\nM5 FIVE\nM6 SIX\n";


// The script lines that reached the journal from record `from` on: returns the index after
// them; k is the count of script lines, merged the RC I records after the last of them.
size_t match_journal(const std::vector<std::string>& rec, size_t from, const std::vector<Line>& s,
                     size_t& k, int& merged) {
  k = 0;
  merged = 0;
  size_t i = from;
  for (; i < rec.size(); ++i) {
    if (rec[i].rfind("RC I", 0) == 0) {
      ++merged;
      continue;
    }
    if (k >= s.size() || rec[i] != s[k].text) break;
    ++k;
    merged = 0;
  }
  return i;
}

// The same commands for an uninterrupted run: a merge the crash cut short reads only the
// lines it got through, and an input or template read that the crash cut short is ended
// the way the replay ends it.
std::string replayed_input(const std::vector<Line>& s, size_t k, int merged) {
  std::string in;
  bool in_input = false, in_alter = false;
  for (size_t i = 0; i < k; ++i) {
    std::string t = s[i].text;
    if (i + 1 == k && s[i].kind == Kind::Merge) {
      if (merged == 0) continue;
      t = "ME merge " + std::to_string(s[i].merge_from) + "-" +
          std::to_string(s[i].merge_from + merged - 1);
    }
    in += t + "\n";
    if (s[i].kind == Kind::InputStart) in_input = true;
    if (s[i].kind == Kind::InputEnd) in_input = false;
    in_alter = s[i].kind == Kind::Alter;
  }
  if (in_input) in += "$$$\n";
  if (in_alter) in += "\n";
  return in;
}

// Feeds the script to a started editor and kills it at a random point.
void feed_and_kill(Child& c, const std::vector<Line>& s, std::mt19937& rng) {
  size_t kill_after = rng() % (s.size() + 1);
  for (size_t i = 0; i < kill_after; ++i) send(c, s[i].text + "\n");
  std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
  ::kill(c.pid, SIGKILL);
  EXPECT_EQ(finish(c), -1);
}

}  // namespace

TEST(Crash, RecoveryRebuildsWhatWasJournaled) {
  if (::access(miro_path().c_str(), X_OK) != 0) GTEST_SKIP() << "no " << miro_path();
  int cut_short = 0, second = 0;
  const int kSeeds = 100;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng{unsigned(seed)};
    std::vector<Line> s1 = script(rng, 30 + int(rng() % 40));
    TempDir crashed, oracle;
    for (const TempDir* d : {&crashed, &oracle}) {
      d->put("deck", kDeck);
      d->put("merge", kMerge);
    }
    // The crashed session: the journal's header is awaited, then the commands go in one by
    // one and the kill comes at a random point.
    Child c = start(crashed.path, {"deck"});
    send(c, s1[0].text + "\n");
    for (int i = 0; i < 400 && records_of(read_file(crashed.path + "/MIRO.REC")).size() < 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::vector<Line> rest(s1.begin() + 1, s1.end());
    feed_and_kill(c, rest, rng);

    std::vector<std::string> rec = records_of(read_file(crashed.path + "/MIRO.REC"));
    ASSERT_GE(rec.size(), 4u);
    ASSERT_EQ(rec[0], "OLD");
    size_t k1 = 0;
    int m1 = 0;
    size_t end1 = match_journal(rec, 3, s1, k1, m1);
    ASSERT_EQ(end1, rec.size());  // the journal holds the lines as typed, in order
    if (k1 < s1.size()) ++cut_short;
    std::string in = replayed_input(s1, k1, m1);

    // Every third seed: the recovered session goes on with more commands and is killed
    // again; the next recovery replays both parts of the journal.
    if (seed % 3 == 0) {
      ++second;
      std::vector<Line> s2 = script(rng, 10 + int(rng() % 20));
      Child r = start(crashed.path, {"-R"});
      feed_and_kill(r, s2, rng);
      rec = records_of(read_file(crashed.path + "/MIRO.REC"));
      size_t from = end1;
      if (from < rec.size() && rec[from] == std::string("NOP\x1a")) ++from;
      size_t k2 = 0;
      int m2 = 0;
      ASSERT_EQ(match_journal(rec, from, s2, k2, m2), rec.size());
      in += replayed_input(s2, k2, m2);
    }

    in += "FILE expected\n";
    EXPECT_EQ(run_all(oracle.path, {"deck"}, in), 0);
    EXPECT_EQ(run_all(crashed.path, {"-R"}, "FILE recovered\n"), 0);
    std::string want = read_file(oracle.path + "/expected");
    std::string got = read_file(crashed.path + "/recovered");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(got, want) << "after " << k1 << " of " << s1.size() << " script lines";
    // The edited file was never written over.
    EXPECT_EQ(read_file(crashed.path + "/deck"), read_file(crashed.path + "/MIRO.BUP"));
    if (std::getenv("MIRO_CRASH_VERBOSE"))
      std::fprintf(stderr, "seed %d: %zu of %zu lines, %zu bytes, %s\n", seed, k1, s1.size(),
                   got.size(), got == kDeck ? "unchanged" : "changed");
  }
  EXPECT_GT(cut_short, kSeeds / 2);  // most kills came in the middle of a session
  EXPECT_GT(second, 0);
}

TEST(Crash, SecondEditorIsRefusedWhileTheFirstRuns) {
  if (::access(miro_path().c_str(), X_OK) != 0) GTEST_SKIP() << "no " << miro_path();
  TempDir d;
  d.put("deck", "L1\n");
  Child first = start(d.path, {"deck"});
  send(first, "I\nTYPED ONE\nTYPED TWO\n");
  for (int i = 0; i < 2000 && read_file(d.path + "/MIRO.REC").find("TYPED TWO\n") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const std::string rec = read_file(d.path + "/MIRO.REC"), bup = read_file(d.path + "/MIRO.BUP");
  ASSERT_NE(rec.find("TYPED TWO\n"), std::string::npos);

  std::string cmd = "cd '" + d.path + "' && KORSUP='" + d.path + "' '" + miro_path() +
                    "' deck < /dev/null 2> second.txt";
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
  EXPECT_NE(read_file(d.path + "/second.txt")
                .find(" **** ANOTHER EDIT IS IN PROGRESS WITH THE RECOVERY FILE " + d.path + "/MIRO.REC"),
            std::string::npos);
  EXPECT_EQ(read_file(d.path + "/MIRO.REC"), rec);
  EXPECT_EQ(read_file(d.path + "/MIRO.BUP"), bup);

  ::kill(first.pid, SIGKILL);
  EXPECT_EQ(finish(first), -1);
  EXPECT_EQ(run_all(d.path, {"-R"}, "FILE\n"), 0);
  EXPECT_EQ(read_file(d.path + "/deck"), "TYPED ONE\nTYPED TWO\nL1\n");
}
