// The plot sender over a pseudo-terminal and over a fake port that times out.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "plotsend/plotsend.h"

namespace fs = std::filesystem;
using namespace plotsend;

namespace {

// Gives each test a directory of its own and removes it with its contents when the object goes out
// of scope.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/plotsendXXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Returns the raw contents for checks on single bytes; a file that cannot be opened gives an empty
// vector.
std::vector<unsigned char> file_bytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Writes an HP command file holding the given text, one code per character.
void write_plot(const fs::path& p, const std::string& text) {
  PlotFileWriter w;
  // A failed ASSERT_TRUE leaves only this helper, not the test that called it.
  ASSERT_TRUE(w.open(p.string()));
  PlotRecord rec{};
  size_t n = 0;
  for (char c : text) {
    rec[n++] = static_cast<unsigned char>(c);
    if (n == kCodesPerRecord) {
      w.write(rec);
      // Clearing the record makes the codes after the end of the text zero in a last, partly
      // filled record.
      rec.fill(0);
      n = 0;
    }
  }
  // A text of exactly 254 characters has n back at 0 here, so no empty third record follows the
  // two full ones.
  if (n > 0) w.write(rec);
  ASSERT_TRUE(w.close());
}

// A port that reports a time-out a given number of times for each character, or always
// when that number is negative.
class FakePort : public SerialPort {
 public:
  explicit FakePort(int timeouts_per_char) : timeouts_(timeouts_per_char) {}
  uint16_t init(uint8_t b) override { init_byte = b; return 0; }
  uint8_t send(uint8_t ch) override {
    ++attempts;
    if (timeouts_ < 0) return kLineTimeout;
    // A pending_ of -1 means that no character is under way. With timeouts_ at 3 the first call
    // loads 3, three calls time out while it counts down to 0, and the fourth accepts the
    // character and sets -1 again.
    if (pending_ < 0) pending_ = timeouts_;
    if (pending_ > 0) {
      --pending_;
      return kLineTimeout;
    }
    pending_ = -1;
    sent.push_back(ch);
    return kLineThrEmpty;
  }
  // Data set ready is always on, so a character that uses up its attempts is counted as dropped
  // and the send goes on.
  uint16_t status() override { return kModemDsr; }
  int init_byte = -1;
  long attempts = 0;
  std::string sent;

 private:
  int timeouts_;
  int pending_ = -1;
};

// What a port receives ahead of the file's codes: the four set-up characters from PRTINI, then the
// instructions of hpgl_IN and hpgl_DF.
std::string setup_and_default() { return std::string("\x1B.@:") + "IN;DF;"; }

// A sender whose questions are answered from `answers`, line by line; what it says is kept.
struct Dialogue {
  std::istringstream in;
  std::ostringstream out;
  PlotState st;
  explicit Dialogue(const std::string& answers) : in(answers) {
    // PlotState keeps plain pointers to the two streams, which live beside it in the same object.
    st.in = &in;
    st.out = &out;
  }
};

}  // namespace

TEST(PlotFile, RecordFramingAndSize) {
  TempDir d;
  fs::path p = d.path / "PLOT.HP";
  write_plot(p, std::string(127 * 2, 'A'));  // exactly two records
  auto bytes = file_bytes(p);
  ASSERT_EQ(bytes.size(), 2u + 258u * 2u);
  EXPECT_EQ(bytes.front(), 0x4B);
  EXPECT_EQ(bytes.back(), 0x82);
  EXPECT_EQ(bytes[1], 0x81);
  // The first record starts at byte 1. Its full block takes 1 + 128 + 1 bytes, so the closing mark
  // is at offset 129 of the record. The second block opens at offset 130 with 0x7E, which is 126,
  // and closes 127 bytes further on.
  EXPECT_EQ(bytes[1 + 129], 0x81);
  EXPECT_EQ(bytes[1 + 130], 0x7E);
  EXPECT_EQ(bytes[1 + 130 + 127], 0x7E);
}

