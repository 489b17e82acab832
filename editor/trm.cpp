// Accessory file directory, terminal definition file and PC setup.
#include "editor/trm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "editor/cmd_common.h"
#include "lib/format.h"

namespace miro {

namespace {

// Colour number -> PC attribute bits. Foreground 1..15: white, light grey, black, blue,
// green, cyan, red, magenta, brown, dark grey, light blue, light green, light cyan, light
// red, yellow. Background 1..8: light grey, black, blue, green, cyan, red, magenta, brown.
constexpr std::array<int, 15> kFg{15, 7, 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14};
constexpr std::array<int, 8> kBg{7, 0, 1, 2, 3, 4, 5, 6};
// Defaults for a 0 in the file: text light grey on black, status 3 on 1, prompt 1 on 3.
constexpr std::array<int, 6> kDefault{2, 2, 3, 1, 1, 3};

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string slash(std::string d) {
  if (d.empty() || d.back() != '/') d += '/';
  return d;
}

// A file can be made in the directory (tried, since permissions alone do not tell it for
// every user and file system).
bool writable_dir(const std::string& d) {
  if (::access(d.c_str(), W_OK) != 0) return false;
  std::string probe = slash(d) + ".miro-probe-XXXXXX";
  int fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string rtrim(std::string s) {
  s.resize(size_t(lnblnk(s)));
  return s;
}

// The lines of a small text file (at most `n`), blank-padded to 80.
std::vector<std::string> read_lines(const std::string& path, size_t n) {
  std::vector<std::string> r;
  int h = -1, st = 0;
  BFBLK blk;
  BFOPEN(h, path, blk, kBfWordsSmall, st);
  if (st != 0) return r;
  while (r.size() < n) {
    std::string line(80, ' '), whole;
    int len = 0;
    BFRDLN(h, line, len, blk, st, &whole);
    if (st > 0 || st == -3 || (st == -1 && blk.last_bytes == 0)) break;
    r.push_back(padded(whole, std::max<size_t>(80, whole.size())));
    if (st == -1) break;
  }
  BFCLOS(h, blk, st);
  return r;
}

}  // namespace

int fg_bits(int n) { return kFg[size_t(std::clamp(n, 1, 15) - 1)]; }
int bg_bits(int n) { return kBg[size_t(std::clamp(n, 1, 8) - 1)]; }

void colour_attributes(COLORS& c) {
  for (size_t i = 0; i < 6; ++i) {
    int lim = i % 2 == 0 ? 15 : 8;
    c.eff[i] = c.num[i] >= 1 && c.num[i] <= lim ? c.num[i] : kDefault[i];
  }
  int f = fg_bits(c.eff[0]), b = bg_bits(c.eff[1]);
  c.text = f + 16 * b;
  c.text_hi = f >= 8 ? c.text - 8 : c.text + 8;
  c.text_rev = b + 16 * (f & 7);
  c.text_blink = c.text + 128;
  c.text_hi_blink = c.text + 136;
  int sf = fg_bits(c.eff[2]), sb = bg_bits(c.eff[3]);
  c.status = sf + 16 * sb;
  c.status_hi = sf >= 8 ? c.status - 8 : c.status + 8;
  c.prompt = fg_bits(c.eff[4]) + 16 * bg_bits(c.eff[5]);
}

// SUPDIR with the program's path given (the tests start "programs" from anywhere).
void supdir_from(const std::string& name, const std::string& prog, std::string& dir, int& len) {
  auto found = [&](const std::string& d) {
    if (!file_exists(d + name)) return false;
    dir = d;
    len = int(d.size());
    return true;
  };
  dir.clear();
  len = 0;
  if (auto k = ENVGET("KORSUP"); k && !k->empty() && found(slash(*k))) return;
  if (!prog.empty()) {
    size_t k = prog.find("/KOREXE/");
    if (k != std::string::npos && found(prog.substr(0, k + 7) + "/SUP/")) return;
    size_t s = prog.rfind('/');
    if (s != std::string::npos) {
      std::string own = prog.substr(0, s + 1);
      if (found(own)) return;
      // An installed program keeps its data in <prefix>/share/miro beside <prefix>/bin.
      std::string up = own.substr(0, own.size() - 1);
      size_t u = up.rfind('/');
      if (u != std::string::npos && found(up.substr(0, u + 1) + "share/miro/")) return;
    }
  }
  std::string cwd;
  CURDIR(cwd);
  if (!cwd.empty()) found(slash(cwd));
}

void SUPDIR(const std::string& name, std::string& dir, int& len) {
  std::string prog;
  PRGPTH(prog);
  supdir_from(name, prog, dir, len);
}

void ACCDIR(Editor& ed, bool) {
  TRMST& tr = ed.ext<TRMST>();
  std::string dir;
  int len = 0;
  SUPDIR("MIRO.TRM", dir, len);
  if (len == 0) {
    // No terminal definition anywhere: the accessory files go to the KORSUP directory, else
    // to the current directory (the user's own place, never a system directory).
    if (auto k = ENVGET("KORSUP"); k && !k->empty() && is_dir(*k)) dir = slash(*k);
    else {
      CURDIR(dir);
      dir = slash(dir);
    }
  }
  std::string trm = dir + "MIRO.TRM";
  std::string acc = dir;
  tr.dir_given = false;
  std::vector<std::string> lines = read_lines(trm, 4);
  if (lines.size() >= 2 && lines[1].compare(0, 9, "DIRECTORY") == 0) {
    std::string d = lines[1].size() > 10 ? rtrim(lines[1].substr(10)) : std::string();
    size_t f = d.find_first_not_of(' ');
    d = f == std::string::npos ? std::string() : d.substr(f);
    if (!d.empty()) {
      if (d.back() != '/') {
        MSGOUT(ed, "ILLEGAL DIRECTORY PROVIDED IN MIRO.TRM FILE");
        MSGOUT(ed, "DIRECTORY MUST END WITH A SLASH (\\)");
        EDSTOP(ed, 1);
      }
      acc = d;
      tr.dir_given = true;
    }
  }
  tr.line4 = lines.size() >= 4 ? lines[3] : std::string();
  if (tr.line4.compare(0, 2, "FS") == 0) ed.flg.fsperm = true;
  ed.fil.accdir = acc;
  ed.fil.trm = trm;
  // The journal and the backup copy lie in the accessory directory: a journal of another
  // run lying elsewhere must never be taken up or overwritten. When that directory cannot
  // be written (the installed data directory, a read-only KORSUP), they lie in the current
  // directory instead.
  std::string jdir = acc;
  if (!writable_dir(acc)) {
    CURDIR(jdir);
    jdir = slash(jdir);
    MSGOUT(ed, " NOTE: THE ACCESSORY DIRECTORY " + acc + " CANNOT BE WRITTEN:");
    MSGOUT(ed, " NOTE: MIRO.REC AND MIRO.BUP ARE KEPT IN " + jdir);
  }
  ed.fil.bup = jdir + "MIRO.BUP";
  ed.fil.rec = jdir + "MIRO.REC";
  auto locate = [&](const char* name) {
    if (tr.dir_given) return acc + name;
    std::string d;
    int l = 0;
    SUPDIR(name, d, l);
    return (l > 0 ? d : acc) + name;
  };
  ed.fil.hlp = locate("MIRO.HLP");
  ed.fil.hpg = locate("MIRO.HPG");
}

void TRMRED(Editor& ed, bool& ok) {
  TRMST& tr = ed.ext<TRMST>();
  ok = false;
  std::vector<std::string> lines = read_lines(ed.fil.trm, 3);
  if (lines.size() >= 3 && lines[2].compare(0, 5, "COLOR") == 0) {
    std::array<int32_t, 6> v{};
    kor::Targets t;
    for (auto& x : v) t.add(x);
    if (kor::fread("(5X,6I4)", lines[2], t.view()) == 0) {
      for (size_t i = 0; i < 6; ++i) tr.col.num[i] = v[i];
      ok = true;
    }
  }
  colour_attributes(tr.col);
  tr.col.read = true;
}

void TRMWRT(Editor& ed, bool mode_changed, bool permanent) {
  TRMST& tr = ed.ext<TRMST>();
  if (mode_changed) tr.line4 = permanent ? "FS " : "   ";
  std::string body = "** MIRO TERMINAL DEFINITION FILE **\n";
  body += "DIRECTORY " + ed.fil.accdir + "\n";
  kor::Items it;
  for (int i = 0; i < 6; ++i) it.add(tr.col.eff[size_t(i)]);
  body += kor::fline("('COLOR',6I4)", it) + "\n";
  body += rtrim(tr.line4) + "\n";
  std::string tmp = ed.fil.trm + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && ::write(fd, body.data(), body.size()) == ssize_t(body.size());
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(tmp.c_str(), ed.fil.trm.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    MSGOUT(ed, "UNABLE TO WRITE " + ed.fil.trm);
  }
}

// --- PC setup ------------------------------------------------------------------------------

namespace {

constexpr int kBoxRow = 4, kBoxCol = 10, kBoxW = 60, kBoxH = 16;

void box(Screen& s, int attr) {
  VIDFIL(s, ' ', attr, kBoxW, kBoxRow, kBoxCol);
  for (int r = kBoxRow; r < kBoxRow + kBoxH; ++r) VIDFIL(s, ' ', attr, kBoxW, r, kBoxCol);
  std::string edge;
  for (int i = 0; i < kBoxW; ++i) edge += i % 2 ? ' ' : '*';
  VIDSTA(s, edge, attr, kBoxW, kBoxRow, kBoxCol);
  VIDSTA(s, edge, attr, kBoxW, kBoxRow + kBoxH - 1, kBoxCol);
  for (int r = kBoxRow + 1; r < kBoxRow + kBoxH - 1; ++r) {
    VIDSTA(s, "*", attr, 1, r, kBoxCol);
    VIDSTA(s, "*", attr, 1, r, kBoxCol + kBoxW - 1);
  }
}

void text(Screen& s, int row, const std::string& t, int attr) {
  VIDSTA(s, t, attr, int(std::min<size_t>(t.size(), size_t(kBoxW - 4))), kBoxRow + row,
         kBoxCol + 2);
}

int key(Editor& ed) {
  int ch, scan;
  KBDGET(ed.con, 'Y', 'N', 'N', 'N', ch, scan);
  return ch;
}

}  // namespace

void PCSETU(Editor& ed, Screen& s, const std::function<void()>& show) {
  TRMST& tr = ed.ext<TRMST>();
  COLORS& c = tr.col;
  if (!c.read) {
    bool ok;
    TRMRED(ed, ok);
  }
  std::vector<Cell> saved;
  VIDSAV(s, saved, 0, 0, kCols, kRows);
  bool mode_changed = false, permanent = ed.flg.fsperm;
  for (;;) {
    box(s, c.prompt);
    text(s, 2, "C - To set the screen colors", c.prompt);
    text(s, 3, "D - To set the accessory file directory", c.prompt);
    text(s, 4, "N - To reset the full screen mode to non-permanent", c.prompt);
    text(s, 5, "P - To set the full screen mode to permanent", c.prompt);
    text(s, 7, std::string("Full screen mode: ") + (permanent ? "permanent" : "non-permanent"),
         c.prompt);
    text(s, 9, "Press:", c.prompt);
    CURSET(s, 0, kBoxRow + 9, kBoxCol + 9);
    show();
    int k = key(ed);
    if (k == kEndOfInput || k == 13 || k == 27) break;
    k = std::toupper(k);
    if (k == 'N' || k == 'P') {
      permanent = k == 'P';
      mode_changed = true;
      ed.flg.fsperm = permanent;
    } else if (k == 'C') {
      for (;;) {
        box(s, c.prompt);
        text(s, 1, "To toggle through the screen colors, press:", c.prompt);
        text(s, 2, "F - To change the foreground color", c.prompt);
        text(s, 3, "B - To change the background color", c.prompt);
        text(s, 4, "S - To change the status line foreground color", c.prompt);
        text(s, 5, "T - To change the status line background color", c.prompt);
        text(s, 6, "H - To change the Help Program prompt foreground", c.prompt);
        text(s, 7, "P - To change the Help Program prompt background", c.prompt);
        text(s, 8, "Carriage return - When done", c.prompt);
        text(s, 10, " Sample text line                          ", c.text);
        text(s, 11, " Sample status line                        ", c.status);
        text(s, 12, " Sample help prompt                        ", c.prompt);
        show();
        int j = key(ed);
        if (j == kEndOfInput || j == 13 || j == 27) break;
        const std::string keys = "FBSTHP";
        size_t i = keys.find(char(std::toupper(j)));
        if (i == std::string::npos) continue;
        int lim = i % 2 == 0 ? 15 : 8;
        c.num[i] = c.eff[i] % lim + 1;
        colour_attributes(c);
      }
    } else if (k == 'D') {
      std::string path;
      for (;;) {
        box(s, c.prompt);
        text(s, 2, "Enter Drive:\\directory\\  (e.g. C:\\UTIL\\)", c.prompt);
        text(s, 4, padded(path, 54), c.prompt);
        CURSET(s, 0, kBoxRow + 4, kBoxCol + 2 + int(std::min<size_t>(path.size(), 53)));
        show();
        int j = key(ed);
        if (j == kEndOfInput || j == 27) {
          path.clear();
          break;
        }
        if (j == 13) break;
        if (j == 8 || j == 127) {
          if (!path.empty()) path.pop_back();
        } else if (j >= 32 && j < 127) {
          path += char(j);
        }
      }
      if (path.empty()) continue;
      std::string msg;
      if (path.back() != '/') msg = "ILLEGAL DIRECTORY!";
      else if (!is_dir(path)) msg = "INVALID DIRECTORY!";
      if (!msg.empty()) {
        text(s, 6, msg, c.prompt);
        show();
        key(ed);
        continue;
      }
      // The journal and the backup copy move with the directory: copy both there, go on
      // journaling in the new place and leave a one-line pointer in the old journal's place
      // so that a recovery started the usual way finds the journal.
      std::string old_rec = ed.fil.rec, old_bup = ed.fil.bup;
      std::string new_rec = path + "MIRO.REC", new_bup = path + "MIRO.BUP";
      auto copy = [](const std::string& from, const std::string& to) {
        int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
        int out = -1, st = 0;
        DOSCRP(to, out, st);
        bool ok = in >= 0 && st == 0;
        char buf[8192];
        ssize_t n;
        while (ok && (n = ::read(in, buf, sizeof buf)) > 0)
          ok = ::write(out, buf, size_t(n)) == n;
        if (in >= 0) ::close(in);
        if (out >= 0 && !ok) ::close(out), out = -1;
        return out;
      };
      if (path + "MIRO.REC" != old_rec) {
        int nb = copy(old_bup, new_bup);
        if (nb >= 0) ::close(nb);
        int nr = copy(old_rec, new_rec);
        if (nr < 0) {
          text(s, 6, "INVALID DIRECTORY!", c.prompt);
          show();
          key(ed);
          continue;
        }
        if (ed.jrn.handle >= 0) ::close(ed.jrn.handle);
        ed.jrn.handle = nr;
        lock_file(nr);
        int h = -1, st = 0;
        DOSCRP(old_rec, h, st);
        if (st == 0) {
          std::string rec = "DIRECTORY " + path + "\n";
          int n = 0;
          DOSWRT(h, rec.data(), int(rec.size()), st, n);
          ::close(h);
        }
      }
      ed.fil.accdir = path;
      ed.fil.bup = new_bup;
      ed.fil.rec = new_rec;
      ed.fil.hlp = path + "MIRO.HLP";
      ed.fil.hpg = path + "MIRO.HPG";
      tr.dir_given = true;  // MIRO.TRM stays where the start-up finds it and names the place
    }
  }
  TRMWRT(ed, mode_changed, permanent);
  VIDRST(s, saved, 0, 0, kCols, kRows);
  show();
}

MIRO_COMMAND(ACCDIR);

}  // namespace miro
