// The recovery journal and the backup copy, and recovery from them.
//
// Every run writes MIRO.BUP (the edited file as loaded) and MIRO.REC (its header, then every
// command line, every line typed in input mode or for AL, and the RC records of merges and
// full-screen changes). Recovery reloads MIRO.BUP and replays MIRO.REC with every side
// effect suppressed, then goes on appending to the same journal.
//
// The replay reads a private copy of the journal's complete records, so that a record cut
// short by the crash is never executed and every record can be had whole however long it
// is. Neither file is created, truncated or renamed before the replay has read them.
#include "editor/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "editor/cmd_common.h"
#include "lib/format.h"

namespace miro {

namespace {

// What the replay knows of the journal it reads.
struct RecoveryState {
  bool active = false;
  std::vector<std::string> records;  // the complete records, header included
  size_t first = 3;                  // index of the first record after the header
  std::vector<int64_t> ends;         // end offset of each replayed record in the copy
  bool torn = false;                 // bytes after the last line end were left out
  size_t stop_at = SIZE_MAX;         // a bad record stopped the replay here
  bool in_read = false;              // the journal ended while a command read a line
};

constexpr const char* kReadEnd = "NOP\x1a";  // the input of a reading command ended here

bool read_whole(const std::string& path, std::string& bytes, int& status) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    status = dos_status(errno);
    return false;
  }
  if ((status = private_status(fd)) != 0) {
    ::close(fd);
    return false;
  }
  bytes.clear();
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      status = dos_status(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, size_t(n));
  }
  ::close(fd);
  status = 0;
  return true;
}

// Complete records (a CR before the LF dropped); torn is set when bytes follow the last LF.
std::vector<std::string> split_records(const std::string& bytes, bool& torn) {
  std::vector<std::string> r;
  size_t p = 0;
  for (;;) {
    size_t e = bytes.find('\n', p);
    if (e == std::string::npos) break;
    size_t len = e - p;
    if (len > 0 && bytes[e - 1] == '\r') --len;
    r.push_back(bytes.substr(p, len));
    p = e + 1;
  }
  torn = p < bytes.size();
  return r;
}

std::string trimmed(const std::string& s) { return s.substr(0, size_t(lnblnk(s))); }

// Status of a journal that another editor holds.
constexpr int kInUse = -2;

// The journal opened for appending, locked for this editor, emptied when asked; the user's
// own file only (no link of either kind, no other owner).
int open_journal(const std::string& path, bool truncate, int& status) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_CREAT, 0600);
  if (fd < 0) {
    status = dos_status(errno);
    return -1;
  }
  status = private_status(fd);
  if (status == 0 && !lock_file(fd)) status = kInUse;
  if (status == 0 && truncate && ::ftruncate(fd, 0) != 0) status = dos_status(errno);
  if (status != 0) {
    ::close(fd);
    return -1;
  }
  ::fchmod(fd, 0600);
  return fd;
}

// Another editor is working with this journal: said, and the run ends with neither file
// touched.
[[noreturn]] void edit_in_progress(Editor& ed) {
  bool was = ed.flg.replay;
  ed.flg.replay = false;
  MSGOUT(ed, " **** ANOTHER EDIT IS IN PROGRESS WITH THE RECOVERY FILE " + ed.fil.rec);
  MSGOUT(ed, " **** THE EDITOR STOPS; NEITHER THAT FILE NOR THE BACKUP COPY IS TOUCHED");
  ed.flg.replay = was;
  EDSTOP(ed, 1);
}