// Each damaged file still opens, because open does not look at the contents; the first read has to
// refuse it and name the reason.
TEST(PlotFile, ReadErrors) {
  TempDir d;
  struct Case { std::vector<unsigned char> bytes; const char* what; };
  std::vector<unsigned char> good = {0x4B, 0x81};
  // This makes a start byte and one correct block marked as continued. Used alone, it leaves the
  // reader waiting for a next block, which gives the error for a file ending inside a record.
  good.resize(2 + 128, 'A');
  good.push_back(0x81);
  std::vector<unsigned char> mismatched = good;
  mismatched.push_back(0x7E);
  mismatched.resize(mismatched.size() + 126, 'B');
  // The second block opens with 126 and closes with 125, so only the comparison of the two lengths
  // can catch it.
  mismatched.push_back(0x7D);
  // The framing is correct here, but the record holds a single code, so the refusal comes from the
  // size check after the last block.
  std::vector<unsigned char> shortrec = {0x4B, 0x02, 'A', 0, 0x02, 0x82};
  const Case cases[] = {
      {{0x4C, 0x02, 'A', 0, 0x02, 0x82}, "NOT AN HP COMMAND FILE"},
      {mismatched, "BLOCK LENGTHS DO NOT AGREE"},
      {shortrec, "RECORD SHORTER THAN 254 BYTES"},
      {good, "FILE ENDS INSIDE A RECORD"},
  };
  for (const Case& c : cases) {
    fs::path p = d.path / "BAD.HP";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                             static_cast<std::streamsize>(c.bytes.size()));
    PlotFileReader r;
    ASSERT_TRUE(r.open(p.string()));
    PlotRecord rec{};
    EXPECT_EQ(r.read(rec), PlotFileReader::Result::Error) << c.what;
    EXPECT_NE(r.message().find(c.what), std::string::npos) << r.message();
  }
}

TEST(Sender, OneRecordSendsSetupDefaultAndExactly127Codes) {
  TempDir d;
  fs::path p = d.path / "ONE.HP";
  // A code word of 0x0141 goes out as its low byte 0x41.
  {
    PlotFileWriter w;
    ASSERT_TRUE(w.open(p.string()));
    PlotRecord rec{};
    rec[0] = 0x0141;
    rec[1] = 'B';
    w.write(rec);
    w.close();
  }
  PlotState st;
  std::ostringstream msgs;
  st.out = &msgs;
  // The port belongs to st.serial; this plain pointer stays valid as long as st does.
  FakePort* fake = nullptr;
  std::vector<int> made;
  st.make_port = [&](int bios) {
    made.push_back(bios);
    auto f = std::make_unique<FakePort>(0);
    fake = f.get();
    return f;
  };
  ASSERT_EQ(SNDFIL(st, 2, p.string()), 0);
  // A single entry also shows that the port is made once, although port_of is called for each
  // character sent.
  ASSERT_EQ(made, std::vector<int>{1});  // port 2 is COM2, BIOS port 1
  // The remaining 125 codes of the record are zeros and are sent like any others.
  std::string expect = setup_and_default() + "AB" + std::string(125, '\0');
  EXPECT_EQ(fake->sent, expect);
  EXPECT_EQ(fake->init_byte, 0xA3);
}

TEST(Sender, RetriesUntilSentAndDropsAtTheLimit) {
  TempDir d;
  fs::path p = d.path / "R.HP";
  write_plot(p, "PU;");
  // The cases are no time-out, a few, the largest number that still succeeds (31999 time-outs,
  // then acceptance on attempt 32000), and more than the limit allows.
  for (int timeouts : {0, 3, kMaxAttempts - 1, kMaxAttempts + 5}) {
    PlotState st;
    std::ostringstream msgs;
    st.out = &msgs;
    FakePort* fake = nullptr;
    st.make_port = [&](int) {
      auto f = std::make_unique<FakePort>(timeouts);
      fake = f.get();
      return f;
    };
    // Zero turns make the default wait return at once, which keeps tens of thousands of retries
    // quick.
    st.delay = {0, 0};
    // SNDCHR goes straight to the retry loop without PRTINI, so the port sees no set-up
    // characters.
    SNDCHR(st, 'X', 1);
    if (timeouts < kMaxAttempts) {
      EXPECT_EQ(st.attempts_last, timeouts + 1);
      EXPECT_EQ(fake->sent, "X");
      EXPECT_EQ(st.dropped, 0);
    } else {
      EXPECT_EQ(st.attempts_last, kMaxAttempts);
      EXPECT_EQ(fake->sent, "");
      EXPECT_EQ(st.dropped, 1);
    }
  }
}

