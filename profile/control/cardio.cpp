#include "profile/control/cardio.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "lib/format.h"
#include "lib/stop.h"
#include "lib/units.h"
#include "profile/control/blocks.h"

namespace korw {

namespace {

int unit91(const KorwState& st) { return st.cardim.IU91 > 0 ? st.cardim.IU91 : st.unitbl.IT91; }

// First and last column (1-based) of field k.
void field_cols(int k, int& first, int& last) {
  if (k <= 1) {
    first = 3;
    last = 8;
  } else {
    first = 8 * k - 7;
    last = 8 * k;
  }
}

}  // namespace

bool plain_fields(std::string_view card, CardFields& F) {
  if (card.size() < 80) return false;
  const char* c = card.data();
  // The fields of a plain card by the record engine's quick read of an F field.
  bool ok = kor::read_plain_real(std::string_view(c + 2, 6), 0, F[0]);
  for (int k = 1; k < 10; ++k) ok &= kor::read_plain_real(std::string_view(c + 8 * k, 8), 0, F[k]);
  return ok;
}

void decode_kept(KorwState& st) {
  auto& imgs = st.cardim.IMG91;
  auto part = [&imgs](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      auto& img = imgs[i];
      CardFields F;
      if (!img.decoded && plain_fields(img.view(), F)) {
        img.F = F;
        img.decoded = true;
      }
    }
  };
  // Each thread takes a share of at least two thousand images; a small deck is decoded
  // here alone.
  const size_t n = imgs.size();
  const size_t parts = std::clamp<size_t>(n / 2048, 1, 8);
  std::vector<std::thread> helpers;
  size_t done = n;  // the images from here on are a helper's
  for (size_t k = parts - 1; k >= 1; --k) {
    const size_t from = k * n / parts;
    try {
      helpers.emplace_back(part, from, done);
      done = from;
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one decodes the rest
    }
  }
  part(0, done);
  for (std::thread& t : helpers) t.join();
}

std::string card80(std::string_view record) {
  std::string c(record.substr(0, std::min<size_t>(80, record.size())));
  c.resize(80, ' ');
  return c;
}

std::string card_text(std::string_view card, int k) {
  int first = 0, last = 0;
  field_cols(k, first, last);
  std::string t;
  if (static_cast<int>(card.size()) >= first)
    t = std::string(card.substr(first - 1, last - first + 1));
  t.resize(last - first + 1, ' ');
  return t;
}

int write_card(kor::Units& units, int unit, std::string_view fmt, std::string_view card,
               int from, int to) {
  // The parts are views of an 80-column copy on the stack: nothing is allocated.
  char col[80];
  const size_t n = std::min<size_t>(80, card.size());
  std::copy_n(card.data(), n, col);
  std::fill(col + n, col + 80, ' ');
  const std::string_view c(col, 80);
  const kor::Item part[11] = {c.substr(0, 2),  c.substr(2, 6),  c.substr(8, 8),  c.substr(16, 8),
                              c.substr(24, 8), c.substr(32, 8), c.substr(40, 8), c.substr(48, 8),
                              c.substr(56, 8), c.substr(64, 8), c.substr(72, 8)};
  from = std::clamp(from, 0, 11);
  to = std::clamp(to, from - 1, 10);
  return units.write(unit, fmt, std::span<const kor::Item>(part + from, to - from + 1));
}

bool card_blank(std::string_view card, int k) {
  return card_text(card, k).find_first_not_of(' ') == std::string::npos;
}

float CARDF(KorwState& st, std::string_view card, int k, int32_t recno) {
  // Called for every field of every card: the formats are looked up once, and the field is
  // read where it lies in the card (a card cut short reads as blanks).
  static const kor::Format& f6 = kor::format_of("(F6.0)");
  static const kor::Format& f8 = kor::format_of("(F8.0)");
  int first = 0, last = 0;
  field_cols(k, first, last);
  const std::string_view t = static_cast<int>(card.size()) >= first
                                 ? card.substr(first - 1, last - first + 1)
                                 : std::string_view();
  float v = 0.0f;
  if (static_cast<int>(t.size()) == last - first + 1 && kor::read_plain_real(t, 0, v)) return v;
  kor::Target tg(v);
  const int rc = (k <= 1 ? f6 : f8).read(t, std::span<const kor::Target>(&tg, 1));
  if (rc > 0) CARDER(st, card, k, recno);
  return rc == 0 ? v : 0.0f;
}

namespace {

// The ten fields in one pass over the card; a field that is not a number is named by the
// columns the read stopped at. Returns the read's status (0 when every field was read).
int decode(KorwState& st, std::string_view text, int32_t recno, CardFields& F) {
  if (plain_fields(text, F)) return 0;
  static const kor::Format& fields = kor::format_of("(2X,F6.0,9F8.0)");
  const kor::Target tg[10] = {F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8], F[9]};
  kor::ReadError err;
  const int rc = fields.read(text, tg, &err);
  if (rc > 0) {
    const int k = err.first_col <= 8 ? 1 : (err.first_col + 7) / 8;
    CARDER(st, text, k, recno);
  }
  return rc;
}

