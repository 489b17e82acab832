// Logical units on C streams.
//
// Every unit keeps one FILE* for reading and one for writing (the same stream for files and
// scratch units, stdin/stdout for the "CON" device, stdin/stderr for the console unit). The
// stream's own buffer carries the bulk traffic; the position is only asked for when the unit
// changes direction (read to write), is repositioned, or meets a Ctrl-Z at the end.
//
// A run may hand the records of its sequential disk files and scratch files to background
// writers (write_in_background): a thread for each file (one for the scratch files) formats
// and writes them in order while the program computes, and any other use of such a unit
// waits until they are all written.
//
// The record counts of a sequential file follow every transfer and repositioning; a file
// found on the disk is counted once, when a count is first asked for, by reading it through
// beside the stream (pread), without moving it.
#include "lib/units.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

#include "lib/stop.h"

namespace kor {

class Unit {
 public:
  // File: a regular file or a memory file; Stream: a named file that cannot be repositioned
  // (a pipe, a terminal, a device such as /dev/null), written and read straight through.
  enum class Kind { File, Scratch, Stream, Device, Console };
  enum class Last { None, Read, Write };

  Kind kind = Kind::File;
  Access access = Access::Sequential;
  Form form = Form::Formatted;
  bool background = false;  // written through a background writer
  int writer = -1;          // which one, once a write was handed over
  FILE* in = nullptr;
  FILE* out = nullptr;
  int recl = 0;
  // What follows changes with every record written, in the background writer's thread for a
  // unit written in the background: apart from what the program thread reads at every write
  // (above), so that the two threads do not take a cache line from each other.
  alignas(64) Last last = Last::None;
  bool at_end = false;  // the last read met the end of the file
  int64_t recno = 0;    // records read since the last rewind (named by a too long record)
  // Records before the position and records in the file (sequential files); -1 while not
  // known: a file found on the disk until it is counted, or after a failed transfer.
  int64_t index = -1;
  int64_t count = -1;
  int memfd = -1;       // the memory file behind the unit in a memory-file run
  bool shared = false;  // another unit has the same memory file: counts are never kept
  bool regular = false; // a regular file: dev and ino identify it
  dev_t dev = 0;
  ino_t ino = 0;
  std::unique_ptr<char[]> iobuf;  // the stream's buffer; outlives the stream (see ~Unit)
  std::string name;

  bool seekable() const { return kind == Kind::File || kind == Kind::Scratch; }
  bool counts() const { return seekable() && access == Access::Sequential; }
  int werr = 0;         // the error of the first write the file refused (0: none)
  void forget() { index = count = -1; }
  // A write refused: the records are not in the file, which the run must say at its end.
  void refused() {
    if (werr == 0) werr = errno != 0 ? errno : EIO;
  }
  // After a record written: the file ends after it. `records` is what a read delivers.
  void wrote(int64_t records) {
    if (index >= 0) index += records;
    count = index;
  }

  ~Unit() {
    if (kind == Kind::File || kind == Kind::Scratch || kind == Kind::Stream) {
      if (in) std::fclose(in);
    } else if (out) {
      std::fflush(out);
    }
  }
};

namespace {

std::string trimmed(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
  size_t b = 0;
  while (b < e && s[b] == ' ') ++b;
  return std::string(s.substr(b, e - b));
}

// Byte at `pos` of the file behind the stream, read without disturbing the stream; -1 when
// there is none. The stream must have been flushed.
int byte_at(FILE* f, off_t pos) {
  unsigned char c;
  if (pos < 0) return -1;
  ssize_t n = pread(fileno(f), &c, 1, pos);
  return n == 1 ? c : -1;
}

int err_or(int fallback) { return errno != 0 ? errno : fallback; }

uint32_t load_le(const void* p) {
  unsigned char b[4];
  std::memcpy(b, p, 4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24);
}

void store_le(void* p, uint32_t x) {
  const unsigned char b[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(x >> 8),
                              static_cast<unsigned char>(x >> 16),
                              static_cast<unsigned char>(x >> 24)};
  std::memcpy(p, b, 4);
}

// Stores 4-byte values one after the other, little-endian.
template <class T>
void store_words(std::byte* at, std::span<const T> vals) {
  static_assert(sizeof(T) == 4);
  if constexpr (std::endian::native == std::endian::little) {
    if (!vals.empty()) std::memcpy(at, vals.data(), 4 * vals.size());
  } else {
    for (const T& v : vals) {
      uint32_t x;
      std::memcpy(&x, &v, 4);
      store_le(at, x);
      at += 4;
    }
  }
}

// The longest unformatted record a read takes; a longer length word is a damaged frame.
constexpr uint32_t kMaxFrame = 1u << 30;

// Reads the file behind a descriptor from the start, through a window of its own.
class Scan {
 public:
  explicit Scan(int fd) : fd_(fd), buf_(size_t{1} << 16) {}
  // The bytes at [pos, pos + n) (n at most the window); nullptr when the file ends first.
  const unsigned char* at(off_t pos, size_t n) {
    if (pos < lo_ || pos + off_t(n) > lo_ + off_t(len_)) {
      lo_ = pos;
      len_ = 0;
      while (len_ < buf_.size()) {
        ssize_t got = pread(fd_, buf_.data() + len_, buf_.size() - len_, lo_ + off_t(len_));
        if (got <= 0) break;
        len_ += size_t(got);
      }
      if (len_ < n) return nullptr;
    }
    return buf_.data() + (pos - lo_);
  }
  // The bytes from pos to the end of the window (at least one), or 0 at the end of the file.
  size_t chunk(off_t pos, const unsigned char*& p) {
    p = at(pos, 1);
    return p ? size_t(lo_ + off_t(len_) - pos) : 0;
  }

