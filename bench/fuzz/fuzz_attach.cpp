// The unit binding: the first line of the input is the command tail, the following lines
// the answers to the prompts (asked as on a terminal when the first byte is odd); the
// profile program's thirteen bindings, files in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/lines.h"
#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/units.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const bool terminal = size > 0 && (data[0] & 1);
  const size_t eol = in.find('\n');
  const std::string tail(in.substr(0, eol));
  const std::vector<std::string> answers =
      eol == std::string_view::npos ? std::vector<std::string>{}
                                    : kor_fuzz::split_lines(in.substr(eol + 1), 64);
  struct Binding {
    int unit;
    const char* keyword;
    const char* deflt;
    const char* options;
  };
  static constexpr Binding kTable[] = {
      {5, "INPUT", "STDIN", "P=Y,S=O"},  {6, "OUTPUT", "STDOUT", "P=Y"},
      {7, "TAPE7", "TAPE7", " "},        {10, "TAPE10", "TAPE10", " "},
      {16, "TAPE16", "TAPE16", " "},     {90, "TAPE90", "SCRATCH0", "S=S"},
      {91, "TAPE91", "SCRATCH1", "S=S"}, {92, "TAPE92", "SCRATCH2", "S=S"},
      {95, "TAPE95", "TAPE95", "F=U,P=Y"}, {96, "TAPE96", "TAPE96", "A=D/80,S=N"},
      {0, "VLTFILE", "TAPE71", "NOP"},
  };
  kor::Units units;
  units.use_memory_files(true);
  units.put_memory_file("deck.dat", "T1\n");
  kor::ScriptConsole console(answers, terminal);
  try {
    kor::AttachState att(units, console, tail);
    kor::ATTPGM(att, " Program KORW");
    int istat = 0;
    for (const Binding& b : kTable) {
      std::string fname(18, ' ');
      kor::ATTACH(att, b.unit, b.keyword, b.deflt, b.options, fname, istat);
    }
    kor::ATTEND(att);
    units.write_record(6, "LISTING");
  } catch (const kor::ProgramStop&) {
  }
  return 0;
}