// The next TAPE91 image is counted: its place on the unit and its deck record number.
void count91(KorwState& st, int32_t& pos91, int32_t& recno) {
  auto& cd = st.cardim;
  const int32_t i = cd.IREC91++;
  pos91 = i;
  recno = i >= 0 && i < static_cast<int32_t>(cd.NREC91.size()) ? cd.NREC91[i] : 0;
}

// The kept image of the next TAPE91 record, null past the last one.
const CARDIM::Img91* next_kept(const KorwState& st) {
  const auto& cd = st.cardim;
  const size_t at = static_cast<size_t>(std::max(cd.IREC91, 0));
  return at < cd.IMG91.size() ? &cd.IMG91[at] : nullptr;
}

// The fields of a TAPE91 card: for the kept image at its place, decoded the first time and
// taken as decoded after; any other text (no image kept there, or not that image) decoded.
void kept_fields(KorwState& st, int32_t pos91, std::string_view text, int32_t recno,
                 CardFields& F) {
  auto& imgs = st.cardim.IMG91;
  const size_t at = static_cast<size_t>(pos91);
  if (pos91 < 0 || at >= imgs.size() ||
      (imgs[at].text.data() != text.data() && imgs[at].view() != text)) {
    decode(st, text, recno, F);
    return;
  }
  auto& img = imgs[at];
  if (img.decoded) {
    F = img.F;
    return;
  }
  if (decode(st, text, recno, F) != 0) return;
  img.F = F;
  img.decoded = true;
}

}  // namespace

void CARDCN(KorwState& st, const CardImage& c, CardFields& F) {
  kept_fields(st, c.pos91, c.text, c.recno, F);
}

void CARDRD(KorwState& st, const CardImage& c, std::string& id, CardFields& F) {
  id = c.text.substr(0, 2);
  id.resize(2, ' ');
  CARDCN(st, c, F);
}

int RDCARD(KorwState& st, int unit, CardImage& c) {
  auto& cd = st.cardim;
  const bool t91 = unit == unit91(st);
  if (t91 && cd.HAVE91) {
    // The data set's images as written: the unit would give back the same records.
    const CARDIM::Img91* img = next_kept(st);
    if (img == nullptr) return kor::kIoEnd;
    c.text.assign(img->view());
  } else {
    // Read straight into the card's own buffer (its text is not kept on an end of file).
    const int rc = st.units.read_record(unit, c.text);
    if (rc != kor::kIoOk) return kor::kIoEnd;
    if (c.text.size() > 80) c.text.resize(80);
  }
  c.text.resize(80, ' ');
  if (t91) {
    count91(st, c.pos91, c.recno);
  } else {
    c.pos91 = -1;
    c.recno = ++st.inpctl.NRECIN;
  }
  return kor::kIoOk;
}

int RD91(KorwState& st, Card91& c) {
  const CARDIM::Img91* img = st.cardim.HAVE91 ? next_kept(st) : nullptr;
  if (img != nullptr) {
    c.text = img->view();
    c.kept = true;
    count91(st, c.pos91, c.recno);
    return kor::kIoOk;
  }
  // Not kept: read as any other card (padded or cut to 80).
  c.kept = false;
  const int rc = RDCARD(st, unit91(st), c.own);
  if (rc != kor::kIoOk) return rc;
  c.text = c.own.text;
  c.pos91 = c.own.pos91;
  c.recno = c.own.recno;
  return kor::kIoOk;
}

void FLD91(KorwState& st, const Card91& c, CardFields& F) {
  if (!c.kept) return CARDCN(st, c.own, F);
  kept_fields(st, c.pos91, c.text, c.recno, F);
}

void RWND91(KorwState& st) {
  st.units.rewind(unit91(st));
  st.cardim.IREC91 = 0;
}

void CARDER(KorwState& st, std::string_view card, int k, int32_t recno) {
  int first = 0, last = 0;
  field_cols(k, first, last);
  std::string rec(card);
  while (!rec.empty() && rec.back() == ' ') rec.pop_back();
  // After an FR record the records are counted in the fixed-field copy of the deck.
  const char* deck = st.jobctl.INUNIT == st.unitbl.IT10 ? " OF THE CONVERTED DECK ON TAPE10"
                                                         : " OF THE INPUT DECK";
  std::string what = recno > 0 ? "RECORD " + std::to_string(recno) + deck : std::string("RECORD");
  const std::string line = " *** " + what + ", FIELD " + std::to_string(k) + " (COLUMNS " +
                           std::to_string(first) + "-" + std::to_string(last) +
                           ") IS NOT A NUMBER: \"" + card_text(card, k) + "\"";
  const int prt = st.unitbl.IPRT;
  st.units.write_record(prt, "");
  st.units.write_record(prt, line);
  st.units.write_record(prt, " " + rec);
  st.units.flush(prt);
  throw kor::ProgramStop{1, line.substr(1) + "\n " + rec + "\nProgram aborted"};
}

}  // namespace korw
