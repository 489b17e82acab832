// The editor's program state and the services every command uses.
//
// One `Editor` holds everything a command may read or change: the command line block, the
// mode flags, the short memory and X/Y strings, the line store, the settings of the moving
// and searching commands, tabs and layouts, block and file names, help state, the console
// with its screen cells, and the journal. Commands are plain functions
// `void CMxxxx(Editor&, bool flag)` registered by routine name (see MIRO_COMMAND below), so
// that each command family lives in its own file and the dispatcher never changes.
//
// Adding a command: in editor/cmd_<family>.cpp write
//     static void CMTYPE(Editor& ed, bool) { ... }
//     MIRO_COMMAND(CMTYPE);
// The dispatcher has already upper-cased the keyword, inserted the blank after it, set
// ed.flg.direction / ed.flg.reverse ("-"), ed.flg.verify_now ("."), ed.cmd.len, and written
// the line to the journal. Read operands from ed.cmd.line (cmdcol, operand_word, GETFLD,
// INTVAL), work on ed.store (current / access line, GETLIN, PUTLIN, INSLIN, DELLNS), report
// with MSGOUT / MSGFMT, end a failed search with stop_xy(ed), read further lines (input
// mode, templates) with RDLINE and journal them with JRNWRT. Fatal errors: EDSTOP(ed, 1, ...).
//
// Hooks, registered the same way and run when present (otherwise the built-in default or
// nothing): TABSET (after start-up, TA and FR), ZONSHW ("=Z"), ACCDIR (accessory directory
// and MIRO.TRM at start-up; sets ed.fil.accdir/trm/bup/rec/hlp/hpg and ed.flg.fsperm),
// JRNOPN (opening MIRO.BUP and MIRO.REC at start-up of a normal run: sets ed.jrn.bup and
// ed.jrn.handle), JRNHDR (journal header of a normal run), JRNEND (record of a clean end,
// run by EDSTOP with status 0 while the journal is open), RPLNAM (FILE and SAVE met in
// replay), RCVHDR (journal header of a recovery run), RCVEND (end of the replayed journal), FSEDIT (the full-screen editor: sets ed.cmd.line and
// ed.cmd.fs_line = true to hand a command to line mode), CMFULL (FS command, also run once
// when full screen is permanent and the prompt was just set up), TRMSUS and TRMRES (give
// the terminal back around the shell escape).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "editor/scan.h"
#include "editor/services.h"
#include "editor/store.h"
#include "editor/video.h"

