// Loading the edited file into the line store (with the raw backup copy) and writing the
// store back for FILE and SAVE.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "editor/editor.h"
#include "lib/units.h"

namespace miro {

namespace {

// The raw backup copy, written in 4096-byte pieces.
struct BackupWriter {
  int fd;
  std::string pending;
  bool put(std::string_view bytes) {
    pending.append(bytes);
    return pending.size() < 4096 || flush();
  }
  bool flush() {
    if (fd < 0 || pending.empty()) return true;
    int st = 0, n = 0;
    DOSWRT(fd, pending.data(), int(pending.size()), st, n);
    bool ok = st == 0 && n == int(pending.size());
    pending.clear();
    return ok;
  }
};

void fatal(Editor& ed, const std::string& text, const std::string& stop) {
  MSGOUT(ed, text);
  EDSTOP(ed, 1, stop);
}

}  // namespace

void LODFIL(Editor& ed, bool is_new, int32_t& count) {
  LineStore& st = ed.store;
  st.load_begin();
  ed.fil.cut_on_load = false;
  ed.fil.longest = 0;
  const bool replay = ed.flg.replay;
  BackupWriter bup{replay ? -1 : ed.jrn.bup, {}};
  if (!is_new) {
    BFBLK blk;
    int h = -1, status = 0;
    BFOPEN(h, replay ? ed.fil.bup : ed.fil.edited, blk, kBfWordsLarge, status);
    if (status != 0) fatal(ed, " FATAL ERROR - PCRDLN 138", "138");
    blk.max_line = kMaxTextLine;
    const int S = st.S();
    std::string var(size_t(S), ' '), whole;
    bool first = true;
    for (;;) {
      int len = 0;
      BFRDLN(h, var, len, blk, status, &whole);
      if (status == -4) {
        BFCLOS(h, blk, status);
        ed.flg.replay = false;
        line_too_long(ed, replay ? ed.fil.bup : ed.fil.edited);
      }
      if (status > 0 || status == -3) {
        BFCLOS(h, blk, status);
        fatal(ed, " FATAL ERROR - PCRDLN 138", "138");
      }
      if (status == -1 && blk.last_bytes == 0) break;  // a final line end adds no line
      if (first) ed.fil.crlf = blk.last_eol == 2;
      first = false;
      if (!replay) {
        std::string_view eol = blk.last_eol == 2 ? "\r\n" : blk.last_eol == 1 ? "\n" : "";
        if (!bup.put(whole) || !bup.put(eol)) {
          BFCLOS(h, blk, status);
          fatal(ed, " FATAL ERROR - Disk Full", "Disk Full");
        }
      }
      int32_t full = int32_t(std::min<size_t>(whole.size(), INT32_MAX));
      ed.fil.longest = std::max(ed.fil.longest, full);
      if (full > S) {
        if (!ed.fil.cut_on_load && !replay) {
          MSGOUT(ed, "");
          MSGFMT(ed, "('--WARNING: CHARACTERS DETECTED BEYOND LENGTH',I4)", S);
          if (S < 100)
            MSGFMT(ed, "('  LINES ARE TRUNCATED TO',I3,' CHARACTERS WITH ','S=',I2)", S, S);
          else
            MSGFMT(ed, "('  LINES ARE TRUNCATED TO',I4,' CHARACTERS WITH ','S=',I3)", S, S);
          MSGFMT(ed, "('  TO AVOID TRUNCATION, QUIT AND USE AN S VALUE LARGER',' THAN',I4)", S);
        }
        ed.fil.cut_on_load = true;
      }
      st.load_line(var);
      if (status == -1) break;  // the last line had no line end: kept all the same
    }
    BFCLOS(h, blk, status);
  }
  if (!replay) {
    if (!bup.flush()) fatal(ed, " FATAL ERROR - Disk Full", "Disk Full");
    if (ed.jrn.bup >= 0) ::close(ed.jrn.bup);
    ed.jrn.bup = -1;
  }
  count = st.load_end();
  ed.set.line_counter = 0;
}

// Where FILE writes a file: the file a symbolic link names, its directory, and the name
// prefix of the temporary written beside it (".<name>.miro-" and six characters).
struct Beside {
  std::string real, dir, prefix;
};
static Beside beside(const std::string& target) {
  Beside b;
  b.real = target;
  struct stat lst;
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    if (char* r = ::realpath(target.c_str(), nullptr)) {
      b.real = r;
      std::free(r);
    }
  }
  size_t slash = b.real.rfind('/');
  b.dir = slash == std::string::npos ? "." : slash == 0 ? "/" : b.real.substr(0, slash);
  b.prefix = "." + (slash == std::string::npos ? b.real : b.real.substr(slash + 1)) + ".miro-";
  return b;
}