 private:
  int fd_;
  std::vector<unsigned char> buf_;
  off_t lo_ = 0;
  size_t len_ = 0;
};

// Formatted records of the first `end` bytes: every LF ends one, and text after the last LF
// is one too unless it starts with Ctrl-Z (a Ctrl-Z ends the file there). With `to_eof` the
// range is the whole file; otherwise it ends at a position, and a line begun before it
// counts as the record the reader has just taken.
int64_t formatted_records(Scan& f, off_t end, bool to_eof) {
  int64_t n = 0;
  off_t pos = 0;
  off_t line_start = 0;
  const unsigned char* p = nullptr;
  while (to_eof || pos < end) {
    size_t len = f.chunk(pos, p);
    if (len == 0) break;
    if (!to_eof) len = std::min<size_t>(len, size_t(end - pos));
    for (const unsigned char* q = p; (q = static_cast<const unsigned char*>(
                                          std::memchr(q, '\n', len - size_t(q - p))));) {
      ++n;
      ++q;
      line_start = pos + off_t(q - p);
    }
    pos += off_t(len);
  }
  if (pos > line_start) {
    const unsigned char* first = f.at(line_start, 1);
    if (!to_eof || (first && *first != 0x1A)) ++n;
  }
  return n;
}

// Unformatted records from the start up to `end` (-1: the end of the file); -1 when a
// frame is damaged or the position is not between two records.
int64_t unformatted_records(Scan& f, off_t end) {
  int64_t n = 0;
  off_t pos = 0;
  for (;;) {
    if (pos == end) return n;
    const unsigned char* w = f.at(pos, 4);
    if (!w) return end < 0 && !f.at(pos, 1) ? n : -1;
    const uint32_t len = load_le(w);
    if (len > kMaxFrame) return -1;
    const off_t close = pos + 4 + off_t(len);
    const unsigned char* c = f.at(close, 4);
    if (!c || load_le(c) != len) return -1;
    pos = close + 4;
    ++n;
    if (end >= 0 && pos > end) return -1;
  }
}

}  // namespace

// A background writer: the program thread hands over batches of one unit's writes (a
// formatted write as its format, a copy of the items and of their texts; a record's text; an
// unformatted record's frame; a report to run) and one thread of the unit's own formats and
// writes them to the file, batch after batch, in order. Each file has its own writer, so
// that the listing and the results file are written side by side. The unit is touched by
// that thread alone until Units::finish_writes has seen every batch written; only its record
// counts are the program thread's, for an unformatted file, whose writes are one record each.
struct Units::Background {
  enum class What : uint8_t {
    Records,  // a formatted write: `f` and its items
    Text,     // a record's text, the job's one item
    Frame,    // an unformatted record with its length words, the job's one item
    ToEnd,    // the unit left after its last record, as reading to the end leaves it
    Report,   // reports[first]
  };
  struct Job {
    Unit* u;
    const Format* f;
    uint32_t first;  // its items in the batch
    uint32_t count;
    What what;
  };
  // Items held by their bytes: an item is copied as its bytes (it is trivially copyable),
  // many at a time, where a vector would construct them one by one.
  class ItemStore {
   public:
    size_t size() const { return n_; }
    Item* data() { return reinterpret_cast<Item*>(mem_.get()); }
    void reserve(size_t cap) {
      if (cap <= cap_) return;
      auto mem = std::make_unique_for_overwrite<std::byte[]>(cap * sizeof(Item));
      if (n_) std::memcpy(mem.get(), mem_.get(), n_ * sizeof(Item));
      mem_ = std::move(mem);
      cap_ = cap;
    }
    void append(std::span<const Item> its) {
      if (n_ + its.size() > cap_) reserve(std::max(2 * cap_, n_ + its.size()));
      if (!its.empty()) std::memcpy(mem_.get() + n_ * sizeof(Item), its.data(), its.size_bytes());
      n_ += its.size();
    }
    void clear() { n_ = 0; }

   private:
    std::unique_ptr<std::byte[]> mem_;
    size_t n_ = 0, cap_ = 0;
  };
  static_assert(std::is_trivially_copyable_v<Item> && std::is_trivially_destructible_v<Item>);
  // The texts of the items follow one another in `text`, in the order of the items.
  struct Batch {
    std::vector<Job> jobs;
    ItemStore items;
    std::string text;
    std::vector<Report> reports;
    // A batch with room for a full load, so that filling it allocates nothing.
    static Batch made() {
      Batch b;
      b.jobs.reserve(kJobs);
      b.items.reserve(4 * kJobs);
      b.text.reserve(kText + 4096);
      return b;
    }
    void clear() {
      jobs.clear();
      items.clear();
      text.clear();
      reports.clear();
    }
  };
  // A batch goes to the writer at this many jobs or text bytes, and the program waits while
  // this many batches are still to be written: the records in hand stay within a few hundred
  // kilobytes, in the processor's caches.
  static constexpr size_t kJobs = 512, kText = size_t{1} << 16, kQueued = 8;

  explicit Background(Units& units)
      : units(units), filling(Batch::made()), thread([this] { run(); }) {}
  ~Background() {
    {
      std::lock_guard<std::mutex> lock(mu);
      quit = true;
    }
    wake.notify_one();
    thread.join();
  }

  // The program thread: one write handed over.
  void add(Unit* u, What what, const Format* f, std::span<const Item> its,
           std::string_view text) {
    Batch& b = filling;
    const size_t first = b.items.size();
    if (what == What::Text || what == What::Frame) {
      const Item it(text);
      b.items.append(std::span<const Item>(&it, 1));
      b.text.append(text);
    } else if (what == What::Records) {
      b.items.append(its);
      // Texts that follow one another in the caller's memory (the fields of a card) are
      // copied in one piece.
      const char* from = nullptr;
      const char* to = nullptr;
      for (const Item& it : its) {
        if (it.kind != Item::Kind::Text) continue;
        if (it.s.data() != to || from == nullptr) {
          if (from) b.text.append(from, size_t(to - from));
          from = it.s.data();
        }
        to = it.s.data() + it.s.size();
      }
      if (from) b.text.append(from, size_t(to - from));
    }
    Job& j = b.jobs.emplace_back();
    j.u = u;
    j.f = f;
    j.first = static_cast<uint32_t>(first);
    j.count = static_cast<uint32_t>(b.items.size() - first);
    j.what = what;
    ++added;
    if (b.jobs.size() >= kJobs || b.text.size() >= kText) submit();
  }
  void add_report(Unit* u, Report report) {
    filling.reports.push_back(std::move(report));
    filling.jobs.push_back(Job{u, nullptr, static_cast<uint32_t>(filling.reports.size() - 1), 0,
                               What::Report});
    ++added;
    submit();  // a report is a large piece of work: the writer may start on it at once
  }
  void submit() {
    if (filling.jobs.empty()) return;
    std::unique_lock<std::mutex> lock(mu);
    done.wait(lock, [&] { return queue.size() < kQueued; });
    queue.push_back(std::move(filling));
    if (!spare.empty()) {
      filling = std::move(spare.back());
      spare.pop_back();
    } else {
      filling = Batch::made();
    }
    lock.unlock();
    wake.notify_one();
  }
  bool pending() const { return written != added; }
  // The program thread: returns when every write handed over is in its file.
  void finish(bool quiet) {
    if (written == added) return;
    submit();
    std::unique_lock<std::mutex> lock(mu);
    done.wait(lock, [&] { return queue.empty() && !working; });
    written = added;
    if (error) {
      std::exception_ptr e = std::exchange(error, nullptr);
      lock.unlock();
      if (!quiet) std::rethrow_exception(e);
    }
  }

