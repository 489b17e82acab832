// Shared data blocks of the profile program.
//
// Each block is a plain struct with the block's name; one KorwState owns them all and is
// handed by reference to every routine. Initial values are the member initialisers (the
// values the program image holds before the run starts); the reset routines INIRUN (once per
// run), INIJOB (every profile) and INIPRF (every computation of a profile, split-flow passes
// included) clear what they clear.
//
// Arrays are 1-based as in the records and tables of the program: element 0 is unused and
// every array has one extra slot. Section point arrays hold at most 102 points; per-section
// tables hold at most 800 sections (NOXEC).
//
// Several people add fields here: add each field to the block it belongs to with a one-line
// comment, never reorder or remove fields.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/attach.h"
#include "lib/units.h"

namespace korw {

constexpr int kMaxPts = 102;       // ground points of one section
constexpr int kMaxRoad = 100;      // road points of a bridge
constexpr int kMaxSecs = 800;      // sections of one profile (NOXEC)
constexpr int kMaxSpl = 100;       // split-flow locations
constexpr int kMaxProfiles = 15;   // profiles of a run (LIMPRF)
constexpr int kMaxFields = 200;    // values of the longest record set one reader fills
constexpr int kNvar = 86;          // values of one results record
constexpr int kResCap = 6310;      // capacity of the results array

// 1-based fixed arrays: index 1..N, element 0 unused.
template <class T, int N>
using Arr1 = std::array<T, N + 1>;
template <class T, int R, int C>
using Arr2 = std::array<std::array<T, C + 1>, R + 1>;  // A[i][j], 1-based both

// Program identification.
struct VERSN {
  std::string VERS = "        ";           // version text, 8 characters, right-aligned
  std::string VDATE = "               ";   // version date, 15 characters, blank-padded
};

// Unit numbers and run switches. Files are always addressed through these words.
struct UNITS {
  int32_t IFWYRP = 0;   // floodway-report selector (4 width summary, +1..3 flood hazard)
  int32_t MAXTBL = 6;   // summary-table limit
  int32_t INPUNT = 5;   // input deck unit
  int32_t IPRT = 6;     // printer (listing) unit
  int32_t IRTUNT = 7;   // TAPE7 storage-discharge routing records
  int32_t IT91 = 91;    // card images of the current data set
  int32_t IT92 = 92;    // deferred listing
  int32_t IT93 = 93;    // profile-plot points
  int32_t IT94 = 94;    // comment lines
  int32_t IT95 = 95;    // results file
  int32_t IT96 = 96;    // summary-table scratch, archive unit of an archival run
  int32_t IARCH = -1;   // archive unit: -1 not known yet, 0 no archive, >0 archive unit
  int32_t LSTDON = 0;   // deferred listing already copied in this job
  int32_t NPROFR = 0;   // profiles of the run
  int32_t IT90 = 90;    // split-flow records and data-storage path list
  int32_t ICOPY = 0;    // ICOPY option of J6
  int32_t IT10 = 10;    // fixed-field copy of a free-format deck
  int32_t IT16 = 16;    // sections written back as input records
  int32_t IVLTU = 71;   // data-storage file unit (never opened)
};

// Data-storage request and path list.
struct VLTPTH {
  int32_t IVLTSW = 0;                          // data-storage switch
  int32_t IZ3A = 1;                            // first Z3 request value
  int32_t IZ3B = 1;                            // second Z3 request value
  int32_t IZ3C = 1;                            // Z3: second curve kind (IZ3A count, IZ3B first kind)
  std::array<int32_t, 4> IPATH = {43, 1, 43, 7};  // the four path values
  std::string VLTNAM;                          // data-storage file name (VLTFILE)
};

// Print control.
struct PRTCTL {
  int32_t IPGSUP = 0;   // page-control suppress switch
  int32_t KTRACE = 0;   // trace switch
  int32_t LPRNT = 0;    // print level
  int32_t ITRACE = 0;   // J2 trace option
};

// Profile loop and phase switch.
struct JOBCTL {
  int32_t JQCON = 0;    // profile counter
  int32_t NPROF = 0;    // NPROF of the last J2 (-1 when negative)
  int32_t JOBW3 = 0;    // third job-loop word
  int32_t IGTOS = 2;    // phase to run next: 2 MAINB, 3 MAINC, 4 MAIND, 5 MAINE, 1 loop labels
  int32_t IGTOL = 1;    // label inside that phase
  int32_t LIMPRF = 15;  // profile limit
  bool LENDRN = false;  // end of run requested by the job-record reader
  int32_t SECFLG = 1;   // section-gap switch
  int32_t NSECS = 0;    // sections of the data set
  float QNEXT = 0.0f;   // discharge of the next profile
  int32_t JOBW4 = 0;    // further job-loop value cleared by INIRUN
  int32_t JOBW5 = 0;    // further job-loop value cleared by INIRUN
  int32_t JOBW6 = 0;    // job-loop value cleared by INIJOB
  int32_t IJ6 = 0;      // J6 record given in the data set
  float ECHOSW = 0.0f;  // record-echo switch
  bool NEGIBW = false;  // negative-IBW switch
  bool SLPCHN = false;  // slope-chain switch
  int32_t INUNIT = 5;   // unit the deck is read from (INPUNT, or TAPE10 after FR)
  float CUMLEN = 0.0f;  // total channel length of the data set (X1 XLCH, CI corrected)
  float XLCHL = 0.0f;   // channel reach length of the last X1 copied (CI correction)
  bool RMILSW = false;  // river-mile switch (J6 RMILE > 0)
  float STRTDS = 0.0f;  // starting distance of the J6 record
  int32_t N95P = 0;     // TAPE95 records present when the profile's computation began
  bool LSTRAY = false;  // a record no profile can take follows this one: the run ends after it
  bool DSREAD = false;  // this profile read the data set (the first profile of the run)
  std::string HOLDID = "  ";                  // record held by the job loop: its id
  std::string HOLDRC = std::string(78, ' ');  // held record: columns 3 to 80
  int32_t HOLDNR = 0;                         // held record: its number in the deck
};

// One split-flow location record.
struct SplitLoc {
  float DSSNO = 0.0f;   // downstream section number
  float USSNO = 0.0f;   // upstream section number
  float SNOFR = 0.0f;   // section number of the fraction
  float QA = 0.0f;      // assumed discharge
  float PERFR = 0.0f;   // per cent of the flow
};

// Per-profile values and split flow.
struct PRFCTL {
  float STRTP = 0.0f;   // the profile's stored STRT
  float WSELP = 0.0f;   // the profile's starting WSEL
  float QP = 0.0f;      // the profile's discharge
  Arr1<SplitLoc, kMaxPts> SPL{};  // split-flow location records
  int32_t ISPLIT = -1;  // split-flow state (-1 none, 0/1 repeat, 2 done)
  int32_t LPRNTP = 0;   // the profile's stored print level
  int32_t NITER = 0;    // split-flow iteration count
  int32_t NJS = 0;      // JS record count
  int32_t ISFTR = 0;    // split-flow print option
  int32_t IDERR = 0;    // a data error ended this computation of the profile
  int32_t NLOC = 0;     // split-flow locations read back from the block (0 before the first)
  Arr1<float, 100> QAPRV{};  // split flow: assumed discharge of each location, last call
  Arr1<float, 100> QCPRV{};  // split flow: computed discharge of each location, last call
};

// Comment store.
struct INPCTL {
  int32_t NCOMNT = 0;   // number of comment lines stored
  int32_t ICOMNT = 0;   // comment position
  float CMSECN = 0.0f;  // section number of the comment line held in the look-ahead
  int32_t NRECIN = 0;   // records read so far from the input deck (for messages)
};

// Record texts.
struct RECID {
  std::string ID = "  ";                   // record id, 2 characters
  std::string RUNTTL = std::string(24, ' ');  // run title, 24 characters
  std::string REC = std::string(78, ' ');     // record text after the id, 78 characters
  std::string CMLINE = std::string(72, ' ');  // comment line, 72 characters
};

// Current section record.
struct CARDIM {
  int32_t IU91 = 0;     // TAPE91 unit word
  int32_t IU92 = 0;     // TAPE92 unit word
  int32_t IU93 = 0;     // TAPE93 unit word
  int32_t IU94 = 0;     // TAPE94 unit word
  Arr1<float, kMaxFields> F{};  // values of the current record (set)
  std::vector<std::string> SRID = {""};  // section record store: ids of the saved records 1..NSREC
  std::vector<std::array<float, 11>> SRVAL = {{}};  // section record store: values 1..10 of each
  int32_t NSREC = 0;                   // section record store: number of records saved
  std::vector<int32_t> NREC91;  // deck record number of each TAPE91 card image, in order
  int32_t IREC91 = 0;           // TAPE91 card images read through RDCARD since its rewind
  // The card images of the data set as written on TAPE91 since its rewind: while HAVE91 is
  // set they are what the unit holds, and the later profiles take them from here. The section
  // readers take each image in place, with its fields decoded the first time it is read.
  // A section's ground points as the assembly made them from its GR records (the record
  // set starting at a kept image) and its X1 values, for the later profiles: the values read,
  // then what the assembly left. Only a plain assembly (no message, trace or X4) is kept.
  struct SecGeo {
    std::array<float, 10> F{};  // the GR record's fields
    float STCHL = 0.0f, STCHR = 0.0f, PXSECE = 0.0f, PXSECR = 0.0f;  // bank stations, X1
    int32_t NUMST = 0;          // X1 ground-point count
    int32_t IREC91 = 0;         // next TAPE91 image when the assembly began
    int32_t nrec = 0;           // continuation records read
    std::vector<float> STA, EL; // points 1.. as written (index 0 is point 1)
    int32_t n = 0, NLCH = 0, NRBEL = 0;  // point count and bank points left
    float STCHLo = 0.0f, STCHRo = 0.0f, TELMXO = 0.0f, ELMAXO = 0.0f, ELMIN = 0.0f;
    float RBEL = 0.0f, XLBEL = 0.0f;
    // Step 15 on these points as they are (no point added, no fill, no ground raised): set
    // when no two consecutive points merge; the lowest point and the bank points it finds.
    bool tail = false;
    float ELMINt = 0.0f;
    int32_t NLCHt = 0, NRBELt = 0;
  };
  // What a later profile reads of an image (the assembled section, the fields, the id in the
  // text's first columns) lies together at its start.
  struct Img91 {
    std::shared_ptr<const SecGeo> geo;  // the section assembled from it, when it is a GR
    bool decoded = false;        // F holds the fields of text
    std::array<float, 10> F{};   // its ten fields, once decoded
    std::array<char, 80> text;   // the 80-column image, held in place (no allocation per card)
    Img91(std::string_view t) {  // NOLINT: a record converts implicitly, padded or cut to 80
      text.fill(' ');
      t.copy(text.data(), text.size());
    }
    Img91(const std::string& t) : Img91(std::string_view(t)) {}  // NOLINT: as above
    std::string_view view() const { return {text.data(), text.size()}; }
  };
  std::vector<Img91> IMG91;
  bool HAVE91 = false;
};

// Section identity.
struct SECID {
  float SECNP = 0.0f;   // previous section number
  float SECNO = 0.0f;   // section number
  int32_t NJ5 = 0;      // J5 count
  int32_t ISECN = 0;    // sections computed in the profile
  int32_t NUMST = 0;    // number of ground points
  int32_t CASE = 0;     // special-note word of the section (sum of powers of two)
};

// Section geometry.
struct XSECT {
  Arr1<float, kMaxPts> STA{};  // ground-point stations
  Arr1<float, kMaxPts> EL{};   // ground-point elevations
  float STCHL = 0.0f;   // left bank station
  float STCHR = 0.0f;   // right bank station
  int32_t NLCH = 0;     // point of the left bank
  int32_t NRBEL = 0;    // point of the right bank
  float XLBEL = 0.0f;   // left bank elevation
  float RBEL = 0.0f;    // right bank elevation
  float ELMIN = 0.0f;   // lowest ground elevation
  float ELMAX = 0.0f;   // highest ground elevation
  float TELMX = 0.0f;   // highest elevation before a raise
  float STMAX = 0.0f;   // last station
  float ELMINP = 0.0f;  // previous section's ELMIN
  int32_t NX4 = 0;      // X4 count
  int32_t NEWGEO = 1;   // new-geometry switch
  Arr1<float, kMaxPts> STAO{};  // repeat-section copy: stations
  Arr1<float, kMaxPts> ELO{};   // repeat-section copy: elevations
  int32_t NUMSTO = 0;   // repeat-section copy: point count
  int32_t NLCHO = 0;    // repeat-section copy: left bank point
  int32_t NRBELO = 0;   // repeat-section copy: right bank point
  float ELMAXO = 0.0f;  // repeat-section copy: ELMAX
  float TELMXO = 0.0f;  // repeat-section copy: TELMX
  Arr1<float, 20> ELT{};   // X4 extra ground points: elevations (count NX4)
  Arr1<float, 20> STAT{};  // X4 extra ground points: stations
  float IPLOTS = 0.0f;  // plot option of the section (X1 field 10, else the job's IPLOT)
};

// X1/X3 adjustments.
struct SECADJ {
  float PXSECR = 0.0f;  // station factor
  float PXSECE = 0.0f;  // elevation adjustment
  float ELSED = 0.0f;   // sediment elevation
  float NRAISE = 0.0f;  // times the section was raised by 50 (a real)
};

// Section-phase switches.
struct CTLFLG {
  int32_t IGRWT = 0;    // awaiting-GR switch
  int32_t IEBAL = 0;    // energy-balance switch
  int32_t ICRIT = 0;    // critical-depth switch
  int32_t IDIR = 0;     // direction of computation
  int32_t ISLPA = 0;    // slope-area switch
  int32_t IDCALL = 0;   // critical depth at every section
  int32_t NINV = 0;     // invert count
  int32_t ISAVE = 0;    // save switch of the results store
  int32_t IDIVF = 0;    // divided-flow switch
  int32_t IEND = 0;     // reader status: 0 go on, 1 data error, >=2 section complete
  int32_t ISTRSL = 0;   // starting-slope option
  int32_t IHVINS = 0;   // HVINS switch
  int32_t IHELD = 0;    // held-record switch
  int32_t NEGCOF = 0;   // negative-COFQ switch of the SB record (for the special-bridge set-up)
  int32_t IFLOW1 = 0;   // one-section flow-distribution switch (X2 ITRACE 15, cleared at X1)
  int32_t IACPT = 0;    // take the next evaluation as it is (critical or best trial) (phyd)
};

// Water surfaces and trial values.
struct WSVALS {
  float XKWSE = 0.0f;
  float CRIWS = 0.0f;   // critical water surface
  float WSELK = 0.0f;   // known water surface
  float SBWS = 0.0f;
  float PCWSE = 0.0f;
  float EGLWC = 0.0f;
  float EGPRS = 0.0f;
  float H3 = 0.0f;
  float HL = 0.0f;      // energy loss
  float SLOPE = 0.0f;
  float STRT = 0.0f;    // starting value of J1
  float TRIAL = 0.0f;
  float WSSEC = 0.0f;   // the section's working water surface (WSEL at the end of assembly)
  float WSST2 = 0.0f;   // second starting water surface of the section phase (tributary start)
  int32_t ICASE = 0;
  int32_t ICOUNT = 0;
  int32_t IHLEQ = 0;    // friction-loss equation
  int32_t ITRIL = 0;
  float SUBDIV = 0.0f;
  float WSWRK = 0.0f;   // working value cleared per computation
  float SAVE = 0.0f;    // mean friction slope of the reach (phyd)
  float XLOSS = 0.0f;   // total loss of the reach
  float DIFF = 0.0f;    // CWSEL - WSEL of the trial
  float DIFMIN = 10000.0f;  // smallest |DIFF| of the section's trials
  float WSDMIN = 0.0f;  // WSEL of the smallest |DIFF|
  float EGMAX = 0.0f;   // largest EG of the section's trials
  float PCWTR = 0.0f;   // computed water surface of the previous trial (secant)
  float WSSLA = 0.0f;   // accepted slope-area water surface
  float QCPRV = 0.0f;   // slope-area: QCOMP of the previous trial
  int32_t IHLEQU = 0;   // friction-loss option used (result variable 62)
};

// Trial water surface.
struct TRIALV {
  float CWSEL = 0.0f;   // computed water surface
  float WSEL = 0.0f;    // water surface
  float XWSEL = 0.0f;
  float EG = 0.0f;      // energy grade
  float EGTMX = 0.0f;   // largest trial energy of the section so far (0 at section start)
  float DIFMN = 10000.0f;  // smallest trial difference of the section so far
  float WSDMN = 0.0f;   // trial WSEL that gave the smallest difference
  float XEG = 0.0f;     // previous section's energy grade (phyd)
};

// Critical depth.
struct CRITD {
  float ALLDC = 2.5f;   // allowed depth change
  int32_t ICREQ = 0;    // critical-depth request
  float EGCRI = 0.0f;
  int32_t NCSTP = 0;   // critical step counter (0 at section start)
  float CSTPF = 0.01f;  // critical step factor (0.01 at section start)
  int32_t NCTRY = 0;    // critical trial counter (0 at section start)
  int32_t ITYDC = 0;    // critical search: step counter (phyd)
  int32_t IDC = 0;      // critical search: trial counter of the section
  float DCSTP = 0.01f;  // critical step factor
  float D1 = 0.0f;      // critical search: energy differences
  float D2 = 0.0f;
  float D3 = 0.0f;
  float DCDAT = 0.0f;   // critical search: depth datum
  float WSEL1 = 0.0f;   // critical search: base trial
  float PWSEL = 0.0f;   // critical search: previous trial water surface
  float HINC = 0.0f;    // critical search: step
  float EG1 = 0.0f;     // critical search: energy at the base trial
  float E2 = 0.0f;      // critical search: energy at the second point
  float EGLC = 0.0f;    // critical search: energy with the water at the low chord
  int32_t IDCFIN = 0;   // critical search: one last evaluation at the low chord, then found
  int32_t IDCFAI = 0;   // critical search failed for this section (no further search)
};

// Discharge.
struct FLOWQ {
  float Q = 0.0f;       // discharge
  float S = 0.0f;       // second value
  int32_t NSCR = 0;     // scratch count
  int32_t IDUMP = 0;    // job-dump mark
  float QC = 0.0f;      // discharge copy set by the critical-depth hand-over (phyd)
};

// Subsection conveyance and discharge.
struct FLOWS {
  float TQ = 0.0f;      // total conveyance (0.01 K)
  float PTQ = 0.0f;     // previous section's TQ
  float Q1LOB = 0.0f;
  float Q1CH = 0.0f;
  float Q1ROB = 0.0f;
  float VCH = 0.0f;     // channel velocity (phyd)
  float VLOB = 0.0f;    // left overbank velocity
  float VROB = 0.0f;    // right overbank velocity
  float QCH = 0.0f;     // channel discharge
  float QLOB = 0.0f;    // left overbank discharge
  float QROB = 0.0f;    // right overbank discharge
  float QLOBP = 0.0f;   // percent of Q, left overbank
  float QCHP = 0.0f;    // percent of Q, channel
  float QROBP = 0.0f;   // percent of Q, right overbank
  float VMEAN = 0.0f;   // discharge-weighted mean velocity
  float ALPHA = 0.0f;   // energy coefficient
  float TCONV = 0.0f;   // total conveyance before the 0.0001 increment
  float TQFST = 0.0f;   // TQ of the trial for the encroachment methods
  float QLOBFS = 0.0f;  // Q1LOB of the trial for the encroachment methods
  float QROBFS = 0.0f;  // Q1ROB of the trial for the encroachment methods
  float PQ1LOB = 0.0f;  // previous section's conveyances
  float PQ1CH = 0.0f;
  float PQ1ROB = 0.0f;
};

// Subsection areas.
struct AREAS {
  float ACH = 0.0f;
  float ALOB = 0.0f;
  float AROB = 0.0f;
  float AREA = 0.0f;
  float WPCH = 0.0f;    // channel wetted perimeter (phyd)
  float PACH = 0.0f;    // previous section's channel area
  float PALOB = 0.0f;   // previous section's left overbank area
  float PAROB = 0.0f;   // previous section's right overbank area
  float PACHS = 0.0f;   // channel area of the last section stored by the results store (phyd)
};

// Top widths.
struct TOPWID {
  float TWLOB = 0.0f;
  float TWCH = 0.0f;
  float TWROB = 0.0f;
  float TOPW = 0.0f;
  float PTWLOB = 0.0f;  // previous section's top widths (phyd)
  float PTWCH = 0.0f;
  float PTWROB = 0.0f;
};

// Velocity heads.
struct VHEADS {
  float HV = 0.0f;
  float HVP = 0.0f;     // previous section's HV
};

// Flow split.
struct QSPLIT {
  float PQ = 0.0f;
  float QCOMP = 0.0f;
  int32_t INQ = 0;
  float FQ = 0.0f;
  int32_t NQS = 0;      // split-flow count cleared per computation
  float QS3 = 0.0f;     // third split value (0 at section start)
};

// Physical constants (English by default, metric with J1 METRIC).
struct PHYCON {
  float XMANC = 1.486f;  // Manning constant
  float G = 32.2f;       // gravity
  int32_t METRIC = 0;    // METRIC switch
};

// Reach lengths.
struct REACHL {
  float XLOBL = 0.0f;
  float XLOBR = 0.0f;
  float XLCH = 0.0f;
  float AVGLN = 0.0f;
  float CUMDS = 0.0f;
  float TLENQ = 0.0f;
  float WLEN = 0.0f;
  float XLOBLN = 0.0f;  // X1 reach lengths kept for the next section when IDIR is non-zero
  float XLOBRN = 0.0f;  // (right overbank)
  float XLCHN = 0.0f;   // (channel)
  float CUMPRV = 0.0f;  // previous section's cumulative distance (phyd)
};

// Interpolation and J1 values.
struct INTCTL {
  int32_t KINT = 0;     // interpolation counter K
  int32_t NINT = 0;     // interpolation counter N
  int32_t RINT = 0;     // interpolation counter R
  int32_t INTMRK = 0;   // interpolated-section mark
  float HVINS = 0.5f;
  float RPREV = 0.0f;   // station factor of the previous interpolation pass (section loop)
  float ELSTEP = 0.0f;  // elevation step of the later interpolation passes (section loop)
  int32_t NX1 = 0;      // X1 count
  float RFAC = 0.0f;    // station factor of the last interpolation pass (phyd)
  float SECSV = 0.0f;   // number of the given section during an interpolation
  float QSTEP = 0.0f;   // discharge step of the interpolated sections
  float ELLSTP = 0.0f;  // ELLEA step
  float ELRSTP = 0.0f;  // ELREA step
  int32_t NRDSV = 0;    // saved NRD of the given section
  float ELLCSV = 0.0f;  // saved ELLC
  float ELTRSV = 0.0f;  // saved ELTRD
  int32_t CASESV = 0;   // note flags of the given section when its interpolation began (phyd2)
};

// Encroachment.
struct ENCROA {
  float PERENC = 0.0f;
  float STENCL = 0.0f;
  float STENCR = 0.0f;
  float ELENCL = 0.0f;
  float ELENCR = 0.0f;
  float ENCFPC = 0.0f;
  int32_t IENC = 0;
  int32_t ITYENC = 0;
  bool LENCJ = false;   // per-profile encroachment switch
  int32_t IKEEP3 = 0;   // keep method-3 stations
  std::array<float, 4> ENCW{};  // further values cleared per computation
  float ENCWID = 0.0f;  // encroachment width (X3 width or stations, ET method 2)
  float RAISE = 0.0f;   // target rise of the water surface (ET target methods)
  int32_t IETD2 = 0;    // second decimal digit of the ET value
  int32_t NEGET = 0;    // 1 when the ET value of the profile was negative
  int32_t IETGIV = 0;   // 10 when an ET record was read for the current profile
  int32_t IENCK = 0;    // kept copy of IENC set by ET
  int32_t ITYENK = 0;   // kept copy of ITYENC set by ET
  float STK3L = 0.0f;   // left encroachment station kept by method 3
  float STK3R = 0.0f;   // right encroachment station kept by method 3
  float RISE = 0.0f;    // rise of the natural water surface from the previous section
};

struct ENCTRY {
  int32_t ITRYEG = 0;
  int32_t ITRY7 = 0;
  float ELLEA = 0.0f;
  float ELREA = 0.0f;
  int32_t IEARA = 0;    // ineffective-area option of the section (X3 field 1)
  float ELLEAP = 0.0f;  // previous section's ELLEA (phyd)
  float ELREAP = 0.0f;  // previous section's ELREA
  // Target trials of the conveyance-reduction methods.
  float PRED = 0.0f;    // previous trial's ENCFPC
  float PREG = 0.0f;    // its energy (computed water surface for method 5)
  float BESTEN = 0.0f;  // best ENCFPC so far
  float BESTEG = 0.0f;  // its absolute difference from the target
  float TAREG = 0.0f;   // target of the trials
  float EDIFF = 0.0f;   // difference of the last trial from the target
  int32_t IFINAL = 0;   // 1 while the closing trial at BESTEN runs
  // Result of the last placement (2800 lines).
  float NATQ1 = 0.0f;   // natural conveyance of the section
  float ENCQ1 = 0.0f;   // conveyance left by the encroachment
  float RATIO = 0.0f;   // 1 - ENCQ1 / NATQ1
  float RLOB = 0.0f, RCH = 0.0f, RROB = 0.0f;  // shares of the encroached conveyance
  // The section's natural ground points, restored for every target trial.
  Arr1<float, kMaxPts> STASV{};
  Arr1<float, kMaxPts> ELSV{};
  int32_t NUMSV = 0, NLCHSV = 0, NRBSV = 0;
  float ELMXSV = 0.0f, TELSV = 0.0f;
};

// Structures.
struct BRIDGE {
  float CMOM = 2.0f;
  float BRW2 = 0.0f;    // second bridge value
  Arr1<float, kMaxPts> XLCEL{};
  Arr1<float, kMaxRoad + 2> RDEL{};  // road elevations (100 points and the two end points)
  Arr1<float, kMaxRoad + 2> RDST{};  // road stations
  float ELLC = 0.0f;
  float ELTRD = 0.0f;
  float CLASS = 0.0f;   // flow type
  int32_t IBRID = 0;    // 0 none/normal, -1 BT alone, 1 special bridge, 2 special culvert
  int32_t NRD = 0;      // road points
  int32_t NRDMAX = 100; // limit of road points
  float BLOSS = 0.0f;   // fixed loss across the structure (X2 field 6)
  float REPBT = 0.0f;   // repeat the previous bridge's road profile (X2 field 7)
  float BSQ = 1.0f;     // bridge factor (X2 field 9)
  int32_t NRDP = 0;     // road points kept from the previous bridge (for REPBT)
  float ELLCP = 0.0f;   // low chord of the previous bridge
  float ELTRDP = 0.0f;  // top of road of the previous bridge
  float CORAR = 0.0f;   // sum of the deck area corrections of the section (phyd)
  float PELTRD = 9999999.0f;  // previous section's top of road (phyd)
  int32_t IDKERR = 0;   // point ending the first segment with an ill-defined deck, 0 none (pres)
  float QPR = 0.0f;     // flow through the bridge opening (pressure or low flow)
  float D3 = 0.0f;      // special bridge: depth at the known end
  float ALPHP = 0.0f;   // special bridge: pier area ratio
  float BRWS = 0.0f;    // special bridge: water surface in the contracted opening
  float BRVEL = 0.0f;   // special bridge: velocity in the contracted opening
  float UPDEP = 0.0f;   // special bridge: depth at the upstream end (classes B and C)
  int32_t NQSRCH = 0;   // special bridge: low-flow discharge searches of this structure
  int32_t ISBPND = 0;   // special-bridge set-up waits for the section's X2 (or its last record)
  float PVCH = 0.0f;    // previous section's channel velocity (special-bridge discharge search)
};

struct SPECBC {
  Arr1<float, 20> SB{};  // SB/SC values
  float XK = 0.0f;      // SB: pier shape coefficient
  float XKOR = 0.0f;    // SB: orifice coefficient
  float COFQ = 0.0f;    // SB: weir coefficient
  float RDLEN = 0.0f;   // SB: road embankment length
  float BWC = 0.0f;     // SB: bottom width of the channel at the bridge
  float BWP = 0.0f;     // SB: total width of the piers
  float BAREA = 0.0f;   // SB: net opening area below the low chord
  float SS = 0.0f;      // SB: side slope
  float ELCHU = 0.0f;   // SB: channel invert upstream
  float ELCHD = 0.0f;   // SB: channel invert downstream
  int32_t ISB = 0;      // special-bridge switch: 10 special bridge given
  float ELCH = 0.0f;    // SB/SC: mean invert (ELCHU + ELCHD)/2
  float QWEIR = 0.0f;   // flow over the road (special bridge and culvert)
  float WEIRLN = 0.0f;  // length of road carrying weir flow
  int32_t ISC = 0;      // SC: special-culvert switch, 10 special culvert given
  int32_t CUNO = 0;     // SC: number of barrels
  float CUNV = 0.0f;    // SC: Manning n of the barrels
  float ENTLC = 0.0f;   // SC: entrance loss coefficient
  float RISE = 0.0f;    // SC: barrel height (pipe diameter)
  float SPAN = 0.0f;    // SC: barrel width of a box
  float CULVLN = 0.0f;  // SC: barrel length
  int32_t CHRT = 0;     // SC: inlet-control chart
  int32_t SCL = 0;      // SC: scale of the chart
  bool IPIPE = false;   // SC: pipe barrels (charts 1-3)
  bool IBOX = false;    // SC: box barrels (charts 8-13)
  int32_t ICNTRL = 0;   // SC: control that governs, 1 inlet, 2 outlet
  int32_t IWDONE = 0;   // SC: weir solution of the section done
  int32_t IPRTC = 0;    // SC: print-once switch of the control title
  int32_t NCVTRY = 0;   // culvert trial counter of the barrel iterations
  float HWIC = 0.0f;    // SC: headwater by inlet control above ELCHU
  float HWOC = 0.0f;    // SC: headwater by outlet control above ELCHU
  float EGIC = 0.0f;    // SC: energy by inlet control
  float EGOC = 0.0f;    // SC: energy by outlet control
  float H4 = 0.0f;      // SC: loss across the culvert
  float QCULV = 0.0f;   // SC: discharge through the culvert
  float ACULV = 0.0f;   // SC: total barrel area
};

struct RATING {
  int32_t IRAT = 0;     // first rating word
  Arr1<float, 20> QJR{};   // JR rating curve discharges
  Arr1<float, 20> ELJR{};  // JR rating curve water-surface elevations
  int32_t NJR = 0;         // JR pairs held (job)
  Arr1<float, kMaxFields> JRT{};  // JR table
  Arr1<float, kMaxFields> RCT{};  // RC table
  int32_t NRCP = 0;         // RC: number of discharge-elevation pairs (0 no rating)
  Arr1<float, 20> QRC{};    // RC: discharges
  Arr1<float, 20> ELRC{};   // RC: elevations
};

// Channel improvement.
struct CITAB {
  Arr2<float, 3, 6> CIR{};  // the three rows; field 6 is BW
  int32_t NCI = 0;
  int32_t NCI1 = 0;
  int32_t ICHIMP = 0;   // improvement switch
  int32_t IBW = 6;
  float CHNIM = 0.0f;
  float BWCUR = 0.01f;  // bottom width of the row being cut (0.01 at every X1)
  float CLCUR = 0.0f;   // centre-line station of the row being cut (0 at every X1)
  std::array<float, 6> CIW{};  // further values cleared per job and per computation
  float CELCUR = 0.0f;  // bottom elevation of the row being cut
  float CNCUR = 0.0f;   // Manning n of the improved channel (0: keep the section's)
  float XLSCUR = 0.0f;  // left side slope of the row being cut
  float AEX = 0.0f;     // excavated area of the last section cut
  float VEXR = 0.0f;    // excavated volume of the reach, thousands of cubic yards (metres)
  float VEXT = 0.0f;    // excavated volume of the computation so far
  float CHAIN = 0.0f;   // chain elevation: CELCH of the last row cut (bottom given by slope)
};

// Roughness.
struct NTABLE {
  float XNL = 1.0e-5f;
  float XNR = 1.0e-5f;
  float XNCH = 1.0e-5f;
  float FN = 1.0f;
  float FN2 = 1.0f;     // second factor
  int32_t NNH = 0;      // NH count
  int32_t NKH = 0;      // KH count
  int32_t NNV = 0;      // NV count
  int32_t NNHW = 0;     // working copies
  int32_t NKHW = 0;
  int32_t NNVW = 0;
  bool NCREAD = false;  // an NC record was read in this job (cleared by J1)
};

struct NVALS {
  Arr1<float, kMaxFields> VNH{};  // NH values
  Arr1<float, kMaxFields> VKH{};  // KH values
  Arr1<float, kMaxFields> VNV{};  // NV values
  Arr1<float, 21> VALN{};   // NH n values (and the NV n values: shared table)
  Arr1<float, 21> STN{};    // NH stations where each value starts
  Arr1<float, 21> VALNS{};  // copy of VALN
  Arr1<float, 21> STNS{};   // saved NH stations (matched to ground points)
  Arr1<float, 21> KS{};     // KH roughness heights
  Arr1<float, 21> STK{};    // KH stations
  Arr1<float, 21> KSS{};    // copy of KS
  Arr1<float, 21> STKS{};   // saved KH stations
  Arr1<float, 20> ELN{};    // NV elevations
  Arr1<float, 24> WVAL{};  // working roughness table of the trial (composite channel)
  Arr1<float, 24> WSTN{};  // its stations
  int32_t NWTAB = 0;       // its count (0: none)
  int32_t KWTAB = 0;       // 1 when it holds roughness heights (KH)
};

struct NCCOEF {
  float CCHV = 0.0f;    // contraction coefficient
  float CEHV = 0.0f;    // expansion coefficient
};

// Ice cover.
struct ICEDAT {
  std::array<float, 10> ICV{};  // IC values and factors
  int32_t IICE = 0;             // ice switch
  float ZITL = 0.0f;    // IC: ice thickness, left overbank
  float ZITR = 0.0f;    // IC: ice thickness, right overbank
  float ZITCH = 0.0f;   // IC: ice thickness, channel
  float ZIN = 0.0f;     // IC: Manning n of the ice cover
  float SPGR = 0.0f;    // IC: specific gravity of the ice
  float RHCH = 0.0f;    // channel hydraulic radius ACH / WPCH of the finished section
  std::array<float, 4> VSUM{};  // ice volume sums of the profile: left, right, channel, total
  Arr1<float, 13> IRES{};       // ice results of the section, variable codes 70 to 82
  std::array<float, 3> WIC{};   // this section: widths under the ice, left, channel, right
  float CHEZY = 0.0f;           // this section: Chezy coefficient of the channel
  std::array<float, 3> PWIC{};  // previous section: widths under the ice, left, channel, right
  std::array<float, 3> PZIT{};  // previous section: thicknesses ZITL, ZITCH, ZITR
  int32_t PIICE = 0;            // previous section: ice switch
  float PQCH = 0.0f;            // previous section: channel discharge
  float PDEPTH = 0.0f;          // previous section: depth
  float PCHEZY = 0.0f;          // previous section: Chezy coefficient of the channel
};

// Run values.
struct RUNDAT {
  float PPCON = 120.0f; // profile-plot constant
  int32_t NSPS = 0;     // special-structure count
  int32_t ISPS = 1;     // its index
  Arr1<float, 100> SPS{};  // special-structure list
  int32_t IHLEQJ = 0;   // job copy of IHLEQ
  int32_t LPRNTJ = 0;   // job copy of LPRNT (J5)
  int32_t IU95 = 0;     // TAPE95 unit
  float KRATIO = 0.0f;
  std::array<float, 6> RDW{};  // further values cleared per computation
  int32_t NSCNT = 0;   // section counter cleared at every section start
  int32_t ITRSEC = -1;  // section-trace level: -1 off, 10 with the trace switch on
  float VOL = 0.0f;     // cumulative volume of the profile (phyd)
  float TWA = 0.0f;     // cumulative surface area
  float TIME = 0.0f;    // cumulative travel time, hours
  float SUMLEN = 0.0f;  // sum of reach lengths + 1 for the reach-weighted channel n
  float SUMN = 0.0f;    // sum of channel n * XLCH
  float WTN = 0.0f;     // weighted n of the results record
};

// Summary variables.
struct J3CODE {
  int32_t NJ3 = 0;      // J3 count
  int32_t NJ4 = 0;      // J4 count
  Arr1<int32_t, 100> ICODE{};  // the code list
  int32_t NVAR = 86;
};

struct VARNAM {
  Arr1<std::string, kNvar> NAME{};  // the 86 eight-character column names
};

// Result tables.
struct RESBUF {
  Arr2<float, 4, kMaxSecs> RES{};  // per-section results RES[1..4][1..800]
  Arr1<float, 82> CUR{};           // current-section result area
  int32_t NOXEC = 800;
  Arr1<float, kNvar> LSTREC{};     // last results record written to TAPE95 (pres)
  int32_t LSTSEQ = -1;             // its section sequence number ISECN, -1 none (pres)
  int32_t LSTPRF = -1;             // its profile counter JQCON (pres)
  int32_t IBRSEQ = -100;           // sequence number of the last section with X2 IBRID > 0 (pres)
  Arr1<float, kNvar> LSTRC2{};     // the record written before the last one (pres)
  int32_t LST2SQ = -1;             // its section sequence number, -1 none (pres)
  int32_t IBRAFT = 2;              // sections after IBRSEQ that carry the mark (pres)
};

struct RESARR {
  Arr1<float, kResCap> RA{};  // results array
  int32_t NRACAP = kResCap;
  Arr1<int32_t, kNvar> ISLOT{};  // slot of each variable code in a section's group; 0 not selected
  int32_t NPRA = 0;     // profiles held
  int32_t NSMAX = 0;    // sections per profile that fit
  int32_t NSLOT = 0;    // selected codes
};

// Lists of section numbers.
struct REACHP {
  Arr1<float, 100> RCH{};  // routing reaches
  int32_t IROUT = 0;       // routing switch
};

struct SECLST {
  Arr1<float, 100> SLST{};  // requested sections
  int32_t NSLST = 0;
  int32_t MARK = 0;     // -1 when the first requested section matched (J5 count 0)
};

// Plot values.
struct PLTSCL {
  float PRFVS = 0.0f;
  float XSECV = 0.0f;
  float XSECH = 0.0f;
  float YMAX = 0.0f;
  int32_t NPLT = 0;     // plot count
  int32_t IPLOT = 0;    // J2 default plot option of the sections
  float ELM1 = 0.0f;    // lowest elevation of the profile so far (profile plot)
  float ELMX1 = 0.0f;   // highest elevation of the profile so far (profile plot)
  float XMIN = 0.0f;    // lowest plotted station of the section plot
  float XWT = 0.0f;     // number of plot lines
  float YWT = 0.0f;     // number of plot columns
  int32_t IFPLT = 0;    // first ground point plotted
  int32_t LPLT = 0;     // last ground point plotted
  // The plot-point records written to TAPE93 since the profile plot last rewound its scratch
  // unit, as the values written (values93 gives what the (10F12.2) read of each record
  // gives): while HAVE93 is set they are what the unit holds, and PROF takes them from here.
  struct Kept93 {
    std::array<float, 10> v{};  // the values written, zero past the last
    int32_t n = 0;              // how many were written
  };
  std::vector<Kept93> REC93;
  bool HAVE93 = false;
};

// Flow distribution.
struct FLODAT {
  int32_t IFLOD = 0;    // flow-distribution print switch
  Arr1<float, kMaxPts> FDK{};   // per point: strip conveyance (phyd)
  Arr1<float, kMaxPts> FDA{};   // per point: strip area
  Arr1<float, kMaxPts> FDSV{};  // per point: strip value
  Arr1<float, kMaxPts> FDST{};  // per point: station
  Arr1<float, kMaxPts> FDKN{};  // per point: conveyance * n
  int32_t NFDCH = 0;            // channel points in the table
  Arr1<float, kMaxPts> FDDEP{}; // per slice: mean depth (area / width) (pres)
  Arr2<float, 18, 6> FDSL{};    // stored channel slices [row][station, area, velocity, K, top width, n] (pres)
  int32_t NFDSL = 0;            // rows of the stored-slice table (pres)
  int32_t NFDQ = 0;             // strips (overbank strips and channel slices) carrying flow (pres)
  float FDSLW = 0.0f;           // open channel slice: top width (pres)
  float FDSLS = 0.0f;           // open channel slice: station of its right end (pres)
};

// Sub-section working values.
struct SUBWRK {
  float SW1 = 0.0f;
  float SW2 = 0.0f;
  // Section hydraulics: the current wetted ground segment and its trial (phyd).
  float XST = 0.0f;     // station of the segment's left end (previous point or water edge)
  float XEL = 0.0f;     // elevation of the segment's left end
  float ST = 0.0f;      // station of the segment's right end (current point or water edge)
  float ELEV = 0.0f;    // elevation of the segment's right end
  int32_t IPT = 0;      // index of the current ground point
  float XHT = 0.0f;     // depth at the left end of the segment
  float HT = 0.0f;      // depth at the right end of the segment
  float WETPER = 0.0f;  // wetted perimeter of the segment
  float HR23 = 0.0f;    // R^(2/3) of the segment
  float XNCUR = 0.0f;   // n (or KS) of the segment
  float VEL = 0.0f;     // 0.01 K per unit area of the segment (strip value)
  int32_t ISUB = 0;     // subsection code: 1 overbank, 0 channel, 2 new region, 3 same region
  int32_t ISIDE = 0;    // side of the segment: 1 left overbank, 2 channel, 3 right overbank
  int32_t INH = 0;      // roughness-table region of the segment
  int32_t IFIN = 0;     // current wetted part finished (right edge reached)
  int32_t NRAIS = 0;    // raises of WSEL for want of conveyance in this section
  float SSTA = 0.0f;    // left water-edge station
  float ENDST = 0.0f;   // right water-edge station
  float DATUM = 0.0f;   // depth datum (ELMIN, raised under an ice cover)
  float WSFRST = 0.0f;  // the section's first trial water surface
  float ICEBL = 0.0f;   // ice bottom, left overbank (9999999 without ice)
  float ICEBC = 0.0f;   // ice bottom, channel
  float ICEBR = 0.0f;   // ice bottom, right overbank
  float SLA = 0.0f;     // open channel slice: area
  float SLP = 0.0f;     // open channel slice: wetted perimeter
  int32_t ISLREG = 0;   // open channel slice: roughness region (0 none open)
  int32_t IEFL = 0;     // left overbank ineffective for this trial
  int32_t IEFR = 0;     // right overbank ineffective for this trial
  int32_t NOTCMP = 0;   // composite-roughness note printed for this section
  float XNCHC = 0.0f;   // channel n used for the channel conveyance (ice composite)
  float SKNL = 0.0f;    // sum of K*n, left overbank
  float SKNC = 0.0f;    // sum of K*n, channel
  float SKNR = 0.0f;    // sum of K*n, right overbank
  float XNLU = 0.0f;    // n of the left overbank kept for the results record
  float XNCHU = 0.0f;   // n of the channel kept for the results record
  float XNRU = 0.0f;    // n of the right overbank kept for the results record
  int32_t NDIVP = 0;    // wetted parts of the section in this trial
  int32_t KBELOW = 0;   // raises of a trial below the lowest point under critical control (phyd)
  float HWALL = 0.0f;   // wetted height of a steep wall at a bank or section end (phyd2)
  int32_t IWFACE = 0;   // subsection the steep wall faces: 1 left, 2 channel, 3 right (phyd2)
  int32_t IWFWD = 0;    // the steep wall falls to the right (faces the next segment) (phyd2)
  float HPENDL = 0.0f;  // wall height waiting for the next left-overbank strip (phyd2)
  float HPENDR = 0.0f;  // wall height waiting for the next right-overbank strip (phyd2)
  float HPENDC = 0.0f;  // wall height waiting for the next channel slice (phyd2)
  float LSA = 0.0f;     // last overbank strip of this wetted part: area (phyd2)
  float LSP = 0.0f;     // last overbank strip: wetted perimeter (phyd2)
  float LSV = 0.0f;     // last overbank strip: n or KS as given (phyd2)
  float LSK = 0.0f;     // last overbank strip: conveyance (phyd2)
  float LSR = 0.0f;     // last overbank strip: R^(2/3) taken from A/P (1) or fixed (0) (phyd2)
  int32_t LSIDE = 0;    // last overbank strip: side 1 or 3, 0 none (phyd2)
  int32_t LSIP = 0;     // last overbank strip: point index (phyd2)
  float LSN = 0.0f;     // last overbank strip: n used (phyd2)
  int32_t IWCRED = 0;   // the wall right of the channel was given to the last slice (phyd2)
};

// Listing page control: line count, page number and run date and time.
struct PAGECTL {
  int32_t LINES = 0;    // lines used on the page; 100 no page begun
  int32_t PAGE = 0;     // last page begun
  std::string DATE = std::string(7, ' ');
  std::string TIME = std::string(8, ' ');
};

struct KorwState {
  KorwState();
  ~KorwState();
  KorwState(const KorwState&) = delete;
  KorwState& operator=(const KorwState&) = delete;

