// Logical units: small integers naming open files, as the DOS programs use them.
//
// Formatted sequential units write records with LF endings and accept CR LF and a final
// Ctrl-Z on reading. Unformatted sequential units use gfortran's record layout (each record
// framed by its byte length as a 4-byte little-endian integer before and after it). Direct
// access units hold fixed-length records. REWIND, BACKSPACE and ENDFILE behave as in
// Fortran: a sequential write truncates the file after the record written. Scratch units are
// anonymous memory files. The name "CON" is the console: standard input for reading,
// standard output for writing. A named file that is a pipe, a terminal or a device is written
// and read straight through; once used it cannot be rewound, backspaced or read back.
//
// The console unit (kConsole) is the user's dialogue channel: writes go to standard error so
// that a listing sent to standard output stays clean; reads come from standard input.
//
// A sequential unit on a file knows how many records the file holds and which record it is
// at, through every read, write, BACKSPACE, REWIND, ENDFILE and append, so that a program
// need not read a file through to count it. A file that was already there when the unit
// was opened is counted once, the first time a count is asked for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/format.h"

namespace kor {

constexpr int kConsole = -1;

enum class Access { Sequential, Direct };
enum class Form { Formatted, Unformatted };
enum class Status { Unknown, New, Old, Scratch };

// I/O status values, as IOSTAT: 0 success, -1 end of file, positive an error number.
constexpr int kIoOk = 0;
constexpr int kIoEnd = -1;
constexpr int kIoNotOpen = 9001;    // unit not open
constexpr int kIoBadMode = 9002;    // wrong kind of transfer for the unit
constexpr int kIoReadField = 9003;  // field not readable by its descriptor
constexpr int kIoNoRecord = 9004;   // direct-access record not written
constexpr int kIoRecLength = 9005;  // direct-access record longer than the record length
constexpr int kIoBadFrame = 9006;   // unformatted record whose length words do not agree
constexpr int kIoSameFile = 9007;   // the file is already open on another unit (clash_unit)
constexpr int kIoLocked = 9008;     // another run holds the file for writing

// The longest formatted record read: far above any card image or listing line, so that a
// file without line ends (a device of zeros, a damaged file) cannot fill the memory.
constexpr size_t kMaxRecord = size_t{1} << 16;

struct OpenSpec {
  std::string name;  // ignored for scratch units
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  Status status = Status::Unknown;
  int recl = 0;        // direct access: record length in bytes
  bool append = false; // position after the last record
  // An input that the run only reads (an existing deck); every other named file is an
  // output of the run, locked against other runs while it is open.
  bool read_only = false;
};

class Unit;

// Where a report writes its records: a unit, now or in its writer's turn.
class RecordSink {
 public:
  virtual int write(const Format& fmt, std::span<const Item> items) = 0;
  virtual int write_record(std::string_view record) = 0;

 protected:
  ~RecordSink() = default;
};
// A report: a piece of a listing made from data of its own, written only through the sink.
using Report = std::function<void(RecordSink&)>;

class Units;
// The records written to a unit as they come, as Units::write and write_record write them.
class UnitSink final : public RecordSink {
 public:
  UnitSink(Units& units, int unit) : units_(units), unit_(unit) {}
  int write(const Format& fmt, std::span<const Item> items) override;
  int write_record(std::string_view record) override;

 private:
  Units& units_;
  int unit_;
};

class Units {
 public:
  Units();
  ~Units();
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;

  // Opens a unit; an already open unit is closed first. Returns 0 or an error number
  // (errno of the failed open, or one of the kIo codes). Status::Old on a missing file and
  // Status::New on an existing one are errors, as in Fortran. A file already open on
  // another unit (the same file under any name: links, "./" forms) is refused before it is
  // opened (kIoSameFile, the other unit in clash_unit()); an output is locked for as long as
  // it stays open (advisory lock), and one that another run holds is refused (kIoLocked).
  int open(int unit, const OpenSpec& spec);
  int clash_unit() const { return clash_unit_; }
  // Text of an open error number: the system's reason or the unit layer's own.
  static std::string error_text(int rc);

