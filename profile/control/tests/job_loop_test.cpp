// The job loop and its phase switch, driven by scripted section phases: profile counts
// and the NPROF rules, the order of phase calls, trace lines, data errors with their
// filler records on TAPE95, section raises, end-of-file aborts and stray records.
#include "profile/control/tests/job_fixture.h"

namespace korw::test {
namespace {

std::vector<std::string> job(const std::vector<std::string>& titles_and_j,
                             const std::vector<std::string>& sections,
                             const std::vector<std::string>& tail) {
  std::vector<std::string> d = titles_and_j;
  d.insert(d.end(), sections.begin(), sections.end());
  d.insert(d.end(), tail.begin(), tail.end());
  return d;
}

// J2 must stay the last record: tests replace it through back() or append a J5 after it. The T3
// text starts in the second field, so XX stays out of the run title, and " TEST" is set to the
// right of its 8 columns, which gives the four blanks expected in the title record.
std::vector<std::string> first_profile(const std::string& extra_j2 = "1") {
  return {card("T1", {"", "FIRST"}), card("T2", {"", "TEST"}),
          card("T3", {"XX", "RUN TITL", "E OF THE", " TEST"}),
          card("J1", {"", "", "", "", "", "", "", "500", "100"}),
          card("J2", {extra_j2})};
}

// The eighth J1 field is the discharge. It is 100 times the profile number, so a test can tell
// which profile's J1 was read last.
std::vector<std::string> later(int n, const std::string& nprof) {
  return {card("T1", {"", "PROFILE", std::to_string(n)}),
          card("J1", {"", "", "", "", "", "", "", std::to_string(100 * n)}),
          card("J2", {nprof})};
}

// Both records go in just before the last one, so the EJ still closes the sections. The X1
// announces 4 points, and the GR must hold that many elevation and station pairs.
std::vector<std::string> three_sections() {
  auto s = two_sections();
  s.insert(s.end() - 1, card("X1", {"3.0", "4", "100", "200", "500", "500", "500"}));
  s.insert(s.end() - 1, card("GR", {"112", "0", "102", "100", "102", "200", "112", "300"}));
  return s;
}

TEST(JobLoop, OneProfilePhaseOrderAndResultsFile) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  // A run that reaches its normal end returns -1; an abort returns 1.
  EXPECT_EQ(d.run(f.table()), -1);
  // Each entry is a phase letter and the label it was entered at. B1 opens the profile and B2
  // fetches the next section, so two sections need a third B call, which finds no more and ends
  // the profile.
  const std::vector<std::string> order = {"B1", "C1", "D1", "E1", "B2", "C1", "D1", "E1", "B2"};
  EXPECT_EQ(f.log, order);
  const auto recs = d.tape95();
  ASSERT_EQ(recs.size(), 6u);  // four header records, two sections
  ASSERT_EQ(recs[0].size(), 24u);
  EXPECT_EQ(rec_int(recs[0], 0), 0);
  EXPECT_EQ(rec_int(recs[0], 1), 95);
  EXPECT_EQ(rec_int(recs[0], 2), 2);
  EXPECT_EQ(rec_int(recs[0], 5), 86);
  EXPECT_EQ(std::string(recs[1].begin(), recs[1].end()), "RUN TITLE OF THE    TEST");
  EXPECT_EQ(recs[2].size(), 4u);
  EXPECT_EQ(recs[3].size(), 4u);
  EXPECT_EQ(recs[4].size(), 4u * 86);
  EXPECT_FLOAT_EQ(rec_float(recs[4], 0), 1.0f);
  EXPECT_FLOAT_EQ(rec_float(recs[5], 0), 2.0f);
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, " *PROF 1"), 1);
  EXPECT_EQ(d.st().unitbl.NPROFR, 1);
}

