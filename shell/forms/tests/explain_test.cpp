// Explanations of coded messages from the explanations file.
#include "shell/forms/explain.h"

#include <gtest/gtest.h>

#include "shell/review/tests/review_fixture.h"

namespace {

TEST(Explain, KeysAndLookups) {
  vistra_test::WorkDir wd;
  const std::string txt = wd.path + "VISTRA.TXT";
  // An entry's text starts after its key line and ends before the next .TOPIC line; neither of
  // those lines belongs to the explanation.
  vistra_test::write_lines(txt, {".TOPIC NT", "NT RC 01", "The left overbank n value is low for natural", "overbanks.",
                                 ".TOPIC NT RC 02", "NT RC 02", "Other."});
  const std::string report = "SECNO 3\n   NT RC 01  Left overbank n value is less than 0.04\n"
                             "          continued on this line\nNT ZZ 01  unknown check\n";
  // Any offset inside a line gives the whole line, leading blanks kept and the line end dropped.
  const std::string l = vistra::line_at(report, report.find("Left"));
  EXPECT_EQ(l, "   NT RC 01  Left overbank n value is less than 0.04");
  EXPECT_EQ(vistra::message_key(l), "NT RC 01");
  // A continuation line carries no code of its own, so it has no key.
  EXPECT_EQ(vistra::message_key(vistra::line_at(report, report.find("continued"))), "");
  // The right shape is not enough: ZZ is not a known check, so the key is empty.
  EXPECT_EQ(vistra::message_key("NT ZZ 01  unknown check"), "");
  EXPECT_EQ(vistra::message_key("BR NM 03"), "BR NM 03");

  const vistra::Explanation x = vistra::explain("NT RC 01", txt);
  EXPECT_TRUE(x.found);
  EXPECT_EQ(x.lines, (std::vector<std::string>{"The left overbank n value is low for natural", "overbanks."}));
  const vistra::Explanation none = vistra::explain("NT RC 05", txt);
  EXPECT_FALSE(none.found);
  // A failed lookup still gives a line to show, so callers must test found and not whether lines
  // is empty.
  EXPECT_EQ(none.lines, std::vector<std::string>{"No Message found."});
  EXPECT_FALSE(vistra::explain("NT RC 01", wd.path + "MISSING.TXT").found);
}

}  // namespace
