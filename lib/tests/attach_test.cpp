// Unit binding by keyword: command-line parsing, keyword lookup with abbreviations, the "?"
// table, and the dialogues through a scripted console.
#include "lib/attach.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/tests/files.h"

namespace fs = std::filesystem;
using namespace kor;
using Lines = std::vector<std::string>;

namespace {

using kor_test::slurp;
using kor_test::spit;

// A private directory that is the working directory while the test runs.
class InTempDir {
 public:
  // The tests use bare file names such as OLD.LST, so they rely on this change of directory. The
  // working directory belongs to the whole process, so two of these objects must not be alive in
  // parallel threads. Declare it before Units, as the tests do, so that Units is destroyed first,
  // while the directory still exists.
  InTempDir() : old_(fs::current_path()) { fs::current_path(dir_.path()); }
  ~InTempDir() { fs::current_path(old_); }  // before the directory goes
  const std::string& path() const { return dir_.path(); }

 private:
  fs::path old_;
  kor_test::TempDir dir_;
};

// One row per ATTACH call. The order of the rows matters: the shortest abbreviation a keyword
// accepts depends on the keywords bound before it. TAPE7 comes first and answers to T, TAPE10 then
// needs TAPE1, and TAPE16 needs all six letters.
struct Binding {
  int unit;
  const char* keyword;
  const char* deflt;
};

// The profile program's bindings in its order.
const Binding kProfile[] = {
    {5, "INPUT", "STDIN"},     {6, "OUTPUT", "STDOUT"},   {7, "TAPE7", "TAPE7"},
    {10, "TAPE10", "TAPE10"},  {16, "TAPE16", "TAPE16"},  {90, "TAPE90", "SCRATCH0"},
    {91, "TAPE91", "SCRATCH1"}, {92, "TAPE92", "SCRATCH2"}, {93, "TAPE93", "SCRATCH3"},
    {94, "TAPE94", "SCRATCH4"}, {95, "TAPE95", "TAPE95"},  {96, "TAPE96", "TAPE96"},
    {71, "VLTFILE", "TAPE71", },
};

// Binds the profile program's keywords as name-only bindings (nothing is opened) and returns
// keyword -> name.
std::map<std::string, std::string> bind_names(AttachState& st) {
  std::map<std::string, std::string> names;
  int istat = 0;
  for (const Binding& b : kProfile) {
    // ATTACH replaces the text and its length, so a fresh 30-character field is made for each
    // binding.
    std::string fname(30, ' ');
    ATTACH(st, b.unit, b.keyword, b.deflt, "NOP", fname, istat);
    names[b.keyword] = fname;
  }
  return names;
}

// Runs ATTEND and returns the status of the stop it made (-1 when it returned).
int attend_status(AttachState& st) {
  // ATTEND reports through an exception. Its stops carry 0 after a help table and 1 after
  // unclaimed keywords, so -1 is free to mean that it simply returned.
  try {
    ATTEND(st);
  } catch (const ProgramStop& s) {
    return s.status;
  }
  return -1;
}

}  // namespace

