// The plot sender: asks for an HP command file and a port, sets up the port and the plotter
// and sends every character code of the file, retrying a character while the port reports a
// time-out. Beside it stands the plot-device driver through which a drawing program puts out
// its HP-GL instructions, to the port or into an HP command file.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "plotsend/plotfile.h"
#include "plotsend/serial.h"

namespace plotsend {

// Wait after a time-out: an empty loop of outer x inner turns.
struct PLTDLY {
  int16_t outer = 0;
  int16_t inner = 0;
};

// One PLOTREC record's worth of character codes.
struct PLTBUF {
  int16_t count = 0;
  PlotRecord codes{};
};

// The port in use, kept twice; 1 or 2 is serial output, anything else file mode in the driver.
struct PLTPRT {
  int16_t port = 0;
  int16_t port2 = 0;
  float char_width = 0;   // set for the drawing kit when a plot is opened
  float char_height = 0;
};

constexpr int kMaxAttempts = 32000;
// A plotter that has accepted nothing for this long does not respond.
constexpr double kNoResponseSeconds = 60.0;

// Why a transmission ended before the whole file went out.
enum class SendStop { None, NoResponse, Signal };

struct PlotState {
  PLTDLY delay;
  PLTBUF buffer;
  PLTPRT ports;
  uint8_t baud_byte = 0xA3;  // 2400 baud, no parity, one stop bit, eight data bits
  std::array<int, 3> plot_limits{7470, 10300, 7650};  // the drawing kit's plot-limit record

  // The serial ports as the BIOS numbers them (0 = COM1, 1 = COM2), made on first use.
  std::function<std::unique_ptr<SerialPort>(int bios_port)> make_port;
  std::array<std::unique_ptr<SerialPort>, 2> serial;

  PlotFileWriter plot_file;   // unit 96 in file mode
  long dropped = 0;           // characters given up after the attempt limit
  long attempts_last = 0;     // attempts the last character took (for the record of a send)
  long sent = 0;              // characters the port accepted

  // The plotter is taken as not responding when the port has accepted nothing for
  // no_response_seconds; `clock` gives seconds on a monotonic scale.
  double no_response_seconds = kNoResponseSeconds;
  std::function<double()> clock;
  double last_accepted = 0;
  // Set (by a signal handler) when the user asks the transmission to end.
  const volatile std::sig_atomic_t* stop_request = nullptr;
  SendStop stopped = SendStop::None;

  // The wait after a time-out; a counted busy loop of delay.outer x delay.inner turns.
  std::function<void(const PLTDLY&)> wait_after_timeout;

  std::istream* in = nullptr;   // the user's answers
  std::ostream* out = nullptr;  // prompts and messages

  PlotState();
};

// Serial module. PRTINI returns false, with nothing sent, when the port cannot be opened.
bool PRTINI(PlotState& st, int port);
void PRTPUT(PlotState& st, int port, int code, int16_t& timeout);
void PRTRDY(PlotState& st, int port, int16_t& ready);
void PRTSTA(PlotState& st, int port, int16_t& dsr, int16_t& cts, int16_t& dcts, uint16_t& word);
void SETBD(PlotState& st, int code);

// Sender. A character is not sent once st.stopped is set.
void SNDCHR(PlotState& st, int code, int port);
// Sends the file; returns 0 after a complete send, non-zero when the run must stop
// (illegal port, missing or unreadable file, port that cannot be opened, plotter that does
// not respond, a stop asked for by a signal); messages go to st.out.
int SNDFIL(PlotState& st, int port, const std::string& name);
// The dialogue; returns the program's exit status.
int PLTSND(PlotState& st);

// Plot driver.
bool PLTINI(PlotState& st, int model, int port, const std::string& name);
void PLTCHR(PlotState& st, int port, int code);
void PLTEND(PlotState& st);

// The drawing kit's HP-GL instruction emitters, each character through PLTCHR.
void hpgl_IN(PlotState& st);
void hpgl_DF(PlotState& st);
void hpgl_SP(PlotState& st, int pen);
void hpgl_PU(PlotState& st);
void hpgl_PA(PlotState& st, int x, int y);
void hpgl_IW(PlotState& st, int x1, int y1, int x2, int y2);
// The drawing layer's call that frames a drawing; it puts out nothing of its own.
void kit_draw(PlotState& st, int a, int b, int c, int d);

}  // namespace plotsend
