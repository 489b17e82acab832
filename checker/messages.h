// The checker's findings: one catalogue of every message text and one routine that lays a
// finding out in the report.
//
// A catalogue entry is a key, a severity and the text from the severity word on, written
// as the items of a format: quoted pieces, edit descriptors where values are printed, and
// "/,nX," before a continuation line that begins with n blanks, e.g.
//   {"J1.INQ", Sev::Error, "'J1 RECORD - INQ =',I5,' OUTSIDE TEST RANGE'"}.
// The routine puts the line form's prefix and the severity frame in front:
//   J line  (no prefix)          " - ERROR - J1 RECORD - INQ =    1 OUTSIDE TEST RANGE"
//   S line  (1X,F10.3) number    "   1000.000 - NOTE - ..."
//   B line  "**" and 9 blanks    "**          - NOTE - ..."   (pre-X1 buffer, unit 2;
//           replayed with the section number of the X1 that follows)
// Sev::None writes the text right after the prefix (texts with a frame of their own; a J
// line's text then begins with its carriage-control blank).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/format.h"

namespace vetta {

struct Vetta;

enum class Sev { Error, Note, Warning, Caution, None };

struct Message {
  std::string_view key;
  Sev sev;
  std::string_view text;
};

// Line form of a finding.
struct Line {
  enum Kind { J, S, B } kind = J;
  float number = 0.0f;  // S lines: the number in columns 2-11
};
inline Line J() { return Line{Line::J, 0.0f}; }
inline Line S(float number) { return Line{Line::S, number}; }
inline Line B() { return Line{Line::B, 0.0f}; }

// " - ERROR - ", " - NOTE - ", " - WARNING - ", " - CAUTION - " ("" for None).
std::string_view severity_frame(Sev sev);

// The whole catalogue, and one entry by key (nullptr when there is none).
std::span<const Message> catalogue();
const Message* find_message(std::string_view key);
// A record checker's file adds its messages to the catalogue at start-up.
struct RegisterMessages {
  explicit RegisterMessages(std::span<const Message> msgs);
};

// The lines of one finding (without the empty line that closes it).
std::vector<std::string> render(const Message& m, Line form, const kor::Items& values = {});
std::vector<std::string> render(std::string_view key, Line form,
                                const kor::Items& values = {});

// Writes a finding to the report (B lines: to the pre-X1 buffer), then one empty line.
void say(Vetta& v, Line form, std::string_view key, const kor::Items& values = {});
// The same, preceded by the echo of the current card (order errors, findings that show
// the card they are about).
void say_echo(Vetta& v, Line form, std::string_view key, const kor::Items& values = {});

}  // namespace vetta