TEST(AttachCommandLine, StatusAndPairs) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // Expected result of parsing one command tail. Keywords come back in upper case while values
  // keep their case; blanks around "=" are dropped, and a blank or a comma ends an unquoted value.
  // An unclosed quote runs to the end of the text. A leading "?" turns the whole tail into a help
  // request, so "?INPUT=A" yields no pair.
  struct Case {
    const char* tail;
    int status;
    P pairs;
  } cases[] = {
      {"", kCmdEmpty, {}},
      {"   ", kCmdEmpty, {}},
      {"?", kCmdHelp, {}},
      {" ?? ", kCmdHelpLong, {}},
      {"???", kCmdHelp, {}},
      {"?INPUT=A", kCmdHelp, {}},
      {"DECK.DAT", kCmdNoPairs, {}},
      {"INPUT=A.DAT OUTPUT = B.LST", kCmdPairs, {{"INPUT", "A.DAT"}, {"OUTPUT", "B.LST"}}},
      {"input=a.dat,output=Sub/B.lst", kCmdPairs, {{"INPUT", "a.dat"}, {"OUTPUT", "Sub/B.lst"}}},
      {"JUNK I=X  T=Y", kCmdPairs, {{"I", "X"}, {"T", "Y"}}},  // a word without "=" is ignored
      {"I='my deck.dat' O=\"a=b\" V=Z", kCmdPairs, {{"I", "my deck.dat"}, {"O", "a=b"}, {"V", "Z"}}},
      {"I='open", kCmdPairs, {{"I", "open"}}},
      {"I=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.DAT", kCmdPairs,
       {{"I", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.DAT"}}},  // longer than 30: kept whole
  };
  for (const Case& c : cases) {
    Units u;
    ScriptConsole con;
    AttachState st(u, con, c.tail);
    EXPECT_EQ(ATTCMD(st), c.status) << c.tail;
    // The pairs are compared for every case, including help and empty tails, where the list must
    // stay empty.
    P got;
    for (const AttachPair& p : st.pairs) got.emplace_back(p.keyword, p.value);
    EXPECT_EQ(got, c.pairs) << c.tail;
  }
}

TEST(AttachCommandLine, TooManySubstitutionsStops) {
  std::string tail;
  // Builds K0=V to K15=V, sixteen pairs, one more than ATTCMD accepts.
  for (int i = 0; i < 16; ++i) tail += "K" + std::to_string(i) + "=V ";
  Units u;
  ScriptConsole con;
  AttachState st(u, con, tail);
  try {
    ATTCMD(st);
    FAIL() << "no stop";
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.message, "TO MANY FILE SUBSTITUTIONS ON COMMAND LINE");
  }
  // Cutting the text at K15 leaves K0 to K14. Together with the stop above this pins the limit
  // from both sides.
  AttachState ok(u, con, tail.substr(0, tail.rfind("K15")));  // 15 pairs are fine
  EXPECT_EQ(ATTCMD(ok), kCmdPairs);
  EXPECT_EQ(ok.pairs.size(), 15u);
}

TEST(AttachCommandLine, CommandTailJoinsArguments) {
  const char* argv[] = {"korw", "INPUT=my deck.dat", "OUTPUT=b.lst", "X"};
  // The program name in the first argument is left out. A value containing blanks gets quotes
  // after its "=", since the arguments are joined by blanks and ATTCMD would otherwise end the
  // value at "my".
  std::string tail = command_tail(4, const_cast<char**>(argv));
  EXPECT_EQ(tail, "INPUT=\"my deck.dat\" OUTPUT=b.lst X");
  std::string t;
  int len = 0;
  GETCMD(tail, t, len);
  EXPECT_EQ(t, tail);
  EXPECT_EQ(len, int(tail.size()));
  Units u;
  ScriptConsole con;
  AttachState st(u, con, tail);
  ATTCMD(st);
  // The trailing X has no "=", so four arguments give two pairs.
  ASSERT_EQ(st.pairs.size(), 2u);
  EXPECT_EQ(st.pairs[0].value, "my deck.dat");
}

TEST(AttachKeywords, AbbreviationsAndDuplicates) {
  // Three rules of precedence show in the cases: an exact keyword beats an abbreviation wherever
  // it stands, the first of two exact pairs wins, and the last of two abbreviations wins. The pair
  // that loses stays unclaimed and is reported at the end.
  struct Case {
    const char* tail;
    std::map<std::string, std::string> want;  // keywords whose name is not the default
    Lines unclaimed;
  } cases[] = {
      {"INPUT=A.DAT OUTPUT = B.LST", {{"INPUT", "A.DAT"}, {"OUTPUT", "B.LST"}}, {}},
      {"I=A.DAT", {{"INPUT", "A.DAT"}}, {}},
      {"TAPE1=X", {{"TAPE10", "X"}}, {}},
      {"TAPE=X", {{"TAPE7", "X"}}, {}},
      {"T=X TAPE9=Y TAPE93=Z", {{"TAPE7", "X"}, {"TAPE90", "Y"}, {"TAPE93", "Z"}}, {}},
      {"tape16=lower", {{"TAPE16", "lower"}}, {}},
      {"V=vault.dss", {{"VLTFILE", "vault.dss"}}, {}},
      {"INPUT=A INPUT=B", {{"INPUT", "A"}}, {" UNRECOGNIZED KEYWORD - INPUT"}},
      {"INP=A INPUT=B", {{"INPUT", "B"}}, {" UNRECOGNIZED KEYWORD - INP"}},
      {"IN=A INP=B", {{"INPUT", "B"}}, {" UNRECOGNIZED KEYWORD - IN"}},
      // Both are leading parts for TAPE90, the last wins; TAPE91 needs six letters.
      {"TAPE9=A TAPE9=B", {{"TAPE90", "B"}}, {" UNRECOGNIZED KEYWORD - TAPE9"}},
      {"=LOST INPUTS=A XYZ=1", {}, {" UNRECOGNIZED KEYWORD - =LOST", " UNRECOGNIZED KEYWORD - INPUTS",
                                    " UNRECOGNIZED KEYWORD - XYZ"}},
  };
  for (const Case& c : cases) {
    Units u;
    ScriptConsole con;
    AttachState st(u, con, c.tail);
    // The test does not call ATTCMD itself; binding is enough to have the tail parsed. In "T=X
    // TAPE9=Y TAPE93=Z", TAPE7 claims T, TAPE90 claims TAPE9, and TAPE93 finds its exact name,
    // while TAPE91 and TAPE92 keep their defaults.
    auto names = bind_names(st);
    for (const Binding& b : kProfile) {
      std::string want;
      auto it = c.want.find(b.keyword);
      if (it != c.want.end()) {
        want = it->second;
      } else {
        int len;
        // A keyword without a pair gets its default after the special names are translated, so
        // INPUT is expected as CON and TAPE90 as SCRATCH.000.
        ATTSPC(b.deflt, want, len);
      }
      EXPECT_EQ(names[b.keyword], want) << c.tail << " / " << b.keyword;
    }
    // This must follow all the bindings, because a pair counts as unrecognized only once every
    // keyword has had its chance to claim it.
    int stop = attend_status(st);
    EXPECT_EQ(stop, c.unclaimed.empty() ? -1 : 1) << c.tail;
    EXPECT_EQ(con.output, c.unclaimed) << c.tail;
  }
}

TEST(AttachKeywords, LookupRulesDirectly) {
  Units u;
  ScriptConsole con;
  AttachState st(u, con, "TAPE=A TAPE1=B TAPE10=C");
  // ATTKEY returns the 1-based place of the matching pair, or 0. Its last argument is the fewest
  // letters an abbreviation may have. ATTCMD has to run first to fill the pairs.
  ATTCMD(st);
  EXPECT_EQ(ATTKEY(st, "TAPE10", 5), 3);  // the exact match wins over the earlier TAPE1
  EXPECT_EQ(ATTKEY(st, "TAPE16", 5), 2);  // TAPE is shorter than the abbreviation
  // With six letters required, TAPE1 is too short, and TAPE10 is not a leading part of TAPE16.
  EXPECT_EQ(ATTKEY(st, "TAPE16", 6), 0);
  EXPECT_EQ(ATTKEY(st, "TAPE7", 1), 1);
  // A claimed pair is passed over. TAPE was the one candidate for TAPE7, since TAPE1 and TAPE10 do
  // not begin that keyword.
  st.pairs[0].claimed = true;
  EXPECT_EQ(ATTKEY(st, "TAPE7", 1), 0);
}

TEST(AttachKeywords, SpecialDefaults) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"STDIN", "CON"},       {"STDOUT", "CON"},       {"SCRATCH0", "SCRATCH.000"},
               {"SCRATCH3", "SCRATCH.003"}, {"SCRATCH12", "SCRATCH.012"}, {"SCRATCH", "SCRATCH"},
               {"TAPE71", "TAPE71"},    {"STDINX", "STDINX"}};
  // The number after SCRATCH becomes a three-digit extension, so 3 gives .003 and 12 gives .012.
  // Without a number the name stays as it is, and STDINX shows that STDIN has to match in full.
  for (const Case& c : cases) {
    std::string r;
    int len = 0;
    ATTSPC(c.in, r, len);
    EXPECT_EQ(r, c.out);
    EXPECT_EQ(len, int(r.size()));
  }
}

