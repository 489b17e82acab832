// vistra-review: does what the review window does, without a display, for whole-program
// tests: opens the deck, selects the run type and profiles, writes the work copy, runs the
// profile program on it and runs one review module. The report lands beside the deck.
//
//   vistra-review --deck DECK --run single|floodway|multiple --profiles K[,K...]
//                 --module NT|XSEC|BRIDGE|FLOODWAY|PROFILE [--surcharge X] [--work DIR]
//
// Profiles are numbered by their J1 records in deck order. Exit 0 when the report was
// written; otherwise the message box's lines go to standard output and the exit is 1.
// --work DIR keeps the work files in DIR (which must exist) instead of a private directory.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "lib/units.h"
#include "shell/forms/discharge.h"
#include "shell/forms/runctl.h"

namespace {

void print_notice(const vistra::Notice& n) {
  for (const std::string& l : n.lines) std::printf("%s\n", l.c_str());
}

int usage() {
  std::fprintf(stderr,
               "usage: vistra-review --deck DECK --run single|floodway|multiple --profiles K[,K...]\n"
               "                     --module NT|XSEC|BRIDGE|FLOODWAY|PROFILE [--surcharge X] [--work DIR]\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  kor::keep_standard_descriptors();  // no report or deck takes the place of standard output
  using namespace vistra;
  std::string deck, run, profiles_arg, module, surcharge, work;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--deck") deck = v;
    else if (k == "--run") run = v;
    else if (k == "--profiles") profiles_arg = v;
    else if (k == "--module") module = v;
    else if (k == "--surcharge") surcharge = v;
    else if (k == "--work") work = v;
    else return usage();
  }
  if (argc % 2 == 0 || deck.empty() || run.empty() || profiles_arg.empty() || module.empty()) return usage();
  const RunType type = run == "single" ? RunType::Single : run == "floodway" ? RunType::Floodway
                       : run == "multiple" ? RunType::Multiple : RunType::None;
  static const char* const names[] = {"NT", "XSEC", "BRIDGE", "FLOODWAY", "PROFILE"};
  int m = -1;
  for (int k = 0; k < 5; ++k)
    if (module == names[k]) m = k;
  if (type == RunType::None || m < 0) return usage();
  std::vector<int> wanted;
  {
    std::stringstream ss(profiles_arg);
    for (std::string t; std::getline(ss, t, ',');) wanted.push_back(std::atoi(t.c_str()));
  }

  bool failed = false;
  Sinks sinks;
  sinks.notice = [&](const Notice& n) {
    print_notice(n);
    failed = true;
  };
  ReviewSession s;
  if (!work.empty()) {
    s.work_dir = work.back() == '/' ? work : work + "/";
  } else if (!begin_session(s)) {
    std::printf("Cannot make the work directory.\n");
    return 1;
  }
  const std::string shell_dir = own_dir();
  auto finish = [&](int rc) {
    if (work.empty()) end_session(s);
    return rc;
  };

  if (!OpenInputFile(s, deck, sinks) || s.structure_check_failed) return finish(1);
  std::vector<std::string> lines;
  read_deck(s.input_name, lines);
  const DischargeCheck dc = discharge_precheck(lines);
  if (!dc.ok) {
    print_notice(Notice{Icon::Exclamation, {}, dc.message});
    return finish(1);
  }
  if (type != RunType::Single && !dc.floodway_allowed()) {
    std::printf("This run type needs two or more discharges.\n");
    return finish(1);
  }
  Selection sel(type, dc.list);
  for (size_t k = 0; k < wanted.size(); ++k) {
    int idx = -1;
    for (size_t i = 0; i < sel.active().size(); ++i)
      if (sel.active()[i].profile == wanted[k]) idx = int(i);
    if (idx < 0) {
      std::printf("Profile %d has no discharge of its own in the discharge list.\n", wanted[k]);
      return finish(1);
    }
    if (k >= sel.options().size()) {
      std::printf("Too many profiles for this run type.\n");
      return finish(1);
    }
    sel.pick_option(int(k));
    const std::vector<std::string> msg = sel.click_active(idx);
    if (!msg.empty()) {
      print_notice(Notice{Icon::Exclamation, {}, msg});
      return finish(1);
    }
  }
  if (!surcharge.empty()) {
    const auto& e = Selection::surcharge_entries();
    for (size_t i = 0; i < e.size(); ++i)
      if (std::atof(e[i].substr(e[i].rfind(' ') == std::string::npos ? 0 : e[i].rfind(' ') + 1).c_str()) ==
          std::atof(surcharge.c_str())) {
        sel.choose_surcharge(int(i));
        break;
      }
  }
  const Selection::Confirm c = sel.confirm(lines);
  for (const Notice& n : c.notices) {
    print_notice(n);
  }
  if (!c.ok) return finish(1);
  store_selection(s, type, c);
  std::vector<int> chosen;
  for (const Discharge& d : c.discharges) chosen.push_back(d.profile);
  const bool multiple = type == RunType::Multiple;
  if (!(multiple ? RunMultipleProfiles(s, lines, chosen, sinks) : RunSingleOrFloodway(s, lines, chosen, sinks)))
    return finish(1);
  const Command korw = korw_work_command(s, multiple, shell_dir);
  if (korw.program.empty()) {
    std::printf("Cannot find the program KOR-W.\n");
    return finish(1);
  }
  if (run_and_wait(korw, s.work("KORW.LOG")) < 0) {
    std::printf("KOR-W could not be started.\n");
    return finish(1);
  }
  // Boxes that a module shows while it goes on are printed; only a stop fails the run.
  failed = false;
  const bool ok = run_module(s, Module(m), sinks);
  return finish(ok ? 0 : 1);
}
