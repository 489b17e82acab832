// The checker's main program: binding the files, the ED options, pass 1 (banner and
// listing of the deck, the copy that pass 2 reads) and pass 2.
#include "checker/chkmain.h"

#include <array>
#include <string>

#include "checker/messages.h"
#include "checker/vetta.h"
#include "lib/attach.h"
#include "lib/strings.h"

namespace vetta {

void CHKBNR(Vetta& v) {
  std::string date7, time8;
  kor::DATIME(date7, time8);
  date7.resize(7, ' ');
  time8.resize(8, ' ');
  const int u = kReportUnit;
  put(v, u, "('1***************************************')");
  put(v, u, "(' *',37X,'*')");
  put(v, u, "(' *',14X,'V E T T A',14X,'*')");
  put(v, u, "(' *',37X,'*')");
  put(v, u, "(' *',10X,'KOR-W DATA CHECKER',9X,'*')");
  put(v, u, "(' *',12X,'September 1990',11X,'*')");
  put(v, u, "(' *',37X,'*')");
  put(v, u, "(' *',9X,'FOR THE IBM PC/XT/AT',8X,'*')");
  put(v, u, "(' *',37X,'*')");
  put(v, u, "(' *  RUN DATE ',A,1X,' TIME ',A,4X,'*')", {date7, time8});
  put(v, u, "(' ***************************************')");
  for (int i = 0; i < 7; ++i) put(v, u, "(' ')");
}

namespace {

bool is_comment(const CARDBF& c) { return c.ID == "  " || c.ID == "* "; }

void copy_card(Vetta& v) {
  if (!is_comment(v.card)) v.units.write(kCopyUnit, "(A2,A78)", {v.card.ID, v.card.TEXT});
}

bool opens_block(const std::string& id) {
  static constexpr std::string_view kIds = "SFACC T1JSJ2J3J4J5J6NCQTNH";
  return INLIST(kIds, 13, id);
}

}  // namespace

void pass1(Vetta& v) {
  const bool list = v.opt.LISTNG;
  if (list) {
    CHKBNR(v);
    echo(v);
  }
  copy_card(v);
  v.ord.SPACE = true;
  while (RDCARD(v)) {
    if (v.card.ID == "X1") {
      std::array<float, 10> F{};
      // An unreadable X1 is reported in pass 2; the listing stays clean.
      if (read_fields(v.card.TEXT, F)) v.opt.XLASTX1 = F[0];
    }
    copy_card(v);
    if (list) {
      if (v.ord.SPACE && opens_block(v.card.ID)) {
        put(v, kReportUnit, "(' ')");
        v.ord.SPACE = false;
      }
      echo(v);
    }
    if (v.card.ID == "SF" || v.card.ID == "T1" || v.card.ID == "X1" || v.card.ID == "EJ")
      v.ord.SPACE = true;
  }
  v.units.endfile(kCopyUnit);
  v.units.rewind(kCopyUnit);
  v.card.IUNIT = kCopyUnit;
  if (list) {
    put(v, kReportUnit, "('1SUMMARY OF ERRORS')");
    put(v, kReportUnit, "('0')");
  }
}

void CLSALL(Vetta& v) {
  for (int u : {kCopyUnit, kBufferUnit, kDeckUnit, kReportUnit, kFreeUnit}) v.units.close(u);
}

void run_checker(Vetta& v) {
  v.card.IUNIT = kDeckUnit;
  auto unexpected_end = [&] { say(v, J(), "ORD.UNEXPECTED_EOF"); };
  if (!RDCARD(v)) return unexpected_end();
  if (v.card.ID == "FR") {
    FRECNV(v, v.card.IUNIT);
    if (!RDCARD(v)) return unexpected_end();
  }
  if (v.card.ID == "ED") EDCHK(v.card.TEXT, v.opt.LISTNG, v.opt.ECHOFM, v.opt.ELTEST);
  // With the listing off the deck is still copied (silently): pass 2 then reads the copy,
  // so the deck may come from a pipe, and the last X1 number is known before the checks.
  pass1(v);
  if (!RDCARD(v)) return unexpected_end();
  pass2(v);
}

void CHKMAIN(kor::AttachState& att, Vetta& v) {
  // The deck copy and the pre-X1 buffer are scratch files: anonymous, removed at the end.
  struct Binding {
    int unit;
    const char* keyword;
    const char* deflt;
    const char* options;
  };
  static constexpr Binding kBindings[] = {
      {kCopyUnit, "TAPE1", "SCRATCH1", "S=S"},
      {kBufferUnit, "TAPE2", "SCRATCH2", "S=S"},
      {kDeckUnit, "INPUT", "STDIN", "P=Y,S=O"},
      {kReportUnit, "OUTPUT", "STDOUT", "P=Y"},
      {kFreeUnit, "TAPE10", "TAPE10", " "},
  };
  kor::ATTPGM(att, " Program VETTA:  September 1990");
  int istat = 0;  // one status passed on from binding to binding
  for (const Binding& b : kBindings) {
    std::string fname(18, ' ');
    kor::ATTACH(att, b.unit, b.keyword, b.deflt, b.options, fname, istat);
    if (istat > 0) throw kor::ProgramStop{1, "Program aborted"};
  }
  kor::ATTEND(att);
  for (const Binding& b : kBindings) {
    if (!v.units.is_open(b.unit)) {
      att.console.write_line(std::string(" UNIT NOT OPEN FOR KEYWORD ") + b.keyword);
      throw kor::ProgramStop{1, "Program aborted"};
    }
  }
  v.units.rewind(kCopyUnit);
  v.units.rewind(kFreeUnit);
  run_checker(v);
  CLSALL(v);
}

}  // namespace vetta
