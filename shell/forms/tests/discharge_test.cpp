// Discharge pre-check, the selection rules of the discharge frame and the checks of its OK.
#include "shell/forms/discharge.h"

#include <gtest/gtest.h>

#include "shell/forms/runctl.h"
#include "shell/forms/tests/forms_fixture.h"

namespace {

using forms_test::card;
using forms_test::join;
using forms_test::two_sections;
using vistra::RunType;
using vistra::Selection;

// Puts a bar between lines so that a whole box compares as one string. No lines give "", which the
// tests below read as "no message"; an empty first line would leave no trace in the result.
std::string joined(const std::vector<std::string>& v) {
  std::string t;
  for (const std::string& l : v) t += (t.empty() ? "" : "|") + l;
  return t;
}

// Runs the pre-check on two decks it accepts, then on a table of small decks, most of them with
// one feature that decides the outcome.
TEST(DischargePrecheck, ListsAndRefusals) {
  std::vector<std::string> pjob;
  vistra::read_deck(vistra_test::source("examples/pjob_multi.dat"), pjob);
  const vistra::DischargeCheck p = vistra::discharge_precheck(pjob);
  ASSERT_TRUE(p.ok);
  // ASSERT stops the test here, because list[2] is read below and must exist.
  ASSERT_EQ(p.list.size(), 3u);
  EXPECT_EQ(p.list[2].q, 1200);
  EXPECT_EQ(p.list[2].profile, 3);
  // The deck leaves J1 field 2 blank and gives its discharges on J1 field 8, so the QT field
  // number is reported as 0.
  EXPECT_EQ(p.list[2].j1_f2, 0);

  // J1 records on QT fields 2 and 3: two discharges, every run type.
  const vistra::DischargeCheck f = vistra::discharge_precheck(forms_test::floodway_deck());
  ASSERT_TRUE(f.ok);
  ASSERT_EQ(f.list.size(), 2u);
  EXPECT_EQ(f.list[1].profile, 2);
  // Field 1 of QT is the count, so the first discharge stands on field 2 and the second on field
  // 3.
  EXPECT_EQ(f.list[1].j1_f2, 3);
  EXPECT_TRUE(f.floodway_allowed());
  EXPECT_TRUE(f.multiple_allowed());

  // Count 2 with values on fields 2 and 3: the highest field a J1 may name is 3, and the row whose
  // J1 names 4 is refused.
  const std::string qt = card("QT", {"2", "1000", "1000"});
  // A J1 row with field 2 = 3 and no QT passes because its discharge, 2200, is on J1 field 8. Two
  // profiles naming the same QT field are listed once, and a profile whose J2 field 1 is 15 is
  // left out of the list.
  struct Case {
    const char* what;
    std::vector<std::string> deck;
    std::string message;
    // Expected size of the list; a refused deck lists nothing.
    size_t listed;
  } cases[] = {
      {"zero GR points with banks and GR",
       {"T1      R", card("J1", {"", "2"}), qt, card("X1", {"7.5", "0", "100", "200"}),
        card("GR", {"110", "0", "100", "100"}), "EJ", "ER"},
       "Number of GR station is zero at SECNO: 7.5|STCHL and STCHR are specified. However,|there is GR record.", 0},
      {"J1 field 2 beyond QT",
       {"T1      R", card("J1", {"", "4"}), qt, "EJ", "ER"},
       "Number of discharge values on first QT record is 2.|"
       "The largest number on field 2 of J1 record before the ER record is 4.|"
       "The number of discharge values plus 1 should be equal to the largest|"
       "number on field 2 of J1 record.|Please revise the input file.",
       0},
      {"J1 field 2 naming only the ET field of a field-8 discharge",
       {"T1      R", card("J1", {"", "3", "", "", "", "", "", "2200"}), "EJ", "ER"}, "", 1},
      {"no discharge", {"T1      R", card("J1", {"-1"}), "EJ", "ER"}, "No discharge(s) found in the input file.", 0},
      {"two profiles on one QT field", {"T1      R", card("J1", {"", "2"}), qt, "EJ", card("J1", {"", "2"}), "ER"}, "", 1},
      {"encroachment profile not offered",
       {"T1      R", card("J1", {"", "2"}), qt, "EJ", card("J1", {"", "3"}), card("J2", {"15"}), "ER"}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vistra::DischargeCheck r = vistra::discharge_precheck(c.deck);
    EXPECT_EQ(joined(r.message), c.message);
    // A row has no flag for acceptance: an empty expected message means the deck must pass.
    EXPECT_EQ(r.ok, c.message.empty());
    EXPECT_EQ(r.list.size(), c.listed);
  }
}

// Each entry is discharge, profile number and J1 field 2. The field is the profile number plus 1,
// as on a QT record.
std::vector<vistra::Discharge> three() { return {{100, 1, 2}, {200, 2, 3}, {300, 3, 4}}; }

TEST(Selection, ClicksAndAnswers) {
  EXPECT_EQ(Selection(RunType::Single, three()).options(), std::vector<std::string>{"Single Discharge"});
  EXPECT_EQ(Selection(RunType::Floodway, three()).options(),
            (std::vector<std::string>{"1% Chance Discharge", "Floodway Discharge"}));
  EXPECT_EQ(Selection(RunType::Multiple, three()).options(),
            (std::vector<std::string>{"First Discharge", "Second Discharge", "Third Discharge"}));
  EXPECT_TRUE(Selection(RunType::Floodway, three()).surcharge_shown());
  EXPECT_FALSE(Selection(RunType::Single, three()).surcharge_shown());

  // Option -1 means no checkbox is ticked. The index counts from 0 in the list of active
  // discharges, and an empty answer means that the click was taken.
  struct Click {
    int option, index;
    const char* answer;
  };
  // The clicks of a case act on one Selection, so their order matters. In the floodway case the
  // first pick is 1000: index 2 (1200) is refused as different, while index 1 is taken because it
  // is also 1000, though from another profile.
  struct Case {
    RunType type;
    std::vector<vistra::Discharge> list;
    std::vector<Click> clicks;
  } cases[] = {
      {RunType::Multiple, three(),
       {{-1, 0, "Please select a discharge checkbox first."},
        {1, 0, "Please first select FIRST DISCHARGE"},
        {0, 0, ""},
        {1, 0, "Same discharge cannot be selected twice.|Please select another discharge."},
        {2, 2, "Please select SECOND DISCHARGE"},
        {1, 1, ""},
        {2, 2, ""}}},
      {RunType::Floodway, {{1000, 1, 2}, {1000, 2, 3}, {1200, 3, 4}},
       {{1, 1, "Please select 1% Chance Discharge first."},
        {0, 0, ""},
        {1, 2, "1% Chance discharge is different from the floodway discharge."},
        {1, 1, ""}}},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so picks cannot carry over from one run type to the next.
    Selection s(c.type, c.list);
    for (const Click& k : c.clicks) {
      SCOPED_TRACE(std::to_string(k.option) + "," + std::to_string(k.index));
      s.pick_option(k.option);
      EXPECT_EQ(joined(s.click_active(k.index)), k.answer);
    }
  }
  // The first pick survives the refused second one.
  Selection m(RunType::Multiple, three());
  m.pick_option(0);
  // Index 1 is the entry {200, 2, 3}, hence profile 2 in the check below. The second click on it
  // is refused as a duplicate and must leave the second place empty.
  m.click_active(1);
  m.pick_option(1);
  m.click_active(1);
  EXPECT_EQ(m.chosen()[0]->profile, 2);
  EXPECT_FALSE(m.chosen()[1]);
  EXPECT_EQ(joined(Selection::click_selected()), "Please select discharge(s) from active discharge box.");
}

// OK of a floodway frame with both places taken.
Selection::Confirm floodway_ok(const std::vector<std::string>& deck, int surcharge = -1) {
  // Takes just the list of the pre-check and does not look at its ok flag; the deck needs at least
  // two listed discharges for the clicks below.
  Selection s(RunType::Floodway, vistra::discharge_precheck(deck).list);
  s.pick_option(0);
  s.click_active(0);
  // The floodway place can be filled only after the 1% place, so the two picks must stay in this
  // order.
  s.pick_option(1);
  s.click_active(1);
  // The default of -1 leaves the surcharge unchosen, which makes confirm add its notice about 1.0.
  if (surcharge >= 0) s.choose_surcharge(surcharge);
  return s.confirm(deck);
}

// Gives one string per notice in the order confirm raised them, so a comparison also catches an
// extra, missing or reordered notice.
std::vector<std::string> texts(const Selection::Confirm& c) {
  std::vector<std::string> v;
  for (const vistra::Notice& n : c.notices) v.push_back(joined(n.lines));
  return v;
}

TEST(Selection, ConfirmChecks) {
  const std::string one_pct = "Encroachment method 1 is specified for 1% chance discharge.";
  const std::string default_surcharge = "No surcharge value is selected.|The surcharge value 1.0 will be used.";
  {
    const Selection::Confirm c = floodway_ok(forms_test::floodway_deck());
    EXPECT_TRUE(c.ok);
    // The notice about the default surcharge informs without refusing: ok stays true and 1.0 is
    // used.
    EXPECT_EQ(texts(c), std::vector<std::string>{default_surcharge});
    EXPECT_EQ(c.surcharge, 1.0);
    vistra::ReviewSession s;
    vistra::store_selection(s, RunType::Floodway, c);
    ASSERT_EQ(s.profiles.size(), 2u);
    // The session keeps J1 field 2 of the floodway profile, 3, and not its profile number, 2.
    EXPECT_EQ(s.profiles[1].j1_inq, 3);
  }
  EXPECT_EQ(floodway_ok(forms_test::floodway_deck(), 4).surcharge, 0.5);  // "MN  0.5"

  // Works on its own copy of the deck. Field 3 keeps 10.4, so the floodway profile still has
  // method 4 and only the method of the 1% profile, read from field 2, varies: 10.1 gives method
  // 1, 10.4 method 4.
  auto with_et = [](std::vector<std::string> deck, const char* et2) {
    for (std::string& l : deck)
      if (l.compare(0, 2, "ET") == 0) l = card("ET", {"", et2, "10.4"});
    return deck;
  };
  // Method 1 on the 1% profile brings a notice but passes. Each refused row expects a single
  // notice, so the one about the default surcharge must not follow a refusal.
  struct Case {
    const char* what;
    std::vector<std::string> deck;
    bool ok;
    std::vector<std::string> notices;
  } cases[] = {
      {"method 1 on the 1% profile", with_et(forms_test::floodway_deck(), "10.1"), true, {one_pct, default_surcharge}},
      {"method 4 on the 1% profile", with_et(forms_test::floodway_deck(), "10.4"), false,
       {"Encroachment method 4 is specified for 1% chance discharge.|"
        "Encroachment methods 2,3,4,5,6 must not be specified for|1% chance discharge.|"
        "Please revise the input file or reselect discharge."}},
      {"no method for the floodway profile", forms_test::floodway_deck(""), false,
       {"Second field of J1 record for the floodway profile is 3 .|However, encroachment method is not specified on|"
        "ET record at corresponding field number.|Please revise the input file."}},
      {"energy slope with method 4", forms_test::floodway_deck("10.4", "0.002"), false,
       {"Energy slope of 0.002 is specified on field 5 of J1 record|for floodway profile.|"
        "Encroachment method other than 1 is specified on ET record.|KORW will be in infinite loop.|"
        "Please revise the input file."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Selection::Confirm r = floodway_ok(c.deck);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(texts(r), c.notices);
  }
  auto twice = forms_test::floodway_deck();
  // The deck starts T1, J1, J2, QT, ET, so position 5 puts a second ET right after the first,
  // ahead of the first X1.
  twice.insert(twice.begin() + 5, card("ET", {"", "", "10.4"}));
  // The expected text is 60 characters long, and only that much of the notice is compared, blanks
  // included.
  EXPECT_EQ(texts(floodway_ok(twice)).at(0).substr(0, 60),
            "Second field of J1 record for the floodway profile is3 .|How");

  // Multiple profiles: increasing order, and at least one pick.
  Selection m(RunType::Multiple, three());
  // An empty deck is enough for these refusals, since they follow from the picks alone.
  EXPECT_EQ(texts(m.confirm({})), std::vector<std::string>{"No discharge selected."});
  m.pick_option(0);
  // Picks 300 first and then 100. The order of the values is refused at confirm.
  m.click_active(2);
  m.pick_option(1);
  m.click_active(0);
  EXPECT_EQ(texts(m.confirm({})), std::vector<std::string>{"Discharge values must be in an increasing order."});
  Selection f(RunType::Floodway, three());
  // Only the 1% place is filled; a floodway run needs both.
  f.pick_option(0);
  f.click_active(0);
  EXPECT_EQ(texts(f.confirm({})), std::vector<std::string>{"In order to run Floodway, you must select two discharges"});
}

}  // namespace
