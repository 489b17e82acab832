// The message catalogue: every message rendered with sample values against the texts as
// the checker must print them, and the three line forms.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "checker/messages.h"

namespace vetta {
namespace {

struct Case {
  const char* key;
  // The values go into the number fields of the text in order, and their types follow the field:
  // floats for STRT, integers for IHLEQ and ICOPY.
  kor::Items values;
  std::vector<std::string> want;  // J lines
};

// Texts are compared character by character, spelling and spacing included, so a change of wording
// in the catalogue needs the same change here. Numbers fill a fixed width: 7 prints as four blanks
// and a 7, while -2 prints as three blanks and -2, the sign taking one column of the padding.
TEST(MessageCatalogue, TextsOfTheOrderMachine) {
  const Case cases[] = {
      {"ORD.UNRECOGNIZED", {}, {" - ERROR - UNRECOGNIZED RECORD"}},
      {"ORD.UNEXPECTED_EOF", {}, {" - ERROR - UNEXPECTED END-OF-FILE"}},
      {"ORD.EOF_EXPECTED", {}, {" - ERROR - END-OF-FILE EXPECTED"}},
      {"ORD.READ_FORMAT", {}, {" - ERROR - READ FORMAT ERROR"}},
      {"ED.ONLY_ONE", {},
       {" - ERROR - ED RECORD - ONLY ONE MAY BE USED PER FILE - MUST BE FIRST RECORD IN FILE"}},
      {"SF.ONLY_ONE", {}, {" - ERROR - ONLY ONE SF RECORD ALLOWED PER JOB"}},
      {"SF.MAX_SETS", {}, {" - ERROR - NOT MORE THAN 100 SPLIT FLOW SETS MAY BE ENTERED"}},
      {"SF.EE_EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - EE RECORD EXPECTED"}},
      {"JC.NO_SF", {}, {" - ERROR - SF RECORD MUST PRECEED JC RECORD"}},
      {"JC.AFTER_EE", {}, {" - ERROR - JC RECORD MUST PRECEED EE RECORD"}},
      {"JP.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - JP RECORD EXPECTED"}},
      {"JP.NO_JC", {}, {" - ERROR - JP RECORD MUST FOLLOW JC RECORD"}},
      {"TW.NO_SF", {}, {" - ERROR - SF RECORD MUST PRECEED TW RECORD"}},
      {"TW.AFTER_EE", {}, {" - ERROR - TW RECORD MUST PRECEED EE RECORD"}},
      {"WS.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - WS RECORD EXPECTED"}},
      {"WS.NO_TW", {}, {" - ERROR - TW RECORD MUST PRECEED WS RECORD"}},
      {"WC.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - WC RECORD EXPECTED"}},
      {"WC.NO_WS", {}, {" - ERROR - WS RECORD MUST PRECEED WC RECORD"}},
      {"TN.NO_SF", {}, {" - ERROR - SF RECORD MUST PRECEED TN RECORD"}},
      {"TN.AFTER_EE", {}, {" - ERROR - TN RECORD MUST PRECEED EE RECORD"}},
      {"NS.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - NS RECORD EXPECTED"}},
      {"NS.NO_TN", {}, {" - ERROR - TN RECORD MUST PRECEED NS RECORD"}},
      {"NG.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - NG RECORD EXPECTED"}},
      {"NG.NO_NS", {}, {" - ERROR - NS RECORD MUST PRECEED NG RECORD"}},
      {"TC.NO_SF", {}, {" - ERROR - SF RECORD MUST PRECEED TC RECORD"}},
      {"TC.AFTER_EE", {}, {" - ERROR - TC RECORD MUST PRECEED EE RECORD"}},
      {"CS.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - CS RECORD EXPECTED"}},
      {"CS.NO_TC", {}, {" - ERROR - TC RECORD MUST PRECEED CS RECORD"}},
      {"CR.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - CR RECORD EXPECTED"}},
      {"CR.NO_CS", {}, {" - ERROR - CS RECORD MUST PRECEED CR RECORD"}},
      {"EE.NO_SF", {}, {" - ERROR - SF RECORD MUST PRECEED EE RECORD"}},
      {"EE.NO_SETS", {}, {" - ERROR - EE RECORD - NO SPLIT FLOW SPECIFICATIONS READ"}},
      {"AC.ONE_SET", {},
       {" - ERROR - AC RECORD - ONLY ONE SET MAY BE USED PER FILE",
        "           MUST PRECEED ALL OTHER RECORDS SAVE ED RECORD"}},
      {"AC.BEFORE_C", {}, {" - ERROR - AC RECORD - MUST PRECEED C RECORDS"}},
      {"T.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - TITLE RECORD EXPECTED"}},
      {"T3.EXPECTED", {}, {" - NOTE - T3 RECORD EXPECTED"}},
      {"J1.EXPECTED", {}, {" - ERROR - J1 RECORD EXPECTED FOLLOWING TITLE RECORD"}},
      {"JR.EXPECTED", {2.0f},
       {" - ERROR - RECORD OUT OF ORDER - JR RECORD EXPECTED SINCE STRT =      2.000"}},
      {"JR.NOT_NEEDED", {0.5f}, {" - ERROR - J1 RECORD - STRT =      0.50BUT JR RECORD READ"}},
      {"J6.IHLEQ", {7}, {" - ERROR - J6 RECORD - IHLEQ =    7 UNDEFINED VALUE"}},
      {"J6.ICOPY", {-2}, {" - ERROR - J6 RECORD - ICOPY =   -2 UNDEFINED VALUE"}},
      {"X1.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - X1 RECORD EXPECTED"}},
      {"J2.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - J2 RECORD EXPECTED"}},
      {"EJ.EXPECTED", {}, {" - ERROR - RECORD OUT OF ORDER - EJ RECORD EXPECTED"}},
      {"EJ.FIRST_PROFILE", {}, {" - ERROR - EJ RECORD - SHOULD ONLY BE USED WITH FIRST PROFILE"}},
  };
  for (const Case& c : cases) {
    // Rendering an unknown key still returns a line, so the lookup is tested first to tell a
    // missing message from a wrong text. A missing key ends the test here and the rows after it
    // are not tried.
    ASSERT_NE(find_message(c.key), nullptr) << c.key;
    // The whole list of lines is compared, so a message that gains or loses a continuation line
    // fails too.
    EXPECT_EQ(render(c.key, J(), c.values), c.want) << c.key;
  }
}

