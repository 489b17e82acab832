// Pass 2: the record-order machine. Its labels follow the canonical order of the deck's
// records; each label recognises its record, has the record's checker look at it and tests
// the next id. A record that stands where it may not is reported and the machine resumes
// at the label of the id actually found (resynchronisation), so one misplaced card does not
// hide the findings on the cards after it.
#include <array>
#include <string>
#include <string_view>

#include "checker/checks.h"
#include "checker/messages.h"
#include "checker/vetta.h"

namespace vetta {

namespace {

enum class L {
  ED, NEWJOB, SF, SFLOOP, SFDISPATCH, JC, JP, TW, WS, WC, TN, NS, NG, TC, CS, CR, EE,
  AC, C, TITLE, J1, JR, JS, J2, FPRESET, J3, J4, J5, J6, PREX1, X1,
  RC, CI, X2, X3, X4, X5, BT, GR, EJ, AFTER, ENDRUN, RESYNC, DONE
};

// The record-id table, in the order of the labels, with the label of each entry.
struct IdEntry {
  std::string_view id;
  L label;
};
constexpr IdEntry kRecordIds[55] = {
    {"ED", L::ED}, {"SF", L::SF}, {"JC", L::JC}, {"JP", L::JP}, {"TW", L::TW},
    {"WS", L::WS}, {"WC", L::WC}, {"TN", L::TN}, {"NS", L::NS}, {"NG", L::NG},
    {"TC", L::TC}, {"CS", L::CS}, {"CR", L::CR}, {"EE", L::EE}, {"AC", L::AC},
    {"C ", L::C},  {"T1", L::TITLE}, {"T2", L::TITLE}, {"T3", L::TITLE}, {"T4", L::TITLE},
    {"T5", L::TITLE}, {"T6", L::TITLE}, {"T7", L::TITLE}, {"T8", L::TITLE}, {"T9", L::TITLE},
    {"J1", L::J1}, {"JR", L::JR}, {"JS", L::JS}, {"J2", L::J2}, {"J3", L::J3},
    {"J4", L::J4}, {"J5", L::J5}, {"J6", L::J6}, {"NC", L::PREX1}, {"QT", L::PREX1},
    {"NH", L::PREX1}, {"KH", L::PREX1}, {"NV", L::PREX1}, {"ET", L::PREX1}, {"IC", L::PREX1},
    {"SB", L::PREX1}, {"SC", L::PREX1}, {"X1", L::X1}, {"RC", L::RC}, {"CI", L::CI},
    {"C1", L::CI}, {"X2", L::X2}, {"X3", L::X3}, {"X4", L::X4}, {"X5", L::X5},
    {"BT", L::BT}, {"GR", L::GR}, {"EJ", L::EJ}, {"ER", L::ENDRUN}, {"FR", L::ENDRUN}};

constexpr std::string_view kTitleIds = "T1T2T3T4T5T6T7T8T9";

// The records that may open a section before its X1, in the order they are tested.
constexpr std::string_view kPreX1Ids[] = {"NC", "QT", "NH", "KH", "NV", "ET", "IC", "SB", "SC"};

// The three kinds of split-flow set: opener, second and third record.
struct FlowSet {
  std::string_view open, second, third;
  bool SETBK::*open_seen;
  bool SETBK::*second_seen;
};
constexpr FlowSet kWeir{"TW", "WS", "WC", &SETBK::TW, &SETBK::WS};
constexpr FlowSet kNormal{"TN", "NS", "NG", &SETBK::TN, &SETBK::NS};
constexpr FlowSet kCulvert{"TC", "CS", "CR", &SETBK::TC, &SETBK::CS};

std::string key(std::string_view id, std::string_view what) {
  std::string k(id);
  k += '.';
  k += what;
  return k;
}

class Machine {
 public:
  explicit Machine(Vetta& v) : v_(v) {}

  void run() {
    L at = L::ED;
    while (at != L::DONE) at = step(at);
  }

 private:
  Vetta& v_;