  // Files kept in memory instead of on disk (for tests and fuzzing, never in a program):
  // scratch units and every named file the run opens live in memory files, found again by
  // name while this Units lives. put_memory_file gives a named file its contents.
  void use_memory_files(bool on) { memory_ = on; }
  // The records of the sequential disk files and scratch files opened from now on (a
  // listing, the results file, a side file) are formatted and written by a thread of the
  // file's own (the scratch files share one), in the order they were handed over, while the
  // program goes on. Any other use of such a unit (a read, a rewind, a count, its close)
  // first waits until every record handed over is in the file, so what the program sees of
  // the file is as before (count_through alone answers without waiting); a refused record
  // is named by write_failure() at close. A write to such a unit returns kIoOk once the
  // records are handed over.
  void write_in_background(bool on);
  // The console's lines too, once the program writes standard error through the console unit
  // alone (the dialogue that binds the units is over): when standard error is not a
  // terminal, while writing in the background. A console read, and every close or end of
  // the units, first waits until the lines handed over are out.
  void console_in_background();
  void put_memory_file(const std::string& name, std::string_view bytes);
  std::string memory_file(const std::string& name) const;
  bool is_open(int unit) const;
  std::string name_of(int unit) const;  // the file name the unit was opened on ("" scratch)
  void close(int unit);
  void close_all();  // closes every unit except the console
  // The first file of the run that refused a record (a full disk, a device that refuses), as
  // "NAME: reason", once its unit is closed; empty while every record was written.
  const std::string& write_failure() const { return write_failure_; }

  int rewind(int unit);
  int backspace(int unit);
  int endfile(int unit);  // truncates after the current position
  void flush(int unit);
  // Positions a sequential unit after its last record (a trailing Ctrl-Z of a formatted
  // file is not a record: the next write replaces it). Used for appending.
  int skip_to_end(int unit);
  Access access_of(int unit) const;
  Form form_of(int unit) const;

  // Formatted sequential records. A record longer than kMaxRecord stops the program
  // (ProgramStop naming the unit, the record number and the bound).
  int write_record(int unit, std::string_view record);
  int read_record(int unit, std::string& record);  // 0, kIoEnd or an error

  // Formatted writes and reads through the format engine.
  int write(int unit, std::string_view fmt, std::span<const Item> items);
  int write(int unit, const Format& fmt, std::span<const Item> items);  // a format kept by the caller
  int write(int unit, std::string_view fmt, const Items& items) {
    return write(unit, fmt, items.view());
  }
  template <class... A>
  int writev(int unit, std::string_view fmt, const A&... a) {
    if constexpr (sizeof...(A) == 0) {
      return write(unit, fmt, std::span<const Item>());
    } else {
      const Item it[] = {Item(a)...};  // on the stack: no allocation for the item list
      return write(unit, fmt, std::span<const Item>(it, sizeof...(A)));
    }
  }
  // Returns 0, kIoEnd, or kIoReadField with err filled; an unopened unit gives kIoNotOpen.
  int read(int unit, std::string_view fmt, std::span<const Target> targets,
           ReadError* err = nullptr);

  // Runs the report on the unit's records. On a unit written in the background it runs in
  // the writer's turn, after the writes handed over before it, while the program goes on:
  // it must hold copies of everything it reads (format_of may be called beside the
  // program). Anything it throws comes back to the program at the unit's next use.
  int write_report(int unit, Report report);

  // Unformatted sequential records.
  int write_unformatted(int unit, std::span<const std::byte> bytes);
  int read_unformatted(int unit, std::vector<std::byte>& bytes);
  // Helpers for the common record of int32 and float values, little-endian.
  int write_values(int unit, std::span<const int32_t> ints, std::span<const float> reals);

