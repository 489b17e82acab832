// The line store on in-memory records and pages with spill files behind them.
#include "editor/store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "editor/services.h"
#include "lib/format.h"

namespace miro {

// An id that was never handed out leads back to the head instead of outside the table.
static bool valid(LineId id, LineId next_id) { return id >= 1 && id < next_id; }

SpillFile::~SpillFile() { close(); }

// Puts the object back in its unused state: the next read or write makes a new, empty file.
// shrink_to_fit asks for the memory part to be released rather than only emptied.
void SpillFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  held_.clear();
  held_.shrink_to_fit();
  size_ = 0;
}

// On failure fd_ stays at -1, so the next transfer tries to make the file again.
int SpillFile::create() {
  const char* dir = std::getenv("TMPDIR");
  std::string tmpl = std::string(dir && *dir ? dir : "/tmp") + "/miro-spill-XXXXXX";
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return dos_status(errno);
  ::unlink(tmpl.c_str());  // anonymous: gone when the editor ends, however it ends
  fd_ = fd;
  return 0;
}

int SpillFile::write(int64_t offset, const void* buf, size_t len) {
  // The file is made even if the bytes all fit in memory, so created() turns true at the first
  // transfer, be it a read or a write.
  if (fd_ < 0) {
    int st = create();
    if (st) return st;
  }
  if (offset < 0) return -6;
  const char* b = static_cast<const char*>(buf);
  // A range may cross kHeld and is then split. A 256-byte record at a multiple of 256 falls wholly
  // on one side, since kHeld is itself a multiple of 256.
  const int64_t end = offset + int64_t(len);
  // The part below kHeld goes to memory, the rest to the file at the same offset.
  const int64_t mem_end = std::min(end, kHeld);
  if (offset < mem_end) {
    if (int64_t(held_.size()) < mem_end) held_.resize(size_t(mem_end), '\0');
    std::memcpy(held_.data() + offset, b, size_t(mem_end - offset));
  }
  if (end > kHeld) {
    const int64_t from = std::max(offset, kHeld);
    const size_t n_file = size_t(end - from);
    ssize_t n = ::pwrite(fd_, b + (from - offset), n_file, off_t(from));
    if (n < 0) return dos_status(errno);
    if (size_t(n) != n_file) return -6;
  }
  // Reached only when both parts succeeded, so a failed write never moves the end.
  size_ = std::max(size_, end);
  return 0;
}

int SpillFile::read(int64_t offset, void* buf, size_t len, size_t& got) {
  got = 0;
  if (fd_ < 0) {
    int st = create();
    if (st) return st;
  }
  if (offset < 0 || offset >= size_) return 0;  // at or past the end: nothing to read
  char* b = static_cast<char*>(buf);
  const int64_t end = std::min(offset + int64_t(len), size_);
  // Bytes never written below the end read as zeros, as the holes of a file do.
  const int64_t mem_end = std::min(end, kHeld);
  if (offset < mem_end) {
    // held_ grows only as far as writes below kHeld have reached, so it can end before mem_end.
    // What lies between is zeroed here instead of being copied from outside the vector.
    const int64_t have = std::min(mem_end, int64_t(held_.size()));
    if (offset < have) std::memcpy(b, held_.data() + offset, size_t(have - offset));
    const int64_t from = std::max(offset, have);
    if (from < mem_end) std::memset(b + (from - offset), 0, size_t(mem_end - from));
  }
  if (end > kHeld) {
    const int64_t from = std::max(offset, kHeld);
    const size_t n_file = size_t(end - from);
    ssize_t n = ::pread(fd_, b + (from - offset), n_file, off_t(from));
    if (n < 0) return dos_status(errno);
    if (size_t(n) < n_file) std::memset(b + (from - offset) + n, 0, n_file - size_t(n));
  }
  got = size_t(end - offset);
  return 0;
}

LineStore::LineStore() { setup(80); }

// Resets every part of the paging state together, because cache, work page and spill files must
// agree on which record or page they hold. The head is linked last: link() must find page 0 as the
// work page.
void LineStore::setup(int line_size) {
  s_ = std::clamp(line_size, 1, kMaxLineSize);
  // Whole slots only: S = 80 gives 3 slots a record and leaves 16 bytes unused.
  k_ = kRecLen / s_;
  core_.assign(kCoreRecords, {});
  for (auto& r : core_) r.fill(' ');
  cache_.fill(' ');
  // Records count from 1, so 0 matches none and the first access has to read.
  cache_rec_ = 0;
  cache_dirty_ = false;
  recptr_.fill(1);
  core_pages_.assign(kCorePages, {});
  work_page_.fill(Link{});
  work_page_no_ = 0;
  high_page_ = -1;
  rec_spill_.close();
  link_spill_.close();
  link(kHead) = Link{kHead, kHead};
  current = access = kHead;
  next_id = 2;
  modified = false;
}

