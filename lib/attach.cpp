// Unit binding by keyword.
#include "lib/attach.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/format.h"
#include "lib/strings.h"

namespace kor {

// ---------------------------------------------------------------------------------------
// Consoles

void StdConsole::write_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

void StdConsole::prompt(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool StdConsole::read_line(std::string& line) {
  // An answer is a formatted record like any other, read within the same bound.
  line.clear();
  // The prompt lacks a line end, so it is pushed out here before the program blocks on input.
  std::fflush(stderr);  // whatever the console was told comes before the answer
  int c;
  while ((c = std::getc(stdin)) != EOF && c != '\n') {
    // Tested before the character is added, so an answer of exactly kMaxRecord characters still
    // passes.
    if (line.size() >= kMaxRecord)
      throw ProgramStop{1, " ANSWER LONGER THAN " + std::to_string(kMaxRecord) +
                               " CHARACTERS\nProgram aborted"};
    line.push_back(char(c));
  }
  // A last line without a line end still counts as an answer; false means that nothing at all was
  // left to read.
  if (c == EOF && line.empty()) return false;
  // Lines ending in CR LF lose the CR, which would otherwise become part of a file name.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Standard input decides, even though prompts go to standard error: a question makes sense when
// someone can type the answer.
bool StdConsole::is_terminal() const { return isatty(STDIN_FILENO) == 1; }

// ---------------------------------------------------------------------------------------
// Command tail

std::string command_tail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    size_t eq = a.find('=');
    // The shell has removed the quotes around a value with blanks, so they are put back for
    // ATTCMD, which ends an unquoted value at a blank. The argument IN=my file becomes IN="my
    // file"; a value that already contains a quote is left alone.
    if (a.find(' ') != std::string::npos && eq != std::string::npos && eq + 1 < a.size() &&
        a.find_first_of("\"'", eq + 1) == std::string::npos) {
      a = a.substr(0, eq + 1) + '"' + a.substr(eq + 1) + '"';
    }
    if (i > 1) tail += ' ';
    tail += a;
  }
  return tail;
}

void GETCMD(const std::string& tail_source, std::string& tail, int& len) {
  tail = tail_source;
  len = int(tail.size());
}

// ---------------------------------------------------------------------------------------

namespace {

// Strips blanks but not tabs, in the way blank-padded Fortran strings are compared.
std::string rtrim(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
  std::string r = rtrim(s);
  size_t b = 0;
  while (b < r.size() && r[b] == ' ') ++b;
  return r.substr(b);
}

// The text up to the first blank.
std::string_view upto_blank(std::string_view s) {
  size_t p = s.find(' ');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

std::string upper(std::string_view s) {
  std::string r(s);
  UPCASE(r);
  return r;
}

// The messages explaining the stop must be written before this call; ProgramStop carries the exit
// code 1 and the closing line.
[[noreturn]] void abort_run() { throw ProgramStop{1, "Program aborted"}; }

// Reads an answer; the end of console input ends the program rather than asking forever.
std::string answer(AttachState& st) {
  std::string line;
  if (!st.console.read_line(line)) {
    st.console.write_line(" END OF CONSOLE INPUT WHILE WAITING FOR AN ANSWER");
    abort_run();
  }
  return line;
}

void say(AttachState& st, std::string_view fmt, const Items& items) {
  // One format can yield several records, since a "/" in it starts a new one; each goes out as a
  // line of its own.
  for (const std::string& r : fwrite(fmt, items)) st.console.write_line(r);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Command-line parsing

int ATTCMD(AttachState& st) {
  // Splits the command tail into st.pairs and returns which kind of tail it was. Pairs start
  // unclaimed and stay in command-line order, which ATTKEY and ATTEND rely on.
  st.pairs.clear();
  std::string text;
  int len = 0;
  GETCMD(st.tail, text, len);
  std::replace(text.begin(), text.end(), ',', ' ');

  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return kCmdEmpty;
  std::string_view word0 = upto_blank(std::string_view(text).substr(first));
  if (word0[0] == '?') return word0 == "??" ? kCmdHelpLong : kCmdHelp;

  text = text.substr(first);
  size_t neq = std::count(text.begin(), text.end(), '=');
  if (neq > size_t(kMaxCommandPairs)) throw ProgramStop{1, "TO MANY FILE SUBSTITUTIONS ON COMMAND LINE"};
  if (neq == 0) return kCmdNoPairs;

  // Characters of quoted values are taken out of the search for the next "=".
  std::vector<bool> used(text.size(), false);
  for (;;) {
    // Finds the next "=" outside a quoted value. With IN='a=b' OUT=c the first round yields IN
    // with a=b, and the second goes straight to the "=" after OUT.
    size_t eq = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '=' && !used[i]) {
        eq = i;
        break;
      }
    if (eq == std::string::npos) break;
    // Blanked so that it separates words from now on, and marked so that the outer loop moves on
    // and ends. Blanks around the sign are allowed: "in = a.dat" gives keyword IN and value a.dat.
    text[eq] = ' ';
    used[eq] = true;
    // The keyword: the blank-delimited word that ends at the last non-blank before "=".
    size_t ke = eq;
    while (ke > 0 && text[ke - 1] == ' ') --ke;
    size_t kb = ke;
    while (kb > 0 && text[kb - 1] != ' ') --kb;
    AttachPair p;
    // Keywords are folded to upper case to match those of ATTACH; values keep their case, as file
    // names may depend on it.
    p.keyword = upper(text.substr(kb, ke - kb));
    // The value: from the first non-blank after "=".
    size_t vb = eq + 1;
    while (vb < text.size() && text[vb] == ' ') ++vb;
    if (vb < text.size() && (text[vb] == '\'' || text[vb] == '"')) {
      size_t ve = text.find(text[vb], vb + 1);
      // Without a closing quote the value runs to the end of the tail, and the loop below is
      // bounded to match.
      if (ve == std::string::npos) ve = text.size();
      p.value = text.substr(vb + 1, ve - vb - 1);
      for (size_t i = vb; i < std::min(ve + 1, text.size()); ++i) used[i] = true;
    } else {
      size_t ve = vb;
      while (ve < text.size() && text[ve] != ' ') ++ve;
      // With nothing after the "=", vb equals the text length and the value is empty.
      p.value = text.substr(vb, ve - vb);
    }
    st.pairs.push_back(std::move(p));
  }
  return kCmdPairs;
}

// ---------------------------------------------------------------------------------------
// Options

void ATTOPT(AttachState& st, std::string_view options, AttachOptions& opt) {
  // Starts from the defaults, so options of an earlier binding do not carry over.
  opt = AttachOptions{};
  std::string s(options);
  size_t nb = s.find_first_not_of(' ');
  if (nb == std::string::npos) return;
  // NOP marks a plain string rather than a file; the remaining options then have no meaning and
  // are not read.
  if (s.compare(nb, 3, "NOP") == 0) {
    opt.nop = true;
    return;
  }
  std::replace(s.begin(), s.end(), ',', ' ');
  // Drop every blank next to another blank, "=" or "/", so "S = N" reads as "S=N".
  std::string c;
  // Example: "S = N , P = Y" has its comma turned into a blank and is reduced to "S=N P=Y", so the
  // loop below can cut words at single blanks.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ' ') {
      bool next_sep = i + 1 < s.size() && (s[i + 1] == ' ' || s[i + 1] == '=' || s[i + 1] == '/');
      bool prev_sep = !c.empty() && (c.back() == ' ' || c.back() == '=' || c.back() == '/');
      if (next_sep || prev_sep) continue;
    }
    c += s[i];
  }
  auto warn = [&](std::string_view word) {
    // Shows the two-character key and the letter after it, with a blank standing in for a missing
    // letter.
    std::string key(word.substr(0, std::min<size_t>(2, word.size())));
    std::string val = word.size() > 2 ? std::string(1, word[2]) : std::string(" ");
    say(st, "(' UNRECOGNIZED ARGUMENT: [',A2,A1,'] IN CALL TO ATTACH. DEFAULT USED.)')",
        Items{key, val});
  };
  size_t i = 0;
  while (i < c.size()) {
    while (i < c.size() && c[i] == ' ') ++i;
    size_t j = i;
    while (j < c.size() && c[j] != ' ') ++j;
    if (j == i) break;
    std::string_view w = std::string_view(c).substr(i, j - i);
    i = j;
    std::string_view key = w.substr(0, std::min<size_t>(2, w.size()));
    char v = w.size() > 2 ? w[2] : ' ';
    if (key == "S=") {
      // The letter is stored unchecked; ATTOPN acts on N, O and S and treats others as having no
      // demand on existence.
      opt.status = v;
    } else if (key == "A=") {
      opt.access = v;
      if (v == 'D') {
        size_t sl = w.find('/');
        if (sl != std::string_view::npos) {
          size_t k = sl + 1;
          int n = 0;
          bool any = false;
          // The limit stops the number after at most nine digits, so it fits an int. For "A=D/512"
          // the digits start after the slash and recl becomes 512.
          while (k < w.size() && std::isdigit(static_cast<unsigned char>(w[k])) && n < 100000000) {
            n = n * 10 + (w[k] - '0');
            ++k;
            any = true;
          }
          // Without digits after the slash the default record length stays.
          if (any) opt.recl = n;
        }
      } else if (v != 'S') {
        warn(w);  // the letter stays and the unit is sequential
      }
    } else if (key == "F=") {
      if (v == 'U' || v == 'F') opt.form = v;
      else warn(w);
    } else if (key == "P=") {
      if (v == 'Y' || v == 'N') opt.prompt = v;
      else warn(w);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Keyword lookup

int ATTKEY(const AttachState& st, std::string_view keyword, int abbrev) {
  // Here key is the program's full keyword and pk below is what the user typed, which may be
  // shortened down to abbrev characters. For OUTPUT with abbrev 2, OU and OUTP match, while O is
  // too short and OUTPUTS too long. The result is a position counted from 1, or 0 when nothing
  // matches.
  std::string_view key = upto_blank(keyword);
  int last = 0;
  for (size_t i = 0; i < st.pairs.size(); ++i) {
    // A pair serves one binding; skipping claimed ones lets a repeated keyword be used by a later
    // binding.
    if (st.pairs[i].claimed) continue;
    std::string_view pk = upto_blank(st.pairs[i].keyword);
    if (pk.empty()) continue;
    if (pk.size() > key.size() || int(pk.size()) < abbrev) continue;
    if (key.substr(0, pk.size()) != pk) continue;
    if (pk.size() == key.size()) return int(i) + 1;  // exact match
    // The search goes on in case an exact match follows; otherwise the last abbreviation on the
    // command line wins.
    last = int(i) + 1;
  }
  return last;
}

// ---------------------------------------------------------------------------------------
// Special default names

void ATTSPC(std::string_view deflt, std::string& result, int& len) {
  std::string d = trim(deflt);
  if (d == "STDIN" || d == "STDOUT") {
    // Both standard streams are mapped to the one console name.
    result = "CON";
  } else if (d.size() > 7 && d.compare(0, 7, "SCRATCH") == 0 &&
             std::all_of(d.begin() + 7, d.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }) &&
             d.size() <= 16) {
    // The length limit of 16 leaves at most nine digits, so the conversion cannot overflow.
    // SCRATCH7 becomes SCRATCH.007, and SCRATCH1234 becomes SCRATCH.1234 because three digits are
    // a minimum width.
    int n = std::atoi(d.c_str() + 7);
    char buf[32];
    std::snprintf(buf, sizeof buf, "SCRATCH.%03d", n);
    result = buf;
  } else {
    result = d;
  }
  len = int(result.size());
}

// ---------------------------------------------------------------------------------------
// Append positioning

int SKPEOF(Units& units, int iunit) { return units.skip_to_end(iunit); }

// ---------------------------------------------------------------------------------------
// Opening with the dialogues

void ATTOPN(AttachState& st, int iunit, std::string& fname, const AttachOptions& opt,
            bool using_default, int& istat) {
  OpenSpec spec;
  spec.access = opt.access == 'D' ? Access::Direct : Access::Sequential;
  spec.form = opt.form == 'U' ? Form::Unformatted : Form::Formatted;
  spec.recl = opt.recl;
  // A scratch unit gets no name in the open request, and the caller's fname is left unchanged at
  // the end.
  bool scratch = opt.status == 'S';

  std::string name = trim(fname);
  bool append = false;
  // A leading "+" asks for writing at the end of the file; it is removed here so that the
  // existence tests and messages use the real name.
  if (!name.empty() && name[0] == '+') {
    append = true;
    name = name.substr(1);
    if (spec.access == Access::Direct) {
      say(st, "(' ERROR ** CANNOT APPEND TO A DIRECT ACCESS FILE: ',A)", Items{name});
      abort_run();
    }
  }
  // Reads name by reference, so it must be called again whenever the user enters another one. A
  // console name counts as existing, which keeps it out of the missing-file dialogue.
  auto exists_now = [&] { return Units::is_console_name(name) || st.units.has_file(name); };
  bool exists = exists_now();
  // Both the program's setting and a terminal are needed; batch runs go through without a
  // question.
  bool asking = st.prompting && st.console.is_terminal();

  if (opt.status == 'N') {
    // A name the user gave for a new file that is already there: on a terminal the user
    // decides; without one the file is overwritten, since the user named it explicitly.
    while (asking && !append && !using_default && !Units::is_console_name(name) && exists) {
      st.console.prompt(fline("(1X,'[',A,']',' ALREADY EXISTS...DO YOU WISH TO OVERWRITE IT? ')",
                              Items{name}));
      std::string a = trim(answer(st));
      // An empty answer becomes a blank and is reported as unrecognized, so pressing Return does
      // not overwrite a file.
      char c = a.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(a[0])));
      if (c == 'Y') break;
      if (c == 'N') {
        st.console.prompt(" ENTER NEW FILE NAME: ");
        name = trim(answer(st));
        // The new name may exist as well, in which case the loop asks about that one.
        exists = exists_now();
        continue;
      }
      st.console.write_line(" UNRECOGNIZED RESPONSE");
    }
  } else if (opt.status == 'O') {
    while (!exists) {
      if (!asking) {
        say(st, "(' OPEN STATUS IS OLD BUT FILE [',A,'] DOES NOT EXIST')", Items{name});
        say(st, "(' : ERROR: NUMBER ',I5,' WHILE TRYING TO OPEN UNIT',I4)", Items{ENOENT, iunit});
        say(st, "(' CANNOT OPEN ',A,': ',A)", Items{name, Units::error_text(ENOENT)});
        // Set before the stop is thrown, so istat holds the error code while the stop passes up to
        // the caller.
        istat = ENOENT;
        abort_run();
      }
      std::vector<std::string> recs =
          fwrite("(' OPEN STATUS IS OLD BUT FILE [',A,'] DOES NOT EXIST',/,/,' ENTER ANOTHER FILE NAME: ')",
                 Items{name});
      // All records but the last are complete lines; the last is sent as a prompt, leaving the
      // cursor behind it for the answer.
      for (size_t k = 0; k + 1 < recs.size(); ++k) st.console.write_line(recs[k]);
      st.console.prompt(recs.back());
      name = trim(answer(st));
      exists = exists_now();
    }
  }