  VERSN versn;
  UNITS unitbl;               // unit table (block UNITS)
  VLTPTH vltpth;
  PRTCTL prtctl;
  JOBCTL jobctl;
  PRFCTL prfctl;
  INPCTL inpctl;
  RECID recid;
  CARDIM cardim;
  SECID secid;
  XSECT xsect;
  SECADJ secadj;
  CTLFLG ctlflg;
  WSVALS wsvals;
  TRIALV trialv;
  CRITD critd;
  FLOWQ flowq;
  FLOWS flows;
  AREAS areas;
  TOPWID topwid;
  VHEADS vheads;
  QSPLIT qsplit;
  PHYCON phycon;
  REACHL reachl;
  INTCTL intctl;
  ENCROA encroa;
  ENCTRY enctry;
  BRIDGE bridge;
  SPECBC specbc;
  RATING rating;
  CITAB citab;
  NTABLE ntable;
  NVALS nvals;
  NCCOEF nccoef;
  ICEDAT icedat;
  RUNDAT rundat;
  J3CODE j3code;
  VARNAM varnam;
  RESBUF resbuf;
  RESARR resarr;
  REACHP reachp;
  SECLST seclst;
  PLTSCL pltscl;
  FLODAT flodat;
  SUBWRK subwrk;

  PAGECTL page;               // listing page control
  kor::Units units;           // logical unit table
  // Console dialogue (standard error / standard input); tests may put their own.
  std::unique_ptr<kor::Console> console = std::make_unique<kor::StdConsole>();
  // Unit-binding state, made by the main program from the command line.
  std::unique_ptr<kor::AttachState> attach;
  int32_t jobs_run = 0;     // profiles started in this run
  int32_t jobs_dumped = 0;  // profiles dumped after a data error (exit status 2)
};

void INIRUN(KorwState& s);
void INIJOB(KorwState& s);
void INIPRF(KorwState& s);

}  // namespace korw