TEST(Sender, DialogueReportsDroppedCharactersAndFails) {
  TempDir d;
  fs::path p = d.path / "D.HP";
  write_plot(p, "PA0,0;");
  // The answers follow the order of the prompts: file name, port number, and an empty line for the
  // Enter key.
  Dialogue dlg(p.string() + "\n1\n\n");
  dlg.st.make_port = [](int) { return std::make_unique<FakePort>(-1); };
  // Clearing st.delay would not help here, because SNDFIL sets it to {100, 100}. With the real
  // loop, 133 characters of 32000 attempts would mean over four million waits of 10000 turns each.
  dlg.st.wait_after_timeout = [](const PLTDLY&) {};
  EXPECT_EQ(PLTSND(dlg.st), 1);
  // Setup (4) goes out without retries; IN;DF; and the 127 codes are all dropped.
  EXPECT_EQ(dlg.st.dropped, 6 + 127);
  EXPECT_NE(dlg.out.str().find(" 133 CHARACTERS DROPPED"), std::string::npos) << dlg.out.str();
  EXPECT_EQ(dlg.out.str().find("Done plotting"), std::string::npos);
}

TEST(Sender, DialogueTextsAndIllegalPorts) {
  TempDir d;
  fs::path p = d.path / "P.HP";
  write_plot(p, "IN;");
  // Both numbers are integers, so the dialogue takes them and the refusal comes from SNDFIL after
  // the last prompt.
  for (int port : {0, 3}) {
    Dialogue dlg(p.string() + "\n" + std::to_string(port) + "\n\n");
    bool opened = false;
    dlg.st.make_port = [&](int) { opened = true; return std::make_unique<FakePort>(0); };
    EXPECT_EQ(PLTSND(dlg.st), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(dlg.out.str(),
              " Enter name of HP command file to plot .. \n"
              " Enter port number to plot to\n\n"
              " Press <Enter> when ready to plot\n"
              " ATTEMPT TO SEND PLOT DATA USING ILLEGAL PORT NUMBER\n"
              " CHECK THAT IPORT IS ONE OR TWO \n"
              "Stop - Program terminated.\n");
  }
}

// The file is checked before the port is made, so a wrong name must leave the plotter untouched,
// and the check itself must not create the file.
TEST(Sender, MissingFileIsRefusedAndNotCreated) {
  TempDir d;
  fs::path p = d.path / "NONE.HP";
  Dialogue dlg(p.string() + "\n1\n\n");
  bool opened = false;
  dlg.st.make_port = [&](int) { opened = true; return std::make_unique<FakePort>(0); };
  EXPECT_EQ(PLTSND(dlg.st), 1);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(fs::exists(p));
  EXPECT_NE(dlg.out.str().find("DOES NOT EXIST"), std::string::npos);
  EXPECT_EQ(dlg.out.str().find("Done plotting"), std::string::npos);
}

TEST(Sender, BadPortAnswerIsAnInputError) {
  // The port answer is refused before the file name is used, so X.HP need not exist.
  Dialogue dlg("X.HP\ntwo\n\n");
  EXPECT_EQ(PLTSND(dlg.st), 1);
  EXPECT_NE(dlg.out.str().find("INPUT ERROR"), std::string::npos);
}

TEST(Driver, WrittenFileIsSentUnchanged) {
  TempDir d;
  fs::path p = d.path / "DRAW.HP";
  PlotState drawer;
  // Port 0 is neither 1 nor 2, so the driver writes to the file. Model 3 takes the third row of
  // the limits table.
  ASSERT_TRUE(PLTINI(drawer, 3, 0, p.string()));
  EXPECT_EQ(drawer.plot_limits, (std::array<int, 3>{7470, 16640, 10365}));
  std::string body;
  for (int i = 0; i < 40; ++i) body += "PA" + std::to_string(i * 100) + "," + std::to_string(i) + ";";
  for (char c : body) PLTCHR(drawer, 0, static_cast<unsigned char>(c));
  PLTEND(drawer);
  // The instructions of PLTINI, the body and those of PLTEND in the order they are emitted;
  // kit_draw adds nothing.
  std::string drawn = "IN;DF;SP1;PU;PA0,0;" + body + "IW0,0,0,0;IN;DF;PU;PA0,0;SP0;PU;";
  // Rounds up to whole records: 127 characters give 253 / 127 = 1, and 128 give 254 / 127 = 2.
  size_t records = (drawn.size() + 126) / 127;
  auto bytes = file_bytes(p);
  ASSERT_EQ(bytes.size(), 2 + 258 * records);

  PlotState st;
  std::ostringstream msgs;
  st.out = &msgs;
  FakePort* fake = nullptr;
  st.make_port = [&](int) {
    auto f = std::make_unique<FakePort>(0);
    fake = f.get();
    return f;
  };
  ASSERT_EQ(SNDFIL(st, 1, p.string()), 0);
  // IN;DF; appears twice at the start, once from SNDFIL and once from the drawing itself. The
  // zeros are the padding PLTEND added to the last record.
  std::string expect = setup_and_default() + drawn + std::string(records * 127 - drawn.size(), '\0');
  EXPECT_EQ(fake->sent, expect);
}

TEST(Serial, InitByteDecoding) {
  struct Case { int code; uint8_t byte; int baud; };
  // The four bytes differ only in their top three bits, which hold 4, 5, 6 and 7 and so pick 1200
  // to 9600 baud.
  for (Case c : {Case{0, 0x83, 1200}, Case{1, 0xA3, 2400}, Case{2, 0xC3, 4800}, Case{3, 0xE3, 9600}}) {
    PlotState st;
    SETBD(st, c.code);
    EXPECT_EQ(st.baud_byte, c.byte);
    LineSettings s = decode_init_byte(st.baud_byte);
    EXPECT_EQ(s.baud, c.baud);
    EXPECT_EQ(s.parity, 'N');
    EXPECT_EQ(s.stop_bits, 1);
    EXPECT_EQ(s.data_bits, 8);
  }
  PlotState st;
  // 7 is outside 0 to 3, so the default byte has to stay in place.
  SETBD(st, 7);
  EXPECT_EQ(st.baud_byte, 0xA3);
  // In binary 0x4E is 010 01 1 10: baud index 2, odd parity, the second stop bit, and 5 + 2 data
  // bits.
  LineSettings odd = decode_init_byte(0x4E);  // 300 baud, odd parity, two stop bits, 7 bits
  EXPECT_EQ(odd.baud, 300);
  EXPECT_EQ(odd.parity, 'O');
  EXPECT_EQ(odd.stop_bits, 2);
  EXPECT_EQ(odd.data_bits, 7);
}

TEST(Serial, WholeProgramOverPseudoTerminal) {
  TempDir d;
  fs::path p = d.path / "PTY.HP";
  write_plot(p, "SP1;PA10,20;");
  int master = -1, slave = -1;
  char name[256];
  // The slave end plays the plotter port for the program, and the test reads what was sent from
  // the master end.
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  std::string exe = std::string(KOR_BINARY_DIR) + "/plotsend/plotsend";
  std::string answers = p.string() + "\n2\n\n";
  int in_pipe[2];
  ASSERT_EQ(pipe(in_pipe), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    // Without this the child's own copy of the write end would keep its standard input from ever
    // reaching end of file.
    close(in_pipe[1]);
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    // device_for reads this variable for COM2, the port chosen in the answers.
    setenv("PLOTSEND_COM2", name, 1);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit ends the child without running the exit handlers it
    // inherited from the test program.
    _exit(127);
  }
  close(in_pipe[0]);
  ASSERT_EQ(write(in_pipe[1], answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
  close(in_pipe[1]);
  std::string got;
  // The text has 12 characters, so 115 zero codes fill up its record.
  std::string expect = setup_and_default() + "SP1;PA10,20;" + std::string(127 - 12, '\0');
  bool checked_termios = false;
  // The terminal may hand over the bytes in pieces, so reading goes on to the expected length.
  // Five seconds without data end the loop, and the comparison after it then fails instead of
  // hanging.
  while (got.size() < expect.size()) {
    pollfd pf{master, POLLIN, 0};
    if (poll(&pf, 1, 5000) <= 0) break;
    char buf[512];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
    // Once data has arrived, init has already set up the line. The slave descriptor shows those
    // settings because it refers to the same terminal.
    if (!checked_termios) {
      termios t{};
      ASSERT_EQ(tcgetattr(slave, &t), 0);
      EXPECT_EQ(cfgetospeed(&t), B2400);
      EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
      EXPECT_EQ(t.c_cflag & PARENB, 0u);
      EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
      EXPECT_EQ(t.c_oflag & OPOST, 0u);
      checked_termios = true;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(got, expect);
  close(master);
  // The slave is held open until here, so the master does not report a hang-up when the program
  // exits.
  close(slave);
}

namespace {

// A port that accepts its first `accept` characters and then times out for ever, with data
// set ready as given; it can raise a stop request once it has accepted them all.
class StallingPort : public SerialPort {
 public:
  StallingPort(long accept, bool ready, volatile std::sig_atomic_t* raise = nullptr)
      : accept_(accept), ready_(ready), raise_(raise) {}
  uint16_t init(uint8_t) override { return 0; }
  uint8_t send(uint8_t) override {
    if (accept_ > 0) {
      --accept_;
      return kLineThrEmpty;
    }
    // Raised from inside send, so the character has already timed out once when send_with_retries
    // finds the request at the top of its next turn.
    if (raise_) *raise_ = 1;
    return kLineTimeout;
  }
  // Only asked for at the attempt limit, where a cleared bit ends the send as not responding.
  uint16_t status() override { return ready_ ? kModemDsr : 0; }

 private:
  long accept_;
  bool ready_;
  volatile std::sig_atomic_t* raise_;
};

// The plot sender run as a program: answers on standard input, the console kept; `during`
// runs while it sends, with its process id.
struct ProgramRun {
  // Stays -1 when the pipes cannot be made, and is -1 as well when the program did not exit by
  // itself, for example when a signal killed it.
  int status = -1;
  std::string console;
};
// Starts the built program in a child process, hands it all the answers at once, collects its
// console until the child closes it, and then waits for the exit status.
ProgramRun run_plotsend(const std::string& answers, const std::vector<std::string>& env,
                        const std::function<void(pid_t)>& during = {}) {
  std::string exe = std::string(KOR_BINARY_DIR) + "/plotsend/plotsend";
  int in_pipe[2], err_pipe[2];
  ProgramRun r;
  if (pipe(in_pipe) != 0 || pipe(err_pipe) != 0) return r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in_pipe[0], 0);
    // The console kept for the checks is the program's standard error.
    dup2(err_pipe[1], 2);
    close(in_pipe[1]);
    close(err_pipe[0]);
    // putenv stores the pointer and makes no copy; the strings in env last until execl replaces
    // the process.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in_pipe[0]);
  // As long as the parent held this write end, the read loop below would never see end of file.
  close(err_pipe[1]);
  if (write(in_pipe[1], answers.data(), answers.size()) != static_cast<ssize_t>(answers.size()))
    ADD_FAILURE() << "answers not written";
  close(in_pipe[1]);
  bool ran = false;
  char buf[512];
  for (ssize_t n; (n = read(err_pipe[0], buf, sizeof buf)) > 0;) {
    r.console.append(buf, static_cast<size_t>(n));
    // The collected text is searched, not the latest piece, because the prompt may be split
    // between two reads. ran limits the callback to one call.
    if (!ran && during && r.console.find("ready to plot") != std::string::npos) {
      ran = true;
      during(pid);
    }
  }
  close(err_pipe[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(Sender, PlotterThatStopsRespondingEndsTheSendWithTheCount) {
  TempDir d;
  fs::path p = d.path / "S.HP";
  write_plot(p, std::string(300, 'A'));
  struct Case { const char* what; bool ready; bool clock_runs; bool signal; const char* reason; };
  const Case cases[] = {
      {"nothing accepted for the no-response time", true, true, false, "DOES NOT RESPOND"},
      {"dropped while data set ready is off", false, false, false, "DOES NOT RESPOND"},
      {"stop asked for while waiting", true, false, true, "STOPPED ON REQUEST"},
  };
  for (const Case& c : cases) {
    Dialogue dlg(p.string() + "\n1\n\n");
    volatile std::sig_atomic_t stop = 0;
    dlg.st.stop_request = &stop;
    dlg.st.make_port = [&](int) {
      // The 50 accepted characters include the four of the set-up and the six of IN;DF;, so the
      // port stalls at the file's 41st code.
      return std::make_unique<StallingPort>(50, c.ready, c.signal ? &stop : nullptr);
    };
    double now = 0;
    // A running clock gains a second at each call, so the 60-second limit comes long before 32000
    // attempts. With the clock standing still, the second case can end only through the attempt
    // limit and data set ready.
    dlg.st.clock = [&] { return c.clock_runs ? now += 1.0 : now; };
    dlg.st.wait_after_timeout = [](const PLTDLY&) {};
    EXPECT_EQ(PLTSND(dlg.st), 1) << c.what;
    const std::string out = dlg.out.str();
    EXPECT_TRUE(has(out, c.reason)) << c.what << "\n" << out;
    EXPECT_TRUE(has(out, " 50 CHARACTERS SENT - THE PLOT IS INCOMPLETE")) << c.what << "\n" << out;
    EXPECT_FALSE(has(out, "Done plotting")) << c.what;
    // The character on which a send ends is not counted as dropped, not even when it has used up
    // its attempts.
    EXPECT_EQ(dlg.st.dropped, 0) << c.what;
  }
}

TEST(Sender, FileWithoutItsEndMarkIsRefusedBeforeAnythingIsSent) {
  TempDir d;
  fs::path whole = d.path / "W.HP";
  write_plot(whole, std::string(200, 'B'));  // two records
  std::vector<unsigned char> bytes = file_bytes(whole);
  struct Case { std::vector<unsigned char> bytes; const char* message; };
  // Without the end byte two whole records remain, so the fault is found at record 3. Taking off
  // 258 bytes more leaves one record and moves it to record 2.
  const Case cases[] = {
      {{bytes.begin(), bytes.end() - 1},
       "READ ERROR IN HP COMMAND FILE, RECORD 3: FILE ENDS WITHOUT ITS END MARK"},
      {{bytes.begin(), bytes.end() - 1 - 258},
       "READ ERROR IN HP COMMAND FILE, RECORD 2: FILE ENDS WITHOUT ITS END MARK"},
      {{0x4B}, "READ ERROR IN HP COMMAND FILE, RECORD 1: FILE ENDS WITHOUT ITS END MARK"},
      {{}, "READ ERROR IN HP COMMAND FILE, RECORD 1: THE FILE IS EMPTY"},
  };
  for (const Case& c : cases) {
    fs::path p = d.path / "CUT.HP";
    std::ofstream(p, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
    Dialogue dlg(p.string() + "\n1\n\n");
    bool opened = false;
    dlg.st.make_port = [&](int) { opened = true; return std::make_unique<FakePort>(0); };
    EXPECT_EQ(PLTSND(dlg.st), 1) << c.message;
    // SNDFIL reads the file through before it asks for a port, so make_port must not have been
    // called.
    EXPECT_FALSE(opened) << c.message;
    EXPECT_TRUE(has(dlg.out.str(), std::string(" ") + c.message + "\n")) << dlg.out.str();
    EXPECT_FALSE(has(dlg.out.str(), "Done plotting"));
  }
}

TEST(Serial, PortThatCannotBeOpenedIsReportedAtOnce) {
  TempDir d;
  fs::path p = d.path / "N.HP";
  write_plot(p, "IN;");
  // The open fails in init, PRTINI finds the failure text, and SNDFIL reports it without a single
  // retry.
  ProgramRun r = run_plotsend(p.string() + "\n1\n\n", {"PLOTSEND_COM1=/nonexistent"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.console, " CANNOT OPEN THE PLOTTER PORT COM1 (/nonexistent): "
                             "No such file or directory\n")) << r.console;
  EXPECT_FALSE(has(r.console, "Done plotting"));
}

TEST(Serial, PseudoTerminalNobodyReadsStopsWithTheReport) {
  TempDir d;
  fs::path p = d.path / "BIG.HP";
  write_plot(p, std::string(127 * 4000, 'P'));  // far more than a terminal buffers
  struct Case { const char* what; const char* seconds; bool terminate; const char* reason; };
  // With 1 second the program is expected to give up by itself. With 600 the silence limit stays
  // out of the way, so that the signal is what ends the run.
  const Case cases[] = {
      {"no response", "1", false, " THE PLOTTER DOES NOT RESPOND\n"},
      {"SIGTERM", "600", true, " PLOTTING STOPPED ON REQUEST\n"},
  };
  for (const Case& c : cases) {
    int master = -1, slave = -1;
    char name[256];
    // Nobody reads the master, so the terminal's buffer fills up, poll stops offering POLLOUT, and
    // each further send times out.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    std::string dev = std::string("PLOTSEND_COM1=") + name;
    std::string secs = std::string("PLOTSEND_NO_RESPONSE_SECONDS=") + c.seconds;
    ProgramRun r = run_plotsend(p.string() + "\n1\n\n", {dev, secs}, [&](pid_t pid) {
      // The signal is sent when the last prompt shows, which may be before the first character
      // goes out; the run has to end with the same report either way.
      if (c.terminate) kill(pid, SIGTERM);
    });
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(has(r.console, c.reason)) << c.what << "\n" << r.console;
    EXPECT_TRUE(has(r.console, " CHARACTERS SENT - THE PLOT IS INCOMPLETE\n")) << r.console;
    EXPECT_FALSE(has(r.console, "Done plotting")) << c.what;
    close(master);
    close(slave);
  }
}
