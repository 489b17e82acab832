// The review report frame shared by the modules: title block, header lines, column tables,
// hyphen lines, step headings, findings and the end line. Every line is written and flushed
// at once, so a module that stops early leaves its report as far as it got.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vistra {

// A line of texts placed at 1-based columns; a text whose column the line has already
// passed follows after one blank.
std::string at_cols(const std::vector<std::pair<int, std::string>>& parts);

// "Date: " MM/DD/YYYY and "Time: " HH:MM:SS texts, from SOURCE_DATE_EPOCH (UTC) when it is
// set, else from the clock.
void report_date_time(std::string& date, std::string& time);

struct ReportTitle {
  std::vector<std::pair<int, std::string>> lines;  // (column, text)
  int empty_after = 1;                             // empty lines before "Report File = "
};

class Report {
 public:
  Report() = default;
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // Creates (or empties) the report file; false when it cannot be written.
  bool create(const std::string& path);
  bool ok() const { return f_ != nullptr; }
  const std::string& path() const { return path_; }

  void line(const std::string& text);
  void empty(int n = 1);
  void cols(const std::vector<std::pair<int, std::string>>& parts) { line(at_cols(parts)); }
  void hyphens(int n) { line(std::string(size_t(n), '-')); }

  // Title lines, empty lines, "Report File = ", the extra header lines (Floodway's
  // surcharge), "Date: ", "Time: " and two empty lines.
  void header(const ReportTitle& t, const std::vector<std::string>& extra = {});
  // A step heading with its empty lines.
  void heading(const std::string& text, int before = 1, int after = 1);
  // One finding: an empty line, the section line when there is one, the message lines.
  void finding(const std::optional<std::string>& section_line,
               const std::vector<std::string>& lines);
  // Two empty lines and "---End Program---" (and the empty lines after it).
  void end(int empty_after = 0);

 private:
  std::FILE* f_ = nullptr;
  std::string path_;
};

// The section line of a finding: prefix ("SECNO: ") and the number's print form.
std::string secno_line(const std::string& prefix, double secno);

}  // namespace vistra