namespace miro {

constexpr int kCmdLen = 250;
constexpr const char* kVersion = "4.5.3 ";

// The command line block.
struct CMDBLK {
  std::string line = std::string(kCmdLen, ' ');  // columns 1-2 the keyword after preprocessing
  int len = 1;                                     // last non-blank column (at least 1)
  std::string prev = padded("N", kCmdLen);         // last non-empty line typed or read
  std::string prompt = "\nE>";                     // shown by KBDLIN before every line
  bool resume = false;                             // SAVE: go on after writing
  bool prompt_fresh = true;                        // the "E>" prompt was just set up
  bool fs_line = false;                            // FSEDIT handed a command line over
  std::string startup_help;                        // "HP ..." from the /H option
};

// Mode flags of the command loop.
struct FLAGS {
  bool replay = false;        // the recovery journal is being replayed
  bool cmdfile = false;       // command lines come from the command file
  bool xrun = false;          // an X string is running
  bool yrun = false;          // a Y string is running
  bool fsperm = false;        // return to full screen after every line command
  bool fscmd = false;         // the full screen handed one command line to line mode
  bool fsactive = false;      // the full-screen editor is on the screen
  bool verify = true;         // verify option (V)
  bool verify_now = true;     // verify for the current command
  bool dot = false;           // the current command had the "." prefix
  bool ctltext = false;       // control characters as text (SC)
  bool reverse = false;       // "-" prefix: the links run backwards for this command
  int direction = 1;          // +1, or -1 with the "-" prefix
  int fs_msg_lines = 0;       // lines written while fscmd is set (80+ characters count 20)
  char carriage = ' ';        // carriage character of the next message line
};

// Short memory: slots 1 A, 2 B, 3 C, 4 F, 5 L, 6-11 X0-X5, 12-17 Y0-Y5, 18 CW, 19 LW.
enum : int { kSlotA = 1, kSlotB, kSlotC, kSlotF, kSlotL, kSlotX0, kSlotY0 = 12, kSlotCW = 18,
             kSlotLW = 19 };
struct SHORTM {
  std::array<std::string, 20> text;   // index 1..19
  std::array<bool, 20> defined{};
  int running_slot = 0;               // slot of the X/Y string being run
  int32_t reps_wanted = 0, reps_done = 0;
  int pos = 0;                        // 0-based position of the next command in the slot
};

// Settings of the moving, typing, locating and changing commands.
struct SETTNG {
  int32_t line_counter = 0;   // number of the current line (head 0), kept incrementally
  bool line_numbers = false;  // LN
  int zone_start = 1, zone_end = 80;
  char wild_single = '?', wild_multi = '*';
  int found_column = 0;       // column of the last locate, for the full screen
};

// Tab stops, layouts (tab types), free format, data justify and the terminal settings.
struct TABTYPE {
  std::vector<int> starts;        // field start columns; the last is S + 1
  std::vector<int> types;         // 1 T, 2 A, 3 N per field
  std::vector<int> field_of_col;  // index 1..S
};
struct TABBLK {
  std::vector<int> stops{1, 7, 10, 13, 16, 19, 22, 73};
  bool tabs_set = false;
  char tab_char = '>';
  std::array<TABTYPE, 16> type;   // index 1..15
  int current_type = 2;
  bool free_format = false, echo_converted = false;
  std::vector<int> saved_stops;
  bool data_justify = false;
  int display_length = 80;        // TE S= (10..133)
  int display_pieces = 1;         // TE L= (1..9)
  char cont_char = ' ';           // TE C=; a blank means no continuation
};

// Block, merge and put files.
struct BLOCK {
  LineId start = 0, end = 0;
  bool inside = false;
  std::string merge_name;
  bool merge_open = false;
  std::string put_name;
  bool put_named = false;
};

// File names and the accessory files.
struct FILES {
  std::string edited;          // the file being edited (never cut short)
  std::string output;          // written by FILE and SAVE; FN changes it
  std::string second, third;   // second and third words of the command line
  bool is_new = false;         // the edited file did not exist
  bool recovery = false;       // /R or -R
  bool crlf = false;           // the file loaded had CR LF line ends
  int32_t longest = 0;         // longest line of the file loaded
  bool cut_on_load = false;    // a line longer than S was cut when loaded
  std::string replace_note;    // recovery: why FILE/SAVE asks before replacing the edited file
  std::string accdir;          // accessory directory, ending with "/"
  std::string trm, bup, rec, hlp, hpg;  // their full paths
};

// Record help.
struct HELPST {
  std::string program;  // help program name, empty when none
  bool on = false;
};

// Command files: unit 5 (command file or recovery journal).
struct UNIT5 {
  int handle = -1;
  BFBLK blk;
  std::string last;  // last line read
};

// The recovery journal (unit 95) and the backup copy (unit 94).
struct JOURNAL {
  int handle = -1;
  int bup = -1;  // backup copy while loading
  // Where the record of the command being run starts and ends (-1: it was not journaled).
  int64_t cmd_start = -1, cmd_end = -1;
};

// A command routine: the flag is the one the command table gives (e.g. LE, FE, CU).
class Editor;
using Command = void (*)(Editor&, bool);

// Registration of a routine by its name, done once at program start by a static object in
// the file that implements it:   MIRO_COMMAND(CMTYPE)
struct CommandRegistrar {
  CommandRegistrar(const char* routine, Command fn);
};
#define MIRO_COMMAND(ROUTINE) \
  static const ::miro::CommandRegistrar miro_reg_##ROUTINE(#ROUTINE, &ROUTINE)
// The registered routine of that name, or nullptr.
Command find_routine(std::string_view routine);

class Editor {
 public:
  Editor(KeySource& keys, std::ostream& out);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor();

  CMDBLK cmd;
  FLAGS flg;
  SHORTM mem;
  SETTNG set;
  TABBLK tab;
  BLOCK blk;
  FILES fil;
  HELPST hlp;
  UNIT5 u5;
  JOURNAL jrn;
  LineStore store;
  SEPTAB sep;
  SURVEY survey;
  Console con;

  // State of a command family that no other family reads (window state of the full
  // screen, help tables, ...): made on first use, kept for the run.
  template <class T>
  T& ext() {
    auto& p = ext_[std::type_index(typeid(T))];
    if (!p) p = std::shared_ptr<void>(new T(), [](void* q) { delete static_cast<T*>(q); });
    return *static_cast<T*>(p.get());
  }

  // Writes into an open help window of the full screen instead of the line-mode screen
  // (MSGSCR); set by the full-screen editor while such a window is open.
  std::function<void(Editor&, std::string_view)> help_window;

