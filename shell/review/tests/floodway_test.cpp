// Floodway module: a whole report on a listing written in the profile program's layouts,
// the surcharge and friction-slope edges, and the driver's refusals.
#include <gtest/gtest.h>

#include "shell/review/listing.h"
#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

namespace {

// These ground points belong to section 1, whose X1 announces five. Sections 2 and 3 announce 0
// and have no GR record of their own.
const char* kGr = "GR   110       0     100     100      90     150     100     200     110     300";

// A deck of two profiles: the natural one starts at 100, the floodway one at 101, and each J1
// names its discharge field. The geometry appears once, before the first EJ. With et_first false
// the ET record lands after the first X1, which the module has to refuse.
std::vector<std::string> work_copy(const std::string& et, bool et_first = true) {
  std::vector<std::string> d = {"T1 FLOODWAY RIVER", card("J1", {"", "1", "", "", "", "", "", "", "100"}),
                                "J2     1              -1", card("QT", {"2", "1000", "1000"}),
                                card("NC", {"0.06", "0.06", "0.035", "0.1", "0.3"})};
  if (et_first && !et.empty()) d.push_back(et);
  d.push_back(card("X1", {"1", "5", "100", "200"}));
  d.push_back(kGr);
  if (!et_first && !et.empty()) d.push_back(et);
  d.push_back(card("X1", {"2", "0", "100", "200", "500", "500", "500"}));
  d.push_back(card("X1", {"3", "0", "100", "200", "500", "500", "500"}));
  // The elevation in field 2 is the high-water mark that makes section 3 report FW SC 03.
  d.push_back(card("X2", {"", "101.5"}));
  d.insert(d.end(), {"EJ", "T1 FLOODWAY PROFILE", card("J1", {"", "2", "", "", "", "", "", "", "101"}),
                     "J2    15              -1", "ER"});
  return d;
}

// Summary rows of a section: natural and floodway.
struct Pair {
  // Filled by position in kPairs: section, floodway discharge, natural and floodway water surface,
  // the two encroachment stations, then the natural and floodway values used by the friction-slope
  // check.
  double sec, q_fw, cwsel_n, cwsel_f, stencl, stencr, ks_n, ks_f;
};
// Each section contributes two neighbouring rows per table, natural first and floodway second;
// swapping them would reverse the sign of the surcharge. With with_data false the separate
// floodway table is left out.
std::vector<std::string> listing(const std::vector<Pair>& ps, bool with_data = true) {
  vistra_test::FakeTable a{"SECNO       Q", {}, 2}, b{"SECNO     CRIWS", {}, 2}, c{"SECNO     CLASS", {}, 2};
  std::vector<std::vector<double>> data;
  for (const Pair& p : ps) {
    a.rows.push_back({p.sec, 1000, 200, 0, 0, 100, 200, 0, p.cwsel_n, 900, 100, 800, 100});
    a.rows.push_back({p.sec, p.q_fw, 180, p.stencl, p.stencr, 100, 200, 0, p.cwsel_f, 800, 90, 820, 90});
    // The natural flood plain runs from station 50 to 250, which agrees with the top width of 200
    // above. Encroachment stations of 40 and 260 therefore lie outside it and raise FW FW 07 and
    // 08.
    b.rows.push_back({p.sec, 0, 500, 0.3, 50, 250, 110, p.cwsel_n + 0.3, 0, 0, 0, 0, 90});
    b.rows.push_back({p.sec, 0, 500, 0.35, 60, 240, 110, p.cwsel_f + 0.35, 0, 0, 0, 0, 90});
    c.rows.push_back({p.sec, 0, 35, 0, 0, 100, 100, 0, p.ks_n, 0});
    c.rows.push_back({p.sec, 0, 35, 0, 0, 100, 100, 0, p.ks_f, 0.05});
    data.push_back({p.sec, 180, 1500, 0.7, p.cwsel_f, p.cwsel_n, p.cwsel_f - p.cwsel_n});
  }
  std::vector<std::string> l = summary_lines({a, b, c});
  if (with_data) {
    const std::vector<std::string> f = floodway_lines(data);
    l.insert(l.end(), f.begin(), f.end());
  }
  return l;
}

vistra::ReviewSession fw_session(const WorkDir& wd) {
  vistra::ReviewSession s = session_for(wd, "river.dat");
  s.run_type = vistra::RunType::Floodway;
  // The first value is the J1 discharge field and the fourth the starting water surface, as on the
  // two J1 cards of the deck. The initialisation follows the member order of ProfileValues.
  s.profiles = {{1, 0, 0, 100, 0, 0}, {2, 0, 0, 101, 0, 0}};
  s.allowable_surcharge = 1.0;
  return s;
}

// The surcharge is cwsel_f - cwsel_n. The rows sit on the limits: 1.00 equals the allowable value
// and passes, -0.05 is printed but not reported, and -0.06 gives FW SC 01.
const std::vector<Pair> kPairs = {
    {1, 1000, 100.00, 101.00, 60, 240, 3.0, 3.1},   // surcharge 1.00: the allowable value itself
    {2, 1000, 100.50, 100.45, 40, 260, 3.0, 3.0},   // -0.05; stations outside the natural plain
    {3, 990, 101.00, 100.94, 60, 240, 3.0, 3.0},    // -0.06; floodway discharge differs
};

}  // namespace

