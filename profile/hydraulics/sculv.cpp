// Reader and set-up of the SC record (special culvert) and its first estimate.
#include "profile/hydraulics/sculv.h"

#include <cmath>
#include <string>

#include "profile/control/blocks.h"
#include "profile/control/savrec.h"
#include "profile/hydraulics/geom.h"
#include "profile/hydraulics/hydutil.h"
#include "profile/hydraulics/outlet.h"

namespace korw {

namespace {

constexpr float kPi = 3.141593f;

// One inlet chart with up to four scales; a null scale text marks a number the chart does not
// have.
struct Chart {
  int32_t chart;
  const char* text;
  const char* scale[4];
};

// The chart numbers must agree with the IPIPE and IBOX ranges in SCULV: a chart listed here but
// outside both would pass the check and get an inlet headwater of 0 from CVINHW.
const Chart kCharts[] = {
    {1, "CONCRETE PIPE CULVERT; NO BEVELED RING ENTRANCE",
     {"SQUARE EDGE ENTRANCE WITH HEADWALL", "GROOVE END ENTRANCE WITH HEADWALL",
      "GROOVE END ENTRANCE, PIPE PROJECTING FROM FILL", nullptr}},
    {2, "CORRUGATED METAL PIPE CULVERT",
     {"HEADWALL", "MITERED TO CONFORM TO SLOPE", "PIPE PROJECTING FROM FILL", nullptr}},
    {3, "CONCRETE PIPE CULVERT; BEVELED RING ENTRANCE",
     {"(A) SMALL BEVEL = 0.042D", "(B) LARGE BEVEL = 0.083D", nullptr, nullptr}},
    {8, "BOX CULVERT WITH FLARED WINGWALLS; NO INLET TOP EDGE BEVEL",
     {"WINGWALLS FLARED 30 TO 75 DEGREES", "WINGWALLS FLARED 90 OR 15 DEGREES",
      "WINGWALLS FLARED 0 DEGREES (SIDES EXTENDED STRAIGHT)", nullptr}},
    {9, "BOX CULVERT WITH FLARED WINGWALL AND INLET TOP EDGE BEVEL",
     {"WINGWALL FLARED 45 DEGREES; INLET TOP EDGE = 0.043D",
      "WINGWALL FLARED 18 TO 33.7 DEGREES; INLET TOP EDGE BEVEL = 0.083D", nullptr, nullptr}},
    {10, "BOX CULVERT; 90-DEGREE HEADWALL; CHAMFERED OR BEVELED INLET EDGES",
     {"INLET EDGES CHAMFERED 3/4-INCH", "INLET EDGES BEVELED 1/2-IN/FT AT 45 DEGREES (1:1)",
      "INLET EDGES BEVELED 1-IN/FT AT 33.7 DEGREES (1:1.5)", nullptr}},
    {11, "BOX CULVERT; SKEWED HEADWALL; CHAMFERED OR BEVELED INLET EDGES",
     {"HEADWALL SKEWED 45 DEGREES; INLET EDGES CHAMFERED 3/4-INCH",
      "HEADWALL SKEWED 30 DEGREES; INLET EDGES CHAMFERED 3/4-INCH",
      "HEADWALL SKEWED 15 DEGREES; INLET EDGES CHAMFERED 3/4-INCH",
      "HEADWALL SKEWED 10 TO 45 DEGREES; INLET EDGES BEVELED"}},
    {12, "BOX CULVERT; NON-OFFSET FLARED WINGWALLS; 3/4-INCH CHAMFER AT TOP OF INLET",
     {"WINGWALLS FLARED 45 DEGREES (1:1); INLET NOT SKEWED",
      "WINGWALLS FLARED 18.4 DEGREES (3:1); INLET NOT SKEWED",
      "WINGWALLS FLARED 18.4 DEGREES (3:1); INLET SKEWED 30 DEGREES", nullptr}},
    {13, "BOX CULVERT; OFFSET FLARED WINGWALLS; BEVELED EDGE AT TOP OF INLET",
     {"WINGWALLS FLARED 45 DEGREES (1:1); INLET TOP EDGE BEVEL = 0.042D",
      "WINGWALLS FLARED 33.7 DEGREES (1.5:1); INLET TOP EDGE BEVEL = 0.083D",
      "WINGWALLS FLARED 18.4 DEGREES (3:1); INLET TOP EDGE BEVEL = 0.083D", nullptr}},
};

std::string pad(const char* s, size_t n) {
  // A null text becomes "XX", which isxx later recognises; longer texts are cut to n.
  std::string t = s ? s : "XX";
  t.resize(n, ' ');
  return t;
}

// Chart and scale descriptions, 84 characters, "XX" when the tables have no entry.
std::string chartdesc(int32_t chart) {
  for (const Chart& c : kCharts)
    if (c.chart == chart) return pad(c.text, 84);
  return pad(nullptr, 84);
}

std::string scaledesc(int32_t chart, int32_t scale) {
  for (const Chart& c : kCharts)
    if (c.chart == chart && scale >= 1 && scale <= 4) return pad(c.scale[scale - 1], 84);
  return pad(nullptr, 84);
}

// The blank after XX comes from the padding, so the description must have gone through pad first.
bool isxx(const std::string& d) { return d.compare(0, 3, "XX ") == 0; }

// One message line of 63 characters, after a page check when `page` is set.
void msg63(KorwState& st, const char* text, bool page) {
  if (page) hpage(st, 1, 0);
  hwrite(st, "(A)", {pad(text, 63)});
}

// A rejected record: the message when the print level asks for it, the job is dumped.
void reject(KorwState& st, const char* text, bool page) {
  if (st.prtctl.LPRNT >= 0) msg63(st, text, page);
  // Set whatever the print level, so a rejected record stops the job even when no message is
  // printed.
  st.ctlflg.IEND = 1;
}

}  // namespace

// Decodes the fields, echoes them, then runs the checks, and only an accepted record reaches the
// set-up at the end. The echo comes first so that a rejected record can still be seen in the
// listing.
void SCULV(KorwState& st) {
  SPECBC& b = st.specbc;
  const auto& F = st.cardim.F;
  const bool print = st.prtctl.LPRNT >= 0;

  // Fields 1 to 8; switches of the section.
  b.CUNO = ifield(F[1]);
  // Field 1 packs two values: 2.013 means 2 barrels with a roughness of 0.013.
  b.CUNV = F[1] - std::trunc(F[1]);
  b.ENTLC = F[2];
  b.COFQ = F[3];
  // The sign of the coefficient is a switch, not part of its value, so it is saved before the
  // absolute value is taken: -3.1 gives NEGCOF 1 and COFQ 3.1.
  st.ctlflg.NEGCOF = b.COFQ < 0.0f ? 1 : 0;
  b.COFQ = std::fabs(b.COFQ);
  b.RDLEN = F[4];
  b.RISE = F[5];
  b.SPAN = F[6];
  b.CULVLN = F[7];
  b.CHRT = ifield(F[8]);
  // The first decimal of field 8 is the scale. In float 8.2 leaves slightly less than 0.2, and
  // without the rounding scale 2 could come out as 1.
  b.SCL = ifield(std::round(10.0f * (F[8] - std::trunc(F[8]))));
  st.secid.SECNO = -st.secid.SECNO;
  b.ISC = 10;
  b.IPRTC = 1;
  st.ctlflg.IEND = 0;

  if (print) {
    hpage(st, 3, 0);
    hwrite(st, "(/,A,/)", {" SPECIAL CULVERT"});
  }

  // Both inverts start at the section's lowest point and keep it when field 9 is zero. Field 10 is
  // then not used, and the message is a note, not a rejection.
  b.ELCHU = b.ELCHD = st.xsect.ELMINP;
  st.bridge.IBRID = 2;
  if (NEAREQ(F[9], 0.0f, 0.00001f)) {
    if (print) msg63(st, " 5105, VARIABLE ELCHU ON SC CARD NOT SPECIFIED", true);
  } else {
    b.ELCHU = F[9];
    b.ELCHD = F[10];
  }

  b.IPIPE = b.CHRT >= 1 && b.CHRT <= 3;
  b.IBOX = b.CHRT >= 8 && b.CHRT <= 13;
  const std::string cdesc = chartdesc(b.CHRT), sdesc = scaledesc(b.CHRT, b.SCL);

  if (print) {
    hpage(st, 1, 0);
    hwrite(st, "(A)",
           {" SC  CUNO      CUNV      ENTLC     COFQ      RDLEN     RISE      SPAN      CULVLN"
            "    CHRT      SCL       ELCHU     ELCHD"});
    hwrite(st, "(I7,F14.3,F9.2,5F10.2,I7,I10,3X,2F10.2)",
           {b.CUNO, b.CUNV, b.ENTLC, b.COFQ, b.RDLEN, b.RISE, b.SPAN, b.CULVLN, b.CHRT, b.SCL,
            b.ELCHU, b.ELCHD});
    hwrite(st, "(A)", {" "});
  }

  // Checks of the record.
  if (isxx(cdesc)) return reject(st, " 5120, INCORRECT VALUE FOR FHWA CHART NUMBER", false);
  if (print) hwrite(st, "(' CHART ',I2,' - ',A84)", {b.CHRT, cdesc});
  if (isxx(sdesc)) return reject(st, " 5125, INCORRECT VALUE FOR FHWA SCALE NUMBER", false);
  if (print) hwrite(st, "(' SCALE ',I2,' - ',A84,/,A)", {b.SCL, sdesc, " "});
  if (b.ELCHU < b.ELCHD) return reject(st, " 5110, ELCHU LESS THAN ELCHD", true);
  if (b.RISE <= 0.0f) return reject(st, " 5180, RISE (SC.5) LESS THAN OR EQUAL TO ZERO", false);
  // SPAN matters only for a box; a pipe uses RISE as its diameter.
  if (b.IBOX && b.SPAN <= 0.0f)
    return reject(st, " 5185, BOX SPAN (SC.6) LESS THAN OR EQUAL TO ZERO", false);
  // The discharge is shared among CUNO barrels and the slope needs a barrel longer than its
  // fall: records that break either are refused rather than divided by.
  if (b.CUNO < 1) return reject(st, " SC RECORD, FIELD 1 CUNO: FEWER THAN ONE BARREL", false);
  const float fall = std::fabs(b.ELCHU - b.ELCHD);
  // The negated test also refuses a NaN length. An equal length is refused too, since CVSLOP would
  // divide by the root of zero.
  if (!(b.CULVLN > fall))
    return reject(st, " SC RECORD, FIELD 7 CULVLN NOT LONGER THAN THE FALL", false);

  // Set-up.
  b.ELCH = (b.ELCHU + b.ELCHD) / 2.0f;
  b.QWEIR = b.WEIRLN = 0.0f;
  // The culvert is first given the whole discharge and the road none.
  b.QCULV = st.flowq.Q;
  b.H4 = b.EGOC = b.EGIC = b.ACULV = 0.0f;
  b.IWDONE = 0;
  // Depth of the tail water above the outlet invert.
  st.bridge.D3 = st.wsvals.PCWSE - b.ELCHD;

  // Tested after the set-up and printed at every print level; the stored values remain, but IEND
  // tells the caller to stop.
  if (st.ctlflg.IDIR != 0) {
    hpage(st, 1, 0);
    hwrite(st, "(A)", {pad(" 5115, SUPERCRITICAL FLOW--SPECIAL CULVERT OPTION NOT AVAILABLE", 63)});
    st.ctlflg.IEND = 1;
  }
}

// Computes both headwaters for an equal share of Q per barrel and lets the higher one govern.
// SCULV must have accepted the record first, because CUNO is a divisor and CVSLOP needs a barrel
// longer than its fall.
void SCULVE(KorwState& st) {
  SPECBC& b = st.specbc;
  const float Q = st.flowq.Q, tw = st.wsvals.PCWSE;
  b.QCULV = Q;
  const float S0 = CVSLOP(st);
  const float QB = Q / static_cast<float>(b.CUNO);

  b.HWIC = CVINHW(st, QB, S0);
  b.ACULV = b.IPIPE ? b.CUNO * kPi * b.RISE * b.RISE / 4.0f : b.CUNO * b.RISE * b.SPAN;
  if (!OUTLET(st, QB, tw, S0, b.HWOC)) {
    // Replaces the 9999 left by the failed profile. ICNTRL, WSEL and EG keep their former values.
    st.ctlflg.IEND = 1;
    return;
  }
  float hw;
  // The control that needs more headwater governs: HWOC 6.2 against HWIC 5.8 sets 2, and a tie
  // goes to inlet control. CVHEAD later follows this choice.
  if (b.HWOC > b.HWIC) {
    b.ICNTRL = 2;
    hw = b.HWOC;
  } else {
    b.ICNTRL = 1;
    hw = b.HWIC;
  }
  // A given BLOSS sets the water surface from tail water, so 100 and 0.5 give 100.5. EG below
  // still comes from the governing headwater.
  st.trialv.WSEL = st.bridge.BLOSS > 0.0001f ? tw + st.bridge.BLOSS : b.ELCHU + hw;

  const bool print = st.prtctl.LPRNT >= 0;
  // Ten feet or its metric equal. Both energies are tested whichever control governs, and
  // exceeding the limit only prints a warning.
  const float big = st.phycon.METRIC > 0 ? 3.048f : 10.0f;
  b.EGIC = b.ELCHU + b.HWIC;
  if (print && b.EGIC > tw + big) {
    hpage(st, 1, 0);
    hwrite(st, "(' 5130, EGIC=',F8.2,'..MAY BE TOO LARGE IF INLET',' CONTROLS.')", {b.EGIC});
  }
  b.EGOC = b.ELCHU + b.HWOC;
  if (print && b.EGOC > tw + big) {
    hpage(st, 1, 0);
    hwrite(st, "(' 5135, EGOC=',F8.2,' ..MAY BE TOO LARGE IF OUTLET',' CONTROLS.')", {b.EGOC});
  }
  st.trialv.EG = b.ELCHU + hw;
}

}  // namespace korw
