// Helpers shared by the line-mode commands: typing lines, markers, operand positions, counts,
// the delimited-string grammar of the change family, searches within the zone, short memory
// and the block marks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"

namespace miro {

// Text of a line (S characters) and storing it.
std::string get_line(Editor& ed, LineId id);
void put_line(Editor& ed, LineId id, std::string_view text);

// Types one line (TYPLIN): up to the display length, with its number when line numbers are
// on, control characters shown as "^" with a second line when SC is on.
void TYPLIN(Editor& ed, std::string_view text, int32_t number);
// Types the current line with the line counter (nothing at the head).
void type_current(Editor& ed);
// "EOT.." going forward, "TOF.." going backward (the reverse flag turns them round).
void show_end_marker(Editor& ed);
void show_top_marker(Editor& ed);
// The true last line (the head for an empty file), and the end reached by a walk that runs
// off the text: the last line, or the first when reversed.
LineId last_line(Editor& ed);
LineId walk_end(Editor& ed);
// Makes the next line of the walk current (LNKNXT: the previous one while reversed) and
// steps the line counter; false, with nothing changed, when the walk is at the end.
bool step_next(Editor& ed);
// Recomputes the line counter when line numbers are shown (else keeps the stepped count).
void renumber(Editor& ed);
// The number of the current line, found by walking from the head.
int32_t line_number(Editor& ed, LineId id);
// True when the line is in the text (walks from the head).
bool linked(Editor& ed, LineId id);

// 1-based column where the operand begins: the first non-blank after the first blank or
// comma that follows column 1, searching up to `limit`; 0 when there is none.
int operand_col(std::string_view line, int limit = 133);
// The words (blank or comma separated) of a text.
std::vector<std::string> words_of(std::string_view text);
// A count operand: "*" -> star; otherwise the word as the integer scanner reads it (INTVAL:
// signs before the digits, a blank as the digit 0); false when it is not an integer.
bool parse_count(std::string_view w, int32_t star, int32_t& value);

// The operand line of a search or change command: the command line itself when it holds an
// operand (then stored in the slot), else the slot; false when neither.
bool slot_operand(Editor& ed, int slot, std::string& opline);

// Grammar of C, A/AF, BE, CW: d old d new [d [n | *] [k | *]].
struct ChangeOps {
  std::string old_text, new_text;
  int32_t lines = 1;  // n
  int32_t which = 1;  // k; 0 every occurrence
};
// Returns an empty string on success, else the message to give.
std::string parse_change(std::string_view opline, ChangeOps& ops);

// Grammar of L, LE, LW: d s1 [d [OR|AND|NOT d s2 d]] [count | *].
enum class Conj { None, Or, And, Not };
struct LocateOps {
  std::string s1, s2;
  Conj conj = Conj::None;
  int32_t count = 1;
};
std::string parse_locate(std::string_view opline, LocateOps& ops);

// Position (1-based column) of `s` inside the zone of `line`, starting at column `from`;
// 0 when absent.
int zone_find(const Editor& ed, std::string_view line, std::string_view s, int from = 0);
int zone_width(const Editor& ed);

// Wild-character patterns.
struct WildPiece {
  int kind = 0;  // 0 literal, 1 single wild, 2 multiple wild
  std::string text;
};
std::vector<WildPiece> WLDPRS(const Editor& ed, std::string_view pattern, int max_pieces = 40);
// First match of the pieces in text(from .. to) (1-based, inclusive); returns true and the
// first and last column of the match (last < first for an empty match).
bool WLDMAT(std::string_view text, int from, int to, const std::vector<WildPiece>& pieces,
            int& first, int& last);
bool has_wild(const Editor& ed, std::string_view s);

// Block marks: cleared when either line is no longer in the text.
void check_block(Editor& ed);
// Clears the marks when one of the given lines carries them (before they are unlinked).
void drop_block_marks(Editor& ed, const std::vector<LineId>& ids);

// Writes a journal record "RC x" with the id and, for I and R, the text.
void journal_rc(Editor& ed, char letter, LineId id, std::string_view text = {});

}  // namespace miro