// Fixes the whole text. FWIDTH is the distance between the encroachment stations: 240 - 60 = 180
// at section 1 and 260 - 40 = 220 at section 2, while FTOPWID comes from the table and stays 180.
TEST(FloodwayModule, WholeReportOnTheListingLayouts) {
  WorkDir wd;
  write_lines(wd.path + "TMP.DAT", work_copy(card("ET", {"", "10.41"})));
  write_lines(wd.path + "TMP.OUT", listing(kPairs));
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  vistra::ReviewSession s = fw_session(wd);
  NoticeLog log;
  ASSERT_TRUE(vistra::run_floodway(s, log.sinks())) << log.last();
  const std::string h(79, '-');
  EXPECT_EQ(read_file(s.fl_report),
            "                         VISTRA Program: Floodway Module\n"
            "    Encroachment Method, Starting WSEL, Floodway Width, and Surcharge Review\n"
            "\n"
            "Report File = " + s.fl_report + "\n"
            "Allowable Surcharge Value:  1 \n"
            "Date: 01/01/1970\nTime: 00:00:00\n\n\n"
            "SECNO    Method    Surcharge NTOPWID   FTOPWID   FWIDTH    CHWID     Structure\n" + h + "\n"
            " 1        4         1         200       180       180       100 \n"
            " 2        4        -0.05      200       180       220       100 \n"
            " 3        4        -0.06      200       180       180       100 \n" + h + "\n"
            "\n----Encroachment Method----\n\n"
            "\n----Starting Water Surface Elevation----\n\n"
            "\n----X5 Record(s)----\n\n"
            "\n----Floodway Width----\n\n"
            "\nSECNO:  2 \nFW FW 07  Left encroachment station 40 is outside 1% chance floodplain.\n"
            "          Starting station of 1% chance floodplain is 50 .\n"
            "\nSECNO:  2 \nFW FW 08  Right encroachment station 260 is outside 1% chance floodplain.\n"
            "          End station of 1% chance floodplain is 250 .\n"
            "\n--- Surcharge Value ---\n\n"
            "\nSECNO:  3 \nFW SC 01  The surcharge value is negative.\n"
            "\nSECNO:  3 \nFW SC 03  High-water mark elevation is specified on X2 record.\n"
            "          Surcharge value will not be computed correctly.\n"
            "\n----Floodway Discharge----\n\n"
            "\nSECNO:  3 \nFW FD 01  The floodway discharge is not equal to the natural\n"
            "          1% chance discharge.\n"
            "\n\n---End Program---\n");
  // The tables extracted during the run must be gone from the work directory once the report is
  // written.
  EXPECT_FALSE(exists(wd.path + "ENCROACH.TAB"));
  EXPECT_FALSE(exists(wd.path + "SUM200.TAB"));
  EXPECT_FALSE(exists(wd.path + "SUM1.TAB"));
}

