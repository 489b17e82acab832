// Start-up, command loop, command table and dispatch, X/Y strings, the status command, the
// message and keyboard routines and the shell escape of the editor.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "editor/editor.h"
#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/strings.h"

// Runs the editor from start-up to exit: EDMAIN calls EDINIT to settle the files, line size and
// journal, then repeats command_turn until an exception leaves the loop. A turn takes one command
// from the full screen, a running X or Y string, the command file or the keyboard, journals it
// unless it came from a string, and passes it to dispatch. Dispatch looks up the first two letters
// in kTable and calls the routine by name through the registry, so a command needs both a table
// entry and a registration. All state lives in Editor; flg.replay silences messages and journal
// writes while a journal is replayed. EDSTOP releases the files and throws ProgramStop, so code
// after a call to it does not run.
extern char** environ;

namespace miro {

// --- registry of routines ----------------------------------------------------------------

static std::map<std::string, Command, std::less<>>& registry() {
  // A function-local static is built on first use, so registrars that run during static
  // initialisation find the map ready whatever order the source files are initialised in. The
  // transparent std::less<> lets a string_view be looked up without building a string.
  static std::map<std::string, Command, std::less<>> r;  // filled at program start only
  return r;
}

// A second registration under the same name replaces the first, because operator[] assigns over
// the entry.
CommandRegistrar::CommandRegistrar(const char* routine, Command fn) { registry()[routine] = fn; }

Command find_routine(std::string_view routine) {
  auto it = registry().find(routine);
  return it == registry().end() ? nullptr : it->second;
}

// A false result means that nothing is registered under the name. Callers use this to fall back on
// a built-in default, as EDINIT does for ACCDIR, RCVHDR, JRNOPN and JRNHDR.
bool run_routine(Editor& ed, std::string_view routine, bool flag) {
  Command c = find_routine(routine);
  if (!c) return false;
  c(ed, flag);
  return true;
}

// --- the state ---------------------------------------------------------------------------

Editor::Editor(KeySource& keys, std::ostream& out) : con(keys, out) {
  // The store keeps pointers into this object's flags, so a change of flg.reverse in dispatch
  // reaches it without a call. The Editor must therefore stay at one address for as long as the
  // store is used.
  store.reverse = &flg.reverse;
  store.replay = &flg.replay;
  store.fullscreen = &flg.fsactive;
  WLDSET(sep, 0, {}, 0, 0);
}

// Closes what a run left open when it did not end through EDSTOP. EDSTOP sets each handle to -1
// after closing it, so nothing is closed twice.
Editor::~Editor() {
  int st;
  if (u5.handle >= 0) BFCLOS(u5.handle, u5.blk, st);
  if (jrn.handle >= 0) ::close(jrn.handle);
  if (jrn.bup >= 0) ::close(jrn.bup);
}

// Columns count from 1 as in the command syntax; a column outside the line reads as a blank, so
// callers need no length check.
char cmdcol(const Editor& ed, int col) {
  return col >= 1 && col <= int(ed.cmd.line.size()) ? ed.cmd.line[size_t(col - 1)] : ' ';
}

// Returns the second word of the command line, or an empty string. The word may be introduced by
// blanks or commas but ends only at a blank: "PU,A,B C" yields "A,B".
std::string operand_word(const Editor& ed) {
  const std::string& l = ed.cmd.line;
  size_t p = l.find_first_of(" ,", 1);
  if (p == std::string::npos) return {};
  p = l.find_first_not_of(" ,", p);
  if (p == std::string::npos) return {};
  size_t e = l.find(' ', p);
  return l.substr(p, e == std::string::npos ? std::string::npos : e - p);
}

// --- messages and keyboard ---------------------------------------------------------------

void MSGOUT(Editor& ed, std::string_view text) {
  if (ed.flg.replay) return;
  std::string t(text);
  // Character 0x1A is shown as a question mark instead of being sent to the terminal.
  std::replace(t.begin(), t.end(), '\x1a', '?');
  // A blank in flg.carriage asks for a fresh line first. KBDLIN sets it to '+' after an entered
  // line, which suppresses that newline for one message.
  if (ed.flg.carriage == ' ' && !ed.con.at_line_start()) ed.con.put('\n');
  ed.con.write(t);
  ed.con.put('\n');
  ed.flg.carriage = ' ';
  // While a full-screen command runs, the lines its messages take up are counted. A text of 80
  // characters or more counts as 20 lines, not 1.
  if (ed.flg.fscmd) ed.flg.fs_msg_lines += t.size() >= 80 ? 20 : 1;
}

void MSGSCR(Editor& ed, std::string_view text) {
  if (ed.help_window) ed.help_window(ed, text);
  else MSGOUT(ed, text);
}

// Waits for the key that mode names: ANY, CR or SP. With another mode it returns without waiting,
// though the bell has already sounded if it was asked for.
void PAUSE(Editor& ed, std::string_view bell, std::string_view mode) {
  if (bell == "BELL") ed.con.put('\a');
  int want;
  if (mode == "ANY") {
    MSGOUT(ed, "     ---- Press ANY key to continue ----");
    want = -1;
  } else if (mode == "CR") {
    MSGOUT(ed, "     ---- Press RETURN to continue ---- ");
    want = 13;
  } else if (mode == "SP") {
    MSGOUT(ed, "     ---- Press SPACE to continue ----  ");
    want = 32;
  } else {
    return;
  }
  ed.con.flush();
  for (;;) {
    int ch, scan;
    KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
    // End of input also ends the wait; otherwise a run whose input has dried up would loop here
    // for ever.
    if (ch == kEndOfInput || want < 0 || ch == want) break;
  }
  if (ed.con.keys().echoes()) ed.con.mark_line_start();
}

// Only stores the first n characters as the prompt; KBDLIN prints it when it next reads a line. n
// is clamped to the range from 0 to the length of the text.
void PRMOUT(Editor& ed, std::string_view prompt, int n) {
  ed.cmd.prompt = std::string(prompt.substr(0, std::min<size_t>(size_t(std::max(n, 0)), prompt.size())));
}

// Reads one line with editing into a blank-padded buffer of maxlen characters and returns the
// count typed. It returns -1 at end of input with nothing typed, and 0 with *aborted set when the
// user gives up and abort_allowed is true. The prompt is printed again each time the line is
// started over.
int KBDLIN(Editor& ed, std::string& line, int maxlen, bool abort_allowed, bool* aborted) {
  Console& con = ed.con;
  // The program echoes characters itself only when the key source does not do so already;
  // otherwise each key would show twice.
  bool echo = !con.keys().echoes();
  if (aborted) *aborted = false;
  for (;;) {  // one pass per (re)started line
    line.assign(size_t(maxlen), ' ');
    for (char c : ed.cmd.prompt) {
      // A newline in the prompt is skipped when the cursor already stands at the start of a line,
      // so the "\nE>" prompt leaves no blank line there.
      if (c == '\n') {
        if (!con.at_line_start()) con.put('\n');
      } else {
        con.put(c);
      }
    }
    con.flush();
    int n = 0;
    bool restart = false;
    for (;;) {
      int ch, scan;
      KBDGET(con, 'Y', 'N', 'N', 'N', ch, scan);
      auto end_line = [&]() {
        if (echo) DOSCHO(con, 'N', '\n');
        con.mark_line_start();
        ed.flg.carriage = '+';
        return n;
      };
      if (ch == kEndOfInput) {
        // Text typed before the end of input still counts as a line; the caller gets -1 on its
        // next read.
        if (n > 0) return end_line();
        if (!con.at_line_start()) con.put('\n');
        return -1;
      }
      // The test comes before the key is looked at, so in a full line the next key of any kind
      // ends the input and is itself not stored.
      if (n >= maxlen) return end_line();
      if (ch == 0) {
        // Scan code 59 on an empty line stands for typing HELP and return. It is ignored once text
        // has been typed, and also where an abort is allowed.
        if (scan == 59 && n == 0 && !abort_allowed) {
          line.replace(0, 4, "HELP");
          n = 4;
          if (echo) con.write("HELP");
          return end_line();
        }
        continue;
      }
      if (ch == 13) return end_line();
      if (ch == 8 || ch == 127) {
        // Rubbing out puts the blank back into the buffer, which keeps the rule that everything
        // from column n on is blank. On an empty line the same key starts the line over with a new
        // prompt.
        if (n > 0) {
          if (echo) con.write("\b \b");
          line[size_t(--n)] = ' ';
        } else {
          if (echo) con.write("!\n");
          con.mark_line_start();
          restart = true;
          break;
        }
        continue;
      }
      if (ch == 27 || ch == 21) {
        if (echo) con.write("!\n");
        con.mark_line_start();
        if (abort_allowed) {
          if (aborted) *aborted = true;
          return 0;
        }
        restart = true;
        break;
      }
      if (ch == 24) continue;
      // Control characters enter the text only when flg.ctltext is set; otherwise they are dropped
      // without a sign.
      if (ch < 32 && !ed.flg.ctltext) continue;
      line[size_t(n++)] = char(ch);
      if (echo) DOSCHO(con, 'N', char(ch));
    }
    if (!restart) return 0;
  }
}

// The next line of the command file (unit 5); -1 at its end or on a read error.
static int read_cmdfile(Editor& ed, std::string& line) {
  line.assign(kCmdLen, ' ');
  if (ed.u5.handle < 0) return -1;
  int len = 0, st = 0;
  ed.u5.blk.max_line = kMaxTextLine;
  BFRDLN(ed.u5.handle, line, len, ed.u5.blk, st);
  // The status decides the result: -4 is an overlong line, a positive value or -3 ends the
  // reading, and -1 is the end of the file. A last line without a newline arrives with -1 but with
  // last_bytes above zero, and is still returned as a command.
  if (st == -4) {
    MSGFMT(ed, "(' A LINE OF THE COMMAND FILE IS LONGER THAN',I6,' CHARACTERS: IT ENDS THERE')",
           kMaxTextLine);
    return -1;
  }
  if (st > 0 || st == -3) return -1;
  if (st == -1 && ed.u5.blk.last_bytes == 0) return -1;
  // Set only after a successful read, so at the end of the file it still holds the last line.
  // command_turn looks there for a closing FS.
  ed.u5.last = line;
  return std::min(len, kCmdLen);
}

static void close_cmdfile(Editor& ed) {
  int st;
  if (ed.u5.handle >= 0) BFCLOS(ed.u5.handle, ed.u5.blk, st);
  // The handle goes to -1 and the flag is cleared together: read_cmdfile tests the one,
  // command_turn and RDLINE the other.
  ed.u5.handle = -1;
  ed.flg.cmdfile = false;
}

// Reads a further line for a command from wherever commands now come from. In a command file the
// line is shown behind the prompt text, as if typed. At the keyboard the prompt is replaced for
// this one read and then put back.
int RDLINE(Editor& ed, std::string& line, std::string_view echo_prompt) {
  if (ed.flg.cmdfile) {
    int n = read_cmdfile(ed, line);
    if (n >= 0) MSGOUT(ed, std::string(echo_prompt) + line.substr(0, size_t(lnblnk(line))));
    return n;
  }
  std::string keep = ed.cmd.prompt;
  PRMOUT(ed, echo_prompt, int(echo_prompt.size()));
  int n = KBDLIN(ed, line, kCmdLen);
  ed.cmd.prompt = keep;
  if (n >= 0) line.resize(kCmdLen, ' ');
  return n;
}

// Takes the current command's record out of the journal again. This happens only while that record
// is still the last thing in the file: with cmd_start 100 and cmd_end 105 the file is cut to 100
// bytes if its size is 105, and left alone if later records made it longer.
void JRNDROP(Editor& ed) {
  JOURNAL& j = ed.jrn;
  if (ed.flg.replay || j.handle < 0 || j.cmd_start < 0) return;
  struct stat st;
  if (::fstat(j.handle, &st) == 0 && int64_t(st.st_size) == j.cmd_end)
    if (::ftruncate(j.handle, off_t(j.cmd_start)) == 0) j.cmd_end = j.cmd_start;
}

// Trailing blanks are dropped, since command lines are padded to kCmdLen. Nothing is written in a
// replay, so the journal being read does not grow.
void JRNWRT(Editor& ed, std::string_view text) {
  if (ed.flg.replay || ed.jrn.handle < 0) return;
  std::string rec(text.substr(0, size_t(lnblnk(text))));
  rec += '\n';
  int st, n;
  DOSWRT(ed.jrn.handle, rec.data(), int(rec.size()), st, n);  // at once, record by record
}

// --- end of run --------------------------------------------------------------------------

void EDSTOP(Editor& ed, int status, const std::string& message) {
  static thread_local bool stopping = false;
  // The closing record is written only when the run ends with status 0, and before the journal is
  // closed below. The stopping flag keeps a JRNEND that itself ends in EDSTOP from starting JRNEND
  // again, and whatever it throws is swallowed so that the files still get closed.
  if (status == 0 && !stopping && ed.jrn.handle >= 0) {  // the journal's clean-end record
    stopping = true;
    try {
      run_routine(ed, "JRNEND");
    } catch (...) {
    }
    stopping = false;
  }
  close_cmdfile(ed);
  ed.store.close_spill();
  if (ed.jrn.handle >= 0) ::close(ed.jrn.handle);
  ed.jrn.handle = -1;
  if (ed.jrn.bup >= 0) ::close(ed.jrn.bup);
  ed.jrn.bup = -1;
  ed.con.flush();
  throw kor::ProgramStop{status, message};
}

// --- start-up ----------------------------------------------------------------------------

static bool is_help_option(const std::string& w, std::string& rest) {
  if (w.size() < 3 || w[0] != '/' || (w[1] != 'H' && w[1] != 'h')) return false;
  size_t i = 2;
  while (i < w.size() && std::isalpha(static_cast<unsigned char>(w[i]))) ++i;
  if (i >= w.size() || w[i] != ':') return false;
  rest = w.substr(i + 1);
  return true;
}

// Sorts the start-up words into options and up to three positional names, asking at the keyboard
// when there are none. Options may stand anywhere between the names. The second name may turn out
// to be a command file or a setting such as S=132; EDINIT decides which.
void GETFNM(Editor& ed, const std::vector<std::string>& words_in) {
  std::vector<std::string> words;
  for (const auto& w : words_in)
    if (!w.empty()) words.push_back(w);
  if (words.empty()) {
    MSGOUT(ed, " (FILE NAME CAN BE ENTERED ON EXECUTION LINE)");
    std::string keep = ed.cmd.prompt, answer;
    PRMOUT(ed, " ENTER NAME OF FILE TO BE EDITED: ", 34);
    int n = KBDLIN(ed, answer, kCmdLen);
    ed.cmd.prompt = keep;
    if (n > 0) {
      std::string t = answer.substr(0, size_t(n));
      std::replace(t.begin(), t.end(), ',', ' ');
      size_t p = 0;
      while ((p = t.find_first_not_of(' ', p)) != std::string::npos) {
        size_t e = t.find(' ', p);
        words.push_back(t.substr(p, e == std::string::npos ? std::string::npos : e - p));
        // For the last word e is npos; the next search then starts past the end and finds nothing,
        // which ends the loop.
        p = e;
      }
    }
  }
  std::vector<std::string> rest;
  for (const auto& w : words) {
    std::string help;
    if (w == "/R" || w == "/r" || w == "-R" || w == "-r") {
      ed.fil.recovery = true;
    } else if (w == "/F" || w == "/f") {
      ed.flg.fsperm = true;
    } else if (is_help_option(w, help)) {
      // The option becomes a complete HP command, for example "HP MOVE" padded to 50 columns,
      // which EDMAIN runs before the first prompt.
      ed.cmd.startup_help = padded("HP " + help, std::max<size_t>(50, help.size() + 3));
    } else {
      rest.push_back(w);
    }
  }
  if (rest.size() > 0) ed.fil.edited = rest[0];
  if (rest.size() > 1) ed.fil.second = rest[1];
  if (rest.size() > 2) ed.fil.third = rest[2];
  ed.fil.output = ed.fil.edited;
}

// Tells a setting from a file name by the equals sign in column 2, so "S=132" is not opened as a
// command file.
static bool is_setting_word(const std::string& w) { return w.size() >= 2 && w[1] == '='; }
static bool is_size_word(const std::string& w) {
  return is_setting_word(w) && (w[0] == 'S' || w[0] == 's');
}

// The accessory directory without the terminal definition file: KORSUP, else the current
// directory.
static void default_accessory_paths(Editor& ed) {
  std::string dir;
  if (auto k = ENVGET("KORSUP"); k && !k->empty()) dir = *k;
  else CURDIR(dir);
  if (dir.empty() || dir.back() != '/') dir += '/';
  ed.fil.accdir = dir;
  ed.fil.trm = dir + "MIRO.TRM";
  ed.fil.bup = dir + "MIRO.BUP";
  ed.fil.rec = dir + "MIRO.REC";
  ed.fil.hlp = dir + "MIRO.HLP";
  ed.fil.hpg = dir + "MIRO.HPG";
}

// The journal header of a recovery run: NEW/OLD, the line size, the file name.
static void default_recovery_header(Editor& ed) {
  std::string l1, l2, l3;
  read_cmdfile(ed, l1);
  // A first record beginning with DIRE names, from column 11 on, the directory that holds the
  // journal. The file there replaces the one now open, and the header is read from its start.
  if (l1.compare(0, 4, "DIRE") == 0) {
    std::string dir = l1.substr(10);
    dir.resize(size_t(lnblnk(dir)));
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ed.fil.bup = dir + "MIRO.BUP";
    ed.fil.rec = dir + "MIRO.REC";
    close_cmdfile(ed);
    int st = 0;
    BFOPEN(ed.u5.handle, ed.fil.rec, ed.u5.blk, kBfWordsLarge, st);
    if (st != 0) {
      ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                              {st, ed.fil.rec}) + "\n");
      EDSTOP(ed, 1);
    }
    ed.flg.cmdfile = true;
    read_cmdfile(ed, l1);
  }
  ed.fil.is_new = l1.compare(0, 3, "NEW") == 0;
  read_cmdfile(ed, l2);
  int err = 0;
  int s = INTVAL(l2, 1, 3, err);
  // An unreadable or out-of-range size falls back to 80, so that the store is set up with a valid
  // width.
  if (err || s <= 0 || s > kMaxLineSize) s = 80;
  ed.store.setup(s);
  read_cmdfile(ed, l3);
  ed.fil.edited = l3.substr(0, size_t(lnblnk(l3)));
  ed.fil.output = ed.fil.edited;
}

