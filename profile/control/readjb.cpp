#include "profile/control/readjb.h"

#include <cmath>
#include <string>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/frefmt.h"
#include "profile/control/jcards.h"
#include "profile/control/readcd.h"
#include "profile/control/runmain.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

constexpr std::string_view kTitleIds = "T1T2T3T4T5T6T7T8T9";
constexpr std::string_view kUnlisted = "J2J3J4J5J6JSZ3ERJR";
constexpr std::string_view kSecStart = "NCNHNVQTETSBSCX1ICKH";
// Card images of a data set stored before the image table must grow: more than the records of
// 800 sections of the most ground points each and their other records.
constexpr size_t kImagesAtOnce = 32768;

// The held record as a card image, in c's buffer.
const CardImage& held(const KorwState& st, CardImage& c) {
  held_card(st, c.text);
  c.recno = st.jobctl.HOLDNR;
  c.pos91 = -1;
  return c;
}

int32_t in_unit(const KorwState& st) { return st.jobctl.INUNIT; }

void next(KorwState& st) { READCD(st, in_unit(st), st.unitbl.IPRT); }

// Hands a J record to its reader; false for any other id.
bool job_record(KorwState& st, const CardImage& c) {
  switch (idcode(c.text)) {
    case idcode("J1"): J1CARD(st, c); break;
    case idcode("J2"): J2CARD(st, c); break;
    case idcode("JR"): JRCARD(st, c); break;
    case idcode("J3"): J3CARD(st, c); break;
    case idcode("J4"):
      st.reachp.IROUT = 1;
      J4CARD(st, c);
      break;
    case idcode("J5"): J5CARD(st, c); break;
    case idcode("J6"): J6CARD(st, c); break;
    case idcode("JS"): JSCARD(st, c); break;
    case idcode("Z3"): Z3CARD(st, c); break;
    default: return false;
  }
  return true;
}

// First profile: the data set up to EJ.
void read_data_set(KorwState& st) {
  JOBCTL& jc = st.jobctl;
  const int32_t prt = st.unitbl.IPRT;
  const int32_t t91 = st.cardim.IU91 > 0 ? st.cardim.IU91 : st.unitbl.IT91;
  jc.CUMLEN = 0.0f;
  RWND91(st);
  st.cardim.NREC91.clear();
  st.cardim.IMG91.clear();
  // Room for the images of a data set as large as the limits allow, taken at once: the
  // images are then stored without moving the earlier ones, and only the pages they fill are
  // ever touched (a small deck leaves the rest untouched).
  st.cardim.IMG91.reserve(kImagesAtOnce);
  st.cardim.NREC91.reserve(kImagesAtOnce);
  st.cardim.HAVE91 = true;
  CardImage card;  // one buffer for the held records of the data set
  while (st.jobctl.HOLDID != "EJ") {
    const CardImage& c = held(st, card);
    const std::string_view id = std::string_view(c.text).substr(0, 2);
    const uint16_t code = idcode(id);
    if (jc.SECFLG == 1 && jc.ECHOSW > 0.0f) CHKDAT(st, id);
    if (code == idcode("X1")) ++st.intctl.NX1;
    // Field 3 of X2 (IBRID) marks a special bridge or culvert; no other record's field 3
    // is read here, so text records among the sections pass untouched.
    if (code == idcode("X2") && CARDF(st, c, 3) > 0.0f && st.rundat.NSPS < 100) {
      ++st.rundat.NSPS;
      st.rundat.SPS[st.rundat.NSPS] = static_cast<float>(st.intctl.NX1);
    }
    if (jc.ECHOSW > 0.0001f) {
      if (code == idcode("X1")) {
        PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 0, 5, st.prtctl.LPRNT, prt);
        jc.SECFLG = 1;
        if (st.inpctl.NCOMNT > 0) COMMNT(st, CARDF(st, c, 1), 0, st.prtctl.IPGSUP, 5, 2);
      }
      if (!idin(kUnlisted, code)) {
        PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 0, st.prtctl.LPRNT, prt);
        write_card(st.units, prt, "(1X,A2,3X,A6,3X,2(A8,3X),7(A8,4X))", c.text, 0, 10);
      }
    }
    if (!job_record(st, c)) {
      if (code == idcode("X1")) {
        jc.XLCHL = CARDF(st, c, 7);
        jc.CUMLEN += jc.XLCHL;
      } else if (code == idcode("CI")) {
        const float len = std::trunc(CARDF(st, c, 3));
        if (len > 0.0f) jc.CUMLEN = jc.CUMLEN - jc.XLCHL + len;
      }
      st.cardim.IMG91.emplace_back(c.text);
      st.units.write_record(t91, c.text);
      st.cardim.NREC91.push_back(c.recno);
    }
    next(st);
  }
  st.cardim.IMG91.emplace_back(std::string_view("EJ"));
  st.units.write_record(t91, st.cardim.IMG91.back().view());
  st.cardim.NREC91.push_back(st.jobctl.HOLDNR);
  next(st);
  decode_kept(st);
  jc.NSECS = st.intctl.NX1;
  if (jc.IJ6 == 0) {
    st.wsvals.IHLEQ = 0;
    st.rundat.IHLEQJ = 0;
    st.wsvals.SUBDIV = 5.0f;
    jc.STRTDS = 0.0f;
    jc.RMILSW = false;
  }
  std::string buf(132, ' ');
  CPYLST(st, buf, st.cardim.IU92 > 0 ? st.cardim.IU92 : st.unitbl.IT92);
  st.unitbl.LSTDON = 0;
  st.intctl.INTMRK = 0;
}

