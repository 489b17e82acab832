// Free-format decks: values typed with blanks or commas between them are put into the fixed
// fields of card images before the deck is checked. Conversion runs between a "*FREE" line
// and the next other "*F" line; lines outside such a stretch are copied unchanged.
#include <string>
#include <vector>

#include "checker/vetta.h"

namespace vetta {

namespace {

// Ids whose lines are copied as text.
constexpr std::string_view kTextIds = "T1T2T3ACEJERSFJCTWTNTCEEZW* ";
constexpr int kNumText = 14;
// Ids of one card of up to ten fields (SC, the special culvert, is one card as well).
constexpr std::string_view kOneCardIds = "EDJPWSNSCSJ1J2J6NCETICSBSCX1CIC1X2X3";
constexpr int kNumOneCard = 18;
// Ids whose fields run on over further cards of the same id.
constexpr std::string_view kRepeatIds = "J3J4J5X4X5GRBTQTNHKHNVRCJSJRCRNGWC";
constexpr int kNumRepeat = 17;

bool is_blank(char c) { return c == ' '; }

// Places `field` right-justified in field k (1..10) of `card`, at most the field's width
// of its leading characters.
void place(std::string& card, int k, std::string_view field) {
  const int width = k == 1 ? 6 : 8;
  const int last = 8 * k;  // last column of field k
  if (static_cast<int>(field.size()) > width) field = field.substr(0, width);
  const int first = last - static_cast<int>(field.size()) + 1;
  card.replace(static_cast<size_t>(first - 1), field.size(), field);
}

std::string blank_card(std::string_view id) {
  std::string card(80, ' ');
  card.replace(0, 2, id.substr(0, 2));
  return card;
}

// Builds the cards of repeating ids across consecutive lines of the same id.
struct RunningCard {
  std::string id;
  std::string card;
  int next = 1;  // next field position
  bool open() const { return !id.empty(); }
};

}  // namespace

void NXTFLD(std::string_view TEXT, int LEN, int& START, int& END) {
  const int len = std::min<int>(LEN, static_cast<int>(TEXT.size()));
  auto at = [&](int col) { return TEXT[static_cast<size_t>(col - 1)]; };
  int p;
  bool after_value;
  if (START == 0 && END == 0) {
    p = 1;  // start of the line
    after_value = false;
  } else if (END == 0) {
    p = START + 1;  // after an empty field: its comma has been used
    after_value = false;
  } else {
    p = END + 1;
    after_value = true;
  }
  while (p <= len && is_blank(at(p))) ++p;
  if (after_value && p <= len && at(p) == ',') {
    // The comma that ends a value separates it from the next field.
    ++p;
    while (p <= len && is_blank(at(p))) ++p;
  }
  if (p > len) {
    START = 0;
    END = 0;
    return;
  }
  if (at(p) == ',') {  // a comma with no value before it: an empty field
    START = p;
    END = 0;
    return;
  }
  START = p;
  while (p <= len && !is_blank(at(p)) && at(p) != ',') ++p;
  END = p - 1;
}

std::vector<std::string> convert_free_deck(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  bool on = false;
  RunningCard run;

  auto end_run = [&] {
    if (run.open() && run.next > 1) out.push_back(run.card);
    run = RunningCard{};
  };

  for (const std::string& raw : lines) {
    std::string line = raw;
    if (line.size() < 80) line.resize(80, ' ');
    const std::string id = line.substr(0, 2);
    const std::string_view text = std::string_view(line).substr(2, 78);

    if (id == "*F") {  // control line: not copied
      end_run();
      on = line.substr(1, 4) == "FREE";
      continue;
    }
    if (run.open() && (!on || id != run.id)) end_run();
    if (!on) {
      out.push_back(raw);
      continue;
    }

    if (INLIST(kTextIds, kNumText, id)) {
      out.push_back(raw);
    } else if (id == "C ") {
      std::string card = blank_card("C ");
      int s = 0, e = 0;
      NXTFLD(text, 78, s, e);
      if (s > 0 && e > 0) place(card, 1, text.substr(s - 1, e - s + 1));
      if (s > 0) {
        NXTFLD(text, 78, s, e);
        if (s > 0) {
          // The comment text from the first column of the second field, as typed.
          std::string_view rest = text.substr(static_cast<size_t>(s - 1));
          while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
          if (rest.size() > 72) rest = rest.substr(0, 72);
          card.replace(8, rest.size(), rest);
        }
      }
      out.push_back(card);
    } else if (id == "  ") {
      int s = 0, e = 0;
      NXTFLD(text, 78, s, e);
      out.push_back(s == 0 ? std::string(80, ' ') : raw);
    } else if (INLIST(kOneCardIds, kNumOneCard, id)) {
      std::string card = blank_card(id);
      int s = 0, e = 0;
      for (int k = 1; k <= 10; ++k) {
        NXTFLD(text, 78, s, e);
        if (s == 0) break;
        if (e > 0) place(card, k, text.substr(s - 1, e - s + 1));
      }
      out.push_back(card);
    } else if (INLIST(kRepeatIds, kNumRepeat, id)) {
      if (!run.open()) {
        run.id = id;
        run.card = blank_card(id);
        run.next = 1;
      }
      int s = 0, e = 0;
      for (;;) {
        NXTFLD(text, 78, s, e);
        if (s == 0) break;
        if (run.next > 10) {
          out.push_back(run.card);
          run.card = blank_card(id);
          run.next = 1;
        }
        if (e > 0) place(run.card, run.next, text.substr(s - 1, e - s + 1));
        ++run.next;
      }
    } else {
      out.push_back(raw);
    }
  }
  end_run();
  return out;
}

void FRECNV(Vetta& v, int& IUNIT) {
  std::vector<std::string> lines;
  std::string rec;
  while (v.units.read_record(IUNIT, rec) == kor::kIoOk) lines.push_back(rec);
  for (const std::string& card : convert_free_deck(lines)) v.units.write(kFreeUnit, "(A)", {card});
  v.units.endfile(kFreeUnit);
  v.units.rewind(kFreeUnit);
  v.units.close(IUNIT);
  IUNIT = kFreeUnit;
}

}  // namespace vetta