// Longest line of an existing file (0 when it cannot be read, -1 when a line is longer than
// the editor reads).
static int32_t longest_line(const std::string& name) {
  BFBLK blk;
  int h = -1, st = 0;
  BFOPEN(h, name, blk, kBfWordsLarge, st);
  if (st != 0) return 0;
  blk.max_line = kMaxTextLine;
  int32_t longest = 0;
  std::string var(1, ' ');
  for (;;) {
    int len = 0;
    BFRDLN(h, var, len, blk, st);
    if (st == -4) {
      longest = -1;
      break;
    }
    if (st > 0) break;
    if (st == -1 && blk.last_bytes == 0) break;
    // The length comes from last_bytes, because var is only one character long. The maximum is
    // taken before the end-of-file test below so that a last line without a newline counts too.
    longest = std::max<int32_t>(longest, int32_t(blk.last_bytes));
    if (st == -1) break;
  }
  BFCLOS(h, blk, st);
  return longest;
}

void line_too_long(Editor& ed, const std::string& name) {
  MSGOUT(ed, "UNABLE TO OPEN FILE SPECIFED: " + name);
  MSGFMT(ed, "(' IT HOLDS A LINE LONGER THAN',I6,' CHARACTERS: IT IS NO TEXT FILE THE EDITOR CAN EDIT')",
         kMaxTextLine);
  EDSTOP(ed, 1);
}