TEST(AttachOptions, ParsingAndWarnings) {
  // Expected options for one option string. A bad F or P letter falls back to the default, but a
  // bad A letter is kept in the result after its warning, so code that reads access must cope with
  // it. In "A=D / 128 / 9" the first number is the record length and the second is ignored.
  struct Case {
    const char* options;
    AttachOptions want;
    Lines warnings;
  } cases[] = {
      {"", {}, {}},
      {"   ", {}, {}},
      {"NOP", {.nop = true}, {}},
      {"  NOP,S=N", {.nop = true}, {}},
      {"S=N,F=U", {.status = 'N', .form = 'U'}, {}},
      {"S = O P = Y", {.status = 'O', .prompt = 'Y'}, {}},
      {"A=D/80,F=U", {.access = 'D', .recl = 80, .form = 'U'}, {}},
      {"A=D / 128 / 9", {.access = 'D', .recl = 128}, {}},
      {"A=D", {.access = 'D'}, {}},
      {"A=X", {.access = 'X'}, {" UNRECOGNIZED ARGUMENT: [A=X] IN CALL TO ATTACH. DEFAULT USED.)"}},
      {"F=Q P=Z", {}, {" UNRECOGNIZED ARGUMENT: [F=Q] IN CALL TO ATTACH. DEFAULT USED.)",
                       " UNRECOGNIZED ARGUMENT: [P=Z] IN CALL TO ATTACH. DEFAULT USED.)"}},
      {"S=S Q=Q", {.status = 'S'}, {}},  // unknown keys are ignored
  };
  for (const Case& c : cases) {
    Units u;
    ScriptConsole con;
    AttachState st(u, con, "");
    AttachOptions o;
    // Stands for a value left by an earlier call. The cases without S= expect the default status,
    // so ATTOPT has to reset the field and not merely fill in what it finds.
    o.status = '?';
    ATTOPT(st, c.options, o);
    EXPECT_EQ(o.status, c.want.status) << c.options;
    EXPECT_EQ(o.access, c.want.access) << c.options;
    EXPECT_EQ(o.recl, c.want.recl) << c.options;
    EXPECT_EQ(o.form, c.want.form) << c.options;
    EXPECT_EQ(o.prompt, c.want.prompt) << c.options;
    EXPECT_EQ(o.nop, c.want.nop) << c.options;
    EXPECT_EQ(con.output, c.warnings) << c.options;
  }
}

