// The card-field readers of both programs and their free-format conversions, on the input's
// lines as card images.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/lines.h"
#include "checker/vetta.h"
#include "lib/stop.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/frefmt.h"

// Takes up to 200 lines of the input one by one, first through the profile program's field and
// whole-card readers as a card image, then through the checker's readers as raw text. The two
// free-format conversions run last, each on the full set of lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and kept, so anything a reader changes in it carries over to later
  // inputs.
  static auto st = std::make_unique<korw::KorwState>();  // the readers only report through it
  const std::vector<std::string> lines =
      kor_fuzz::split_lines(std::string_view(reinterpret_cast<const char*>(data), size), 200);
  for (const std::string& l : lines) {
    const std::string card = korw::card80(l);
    for (int k = 1; k <= 10; ++k) {
      (void)korw::card_text(card, k);
      (void)korw::card_blank(card, k);
      // Caught per field, so a stop on field 3 still lets fields 4 to 10 be read.
      try {
        (void)korw::CARDF(*st, card, k, 1);
      } catch (const kor::ProgramStop&) {
      }
    }
    korw::CardImage c;
    c.text = card;
    c.recno = 1;
    korw::CardFields F{};
    std::string id;
    try {
      korw::CARDRD(*st, c, id, F);
    } catch (const kor::ProgramStop&) {
    }
    // Gets the line uncut, so its first field is columns 1-6; RDCARD drops the two identifier
    // columns before RDFLD reads.
    std::array<float, 10> G{};
    (void)vetta::read_fields(l, G);
    float v = 0.0f;
    (void)vetta::read_field1(l, v);
  }
  (void)korw::FRFCNV(lines);
  (void)vetta::convert_free_deck(lines);
  return 0;
}
