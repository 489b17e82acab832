// The work copies of the deck that the review runs send to the profile program: the single
// profile or floodway copy (TMP.DAT) and the multiple-profile copy (TMP2.DAT), built from
// the deck's lines with the shell's own job records for the selected profiles. Profiles are
// numbered by their J1 records in deck order, from 1.
#pragma once

#include <string>
#include <vector>

#include "shell/review/session.h"

namespace vistra {

struct JobCopy {
  bool ok = false;
  std::vector<std::string> lines;       // the work copy
  std::vector<ProfileValues> values;    // per selected profile, in selection order
  std::vector<std::string> message;     // the box that refused the deck
};

// Single profile (floodway_profile 0) or floodway run.
JobCopy single_or_floodway_copy(const std::vector<std::string>& deck, int profile, int floodway_profile);
// Multiple-profile run of two to four profiles in selection order.
JobCopy multiple_copy(const std::vector<std::string>& deck, const std::vector<int>& profiles);

// The four J3 records of the single and floodway copies (the summary tables the review
// modules read from the listing).
extern const char* const kReviewJ3[4];

// Writes the lines to a file; false when it cannot.
bool write_lines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace vistra
