/*
 * Lays out text at columns and writes a report to one file that the report object owns and closes.
 * Title, heading, finding and end blocks all pass through a single line writer, which adds the
 * newline and flushes. That writer does nothing while no file is open, so creation must come first
 * and its result must be tested by the caller.
 */
#include "shell/review/report.h"

#include <cstdlib>
#include <ctime>

#include "shell/review/num.h"

namespace vistra {

std::string at_cols(const std::vector<std::pair<int, std::string>>& parts) {
  std::string s;
  for (const auto& [col, text] : parts) {
    if (text.empty()) continue;
    // After "SECNO" (5 characters), a text for column 10 is padded to 9 characters and so starts
    // at the tenth.
    const size_t want = col > 1 ? size_t(col - 1) : 0;
    if (s.size() < want) s.resize(want, ' ');
    else if (s.size() > want) s += ' ';
    s += text;
  }
  return s;
}

void report_date_time(std::string& date, std::string& time) {
  std::time_t t = std::time(nullptr);
  std::tm tmv{};
  const char* sde = std::getenv("SOURCE_DATE_EPOCH");
  // An empty variable counts as unset. A set one gives repeated runs the same date and time,
  // whatever the local zone.
  if (sde && *sde) {
    t = std::time_t(std::strtoll(sde, nullptr, 10));
    gmtime_r(&t, &tmv);
  } else {
    localtime_r(&t, &tmv);
  }
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_year + 1900);
  date = b;
  std::snprintf(b, sizeof b, "%02d:%02d:%02d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
  time = b;
}

Report::~Report() {
  if (f_) std::fclose(f_);
}

bool Report::create(const std::string& path) {
  // A second create on the same object would otherwise leak the open file. The path is kept
  // because the header prints it.
  if (f_) std::fclose(f_);
  path_ = path;
  f_ = std::fopen(path.c_str(), "w");
  return f_ != nullptr;
}

void Report::line(const std::string& text) {
  if (!f_) return;
  std::fputs(text.c_str(), f_);
  std::fputc('\n', f_);
  std::fflush(f_);
}

void Report::empty(int n) {
  for (int i = 0; i < n; ++i) line("");
}

void Report::header(const ReportTitle& t, const std::vector<std::string>& extra) {
  for (const auto& [col, text] : t.lines) cols({{col, text}});
  empty(t.empty_after);
  line("Report File = " + path_);
  for (const std::string& e : extra) line(e);
  std::string d, tm;
  report_date_time(d, tm);
  line("Date: " + d);
  line("Time: " + tm);
  empty(2);
}

void Report::heading(const std::string& text, int before, int after) {
  empty(before);
  line(text);
  empty(after);
}

void Report::finding(const std::optional<std::string>& section_line,
                     const std::vector<std::string>& lines) {
  empty();
  if (section_line) line(*section_line);
  for (const std::string& l : lines) line(l);
}

void Report::end(int empty_after) {
  empty(2);
  line("---End Program---");
  empty(empty_after);
}

std::string secno_line(const std::string& prefix, double secno) {
  return prefix + print_form(secno);
}

}  // namespace vistra