TEST(JobLoop, LaterProfilesReadOnlyTheirTitlesAndJRecords) {
  auto deck = job(first_profile(), three_sections(), {});
  for (auto r : later(2, "2")) deck.push_back(r);
  for (auto r : later(3, "3")) deck.push_back(r);
  deck.push_back(card("ER"));
  Deck d(deck);
  FakeSections f;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto recs = d.tape95();
  // The header is written once for the run, then each of the three profiles adds its three section
  // records: 4 + 9 = 13.
  ASSERT_EQ(recs.size(), 4u + 3 * 3);
  // Each profile computes the same three sections again from the copy.
  for (int p = 0; p < 3; ++p)
    for (int s = 0; s < 3; ++s) {
      // The scripted phases store the section number as the first value and the profile number as
      // the second, so this also proves the order of the records.
      EXPECT_FLOAT_EQ(rec_float(recs[4 + 3 * p + s], 0), s + 1.0f);
      EXPECT_FLOAT_EQ(rec_float(recs[4 + 3 * p + s], 1), p + 1.0f);
    }
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, " *PROF 1"), 1);
  EXPECT_EQ(count_containing(l, " *PROF 2"), 1);
  EXPECT_EQ(count_containing(l, " *PROF 3"), 1);
  EXPECT_EQ(d.st().jobctl.JQCON, 3);
  // The last J1 gives 300, and the stored discharge is expected 0.001 above it. The float
  // comparison is tight enough that a plain 300 would fail.
  EXPECT_FLOAT_EQ(d.st().flowq.Q, 300.001f);
  // The later profiles' titles are listed; their J1 and J2 are echoed by the readers.
  EXPECT_EQ(count_containing(l, " T1       PROFILE       3"), 1);
  EXPECT_EQ(count_containing(l, " J1  ICHECK"), 3);
}

struct NprofCase {
  const char* name;
  std::vector<std::string> nprofs;  // J2 NPROF of profiles 2, 3, ...
  int profiles;                     // profiles computed
  bool too_large;                   // "1221 NUMBER PROFILES TOO LARGE"
};

// Test listings name a case by its name alone.
void PrintTo(const NprofCase& c, std::ostream* os) { *os << c.name; }

class NprofRules : public ::testing::TestWithParam<NprofCase> {};

// Each computed profile leaves two section records and one *PROF line, so a profile dropped or
// computed twice shows in both counts.
TEST_P(NprofRules, EndTheJobAsTheJ2RecordsSay) {
  const NprofCase& c = GetParam();
  auto deck = job(first_profile(), two_sections(), {});
  // The first profile is already in the deck, so numbering goes on from 2. The range of the inner
  // loop is evaluated once, so n rises once per profile and not once per card.
  int n = 2;
  for (const auto& np : c.nprofs)
    for (auto r : later(n++, np)) deck.push_back(r);
  deck.push_back(card("ER"));
  Deck d(deck);
  FakeSections f;
  EXPECT_EQ(d.run(f.table()), -1);
  EXPECT_EQ(d.tape95().size(), 4u + 2u * c.profiles) << c.name;
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, "  1221 NUMBER PROFILES TOO LARGE"), c.too_large ? 1 : 0);
  EXPECT_EQ(count_containing(l, " *PROF"), c.profiles);
  // Every profile has its own number, and its results follow the earlier ones.
  for (int p = 1; p <= c.profiles; ++p) {
    // The number takes two columns, so 1 is listed as " *PROF 1" and 10 as " *PROF10". The blank
    // keeps the mark for profile 1 from matching profiles 10 to 14.
    const std::string mark = p < 10 ? " *PROF " + std::to_string(p) : " *PROF" + std::to_string(p);
    EXPECT_EQ(count_containing(l, mark), 1) << mark;
  }
  const auto recs = d.tape95();
  for (int p = 0; p < c.profiles && 4u + 2 * p < recs.size(); ++p)
    EXPECT_FLOAT_EQ(rec_float(recs[4 + 2 * p], 1), p + 1.0f) << c.name;
}

// Both ends are included: counting(2, 14) gives 13 values, which with the first profile make 14
// profiles.
std::vector<std::string> counting(int from, int to) {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(std::to_string(i));
  return v;
}

