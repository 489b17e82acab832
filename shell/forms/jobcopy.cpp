/*
 * Builds the input that the profile program reads for a review run. Both builders first gather the
 * selected profiles' titles and job records, then go through the deck again up to EJ, copying the
 * section lines and putting the gathered records in place of the deck's own. Further profiles
 * follow between EJ and a closing ER. A JobCopy starts with ok false and gets true just before the
 * final return, so after an early return message holds the refusal and lines is not a complete
 * copy.
 */
#include "shell/forms/jobcopy.h"

#include <cstdio>

#include "shell/forms/discharge.h"

namespace vistra {

// The numbers stand right-aligned in eight-column fields, the first sharing its field with "J3",
// so the blanks are part of the data.
const char* const kReviewJ3[4] = {
    "J3    38      43       4      27      28      21      22      52       1      34",
    "J3    13      14      15      38       2      39      10      53      54      63",
    "J3     3      45      44      83      84      42      38      49      17      47",
    "J3    46      23      24      86       5      36     200"};

namespace {

bool is(const std::string& l, const char* id) { return l.compare(0, 2, id) == 0; }
bool is_t(const std::string& l) { return !l.empty() && l[0] == 'T'; }
bool is_j(const std::string& l) { return !l.empty() && l[0] == 'J'; }
bool is_title(const std::string& l) { return is_t(l) && !is(l, "TW") && !is(l, "TN") && !is(l, "TC"); }
// Columns count from 1: from_col(l, 25) drops the first 24 characters and gives an empty string
// for a line shorter than 25.
std::string from_col(const std::string& l, size_t col) { return l.size() >= col ? l.substr(col - 1) : std::string(); }

constexpr size_t kMaxTitles = 19, kMaxJobs = 19;
constexpr size_t kMaxTitlesMulti = 9, kMaxJobsMulti = 9;

std::vector<std::string> too_many_jobs(size_t limit) {
  return {"The selected profile has more than " + std::to_string(limit) + " job records (J1 to J6).",
          "VISTRA program cannot analyze this file."};
}

// Sections the listing cannot print (their result line would be asterisks), to EJ.
bool secno_printable(const std::vector<std::string>& deck, std::vector<std::string>& message) {
  for (const std::string& l : deck) {
    if (is(l, "EJ") || is(l, "ER")) break;
    if (!is(l, "X1")) continue;
    const Num v = deck_field(l, 1);
    // The widest whole numbers that pass, 999999 and -99999, both take six characters; 1000000 and
    // -100000 are refused.
    if (v.v >= 1e6 || v.v <= -1e5) {
      message = {"SECNO: " + num_text(v.v) + " cannot be printed in the KOR-W output file.",
                 "VISTRA program cannot analyze this file.", "Please renumber the SECNO."};
      return false;
    }
  }
  return true;
}

// Leaves j2_f6 alone, because it comes from the J2 record; the callers fill it when they meet one.
ProfileValues j1_values(const std::string& j1) {
  ProfileValues v;
  v.j1_inq = deck_field(j1, 2).v;
  v.j1_f5 = deck_field(j1, 5).v;
  v.j1_f7 = deck_field(j1, 7).v;
  v.j1_f9 = deck_field(j1, 9).v;
  v.j1_f10 = deck_field(j1, 10).v;
  return v;
}

}  // namespace

JobCopy single_or_floodway_copy(const std::vector<std::string>& deck, int profile, int floodway_profile) {
  JobCopy r;
  r.values.resize(floodway_profile ? 2 : 1);
  if (!secno_printable(deck, r.message)) return r;
  // This text is exactly 24 columns long, so the deck's J2 can be joined on from column 25 with
  // its later fields still in their places.
  const std::string j2_mine = floodway_profile ? "J2     1              -1" : "J2    -1              -1";

  // Pass 1: the titles, and the job list of the selected profile.
  std::vector<std::string> titles, jobs;
  int n = 0;
  for (size_t i = 0; i < deck.size() && !is(deck[i], "ER"); ++i) {
    const std::string& l = deck[i];
    if (is_title(l) && titles.size() < kMaxTitles) titles.push_back(l);
    // The counter moves on J1 lines alone, because || stops at the first test for other lines.
    // With profile 2 the first J1 makes n 1 and is passed over, and the second makes it 2 and is
    // taken.
    if (!is(l, "J1") || ++n != profile) continue;
    r.values[0] = j1_values(l);
    jobs.push_back(l);
    bool j2 = false;
    size_t k = i + 1;
    for (; k < deck.size() && !is(deck[k], "J1") && !is(deck[k], "X1") && !is(deck[k], "ER"); ++k) {
      const std::string& c = deck[k];
      if (!is_j(c) || is(c, "J3") || is(c, "J5")) continue;
      if (is(c, "J2")) {
        r.values[0].j2_f6 = deck_field(c, 6).v;
        jobs.push_back(j2_mine + from_col(c, 25));
        j2 = true;
        continue;
      }
      // A job record that comes before a J2 gets the shell's J2 put ahead of it, directly behind
      // J1. A profile whose J1 stands alone gets it after the loop.
      if (!j2) {
        jobs.push_back(j2_mine);
        j2 = true;
      }
      jobs.push_back(c);
    }
    if (!j2) jobs.push_back(j2_mine);
  }
  if (jobs.size() > kMaxJobs + 1) {  // the shell's J2 may be one more than the deck held
    r.message = too_many_jobs(kMaxJobs);
    return r;
  }

  // Pass 2: the floodway profile's titles and job list.
  std::vector<std::string> titles2, jobs2;
  if (floodway_profile) {
    n = 0;
    for (size_t i = 0; i < deck.size() && !is(deck[i], "ER"); ++i) {
      const std::string& l = deck[i];
      // A T1 opens a new title set, so at the wanted J1 titles2 holds the titles read since the
      // latest T1, ten at most.
      if (is(l, "T1")) titles2.clear();
      if (is_t(l) && titles2.size() < 10) titles2.push_back(l);
      if (!is(l, "J1") || ++n != floodway_profile) continue;
      r.values[1] = j1_values(l);
      jobs2.push_back(l);
      bool j2 = false;
      for (size_t k = i + 1; k < deck.size() && !is(deck[k], "J1") && !is(deck[k], "X1") && !is(deck[k], "ER"); ++k) {
        const std::string& c = deck[k];
        if (!is_j(c) || is(c, "J3")) continue;
        if (is(c, "J2")) {
          r.values[1].j2_f6 = deck_field(c, 6).v;
          // Replaces the first eight columns and keeps the deck's J2 from column 9 on.
          jobs2.push_back("J2    15" + from_col(c, 9));
          j2 = true;
        } else {
          jobs2.push_back(c);
        }
      }
      // jobs2 holds at least the J1 here, so begin() + 1 is valid and puts the J2 right behind it.
      if (!j2) jobs2.insert(jobs2.begin() + 1, "J2    15");
      // Stopping here keeps a later T1 from clearing the titles just gathered.
      break;
    }
    if (jobs2.size() > kMaxJobs + 1) {
      r.message = too_many_jobs(kMaxJobs);
      return r;
    }
  }

  // Pass 3: the copy.
  bool t1 = false, j1 = false, ej = false;
  for (const std::string& l : deck) {
    if (is(l, "EJ")) {
      ej = true;
      break;
    }
    if (is(l, "ER")) break;
    if (is(l, "TW") || is(l, "TN") || is(l, "TC")) {
      r.lines.push_back(l);
    } else if (is_t(l)) {
      // The first T1 brings in the whole gathered title list; the deck's other title lines are
      // dropped, while TW, TN and TC lines stay where they stood.
      if (is(l, "T1") && !t1) {
        t1 = true;
        r.lines.insert(r.lines.end(), titles.begin(), titles.end());
      }
    } else if (is(l, "J1") && !j1) {
      // The selected profile's list goes where the deck's first J1 stood, whichever profile was
      // chosen, so the sections that follow run under its records. The review J3 records go in
      // directly behind J2.
      j1 = true;
      for (const std::string& j : jobs) {
        r.lines.push_back(j);
        if (is(j, "J2"))
          for (const char* j3 : kReviewJ3) r.lines.push_back(j3);
      }
    } else if (is_j(l) && !is(l, "J1")) {
      // the deck's own job records give way to the shell's
    } else {
      r.lines.push_back(l);
    }
  }
  // Reaching ER or the end of the deck without an EJ refuses it, since further profiles have to
  // follow an EJ.
  if (!ej) {
    r.message = {"No EJ card found."};
    return r;
  }
  r.lines.push_back("EJ");
  if (floodway_profile) {
    r.lines.insert(r.lines.end(), titles2.begin(), titles2.end());
    r.lines.insert(r.lines.end(), jobs2.begin(), jobs2.end());
  }
  r.lines.push_back("ER");
  r.ok = true;
  return r;
}

JobCopy multiple_copy(const std::vector<std::string>& deck, const std::vector<int>& profiles) {
  JobCopy r;
  r.values.resize(profiles.size());
  if (profiles.size() < 2 || profiles.size() > 4) {
    r.message = {"A multiple profiles run takes two to four discharges."};
    return r;
  }
  if (!secno_printable(deck, r.message)) return r;

  // Pass A: every profile's titles and job records.
  struct Profile {
    std::vector<std::string> titles, jobs;
    // Too many records are noted here and reported later for selected profiles only, so an
    // unselected profile cannot refuse the run.
    bool over = false;
  };
  std::vector<Profile> all;
  std::vector<std::string> pending;  // titles read since the last profile's J1
  bool open = false;                 // the current profile still takes job records
  for (const std::string& l : deck) {
    if (is(l, "ER")) break;
    if (is_title(l)) {
      if (pending.size() < kMaxTitlesMulti) pending.push_back(l);
    } else if (is(l, "J1")) {
      all.push_back({std::move(pending), {l}, false});
      // A moved-from vector has no promised content, so it is emptied explicitly before the next
      // profile's titles.
      pending.clear();
      open = true;
    } else if (open && is_j(l)) {
      if (!is(l, "J3") && !is(l, "J5")) {
        // The count includes the J1 but not J3 and J5, which are skipped: a J1 and eight others
        // fit, and one more sets over.
        if (all.back().jobs.size() == kMaxJobsMulti) all.back().over = true;
        else all.back().jobs.push_back(l);
      }
      // From the second profile on, a J2 ends the job list; the first profile's list stays open
      // until an X record or the next J1.
      if (is(l, "J2") && all.size() > 1) open = false;
    } else if (!l.empty() && l[0] == 'X') {
      open = false;
    }
  }
  for (size_t k = 0; k < profiles.size(); ++k) {
    const int p = profiles[k];
    if (p < 1 || size_t(p) > all.size()) {
      r.message = {"The selected profile " + std::to_string(p) + " is not in the input file."};
      return r;
    }
    const Profile& pr = all[size_t(p - 1)];
    if (pr.over) {
      r.message = too_many_jobs(kMaxJobsMulti);
      return r;
    }
    // jobs[0] is the J1, because a Profile is created from that line.
    r.values[k] = j1_values(pr.jobs[0]);
    for (const std::string& j : pr.jobs)
      if (is(j, "J2")) r.values[k].j2_f6 = deck_field(j, 6).v;
  }

  // Pass B: the first profile's job list by kind, its sections, then the other profiles.
  const Profile& first = all[size_t(profiles[0] - 1)];
  bool t1 = false, j1 = false, ej = false;
  for (const std::string& l : deck) {
    if (is(l, "ER")) break;
    if (is(l, "T1")) t1 = true;
    // Lines ahead of the first T1 are copied as they are, except a J1, which goes on to the
    // replacement below.
    if (!t1 && !is(l, "J1")) {
      r.lines.push_back(l);
      continue;
    }
    if (is(l, "J1") && !j1) {
      j1 = true;
      r.lines.insert(r.lines.end(), first.titles.begin(), first.titles.end());
      r.lines.push_back(first.jobs[0]);
      r.lines.push_back("J2     1              -1");
      r.lines.push_back("J3    38       1       4      10");
      r.lines.push_back("J5   -10     -10");
      // The first profile's own J2 is left out, as the fixed J2 above takes its place.
      for (size_t k = 1; k < first.jobs.size(); ++k)
        if (!is(first.jobs[k], "J2")) r.lines.push_back(first.jobs[k]);
      continue;
    }
    if (is_t(l) || is_j(l) || (!l.empty() && l[0] == 'E' && !is(l, "EJ"))) continue;
    r.lines.push_back(l);
    if (is(l, "EJ")) {
      ej = true;
      break;
    }
  }
  if (!ej) {
    r.message = {"No EJ card found."};
    return r;
  }
  // The row is the number of profiles less two, the column the place after the first. With three
  // profiles row 1 applies: the second gets the J2 with 2, the third the one with 15. The column
  // never exceeds the row, so a null entry is not reached.
  static const char* const j2[3][3] = {
      {"J2    15             -1", nullptr, nullptr},
      {"J2     2              -1", "J2    15              -1", nullptr},
      {"J2     2              -1", "J2     3              -1", "J2    15             -1"}};
  for (size_t k = 1; k < profiles.size(); ++k) {
    const Profile& pr = all[size_t(profiles[k] - 1)];
    r.lines.insert(r.lines.end(), pr.titles.begin(), pr.titles.end());
    // Later profiles give just their titles and J1; their other job records are not copied.
    r.lines.push_back(pr.jobs[0]);
    r.lines.push_back(j2[profiles.size() - 2][k - 1]);
  }
  r.lines.push_back("ER");
  r.ok = true;
  return r;
}

bool write_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
  // Output is buffered, so a full disk may not show until fclose flushes it; its result therefore
  // decides success.
  return std::fclose(f) == 0;
}

}  // namespace vistra