// Sets the record for the next WKREAD or WKWRIT on this unit. Those calls do not advance it, so a
// transfer of another record needs a new RECPTR first.
void LineStore::RECPTR(int unit, int32_t rec) {
  if (unit < 90 || unit > 99) {
    throw StoreFailure{{"ILLEGAL UNIT GIVEN FOR SUBROUTINE RECPTR",
                        kor::fline("(' ILFN =',I6)", {unit}), "----- ABORT CALLED -----"},
                       "ABORT"};
  }
  recptr_[size_t(unit - 90)] = rec;
}

void LineStore::WKREAD(int unit, char* buf, int len, int& status) {
  int32_t r = recptr_[size_t(unit - 90)];
  status = 0;
  // Records count from 1: record 599 is core_[598], and record 600 starts the spill file at offset
  // 0.
  if (r < 600) {
    std::memcpy(buf, core_[size_t(r - 1)].data(), size_t(len));
    return;
  }
  size_t got = 0;
  status = rec_spill_.read(int64_t(r - 600) * kRecLen, buf, size_t(len), got);
  if (status != 0) throw StoreFailure{{" ERROR ON FILE READ..."}, "ERROR ON FILE READ"};
  // A record never written reads as blanks.
  if (got < size_t(len)) std::memset(buf + got, ' ', size_t(len) - got);
}

void LineStore::WKWRIT(int unit, const char* buf, int len, int& status) {
  int32_t r = recptr_[size_t(unit - 90)];
  status = 0;
  if (r < 600) {
    std::memcpy(core_[size_t(r - 1)].data(), buf, size_t(len));
    return;
  }
  status = rec_spill_.write(int64_t(r - 600) * kRecLen, buf, size_t(len));
  if (status != 0) {
    throw StoreFailure{{"", " ** ERROR: UNABLE TO WRITE TO WORK FILE  ",
                        kor::fline("(' WRITE ERROR =',I8,'  AT RECORD NUMBER',I8)", {status, r}),
                        "----- ABORT CALLED -----"},
                       "ABORT"};
  }
}

// A write-back cache of one record: a changed record reaches core_ or the spill file only when
// another record is wanted. Until then cache_ holds the sole current copy of it.
void LineStore::bring_record(int32_t r) {
  if (r == cache_rec_) return;
  int st = 0;
  if (cache_dirty_) {
    RECPTR(91, cache_rec_);
    WKWRIT(91, cache_.data(), kRecLen, st);
    cache_dirty_ = false;
  }
  RECPTR(91, r);
  WKREAD(91, cache_.data(), kRecLen, st);
  // Set only after the read, which throws on failure, so a failed read never passes for the wanted
  // record.
  cache_rec_ = r;
}

void LineStore::GETLIN(std::string& text) {
  if (!valid(access, next_id)) {
    text.assign(size_t(s_), ' ');
    return;
  }
  // With S = 80 and 3 slots, id 7 gives record 7 / 3 + 1 = 3 and slot 7 % 3 = 1, that is bytes 80
  // to 159.
  bring_record(access / k_ + 1);
  text.assign(cache_.data() + (access % k_) * s_, size_t(s_));
}

void LineStore::PUTLIN(std::string_view text) {
  if (!valid(access, next_id) || access == kHead) return;  // the head holds no text
  if (fullscreen && *fullscreen) modified = true;
  bring_record(access / k_ + 1);
  // Must follow bring_record: set earlier, the flag would mark the old record and be cleared when
  // that one is written back.
  cache_dirty_ = true;
  char* slot = cache_.data() + (access % k_) * s_;
  size_t n = std::min(text.size(), size_t(s_));
  std::memcpy(slot, text.data(), n);
  // Blanks the rest of the slot so that no tail of a longer earlier text shows through.
  std::memset(slot + n, ' ', size_t(s_) - n);
}

void LineStore::LNKPAG(int32_t page) {
  // The work page goes back on every change of page, changed or not.
  if (work_page_no_ < kCorePages) {
    core_pages_[size_t(work_page_no_)] = work_page_;
  } else {
    int st = link_spill_.write(int64_t(work_page_no_ - kCorePages) * sizeof work_page_,
                               work_page_.data(), sizeof work_page_);
    if (st != 0)
      throw StoreFailure{{kor::fline("('I/O ERROR ON WRITE TO UNIT 92, STATUS =',I6)", {st})},
                         "I/O ERROR ON UNIT 92"};
    // Pages above this mark were never spilled, so LNKPAG starts them empty without reading.
    high_page_ = std::max(high_page_, work_page_no_);
  }
  if (page < kCorePages) {
    work_page_ = core_pages_[size_t(page)];
  } else if (page <= high_page_) {
    size_t got = 0;
    int st = link_spill_.read(int64_t(page - kCorePages) * sizeof work_page_, work_page_.data(),
                              sizeof work_page_, got);
    if (st != 0)
      throw StoreFailure{{kor::fline("('I/O ERROR ON READ FROM UNIT 92, STATUS =',I6)", {st})},
                         "I/O ERROR ON UNIT 92"};
    // After close_spill the file is empty while high_page_ keeps its value; the read then yields
    // nothing and the page starts out empty.
    if (got < sizeof work_page_) work_page_.fill(Link{});
  } else {
    work_page_.fill(Link{});
  }
  work_page_no_ = page;
}

