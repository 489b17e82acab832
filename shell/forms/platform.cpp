/*
 * Wraps the system calls for files, directories and child processes that the rest of the shell
 * builds on. Directory names carry a trailing '/', because paths are made by plain joining.
 * Failures come back as false, an empty string or -1, and no message is shown here, so callers
 * must test the result.
 */
#include "shell/forms/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "shell/review/session.h"

extern char** environ;

namespace vistra {

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path);
  // On failure the caller's lines keep their old content.
  if (!in) return false;
  lines.clear();
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return true;
}

std::string dir_part(const std::string& path) {
  const size_t p = path.rfind('/');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

std::string name_part(const std::string& path) {
  const size_t p = path.rfind('/');
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string make_session_dir() {
  std::string root;
  for (const char* v : {"XDG_RUNTIME_DIR", "TMPDIR"})
    if (const char* e = std::getenv(v); e && *e) {
      struct stat st;
      // A variable that names no writable directory is passed over and the next one tried.
      if (stat(e, &st) == 0 && S_ISDIR(st.st_mode) && access(e, W_OK) == 0) {
        root = e;
        break;
      }
    }
  if (root.empty()) root = "/tmp";
  if (root.back() != '/') root += '/';
  std::string tmpl = root + "vistra-XXXXXX";
  // mkdtemp writes the chosen name over the X characters, so tmpl holds the real path afterwards.
  if (!mkdtemp(tmpl.data())) return {};
  chmod(tmpl.c_str(), 0700);
  return tmpl + "/";
}

namespace {
// Calls f(name) for every plain file of the directory, not following links.
template <class F>
void each_file(const std::string& dir, F f) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  // Names are collected first and f is called after closedir, because f may unlink entries and
  // readdir gives no firm order for a directory that changes during the scan.
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    const std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st;
    if (lstat((dir + n).c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) names.push_back(n);
  }
  closedir(d);
  for (const std::string& n : names) f(n);
}
}  // namespace

void remove_session_dir(const std::string& dir) {
  if (dir.empty()) return;
  each_file(dir, [&](const std::string& n) { unlink((dir + n).c_str()); });
  // Subdirectories are not removed, and if one remains rmdir fails and the directory stays.
  rmdir(dir.c_str());
}

void delete_work_files(const std::string& dir) {
  if (dir.empty()) return;
  each_file(dir, [&](const std::string& n) {
    if (vistra::is_temp_work_file(n)) unlink((dir + n).c_str());
  });
}

std::string own_dir() {
  std::string buf(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  // readlink adds no terminator, so the buffer is cut to the length it returned.
  buf.resize(size_t(n));
  return dir_part(buf);
}

static bool executable(const std::string& p) {
  struct stat st;
  // Directories can carry execute permission too, so a regular file is required.
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(p.c_str(), X_OK) == 0;
}

std::string find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string p = path;
  size_t b = 0;
  // The <= lets an empty last entry be visited; b then becomes size + 1 and the loop ends. Empty
  // entries are skipped and do not mean the current directory.
  while (b <= p.size()) {
    size_t e = p.find(':', b);
    if (e == std::string::npos) e = p.size();
    std::string d = p.substr(b, e - b);
    if (!d.empty()) {
      if (d.back() != '/') d += '/';
      if (executable(d + name)) return d + name;
    }
    b = e + 1;
  }
  return {};
}

std::string find_program(const std::string& name, const std::string& shell_dir) {
  if (!shell_dir.empty() && executable(shell_dir + name)) return shell_dir + name;
#ifdef KOR_BINARY_DIR
  for (const char* sub : {"/profile/", "/checker/", "/editor/", "/plotsend/"}) {
    const std::string p = std::string(KOR_BINARY_DIR) + sub + name;
    if (executable(p)) return p;
  }
#endif
  return find_on_path(name);
}

std::string find_terminal() {
  for (const char* t : {"x-terminal-emulator", "xterm"})
    if (std::string p = find_on_path(t); !p.empty()) return p;
  return {};
}

int run_and_wait(const Command& c, const std::string& log) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (!log.empty()) {
    // The child carries out these actions in the order added, so a relative log path is opened
    // before the change of directory and resolves against the shell's own.
    posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
  }
  if (!c.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, c.cwd.c_str());
  std::vector<std::string> a;
  a.push_back(c.program);
  a.insert(a.end(), c.args.begin(), c.args.end());
  std::vector<char*> argv;
  // argv points into the strings of a, so a must be complete before this loop and unchanged until
  // the spawn.
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, c.program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child may report a failed exec by exiting with 127, so that status counts as not started,
  // even if the program itself returned it. Death by a signal also gives -1.
  if (WIFEXITED(status)) return WEXITSTATUS(status) == 127 ? -1 : WEXITSTATUS(status);
  return -1;
}

}  // namespace vistra