// Rounds up to the nearest of three widths: 80 stays 80, 81 becomes 132, and 133 becomes
// kMaxLineSize.
int choose_line_size(int32_t longest) {
  if (longest <= 80) return 80;
  if (longest <= 132) return 132;
  return kMaxLineSize;
}

void open_failure(Editor& ed, const std::string& what, const std::string& path, int st) {
  MSGOUT(ed, "");
  MSGOUT(ed, " **** ERROR: UNABLE TO OPEN UP " + what + " FILE " + path);
  MSGFMT(ed, "(' STATUS = ',I6)", st);
  MSGOUT(ed, "");
  MSGOUT(ed, "");
  EDSTOP(ed, 1);
}

// The order matters. The names come before the paths, the paths before the command file, and the
// line size before the store is set up, which must be done before LODFIL fills it. The edited file
// is checked before the journal files are opened, so a wrong name stops the run without touching
// them.
void EDINIT(Editor& ed, const std::vector<std::string>& words) {
  // Taken before this run opens any file, and handed to remove_stale_temporaries further down.
  const int64_t started = int64_t(::time(nullptr));
  ed.flg.verify = true;
  ed.tab.stops = {1, 7, 10, 13, 16, 19, 22, 73};
  ed.set.wild_single = '?';
  ed.set.wild_multi = '*';
  MSGOUT(ed, "          *** MIRO ***                   ");
  MSGOUT(ed, "         November  1987                       ");
  GETFNM(ed, words);
  if (!run_routine(ed, "ACCDIR")) default_accessory_paths(ed);

  if (ed.fil.recovery) {
    ed.fil.second = ed.fil.rec;  // the journal is the command file
    // From here on MSGOUT prints nothing, which is why the recovery messages below go straight to
    // the console.
    ed.flg.replay = true;
  } else if (ed.fil.edited.empty()) {
    MSGOUT(ed, "** NO FILE NAME SPECIFIED, TYPE:  ");
    MSGOUT(ed, "MIRO, filename");
    EDSTOP(ed, 1);
  }

  if (!ed.fil.second.empty() && !is_setting_word(ed.fil.second)) {
    int st = 0;
    BFOPEN(ed.u5.handle, ed.fil.second, ed.u5.blk, kBfWordsLarge, st);
    if (st != 0) {
      ed.u5.handle = -1;
      if (ed.fil.recovery) {
        ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                                {st, ed.fil.second}) + "\n");
      } else {
        MSGOUT(ed, "UNABLE TO OPEN COMMAND INPUT FILE: " + ed.fil.second);
      }
      EDSTOP(ed, 1);
    }
    ed.flg.cmdfile = true;
  }

  int S = 80;
  if (ed.fil.recovery) {
    if (!run_routine(ed, "RCVHDR")) default_recovery_header(ed);
    S = ed.store.S();
  } else {
    // The size may be the second word, or the third when the second is a command file. For a new
    // file without such a word S stays 80.
    const std::string* sw = is_size_word(ed.fil.second) ? &ed.fil.second
                            : is_size_word(ed.fil.third) ? &ed.fil.third
                                                         : nullptr;
    ed.fil.is_new = !file_exists(ed.fil.edited);
    // Only a regular file is edited: a device or a pipe could be read without end.
    struct stat fst;
    if (!ed.fil.is_new && ::stat(ed.fil.edited.c_str(), &fst) == 0 && !S_ISREG(fst.st_mode) &&
        !S_ISDIR(fst.st_mode)) {
      MSGOUT(ed, "UNABLE TO OPEN FILE SPECIFED: " + ed.fil.edited);
      MSGOUT(ed, " IT IS NOT A REGULAR FILE (A DEVICE OR A PIPE): THE EDITOR EDITS TEXT FILES ONLY");
      EDSTOP(ed, 1);
    }
    if (sw) {
      int err = 0;
      // The number starts in column 3, after "S=": for "S=132" that is 3 characters from column 3.
      S = INTVAL(*sw, 3, int(sw->size()) - 2, err);
      if (err) {
        MSGOUT(ed, "ILLEGAL RECORD LENGTH SPECIFIED");
        EDSTOP(ed, 1);
      }
    } else if (!ed.fil.is_new) {
      int32_t longest = longest_line(ed.fil.edited);
      if (longest < 0) line_too_long(ed, ed.fil.edited);
      S = choose_line_size(longest);
    }
    if (S > kMaxLineSize) {
      MSGFMT(ed, "('MAXIMUM RECORD LENGTH IS ',I6)", kMaxLineSize);
      EDSTOP(ed, 1);
    }
    // A size of zero or less, as in "S=0", is taken as a request for 132 columns.
    if (S <= 0) S = 132;
  }
  MSGFMT(ed, "('Line length set to',I4,' characters  ')", S);
  ed.store.setup(S);
  ed.set.zone_start = 1;
  ed.set.zone_end = S;
  ed.tab.display_length = std::min(S, 133);

  if (!ed.fil.recovery && !ed.fil.is_new) {
    int h = -1, st = 0;
    // Opened only to see whether it can be; the handle is closed again at once and LODFIL does the
    // reading.
    DOSOPN(ed.fil.edited, 0, h, st);
    if (st != 0) {
      MSGOUT(ed, "UNABLE TO OPEN FILE SPECIFED: " + ed.fil.edited);
      MSGFMT(ed, "('  OPEN ERROR STATUS =',I5)", st);
      EDSTOP(ed, 1);
    }
    DOSCLS(h, st);
  }
  if (!ed.flg.replay && !run_routine(ed, "JRNOPN")) {
    int st = 0;
    DOSCRP(ed.fil.bup, ed.jrn.bup, st);
    if (st != 0) open_failure(ed, "BACKUP", ed.fil.bup, st);
    DOSCRP(ed.fil.rec, ed.jrn.handle, st);
    if (st != 0) open_failure(ed, "RECOVERY", ed.fil.rec, st);
  }

  remove_stale_temporaries(ed, started);
  if (ed.fil.recovery) ed.con.write(" Recovery Processing...\n");
  int32_t count = 0;
  LODFIL(ed, ed.fil.is_new, count);
  if (ed.fil.is_new) MSGOUT(ed, "New File");
  else MSGFMT(ed, "(I6,' Lines read')", count);

  // The header is written after the file has loaded and before the first command. A recovery run
  // skips it, since its journal already begins with one.
  if (!ed.fil.recovery && !run_routine(ed, "JRNHDR")) {
    JRNWRT(ed, ed.fil.is_new ? "NEW" : "OLD");
    JRNWRT(ed, kor::fline("(I3)", {S}));
    JRNWRT(ed, ed.fil.edited);
  }
}