TEST(AttachKeywords, CollisionWarnsTheProgrammer) {
  Units u;
  ScriptConsole con;
  AttachState st(u, con, "TAPE1=X");
  std::string f;
  int istat = 0;
  // TAPE10 is bound first, with no earlier keyword to clash with, so it accepts TAPE1 as an
  // abbreviation and claims the pair.
  ATTACH(st, 10, "TAPE10", "A", "NOP", f, istat);
  // The exact owner of TAPE1 now comes too late and falls back to its default B. The six lines of
  // warning tell the programmer that the order of the two calls caused this.
  ATTACH(st, 1, "TAPE1", "B", "NOP", f, istat);
  ASSERT_EQ(con.output.size(), 6u);
  EXPECT_EQ(con.output[0], " ** WARNING TO PROGRAMMER **");
  EXPECT_EQ(con.output[5], " KEYWORDS APPEAR EARLIER.");
  EXPECT_EQ(f, "B");  // TAPE10 took the pair
}

TEST(AttachHelp, TableListsBindingsAndStops) {
  for (const char* tail : {"?", "??"}) {
    InTempDir d;
    Units u;
    ScriptConsole con;
    AttachState st(u, con, tail);
    ATTPGM(st, "KORW TEST");
    int istat = 0;
    for (const Binding& b : kProfile) {
      // The length of the field on entry is what the table prints under MAX, hence 64 for VLTFILE
      // and 30 for the rest.
      std::string fname(b.unit == 71 ? 64 : 30, ' ');
      // Most of these bindings would open a file in a normal run, which is what gives the later
      // check for an empty directory its force. NOP makes the table print NOP in place of the unit
      // number.
      ATTACH(st, b.unit, b.keyword, b.deflt, b.unit == 71 ? "NOP" : b.unit >= 90 && b.unit <= 94 ? "S=S" : "",
             fname, istat);
      // A program can recognize help mode by a status at or below kCmdHelp, whichever of the two
      // forms was typed.
      EXPECT_LE(istat, kCmdHelp);
    }
    // The table is printed by ATTEND, after all the bindings are known, and the stop counts as a
    // normal end.
    EXPECT_EQ(attend_status(st), 0);
    EXPECT_TRUE(fs::is_empty(d.path())) << "nothing may be opened";
    Lines want = {" KORW TEST"};
    if (std::string(tail) == "??") want.push_back(" ATTACH  VER 2.5 (20 DEC 1989)");
    Lines rest = {
        "    UNIT      KEYWORD          *ABREV    **MAX   DEFAULT",
        "       5      INPUT            I          30     CON",
        "       6      OUTPUT           O          30     CON",
        "       7      TAPE7            T          30     TAPE7",
        "      10      TAPE10           TAPE1      30     TAPE10",
        "      16      TAPE16           TAPE16     30     TAPE16",
        "      90      TAPE90           TAPE9      30     SCRATCH.000",
        "      91      TAPE91           TAPE91     30     SCRATCH.001",
        "      92      TAPE92           TAPE92     30     SCRATCH.002",
        "      93      TAPE93           TAPE93     30     SCRATCH.003",
        "      94      TAPE94           TAPE94     30     SCRATCH.004",
        "      95      TAPE95           TAPE95     30     TAPE95",
        "      96      TAPE96           TAPE96     30     TAPE96",
        "     NOP      VLTFILE          V          64     TAPE71",
        "",
        "    * ABREV - SHORTEST ABBREVIATION ALLOWED FOR KEYWORD",
        "    ** MAX - MAXIMUM # OF CHARACTERS FOR FILENAME (OR STRING)",
    };
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(con.output, want);
  }
}

