// Machine services of the editor on POSIX calls.
#include "editor/services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/strings.h"

// Wraps POSIX calls for files, clocks, environment and machine data so that the editor sees
// DOS-style status codes instead of errno. The buffered text layer sits on the handle services:
// BFATCH prepares a control block, BFRDLN and BFWRLN move lines through its buffer, and BFSEEK and
// BFCLOS write out what is still pending. The marker in the block tells whether it is open, and
// its next and end fields are shared by reading and writing. Output reaches the file only when the
// buffer overflows or on a seek or close, so a writer has to end with BFCLOS.
extern char** environ;

namespace miro {

int dos_status(int err) {
  switch (err) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: return 3;
    case EMFILE: case ENFILE: return 4;
    // ELOOP is what an open with O_NOFOLLOW gives on a symbolic link, so a refused link reads as
    // access denied.
    case EACCES: case EPERM: case EISDIR: case EROFS: case ELOOP: case EEXIST: return 5;
    case EBADF: return 6;
    case EINVAL: return 12;
    case ENOSPC: case EDQUOT: return 39;
    case EIO: return 29;
    default: return 31;  // general failure
  }
}

static void open_with(const std::string& name, int flags, mode_t mode, int& handle,
                      int& status) {
  // O_CLOEXEC keeps programs started by the editor from inheriting the file. On failure the
  // caller's handle is left as it was.
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) {
    status = dos_status(errno);
    return;
  }
  handle = fd;
  status = 0;
}

void DOSOPN(const std::string& name, int mode, int& handle, int& status) {
  int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : mode == 2 ? O_RDWR : -1;
  if (flags < 0) {
    status = 12;
    return;
  }
  struct stat st;
  // POSIX lets a directory be opened for reading and fails only at the first read, so it is turned
  // away here.
  if (::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    status = 5;  // a directory is no text file
    return;
  }
  open_with(name, flags, 0, handle, status);
}

void DOSCRE(const std::string& name, int /*attr*/, int& handle, int& status) {
  open_with(name, O_RDWR | O_CREAT | O_TRUNC, 0666, handle, status);
}

// A link count above 1 means the file can also be reached under another name, where a write would
// show up too.
static int private_of(const struct stat& st) {
  bool own = S_ISREG(st.st_mode) && st.st_nlink <= 1 && st.st_uid == ::geteuid();
  return own ? 0 : 5;
}

int private_status(const std::string& name) {
  struct stat st;
  // lstat looks at the link itself, so a symbolic link is not a regular file here and gives 5.
  if (::lstat(name.c_str(), &st) != 0) return 0;
  return private_of(st);
}

int private_status(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return dos_status(errno);
  return private_of(st);
}