void remove_stale_temporaries(Editor& ed, int64_t started) {
  if (ed.fil.edited.empty()) return;
  Beside at = beside(ed.fil.edited);
  DIR* d = ::opendir(at.dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() != at.prefix.size() + 6 || name.compare(0, at.prefix.size(), at.prefix) != 0)
      continue;
    std::string path = at.dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        int64_t(st.st_mtime) >= started)
      continue;
    if (file_locked(path)) continue;  // another editor is writing it now
    stale.push_back(path);
  }
  ::closedir(d);
  std::sort(stale.begin(), stale.end());
  for (const std::string& path : stale) {
    if (::unlink(path.c_str()) != 0) continue;
    std::string note = " REMOVED " + path + ", LEFT BY A FILE OR SAVE THAT WAS INTERRUPTED";
    if (ed.flg.replay) ed.con.write(note + "\n");  // said also while a journal is replayed
    else MSGOUT(ed, note);
  }
}


static void write_error(Editor& ed, const std::string& name, int status) {
  MSGOUT(ed, "UNABLE TO WRITE TO FILE: " + name);
  MSGFMT(ed, "('  WRITE ERROR STATUS =',I5)", status);
}

static void cannot_open(Editor& ed, const std::string& name, int status) {
  MSGFMT(ed, "('CANNOT OPEN FILE, ERROR =',I5,' FILE = ',A)", status, name);
}

