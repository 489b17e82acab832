// Operand scanning and string routines shared by every command of the editor. Positions
// count from 1; texts are fixed-length, blank-padded strings whose size is their length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace miro {

// Separator classes of the field scanner: entry 1 for an ordinary character, 100*k + p for
// the character at position p of class k's string (1 separators, 2 blanks, 3 quotes).
// Codes 128..255 are ordinary characters.
struct SEPTAB {
  std::array<int16_t, 128> entry{};
  std::array<std::string, 3> kept;  // the class strings (at most 4 characters each)
  bool built = false;
};
void WLDMAP(SEPTAB& t, int k, std::string_view s, int first, int last);
void WLDSET(SEPTAB& t, int k, std::string_view s, int first, int last);
int sep_class(const SEPTAB& t, char c);  // 0 ordinary, else 1..3
int sep_code(const SEPTAB& t, char c);   // position in its class string

// Terminator kinds of a field.
enum : int { kTermSep = 1, kTermBlank = 2, kTermQuote = 3, kTermEnd = 4, kTermOpenQuote = 5 };
struct FIELD {
  int start = 0;
  int length = 0;
  int kind = 0;
  int code = 0;
  bool quoted = false;
};
// Splits text(p : p+l-1) into at most m fields.
void GETFLD(SEPTAB& t, std::string_view text, int p, int l, int m, int& n,
            std::vector<FIELD>& fields);

int FNDCHR(std::string_view text, int from, int n, std::string_view set, int sstart, int slen,
           int& which);
int FNDSTR(std::string_view text, int from, int n, std::string_view set, int sstart, int slen);
int INTVAL(std::string_view text, int start, int length, int& error);
void LNBLNK(std::string_view text, int n, int& pos);
int lnblnk(std::string_view text);  // last non-blank of the whole text, 0 when all blank
int STRIDX(std::string_view s, std::string_view t);
int STRRDX(std::string_view s, std::string_view t);
bool SUBCMP(std::string_view a, int i, int n, std::string_view b, int j);
int TABLKP(std::string_view s, int i, int j, std::span<const std::string> table, int n, int w);
void SUBCPY(std::string_view source, int i, int n, std::string& target, int j);
void BLKFIL(std::string& text, int i, int n);
void CAPSTR(std::string& text);
struct PIECE {
  int first1 = 0, last1 = 0;  // range in text 1
  int first2 = 0, last2 = 0;  // range in text 2
  int select = 0;             // 0 text 1, else text 2
};
void PCSTXT(std::string_view t1, std::string_view t2, std::string& out, int& outlen,
            std::span<const PIECE> pieces);
void STATXT(std::string_view source, int from, int n, std::string& target, int j);

// A blank-padded text of exactly n characters.
std::string padded(std::string_view s, size_t n);

}  // namespace miro
