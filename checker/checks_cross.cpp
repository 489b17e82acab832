// Cross checks that need more than one record: run after the last record of every cross
// section (geometry, bridges, culverts, first section, encroachment, roughness, split-flow
// weirs, discharges and ratings, then the hand-over to the next section) and, at EJ, the
// end-of-job checks. Some of them prepare the section's geometry the way the profile
// program does (station factor, elevation shift, X4 points merged in), so that the checks
// after them see the section as it will be computed.
#include <algorithm>
#include <cmath>

#include "checker/checks.h"
#include "checker/checks_common.h"
#include "checker/checks_cross.h"

namespace vetta::chk {

namespace {

// Examines a cross section once its cards are in, and the whole job at its end, writing findings
// through say2(). The functions are registered by name at start-up, and the machine calls the
// section ones in the order of kSectionChecks. They share the CHKST state: XSGCHK first scales,
// shifts and merges the ground that later checks compare with, and NBRCHK finds the road and
// low-chord levels that structure() sets against the levee tops. NEWXS comes last, saves this
// section's values as the previous ones and clears its flags, so no section check can usefully
// follow it.
constexpr Message kMsgs[] = {
    {"XS.NO_GR", Sev::Error, "'X1 RECORD - NUMST =',I5,' BUT NO GR CARDS READ'"},
    {"XS.X4_OUT", Sev::Error, "'X4 RECORD - STAT =',F10.3,' DOES NOT LIE WITHIN XSEC'"},
    {"XS.X4_MAX", Sev::Error,
     "'X4 RECORD - NELT =',I5,' PLUS CURRENT NUMBER OF GR PTS =',I5,/,22X,'MAY NOT EXCEED 100'"},
    {"XS.STCHL", Sev::Error, "'X1 RECORD - STCHL =',F10.3,' DOES NOT EQUAL ANY GR POINT'"},
    {"XS.STCHR", Sev::Error, "'X1 RECORD - STCHR =',F10.3,' DOES NOT EQUAL ANY GR POINT'"},
    {"XB.IDENT", Sev::Error,
     "'GR RECORD - STA =',F10.3,' IDENTICAL GR POINTS',/,22X,'ARE NOT ALLOWED WITH BT RECORDS'"},
    {"XB.SB_X2", Sev::Error, "'X2 RECORD REQUIRED WHEN SB RECORD USED'"},
    {"XB.SC_X2", Sev::Error, "'X2 RECORD REQUIRED WHEN SC RECORD USED'"},
    {"XB.IBRID1", Sev::Error, "'X2 RECORD - IBRID =',I5,' SB RECORD MUST PRECEED THIS XSEC'"},
    {"XB.IBRID2", Sev::Error, "'X2 RECORD - IBRID =',I5,' SC RECORD MUST PRECEED THIS XSEC'"},
    {"XB.SB_IBRID", Sev::Error, "'X2 RECORD - IBRID =',I5,' MUST BE 1 SINCE SB RECORD USED'"},
    {"XB.SC_IBRID", Sev::Error, "'X2 RECORD - IBRID =',I5,' MUST BE 2 SINCE SC RECORD USED'"},
    {"XB.SB_ELLC", Sev::Note, "'X2 RECORD -',' ELLC RECOMMENDED WHEN SB RECORD USED'"},
    {"XB.SB_ELTRD", Sev::Note, "'X2 RECORD -',' ELTRD RECOMMENDED WHEN SB RECORD USED'"},
    {"XB.BOTH", Sev::Note,
     "'NORMAL BRIDGE SHOULD NOT BE SPECIFIED ON BOTH',/,21X,'X2 AND BT RECORDS'"},
    {"XB.REPBT", Sev::Error, "'X2 RECORD - REPBT =',I5,' AND BT RECORDS ALSO USED'"},
    {"XB.BSQ", Sev::Error,
     "'X2 RECORD - BSQ =',F10.3,' WILL NOT BE APPLIED UNLESS',/,22X,"
     "'BT RECORDS ARE READ THIS XSEC'"},
    {"XB.PXSECE", Sev::Note,
     "'X1 RECORD - PXSECE =',F10.3,' IS APPLIED TO BT ELEVATIONS',/,21X,"
     "'ONLY WHEN REPBT = 1 AND NO BT RECORDS ARE',' READ THIS XSEC'"},
    {"NB.RDST", Sev::Error, "'BT RECORD - RDST =',F10.3,' IS NOT ON GR OR X4 RECORD'"},
    {"NB.ICE", Sev::Error,
     "'IC RECORD MAY NOT BE ACTIVE AT NORMAL BRIDGE XSEC',/,22X,"
     "'USE IC RECORD WITH SPGR = 0.01 TO DEACTIVATE'"},
    {"NB.LOWCHORD", Sev::Error,
     "'GR RECORD - STA =',2F10.3,' BT LOW CORD ',/,24X,"
     "'DOES NOT INTERSECT GR PROFILE',' AT DEFINED GR POINT'"},
    {"NB.ROAD", Sev::Error,
     "'GR RECORD - STA =',2F10.3,' BT TOP OF ROAD',/,22X,"
     "'DOES NOT INTERSECT GR PROFILE',' AT DEFINED GR POINT'"},
    {"TB.INTERP", Sev::None, "' INTERPOLATION ERROR',3F15.3,I5,L5"},
    {"FX.ROUGH", Sev::Error, "'FIRST XSEC MUST CONTAIN EITHER NC, NH OR NV RECORD'"},
    {"FX.Q", Sev::Error,
     "'FIRST XSEC -',' Q MUST BE SPECIFIED ON EITHER',/,22X,'J1, QT OR X2 RECORD'"},
    {"FX.GR", Sev::Error, "'FIRST XSEC -',' GR RECORDS MUST BE READ'"},
    {"FX.IBRID", Sev::Error, "'X2 RECORD - IBRID =',I5,' MUST BE 0 FOR FIRST XSEC'"},
    {"FX.REPBT", Sev::Error, "'X2 RECORD - REPBT =',I5,' MUST BE 0 FOR FIRST XSEC'"},
    {"FX.NX5", Sev::Error, "'X5 RECORD - NX5 =',I5,' MUST BE POSITIVE FOR FIRST XSEC'"},
    {"EN.INQ", Sev::Note, "'J1 RECORD - INQ =',I5,' AND ET RECORD USED'"},
    {"EN.METHOD", Sev::Error,
     "'ET RECORD - ENCFP =',I5,' METHODS 3, 4, 5 AND 6',/,22X,"
     "'MAY NOT BE USED ON FIRST PROFILE'"},
    {"EN.ENCFP", Sev::Note, "'X3 RECORD - ENCFP =',F10.3,' MAY NOT BE USED WITH ET RECORD'"},
    {"EN.STENCL", Sev::Note, "'X3 RECORD - STENCL =',F10.3,' MAY NOT BE USED WITH ET RECORD'"},
    {"EN.STENCR", Sev::Note, "'X3 RECORD - STENCR =',F10.3,' MAY NOT BE USED WITH ET RECORD'"},
    {"EN.OVERRIDE", Sev::Note, "'X3 RECORD ENCROACHMENT OVERRIDES PREVIOUS ET RECORD'"},
    {"EN.ET_STENCL", Sev::Error, "'ET RECORD - STENCL =',F10.3,' DOES NOT LIE WITHIN XSEC'"},
    {"EN.ET_STENCR", Sev::Error, "'ET RECORD - STENCR =',F10.3,' DOES NOT LIE WITHIN XSEC'"},
    {"NV.WSELK", Sev::Error, "'J1 RECORD - NINV =',I5,' WSELK NOT ENTERED ON X2 RECORD'"},
    {"NV.NO_X2", Sev::Error, "'J1 RECORD - NINV =',I5,' BUT X2 RECORD NOT USED'"},
    {"NV.CI_NH", Sev::Error, "'CI AND NH RECORDS SHOULD',' NOT BOTH BE USED IN SAME XSEC'"},
    {"NV.CI_KH", Sev::Error, "'CI AND KH RECORDS SHOULD',' NOT BOTH BE USED IN SAME XSEC'"},
    {"NV.NONE", Sev::Error, "'K OR N VALUE NOT SPECIFIED FOR THIS XSEC'"},
    {"NV.NH_NV", Sev::Error, "'NH RECORDS AND NV RECORDS MUST NOT','BOTH BE USED IN SAME XSEC'"},
    {"NV.KH_NV", Sev::Error, "'KH RECORDS AND NV RECORDS MUST NOT','BOTH BE USED IN SAME XSEC'"},
    {"NV.PREV", Sev::Error,
     "'NH OR KH RECORD',' USED IN PREVIOUS XSEC AND NEW GR POINT IS IN THIS',/,22X,"
     "'XSEC REQUIRES NC, NH, KH OR NV RECORD IN THIS XSEC'"},
    {"NV.PX_NH", Sev::Note, "'X1 RECORD - PXSECR =',F10.3,' DOES NOT MODIFY NH STATIONS'"},
    {"NV.PX_KH", Sev::Note, "'X1 RECORD - PXSECR =',F10.3,' DOES NOT MODIFY KH STATIONS'"},
    {"NV.STN", Sev::Error, "'NH RECORD - STN =',F10.3,' IS NOT GR OR X4 RECORD'"},
    {"NV.STN_LAST", Sev::Error,
     "'NH RECORD - STN =',F10.3,' IS LESS THAN GREATEST GR STATION',/,22X,"
     "'N NOT SPECIFIED FOR ENTIRE XSEC'"},
    {"NV.STK", Sev::Error, "'KH RECORD - STK =',F10.3,' IS NOT GR OR X4 RECORD'"},
    {"NV.STK_LAST", Sev::Error,
     "'KH RECORD - STK =',F10.3,' IS LESS THAN GREATEST GR STATION',/,22X,"
     "'K NOT SPECIFIED FOR ENTIRE XSEC'"},
    {"WE.LOW", Sev::Error,
     "'WEIR DSSNO = ',F10.3,' USSNO = ',F10.3,'MIN EL = ',F9.1,/,22X,"
     "'LESS THAN MIN DOWSTREAM XSEC EL = ',F9.1"},
    {"WE.HIGH", Sev::Error,
     "'WEIR DSSNO = ',F10.3,' USSNO = ',F10.3,' MIN EL = ',F9.1,/,22X,"
     "'GREATER THAN MIN DOWNSTREAM XSEC EL = ',F9.1,' + ',F9.1"},
    {"WE.LENGTH", Sev::Warning,
     "'WEIR DSSNO =',F10.3,' USSNO =',F10.3,' LENGTH =',F10.1,/,13X,'MAY BE EXCESSIVE'"},
    {"QR.QT_BLANK", Sev::Error, "'J1 RECORD - INQ =',I5,' FIELD ON QT CARD IS BLANK'"},
    {"QR.X5_BLANK", Sev::Note, "'J1 RECORD - INQ =',I5,' FIELD ON X5 RECORD IS BLANK'"},
    {"QR.QT_USED", Sev::Error, "'J1 RECORD - INQ =',I5,' AND QT RECORD USED'"},
    {"QR.X5_USED", Sev::Note, "'J1 RECORD - INQ =',I5,' AND X5 RECORD USED'"},
    {"QR.CLSTA", Sev::Error, "'CI RECORD - CLSTA =',F10.3,' DOES NOT LIE WITHIN XSEC'"},
    {"QR.JR_Q", Sev::Warning, "'JR RECORD - CURRENT Q =',F10.1,' NOT WITHIN RATING CURVE'"},
    {"QR.JR_QT", Sev::Warning, "'QT RECORD - Q =',F10.1,' NOT WITHIN JR RATING CURVE'"},
    {"QR.RC_Q", Sev::Warning, "'RC RECORD - CURRENT Q =',F10.1,' NOT WITHIN RATING CURVE'"},
    {"QR.RC_QT", Sev::Warning, "'QT RECORD - Q =',F10.1,' NOT WITHIN RC RATING CURVE'"},
    {"EJ.SB_LAST", Sev::Error, "'SB RECORD -',' MAY NOT FOLLOW LAST XSEC'"},
    {"EJ.SC_LAST", Sev::Error, "'SC RECORD -',' MAY NOT FOLLOW LAST XSEC'"},
    {"EJ.J4", Sev::Error, "'J4 RECORD - REACH =',F10.4,' DID NOT OCCUR ON ANY X1 RECORD'"},
    {"EJ.J5", Sev::Error, "'J5 RECORD - SECNOS =',F10.3,' DID NOT OCCUR ON ANY X1 RECORD'"},
    {"EJ.IBW", Sev::Note, "'J2 RECORD - IBW =',I5,' CI RECORDS WERE NOT USED'"},
    {"EJ.CHNIM", Sev::Note, "'J2 RECORD - CHNIM = ',F10.3,' BUT CI RECORD NOT USED'"},
    {"EJ.C_ORDER", Sev::Error, "'C RECORD - CNOS =',F10.3,' OUT OF ORDER WITH RESPECT TO XSECS'"},
    {"EJ.C_NONE", Sev::Error, "'C RECORD - CNOS =',F10.3,' DID NOT OCCUR ON ANY X1 RECORD'"},
    {"EJ.SF_DSSNO", Sev::Error,
     "'WS NS OR CS RECORD - DSSNO =',F10.3,' DOES NOT LIE WITHIN RIVER REACH'"},
    {"EJ.SF_USSNO", Sev::Error,
     "'WS NS OR CS RECORD - USSNO =',F10.3,' DOES NOT LIE WITHIN RIVER REACH'"},
    {"EJ.SF_SNOFR", Sev::Error,
     "'WS NS OR CS RECORD - SNOFR =',F10.3,' DOES NOT LIE WITNIN RIVER REACH'"},
};
const RegisterMessages kReg(kMsgs);

// Stations are taken to ascend, so the first and last points bound the section. Without ground
// points both ends are 0, and outside_xsec() then holds for every station other than 0.
float first_sta(const SECV& s) { return s.NGR > 0 ? s.STA[0] : 0.0f; }
float last_sta(const SECV& s) { return s.NGR > 0 ? s.STA[size_t(s.NGR - 1)] : 0.0f; }
bool outside_xsec(const SECV& s, float x) { return x < first_sta(s) || x > last_sta(s); }
// Compares with a tolerance, because stations that have been scaled seldom match a card value to
// the last bit.
bool on_ground(const SECV& s, float x) {
  for (int32_t i = 0; i < s.NGR; ++i)
    if (nearly(s.STA[size_t(i)], x)) return true;
  return false;
}

// --- section geometry -------------------------------------------------------------------

void XSGCHK(Vetta& v) {
  // Brings the ground into its final shape before the other checks look at it: scale, shift,
  // merge, then the lowest point and the bank elevations. Each step builds on the one before. The
  // arrays are changed in place, so NEWXS hands on the finished ground.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  if (s.NUMST > 0 && s.GRCNT == 0) say2(v, form, "XS.NO_GR", {s.NUMST});
  // Counts the ground points before any X4 point is merged, held to the 100 that the arrays can
  // take. The last loop counts again from NGR, which the merge may have raised.
  const size_t n = size_t(count_in(s.NGR, 100));
  if (s.PXSECR > 0.0f && n > 0) {
    // Stretches the section about its first station, which stays put. With a first station of 100
    // and PXSECR 1.2, a point at 150 moves to 160 and a bank at 120 to 124. The banks must move
    // with the ground, or the search for their elevations further down would miss them.
    const float s1 = s.STA[0];
    for (size_t i = 1; i < n; ++i) s.STA[i] = s1 + (s.STA[i] - s1) * s.PXSECR;
    c.STCHL = s1 + (c.STCHL - s1) * s.PXSECR;
    c.STCHR = s1 + (c.STCHR - s1) * s.PXSECR;
  }
  if (s.PXSECE != 0.0f) {
    for (size_t i = 0; i < n; ++i) s.EL[i] += s.PXSECE;
  }
  if (s.X4CNT > 0 && s.NELT > 0) {
    const size_t m = size_t(count_in(s.NELT, 20));
    // X4 stations are not scaled, so they are compared with the ground as it stands after scaling.
    // A point outside is reported but still merged.
    for (size_t i = 0; i < m; ++i)
      if (outside_xsec(s, s.STX4[i])) say2(v, form, "XS.X4_OUT", {s.STX4[i]});
    // Sorting copies leaves STX4 and ELX4 as read. The merge below takes the smaller head of two
    // lists and so needs both in ascending order.
    std::array<float, 20> sx = s.STX4, ex = s.ELX4;
    SRTSTA(std::span<float>(sx.data(), m), std::span<float>(ex.data(), m));
    // The merged points must fit the 100 places of ms and me: 85 ground points and 15 X4 points
    // pass, 85 and 16 are refused. On refusal the ground stays without the X4 points.
    if (n + m > 100) {
      say2(v, form, "XS.X4_MAX", {s.NELT, s.NGR});
    } else {
      std::array<float, 100> ms{}, me{};
      size_t i = 0, j = 0, k = 0;
      while (i < n || j < m) {
        // On equal stations the ground point goes first. The test of j against m comes before
        // sx[j] is read, so the list is not read past its end once its points are used up.
        if (j >= m || (i < n && s.STA[i] <= sx[j])) {
          ms[k] = s.STA[i];
          me[k++] = s.EL[i++];
        } else {
          ms[k] = sx[j];
          me[k++] = ex[j++];
        }
      }
      s.STA = ms;
      s.EL = me;
      s.NGR = int32_t(k);
    }
  }
  // At this point ELMIN, ELSTL and ELSTR still hold the previous section's values, handed on by
  // NEWXS. They must be saved before they are worked out anew below.
  c.PELMIN = s.ELMIN;
  c.PELSTL = s.ELSTL;
  c.PELSTR = s.ELSTR;
  s.ELSTL = s.ELSTR = -999.0f;
  float lo = 0.0f;
  for (size_t i = 0; i < size_t(count_in(s.NGR, 100)); ++i) {
    if (i == 0 || s.EL[i] < lo) lo = s.EL[i];
    // The value -999 marks a bank not found yet, so the first ground point at the bank station
    // wins; where two points share that station, the earlier one gives the elevation. A bank may
    // sit on an X4 point, which is why this search follows the merge.
    if (s.ELSTL == -999.0f && nearly(s.STA[i], c.STCHL)) s.ELSTL = s.EL[i];
    if (s.ELSTR == -999.0f && nearly(s.STA[i], c.STCHR)) s.ELSTR = s.EL[i];
  }
  s.ELMIN = lo;
  if (s.ELSTL == -999.0f) say2(v, form, "XS.STCHL", {c.STCHL});
  if (s.ELSTR == -999.0f) say2(v, form, "XS.STCHR", {c.STCHR});
}

// --- bridge options ---------------------------------------------------------------------

void XBRCHK(Vetta& v) {
  // Checks that the bridge records agree with each other and then adjusts the BT points in place
  // for the checks that follow. BTCNT tells whether this section has BT cards of its own; NBT
  // cannot tell that, because NEWXS hands the points on.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  const bool bt = s.BTCNT > 0;
  if (bt) {
    // Both station and elevation must agree for a finding, so a vertical wall, with two elevations
    // at one station, passes.
    for (int32_t i = 1; i < s.NGR; ++i) {
      const size_t k = size_t(i);
      if (std::fabs(s.STA[k] - s.STA[k - 1]) <= kTol && std::fabs(s.EL[k] - s.EL[k - 1]) < kTol)
        say2(v, form, "XB.IDENT", {s.STA[k]});
    }
  }
  if (!s.X2) {
    if (s.SB) say2(v, form, "XB.SB_X2");
    if (s.SC) say2(v, form, "XB.SC_X2");
  } else {
    // IBRID 1 goes with SB and IBRID 2 with SC, and the pairing is tested both ways: IBRID 1
    // without SB draws XB.IBRID1, SB with IBRID 0 draws XB.SB_IBRID. A section with both SB and SC
    // draws at least one finding, as IBRID cannot equal 1 and 2 at once.
    if (s.IBRID == 1 && !s.SB) say2(v, form, "XB.IBRID1", {s.IBRID});
    if (s.IBRID == 2 && !s.SC) say2(v, form, "XB.IBRID2", {s.IBRID});
    if (s.SB && s.IBRID != 1) say2(v, form, "XB.SB_IBRID", {s.IBRID});
    if (s.SC && s.IBRID != 2) say2(v, form, "XB.SC_IBRID", {s.IBRID});
    if (s.SB && s.ELLC == 0.0f) say2(v, form, "XB.SB_ELLC");
    if (s.SB && s.ELTRD == 0.0f) say2(v, form, "XB.SB_ELTRD");
    if (s.IBRID < 1 && s.ELLC != 0.0f && s.ELTRD != 0.0f && bt && s.NRD > 0)
      say2(v, form, "XB.BOTH");
    if (s.REPBT == 1 && bt) say2(v, form, "XB.REPBT", {s.REPBT});
  }
  if (s.X2 && s.BSQ > 0.0f && !bt) say2(v, form, "XB.BSQ", {s.BSQ});
  if (s.PXSECE != 0.0f && bt) say2(v, form, "XB.PXSECE", {s.PXSECE});
  const size_t nb = size_t(count_in(s.NBT, 100));
  // Scales the road stations about the first one: with RDST[0] at 50 and BSQ 0.9, a point at 150
  // moves to 140. The test of bt keeps points handed on from an earlier section, which may be
  // scaled already, from being scaled again.
  if (s.X2 && s.BSQ != 0.0f && bt && nb > 0) {
    for (size_t i = 1; i < nb; ++i) s.RDST[i] = s.RDST[0] + (s.RDST[i] - s.RDST[0]) * s.BSQ;
  }
  if (s.PXSECE != 0.0f && !bt && s.REPBT != 0) {
    for (size_t i = 0; i < nb; ++i) {
      s.XLCEL[i] += s.PXSECE;
      if (s.XLCEL[i] > s.RDEL[i]) s.XLCEL[i] = s.RDEL[i];
    }
  }
}

// --- normal bridge ----------------------------------------------------------------------

void NBRCHK(Vetta& v) {
  // Works for a section with BT cards or a repeated bridge. It first derives the road and
  // low-chord levels, which special structures need too, and then compares deck and ground stretch
  // by stretch.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  if (!(s.BTCNT > 0 || s.REPBT != 0)) return;
  const size_t nb = size_t(count_in(s.NBT, 100));
  // Lowest road left and right of the channel, lowest low chord over the channel.
  bool l = false, r = false, ch = false;
  // The flags l, r and ch tell whether a level has been taken yet. Starting from 0 without them
  // would fail, since a first elevation of 20 is not below 0. A level with no matching point stays
  // 0, which structure() treats as not known.
  s.RDLEFT = s.RDRIGHT = s.LCCHAN = 0.0f;
  for (size_t i = 0; i < nb; ++i) {
    if (s.RDST[i] <= c.STCHR && (!l || s.RDEL[i] < s.RDLEFT)) {
      s.RDLEFT = s.RDEL[i];
      l = true;
    }
    if (s.RDST[i] >= c.STCHL && (!r || s.RDEL[i] < s.RDRIGHT)) {
      s.RDRIGHT = s.RDEL[i];
      r = true;
    }
    if (s.RDST[i] >= c.STCHL && s.RDST[i] <= c.STCHR && (!ch || s.XLCEL[i] < s.LCCHAN)) {
      s.LCCHAN = s.XLCEL[i];
      ch = true;
    }
  }
  // A special bridge with BWP above 0 leaves here, without the comparison of deck and ground
  // points. The exit must stay below the loop above, because structure() still reads RDLEFT,
  // RDRIGHT and LCCHAN for such a section.
  if (s.X2 && s.IBRID != 0 && (s.SB || s.SC) && s.SBV[5] > 0.0f) return;
  for (size_t i = 0; i < nb; ++i)
    if (!on_ground(s, s.RDST[i])) say2(v, form, "NB.RDST", {s.RDST[i]});
  // The limit is the value that the message tells the user to enter, so exactly 0.01 counts as
  // switched off. SPGR comes from the carried values, so an IC record of an earlier section still
  // counts here.
  if (c.SPGR > 0.01f) say2(v, form, "NB.ICE");
  // REPBT can be set while no points are held. The loop below reads RDST[0] and RDST[nb - 1] and
  // needs at least one.
  if (nb == 0) return;
  const std::span<const float> X(s.RDST.data(), nb);
  for (int32_t j = 0; j + 1 < s.NGR; ++j) {
    const size_t a = size_t(j), b = a + 1;
    // Only stretches of ground that lie wholly between the ends of the deck are compared.
    if (!(s.STA[a] >= s.RDST[0] && s.STA[b] <= s.RDST[nb - 1])) continue;
    bool ok = true;
    // Just right of point a and just left of point b: the deck over this stretch of ground.
    const float lca = TBLINT(v, X, std::span<const float>(s.XLCEL.data(), nb), s.STA[a], false, ok);
    const float lcb = TBLINT(v, X, std::span<const float>(s.XLCEL.data(), nb), s.STA[b], true, ok);
    const float rda = TBLINT(v, X, std::span<const float>(s.RDEL.data(), nb), s.STA[a], false, ok);
    const float rdb = TBLINT(v, X, std::span<const float>(s.RDEL.data(), nb), s.STA[b], true, ok);
    if (std::fabs(lcb - lca) < kTol && std::fabs(rdb - rda) < kTol) continue;
    // Differences within the tolerance become 0, so a deck that meets the ground at either point
    // gives a product of 0 and no finding. A deck 2 above the ground at a and 1 below it at b
    // gives -2: the lines cross between the two points, where there is no ground point.
    auto d = [](float x) { return std::fabs(x) < kTol ? 0.0f : x; };
    const float dla = d(lca - s.EL[a]), dlb = d(lcb - s.EL[b]);
    const float dra = d(rda - s.EL[a]), drb = d(rdb - s.EL[b]);
    if (dla * dlb < 0.0f) say2(v, form, "NB.LOWCHORD", {s.STA[a], s.STA[b]});
    if (dra * drb < 0.0f) say2(v, form, "NB.ROAD", {s.STA[a], s.STA[b]});
  }
}

// --- special bridge and special culvert -------------------------------------------------

struct StructDesc {
  // Chooses the source of the values in structure(), the SC fields or SBV, and leaves out the
  // tests on area, low chord and top width when true.
  bool culvert;
  std::string_view rec;  // "SB" or "SC"
  std::string_view what;  // "BRIDGE" or "CULVERT"
};

// structure() builds most of these keys from the record name, so a finding shared by both kinds
// needs an SB and an SC entry. The SB keys without an SC twin are written only when the structure
// is not a culvert, and SC.IDIR only when it is.
constexpr Message kStructMsgs[] = {
    {"SB.RDLEN", Sev::Note,
     "'SB RECORD - RDLEN =',F10.3,' BUT BT RECORD NOT USED',/,21X,'WEIR FLOW NOT POSSIBLE'"},
    {"SC.RDLEN", Sev::Note,
     "'SC RECORD - RDLEN =',F10.3,' BUT BT RECORD NOT USED',/,21X,'WEIR FLOW NOT POSSIBLE'"},
    {"SB.BAREA", Sev::Note,
     "'SB RECORD - BAREA =',F10.3,' DOES NOT AGREE WITHIN 10 PCT',/,21X,"
     "'OF CALCULATED TRAPEZOIDAL AREA =',F10.3"},
    {"SB.RDLEN_BT", Sev::Caution,
     "'SB RECORD - RDLEN =',F10.3,' CONFLICTS WITH',/,24X,'PRESENCE OF BT RECORDS'"},
    {"SC.RDLEN_BT", Sev::Caution,
     "'SC RECORD - RDLEN =',F10.3,' CONFLICTS WITH',/,24X,'PRESENCE OF BT RECORDS'"},
    {"SC.IDIR", Sev::None, "' - ERROR   - J1 RECORD - IDIR =',I10,' CONFLICTS WITH PRESENCE OF SC RECORDS'"},
    {"SB.X3_DN", Sev::Caution, "'X3 RECORD OMITTED AT DOWNSTREAM XSEC OF SPECIAL BRIDGE'"},
    {"SC.X3_DN", Sev::Caution, "'X3 RECORD OMITTED AT DOWNSTREAM XSEC OF SPECIAL CULVERT'"},
    {"SB.IEARA_DN", Sev::Caution,
     "'X3 RECORD - IEARA =',I5,' SHOULD BE 10 AT DOWNSTREAM XSEC',/,24X,'OF SPECIAL BRIDGE'"},
    {"SC.IEARA_DN", Sev::Caution,
     "'X3 RECORD - IEARA =',I5,' SHOULD BE 10 AT DOWNSTREAM XSEC',/,24X,'OF SPECIAL CULVERT'"},
    {"SB.X3_UP", Sev::Caution, "'X3 RECORD OMITTED AT UPSTREAM XSEC OF SPECIAL BRIDGE'"},
    {"SC.X3_UP", Sev::Caution, "'X3 RECORD OMITTED AT UPSTREAM XSEC OF SPECIAL CULVERT'"},
    {"SB.IEARA_UP", Sev::Caution,
     "'X3 RECORD - IEARA =',I5,' SHOULD BE 10 AT UPSTREAM XSEC',/,24X,'OF SPECIAL BRIDGE'"},
    {"SC.IEARA_UP", Sev::Caution,
     "'X3 RECORD - IEARA =',I5,' SHOULD BE 10 AT UPSTREAM XSEC',/,24X,'OF SPECIAL CULVERT'"},
    {"SB.UNABLE", Sev::None, "' UNABLE TO EDIT SPECIAL BRIDGE MODEL DUE',' TO INSUFFICIENT DATA'"},
    {"SC.UNABLE", Sev::None, "' UNABLE TO EDIT SPECIAL CULVERT MODEL DUE',' TO INSUFFICIENT DATA'"},
    {"SB.L_HI_DN", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS HIGHER THAN DOWNSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.L_HI_DN", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS HIGHER THAN DOWNSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.R_HI_DN", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS HIGHER THAN DOWNSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.R_HI_DN", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS HIGHER THAN DOWNSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.L_LO_DN", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS LOWER THAN DOWNSTREAM',/,24X,'LOW CHORD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SB.R_LO_DN", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS LOWER THAN DOWNSTREAM',/,24X,'LOW CHORD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SB.W_DN_LESS", Sev::Note,
     "'TOP WIDTH OF DOWNSTREAM CHANNEL = ',F10.3,' IS LESS THAN',/,24X,"
     "'TOP WIDTH OF SPECIAL BRIDGE OPENING = ',F10.3"},
    {"SB.W_DN_MORE", Sev::Note,
     "'TOP WIDTH OF DOWNSTREAM CHANNEL =',F10.3,' IS GREATER',/,24X,"
     "'THAN TOP WIDTH OF SPECIAL BRIDGE OPENING = ',F10.3"},
    {"SB.L_LO_UP", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS LOWER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.L_LO_UP", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS LOWER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.L_HI_UP", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS HIGHER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.L_HI_UP", Sev::Caution,
     "'TOP OF LEFT LEVEE =',F10.3,' IS HIGHER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.R_LO_UP", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS LOWER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.R_LO_UP", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS LOWER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.R_HI_UP", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS HIGHER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL BRIDGE'"},
    {"SC.R_HI_UP", Sev::Caution,
     "'TOP OF RIGHT LEVEE =',F10.3,' IS HIGHER THAN UPSTREAM',/,24X,'TOP OF ROAD =',F10.3,"
     "' AT SPECIAL CULVERT'"},
    {"SB.W_UP_LESS", Sev::Note,
     "'TOP WIDTH OF UPSTREAM CHANNEL =',F10.3,' IS LESS THAN',/,24X,"
     "'TOP WIDTH OF SPECIAL BRIDGE OPENING =',F10.3"},
    {"SB.W_UP_MORE", Sev::Note,
     "'TOP WIDTH OF UPSTREAM CHANNEL =',F10.3,' IS GREATER',/,24X,"
     "'THAN TOP WIDTH OF SPECIAL OPENING = ',F10.3"},
};
const RegisterMessages kRegStruct(kStructMsgs);

// Joins record name and finding, so SB and X3_DN give SB.X3_DN. The result must match a table key
// letter for letter, and the compiler does not check that.
std::string k(const StructDesc& d, std::string_view what) {
  return std::string(d.rec) + "." + std::string(what);
}

void structure(Vetta& v, const StructDesc& d) {
  // The common body of SBRGCK and SCULCK. It goes from the structure's own card to the agreement
  // with X2, the X3 records of both sides, the downstream levees and width, and last the upstream
  // ones. Where the data for a stage are not there, it returns, so values that were not given are
  // not compared.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  const bool present = d.culvert ? s.SC : s.SB;
  if (!present) return;
  const float RDLEN = d.culvert ? s.SCRDLEN : s.SBV[3];
  const float XK_BWC = s.SBV[4], BWP = s.SBV[5], BAREA = s.SBV[6], SS = s.SBV[7];
  const float ELCHU = d.culvert ? s.SCELCHU : s.SBV[8];
  const float ELCHD = d.culvert ? s.SCELCHD : s.SBV[9];
  const bool bt = s.BTCNT > 0;
  if (RDLEN == 0.0f && !bt && s.REPBT == 0) say2(v, form, k(d, "RDLEN"), {RDLEN});
  if (!d.culvert && s.ELLC != 0.0f && BAREA > 0.0f) {
    // The area is that of a trapezoid of depth dd, less the width BWP. With SS 2, dd 5, XK_BWC 30
    // and BWP 4 it is (10 + 30 - 4) * 5 = 180. A BAREA of 150 differs by 30 / 150 = 0.2, above the
    // limit of 0.1, and is reported. The test that BAREA is above 0 also guards this division.
    const float dd = s.ELLC - (ELCHU != 0.0f ? ELCHU : c.PELMIN);
    const float area = (SS * dd + XK_BWC - BWP) * dd;
    if (std::fabs(area - BAREA) / BAREA > 0.1f) say2(v, form, "SB.BAREA", {BAREA, area});
  }
  // The comparisons below presume that X2 declares this kind of structure. Where it does not,
  // XBRCHK has already written the finding.
  if (!s.X2 || s.IBRID != (d.culvert ? 2 : 1)) return;
  if (RDLEN > 0.0f && (bt || s.REPBT == 1)) say2(v, form, k(d, "RDLEN_BT"), {RDLEN});
  const int32_t IDIR = v.j1.IDIR;
  if (d.culvert && IDIR == 1) {
    say2(v, form, "SC.IDIR", {IDIR});
    return;  // a culvert is computed upstream only: the checks below assume that
  }
  // Sections come in the order of computation. Unless IDIR is 1, the previous section is the
  // downstream side and this one the upstream side; with IDIR 1 they change places. Each pair of
  // values below is picked by this flag.
  const bool down_prev = IDIR != 1;  // downstream is the previous section
  const bool dn_x3 = down_prev ? c.PX3 : s.X3;
  const int32_t dn_ieara = down_prev ? c.PIEARA : s.IEARA;
  const bool up_x3 = down_prev ? s.X3 : c.PX3;
  const int32_t up_ieara = down_prev ? s.IEARA : c.PIEARA;
  // IEARA is judged only where an X3 record exists, so a side draws one finding at most: record
  // missing, or value below 10.
  if (!dn_x3) {
    say2(v, form, k(d, "X3_DN"));
  } else if (dn_ieara < 10) {
    say2(v, form, k(d, "IEARA_DN"), {dn_ieara});
  }
  if (!up_x3) {
    say2(v, form, k(d, "X3_UP"));
  } else if (up_ieara < 10) {
    say2(v, form, k(d, "IEARA_UP"), {up_ieara});
  }
  float left = s.RDLEFT, right = s.RDRIGHT;
  // NBRCHK leaves a side at 0 when it found no road there. One missing side is enough to replace
  // both: with 24 on the left, 0 on the right and ELTRD 25, both become 25.
  if (left == 0.0f || right == 0.0f) left = right = s.ELTRD;
  float LC = s.ELLC != 0.0f ? s.ELLC : s.LCCHAN;
  // The low chord of a bridge may not lie above the road, so it is brought down to the lower side:
  // 26 with road levels 24 and 25 becomes 24. For a culvert LC takes no part in the tests below.
  if (!d.culvert && (LC > left || LC > right)) LC = std::min(left, right);
  const float T = v.j1.METRIC == 1 ? 0.125f : 0.5f;
  auto top = [&](float given, bool leftside) {
    return given != 0.0f ? given : (leftside ? c.PELSTL : c.PELSTR);
  };
  const float dn_l = top(down_prev ? c.PELLEA : s.ELLEA, true);
  const float dn_r = top(down_prev ? c.PELREA : s.ELREA, false);
  const std::string unable = k(d, "UNABLE");
  // A level of 0 counts as not given, and comparing with it would produce false findings. A
  // missing downstream X3 or a low IEARA ends the work here too, after its own finding above.
  if (left == 0.0f || right == 0.0f || (!d.culvert && LC == 0.0f) || dn_l == 0.0f ||
      dn_r == 0.0f || !dn_x3 || dn_ieara < 10) {
    say2(v, form, unable);
    return;
  }
  // Downstream, a levee top should lie between LC - T and the road. With LC 20, road 24 and T 0.5,
  // a top at 19.4 is too low, 24.1 is too high and 19.6 passes. The slack T applies to the lower
  // bound only.
  if (dn_l > left) say2(v, form, k(d, "L_HI_DN"), {dn_l, left});
  if (!d.culvert && LC - T > dn_l) say2(v, form, "SB.L_LO_DN", {dn_l, LC});
  if (dn_r > right) say2(v, form, k(d, "R_HI_DN"), {dn_r, right});
  if (!d.culvert && LC - T > dn_r) say2(v, form, "SB.R_LO_DN", {dn_r, LC});
  if (!d.culvert) {
    const float base = ELCHD != 0.0f ? ELCHD : c.PELMIN;
    // Width of the opening at the low chord. With LC 20, base 10, SS 1.5, XK_BWC 40 and BWP 4 it
    // is 30 + 40 - 4 = 66. The channel width W then draws a note below 59.4 (10 percent less) or
    // above 75.9 (15 percent more).
    const float Bw = (LC - base) * SS * 2.0f + XK_BWC - BWP;
    const float W = down_prev ? c.PSTCHR - c.PSTCHL : c.STCHR - c.STCHL;
    if (Bw - 0.1f * Bw > W) say2(v, form, "SB.W_DN_LESS", {W, Bw});
    if (Bw + 0.15f * Bw < W) say2(v, form, "SB.W_DN_MORE", {W, Bw});
  }
  const float up_l = top(down_prev ? s.ELLEA : c.PELLEA, true);
  const float up_r = top(down_prev ? s.ELREA : c.PELREA, false);
  // The upstream data are judged only now, so that the downstream findings are written even when
  // the upstream side is incomplete.
  if (!up_x3 || up_ieara < 10 || up_l == 0.0f || up_r == 0.0f) {
    say2(v, form, unable);
    return;
  }
  // Upstream, the levee tops should match the road within T on either side: for a road at 24 and T
  // 0.5, tops of 23.5 and 24.5 pass, while 23.4 and 24.6 are reported.
  if (left - T > up_l) say2(v, form, k(d, "L_LO_UP"), {up_l, left});
  if (left + T < up_l) say2(v, form, k(d, "L_HI_UP"), {up_l, left});
  if (right - T > up_r) say2(v, form, k(d, "R_LO_UP"), {up_r, right});
  if (right + T < up_r) say2(v, form, k(d, "R_HI_UP"), {up_r, right});
  if (!d.culvert) {
    const float base = ELCHU != 0.0f ? ELCHU : s.ELMIN;
    const float Bw = (LC - base) * SS * 2.0f + XK_BWC - BWP;
    const float W = down_prev ? c.STCHR - c.STCHL : c.PSTCHR - c.PSTCHL;
    if (Bw - 0.1f * Bw > W) say2(v, form, "SB.W_UP_LESS", {W, Bw});
    if (Bw + 0.15f * Bw < W) say2(v, form, "SB.W_UP_MORE", {W, Bw});
  }
}

void SBRGCK(Vetta& v) { structure(v, {false, "SB", "BRIDGE"}); }
void SCULCK(Vetta& v) { structure(v, {true, "SC", "CULVERT"}); }

// The culvert's low chord, when the X2 record leaves it out: the top of the barrel.
void CULVLC(Vetta& v) {
  SECV& s = state(v).sect;
  // A low chord given on X2 is kept. Otherwise SCELCHU 100 and RISE 6 give 106. XBRCHK has run by
  // then and has judged ELLC as it was read.
  if (s.SC && s.ELLC == 0.0f && s.RISE > 0.0f) s.ELLC = s.SCELCHU + s.RISE;
}

// --- first section ----------------------------------------------------------------------

void FXSCHK(Vetta& v) {
  // NXSEC goes up only after a section's cross checks, so it is 0 for the whole of the first
  // section and later sections leave here.
  if (v.prof.NXSEC != 0) return;
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  if (!s.NC && s.NHCNT == 0 && s.NVCNT == 0) say2(v, form, "FX.ROUGH");
  const int32_t INQ = v.j1.INQ;
  // INQ 2 looks at the first QSEC entry. INQ 1 asks for entry 0, which entry() answers with 0, so
  // it counts as no flow.
  const bool qt = s.QTCNT > 0 && INQ > 0 && entry(v.prof.QSEC, INQ - 1) > 0.0f;
  const bool x2 = s.X2 && s.QNEW > 0.0f;
  if (v.j1.Q <= 0.0f && !qt && !x2) say2(v, form, "FX.Q");
  if (s.GRCNT == 0) say2(v, form, "FX.GR");
  // No section comes before the first, so there is neither a second side for a special structure
  // nor a set of BT points to repeat.
  if (s.X2 && s.IBRID != 0) say2(v, form, "FX.IBRID", {s.IBRID});
  if (s.X2 && s.REPBT != 0) say2(v, form, "FX.REPBT", {s.REPBT});
  if (s.X5CNT > 0 && s.NX5 < 0) say2(v, form, "FX.NX5", {s.NX5});
}

// --- encroachment -----------------------------------------------------------------------

void ENCCHK(Vetta& v) {
  // Sets the ET and X3 records against the profile, each other and the ground. The flags s.ET and
  // s.X3 concern this section alone, while ETUSED, LASTETM and ENCFP reach back to earlier ones,
  // so the override note can appear at a section without an ET card.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  const int32_t INQ = v.j1.INQ;
  if (s.ET) {
    if (INQ < 2 || INQ > 11) {
      say2(v, form, "EN.INQ", {INQ});
    } else {
      // INQ 2 takes the first method. INQ 11 passes the range test but asks for entry 10 of nine,
      // gets 0 from entry() and draws nothing.
      const int32_t m = entry(s.ETM, INQ - 1);
      if (m > 21) say2(v, form, "EN.METHOD", {m});
    }
  }
  const float ENCFP = st.carry.ENCFP;
  if (s.ET && s.X3) {
    if (ENCFP > 0.0f) say2(v, form, "EN.ENCFP", {ENCFP});
    if (s.STENCL > 0.0f) say2(v, form, "EN.STENCL", {s.STENCL});
    if (s.STENCR > 0.0f) say2(v, form, "EN.STENCR", {s.STENCR});
  }
  if (st.prof.ETUSED && s.X3 && (ENCFP > 0.0f || s.STENCL > 0.0f || s.STENCR > 0.0f)) {
    const auto& m = st.carry.LASTETM;
    if (std::any_of(m.begin(), m.end(), [](int32_t x) { return x > 11; }))
      say2(v, form, "EN.OVERRIDE");
  }
  if (s.ET) {
    for (const SECV::EncPair& p : s.ET1) {
      if (outside_xsec(s, p.STENCL)) say2(v, form, "EN.ET_STENCL", {p.STENCL});
      if (outside_xsec(s, p.STENCR)) say2(v, form, "EN.ET_STENCR", {p.STENCR});
    }
  }
}

// --- roughness and starting elevation ---------------------------------------------------

void NVALCK(Vetta& v) {
  // Checks the roughness in force here, not just the cards read here: RMODE and the NC values are
  // carried, so a section without roughness cards can still be complete.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  const bool first = v.prof.NXSEC == 0;
  if (v.j1.NINV == 1) {
    if (s.X2) {
      if ((!first && s.WSELK == 0.0f) || v.j1.WSEL == 0.0f) say2(v, form, "NV.WSELK", {v.j1.NINV});
    } else if (!first || v.j1.WSEL == 0.0f) {
      say2(v, form, "NV.NO_X2", {v.j1.NINV});
    }
  }
  const bool nh = s.NHCNT > 0, kh = s.KHCNT > 0, nv = s.NVCNT > 0, ci = s.CICNT > 0;
  if (ci && nh) say2(v, form, "NV.CI_NH");
  if (ci && kh) say2(v, form, "NV.CI_KH");
  // With mode 1 all three NC values must be above 0. With mode 2 a section that brings new ground
  // must also bring its own NH or KH cards. Mode 3 draws nothing here.
  if (c.RMODE == 0 || (c.RMODE == 1 && !(c.XNL > 0.0f && c.XNR > 0.0f && c.XNCH > 0.0f)) ||
      (c.RMODE == 2 && !nh && !kh && s.GRCNT > 0))
    say2(v, form, "NV.NONE");
  if (nh && nv) say2(v, form, "NV.NH_NV");
  if (kh && nv) say2(v, form, "NV.KH_NV");
  // PNHKH was set by NEWXS from the previous section. A section without GR cards goes on with the
  // ground handed to it and is not reported.
  if (c.PNHKH && !s.NC && !nh && !kh && !nv && s.GRCNT > 0) say2(v, form, "NV.PREV");
  // A factor of 0 is not applied by XSGCHK and a factor of 1 changes nothing, so neither can part
  // the roughness stations from the ground.
  if (s.PXSECR != 0.0f && s.PXSECR != 1.0f && c.RMODE == 2) {
    if (nh) say2(v, form, "NV.PX_NH", {s.PXSECR});
    if (kh) say2(v, form, "NV.PX_KH", {s.PXSECR});
  }
  // Looks for the largest station instead of taking the last one, so the result does not depend on
  // the order. Starting from the first point keeps it right for negative stations.
  float greatest = 0.0f;
  for (int32_t i = 0; i < s.NGR; ++i)
    if (i == 0 || s.STA[size_t(i)] > greatest) greatest = s.STA[size_t(i)];
  // Each roughness station must be a ground point, and the last one must reach the end of the
  // section: ground up to 500 with a last station of 400 draws the second finding. Ground points
  // include the X4 points that XSGCHK merged in.
  auto stations = [&](int32_t num, const std::array<float, 20>& pos, const char* bad,
                      const char* last) {
    const int32_t n = count_in(num, 20);
    if (n == 0) return;
    for (int32_t i = 0; i < n; ++i)
      if (!on_ground(s, pos[size_t(i)])) say2(v, form, bad, {pos[size_t(i)]});
    if (pos[size_t(n - 1)] < greatest) say2(v, form, last, {pos[size_t(n - 1)]});
  };
  if (nh) stations(s.NUMNH, s.STN, "NV.STN", "NV.STN_LAST");
  if (kh) stations(s.NUMKH, s.STK, "NV.STK", "NV.STK_LAST");
}

// --- split-flow weirs -------------------------------------------------------------------

void WEIRCK(Vetta& v) {
  // Looks at the reach between this section and the previous one and judges the split-flow sets
  // that have an end in it. It needs two section numbers, so nothing is done at the first.
  CHKST& st = state(v);
  const auto& list = st.prof.SECNOS;
  if (!v.job.SFSEEN || list.size() < 2) return;
  SECV& s = st.sect;
  CARRY& c = st.carry;
  const Line form = SL(v);
  const bool up = v.j1.IDIR != 1;
  // The list already ends with this section's number, so the previous one is the second from the
  // end.
  const float prev = list[list.size() - 2];
  const float L = up ? prev : s.SECNO;
  const float U = up ? s.SECNO : prev;
  const float R = up ? s.XLCH : c.PXLCH;
  const float dlow = up ? c.PELMIN : s.ELMIN;
  const float limit = v.j1.METRIC == 1 ? 300.0f : 1000.0f;
  for (int32_t k = 1; k <= count_in(v.job.NSETS, 100); ++k) {
    const JOBV::FlowSetV& w = st.job.SETS[size_t(k)];
    bool checked = false;
    float len = R;
    const bool reach = U != L;  // a reach between two equal numbers has no length to share
    if (L <= w.DSSNO && w.DSSNO < U) {
      const float E = w.EMIN;
      // A minimum elevation of 0 is not tested. With dlow 100 and ELTEST 5, an E of 100 is too
      // low, 105 passes and 105.1 is too high.
      if (E > 0.0f) {
        if (E <= dlow) say2(v, form, "WE.LOW", {w.DSSNO, w.USSNO, E, dlow});
        if (E > dlow + v.opt.ELTEST)
          say2(v, form, "WE.HIGH", {w.DSSNO, w.USSNO, E, dlow, v.opt.ELTEST});
      }
      if (!reach) continue;
      // A weir that runs on past U is measured only up to U, and its length is tested only if it
      // ends there.
      if (w.USSNO >= U) {
        len = R * (U - w.DSSNO) / (U - L);
        checked = std::fabs(w.USSNO - U) < kTol;
      } else {
        // Takes a share of the reach length in proportion to the section numbers. In a reach from
        // 1 to 2 with R 5000, a weir from 1.2 to 1.5 is 5000 * 0.3 / 1 = 1500 long, above the
        // limit of 1000 for a job that is not metric.
        len = R * (w.USSNO - w.DSSNO) / (U - L);
        checked = true;
      }
    } else if (L < w.USSNO && w.USSNO <= U) {
      if (!reach) continue;
      // The weir does not start in this reach, so only the part from L up to its end is counted.
      len = R * (w.USSNO - L) / (U - L);
      checked = up;
    }
    if (checked && len > limit) say2(v, J(), "WE.LENGTH", {w.DSSNO, w.USSNO, len});
  }
}

// --- discharges and rating curves -------------------------------------------------------

void QRTCHK(Vetta& v) {
  // Checks the flows of the section and, on the way, marks the J4 and J5 section numbers that have
  // been met. EJCHK later reports those still unmarked.
  CHKST& st = state(v);
  SECV& s = st.sect;
  const Line form = SL(v);
  const int32_t INQ = v.j1.INQ;
  const bool qt = s.QTCNT > 0, x5 = s.X5CNT > 0;
  // INQ 2 to 21 selects entry 1 to 20, and an entry of 0 counts as blank. With any other INQ the
  // presence of the record is itself the finding.
  if (INQ >= 2 && INQ <= 21) {
    if (qt && !(entry(v.prof.QSEC, INQ - 1) > 0.0f)) say2(v, form, "QR.QT_BLANK", {INQ});
    if (x5 && !(entry(s.X5V, INQ - 1) > 0.0f)) say2(v, form, "QR.X5_BLANK", {INQ});
  } else {
    if (qt) say2(v, form, "QR.QT_USED", {INQ});
    if (x5) say2(v, form, "QR.X5_USED", {INQ});
  }
  for (int32_t i = 0; i < count_in(s.CICNT, 3); ++i) {
    const float x = st.carry.CLSTA[size_t(i)];
    if (x > 0.0f && outside_xsec(s, x)) say2(v, form, "QR.CLSTA", {x});
  }
  // This marking must stay above the return for a missing flow, or sections without a current
  // discharge would be reported at the end of the job as never met.
  for (size_t i = 0; i < st.prof.REACH.size(); ++i)
    if (nearly(st.prof.REACH[i], s.SECNO)) st.prof.REACHMET[i] = true;
  for (size_t i = 0; i < st.prof.J5SEC.size(); ++i)
    if (nearly(st.prof.J5SEC[i], s.SECNO)) st.prof.J5MET[i] = true;
  const float Q = st.carry.QCUR;
  if (!(Q > 0.0f)) return;
  const int32_t nq = qt ? count_in(s.NUMQ, 19) : 0;
  // The first and last flows serve as the bounds, so the curve is taken to ascend. For a curve
  // from 500 to 4000 a Q of 4500 is reported, and each QT flow is tested in the same way. A curve
  // with no points has an upper bound of 0, which every positive flow exceeds.
  auto against = [&](float lo, float hi, const char* cur, const char* each) {
    if (Q < lo || Q > hi) say2(v, form, cur, {Q});
    for (int32_t i = 0; i < nq; ++i) {
      const float q = v.prof.QSEC[size_t(i)];
      if (q < lo || q > hi) say2(v, form, each, {q});
    }
  };
  const auto& jb = st.job;
  // The JR curve counts only at the first section, and RC cards read there take its place.
  if (v.job.JRCNT > 0 && v.prof.NXSEC == 0 && s.RCCNT == 0) {
    against(jb.QJR[0], entry(jb.QJR, jb.NJRQ), "QR.JR_Q", "QR.JR_QT");
  } else if (s.RCCNT > 0) {
    against(s.QRC[0], entry(s.QRC, s.NRCQ), "QR.RC_Q", "QR.RC_QT");
  }
}

// --- hand-over to the next section ------------------------------------------------------

void NEWXS(Vetta& v) {
  // Saves what the next section needs to know about this one and then starts a new SECV. The
  // values in c must be taken before s is overwritten.
  CHKST& st = state(v);
  SECV& s = st.sect;
  CARRY& c = st.carry;
  c.PNHKH = s.NHCNT > 0 || s.KHCNT > 0;
  c.PBTCNT = s.BTCNT;
  c.PREPBT = s.REPBT;
  c.PIEARA = s.IEARA;
  c.PELLEA = s.ELLEA;
  c.PELREA = s.ELREA;
  c.PX3 = s.X3;
  // Starting from an empty SECV clears all flags and counts, so an SB or X2 of this section is not
  // held against the next. A field added to SECV is lost here unless it is copied below as well.
  SECV next;
  // What a following section without ground points or BT records of its own still uses.
  next.STA = s.STA;
  next.EL = s.EL;
  next.NGR = s.NGR;
  next.ELMIN = s.ELMIN;
  next.ELSTL = s.ELSTL;
  next.ELSTR = s.ELSTR;
  next.NRD = s.NRD;
  next.NBT = s.NBT;
  next.RDST = s.RDST;
  next.RDEL = s.RDEL;
  next.XLCEL = s.XLCEL;
  next.XLCH = s.XLCH;
  // The number stays in place until another X1 replaces it; after the last section EJCHK still
  // reads it from here.
  next.SECNO = s.SECNO;
  s = next;
  // This clears X1READ, on which EJCHK relies to notice structure cards after the last section.
  v.sect = SECTBK{};
  v.job.JRCNT = 0;
  v.job.JSCNT = 0;
  v.ord.J1SEEN = false;
}

// --- end of job -------------------------------------------------------------------------

void EJCHK(Vetta& v) {
  // NEWXS has already cleared the last section, so the flags in s now come from cards read after
  // it, while p holds the section numbers and marks of the whole job.
  CHKST& st = state(v);
  SECV& s = st.sect;
  PROFV& p = st.prof;
  if (v.file.J1CNT != 1) say(v, J(), "EJ.FIRST_PROFILE");
  // SB set while X1READ is clear means that the card was read after the last section and no X1
  // followed it.
  if (s.SB && !v.sect.X1READ) say2(v, SL(v), "EJ.SB_LAST");
  if (s.SC && !v.sect.X1READ) say2(v, SL(v), "EJ.SC_LAST");
  const float cur = s.SECNO;
  for (size_t i = 0; i < p.REACH.size(); ++i)
    if (!p.REACHMET[i] && !nearly(p.REACH[i], cur)) say2(v, J(), "EJ.J4", {p.REACH[i]});
  // Entries of 0 are passed over. The rest count as met if marked by QRTCHK or equal to the last
  // section number.
  for (size_t i = 0; i < p.J5SEC.size(); ++i)
    if (p.J5SEC[i] != 0.0f && !p.J5MET[i] && !nearly(p.J5SEC[i], cur))
      say2(v, J(), "EJ.J5", {p.J5SEC[i]});
  if (v.j2.IBW >= 6 && v.j2.IBW <= 10 && !v.prof.CIUSED) say2(v, J(), "EJ.IBW", {v.j2.IBW});
  if (v.j2.CHNIM > 0.0f && !v.prof.CIUSED) say2(v, J(), "EJ.CHNIM", {v.j2.CHNIM});
  // Comment lines are printed at the first section of their number, in their own order:
  // each must name a section, and after the section of the line before it.
  const std::vector<float>& C = v.file.CNOS;
  const std::vector<float>& X = p.SECNOS;
  // Both lists are walked forward, with start just after the last match. For sections 1, 2, 3 and
  // comments 1, 9, 2, the 1 matches and start becomes 1; 9 is not found and is reported; the
  // search then resumes at start and finds 2. One bad number so does not spoil those after it.
  size_t start = 0;
  size_t kc = 0;
  while (kc < C.size()) {
    size_t i = start;
    while (kc < C.size() && i < X.size()) {
      if (nearly(X[i], C[kc])) {
        ++kc;
        start = i + 1;
      }
      ++i;
    }
    if (kc >= C.size()) break;
    // A number found before start belongs to a section already passed. For sections 1, 2, 3 and
    // comments 1, 3, 2 the last comment is out of order, while a number found nowhere gets the
    // other message.
    const bool earlier =
        std::any_of(X.begin(), X.begin() + long(start), [&](float x) { return nearly(x, C[kc]); });
    say2(v, J(), earlier ? "EJ.C_ORDER" : "EJ.C_NONE", {C[kc]});
    ++kc;
  }
  if (v.job.SFSEEN && !X.empty()) {
    // The river reach ends before the first negative section number: 1, 2, 3, -1 gives 3 as its
    // end. If the first number is negative, last stays 0 and the reach is that single value.
    size_t last = X.size() - 1;
    for (size_t i = 0; i < X.size(); ++i) {
      if (X[i] < 0.0f) {
        last = i > 0 ? i - 1 : 0;
        break;
      }
    }
    float lo = X[0], hi = X[last];
    // With IDIR set the numbers are taken to run downwards, so 9, 5, 1 gives bounds of 1 and 9.
    if (v.j1.IDIR != 0) std::swap(lo, hi);
    auto out = [&](float x) { return x < lo || x > hi; };
    for (int32_t k = 1; k <= count_in(v.job.NSETS, 100); ++k) {
      const JOBV::FlowSetV& w = st.job.SETS[size_t(k)];
      if (out(w.DSSNO)) say2(v, J(), "EJ.SF_DSSNO", {w.DSSNO});
      if (out(w.USSNO)) say2(v, J(), "EJ.SF_USSNO", {w.USSNO});
      // An SNOFR of -1 is exempt from the test.
      if (w.SNOFR != -1.0f && out(w.SNOFR)) say2(v, J(), "EJ.SF_SNOFR", {w.SNOFR});
    }
  }
}

// These objects fill the table before main() starts; CheckTable::program() creates it on first
// use, so the order of source files does not matter. The names must equal those the machine calls,
// since a misspelt one would leave the check unrun without any message.
const RegisterCheck kRegXSG("XSGCHK", XSGCHK);
const RegisterCheck kRegXBR("XBRCHK", XBRCHK);
const RegisterCheck kRegNBR("NBRCHK", NBRCHK);
const RegisterCheck kRegSBR("SBRGCK", SBRGCK);
const RegisterCheck kRegCUL("CULVLC", CULVLC);
const RegisterCheck kRegSCU("SCULCK", SCULCK);
const RegisterCheck kRegFXS("FXSCHK", FXSCHK);
const RegisterCheck kRegENC("ENCCHK", ENCCHK);
const RegisterCheck kRegNVA("NVALCK", NVALCK);
const RegisterCheck kRegWEI("WEIRCK", WEIRCK);
const RegisterCheck kRegQRT("QRTCHK", QRTCHK);
const RegisterCheck kRegNEW("NEWXS", NEWXS);
const RegisterCheck kRegEJ("EJCHK", EJCHK);

}  // namespace

// A bubble sort that moves each elevation along with its station. Equal stations are not swapped
// and keep their order. Each pass puts the next largest station in place, and a pass without swaps
// ends the work: 30, 10, 20 is sorted after the first pass and confirmed by the second.
void SRTSTA(std::span<float> sta, std::span<float> el) {
  const size_t n = std::min(sta.size(), el.size());
  for (size_t pass = 1; pass < n; ++pass) {
    bool swapped = false;
    for (size_t i = 0; i + pass < n; ++i) {
      if (sta[i] > sta[i + 1]) {
        std::swap(sta[i], sta[i + 1]);
        std::swap(el[i], el[i + 1]);
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

// Interpolates Y at x in a table that rises or falls in X. The flag decides at a step, where two
// points share a station: with X 0, 10, 10, 20 and Y 5, 5, 8, 8, an x of 10 gives 5 when flag is
// true (from the left) and 8 when it is false (from the right). On failure ok becomes false and 0
// is returned; ok is not set to true here, so the caller must do that first.
float TBLINT(Vetta& v, std::span<const float> X, std::span<const float> Y, float x, bool flag,
             bool& ok) {
  const size_t n = std::min(X.size(), Y.size());
  if (n == 0) {
    ok = false;
    return 0.0f;
  }
  if (n == 1) return Y[0];
  const bool rising = X[n - 1] >= X[0];
  const float lo = rising ? X[0] : X[n - 1], hi = rising ? X[n - 1] : X[0];
  // A value up to kTol beyond an end is accepted and worked out from the end interval. A table
  // whose first and last X are equal spans no width and is refused.
  if (X[0] == X[n - 1] || x < lo - kTol || x > hi + kTol) {
    say2(v, J(), "TB.INTERP", {X[0], X[n - 1], x, int32_t(n), flag});
    ok = false;
    return 0.0f;
  }
  // If no point lies past x, as at the far end with flag false, the last interval is used.
  size_t k = n - 1;
  for (size_t i = 0; i < n; ++i) {
    const bool past = rising ? (flag ? X[i] >= x : X[i] > x) : (flag ? X[i] <= x : X[i] < x);
    if (past) {
      k = i;
      break;
    }
  }
  // An x at the first point would leave no point before it, so the first interval is used.
  if (k == 0) k = 1;
  const float x0 = X[k - 1], x1 = X[k];
  // Two points at one station would make the division below fail; the later point's value is taken
  // instead.
  if (x1 == x0) return Y[k];
  return Y[k - 1] + (Y[k] - Y[k - 1]) * (x - x0) / (x1 - x0);
}

}  // namespace vetta::chk