// A true result does not prove that a lock is held: an error other than a conflict, as on a file
// system without locks, also lets the editor go on.
bool lock_file(int fd) {
  int r;
  while ((r = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return r == 0 || (errno != EWOULDBLOCK && errno != EAGAIN);  // no locks here: go on
}

// Probes by trying to take the lock, and closing the descriptor gives it back at once. O_NONBLOCK
// keeps the open from waiting on a pipe. A flock lock belongs to the open file, so a lock this
// program holds through another open counts as taken too.
bool file_locked(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = !lock_file(fd);
  ::close(fd);
  return locked;
}

void DOSCRP(const std::string& name, int& handle, int& status) {
  // O_TRUNC is left out on purpose of order: the file must pass private_status before anything in
  // it is lost, and the ftruncate below empties it only then. The check uses the open descriptor,
  // so it concerns the very file that will be written.
  open_with(name, O_RDWR | O_CREAT | O_NOFOLLOW, 0600, handle, status);
  if (status != 0) return;
  status = private_status(handle);
  if (status == 0 && ::ftruncate(handle, 0) != 0) status = dos_status(errno);
  if (status != 0) {
    ::close(handle);
    handle = -1;
    return;
  }
  ::fchmod(handle, 0600);  // an older file of another mode becomes private
}

void DOSCLS(int handle, int& status) {
  status = ::close(handle) == 0 ? 0 : dos_status(errno);
}

void DOSRED(int handle, char* buf, int count, int& status, int& nread) {
  for (;;) {
    ssize_t n = ::read(handle, buf, size_t(count));
    // A signal that arrives before any data is no error; the read is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = errno == EISDIR ? 5 : dos_status(errno);
      return;
    }
    // May be fewer bytes than asked; 0 with status 0 is the end of the file, which BFRDLN turns
    // into -1.
    nread = int(n);
    status = 0;
    return;
  }
}

void DOSWRT(int handle, const char* buf, int count, int& status, int& nwritten) {
  int done = 0;
  while (done < count) {
    ssize_t n = ::write(handle, buf + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // An error after some bytes were written is not reported as a status. The caller sees status
      // 0 with a smaller count and has to compare, as flush_block does.
      if (done == 0) {
        status = dos_status(errno);
        return;
      }
      break;
    }
    if (n == 0) break;
    done += int(n);
  }
  nwritten = done;
  status = 0;
}

void DOSSEK(int handle, int method, int64_t offset, int64_t& newpos, int& status) {
  int whence = method == 0 ? SEEK_SET : method == 1 ? SEEK_CUR : method == 2 ? SEEK_END : -1;
  if (whence < 0) {
    status = 1;  // invalid function
    return;
  }
  off_t r = ::lseek(handle, off_t(offset), whence);
  if (r < 0) {
    status = dos_status(errno);
    return;
  }
  newpos = int64_t(r);
  status = 0;
}

void DOSDEL(const std::string& name, int& status) {
  status = ::unlink(name.c_str()) == 0 ? 0 : dos_status(errno);
}

bool file_exists(const std::string& name) {
  struct stat st;
  return !name.empty() && ::stat(name.c_str(), &st) == 0;
}

// --- buffered text files -----------------------------------------------------------------

void BFATCH(int handle, BFBLK& blk, int nwords) {
  blk.marker = kBfMarker;
  blk.first = 11;
  blk.nwords = nwords;
  blk.next = 21;
  blk.end = 21;
  blk.wrote = 1;
  blk.lastread = 0;
  blk.handle = handle;
  // The first 10 words of the layout are the header, and a word is 2 bytes: 2058 words give (2058
  // - 10) * 2 = 4096 bytes.
  blk.bufsize = (nwords - 10) * 2;
  blk.bufstart = 21;
  blk.buf.assign(size_t(blk.bufsize), ' ');
  blk.last_eol = 0;
  blk.last_bytes = 0;
  blk.pending_cr = false;
}

void BFOPEN(int& handle, const std::string& name, BFBLK& blk, int nwords, int& status,
            int mode) {
  // Opening into a local handle leaves the caller's handle and the block untouched when the open
  // fails.
  int h = -1;
  DOSOPN(name, mode, h, status);
  if (status != 0) return;
  handle = h;
  BFATCH(h, blk, nwords);
}

void BFCREA(int& handle, const std::string& name, BFBLK& blk, int nwords, int& status) {
  int h = -1;
  DOSCRE(name, 0, h, status);
  if (status != 0) return;
  handle = h;
  BFATCH(h, blk, nwords);
  // Set again here because a reused block could still carry the CR LF of an earlier file.
  blk.eol = "\n";
}

// Takes a block position, from 21 up, and cuts the text at the end of the buffer. It does not move
// end; BFWRLN does that.
void BFPUTS(std::string_view text, BFBLK& blk, int pos) {
  size_t at = size_t(pos - blk.bufstart);
  if (at + text.size() > blk.buf.size()) text = text.substr(0, blk.buf.size() - std::min(at, blk.buf.size()));
  std::memcpy(blk.buf.data() + at, text.data(), text.size());
}

void SUBMOV(const BFBLK& blk, int first, int last, std::string& var) {
  // An empty range leaves var unchanged rather than clearing it.
  if (last < first) return;
  var.assign(blk.buf.data() + (first - blk.bufstart), size_t(last - first + 1));
}

// Hands over the line piece by piece as buffers are filled, so a line may be longer than the
// buffer. Three counts are kept apart: line gets what fits, length is the full length, and
// last_bytes is the same in 64 bits.
void BFRDLN(int handle, std::string& line, int& length, BFBLK& blk, int& status,
            std::string* whole) {
  std::fill(line.begin(), line.end(), ' ');
  length = 0;
  if (whole) whole->clear();
  if (blk.marker != kBfMarker) {
    status = -3;
    return;
  }
  blk.lastread = -1;
  blk.last_eol = 0;
  blk.last_bytes = 0;
  size_t cap = line.size();
  auto take = [&](const char* p, size_t n) {
    if (size_t(length) < cap) {
      size_t m = std::min(n, cap - size_t(length));
      std::memcpy(line.data() + length, p, m);
    }
    if (whole) whole->append(p, n);
    // The sum is made in 64 bits and held at INT_MAX, so an extremely long line cannot make length
    // negative.
    length = int(std::min<int64_t>(INT_MAX, int64_t(length) + int64_t(n)));
    blk.last_bytes += int64_t(n);
  };
  for (;;) {
    if (blk.next >= blk.end) {
      int got = 0, st = 0;
      DOSRED(handle, blk.buf.data(), blk.bufsize, st, got);
      blk.lastread = got;
      if (st != 0) {
        status = st;
        return;
      }
      if (got <= 0) {
        // End of file. A CR held back at the end of the last fill belongs to the line.
        if (blk.pending_cr) {
          blk.pending_cr = false;
          take("\r", 1);
        }
        // A last line without a line end also comes back with status -1, but with length above 0.
        // Callers must look at length before they treat -1 as no more lines.
        status = -1;
        return;
      }
      // Block position 21 is buffer byte 0, so a fill of 100 bytes ends at 121, one past the last
      // valid byte.
      blk.end = 21 + got;
      blk.next = 21;
      if (blk.pending_cr) {
        blk.pending_cr = false;
        if (blk.buf[0] == '\n') {  // CR LF split across two fills: one line end
          // The LF in the first byte is used up here, so the next read starts at the second byte.
          blk.next = 22;
          blk.last_eol = 2;
          status = 0;
          return;
        }
        take("\r", 1);  // a CR inside the line, not a line end
      }
    }
    std::string_view buffered(blk.buf.data(), size_t(blk.end - 21));
    // The scan counts from 1 within the buffer, hence 20 less than the block position. next is
    // below end at this point, so the range is never reversed.
    int q = SCANQ2(buffered, blk.next - 20, blk.end - 21, '\n');
    if (q > 0) {
      int qpos = q + 20;  // block position of the LF
      int last = qpos - 1;
      // Example: a buffer of AB CR LF CD has next 21 and the LF at 24. The CR at 23 is dropped, 2
      // bytes are taken, next becomes 25 and last_eol is 2. Testing last against next avoids
      // looking at a byte of the previous line.
      bool cr = last >= blk.next && blk.buf[size_t(last - 21)] == '\r';
      if (cr) --last;
      take(blk.buf.data() + (blk.next - 21), size_t(last - blk.next + 1));
      blk.next = qpos + 1;
      blk.last_eol = cr ? 2 : 1;
      status = 0;
      return;
    }
    int last = blk.end - 1;
    // A CR in the last byte of the fill cannot be judged until the next byte is known, so it is
    // held back from the line and not counted yet.
    if (blk.buf[size_t(last - 21)] == '\r') {
      --last;
      blk.pending_cr = true;
    }
    take(blk.buf.data() + (blk.next - 21), size_t(std::max(0, last - blk.next + 1)));
    blk.next = blk.end;
    // A bound of 0 means no limit. After status -4 the block stays usable, and the next call goes
    // on in the middle of the same line.
    if (blk.max_line > 0 && blk.last_bytes > blk.max_line) {
      status = -4;  // no line end within the bound: the reader stops here
      return;
    }
  }
}

// For writing, the bytes from 21 up to end are the pending output. An empty buffer is a success,
// and end goes back to 21 only after everything was written.
static bool flush_block(BFBLK& blk, int& status) {
  int pending = blk.end - 21;
  if (pending <= 0) return true;
  int wrote = 0, st = 0;
  DOSWRT(blk.handle, blk.buf.data(), pending, st, wrote);
  if (st != 0) {
    status = st;
    return false;
  }
  if (wrote < pending) {
    status = -1;
    return false;
  }
  blk.end = 21;
  return true;
}

void BFWRLN(int /*handle*/, std::string_view line, BFBLK& blk, int& status) {
  if (blk.marker != kBfMarker) {
    status = -3;
    return;
  }
  // Marks the block as a writer, which is what makes BFSEEK and BFCLOS flush it; a block that was
  // only read holds input, which must not be written back.
  blk.wrote = -1;
  // Trailing blanks are padding of the fixed-length line and are not stored, so an all-blank line
  // becomes a bare line end.
  size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  std::string text(line.substr(0, n));
  text += blk.eol;
  std::string_view rest(text);
  // Example: with 17 bytes of room and 30 to write, 17 fill the buffer, it is flushed, and the
  // other 13 start again at 21. A text that fits exactly stays buffered until the next call.
  while (rest.size() > size_t(blk.bufsize - (blk.end - 21))) {
    size_t fit = size_t(blk.bufsize - (blk.end - 21));
    BFPUTS(rest.substr(0, fit), blk, blk.end);
    blk.end += int(fit);
    rest.remove_prefix(fit);
    if (!flush_block(blk, status)) return;
  }
  BFPUTS(rest, blk, blk.end);
  blk.end += int(rest.size());
  status = 0;
}

void BFSEEK(int /*handle*/, int64_t position, int64_t& newpos, BFBLK& blk, int& status) {
  if (blk.marker != kBfMarker) {
    status = -3;
    return;
  }
  // Pending output has to go out before the file offset moves, or it would land at the new place.
  if (blk.wrote < 0 && !flush_block(blk, status)) return;
  int64_t p = 0;
  int st = 0;
  // Positions count from 1: position 1 is offset 0, and newpos adds the 1 back. 0 asks for the
  // current offset, and -1 goes to the end, giving the file size plus 1.
  if (position > 0) {
    DOSSEK(blk.handle, 0, position - 1, p, st);
    // The buffered bytes and a held-back CR belong to the old place, so they are dropped and the
    // next read fills afresh.
    blk.next = blk.end = 21;
    blk.pending_cr = false;
  } else if (position == 0) {
    DOSSEK(blk.handle, 1, 0, p, st);
  } else if (position == -1) {
    DOSSEK(blk.handle, 2, 0, p, st);
    blk.next = blk.end = 21;
    blk.pending_cr = false;
  } else {
    DOSSEK(blk.handle, 1, 0, p, st);
  }
  if (st != 0) {
    status = st;
    return;
  }
  newpos = p + 1;
  status = 0;
}

void BFCLOS(int /*handle*/, BFBLK& blk, int& status) {
  // When the flush fails the function returns here with the block still open and its handle still
  // valid.
  if (blk.marker == kBfMarker && blk.wrote < 0 && !flush_block(blk, status)) return;
  // Clearing the marker makes later reads, writes and seeks on this block answer -3 instead of
  // using a closed handle.
  blk.marker = 0;
  DOSCLS(blk.handle, status);
  blk.handle = -1;
}

// --- byte scans and small helpers --------------------------------------------------------

int SCANEQ(std::string_view text, int from, int to, char ch) {
  return kor::scan_first(text, from, to, [ch](char c) { return c == ch; });
}

int SCANQ2(std::string_view text, int from, int to, char ch) {
  return SCANEQ(text, from, to, ch);
}

void BLANKS(std::string& var) { std::fill(var.begin(), var.end(), ' '); }

void SPLTWD(int word, int& high, int& low) {
  // The masks make this work for negative words too: -2 splits into 255 and 254.
  high = (word >> 8) & 0xFF;
  low = word & 0xFF;
}

// The result is a signed 16-bit value, as in a DOS word: high 255 and low 254 give -2.
int MKWORD(int high, int low) { return int(int16_t(uint16_t(((high & 0xFF) << 8) | (low & 0xFF)))); }

void BITSPL(int value, std::array<int, 8>& bits) {
  for (int b = 0; b < 8; ++b) bits[size_t(b)] = (value >> (7 - b)) & 1;
}

// --- clocks, directories, environment ----------------------------------------------------

int32_t TIMHSC_of(int hours, int minutes, int seconds, int hundredths) {
  // Example: 1:02:03.04 is 3723 seconds, so 372304. The last value of a day, 8639999, fits easily
  // in 32 bits.
  return ((hours * 3600 + minutes * 60 + seconds) * 100) + hundredths;
}

void TIMHSC(int32_t& time) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::time_t t = ts.tv_sec;
  std::tm lt;
  localtime_r(&t, &lt);
  // Local time is used, so the value falls back at midnight and moves with clock changes; measure
  // intervals with IDLCLK.
  time = TIMHSC_of(lt.tm_hour, lt.tm_min, lt.tm_sec, int(ts.tv_nsec / 10000000));
}

