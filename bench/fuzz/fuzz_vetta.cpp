// A whole checker run in the process on the input as the deck; report and copies in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checker/chkmain.h"
#include "checker/vetta.h"
#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
  kor::Units units;
  units.use_memory_files(true);
  units.put_memory_file("deck.dat", std::string(reinterpret_cast<const char*>(data), size));
  kor::ScriptConsole console({}, false);
  try {
    kor::AttachState att(units, console, "INPUT=deck.dat OUTPUT=report.txt TAPE10=tape10");
    vetta::Vetta v(units);
    vetta::CHKMAIN(att, v);
  } catch (const kor::ProgramStop&) {
  }
  return 0;
}