// Keeps the journal (and backup) of an edit that did not end cleanly.
void keep_unfinished(Editor& ed) {
  std::string bytes;
  int st = 0;
  if (!read_whole(ed.fil.rec, bytes, st)) return;
  bool torn = false;
  std::vector<std::string> r = split_records(bytes, torn);
  if (!r.empty() && r[0].compare(0, 4, "DIRE") == 0) return;  // a redirection, not an edit
  bool edits = r.size() > 3 || torn;
  if (!edits || (!torn && trimmed(r.back()) == kEndRecord)) return;
  std::string bup_kept;
  std::string rec_kept = kept_name(ed.fil.rec, ed.fil.bup, &bup_kept);
  if (::rename(ed.fil.rec.c_str(), rec_kept.c_str()) != 0) {
    MSGOUT(ed, " **** ERROR: THE RECOVERY FILE OF AN UNFINISHED EDIT CANNOT BE KEPT: " + ed.fil.rec);
    MSGOUT(ed, " **** THE EDITOR STOPS SO THAT IT IS NOT OVERWRITTEN");
    EDSTOP(ed, 1);
  }
  bool bup_moved = file_exists(ed.fil.bup) && ::rename(ed.fil.bup.c_str(), bup_kept.c_str()) == 0;
  MSGOUT(ed, " **** THE LAST EDIT DID NOT END NORMALLY - IT CAN STILL BE RECOVERED.");
  MSGOUT(ed, " **** ITS RECOVERY FILE IS KEPT AS " + rec_kept);
  if (bup_moved) MSGOUT(ed, " **** ITS BACKUP COPY IS KEPT AS " + bup_kept);
  MSGOUT(ed, " **** TO RECOVER IT, RENAME THEM TO " + ed.fil.rec + " AND " + ed.fil.bup);
  MSGOUT(ed, " **** AND START THE EDITOR WITH /R");
}

