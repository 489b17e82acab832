// The profile program KORW: entry point. Runs the main program and turns a stop into the
// console message and the exit status (0 after a normal end, 1 after an abort).
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "lib/stop.h"
#include "lib/units.h"
#include "profile/control/runmain.h"

int main(int argc, char** argv) {
  kor::keep_standard_descriptors();
  // Standard error sent to a file or a pipe is buffered (a run writes a console line for
  // every section); it is flushed before every console read and when the program stops.
  // The buffer is the program's own: given only a size, the C library takes one disk block.
  static char console[1 << 16];
  if (!isatty(fileno(stderr))) std::setvbuf(stderr, console, _IOFBF, sizeof console);
  int status = 0;
  try {
    auto state = std::make_unique<korw::KorwState>();
    // The listing and the side files are formatted and written beside the computation.
    state->units.write_in_background(true);
    try {
      korw::RUNMAIN(*state, argc, argv);
    } catch (const kor::ProgramStop& stop) {
      // Units are closed (and listings flushed) before the console shows the last word. A
      // listing or results file that the disk or the device refused is not a normal end: the
      // run names the file and ends as aborted.
      state->units.close_all();
      const std::string failed = state->units.write_failure();
      state.reset();
      status = stop.status;
      if (failed.empty() || status != 0) {  // never "Normal program termination" over it
        if (!stop.message.empty())
          std::fprintf(stderr, "%s\n", stop.message.c_str());
        else if (status != 0)
          std::fprintf(stderr, "Program aborted\n");
      }
      if (!failed.empty()) {
        std::fprintf(stderr, " Could not write %s\n", failed.c_str());
        if (status == 0) std::fprintf(stderr, "Program aborted\n");
        status = 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, " %s\nProgram aborted\n", e.what());
    status = 1;
  } catch (...) {
    std::fprintf(stderr, "Program aborted\n");
    status = 1;
  }
  std::fflush(stderr);
  return status;
}
