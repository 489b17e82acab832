#include "profile/control/readcd.h"

#include <cmath>
#include <string>

#include "lib/units.h"
#include "profile/control/blocks.h"
#include "profile/control/cardio.h"
#include "profile/control/frefmt.h"
#include "profile/control/runmain.h"
#include "profile/hydraulics/readsp.h"
#include "profile/reports/pagehd.h"

namespace korw {

namespace {

// Leading-record ids.
constexpr std::string_view kLeadIds = "ZWFRSFACED";

// Nearest integer, halves away from zero.
int32_t nint(float v) {
  // Fields far beyond any option or count saturate instead of overflowing the integer.
  if (!(v == v)) return 0;
  if (v >= 2.0e9f) return 2147483647;
  if (v <= -2.0e9f) return -2147483647;
  return static_cast<int32_t>(std::lround(v));
}

void hold(KorwState& st, const CardImage& c) {
  st.jobctl.HOLDID.assign(c.text, 0, 2);
  st.jobctl.HOLDRC.assign(c.text, 2, 78);
  st.jobctl.HOLDNR = c.recno;
}

// Echo of a leading record: (1X,A2,A6,9A8), the record as typed.
void echo_lead(KorwState& st, int lines) {
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount, lines, 0, st.prtctl.LPRNT, st.unitbl.IPRT);
  st.units.write_record(st.unitbl.IPRT, " " + held_card(st));
}

// Reads one stored comment line into the look-ahead (CMSECN, CMLINE).
void read_comment(KorwState& st) {
  std::string rec;
  if (st.units.read_record(st.cardim.IU94 > 0 ? st.cardim.IU94 : st.unitbl.IT94, rec) !=
      kor::kIoOk)
    EOFERR(st, "COMMNT");
  rec = card80(rec);
  // The section number was checked as a number when the line was stored.
  float secno = 0.0f;
  kor::Target t(secno);
  kor::fread("(F6.0)", rec.substr(0, 6), std::span<const kor::Target>(&t, 1));
  st.inpctl.CMSECN = secno;
  st.recid.CMLINE = rec.substr(6, 72);
}

// The archival run: notice, copy of the rest of the deck (up to the first ER) to TAPE92 and
// to the archive unit; the deck is then read from the TAPE92 copy.
void archive(KorwState& st, int32_t& iunit) {
  const int32_t prt = st.unitbl.IPRT;
  st.unitbl.IARCH = st.unitbl.IT96;
  const int32_t arch = st.unitbl.IARCH;
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 4, 0, st.prtctl.LPRNT, prt);
  st.units.writev(prt,
                  "(/,1X,'THIS IS AN ARCHIVAL RUN ALL DATA AND ','RESULTS ARE SAVED ON UNIT ',"
                  "I4,/)",
                  arch);
  st.units.write_record(prt, " " + held_card(st));
  st.units.write_record(arch, held_card(st));
  const int32_t t92 = st.unitbl.IT92;
  const int32_t acrec = st.jobctl.HOLDNR;
  st.units.rewind(t92);
  CardImage c;
  for (;;) {
    if (RDCARD(st, iunit, c) != kor::kIoOk) EOFERR(st, "READAC");
    if (c.id() == "AC") {
      PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 0, st.prtctl.LPRNT, prt);
      st.units.write_record(prt, c.text);
    } else {
      st.units.write_record(t92, c.text);
    }
    st.units.write_record(arch, c.text);
    if (c.id() == "ER") break;
  }
  st.unitbl.MAXTBL -= 2;
  st.units.endfile(t92);
  st.units.rewind(t92);
  iunit = t92;
  // Records of the copy keep their numbers in the deck: they follow the AC record.
  st.inpctl.NRECIN = acrec;
}

// The C block: the count record, then the comment lines stored on TAPE94.
void comment_block(KorwState& st, int32_t iunit) {
  const int32_t prt = st.unitbl.IPRT;
  READCD(st, iunit, prt);
  const int32_t n = nint(CARDF(st, held_card(st), 1, st.jobctl.HOLDNR));
  st.inpctl.NCOMNT = n > 0 ? n : 0;
  const int32_t t94 = st.cardim.IU94 > 0 ? st.cardim.IU94 : st.unitbl.IT94;
  st.units.rewind(t94);
  for (int32_t i = 1; i <= st.inpctl.NCOMNT; ++i) {
    READCD(st, iunit, prt);
    const std::string card = held_card(st);
    CARDF(st, card, 1, st.jobctl.HOLDNR);  // the section number must be a number
    st.units.write_record(t94, card.substr(2, 6) + card.substr(8, 72));
  }
  st.units.endfile(t94);
  COMMNT(st, 0.0f, st.prtctl.LPRNT, st.prtctl.IPGSUP, 0, 1);
  READCD(st, iunit, prt);
}

}  // namespace