// The replay's copy of the records after the header: an anonymous temporary file.
int snapshot(const std::vector<std::string>& r, size_t first, std::vector<int64_t>& ends) {
  const char* dir = std::getenv("TMPDIR");
  std::string t = std::string(dir && *dir ? dir : "/tmp") + "/miro-replay-XXXXXX";
  int fd = ::mkostemp(t.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  ::unlink(t.c_str());
  std::string out;
  ends.clear();
  for (size_t i = first; i < r.size(); ++i) {
    out += r[i];
    out += '\n';
    ends.push_back(int64_t(out.size()));
  }
  int st = 0, n = 0;
  DOSWRT(fd, out.data(), int(out.size()), st, n);
  if (st != 0 || n != int(out.size()) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Index (into records) of the record the command loop has just read; SIZE_MAX when unknown.
size_t current_record(Editor& ed, const RecoveryState& rs) {
  if (ed.u5.handle < 0) return SIZE_MAX;
  off_t pos = ::lseek(ed.u5.handle, 0, SEEK_CUR);
  if (pos < 0) return SIZE_MAX;
  int64_t consumed = int64_t(pos) - int64_t(ed.u5.blk.end - ed.u5.blk.next);
  auto it = std::lower_bound(rs.ends.begin(), rs.ends.end(), consumed);
  if (it == rs.ends.end() || *it != consumed) return SIZE_MAX;
  return rs.first + size_t(it - rs.ends.begin());
}

void recovery_failure(Editor& ed, const std::string& what, const std::string& path) {
  ed.flg.replay = false;
  MSGOUT(ed, " RECOVERY FAILURE: " + what);
  MSGOUT(ed, " RECOVERY FILE = " + path);
  EDSTOP(ed, 1);
}

// Writes the journal anew with its first `keep` records; the journal as it was is kept
// under a numbered name. Returns the kept name (empty on failure).
std::string rewrite_journal(Editor& ed, const RecoveryState& rs, size_t keep) {
  std::string tmp = ed.fil.rec + ".new-XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return {};
  ::fchmod(fd, 0600);
  std::string out;
  for (size_t i = 0; i < keep && i < rs.records.size(); ++i) out += rs.records[i] + "\n";
  int st = 0, n = 0;
  DOSWRT(fd, out.data(), int(out.size()), st, n);
  bool ok = st == 0 && n == int(out.size()) && ::fsync(fd) == 0;
  ::close(fd);
  std::string kept = kept_name(ed.fil.rec, {}, nullptr);
  if (!ok || ::rename(ed.fil.rec.c_str(), kept.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return {};
  }
  if (::rename(tmp.c_str(), ed.fil.rec.c_str()) != 0) {
    ::rename(kept.c_str(), ed.fil.rec.c_str());
    ::unlink(tmp.c_str());
    return {};
  }
  return kept;
}

bool parse_rc(const std::string& rec, char& letter, LineId& id, std::string& text) {
  if (rec.size() < 10 || rec.compare(0, 3, "RC ") != 0) return false;
  letter = rec[3];
  size_t p = 4;
  while (p < rec.size() && rec[p] == ' ') ++p;
  size_t d = p;
  while (d < rec.size() && std::isdigit(static_cast<unsigned char>(rec[d]))) ++d;
  if (d == p || d < 10 || d - p > 9) return false;
  if (d < rec.size() && rec[d] != ' ') return false;
  id = LineId(std::strtol(rec.substr(p, d - p).c_str(), nullptr, 10));
  text = d + 1 < rec.size() ? rec.substr(d + 1) : std::string();
  if ((letter == 'G' || letter == 'D') && d < rec.size() && lnblnk(rec.substr(d)) > 0) return false;
  return true;
}

// The edited file as it lies now against what the edit being recovered started from: a file
// that the edit did not load (its journal says NEW) or that changed after the backup copy
// was made is not replaced by FILE or SAVE without a question.
void guard_edited_file(Editor& ed) {
  ed.fil.replace_note.clear();
  struct stat fs, bs;
  if (::stat(ed.fil.edited.c_str(), &fs) != 0 || !S_ISREG(fs.st_mode)) return;
  if (ed.fil.is_new) {
    ed.fil.replace_note = " NOTE: " + ed.fil.edited +
                          " EXISTS, BUT THE EDIT BEING RECOVERED DID NOT LOAD IT (IT STARTED AS A NEW FILE)";
  } else if (::stat(ed.fil.bup.c_str(), &bs) == 0) {
    bool newer = fs.st_mtim.tv_sec > bs.st_mtim.tv_sec ||
                 (fs.st_mtim.tv_sec == bs.st_mtim.tv_sec && fs.st_mtim.tv_nsec > bs.st_mtim.tv_nsec);
    if (newer || fs.st_size != bs.st_size)
      ed.fil.replace_note = " NOTE: " + ed.fil.edited +
                            " HAS CHANGED SINCE THE BACKUP COPY OF THE EDIT BEING RECOVERED WAS MADE";
  }
  if (!ed.fil.replace_note.empty()) ed.con.write(ed.fil.replace_note + "\n");
}

}  // namespace

std::string kept_name(const std::string& name, const std::string& other, std::string* other_kept) {
  for (int n = 1;; ++n) {
    std::string a = name + "." + std::to_string(n);
    std::string b = other.empty() ? std::string() : other + "." + std::to_string(n);
    struct stat sa, sb;
    if (::lstat(a.c_str(), &sa) == 0) continue;
    if (!b.empty() && ::lstat(b.c_str(), &sb) == 0) continue;
    if (other_kept) *other_kept = b;
    return a;
  }
}

void JRNOPN(Editor& ed, bool) {
  if (file_locked(ed.fil.rec)) edit_in_progress(ed);
  // Both refused before either is written.
  if (int st = private_status(ed.fil.bup)) open_failure(ed, "BACKUP", ed.fil.bup, st);
  if (int st = private_status(ed.fil.rec)) open_failure(ed, "RECOVERY", ed.fil.rec, st);
  keep_unfinished(ed);
  int st = 0;
  ed.jrn.handle = open_journal(ed.fil.rec, true, st);
  if (st == kInUse) edit_in_progress(ed);
  if (st != 0) open_failure(ed, "RECOVERY", ed.fil.rec, st);
  DOSCRP(ed.fil.bup, ed.jrn.bup, st);
  if (st != 0) open_failure(ed, "BACKUP", ed.fil.bup, st);
}

void JRNHDR(Editor& ed, bool) {
  JRNWRT(ed, ed.fil.is_new ? "NEW" : "OLD");
  JRNWRT(ed, kor::fline("(I3)", {ed.store.S()}));
  JRNWRT(ed, ed.fil.edited);
  if (!ed.cmd.startup_help.empty()) JRNWRT(ed, ed.cmd.startup_help);
}

void JRNEND(Editor& ed, bool) {
  if (!ed.flg.replay && ed.jrn.handle >= 0) JRNWRT(ed, kEndRecord);
}

void RPLNAM(Editor& ed, bool) {
  const std::string& l = ed.cmd.line;
  if (l.compare(0, 4, "FILE") != 0 && l.compare(0, 4, "SAVE") != 0) return;
  std::string w = operand_word(ed);
  if (!w.empty()) ed.fil.output = w;
}

void RCVHDR(Editor& ed, bool) {
  RecoveryState& rs = ed.ext<RecoveryState>();
  rs = RecoveryState{};
  int st = 0;
  if (ed.u5.handle >= 0) BFCLOS(ed.u5.handle, ed.u5.blk, st);
  ed.u5.handle = -1;
  std::string bytes;
  if (!read_whole(ed.fil.rec, bytes, st)) {
    ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                            {st, ed.fil.rec}) + "\n");
    EDSTOP(ed, 1);
  }
  bool torn = false;
  std::vector<std::string> r = split_records(bytes, torn);
  if (!r.empty() && r[0].compare(0, 4, "DIRE") == 0) {
    std::string dir = r[0].size() > 10 ? trimmed(r[0].substr(10, 40)) : std::string();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    ed.fil.bup = dir + "MIRO.BUP";
    ed.fil.rec = dir + "MIRO.REC";
    if (!read_whole(ed.fil.rec, bytes, st)) {
      ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                              {st, ed.fil.rec}) + "\n");
      EDSTOP(ed, 1);
    }
    r = split_records(bytes, torn);
  }
  if (r.size() < 3) recovery_failure(ed, "THE RECOVERY FILE HAS NO COMPLETE HEADER", ed.fil.rec);
  std::string kind = trimmed(r[0]);
  if (kind != "NEW" && kind != "OLD")
    recovery_failure(ed, "THE FIRST LINE OF THE RECOVERY FILE IS NOT NEW OR OLD: " + r[0], ed.fil.rec);
  std::string size_text = padded(r[1], 3);
  int err = 0;
  int S = INTVAL(size_text, 1, 3, err);
  if (err || lnblnk(r[1]) == 0 || r[1].size() > 3 || S < 1 || S > kMaxLineSize)
    recovery_failure(ed, "THE LINE SIZE IN THE RECOVERY FILE CANNOT BE READ: \"" + r[1] + "\"",
                     ed.fil.rec);
  ed.fil.is_new = kind == "NEW";
  ed.fil.edited = trimmed(r[2]);
  ed.fil.output = ed.fil.edited;
  // The journal stays locked for this editor from here on; the backup copy must be the
  // user's own file as well.
  if (file_locked(ed.fil.rec)) edit_in_progress(ed);
  if (int bst = private_status(ed.fil.bup)) {
    ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                            {bst, ed.fil.bup}) + "\n");
    EDSTOP(ed, 1);
  }
  ed.jrn.handle = open_journal(ed.fil.rec, false, st);
  if (st == kInUse) edit_in_progress(ed);
  if (st != 0) {
    ed.con.write(kor::fline("(' RECOVERY FAILURE, ERROR = ',I5,' RECOVERY FILE = ',A)",
                            {st, ed.fil.rec}) + "\n");
    EDSTOP(ed, 1);
  }
  guard_edited_file(ed);
  ed.store.setup(S);
  rs.records = std::move(r);
  rs.first = 3;
  rs.torn = torn;
  int fd = snapshot(rs.records, rs.first, rs.ends);
  if (fd < 0) recovery_failure(ed, "NO TEMPORARY FILE FOR THE REPLAY", ed.fil.rec);
  ed.u5.handle = fd;
  BFATCH(fd, ed.u5.blk, kBfWordsLarge);
  ed.flg.cmdfile = true;
  rs.active = true;
}

