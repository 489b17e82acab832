// The job header: switches taken from the J records, the friction-loss notes, the ALLDC
// line, and the results-file header written only at the first profile.
#include "profile/control/jobhdr.h"
#include "profile/control/tests/job_fixture.h"

namespace korw::test {
namespace {

struct StartCase {
  const char* name;
  float strt, hvins;
  int itrace;
  int icreq, istrsl, ihvins;
  float slope, hvins_after;
  int ktrace, ipgsup;
  bool zero_record;  // the "0" carriage-control record
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartConditions : public ::testing::TestWithParam<StartCase> {};

// The start values are set after INIRUN and INIJOB, so that neither can overwrite them before
// JOBHDR reads them. JOBHDR is also expected to turn mode from 0 to 1.
TEST_P(StartConditions, SetTheSectionSwitches) {
  const StartCase& c = GetParam();
  Deck d({});
  KorwState& s = d.st();
  INIRUN(s);
  INIJOB(s);
  s.wsvals.STRT = c.strt;
  s.intctl.HVINS = c.hvins;
  s.prtctl.ITRACE = c.itrace;
  int32_t mode = 0;
  JOBHDR(s, mode, 3, 0, false);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(s.critd.ICREQ, c.icreq);
  EXPECT_EQ(s.ctlflg.ISTRSL, c.istrsl);
  EXPECT_EQ(s.ctlflg.IHVINS, c.ihvins);
  EXPECT_FLOAT_EQ(s.wsvals.SLOPE, c.slope);
  EXPECT_FLOAT_EQ(s.intctl.HVINS, c.hvins_after);
  EXPECT_EQ(s.prtctl.KTRACE, c.ktrace);
  EXPECT_EQ(s.prtctl.IPGSUP, c.ipgsup);
  const auto l = d.listing();
  EXPECT_EQ(std::count(l.begin(), l.end(), "0"), c.zero_record ? 1 : 0);
}

// A positive STRT is taken as the starting slope: 0.0005 goes to SLOPE, with ISTRSL 10 and ICREQ
// 0. Zero and -1 both request ICREQ 1 and differ in ISTRSL. An HVINS of 0 becomes 1000 with IHVINS
// 0, while 0.5 is kept with IHVINS 1. ITRACE 1 sets KTRACE alone; 2 sets IPGSUP as well.
INSTANTIATE_TEST_SUITE_P(
    Header, StartConditions,
    ::testing::Values(StartCase{"strt_zero", 0.0f, 0.5f, 0, 1, 0, 1, 0.0f, 0.5f, 0, 0, true},
                      StartCase{"strt_critical", -1.0f, 0.5f, 1, 1, -1, 1, 0.0f, 0.5f, 1, 0, true},
                      StartCase{"strt_slope", 0.0005f, 0.0f, 2, 0, 10, 0, 0.0005f, 1000.0f, 1, 1,
                                false}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(JobHeader, FrictionLossNoteFourAsWritten) {
  Deck d({});
  KorwState& s = d.st();
  INIRUN(s);
  INIJOB(s);
  s.wsvals.IHLEQ = 4;
  // With this value the header is expected to list no ALLDC line, which the last check of the test
  // confirms.
  s.critd.ALLDC = 2.500005f;
  int32_t mode = 0;
  JOBHDR(s, mode, 3, 0, false);
  const auto l = d.listing();
  EXPECT_EQ(count_containing(l, " IHLEQ = 4.  THEREFORE FRICTION LOSS (HL)IS CALCULATED AS A "
                                "FUNCTION OF THE"),
            1);
  EXPECT_EQ(count_containing(l, "             HL = WLEN*2.*S*SLOPE/(S+SLOPE)"), 1);
  EXPECT_EQ(count_containing(l, "ALLDC"), 0);
}

// JOBHDR runs three times on one state: first profile, second profile, then the first again as a
// split-flow pass. Just the first call may write the four header records.
TEST(JobHeader, ResultsHeaderOnlyAtTheFirstProfileAndNotInSplitPasses) {
  Deck d({});
  KorwState& s = d.st();
  INIRUN(s);
  INIJOB(s);
  s.recid.RUNTTL = "A RUN TITLE OF 24 CHARS.";
  s.wsvals.IHLEQ = 1;
  int32_t mode = 0;
  s.jobctl.JQCON = 1;
  JOBHDR(s, mode, 7, 1, true);
  auto r = d.tape95();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(rec_int(r[0], 0), 1);
  EXPECT_EQ(rec_int(r[0], 2), 7);
  EXPECT_EQ(rec_int(r[0], 3), 1);
  EXPECT_EQ(std::string(r[1].begin(), r[1].end()), "A RUN TITLE OF 24 CHARS.");
  EXPECT_EQ(s.j3code.ICODE[1], 150);  // no J3 record: table 150
  std::vector<float> rec(86, 1.0f);
  // One section record of 86 values follows the header, as in a real run. The file then holds 4 +
  // 1 = 5 records, and a later call that wrote the header again would change that count.
  s.units.write_values(95, {}, rec);
  s.jobctl.JQCON = 2;
  JOBHDR(s, mode, 7, 1, true);
  s.jobctl.JQCON = 1;
  // ISPLIT 0 together with JQCON 1 marks a repeated split-flow pass, which must not be taken for a
  // new first profile.
  s.prfctl.ISPLIT = 0;
  JOBHDR(s, mode, 7, 1, true);
  EXPECT_EQ(d.tape95().size(), 5u);
  // The IHLEQ note stands in the first two headers, not in the split-flow pass.
  EXPECT_EQ(count_containing(d.listing(), " IHLEQ = 1.  THEREFORE"), 2);
}

}  // namespace
}  // namespace korw::test