// --- the command table -------------------------------------------------------------------

namespace {

enum class Act { Routine, File, Save, Quit, XY, Next, FullScreen, Nop, Stat, Dos, Help };

// One command: its two-letter key, how dispatch treats it, the routine to call and the flag to
// pass. dispatch uses routine, flag and then_tabset only for Act::Routine; the other kinds name
// their routine in the switch. With then_tabset, TABSET runs after the command succeeds.
struct Entry {
  const char* key;
  Act act;
  const char* routine;
  bool flag;
  bool then_tabset;
};

// One-letter commands carry a blank as second letter because the lookup compares two columns. The
// flag separates commands that share a routine, as LO and LE do with CMLOCT. The size 80 is
// repeated in the TABLKP calls in dispatch and must change with it.
const Entry kTable[80] = {
    {"BO", Act::Routine, "CMBOTM", false, false}, {"C ", Act::Routine, "CMCHNG", false, false},
    {"CH", Act::Routine, "CMCHNG", false, false}, {"D ", Act::Next, "CMNEXT", false, false},
    {"DE", Act::Routine, "CMDELT", false, false}, {"DO", Act::Next, "CMNEXT", false, false},
    {"I ", Act::Routine, "CMINPT", false, false}, {"IN", Act::Routine, "CMINPT", false, false},
    {"R ", Act::Routine, "CMREPL", false, false}, {"T ", Act::Routine, "CMTOP", false, false},
    {"TY", Act::Routine, "CMTYPE", false, false}, {"U ", Act::Routine, "CMUP", false, false},
    {"UP", Act::Routine, "CMUP", false, false},   {"FI", Act::File, "", false, false},
    {"QU", Act::Quit, "", false, false},          {"AL", Act::Routine, "CMALTR", false, false},
    {"TO", Act::Routine, "CMTOP", false, false},  {"N ", Act::Next, "CMNEXT", false, false},
    {"NE", Act::Next, "CMNEXT", false, false},    {"L ", Act::Routine, "CMLOCT", false, false},
    {"LO", Act::Routine, "CMLOCT", false, false}, {"SA", Act::Save, "", false, false},
    {"G ", Act::Routine, "CMGOTO", false, false}, {"PL", Act::Routine, "CMPLIN", false, false},
    {"V ", Act::Routine, "CMVRFY", false, false}, {"TA", Act::Routine, "CMTABS", false, true},
    {"F ", Act::Routine, "CMFIND", false, false}, {"A ", Act::Routine, "CMAFTR", false, false},
    {"B ", Act::Routine, "CMBOTM", false, false}, {"ST", Act::Routine, "CMSTRT", false, false},
    {"EN", Act::Routine, "CMEND", false, false},  {"MO", Act::Routine, "CMMOVE", false, false},
    {"DU", Act::Routine, "CMDUPL", false, false}, {"RE", Act::Routine, "CMREMV", false, false},
    {"TR", Act::Routine, "CMTRNC", false, false}, {"O ", Act::Routine, "CMOVLY", false, false},
    {"TC", Act::Routine, "CMTCHR", false, false}, {"P ", Act::Routine, "CMTYPE", false, false},
    {"ME", Act::Routine, "CMMERG", false, false}, {"X ", Act::XY, "CMXY", false, false},
    {"Y ", Act::XY, "CMXY", false, false},        {"Z ", Act::Routine, "CMZONE", false, false},
    {"ZO", Act::Routine, "CMZONE", false, false}, {"TE", Act::Routine, "CMTEDT", false, false},
    {"FN", Act::Routine, "CMFNAM", false, false}, {"GO", Act::Routine, "CMGOTO", false, false},
    {"GE", Act::Routine, "CMMERG", false, false}, {"PU", Act::Routine, "CMPUT", false, false},
    {"BE", Act::Routine, "CMBEFR", false, false}, {"AF", Act::Routine, "CMAFTR", false, false},
    {"EX", Act::Routine, "CMPUT", false, false},  {"--", Act::Nop, "", false, false},
    {"--", Act::Nop, "", false, false},           {"CL", Act::Routine, "CMCSCL", false, false},
    {"HE", Act::Help, "CMHELP", false, false},    {"FR", Act::Routine, "CMFREE", false, true},
    {"IB", Act::Nop, "", false, false},           {"= ", Act::Stat, "CMSTAT", false, false},
    {"LN", Act::Routine, "CMLNUM", false, false}, {"SC", Act::Routine, "CMSHCC", false, false},
    {"CU", Act::Routine, "CMCUSP", true, false},  {"SP", Act::Routine, "CMCUSP", false, false},
    {"CR", Act::Routine, "CMCOLM", false, false}, {"CD", Act::Routine, "CMCOLM", false, false},
    {"CM", Act::Routine, "CMCOLM", false, false}, {"CS", Act::Routine, "CMCOLM", false, false},
    {"LE", Act::Routine, "CMLOCT", true, false},  {"FE", Act::Routine, "CMFIND", true, false},
    {"JC", Act::Dos, "CMDOS", false, false},      {"DW", Act::Routine, "CMDEFW", false, false},
    {"LW", Act::Routine, "CMLOCW", false, false}, {"CW", Act::Routine, "CMCHWL", false, false},
    {"HP", Act::Routine, "CMHPRG", false, false}, {"FS", Act::FullScreen, "CMFULL", false, false},
    {"RC", Act::Routine, "CMRCVR", false, false}, {"NO", Act::Nop, "", false, false},
    {"? ", Act::Help, "CMHELP", false, false},    {"HO", Act::Nop, "", false, false},
    {"HV", Act::Routine, "CMHVAR", false, false}, {"JU", Act::Routine, "CMJUST", false, false},
};

// Copies the keys in table order, so the 1-based result of TABLKP less one is the index into
// kTable.
const std::vector<std::string>& key_table() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const Entry& e : kTable) k.emplace_back(e.key);
    return k;
  }();
  return keys;
}

