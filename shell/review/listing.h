// Reading the profile program's listing: landmarks, the summary tables cut into table files
// in the work directory, their joins, and the scans of section blocks and messages.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "shell/review/num.h"

namespace vistra {

struct Listing {
  std::vector<std::string> lines;
  bool read(const std::string& path);
  // Index of the first line holding "SUMMARY PRINTOUT" in columns 2-17, or -1.
  int summary() const;
};

// The value of columns a..b (1-based) of a line as a number.
Num col_num(const std::string& line, int a, int b);
bool cols_blank(const std::string& line, int a, int b);
bool starts(const std::string& line, const char* text);

// One summary table as read: its column names and rows (values in column order).
struct Table {
  std::vector<std::string> names;
  std::vector<std::vector<Num>> rows;
  int col(const std::string& name) const;
};

enum class RowRule {
  FirstProfile,  // a row repeating the previous section number is skipped
  EveryRow,      // one row per section and profile
};

// Cuts the table whose heading (from column 8) starts with `heading`, searching from line
// `from` (updated to the line where the table ended). Rows continue across page breaks
// where the next page repeats the table's own heading.
Table cut_table(const Listing& l, size_t& from, const std::string& heading,
                const std::vector<std::string>& names, RowRule rule);

// Writes a table file: one comma-separated line per row.
bool write_table(const std::string& path, const std::vector<std::vector<Num>>& rows);

// The summary tables the structure and floodway reviews join: the Q, CRIWS and CLASS tables,
// cut in that order from the start of the listing, each also written to its table file
// SUM1.TAB, SUM2.TAB, SUM3.TAB in the work directory `work_dir`.
std::array<Table, 3> cut_summary_tables(const Listing& l, const std::string& work_dir,
                                        RowRule rule);

// A joined row: values by column name.
struct SumRow {
  std::map<std::string, Num> v;
  Num operator[](const std::string& name) const {
    auto it = v.find(name);
    return it == v.end() ? Num{} : it->second;
  }
  double d(const std::string& name) const { return (*this)[name].v; }
};

// Joins tables line by line; false when the section numbers of a line differ.
bool join_tables(const std::vector<const Table*>& tables, std::vector<SumRow>& out);
// Writes SUM.TAB with the given columns.
bool write_sum(const std::string& path, const std::vector<SumRow>& rows,
               const std::vector<std::string>& columns);

// The column lists of the summary tables that the work copy's J3 records select.
extern const std::vector<std::string> kTable1, kTable2, kTable3, kTableProfile;
extern const std::vector<std::string> kSumXsec, kSumFloodway, kSumBridge;

// Section numbers compared on the listing's three decimals.
bool same_secno(double a, double b);

}  // namespace vistra

namespace vistra {

// One ACH.TAB line: a section of the first profile with the values of its result and
// bridge blocks (0 where the section has none).
struct AchRow {
  Num secno, ach, cchv, cehv, brws, brvel, eltrd, weirln;
};
// Scans the first profile (up to " *PROF 2" or the summary printout) section by section.
std::vector<AchRow> bridge_scan(const Listing& l);
// Listing messages 6870, 6790, 4677, 5150 and 5155 of the first profile: (SECNO, code, line).
struct ListingMessage {
  double secno = 0;
  std::string code, line;
};
std::vector<ListingMessage> bridge_messages(const Listing& l);

}  // namespace vistra

namespace vistra {

// The floodway data of the first encroached profile (" FLOODWAY DATA"): (SECNO, width) of
// each row whose width is not zero; the table goes on over pages that repeat its heading.
// False when the listing has no floodway data.
bool floodway_data(const Listing& l, std::vector<std::vector<Num>>& pairs);

}  // namespace vistra