// ---------------------------------------------------------------------------------------
// Opening and the dialogues

TEST(AttachOpen, CommandLineNamesAndDefaults) {
  InTempDir d;
  // The carriage returns and the closing 0x1A byte are part of the test: the record read back
  // below must be T1 TITLE alone.
  spit("DECK.DAT", "T1 TITLE\r\nER\r\n\x1a");
  Units u;
  ScriptConsole con;
  AttachState st(u, con, "IN=DECK.DAT O=run.lst");
  std::string f(30, ' ');
  int istat = 0;
  ATTACH(st, 5, "INPUT", "STDIN", "S=O", f, istat);
  // ATTACH returns -1 when the name came from the user, and 0 when the default was used although
  // the command line held pairs.
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(f, "DECK.DAT");
  ATTACH(st, 6, "OUTPUT", "STDOUT", "", f, istat);
  EXPECT_EQ(istat, -1);
  ATTACH(st, 90, "TAPE90", "SCRATCH0", "S=S", f, istat);
  EXPECT_EQ(istat, 0);
  EXPECT_EQ(f, "SCRATCH.000");
  ATTACH(st, 95, "TAPE95", "TAPE95", "F=U", f, istat);
  EXPECT_EQ(istat, 0);
  ATTACH(st, 71, "TAPE71", "TAPE71", "A=D/80", f, istat);
  EXPECT_EQ(attend_status(st), -1);
  // The warning concerns a file created under a name from the command line. DECK.DAT already
  // existed, and the files created under default names are not announced.
  EXPECT_EQ(con.output, Lines{" : WARNING: FILE GENERATED -- run.lst"});

  std::string r;
  EXPECT_EQ(u.read_record(5, r), 0);
  EXPECT_EQ(r, "T1 TITLE");
  EXPECT_EQ(u.write_record(6, "LISTING"), 0);
  EXPECT_EQ(u.write_record(90, "SCRATCH"), 0);
  EXPECT_EQ(u.write_values(95, std::vector<int32_t>{1}, {}), 0);
  EXPECT_EQ(u.access_of(71), Access::Direct);
  EXPECT_EQ(u.name_of(6), "run.lst");
  EXPECT_TRUE(fs::exists("TAPE95"));
  EXPECT_FALSE(fs::exists("SCRATCH.000"));  // scratch units have no name
  // Closes the units so that the listing is complete on disk before it is read back.
  u.close_all();
  EXPECT_EQ(slurp("run.lst"), "LISTING\n");
}

TEST(AttachOpen, EmptyCommandLineStatusIsPassedOn) {
  InTempDir d;
  Units u;
  ScriptConsole con;
  AttachState st(u, con, "");
  std::string f;
  int istat = 0;
  // With nothing on the command line, a default name returns kCmdEmpty instead of 0. The second
  // call checks that the status is repeated for later bindings and not just the first.
  ATTACH(st, 7, "TAPE7", "TAPE7", "", f, istat);
  EXPECT_EQ(istat, kCmdEmpty);
  ATTACH(st, 10, "TAPE10", "TAPE10", "", f, istat);
  EXPECT_EQ(istat, kCmdEmpty);
  EXPECT_EQ(attend_status(st), -1);
}

