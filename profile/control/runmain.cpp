// Main program of the profile program: unit binding, banner, job loop, end-of-run products,
// closing; and the small services shared across the program.
#include "profile/control/runmain.h"

#include <array>
#include <utility>
#include <vector>
#include <string>

#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/strings.h"
#include "lib/units.h"
#include "profile/control/kwmain.h"
#include "profile/reports/fldhaz.h"
#include "profile/reports/fwysum.h"
#include "profile/reports/pagehd.h"
#include "profile/reports/punsto.h"
#include "profile/reports/sumpo.h"
#include "profile/reports/vltlst.h"

namespace korw {

namespace {

constexpr const char* kVersion = "   4.6.2";
constexpr const char* kVersionDate = "May 1991";

// The five inner lines of the banner's right box, 37 columns each.
constexpr std::array<const char*, 5> kRightBox = {
    "                                     ",
    "   STEADY GRADUALLY VARIED FLOW      ",
    "   WATER SURFACE PROFILE PROGRAM     ",
    "   RIVER HYDRAULICS SERIES           ",
    "                                     "};

// The program name KORW in block letters, seven rows of 46 columns.
constexpr std::array<const char*, 7> kBlockName = {
    "XX     XX    XXXXXXXX   XXXXXXXXX   XX      XX",
    "XX    XX    XX      XX  XX      XX  XX      XX",
    "XX   XX     XX      XX  XX      XX  XX      XX",
    "XXXXXX      XX      XX  XXXXXXXXX   XX  XX  XX",
    "XX   XX     XX      XX  XX   XX     XX  XX  XX",
    "XX    XX    XX      XX  XX    XX    XX XXXX XX",
    "XX     XX    XXXXXXXX   XX     XX    XXX  XXX "};

std::string padded(std::string text, size_t n) {
  text.resize(n, ' ');
  return text;
}

// One binding of the unit table: unit, keyword, default name, options, name-field length.
struct Binding {
  int32_t UNITS::*unit;  // the word of UNITS that holds the unit number (nullptr: none)
  const char* keyword;
  const char* deflt;
  const char* options;
  int field;
};

}  // namespace

void BANNER(KorwState& s) {
  const int32_t p = s.unitbl.IPRT;
  std::string date, time;
  kor::DATIME(date, time);
  const std::string stars44(44, '*');
  const std::string stars39(39, '*');
  auto right = [](int k) { return std::string("*") + kRightBox[k] + "*"; };
  const std::string version = s.versn.VERS;
  const std::string vdate = s.versn.VDATE;

  s.units.writev(p, "('1',A44,49X,A39)", stars44, stars39);
  s.units.writev(p, "(' *  KOR-W WATER SURFACE PROFILES            *',49X,A39)", right(0));
  s.units.writev(p, "(' *',42X,'*',49X,A39)", right(1));
  s.units.writev(p, "(' *  Version',A8,';  ',A15,7X,'*',49X,A39)", version, vdate, right(2));
  s.units.writev(p, "(' *',42X,'*',49X,A39)", right(3));
  s.units.writev(p, "(' *  RUN DATE ',3X,A7,3X,' TIME ',2X,A8,2X,'*',49X,A39)", date, time,
                 right(4));
  s.units.writev(p, "(1X,A44,49X,A39,7(/))", stars44, stars39);
  for (const char* row : kBlockName) s.units.writev(p, "(43X,A46)", std::string(row));
}

void RUNHDR(KorwState& s, int32_t unit) {
  std::string date, time;
  kor::DATIME(date, time);
  const std::string stars(37, '*');
  if (unit != s.unitbl.IPRT) s.units.writev(unit, "('1')");
  s.units.writev(unit, "(/)");
  s.units.writev(unit, "(85X,'THIS RUN EXECUTED ',A7,4X,A8)", date, time);
  s.units.writev(unit, "(1X,A)", stars);  // list-directed text: a blank, then the text
  s.units.writev(unit, "('  KOR-W WATER SURFACE PROFILES  ',/)");
  s.units.writev(unit, "('  Version',A8,';  ',A15)", s.versn.VERS, s.versn.VDATE);
  s.units.writev(unit, "(1X,A)", stars);
  s.units.writev(unit, "(/)");
}

void CPYLST(KorwState& s, std::string& buf, int32_t unit) {
  if (s.unitbl.LSTDON >= 1) return;
  s.unitbl.LSTDON = 1;
  if (s.unitbl.IARCH > 0) return;  // an archival run keeps its deferred listing
  PAGEHD(s, 0, kPageNext, 0, 0, 0, s.unitbl.IPRT);
  s.units.endfile(unit);
  s.units.rewind(unit);
  buf.assign(132, ' ');
  const kor::Targets t{kor::Target(buf)};  // every record is read into the same buffer
  for (;;) {
    if (s.units.read(unit, "(A132)", t.view()) != kor::kIoOk) break;
    s.units.writev(s.unitbl.IPRT, "(A132)", buf);
  }
  s.units.rewind(unit);
  s.units.endfile(unit);
  s.units.rewind(unit);
}

void CLOSAL(KorwState& s) {
  const UNITS& u = s.unitbl;
  for (int32_t unit : {u.INPUNT, u.IPRT, u.IRTUNT, u.IT10, u.IT16, u.IVLTU, u.IT95, u.IT96,
                       u.IT90, u.IT91, u.IT92, u.IT93, u.IT94}) {
    if (s.units.is_open(unit)) s.units.close(unit);
  }
}

void EOFERR(KorwState& s, std::string_view name) {
  s.units.writev(s.unitbl.IPRT, "(/,/,4X,'UNEXPECTED END OF FILE IN SUBROUTINE',2X,A6)",
                 std::string(name));
  s.units.flush(s.unitbl.IPRT);
  throw kor::ProgramStop{
      1, " UNEXPECTED END OF FILE IN SUBROUTINE  " + std::string(name) + "\nProgram aborted"};
}

void VLTSTUB(KorwState&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
             int32_t) {}

namespace {

// Binds the thirteen units in their order; stops the program after a "?" listing, on an
// unclaimed keyword and on a unit that could not be opened.
void bind_units(KorwState& s, int argc, char** argv) {
  const Binding table[] = {
      {&UNITS::INPUNT, "INPUT", "STDIN", "P=Y,S=O", 18},
      {&UNITS::IPRT, "OUTPUT", "STDOUT", "P=Y", 18},
      {&UNITS::IRTUNT, "TAPE7", "TAPE7", " ", 18},
      {&UNITS::IT10, "TAPE10", "TAPE10", " ", 18},
      {&UNITS::IT16, "TAPE16", "TAPE16", " ", 18},
      {&UNITS::IT90, "TAPE90", "SCRATCH0", "S=S", 18},
      {&UNITS::IT91, "TAPE91", "SCRATCH1", "S=S", 18},
      {&UNITS::IT92, "TAPE92", "SCRATCH2", "S=S", 18},
      {&UNITS::IT93, "TAPE93", "SCRATCH3", "S=S", 18},
      {&UNITS::IT94, "TAPE94", "SCRATCH4", "S=S", 18},
      {&UNITS::IT95, "TAPE95", "TAPE95", "F=U,P=Y", 18},
      {&UNITS::IT96, "TAPE96", "TAPE96", " ", 18},
      {nullptr, "VLTFILE", "TAPE71", "NOP", 20},
  };
  if (!s.console) s.console = std::make_unique<kor::StdConsole>();
  s.attach = std::make_unique<kor::AttachState>(s.units, *s.console,
                                                kor::command_tail(argc, argv));
  kor::AttachState& att = *s.attach;

  const std::string title =
      std::string(" Program KORW:  Version ") + s.versn.VERS + ";  " + s.versn.VDATE;
  kor::ATTPGM(att, title);

  int istat = 0;  // one status shared by all bindings
  for (const Binding& b : table) {
    const int32_t unit = b.unit ? s.unitbl.*b.unit : 0;
    std::string fname(static_cast<size_t>(b.field), ' ');
    kor::ATTACH(att, unit, b.keyword, b.deflt, b.options, fname, istat);
    // Never go on with a unit that did not open.
    if (istat > 0) throw kor::ProgramStop{1, "Program aborted"};
    if (!b.unit) s.vltpth.VLTNAM = fname;
  }
  kor::ATTEND(att);

  for (const Binding& b : table) {
    if (b.unit && !s.units.is_open(s.unitbl.*b.unit)) {
      s.console->write_line(std::string(" UNIT NOT OPEN FOR KEYWORD ") + b.keyword);
      throw kor::ProgramStop{1, "Program aborted"};
    }
  }
}

}  // namespace

void ENDRUN(KorwState& s) {
  UNITS& u = s.unitbl;
  s.units.rewind(u.IT90);
  if (s.vltpth.IVLTSW > 0) VLTSTUB(s, 4, 0, 0, 0, 0, 0, 0, 0);
  PUNSTO(s);
  SUMPO(s);
  if (s.vltpth.IVLTSW >= 1) {
    VLTSTUB(s, 3, 0, 0, 0, 0, 0, 0, 0);
    VLTLST(s, u.IT90, u.IPRT);
  }
  s.vltpth.IVLTSW = 0;
  if (u.IFWYRP >= 4) {
    u.IFWYRP -= 4;
    FWYSUM(s);
  }
  if (u.IFWYRP > 0) FLDHAZ(s);
  if (u.IARCH > 0) {
    std::array<int32_t, 130> six;
    six.fill(6);
    kor::Items it;
    it.add(std::span<const int32_t>(six));
    s.units.write(u.IARCH, "(130I1)", it);
    s.units.endfile(u.IARCH);
    s.units.rewind(u.IARCH);
    u.IARCH = 0;
  }
  std::string buf(132, ' ');
  CPYLST(s, buf, u.IT92);
  CLOSAL(s);
  s.units.write_record(kor::kConsole, "");
  throw kor::ProgramStop{s.jobs_dumped > 0 ? 2 : 0, "Normal program termination"};
}

void RUNMAIN(KorwState& s, int argc, char** argv) {
  s.versn.VERS = padded(kVersion, 8);
  s.versn.VDATE = padded(kVersionDate, 15);

  bind_units(s, argc, argv);
  // From here on the console is written through its unit alone.
  s.units.console_in_background();

  BANNER(s);
  s.units.endfile(s.unitbl.IT92);
  s.units.rewind(s.unitbl.IT92);
  // The results file holds this run's profiles only: what an earlier run left is cut off.
  s.units.endfile(s.unitbl.IT95);
  s.units.rewind(s.unitbl.IT95);
  PAGEHD(s, 0, kPageInit, 0, 0, 0, s.unitbl.IPRT);

  KWMAIN(s);
  if (s.jobs_run == 0) {
    // Nothing to summarise: the end-of-run reports would read an empty results file.
    s.units.write_record(s.unitbl.IPRT, " NO JOB IN THE INPUT DECK");
    throw kor::ProgramStop{1, " NO JOB IN THE INPUT DECK\nProgram aborted"};
  }

  ENDRUN(s);
}

}  // namespace korw

