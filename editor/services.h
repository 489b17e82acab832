// Machine services of the editor on Linux: file handles with DOS-style status codes, the
// buffered reader and writer of text lines, program path and environment, clocks and the
// system survey. The screen cells and the keyboard are in editor/video.h.
//
// Status convention: 0 success, otherwise a DOS-style error code (2 file not found,
// 3 path not found, 4 too many open files, 5 access denied, 6 invalid handle, 12 invalid
// access, 29 write fault, 30 read fault, 39 disk full). The buffered services add -1 (end of
// file, or a write that wrote fewer bytes than asked) and -3 (control block not open).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace miro {

// errno -> DOS-style status code.
int dos_status(int err);

// Handle services. Access mode: 0 read, 1 write, 2 read and write.
void DOSOPN(const std::string& name, int mode, int& handle, int& status);
void DOSCRE(const std::string& name, int attr, int& handle, int& status);
// The user's own files (journal, backup copy): created or truncated with mode 0600, never
// through a symbolic link, never one that has other names (hard links) or another owner
// (status 5 for all of these, nothing written).
void DOSCRP(const std::string& name, int& handle, int& status);
// 0 when the path names no file or the user's own regular file with no other name; else 5,
// the status of a refused open.
int private_status(const std::string& name);
// The same for a file already open.
int private_status(int fd);
// Advisory lock of an open file for the editor that uses it: true when taken (false: another
// editor holds it).
bool lock_file(int fd);
// True when another process holds the lock of the file at that path.
bool file_locked(const std::string& name);
void DOSCLS(int handle, int& status);
void DOSRED(int handle, char* buf, int count, int& status, int& nread);
void DOSWRT(int handle, const char* buf, int count, int& status, int& nwritten);
void DOSSEK(int handle, int method, int64_t offset, int64_t& newpos, int& status);
void DOSDEL(const std::string& name, int& status);
bool file_exists(const std::string& name);

// Buffered-file control block. Byte positions count from 1 at the block's first byte, so
// the buffer's first byte is position 21, as in the 16-bit word layout the editor was laid
// out for; word 1 is the open marker.
constexpr int kBfMarker = 3566;
constexpr int kBfWordsLarge = 2058;  // 4096-byte buffer: edited file, backup, written file
constexpr int kBfWordsSmall = 1034;  // 2048-byte buffer: help files
struct BFBLK {
  int marker = 0;     // word 1
  int first = 11;     // word 2
  int nwords = 0;     // word 3
  int next = 21;      // word 4: next byte to hand out when reading
  int end = 21;       // word 5: one past the last valid (reading) or buffered (writing) byte
  int wrote = 1;      // word 6: -1 once a line has been written
  int lastread = 0;   // word 7
  int handle = -1;    // word 8
  int bufsize = 0;    // word 9
  int bufstart = 21;  // word 10
  std::vector<char> buf;
  // Line end written by BFWRLN: LF for new files; CR LF when the file loaded had it.
  std::string eol = "\n";
  // Set by BFRDLN: line end of the line just read (0 none, 1 LF, 2 CR LF) and the number of
  // bytes of it before the line end (also counts a lone trailing CR).
  int last_eol = 0;
  int64_t last_bytes = 0;
  bool pending_cr = false;  // a CR ended the previous fill; decided by the next byte
  // When above 0: a line longer than this many bytes ends the read with status -4 (what was
  // read of it so far is handed over), so that a file without line ends is read bounded.
  int64_t max_line = 0;
};
// The longest line the editor reads from a text file (edited, merged or command file).
constexpr int64_t kMaxTextLine = 65536;

// Opens an existing file (access mode 0 by default: the edited file is only read).
void BFOPEN(int& handle, const std::string& name, BFBLK& blk, int nwords, int& status,
            int mode = 0);
void BFCREA(int& handle, const std::string& name, BFBLK& blk, int nwords, int& status);
// Sets up a block on a handle that is already open (written file, private files).
void BFATCH(int handle, BFBLK& blk, int nwords);
// Reads the next line into `line`, whose size on entry is the variable's length: it is
// blank-filled and receives as much of the line as fits; length is the full line length.
// `whole`, when given, receives the whole line however long.
void BFRDLN(int handle, std::string& line, int& length, BFBLK& blk, int& status,
            std::string* whole = nullptr);
void BFWRLN(int handle, std::string_view line, BFBLK& blk, int& status);
void BFSEEK(int handle, int64_t position, int64_t& newpos, BFBLK& blk, int& status);
void BFCLOS(int handle, BFBLK& blk, int& status);
void BFPUTS(std::string_view text, BFBLK& blk, int pos);
void SUBMOV(const BFBLK& blk, int first, int last, std::string& var);

// Byte scans: SCANEQ finds the first byte equal to ch from `from` toward `to` (backward when
// to < from), both included; 0 when none.
int SCANEQ(std::string_view text, int from, int to, char ch);
int SCANQ2(std::string_view text, int from, int to, char ch);
void BLANKS(std::string& var);
void SPLTWD(int word, int& high, int& low);
int MKWORD(int high, int low);
void BITSPL(int value, std::array<int, 8>& bits);  // bits[0] is bit 7 ... bits[7] bit 0

// Clocks. TIMHSC: hundredths of a second since local midnight. IDLCLK: a monotonic count
// of hundredths for the idle timer of the full screen (never jumps with the wall clock).
void TIMHSC(int32_t& time);
int32_t TIMHSC_of(int hours, int minutes, int seconds, int hundredths);
int64_t IDLCLK();

// Current directory (stands for the drive and directory services).
void CURDIR(std::string& path);

// Environment: ENVFST/ENVNXT walk the environment strings "NAME=value"; the entry's size on
// entry is its length (blank-padded on return); length -1 when the string did not fit, 0 at
// the end. ENVGET matches a name exactly.
struct ENVCUR {
  size_t index = 0;
};
void ENVFST(ENVCUR& cur, std::string& entry, int& length);
void ENVNXT(ENVCUR& cur, std::string& entry, int& length);
std::optional<std::string> ENVGET(const std::string& name);
void ENVSET(const std::string& name, const std::optional<std::string>& value);
void PRGPTH(std::string& path);  // full path of the running program (not cut short)

// Lock keys of the keyboard, kept by the key layer (editor/video.h).
struct LOCKS {
  bool caps = false;
  bool num = false;
};
void CAPSLK(LOCKS& locks, char action, int& state);
void NUMLK(LOCKS& locks, char action, int& state);

// System survey: 18 items, -1 where Linux cannot tell (machine model byte, DOS version,
// drives, adapters, CONFIG.SYS values).
struct SURVEY {
  std::array<int32_t, 18> item{};
  bool done = false;
};
void SYSINF(SURVEY& sv, std::array<int32_t, 18>& table);
void SYSI01(SURVEY& sv, std::string& name);
void SYSI02(SURVEY& sv, int& major, int& minor);
void SYSI03(SURVEY& sv, int& kb);
void SYSI04(SURVEY& sv, int& n);
void SYSI05(SURVEY& sv, char& letter);
void SYSI06(SURVEY& sv, int& n);
void SYSI07(SURVEY& sv, int& n);
void SYSI08(SURVEY& sv, int& n);
void SYSI09(SURVEY& sv, char& letter);

}  // namespace miro