  // The writer thread.
  void run() {
    pthread_setname_np(pthread_self(), "writer");  // tells the threads apart in a profile
    for (;;) {
      Batch b;
      {
        std::unique_lock<std::mutex> lock(mu);
        wake.wait(lock, [&] { return quit || !queue.empty(); });
        if (queue.empty()) return;
        b = std::move(queue.front());
        queue.pop_front();
        working = true;
      }
      write(b);
      b.clear();
      {
        std::lock_guard<std::mutex> lock(mu);
        spare.push_back(std::move(b));
        working = false;
      }
      done.notify_all();
    }
  }
  // What a report writes goes straight to the file, after what was handed over before it.
  struct Sink final : RecordSink {
    Background& w;
    Unit* u;
    Sink(Background& w, Unit* u) : w(w), u(u) {}
    int write(const Format& f, std::span<const Item> items) override {
      return w.units.put_records(u, f, items, w.records);
    }
    int write_record(std::string_view record) override {
      return w.units.put_text(u, record, w.line);
    }
  };
  void write(Batch& b) {
    // The texts point into the batch's own copy again.
    size_t at = 0;
    for (Item& it : std::span<Item>(b.items.data(), b.items.size()))
      if (it.kind == Item::Kind::Text) {
        it.s = std::string_view(b.text.data() + at, it.s.size());
        at += it.s.size();
      }
    for (const Job& j : b.jobs) {
      Unit* u = j.u;
      const std::span<const Item> its(b.items.data() + j.first, j.count);
      try {
        switch (j.what) {
          case What::Records: units.put_records(u, *j.f, its, records); break;
          case What::Text: units.put_text(u, its[0].s, line); break;
          case What::Frame:
            units.put_frame(u, std::as_bytes(std::span(its[0].s.data(), its[0].s.size())),
                            false);
            break;
          case What::ToEnd:
            // Where the records went: the end of the file, as a read through leaves it.
            if (fseeko(u->in, 0, SEEK_END) != 0) u->refused();
            u->last = Unit::Last::Read;
            u->at_end = true;
            break;
          case What::Report: {
            Sink sink(*this, u);
            b.reports[j.first](sink);
            break;
          }
        }
      } catch (...) {
        std::lock_guard<std::mutex> lock(mu);
        if (!error) error = std::current_exception();
      }
    }
  }

  // What each thread changes at every record lies in cache lines of its own, apart from what
  // the other thread reads, or the two threads would take the lines from each other.
  Units& units;
  int users = 0;  // the open units it writes for (the program thread's)
  // The program thread's: the batch in hand; the writes handed over, and how many of them
  // are known to be written.
  alignas(64) Batch filling;
  uint64_t added = 0, written = 0;
  alignas(64) std::mutex mu;
  std::condition_variable wake, done;
  std::deque<Batch> queue;   // handed over, not yet written
  std::vector<Batch> spare;  // written batches, kept for their storage
  bool working = false, quit = false;
  std::exception_ptr error;  // the first thing a write threw in the writer thread
  // The writer thread's own storage.
  alignas(64) std::vector<std::string> records;
  std::string line;
  alignas(64) std::thread thread;  // last: it starts once everything above is made
};

Unit* Units::find(int unit) const {
  Unit* u = locate(unit);
  if (u && u->writer >= 0) writers_[size_t(u->writer)]->finish(false);
  return u;
}

void Units::finish_writes(bool quiet) const {
  for (const auto& w : writers_) w->finish(quiet);
}

void Units::write_in_background(bool on) { background_ = on; }

void Units::console_in_background() {
  Unit* c = locate(kConsole);
  if (c && background_ && !memory_ && c->out && !isatty(fileno(c->out))) c->background = true;
}

// The unit's writer: for a named file one that no open unit holds, or a new one; the
// scratch files, small and soon read again, share one.
Units::Background& Units::writer_of(Unit* u) {
  if (u->writer < 0) {
    const bool scratch = u->kind == Unit::Kind::Scratch;
    int k = scratch ? scratch_writer_ : -1;
    if (k < 0) {
      k = 0;
      while (size_t(k) < writers_.size() && (writers_[size_t(k)]->users > 0 || k == scratch_writer_))
        ++k;
      if (size_t(k) == writers_.size()) writers_.push_back(std::make_unique<Background>(*this));
      if (scratch) scratch_writer_ = k;
    }
    ++writers_[size_t(k)]->users;
    u->writer = k;
  }
  return *writers_[size_t(u->writer)];
}

int Units::hand_over(Unit* u, const Format* f, std::span<const Item> items,
                     std::string_view text) {
  if (u->form != Form::Formatted) return kIoBadMode;
  writer_of(u).add(u, f ? Background::What::Records : Background::What::Text, f, items, text);
  return kIoOk;
}

// A unit closing: its writer, idle now, is free for another unit.
void Units::release(Unit* u) {
  if (u->writer < 0) return;
  writers_[size_t(u->writer)]->finish(true);
  --writers_[size_t(u->writer)]->users;
  u->writer = -1;
}

int UnitSink::write(const Format& fmt, std::span<const Item> items) {
  return units_.write(unit_, fmt, items);
}

int UnitSink::write_record(std::string_view record) { return units_.write_record(unit_, record); }

int Units::write_report(int unit, Report report) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  if (u->background) {
    if (u->form != Form::Formatted) return kIoBadMode;
    writer_of(u).add_report(u, std::move(report));
    return kIoOk;
  }
  UnitSink now(*this, unit);
  report(now);
  return kIoOk;
}

