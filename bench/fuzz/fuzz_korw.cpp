// A whole profile run in the process: the input is the deck, bound as INPUT; the listing,
// the results file and every side file live in memory files (FUZZ_KORW_DISK=1 puts them in
// a directory of this process instead, as a real run does).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "lib/attach.h"
#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/control/runmain.h"

namespace {

bool on_disk() {
  static const bool disk = [] {
    const char* e = std::getenv("FUZZ_KORW_DISK");
    if (!e || *e != '1') return false;
    std::string t = (std::filesystem::temp_directory_path() / "fuzz_korw_XXXXXX").string();
    if (!mkdtemp(t.data()) || chdir(t.c_str()) != 0) return false;
    return true;
  }();
  return disk;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setenv("SOURCE_DATE_EPOCH", "1766750400", 1);
  const std::string deck(reinterpret_cast<const char*>(data), size);
  auto st = std::make_unique<korw::KorwState>();
  st->console = std::make_unique<kor::ScriptConsole>(std::vector<std::string>{}, false);
  if (on_disk()) {
    FILE* f = std::fopen("deck.dat", "wb");
    if (!f) return 0;
    std::fwrite(deck.data(), 1, deck.size(), f);
    std::fclose(f);
  } else {
    st->units.use_memory_files(true);
    st->units.put_memory_file("deck.dat", deck);
  }
  char prog[] = "korw", in[] = "INPUT=deck.dat", out[] = "OUTPUT=out.lst";
  char* argv[] = {prog, in, out, nullptr};
  try {
    korw::RUNMAIN(*st, 3, argv);
  } catch (const kor::ProgramStop&) {
  }
  return 0;
}