// A reading command in replay met the end of the journal (true) or the mark that the input
// ended there in the run that wrote it.
bool replay_read_ended(Editor& ed, const std::string& line) {
  if (!ed.flg.replay) return false;
  return trimmed(line) == kReadEnd;
}

std::string replay_record(Editor& ed, const std::string& line) {
  RecoveryState& rs = ed.ext<RecoveryState>();
  if (!ed.flg.replay || !rs.active) return line;
  size_t idx = current_record(ed, rs);
  return idx == SIZE_MAX ? line : rs.records[idx];
}

void note_read_at_end(Editor& ed) {
  if (ed.flg.replay) ed.ext<RecoveryState>().in_read = true;
}

void RCVEND(Editor& ed, bool) {
  if (!ed.flg.replay) return;
  RecoveryState& rs = ed.ext<RecoveryState>();
  int st = 0;
  if (ed.u5.handle >= 0) BFCLOS(ed.u5.handle, ed.u5.blk, st);
  ed.u5.handle = -1;
  ed.flg.cmdfile = false;
  ed.flg.replay = false;
  size_t keep = std::min(rs.stop_at, rs.records.size());
  if (rs.torn || keep < rs.records.size()) {
    std::string kept = rewrite_journal(ed, rs, keep);
    if (!kept.empty()) {
      MSGOUT(ed, " THE RECOVERY FILE AS IT WAS IS KEPT AS " + kept);
    } else {
      MSGOUT(ed, " **** THE RECOVERY FILE COULD NOT BE REWRITTEN TO END AFTER THE LAST RECORD REPLAYED;");
      MSGOUT(ed, " **** NO FURTHER RECORDS ARE WRITTEN TO IT. SAVE THE TEXT WITH FILE OR SAVE.");
      rs.active = false;
      if (ed.jrn.handle >= 0) ::close(ed.jrn.handle);
      ed.jrn.handle = -1;
    }
  }
  if (rs.active) {
    if (ed.jrn.handle >= 0) ::close(ed.jrn.handle);
    ed.jrn.handle = open_journal(ed.fil.rec, false, st);
    if (ed.jrn.handle < 0) {
      MSGOUT(ed, " **** ERROR: UNABLE TO OPEN UP RECOVERY FILE " + ed.fil.rec);
      MSGFMT(ed, "(' STATUS = ',I6)", st);
    } else if (rs.in_read) {
      JRNWRT(ed, kReadEnd);  // a later replay ends that command's input at the same point
    }
  }
  rs.active = false;
  int32_t n = 0;
  ed.store.LINNUM(n);
  ed.set.line_counter = n;
  MSGOUT(ed, "Recovery Complete");
  // The last line entered: the end record and the marks of the journal itself are passed
  // over.
  size_t last = keep;
  while (last > rs.first && (rs.records[last - 1].compare(0, 4, "NOP ") == 0 ||
                             rs.records[last - 1] == kReadEnd))
    --last;
  if (last > rs.first && rs.records[last - 1].compare(0, 2, "RC") != 0) {
    MSGOUT(ed, "Last line entered:");
    MSGOUT(ed, trimmed(rs.records[last - 1]));
  }
  MSGOUT(ed, "");
  if (ed.store.current == kHead) MSGOUT(ed, "TOF..");
  else type_current(ed);
}