// NPROF of -1 or 15 ends the job after the profile that carries it: with 2, -1, 4 the third
// profile is computed and the fourth is not. A blank NPROF does not end the job. The limit is 14
// profiles, whatever the J2 records say: counting(2, 16) stops at the fifteenth with the message,
// and so does a fifteenth profile that carries -1.
INSTANTIATE_TEST_SUITE_P(
    Profiles, NprofRules,
    ::testing::Values(NprofCase{"minus_one_ends_after_it", {"2", "-1", "4"}, 3, false},
                      NprofCase{"second_profile_minus_one", {"-1", "3"}, 2, false},
                      NprofCase{"later_profile_not_counted_by_j2", {"2", "", "4"}, 4, false},
                      NprofCase{"uncounted_fifteenth_too_large",
                                {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                 "14", "-1"},
                                14, true},
                      NprofCase{"fifteen_ends_after_it", {"15", "3"}, 2, false},
                      NprofCase{"fifteenth_profile_too_large", counting(2, 16), 14, true},
                      NprofCase{"fourteen_profiles_fit", counting(2, 14), 14, false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JobLoop, TraceLineAtEveryStepOfTheSwitch) {
  auto p = first_profile();
  // The tenth J2 field turns the trace on; the first field keeps the value it had.
  p.back() = card("J2", {"1", "", "", "", "", "", "", "", "", "1"});
  Deck d(job(p, two_sections(), {card("ER")}));
  FakeSections f;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto l = d.listing();
  // Ten lines are the nine phase calls of a two-section profile and one more step, with 1 and 2,
  // after the last of them. The pair 5, 1 comes twice, once for each section.
  EXPECT_EQ(count_containing(l, "  KWMA GOTO...IGTOS, IGTOL, IEND"), 10);
  EXPECT_EQ(count_containing(l, "  KWMA GOTO...IGTOS, IGTOL, IEND     2    1    0"), 1);
  EXPECT_EQ(count_containing(l, "  KWMA GOTO...IGTOS, IGTOL, IEND     5    1    0"), 2);
  EXPECT_EQ(count_containing(l, "  KWMA GOTO...IGTOS, IGTOL, IEND     1    2    0"), 1);
}

struct ErrorCase {
  const char* name;
  float fail_secno;
  int label;
  int lprnt;              // J5 print level
  // The failing section and those after it are filled, so of three sections a failure at 1 gives 3
  // records, at 2 gives 2 and at 3 gives 1.
  int zero_records;       // filler records written
  const char* message;    // the label's own line, "" none
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class DataErrors : public ::testing::TestWithParam<ErrorCase> {};

// A data error must not shift the results file: the profile is filled up with zero records to its
// full number of sections, so that the next profile starts where a reader expects it.
TEST_P(DataErrors, ListTheErrorAndFillTheResultsFile) {
  const ErrorCase& c = GetParam();
  auto p = first_profile();
  p.push_back(card("J5", {std::to_string(c.lprnt), "-1"}));
  auto deck = job(p, three_sections(), {});
  for (auto r : later(2, "2")) deck.push_back(r);
  deck.push_back(card("ER"));
  Deck d(deck);
  FakeSections f;
  f.fail_secno = c.fail_secno;
  f.fail_label = c.label;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto recs = d.tape95();
  // The failing profile still has its three records; the next profile follows.
  ASSERT_EQ(recs.size(), 4u + 3 + 3) << c.name;
  int zeros = 0;
  for (int s = 0; s < 3; ++s) {
    bool all0 = true;
    // A computed record starts with its section number, which is never 0 here, so a record with 86
    // zeros can only be filler. Just the first profile's records are looked at.
    for (int k = 0; k < 86; ++k) all0 = all0 && rec_float(recs[4 + s], k) == 0.0f;
    zeros += all0;
  }
  EXPECT_EQ(zeros, c.zero_records);
  const auto l = d.listing();
  // Two failing profiles (the second computes the same sections again).
  EXPECT_EQ(count_containing(l, " 3790, DATA ERROR, JOB DUMPED"), 2);
  char buf[64];
  std::snprintf(buf, sizeof buf, " ERROR STATEMENT APPLIES TO SECTION %10.3f", c.fail_secno);
  EXPECT_EQ(count_containing(l, buf), 2);
  if (*c.message) {
    // A negative print level drops the label's own line, while the general data error lines are
    // listed at either level.
    EXPECT_EQ(count_containing(l, c.message), c.lprnt >= 0 ? 2 : 0);
  }
  EXPECT_EQ(count_containing(l, " *PROF 2"), 1);
}

// Labels 3 and 4 each have a line of their own and are run at both print levels. Label 1 has none,
// so its cases vary the place of the failure instead.
INSTANTIATE_TEST_SUITE_P(
    Labels, DataErrors,
    ::testing::Values(ErrorCase{"first_section", 1.0f, 1, 0, 3, ""},
                      ErrorCase{"last_section", 3.0f, 1, 0, 1, ""},
                      ErrorCase{"station_beyond_stmax", 2.0f, 3, 0, 2,
                                " 3820 STA(N) GREATER STMAX"},
                      ErrorCase{"station_quiet", 2.0f, 3, -1, 2, " 3820 STA(N) GREATER STMAX"},
                      ErrorCase{"overbank_area", 2.0f, 4, 0, 2, " 3830 AROB OR ALOB IS-"},
                      ErrorCase{"overbank_quiet", 2.0f, 4, -1, 2, " 3830 AROB OR ALOB IS-"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JobLoop, FillerCountsTheRecordsWrittenNotTheSectionCounter) {
  // The section counter says nothing was computed, but two sections were stored before
  // the data error at the third: one filler record brings the profile to three.
  Deck d(job(first_profile(), three_sections(), {card("ER")}));
  FakeSections f;
  f.fail_secno = 3.0f;
  PhaseTable t = f.table();
  // The scripted phase is kept before its entry is replaced, so that the wrapper can still call it
  // and then change the state it leaves.
  PhaseFn b = t.mainb;
  t.mainb = [b](KorwState& s) {
    b(s);
    s.secid.ISECN = 0;
  };
  EXPECT_EQ(d.run(t), -1);
  // Two sections stored and one filler make three. A count taken from ISECN, which is 0 here,
  // would have written three fillers and given 4 + 5 records.
  EXPECT_EQ(d.tape95().size(), 4u + 3);
}

// Label 5 asks for the section to be raised and tried again. After two raises the section passes,
// so the run has no data error, and the retries add no records of their own.
TEST(JobLoop, SectionRaisedAndComputedAgain) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  f.fail_secno = 2.0f;
  f.fail_label = 5;
  f.raises = 2;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, " 3840 SECTION NOT HIGH ENOUGH"), 2);
  EXPECT_EQ(count_containing(l, " 3790, DATA ERROR"), 0);
  // Without the critical-depth switch the computation goes on at MAINE label 4.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "E4"), 2);
  EXPECT_FLOAT_EQ(d.st().xsect.EL[1], 110.0f);
  EXPECT_FLOAT_EQ(d.st().xsect.ELMAX, 112.0f);
  EXPECT_FLOAT_EQ(d.st().xsect.TELMX, 62.0f);
  EXPECT_EQ(d.tape95().size(), 4u + 2);
}

// Five raises are allowed. The request is listed a sixth time, and then the section is given up as
// a data error; its filler record still brings the profile to two.
TEST(JobLoop, SixthRaiseIsADataError) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  f.fail_secno = 2.0f;
  f.fail_label = 5;
  f.raises = 99;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, " 3840 SECTION NOT HIGH ENOUGH"), 6);
  EXPECT_EQ(count_containing(l, " 3790, DATA ERROR, JOB DUMPED"), 1);
  EXPECT_EQ(d.tape95().size(), 4u + 2);
}

