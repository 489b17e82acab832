// Data blocks of the input checker, grouped by how long their values live. The record-order
// machine resets whole blocks at fixed points of the deck by assigning a fresh value, so a
// field added to a block (with its initial value written as a default member initialiser)
// is cleared at the right time without any change to the machine:
//   FILEBK  never cleared (one deck)
//   JOBBK   cleared at the new-job entry
//   SETBK   cleared before each card of the split-flow block
//   PROFBK  cleared when the section data of a first profile begins
//   SECTBK  per cross section; the machine never clears it: NEWXS keeps what the next
//           section needs and clears the rest (an X1 without ground points reuses the
//           previous section's GR points)
//   J1VAL, J2VAL  overwritten by every J1 or J2 card.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vetta {

// Values of the J1 card, read by the machine when it meets the card and kept until the next
// J1 (an unreadable card leaves all values 0). Integers are the truncated integer parts.
struct J1VAL {
  int32_t ICHECK = 0, INQ = 0, NINV = 0, IDIR = 0, METRIC = 0;  // fields 1-4 and 6
  float STRT = 0.0f, HVINS = 0.0f, Q = 0.0f, WSEL = 0.0f, FQ = 0.0f;  // fields 5, 7-10
};

// Values of the J2 card, read by the machine when it meets the card (NPROF 0 when the card
// cannot be read).
struct J2VAL {
  int32_t NPROF = 0, IPLOT = 0, IBW = 0, ITRACE = 0;  // fields 1, 2, 8, 10
  float PRFVS = 0.0f, XSECV = 0.0f, XSECH = 0.0f, FN = 0.0f, ALLDC = 0.0f, CHNIM = 0.0f;
};

// Per deck.
struct FILEBK {
  int32_t J1CNT = 0;        // J1 cards counted; 1 means the first profile of a job
  int32_t ACCNT = 0;        // AC cards of the deck
  int32_t CCNT = 0;         // C cards of the deck
  std::vector<float> CNOS;  // C section numbers (at most 800, kept by the C set checker)
};

// Per job.
struct JOBBK {
  bool SFSEEN = false;  // an SF card opened a split-flow block in this job
  bool EESEEN = false;  // its EE card has been met
  int32_t NSETS = 0;    // split-flow sets counted (0..100)
  int32_t ACCNT = 0;    // AC cards of this job
  int32_t CCNT = 0;     // C cards of this job
  int32_t NCNOS = 0;    // C section numbers of this job
  int32_t JRCNT = 0;    // JR cards
  int32_t JSCNT = 0;    // JS cards
};

// Per split-flow set: which of its records have been met.
struct SETBK {
  bool JC = false, JP = false;
  bool TW = false, WS = false;
  bool TN = false, NS = false;
  bool TC = false, CS = false;
};

// Per first profile (the section data of a job).
struct PROFBK {
  int32_t NXSEC = 0;               // cross sections read
  int32_t J3CNT = 0, J4CNT = 0, J5CNT = 0;
  bool CIUSED = false;             // a CI record was used
  bool EJSEEN = false;             // the EJ of the data set has been met
  float SECNO = 0.0f;              // the current section number (set by the X1 checker)
  std::array<float, 19> QSEC{};    // the current section's QT discharges
  std::array<float, 19> QFIRST{};  // the first QT of the job
  std::array<int32_t, 10> ETFRST{};  // the first ET's encroachment methods, profiles 1-10
};

// Per cross section (see the note at the top: cleared by NEWXS, not by the machine).
struct SECTBK {
  bool X1READ = false;  // the section's X1 card was read (its number is in PROFBK::SECNO)
};

}  // namespace vetta
