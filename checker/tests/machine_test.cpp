// The record-order machine driven with stand-in record checkers: which checker sees which
// card, the order messages and resynchronisation, and the pre-X1 buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker/checks.h"
#include "checker/messages.h"
#include "checker/tests/harness.h"
#include "checker/vetta.h"

namespace vetta {
namespace {

using testing::check_deck;
using testing::summary;

// What the stand-in checkers saw: "name:card id" per call.
std::vector<std::string> g_calls;

void record(Vetta& v, const char* name) { g_calls.push_back(std::string(name) + ":" + v.card.ID); }

// A pre-X1 record checker with a finding that waits for the section number.
void nc_note(Vetta& v) {
  record(v, "NC");
  say(v, B(), "T3.EXPECTED");
}
void x1_check(Vetta& v) {
  record(v, "X1");
  std::array<float, 10> F{};
  bool err = false;
  RDFLD(v, v.card, F, err);
  if (err) {
    flush_buffer(v);
    return;
  }
  v.prof.SECNO = F[0];
  REPLAY(v, F[0]);
}
void x1_with_finding(Vetta& v) {
  x1_check(v);
  say(v, S(v.prof.SECNO), "J2.EXPECTED");  // the X1's own finding, after the replayed ones
}
void x2_check(Vetta& v) { record(v, "X2"); }
void x3_check(Vetta& v) { record(v, "X3"); }
void fpr_check(Vetta& v) { record(v, "FPRCHK"); }
void ej_check(Vetta& v) { record(v, "EJCHK"); }
void gr_set(Vetta& v) {  // a set checker: reads its continuation cards
  record(v, "GR");
  do next_card(v);
  while (v.card.ID == "GR");
}
template <int I>
void cross(Vetta& v) {
  record(v, kSectionChecks[I].data());
}

CheckTable stand_ins() {
  CheckTable t;
  t.add("NC", nc_note);
  t.add("X1", x1_check);
  t.add("X2", x2_check);
  t.add("X3", x3_check);
  t.add("FPRCHK", fpr_check);
  t.add("EJCHK", ej_check);
  t.add("GR", gr_set);
  return t;
}

const std::string kJ1 = "J1                                    0.                   1000.    100.";
const std::string kJ1Strt2 = "J1                                    2.                   1000.    100.";
const std::string kX1 = "X1 1000.      4.     10.     20.";
const std::string kGR = "GR  110.      0.    100.     10.    100.     20.    110.     30.";
const std::string kNC = "NC  .035    .035    .030      .1      .3";

std::vector<std::string> deck(std::vector<std::string> body) {
  std::vector<std::string> d = {"ED    NO", "T1 A", "T3 B"};
  d.insert(d.end(), body.begin(), body.end());
  return d;
}

class Machine : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  CheckTable table = stand_ins();
};

TEST_F(Machine, PreX1RecordsInAnyOrderAndTheReplayWithTheSectionNumber) {
  table.add("X1", x1_with_finding);
  const auto rep = check_deck(deck({kJ1, "J2    1.", kNC, "QT    2.   1000.   2000.", kNC, kX1, kGR,
                                    "EJ", "ER"}),
                              &table);
  const std::vector<std::string> calls = {"NC:NC", "NC:NC", "X1:X1", "GR:GR", "EJCHK:EJ"};
  EXPECT_EQ(g_calls, calls);
  const std::vector<std::string> want = {
      " T1 A", " T3 B",
      "   1000.000 - NOTE - T3 RECORD EXPECTED", "",
      "   1000.000 - NOTE - T3 RECORD EXPECTED", "",
      "   1000.000 - ERROR - RECORD OUT OF ORDER - J2 RECORD EXPECTED", ""};
  EXPECT_EQ(rep, want);
}

TEST_F(Machine, EachSectionReplaysOnlyItsOwnFindings) {
  table.add("X1", x1_with_finding);
  const auto rep = check_deck(
      deck({kJ1, "J2    1.", kNC, kX1, kGR, kNC, "X1 1100.", "EJ", "ER"}), &table);
  const std::vector<std::string> want = {
      " T1 A", " T3 B",
      "   1000.000 - NOTE - T3 RECORD EXPECTED", "",
      "   1000.000 - ERROR - RECORD OUT OF ORDER - J2 RECORD EXPECTED", "",
      "   1100.000 - NOTE - T3 RECORD EXPECTED", "",
      "   1100.000 - ERROR - RECORD OUT OF ORDER - J2 RECORD EXPECTED", ""};
  EXPECT_EQ(rep, want);
}

TEST_F(Machine, X3BeforeX2) {
  const auto rep =
      check_deck(deck({kJ1, "J2    1.", kX1, "X3", "X2", kGR, "EJ", "ER"}), &table);
  // X3 is checked; X2 then stands where a new section must begin and is checked at its own
  // label, which leads on through GR to EJ.
  const std::vector<std::string> calls = {"X1:X1", "X3:X3", "X2:X2", "GR:GR", "EJCHK:EJ"};
  EXPECT_EQ(g_calls, calls);
  const auto tail = std::vector<std::string>(rep.end() - 3, rep.end());
  const std::vector<std::string> want = {" X2", " - ERROR - RECORD OUT OF ORDER - X1 RECORD EXPECTED", ""};
  EXPECT_EQ(tail, want);
}

TEST_F(Machine, CrossChecksRunInOrderAfterEverySection) {
  CheckTable t = stand_ins();
  t.add(kSectionChecks[0], cross<0>);
  t.add(kSectionChecks[4], cross<4>);
  t.add(kSectionChecks[11], cross<11>);
  check_deck(deck({kJ1, "J2    1.", kX1, kGR, "X1 1100.", "EJ", "ER"}), &t);
  const std::vector<std::string> calls = {
      "X1:X1", "GR:GR", "XSGCHK:X1", "CULVLC:X1", "NEWXS:X1",  // cross checks see the next card
      "X1:X1", "EJCHK:EJ", "XSGCHK:ER", "CULVLC:ER", "NEWXS:ER"};
  EXPECT_EQ(g_calls, calls);
}

TEST_F(Machine, BufferedFindingsAreNeverLost) {
  // Before EJ without an X1, at the end of the deck, and after an unreadable X1: printed
  // without a section number.
  auto rep = check_deck(deck({kJ1, "J2    1.", kX1, kGR, kNC, "EJ", "ER"}), &table);
  std::vector<std::string> tail(rep.end() - 2, rep.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"            - NOTE - T3 RECORD EXPECTED", ""}));

  rep = check_deck(deck({kJ1, "J2    1.", kX1, kGR, kNC}), &table);
  tail.assign(rep.end() - 4, rep.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"            - NOTE - T3 RECORD EXPECTED", "",
                                            " - ERROR - UNEXPECTED END-OF-FILE", ""}));

  rep = check_deck(deck({kJ1, "J2    1.", kNC, "X1 10O0.", kGR, "EJ", "ER"}), &table);
  tail.assign(rep.end() - 5, rep.end());
  EXPECT_EQ(tail, (std::vector<std::string>{" X1 10O0.", " - ERROR - READ FORMAT ERROR", "",
                                            "            - NOTE - T3 RECORD EXPECTED", ""}));
}