int64_t IDLCLK() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 100 + ts.tv_nsec / 10000000;
}

void CURDIR(std::string& path) {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) {
      path = buf.data();
      return;
    }
    if (errno != ERANGE) {
      path.clear();
      return;
    }
    // ERANGE says only that the path is longer than the buffer, so the call is repeated with twice
    // the room.
    buf.resize(buf.size() * 2);
  }
}

static void env_entry(ENVCUR& cur, std::string& entry, int& length) {
  size_t cap = entry.size();
  std::fill(entry.begin(), entry.end(), ' ');
  // At the end the index does not move, so further calls keep giving length 0.
  if (!environ || !environ[cur.index]) {
    length = 0;
    return;
  }
  std::string_view s(environ[cur.index]);
  ++cur.index;
  std::memcpy(entry.data(), s.data(), std::min(cap, s.size()));
  // A string that did not fit still has its first part in entry; -1 only marks it as cut.
  length = s.size() > cap ? -1 : int(s.size());
}

void ENVFST(ENVCUR& cur, std::string& entry, int& length) {
  cur.index = 0;
  env_entry(cur, entry, length);
}

void ENVNXT(ENVCUR& cur, std::string& entry, int& length) { env_entry(cur, entry, length); }

// Separates a variable that is not set (nullopt) from one set to nothing (an empty string).
std::optional<std::string> ENVGET(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) return std::nullopt;
  return std::string(v);
}