TEST(AttachDialogue, PromptForName) {
  // An empty answer and an answer that spells out the default both count as the default, so istat
  // keeps kCmdEmpty; a different name gives -1. Blanks around an answer are dropped.
  struct Case {
    std::vector<std::string> answers;
    bool terminal;
    std::string want_name;
    int want_istat;
    Lines want_output;
  } cases[] = {
      {{""}, true, "DECK.DAT", kCmdEmpty, {" ENTER THE FILENAME FOR INPUT [DECK.DAT] "}},
      {{"  DECK.DAT "}, true, "DECK.DAT", kCmdEmpty, {" ENTER THE FILENAME FOR INPUT [DECK.DAT] "}},
      {{"other.dat"}, true, "other.dat", -1, {" ENTER THE FILENAME FOR INPUT [DECK.DAT] "}},
      // Standard input is no terminal: no prompt, the default; the first deck line stays unread.
      {{"T1 FIRST CARD"}, false, "DECK.DAT", kCmdEmpty, {}},
  };
  for (const Case& c : cases) {
    InTempDir d;
    spit("DECK.DAT", "X\n");
    spit("other.dat", "Y\n");
    Units u;
    ScriptConsole con(c.answers, c.terminal);
    AttachState st(u, con, "");
    std::string f;
    int istat = 0;
    ATTACH(st, 5, "INPUT", "DECK.DAT", "S=O,P=Y", f, istat);
    EXPECT_EQ(f, c.want_name);
    EXPECT_EQ(istat, c.want_istat);
    EXPECT_EQ(con.output, c.want_output);
    EXPECT_EQ(attend_status(st), -1) << "a prompted answer is never an unclaimed keyword";
    // With a terminal the one scripted answer must be used up. Without one it must still be there,
    // because it is data for the program.
    EXPECT_EQ(con.input.size(), c.terminal ? 0u : 1u);
  }
}

TEST(AttachDialogue, AskOnRequestAndNameOnly) {
  InTempDir d;
  Units u;
  ScriptConsole con({"A STRING"});
  AttachState st(u, con, "X=1");
  std::string f;
  int istat = 0;
  ATTACH(st, 1, "X", "ONE", "NOP", f, istat);
  EXPECT_EQ(f, "1");
  // istat is read on entry as well as set on return: kAskUser forces the question without P=Y in
  // the options. NOP changes the wording to a character string, and the answer is stored without
  // opening the unit.
  istat = kAskUser;
  ATTACH(st, 71, "VLTFILE", "TAPE71", "NOP", f, istat);
  EXPECT_EQ(f, "A STRING");
  EXPECT_EQ(istat, -1);
  EXPECT_EQ(con.output, Lines{" ENTER THE CHARACTER STRING FOR VLTFILE [TAPE71] "});
  EXPECT_FALSE(u.is_open(71));
}

TEST(AttachDialogue, EndOfInputDuringAQuestionAborts) {
  struct Case {
    const char* tail;
    const char* options;
    const char* existing;
  } cases[] = {
      {"", "P=Y", nullptr},                          // file-name prompt
      {"OUTPUT=OLD.LST", "S=N", "OLD.LST"},          // overwrite question
      {"INPUT=MISSING.DAT", "S=O", nullptr},         // old file missing
  };
  for (const Case& c : cases) {
    InTempDir d;
    if (c.existing) spit(c.existing, "KEEP\n");
    Units u;
    // A terminal with no answers left, so the first question meets the end of input.
    ScriptConsole con({}, true);
    AttachState st(u, con, c.tail);
    std::string f;
    int istat = 0;
    try {
      // The first letter of the tail selects the keyword. For the empty tail that letter is the
      // terminating zero, which selects INPUT.
      ATTACH(st, 5, c.tail[0] == 'O' ? "OUTPUT" : "INPUT", "DEF.DAT", c.options, f, istat);
      FAIL() << "no stop for " << c.options;
    } catch (const ProgramStop& s) {
      EXPECT_EQ(s.status, 1);
      EXPECT_EQ(s.message, "Program aborted");
    }
    EXPECT_FALSE(u.is_open(5));
    if (c.existing) {
      // The old file must survive an unanswered question, so nothing may truncate it before the
      // user has agreed.
      EXPECT_EQ(slurp(c.existing), "KEEP\n");
    }
  }
}

