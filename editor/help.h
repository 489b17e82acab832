// General help (HELP, "?"), the help programs (HP) with their help cards, help variables
// (HV) and the card help of the full screen.
//
// Tagged help files (MIRO.HLP and every help-cards file) have one layout:
//   line 1   "**" name(5) "**" I2 length of the end mark, end mark text in columns 14-73;
//   index    tag in columns 1-8, byte position of its block (counted from 1) in 14-19 (I6),
//            up to a line that begins with the end mark;
//   blocks   the text lines of a tag, up to the next line that begins with the end mark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"

namespace miro {

constexpr int kMaxTags = 900;
constexpr int kMaxCards = 150;
constexpr int kMaxTabTypes = 15;
constexpr int kHelpPage = 22;  // lines of help text between two paging prompts

// One tagged file, its index read once and kept until the file changes.
struct TagFile {
  std::string path;      // the file the index belongs to
  int64_t mtime = -1;    // modification time when the index was read
  int64_t size = -1;
  bool indexed = false;
  std::string name;      // the five-character name of the header
  std::string endmark;
  std::vector<std::string> tags;  // 8 characters, upper case
  std::vector<int64_t> pos;       // byte position of each block, from 1
};

// States of a tagged file (the word of the one-line message).
enum : int { kTagOk = 0, kTagMissing = 1, kTagCorrupt = 2, kTagEof = 3, kTagTooMany = 4 };

// One card of the card table: record id, the description line shown as card help and the
// tab type (field layout) of the record.
struct CARD {
  std::string id;    // 2 characters
  std::string desc;  // 80 characters
  int type = 2;
};

struct HELPDATA {
  TagFile hlp;    // MIRO.HLP
  TagFile cards;  // the help-cards file of the help program
  std::vector<CARD> table;
  bool cards_loaded = false;             // LODHPG succeeded at least once
  std::array<std::string, 16> templ;     // template line of each tab type (index 1..15)
  std::string last_card;                 // id of the last card help shown
  int last_justify_field = -1;
  // Shows the lines of a help variable in the full screen's framed window; set by the
  // full-screen editor while it is on the screen.
  std::function<void(Editor&, const std::vector<std::string>&)> hv_window;
};

// Opens a tagged file (at the first use or when it changed) and reads its index; returns
// one of the kTag* states. `what` names the file in the messages ("MIRO HELP FILE").
int tag_index(Editor& ed, TagFile& f, const std::string& path, std::string_view what);
// The lines of one tag's block: 0, -1 tag unknown, -2 file error.
int tag_block(Editor& ed, TagFile& f, std::string_view tag, std::vector<std::string>& lines);

// HLPFIL / HPGFIL: the lines of a tag of MIRO.HLP or of the help-cards file.
int HLPFIL(Editor& ed, std::string_view tag, std::vector<std::string>& lines);
int HPGFIL(Editor& ed, std::string_view tag, std::vector<std::string>& lines);

// Loads the cards of a help program. STAT: 0 loaded, 1 program not in MIRO.HPG, 2 cards
// file not available, 3 MIRO.HPG not available, 4 refused (too many tab types or tags).
void LODHPG(Editor& ed, const std::string& name, int& stat);
// The default card and the default layout (tab type 2) when no cards are loaded.
void default_cards(Editor& ed);
// Builds a tab type from a template line: a change of character starts a field.
void template_type(const std::string& templ, int S, TABTYPE& t);

// The card of a record id: the first card when the id is not in the table.
const CARD& find_card(Editor& ed, std::string_view id);
// Card help: the description and template of the record of `line` on rows `row` and
// row + 1 with attribute `attr`; makes its tab type current and sets data justify from the
// field type under 1-based column `col`. Returns false when nothing had to be repainted.
bool CRDHLP(Editor& ed, std::string_view line, int col, Screen& s, int row, int attr,
            bool force = false);
// The help-variable tag of a line and a 1-based column: the record id followed by the
// number of the data field (nothing for the id itself).
std::string hv_tag(Editor& ed, std::string_view line, int col);

void CMHELP(Editor& ed, bool);
void CMHPRG(Editor& ed, bool);
void CMHVAR(Editor& ed, bool);
// Shows a help variable (line mode, or the full screen's window when one is set).
void show_hv(Editor& ed, const std::string& tag);

}  // namespace miro
