// Binding of logical units to files by KEYWORD=value pairs from the command line, with
// abbreviated keywords, defaults, prompts and the "?" keyword table.
//
// A program makes one AttachState, calls ATTPGM once for the title of the keyword table,
// ATTACH once per unit, and ATTEND after the last binding:
//
//   kor::Units units;
//   kor::StdConsole con;
//   kor::AttachState att(units, con, kor::command_tail(argc, argv));
//   kor::ATTPGM(att, "KORW  water-surface profiles");
//   std::string fname(30, ' ');   // size on entry: the length shown in the "?" table
//   int istat = 0;
//   kor::ATTACH(att, 5, "INPUT", "STDIN", "S=O", fname, istat);
//   kor::ATTACH(att, 6, "OUTPUT", "STDOUT", "", fname, istat);
//   kor::ATTEND(att);
//
// Fatal conditions (end of console input during a question, a unit that cannot be opened,
// unclaimed keywords, the end of the "?" table) throw kor::ProgramStop; file names are never
// cut short.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/stop.h"
#include "lib/units.h"

namespace kor {

// The console dialogue: messages to standard error, answers from standard input. Prompts
// are shown and answered only when standard input is a terminal (is_terminal), otherwise
// the default is taken. End of input during a question ends the program: "Program aborted".
class Console {
 public:
  virtual ~Console() = default;
  virtual void write_line(std::string_view line) = 0;  // one line, LF added
  virtual void prompt(std::string_view text) = 0;      // a question, no LF; answer follows
  virtual bool read_line(std::string& line) = 0;       // false at end of input
  virtual bool is_terminal() const = 0;
};

// Standard error for output, standard input for answers; terminal when stdin is a tty.
class StdConsole final : public Console {
 public:
  void write_line(std::string_view line) override;
  void prompt(std::string_view text) override;
  bool read_line(std::string& line) override;
  bool is_terminal() const override;
};

// A console for tests: answers come from `input` (end of input when empty), every line and
// prompt written is kept in `output`.
class ScriptConsole final : public Console {
 public:
  explicit ScriptConsole(std::vector<std::string> answers = {}, bool terminal = true)
      : input(answers.begin(), answers.end()), terminal(terminal) {}
  void write_line(std::string_view line) override { output.emplace_back(line); }
  void prompt(std::string_view text) override { output.emplace_back(text); }
  bool read_line(std::string& line) override {
    if (input.empty()) return false;
    line = input.front();
    input.pop_front();
    return true;
  }
  bool is_terminal() const override { return terminal; }

  std::deque<std::string> input;
  std::vector<std::string> output;
  bool terminal = true;
};

// The command tail: the program's arguments joined by single blanks. An argument that holds
// a blank in its value (KEY=my file.dat) is passed with the value in double quotes, so that
// it stays one value.
std::string command_tail(int argc, char** argv);
void GETCMD(const std::string& tail_source, std::string& tail, int& len);

// One KEYWORD=value pair of the command line (or of a prompted answer).
struct AttachPair {
  std::string keyword;   // upper case
  std::string value;     // case kept, quotes removed
  bool claimed = false;  // a binding has taken the pair
};

// Options of one binding.
struct AttachOptions {
  char status = 'U';  // N new, O old, S scratch, anything else unknown
  char access = 'S';  // D direct, anything else sequential
  int recl = 512;     // direct access record length
  char form = 'F';    // U unformatted, F formatted
  char prompt = 'N';  // Y: ask the user for the name
  bool nop = false;   // name only: the unit is not opened
};

// Library state, one per program.
struct AttachState {
  AttachState(Units& u, Console& c, std::string command_tail)
      : units(u), console(c), tail(std::move(command_tail)) {}

  Units& units;
  Console& console;
  std::string tail;                     // the command tail
  std::vector<AttachPair> pairs;        // command-line table, prompted answers appended
  std::vector<std::string> registered;  // keywords of the bindings so far, in call order
  std::map<int, std::string> unit_keywords;  // the keyword each unit was bound by
  int cmd_status = 0;                   // ATTCMD result: -2, -10, -11, 0 or 99
  int first_result = 0;                 // ISTAT after the first binding
  bool first_call = true;
  bool help_mode = false;
  std::string title;                    // from ATTPGM
  bool prompting = true;                // always on in this system
};

// Status values of the command line.
constexpr int kCmdEmpty = -2;
constexpr int kCmdHelp = -10;
constexpr int kCmdHelpLong = -11;
constexpr int kCmdNoPairs = 0;
constexpr int kCmdPairs = 99;
constexpr int kAskUser = -3;  // ISTAT on entry: ask for the name whatever the options say
constexpr int kMaxCommandPairs = 15;

// One binding. istat on return: -1 the name came from the command line or the user, 0 the
// default was used, -2/-10/-11 the default was used and the command line was empty or a
// help request. fname receives the whole name used (its size on entry is only the length
// shown in the "?" table).
void ATTACH(AttachState& st, int iunit, std::string_view keyword, std::string_view deflt,
            std::string_view options, std::string& fname, int& istat);
// After the last ATTACH: ends the "?" table (ProgramStop{0}) or reports every unclaimed
// keyword (ProgramStop{1}).
void ATTEND(AttachState& st);
// Title shown at the top of the "?" table; an empty title stores nothing.
void ATTPGM(AttachState& st, std::string_view title);

// The parts of ATTACH.
int ATTCMD(AttachState& st);  // fills st.pairs from st.tail, returns the command-line status
void ATTOPT(AttachState& st, std::string_view options, AttachOptions& opt);
// 1-based index into st.pairs of the pair for this keyword, 0 when none.
int ATTKEY(const AttachState& st, std::string_view keyword, int abbrev);
// Opens the unit on fname with the overwrite and old-file dialogues; a "+" before the name
// appends (and is removed from fname).
void ATTOPN(AttachState& st, int iunit, std::string& fname, const AttachOptions& opt,
            bool using_default, int& istat);
void ATTSPC(std::string_view deflt, std::string& result, int& len);
// Positions a sequential unit after its last record; returns the unit's status.
int SKPEOF(Units& units, int iunit);

}  // namespace kor