void not_available(Editor& ed, std::string_view word) {
  MSGOUT(ed, std::string(word) + " COMMAND NOT AVAILABLE YET");
}

// Runs a routine of the table; says so when no file has registered it yet.
bool call(Editor& ed, const char* routine, bool flag, std::string_view word) {
  if (ed.on_dispatch) ed.on_dispatch(ed, routine, flag);
  if (ed.intercept && ed.intercept(ed, routine, flag)) return true;
  if (run_routine(ed, routine, flag)) return true;
  not_available(ed, word);
  return false;
}

void refused(Editor& ed) {
  if (ed.flg.fscmd) PAUSE(ed, "BELL", "CR");
}

}  // namespace

// Drops a prefix character while keeping the line at its fixed length, on which the column
// positions depend.
static void shift_left(std::string& l) {
  l.erase(0, 1);
  l.push_back(' ');
}

// Strips the prefixes, isolates the command word, looks it up and runs it. A minus sign is tested
// before a dot, so "-.L" is understood while ".-L" leaves the minus in column 1 and is refused as
// having no command word.
void dispatch(Editor& ed) {
  std::string& l = ed.cmd.line;
  l.resize(kCmdLen, ' ');
  ed.cmd.len = std::max(1, lnblnk(l));
  if (l[0] == '=') {
    CMSTAT(ed, false);
    return;
  }
  if (l[0] == '?') {
    call(ed, "CMHELP", false, "?");
    return;
  }
  if (l[0] == '-') {
    ed.flg.direction = -1;
    ed.flg.reverse = true;
    shift_left(l);
  } else {
    ed.flg.direction = 1;
    ed.flg.reverse = false;
  }
  if (l[0] == '.') {
    ed.flg.dot = true;
    // The dot turns the verify setting round for this one command.
    ed.flg.verify_now = !ed.flg.verify;
    shift_left(l);
  } else {
    ed.flg.verify_now = ed.flg.verify;
  }
  size_t i = 0;
  while (i < l.size() && std::isalpha(static_cast<unsigned char>(l[i]))) {
    l[i] = char(std::toupper(static_cast<unsigned char>(l[i])));
    ++i;
  }
  if (i == 0) {
    MSGOUT(ed, "COMMAND MUST BEGIN IN COLUMN 1");
    refused(ed);
    return;
  }
  // Puts the missing blank behind the word, so "L/ABC/" becomes "L /ABC/" and its first two
  // columns match the key "L ". X and Y are left alone, because the character after them may be a
  // slot digit, as in X3. A character pushed past kCmdLen is cut off.
  if (i < l.size() && l[i] != ' ' && l[i] != ',' && l[0] != 'X' && l[0] != 'Y') {
    l.insert(i, 1, ' ');
    l.resize(kCmdLen);
  }
  ed.cmd.len = std::max(1, lnblnk(l));
  std::string word = l.substr(0, i);

  const auto& keys = key_table();
  int idx = TABLKP(l, 1, 2, keys, 80, 2);
  // "X3" or "X/" is no key of its own, so X and Y are looked up again by their first letter alone.
  if (idx == 0 && (l[0] == 'X' || l[0] == 'Y')) idx = TABLKP(l, 1, 1, keys, 80, 1);
  if (idx == 0) {
    MSGOUT(ed, l.substr(0, 3) + "???");
    refused(ed);
    return;
  }
  const Entry& e = kTable[idx - 1];
  bool replay = ed.flg.replay;
  switch (e.act) {
    case Act::Routine:
      if (call(ed, e.routine, e.flag, word) && e.then_tabset) run_routine(ed, "TABSET");
      break;
    case Act::File:
      ed.cmd.resume = false;
      if (replay) {
        run_routine(ed, "RPLNAM");
        break;
      }
      // The lookup sees only FI, so FIND arrives here as well. Asking for the full word keeps such
      // a line from writing the file and ending the run.
      if (l.compare(0, 4, "FILE") != 0) {
        MSGOUT(ed, "The FILE command requires the 4 character word FILE");
        break;
      }
      // The run ends only after a successful write; otherwise the editor goes on with the text
      // still in the store.
      if (WRTFIL(ed)) {
        MSGOUT(ed, "OK");
        EDSTOP(ed, 0);
      }
      break;
    case Act::Save: {
      if (replay) {
        run_routine(ed, "RPLNAM");
        break;
      }
      if (l.compare(0, 4, "SAVE") != 0) {
        MSGOUT(ed, "The SAVE command requires the 4 character word SAVE");
        break;
      }
      ed.cmd.resume = true;
      LineId keep = ed.store.current;
      WRTFIL(ed);
      // The current line is put back, so that the user goes on from the same place whatever WRTFIL
      // did to the position.
      ed.store.current = keep;
      break;
    }
    case Act::Quit:
      // A quit in the journal is passed over, so that the replay goes on to the end of the file.
      // In a normal run EDSTOP throws, so control does not fall into the next case.
      if (replay) break;
      MSGOUT(ed, "OK");
      EDSTOP(ed, 0);
    case Act::XY:
      // The flag is set before CMXY sees the line. It stays set when the string is to be run,
      // which makes command_turn fetch the pieces; for a definition or an error CMXY calls
      // stop_xy.
      if (l[0] == 'X') ed.flg.xrun = true;
      else ed.flg.yrun = true;
      CMXY(ed, false);
      break;
    case Act::Next:
      // DOS shares its first two letters with the DO key and is told apart here by the third.
      if (l.compare(0, 3, "DOS") == 0) {
        if (!replay) CMDOS(ed, false);
      } else {
        call(ed, "CMNEXT", false, word);
      }
      break;
    case Act::FullScreen:
      // Ignored in a replay or a command file. An FS on the last line of a command file still
      // works, because command_turn sends it again after closing the file.
      if (replay || ed.flg.cmdfile) break;
      call(ed, "CMFULL", false, word);
      break;
    case Act::Nop:
      break;
    case Act::Stat:
      CMSTAT(ed, false);
      break;
    case Act::Dos:
      if (!replay) CMDOS(ed, false);
      break;
    case Act::Help:
      call(ed, "CMHELP", false, word);
      break;
  }
  // Back to forward order, since the store follows flg.reverse through its pointer and a leading
  // minus is meant for one command only.
  ed.flg.reverse = false;
  ed.flg.direction = 1;
}