// The question is asked because the name came from the command line and the status is N. Case does
// not matter in the answer, an unknown reply repeats the question, and "n" leads to a new name
// while the old file stays untouched.
TEST(AttachDialogue, OverwriteQuestion) {
  const std::string q = " [OLD.LST] ALREADY EXISTS...DO YOU WISH TO OVERWRITE IT? ";
  struct Case {
    std::vector<std::string> answers;
    bool terminal;
    std::string want_name;
    Lines want_output;
    std::string old_after;
  } cases[] = {
      {{"yes"}, true, "OLD.LST", {q}, ""},
      {{"maybe", "n", "NEW.LST"}, true, "NEW.LST",
       {q, " UNRECOGNIZED RESPONSE", q, " ENTER NEW FILE NAME: ", " : WARNING: FILE GENERATED -- NEW.LST"},
       "KEEP\n"},
      // Without a terminal nobody can answer: the file the user named is overwritten.
      {{}, false, "OLD.LST", {}, ""},
  };
  for (const Case& c : cases) {
    InTempDir d;
    spit("OLD.LST", "KEEP\n");
    Units u;
    ScriptConsole con(c.answers, c.terminal);
    AttachState st(u, con, "OUTPUT=OLD.LST");
    std::string f;
    int istat = 0;
    ATTACH(st, 6, "OUTPUT", "STDOUT", "S=N", f, istat);
    EXPECT_EQ(f, c.want_name);
    EXPECT_EQ(istat, -1);
    EXPECT_EQ(con.output, c.want_output);
    EXPECT_TRUE(u.is_open(6));
    u.close_all();
    // Nothing is written to the unit, so an empty file here shows that opening it discarded the
    // old text.
    EXPECT_EQ(slurp("OLD.LST"), c.old_after);
  }
}

TEST(AttachDialogue, NewStatusOnTheDefaultAsksNothing) {
  InTempDir d;
  spit("TAPE7", "OLD\n");
  Units u;
  ScriptConsole con({}, true);
  AttachState st(u, con, "");
  std::string f;
  int istat = 0;
  // TAPE7 exists and the status is N, as in the overwrite test, but the name is the default and
  // not one the user typed, so no question appears.
  ATTACH(st, 7, "TAPE7", "TAPE7", "S=N", f, istat);
  EXPECT_TRUE(con.output.empty());
  EXPECT_TRUE(u.is_open(7));
}

TEST(AttachDialogue, OldFileMissing) {
  {
    InTempDir d;
    spit("REAL.DAT", "R\n");
    Units u;
    // The first answer names a missing file too, which shows that the check is repeated for each
    // new name until one exists.
    ScriptConsole con({"NOPE.DAT", "REAL.DAT"}, true);
    AttachState st(u, con, "INPUT=MISSING.DAT");
    std::string f;
    int istat = 0;
    ATTACH(st, 5, "INPUT", "STDIN", "S=O", f, istat);
    EXPECT_EQ(f, "REAL.DAT");
    EXPECT_EQ(con.output, (Lines{" OPEN STATUS IS OLD BUT FILE [MISSING.DAT] DOES NOT EXIST", "",
                                 " ENTER ANOTHER FILE NAME: ",
                                 " OPEN STATUS IS OLD BUT FILE [NOPE.DAT] DOES NOT EXIST", "",
                                 " ENTER ANOTHER FILE NAME: "}));
    std::string r;
    EXPECT_EQ(u.read_record(5, r), 0);
    EXPECT_EQ(r, "R");
    EXPECT_FALSE(fs::exists("MISSING.DAT"));
  }
  {
    // Without a terminal: the open error, and the run stops.
    InTempDir d;
    Units u;
    // REAL.DAT is on offer as an answer but must not be used: without a terminal that line is
    // input data, so ATTACH goes on to the open error.
    ScriptConsole con({"REAL.DAT"}, false);
    AttachState st(u, con, "INPUT=MISSING.DAT");
    std::string f;
    int istat = 0;
    EXPECT_THROW(ATTACH(st, 5, "INPUT", "STDIN", "S=O", f, istat), ProgramStop);
    EXPECT_EQ(con.output, (Lines{" OPEN STATUS IS OLD BUT FILE [MISSING.DAT] DOES NOT EXIST",
                                 " : ERROR: NUMBER     2 WHILE TRYING TO OPEN UNIT   5",
                                 " CANNOT OPEN MISSING.DAT: No such file or directory"}));
    EXPECT_FALSE(u.is_open(5));
    // A failed open with status O must not leave an empty file behind.
    EXPECT_FALSE(fs::exists("MISSING.DAT"));
  }
}