Units::Units() {
  auto c = std::make_unique<Unit>();
  c->kind = Unit::Kind::Console;
  c->in = stdin;
  c->out = stderr;
  c->name = "CON";
  place(kConsole, std::move(c));
}

Units::~Units() {
  finish_writes(true);
  writers_.clear();
  for (auto& [n, u] : units_) {
    if (u->out) std::fflush(u->out);
  }
  units_.clear();
  for (auto& [name, fd] : memfiles_) ::close(fd);
}

std::string Units::error_text(int rc) {
  switch (rc) {
    case kIoNotOpen: return "unit not open";
    case kIoBadMode: return "wrong kind of transfer for the unit";
    case kIoReadField: return "field not readable";
    case kIoNoRecord: return "record not written";
    case kIoRecLength: return "record longer than the record length";
    case kIoBadFrame: return "damaged unformatted record";
    case kIoSameFile: return "file already open on another unit";
    case kIoLocked: return "file in use by another run";
    default: return std::strerror(rc);
  }
}

void Units::put_memory_file(const std::string& name, std::string_view bytes) {
  // A unit open on the file no longer knows its records.
  for (auto& [n, u] : units_) u->forget();
  auto it = memfiles_.find(name);
  int fd = it != memfiles_.end() ? it->second : memfd_create("unit", MFD_CLOEXEC);
  if (fd < 0) return;
  memfiles_[name] = fd;
  if (ftruncate(fd, 0) != 0) return;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done));
    if (n <= 0) return;
    done += size_t(n);
  }
}

std::string Units::memory_file(const std::string& name) const {
  for (auto& [n, u] : units_)
    if (u->out) std::fflush(u->out);
  auto it = memfiles_.find(name);
  if (it == memfiles_.end()) return {};
  std::string bytes;
  char buf[1 << 14];
  for (off_t pos = 0;;) {
    ssize_t n = pread(it->second, buf, sizeof buf, pos);
    if (n <= 0) break;
    bytes.append(buf, size_t(n));
    pos += n;
  }
  return bytes;
}