// The end of a replayed journal when the recovery commands are not built in: back to a
// normal run that appends to the same journal.
static void default_rcvend(Editor& ed) {
  // Cleared first, so that the closing message is printed and later commands are journaled.
  ed.flg.replay = false;
  close_cmdfile(ed);
  // O_APPEND puts new records behind the replayed ones, so the same journal covers the whole edit.
  // O_NOFOLLOW refuses a symbolic link in place of the file.
  int fd = ::open(ed.fil.rec.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) ed.jrn.handle = fd;
  MSGOUT(ed, "Recovery Complete");
}

// Carries out one command. The sources are tried in a fixed order: full screen, X or Y string,
// command file, keyboard.
void command_turn(Editor& ed) {
  std::string& l = ed.cmd.line;
  bool& fresh = ed.cmd.prompt_fresh;
  if (ed.flg.fsperm && fresh) run_routine(ed, "CMFULL");
  fresh = false;

  bool from_fs = false;
  if (ed.flg.fsperm && !ed.flg.replay && !ed.flg.cmdfile && !ed.flg.xrun && !ed.flg.yrun &&
      find_routine("FSEDIT")) {
    ed.flg.direction = 1;
    ed.cmd.fs_line = false;
    run_routine(ed, "FSEDIT");
    from_fs = ed.cmd.fs_line;  // otherwise the user left for line mode: read the keyboard
    ed.cmd.fs_line = false;
  }
  if (ed.flg.dot) ed.flg.verify_now = true;
  ed.flg.dot = false;

  // No record belongs to this command yet. For pieces of a string it stays so, and JRNDROP then
  // does nothing.
  ed.jrn.cmd_start = ed.jrn.cmd_end = -1;
  try {
    if (!from_fs) {
      // Tested before the command file, so a string called from a file or a replay finishes before
      // the next line is read. The pieces are not journaled: the journal holds the X or Y command
      // itself, and a replay expands it again.
      if (ed.flg.xrun || ed.flg.yrun) {
        CMXY(ed, true);
        dispatch(ed);
        return;
      }
      if (ed.flg.cmdfile) {
        int n = read_cmdfile(ed, l);
        if (n < 0) {
          if (ed.flg.replay) {
            if (!run_routine(ed, "RCVEND")) default_rcvend(ed);
          } else {
            std::string last = ed.u5.last;
            close_cmdfile(ed);
            // The file is already closed here, so dispatch no longer refuses the full screen.
            if (last.substr(0, size_t(std::max(1, lnblnk(last)))) == "FS") {
              l = padded("FS", kCmdLen);
              dispatch(ed);
            }
          }
          PRMOUT(ed, "\nE>", 3);
          fresh = true;
          return;
        }
        MSGOUT(ed, "E>" + l.substr(0, size_t(lnblnk(l))));
      } else {
        int n = KBDLIN(ed, l, kCmdLen);
        if (n < 0) {
          MSGOUT(ed, " END OF INPUT - THE FILE WAS NOT WRITTEN (MIRO.REC KEEPS THE EDIT)");
          EDSTOP(ed, 1);
        }
      }
    }
    l.resize(kCmdLen, ' ');
    // An empty line repeats the previous command. The substitution comes before the journal write,
    // so the record holds the full command and not a blank line.
    if (lnblnk(l) == 0) l = ed.cmd.prev;
    else ed.cmd.prev = l;
    auto end_of_journal = [&]() -> int64_t {
      struct stat st;
      return ed.jrn.handle >= 0 && !ed.flg.replay && ::fstat(ed.jrn.handle, &st) == 0
                 ? int64_t(st.st_size) : -1;
    };
    // The journal size before and after the write marks where this command's record lies, for
    // JRNDROP. Both are -1 without a journal or in a replay.
    ed.jrn.cmd_start = end_of_journal();
    JRNWRT(ed, l);
    ed.jrn.cmd_end = end_of_journal();
    // The record is written before the command runs, so a command that breaks off the run is in
    // the journal too.
    dispatch(ed);
  } catch (const StoreFailure& f) {
    for (const auto& m : f.lines) MSGOUT(ed, m);
    EDSTOP(ed, 1, f.stop);
  }
}