TEST(FloodwayModule, MethodsAndFrictionSlopeEdges) {
  // A code listed three times is expected once for each of the three sections. The natural slope
  // value is 3.0; 3.1 brings no starting-slope message, while 3.2 gives FW SW 03 under method 4
  // and FW SW 02 under method 1.
  struct Case { std::string et; double ks_f; double start; std::vector<std::string> codes; } cases[] = {
      {card("ET", {"", "10.40"}), 3.2, 101, {"FW SW 03"}},  // "10.40" is method 4; 3.0 and 3.2 differ
      {card("ET", {"", "15.41"}), 3.1, 101.5, {"FW EM 06", "FW EM 06", "FW EM 06"}},  // 1.5 ft over 1.0
      {card("ET", {"", "0.41"}), 3.1, 100, {"FW EM 05", "FW EM 05", "FW EM 05"}},
      {card("ET", {"", "40.21"}), 3.1, 100, {"FW EM 03", "FW EM 03", "FW EM 03"}},
      {card("ET", {"", "5.10"}), 3.2, 100, {"FW SW 02"}},  // "5.10" is method 1
  };
  for (const Case& c : cases) {
    WorkDir wd;
    write_lines(wd.path + "TMP.DAT", work_copy(c.et));
    std::vector<Pair> ps = kPairs;
    ps[0].ks_f = c.ks_f;
    write_lines(wd.path + "TMP.OUT", listing(ps));
    vistra::ReviewSession s = fw_session(wd);
    // Changes the starting elevation in the session alone; the deck's J1 card still says 101. At
    // 101.5 the start is 1.5 above the natural 100 and exceeds the allowable 1.0.
    s.profiles[1].j1_f9 = c.start;
    NoticeLog log;
    ASSERT_TRUE(vistra::run_floodway(s, log.sinks())) << log.last();
    std::vector<std::string> got;
    for (const std::string& code : codes_of(read_file(s.fl_report)))
      if (code.rfind("FW EM", 0) == 0 || code.rfind("FW SW", 0) == 0) got.push_back(code);
    EXPECT_EQ(got, c.codes) << c.et << "\n" << read_file(s.fl_report);
  }
}

TEST(FloodwayModule, DriverRefusals) {
  // In order: no ET record, an ET record after the first X1, a single selected profile, and a
  // listing without the floodway table. Each differs from a valid run in one respect, so the box
  // can be tied to its cause.
  struct Case { std::vector<std::string> work; bool data; int profiles; const char* box; } cases[] = {
      {work_copy(""), true, 2, "No ET record(s) found. Bailout Floodway program."},
      {work_copy(card("ET", {"", "10.41"}), false), true, 2,
       "ET record is not specified before the first X1 record.|Please revise the input file."},
      {work_copy(card("ET", {"", "10.41"})), true, 1,
       "You have selected only one discharge.|Please select discharges under Floodway Run.|from Select Discharge Menu."},
      {work_copy(card("ET", {"", "10.41"})), false, 2, "Output file does not have Floodway information."},
  };
  for (const Case& c : cases) {
    WorkDir wd;
    write_lines(wd.path + "TMP.DAT", c.work);
    write_lines(wd.path + "TMP.OUT", listing(kPairs, c.data));
    vistra::ReviewSession s = fw_session(wd);
    s.profiles.resize(size_t(c.profiles));
    NoticeLog log;
    EXPECT_FALSE(vistra::run_floodway(s, log.sinks()));
    EXPECT_EQ(log.last(), c.box);
  }
  // No deck or listing is written here; clearing the run flag must be enough to get the refusal.
  WorkDir wd;
  vistra::ReviewSession s = fw_session(wd);
  s.single_run_done = false;
  NoticeLog log;
  EXPECT_FALSE(vistra::run_floodway(s, log.sinks()));
  EXPECT_EQ(log.last(), "PLease first select discharges.");
}