// A named file of a memory-file run: a stream of its own (own position) on the memory file.
int Units::open_memory(Unit& u, const std::string& name, Status status) {
  auto it = memfiles_.find(name);
  if (status == Status::Old && it == memfiles_.end()) return ENOENT;
  if (status == Status::New && it != memfiles_.end()) return EEXIST;
  if (it == memfiles_.end()) {
    int fd = memfd_create("unit", MFD_CLOEXEC);
    if (fd < 0) return err_or(EIO);
    it = memfiles_.emplace(name, fd).first;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(it->second);
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return err_or(EIO);
  FILE* f = fdopen(fd, "r+b");
  if (!f) {
    ::close(fd);
    return err_or(EIO);
  }
  u.in = u.out = f;
  u.memfd = it->second;
  // Two units on one memory file change each other's records: neither keeps counts.
  for (auto& [n, o] : units_) {
    if (o->memfd == u.memfd) u.shared = o->shared = true;
  }
  return kIoOk;
}

Unit* Units::find_far(int unit) const {
  auto it = units_.find(unit);
  return it == units_.end() ? nullptr : it->second.get();
}

void Units::place(int unit, std::unique_ptr<Unit> u) {
  const size_t k = slot(unit);
  if (k < direct_.size()) direct_[k] = u.get();
  units_[unit] = std::move(u);
}

bool Units::file_exists(const std::string& name) {
  struct stat st;
  return ::stat(trimmed(name).c_str(), &st) == 0;
}

bool Units::same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Units::has_file(const std::string& name) const {
  if (memory_) return memfiles_.count(trimmed(name)) != 0;
  return file_exists(name);
}

bool Units::is_console_name(std::string_view name) {
  std::string t = trimmed(name);
  if (t.size() != 3) return false;
  return (t[0] == 'C' || t[0] == 'c') && (t[1] == 'O' || t[1] == 'o') &&
         (t[2] == 'N' || t[2] == 'n');
}

int Units::open(int unit, const OpenSpec& spec) {
  if (unit == kConsole) return kIoBadMode;
  close(unit);
  auto u = std::make_unique<Unit>();
  u->access = spec.access;
  u->form = spec.form;
  u->recl = spec.recl;
  if (spec.access == Access::Direct && spec.recl <= 0) return kIoRecLength;
  if (spec.append && spec.access == Access::Direct) return kIoBadMode;

  clash_unit_ = 0;
  if (spec.status == Status::Scratch) {
    u->kind = Unit::Kind::Scratch;
    errno = 0;
    // A scratch file lives in memory: it holds a few records per section, is read back
    // within the run and is gone with it. A system without memory files takes a temporary
    // file on the disk.
    FILE* f = nullptr;
    int fd = memfd_create("scratch", MFD_CLOEXEC);
    if (fd >= 0 && !(f = fdopen(fd, "w+b"))) ::close(fd);
    if (!f && !memory_) {
      errno = 0;
      f = std::tmpfile();
    }
    if (!f) return err_or(EIO);
    u->in = u->out = f;
  } else if (memory_ && !is_console_name(spec.name)) {
    std::string name = trimmed(spec.name);
    u->name = name;
    if (name.empty()) return ENOENT;
    int rc = open_memory(*u, name, spec.status);
    if (rc) return rc;
  } else {
    std::string name = trimmed(spec.name);
    u->name = name;
    if (is_console_name(name)) {
      u->kind = Unit::Kind::Device;
      u->in = stdin;
      u->out = stdout;
    } else {
      if (name.empty()) return ENOENT;
      struct stat before;
      bool exists = ::stat(name.c_str(), &before) == 0;
      if (spec.status == Status::Old && !exists) return ENOENT;
      if (spec.status == Status::New && exists) return EEXIST;
      // The same file on two units of a run: an output would destroy the other unit's file.
      if (exists && S_ISREG(before.st_mode)) {
        for (auto& [n, o] : units_) {
          if (o->regular && o->dev == before.st_dev && o->ino == before.st_ino) {
            clash_unit_ = n;
            return kIoSameFile;
          }
        }
      }
      errno = 0;
      FILE* f = nullptr;
      if (exists && spec.read_only) {
        // An input is only read: a deck on a read-only medium opens, and the run can never
        // write into it.
        f = std::fopen(name.c_str(), "rb");
      } else if (exists && !S_ISREG(before.st_mode) && !S_ISDIR(before.st_mode)) {
        // An output to a pipe, a terminal or a device goes one way: opened for reading too,
        // a pipe would hold its own other end and never end.
        f = std::fopen(name.c_str(), "wb");
      } else if (exists) {
        // An output the user may not write is refused here, not found empty after the run.
        f = std::fopen(name.c_str(), "r+b");
      } else {
        f = std::fopen(name.c_str(), "w+b");
      }
      if (!f) return err_or(EIO);
      struct stat st{};
      if (fstat(fileno(f), &st) != 0) st.st_mode = S_IFREG;  // taken as the file it was named
      if (S_ISDIR(st.st_mode)) {
        std::fclose(f);
        return EISDIR;
      }
      u->in = u->out = f;
      // A listing sent to a pipe or a terminal cannot be cut off or reread at a position:
      // it is written straight through, as the console is.
      if (!S_ISREG(st.st_mode)) u->kind = Unit::Kind::Stream;
      if (S_ISREG(st.st_mode)) {
        u->regular = true;
        u->dev = st.st_dev;
        u->ino = st.st_ino;
        // Held until the unit closes: an exclusive lock on what the run writes, a shared
        // one on what it only reads, so that no other run writes either meanwhile.
        // A file system without locks (flock fails otherwise) leaves the file unlocked.
        if (flock(fileno(f), (spec.read_only ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0 &&
            errno == EWOULDBLOCK) {
          std::fclose(f);
          u->in = u->out = nullptr;
          return kIoLocked;
        }
      }
    }
  }
  u->background = background_ && !memory_ && !spec.read_only &&
                  ((u->kind == Unit::Kind::File && u->regular) || u->kind == Unit::Kind::Scratch) &&
                  u->access == Access::Sequential;
  if (u->seekable()) {
    // Sequential listings and the results file run to many megabytes and are read again
    // pass after pass: give the stream a buffer of 64 KiB, so that each system call moves
    // sixteen disk blocks. The C library would ignore the size without a buffer of our own
    // and take one block. The buffer is not cleared: a small file touches only the part of
    // it that its records fill.
    constexpr size_t kBuf = size_t{1} << 16;
    u->iobuf = std::make_unique_for_overwrite<char[]>(kBuf);
    std::setvbuf(u->in, u->iobuf.get(), _IOFBF, kBuf);
    // An empty file holds no records; one with contents is counted when a count is asked.
    struct stat st;
    if (fstat(fileno(u->in), &st) == 0 && st.st_size == 0) u->index = u->count = 0;
  }
  Unit* raw = u.get();
  place(unit, std::move(u));
  if (spec.append && raw->seekable()) skip_to_end(unit);
  return kIoOk;
}

bool Units::is_open(int unit) const { return find(unit) != nullptr; }

std::string Units::name_of(int unit) const {
  Unit* u = find(unit);
  return u ? u->name : std::string();
}

Access Units::access_of(int unit) const {
  Unit* u = find(unit);
  return u ? u->access : Access::Sequential;
}

Form Units::form_of(int unit) const {
  Unit* u = find(unit);
  return u ? u->form : Form::Formatted;
}

// The last buffered records go to the file; a file that refused any is named, with the
// reason, in write_failure().
void Units::settle(Unit* u) {
  errno = 0;
  if (u->out && std::fflush(u->out) != 0) u->refused();
  if (u->werr != 0 && write_failure_.empty())
    write_failure_ = (u->kind == Unit::Kind::Scratch ? std::string("scratch file") : u->name) +
                     ": " + std::strerror(u->werr);
}

void Units::close(int unit) {
  if (unit == kConsole) return;
  if (Unit* u = find(unit)) {
    settle(u);
    release(u);
  }
  const size_t k = slot(unit);
  if (k < direct_.size()) direct_[k] = nullptr;
  units_.erase(unit);
}

void Units::close_all() {
  finish_writes(true);
  for (auto it = units_.begin(); it != units_.end();) {
    if (it->first == kConsole) {
      std::fflush(it->second->out);
      ++it;
    } else {
      settle(it->second.get());
      release(it->second.get());
      const size_t k = slot(it->first);
      if (k < direct_.size()) direct_[k] = nullptr;
      it = units_.erase(it);
    }
  }
}

void Units::flush(int unit) {
  Unit* u = find(unit);
  if (u && u->out) std::fflush(u->out);
}

// Cuts the file behind a flushed stream off at `pos`. A file that already ends there is left
// alone: cutting a file to nothing makes the file system write it out when it is closed,
// which would cost every new output file a wait at the end of the run.
static bool cut_off(FILE* f, off_t pos) {
  struct stat sb;
  if (fstat(fileno(f), &sb) == 0 && sb.st_size == pos) return true;
  return ftruncate(fileno(f), pos) == 0;
}

// Makes the stream ready for a sequential write. The first write after a read or a
// repositioning cuts the file off at the current position, so that what followed the record
// written is gone, as for a Fortran sequential write. A formatted record is always started on
// a fresh line, even when the file ended in a line without LF.
// `counts`: false for a write of the background writer to an unformatted file, whose record
// counts the program thread keeps.
static int prepare_write(Unit* u, bool counts = true) {
  if (u->last == Unit::Last::Write || !u->seekable()) {
    u->last = Unit::Last::Write;
    u->at_end = false;
    return kIoOk;
  }
  off_t pos = ftello(u->in);
  if (pos < 0 || fseeko(u->in, pos, SEEK_SET) != 0) {
    u->refused();
    return err_or(EIO);
  }
  if (!cut_off(u->in, pos)) {
    u->refused();
    if (counts) u->forget();
    return err_or(EIO);
  }
  u->last = Unit::Last::Write;
  u->at_end = false;
  if (u->form == Form::Formatted && pos > 0 && byte_at(u->in, pos - 1) != '\n') {
    if (std::fputc('\n', u->out) == EOF) {
      u->refused();
      return err_or(EIO);
    }
  }
  return kIoOk;
}

static int prepare_read(Unit* u) {
  // What went out to a pipe or a device cannot be read back from it.
  if (u->kind == Unit::Kind::Stream && u->last == Unit::Last::Write) return kIoBadMode;
  if (u->last == Unit::Last::Write && u->seekable()) {
    if (fseeko(u->in, 0, SEEK_CUR) != 0) return err_or(EIO);
  } else if (u->last == Unit::Last::Write) {
    std::fflush(u->out);
  }
  u->last = Unit::Last::Read;
  return kIoOk;
}

// Repositions a seekable unit before record `index` + 1 (-1: not known); the next write
// truncates there.
static int seek_to(Unit* u, off_t pos, int64_t index) {
  if (fseeko(u->in, pos, SEEK_SET) != 0) {
    u->index = -1;
    return err_or(EIO);
  }
  u->last = Unit::Last::None;
  u->at_end = false;
  u->index = pos == 0 ? 0 : index;
  if (pos == 0) u->recno = 0;
  return kIoOk;
}

int Units::rewind(int unit) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  // A pipe or a device is at its start only until it is first used: it cannot go back.
  if (u->kind == Unit::Kind::Stream && u->last != Unit::Last::None) return kIoBadMode;
  if (!u->seekable()) {
    u->at_end = false;
    return kIoOk;
  }
  return seek_to(u, 0, 0);
}

int Units::endfile(int unit) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (!u->seekable()) return kIoOk;
  if (u->access == Access::Direct) return kIoBadMode;
  off_t pos = ftello(u->in);
  if (pos < 0 || fseeko(u->in, pos, SEEK_SET) != 0) return err_or(EIO);
  if (!cut_off(u->in, pos)) {
    u->forget();
    return err_or(EIO);
  }
  u->last = Unit::Last::None;
  u->at_end = true;
  u->count = u->index;
  return kIoOk;
}

int Units::backspace(int unit) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (u->kind == Unit::Kind::Stream) return u->last == Unit::Last::None ? kIoOk : kIoBadMode;
  if (!u->seekable()) return kIoOk;
  if (u->access == Access::Direct) return kIoBadMode;
  if (u->at_end) {
    // Stepping back over the end of the file leaves the unit after its last record.
    u->at_end = false;
    u->last = Unit::Last::None;
    return fseeko(u->in, 0, SEEK_CUR) == 0 ? kIoOk : err_or(EIO);
  }
  off_t pos = ftello(u->in);
  if (pos < 0 || fseeko(u->in, pos, SEEK_SET) != 0) return err_or(EIO);
  if (pos == 0) return seek_to(u, 0, 0);
  const int64_t before = u->index > 0 ? u->index - 1 : -1;
  if (u->form == Form::Unformatted) {
    unsigned char w[4];
    if (pread(fileno(u->in), w, 4, pos - 4) != 4) return kIoBadFrame;
    uint32_t len = w[0] | (w[1] << 8) | (w[2] << 16) | (uint32_t(w[3]) << 24);
    off_t start = pos - 8 - off_t(len);
    if (start < 0) return kIoBadFrame;
    return seek_to(u, start, before);
  }
  // Formatted: step over the LF that ends the previous record, then back to the LF before it.
  off_t end = pos;
  if (byte_at(u->in, end - 1) == '\n') --end;
  off_t start = 0;
  char buf[4096];
  off_t hi = end;
  bool found = false;
  while (hi > 0 && !found) {
    off_t lo = std::max<off_t>(0, hi - off_t(sizeof buf));
    ssize_t n = pread(fileno(u->in), buf, size_t(hi - lo), lo);
    if (n != hi - lo) return err_or(EIO);
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buf[i] == '\n') {
        start = lo + i + 1;
        found = true;
        break;
      }
    }
    hi = lo;
  }
  return seek_to(u, start, before);
}