void EDMAIN(Editor& ed, const std::vector<std::string>& words) {
  try {
    EDINIT(ed, words);
  } catch (const StoreFailure& f) {
    for (const auto& m : f.lines) MSGOUT(ed, m);
    EDSTOP(ed, 1, f.stop);
  }
  run_routine(ed, "TABSET");
  if (!ed.cmd.startup_help.empty()) {
    ed.cmd.line = padded(ed.cmd.startup_help, kCmdLen);
    // Called directly and not through command_turn, so this help request enters neither the
    // journal nor the repeat memory.
    call(ed, "CMHPRG", false, "HP");
  }
  PRMOUT(ed, "\nE>", 3);
  ed.cmd.prompt_fresh = true;
  for (;;) command_turn(ed);
}

// --- X and Y strings ---------------------------------------------------------------------

void CMXY(Editor& ed, bool run_mode) {
  SHORTM& m = ed.mem;
  if (run_mode) {
    const std::string& t = m.text[size_t(m.running_slot)];
    if (t.empty() || !m.defined[size_t(m.running_slot)]) {
      stop_xy(ed);
      ed.cmd.line.assign(kCmdLen, ' ');
      return;
    }
    // The string keeps its delimiter in position 0. With "/N/L A/" and pos 1 the first call yields
    // "N" and sets pos to 3; the second yields "L A" and sets pos to 7, the length, which
    // completes one repetition.
    char delim = t[0];
    size_t d = t.find(delim, size_t(m.pos));
    if (d == std::string::npos) d = t.size();
    ed.cmd.line = padded(std::string_view(t).substr(size_t(m.pos), d - size_t(m.pos)), kCmdLen);
    m.pos = int(d + 1);
    if (size_t(m.pos) >= t.size()) {
      ++m.reps_done;
      // On the last piece the run is ended before that piece is dispatched; it is already in the
      // command line. Otherwise pos returns to 1, just behind the leading delimiter.
      if (m.reps_done >= m.reps_wanted) stop_xy(ed);
      else m.pos = 1;
    }
    return;
  }
  const std::string& l = ed.cmd.line;
  int base = l[0] == 'X' ? kSlotX0 : kSlotY0;
  // The position of the first blank or comma tells whether a slot digit is present. "X3 5" has it
  // at index 2 and means slot 3 five times; "X 5" has it at index 1 and means slot 0 five times.
  size_t fb = l.find_first_of(" ,", 1);
  int n = 0;
  size_t opstart = 1;
  if (fb == 2) {
    char c = l[1];
    if (c < '0' || c > '5') {
      MSGOUT(ed, "ILLEGAL COMMAND!");
      stop_xy(ed);
      return;
    }
    n = c - '0';
    opstart = 3;
  }
  size_t a = l.find_first_not_of(' ', opstart);
  std::string op;
  if (a != std::string::npos) op = l.substr(a, size_t(lnblnk(l)) - a);
  int slot = base + n;
  bool digits = !op.empty() && std::all_of(op.begin(), op.end(), [](char c) { return c >= '0' && c <= '9'; });
  int err = 0;
  int32_t reps = digits ? INTVAL(op, 1, int(op.size()), err) : 0;
  // No operand runs the string once, an asterisk 32767 times, and a positive number that many
  // times with 32767 as the upper limit. Other operands are taken as a definition whose first
  // character is the delimiter.
  if (op.empty() || op == "*" || (digits && !err && reps > 0)) {
    reps = op.empty() ? 1 : op == "*" ? 32767 : std::min<int32_t>(reps, 32767);
    if (!m.defined[size_t(slot)]) {
      MSGOUT(ed, "COMMAND NOT DEFINED");
      stop_xy(ed);
      return;
    }
    m.running_slot = slot;
    m.reps_wanted = reps;
    m.reps_done = 0;
    m.pos = 1;
    return;
  }
  stop_xy(ed);  // defining does not run the string
  char delim = op[0];
  std::string text = op;
  // A missing closing delimiter is added, so "/N/L A" is stored as "/N/L A/". The loop below
  // relies on it: every search for the delimiter then succeeds.
  if (text.size() == 1 || text.back() != delim) text += delim;
  int found = 0;
  size_t p = 1;
  for (int count = 0; p < text.size() && count < 100; ++count) {
    size_t d = text.find(delim, p);
    std::string c = text.substr(p, d - p);
    p = d + 1;
    size_t f = c.find_first_not_of(' ');
    if (f == std::string::npos) continue;
    char k = char(std::toupper(static_cast<unsigned char>(c[f])));
    // A piece that starts with X or Y would start another run inside this one, and there is only
    // one set of running slot, count and position. The slot is left undefined, even if it held a
    // valid string before.
    if (k == 'X' || k == 'Y') {
      MSGOUT(ed, "RECURSION NOT ALLOWED");
      m.defined[size_t(slot)] = false;
      return;
    }
    ++found;
  }
  if (found == 0) {
    MSGOUT(ed, "NO COMMANDS FOUND FOLLOWING DELIMITER");
    m.defined[size_t(slot)] = false;
    return;
  }
  // Stored only once all checks have passed.
  m.text[size_t(slot)] = text;
  m.defined[size_t(slot)] = true;
}