// Later profile: its J1, J2 and JR records only.
void read_later(KorwState& st) {
  const int32_t counted = st.jobctl.JQCON;
  while (st.jobctl.HOLDID == "J1" || st.jobctl.HOLDID == "J2" || st.jobctl.HOLDID == "JR") {
    CardImage c;
    job_record(st, held(st, c));
    next(st);
  }
  // A later profile is always another profile, also when its J2 did not count it (NPROF -1
  // for the last profile, or blank): it gets the next number, so that its results follow
  // the earlier ones on TAPE95 instead of replacing them.
  if (st.jobctl.JQCON == counted && !st.jobctl.LENDRN) {
    ++st.jobctl.JQCON;
    if (st.jobctl.JQCON >= st.jobctl.LIMPRF) {
      PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 0, 0, st.unitbl.IPRT);
      st.units.writev(st.unitbl.IPRT, "(2X,A)", std::string("1221 NUMBER PROFILES TOO LARGE"));
      st.jobctl.LENDRN = true;
    }
  }
  if (st.inpctl.NCOMNT > 1)
    st.units.rewind(st.cardim.IU94 > 0 ? st.cardim.IU94 : st.unitbl.IT94);
  // Another profile follows unless this one ends the run: its records must start with a
  // title record, or the deck must end with ER. Anything else could never be read, so the
  // run ends after this profile rather than computing it over and over.
  const JOBCTL& jc = st.jobctl;
  const bool last = jc.LENDRN || jc.NPROF < 0 || jc.NPROF > 14;
  if (!last && st.jobctl.HOLDID != "ER" && !IDFIND(kTitleIds, 9, st.jobctl.HOLDID)) {
    std::string rec = held_card(st);
    while (!rec.empty() && rec.back() == ' ') rec.pop_back();
    const std::string msg = " RECORD " + std::to_string(st.jobctl.HOLDNR) + " (" +
                            st.jobctl.HOLDID +
                            ") CANNOT FOLLOW A LATER PROFILE: ONLY T1-T9, J1, J2, JR OR ER"
                            " MAY. RUN ENDS AFTER THIS PROFILE";
    PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 2, 0, 0, st.unitbl.IPRT);
    st.units.write_record(st.unitbl.IPRT, msg);
    st.units.write_record(st.unitbl.IPRT, " " + rec);
    st.units.write_record(kor::kConsole, msg);
    st.jobctl.LSTRAY = true;
  }
}

}  // namespace

void CHKDAT(KorwState& st, std::string_view id) {
  if (!IDFIND(kSecStart, 10, id)) return;
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 6, 0, st.unitbl.IPRT);
  st.units.write_record(st.unitbl.IPRT, "");
  st.jobctl.SECFLG = 0;
}

void READJB(KorwState& st) {
  JOBCTL& jc = st.jobctl;
  jc.LENDRN = false;
  const bool split_pass = st.prfctl.ISPLIT == 0 || st.prfctl.ISPLIT == 1;
  if (!split_pass) {
    const int32_t prt = st.unitbl.IPRT;
    while (IDFIND(kTitleIds, 9, st.jobctl.HOLDID)) {
      if (st.jobctl.HOLDID == "T3") st.recid.RUNTTL = st.jobctl.HOLDRC.substr(6, 24);
      PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 0, st.prtctl.LPRNT, prt);
      st.units.write_record(prt, " " + held_card(st));
      next(st);
    }
    st.units.write_record(prt, "");
    jc.DSREAD = jc.JQCON == 0;
    if (jc.JQCON == 0)
      read_data_set(st);
    else
      read_later(st);
  }
  if (!jc.LENDRN) {
    if (!split_pass) {
      st.units.writev(kor::kConsole, "(/,1X,A24)", st.recid.RUNTTL);
      st.units.writev(kor::kConsole, "(/,'   Starting profile number ',I2,/)", jc.JQCON);
    }
    RWND91(st);
  }
}

}  // namespace korw