void CMRCVR(Editor& ed, bool) {
  RecoveryState& rs = ed.ext<RecoveryState>();
  std::string rec = trimmed(ed.cmd.line);
  size_t idx = SIZE_MAX;
  if (ed.flg.replay && rs.active) {
    idx = current_record(ed, rs);
    if (idx != SIZE_MAX) rec = rs.records[idx];
  }
  char letter = ' ';
  LineId id = 0;
  std::string text;
  bool ok = parse_rc(rec, letter, id, text);
  LineStore& st = ed.store;
  if (ok && (letter == 'G' || letter == 'D' || letter == 'I' || letter == 'R')) {
    bool head_ok = letter == 'G' || letter == 'I';
    ok = (id != kHead || head_ok) && linked(ed, id);
  }
  if (!ok) {
    bool was = ed.flg.replay;
    ed.flg.replay = false;
    MSGOUT(ed, " RECOVERY FAILURE IN ROUTINE RC");
    MSGOUT(ed, " LAST LINE = " + rec);
    ed.flg.replay = was;
    if (was && rs.active) {
      ed.flg.replay = false;
      MSGOUT(ed, " THE REPLAY STOPS AT THIS RECORD: THE TEXT IS AS THE RECORDS BEFORE IT LEFT IT");
      ed.flg.replay = true;
      rs.stop_at = idx != SIZE_MAX ? idx : rs.records.size();
      RCVEND(ed);
    }
    return;
  }
  switch (letter) {
    case 'G':
      st.current = id;
      break;
    case 'D': {
      drop_block_marks(ed, {id});
      st.current = id;
      bool sc = false;
      st.DELLNS(1, sc);
      LineId nx = st.next(st.current);
      if (nx != kHead) st.current = nx;
      break;
    }
    case 'I':
      st.current = id;
      st.INSLIN();
      put_line(ed, st.current, text);
      break;
    case 'R':
      st.current = id;
      put_line(ed, id, text);
      break;
    default:
      return;
  }
  renumber(ed);
}

MIRO_COMMAND(JRNOPN);
MIRO_COMMAND(JRNHDR);
MIRO_COMMAND(JRNEND);
MIRO_COMMAND(RPLNAM);
MIRO_COMMAND(RCVHDR);
MIRO_COMMAND(RCVEND);
MIRO_COMMAND(CMRCVR);

}  // namespace miro