void long_note(Vetta& v) {
  // A finding whose text runs past column 80: the replay must not cut it.
  put(v, kBufferUnit, "(A)", {"**          - NOTE - " + std::string(70, 'X') + "END"});
}

TEST_F(Machine, ReplayedLinesAreWrittenWhole) {
  CheckTable t = stand_ins();
  t.add("NC", long_note);
  const auto rep = check_deck(deck({kJ1, "J2    1.", kNC, kX1, kGR, "EJ", "ER"}), &t);
  EXPECT_EQ(rep[2], "   1000.000 - NOTE - " + std::string(70, 'X') + "END");
}

TEST_F(Machine, JrExpectedSinceStrtAndJrNotNeeded) {
  auto rep = summary(check_deck(deck({kJ1Strt2, "J2    1.", kX1, kGR, "EJ", "ER"}), &table));
  EXPECT_EQ(rep[2], " J2    1.");
  EXPECT_EQ(rep[3], " - ERROR - RECORD OUT OF ORDER - JR RECORD EXPECTED SINCE STRT =      2.000");

  rep = check_deck(deck({kJ1, "JR  100.    100.", "J2    1.", kX1, kGR, "EJ", "ER"}), &table);
  EXPECT_EQ(rep[2], " - ERROR - J1 RECORD - STRT =      0.00BUT JR RECORD READ");
}

