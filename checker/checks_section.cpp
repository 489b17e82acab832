// Checkers of the records of one cross section: those before X1 (NC QT NH KH NV ET IC SB
// SC; their findings wait on the pre-X1 buffer for the section number), the X1 itself and
// those after it (RC CI X2 X3 X4 X5 BT GR).
#include <algorithm>
#include <cmath>

#include "checker/checks.h"
#include "checker/checks_common.h"

namespace vetta::chk {

namespace {

constexpr Message kMsgs[] = {
    {"NC.ONLY_ONE", Sev::Note, "'NC RECORD -',' ONLY ONE MAY BE USED PER XSEC'"},
    {"QT.ONE_SET", Sev::Error, "'QT RECORD -',' ONLY ONE SET MAY BE USED PER XSEC'"},
    {"QT.NUMQ", Sev::Error, "'QT RECORD - NUMQ =',I5,' OUTSIDE TEST RANGE'"},
    {"QT.EXPECTED", Sev::Error, "'QT RECORD EXPECTED'"},
    {"QT.TWO", Sev::Note, "'QT RECORD - NUMQ =',I5,' IS LESS THAN 10 BUT 2 QT RECORDS READ'"},
    {"QT.COUNT", Sev::Note, "'QT RECORD - NUMQ =',I5,' DOES NOT EQUAL NUMBER OF Q READ =',I4"},
    {"ET.ONLY_ONE", Sev::Note, "'ET RECORD -',' ONLY ONE RECORD MAY BE USED PER XSEC'"},
    {"ET.STATIONS", Sev::Error,
     "'ET RECORD - STENCL =',F10.3,' STENCR =',F10.3,/,22X,"
     "'ENCROACHMENT STATIONS IMPROPERLY SPECIFIED FOR METHOD 1'"},
    {"ET.FIELDREF", Sev::Warning,
     "'ET RECORD - ENCFP =',F10.3,/,13X,' POSSIBLE METHOD 1 FIELD REFERENCE ERROR'"},
    {"ET.UNDEFINED", Sev::Error, "'ET RECORD - ENCFP =',F10.3,' UNDEFINED VALUE'"},
    {"ET.INQ", Sev::Error,
     "'ET RECORD - ENCFP =',F10.3,' SELECTED BY INQ MAY NOT USE',/,22X,"
     "'METHODS 3 THRU 6 ON FIRST PROFILE'"},
    {"ET.SPLIT", Sev::Error,
     "'ET RECORD - ENCFP =',F9.2,/,12X,'MAY NOT BE USED WITH SPLIT FLOWS'"},
    {"IC.ONLY_ONE", Sev::Error, "'IC RECORD -',' NOT MORE THAN ONE PERMITTED PER XSEC'"},
    {"SB.ONLY_ONE", Sev::Note, "'SB RECORD -',' ONLY ONE MAY BE USED PER XSEC'"},
    {"SB.FIRST", Sev::Error, "'SB RECORD NOT PERMITTED BEFORE FIRST XSEC'"},
    {"SB.XK", Sev::Error, "'SB RECORD - XK =',F10.3,' PIER COEFFICIENT NOT SPECIFIED'"},
    {"SB.COFQ", Sev::Note, "'SB RECORD - COFQ =',F10.3,' OUTSIDE TEST RANGE'"},
    {"SB.BWP_BWC", Sev::Note,
     "'SB RECORD - BWP =',F10.3,' IS GREATER THAN OR EQUAL',/,22X,'TO BWC =',F10.3"},
    {"SC.ONLY_ONE", Sev::Note, "'SC RECORD -',' ONLY ONE MAY BE USED PER XSEC'"},
    {"SC.FIRST", Sev::Error, "'SC RECORD NOT PERMITTED BEFORE FIRST XSEC'"},
    {"SC.COFQ", Sev::Note, "'SC RECORD - COFQ =',F10.3,' OUTSIDE TEST RANGE'"},
    {"SC.SPAN_POS", Sev::Error, "'SC RECORD - SPAN =',F10.6,' MUST BE POSITIVE'"},
    {"SC.CHRT", Sev::Error, "'SC RECORD - CHRT =',I10,' OUTSIDE VALID RANGE'"},
    {"SC.SCL", Sev::Error, "'SC RECORD - SCL =',I10,' OUTSIDE VALID RANGE'"},
    {"SC.ELCHD", Sev::Error,
     "'SC RECORD - ELCHD =',F10.3,' IS GREATER THAN',/,22X,'ELCHU =',F10.3"},
    {"X1.MAX", Sev::Error, "'X1 RECORD -',' NOT MORE THAN 800 SECTIONS ALLOWED'"},
    {"X1.TRIB", Sev::Error, "'X1 RECORD -',' SECNO HAS NOT OCCURED ON PREVIOUS X1 RECORD'"},
    {"X1.NUMST", Sev::Error, "'X1 RECORD - NUMST =',I5,' OUTSIDE TEST RANGE'"},
    {"X1.FIRST_GR", Sev::Error,
     "'X1 RECORD - NUMST =',I5,/,11X,' THE FIRST XSEC MUST HAVE GR POINTS'"},
    {"X1.BANKS", Sev::Error,
     "'X1 RECORD - STCHR =',F10.3,'CHANNEL BANK STATIONS MUST BE',/,22X,"
     "'SPECIFIED WHEN GR POINTS ARE READ'"},
    {"X1.STCHL_LT", Sev::Error,
     "'X1 RECORD - STCHL =',F10.3,' MUST BE LESS THAN',/,24X,'STCHR =',F10.3"},
    {"X1.XLOBL", Sev::Note, "'X1 RECORD - XLOBL =',F10.3,' REACH LENGTH OMITTED'"},
    {"X1.XLOBR", Sev::Note, "'X1 RECORD - XLOBR =',F10.3,' REACH LENGTH OMITTED'"},
    {"X1.XLCH_SUPER", Sev::Error,
     "'X1 RECORD - XLCH =',F10.3,' FLOW SUPERCRITICAL -',/,24X,"
     "'CHANNEL REACH LENGTH MUST BE PROVIDED FOR FIRST XSEC'"},
    {"X1.XLCH_LAST", Sev::Error,
     "'X1 RECORD - XLCH =',F10.3,' CHANNEL REACH LENGTH MUST BE',/,22X,"
     "'PROVIDED EXCEPT LAST XSEC'"},
    {"X1.XLCH_OMIT", Sev::Error, "'X1 RECORD - XLCH =',F10.3,' CHANNEL REACH LENGTH OMITTED'"},
    {"X1.PXSECR", Sev::Note, "'X1 RECORD - PXSECR =',F10.3,' OUTSIDE TEST RANGE'"},
    {"X1.IPLOT", Sev::Error, "'X1 RECORD - IPLOT =',I5,' UNDEFINED VALUE'"},
    {"X1.NO_GR_BANKS", Sev::Note, "'X1 RECORD - NUMST =',I5,' BUT BANK STATIONS DEFINED'"},
    {"X1.XLOBL_NEG", Sev::Error, "'X1 RECORD - XLOBL =',F10.3,' MAY NOT BE NEGATIVE'"},
    {"X1.XLOBR_NEG", Sev::Error, "'X1 RECORD - XLOBR =',F10.3,' MAY NOT BE NEGATIVE'"},
    {"X1.XLCH_NEG", Sev::Error, "'X1 RECORD - XLCH =',F10.3,' MAY NOT BE NEGATIVE'"},
    {"X1.STCHL_POS", Sev::Error, "'X1 RECORD - STCHL =',F10.3,' MUST BE POSITIVE'"},
    {"X1.STCHR_POS", Sev::Error, "'X1 RECORD - STCHR =',F10.3,' MUST BE POSITIVE'"},
    {"X1.SF_TRIB", Sev::Warning,
     "'X1 RECORD -',' TRIBUTARIES MAY NOT FUNCTION PROPERLY',/,26X,'WITH SPLIT FLOWS'"},
    {"X1.SF_UP", Sev::Error,
     "'X1 RECORD -',' SECTION NUMBERS MUST INCREASE',/,24X,"
     "'WHEN USING SUBCRITICAL AND SPLIT FLOWS'"},
    {"X1.SF_DOWN", Sev::Error,
     "'X1 RECORD -',' SECTION NUMBERS MUST DECREASE',/,24X,"
     "'WHEN USING SUPERCRITICAL AND SPLIT FLOWS'"},
    {"RC.MAX", Sev::Error, "'RC RECORD - NOT MORE THAN 5 RECORDS PER SET'"},
    {"RC.QRC", Sev::Error, "'RC RECORD - QRC =',F10.3,' MUST INCREASE'"},
    {"RC.ELRC", Sev::Error, "'RC RECORD - ELRC =',F10.3,' MUST NOT DECREASE'"},
    {"RC.NRCP", Sev::Error, "'RC RECORD - NRCP =',I5,' DOES NOT EQUAL NUMBER OF FLOWS READ =',I5"},
    {"CI.C1", Sev::Error, "'RECORD ID IS CI NOT C1'"},
    {"CI.MAX", Sev::Error, "'CI RECORD -',/,1X,'NOT MORE THAN 3 CI RECORDS MAY BE USED PER XSEC'"},
    {"X2.ONLY_ONE", Sev::Error, "'X2 RECORD -',' ONLY ONE MAY BE USED PER XSEC'"},
    {"X2.REPBT_BOTH", Sev::Note, "'X2 RECORD - REPBT =',I5,' BUT ELLC AND ELTRD ALSO GIVEN'"},
    {"X2.ELTRD_ELLC", Sev::Note,
     "'X2 RECORD - IBRID =',I5,' ELTRD =',F10.3,' OUGHT TO BE',/,23X,'GREATER THAN ELLC =',F10.3"},
    {"X2.REPBT_NONE", Sev::Error, "'X2 RECORD - REPBT =',I5,' BUT NO PREVIOUS BT SET TO REPEAT'"},
    {"X3.ONLY_ONE", Sev::Error, "'X3 RECORD -',' ONLY ONE MAY BE USED PER XSEC'"},
    {"X3.ELLEA10", Sev::Note, "'X3 RECORD - ELLEA =',F10.3,' IEARA SHOULD BE 10'"},
    {"X3.ELREA10", Sev::Note, "'X3 RECORD - ELREA =',F10.3,' IEARA SHOULD BE 10'"},
    {"X3.STENCL_ENCFP", Sev::Note, "'X3 RECORD - STENCL =',F10.3,' USE OF STENCL OVERIDES ENCFP'"},
    {"X3.STENCR_ENCFP", Sev::Note, "'X3 RECORD - STENCR =',F10.3,' USE OF STENCR OVERIDES ENCFP'"},
    {"X3.ELREA_ELLEA", Sev::Error, "'X3 RECORD - ELREA =',F10.3,' NOT USED WHEN ELLEA = 0'"},
    {"X3.STENCL_STENCR", Sev::Error,
     "'X3 RECORD - STENCL =',F10.3,' IS NOT LESS THAN',/,24X,'STENCR =',F10.3"},
    {"X4.MAX", Sev::Error, "'X4 RECORD -',' NOT MORE THAN 5 RECORDS PERMITTED PER SET'"},
    {"X4.NELT", Sev::Error, "'X4 RECORD - NELT =',I5,' OUTSIDE TEST RANGE'"},
    {"X4.COUNT", Sev::Error,
     "'X4 RECORD - NELT =',I5,' DOES NOT EQUAL NUMBER OF',/,24X,'STAT READ =',I5"},
    {"X5.ONE_SET", Sev::Error, "'X5 RECORD -',' ONLY ONE SET MAY BE USED PER XSEC'"},
    {"X5.MAX", Sev::Error, "'X5 RECORD -',' NOT MORE THAN 2 RECORDS PER XSEC'"},
    {"X5.NX5", Sev::Error, "'X5 RECORD - NX5 =',I5,' OUTSIDE TEST RANGE'"},
    {"X5.TWO", Sev::Error, "'X5 RECORD - NX5 =',I5,' BUT TWO RECORDS READ'"},
    {"X5.ONE", Sev::Error, "'X5 RECORD - NX5 =',I5,' BUT ONLY ONE CARD READ'"},
    {"BT.ONE_SET", Sev::Error, "'BT RECORD -',' ONLY ONE SET PERMITTED PER XSEC'"},
    {"BT.MAX", Sev::Error, "'BT RECORD -',' MAXIMUM OF ',I2,' RECORDS PER SET'"},
    {"BT.NRD", Sev::Error, "'BT RECORD - NRD =',I5,' OUTSIDE TEST RANGE'"},
    {"BT.RDST_COUNT", Sev::Error,
     "'BT RECORD - NRD =',I5,' DOES NOT EQUAL NUMBER OF',/,22X,'RDST READ =',I5"},
    {"BT.RDEL_COUNT", Sev::Error,
     "'BT RECORD - ','NUMBER OF RDST READ =',I5,' DOES NOT EQUAL',/,22X,"
     "'NUMBER OF RDEL READ =',I5"},
    {"BT.ORDER", Sev::Error, "'BT RECORD - ','STATIONS DO NOT INCREASE',2F10.3"},
    {"BT.NEG", Sev::Error, "'BT RECORD -',' RDST SHOULD BE POSITIVE VALUES'"},
    {"BT.XLCEL", Sev::Error,
     "'BT RECORD - RDST =',F10.3,' XLCEL =',F10.3,/,22X,'EXCEEDS RDEL =',F10.3"},
    {"BT.CARDS", Sev::Error, "'NUMBER OF BT RECORDS WILL NOT CONTAIN NRD = ',I5"},
    {"GR.MAX", Sev::Error, "'GR RECORD - ','NOT MORE THAN 20 RECORDS PER XSEC'"},
    {"GR.COUNT", Sev::Error,
     "'GR RECORD - NUMST =',I5,' DOES NOT EQUAL NUMBER OF',/,22X,'STATIONS READ =',I5"},
    {"GR.ORDER", Sev::Error, "'GR RECORD -',' STATIONS DO NOT INCREASE',2F10.3"},
    {"GR.MIN", Sev::Note,
     "'GR RECORD - STA =',F10.3,' MINIMUM ELEVATION NOT WITHIN',/,21X,'CHANNEL'"},
    {"GR.RANGE", Sev::Note,
     "'GR RECORD -',' ELEVATION DIFFERENCE =',F10.3,' GREATER THAN',/,21X,'TEST RANGE',F10.3"},
    {"GR.NEG", Sev::Note,
     "'GR RECORD -',' IT IS RECOMMENDED THAT STATION NUMBERS',/,21X,'BE STRICTLY POSITIVE'"},
    {"GR.CARDS", Sev::Error,
     "'NUMBER OF GR RECORDS READ',/,1X,'EXCEEDS NUMBER REQUIRED TO CONTAIN NUMST GR POINTS',"
     "/,22X,'-- POSSIBLE MISSING X1 RECORD'"},
};
// Makes the keyed messages above known to the checker at program start-up. A key used in a say2
// call needs an entry in a table registered like this one.
const RegisterMessages kReg(kMsgs);

// --- NC ---------------------------------------------------------------------------------

// Carried values in rule order: XNL, XNR, XNCH, CCHV, CEHV.
constexpr Rule kNCRules[] = {
    {0, false, nonzero_outside(0.01f, 0.25f),
     {"", Sev::Note, "'NC RECORD - XNL =',F10.3,' MAY NOT BE A REASONABLE VALUE'"}},
    {1, false, nonzero_outside(0.01f, 0.25f),
     {"", Sev::Note, "'NC RECORD - XNR =',F10.3,' MAY NOT BE A REASONABLE VALUE'"}},
    {2, false, nonzero_outside(0.01f, 0.25f),
     {"", Sev::Note, "'NC RECORD - XNCH =',F10.3,' MAY NOT BE A REASONABLE VALUE'"}},
    {3, false, outside(0, 1), {"", Sev::Note, "'NC RECORD - CCHV =',F10.3,' MAY NOT BE A REASONABLE VALUE'"}},
    {4, false, outside(0, 1), {"", Sev::Note, "'NC RECORD - CEHV =',F10.3,' MAY NOT BE A REASONABLE VALUE'"}},
};

// Reads the roughness and loss coefficients and merges them into the carried set. A repeated NC
// record draws a note but is still applied, so the last one wins.
void NCCHK(Vetta& v) {
  CHKST& st = state(v);
  if (st.sect.NC) say2(v, B(), "NC.ONLY_ONE");
  st.sect.NC = true;
  // Set before the fields are read, so the mode changes even if the read fails. NH and KH sets put
  // 2 here and NV sets put 3, so the last of these records decides the mode.
  st.carry.RMODE = 1;
  std::array<float, 10> F{};
  if (!fields(v, F, true)) return;
  CARRY& c = st.carry;
  float* vals[] = {&c.XNL, &c.XNR, &c.XNCH, &c.CCHV, &c.CEHV};
  // Only positive values replace carried ones: with fields 0, 0, 0.03 the two overbank values stay
  // as they were and XNCH becomes 0.03. A negative entry is dropped here and is therefore not seen
  // by the rules below.
  for (size_t i = 0; i < 5; ++i)
    if (F[i] > 0.0f) *vals[i] = F[i];
  // The rules test the merged values, not the card. An unreasonable value carried from an earlier
  // NC record is noted again at each later one that does not replace it.
  const float now[] = {c.XNL, c.XNR, c.XNCH, c.CCHV, c.CEHV};
  apply(v, B(), now, kNCRules);
}

// --- QT ---------------------------------------------------------------------------------

void QTCHK(Vetta& v) {
  // Reads one QT record, looks ahead for a second and stores up to 19 flows: fields 2 to 10 of the
  // first card go to Q[0] to Q[8], and the ten fields of the second to Q[9] to Q[18]. On return
  // v.card is the first card after the set.
  CHKST& st = state(v);
  SECV& s = st.sect;
  auto& Q = v.prof.QSEC;
  if (s.QTCNT > 0) say2(v, B(), "QT.ONE_SET");
  s.QTCNT = 1;
  std::array<float, 10> F{};
  // Zeroed before the read, so a failed read or a blank field leaves 0 and gives the range error
  // below.
  s.NUMQ = 0;
  if (fields(v, F, true)) {
    if (F[0] > 0.0f) s.NUMQ = INTF(F[0]);
    for (size_t i = 1; i < 10; ++i) {
      // QSEC is merged: a blank or zero field keeps the flow of an earlier set. QFIRST takes the
      // raw fields, zeros included, and only while QTREAD is still false, so it keeps the first
      // set of the job.
      if (F[i] > 0.0f) Q[i - 1] = F[i];
      if (!st.prof.QTREAD) v.prof.QFIRST[i - 1] = F[i];
    }
  }
  if (s.NUMQ < 1 || s.NUMQ > 19) say2(v, B(), "QT.NUMQ", {s.NUMQ});
  next_card(v);
  // The look-ahead moves v.card, so the fields of the first card must be used before this point.
  // Nine flows fit on the first card beside NUMQ, which is why a count of 10 or more needs a
  // second card and a smaller one does not.
  const bool second = v.card.ID == "QT";
  if (!second && s.NUMQ >= 10) say2_echo(v, B(), "QT.EXPECTED");
  if (second) {
    s.QTCNT = 2;
    if (s.NUMQ < 10) say2(v, B(), "QT.TWO", {s.NUMQ});
    if (fields(v, F, true)) {
      for (size_t i = 0; i < 10; ++i) {
        if (F[i] > 0.0f) Q[9 + i] = F[i];
        if (!st.prof.QTREAD) v.prof.QFIRST[9 + i] = F[i];
      }
    }
  }
  // Counts the leading positive flows of the merged table, so flows kept from an earlier set count
  // too. A positive value after a gap does not.
  int32_t n = 0;
  while (n < 19 && Q[size_t(n)] > 0.0f) ++n;
  s.NQREAD = n;
  // A NUMQ of 0 has already been reported as out of range, so the count is not compared then.
  if (n != s.NUMQ && s.NUMQ != 0) say2(v, B(), "QT.COUNT", {s.NUMQ, n});
  // Must come after both cards are stored, because the QFIRST copies above depend on it still
  // being false for the first set.
  st.prof.QTREAD = true;
  const int32_t INQ = v.j1.INQ;
  // INQ is a field number that includes the NUMQ field, so INQ 2 selects the first flow and INQ 11
  // the tenth. At least INQ - 1 flows must be present; otherwise the current flow is left
  // unchanged.
  if (INQ > 1 && n + 1 >= INQ) st.carry.QCUR = entry(Q, INQ - 1);
  if (second) next_card(v);
}

// --- NH, KH, NV -------------------------------------------------------------------------

struct RoughDesc {
  // Everything that differs between the NH, KH and NV sets, so that rough_set can serve all three.
  // The member pointers select which fields of SECV receive the card count, the declared count,
  // the values and the positions. The messages go straight to emit, apart from the extra-card one,
  // whose key is handed to read_set.
  std::string_view id;
  int32_t mode;          // roughness mode the set gives
  int32_t min_count;     // smallest valid count
  bool reset_invalid;    // an invalid count is taken as 0
  bool positive_read;    // the read count takes leading values > 0 (else non-zero)
  float lo, hi;          // reasonable n or k values
  int32_t SECV::*count;  // cards of the set in this section
  int32_t SECV::*num;
  std::array<float, 20> SECV::*val;
  std::array<float, 20> SECV::*pos;
  Message repeat, range, extra, mismatch, value, order;
};

// For NH a bad count is reported and then taken as 0, and any non-zero station counts as read. The
// values are expected between 0.01 and 0.25.
constexpr RoughDesc kNH{
    "NH", 2, 1, true, false, 0.01f, 0.25f, &SECV::NHCNT, &SECV::NUMNH, &SECV::VALN, &SECV::STN,
    {"", Sev::Note, "'NH RECORD -',' ONLY ONE SET MAY BE USED PER XSEC'"},
    {"", Sev::Error, "'NH RECORD - NUMNH =',I5,' OUTSIDE TEST RANGE'"},
    {"NH.MAX", Sev::Error, "'NH RECORD -',' MAXIMUM OF 5 RECORDS PERMITTED PER SET'"},
    {"", Sev::Error, "'NH RECORD - NUMNH =',I5,' DOES NOT EQUAL',/,24X,'NUMBER OF STN READ =',I5"},
    {"", Sev::Note, "'NH RECORD - VALN =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
    {"", Sev::Error, "'NH RECORD -',' STATIONS DO NOT INCREASE'"}};
// Follows the NH rules and gives the same mode 2, but has its own storage and a reasonable range
// of 0.001 to 3.0.
constexpr RoughDesc kKH{
    "KH", 2, 1, true, false, 0.001f, 3.0f, &SECV::KHCNT, &SECV::NUMKH, &SECV::VALK, &SECV::STK,
    {"", Sev::Note, "'KH RECORD -',' ONLY ONE SET MAY BE USED PER XSEC'"},
    {"", Sev::Error, "'KH RECORD - NUMKH =',I5,' OUTSIDE TEST RANGE'"},
    {"KH.MAX", Sev::Error, "'KH RECORD - ','MAXIMUM OF 5 RECORDS PERMITTED PER SET'"},
    {"", Sev::Error, "'KH RECORD - NUMKH =',I5,' DOES NOT EQUAL ',/,22X,'NUMBER OF STK READ =',I5"},
    {"", Sev::Note, "'KH RECORD - VALK =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
    {"", Sev::Error, "'KH RECORD - ','STATIONS DO NOT INCREASE'"}};
// Needs at least two pairs, gives mode 3 and keeps a bad count as entered. The positions are
// elevations, and the read count stops at the first one that is not positive.
constexpr RoughDesc kNV{
    "NV", 3, 2, false, true, 0.01f, 0.25f, &SECV::NVCNT, &SECV::NUMNV, &SECV::VALNV, &SECV::ELN,
    {"", Sev::Note, "'NV RECORD -',' ONLY ONE SET MAY BE USED PER XSEC'"},
    {"", Sev::Error, "'NV RECORD - NUMNV =',I5,' OUTSIDE TEST RANGE'"},
    {"NV.MAX", Sev::Error, "'NV RECORD -',' MAXIMUM OF 5 RECORDS PERMITTED PER SET'"},
    {"", Sev::Error, "'NV RECORD - NUMNV =',I5,' DOES NOT EQUAL ',/,24X,'NUMBER OF ELN READ =',I5"},
    {"", Sev::Note, "'NV RECORD - VALN =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
    {"", Sev::Error, "'NV RECORD -',' ELEVATIONS DO NOT INCREASE'"}};

// Only the extra-card messages need registering, because read_set is given a key and not a
// message. A new roughness record must be added here as well as given a descriptor.
const Message kRoughExtra[] = {kNH.extra, kKH.extra, kNV.extra};
const RegisterMessages kRegRough(kRoughExtra);

// Reads a set made of a count followed by pairs of value and position, stores the pairs, then
// checks the count, the values and the order of the positions. A repeated set is reported and
// replaces the earlier one.
void rough_set(Vetta& v, const RoughDesc& d) {
  CHKST& st = state(v);
  SECV& s = st.sect;
  if (s.*d.count > 0) emit(v, B(), d.repeat);
  s.*d.count = 1;
  s.*d.num = 0;
  st.carry.RMODE = d.mode;
  auto& val = s.*d.val;
  auto& pos = s.*d.pos;
  // Clears what an earlier set in the section left, so its pairs cannot mix with those of this
  // set.
  val.fill(0.0f);
  pos.fill(0.0f);
  int32_t num = 0;
  // The capacity of 41 is one count plus 20 pairs. Five cards of ten fields could hold 50, so the
  // tail of the fifth card is not stored.
  const SetRead r = read_set(v, {.id = d.id,
                                 .max_cards = 5,
                                 .capacity = 41,
                                 .extra_key = d.extra.key,
                                 .buffered = true,
                                 .form = B(),
                                 .after_first = [&](const std::vector<float>& f) {
                                   // Runs inside read_set and sets the local num by reference, so
                                   // num is final only when read_set has returned. An NH count of
                                   // 25 is reported here and becomes 0; if 20 stations are then
                                   // found, the mismatch message shows 0 and 20. For NV it would
                                   // show 25 and 20.
                                   num = INTF(f[0]);
                                   if (num < d.min_count || num > 20) {
                                     emit(v, B(), d.range, {num});
                                     if (d.reset_invalid) num = 0;
                                   }
                                 }});
  s.*d.count = r.cards;
  s.*d.num = num;
  // Field 0 is the count, so pair i lies at 1 + 2i and 2 + 2i. The first card ends with the value
  // of the fifth pair, and its position starts the second card.
  for (size_t i = 0; i < 20; ++i) {
    val[i] = r.at(1 + 2 * i);
    pos[i] = r.at(2 + 2 * i);
  }
  // The count follows the positions and not the values, so a blank value within the set does not
  // end it, while a blank position does.
  int32_t nread = 0;
  while (nread < 20 && (d.positive_read ? pos[size_t(nread)] > 0.0f : pos[size_t(nread)] != 0.0f))
    ++nread;
  if (nread != num) emit(v, B(), d.mismatch, {num, nread});
  for (int32_t i = 0; i < nread; ++i) {
    const float x = val[size_t(i)];
    // A zero counts as a value not given and draws no note.
    if (x != 0.0f && (x < d.lo || x > d.hi)) emit(v, B(), d.value, {x});
  }
  for (int32_t i = 1; i < nread; ++i) {
    // Equal neighbours are accepted; only a decrease is reported, once for each place where it
    // happens.
    if (pos[size_t(i - 1)] > pos[size_t(i)]) emit(v, B(), d.order);
  }
}

// Thin wrappers, since a registered check takes the Vetta state alone and cannot be given a
// descriptor.
void NHCHK(Vetta& v) { rough_set(v, kNH); }
void KHCHK(Vetta& v) { rough_set(v, kKH); }
void NVCHK(Vetta& v) { rough_set(v, kNV); }

// --- ET ---------------------------------------------------------------------------------

// Encroachment method code of an ET value: the two decimals of its fraction, signed.
int32_t et_method(float x) {
  // The 0.001 makes up for decimals that binary floats store slightly low. 7.1 is held as about
  // 7.0999999, so its fraction times 100 would be cut to 9; with the addition it is 10.1 and gives
  // 10. The sign is dropped first and put back on the code, so -0.41 gives -41.
  const float a = std::fabs(x);
  const int32_t m = INTF((a - std::floor(a) + 0.001f) * 100.0f);
  return x < 0.0f ? -m : m;
}

// Codes 10, 11, 20 and 21 are accepted only as positive numbers, those from 30 to 61 with either
// sign. A blank field gives 0, which counts as defined.
bool method_defined(int32_t m) {
  if (m == 0 || m == 10 || m == 11 || m == 20 || m == 21) return true;
  const int32_t a = m < 0 ? -m : m;
  return a == 30 || a == 31 || a == 40 || a == 41 || a == 50 || a == 51 || a == 60 || a == 61;
}

void ETCHK(Vetta& v) {
  // Decodes fields 2 to 10 into method codes, one per profile, and follows the method 1 codes to
  // the fields that hold their stations. Element i of ETM and ETV belongs to field i + 2.
  CHKST& st = state(v);
  SECV& s = st.sect;
  if (s.ET) say2(v, B(), "ET.ONLY_ONE");
  s.ET = true;
  st.prof.ETUSED = true;
  s.ET1.clear();
  std::array<float, 10> F{};
  if (!fields(v, F, true)) return;
  std::vector<int> cleared;  // field numbers (2-10) that hold stations, not profile values
  int method1 = 0;
  for (int i = 2; i <= 10; ++i) {
    const float x = F[size_t(i - 1)];
    const int32_t m = et_method(x);
    s.ETM[size_t(i - 2)] = m;
    s.ETV[size_t(i - 2)] = x;
    // For codes 10 and 11 the whole part of the value is the number of the field with the left
    // station, and the right one is in the next field. A 7.1 in field 2 points to fields 7 and 8,
    // which are F[6] and F[7].
    if (m != 10 && m != 11) continue;
    const int32_t K = INTF(x);
    // The limit of 9 keeps the right station, field K + 1, within the ten fields. Anything else
    // cannot be a field reference and gets the warning.
    if (K >= 1 && K <= 9) {
      const float l = F[size_t(K - 1)], r = F[size_t(K)];
      s.ET1.push_back({l, r});
      cleared.push_back(K);
      cleared.push_back(K + 1);
      // Each pair is stored, but the order test is made for the first eight only. Equal stations
      // fail it as well.
      if (++method1 <= 8 && !(l < r)) say2(v, B(), "ET.STATIONS", {l, r});
    } else {
      say2(v, B(), "ET.FIELDREF", {x});
    }
  }
  // Done after the loop because a referenced field may come later than the field that points to
  // it. It must precede the checks below: a station of 120.25 decodes to 25 and would otherwise be
  // reported as an undefined method.
  for (int f : cleared) {
    // Field 1 has no place in ETM, so a reference to it needs no clearing.
    if (f >= 2 && f <= 10) {
      s.ETM[size_t(f - 2)] = 0;
      s.ETV[size_t(f - 2)] = 0.0f;
    }
  }
  for (size_t i = 0; i < 9; ++i)
    if (!method_defined(s.ETM[i])) say2(v, B(), "ET.UNDEFINED", {s.ETV[i]});
  const int32_t INQ = v.j1.INQ;
  // Looks at field INQ, the one used by the first profile. Any code above 21 in size is refused
  // there, whatever its sign.
  if (INQ >= 2 && std::abs(entry(s.ETM, INQ - 1)) > 21)
    say2(v, B(), "ET.INQ", {entry(s.ETV, INQ - 1)});
  // Keeps the codes given ahead of the first cross section for later use; later ET records leave
  // them alone.
  if (v.prof.NXSEC == 0) {
    for (size_t i = 0; i < 9; ++i) v.prof.ETFRST[i] = s.ETM[i];
  }
  // Copied after the station fields are cleared, so only method codes are carried forward.
  st.carry.LASTETM = s.ETM;
  if (v.job.SFSEEN) {
    for (size_t i = 0; i < 9; ++i)
      if (std::abs(s.ETM[i]) >= 30) say2(v, B(), "ET.SPLIT", {s.ETV[i]});
  }
}

// --- IC ---------------------------------------------------------------------------------

// Carried values: ZITL, ZITR, ZITCH, ZIN, SPGR.
constexpr Rule kICRules[] = {
    {0, false, above(100), {"", Sev::Warning, "'IC RECORD - ZITL =',F10.3,'MAY BE EXCESSIVELY THICK'"}},
    {1, false, above(100), {"", Sev::Warning, "'IC RECORD - ZITR =',F10.3,'MAY BE EXCESSIVELY THICK'"}},
    {2, false, above(100), {"", Sev::Warning, "'IC RECORD - ZITCH =',F10.3,'MAY BE EXCESSIVELY THICK'"}},
    {3, false, outside(0.001f, 1.0f), {"", Sev::Warning, "'IC RECORD - ZIN =',F10.3,'VALUE OUT OF RANGE'"}},
    {4, false, out_lt_ge(0.0f, 1.0f), {"", Sev::Error, "'IC RECORD - SPGR =',F10.3,'VALUE OUT OF RANGE'"}},
};

// Merges the ice values into the carried set and tests the result. The three thicknesses are
// replaced by any non-zero entry, negative ones included, while ZIN and SPGR need a positive one.
// The last five fields are copied as they stand, so a blank there overwrites the earlier entry.
void ICCHK(Vetta& v) {
  CHKST& st = state(v);
  if (st.sect.IC) say2(v, B(), "IC.ONLY_ONE");
  st.sect.IC = true;
  std::array<float, 10> F{};
  if (!fields(v, F, true)) return;
  CARRY& c = st.carry;
  if (F[0] != 0.0f) c.ZITL = F[0];
  if (F[1] != 0.0f) c.ZITR = F[1];
  if (F[2] != 0.0f) c.ZITCH = F[2];
  if (F[3] > 0.0f) c.ZIN = F[3];
  if (F[4] > 0.0f) c.SPGR = F[4];
  for (size_t i = 0; i < 5; ++i) c.ICTAB[i] = F[5 + i];
  const float now[] = {c.ZITL, c.ZITR, c.ZITCH, c.ZIN, c.SPGR};
  apply(v, B(), now, kICRules);
}

// --- SB, SC -----------------------------------------------------------------------------

bool cofq_unusual(Vetta& v, float cofq) {
  // The sign is ignored, and the accepted range depends on the unit system: 2.6 is usual when
  // METRIC is 0 and unusual otherwise. A blank coefficient is 0 and counts as unusual in both.
  const float a = std::fabs(cofq);
  return v.j1.METRIC == 0 ? (a < 2.5f || a > 3.1f) : (a < 1.39f || a > 1.72f);
}

// SB values: XK, XKOR, COFQ, RDLEN, BWC, BWP, BAREA, SS, ELCHU, ELCHD.
constexpr Rule kSBRules[] = {
    {1, false, below(1), {"", Sev::Note, "'SB RECORD - XKOR =',F10.3,' OUTSIDE TEST RANGE'"}},
    {4, false, below(0), {"", Sev::Error, "'SB RECORD - BWC =',F10.3,' OUTSIDE TEST RANGE'"}},
    {5, false, below(0), {"", Sev::Error, "'SB RECORD - BWP =',F10.3,' OUTSIDE TEST RANGE'"}},
};
// Kept apart from the rules above because the comparison of BWP with BWC is reported between the
// two groups.
constexpr Rule kSBRules2[] = {
    {6, false, at_most(0), {"", Sev::Error, "'SB RECORD - BAREA =',F10.3,' OUTSIDE TEST RANGE'"}},
    {7, false, below(0), {"", Sev::Error, "'SB RECORD - SS =',F10.3,' NEGATIVE SLOPE NOT ALLOWED'"}},
};

// Stores the ten fields in SBV and checks them in field order. The flag and SBV[5], the BWP value,
// are read again by X1CHK to decide whether reach lengths may be left out.
void SBCHK(Vetta& v) {
  CHKST& st = state(v);
  if (st.sect.SB) say2(v, B(), "SB.ONLY_ONE");
  st.sect.SB = true;
  if (v.prof.NXSEC == 0) say2(v, B(), "SB.FIRST");
  std::array<float, 10> F{};
  if (!fields(v, F, true)) return;
  st.sect.SBV = F;
  // A missing pier coefficient matters only when a pier width is given.
  if (F[0] <= 0.0f && F[5] > 0.0f) say2(v, B(), "SB.XK", {F[0]});
  // The rule table is applied in slices so that the findings come out in field order: XKOR here,
  // then COFQ, then BWC and BWP. Adding a rule to the table means adjusting the slice bounds.
  apply(v, B(), std::span<const float>(F.data(), 2), std::span<const Rule>(kSBRules, 1));
  if (cofq_unusual(v, F[2])) say2(v, B(), "SB.COFQ", {F[2]});
  apply(v, B(), F, std::span<const Rule>(kSBRules + 1, 2));
  if (F[5] >= F[4]) say2(v, B(), "SB.BWP_BWC", {F[5], F[4]});
  apply(v, B(), F, kSBRules2);
}

// Largest scale number of each inlet-control chart (0: no such chart).
int32_t largest_scale(int32_t chart) {
  // Charts are numbered from 1, so chart 9 has two scales and chart 11 has four. Charts 4 to 7
  // give 0, which makes every scale number fail the test in SCCHK.
  constexpr std::array<int32_t, 13> kScales = {3, 3, 2, 0, 0, 0, 0, 3, 2, 3, 4, 3, 3};
  return entry(kScales, chart);
}

// SC values in rule order: CUNO, CUNV, ENTLC, RISE, RISE, SPAN.
constexpr Rule kSCRules[] = {
    {0, true, below(1), {"", Sev::Error, "'SC RECORD - CUNO =',I10,' MUST BE 1 OR MORE'"}},
    {1, false, outside(0.01f, 0.04f), {"", Sev::Note, "'SC RECORD - CUNV =',F10.6,' OUTSIDE NORMAL RANGE'"}},
    {2, false, out_le_gt(0.0f, 1.0f), {"", Sev::Note, "'SC RECORD - ENTLC =',F10.6,' OUTSIDE NORMAL RANGE'"}},
    {3, false, outside(1, 100), {"", Sev::Note, "'SC RECORD - RISE =',F10.6,' OUTSIDE NORMAL RANGE'"}},
    {3, false, at_most(0), {"", Sev::Error, "'SC RECORD - RISE =',F10.6,' MUST BE POSITIVE'"}},
    {4, false, outside(0, 100), {"", Sev::Note, "'SC RECORD - SPAN =',F10.6,' OUTSIDE NORMAL RANGE'"}},
};

// Splits the two packed fields, stores the culvert data for the section and then tests them.
void SCCHK(Vetta& v) {
  CHKST& st = state(v);
  SECV& s = st.sect;
  if (s.SC) say2(v, B(), "SC.ONLY_ONE");
  s.SC = true;
  if (v.prof.NXSEC == 0) say2(v, B(), "SC.FIRST");
  std::array<float, 10> F{};
  if (!fields(v, F, true)) return;
  // The first field packs the number of culverts and their roughness: 2.013 means CUNO 2 and CUNV
  // 0.013.
  s.CUNO = INTF(F[0]);
  s.CUNV = F[0] - float(s.CUNO);
  s.ENTLC = F[1];
  s.SCCOFQ = F[2];
  s.SCRDLEN = F[3];
  s.RISE = F[4];
  s.SPAN = F[5];
  s.CULVLN = F[6];
  s.CHRT = INTF(F[7]);
  // The field packs chart and scale, and the scale is rounded, not cut. For 8.2 the stored
  // fraction times ten is about 1.999998, which rounds to 2 but would be cut to 1.
  s.SCL = NINTF((F[7] - float(s.CHRT)) * 10.0f);
  s.SCELCHU = F[8];
  s.SCELCHD = F[9];
  if (cofq_unusual(v, s.SCCOFQ)) say2(v, B(), "SC.COFQ", {s.SCCOFQ});
  // RISE stands once in this array although two rules test it, so both name index 3 and SPAN is
  // index 4.
  const float vals[] = {float(s.CUNO), s.CUNV, s.ENTLC, s.RISE, s.SPAN};
  apply(v, B(), vals, kSCRules);
  // Only charts from 8 upward need a span; for charts 1 to 3 it may be left at 0.
  if (s.CHRT >= 8 && s.SPAN <= 0.0f) say2(v, B(), "SC.SPAN_POS", {s.SPAN});
  if (!((s.CHRT >= 1 && s.CHRT <= 3) || (s.CHRT >= 8 && s.CHRT <= 13)))
    say2(v, B(), "SC.CHRT", {s.CHRT});
  if (s.SCL < 1 || s.SCL > largest_scale(s.CHRT)) say2(v, B(), "SC.SCL", {s.SCL});
  // An ELCHU of 0 is taken as not given, and the two elevations are then not compared.
  if (s.SCELCHU != 0.0f && s.SCELCHD > s.SCELCHU) say2(v, B(), "SC.ELCHD", {s.SCELCHD, s.SCELCHU});
}

// --- X1 ---------------------------------------------------------------------------------

void X1CHK(Vetta& v) {
  // Stores the section header, replays the findings held back by the earlier checkers, then checks
  // the header with its own section number. Bank stations live in the carried values because a
  // section without GR points may use those of the section before.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  // The previous section's reach and banks, for the structure and weir checks.
  c.PSTCHL = c.STCHL;
  c.PSTCHR = c.STCHR;
  // s.XLCH still holds the length of the previous section at this point. It and the two bank
  // stations must be saved before the assignments below overwrite them.
  c.PXLCH = s.XLCH;
  std::array<float, 10> F{};
  if (!fields(v, F)) {
    // Without a readable header there is no section number to replay with, so the waiting findings
    // are flushed instead of staying in the buffer for the next section.
    flush_buffer(v);
    return;
  }
  const float SECNO = F[0];
  s.SECNO = SECNO;
  v.prof.SECNO = SECNO;
  v.sect.X1READ = true;
  s.NUMST = INTF(F[1]);
  // With no GR points, a blank bank station keeps the carried one. When GR points follow, a blank
  // is stored as 0 so that the bank checks below can report it instead of accepting an old value.
  if (F[2] != 0.0f || s.NUMST > 0) c.STCHL = F[2];
  if (F[3] != 0.0f || s.NUMST > 0) c.STCHR = F[3];
  s.XLOBL = F[4];
  s.XLOBR = F[5];
  s.XLCH = F[6];
  s.PXSECR = F[7];
  s.PXSECE = F[8];
  s.IPLOT = INTF(F[9]);
  // New ground points will replace the old ones, so the counts start again. With NUMST 0 the
  // counts of the earlier section stay.
  if (s.NUMST != 0) {
    s.GRCNT = 0;
    s.NGR = 0;
  }
  // Must come after SECNO is known and before the first finding of this record, so that the
  // findings on the cards ahead of the X1 are given first.
  REPLAY(v, SECNO);
  const Line form = S(SECNO);
  auto& list = st.prof.SECNOS;
  // Once 800 sections are listed the number is no longer added. The split flow test at the end
  // needs to know which case applied.
  const bool listed = list.size() < 800;
  if (!listed) {
    say2(v, form, "X1.MAX");
  } else {
    list.push_back(SECNO);
  }
  // A negative number marks a tributary and must repeat an earlier one with the sign changed: -4.2
  // needs a 4.2 in the list. The entry just added is itself negative, so it cannot match.
  if (SECNO < 0.0f &&
      std::none_of(list.begin(), list.end(), [&](float x) { return nearly(x, -SECNO); }))
    say2(v, form, "X1.TRIB");
  const int32_t NUMST = s.NUMST;
  const bool first = v.prof.NXSEC == 0;
  if (NUMST > 100) say2(v, form, "X1.NUMST", {NUMST});
  if (first && NUMST == 0) say2(v, form, "X1.FIRST_GR", {NUMST});
  if (NUMST > 0 && c.STCHR == 0.0f) say2(v, form, "X1.BANKS", {c.STCHR});
  if (NUMST > 0 && c.STCHL >= c.STCHR) say2(v, form, "X1.STCHL_LT", {c.STCHL, c.STCHR});
  const int32_t IDIR = v.j1.IDIR;
  // The first section and the start of a tributary have no reach to measure in the subcritical
  // case, so lengths are asked for only when IDIR is not 0.
  if (first || SECNO < 0.0f) {
    if (IDIR != 0) {
      if (s.XLOBL == 0.0f) say2(v, form, "X1.XLOBL", {s.XLOBL});
      if (s.XLOBR == 0.0f) say2(v, form, "X1.XLOBR", {s.XLOBR});
      if (s.XLCH == 0.0f) say2(v, form, "X1.XLCH_SUPER", {s.XLCH});
    }
  } else if (IDIR != 0) {
    // In this direction the reach is missing at the far end of the job, so the last X1 record is
    // excused from giving lengths.
    if (!nearly(SECNO, v.opt.XLASTX1)) {
      if (s.XLOBL == 0.0f) say2(v, form, "X1.XLOBL", {s.XLOBL});
      if (s.XLOBR == 0.0f) say2(v, form, "X1.XLOBR", {s.XLOBR});
      if (s.XLCH == 0.0f) say2(v, form, "X1.XLCH_LAST", {s.XLCH});
    }
  } else {
    // Lengths may be left out after an SC record without an SB, or after an SB record with a
    // positive BWP.
    const bool structure = (s.SC && !s.SB) || (s.SB && s.SBV[5] > 0.0f);
    if (!structure) {
      // Written as "not positive" so that negative lengths are caught too; those also get the
      // separate negative-length errors below.
      if (!(s.XLOBL > 0.0f)) say2(v, form, "X1.XLOBL", {s.XLOBL});
      if (!(s.XLOBR > 0.0f)) say2(v, form, "X1.XLOBR", {s.XLOBR});
      if (!(s.XLCH > 0.0f)) say2(v, form, "X1.XLCH_OMIT", {s.XLCH});
    }
  }
  if (s.PXSECR < 0.0f || s.PXSECR > 5.0f) say2(v, form, "X1.PXSECR", {s.PXSECR});
  if (s.IPLOT != 0 && s.IPLOT != 1 && s.IPLOT != 10) say2(v, form, "X1.IPLOT", {s.IPLOT});
  // Tests the card fields and not the carried stations, which may be left from an earlier section.
  if (NUMST == 0 && (F[2] > 0.0f || F[3] > 0.0f)) say2(v, form, "X1.NO_GR_BANKS", {NUMST});
  if (s.XLOBL < 0.0f) say2(v, form, "X1.XLOBL_NEG", {s.XLOBL});
  if (s.XLOBR < 0.0f) say2(v, form, "X1.XLOBR_NEG", {s.XLOBR});
  if (s.XLCH < 0.0f) say2(v, form, "X1.XLCH_NEG", {s.XLCH});
  if (NUMST > 0 && c.STCHL < 0.0f) say2(v, form, "X1.STCHL_POS", {c.STCHL});
  if (NUMST > 0 && c.STCHR <= 0.0f) say2(v, form, "X1.STCHR_POS", {c.STCHR});
  if (v.job.SFSEEN && list.size() > 1) {
    // If this section was listed it is the last entry, and the one before it is second from the
    // end. If the list was full, the last entry is already the previous one.
    const float prev = list[list.size() - (listed ? 2 : 1)];
    if (SECNO < 0.0f) {
      say2(v, form, "X1.SF_TRIB");
    } else if (IDIR != 1) {
      if (!(prev < SECNO)) say2(v, form, "X1.SF_UP");
    } else if (!(prev > SECNO)) {
      say2(v, form, "X1.SF_DOWN");
    }
  }
}

// --- RC ---------------------------------------------------------------------------------

void RCCHK(Vetta& v) {
  // Reads a count and up to 20 pairs of flow and elevation, then checks that the pairs form a
  // rising curve.
  SECV& s = state(v).sect;
  const SetRead r = read_set(v, {.id = "RC", .max_cards = 5, .capacity = 41, .extra_key = "RC.MAX"});
  s.RCCNT = r.cards;
  s.NRCP = INTF(r.at(0));
  for (size_t i = 0; i < 20; ++i) {
    s.QRC[i] = r.at(1 + 2 * i);
    s.ELRC[i] = r.at(2 + 2 * i);
  }
  // The number of whole pairs the cards can hold beside the count: one card gives 4, two give 9,
  // and five would give 24 but are limited to 20.
  const int32_t kmax = std::min(5 * r.cards - 1, 20);
  // Starts at 1, so the first pair counts whatever its flow is, and a curve may begin at zero
  // flow.
  int32_t k = 1;
  while (k < kmax && s.QRC[size_t(k)] > 0.0f) ++k;
  for (int32_t i = 2; i <= k; ++i) {
    const size_t j = size_t(i - 1);
    // Flows must rise strictly, while equal elevations are accepted. The message shows the earlier
    // value of the pair.
    if (s.QRC[j - 1] >= s.QRC[j]) say2(v, J(), "RC.QRC", {s.QRC[j - 1]});
    if (s.ELRC[j - 1] > s.ELRC[j]) say2(v, J(), "RC.ELRC", {s.ELRC[j - 1]});
  }
  s.NRCQ = k;
  if (k != s.NRCP) say2(v, J(), "RC.NRCP", {s.NRCP, k});
}

// --- CI ---------------------------------------------------------------------------------

constexpr Message kCIMsgs[] = {
    {"CI.CLSTA", Sev::Error, "'CI RECORD - CLSTA =',F10.3,' OUTSIDE TEST RANGE'"},
    {"CI.CNCH", Sev::Note, "'CI RECORD - CNCH =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
    {"CI.XLSS_NEG", Sev::Error, "'CI RECORD - XLSS =',F10.3,' SLOPE MAY NOT BE NEGATIVE'"},
    {"CI.XLSS", Sev::Note, "'CI RECORD - XLSS =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
    {"CI.RSS_NEG", Sev::Error, "'CI RECORD - RSS =',F10.3,' SLOPE MAY NOT BE NEGATIVE'"},
    {"CI.RSS", Sev::Note, "'CI RECORD - RSS =',F10.3,' MAY NOT BE A REASONABLE VALUE'"},
};
const RegisterMessages kRegCI(kCIMsgs);

void CICHK(Vetta& v) {
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  while (v.card.ID == "CI" || v.card.ID == "C1") {
    if (v.card.ID == "C1") say2(v, form, "CI.C1");
    ++s.CICNT;
    // Cards beyond the third are reported and skipped, which keeps row within 0 to 2. They must
    // still be advanced past, or the loop would not end.
    if (s.CICNT > 3) {
      say2(v, form, "CI.MAX");
      next_card(v);
      continue;
    }
    const size_t row = size_t(s.CICNT - 1);
    std::array<float, 10> F{};
    v.prof.CIUSED = true;
    if (fields(v, F)) {
      // CLSTA, CELCH and CITAB are carried separately for each card position, while CNCH, XLSS and
      // RSS are single values that a later card replaces. Blank fields keep what was carried.
      if (F[0] != 0.0f) c.CLSTA[row] = F[0];
      if (F[1] != 0.0f) c.CELCH[row] = F[1];
      // Only the fraction is taken as the roughness: 120.03 gives about 0.03. A whole number has
      // no fraction and leaves CNCH unchanged.
      const float cnch = F[2] - float(INTF(F[2]));
      if (cnch != 0.0f) c.CNCH = cnch;
      if (F[3] != 0.0f) c.XLSS = F[3];
      if (F[4] != 0.0f) c.RSS = F[4];
      for (size_t i = 0; i < 5; ++i)
        if (F[5 + i] != 0.0f) c.CITAB[row][i] = F[5 + i];
      // Exactly -1 is a permitted entry; other negative stations are errors.
      if (c.CLSTA[row] < 0.0f && c.CLSTA[row] != -1.0f) say2(v, form, "CI.CLSTA", {c.CLSTA[row]});
      if (c.CNCH < 0.0f || c.CNCH > 0.25f) say2(v, form, "CI.CNCH", {c.CNCH});
      if (c.XLSS < 0.0f) say2(v, form, "CI.XLSS_NEG", {c.XLSS});
      if (c.XLSS > 10.0f) say2(v, form, "CI.XLSS", {c.XLSS});
      if (c.RSS < 0.0f) say2(v, form, "CI.RSS_NEG", {c.RSS});
      if (c.RSS > 10.0f) say2(v, form, "CI.RSS", {c.RSS});
    }
    next_card(v);
  }
}

// --- X2, X3 -----------------------------------------------------------------------------

// X2 values: QNEW, WSELK, IBRID, ELLC, ELTRD, BLOSS, REPBT, CMOM, BSQ, ITRACE.
constexpr Rule kX2Rules[] = {
    {0, false, below(0), {"", Sev::Error, "'X2 RECORD - QNEW =',F10.3,' OUTSIDE TEST RANGE'"}},
    {1, false, below(0), {"", Sev::Error, "'X2 RECORD - WSELK =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {2, true, outside(0, 2), {"", Sev::Error, "'X2 RECORD - IBRID =',I5,' UNDEFINED VALUE'"}},
    {3, false, below(0), {"", Sev::Note, "'X2 RECORD - ELLC =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {4, false, below(0), {"", Sev::Note, "'X2 RECORD - ELTRO =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {5, false, below(0), {"", Sev::Error, "'X2 RECORD - BLOSS =',F10.3,' OUTSIDE TEST RANGE'"}},
    {6, true, none_of({0, 1}), {"", Sev::Error, "'X2 RECORD - REPBT =',I5,' UNDEFINED VALUE'"}},
    {7, false, outside(0, 10), {"", Sev::Error, "'X2 RECORD - CMOM =',F10.3,' OUTSIDE TEST RANGE'"}},
    {8, false, below(0), {"", Sev::Error, "'X2 RECORD - BSQ =',F10.3,' OUTSIDE TEST RANGE'"}},
    {9, true, none_of({0, 1, 10, 15}), {"", Sev::Error, "'X2 RECORD - ITRACE =',I5,' UNDEFINED VALUE'"}},
};

void X2CHK(Vetta& v) {
  // Stores the ten fields for the section and passes two of them on: a positive QNEW becomes the
  // current flow, and WSELK is carried.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  if (s.X2) say2(v, form, "X2.ONLY_ONE");
  s.X2 = true;
  std::array<float, 10> F{};
  if (!fields(v, F)) return;
  s.QNEW = F[0];
  s.WSELK = F[1];
  s.IBRID = INTF(F[2]);
  s.ELLC = F[3];
  s.ELTRD = F[4];
  s.BLOSS = F[5];
  s.REPBT = INTF(F[6]);
  s.CMOM = F[7];
  s.BSQ = F[8];
  s.ITRACE = INTF(F[9]);
  if (s.QNEW > 0.0f) st.carry.QCUR = s.QNEW;
  // Unlike the flow, this is copied even when it is 0, so a blank field clears the value carried
  // from an earlier record.
  st.carry.WSELK = s.WSELK;
  // Rules pick their value by position here, so the order must match kX2Rules. Whole numbers
  // travel as floats, and the rules flagged true are those whose format prints an integer.
  const float vals[] = {s.QNEW, s.WSELK, float(s.IBRID), s.ELLC, s.ELTRD,
                        s.BLOSS, float(s.REPBT), s.CMOM, s.BSQ, float(s.ITRACE)};
  apply(v, form, vals, kX2Rules);
  if (s.REPBT == 1 && (s.ELLC > 0.0f || s.ELTRD > 0.0f)) say2(v, form, "X2.REPBT_BOTH", {s.REPBT});
  // An ELTRD of 0 means none was given. Equal elevations draw the note as well.
  if (s.IBRID == 0 && s.ELTRD != 0.0f && s.ELLC >= s.ELTRD)
    say2(v, form, "X2.ELTRD_ELLC", {s.IBRID, s.ELTRD, s.ELLC});
  // There is something to repeat if the previous section had BT cards or was itself a repeat, so a
  // chain of repeats is accepted as long as each link holds.
  if (s.REPBT == 1 && !(st.carry.PBTCNT > 0 || st.carry.PREPBT == 1))
    say2(v, form, "X2.REPBT_NONE", {s.REPBT});
}

// X3 values: IEARA, ELSED, STENCL, ELENCL, STENCR, ELENCR, ELLEA, ELREA.
constexpr Rule kX3Rules[] = {
    {0, true, none_of({0, 10}), {"", Sev::Error, "'X3 RECORD - IEARA =',I5,' UNDEFINED VALUE'"}},
    {1, false, below(0), {"", Sev::Note, "'X3 RECORD - ELSED =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {2, false, below(0), {"", Sev::Error, "'X3 RECORD - STENCL =',F10.3,' OUTSIDE TEST RANGE'"}},
    {3, false, below(0), {"", Sev::Note, "'X3 RECORD - ELENCL =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {4, false, below(0), {"", Sev::Error, "'X3 RECORD - STENCR =',F10.3,' OUTSIDE TEST RANGE'"}},
    {5, false, below(0), {"", Sev::Note, "'X3 RECORD - ELENCR =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
    {6, false, below(0), {"", Sev::Note, "'X3 RECORD - ELLEA =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
};
// A table of its own, so that the IEARA note on ELLEA can be given before the findings on ELREA.
constexpr Rule kX3ElreaRule[] = {
    {7, false, below(0), {"", Sev::Note, "'X3 RECORD - ELREA =',F10.3,' POSSIBLE TEST RANGE ERROR'"}},
};

void X3CHK(Vetta& v) {
  // Stores the encroachment and effective-area fields for the section, tests each alone and then
  // tests them against each other.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  if (s.X3) say2(v, form, "X3.ONLY_ONE");
  s.X3 = true;
  std::array<float, 10> F{};
  if (!fields(v, F)) return;
  s.IEARA = INTF(F[0]);
  s.ELSED = F[1];
  // ENCFP goes to the carried values and not to the section, and a blank keeps the earlier one.
  if (F[2] != 0.0f) st.carry.ENCFP = F[2];
  s.STENCL = F[3];
  s.ELENCL = F[4];
  s.STENCR = F[5];
  s.ELENCR = F[6];
  s.ELLEA = F[7];
  s.ELREA = F[8];
  // ENCFP is left out of this array, so from STENCL on a rule index is one lower than the index in
  // F: STENCL is F[3] but rule value 2.
  const float vals[] = {float(s.IEARA), s.ELSED, s.STENCL, s.ELENCL,
                        s.STENCR, s.ELENCR, s.ELLEA, s.ELREA};
  apply(v, form, vals, kX3Rules);
  if (s.IEARA == 0 && s.ELLEA > 0.0f) say2(v, form, "X3.ELLEA10", {s.ELLEA});
  apply(v, form, vals, kX3ElreaRule);
  if (s.IEARA == 0 && s.ELREA > 0.0f) say2(v, form, "X3.ELREA10", {s.ELREA});
  // This may come from an earlier X3 record, so the override notes can appear on a record whose
  // own ENCFP field is blank.
  const float ENCFP = st.carry.ENCFP;
  if (ENCFP > 0.0f && s.STENCL > 0.0f) say2(v, form, "X3.STENCL_ENCFP", {s.STENCL});
  if (ENCFP > 0.0f && s.STENCR > 0.0f) say2(v, form, "X3.STENCR_ENCFP", {s.STENCR});
  if (s.ELREA > 0.0f && s.ELLEA == 0.0f) say2(v, form, "X3.ELREA_ELLEA", {s.ELREA});
  // Compared only when both stations are given; equal stations are an error.
  if (s.STENCL > 0.0f && s.STENCR > 0.0f && s.STENCL >= s.STENCR)
    say2(v, form, "X3.STENCL_STENCR", {s.STENCL, s.STENCR});
}

// --- X4, X5 -----------------------------------------------------------------------------

void X4CHK(Vetta& v) {
  // Reads a count and up to 20 pairs, elevation first and station second, and settles on the count
  // to store.
  SECV& s = state(v).sect;
  const Line form = SL(v);
  const SetRead r =
      read_set(v, {.id = "X4", .max_cards = 5, .capacity = 41, .extra_key = "X4.MAX", .form = form});
  s.X4CNT = r.cards;
  int32_t NELT = INTF(r.at(0));
  for (size_t i = 0; i < 20; ++i) {
    s.ELX4[i] = r.at(1 + 2 * i);
    s.STX4[i] = r.at(2 + 2 * i);
  }
  const bool bad = NELT < 1 || NELT > 20;
  if (bad) say2(v, form, "X4.NELT", {NELT});
  // Counts by station, ending at the first that is not positive.
  int32_t n = 0;
  while (n < 20 && s.STX4[size_t(n)] > 0.0f) ++n;
  if (n != NELT) say2(v, form, "X4.COUNT", {NELT, n});
  // The entered count is replaced only when it is out of range, and only after both messages have
  // shown it. With NELT 25 and 8 stations read, both errors are given and 8 is stored. A count
  // within range is kept even if it does not match.
  if (bad) NELT = n;
  s.NELT = NELT;
}

void X5CHK(Vetta& v) {
  // Reads a count and up to 19 values, filling at most two cards.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  if (s.X5CNT > 0) say2(v, form, "X5.ONE_SET");
  s.X5V.fill(0.0f);
  const SetRead r =
      read_set(v, {.id = "X5", .max_cards = 2, .capacity = 20, .extra_key = "X5.MAX", .form = form});
  s.X5CNT = r.cards;
  s.NX5 = INTF(r.at(0));
  for (size_t i = 0; i < 19; ++i) s.X5V[i] = r.at(1 + i);
  // Keeps the first X5 set of the job, so the flag must be tested before it is set on the next
  // line.
  if (!st.prof.X5USED) st.prof.X5FIRST = s.X5V;
  st.prof.X5USED = true;
  // A negative count is permitted, so its size is what is tested. Widening to 64 bits first keeps
  // the absolute value defined for the lowest 32-bit integer.
  const int64_t a = std::llabs(int64_t(s.NX5));
  if (a == 0 || a > 19) say2(v, form, "X5.NX5", {s.NX5});
  // One card holds the count and nine values, so sizes 1 to 9 need one card and 10 to 19 need two.
  if (a < 10 && r.cards == 2) say2(v, form, "X5.TWO", {s.NX5});
  if (a > 9 && r.cards == 1) say2(v, form, "X5.ONE", {s.NX5});
}

// --- BT ---------------------------------------------------------------------------------

void BTCHK(Vetta& v) {
  // Reads the road profile as triples of station, road elevation and low chord. The sign of the
  // count chooses between two card layouts, which affects both the reading and the number of cards
  // expected.
  SECV& s = state(v).sect;
  const Line form = SL(v);
  if (s.BTCNT > 0) say2(v, form, "BT.ONE_SET");
  std::array<float, 10> F{};
  // The count is needed before the set is read, because its sign sets the card limit and the field
  // where later cards start.
  read_fields(v.card.TEXT, F);
  const int32_t NRD = INTF(F[0]);
  // 100 triples and the count make 301 fields, or 31 full cards. With a negative count the later
  // cards leave their first field unused and hold three triples each, so 34 cards are needed.
  const int max_cards = NRD >= 0 ? 31 : 34;
  const SetRead r = read_set(v, {.id = "BT",
                                 .max_cards = max_cards,
                                 .later_from = NRD >= 0 ? 1 : 2,
                                 .capacity = 301,
                                 .extra_key = "BT.MAX",
                                 .form = form,
                                 .extra_value = max_cards});
  s.BTCNT = r.cards;
  s.NRD = NRD;
  for (size_t i = 0; i < 100; ++i) {
    s.RDST[i] = r.at(1 + 3 * i);
    s.RDEL[i] = r.at(2 + 3 * i);
    s.XLCEL[i] = r.at(3 + 3 * i);
  }
  const int64_t a = std::llabs(int64_t(NRD));
  if (a < 2 || a > 100) say2(v, form, "BT.NRD", {NRD});
  // The first two stations count whatever their values, so a profile that starts at station 0 is
  // not cut short. From the third on, a zero ends the count.
  int32_t nst = 2;
  while (nst < 100 && s.RDST[size_t(nst)] != 0.0f) ++nst;
  if (nst != a) say2(v, form, "BT.RDST_COUNT", {NRD, nst});
  int32_t nel = 0;
  while (nel < 100 && s.RDEL[size_t(nel)] != 0.0f) ++nel;
  if (nel != nst) say2(v, form, "BT.RDEL_COUNT", {nst, nel});
  for (int32_t i = 1; i < nst; ++i) {
    if (s.RDST[size_t(i - 1)] > s.RDST[size_t(i)])
      say2(v, form, "BT.ORDER", {s.RDST[size_t(i - 1)], s.RDST[size_t(i)]});
  }
  // One message is enough for the set, however many stations are negative.
  for (int32_t i = 0; i < nst; ++i) {
    if (s.RDST[size_t(i)] < 0.0f) {
      say2(v, form, "BT.NEG");
      break;
    }
  }
  // The low chord may touch the road surface but not lie above it.
  for (int32_t i = 0; i < nst; ++i) {
    const size_t k = size_t(i);
    if (s.XLCEL[k] > s.RDEL[k]) say2(v, form, "BT.XLCEL", {s.RDST[k], s.XLCEL[k], s.RDEL[k]});
  }
  s.NBT = nst;
  // Rounds up to whole cards. For 23 stations the packed layout has 70 fields and needs 7 cards;
  // with -23 there are three stations to a card, so it needs 8.
  const int64_t need = NRD >= 0 ? (3 * int64_t(NRD) + 1 + 9) / 10 : (a + 2) / 3;
  if (r.cards != need) say2(v, form, "BT.CARDS", {NRD});
}

// --- GR ---------------------------------------------------------------------------------

void GRCHK(Vetta& v) {
  // Reads the ground points, elevation before station, counts them and compares the count with
  // NUMST from the X1 record. It then checks the station order and where the low point lies. The
  // bank stations it uses are the carried ones that X1CHK has set.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  const SetRead r =
      read_set(v, {.id = "GR", .max_cards = 20, .capacity = 200, .extra_key = "GR.MAX", .form = form});
  s.GRCNT = r.cards;
  for (size_t i = 0; i < 100; ++i) {
    // A card holds five points and there is no count field. Points beyond the cards read get
    // station -1, which ends the count below.
    const bool on_card = int(i) < 5 * r.cards;
    s.EL[i] = on_card ? r.at(2 * i) : 0.0f;
    s.STA[i] = on_card ? r.at(2 * i + 1) : -1.0f;
  }
  // All cards but the last are taken as full, so the search starts on the last one: with three
  // cards it begins at index 10. A station of 0 on an earlier card therefore does not end the
  // count, nor does one among the first two points.
  int32_t n = std::max(5 * (r.cards - 1), 2);
  while (n < 100 && s.STA[size_t(n)] != -1.0f && s.STA[size_t(n)] != 0.0f) ++n;
  s.NGR = n;
  if (n != s.NUMST) say2(v, form, "GR.COUNT", {s.NUMST, n});
  for (int32_t i = 1; i < n; ++i) {
    if (s.STA[size_t(i - 1)] > s.STA[size_t(i)])
      say2(v, form, "GR.ORDER", {s.STA[size_t(i - 1)], s.STA[size_t(i)]});
  }
  size_t lo = 0, hi = 0;
  // Larger than any ordinary elevation, so the first point within the banks replaces it. If none
  // is found it stays, and the minimum-elevation note follows.
  float chan = 100000.0f;
  for (size_t i = 0; i < size_t(n); ++i) {
    // A strict comparison keeps the first of several equal low points, and its station is the one
    // shown in the note.
    if (s.EL[i] < s.EL[lo]) lo = i;
    if (s.EL[i] > s.EL[hi]) hi = i;
    if (i >= 1 && s.STA[i] >= st.carry.STCHL && s.STA[i] <= st.carry.STCHR)
      chan = std::min(chan, s.EL[i]);
  }
  // A low point outside the channel is tolerated up to 0.1 below the channel minimum: with a
  // channel low of 100.0, an elevation of 99.95 passes and 99.8 is noted.
  if (s.EL[lo] < chan - 0.1f) say2(v, form, "GR.MIN", {s.STA[lo]});
  const float diff = s.EL[hi] - s.EL[lo];
  if (diff > v.opt.ELTEST) say2(v, form, "GR.RANGE", {diff, v.opt.ELTEST});
  for (size_t i = 0; i < size_t(n); ++i) {
    if (s.STA[i] < 0.0f) {
      say2(v, form, "GR.NEG");
      break;
    }
  }
  // The left side is the number of the first point on the last card. With three cards it is 11, so
  // a NUMST of 10 would have fitted on two and the third card is surplus.
  if (5 * r.cards - 4 > s.NUMST) say2(v, form, "GR.CARDS");
}

// Ties each record identifier to its checker at start-up. A new checker needs a line here to be
// found by its identifier.
const RegisterCheck kRegNC("NC", NCCHK);
const RegisterCheck kRegQT("QT", QTCHK);
const RegisterCheck kRegNH("NH", NHCHK);
const RegisterCheck kRegKH("KH", KHCHK);
const RegisterCheck kRegNV("NV", NVCHK);
const RegisterCheck kRegET("ET", ETCHK);
const RegisterCheck kRegIC("IC", ICCHK);
const RegisterCheck kRegSB("SB", SBCHK);
const RegisterCheck kRegSC("SC", SCCHK);
const RegisterCheck kRegX1("X1", X1CHK);
const RegisterCheck kRegRC("RC", RCCHK);
// The different ending is needed because kRegCI already names the registration of the CI messages.
const RegisterCheck kRegCIc("CI", CICHK);
const RegisterCheck kRegX2("X2", X2CHK);
const RegisterCheck kRegX3("X3", X3CHK);
const RegisterCheck kRegX4("X4", X4CHK);
const RegisterCheck kRegX5("X5", X5CHK);
const RegisterCheck kRegBT("BT", BTCHK);
const RegisterCheck kRegGR("GR", GRCHK);

}  // namespace

}  // namespace vetta::chk
