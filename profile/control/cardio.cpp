#include "profile/control/cardio.h"

#include <algorithm>
#include <string>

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

CardTexts::CardTexts(std::string_view card) {
  const std::string c = card80(card);
  t[0] = c.substr(0, 2);
  for (int k = 1; k <= 10; ++k) t[k] = card_text(c, k);
}

kor::Items CardTexts::items(int from, int to) const {
  kor::Items it;
  for (int k = from; k <= to && k <= 10; ++k) it.add(kor::Item(std::string_view(t[k])));
  return it;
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
  kor::Target tg(v);
  const int rc = (k <= 1 ? f6 : f8).read(t, std::span<const kor::Target>(&tg, 1));
  if (rc > 0) CARDER(st, card, k, recno);
  return rc == 0 ? v : 0.0f;
}

void CARDCN(KorwState& st, const CardImage& c, CardFields& F) {
  // The ten fields in one pass over the card; a field that is not a number is named by
  // the columns the read stopped at.
  static const kor::Format& fields = kor::format_of("(2X,F6.0,9F8.0)");
  auto& cd = st.cardim;
  const size_t at = static_cast<size_t>(c.pos91);
  const bool kept = c.pos91 >= 0 && at < cd.TXT91.size();
  if (kept && cd.TXT91[at] == c.text) {
    F = cd.VAL91[at];
    return;
  }
  const kor::Target tg[10] = {F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8], F[9]};
  kor::ReadError err;
  const int rc = fields.read(std::string_view(c.text), tg, &err);
  if (rc > 0) {
    const int k = err.first_col <= 8 ? 1 : (err.first_col + 7) / 8;
    CARDER(st, c.text, k, c.recno);
  }
  if (rc != 0 || c.pos91 < 0) return;
  if (!kept) {
    cd.TXT91.resize(at + 1);
    cd.VAL91.resize(at + 1);
  }
  cd.TXT91[at] = c.text;
  cd.VAL91[at] = F;
}

void CARDRD(KorwState& st, const CardImage& c, std::string& id, CardFields& F) {
  id = c.text.substr(0, 2);
  id.resize(2, ' ');
  CARDCN(st, c, F);
}

int RDCARD(KorwState& st, int unit, CardImage& c) {
  thread_local std::string rec;  // one buffer for every card read
  auto& cd = st.cardim;
  if (unit == unit91(st) && cd.HAVE91) {
    // The data set's images as written: the unit would give back the same records.
    const size_t at = static_cast<size_t>(std::max(cd.IREC91, 0));
    if (at >= cd.IMG91.size()) return kor::kIoEnd;
    c.text.assign(cd.IMG91[at], 0, std::min<size_t>(80, cd.IMG91[at].size()));
  } else {
    const int rc = st.units.read_record(unit, rec);
    if (rc != kor::kIoOk) return kor::kIoEnd;
    c.text.assign(rec, 0, std::min<size_t>(80, rec.size()));
  }
  c.text.resize(80, ' ');
  if (unit == unit91(st)) {
    const int32_t i = st.cardim.IREC91++;
    c.pos91 = i;
    c.recno = i >= 0 && i < static_cast<int32_t>(st.cardim.NREC91.size()) ? st.cardim.NREC91[i] : 0;
  } else {
    c.pos91 = -1;
    c.recno = ++st.inpctl.NRECIN;
  }
  return kor::kIoOk;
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