TEST(JobLoop, RaiseWithCriticalDepthSwitchGoesBackToMainc) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  f.fail_secno = 2.0f;
  f.fail_label = 5;
  f.raises = 1;
  PhaseTable t = f.table();
  PhaseFn c = t.mainc;
  t.mainc = [c](KorwState& s) {
    // The switch is set after the scripted phase has run, so nothing in that phase can clear it
    // before the raise is handled.
    c(s);
    s.ctlflg.ICRIT = 1;
  };
  EXPECT_EQ(d.run(t), -1);
  // With ICRIT set, the raised section resumes at label 5 of MAINC, where the test above without
  // the switch resumes at label 4 of MAINE.
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "C5"), 1);
}

TEST(JobLoop, EndOfFileReportedByAPhaseAborts) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  PhaseTable t = f.table();
  t.mainc = [](KorwState& s) {
    // A phase reports the end of the file by asking for step 1 with label 6; the loop turns that
    // into the abort, its message and return value 1.
    s.jobctl.IGTOS = 1;
    s.jobctl.IGTOL = 6;
  };
  std::string msg;
  EXPECT_EQ(d.run(t, &msg), 1);
  EXPECT_EQ(msg, " UNEXPECTED END OF FILE IN SUBROUTINE  KWMAIN\nProgram aborted");
  EXPECT_EQ(count_containing(d.listing(), "    UNEXPECTED END OF FILE IN SUBROUTINE  KWMAIN"), 1);
}

