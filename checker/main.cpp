// VETTA, the input checker of the profile program's decks.
#include <cstdio>
#include <exception>

#include "checker/chkmain.h"
#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/units.h"

int main(int argc, char** argv) {
  kor::keep_standard_descriptors();
  kor::Units units;
  kor::StdConsole console;
  int status = 0;
  try {
    kor::AttachState att(units, console, kor::command_tail(argc, argv));
    vetta::Vetta v(units);
    vetta::CHKMAIN(att, v);
    status = v.errors > 0 ? 2 : 0;  // 2: the report holds an ERROR finding
  } catch (const kor::ProgramStop& stop) {
    if (!stop.message.empty()) console.write_line(stop.message);
    status = stop.status;
  } catch (const std::exception& e) {
    console.write_line(e.what());
    console.write_line("Program aborted");
    status = 1;
  }
  units.close_all();
  // A report the disk or the pipe refused is not a finished check.
  if (!units.write_failure().empty()) {
    console.write_line(" Could not write " + units.write_failure());
    console.write_line("Program aborted");
    status = 1;
  }
  return status;
}
