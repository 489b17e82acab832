// The shell's platform layer: paths, the session's private directory, finding the system's
// programs, starting a child with an argument vector and a working directory, the terminal
// for the full-screen editor and the place of the help files. Nothing here uses a shell.
#pragma once

#include <string>
#include <vector>

namespace vistra {

// The directory part of a path up to and including its last '/' (empty when it has none),
// and the name after it.
std::string dir_part(const std::string& path);
std::string name_part(const std::string& path);

// Makes a private directory (mode 0700) under $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp;
// returns it with its trailing '/', empty when none can be made.
std::string make_session_dir();
// Removes the directory's plain files, then the directory; errors are ignored.
void remove_session_dir(const std::string& dir);
// Removes the plain files of the directory whose names start with "TMP" or end with ".TMP".
void delete_work_files(const std::string& dir);

// The lines of a text file, a carriage return before each line end dropped; false when it
// cannot be read.
bool read_text_lines(const std::string& path, std::vector<std::string>& lines);

// The directory of the running executable, with its trailing '/'.
std::string own_dir();
// Finds a program of the system: beside the shell (own_dir), then in the build tree, then
// on PATH. Empty when not found.
std::string find_program(const std::string& name, const std::string& shell_dir);
// Finds any program on PATH only.
std::string find_on_path(const std::string& name);

// A program start: the program, its arguments (argv[1] on) and the child's working directory.
struct Command {
  std::string program;
  std::vector<std::string> args;
  std::string cwd;
};

// Starts the command with standard input from /dev/null and waits for it; its standard
// output and error go to `log` (appended) when given. Returns the exit status, or -1 when
// it could not start.
int run_and_wait(const Command& c, const std::string& log = {});

// The terminal that hosts the full-screen editor: x-terminal-emulator or xterm on PATH.
std::string find_terminal();

}  // namespace vistra