// --- status and short memory -------------------------------------------------------------

static void show_slot(Editor& ed, int slot) {
  if (!ed.mem.defined[size_t(slot)]) {
    MSGOUT(ed, "NO SHORT MEMORY DEFINED");
    return;
  }
  const std::string& t = ed.mem.text[size_t(slot)];
  MSGOUT(ed, " " + t.substr(0, size_t(lnblnk(t))));
}

void CMSTAT(Editor& ed, bool) {
  const std::string& l = ed.cmd.line;
  size_t a = l.find_first_not_of(' ', 1);
  // With nothing after the equals sign, or nothing before index 131, the general status is shown.
  if (a == std::string::npos || a >= 131) {
    MSGOUT(ed, std::string("MIRO: Version ") + kVersion + "        ");
    MSGFMT(ed, "('In-core limit of',I7,' lines')", ed.store.in_core_limit());
    MSGOUT(ed, "Remainder uses spill files");
    return;
  }
  // dispatch sends a line starting with an equals sign here before it folds letters to upper case,
  // so the folding is done here. Positions past the end read as blanks.
  auto up = [&](size_t i) {
    return i < l.size() ? char(std::toupper(static_cast<unsigned char>(l[i]))) : ' ';
  };
  char c = up(a);
  // The two-letter names must be tested before the switch, where CW and LW would be taken as C and
  // L.
  if (c == 'C' && up(a + 1) == 'W') return show_slot(ed, kSlotCW);
  if (c == 'L' && up(a + 1) == 'W') return show_slot(ed, kSlotLW);
  switch (c) {
    case 'A': return show_slot(ed, kSlotA);
    case 'B': return show_slot(ed, kSlotB);
    case 'C': return show_slot(ed, kSlotC);
    case 'F': return show_slot(ed, kSlotF);
    case 'L': return show_slot(ed, kSlotL);
    case 'X':
    case 'Y': {
      char d = up(a + 1);
      // Without a digit slot 0 is shown, so "=X" and "=X0" give the same answer; "=X3" shows slot
      // 3.
      int n = d == ' ' ? 0 : (d >= '0' && d <= '5') ? d - '0' : -1;
      if (n < 0) {
        MSGOUT(ed, "INVALID SHORT MEMORY COMMAND");
        return;
      }
      return show_slot(ed, (c == 'X' ? kSlotX0 : kSlotY0) + n);
    }
    case 'Z':
      if (!run_routine(ed, "ZONSHW"))
        MSGFMT(ed, "(I3,'-',I3)", ed.set.zone_start, ed.set.zone_end);
      return;
    case 'T': {
      if (!ed.tab.tabs_set || ed.tab.stops.empty()) {
        MSGOUT(ed, "NO TABS SET");
        return;
      }
      kor::Items it;
      // The number of stops goes first, to fill the I2 field; the columns follow in the repeated
      // I4 fields.
      it.add(int(ed.tab.stops.size()));
      for (int s : ed.tab.stops) it.add(s);
      std::string line = kor::fline("(I2,' TABS set at cols:',40I4)", it);
      MSGOUT(ed, line);
      MSGOUT(ed, ed.tab.data_justify ? "Justify is ON" : "Justify is OFF");
      return;
    }
    default:
      MSGOUT(ed, "INVALID SHORT MEMORY COMMAND");
  }
}

// --- the shell escape --------------------------------------------------------------------

void CMDOS(Editor& ed, bool) {
  if (ed.flg.replay) return;
  std::string olddir, newdir;
  CURDIR(olddir);
  // Kept as an optional, so a PROMPT that was not set can be told from an empty one when it is put
  // back at the end.
  std::optional<std::string> oldprompt = ENVGET("PROMPT");
  ENVSET("PROMPT", "[MIRO] " + oldprompt.value_or(""));
  MSGOUT(ed, "==> BRANCH TO DOS");
  MSGOUT(ed, kor::fline("(' TYPE \"EXIT\" TO RETURN TO MIRO')", {}));
  ed.con.flush();
  run_routine(ed, "TRMSUS");  // the full screen gives the terminal back
  std::string shell = ENVGET("SHELL").value_or("");
  if (shell.empty()) shell = "/bin/sh";
  std::vector<char*> argv{shell.data(), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t dflt;
  sigemptyset(&dflt);
  // Ignored signals stay ignored across an exec. The shell is therefore started with both set back
  // to their default action, or Ctrl-C would not work in it either.
  sigaddset(&dflt, SIGINT);
  sigaddset(&dflt, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &dflt);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  struct sigaction ign{}, oldint{}, oldquit{};
  ign.sa_handler = SIG_IGN;
  sigaction(SIGINT, &ign, &oldint);  // Ctrl-C belongs to the shell while it runs
  sigaction(SIGQUIT, &ign, &oldquit);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, shell.c_str(), nullptr, &attr, argv.data(), environ);
  int status = 0;
  bool ok = rc == 0;
  if (ok) {
    // A signal handled during the wait makes waitpid fail with EINTR; the wait is then repeated,
    // so the editor does not take the terminal back while the shell still runs.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // posix_spawn may return success although the program could not be executed; the child then
    // exits with status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) ok = false;
  }
  sigaction(SIGINT, &oldint, nullptr);
  sigaction(SIGQUIT, &oldquit, nullptr);
  posix_spawnattr_destroy(&attr);
  // The terminal is taken back before the messages below are written. The shell has moved the
  // cursor, so the console is told to assume the start of a line.
  run_routine(ed, "TRMRES");
  ed.con.mark_line_start();
  MSGOUT(ed, ok ? "==> RETURN FROM DOS TO MIRO" : " UNABLE TO ENTER DOS");
  CURDIR(newdir);
  if (newdir != olddir) MSGOUT(ed, " WARNING: Directory Was Redefined In DOS");
  ENVSET("PROMPT", oldprompt);
}

}  // namespace miro