int Units::skip_to_end(int unit) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (!u->seekable()) return kIoOk;
  if (u->access == Access::Direct) return kIoBadMode;
  if (fseeko(u->in, 0, SEEK_END) != 0) return err_or(EIO);
  off_t end = ftello(u->in);
  if (u->form == Form::Formatted) {
    // A DOS file may close with Ctrl-Z (possibly several): the new records go in its place.
    while (end > 0 && byte_at(u->in, end - 1) == 0x1A) --end;
    // Text after the last LF is a record of its own here even where a read would take a
    // Ctrl-Z in it for the end of the file: the position is counted when asked.
    return seek_to(u, end, -1);
  }
  return seek_to(u, end, u->count);
}

// One formatted record, ending in its LF, handed to the stream in one call (an unbuffered
// console writes every call through at once).
int Units::put_line(Unit* u, std::string_view record) {
  if (u->access != Access::Sequential || u->form != Form::Formatted) return kIoBadMode;
  int rc = prepare_write(u);
  if (rc) return rc;
  errno = 0;
  // The program writes its units from one thread: the stream's lock is not taken per record.
  if (fwrite_unlocked(record.data(), 1, record.size(), u->out) != record.size()) {
    u->refused();
    u->forget();
    return err_or(EIO);
  }
  if (u->counts()) {
    // An LF inside the text makes records of its own for a reader.
    int64_t records = 0;
    for (const char* p = record.data(); (p = static_cast<const char*>(std::memchr(
                                             p, '\n', record.size() - size_t(p - record.data()))));
         ++p)
      ++records;
    u->wrote(records);
  }
  return kIoOk;
}

// The record with its LF, built in `line`.
int Units::put_text(Unit* u, std::string_view record, std::string& line) {
  line.assign(record);
  line.push_back('\n');
  return put_line(u, line);
}

// The records of one formatted write, made in `records`, each with its LF.
int Units::put_records(Unit* u, const Format& fmt, std::span<const Item> items,
                       std::vector<std::string>& records) {
  fmt.write(items, records);
  for (std::string& r : records) {
    r.push_back('\n');
    int rc = put_line(u, r);
    if (rc) return rc;
  }
  return kIoOk;
}

int Units::write_record(int unit, std::string_view record) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  if (u->background) return hand_over(u, nullptr, {}, record);
  return put_text(u, record, line_);
}

