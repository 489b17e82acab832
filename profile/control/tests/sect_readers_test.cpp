// Readers of the section records: record text in, block values and listing lines out.
#include <gtest/gtest.h>

#include <cmath>

#include "profile/control/ncards.h"
#include "profile/control/qcards.h"
#include "profile/control/savrec.h"
#include "profile/control/tests/sect_fixture.h"
#include "profile/control/xcards.h"

namespace korw::test {
namespace {

// Loads the record, leaves the continuation records on TAPE91 and runs the reader.
template <class R>
void rd(Sect& t, const std::string& rec, const std::vector<std::string>& cont, R reader) {
  // The added EJ record marks the end of the continuation records. A test that gets "EJ" from
  // next91 afterwards has shown that the reader consumed exactly the records handed in, neither
  // one too few nor one too many.
  std::vector<std::string> c = cont;
  c.push_back(crd("EJ"));
  t.tape(c);
  t.load(rec);
  // Only IEND is cleared here. Everything else in the state survives from one rd call to the next
  // on the same Sect, and many tests rely on that to check what a blank field keeps.
  t.st().ctlflg.IEND = 0;
  reader(t.st());
}

// A continuation record whose ten fields are the numbers a, a+d, a+2d ...
std::string seq(const std::string& id, float a, float d) {
  // Two decimals are written, so seq("NV", 90, 1) gives the fields 90.00, 91.00 up to 99.00.
  std::vector<std::string> f;
  for (int k = 0; k < 10; ++k) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", a + d * k);
    f.push_back(b);
  }
  return crd(id, f);
}

// A blank NC record still counts as read: NCREAD turns true, an NH table in force is dropped (NNH
// 3 becomes 0) and XNL gets the floor value 1.0e-5 where it would otherwise be zero.
TEST(SectNc, BlankRecordMarksOnlyAndFactorsApply) {
  Sect t;
  auto& s = t.st();
  s.ntable.NCREAD = false;
  s.ntable.NNH = 3;
  rd(t, crd("NC"), {}, NCCARD);
  EXPECT_TRUE(s.ntable.NCREAD);
  EXPECT_EQ(s.ntable.NNH, 0);
  EXPECT_FLOAT_EQ(s.ntable.XNL, 1.0e-5f);
  EXPECT_FALSE(t.has("CCHV="));
  // FN = -1.2 on J2: the channel n and not the overbank n values are multiplied.
  s.ntable.FN = 1.2f;
  // With FN 1.2 and FN2 1.0 the overbank values stay .1 and .08, while the channel value becomes
  // .05 * 1.2 = .06.
  s.ntable.FN2 = 1.0f;
  rd(t, crd("NC", {".1", ".08", ".05", ".1", ".3"}), {}, NCCARD);
  EXPECT_FLOAT_EQ(s.ntable.XNL, 0.1f);
  EXPECT_FLOAT_EQ(s.ntable.XNR, 0.08f);
  EXPECT_FLOAT_EQ(s.ntable.XNCH, 0.06f);
  EXPECT_EQ(t.line("CCHV="), " CCHV=    0.100 CEHV=    0.300");
  // Now both factors are 1.1, so the overbank value becomes .1 * 1.1 = .11. The channel field is
  // blank, and the stored .06 must not be multiplied a second time.
  s.ntable.FN = s.ntable.FN2 = 1.1f;
  rd(t, crd("NC", {".1"}), {}, NCCARD);
  EXPECT_FLOAT_EQ(s.ntable.XNL, 0.11f);
  EXPECT_FLOAT_EQ(s.ntable.XNCH, 0.06f);  // field 0: kept
}

// Twenty values need 1 + 2 * 20 = 41 fields, which is one more than four records hold, so the
// fifth record carries a single field, the station 200.
TEST(SectNh, TwentyValuesReadEveryContinuationRecordOf41Fields) {
  Sect t;
  auto& s = t.st();
  // The NH values are expected to take FN and not FN2: .05 * 1.2 = .06.
  s.ntable.FN = 1.2f;
  s.ntable.FN2 = 1.0f;
  // The flat list: count, then (value, station) for stations 10, 20, ... 200.
  std::vector<std::string> all = {"20"};
  for (int i = 1; i <= 20; ++i) {
    all.push_back("0.05");
    all.push_back(std::to_string(10 * i));
  }
  ASSERT_EQ(all.size(), 41u);
  std::vector<std::string> recs;
  // The inner min keeps the last slice within the list: at k = 40 it takes only element 40.
  for (size_t k = 0; k < all.size(); k += 10)
    recs.push_back(crd("NH", std::vector<std::string>(all.begin() + k,
                                                      all.begin() + std::min(k + 10, all.size()))));
  ASSERT_EQ(recs.size(), 5u);  // ten values a record: four continuation records
  rd(t, recs[0], std::vector<std::string>(recs.begin() + 1, recs.end()), NHCARD);
  EXPECT_EQ(s.ctlflg.IEND, 0);
  EXPECT_EQ(s.ntable.NNH, 20);
  EXPECT_FLOAT_EQ(s.nvals.STN[5], 50.0f);
  EXPECT_FLOAT_EQ(s.nvals.STN[20], 200.0f);
  EXPECT_NEAR(s.nvals.VALN[20], 0.06f, 1e-6);
  // One entry past the count closes the table: its station is the last one plus 100000 and it
  // repeats the last n value, so a search by station finds an interval beyond station 200 too.
  EXPECT_FLOAT_EQ(s.nvals.STN[21], 100200.0f);  // end entry
  EXPECT_NEAR(s.nvals.VALN[21], 0.06f, 1e-6);
  EXPECT_EQ(t.next91(), "EJ");
  EXPECT_TRUE(t.has(" 1490 NH CARD USED"));
}

// Equal neighbouring stations (100, 100) are accepted, and only a decrease (100, 90) is an error.
// A count over 20 and a negative count are refused as well.
TEST(SectNh, StationOrderAndLimits) {
  struct Case {
    std::vector<std::string> f;
    int iend;
    const char* msg;
  } cases[] = {
      {{"3", ".05", "100", ".06", "100", ".07", "200"}, 0, nullptr},
      {{"2", ".05", "100", ".06", "90"}, 1, " 1518 NH CARD STATIONS NOT INCREASING"},
      {{"21", ".05", "100"}, 1, " 1525 NH VALUES EXCEED 20"},
      {{"-2", ".05", "100"}, 1, "COUNT      -2 IS NEGATIVE"},
  };
  for (const auto& c : cases) {
    Sect t;
    // NH 21 implies four continuation records (43 values): all are consumed.
    std::vector<std::string> cont;
    if (c.f[0] == "21")
      for (int r = 0; r < 4; ++r) cont.push_back(seq("NH", 1, 1));
    rd(t, crd("NH", c.f), cont, NHCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, c.iend) << c.f[0];
    if (c.msg) {
      EXPECT_TRUE(t.has(c.msg)) << c.msg;
    }
    // The file position must be right after a refused record too, or the next record read would be
    // a leftover continuation.
    EXPECT_EQ(t.next91(), "EJ") << c.f[0];
  }
}

// NH, KH and NV replace one another. Each read must zero the count of the table it displaces,
// because a count left standing would make the values look valid for the wrong kind of record. The
// order of the reads below is therefore part of the test.
TEST(SectNh, KhAndNhExcludeEachOtherNvAndNhShareTheTable) {
  Sect t;
  auto& s = t.st();
  auto& nt = s.ntable;
  rd(t, crd("NH", {"2", ".05", "0", ".07", "30"}), {}, NHCARD);
  EXPECT_EQ(nt.NNH, 2);
  rd(t, crd("KH", {"2", ".5", "0", ".7", "30"}), {}, KHCARD);
  EXPECT_EQ(nt.NNH, 0);
  EXPECT_EQ(nt.NKH, 2);
  EXPECT_FLOAT_EQ(s.nvals.KS[2], 0.7f);
  EXPECT_TRUE(t.has(" 1495 KH CARD USED"));
  rd(t, crd("NH", {"2", ".05", "0", ".07", "30"}), {}, NHCARD);
  // The way back is checked as well: NH read after KH clears NKH.
  EXPECT_EQ(nt.NKH, 0);
  // NV read after NH takes the shared value table: NH is no longer in force.
  rd(t, crd("NV", {"2", ".04", "90", ".03", "95"}), {}, NVCARD);
  EXPECT_EQ(nt.NNH, 0);
  EXPECT_EQ(nt.NNV, 2);
  EXPECT_FLOAT_EQ(s.nvals.VALN[1], 0.04f);
  rd(t, crd("NH", {"2", ".05", "0", ".07", "30"}), {}, NHCARD);
  EXPECT_EQ(nt.NNV, 0);
  EXPECT_EQ(nt.NNH, 2);
}

TEST(SectNv, CountsElevationsAndContinuation) {
  {
    Sect t;
    // One value gives no elevation interval, so the smallest accepted count is 2.
    rd(t, crd("NV", {"1", ".04", "90"}), {}, NVCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_TRUE(t.has(" 1460 NUMNV LESS THAN 2"));
  }
  {
    Sect t;
    // 25 values: 51 fields, five continuation records, all consumed; a data error.
    std::vector<std::string> cont(5, seq("NV", 90, 1));
    // The count of 25 is refused, yet 2 * 25 + 1 = 51 fields still imply five continuation
    // records, and these have to be read past before the next record.
    rd(t, crd("NV", {"25", ".04", "90"}), cont, NVCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_TRUE(t.has(" 1452 NV CARDS EXCEED 4"));
    EXPECT_EQ(t.next91(), "EJ");
  }
  {
    Sect t;
    // Field 11, the first one on the continuation record, is the elevation of the fifth value (2 *
    // 5 + 1 = 11). Its n value sits in field 10 of the first record: .02 * 1.2 = .024.
    t.st().ntable.FN = 1.2f;
    // Five values: one continuation record (fields 11 on).
    rd(t, crd("NV", {"5", ".04", "90", ".035", "92", ".03", "94", ".03", "96", ".02"}),
       {crd("NV", {"98"})}, NVCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 0);
    EXPECT_EQ(t.st().ntable.NNV, 5);
    EXPECT_FLOAT_EQ(t.st().nvals.ELN[5], 98.0f);
    EXPECT_NEAR(t.st().nvals.VALN[5], 0.024f, 1e-6);
  }
  {
    Sect t;
    // The third elevation, 91, lies below the second, 92, which ends the read with message 1481.
    rd(t, crd("NV", {"3", ".04", "90", ".035", "92", ".03", "91"}), {}, NVCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_TRUE(t.has(" 1481 ELN(N) DONT INCREASE"));
  }
}

// Six values need 13 fields, so a second record is due. Finding X1 there must not be taken as
// data: IEND becomes 1 and NNH stays 0, so no half-filled table comes into force.
TEST(SectNh, ContinuationRecordThatOpensASectionIsAnError) {
  Sect t;
  rd(t, crd("NH", {"6", ".05", "0", ".06", "10", ".07", "20", ".06", "30", ".05"}),
     {crd("X1", {"10", "5"})}, NHCARD);
  EXPECT_EQ(t.st().ctlflg.IEND, 1);
  EXPECT_EQ(t.st().ntable.NNH, 0);
  EXPECT_TRUE(t.has(" NH CONTINUATION RECORD MISSING, X1 RECORD FOUND IN ITS PLACE"));
}

// The helper rd is not used here because it always appends EJ. The tape has to be empty for the
// read of the continuation record to meet the end of the file, which stops the program with an
// exception and not through IEND.
TEST(SectNh, EndOfFileInAContinuationAborts) {
  Sect t;
  t.tape({});
  t.load(crd("NH", {"6", ".05", "0"}));
  EXPECT_THROW(NHCARD(t.st()), kor::ProgramStop);
  EXPECT_TRUE(t.has("NHCARD"));
}


// The section's width factor must reach the NH stations as well as the ground points, or the n
// values would change at the wrong places. With PXSECR 1.1 station 20 moves to 22 and 40 to 44,
// and the bank stations move with them.
TEST(SectStatn, NhStationsFollowTheStretchedGround) {
  Sect t;
  auto& s = t.st();
  rd(t, crd("NH", {"2", ".05", "20", ".07", "40"}), {}, NHCARD);
  five_point_section(s);
  s.secadj.PXSECR = 1.1f;
  s.secadj.PXSECE = 0.5f;
  // This value stands for no deck, and the elevation shift of 0.5 must leave it recognisable as
  // such.
  s.bridge.ELLC = 9999999.0f;
  STATN(s);
  EXPECT_FLOAT_EQ(s.xsect.STA[2], 0.0f);
  EXPECT_FLOAT_EQ(s.xsect.STA[3], 22.0f);
  EXPECT_FLOAT_EQ(s.xsect.EL[4], 90.5f);
  EXPECT_FLOAT_EQ(s.nvals.STN[1], 22.0f);
  EXPECT_FLOAT_EQ(s.nvals.STN[2], 44.0f);
  EXPECT_FLOAT_EQ(s.xsect.STCHL, 22.0f);
  EXPECT_FLOAT_EQ(s.xsect.STCHR, 44.0f);
  EXPECT_FLOAT_EQ(s.xsect.XLBEL, 95.5f);
  EXPECT_FLOAT_EQ(s.bridge.ELLC, 9999999.0f);
  EXPECT_FALSE(t.has(" 1500"));
}

// A station of 25 lies between ground points. The note 1500 is printed, but IEND stays 0 and the
// station is neither moved nor dropped.
TEST(SectStatn, NhStationBetweenGroundPointsOnlyNoted) {
  Sect t;
  auto& s = t.st();
  rd(t, crd("NH", {"2", ".05", "25", ".07", "40"}), {}, NHCARD);
  five_point_section(s);
  s.secadj.PXSECR = 1.0f;
  STATN(s);
  EXPECT_EQ(t.line(" 1500 NH STATION "),
            " 1500 NH STATION      25.00 DOES NOT MATCH ANY GR STATION ");
  EXPECT_EQ(s.ctlflg.IEND, 0);
  EXPECT_FLOAT_EQ(s.nvals.STN[1], 25.0f);
  EXPECT_FLOAT_EQ(s.xsect.STA[3], 20.0f);  // PXSECR 1.0 keeps the stations
}

TEST(SectQt, FieldInqAndContinuation) {
  {
    Sect t;
    auto& s = t.st();
    // INQ is a field number, not the number of a value. Field 1 holds the count, so INQ 4 picks
    // the third discharge, 300.
    s.qsplit.INQ = 4;
    s.flowq.Q = 7.0f;
    rd(t, crd("QT", {"3", "100", "200", "300"}), {}, QTCARD);
    EXPECT_FLOAT_EQ(s.flowq.Q, 300.0f);
    EXPECT_FLOAT_EQ(s.prfctl.QP, 300.0f);
    // A blank field keeps the discharge of the previous section, so Q stays 300.
    rd(t, crd("QT", {"3", "100", "200"}), {}, QTCARD);  // field 4 blank
    EXPECT_FLOAT_EQ(s.flowq.Q, 300.0f);
    // The factor FQ applies to the value just read: 250 * 2 = 500.
    s.qsplit.FQ = 2.0f;
    rd(t, crd("QT", {"3", "100", "200", "250"}), {}, QTCARD);
    EXPECT_FLOAT_EQ(s.flowq.Q, 500.0f);
  }
  {
    Sect t;
    auto& s = t.st();
    // Field 13 is the third field of the continuation record and so the twelfth discharge.
    s.qsplit.INQ = 13;
    rd(t, crd("QT", {"12", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
       {crd("QT", {"10", "11", "12"})}, QTCARD);
    EXPECT_FLOAT_EQ(s.flowq.Q, 12.0f);
    EXPECT_EQ(t.next91(), "EJ");
  }
  {
    // INQ 13 on a record without continuation: Q stays, with a note.
    Sect t;
    auto& s = t.st();
    s.qsplit.INQ = 13;
    s.flowq.Q = 40.0f;
    rd(t, crd("QT", {"3", "1", "2", "3"}), {}, QTCARD);
    EXPECT_FLOAT_EQ(s.flowq.Q, 40.0f);
    EXPECT_TRUE(t.has(" QT RECORD HAS NO FIELD INQ =  13, Q NOT CHANGED"));
  }
  {
    Sect t;
    // The 25 values and their count make 26 fields, so two continuation records are read past
    // after the error.
    rd(t, crd("QT", {"25", "1"}), {seq("QT", 1, 1), seq("QT", 1, 1)}, QTCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_TRUE(t.has(" 1445 Q EXCEEDS 19"));
    EXPECT_EQ(t.next91(), "EJ");
  }
  {
    Sect t;
    // A negative factor leaves no positive discharge, which is reported as message 1535 and as a
    // data error.
    t.st().qsplit.FQ = -1.0f;
    rd(t, crd("QT", {"2", "100", "200"}), {}, QTCARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_TRUE(t.has(" 1535 Q = 0"));
  }
}

// Six pairs take 13 fields, and the record boundary splits the fifth pair: its discharge 500 is
// field 10 and its elevation 94 is field 11. A reader that handled each record by itself would
// lose this pair.
TEST(SectRc, PairsAcrossContinuationRecords) {
  Sect t;
  auto& r = t.st().rating;
  rd(t, crd("RC", {"6", "100", "90", "200", "91", "300", "92", "400", "93", "500"}),
     {crd("RC", {"94", "600", "95"})}, RCCARD);
  EXPECT_EQ(r.NRCP, 6);
  EXPECT_FLOAT_EQ(r.QRC[5], 500.0f);
  EXPECT_FLOAT_EQ(r.ELRC[5], 94.0f);
  EXPECT_FLOAT_EQ(r.QRC[6], 600.0f);
  EXPECT_FLOAT_EQ(r.ELRC[6], 95.0f);
  EXPECT_EQ(t.next91(), "EJ");
  Sect u;
  // The limit is 20 pairs. For 22 pairs there are 45 fields, hence four continuation records to
  // read past.
  rd(u, crd("RC", {"22", "1"}), {seq("RC", 1, 1), seq("RC", 1, 1), seq("RC", 1, 1),
                                  seq("RC", 1, 1)}, RCCARD);
  EXPECT_EQ(u.st().ctlflg.IEND, 1);
  EXPECT_TRUE(u.has(" RC RECORD, NUMBER OF PAIRS      22 EXCEEDS 20"));
  EXPECT_EQ(u.next91(), "EJ");
}

TEST(SectIc, FactorsAndSwitch) {
  Sect t;
  auto& s = t.st();
  auto& ic = s.icedat;
  s.citab.IBW = 7;
  // A negative field 7 multiplies only the n value of the ice: .02 * 1.5 = .03, while the
  // thicknesses stay as read. The blank field 5 gives the specific gravity its default .916.
  rd(t, crd("IC", {"1", "2", "3", ".02", "", "", "-1.5"}), {}, ICCARD);
  EXPECT_EQ(ic.IICE, 10);
  EXPECT_FLOAT_EQ(ic.ZITL, 1.0f);
  EXPECT_FLOAT_EQ(ic.ZITCH, 3.0f);
  EXPECT_FLOAT_EQ(ic.ZIN, 0.03f);
  EXPECT_FLOAT_EQ(ic.SPGR, 0.916f);
  // A positive field 7 multiplies the thickness: 1 * 2 = 2. A thickness of -1 means zero, whereas
  // a blank keeps the stored value, which is not multiplied again.
  rd(t, crd("IC", {"1", "-1", "", "", "", "", "2"}), {}, ICCARD);
  EXPECT_FLOAT_EQ(ic.ZITL, 2.0f);
  EXPECT_FLOAT_EQ(ic.ZITR, 0.0f);
  EXPECT_FLOAT_EQ(ic.ZITCH, 3.0f);  // blank: kept
  // Here field 5 is .01. The ice is switched off as a whole: IICE, the thickness and the n value
  // all go to zero, although the other fields hold data.
  rd(t, crd("IC", {"1", "1", "1", ".02", ".01"}), {}, ICCARD);
  EXPECT_EQ(ic.IICE, 0);
  EXPECT_FLOAT_EQ(ic.ZITL, 0.0f);
  EXPECT_FLOAT_EQ(ic.ZIN, 0.0f);
}

// The sign of field 3 is a switch: -2.8 is stored as 2.8, with NEGCOF set and the section number
// made negative. A missing bottom width or area is a data error.
TEST(SectSb, OrificeDefaultAndRequiredWidths) {
  {
    Sect t;
    auto& s = t.st();
    s.secid.SECNO = 12.0f;
    rd(t, crd("SB", {"1.05", "", "-2.8", "100", "", "5", "300"}), {}, SBCARD);
    EXPECT_FLOAT_EQ(s.specbc.XKOR, 1.2f);
    EXPECT_FLOAT_EQ(s.specbc.COFQ, 2.8f);
    EXPECT_EQ(s.ctlflg.NEGCOF, 1);
    EXPECT_FLOAT_EQ(s.secid.SECNO, -12.0f);
    EXPECT_EQ(s.specbc.ISB, 10);
    EXPECT_TRUE(t.has(" 1362 XKOR INCREASED TO 1.2"));
    EXPECT_TRUE(t.has(" 1365 SB CARD, BWC=0"));
    EXPECT_FALSE(t.has("NOT HANDLED"));  // no set-up
    EXPECT_EQ(s.ctlflg.IEND, 1);
  }
  {
    Sect t;
    // Data errors must come through even at this low print level, so the message is expected here
    // too. Field 7, the area, is left out.
    t.st().prtctl.LPRNT = -10;
    rd(t, crd("SB", {"1.05", "1.1", "2.8", "100", "40", "5"}), {}, SBCARD);
    EXPECT_TRUE(t.has(" 1366 SB CARD, BAREA=0"));
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
  }
}

// The three reach lengths are in the order left, right, channel, so the channel length is field 7,
// 120. A blank width factor becomes 1 and a blank elevation shift stays 0. IEND ends at 2 with no
// error in the record.
TEST(SectX1, FactorsReachLengthsAndMessages) {
  Sect t;
  auto& s = t.st();
  s.ntable.NCREAD = false;
  rd(t, crd("X1", {"10", "5", "20", "40", "100", "110", "120", "", "", ""}), {}, X1CARD);
  EXPECT_TRUE(t.has(" 1553 STARTING NC CARD OMITTED"));
  EXPECT_TRUE(t.has(" *SECNO 10.000"));
  EXPECT_FLOAT_EQ(s.secadj.PXSECR, 1.0f);
  EXPECT_FLOAT_EQ(s.secadj.PXSECE, 0.0f);
  EXPECT_FLOAT_EQ(s.reachl.XLCH, 120.0f);
  EXPECT_EQ(s.secid.NUMST, 5);
  EXPECT_EQ(s.xsect.NEWGEO, 5);
  EXPECT_EQ(s.ctlflg.IEND, 2);
  EXPECT_EQ(s.ctlflg.IGRWT, 1);
  // A second X1 before the GR records.
  rd(t, crd("X1", {"20", "5"}), {}, X1CARD);
  EXPECT_EQ(s.ctlflg.IEND, 1);
  EXPECT_TRUE(t.has(" 2077 GR CARDS MISSING"));

  // IDIR non-zero: the reach lengths apply to the following section.
  Sect u;
  auto& v = u.st();
  // With IDIR set, the first section gets length 0 and its own lengths are held back. The second
  // section then gets 100 and 120, not its own 200 and 220.
  v.ctlflg.IDIR = 1;
  rd(u, crd("X1", {"10", "0", "", "", "100", "110", "120"}), {}, X1CARD);
  EXPECT_FLOAT_EQ(v.reachl.XLCH, 0.0f);
  rd(u, crd("X1", {"20", "0", "", "", "200", "210", "220"}), {}, X1CARD);
  EXPECT_FLOAT_EQ(v.reachl.XLOBL, 100.0f);
  EXPECT_FLOAT_EQ(v.reachl.XLCH, 120.0f);
  EXPECT_EQ(v.ctlflg.IDCALL, 1);
  EXPECT_EQ(v.xsect.NEWGEO, 0);
  EXPECT_EQ(v.ctlflg.IGRWT, 0);
}

// Section 7 is not in the list, so the level stays -1, while section 10 matches the second entry
// and raises both LPRNT and LPRNTP to 0.
TEST(SectX1, RequestedSectionPrintedAtNegativeLevel) {
  Sect t;
  auto& s = t.st();
  s.prtctl.LPRNT = -1;
  s.secid.NJ5 = 2;
  s.seclst.NSLST = 2;
  s.seclst.SLST[1] = 5.0f;
  s.seclst.SLST[2] = 10.0f;
  rd(t, crd("X1", {"7", "5"}), {}, X1CARD);
  EXPECT_EQ(s.prtctl.LPRNT, -1);
  // Without this reset the next X1 would be refused for missing ground points before it reached
  // the list.
  s.ctlflg.IGRWT = 0;
  rd(t, crd("X1", {"10", "5"}), {}, X1CARD);
  EXPECT_EQ(s.prtctl.LPRNT, 0);
  EXPECT_EQ(s.prfctl.LPRNTP, 0);
  // In a split-flow pass the sections stay quiet.
  s.prtctl.LPRNT = -1;
  s.prfctl.ISPLIT = 0;
  s.ctlflg.IGRWT = 0;
  rd(t, crd("X1", {"10", "5"}), {}, X1CARD);
  EXPECT_EQ(s.prtctl.LPRNT, -10);
}

// The steps share one state and their order matters: each starts from the deck elevations and the
// bridge code that the one before left behind.
TEST(SectX2, StructureFieldsAndLoss) {
  Sect t;
  auto& s = t.st();
  auto& br = s.bridge;
  s.xsect.NEWGEO = 5;
  br.ELLC = br.ELTRD = 9999999.0f;
  // ELLC given, ELTRD blank on a new section: no deck.
  rd(t, crd("X2", {"", "", "1", "104"}), {}, X2CARD);
  EXPECT_EQ(br.IBRID, 1);
  EXPECT_FLOAT_EQ(br.CMOM, 2.0f);
  EXPECT_FLOAT_EQ(br.BSQ, 1.0f);
  EXPECT_FLOAT_EQ(br.ELLC, 9999999.0f);
  EXPECT_FLOAT_EQ(br.ELTRD, 9999999.0f);
  // A road elevation with a blank bridge code turns the code from 0 into -1, so that the structure
  // is not ignored.
  rd(t, crd("X2", {"", "", "", "104", "106", "", "", "1.5", ".9"}), {}, X2CARD);
  EXPECT_EQ(br.IBRID, -1);
  EXPECT_FLOAT_EQ(br.ELLC, 104.0f);
  EXPECT_FLOAT_EQ(br.ELTRD, 106.0f);
  EXPECT_FLOAT_EQ(br.CMOM, 1.5f);
  EXPECT_FLOAT_EQ(br.BSQ, 0.9f);
  // A fixed loss gives the water surface from the previous section.
  s.wsvals.PCWSE = 100.0f;
  s.flowq.Q = 10.0f;
  // The loss wins over the bridge code: 100 + 0.75 = 100.75 becomes the water surface, and the
  // code 1 in field 3 is set back to 0.
  rd(t, crd("X2", {"2", "", "1", "", "", "0.75"}), {}, X2CARD);
  EXPECT_FLOAT_EQ(s.flowq.Q, 2.0f);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 100.75f);
  EXPECT_EQ(br.IBRID, 0);
  EXPECT_EQ(s.secid.CASE & 64, 64);
  EXPECT_TRUE(t.has("  WATER EL CHANGE FROM X2 CARD"));
  // ITRACE 15: flow distribution of this section only.
  rd(t, crd("X2", {"", "", "", "", "", "", "", "", "", "15"}), {}, X2CARD);
  EXPECT_EQ(s.flodat.IFLOD, 1);
  EXPECT_EQ(s.ctlflg.IFLOW1, 1);
  // A 10 in the same field switches on the trace and its page suppression, which the 15 above did
  // not do.
  rd(t, crd("X2", {"", "", "", "", "", "", "", "", "", "10"}), {}, X2CARD);
  EXPECT_EQ(s.prtctl.KTRACE, 1);
  EXPECT_EQ(s.prtctl.IPGSUP, 1);
}

TEST(SectX3, StationsAndWidth) {
  Sect t;
  auto& s = t.st();
  auto& en = s.encroa;
  // Only the right station is given. The left one becomes 0.001 and not zero, and its blank
  // elevation becomes 100000, a height no water surface should reach.
  rd(t, crd("X3", {"1", "", "", "", "", "80", "102"}), {}, X3CARD);
  EXPECT_EQ(en.ITYENC, 1);
  EXPECT_FLOAT_EQ(en.STENCL, 0.001f);
  EXPECT_FLOAT_EQ(en.ELENCL, 100000.0f);
  EXPECT_FLOAT_EQ(en.ELENCR, 102.0f);
  EXPECT_EQ(s.enctry.IEARA, 1);
  Sect u;
  auto& v = u.st();
  v.xsect.STCHL = 20.0f;
  v.xsect.STCHR = 40.0f;
  // The width is centred between the banks: the middle of 20 and 40 is 30, so 60 reaches from 0 to
  // 60.
  rd(u, crd("X3", {"", "", "60"}), {}, X3CARD);
  EXPECT_EQ(v.encroa.ITYENC, 2);
  EXPECT_FLOAT_EQ(v.encroa.STENCL, 0.0f);
  EXPECT_FLOAT_EQ(v.encroa.STENCR, 60.0f);
  EXPECT_FLOAT_EQ(v.encroa.ENCWID, 60.0f);
}

// Four points fill 9 of the 10 fields and must not touch the tape. Five points need 11, so one
// more record is read and its first field is the station of point 5.
TEST(SectX4, ContinuationFromFivePointsAndTheLimit) {
  {
    Sect t;
    rd(t, crd("X4", {"4", "1", "2", "3", "4", "5", "6", "7", "8"}), {}, X4CARD);
    EXPECT_EQ(t.st().xsect.NX4, 4);
    EXPECT_EQ(t.next91(), "EJ");
  }
  {
    Sect t;
    rd(t, crd("X4", {"5", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
       {crd("X4", {"10"})}, X4CARD);
    EXPECT_EQ(t.st().xsect.NX4, 5);
    EXPECT_FLOAT_EQ(t.st().xsect.STAT[5], 10.0f);
    EXPECT_EQ(t.next91(), "EJ");
  }
  {
    Sect t;
    // The refused count of 21 implies 43 fields, hence four continuation records. NX4 must be 0 so
    // that no points are merged into the ground afterwards.
    rd(t, crd("X4", {"21"}), {seq("X4", 1, 1), seq("X4", 1, 1), seq("X4", 1, 1), seq("X4", 1, 1)},
       X4CARD);
    EXPECT_EQ(t.st().ctlflg.IEND, 1);
    EXPECT_EQ(t.st().xsect.NX4, 0);
    EXPECT_EQ(t.next91(), "EJ");
  }
}

TEST(SectX5, AbsoluteIncrementAndMissingField) {
  Sect t;
  auto& s = t.st();
  s.qsplit.INQ = 3;
  s.wsvals.PCWSE = 100.0f;
  // A negative count marks the values as increments on the previous water surface. INQ 3 picks
  // 1.5, giving 100 + 1.5 = 101.5. With a positive count the value is the elevation itself.
  rd(t, crd("X5", {"-3", "1.0", "1.5", "2.0"}), {}, X5CARD);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 101.5f);
  EXPECT_EQ(s.secid.CASE & 32, 32);
  EXPECT_EQ(t.line("WATER EL=X5 CARD="), "  WATER EL=X5 CARD=    101.500");
  rd(t, crd("X5", {"3", "99", "104.2"}), {}, X5CARD);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 104.2f);
  // Clearing WSEL first shows that a blank field leaves it alone and does not bring back 104.2.
  s.trialv.WSEL = 0.0f;
  rd(t, crd("X5", {"3", "99"}), {}, X5CARD);  // field 3 blank: free
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 0.0f);
  // Field 12 is the second field of the continuation record, which holds 11.
  s.qsplit.INQ = 12;
  rd(t, crd("X5", {"11", "1", "2", "3", "4", "5", "6", "7", "8", "9"}),
     {crd("X5", {"10", "11", "12"})}, X5CARD);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 11.0f);
  EXPECT_EQ(t.next91(), "EJ");
  s.qsplit.INQ = 15;
  rd(t, crd("X5", {"3", "1", "2", "3"}), {}, X5CARD);
  EXPECT_TRUE(t.has(" X5 RECORD HAS NO FIELD INQ =  15, WSEL NOT CHANGED"));
  Sect u;
  // Thirty values and the count make 31 fields, so three continuation records follow the refused
  // one.
  rd(u, crd("X5", {"30"}), {seq("X5", 1, 1), seq("X5", 1, 1), seq("X5", 1, 1)}, X5CARD);
  EXPECT_EQ(u.st().ctlflg.IEND, 1);
  EXPECT_EQ(u.next91(), "EJ");
}

// GR and X1 are passed over without an error. Repeats are stored as separate entries and do not
// replace earlier ones: 9 + 12 = 21. Entries and fields both count from 1.
TEST(SectSavrec, StoreKeepsEveryRecordOfNineKinds) {
  Sect t;
  auto& s = t.st();
  float v[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  SAVREC(s, "GR", v);
  SAVREC(s, "X1", v);
  EXPECT_EQ(s.cardim.NSREC, 0);
  for (const char* id : {"NC", "IC", "QT", "SB", "SC", "X2", "X3", "X5", "NV"}) SAVREC(s, id, v);
  EXPECT_EQ(s.cardim.NSREC, 9);
  EXPECT_EQ(s.cardim.SRID[9], "NV");
  EXPECT_FLOAT_EQ(s.cardim.SRVAL[9][10], 10.0f);
  for (int i = 0; i < 12; ++i) SAVREC(s, "QT", v);
  EXPECT_EQ(s.cardim.NSREC, 21);
  EXPECT_EQ(s.cardim.SRID[21], "QT");
  EXPECT_EQ(s.ctlflg.IEND, 0);
  s.cardim.NSREC = 0;  // the next section starts the store again
  SAVREC(s, "X3", v);
  EXPECT_EQ(s.cardim.SRID[1], "X3");
}

}  // namespace
}  // namespace korw::test

namespace korw::test {
namespace {

// The images of a large data set decoded ahead, in shares side by side: each plain image
// holds exactly its own fields; one that is not plain is left for its reader.
TEST(SectAhead, EveryPlainImageGetsItsOwnFields) {
  auto st = std::make_unique<KorwState>();
  auto& imgs = st->cardim.IMG91;
  constexpr int kImages = 13001;  // several shares, not a multiple of their size
  for (int i = 0; i < kImages; ++i) {
    // The image is 2 + 6 + 9 * 8 = 80 columns, plus the closing null.
    char c[81];
    std::snprintf(c, sizeof c, "GR%6d%8.2f%8d%8s%8s%8s%8s%8s%8s%8d", i % 1000, 0.25 * i, -i, "",
                  "", "", "", "", "", i);
    std::string text(c);
    // The altered images are 5, 1002, 1999 and so on, spread over the set so that they fall among
    // plain ones at different places.
    if (i % 997 == 5) text.replace(10, 8, "  1.5E+2");  // not plain: an exponent
    imgs.emplace_back(text);
  }
  decode_kept(*st);
  for (int i = 0; i < kImages; ++i) {
    const auto& img = imgs[static_cast<size_t>(i)];
    if (i % 997 == 5) {
      // The fields of such an image are not compared, since nothing has been decoded into them.
      EXPECT_FALSE(img.decoded) << i;
      continue;
    }
    // This stops the test at the first failure, because comparing fields that were not decoded
    // would say nothing.
    ASSERT_TRUE(img.decoded) << i;
    // Exact comparison is possible: the numbers are whole or multiples of 0.25, which a float
    // holds exactly at this size.
    EXPECT_EQ(img.F[0], static_cast<float>(i % 1000)) << i;
    EXPECT_EQ(img.F[1], 0.25f * static_cast<float>(i)) << i;
    EXPECT_EQ(img.F[2], static_cast<float>(-i)) << i;
    EXPECT_EQ(img.F[3], 0.0f) << i;
    EXPECT_EQ(img.F[9], static_cast<float>(i)) << i;
  }
}

}  // namespace
}  // namespace korw::test