  const std::string& id() const { return v_.card.ID; }
  bool is(std::string_view x) const { return v_.card.ID == x; }
  void check(std::string_view name) { v_.checks->run(name, v_); }
  void msg(std::string_view k, const kor::Items& items = {}) { say(v_, J(), k, items); }
  // An order error: the card, the message, then the card is taken at its own label.
  L order_error(std::string_view k, const kor::Items& items = {}) {
    say_echo(v_, J(), k, items);
    return L::RESYNC;
  }

  L resync() {
    for (;;) {
      for (const IdEntry& e : kRecordIds)
        if (e.id == id()) return e.label;
      if (is("ZW") && v_.file.J1CNT == 0) {
        // A data-storage request of the leading block: the profile program takes it.
        next_card(v_);
        continue;
      }
      say_echo(v_, J(), "ORD.UNRECOGNIZED");
      next_card(v_);
    }
  }

  void read_j1() {
    std::array<float, 10> F{};
    v_.j1 = J1VAL{};
    if (!read_fields(v_.card.TEXT, F)) return;
    v_.j1.ICHECK = INTF(F[0]);
    v_.j1.INQ = INTF(F[1]);
    v_.j1.NINV = INTF(F[2]);
    v_.j1.IDIR = INTF(F[3]);
    v_.j1.STRT = F[4];
    v_.j1.METRIC = INTF(F[5]);
    v_.j1.HVINS = F[6];
    v_.j1.Q = F[7];
    v_.j1.WSEL = F[8];
    v_.j1.FQ = F[9];
  }

  void read_j2() {
    std::array<float, 10> F{};
    v_.j2 = J2VAL{};
    if (!read_fields(v_.card.TEXT, F)) return;
    v_.j2.NPROF = INTF(F[0]);
    v_.j2.IPLOT = INTF(F[1]);
    v_.j2.PRFVS = F[2];
    v_.j2.XSECV = F[3];
    v_.j2.XSECH = F[4];
    v_.j2.FN = F[5];
    v_.j2.ALLDC = F[6];
    v_.j2.IBW = INTF(F[7]);
    v_.j2.CHNIM = F[8];
    v_.j2.ITRACE = INTF(F[9]);
  }

  // Opener of a weir, normal-depth or culvert set.
  L flow_open(const FlowSet& s) {
    if (!v_.job.SFSEEN) msg(key(s.open, "NO_SF"));
    if (v_.job.EESEEN) msg(key(s.open, "AFTER_EE"));
    v_.set.*s.open_seen = true;
    if (v_.job.NSETS >= 100) {
      say_echo(v_, J(), "SF.MAX_SETS");
    } else {
      ++v_.job.NSETS;
    }
    next_card(v_);
    if (!is(s.second)) return order_error(key(s.second, "EXPECTED"));
    return flow_second(s);
  }

  L flow_second(const FlowSet& s) {
    if (!(v_.set.*s.open_seen)) msg(key(s.second, std::string("NO_") + std::string(s.open)));
    v_.set.*s.second_seen = true;
    check(s.second);
    next_card(v_);
    if (!is(s.third)) return order_error(key(s.third, "EXPECTED"));
    return flow_third(s);
  }

  L flow_third(const FlowSet& s) {
    if (!(v_.set.*s.second_seen)) msg(key(s.third, std::string("NO_") + std::string(s.second)));
    check(s.third);  // reads the whole set
    return L::SFDISPATCH;
  }

  // A record after X1 that may appear once: its checker, then the next label.
  void optional(std::string_view rec) {
    check(rec);
    if (!is_set_id(rec)) next_card(v_);
  }