// The record up to its LF, at most kMaxRecord characters (a longer one stops the program).
int Units::read_line(Unit* u, int unit, std::string& record) {
  record.clear();
  if (u->access != Access::Sequential || u->form != Form::Formatted) return kIoBadMode;
  int rc = prepare_read(u);
  if (rc) return rc;
  if (u->at_end) return kIoEnd;
  if (u->kind == Unit::Kind::Console || u->kind == Unit::Kind::Device) std::fflush(stderr);
  errno = 0;
  FILE* f = u->in;
  auto too_long = [&]() {
    record.clear();
    u->index = -1;
    const int64_t recno = u->recno + 1;
    const std::string name = u->kind == Unit::Kind::Scratch ? "scratch file" : u->name;
    throw ProgramStop{1, " RECORD " + std::to_string(recno) + " OF UNIT " +
                             std::to_string(unit) + " (" + name + ") IS LONGER THAN " +
                             std::to_string(kMaxRecord) + " CHARACTERS\nProgram aborted"};
  };
  bool lf = false;
  for (;;) {
#if defined(__GLIBC__)
    // The characters the stream holds already are searched for the LF where they lie and
    // taken in one piece; the stream is only called to fill its buffer again.
    if (f->_IO_read_ptr < f->_IO_read_end) {
      const char* p = f->_IO_read_ptr;
      const size_t have = size_t(f->_IO_read_end - p);
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', have));
      const size_t take = nl ? size_t(nl - p) : have;
      if (take > kMaxRecord - record.size()) {
        // Taken up to the first character beyond the bound, as one at a time would.
        f->_IO_read_ptr += kMaxRecord - record.size() + 1;
        too_long();
      }
      record.append(p, take);
      f->_IO_read_ptr += take + (nl ? 1 : 0);
      if (nl) {
        lf = true;
        break;
      }
      continue;
    }
#endif
    const int c = getc_unlocked(f);
    if (c == EOF) break;
    if (c == '\n') {
      lf = true;
      break;
    }
    if (record.size() >= kMaxRecord) too_long();
    record.push_back(char(c));
  }
  if (!lf && record.empty()) {
    if (std::ferror(f)) {
      std::clearerr(f);
      u->index = -1;
      return err_or(EIO);
    }
    std::clearerr(f);
    u->at_end = true;
    return kIoEnd;
  }
  size_t len = record.size();
  if (!lf) {
    // The last line of the file, without LF. A Ctrl-Z in it ends the file there.
    std::clearerr(f);
    size_t z = record.find('\x1A');
    if (z != std::string::npos) {
      if (u->seekable()) {
        // Leave the unit at the Ctrl-Z so that a write after this record replaces it.
        fseeko(f, -off_t(len - z), SEEK_CUR);
      }
      len = z;
      if (len == 0) {
        record.clear();
        u->at_end = true;
        return kIoEnd;
      }
    }
  }
  if (len > 0 && record[len - 1] == '\r') --len;
  record.resize(len);
  ++u->recno;
  if (u->index >= 0) ++u->index;
  return kIoOk;
}

int Units::read_record(int unit, std::string& record) {
  Unit* u = find(unit);
  if (!u) {
    record.clear();
    return kIoNotOpen;
  }
  return read_line(u, unit, record);
}

int Units::write(int unit, std::string_view fmt, std::span<const Item> items) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  const Format& cached = format_of(fmt);  // lives as long as the program
  if (u->background) return hand_over(u, &cached, items, {});
  return put_records(u, cached, items, records_);
}

int Units::write(int unit, const Format& fmt, std::span<const Item> items) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  // The writer formats later: it takes the cached format of the same text, which lives as
  // long as the program, never the caller's object.
  if (u->background) return hand_over(u, &format_of(fmt.text()), items, {});
  return put_records(u, fmt, items, records_);
}

int Units::read(int unit, std::string_view fmt, std::span<const Target> targets,
                ReadError* err) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  struct Reader {
    Units* units;
    Unit* u;
    int unit;
    int io = kIoOk;
  } reader{this, u, unit};
  // One pointer captured: the record source needs no storage of its own per read.
  auto next = [r = &reader](std::string& rec) {
    r->io = r->units->read_line(r->u, r->unit, rec);
    return r->io == kIoOk;
  };
  int rc = format_of(fmt).read(next, targets, err);
  if (reader.io > 0) return reader.io;  // the file itself failed
  if (rc == 0) return kIoOk;
  if (rc < 0) return kIoEnd;
  return kIoReadField;
}

// One unformatted record, already framed by its length words, in one call to the stream.
int Units::put_frame(Unit* u, std::span<const std::byte> frame, bool counts) {
  if (u->access != Access::Sequential || u->form != Form::Unformatted) return kIoBadMode;
  int rc = prepare_write(u, counts);
  if (rc) return rc;
  errno = 0;
  if (fwrite_unlocked(frame.data(), 1, frame.size(), u->out) != frame.size()) {
    u->refused();
    if (counts) u->forget();
    return err_or(EIO);
  }
  if (counts) u->wrote(1);
  return kIoOk;
}

// The record in frame_ to the file, or handed to the unit's writer: the file then holds one
// record more once it is written, which the count knows at once.
int Units::send_frame(Unit* u) {
  if (!u->background) return put_frame(u, frame_);
  if (u->access != Access::Sequential || u->form != Form::Unformatted) return kIoBadMode;
  writer_of(u).add(u, Background::What::Frame, nullptr, {},
                   std::string_view(reinterpret_cast<const char*>(frame_.data()), frame_.size()));
  u->wrote(1);
  return kIoOk;
}

int Units::write_unformatted(int unit, std::span<const std::byte> bytes) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  const uint32_t n = uint32_t(bytes.size());
  frame_.resize(size_t{n} + 8);
  store_le(frame_.data(), n);
  if (n) std::memcpy(frame_.data() + 4, bytes.data(), n);
  store_le(frame_.data() + 4 + n, n);
  return send_frame(u);
}

int Units::write_values(int unit, std::span<const int32_t> ints, std::span<const float> reals) {
  Unit* u = locate(unit);
  if (!u) return kIoNotOpen;
  const size_t n = 4 * (ints.size() + reals.size());
  frame_.resize(n + 8);
  store_le(frame_.data(), uint32_t(n));
  store_words(frame_.data() + 4, ints);
  store_words(frame_.data() + 4 + 4 * ints.size(), reals);
  store_le(frame_.data() + 4 + n, uint32_t(n));
  return send_frame(u);
}

