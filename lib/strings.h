// String, token, date and time routines shared by the DOS programs. Positions are 1-based
// and a result of 0 means "not found"; every text carries its own length.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace kor {

int RINDEX(std::string_view a, std::string_view b);
int NONMAT(std::string_view a, std::string_view b);
int LNONMT(std::string_view a, std::string_view b);
int SCANCH(std::string_view text, int from, int to, char ch);
// The scan under SCANCH and the byte scans of the programs: from position `from` towards
// `to` (forward when to >= from, backward otherwise), both clamped to the text, the first
// position whose character satisfies match(c); 0 when there is none or the text is empty.
template <class Match>
int scan_first(std::string_view text, int from, int to, Match match) {
  const int n = int(text.size());
  if (n == 0) return 0;
  from = std::clamp(from, 1, n);
  to = std::clamp(to, 1, n);
  const int step = to >= from ? 1 : -1;
  for (int i = from;; i += step) {
    if (match(text[size_t(i - 1)])) return i;
    if (i == to) break;
  }
  return 0;
}
int NONBLK(std::string_view text, int& pos);
// Copies text without blanks into out (its size is the field length); returns the count.
int SQZCHR(std::string_view text, std::string& out);
void UPCASE(std::string& text);
void CHFILL(std::string& field, char ch);

// Tokenizer character-class table: word 0 the marker 0xE2E0 once initialised.
using TokenTable = std::array<int32_t, 128>;
constexpr int32_t kTokenMarker = 0xE2E0;
void TOKTAB(int cls, std::string_view chars, TokenTable& table);
void TOKSET(int cls, int count, std::string_view chars, TokenTable& table);
struct Token {
  int start = 0;   // 1-based position in the text
  int length = 0;
  int dclass = 0;  // class of the delimiter that ended the token
  int dindex = 0;  // its position in its class string
};
// Scans n characters of text from position first; count on entry: a negative value
// gives the token limit; on return the number of tokens.
void TOKENS(std::string_view text, int first, int n, int& count, std::vector<Token>& tokens,
            TokenTable& table);

// Date formatting (style 117: "21 DEC 26"); error := -1 on a bad date.
void DATFMT(int month, int day, int year, int style, std::string& out, int& len, int& error);

// The run clock: SOURCE_DATE_EPOCH when set, otherwise the system clock (local time).
std::tm run_clock();
void TIMSTR(std::string& field);  // field's size is its length
void DATSTR(std::string& field);
void DATIME(std::string& date7, std::string& time8);

}  // namespace kor