// Here the reader itself meets the end of the file, so the abort names READCD and not KWMAIN, and
// the listing also names EJ as the last record read.
TEST(JobLoop, DeckWithoutErEndsThroughTheEndOfFileAbort) {
  Deck d(job(first_profile(), two_sections(), {}));
  FakeSections f;
  std::string msg;
  EXPECT_EQ(d.run(f.table(), &msg), 1);
  EXPECT_EQ(msg, " UNEXPECTED END OF FILE IN SUBROUTINE  READCD\nProgram aborted");
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, "   Unexpected end-of-file encountered immediately after reading "
                                "record EJ"),
            1);
  EXPECT_EQ(count_containing(l, "UNEXPECTED END OF FILE IN SUBROUTINE  READCD"), 1);
}

// The X1 is met while looking for a further profile. It stops the reading, but the profile already
// read is computed and the run still ends normally with -1.
TEST(JobLoop, StrayRecordAfterALaterProfileEndsTheRun) {
  auto deck = job(first_profile(), two_sections(), {});
  for (auto r : later(2, "2")) deck.push_back(r);
  deck.push_back(card("X1", {"9.0"}));
  deck.push_back(card("ER"));
  Deck d(deck);
  FakeSections f;
  EXPECT_EQ(d.run(f.table()), -1);
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, "(X1) CANNOT FOLLOW A LATER PROFILE"), 1);
  EXPECT_EQ(count_containing(l, " *PROF"), 2);  // the second profile is still computed
  EXPECT_EQ(d.tape95().size(), 4u + 2 * 2);
}

TEST(JobLoop, SplitFlowRepeatsTheProfileFromItsPerPassReset) {
  Deck d(job(first_profile(), two_sections(), {card("ER")}));
  FakeSections f;
  PhaseTable t = f.table();
  int passes = 0;
  t.splflo = [&passes](KorwState& s) {
    ++passes;
    // ISPLIT 0 asks for another pass and 2 ends the split flow, so the profile is computed three
    // times. QNEXT becomes the discharge of the next pass, which is why Q ends at 700 and not at
    // the 500 of the J1 record.
    s.prfctl.ISPLIT = passes < 3 ? 0 : 2;
    s.jobctl.QNEXT = 700.0f;
  };
  // Split flow on from the start of the run, as after an SF record.
  PhaseFn b = t.mainb;
  bool first = true;
  t.mainb = [b, &first](KorwState& s) {
    // Split flow is switched on once, at the first MAINB call. Doing it at later calls could
    // overwrite the value that the split-flow phase has set to steer the passes.
    if (first) s.prfctl.ISPLIT = s.prfctl.ISPLIT == -1 ? 2 : s.prfctl.ISPLIT;
    first = false;
    b(s);
  };
  EXPECT_EQ(d.run(t), -1);
  EXPECT_EQ(passes, 3);
  EXPECT_FLOAT_EQ(d.st().flowq.Q, 700.0f);
  const auto l = d.listing();
  // Each pass writes its heading; only the first reads the job records.
  EXPECT_EQ(count_containing(l, " J1  ICHECK"), 1);
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "B1"), 3);
}

}  // namespace
}  // namespace korw::test