  L step(L at) {
    switch (at) {
      case L::ED:
        if (is("ED")) {
          if (v_.file.J1CNT > 0) msg("ED.ONLY_ONE");
          next_card(v_);
        }
        return L::NEWJOB;

      case L::NEWJOB:
        v_.job = JOBBK{};
        check("NEWJOB");  // the checkers' own per-job values
        return L::SF;

      case L::SF:
        if (!is("SF")) return L::AC;
        if (v_.job.SFSEEN) msg("SF.ONLY_ONE");
        v_.job.SFSEEN = true;
        v_.job.NSETS = 0;
        return L::SFLOOP;

      case L::SFLOOP:
        next_card(v_);
        v_.set = SETBK{};
        return L::SFDISPATCH;

      case L::SFDISPATCH:
        if (is("JC")) return L::JC;
        if (is("TW")) return L::TW;
        if (is("TN")) return L::TN;
        if (is("TC")) return L::TC;
        if (is("EE")) return L::EE;
        return order_error("SF.EE_EXPECTED");

      case L::JC:
        if (!v_.job.SFSEEN) msg("JC.NO_SF");
        if (v_.job.EESEEN) msg("JC.AFTER_EE");
        v_.set.JC = true;
        next_card(v_);
        if (!is("JP")) return order_error("JP.EXPECTED");
        return L::JP;

      case L::JP:
        if (!v_.set.JC) msg("JP.NO_JC");
        v_.set.JP = true;
        check("JP");
        return L::SFLOOP;

      case L::TW: return flow_open(kWeir);
      case L::WS: return flow_second(kWeir);
      case L::WC: return flow_third(kWeir);
      case L::TN: return flow_open(kNormal);
      case L::NS: return flow_second(kNormal);
      case L::NG: return flow_third(kNormal);
      case L::TC: return flow_open(kCulvert);
      case L::CS: return flow_second(kCulvert);
      case L::CR: return flow_third(kCulvert);

      case L::EE:
        v_.job.EESEEN = true;
        next_card(v_);
        if (!v_.job.SFSEEN) msg("EE.NO_SF");
        if (v_.job.NSETS == 0) msg("EE.NO_SETS");
        return L::AC;

      case L::AC:
        if (!is("AC")) return L::C;
        if (v_.file.J1CNT > 0) msg("AC.ONE_SET");
        if (v_.file.CCNT > 0) msg("AC.BEFORE_C");
        v_.job.ACCNT = 1;
        ++v_.file.ACCNT;
        for (next_card(v_); is("AC"); next_card(v_)) {
          ++v_.job.ACCNT;
          ++v_.file.ACCNT;
        }
        return L::C;

      case L::C:
        if (is("C ")) {
          check("C ");
          if (v_.file.CCNT == 0) v_.file.CCNT = 1;  // the C checker keeps the exact count
          if (v_.job.CCNT == 0) v_.job.CCNT = 1;
        }
        return L::TITLE;

      case L::TITLE:
        // A new title block: findings still waiting for an X1 belong to records that
        // never got one; they are printed now rather than under the next job's section.
        flush_buffer(v_);
        v_.ord.T3SEEN = false;
        if (is("ZW") && v_.file.J1CNT == 0) {
          next_card(v_);
          return L::RESYNC;
        }
        if (!INLIST(kTitleIds, 9, id())) return order_error("T.EXPECTED");
        do {
          echo(v_);
          if (is("T3")) v_.ord.T3SEEN = true;
          next_card(v_);
        } while (INLIST(kTitleIds, 9, id()));
        if (!v_.ord.T3SEEN) say(v_, J(), "T3.EXPECTED");
        if (!is("J1")) return order_error("J1.EXPECTED");
        return L::J1;

      case L::J1:
        ++v_.file.J1CNT;
        v_.ord.J1SEEN = true;
        read_j1();
        check("J1");
        next_card(v_);
        return L::JR;

      case L::JR:
        if (!is("JR")) {
          if (v_.j1.STRT > 1.0f) return order_error("JR.EXPECTED", {v_.j1.STRT});
          return L::JS;
        }
        if (v_.j1.STRT <= 1.0f) msg("JR.NOT_NEEDED", {v_.j1.STRT});
        check("JR");
        return L::JS;

      case L::JS:
        if (is("JS")) check("JS");
        return L::J2;

      case L::J2:
        if (!is("J2")) {
          v_.file.J1CNT = 1;
          v_.j2.CHNIM = 0.0f;
          return L::FPRESET;
        }
        read_j2();
        check("J2");
        if (v_.j2.NPROF < 0 && v_.file.J1CNT > 1) {
          // A later profile whose J2 carries a negative NPROF is the last one, as the profile
          // program computes it and ends the run; it does not open a new first profile.
          v_.file.J1CNT = 0;
        } else if (v_.j2.NPROF <= 1) {
          v_.file.J1CNT = 1;
        }
        if (v_.j2.NPROF >= 15) v_.file.J1CNT = 0;
        next_card(v_);
        if (v_.file.J1CNT == 1) return L::FPRESET;
        check("FPRCHK");  // a later profile: no section data of its own
        return is("ER") ? L::ENDRUN : L::NEWJOB;

      case L::FPRESET:
        v_.prof = PROFBK{};
        check("FIRSTPROF");  // the checkers' own per-first-profile values
        return L::J3;

      case L::J3:
        if (is("J3")) check("J3");
        return L::J4;
      case L::J4:
        if (is("J4")) check("J4");
        return L::J5;
      case L::J5:
        if (is("J5")) check("J5");
        return L::J6;

      case L::J6:
        if (is("J6")) {
          std::array<float, 10> F{};
          bool err = false;
          RDFLD(v_, v_.card, F, err);
          if (!err) {
            const int32_t IHLEQ = INTF(F[0]);
            const int32_t ICOPY = INTF(F[1]);
            if (IHLEQ < 0 || IHLEQ > 4) msg("J6.IHLEQ", {IHLEQ});
            if (ICOPY != 0 && ICOPY != 1) msg("J6.ICOPY", {ICOPY});
          }
          next_card(v_);
        }
        return L::PREX1;

      case L::PREX1:
        for (std::string_view rec : kPreX1Ids) {
          if (is(rec)) {
            check(rec);
            if (!is_set_id(rec)) next_card(v_);
            return L::PREX1;
          }
        }
        return L::X1;

      case L::X1:
        if (is("X1")) {
          check("X1");
          // Findings that waited for this X1 are never left behind, even when its checker
          // could not use the card.
          if (v_.ord.NBUF > 0) flush_buffer(v_);
          next_card(v_);
          return L::RC;
        }
        if (is("T1")) {
          flush_buffer(v_);
          say_echo(v_, J(), v_.ord.J1SEEN ? "J2.EXPECTED" : "EJ.EXPECTED");
          return L::TITLE;
        }
        return order_error("X1.EXPECTED");

      case L::RC:
        if (is("RC")) optional("RC");
        return L::CI;
      case L::CI:
        if (is("CI") || is("C1")) {
          check("CI");
          v_.prof.CIUSED = true;
        }
        return L::X2;
      case L::X2:
        if (is("X2")) optional("X2");
        return L::X3;
      case L::X3:
        if (is("X3")) optional("X3");
        return L::X4;
      case L::X4:
        if (is("X4")) optional("X4");
        return L::X5;
      case L::X5:
        if (is("X5")) optional("X5");
        return L::BT;
      case L::BT:
        if (is("BT")) optional("BT");
        return L::GR;
      case L::GR:
        if (is("GR")) optional("GR");
        return L::EJ;

      case L::EJ: {
        bool at_end = false;
        if (is("EJ")) {
          v_.prof.EJSEEN = true;
          flush_buffer(v_);
          check("EJCHK");
          try {
            next_card(v_);
          } catch (const EndOfDeck&) {
            at_end = true;  // reported after the section's cross checks
          }
        }
        for (std::string_view name : kSectionChecks) check(name);
        v_.ord.J1SEEN = false;
        ++v_.prof.NXSEC;
        if (at_end) throw EndOfDeck{};
        return L::AFTER;
      }

      case L::AFTER:
        if (v_.prof.EJSEEN) return is("ER") ? L::ENDRUN : L::NEWJOB;
        return is("ER") ? L::ENDRUN : L::PREX1;

      case L::ENDRUN:
        flush_buffer(v_);
        do {
          if (!RDCARD(v_)) return L::DONE;  // the normal end of the deck
        } while (is("  ") || is("* "));
        say_echo(v_, J(), "ORD.EOF_EXPECTED");
        return L::RESYNC;

      case L::RESYNC:
        return resync();

      case L::DONE:
        return L::DONE;
    }
    return L::DONE;
  }
};

}  // namespace

void pass2(Vetta& v) {
  v.ord.PASS2 = true;
  try {
    Machine(v).run();
  } catch (const EndOfDeck&) {
    flush_buffer(v);
    say(v, J(), "ORD.UNEXPECTED_EOF");
  }
}

}  // namespace vetta
