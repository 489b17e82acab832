// Every module on cut-short and garbled work copies and listings: a refusal or a report,
// never a crash (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include "shell/review/modules.h"
#include "shell/review/tests/review_fixture.h"

using namespace vistra_test;

TEST(ReviewRobustness, CutAndGarbledInputsNeverCrash) {
  WorkDir wd;
  const std::vector<std::string> deck = single_work_copy(read_lines(source("examples/verify_composite.dat")));
  write_lines(wd.path + "TMP.DAT", deck);
  ASSERT_EQ(run_korw(wd.path, "TMP.DAT", "TMP.OUT"), 0);
  const std::vector<std::string> listing = read_lines(wd.path + "TMP.OUT");
  vistra::ReviewSession s = session_for(wd, "r.dat");
  s.run_type = vistra::RunType::Floodway;
  s.multiple_run_done = true;
  s.profiles = {{1, 0, 0, 100, 0, 0}, {2, 0, 0, 101, 0, 0}};
  NoticeLog log;
  auto run_all = [&] {
    vistra::run_nt(s, log.sinks());
    vistra::run_xsec(s, log.sinks());
    vistra::run_bridge(s, log.sinks());
    vistra::run_floodway(s, log.sinks());
    s.run_type = vistra::RunType::Multiple;
    write_lines(wd.path + "TMP2.OUT", read_lines(wd.path + "TMP.OUT"));
    vistra::run_profile(s, log.sinks());
    s.run_type = vistra::RunType::Floodway;
  };
  // Listings cut short at many places, with the work copy whole.
  for (size_t cut = 0; cut < listing.size(); cut += 7) {
    write_lines(wd.path + "TMP.OUT", std::vector<std::string>(listing.begin(), listing.begin() + long(cut)));
    run_all();
  }
  // Garbled lines: digits turned into letters and asterisks, lines cut in their fields.
  std::vector<std::string> garbled = listing;
  for (size_t i = 0; i < garbled.size(); i += 3) {
    std::string& l = garbled[i];
    for (size_t k = 5; k < l.size(); k += 11) l[k] = (i % 2) ? '*' : 'X';
    if (i % 5 == 0 && l.size() > 20) l.resize(l.size() / 2);
  }
  write_lines(wd.path + "TMP.OUT", garbled);
  run_all();
  // Work copies cut short, with ET, SB, SC and BT records of extreme counts added.
  std::vector<std::string> d = deck;
  d.insert(d.begin() + 8, {card("ET", {"", "-99.99", "7.77"}), card("SB", {"1", "0", "0", "0", "0", "0", "0"}),
                           card("SC", {"9.999", "", "", "", "", "", "", "-2.5"}), card("BT", {"-101", "1", "2", "3"}),
                           card("NH", {"30", "0.1", "5"}), card("X5", {"-15", "1"})});
  for (size_t cut = 0; cut <= d.size(); cut += 3) {
    write_lines(wd.path + "TMP.DAT", std::vector<std::string>(d.begin(), d.begin() + long(cut)));
    write_lines(wd.path + "TMP.OUT", listing);
    run_all();
  }
  SUCCEED();
}