  if (scratch) {
    spec.status = Status::Scratch;
  } else {
    spec.name = name;
    // The N and O rules were settled above, so the open itself makes no demand on whether the file
    // exists.
    spec.status = Status::Unknown;
    spec.append = append;
    // A file declared old is input, and opening it for reading alone protects it from being
    // written by the run.
    spec.read_only = opt.status == 'O';
  }
  int rc = st.units.open(iunit, spec);
  if (rc != 0) {
    auto keyword = [&](int unit) {
      // Messages name the keyword the user knows; a unit that was not bound through ATTACH appears
      // as, say, UNIT 5.
      auto it = st.unit_keywords.find(unit);
      return it != st.unit_keywords.end() ? it->second : "UNIT " + std::to_string(unit);
    };
    if (rc == kIoSameFile) {
      // Nothing is opened: the other unit's file (the input deck, say) stays as it is.
      say(st, "(' ERROR ** ',A,' AND ',A,' NAME THE SAME FILE: ',A)",
          Items{keyword(iunit), keyword(st.units.clash_unit()), name});
    } else if (rc == kIoLocked) {
      say(st, "(' ERROR ** FILE IN USE BY ANOTHER RUN: ',A)", Items{name});
    } else {
      say(st, "(' : ERROR: NUMBER ',I5,' WHILE TRYING TO OPEN UNIT',I4)", Items{rc, iunit});
      say(st, "(' CANNOT OPEN ',A,': ',A)", Items{name, Units::error_text(rc)});
    }
    istat = rc;
    abort_run();
  }
  // A new file replaces what was there, even if the program writes nothing to it.
  if (opt.status == 'N' && exists && !append && !scratch && spec.access == Access::Sequential &&
      !Units::is_console_name(name))
    st.units.endfile(iunit);
  // Tells the user that a name they gave was not there before, which may point to a typing error;
  // defaults are created without this message.
  if (!scratch && !exists && !using_default)
    say(st, "(' : WARNING: FILE GENERATED -- ',A)", Items{name});
  if (append && using_default && exists)
    say(st, "(' DATA WILL BE APPENDED TO THE DEFAULT FILE: ',A)", Items{name});
  // The caller gets back the name really used, without the "+" and after replies in the dialogues.
  fname = scratch ? fname : name;
}

// ---------------------------------------------------------------------------------------
// One binding

void ATTPGM(AttachState& st, std::string_view title) {
  std::string t = rtrim(title);
  // A blank title leaves the earlier one in place.
  if (!t.empty()) st.title = t;
}

void ATTACH(AttachState& st, int iunit, std::string_view keyword, std::string_view deflt,
            std::string_view options, std::string& fname, int& istat) {
  // Must be taken before fname is cleared: the incoming length is the caller's limit, shown in the
  // MAX column of the help table.
  const int maxlen = int(fname.size());
  std::string key = upper(trim(keyword));
  std::string mapped;
  int mlen = 0;
  ATTSPC(deflt, mapped, mlen);
  fname.clear();

  int abbrev = 1;
  // The command line is parsed once, at the first binding, and its result replaces istat. On later
  // calls the value the caller passes in decides whether the pairs are searched.
  if (st.first_call) {
    st.cmd_status = ATTCMD(st);
    istat = st.cmd_status;
    if (st.cmd_status == kCmdHelp || st.cmd_status == kCmdHelpLong) {
      st.help_mode = true;
      if (!st.title.empty()) say(st, "(1X,A)", Items{st.title});
      if (st.cmd_status == kCmdHelpLong) say(st, "(1X,A)", Items{"ATTACH  VER 2.5 (20 DEC 1989)"});
      say(st, "(T5,'UNIT',T15,'KEYWORD',T32,'*ABREV',T42,'**MAX',T50,'DEFAULT')", Items{});
    }
  } else {
    // The shortest leading part of the keyword that no earlier keyword begins with.
    auto begins_earlier = [&](size_t n) {
      // An earlier keyword shorter than n does not count, as it cannot begin with all n
      // characters.
      for (const std::string& r : st.registered)
        if (r.compare(0, n, key, 0, n) == 0 && r.size() >= n) return true;
      return false;
    };
    size_t n = 1;
    while (n <= key.size() && begins_earlier(n)) ++n;
    // The whole keyword is the beginning of an earlier one, as with OUT after OUTPUT, so no length
    // tells them apart.
    if (n > key.size()) {
      abbrev = 1;
      for (const char* l : {" ** WARNING TO PROGRAMMER **",
                            " THIS VERSION OF ATTACH ALLOWS ABBREVIATION OF KEYWORDS. THERE",
                            " COULD BE A COLLISION OF KEYWORDS AND ABBREVIATION OF KEYWORDS",
                            " IN YOUR CALLS TO ATTACH.  EITHER CHANGE THE KEYWORD OR",
                            " REARRANGE THE CALLS SO THAT THE SHORTER OF THE CONFLICTING",
                            " KEYWORDS APPEAR EARLIER."})
        st.console.write_line(l);
    } else {
      abbrev = int(n);
    }
  }
  // Added after the search above, since the keyword would otherwise collide with itself.
  st.registered.push_back(key);
  // Recorded before ATTOPN runs, whose error messages look up this unit too.
  st.unit_keywords[iunit] = key;
  AttachOptions opt;
  ATTOPT(st, options, opt);

  // In help mode a binding prints its table row and opens nothing; the run ends in ATTEND, once
  // all rows are out.
  if (st.help_mode) {
    char unit[8];
    std::snprintf(unit, sizeof unit, "%3d", iunit);
    say(st, "(T6,A,T15,A,T32,A,T42,I3,T50,A)",
        Items{opt.nop ? std::string("NOP") : std::string(unit), key, key.substr(0, size_t(abbrev)),
              maxlen, mapped});
  } else {
    bool using_default = true;
    int found = 0;
    if (istat > kCmdEmpty) {
      found = ATTKEY(st, key, abbrev);
      // Pairs were given but none for this keyword, so the default applies and istat reports no
      // substitution.
      if (found == 0) istat = 0;
    }
    if (found == 0) {
      bool ask = st.prompting && (opt.prompt == 'Y' || istat == kAskUser);
      if (ask && st.console.is_terminal()) {
        st.console.prompt(fline(opt.nop ? "(' ENTER THE CHARACTER STRING FOR ',A,' [',A,'] ')"
                                        : "(' ENTER THE FILENAME FOR ',A,' [',A,'] ')",
                                Items{key, mapped}));
        std::string a = trim(answer(st));
        // The answer joins the command-line table, claimed at once by this binding.
        st.pairs.push_back(AttachPair{key, a, true});
        // An empty answer, or one whose first word is the default name, keeps the default.
        // Otherwise found points at the pair just added, which is the last.
        if (!a.empty() && upto_blank(a) != mapped) found = int(st.pairs.size());
      }
      if (found == 0) {
        fname = mapped;
        if (istat == kAskUser) istat = 0;
      }
    }
    if (found != 0) {
      // found counts from 1. The reference stays valid because no pair is added after this point.
      AttachPair& p = st.pairs[size_t(found - 1)];
      fname = p.value;
      // Keeps the pair away from later bindings and from the list of unrecognized keywords in
      // ATTEND.
      p.claimed = true;
      // The value -1 tells the caller that the user supplied the name or string.
      istat = -1;
      using_default = false;
    }
    // A NOP binding just delivers the string in fname and leaves the unit alone.
    if (!opt.nop) ATTOPN(st, iunit, fname, opt, using_default, istat);
  }

  if (st.first_call) {
    st.first_result = istat;
    st.first_call = false;
  }
  // When the first call ended at kCmdEmpty or below, later calls that would return 0 repeat its
  // result.
  if (st.first_result <= kCmdEmpty && istat == 0) istat = st.first_result;
}

// ---------------------------------------------------------------------------------------
// End of binding

void ATTEND(AttachState& st) {
  // Call this after the last ATTACH: it ends a help run and treats pairs nobody claimed as
  // mistakes. Clearing the list lets a new round of bindings choose abbreviations afresh.
  st.registered.clear();
  if (st.help_mode) {
    say(st,
        "(/,T5,'* ABREV - SHORTEST ABBREVIATION ALLOWED FOR KEYWORD',/,T5,'** MAX - MAXIMUM # OF CHARACTERS FOR FILENAME (OR STRING)')",
        Items{});
    // Exit code 0, because showing the help is a normal end.
    throw ProgramStop{0, ""};
  }
  bool any = false;
  for (const AttachPair& p : st.pairs) {
    if (p.claimed) continue;
    // An "=" with no word before it is reported with its value, so it is not lost silently.
    say(st, "(' UNRECOGNIZED KEYWORD - ',A)", Items{p.keyword.empty() ? "=" + p.value : p.keyword});
    any = true;
  }
  // The stop waits until the loop is done, so the user sees all unknown keywords in one run.
  if (any) throw ProgramStop{1, "Program aborted"};
}

}  // namespace kor