TEST_F(Machine, LaterProfileRunsItsChecksAndStartsANewJob) {
  const auto rep = check_deck(deck({kJ1, "J2    1.", kX1, kGR, "EJ", "T1 SECOND PROFILE", "T3 C",
                                    kJ1, "J2    2.", "ER"}),
                              &table);
  const std::vector<std::string> calls = {"X1:X1", "GR:GR", "EJCHK:EJ", "FPRCHK:ER"};
  EXPECT_EQ(g_calls, calls);
  const std::vector<std::string> want = {" T1 A", " T3 B", " T1 SECOND PROFILE", " T3 C"};
  EXPECT_EQ(rep, want);
}

void new_job(Vetta& v) { record(v, "NEWJOB"); }
void first_prof(Vetta& v) { record(v, "FIRSTPROF"); }

TEST_F(Machine, ResetHooksAtNewJobAndFirstProfile) {
  table.add("NEWJOB", new_job);
  table.add("FIRSTPROF", first_prof);
  check_deck(deck({kJ1, "J2    1.", kX1, kGR, "EJ", "T1 SECOND PROFILE", "T3 C", kJ1,
                   "J2    2.", "T1 NEW JOB", "T3 D", kJ1, "J2    1.", kX1, kGR, "EJ", "ER"}),
             &table);
  const std::vector<std::string> calls = {
      "NEWJOB:T1", "FIRSTPROF:X1", "X1:X1", "GR:GR", "EJCHK:EJ",
      "NEWJOB:T1", "FPRCHK:T1",  // the later profile has no section data
      "NEWJOB:T1", "FIRSTPROF:X1", "X1:X1", "GR:GR", "EJCHK:EJ"};
  EXPECT_EQ(g_calls, calls);
}

TEST_F(Machine, EjAtTheEndOfTheDeck) {
  const auto rep = check_deck(deck({kJ1, "J2    1.", kX1, kGR, "EJ"}), &table);
  EXPECT_EQ(g_calls.back(), "EJCHK:EJ");
  EXPECT_EQ(rep[rep.size() - 2], " - ERROR - UNEXPECTED END-OF-FILE");
}

TEST_F(Machine, LeadingBlockMessages) {
  // A second ED and an AC after the first job, a second SF in one job, an EE without sets.
  const auto rep = check_deck(
      {"ED    NO", "ZW  TAKEN WITHOUT A MESSAGE", "SF", "EE", "SF", "EE", "T1 A", "T3 B", kJ1,
       "J2    1.", kX1, kGR, "EJ", "ED", "AC", "ZW", "T1 C", "T3 D", kJ1, "J2    1.", kX1, kGR,
       "EJ", "ER"},
      &table);
  const std::vector<std::string> want = {
      " - ERROR - EE RECORD - NO SPLIT FLOW SPECIFICATIONS READ", "",
      " SF", " - ERROR - RECORD OUT OF ORDER - TITLE RECORD EXPECTED", "",
      " - ERROR - ONLY ONE SF RECORD ALLOWED PER JOB", "",
      " - ERROR - EE RECORD - NO SPLIT FLOW SPECIFICATIONS READ", "",
      " T1 A", " T3 B",
      " ED", " - ERROR - RECORD OUT OF ORDER - TITLE RECORD EXPECTED", "",
      " - ERROR - ED RECORD - ONLY ONE MAY BE USED PER FILE - MUST BE FIRST RECORD IN FILE", "",
      " - ERROR - AC RECORD - ONLY ONE SET MAY BE USED PER FILE",
      "           MUST PRECEED ALL OTHER RECORDS SAVE ED RECORD", "",
      " ZW", " - ERROR - RECORD OUT OF ORDER - TITLE RECORD EXPECTED", "",
      " ZW", " - ERROR - UNRECOGNIZED RECORD", "",
      " T1 C", " T3 D"};
  EXPECT_EQ(rep, want);
}

