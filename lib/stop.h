// Stopping a program from deep inside: fatal conditions throw ProgramStop, which the
// program's main catches, prints and turns into the exit status. Nothing else is thrown
// past main.
#pragma once

#include <string>

namespace kor {

struct ProgramStop {
  int status = 0;        // 0 normal end, 1 "Program aborted" or another fatal stop
  std::string message;   // console text main prints before ending; may be empty
};

}  // namespace kor
