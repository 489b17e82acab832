// Shared ground of the record checkers and cross checks: the values they keep between
// records, sections, profiles and jobs; their own messages; a small vocabulary of field
// rules; and one reader for record sets that run over several cards.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "checker/messages.h"
#include "checker/vetta.h"
#include "lib/format.h"

namespace vetta::chk {

constexpr float kTol = kMatchTol;

// Values carried from section to section for the whole deck (a blank or zero field on a
// later card leaves the value in force).
struct CARRY {
  float XNL = 0, XNR = 0, XNCH = 0, CCHV = 0, CEHV = 0;   // NC
  float ZITL = 0, ZITR = 0, ZITCH = 0, ZIN = 0, SPGR = 0;  // IC
  std::array<float, 5> ICTAB{};                            // IC fields 6-10
  float ENCFP = 0;                                         // X3
  int32_t RMODE = 0;                    // roughness given by 1 NC, 2 NH or KH, 3 NV
  std::array<int32_t, 9> LASTETM{};     // methods of the last ET record
  float QCUR = 0;                                          // current discharge
  float STCHL = 0, STCHR = 0;                              // bank stations in force
  std::array<float, 3> CLSTA{}, CELCH{};                   // CI fields 1, 2 per card
  float CNCH = 0, XLSS = 0, RSS = 0;                       // CI fields 3-5
  std::array<std::array<float, 5>, 3> CITAB{};             // CI fields 6-10 per card
  float WSELK = 0;                                         // WSELK of the last X2
  // The previous section (downstream for a subcritical run).
  float PELMIN = 0, PELSTL = -999.0f, PELSTR = -999.0f;  // lowest and bank elevations
  float PSTCHL = 0, PSTCHR = 0, PXLCH = 0;
  int32_t PBTCNT = 0, PREPBT = 0, PIEARA = 0;
  float PELLEA = 0, PELREA = 0;
  bool PX3 = false;
  bool PNHKH = false;  // NH or KH used in the previous section
};

// The per-job values of the job records and the split-flow block.
struct JOBV {
  std::array<float, 20> QJR{}, ELJR{};
  int32_t NJRQ = 0;  // flows read on the JR set
  std::array<float, 100> ARLS{};
  int32_t NJS = 0;
  struct FlowSetV {
    float DSSNO = 0, USSNO = 0, SNOFR = 0, EMIN = 0;
    int32_t NWPL = 0;
  };
  std::array<FlowSetV, 101> SETS{};  // 1..100
};

// Per first profile: what the whole section data of a job leaves for later checks.
struct PROFV {
  std::vector<float> SECNOS;           // X1 section numbers in deck order (at most 800)
  std::array<int32_t, 50> IVAR{};      // J3 codes
  std::vector<float> REACH;            // J4 reach list (at most 100)
  std::vector<bool> REACHMET;          // met on an X1 (kept apart from the sign)
  int32_t LPRNT = 0, NUMSEC = 0;
  std::vector<float> J5SEC;            // J5 section numbers (at most 100)
  std::vector<bool> J5MET;
  bool QTREAD = false;                 // a QT has been read in the job
  bool ETUSED = false;                 // an ET has been read in the job
  bool X5USED = false;
  std::array<float, 20> X5FIRST{};     // values of the job's first X5 set
};

// Per cross section, cleared by NEWXS.
struct SECV {
  // seen flags and counts
  bool NC = false, ET = false, IC = false, SB = false, SC = false, X2 = false, X3 = false;
  int32_t QTCNT = 0, NHCNT = 0, KHCNT = 0, NVCNT = 0, RCCNT = 0, CICNT = 0, X4CNT = 0,
          X5CNT = 0, BTCNT = 0, GRCNT = 0;
  // X1
  float SECNO = 0, XLOBL = 0, XLOBR = 0, XLCH = 0, PXSECR = 0, PXSECE = 0;
  int32_t NUMST = 0, IPLOT = 0;
  // ground points
  std::array<float, 100> STA{}, EL{};
  int32_t NGR = 0;
  float ELMIN = 0, ELSTL = -999.0f, ELSTR = -999.0f;
  // roughness sets
  int32_t NUMNH = 0, NUMKH = 0, NUMNV = 0;
  std::array<float, 20> VALN{}, STN{}, VALK{}, STK{}, VALNV{}, ELN{};
  // QT
  int32_t NUMQ = 0, NQREAD = 0;
  // ET
  std::array<int32_t, 9> ETM{};
  std::array<float, 9> ETV{};
  struct EncPair {
    float STENCL, STENCR;
  };
  std::vector<EncPair> ET1;  // method-1 stations of this section
  // SB: XK, XKOR, COFQ, RDLEN, BWC, BWP, BAREA, SS, ELCHU, ELCHD
  std::array<float, 10> SBV{};
  // SC
  int32_t CUNO = 0, CHRT = 0, SCL = 0;
  float CUNV = 0, ENTLC = 0, SCCOFQ = 0, SCRDLEN = 0, RISE = 0, SPAN = 0, CULVLN = 0,
        SCELCHU = 0, SCELCHD = 0;
  // RC
  int32_t NRCP = 0, NRCQ = 0;
  std::array<float, 20> QRC{}, ELRC{};
  // X2
  float QNEW = 0, WSELK = 0, ELLC = 0, ELTRD = 0, BLOSS = 0, CMOM = 0, BSQ = 0;
  int32_t IBRID = 0, REPBT = 0, ITRACE = 0;
  // X3
  int32_t IEARA = 0;
  float ELSED = 0, STENCL = 0, ELENCL = 0, STENCR = 0, ELENCR = 0, ELLEA = 0, ELREA = 0;
  // X4
  int32_t NELT = 0;
  std::array<float, 20> ELX4{}, STX4{};
  // X5
  int32_t NX5 = 0;
  std::array<float, 20> X5V{};
  // BT
  int32_t NRD = 0, NBT = 0;  // NRD as given, points held
  std::array<float, 100> RDST{}, RDEL{}, XLCEL{};
  float RDLEFT = 0, RDRIGHT = 0, LCCHAN = 0;
};

// Everything the checkers keep: `carry` for the whole deck, `job` from one new-job entry to
// the next ("NEWJOB"), `prof` for the section data of a first profile ("FIRSTPROF"),
// `sect` for one cross section (NEWXS hands on what the next section reuses).
struct CHKST {
  CARRY carry;
  JOBV job;
  PROFV prof;
  SECV sect;
};

// The checkers' state of this checker run (held in the program state's room for it).
inline CHKST& state(Vetta& v) { return checker_blocks<CHKST>(v); }
// Starts the checkers' state afresh.
void reset_state(Vetta& v);

// --- messages -------------------------------------------------------------------------

// Writes a finding (B lines to the pre-X1 buffer) and its closing empty line; the key is
// looked up in the checkers' catalogue, then in the frame's.
void say2(Vetta& v, Line form, std::string_view key, const kor::Items& values = {});
// The same, preceded by the echo of the current card.
void say2_echo(Vetta& v, Line form, std::string_view key, const kor::Items& values = {});
// A finding given as a whole message (rule tables carry their messages inline).
void emit(Vetta& v, Line form, const Message& m, const kor::Items& values = {});

// --- field rules ----------------------------------------------------------------------

// A condition on one value.
struct Test {
  enum Kind {
    Lt, Le, Gt, Ge, Outside, OutLeGt, OutLtGe, NonzeroOutside, AbsOutside,
    NonzeroAbsOutside, NotIn, LtNot, Always
  };
  Kind kind;
  float a = 0, b = 0;
  std::array<float, 4> set{};
  int nset = 0;
  bool operator()(float x) const;
};
constexpr Test below(float a) { return {Test::Lt, a}; }
constexpr Test at_most(float a) { return {Test::Le, a}; }
constexpr Test above(float a) { return {Test::Gt, a}; }
constexpr Test at_least(float a) { return {Test::Ge, a}; }
constexpr Test outside(float a, float b) { return {Test::Outside, a, b}; }
constexpr Test out_le_gt(float a, float b) { return {Test::OutLeGt, a, b}; }
constexpr Test out_lt_ge(float a, float b) { return {Test::OutLtGe, a, b}; }
constexpr Test nonzero_abs_outside(float a, float b) { return {Test::NonzeroAbsOutside, a, b}; }
constexpr Test nonzero_outside(float a, float b) { return {Test::NonzeroOutside, a, b}; }
constexpr Test abs_outside(float a, float b) { return {Test::AbsOutside, a, b}; }
constexpr Test below_except(float a, float e) { return {Test::LtNot, a, e}; }
constexpr Test none_of(std::initializer_list<float> s) {
  Test t{Test::NotIn};
  for (float x : s) t.set[static_cast<size_t>(t.nset++)] = x;
  return t;
}

// One rule: the value at `at` of the record's value list, printed as an integer (I forms)
// or a real, breaks the rule when the test holds.
struct Rule {
  int at;
  bool integer;
  Test test;
  Message msg;
};
// Applies the rules in order to the values.
void apply(Vetta& v, Line form, std::span<const float> vals, std::span<const Rule> rules);

// --- record sets over several cards ---------------------------------------------------

// How a record set lies on its cards: the fields of the first card (1..10) and of each
// further card (from `later_from` to 10) make one flat list of values, held to `capacity`.
struct SetLayout {
  std::string_view id;     // the id that continues the set
  int max_cards;           // cards accepted; each further card draws `extra_key`
  int later_from = 1;      // first field of a continuation card
  size_t capacity = 0;     // values kept (the arrays of the set)
  std::string_view extra_key;
  bool stop_at_extra = false;  // the first card beyond the limit ends the set unread
  bool buffered = false;       // records before an X1: findings wait for its number
  Line form = J();             // line form of the extra-card finding
  int extra_value = -1;        // printed in the extra-card finding when >= 0
  // Called after the first card, before any continuation card is read (findings about the
  // first card come before those about the cards after it).
  std::function<void(const std::vector<float>&)> after_first = nullptr;
};
struct SetRead {
  std::vector<float> vals;  // flat values, zeros where a card could not be read
  int cards = 0;            // cards accepted
  float at(size_t i) const { return i < vals.size() ? vals[i] : 0.0f; }
};
// Reads the set whose first card is the current card; returns with the first card that
// does not belong to it.
SetRead read_set(Vetta& v, const SetLayout& lay);

// --- small helpers --------------------------------------------------------------------

inline bool nearly(float a, float b) { return std::fabs(a - b) <= kTol; }
// Reads the current card's ten fields; false (and the read-error finding) when unreadable.
bool fields(Vetta& v, std::array<float, 10>& F, bool buffered = false);
// The current section number's line form.
inline Line SL(Vetta& v) { return S(state(v).sect.SECNO); }
// Entry k (1-based) of a table, 0 outside it: tables looked up by a profile or discharge
// number never read past their ends.
template <class T, size_t N>
T entry(const std::array<T, N>& a, int k) {
  return k >= 1 && static_cast<size_t>(k) <= N ? a[static_cast<size_t>(k - 1)] : T{};
}
inline int32_t count_in(int32_t n, int32_t hi) { return n < 0 ? 0 : (n > hi ? hi : n); }

}  // namespace vetta::chk
