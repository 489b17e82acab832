// Encroachment set-up: the ET value's method and digits, the per-section set-up at X1, the
// points at the encroachment stations and the sediment fill.
#include <gtest/gtest.h>

#include "profile/control/tests/sect_fixture.h"
#include "profile/hydraulics/encset.h"

namespace korw::test {
namespace {

void et(Sect& t, const std::vector<std::string>& f, int inq) {
  t.st().qsplit.INQ = inq;
  t.load(crd("ET", f));
  t.st().ctlflg.IEND = 0;
  ETSET(t.st());
}

TEST(EncEtset, MethodAndDigits) {
  struct Case {
    const char* v;
    int ityenc, ienc, d2, neg;
    float encfpc, raise, width;
  } cases[] = {
      {"10.4", 4, 3, 0, 0, 0.10f, 1.0f, 0.0f},
      {"10.42", 4, 3, 1, 0, 0.10f, 0.1f, 0.0f},
      {"-20.2", 2, 0, 0, 1, 0.0f, 0.0f, 20.0f},
      {"250.3", 3, 3, 0, 0, 2.5f, 25.0f, 0.0f},
  };
  for (const auto& c : cases) {
    Sect t;
    et(t, {"", c.v}, 2);
    auto& en = t.st().encroa;
    EXPECT_EQ(en.ITYENC, c.ityenc) << c.v;
    EXPECT_EQ(en.IENC, c.ienc) << c.v;
    EXPECT_EQ(en.IETD2, c.d2) << c.v;
    EXPECT_EQ(en.NEGET, c.neg) << c.v;
    EXPECT_NEAR(en.ENCFPC, c.encfpc, 1e-6) << c.v;
    EXPECT_NEAR(en.RAISE, c.raise, 1e-5) << c.v;
    EXPECT_FLOAT_EQ(en.ENCWID, c.width) << c.v;
    EXPECT_EQ(en.IETGIV, 10) << c.v;
    EXPECT_EQ(en.ITYENK, c.ityenc) << c.v;
  }
}

TEST(EncEtset, MethodOneTakesTheStationFields) {
  Sect t;
  et(t, {"", "3.1", "100", "250"}, 2);
  auto& en = t.st().encroa;
  EXPECT_EQ(en.ITYENC, 1);
  EXPECT_FLOAT_EQ(en.STENCL, 100.0f);
  EXPECT_FLOAT_EQ(en.STENCR, 250.0f);
  EXPECT_FLOAT_EQ(en.PERENC, 150.0f);
  EXPECT_FLOAT_EQ(en.ELENCL, 100000.0f);
  EXPECT_EQ(t.st().ctlflg.IEND, 0);
  // A field number the record cannot hold is a data error.
  Sect u;
  et(u, {"", "12.1"}, 2);
  EXPECT_EQ(u.st().ctlflg.IEND, 1);
  EXPECT_TRUE(u.has(" ET RECORD, METHOD 1 STATIONS IN FIELD    12, NOT 1 TO 9"));
}

TEST(EncEtset, NothingForZeroOrAFieldBeyondTen) {
  for (int inq : {2, 11}) {
    Sect t;
    et(t, {"", inq == 2 ? "" : "10.4"}, inq);
    EXPECT_EQ(t.st().encroa.ITYENC, 0);
    EXPECT_EQ(t.st().encroa.IETGIV, 0);
  }
}

TEST(EncEncset, WidthCentredAndTargetMethodOnFirstProfile) {
  Sect t;
  auto& s = t.st();
  s.encroa.ENCWID = 40.0f;
  s.encroa.IENC = 3;
  s.jobctl.JQCON = 1;
  s.bridge.ELLC = 120.0f;
  t.load(crd("X1", {"10", "5", "100", "140"}));
  s.ctlflg.IEND = 0;
  ENCSET(s);
  auto& en = s.encroa;
  EXPECT_EQ(en.IENC, 0);  // the target method waits for a later profile
  EXPECT_FLOAT_EQ(en.STENCL, 100.0f);
  EXPECT_FLOAT_EQ(en.STENCR, 140.0f);
  EXPECT_FLOAT_EQ(en.ELENCR, 100000.0f);
  EXPECT_FLOAT_EQ(s.bridge.ELLC, 9999999.0f);
  EXPECT_FLOAT_EQ(s.bridge.BSQ, 1.0f);
  EXPECT_EQ(s.ctlflg.IEND, 2);
  EXPECT_EQ(s.secid.NUMST, 5);
  EXPECT_EQ(s.xsect.NEWGEO, 5);
}

TEST(EncEncset, LaterProfileTakesTheNaturalWaterSurface) {
  Sect t;
  auto& s = t.st();
  auto& en = s.encroa;
  en.IENC = 3;
  en.ITYENC = 4;
  en.ENCFPC = 0.1f;
  en.IETGIV = 10;
  s.jobctl.JQCON = 2;
  s.secid.ISECN = 1;
  s.resbuf.RES[1][1] = 10.0f;
  s.resbuf.RES[2][1] = 100.0f;
  s.resbuf.RES[1][2] = 20.0f;
  s.resbuf.RES[2][2] = 101.5f;
  // ET 10.42: ENCFPC 0.10 but the target rise is 0.1, and the trial starts at that rise.
  en.RAISE = 0.1f;
  s.secid.SECNO = 20.0f;
  t.load(crd("X1", {"20", "5"}));
  s.ctlflg.IEND = 0;
  ENCSET(s);
  EXPECT_FLOAT_EQ(s.wsvals.WSELK, 101.5f);
  EXPECT_FLOAT_EQ(en.RISE, 1.5f);
  EXPECT_FLOAT_EQ(s.trialv.WSEL, 101.6f);
  EXPECT_EQ(s.ctlflg.IEND, 2);
  // The entry at this position holds another section (the natural profile was dumped early):
  // a data error naming the section, never that section's water surface.
  s.resbuf.RES[1][2] = 30.0f;
  s.wsvals.WSELK = 0.0f;
  s.ctlflg.IEND = 0;
  ENCSET(s);
  EXPECT_EQ(s.ctlflg.IEND, 1);
  EXPECT_FLOAT_EQ(s.wsvals.WSELK, 0.0f);
  EXPECT_TRUE(t.has(" 3170 , NO ENCROACHMENT, NO NATURAL PROFILE ENTRY, SECNO=    20.000"));
  // Section 801: no natural water surface, a data error that the set-up keeps.
  s.secid.ISECN = 800;
  en.IENC = 3;
  s.ctlflg.IEND = 0;
  ENCSET(s);
  EXPECT_EQ(s.ctlflg.IEND, 1);
  EXPECT_TRUE(t.has(" 3170 , NO ENCROACHMENT, MORE THAN 800 XSEC"));
}


TEST(EncAddpts, FourPointsTwoAtEachStation) {
  Sect t;
  auto& s = t.st();
  five_point_section(s);
  s.encroa.STENCL = 25.0f;
  s.encroa.STENCR = 50.0f;
  ADDPTS(s);
  auto& x = s.xsect;
  ASSERT_EQ(s.secid.NUMST, 11);
  float sta[] = {0, 0, 20, 24.999f, 25, 30, 40, 49.999f, 50, 60, 60.001f};
  float el[] = {150, 100, 95, 92.5f, 92.5f, 90, 95, 97.5f, 97.5f, 100, 150};
  for (int i = 0; i < 11; ++i) {
    EXPECT_NEAR(x.STA[i + 1], sta[i], 1e-3) << i + 1;
    EXPECT_NEAR(x.EL[i + 1], el[i], 1e-3) << i + 1;
  }
  EXPECT_EQ(x.NLCH, 3);
  EXPECT_EQ(x.NRBEL, 7);  // the point at 40 moved by two
}

TEST(EncAddsed, BelowTheSectionNothingChanges) {
  Sect t;
  auto& s = t.st();
  five_point_section(s);
  int32_t n = 6;
  ASSERT_TRUE(ADDSED(s, n, 80.0f, 102));
  EXPECT_EQ(n, 7);
  EXPECT_FLOAT_EQ(s.xsect.EL[4], 90.0f);
  EXPECT_FLOAT_EQ(s.xsect.STA[7], 60.001f);
}

TEST(EncAddsed, FullListRefused) {
  Sect t;
  auto& s = t.st();
  five_point_section(s);
  int32_t n = 6;
  EXPECT_FALSE(ADDSED(s, n, 93.0f, 8));  // nine points would be needed
  EXPECT_EQ(n, 6);
  EXPECT_FLOAT_EQ(s.xsect.EL[4], 90.0f);
}

}  // namespace
}  // namespace korw::test