TEST_F(Machine, SplitFlowSetOrder) {
  const auto rep = check_deck(
      {"ED    NO", "SF", "JC", "TW", "WS    2.", "WC    0.    100.", "WS    2.",
       "WC    0.    100.", "TN", "NS    2.", "NG    0.    100.", "TC", "CR", "EE", "T1 A", "T3 B",
       kJ1, "J2    1.", kX1, kGR, "EJ", "ER"},
      &table);
  const std::vector<std::string> want = {
      " TW", " - ERROR - RECORD OUT OF ORDER - JP RECORD EXPECTED", "",
      // A set's flags live until the block loop reads its next card: the stray WS after
      // the WC set still counts as one of that set.
      " WS    2.", " - ERROR - RECORD OUT OF ORDER - EE RECORD EXPECTED", "",
      " CR", " - ERROR - RECORD OUT OF ORDER - CS RECORD EXPECTED", "",
      " - ERROR - CS RECORD MUST PRECEED CR RECORD", "",
      " T1 A", " T3 B"};
  EXPECT_EQ(rep, want);
}

TEST_F(Machine, EchoWithoutCarriageBlank) {
  // "NO" in columns 15-16 of the ED card: cards are echoed (A2,A78), their first column
  // becoming the carriage control.
  const auto rep = summary(check_deck({"ED            NO", "T1 A", "T3 B", kJ1, "J2    1.", kX1,
                                       kGR, "EJ", "ER", "ER"},
                                      &table));
  const std::vector<std::string> want = {"1SUMMARY OF ERRORS", "0", "T1 A", "T3 B",
                                         "ER", " - ERROR - END-OF-FILE EXPECTED", ""};
  EXPECT_EQ(rep, want);
}

TEST_F(Machine, FindingsOfASectionWithoutX1BeforeTheNextTitles) {
  const auto rep = check_deck(
      deck({kJ1, "J2    1.", kX1, kGR, kNC, "T1 NEXT", "T3 JOB", kJ1, "J2    1.", kX1, kGR, "EJ",
            "ER"}),
      &table);
  const std::vector<std::string> want = {
      " T1 A", " T3 B", "            - NOTE - T3 RECORD EXPECTED", "",
      " T1 NEXT", " - ERROR - RECORD OUT OF ORDER - EJ RECORD EXPECTED", "",
      " T1 NEXT", " T3 JOB"};
  EXPECT_EQ(rep, want);
}

float g_last_x1 = 0.0f;
void keep_last_x1(Vetta& v) { g_last_x1 = v.opt.XLASTX1; }

TEST_F(Machine, LastX1NumberKnownWithTheListingOff) {
  // The X1 checker needs the number of the deck's last X1 before it meets that card.
  CheckTable t;
  t.add("X1", keep_last_x1);
  g_last_x1 = 0.0f;
  check_deck(deck({kJ1, "J2    1.", kX1, kGR, "X1 1100.", "X1  900.", "EJ", "ER"}), &t);
  EXPECT_FLOAT_EQ(g_last_x1, 900.0f);
}

void lazy_set(Vetta& v) { record(v, "RC"); }  // a set checker that forgets to read

TEST_F(Machine, SetCheckerThatReadsNothingDoesNotStallTheMachine) {
  table.add("RC", lazy_set);
  const auto rep = check_deck(deck({kJ1, "J2    1.", kX1, "RC    1.", "RC    2.", kGR, "EJ", "ER"}),
                              &table);
  const std::vector<std::string> calls = {"X1:X1", "RC:RC", "GR:GR", "EJCHK:EJ"};
  EXPECT_EQ(g_calls, calls);
  EXPECT_EQ(rep, (std::vector<std::string>{" T1 A", " T3 B"}));
}

TEST_F(Machine, DefaultSetReaderPassesOverContinuationCards) {
  // Without any checker registered for GR, its continuation cards are not order errors.
  CheckTable t;
  const auto rep = check_deck(
      deck({kJ1, "J2    1.", "X1 1000.     10.     10.     20.", kGR, kGR, kGR, "X1 1100.", "EJ",
            "ER"}),
      &t);
  EXPECT_EQ(rep, (std::vector<std::string>{" T1 A", " T3 B"}));
}

}  // namespace
}  // namespace vetta
