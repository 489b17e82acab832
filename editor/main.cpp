// MIRO: the line and full-screen editor for card-image decks.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "lib/attach.h"
#include "lib/stop.h"

int main(int argc, char** argv) {
  std::string tail;
  int len = 0;
  kor::GETCMD(kor::command_tail(argc, argv), tail, len);
  // The words are the arguments as given, so that names with blanks or commas survive.
  std::vector<std::string> words;
  if (len > 0)
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);
  miro::FdKeys keys(STDIN_FILENO);
  miro::Editor ed(keys, std::cerr);
  try {
    miro::EDMAIN(ed, words);
  } catch (const kor::ProgramStop& stop) {
    std::cerr.flush();
    if (!stop.message.empty()) std::cerr << stop.message << '\n';
    return stop.status;
  } catch (const std::exception& e) {
    std::cerr << "\nProgram aborted\n";
    return 1;
  }
  return 0;
}
