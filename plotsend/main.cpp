// PLOTSEND: sends an HP command file to a pen plotter on COM1 or COM2.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "lib/units.h"
#include "plotsend/plotsend.h"

namespace {

volatile std::sig_atomic_t stop_requested = 0;

extern "C" void request_stop(int) { stop_requested = 1; }

}  // namespace

int main() {
  kor::keep_standard_descriptors();  // the port never takes the place of standard error
  plotsend::PlotState st;
  st.in = &std::cin;
  st.out = &std::cerr;
  // Ctrl-C and SIGTERM end the transmission with its report; the wait for the port is
  // interrupted, not restarted.
  struct sigaction sa{};
  sa.sa_handler = request_stop;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  st.stop_request = &stop_requested;
  // Test setting: a shorter time after which a plotter that accepts nothing is given up.
  if (const char* v = std::getenv("PLOTSEND_NO_RESPONSE_SECONDS"); v != nullptr && *v != '\0') {
    char* end = nullptr;
    double s = std::strtod(v, &end);
    if (end != v && *end == '\0' && s > 0) st.no_response_seconds = s;
  }
  return plotsend::PLTSND(st);
}