// The table continues after a page break but ends at the title of another table, so section 3 has
// to be found and section 4 ignored.
TEST(FloodwayListing, FloodwayDataOverAPageAndItsWidthField) {
  std::vector<std::string> l = floodway_lines({{1, 180, 1500, 0.7, 101, 100, 1}, {2, 0, 1500, 0.7, 101, 100, 1}});
  l.insert(l.end(), {"1", "    01JAN70      00:00:00      PAGE    9"});
  const std::vector<std::string> next = floodway_lines({{3, 1234567, 1500, 0.7, 101, 100, 1}});
  l.insert(l.end(), next.begin(), next.end());
  l.insert(l.end(), {"1", "    01JAN70      00:00:00      PAGE   10", "", "", " FLOOD INSURANCE ZONE DATA FOR"});
  const std::vector<std::string> after = floodway_lines({{4, 99, 1, 1, 1, 1, 1}});  // a later profile
  l.insert(l.end(), after.begin(), after.end());
  vistra::Listing listing;
  listing.lines = l;
  std::vector<std::vector<vistra::Num>> pairs;
  ASSERT_TRUE(vistra::floodway_data(listing, pairs));
  ASSERT_EQ(pairs.size(), 2u);  // section 2 has no width; section 4 belongs to another table
  EXPECT_EQ(pairs[0][1].v, 180);
  EXPECT_EQ(pairs[1][0].v, 3);
  EXPECT_EQ(pairs[1][1].v, 1234567);  // "1234567." fills the F8.0 field
  // Without a floodway table the function returns false, which is how the driver can tell a
  // missing table from an empty one.
  listing.lines = {" SUMMARY PRINTOUT"};
  EXPECT_FALSE(vistra::floodway_data(listing, pairs));
}

TEST(FloodwayModule, BridgeOptionsAndBankStationsOnTheGround) {
  // The channel's left bank is compared with the ground station 100: 100.1 is close enough, 100.2
  // gives FW FW 04. The last digit of the ET value is what separates the two bridge cases.
  struct Case { const char* et; const char* stchl; std::vector<std::string> codes; } cases[] = {
      {"10.40", "100.1", {"FW EM 08", "FW EM 09"}},  // no bridge option; within 0.1 of a GR station
      {"10.41", "100.2", {"FW EM 09", "FW FW 04"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> d = work_copy(card("ET", {"", c.et}));
    for (size_t i = 0; i < d.size(); ++i) {
      if (d[i].rfind("X1     3", 0) == 0) {
        // Inserted before the X1 of section 3 because a structure record precedes its section.
        // There are no BT records, so the road length of 120 in field 4 must be quoted in FW EM
        // 09.
        d.insert(d.begin() + long(i), card("SB", {"1", "1.5", "2.6", "120", "40", "2", "400"}));
        break;
      }
    }
    for (std::string& l : d)
      if (l.rfind("X1     1", 0) == 0) l = card("X1", {"1", "5", c.stchl, "200"});
    WorkDir wd;
    write_lines(wd.path + "TMP.DAT", d);
    write_lines(wd.path + "TMP.OUT", listing(kPairs));
    vistra::ReviewSession s = fw_session(wd);
    NoticeLog log;
    ASSERT_TRUE(vistra::run_floodway(s, log.sinks())) << log.last();
    const std::string r = read_file(s.fl_report);
    std::vector<std::string> got;
    for (const std::string& code : codes_of(r))
      if (code == "FW EM 08" || code == "FW EM 09" || code == "FW FW 04") got.push_back(code);
    EXPECT_EQ(got, c.codes) << r;
    EXPECT_NE(r.find("FW EM 09  There is no BT records. The road profile is represented\n"
                     "          by the road length of 120 on field 4 of SB or SC.\n"),
              std::string::npos);
  }
}