  // Records of a sequential unit on a file, as reading from the start would deliver them: how
  // many the file holds, and how many lie before the current position (the next record read
  // is record_index + 1). -1 for a direct access unit, the console or a device, a unit not
  // open, and an unformatted file with a damaged record (whose records a read would not all
  // deliver).
  int64_t record_count(int unit);
  int64_t record_index(int unit);
  // The records of an unformatted sequential unit's file, the unit left after them as
  // reading them all leaves it, at the end of the file; -1 when they cannot be counted.
  // Records still being written in the background are counted without waiting for them.
  int64_t count_through(int unit);

  // Direct access records (1-based record numbers).
  int write_direct(int unit, int rec, std::span<const std::byte> bytes);
  int read_direct(int unit, int rec, std::vector<std::byte>& bytes);

  static bool file_exists(const std::string& name);
  // Two names of one existing file (the same name, links, "./" forms): false when either
  // is missing.
  static bool same_file(const std::string& a, const std::string& b);
  // file_exists, or in a memory-file run whether the memory file is there.
  bool has_file(const std::string& name) const;
  // True for the console device name "CON" (any case, trailing blanks ignored).
  static bool is_console_name(std::string_view name);

 private:
  // Place of a unit in direct_ (kConsole at 0); beyond it for the numbers the map finds.
  static size_t slot(int unit) { return static_cast<size_t>(unit) + 1; }
  Unit* locate(int unit) const {
    const size_t k = slot(unit);
    return k < direct_.size() ? direct_[k] : find_far(unit);
  }
  // The unit, once the records handed to the background writer are written (every use of a
  // unit but a write goes through here).
  Unit* find(int unit) const;
  struct Background;
  // Waits until the background writer has written everything handed to it; rethrows what
  // formatting a record threw there (unless `quiet`, in a close at the end of a run).
  void finish_writes(bool quiet = false) const;
  int hand_over(Unit* u, const Format* f, std::span<const Item> items, std::string_view text);
  Background& writer_of(Unit* u);
  void release(Unit* u);
  int send_frame(Unit* u);
  Unit* find_far(int unit) const;
  void place(int unit, std::unique_ptr<Unit> u);
  int open_memory(Unit& u, const std::string& name, Status status);
  int read_line(Unit* u, int unit, std::string& record);
  int put_line(Unit* u, std::string_view record);
  int put_text(Unit* u, std::string_view record, std::string& line);
  int put_records(Unit* u, const Format& fmt, std::span<const Item> items,
                  std::vector<std::string>& records);
  int put_frame(Unit* u, std::span<const std::byte> frame, bool counts = true);
  void settle(Unit* u);
  bool counted(Unit* u);
  std::map<int, std::unique_ptr<Unit>> units_;
  // The open units of the numbers kConsole to 99 (index unit + 1), the programs' own; the
  // map holds them all and finds the others.
  std::array<Unit*, 101> direct_{};
  // Storage reused by every write: the records of one formatted write, a record and its LF,
  // an unformatted record with its length words.
  std::vector<std::string> records_;
  std::string line_;
  std::vector<std::byte> frame_;
  int clash_unit_ = 0;
  std::string write_failure_;
  bool background_ = false;         // units opened now write in the background
  // The background writers, one for each unit writing in the background, kept for another
  // unit once it closes.
  std::vector<std::unique_ptr<Background>> writers_;
  int scratch_writer_ = -1;  // the one the scratch files share
  bool memory_ = false;
  std::map<std::string, int> memfiles_;  // name -> memory file descriptor
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so that no file a
// program opens later takes the place of its standard input, output or error (a listing
// written to "standard output" must never land in the input deck). Called first in main.
void keep_standard_descriptors();

// Building and taking apart unformatted records of 4-byte little-endian words.
void put_int32(std::vector<std::byte>& rec, int32_t v);
void put_float(std::vector<std::byte>& rec, float v);
// Word `index` (0-based) of a record; 0 when the record is too short.
int32_t get_int32(std::span<const std::byte> rec, size_t index);
float get_float(std::span<const std::byte> rec, size_t index);

}  // namespace kor