// Copies the finished temporary into the existing file from its first byte and cuts the
// file to the new length, so that every name of a file with several links shows the new
// text. Returns 0 or the status of the first step that failed; *touched tells whether the
// file was already written into by then.
static int copy_in_place(const std::string& from, const std::string& to, bool* touched) {
  *touched = false;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return dos_status(errno);
  // Never blocks on a pipe put in the file's place since it was looked at.
  int out = ::open(to.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) {
    int code = dos_status(errno);
    ::close(in);
    return code;
  }
  struct stat ist, ost;
  int status = ::fstat(in, &ist) != 0 || ::fstat(out, &ost) != 0 ? dos_status(errno)
               : S_ISREG(ost.st_mode)                            ? 0
                                                                 : 5;
  // Room for a longer text is taken first: a full disk then leaves the old text whole.
  if (status == 0 && ist.st_size > ost.st_size &&
      ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, ist.st_size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    status = dos_status(errno);
  std::string buf(65536, '\0');
  off_t total = 0;
  while (status == 0) {
    int got = 0, put = 0;
    DOSRED(in, buf.data(), int(buf.size()), status, got);
    if (status != 0 || got == 0) break;
    *touched = true;
    DOSWRT(out, buf.data(), got, status, put);
    if (status == 0 && put != got) status = -1;  // wrote fewer bytes than asked
    total += got;
  }
  if (status == 0 && ::ftruncate(out, total) != 0) status = dos_status(errno);
  if (status == 0 && ::fsync(out) != 0) status = dos_status(errno);
  if (::close(out) != 0 && status == 0) status = dos_status(errno);
  ::close(in);
  return status;
}

bool WRTFIL(Editor& ed) {
  std::string given = operand_word(ed);
  if (!given.empty()) ed.fil.output = given;
  const std::string target = ed.fil.output;
  struct stat tst;
  bool exists = ::stat(target.c_str(), &tst) == 0;
  if (!exists) MSGOUT(ed, "NEW FILE");
  // Only a regular file the user may write is replaced: a device, a pipe or a directory
  // is never renamed over, and a file read-only for the user stays as it is.
  if (exists && !S_ISREG(tst.st_mode)) {
    cannot_open(ed, target, 5);
    MSGOUT(ed, " FILE NOT WRITTEN: IT IS NOT A REGULAR FILE (A DEVICE, A PIPE OR A DIRECTORY)");
    return false;
  }
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    cannot_open(ed, target, dos_status(errno));
    MSGOUT(ed, " FILE NOT WRITTEN: YOU MAY NOT WRITE TO IT");
    return false;
  }

  LineStore& st = ed.store;
  auto yes = [&](const std::string& question) {
    std::string reply;
    int n = RDLINE(ed, reply, question);
    size_t f = n > 0 ? reply.find_first_not_of(' ') : std::string::npos;
    if (f != std::string::npos && (reply[f] == 'Y' || reply[f] == 'y')) return true;
    MSGOUT(ed, " FILE NOT WRITTEN");
    return false;
  };
  if (ed.fil.cut_on_load && exists && kor::Units::same_file(target, ed.fil.edited)) {
    MSGFMT(ed, "(' WARNING: LINES LONGER THAN',I4,' CHARACTERS WERE CUT WHEN LOADED')", st.S());
    if (!yes(" OVERWRITE " + target + " WITH THE CUT LINES? (Y/N): ")) return false;
  }
  // After a recovery: the edited file is not the one the recovered edit started from.
  if (!ed.fil.replace_note.empty() && exists && kor::Units::same_file(target, ed.fil.edited)) {
    MSGOUT(ed, ed.fil.replace_note);
    if (!ed.con.keys().terminal()) {
      MSGOUT(ed, " FILE NOT WRITTEN: REPLACING IT NEEDS AN ANSWER TYPED AT THE TERMINAL");
      MSGOUT(ed, " (WRITE THE RECOVERED TEXT UNDER ANOTHER NAME, E.G. FILE " + target + ".RCV)");
      return false;
    }
    if (!yes(" REPLACE " + target + " WITH THE RECOVERED TEXT? (Y/N): ")) return false;
    ed.fil.replace_note.clear();
  }

  // Write beside the target, then put the new file in its place (or copy it into a file
  // with other names): the new text is complete before the old file is touched, and a
  // symbolic link keeps pointing at the file it named.
  // The temporary is locked while it is written, so that no editor takes it for the
  // leftover of an interrupted write.
  Beside at = beside(target);
  const std::string& real = at.real;
  const std::string& dir = at.dir;
  std::string tmp = dir + "/" + at.prefix + "XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    cannot_open(ed, target, dos_status(errno));
    return false;
  }
  lock_file(fd);
  mode_t mode;
  if (exists) {
    mode = tst.st_mode & 07777;
    // Owner and group kept where the user may give them (the owner only when root writes).
    if (::fchown(fd, tst.st_uid, tst.st_gid) != 0 && ::fchown(fd, uid_t(-1), tst.st_gid) != 0) {
      // the new file then belongs to the user who wrote it
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);

  BFBLK blk;
  BFATCH(fd, blk, kBfWordsLarge);
  blk.eol = ed.fil.crlf ? "\r\n" : "\n";
  int status = 0;
  int32_t count = 0;
  std::string text;
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(tmp.c_str());
    write_error(ed, target, code);
    return false;
  };
  for (LineId id = st.next(kHead); id != kHead; id = st.next(id)) {
    st.access = id;
    st.GETLIN(text);
    BFWRLN(fd, text, blk, status);
    if (status != 0) return fail(status);
    ++count;
  }
  int64_t pos = 0;
  BFSEEK(fd, 0, pos, blk, status);  // writes what is pending
  if (status != 0) return fail(status);
  if (::fsync(fd) != 0) return fail(dos_status(errno));
  blk.wrote = 1;
  BFCLOS(fd, blk, status);
  if (status != 0) {
    ::unlink(tmp.c_str());
    write_error(ed, target, status);
    return false;
  }
  if (exists && tst.st_nlink > 1) {
    // A file with other names (hard links) is written into, not replaced, so that the
    // links stay; only the finished text is copied in.
    bool touched = false;
    int code = copy_in_place(tmp, real, &touched);
    ::unlink(tmp.c_str());
    if (code != 0) {
      write_error(ed, target, code);
      if (touched) MSGOUT(ed, " THE FILE MAY BE LEFT INCOMPLETE: WRITE IT AGAIN OR UNDER ANOTHER NAME");
      return false;
    }
  } else if (::rename(tmp.c_str(), real.c_str()) != 0) {
    int code = dos_status(errno);
    ::unlink(tmp.c_str());
    write_error(ed, target, code);
    return false;
  }
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  MSGFMT(ed, "(I6,' LINES WRITTEN')", count);
  MSGOUT(ed, "FILE EDITED: " + target);
  return true;
}

}  // namespace miro