std::string held_card(const KorwState& st) {
  std::string c;
  held_card(st, c);
  return c;
}

void held_card(const KorwState& st, std::string& card) {
  card.assign(st.jobctl.HOLDID, 0, 80);
  card.append(st.jobctl.HOLDRC, 0, 80 - card.size());
  card.resize(80, ' ');
}

void READCD(KorwState& st, int32_t iunit, int32_t iprt) {
  thread_local CardImage c;  // one card buffer for every record of the deck
  for (;;) {
    if (RDCARD(st, iunit, c) != kor::kIoOk) {
      st.units.writev(iprt,
                      "(2X,' Unexpected end-of-file encountered immediately',' after reading "
                      "record ',A2)",
                      st.jobctl.HOLDID);
      EOFERR(st, "READCD");
    }
    const uint16_t id = idcode(c.text);
    if (id != idcode("* ") && id != idcode("  ")) break;
    hold(st, c);
    PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 1, 0, st.prtctl.LPRNT, iprt);
    if (id == idcode("* "))
      write_card(st.units, iprt, "(3X,A6,9A8)", c.text, 1, 10);
    else
      st.units.write_record(iprt, "");
  }
  hold(st, c);
}

void READAC(KorwState& st, int32_t& iunit) {
  const int32_t prt = st.unitbl.IPRT;
  PAGEHD(st, st.prtctl.IPGSUP, kPageCount, 8, 100, st.prtctl.LPRNT, prt);
  RUNHDR(st, prt);
  READCD(st, iunit, prt);
  while (IDFIND(kLeadIds, 5, st.jobctl.HOLDID)) {
    const std::string id = st.jobctl.HOLDID;
    if (id == "ZW") {
      st.vltpth.IVLTSW = 2;
      echo_lead(st, 6);
      VLTSTUB(st, 1, 0, 0, 0, 0, 0, 0, 0);
      VLTSTUB(st, 5, 0, 0, 0, 0, 0, 0, 0);
    } else if (id == "FR") {
      echo_lead(st, 6);
      if (iunit != st.unitbl.IT10) {
        FREFMT(st, iunit);
        st.unitbl.INPUNT = iunit;
        st.inpctl.NRECIN = 0;  // records are now counted in the converted copy
      }
    } else if (id == "SF") {
      READSP(st, iunit);
      st.prfctl.ISPLIT = 2;
      st.prtctl.LPRNT = -10;
    } else if (id == "AC") {
      archive(st, iunit);
    }
    // ED: checker options, nothing to do here.
    READCD(st, iunit, prt);
  }
  if (st.unitbl.IARCH < 0) st.unitbl.IARCH = 0;
  st.inpctl.ICOMNT = 1;
  st.inpctl.NCOMNT = 0;
  if (st.jobctl.HOLDID == "C ") comment_block(st, iunit);
}

void COMMNT(KorwState& st, float secno, int32_t lprnt, int32_t isup, int32_t ires,
            int32_t mode) {
  INPCTL& ic = st.inpctl;
  if (ic.NCOMNT <= 0) return;
  if (mode != 2) {
    st.units.rewind(st.cardim.IU94 > 0 ? st.cardim.IU94 : st.unitbl.IT94);
    ic.ICOMNT = 1;
    read_comment(st);
    return;
  }
  while (ic.ICOMNT <= ic.NCOMNT && std::fabs(ic.CMSECN - secno) <= 1.0e-5f) {
    if (lprnt >= 0) {
      PAGEHD(st, isup, kPageCount, 1, ires, lprnt, st.unitbl.IPRT);
      st.units.writev(st.unitbl.IPRT, "(9X,A72)", st.recid.CMLINE);
    }
    ++ic.ICOMNT;
    if (ic.ICOMNT <= ic.NCOMNT) read_comment(st);
  }
}

}  // namespace korw
