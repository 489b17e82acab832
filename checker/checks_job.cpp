// Checkers of the records that open a job or a profile: the comment set C, the job records
// J1 to J5 with JR and JS, the split-flow records (JP, WS NS CS, WC NG CR) and the checks
// of a later profile of a job.
#include <algorithm>
#include <cmath>

#include "checker/checks.h"
#include "checker/checks_common.h"

namespace vetta::chk {

namespace {

constexpr Message kMsgs[] = {
    {"C.SECOND", Sev::Error, "'SECOND C RECORD EXPECTED'"},
    {"C.MAX", Sev::Error, "'C RECORD - CNOS =',F10.3,' MORE THAN 800 UNIQUE SECTION NUMBERS'"},
    {"C.NUMCT", Sev::Error,
     "'C RECORD - NUMCT =',I5,' DOES NOT EQUAL NUMBER OF C RECORDS READ =',I5"},
    {"J1.Q_INQ", Sev::Error, "'J1 RECORD - Q AND INQ MAY NOT BOTH BE 0'"},
    {"J1.WSEL", Sev::Error, "'J1 RECORD - WSEL =',F10.3,' MUST BE ENTERED'"},
    {"J1.WSEL_EST", Sev::Note, "'J1 RECORD - STRT =',F10.3,' WSEL ESTIMATE OMITTED'"},
    {"J1.NINV_STRT", Sev::Error,
     "'J1 RECORD - NINV =',I5,' STRT MUST BE 0 AND WSEL MUST BE PROVIDED'"},
    {"JR.MAX", Sev::Error, "'JR RECORD - NOT MORE THAN 4 RECORDS PER SET'"},
    {"JR.QJR", Sev::Error, "'JR RECORD - QJR =',F10.3,' MUST INCREASE'"},
    {"JR.ELJR", Sev::Error, "'JR RECORD - ELJR =',F10.3,' MUST NOT DECREASE'"},
    {"JR.STRT", Sev::Error,
     "'J1 RECORD - STRT =',F10.3,/,1X,'DOES NOT EQUAL NUMBER OF FLOWS READ =',I5"},
    {"JS.MAX", Sev::Error, "'JS RECORD -',' NOT MORE THAN 11 RECORDS PER SET'"},
    {"JS.ARLS", Sev::Error, "'JS RECORD - ARLS =',F10.3,' MAY NOT BE NEGATIVE'"},
    {"JS.SHORT", Sev::Error,
     "'JS RECORD -',' INSUFFICIENT RECORDS READ TO PROVIDE ARLQ',/,21X,"
     "'FOR EACH SPLIT FLOW REACH'"},
    {"JS.N", Sev::Error, "'JS RECORD - N =',I5,' DOES NOT EQUAL NUMBER OF ARLQ READ =',I5"},
    {"JS.N_LESS", Sev::Error,
     "'JS RECORD - N =',I5,' LESS TAHN NUMBER OF SPLIT FLOW REACHES =',I5"},
    {"JS.N_MORE", Sev::Warning,
     "'JS RECORD - N =',I5,/,1X,'GREATER THAN NUMBER OF SPLIT FLOW REACHES =',I5,/,25X,"
     "'EXCESS IGNORED'"},
    {"J3.ONE_SET", Sev::Error, "'J3 RECORD -',' ONLY ONE SET MAY BE USED PER JOB'"},
    {"J3.MAX", Sev::Error, "'J3 RECORD - MAXIMUM OF 5 PERMITTED PER JOB'"},
    {"J3.ROOM", Sev::Error,
     "'J3 RECORD -',/,1X,'NOT ENOUGH ROOM ON J3 RECORDS',' TO HOLD TABLE 20N SUBDIVISIONS'"},
    {"J3.IVAR", Sev::Error, "'J3 RECORD - IVAR =',I5,' UNDEFINED VALUE'"},
    {"J3.TABLES", Sev::Error, "'J3 RECORD - NUMBER OF TABLES DEFINED =',I5,' IS MORE THAN 5'"},
    {"J3.SIZE", Sev::Error,
     "'J3 RECORD - THE ',I2,'TH USER DEFINED TABLE CONTAINS MORE THAN',/,1X,'13 VARIABLES'"},
    {"J4.ONE_SET", Sev::Error, "'J4 RECORD - ONLY ONE SET PERMITTED PER JOB'"},
    {"J4.MAX", Sev::Error, "'J4 RECORD - NOT MORE THAN 10 RECORDS MAY BE',' USED PER JOB'"},
    {"J4.ODD", Sev::Note, "'J4 RECORD - ODD NUMBER OF SECTIONS ON J4',' RECORDS, SHOULD BE EVEN'"},
    {"J5.ONE_SET", Sev::Error, "'J5 RECORD - ONLY ONE SET PERMITTED PER JOB'"},
    {"J5.MAX", Sev::Error, "'J5 RECORD -',' NOT MORE THAN 11 RECORDS PER SET'"},
    {"J5.NUMSEC0", Sev::Note,
     "'J5 RECORD - NUMSEC SET EQUAL TO ZERO',/,3X,"
     "'AND SECNOS CONTAINS MORE THAN ONE CROSS SECTION'"},
    {"CS.AVERAGE", Sev::Note,
     "'CS RECORD -',' CR RATING CURVE APPLIED AT AVERAGE OF',/,20X,'DSSNO AND USSNO =',F10.3"},
    {"FP.NO_Q", Sev::Error, "'FIRST XSEC -',' Q NOT SPECIFIED ON EITHER J1 OR QT RECORD'"},
    {"FP.QT_BLANK", Sev::Error,
     "'J1 RECORD - INQ =',I5,' FIELD ON QT RECORD REFERENCED BY INQ IS BLANK'"},
    {"FP.ET_INQ", Sev::Error,
     "'J1 RECORD - INQ =',I5,' ET RECORD IS USED AND INQ IS GREATER THAN 10'"},
    {"FP.ET_METHOD", Sev::Error,
     "'ET RECORD - ENCFP =',I5,' METHODS 3, 4, 5 OR 6 MAY NOT BE USED',/,11X,"
     "'ON FIRST XSEC WITH STRT GREATER THAN 0',' ON J1 RECORD'"},
    {"FP.X5_BLANK", Sev::Error,
     "'J1 RECORD - INQ =',I5,' FIELD ON X5 RECORD REFERENCED BY INQ IS BLANK'"},
    {"FP.WSELK", Sev::Error, "'J1 RECORD - NINV =',I5,' WSELK NOT ENTERED ON X2 RECORDS'"},
    {"FP.IBW", Sev::Note, "'J2 RECORD - IBW =',I5,' CI RECORDS WERE NOT USED'"},
    {"FP.C", Sev::Error, "'C RECORDS MAY NOT BE USED EXCEPT',' WITH FIRST PROFILE OF JOB'"},
    {"FP.CHNIM", Sev::Note, "'J2 RECORD - CHNIM =',F10.3,' BUT CI RECORD NOT USED'"},
    {"FP.NPROF", Sev::Error, "'NUMBER OF PROFILES =',I5,' MAY NOT EXCEED 14'"},
    {"FP.SF", Sev::Error, "'SPLIT FLOW RECORDS MUST PRECEED FIRST PROFILE'"},
    {"FP.AC", Sev::Error, "'AC RECORDS MUST PRECEED FIRST PROFILE'"},
    {"FP.JS", Sev::Error, "'JS RECORDS USED IN THE FIRST PROFILE ONLY'"},
};
// Hands the table over during static initialisation; the checkers name an entry only by its key,
// so a key that is renamed here must be renamed in its say2 call too.
const RegisterMessages kReg(kMsgs);

// --- C set ------------------------------------------------------------------------------

void CCHK(Vetta& v) {
  // Starts at 1 because the C card that led to this call is already in v.card.
  int32_t count = 1;
  v.file.CNOS.clear();
  // Shared by both exits so that the counts are stored even when the second card is absent. The
  // job count is replaced while the file count accumulates; FPRCHK later tests the job count.
  auto finish = [&] {
    v.job.CCNT = count;
    v.file.CCNT += count;
    v.job.NCNOS = static_cast<int32_t>(v.file.CNOS.size());
  };
  next_card(v);
  if (v.card.ID != "C ") {
    say2_echo(v, J(), "C.SECOND");
    finish();
    return;
  }
  ++count;
  float f = 0.0f;
  bool err = false;
  RDFLDC(v, v.card, f, err);
  // An unreadable second card stands for a promise of no further cards, so C.NUMCT then follows
  // for any section card read.
  const int32_t NUMCT = err ? 0 : INTF(f);
  bool told = false;
  // The loop ends with the first card that is not a C record still in v.card, unconsumed.
  for (next_card(v); v.card.ID == "C "; next_card(v)) {
    ++count;
    RDFLDC(v, v.card, f, err);
    // An unreadable card still counts towards NUMCT, as count was raised first, but adds no
    // section number.
    if (err) continue;
    // Compares with the number stored last, not with the whole list: 5, 5, 7, 5 is stored as 5, 7,
    // 5.
    if (!v.file.CNOS.empty() && v.file.CNOS.back() == f) continue;
    // With 800 numbers stored, the next one that differs from the last is reported once and
    // dropped. Reading goes on, so that the card count for the NUMCT test stays right.
    if (v.file.CNOS.size() >= 800) {
      if (!told) say2(v, J(), "C.MAX", {f});
      told = true;
      continue;
    }
    v.file.CNOS.push_back(f);
  }
  // The first two cards are not section cards: five C cards in all give count = 5 and agree with a
  // NUMCT of 3.
  if (count - 2 != NUMCT) say2(v, J(), "C.NUMCT", {NUMCT, count - 2});
  finish();
}

// --- J1, J2 -----------------------------------------------------------------------------

// J1 values in rule order: INQ, NINV, IDIR, STRT, METRIC.
constexpr Rule kJ1Rules[] = {
    {0, true, nonzero_outside(2, 20), {"", Sev::Error, "'J1 RECORD - INQ =',I5,' OUTSIDE TEST RANGE'"}},
    {1, true, none_of({0, 1}), {"", Sev::Error, "'J1 RECORD - NINV =',I5,' UNDEFINED VALUE'"}},
    {2, true, none_of({0, 1}), {"", Sev::Error, "'J1 RECORD - IDIR =',I5,' UNDEFINED VALUE'"}},
    {3, false, below_except(0.0f, -1.0f),
     {"", Sev::Error, "'J1 RECORD - STRT =',F10.3,' MAY NOT BE NEGATIVE'"}},
    {4, true, none_of({0, 1}), {"", Sev::Error, "'J1 RECORD - METRIC =',I5,' UNDEFINED VALUE'"}},
};

// F serves only to establish that the card is readable; the tests themselves take the values
// already held in v.j1. An unreadable card leaves before the carried flow or any rule is touched.
void J1CHK(Vetta& v) {
  CHKST& st = state(v);
  std::array<float, 10> F{};
  if (!fields(v, F)) return;
  const J1VAL& j = v.j1;
  // Only a positive Q replaces the carried flow; a blank or zero leaves the previous one in force.
  if (j.Q > 0.0f) st.carry.QCUR = j.Q;
  // The position in this array is the index that opens each entry of kJ1Rules, so the two must
  // keep the same order. Whole numbers are widened to float to share one array with STRT.
  const float vals[] = {float(j.INQ), float(j.NINV), float(j.IDIR), j.STRT, float(j.METRIC)};
  apply(v, J(), vals, kJ1Rules);
  // The rules look at one value at a time; the tests from here on need two values together and so
  // stand outside the table.
  if (j.INQ == 0 && j.Q == 0.0f) say2(v, J(), "J1.Q_INQ");
  if (j.STRT == 0.0f && j.WSEL == 0.0f) say2(v, J(), "J1.WSEL", {j.WSEL});
  // A STRT above 1 gets no note: JRCHK reads such a value as a number of flows. A STRT of 0.002
  // with WSEL = 0 does get it.
  if (j.STRT != 0.0f && j.STRT <= 1.0f && j.WSEL == 0.0f) say2(v, J(), "J1.WSEL_EST", {j.STRT});
  if (j.NINV == 1 && j.STRT != 0.0f) say2(v, J(), "J1.NINV_STRT", {j.NINV});
}

// J2 values in rule order: NPROF, IPLOT, IBW, CHNIM, ITRACE.
constexpr Rule kJ2Rules[] = {
    {0, true, below(-1), {"", Sev::Error, "'J2 RECORD - NPROF =',I5,' OUTSIDE TEST RANGE'"}},
    {1, true, none_of({0, 1, 10}), {"", Sev::Error, "'J2 RECORD - IPLOT =',I5,' UNDEFINED VALUE'"}},
    {2, true, nonzero_abs_outside(6, 10),
     {"", Sev::Error, "'J2 RECORD - IBW =',I5,' OUTSIDE TEST RANGE'"}},
    {3, false, below(0), {"", Sev::Error, "'J2 RECORD - CHNIM =',F10.3,' OUTSIDE TEST RANGE'"}},
    {4, true, none_of({0, 1, 10, 15}),
     {"", Sev::Error, "'J2 RECORD - ITRACE =',I5,' UNDEFINED VALUE'"}},
};

// Works as J1CHK does: the card must be readable, then the values in v.j2 go through their table
// in the order of its indices.
void J2CHK(Vetta& v) {
  std::array<float, 10> F{};
  if (!fields(v, F)) return;
  const J2VAL& j = v.j2;
  const float vals[] = {float(j.NPROF), float(j.IPLOT), float(j.IBW), j.CHNIM, float(j.ITRACE)};
  apply(v, J(), vals, kJ2Rules);
}

// --- JR, JS -----------------------------------------------------------------------------

void JRCHK(Vetta& v) {
  // The set alternates flow and elevation, so four cards of ten fields hold 20 pairs. The pairs
  // are first split into QJR and ELJR, then walked to count the flows and test their order.
  CHKST& st = state(v);
  const SetRead r = read_set(v, {.id = "JR", .max_cards = 4, .capacity = 40, .extra_key = "JR.MAX"});
  v.job.JRCNT = r.cards;
  JOBV& jb = st.job;
  // All 20 places are written, not just those read, so nothing of an earlier set stays behind.
  // Pair i = 1 takes values 2 and 3.
  for (size_t i = 0; i < 20; ++i) {
    jb.QJR[i] = r.at(2 * i);
    jb.ELJR[i] = r.at(2 * i + 1);
  }
  // The first flow counts without being tested, so the count is at least 1 even for a blank card.
  int32_t flows = 1;
  // i numbers the flows from 1 and k is the matching index from 0. Five pairs fit on a card, and
  // the first flow that is not positive ends the list, whatever follows it.
  for (int i = 2; i <= 5 * r.cards && jb.QJR[size_t(i - 1)] > 0.0f; ++i) {
    flows = i;
    const size_t k = size_t(i - 1);
    // Both messages print the earlier value of the offending pair: flows 300, 200 report 300.
    // Equal flows are an error, equal elevations are not.
    if (jb.QJR[k - 1] >= jb.QJR[k]) say2(v, J(), "JR.QJR", {jb.QJR[k - 1]});
    if (jb.ELJR[k - 1] > jb.ELJR[k]) say2(v, J(), "JR.ELJR", {jb.ELJR[k - 1]});
  }
  jb.NJRQ = flows;
  // With a JR set, STRT on J1 has to give the number of flows: 100, 200, 300 and then a blank make
  // flows = 3, which STRT = 3 matches.
  if (INTF(v.j1.STRT) != flows) say2(v, J(), "JR.STRT", {v.j1.STRT, flows});
}

// Relies on v.job.NSETS, the number of split flow reaches, being complete when the JS set is read.
void JSCHK(Vetta& v) {
  CHKST& st = state(v);
  const SetRead r =
      read_set(v, {.id = "JS", .max_cards = 11, .capacity = 101, .extra_key = "JS.MAX"});
  v.job.JSCNT = r.cards;
  const int32_t N = INTF(r.at(0));
  // Number of ARLS values the cards can hold: ten fields each, less the one taken by N, and no
  // more than the 100 places of the table. Two cards give 19, eleven give 100.
  const int32_t M = std::min(10 * r.cards - 1, 100);
  st.job.NJS = N;
  for (int32_t i = 1; i <= 100; ++i) st.job.ARLS[size_t(i - 1)] = r.at(size_t(i));
  for (int32_t i = 1; i <= M; ++i) {
    if (r.at(size_t(i)) < 0.0f) say2(v, J(), "JS.ARLS", {r.at(size_t(i))});
  }
  const int32_t sets = v.job.NSETS;
  if (sets > M) say2(v, J(), "JS.SHORT");
  // N has to end on the last card read. With two cards M = 19, so 10 to 19 pass; an N of 9 would
  // have fitted on the first card.
  if (N < M - 9 || N > M) say2(v, J(), "JS.N", {N, M});
  // Too few values is an error, while too many is just a warning, since the message declares the
  // excess ignored.
  if (N < sets) say2(v, J(), "JS.N_LESS", {N, sets});
  if (N > sets) say2(v, J(), "JS.N_MORE", {N, sets});
}

// --- J3, J4, J5 -------------------------------------------------------------------------

bool is_table_start(int32_t c) {
  return c == 100 || c == 101 || c == 105 || c == 110 || c == 115 || c == 120 || c == 200;
}

// Walks the codes as a small state machine: fresh means that the next variable code opens a new
// user defined table. ntab counts tables of both kinds, and size holds the number of variables
// under each table's number.
void J3CHK(Vetta& v) {
  CHKST& st = state(v);
  // Must come before J3CNT is overwritten below, as the old count is the only sign of an earlier
  // set.
  if (v.prof.J3CNT > 0) say2(v, J(), "J3.ONE_SET");
  const SetRead r = read_set(v, {.id = "J3", .max_cards = 5, .capacity = 50, .extra_key = "J3.MAX"});
  v.prof.J3CNT = r.cards;
  auto& IVAR = st.prof.IVAR;
  for (size_t k = 0; k < 50; ++k) IVAR[k] = INTF(r.at(k));
  bool fresh = true;
  int32_t ntab = 0;
  std::array<int32_t, 5> size{};
  for (int32_t k = 1; k <= 50; ++k) {
    const int32_t c = IVAR[size_t(k - 1)];
    // A variable code opens a table only after a separator. The codes 38, 43, 0, 1 make two tables
    // with two variables and one.
    if (c >= 1 && c <= 90) {
      if (fresh) {
        ++ntab;
        fresh = false;
      }
      // ntab is at least 1 here, because fresh starts out true; beyond the fifth table there is no
      // place to count in, and J3.TABLES reports the excess.
      if (ntab <= 5) ++size[size_t(ntab - 1)];
    } else if (is_table_start(c)) {
      // Such a code is a table by itself and also closes the open one: 100, 5, 6 gives ntab = 2,
      // with size 2 under the second.
      ++ntab;
      fresh = true;
    } else if (c == 150) {
      // Code 150 counts as two tables.
      ntab += 2;
      fresh = true;
    } else if (c == 201 || c == 0) {
      // Ends the open table without adding one. Several zeros in a row, such as the blank fields
      // at the end of a card, change nothing more.
      fresh = true;
    } else if (c >= 202) {
      // The bound also keeps the sums with k from overflowing when the code is huge.
      const int32_t n = std::min(c - 200, 1000);  // the codes left are at most 50 anyway
      // Room is judged by the cards read, not by the 50 places: code 205 at k = 7 on a single card
      // needs 7 + 5 = 12 fields and is reported.
      if (k + n > 10 * r.cards) say2(v, J(), "J3.ROOM");
      k += n + 1;
    } else {
      // Reached by negative codes and by the gaps between the ranges above, such as 91 to 99 or
      // 151 to 199.
      say2(v, J(), "J3.IVAR", {c});
    }
  }
  if (ntab > 5) say2(v, J(), "J3.TABLES", {ntab});
  for (int32_t t = 0; t < 5; ++t) {
    if (size[size_t(t)] > 13) say2(v, J(), "J3.SIZE", {t + 1});
  }
}

// Gathers the nonzero fields of the set into REACH, so blanks between sections do not shift the
// pairing or count towards the odd number.
void J4CHK(Vetta& v) {
  CHKST& st = state(v);
  if (v.prof.J4CNT > 0) say2(v, J(), "J4.ONE_SET");
  const SetRead r = read_set(
      v, {.id = "J4", .max_cards = 10, .capacity = 100, .extra_key = "J4.MAX", .stop_at_extra = true});
  v.prof.J4CNT = r.cards;
  st.prof.REACH.clear();
  for (float x : r.vals)
    if (x != 0.0f) st.prof.REACH.push_back(x);
  // One flag for each section, parallel to REACH and starting as not met; it takes its size from
  // REACH and so has to follow the fill.
  st.prof.REACHMET.assign(st.prof.REACH.size(), false);
  if (st.prof.REACH.size() % 2 == 1) say2(v, J(), "J4.ODD");
}

// LPRNT and NUMSEC come from the first two fields and are judged as soon as the first card is in;
// the rest of the set is the section list.
void J5CHK(Vetta& v) {
  CHKST& st = state(v);
  if (v.prof.J5CNT > 0) say2(v, J(), "J5.ONE_SET");
  std::array<float, 10> F{};
  // Taken before read_set goes on through the set, while v.card is still the first card. An
  // unreadable first card suppresses the value messages below.
  const bool readable = read_fields(v.card.TEXT, F);
  const SetRead r = read_set(v, {.id = "J5",
                                 .max_cards = 11,
                                 .capacity = 102,
                                 .extra_key = "J5.MAX",
                                 .after_first = [&](const std::vector<float>& f) {
                                   if (!readable) return;
                                   const int32_t LPRNT = INTF(f[0]);
                                   const int32_t NUMSEC = INTF(f[1]);
                                   if (LPRNT != -1 && LPRNT != -10)
                                     say2(v, J(), "J5.LPRNT", {LPRNT});
                                   // Zero passes here and gets its own note after the whole set
                                   // has been read.
                                   if (NUMSEC < 0 && NUMSEC != -10)
                                     say2(v, J(), "J5.NUMSEC", {NUMSEC});
                                 }});
  v.prof.J5CNT = r.cards;
  st.prof.LPRNT = INTF(r.at(0));
  st.prof.NUMSEC = INTF(r.at(1));
  // Skips LPRNT and NUMSEC, so vals must hold at least two values. Zeros are kept, unlike in
  // J4CHK, and J5MET gets a flag for them as well.
  st.prof.J5SEC.assign(r.vals.begin() + 2, r.vals.end());
  st.prof.J5MET.assign(st.prof.J5SEC.size(), false);
  if (readable && st.prof.NUMSEC == 0) say2(v, J(), "J5.NUMSEC0");
}

constexpr Message kJ5Msgs[] = {
    {"J5.LPRNT", Sev::Error, "'J5 RECORD - LPRNT =',I5,' UNDEFINED VALUE'"},
    {"J5.NUMSEC", Sev::Error, "'J5 RECORD - NUMSEC =',I5,' OUTSIDE TEST RANGE'"},
};
// Key lookup happens when a check runs, so this table may stand after J5CHK, which uses its keys.
const RegisterMessages kRegJ5(kJ5Msgs);

// --- split-flow block -------------------------------------------------------------------

// JP values: ISFTR, AEROR, NAITER, IUEG, PERFR.
constexpr Rule kJPRules[] = {
    {0, true, none_of({0, 1, 10}), {"", Sev::Error, "'JP RECORD - ISFTR =',I5,' UNDEFINED VALUE'"}},
    {1, false, below(0), {"", Sev::Error, "'JP RECORD - AEROR =',F10.3,' MAY NOT BE NEGATIVE'"}},
    {1, false, nonzero_outside(0.5f, 10.0f),
     {"", Sev::Warning, "'JP RECORD - AEROR =',F10.3,' POSSIBLE RANGE ERROR'"}},
    {2, true, below(0), {"", Sev::Error, "'JP RECORD - NAITER =',I5,' MAY NOT BE NEGATIVE'"}},
    {2, true, above(100), {"", Sev::Warning, "'JP RECORD - NAITER =',I5,' MAY BE EXCESSIVE'"}},
    {3, true, outside(-1, 1), {"", Sev::Error, "'JP RECORD - IUEG =',I5,' UNDEFINED VALUE'"}},
    {4, false, outside(0, 100), {"", Sev::Error, "'JP RECORD - PERFR =',F10.3,' OUT OF RANGE'"}},
};

// The whole-number fields pass through INTF before the rules see them; AEROR and PERFR are tested
// as read. AEROR and NAITER each have an error rule and a warning rule on the same index.
void JPCHK(Vetta& v) {
  std::array<float, 10> F{};
  if (!fields(v, F)) return;
  const float vals[] = {float(INTF(F[0])), F[1], float(INTF(F[2])), float(INTF(F[3])), F[4]};
  apply(v, J(), vals, kJPRules);
}

// The three records that name a split-flow reach: weir (WS), normal depth (NS), culvert (CS).
struct ReachDesc {
  std::string_view id;
  int32_t limit;  // largest NWPL
  // These messages carry an empty key because reach_record passes them straight to emit instead of
  // looking them up.
  Message low, high, dssno, snofr;
};

constexpr ReachDesc kWS{
    "WS", 100,
    {"", Sev::Error, "'WS RECORD - NWPL =',I5,' MUST BE GREATER THAN 1'"},
    {"", Sev::Error, "'WS RECORD - NWPL =',I5,' MAY NOT BE GREATER THAN 100'"},
    {"", Sev::Error, "'WS RECORD -',' DSSNO MUST BE LEQ USSNO =',F10.3"},
    {"", Sev::Error, "'WS RECORD - SNOFR =',F10.3,/,11X,' MUST BE LESS THAN USSNO =',F10.3"}};
constexpr ReachDesc kNS{
    "NS", 100,
    {"", Sev::Error, "'NS RECORD - NWPL =',I5,' MUST BE GREATER THAN 1'"},
    {"", Sev::Error, "'NS RECORD - NWPL =',I5,' MAY NOT BE GREATER THAN 100'"},
    {"", Sev::Error, "'NS RECORD -',' DSSNO MUST BE LEQ USSNO =',F10.3"},
    {"", Sev::Error, "'NS RECORD - SNOFR =',F10.3,' MUST BE LESS THAN USSNO =',F10.3"}};
// The limit of 20 points is what a CR set can hold: 4 cards of 5 pairs. The 100 of WS and NS match
// 20 cards of WC or NG.
constexpr ReachDesc kCS{
    "CS", 20,
    {"", Sev::Error, "'CS RECORD - NWPL =',I5,' MUST BE GREATER THAN 1'"},
    {"", Sev::Error, "'CS RECORD - NWPL =',I5,' MAY NOT BE GREATER THAN 20'"},
    {"", Sev::Error, "'CS RECORD -',' DSSNO MUST BE LEQ USSNO =',F10.3"},
    {"", Sev::Error, "'CS RECORD - SNOFR =',F10.3,/,10X,' MUST BE LESS THAN USSNO =',F10.3"}};

constexpr Message kReachMsgs[] = {
    {"WS.COEFL", Sev::Error, "'WS RECORD - COEFL =',F10.3,' MUST BE POSITIVE'"},
    {"NS.XNVND", Sev::Error, "'NS RECORD - XNVND =',F10.3,' OUT OF RANGE'"},
    {"NS.SLOPND", Sev::Error, "'NS RECORD - SLOPND =',F10.3,' MUST BE POSITIVE'"},
    {"NS.STEEP", Sev::Warning, "'NS RECORD - SLOPND =',F10.3,' MAY BE TOO STEEP'"},
};
const RegisterMessages kRegReach(kReachMsgs);

// The entry is picked by NSETS, so a reach card and the paired cards after it share one entry as
// long as NSETS does not change between them. pairs_set depends on that for NWPL and DSSNO.
JOBV::FlowSetV& current_set(Vetta& v) {
  return state(v).job.SETS[size_t(count_in(v.job.NSETS, 100))];
}

// Returns the card's fields, or false when it cannot be read.
bool reach_record(Vetta& v, const ReachDesc& d, std::array<float, 10>& F) {
  JOBV::FlowSetV& s = current_set(v);
  if (!fields(v, F)) return false;
  s.NWPL = INTF(F[0]);
  s.DSSNO = F[1];
  s.USSNO = F[2];
  s.SNOFR = F[3];
  // Built from the DSSNO just stored, so it must follow the assignments.
  const Line form = S(s.DSSNO);
  if (s.NWPL < 2) emit(v, form, d.low, {s.NWPL});
  if (s.NWPL > d.limit) emit(v, form, d.high, {s.NWPL});
  if (s.DSSNO > s.USSNO) emit(v, form, d.dssno, {s.USSNO});
  // Stricter than the test above: DSSNO = USSNO = 2.0 passes, but SNOFR = 2.0 with that USSNO does
  // not.
  if (s.SNOFR >= s.USSNO) emit(v, form, d.snofr, {s.SNOFR, s.USSNO});
  return true;
}

void WSCHK(Vetta& v) {
  std::array<float, 10> F{};
  if (!reach_record(v, kWS, F)) return;
  if (F[4] <= 0.0f) say2(v, S(F[1]), "WS.COEFL", {F[4]});
}

// XNVND may equal either limit, 0.01 or 0.25. A blank slope counts as zero and is an error, while
// a slope of 1 or more only draws a warning.
void NSCHK(Vetta& v) {
  std::array<float, 10> F{};
  if (!reach_record(v, kNS, F)) return;
  if (F[4] < 0.01f || F[4] > 0.25f) say2(v, S(F[1]), "NS.XNVND", {F[4]});
  if (F[5] <= 0.0f) say2(v, S(F[1]), "NS.SLOPND", {F[5]});
  if (F[5] >= 1.0f) say2(v, S(F[1]), "NS.STEEP", {F[5]});
}

void CSCHK(Vetta& v) {
  std::array<float, 10> F{};
  if (!reach_record(v, kCS, F)) return;
  // Only for a reach that spans two sections: DSSNO = 1.0 and USSNO = 2.0 print 1.500. With equal
  // numbers there is nothing to average.
  if (F[1] < F[2]) say2(v, S(F[1]), "CS.AVERAGE", {(F[1] + F[2]) / 2.0f});
}

// The paired-value sets of a reach: weir crest (WC) and ground (NG) profiles of station
// and elevation, and the culvert rating (CR) of discharge and elevation.
struct PairsDesc {
  std::string_view id;
  int max_cards;
  bool rating;       // CR: discharges must increase, elevations must not decrease
  // The one message here with a key, since read_set is given a key for the extra card and not the
  // message.
  Message extra;     // a card beyond the limit
  Message first;     // STA (or Q) out of order
  Message second;    // ELO out of order (CR)
  Message count;     // values read against the set's NWPL
};

// The second message stays empty because pairs_set uses it only when rating is true; the same
// holds for NG.
constexpr PairsDesc kWC{
    "WC", 20, false,
    {"WC.MAX", Sev::Error, "'WC RECORD -',' NOT MORE THAN 20 RECORDS PER SET'"},
    {"", Sev::Error, "'WC RECORD - STA =',F10.3,' STATIONS MAY NOT DECREASE'"},
    {"", Sev::Error, "''"},
    {"", Sev::Error, "'WS RECORD - NWPL =',I5,/,11X,' DOES NOT EQUAL NUMBER OF STA READ =',I5"}};
constexpr PairsDesc kNG{
    "NG", 20, false,
    {"NG.MAX", Sev::Error, "'NG RECORD -',' NOT MORE THAN 20 RECORDS PER SET'"},
    {"", Sev::Error, "'NG RECORD - STA =',F10.3,' STATIONS MAY NOT DECREASE'"},
    {"", Sev::Error, "''"},
    {"", Sev::Error, "'NS RECORD - NWPL =',I5,/,11X,' DOES NOT EQUAL NUMBER OF STA READ =',I5"}};
constexpr PairsDesc kCR{
    "CR", 4, true,
    {"CR.MAX", Sev::Error, "'CR RECORD -',' NOT MORE THAN 4 RECORDS PER SET'"},
    {"", Sev::Error, "'CR RECORD - Q =',F10.3,' MUST INCREASE'"},
    {"", Sev::Error, "'CR RECORD - ELO =',F10.3,' MUST NOT DECREASE'"},
    {"", Sev::Error, "'CS RECORD - NWPL =',I5,/,1X,'DOES NOT EQUAL NUMBER OF FLOWS READ =',I5"}};

// Collects the keyed messages from the three descriptors, so each text is written once and still
// found by its key.
const Message kPairsExtra[] = {kWC.extra, kNG.extra, kCR.extra};
const RegisterMessages kRegPairs(kPairsExtra);

// Reads a set of value pairs and checks it against the reach card before it, whose NWPL and DSSNO
// are taken from the current entry. Ground and weir sets also leave their lowest elevation there.
void pairs_set(Vetta& v, const PairsDesc& d) {
  JOBV::FlowSetV& s = current_set(v);
  const Line form = S(s.DSSNO);
  const size_t cap = size_t(10 * d.max_cards);
  const SetRead r = read_set(
      v, {.id = d.id, .max_cards = d.max_cards, .capacity = cap, .extra_key = d.extra.key, .form = form});
  // Pairs are numbered from 1: a(3) is value 4 of the set and b(3) is value 5.
  auto a = [&](int i) { return r.at(size_t(2 * (i - 1))); };      // station or discharge
  auto b = [&](int i) { return r.at(size_t(2 * (i - 1) + 1)); };  // elevation
  // The first two pairs count as read whatever they hold, in line with the least NWPL of 2 that
  // reach_record accepts.
  int32_t nread = 2;
  // Stops at the first station or flow that is not positive. Stations 0, 50, 100 and then a blank
  // leave nread = 3; the 0 at the start does no harm because the loop begins at the third pair.
  for (int i = 3; i <= 5 * r.cards && a(i) > 0.0f; ++i) {
    nread = i;
    if (d.rating) {
      if (a(i - 1) >= a(i)) emit(v, form, d.first, {a(i - 1)});
      // Elevations of a rating may repeat but not fall. Ground and weir elevations may go up and
      // down freely, so only their stations are tested.
      if (b(i - 1) > b(i)) emit(v, form, d.second, {b(i - 1)});
    } else if (a(i - 1) > a(i)) {
      emit(v, form, d.first, {a(i - 1)});
    }
  }
  if (!d.rating) {
    float emin = b(1);
    // Goes no further than nread, otherwise the zeros of blank fields could become the minimum.
    for (int i = 2; i <= nread; ++i) emin = std::min(emin, b(i));
    s.EMIN = emin;
  }
  if (nread != s.NWPL) emit(v, form, d.count, {s.NWPL, nread});
}

void WCCHK(Vetta& v) { pairs_set(v, kWC); }
void NGCHK(Vetta& v) { pairs_set(v, kNG); }
void CRCHK(Vetta& v) { pairs_set(v, kCR); }

// --- later profile ----------------------------------------------------------------------

void FPRCHK(Vetta& v) {
  // Checks made across records once the profile's data are known: what J1 and J2 ask for is
  // compared with the QT, ET, X5, X2 and CI values noted so far, and cards reserved for the first
  // profile are reported.
  CHKST& st = state(v);
  const J1VAL& j = v.j1;
  const int32_t INQ = j.INQ;
  // Outside 2 to 20, INQ points at no field, so the flow has to come from J1.
  if (INQ < 2 || INQ > 20) {
    if (j.Q <= 0.0f) say2(v, J(), "FP.NO_Q");
  } else {
    const float qt = entry(v.prof.QFIRST, INQ - 1);
    // Written as a negated comparison so that a zero, a negative value and a NaN all count as
    // blank.
    if (st.prof.QTREAD && !(qt > 0.0f)) say2(v, J(), "FP.QT_BLANK", {INQ});
    // A flow from either source is enough: a positive Q on J1 with a blank QT field gives only
    // FP.QT_BLANK, while both lacking gives the two messages.
    if (j.Q <= 0.0f && (!st.prof.QTREAD || !(qt > 0.0f))) say2(v, J(), "FP.NO_Q");
    if (st.prof.ETUSED) {
      // The ET entry is looked up only for INQ from 2 to 10; above that the INQ itself is the
      // error.
      if (INQ > 10) {
        say2(v, J(), "FP.ET_INQ", {INQ});
      } else {
        const int32_t m = entry(v.prof.ETFRST, INQ - 1);
        if (m > 21 && j.STRT > 0.0f) say2(v, J(), "FP.ET_METHOD", {m});
      }
    }
    if (st.prof.X5USED && !(entry(st.prof.X5FIRST, INQ - 1) > 0.0f))
      say2(v, J(), "FP.X5_BLANK", {INQ});
  }
  if (j.NINV == 1 && !(st.carry.WSELK > 0.0f)) say2(v, J(), "FP.WSELK", {j.NINV});
  if (v.j2.IBW >= 6 && v.j2.IBW <= 10 && !v.prof.CIUSED) say2(v, J(), "FP.IBW", {v.j2.IBW});
  // CCNT and JSCNT are left by CCHK and JSCHK; a count above zero at this point means that such
  // cards came with a later profile.
  if (v.job.CCNT > 0) say2(v, J(), "FP.C");
  if (v.j2.CHNIM > 0.0f && !v.prof.CIUSED) say2(v, J(), "FP.CHNIM", {v.j2.CHNIM});
  if (v.file.J1CNT > 14) say2(v, J(), "FP.NPROF", {v.file.J1CNT});
  // Cleared only after the limit test, so that the last profile is still counted in it: 14 passes,
  // 15 is reported.
  if (v.j2.NPROF >= 15) v.file.J1CNT = 0;
  if (v.job.SFSEEN) say2(v, J(), "FP.SF");
  if (v.job.ACCNT > 0) say2(v, J(), "FP.AC");
  if (v.job.JSCNT > 0) say2(v, J(), "FP.JS");
}

// The machine's block resets: the job's own values at every new-job entry, the values of
// the section data when a first profile begins them.
void NEWJOB(Vetta& v) { state(v).job = JOBV{}; }
// Replaces the whole block, so the J3 codes and the J4 and J5 section lists with their flags start
// empty. The carry block, with QCUR and WSELK, is untouched by both resets.
void FIRSTPROF(Vetta& v) { state(v).prof = PROFV{}; }

// NEWJOB, FIRSTPROF and FPRCHK are registered under step names rather than card identifiers, as
// they belong to a point in the job and not to one card.
const RegisterCheck kRegNewJob("NEWJOB", NEWJOB);
const RegisterCheck kRegFirstProf("FIRSTPROF", FIRSTPROF);
// The blank is part of the identifier: card IDs are two characters wide, and CCHK compares with
// the same "C ".
const RegisterCheck kRegC("C ", CCHK);
const RegisterCheck kRegJ1("J1", J1CHK);
const RegisterCheck kRegJ2("J2", J2CHK);
const RegisterCheck kRegJR("JR", JRCHK);
const RegisterCheck kRegJS("JS", JSCHK);
const RegisterCheck kRegJ3("J3", J3CHK);
const RegisterCheck kRegJ4("J4", J4CHK);
const RegisterCheck kRegJ5c("J5", J5CHK);
const RegisterCheck kRegJP("JP", JPCHK);
const RegisterCheck kRegWS("WS", WSCHK);
const RegisterCheck kRegNS("NS", NSCHK);
const RegisterCheck kRegCS("CS", CSCHK);
const RegisterCheck kRegWC("WC", WCCHK);
const RegisterCheck kRegNG("NG", NGCHK);
const RegisterCheck kRegCR("CR", CRCHK);
const RegisterCheck kRegFP("FPRCHK", FPRCHK);

}  // namespace

}  // namespace vetta::chk