// The reference points into the single work page, so it holds only until a link() call for another
// page. Use it at once and never keep two. Id 250 is entry 249 of page 0, id 251 entry 0 of page
// 1.
LineStore::Link& LineStore::link(LineId id) {
  int32_t page = (id - 1) / kPageEntries;
  if (page != work_page_no_) LNKPAG(page);
  return work_page_[size_t((id - 1) % kPageEntries)];
}

LineId LineStore::next(LineId id) { return valid(id, next_id) ? link(id).succ : kHead; }
LineId LineStore::prev(LineId id) { return valid(id, next_id) ? link(id).prev : kHead; }
LineId LineStore::LNKNXT(LineId id) { return reverse && *reverse ? prev(id) : next(id); }
LineId LineStore::LNKPRV(LineId id) { return reverse && *reverse ? next(id) : prev(id); }

// Moves n steps from id, backward for a negative n, and carries the line count along: count 5 with
// n = -2 gives 3. The head counts as a step like any line, and the count does not restart there.
void LineStore::LNKSKP(int32_t count, LineId id, int32_t n, int32_t& count2, LineId& id2) {
  LineId at = id;
  int32_t c = count;
  for (int32_t i = 0; i < (n < 0 ? -int64_t(n) : n); ++i) {
    if (n > 0) {
      at = LNKNXT(at);
      ++c;
    } else {
      at = LNKPRV(at);
      --c;
    }
  }
  count2 = c;
  id2 = at;
}

LineId LineStore::take_id() {
  if (next_id > kMaxLineId)
    throw StoreFailure{{" ** ERROR: THE LINE STORE IS FULL (NO FREE LINE IDS LEFT)"}, "ABORT"};
  return next_id++;
}

// The new line goes after the current line in the file's own order, whatever the direction
// of the command that inserts it.
void LineStore::INSLIN() {
  // Taken before any link changes, so running out of ids leaves the list as it was.
  LineId nw = take_id();
  // Read before link(current).succ is overwritten. In an empty store both neighbours are the head,
  // and the new line ends up linked to it on both sides.
  LineId succ = next(current);
  link(current).succ = nw;
  link(succ).prev = nw;
  link(nw) = Link{current, succ};
  current = nw;
}

void LineStore::DELLNS(int32_t n, bool& short_count) {
  short_count = false;
  if (current == kHead) return;
  LineId before = prev(current);
  LineId at = current;
  int32_t i = 0;
  while (i < n && at != kHead) {
    at = next(at);
    ++i;
  }
  short_count = i < n;
  link(before).succ = at;
  link(at).prev = before;
  current = before;
}

void LineStore::LINNUM(int32_t& n) {
  if (replay && *replay) return;
  int32_t c = 0;
  LineId at = kHead;
  while (at != current) {
    at = next(at);
    ++c;
    if (at == kHead) {  // the current line is not in the list (unlinked)
      c = 0;
      break;
    }
  }
  n = c;
}

// Counts from through to, both included, in file order. Reaching the head first means that to does
// not follow from; the result is then 0, and inside is withdrawn even if the current line was
// passed.
int32_t LineStore::BLKCNT(LineId from, LineId to, bool& inside) {
  inside = false;
  if (!valid(from, next_id) || !valid(to, next_id)) return 0;
  int32_t c = 0;
  LineId at = from;
  for (;;) {
    if (at == kHead) {
      inside = false;
      return 0;
    }
    ++c;
    if (at == current) inside = true;
    if (at == to) return c;
    at = next(at);
  }
}

void LineStore::load_begin() {
  setup(s_);
  load_last_ = kHead;
  load_count_ = 0;
}

void LineStore::load_line(std::string_view text) {
  LineId id = take_id();
  // PUTLIN stores into the slot of the access line, so access must be set first.
  access = id;
  PUTLIN(text);
  link(load_last_).succ = id;
  link(id) = Link{load_last_, kHead};
  // Closes the ring after each line, so the list is whole between calls and not only after
  // load_end.
  link(kHead).prev = id;
  load_last_ = id;
  ++load_count_;
}

int32_t LineStore::load_end() {
  current = access = kHead;
  return load_count_;
}

void LineStore::close_spill() {
  rec_spill_.close();
  link_spill_.close();
}

}  // namespace miro
