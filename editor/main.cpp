// MIRO: the line and full-screen editor for card-image decks.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "lib/attach.h"
#include "lib/stop.h"
#include "lib/units.h"

int main(int argc, char** argv) {
  kor::keep_standard_descriptors();  // a deck opened later never takes the screen's place
  std::string tail;
  int len = 0;
  kor::GETCMD(kor::command_tail(argc, argv), tail, len);
  // The words are the arguments as given, so that names with blanks or commas survive.
  std::vector<std::string> words;
  if (len > 0)
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  miro::FdKeys keys(STDIN_FILENO);
  miro::FdOut screen_buf(STDERR_FILENO);
  std::ostream screen(&screen_buf);
  miro::Editor ed(keys, screen);
  try {
    miro::EDMAIN(ed, words);
  } catch (const kor::ProgramStop& stop) {
    if (!stop.message.empty()) screen << stop.message << '\n';
    screen.flush();
    return stop.status;
  } catch (const std::exception& e) {
    screen << "\nProgram aborted\n";
    screen.flush();
    return 1;
  }
  return 0;
}
