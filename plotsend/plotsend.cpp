/*
 * Sends HP-GL character codes to a serial plotter, from a stored command file or straight from a
 * drawing program, or packs a drawing into such a file. PLTSND asks the questions and calls
 * SNDFIL, which checks the whole file before it opens the port and then passes each code to
 * send_with_retries. The driver side runs PLTINI, then the hpgl_ emitters and PLTCHR, then PLTEND,
 * and uses the same retry routine in serial mode. They share one PlotState, whose stopped flag,
 * once set, turns further retried sends into no-ops.
 */
#include "plotsend/plotsend.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <sys/stat.h>

namespace plotsend {

PlotState::PlotState() {
  wait_after_timeout = [](const PLTDLY& d) {
    // volatile keeps the compiler from removing the empty loop; a delay of {100, 100} makes 10000
    // turns.
    volatile int turns = 0;
    for (int i = 0; i < d.outer; ++i)
      for (int j = 0; j < d.inner; ++j) turns = turns + 1;
  };
  make_port = [](int bios_port) -> std::unique_ptr<SerialPort> {
    return std::make_unique<TermiosPort>(device_for(bios_port));
  };
  clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
  // clock has to be assigned before this call, because calling an empty std::function throws.
  last_accepted = clock();
}

namespace {

// The low byte of the port number chooses the port: 1 COM1 (BIOS port 0), anything else COM2.
SerialPort& port_of(PlotState& st, int port) {
  int bios = (port & 0xFF) == 1 ? 0 : 1;
  if (!st.serial[bios]) st.serial[bios] = st.make_port(bios);
  return *st.serial[bios];
}

// Sends one code with retries, as both the sender and the driver's port side do. The
// transmission ends (st.stopped) when a stop is asked for, when nothing has been accepted
// for the no-response time, or when a character is dropped while the plotter is not ready.
void send_with_retries(PlotState& st, int code, int port) {
  if (st.stopped != SendStop::None) return;
  int attempts = 0;
  for (;;) {
    // Looked at before each attempt, so a request also ends a character that keeps timing out.
    if (st.stop_request != nullptr && *st.stop_request != 0) {
      st.stopped = SendStop::Signal;
      break;
    }
    int16_t timeout = 0;
    PRTPUT(st, port, code, timeout);
    ++attempts;
    if (timeout == 0) {
      ++st.sent;
      st.last_accepted = st.clock();
      break;
    }
    // The silence runs from the last accepted character, not from this one's first attempt, so it
    // goes on growing across dropped characters.
    if (st.clock() - st.last_accepted >= st.no_response_seconds) {
      st.stopped = SendStop::NoResponse;
      break;
    }
    if (attempts == kMaxAttempts) {
      // Data set ready decides what the used-up attempts mean: when it is on, only this character
      // is given up and the next one gets its own 32000 attempts; when it is off, the whole
      // transmission ends.
      int16_t not_ready = 0;
      PRTRDY(st, port, not_ready);
      if (not_ready != 0) st.stopped = SendStop::NoResponse;
      else ++st.dropped;
      break;
    }
    st.wait_after_timeout(st.delay);
  }
  st.attempts_last = attempts;
}

void emit(PlotState& st, std::string_view text) {
  // The cast keeps character codes above 127 from turning negative where char is signed.
  for (char c : text) PLTCHR(st, st.ports.port, static_cast<unsigned char>(c));
}

bool is_serial(int port) { return port == 1 || port == 2; }

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

}  // namespace

bool PRTINI(PlotState& st, int port) {
  SerialPort& p = port_of(st, port);
  p.init(st.baud_byte);
  if (!p.failure().empty()) return false;
  // Restarts the no-response time, so that the wait at the prompts before the port was opened does
  // not count as silence.
  st.last_accepted = st.clock();
  // The plotter set-up sequence: escape . @ :
  for (uint8_t c : {uint8_t{0x1B}, uint8_t{0x2E}, uint8_t{0x40}, uint8_t{0x3A}})
    if ((p.send(c) & kLineTimeout) == 0) ++st.sent;
  return true;
}

void PRTPUT(PlotState& st, int port, int code, int16_t& timeout) {
  uint8_t line = port_of(st, port).send(static_cast<uint8_t>(code & 0xFF));
  timeout = (line & kLineTimeout) ? 1 : 0;
}

void PRTRDY(PlotState& st, int port, int16_t& ready) {
  uint16_t s = port_of(st, port).status();
  // The value is 1 when data set ready is off and 0 when it is on, which is why send_with_retries
  // calls it not_ready.
  ready = (s & kModemDsr) ? 0 : 1;
}

void PRTSTA(PlotState& st, int port, int16_t& dsr, int16_t& cts, int16_t& dcts, uint16_t& word) {
  word = port_of(st, port).status();
  dsr = (word & kModemDsr) ? 1 : 0;
  cts = (word & kModemCts) ? 1 : 0;
  dcts = (word & kModemDeltaCts) ? 1 : 0;
}

void SETBD(PlotState& st, int code) {
  static const uint8_t kBytes[4] = {0x83, 0xA3, 0xC3, 0xE3};
  // A code outside 0 to 3 leaves the setting as it was. The new byte reaches the port at the next
  // PRTINI.
  if (code >= 0 && code <= 3) st.baud_byte = kBytes[code];
}

void SNDCHR(PlotState& st, int code, int port) { send_with_retries(st, code, port); }

int SNDFIL(PlotState& st, int port, const std::string& name) {
  std::ostream& out = *st.out;
  st.delay = {100, 100};
  st.buffer.count = 0;
  st.ports.port = st.ports.port2 = static_cast<int16_t>(port);
  if (!is_serial(port)) {
    out << " ATTEMPT TO SEND PLOT DATA USING ILLEGAL PORT NUMBER\n"
        << " CHECK THAT IPORT IS ONE OR TWO \n";
    return 1;
  }
  // The file is looked at, and read through once, before anything goes to the plotter; it
  // is never created.
  struct stat sb{};
  if (stat(name.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) {
    out << " HP COMMAND FILE [" << name << "] DOES NOT EXIST\n";
    return 1;
  }
  PlotFileReader reader;
  auto open_file = [&] {
    if (reader.open(name)) return true;
    out << " HP COMMAND FILE [" << name << "] CANNOT BE OPENED\n";
    return false;
  };
  if (!open_file()) return 1;
  for (PlotFileReader::Result r;;) {
    r = reader.read(st.buffer.codes);
    if (r == PlotFileReader::Result::End) break;
    if (r == PlotFileReader::Result::Error) {
      out << " " << reader.message() << "\n";
      return 1;
    }
  }
  // Opening again closes the first handle and goes back to the start of the file, since the
  // checking pass has used it up.
  if (!open_file()) return 1;
  // A stop left over from an earlier send would make send_with_retries return at once. The count
  // is cleared before PRTINI because the four set-up characters belong to it.
  st.stopped = SendStop::None;
  st.sent = 0;
  if (!PRTINI(st, port)) {
    SerialPort& p = port_of(st, port);
    out << " CANNOT OPEN THE PLOTTER PORT COM" << port << " (" << p.device()
        << "): " << p.failure() << "\n";
    return 1;
  }
  // These go through PLTCHR to st.ports.port, so the port number must be stored there by now.
  hpgl_IN(st);
  hpgl_DF(st);
  while (st.stopped == SendStop::None) {
    st.buffer.codes.fill(0);
    PlotFileReader::Result r = reader.read(st.buffer.codes);
    if (r == PlotFileReader::Result::End) break;
    if (r == PlotFileReader::Result::Error) {
      out << " " << reader.message() << "\n";
      return 1;
    }
    // Zero codes that pad a record are sent like the others; a stop leaves the rest of the record
    // unsent.
    for (int i = 0; i < kCodesPerRecord && st.stopped == SendStop::None; ++i)
      SNDCHR(st, st.buffer.codes[i], port);
  }
  reader.close();
  if (st.stopped != SendStop::None) {
    out << (st.stopped == SendStop::NoResponse ? " THE PLOTTER DOES NOT RESPOND\n"
                                               : " PLOTTING STOPPED ON REQUEST\n")
        << " " << st.sent << " CHARACTERS SENT - THE PLOT IS INCOMPLETE\n";
    return 1;
  }
  return 0;
}

int PLTSND(PlotState& st) {
  std::istream& in = *st.in;
  std::ostream& out = *st.out;
  auto input_error = [&](const char* what) {
    out << " INPUT ERROR: " << what << "\n";
    return 1;
  };
  std::string line;
  out << " Enter name of HP command file to plot .. " << std::flush;
  if (!std::getline(in, line)) return input_error("NO FILE NAME GIVEN");
  std::string name = trim(line);
  out << "\n";
  out << " Enter port number to plot to\n" << std::flush;
  if (!std::getline(in, line)) return input_error("NO PORT NUMBER GIVEN");
  int port = 0;
  {
    std::istringstream is(line);
    std::string rest;
    std::string word;
    is >> word;
    size_t pos = 0;
    try {
      // pos receives the number of characters used: "2,5" gives port 2 with pos at the comma,
      // while "2x" stops at the x and is refused below.
      port = std::stoi(word, &pos);
    } catch (...) {
      // With pos at 0 the test below looks at the first character, so "two" is refused.
      pos = 0;
    }
    // List-directed input: the number may end at a blank or a comma.
    if (word.empty() || (pos != word.size() && word[pos] != ','))
      return input_error("PORT NUMBER IS NOT AN INTEGER");
  }
  out << "\n";
  out << " Press <Enter> when ready to plot\n" << std::flush;
  if (!std::getline(in, line)) return input_error("END OF INPUT");
  while (name.empty()) {
    out << " File name missing or blank - please enter file name\n" << std::flush;
    if (!std::getline(in, line)) return input_error("NO FILE NAME GIVEN");
    name = trim(line);
  }
  int rc = SNDFIL(st, port, name);
  if (rc != 0) {
    out << "Stop - Program terminated.\n";
    return rc;
  }
  // SNDFIL returns 0 even when single characters were given up, so their loss is turned into a
  // failing exit status here.
  if (st.dropped > 0) {
    out << " " << st.dropped << " CHARACTERS DROPPED AFTER " << kMaxAttempts
        << " ATTEMPTS - THE PLOT IS INCOMPLETE\n";
    out << "Stop - Program terminated.\n";
    return 1;
  }
  out << " Done plotting\n";
  out << "Stop - Program terminated.\n";
  return 0;
}

bool PLTINI(PlotState& st, int model, int port, const std::string& name) {
  static const int kLimits[15][2] = {
      {10300, 7650},  {10365, 7962}, {16640, 10365}, {10160, 7840},  {16450, 10160},
      {6780, 10200},  {16400, 10200}, {20480, 16260}, {32620, 21320}, {6780, 10200},
      {10200, 16400}, {15400, 21350}, {32620, 21320}, {32620, 32620}, {16000, 11400}};
  // Models below 1 count as model 1, and those above 15 keep the default limits, which equal model
  // 1's. Model 3 gives {7470, 16640, 10365}.
  if (model <= 0) model = 1;
  st.plot_limits = {7470, 10300, 7650};
  if (model <= 15) {
    st.plot_limits[1] = kLimits[model - 1][0];
    st.plot_limits[2] = kLimits[model - 1][1];
  }
  st.delay = {100, 100};
  st.buffer.count = 0;
  st.ports.port = st.ports.port2 = static_cast<int16_t>(port);
  if (is_serial(port)) {
    if (!PRTINI(st, port)) return false;
  } else if (!st.plot_file.open(name)) {
    return false;
  }
  hpgl_IN(st);
  hpgl_DF(st);
  hpgl_SP(st, 1);
  hpgl_PU(st);
  st.ports.char_width = 0.19f;
  st.ports.char_height = 0.27f;
  hpgl_PA(st, 0, 0);
  kit_draw(st, -1, 1, 42, 2);
  return true;
}

void PLTCHR(PlotState& st, int port, int code) {
  if (is_serial(port)) {
    send_with_retries(st, code, port);
    return;
  }
  // count lies between 0 and 126 here, because the 127th code writes the record out and sets it
  // back to 0.
  st.buffer.codes[st.buffer.count] = static_cast<uint16_t>(code);
  st.buffer.count = static_cast<int16_t>(st.buffer.count + 1);
  if (st.buffer.count == kCodesPerRecord) {
    st.buffer.count = 0;
    st.plot_file.write(st.buffer.codes);
  }
}

void PLTEND(PlotState& st) {
  hpgl_IW(st, 0, 0, 0, 0);
  kit_draw(st, -1, 1, 42, 2);
  hpgl_IN(st);
  hpgl_DF(st);
  hpgl_PU(st);
  hpgl_PA(st, 0, 0);
  hpgl_SP(st, 0);
  hpgl_PU(st);
  if (st.buffer.count != 0) {
    // The start is fixed before PLTCHR changes count: with 100 codes waiting, i runs from 101 to
    // 127 and adds 27 zeros, the last of which fills the record and writes it. In serial mode
    // count stays 0 and nothing is padded.
    for (int i = st.buffer.count + 1; i <= kCodesPerRecord; ++i) PLTCHR(st, st.ports.port, 0);
  }
  // Has to follow the padding, since close puts the end byte after the last record.
  if (!is_serial(st.ports.port)) st.plot_file.close();
}

void hpgl_IN(PlotState& st) { emit(st, "IN;"); }
void hpgl_DF(PlotState& st) { emit(st, "DF;"); }
void hpgl_SP(PlotState& st, int pen) { emit(st, "SP" + std::to_string(pen) + ";"); }
void hpgl_PU(PlotState& st) { emit(st, "PU;"); }
void hpgl_PA(PlotState& st, int x, int y) {
  emit(st, "PA" + std::to_string(x) + "," + std::to_string(y) + ";");
}
void hpgl_IW(PlotState& st, int x1, int y1, int x2, int y2) {
  emit(st, "IW" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) +
               "," + std::to_string(y2) + ";");
}
void kit_draw(PlotState&, int, int, int, int) {}

}  // namespace plotsend