TEST(MessageCatalogue, KeysAreUniqueAndEveryTextIsAFormat) {
  std::set<std::string_view> keys;
  for (const Message& m : catalogue()) {
    // insert() reports false in second when the key is already there. Lookup by key yields a
    // single message, so of two entries with one key, one could never be printed.
    EXPECT_TRUE(keys.insert(m.key).second) << "duplicate key " << m.key;
    // Rendering with zero values must not throw, whatever the text holds.
    EXPECT_NO_THROW(render(m, J())) << m.key;
  }
}

// The section number fills 11 columns with three decimals: 1234.5 becomes three blanks and
// 1234.500. The frame then brings its own blank for column 12 and the hyphen for column 13.
TEST(MessageLines, PrefixesPutTheHyphenInColumn13) {
  const auto s = render("T3.EXPECTED", S(1234.5f));
  // Stops the test before s[0] is read, which would be undefined on an empty result.
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], "   1234.500 - NOTE - T3 RECORD EXPECTED");
  EXPECT_EQ(s[0][12], '-');  // column 13

  const auto b = render("T3.EXPECTED", B());
  ASSERT_EQ(b.size(), 1u);
  // The ** form stands for a section number not yet known. Two asterisks and nine blanks take the
  // same 11 columns as the number, so the number can later replace them without moving the rest of
  // the line.
  EXPECT_EQ(b[0], "**          - NOTE - T3 RECORD EXPECTED");
  EXPECT_EQ(b[0][12], '-');

  const auto j = render("T3.EXPECTED", J());
  // The J form has no prefix at all; the blank in column 1 belongs to the frame.
  EXPECT_EQ(j[0], " - NOTE - T3 RECORD EXPECTED");

  // A continuation line keeps its own indent whatever the prefix of the first line.
  const auto ac = render("AC.ONE_SET", S(10.0f));
  ASSERT_EQ(ac.size(), 2u);
  EXPECT_EQ(ac[0], "     10.000 - ERROR - AC RECORD - ONLY ONE SET MAY BE USED PER FILE");
  // The second line repeats neither the section number nor the severity frame, since prefix and
  // frame go on the first line only.
  EXPECT_EQ(ac[1], "           MUST PRECEED ALL OTHER RECORDS SAVE ED RECORD");
}

// The blanks at both ends are part of the frame: the first parts it from the prefix, the last from
// the message text. Sev::None gives an empty string, which leaves the text to bring any frame and
// leading blank it wants.
TEST(MessageLines, SeverityFrames) {
  EXPECT_EQ(severity_frame(Sev::Error), " - ERROR - ");
  EXPECT_EQ(severity_frame(Sev::Note), " - NOTE - ");
  EXPECT_EQ(severity_frame(Sev::Warning), " - WARNING - ");
  EXPECT_EQ(severity_frame(Sev::Caution), " - CAUTION - ");
  EXPECT_EQ(severity_frame(Sev::None), "");
  // A severity-less text starts right after the prefix, its frame its own.
  const Message own{"TEST.OWN", Sev::None, "' - ERROR   - J1 RECORD - IDIR =',I10"};
  // The message text is itself a format, with quoted literals and edit descriptors. I10 sets the
  // value 1 right-justified in ten columns, giving nine blanks and a 1. The three blanks after
  // ERROR come from the literal, a spacing the Error frame could not give.
  EXPECT_EQ(render(own, J(), {1})[0], " - ERROR   - J1 RECORD - IDIR =         1");
  const Message plain{"TEST.PLAIN", Sev::None, "' UNABLE TO EDIT'"};
  // The blank between 5.000 and UNABLE is the first character of the literal; without it the
  // number and the text would run together.
  EXPECT_EQ(render(plain, S(5.0f))[0], "      5.000 UNABLE TO EDIT");
}

// A mistyped key yields one line that names it, so the mistake shows in the output and the run
// goes on.
TEST(MessageLines, UnknownKeyIsReportedNotFatal) {
  const auto r = render("NO.SUCH.KEY", J());
  ASSERT_EQ(r.size(), 1u);
  // Only the key has to appear, so the wording around it may change freely.
  EXPECT_NE(r[0].find("NO.SUCH.KEY"), std::string::npos);
}

}  // namespace
}  // namespace vetta