void ENVSET(const std::string& name, const std::optional<std::string>& value) {
  if (value) ::setenv(name.c_str(), value->c_str(), 1);
  else ::unsetenv(name.c_str());
}

void PRGPTH(std::string& path) {
  std::vector<char> buf(4096);
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  // readlink adds no terminating null, so the string is built from the returned count. A failure
  // gives an empty path.
  path = n > 0 ? std::string(buf.data(), size_t(n)) : std::string();
}

// Any letter other than S, R or T changes nothing and only reports the state.
static void lock_key(bool& flag, char action, int& state) {
  if (action == 'S') flag = true;
  else if (action == 'R') flag = false;
  else if (action == 'T') flag = !flag;
  state = flag ? 1 : 0;
}
void CAPSLK(LOCKS& locks, char action, int& state) { lock_key(locks.caps, action, state); }
void NUMLK(LOCKS& locks, char action, int& state) { lock_key(locks.num, action, state); }

// --- system survey -----------------------------------------------------------------------

static void survey(SURVEY& sv) {
  // The survey is made once per SURVEY object; later calls answer from the stored items.
  if (sv.done) return;
  sv.item.fill(-1);
  struct sysinfo si;
  if (::sysinfo(&si) == 0) {
    // totalram counts in units of mem_unit bytes, so it is scaled before the division gives
    // kilobytes. The 64-bit product and the cap at INT32_MAX keep large memories from turning
    // negative.
    uint64_t kb = uint64_t(si.totalram) * si.mem_unit / 1024;
    sv.item[3] = int32_t(std::min<uint64_t>(kb, INT32_MAX));
  }
  sv.item[6] = 1;  // floating-point unit: always there
  sv.done = true;
}

