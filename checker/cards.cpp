// Card services of the checker: reading cards and fields, the ED options, the echo and the
// pre-X1 buffer.
#include <cmath>
#include <string>

#include "checker/checks.h"
#include "checker/messages.h"
#include "checker/vetta.h"
#include "lib/format.h"

namespace vetta {

Vetta::Vetta(kor::Units& u) : units(u), checks(&CheckTable::program()) {}

bool RDCARD(Vetta& v) {
  std::string rec;
  const int st = v.units.read_record(v.card.IUNIT, rec);
  if (st != kor::kIoOk) {
    // End of the deck; a unit that cannot be read any further ends it the same way.
    v.card.ATEOF = true;
    return false;
  }
  v.card.ATEOF = false;
  ++v.card.NREAD;
  if (rec.size() < 80) rec.resize(80, ' ');
  v.card.ID = rec.substr(0, 2);
  v.card.TEXT = rec.substr(2, 78);
  return true;
}

void next_card(Vetta& v) {
  for (;;) {
    if (!RDCARD(v)) throw EndOfDeck{};
    // Comment and blank cards carry nothing to check.
    if (v.card.ID != "  " && v.card.ID != "* ") return;
  }
}

bool INLIST(std::string_view LIST, int N, std::string_view VALUE) {
  const size_t w = VALUE.size();
  if (w == 0) return false;
  for (int i = 0; i < N; ++i) {
    const size_t at = static_cast<size_t>(i) * w;
    if (at + w > LIST.size()) break;
    if (LIST.substr(at, w) == VALUE) return true;
  }
  return false;
}

int32_t INTF(float x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0f) return 2147483647;
  if (x <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int32_t>(x);
}

int32_t NINTF(float x) {
  if (std::isnan(x)) return 0;
  return INTF(x < 0.0f ? x - 0.5f : x + 0.5f);
}

bool read_fields(std::string_view TEXT, std::array<float, 10>& F) {
  F.fill(0.0f);
  kor::Targets t;
  for (float& f : F) t.add(kor::Target(f));
  const std::string rec(TEXT);
  if (kor::fread("(F6.0,9F8.0)", rec, t.view()) != 0) {
    F.fill(0.0f);
    return false;
  }
  for (float f : F) {
    if (!std::isfinite(f)) {  // an exponent beyond single precision
      F.fill(0.0f);
      return false;
    }
  }
  return true;
}

bool read_field1(std::string_view TEXT, float& V) {
  V = 0.0f;
  const std::string rec(TEXT);
  kor::Target t[] = {kor::Target(V)};
  if (kor::fread("(F6.0)", rec, t) != 0 || !std::isfinite(V)) {
    V = 0.0f;
    return false;
  }
  return true;
}

namespace {

void read_format_error(Vetta& v, const CARDBF& c, bool buffered) {
  const int unit = buffered ? kBufferUnit : kReportUnit;
  put(v, unit, "(1X,A2,A78)", {c.ID, c.TEXT});
  for (const std::string& line : render("ORD.READ_FORMAT", buffered ? B() : J()))
    put(v, unit, "(A)", {line});
  put(v, unit, "(' ')");
}

}  // namespace

void RDFLD(Vetta& v, const CARDBF& c, std::array<float, 10>& F, bool& ERR, bool buffered) {
  ERR = !read_fields(c.TEXT, F);
  if (ERR) read_format_error(v, c, buffered);
}

void RDFLDC(Vetta& v, const CARDBF& c, float& V, bool& ERR, bool buffered) {
  ERR = !read_field1(c.TEXT, V);
  if (ERR) read_format_error(v, c, buffered);
}

void EDCHK(std::string_view TEXT, bool& LISTING, bool& ECHOFMT, float& ELEV) {
  std::string text(TEXT);
  if (text.size() < 78) text.resize(78, ' ');
  float f3 = 0.0f;
  kor::Target t[] = {kor::Target(f3)};
  if (kor::fread("(14X,F8.0)", text, t) != 0 || !std::isfinite(f3)) return;
  if (text.substr(4, 2) == "NO") LISTING = false;   // card columns 7-8
  if (text.substr(12, 2) == "NO") ECHOFMT = false;  // card columns 15-16
  if (f3 > 0.0f) ELEV = f3;
}

void put(Vetta& v, int unit, std::string_view fmt, const kor::Items& items) {
  v.units.write(unit, fmt, items);
  if (unit == kBufferUnit) ++v.ord.NBUF;
}

void echo(Vetta& v, int unit) {
  put(v, unit, v.opt.ECHOFM ? "(1X,A2,A78)" : "(A2,A78)", {v.card.ID, v.card.TEXT});
}

namespace {

// Reads the buffer back from its start and empties it; each buffered finding line is
// handed to `finding`, every other line (echoes, continuations, empty lines) is written
// unchanged.
template <class F>
void drain_buffer(Vetta& v, F finding) {
  if (v.ord.NBUF == 0) return;
  v.units.endfile(kBufferUnit);
  v.units.rewind(kBufferUnit);
  std::string line;
  while (v.units.read_record(kBufferUnit, line) == kor::kIoOk) {
    if (line.size() >= 2 && line[0] == '*' && line[1] == '*') {
      finding(line);
    } else {
      v.units.write(kReportUnit, "(A)", {line});
    }
  }
  v.units.rewind(kBufferUnit);
  v.ord.NBUF = 0;
}

}  // namespace

void REPLAY(Vetta& v, float SECNO) {
  drain_buffer(v, [&](const std::string& line) {
    // The section number takes the place of "**" and the blanks; the rest of the line is
    // written whole from column 13 on.
    const std::string rest = line.size() > 12 ? line.substr(12) : std::string();
    v.units.write(kReportUnit, "(1X,F10.3,1X,A)", {SECNO, rest});
  });
}

void flush_buffer(Vetta& v) {
  drain_buffer(v, [&](const std::string& line) {
    v.units.write(kReportUnit, "(A)", {"  " + line.substr(2)});
  });
}

}  // namespace vetta