TEST(AttachOpen, FailureStopsTheRun) {
  InTempDir d;
  Units u;
  ScriptConsole con;
  // Missing directories are not created, so the open fails with system error 2.
  AttachState st(u, con, "OUTPUT=no/such/dir/x.lst");
  std::string f;
  int istat = 0;
  try {
    ATTACH(st, 6, "OUTPUT", "STDOUT", "", f, istat);
    FAIL();
  } catch (const ProgramStop& s) {
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.message, "Program aborted");
  }
  EXPECT_EQ(con.output, (Lines{" : ERROR: NUMBER     2 WHILE TRYING TO OPEN UNIT   6",
                               " CANNOT OPEN no/such/dir/x.lst: No such file or directory"}));
  // The error number is stored in istat before the exception is thrown, so a caller that catches
  // the stop can still read it.
  EXPECT_EQ(istat, 2);
  EXPECT_FALSE(u.is_open(6));
}

TEST(AttachOpen, Append) {
  InTempDir d;
  // The 0x1A byte at the end must be removed before appending; the expected text has THREE
  // directly after TWO.
  spit("LOG.TXT", "ONE\nTWO\n\x1a");
  // The last line has no newline. Appending has to complete it first, or D1 and D2 would run
  // together in one record.
  spit("DEF.LOG", "D1");
  {
    Units u;
    ScriptConsole con;
    // The plus sign asks for appending and is not part of the name that ATTACH returns.
    AttachState st(u, con, "LOG=+LOG.TXT");
    std::string f;
    int istat = 0;
    ATTACH(st, 1, "LOG", "X", "", f, istat);
    EXPECT_EQ(f, "LOG.TXT");
    ATTACH(st, 2, "DEFLOG", "+DEF.LOG", "", f, istat);
    // Appending to a default file is announced, while the user's own request for LOG.TXT brings no
    // message.
    EXPECT_EQ(con.output, Lines{" DATA WILL BE APPENDED TO THE DEFAULT FILE: DEF.LOG"});
    u.write_record(1, "THREE");
    u.write_record(2, "D2");
  }
  // There is no call to close_all in the block above; the records reach the disk because Units
  // goes out of scope there.
  EXPECT_EQ(slurp("LOG.TXT"), "ONE\nTWO\nTHREE\n");
  EXPECT_EQ(slurp("DEF.LOG"), "D1\nD2\n");
  {
    Units u;
    ScriptConsole con;
    AttachState st(u, con, "D=+LOG.TXT");
    std::string f;
    int istat = 0;
    // Appending needs a sequential file, so the plus sign together with A=D stops the run.
    EXPECT_THROW(ATTACH(st, 1, "D", "X", "A=D/80", f, istat), ProgramStop);
    EXPECT_EQ(con.output, Lines{" ERROR ** CANNOT APPEND TO A DIRECT ACCESS FILE: LOG.TXT"});
  }
}

TEST(AttachOpen, BadAccessLetterOpensSequential) {
  InTempDir d;
  Units u;
  ScriptConsole con;
  AttachState st(u, con, "");
  std::string f;
  int istat = 0;
  ATTACH(st, 3, "TAPE3", "TAPE3", "A=X", f, istat);
  EXPECT_EQ(con.output, Lines{" UNRECOGNIZED ARGUMENT: [A=X] IN CALL TO ATTACH. DEFAULT USED.)"});
  // The unknown letter brings a warning but no stop, and the unit is opened for sequential access
  // and takes records as usual.
  EXPECT_EQ(u.access_of(3), Access::Sequential);
  EXPECT_EQ(u.write_record(3, "OK"), 0);
}