void SYSINF(SURVEY& sv, std::array<int32_t, 18>& table) {
  survey(sv);
  table = sv.item;
}

void SYSI01(SURVEY& sv, std::string& name) {
  survey(sv);
  switch (sv.item[0]) {
    // An unknown machine byte of -1 matches no case and gives N/A. The names are all 4 characters
    // wide.
    case 0xFF: name = "PC  "; break;
    case 0xFE: name = "XT  "; break;
    case 0xFD: name = "PCjr"; break;
    case 0xFC: name = "AT  "; break;
    default: name = "N/A "; break;
  }
}
void SYSI02(SURVEY& sv, int& major, int& minor) {
  survey(sv);
  major = sv.item[1];
  minor = sv.item[2];
}
void SYSI03(SURVEY& sv, int& kb) { survey(sv); kb = sv.item[3]; }
void SYSI04(SURVEY& sv, int& n) { survey(sv); n = sv.item[4]; }
void SYSI05(SURVEY& sv, char& letter) {
  survey(sv);
  // An unknown drive count of -1 is taken as 0.
  int floppies = std::max(0, sv.item[4]);
  // The letter never comes before C: a count of 0 to 2 gives C, and 4 gives E.
  letter = char(std::max<int>('C', 'A' + floppies));
}
void SYSI06(SURVEY& sv, int& n) { survey(sv); n = sv.item[5]; }
void SYSI07(SURVEY& sv, int& n) { survey(sv); n = sv.item[7]; }
void SYSI08(SURVEY& sv, int& n) { survey(sv); n = sv.item[8]; }
void SYSI09(SURVEY& sv, char& letter) {
  survey(sv);
  // An unknown item, -1, or a 0 gives a blank instead of a letter.
  letter = sv.item[15] > 0 ? char(sv.item[15]) : ' ';
}

}  // namespace miro