  // Called with the routine name and flag before the dispatcher runs a command routine
  // (tests and traces).
  std::function<void(Editor&, std::string_view, bool)> on_dispatch;
  // Called next; when it returns true it has handled the command itself and the routine is
  // not run (tests of the dispatcher that must not depend on the commands built in).
  std::function<bool(Editor&, std::string_view, bool)> intercept;

 private:
  std::map<std::type_index, std::shared_ptr<void>> ext_;
};

// --- services of the command interpreter -------------------------------------------------

// One message line on the screen (nothing in replay mode).
void MSGOUT(Editor& ed, std::string_view text);
void MSGSCR(Editor& ed, std::string_view text);
// Formatted message: MSGFMT(ed, "(I6,' Lines read')", count).
template <class... A>
void MSGFMT(Editor& ed, std::string_view fmt, const A&... a);
void PAUSE(Editor& ed, std::string_view bell, std::string_view mode);
void PRMOUT(Editor& ed, std::string_view prompt, int n);
// A line from the keyboard after the prompt; returns its length, or -1 when the input has
// ended. abort_allowed: Escape/Ctrl-U return with *aborted set.
int KBDLIN(Editor& ed, std::string& line, int maxlen, bool abort_allowed = false,
           bool* aborted = nullptr);
// The next line for a command that reads lines (input mode, templates, answers): from the
// command file while it is open (echoed as prompt + text), else from the keyboard. Returns
// the length, or -1 at the end of the command file or of the input. The line is kCmdLen
// characters, blank-padded.
int RDLINE(Editor& ed, std::string& line, std::string_view echo_prompt);
// Appends a record to the journal (up to its last non-blank), unless replaying.
void JRNWRT(Editor& ed, std::string_view text);
// Takes the record of the command being run back out of the journal: for a command refused
// before it changed anything, so that the journal holds only what was done.
void JRNDROP(Editor& ed);
// Clears both X/Y running flags (every failed search does, ending a running string).
inline void stop_xy(Editor& ed) { ed.flg.xrun = ed.flg.yrun = false; }
// Column `col` (1-based) of the command line, blank beyond it.
char cmdcol(const Editor& ed, int col);
// The first word after the first blank or comma that follows column 1, not cut short; empty
// when there is none.
std::string operand_word(const Editor& ed);
// Runs a named routine (a command or a hook such as TABSET); returns false when no file
// has registered it.
bool run_routine(Editor& ed, std::string_view routine, bool flag = false);

// Start-up and the command loop.
void GETFNM(Editor& ed, const std::vector<std::string>& words);
void EDINIT(Editor& ed, const std::vector<std::string>& words);
void EDMAIN(Editor& ed, const std::vector<std::string>& words);
// A work file (BACKUP, RECOVERY) that cannot be opened at start-up: the message with the
// open status, then the end of the run.
[[noreturn]] void open_failure(Editor& ed, const std::string& what, const std::string& path,
                               int st);
// One turn of the command loop: one command obtained, preprocessed and run.
void command_turn(Editor& ed);
// Preprocessing and dispatch of the command line in ed.cmd.line (steps from the prefixes on).
void dispatch(Editor& ed);
void CMXY(Editor& ed, bool run_mode);
void CMSTAT(Editor& ed, bool);
void CMDOS(Editor& ed, bool);
// End of the run: closes and removes the work files, closes the journal; throws
// kor::ProgramStop with the status.
[[noreturn]] void EDSTOP(Editor& ed, int status = 0, const std::string& message = {});

// Loading and writing the edited file.
void LODFIL(Editor& ed, bool is_new, int32_t& count);
// FILE and SAVE; returns true when the file was written.
bool WRTFIL(Editor& ed);
// Removes the temporaries of earlier FILE or SAVE commands on the edited file that were cut
// short (the user's own, made before `started` (seconds since the epoch), not being written
// now), saying so.
void remove_stale_temporaries(Editor& ed, int64_t started);
// A file with a line longer than the editor reads: said, and the end of the run.
[[noreturn]] void line_too_long(Editor& ed, const std::string& name);
// The line size for a file: 80, 132 or 256 by its longest line (0 for no line).
int choose_line_size(int32_t longest);

}  // namespace miro

#include "lib/format.h"

template <class... A>
void miro::MSGFMT(Editor& ed, std::string_view fmt, const A&... a) {
  for (const std::string& r : kor::fwritev(fmt, a...)) MSGOUT(ed, r);
}
