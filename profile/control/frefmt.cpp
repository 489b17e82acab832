#include "profile/control/frefmt.h"

#include <algorithm>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"

namespace korw {

bool IDFIND(std::string_view list, int n, std::string_view id, int& pos) {
  // The id's first two columns, a missing one blank.
  const uint16_t key = idcode(id);
  const int count = std::min<int>(n, static_cast<int>(list.size() / 2));
  for (int i = 1; i <= count; ++i) {
    if (idcode(list.substr(2 * (i - 1), 2)) == key) {
      pos = i;
      return true;
    }
  }
  pos = n;
  return false;
}

bool IDFIND(std::string_view list, int n, std::string_view id) {
  int pos = 0;
  return IDFIND(list, n, id, pos);
}

namespace {

// Lines that switch the conversion or carry nothing for the deck.
constexpr std::string_view kControlIds = "*N*L*F";
// Lines copied unchanged: titles, the archive record, end of data set, the split-flow
// text records, comments and blank ids.
constexpr std::string_view kTextIds = "T1T2T3T4T5T6T7T8T9ACEJSFJCTWTNTCEEZW*   ";
constexpr int kNText = 20;
// Ids whose consecutive lines continue one run of fields.
constexpr std::string_view kContIds = "GRBTX5X4QTNVNHJ5J4J3RCJSJRCRNGWCKH";
constexpr int kNCont = 17;

// The card being built and the run of fields it belongs to.
class CardBuilder {
 public:
  explicit CardBuilder(std::vector<std::string>& out) : out_(out) {}

  bool pending() const { return pending_; }
  const std::string& id() const { return id_; }

  void start(const std::string& id) {
    id_ = id;
    card_ = id + std::string(78, ' ');
    f_ = 1;
    pending_ = true;
  }
  void flush() {
    if (pending_) out_.push_back(card_);
    pending_ = false;
  }
  int field() const { return f_; }
  // Width of the field the next value goes into.
  int width() const { return f_ == 1 ? 6 : 8; }
  void skip() { ++f_; }
  // Places a value right-justified so that it ends in the last column of field F.
  void place(std::string value) {
    if (f_ > 10) {
      out_.push_back(card_);
      card_ = id_ + std::string(78, ' ');
      while (f_ > 10) f_ -= 10;
    }
    const size_t w = f_ == 1 ? 6 : 8;
    if (value.size() > w) value = value.substr(value.size() - w);
    const size_t end = 8 * static_cast<size_t>(f_);  // 1-based last column
    card_.replace(end - value.size(), value.size(), value);
    ++f_;
  }

 private:
  std::vector<std::string>& out_;
  std::string id_;
  std::string card_;
  int f_ = 1;
  bool pending_ = false;
};

// Splits columns 3 to 80 of a line into the fields of the card being built.
void split_line(const std::string& line, bool comment, CardBuilder& cb) {
  enum class Ended { None, Blank, Comma, Width };
  Ended last = Ended::None;
  std::string value;
  auto put = [&](Ended how) {
    cb.place(value);
    value.clear();
    last = how;
  };
  for (size_t col = 3; col <= 80; ++col) {
    if (comment && cb.field() >= 2) {
      // The rest of a comment line goes over in pieces of 8 characters.
      size_t p = col;
      while (p <= 80) {
        const size_t n = std::min<size_t>(8, 81 - p);
        std::string piece = line.substr(p - 1, n);
        if (cb.field() > 10 && piece.find_first_not_of(' ') == std::string::npos) break;
        cb.place(piece);
        p += n;
      }
      return;
    }
    const char ch = line[col - 1];
    if (ch == ' ') {
      if (!value.empty()) put(Ended::Blank);
    } else if (ch == ',') {
      if (!value.empty()) {
        put(Ended::Comma);
      } else if (last == Ended::Blank || last == Ended::Width) {
        last = Ended::None;  // the comma belongs to the blank that ended the value
      } else {
        cb.skip();
        last = Ended::None;
      }
    } else {
      value += ch;
      if (static_cast<int>(value.size()) >= cb.width()) put(Ended::Width);
    }
  }
  if (!value.empty()) put(Ended::Width);
}

}  // namespace

std::vector<std::string> FRFCNV(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  CardBuilder cb(out);
  bool on = false;          // conversion switch, off at the start
  bool prev_split = false;  // the previous line was split into fields
  for (const std::string& raw : lines) {
    std::string line = raw.substr(0, std::min<size_t>(80, raw.size()));
    line.resize(80, ' ');
    const std::string id = line.substr(0, 2);
    const bool split = on && !IDFIND(kTextIds, kNText, id) && !IDFIND(kControlIds, 3, id) &&
                       id != "FR";
    if (cb.pending()) {
      const bool cont = split && prev_split && id == cb.id() && IDFIND(kContIds, kNCont, id);
      if (!cont) cb.flush();
    }
    prev_split = false;
    if (id == "FR") continue;
    if (IDFIND(kControlIds, 3, id)) {
      if (id == "*F") on = line[2] != 'I';
      continue;
    }
    if (!split) {
      out.push_back(line);
      continue;
    }
    if (!cb.pending()) cb.start(id);
    split_line(line, id == "C ", cb);
    prev_split = true;
  }
  cb.flush();
  out.push_back("ER" + std::string(78, ' '));
  return out;
}

void FREFMT(kor::Units& units, int& iunit) {
  constexpr int kTape10 = 10;
  std::vector<std::string> lines;
  std::string rec;
  while (units.read_record(iunit, rec) == kor::kIoOk) lines.push_back(rec);
  units.rewind(kTape10);
  for (const std::string& card : FRFCNV(lines)) units.write_record(kTape10, card);
  units.endfile(kTape10);
  units.rewind(kTape10);
  iunit = kTape10;
}

void FREFMT(KorwState& st, int& iunit) { FREFMT(st.units, iunit); }

}  // namespace korw
