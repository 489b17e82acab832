// The message catalogue of the checker and the routine that writes a finding.
#include "checker/messages.h"

#include <map>
#include <stdexcept>

#include "checker/vetta.h"

namespace vetta {

namespace {

// Every message of the checker, by the record or stage that raises it. Texts start at the
// severity word; values print where their edit descriptors stand.
constexpr Message kCatalogue[] = {
    // --- deck and record order ---
    {"ORD.UNRECOGNIZED", Sev::Error, "'UNRECOGNIZED RECORD'"},
    {"ORD.UNEXPECTED_EOF", Sev::Error, "'UNEXPECTED END-OF-FILE'"},
    {"ORD.EOF_EXPECTED", Sev::Error, "'END-OF-FILE EXPECTED'"},
    {"ORD.READ_FORMAT", Sev::Error, "'READ FORMAT ERROR'"},
    {"ED.ONLY_ONE", Sev::Error,
     "'ED RECORD - ONLY ONE MAY BE USED PER FILE -',' MUST BE FIRST RECORD IN FILE'"},
    // --- split-flow block ---
    {"SF.ONLY_ONE", Sev::Error, "'ONLY ONE SF RECORD ALLOWED PER JOB'"},
    {"SF.MAX_SETS", Sev::Error, "'NOT MORE THAN 100 SPLIT FLOW SETS MAY BE ENTERED'"},
    {"SF.EE_EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - EE RECORD EXPECTED'"},
    {"JC.NO_SF", Sev::Error, "'SF RECORD MUST PRECEED JC RECORD'"},
    {"JC.AFTER_EE", Sev::Error, "'JC RECORD MUST PRECEED EE RECORD'"},
    {"JP.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - JP RECORD EXPECTED'"},
    {"JP.NO_JC", Sev::Error, "'JP RECORD MUST FOLLOW JC RECORD'"},
    {"TW.NO_SF", Sev::Error, "'SF RECORD MUST PRECEED TW RECORD'"},
    {"TW.AFTER_EE", Sev::Error, "'TW RECORD MUST PRECEED EE RECORD'"},
    {"WS.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - WS RECORD EXPECTED'"},
    {"WS.NO_TW", Sev::Error, "'TW RECORD MUST PRECEED WS RECORD'"},
    {"WC.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - WC RECORD EXPECTED'"},
    {"WC.NO_WS", Sev::Error, "'WS RECORD MUST PRECEED WC RECORD'"},
    {"TN.NO_SF", Sev::Error, "'SF RECORD MUST PRECEED TN RECORD'"},
    {"TN.AFTER_EE", Sev::Error, "'TN RECORD MUST PRECEED EE RECORD'"},
    {"NS.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - NS RECORD EXPECTED'"},
    {"NS.NO_TN", Sev::Error, "'TN RECORD MUST PRECEED NS RECORD'"},
    {"NG.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - NG RECORD EXPECTED'"},
    {"NG.NO_NS", Sev::Error, "'NS RECORD MUST PRECEED NG RECORD'"},
    {"TC.NO_SF", Sev::Error, "'SF RECORD MUST PRECEED TC RECORD'"},
    {"TC.AFTER_EE", Sev::Error, "'TC RECORD MUST PRECEED EE RECORD'"},
    {"CS.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - CS RECORD EXPECTED'"},
    {"CS.NO_TC", Sev::Error, "'TC RECORD MUST PRECEED CS RECORD'"},
    {"CR.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - CR RECORD EXPECTED'"},
    {"CR.NO_CS", Sev::Error, "'CS RECORD MUST PRECEED CR RECORD'"},
    {"EE.NO_SF", Sev::Error, "'SF RECORD MUST PRECEED EE RECORD'"},
    {"EE.NO_SETS", Sev::Error, "'EE RECORD -',' NO SPLIT FLOW SPECIFICATIONS READ'"},
    // --- leading records, titles, job records ---
    {"AC.ONE_SET", Sev::Error,
     "'AC RECORD -',' ONLY ONE SET MAY BE USED PER FILE',/,"
     "11X,'MUST PRECEED ALL OTHER RECORDS SAVE ED RECORD'"},
    {"AC.BEFORE_C", Sev::Error, "'AC RECORD - MUST PRECEED C RECORDS'"},
    {"T.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - TITLE RECORD EXPECTED'"},
    {"T3.EXPECTED", Sev::Note, "'T3 RECORD EXPECTED'"},
    {"J1.EXPECTED", Sev::Error, "'J1 RECORD EXPECTED FOLLOWING TITLE RECORD'"},
    {"JR.EXPECTED", Sev::Error,
     "'RECORD OUT OF ORDER -',' JR RECORD EXPECTED SINCE STRT = ',F10.3"},
    {"JR.NOT_NEEDED", Sev::Error, "'J1 RECORD - STRT =',F10.2,'BUT JR RECORD READ'"},
    {"J6.IHLEQ", Sev::Error, "'J6 RECORD - IHLEQ =',I5,' UNDEFINED VALUE'"},
    {"J6.ICOPY", Sev::Error, "'J6 RECORD - ICOPY =',I5,' UNDEFINED VALUE'"},
    // --- section order ---
    {"X1.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - X1 RECORD EXPECTED'"},
    {"J2.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - J2 RECORD EXPECTED'"},
    {"EJ.EXPECTED", Sev::Error, "'RECORD OUT OF ORDER - EJ RECORD EXPECTED'"},
    {"EJ.FIRST_PROFILE", Sev::Error, "'EJ RECORD -',' SHOULD ONLY BE USED WITH FIRST PROFILE'"},
};

// Every message of the checker by key: the frame's own table and the tables the record
// checkers register from their files, so that one lookup and one renderer serve them all.
std::map<std::string_view, const Message*>& index() {
  static std::map<std::string_view, const Message*> idx = [] {
    std::map<std::string_view, const Message*> m;
    for (const Message& e : kCatalogue) m.emplace(e.key, &e);
    return m;
  }();
  return idx;
}

// The format of a finding: line-form prefix, severity frame, text.
std::string format_for(const Message& m, Line form) {
  std::string f = "(";
  switch (form.kind) {
    case Line::J: break;
    case Line::S: f += "1X,F10.3,"; break;
    case Line::B: f += "'**',9X,"; break;
  }
  std::string_view frame = severity_frame(m.sev);
  if (!frame.empty()) {
    f += "'";
    f += frame;
    f += "',";
  }
  f += m.text;
  f += ")";
  return f;
}

}  // namespace

std::string_view severity_frame(Sev sev) {
  switch (sev) {
    case Sev::Error: return " - ERROR - ";
    case Sev::Note: return " - NOTE - ";
    case Sev::Warning: return " - WARNING - ";
    case Sev::Caution: return " - CAUTION - ";
    case Sev::None: return "";
  }
  return "";
}

std::span<const Message> catalogue() { return kCatalogue; }

RegisterMessages::RegisterMessages(std::span<const Message> msgs) {
  for (const Message& m : msgs) index()[m.key] = &m;
}

const Message* find_message(std::string_view key) {
  auto it = index().find(key);
  return it == index().end() ? nullptr : it->second;
}

std::vector<std::string> render(const Message& m, Line form, const kor::Items& values) {
  kor::Items items;
  if (form.kind == Line::S) items.add(kor::Item(form.number));
  for (const kor::Item& it : values.view()) items.add(it);
  return kor::fwrite(format_for(m, form), items);
}

std::vector<std::string> render(std::string_view key, Line form, const kor::Items& values) {
  const Message* m = find_message(key);
  if (m == nullptr) {
    // A key missing from the catalogue is a fault of the program, not of the deck: say so
    // plainly in the report instead of stopping the check.
    return {" - ERROR - CHECKER MESSAGE " + std::string(key) + " MISSING FROM CATALOGUE"};
  }
  return render(*m, form, values);
}

namespace {

void write_finding(Vetta& v, Line form, std::string_view key, const kor::Items& values,
                   bool with_echo) {
  const int unit = form.kind == Line::B ? kBufferUnit : kReportUnit;
  if (with_echo) echo(v, unit);
  const std::vector<std::string> lines = render(key, form, values);
  // Texts with a frame of their own may be errors too: the frame word decides.
  if (!lines.empty() && lines[0].find("- ERROR ") != std::string::npos) ++v.errors;
  for (const std::string& line : lines) put(v, unit, "(A)", {line});
  put(v, unit, "(' ')");
}

}  // namespace

void say(Vetta& v, Line form, std::string_view key, const kor::Items& values) {
  write_finding(v, form, key, values, false);
}

void say_echo(Vetta& v, Line form, std::string_view key, const kor::Items& values) {
  write_finding(v, form, key, values, true);
}

}  // namespace vetta