int Units::read_unformatted(int unit, std::vector<std::byte>& bytes) {
  bytes.clear();
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (u->access != Access::Sequential || u->form != Form::Unformatted) return kIoBadMode;
  int rc = prepare_read(u);
  if (rc) return rc;
  if (u->at_end) return kIoEnd;
  unsigned char w[4];
  size_t got = std::fread(w, 1, 4, u->in);
  if (got == 0) {
    bool bad = std::ferror(u->in);
    std::clearerr(u->in);
    if (bad) {
      u->index = -1;
      return EIO;
    }
    u->at_end = true;
    return kIoEnd;
  }
  // A damaged record: neither the position nor the file's records are known any more.
  auto damaged = [&]() {
    u->forget();
    return kIoBadFrame;
  };
  if (got != 4) return damaged();
  uint32_t n = load_le(w);
  if (n > kMaxFrame) return damaged();
  // The record and its closing length word in one read.
  bytes.resize(size_t{n} + 4);
  const size_t all = std::fread(bytes.data(), 1, size_t{n} + 4, u->in);
  if (all < n) {
    std::clearerr(u->in);
    bytes.clear();
    return damaged();
  }
  if (all != size_t{n} + 4 || std::memcmp(w, bytes.data() + n, 4) != 0) {
    std::clearerr(u->in);
    bytes.resize(n);
    return damaged();
  }
  bytes.resize(n);
  if (u->index >= 0) ++u->index;
  return kIoOk;
}

// Counts the records of a unit's file the first time they are asked for (or every time
// for a memory file open on two units); false when they cannot be known.
bool Units::counted(Unit* u) {
  if (!u->counts()) return false;
  if (u->shared) {
    u->forget();
    for (auto& [n, o] : units_)
      if (o->last == Unit::Last::Write && o->out) std::fflush(o->out);
  } else if (u->index >= 0 && u->count >= 0) {
    return true;
  } else if (u->last == Unit::Last::Write) {
    std::fflush(u->out);
  }
  Scan scan(fileno(u->in));
  if (u->count < 0) {
    u->count = u->form == Form::Formatted ? formatted_records(scan, 0, true)
                                          : unformatted_records(scan, -1);
  }
  if (u->index < 0) {
    const off_t pos = ftello(u->in);
    if (pos >= 0)
      u->index = u->form == Form::Formatted ? formatted_records(scan, pos, false)
                                            : unformatted_records(scan, pos);
  }
  return true;
}

int64_t Units::record_count(int unit) {
  Unit* u = find(unit);
  return u && counted(u) ? u->count : -1;
}

int64_t Units::count_through(int unit) {
  Unit* u = locate(unit);
  if (!u || u->form != Form::Unformatted) return -1;
  if (u->writer >= 0 && writers_[size_t(u->writer)]->pending() && u->index >= 0 &&
      u->index == u->count) {
    // The records still being written go at the end, after those counted: the count is
    // known, and the unit is left at the end of the file in the writer's turn.
    writers_[size_t(u->writer)]->add(u, Background::What::ToEnd, nullptr, {}, {});
    return u->count;
  }
  const int64_t known = record_count(unit);
  std::vector<std::byte> rec;
  if (known < 0 || skip_to_end(unit) != kIoOk || read_unformatted(unit, rec) != kIoEnd)
    return -1;
  return known;
}

int64_t Units::record_index(int unit) {
  Unit* u = find(unit);
  return u && counted(u) ? u->index : -1;
}

void keep_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // The lowest free descriptor is the closed one; anything else is not ours to keep.
    if (got >= 0 && got != fd) ::close(got);
  }
}

void put_int32(std::vector<std::byte>& rec, int32_t v) {
  const size_t at = rec.size();
  rec.resize(at + 4);
  store_le(rec.data() + at, static_cast<uint32_t>(v));
}

void put_float(std::vector<std::byte>& rec, float v) {
  uint32_t x;
  std::memcpy(&x, &v, 4);
  put_int32(rec, static_cast<int32_t>(x));
}

int32_t get_int32(std::span<const std::byte> rec, size_t index) {
  if (rec.size() < 4 * (index + 1)) return 0;
  return static_cast<int32_t>(load_le(rec.data() + 4 * index));
}

float get_float(std::span<const std::byte> rec, size_t index) {
  uint32_t x = static_cast<uint32_t>(get_int32(rec, index));
  float f;
  std::memcpy(&f, &x, 4);
  return f;
}

int Units::write_direct(int unit, int rec, std::span<const std::byte> bytes) {
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (u->access != Access::Direct || !u->seekable()) return kIoBadMode;
  if (rec < 1) return kIoNoRecord;
  if (bytes.size() > size_t(u->recl)) return kIoRecLength;
  off_t pos = off_t(rec - 1) * u->recl;
  if (fseeko(u->in, pos, SEEK_SET) != 0) return err_or(EIO);
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), u->out) != bytes.size()) {
    u->refused();
    return err_or(EIO);
  }
  // A short record is padded: with blanks on a formatted unit, with zeros otherwise.
  int pad = u->form == Form::Formatted ? ' ' : 0;
  for (size_t k = bytes.size(); k < size_t(u->recl); ++k)
    if (std::fputc(pad, u->out) == EOF) {
      u->refused();
      return err_or(EIO);
    }
  u->last = Unit::Last::Write;
  return kIoOk;
}

int Units::read_direct(int unit, int rec, std::vector<std::byte>& bytes) {
  bytes.clear();
  Unit* u = find(unit);
  if (!u) return kIoNotOpen;
  if (u->access != Access::Direct || !u->seekable()) return kIoBadMode;
  if (rec < 1) return kIoNoRecord;
  off_t pos = off_t(rec - 1) * u->recl;
  if (fseeko(u->in, pos, SEEK_SET) != 0) return err_or(EIO);
  bytes.resize(size_t(u->recl));
  size_t got = std::fread(bytes.data(), 1, bytes.size(), u->in);
  u->last = Unit::Last::Read;
  if (got != bytes.size()) {
    std::clearerr(u->in);
    bytes.clear();
    return kIoNoRecord;
  }
  return kIoOk;
}

}  // namespace kor
