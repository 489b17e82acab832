// The line store: every line of the edited file has a fixed slot of S characters in the
// 256-byte records of a work file, and the order of the lines is a circular, doubly linked
// list of line ids whose link entries live in pages of 250. The first 599 records and the
// first 8 link pages stay in memory; the rest goes to two spill files (anonymous temporary
// files) made only when needed. Id 1 is the head line: it holds no text, its successor is
// the first line and its predecessor the last.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace miro {

using LineId = int32_t;
constexpr LineId kHead = 1;
constexpr int kRecLen = 256;
constexpr int kCoreRecords = 599;  // records 1..599 in memory
constexpr int kPageEntries = 250;
constexpr int kCorePages = 8;      // link pages 0..7 in memory
constexpr int kMaxLineSize = 256;
// The most line ids the store hands out in a run: far above any deck, and a bound on the
// spill files on disk (at most 2 000 000 slots of 256 bytes and their links).
constexpr LineId kMaxLineId = 2000000;

// A temporary file of fixed-size records, made at the first use and gone at the end.
class SpillFile {
 public:
  SpillFile() = default;
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;
  bool created() const { return fd_ >= 0; }
  // 0 on success, a DOS-style code on failure, -6 for a short transfer.
  int write(int64_t offset, const void* buf, size_t len);
  int read(int64_t offset, void* buf, size_t len, size_t& got);
  void close();

 private:
  int create();
  int fd_ = -1;
  // The first kHeld bytes are kept in memory rather than written through one call a record
  // (a large deck would cost a system call for every record on load and on FILE); the file
  // holds what lies beyond them. size_ is the end of the furthest write, as a file's size.
  static constexpr int64_t kHeld = int64_t{64} << 20;
  std::vector<char> held_;
  int64_t size_ = 0;
};

// Thrown (after the message has been written) when the work files fail; the command loop
// turns it into the end of the run.
struct StoreFailure {
  std::vector<std::string> lines;  // message lines for the screen
  std::string stop;                // stop text
};

class LineStore {
 public:
  LineStore();
  // Sets the line size S (1..256) and empties the store: the head alone, linked to itself.
  void setup(int line_size);

  int S() const { return s_; }
  int slots_per_record() const { return k_; }
  int display_length() const { return s_ > 132 ? 133 : s_; }
  int in_core_limit() const { return std::min(2000, 600 * k_); }

  // Slot access through the record cache.
  void GETLIN(std::string& text);        // text becomes the S characters of the access line
  void PUTLIN(std::string_view text);    // stores the first S characters (blank-padded)

  // Links. LNKNXT/LNKPRV exchange their roles while *reverse is set; next()/prev() are the
  // true links whatever the direction.
  LineId LNKNXT(LineId id);
  LineId LNKPRV(LineId id);
  LineId next(LineId id);
  LineId prev(LineId id);
  void LNKSKP(int32_t count, LineId id, int32_t n, int32_t& count2, LineId& id2);
  void INSLIN();                          // new line after the current one, made current
  // True when `lines` more lines can be inserted.
  bool room_for(int64_t lines) const { return lines <= int64_t(kMaxLineId) - next_id + 1; }
  void DELLNS(int32_t n, bool& short_count);
  void LINNUM(int32_t& n);
  int32_t BLKCNT(LineId from, LineId to, bool& inside);

  // Loading: append a line (after the last one) while the file is read; finish sets the
  // current line to the head.
  void load_begin();
  void load_line(std::string_view text);
  int32_t load_end();

  LineId current = kHead;  // the line the commands act on
  LineId access = kHead;   // the line whose slot the next fetch or store uses
  LineId next_id = 2;      // next free id; ids are never reused
  bool modified = false;   // set by every store while *fullscreen is set

  const bool* reverse = nullptr;     // the "-" prefix of the command loop
  const bool* replay = nullptr;      // recovery replay: LINNUM leaves its argument
  const bool* fullscreen = nullptr;  // full-screen editing is active

  // Work records and link pages (exposed for tests of the paging).
  void WKREAD(int unit, char* buf, int len, int& status);
  void WKWRIT(int unit, const char* buf, int len, int& status);
  void RECPTR(int unit, int32_t rec);
  bool record_spill_used() const { return rec_spill_.created(); }
  bool link_spill_used() const { return link_spill_.created(); }
  void close_spill();

 private:
  struct Link {
    LineId prev = 0, succ = 0;
  };
  void bring_record(int32_t r);
  Link& link(LineId id);
  void LNKPAG(int32_t page);
  LineId take_id();

  int s_ = 80, k_ = 3;
  std::vector<std::array<char, kRecLen>> core_;
  std::array<char, kRecLen> cache_{};
  int32_t cache_rec_ = 0;
  bool cache_dirty_ = false;
  std::array<int32_t, 10> recptr_{};  // units 90..99
  SpillFile rec_spill_;

  std::vector<std::array<Link, kPageEntries>> core_pages_;
  std::array<Link, kPageEntries> work_page_{};
  int32_t work_page_no_ = 0;
  int32_t high_page_ = -1;  // highest page written to the link spill file
  SpillFile link_spill_;
  LineId load_last_ = kHead;
  int32_t load_count_ = 0;
};

}  // namespace miro
