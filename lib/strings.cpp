// String, token, date and time routines.
#include "lib/strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kor {

// Positions are 1-based and 0 means not found. The search starts at the last place b still fits
// and moves left: "ABAB" with "AB" starts at offset 2, matches at once and gives 3. An empty b
// gives 0.
int RINDEX(std::string_view a, std::string_view b) {
  if (b.empty() || a.size() < b.size()) return 0;
  for (size_t i = a.size() - b.size() + 1; i-- > 0;) {
    if (a.compare(i, b.size(), b) == 0) return int(i) + 1;
  }
  return 0;
}

// The window moves one character at a time, not by the length of b, so "ABAB" against "AB" gives
// 2. With a single blank as b, the result is the first nonblank column, or 0 if there is none.
int NONMAT(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty() || a.size() < b.size()) return 0;
  for (size_t i = 0; i + b.size() <= a.size(); ++i) {
    if (a.compare(i, b.size(), b) != 0) return int(i) + 1;
  }
  return 0;
}

// Searches like NONMAT but from the right end, so "AB  " against one blank gives 2, the length
// without trailing blanks.
int LNONMT(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty() || a.size() < b.size()) return 0;
  for (size_t i = a.size() - b.size() + 1; i-- > 0;) {
    if (a.compare(i, b.size(), b) != 0) return int(i) + 1;
  }
  return 0;
}

int SCANCH(std::string_view text, int from, int to, char ch) {
  return scan_first(text, from, to, [ch](char c) { return c != ch; });
}

int NONBLK(std::string_view text, int& pos) {
  pos = SCANCH(text, 1, int(text.size()), ' ');
  return pos;
}

// The caller sizes out beforehand, and its length caps what is stored. Characters past the
// returned count keep their old contents, so callers that use the whole string must blank it
// first.
int SQZCHR(std::string_view text, std::string& out) {
  size_t k = 0;
  for (char c : text) {
    if (c == ' ') continue;
    if (k >= out.size()) break;
    out[k++] = c;
  }
  return int(k);
}

void UPCASE(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

void CHFILL(std::string& field, char ch) { std::fill(field.begin(), field.end(), ch); }

// ---------------------------------------------------------------------------------------
// Tokenizer

namespace {

constexpr std::string_view kDefaultClass[4] = {"", ",=/>()", " ", "\"'"};

int code_of(const TokenTable& t, unsigned char c) {
  // Slot 0 of the table holds the set-up marker, so a NUL byte must not be looked up there.
  if (c == 0 || c > 127) return 1;  // outside the table: an ordinary character
  return t[c];
}

}  // namespace

// A code packs class and place as 100 * class + position: "(" is fifth in ",=/>()", so in class 1
// it gets 105. TOKENS splits this again with / 100 and % 100.
void TOKTAB(int cls, std::string_view chars, TokenTable& table) {
  // The former members of the class become ordinary characters first, so the new list replaces the
  // old one instead of adding to it.
  for (int c = 1; c < 128; ++c)
    if (table[size_t(c)] / 100 == cls) table[size_t(c)] = 1;
  for (size_t j = 0; j < chars.size(); ++j) {
    unsigned char c = static_cast<unsigned char>(chars[j]);
    if (c == 0 || c > 127) continue;
    // A character already in another class moves to this one, and for a character repeated in
    // chars the last position counts.
    table[c] = 100 * cls + int(j) + 1;
  }
}

void TOKSET(int cls, int count, std::string_view chars, TokenTable& table) {
  // A table without the marker is reset to all ordinary characters before any class is put in,
  // since TOKTAB reads the old codes.
  if (table[0] != kTokenMarker) {
    for (int c = 1; c < 128; ++c) table[size_t(c)] = 1;
    table[0] = kTokenMarker;
  }
  if (cls == 0) {
    for (int k = 1; k <= 3; ++k) TOKTAB(k, kDefaultClass[k], table);
    return;
  }
  if (cls < 0) return;
  // A negative count restores the default list of classes 1 to 3, while a count of 0 reaches the
  // last line with an empty list and leaves the class without members.
  if (count < 0) {
    if (cls <= 3) TOKTAB(cls, kDefaultClass[cls], table);
    return;
  }
  TOKTAB(cls, chars.substr(0, std::min(chars.size(), size_t(count))), table);
}

void TOKENS(std::string_view text, int first, int n, int& count, std::vector<Token>& tokens,
            TokenTable& table) {
  if (table[0] != kTokenMarker) TOKSET(0, 0, "", table);
  // On entry a negative count sets the most tokens to return, and otherwise the limit is 500. On
  // return count holds the number found. Widening before the negation keeps the smallest int from
  // overflowing.
  size_t limit = count < 0 ? size_t(-int64_t(count)) : 500;
  tokens.clear();
  count = 0;
  if (first < 1) first = 1;
  size_t b = size_t(first - 1);
  if (b >= text.size() || n <= 0) return;
  size_t e = std::min(text.size(), b + size_t(n));  // one past the last scanned character

  auto cls = [&](size_t i) { return code_of(table, static_cast<unsigned char>(text[i])) / 100; };
  auto idx = [&](size_t i) { return code_of(table, static_cast<unsigned char>(text[i])) % 100; };
  // Separators are class 1; classes beyond the three defined ones end a token the same way.
  auto is_sep = [&](size_t i) { int c = cls(i); return c == 1 || c > 3; };
  auto is_blank = [&](size_t i) { return cls(i) == 2; };
  auto is_quote = [&](size_t i) { return cls(i) == 3; };
  auto skip_blanks = [&](size_t i) {
    while (i < e && is_blank(i)) ++i;
    return i;
  };

  size_t i = b;
  bool after_sep = true;  // a separator here has no token before it
  // The token t ends at the separator at k: the separator is its delimiter, and the scan
  // goes on after it.
  auto end_at_sep = [&](Token& t, size_t k) {
    t.dclass = cls(k);
    t.dindex = idx(k);
    i = k + 1;
    after_sep = true;
  };
  while (tokens.size() < limit) {
    i = skip_blanks(i);
    if (i >= e) break;
    Token t;
    if (is_sep(i)) {
      // Adjacent separators yield an empty token: "A,,B" gives A, a zero-length token starting at
      // column 3, and B. A separator at the very end adds none, so "A," gives only A.
      if (after_sep) {
        t.start = int(i) + 1;
        t.length = 0;
        t.dclass = cls(i);
        t.dindex = idx(i);
        tokens.push_back(t);
      }
      after_sep = true;
      ++i;
      continue;
    }
    size_t j;
    if (is_quote(i)) {
      char q = text[i];
      size_t s = i + 1;
      // Only the same quote character closes the token, so "it's" in double quotes stays whole.
      // Blanks and separators inside are plain text, and start and length leave the quotes out.
      j = s;
      while (j < e && text[j] != q) ++j;
      t.start = int(s) + 1;
      t.length = int(j - s);
      if (j >= e) {
        // Delimiter class 5 marks a quote left open at the end of the scan, as opposed to 4 for an
        // ordinary token that runs to the end.
        t.dclass = 5;
        t.dindex = 1;
        tokens.push_back(t);
        i = e;
        break;
      }
      // j is the closing quote; what follows decides the delimiter.
      size_t k = skip_blanks(j + 1);
      if (k < e && is_sep(k)) {
        end_at_sep(t, k);
      } else {
        t.dclass = 3;
        t.dindex = idx(j);
        i = j + 1;
        after_sep = false;
      }
      tokens.push_back(t);
      continue;
    }
    j = i;
    while (j < e && cls(j) == 0) ++j;  // ordinary characters have code 1
    t.start = int(i) + 1;
    t.length = int(j - i);
    if (j >= e) {
      t.dclass = 4;
      t.dindex = 1;
      tokens.push_back(t);
      i = e;
      break;
    }
    if (is_sep(j)) {
      end_at_sep(t, j);
    } else if (is_blank(j)) {
      // Blanks before a separator do not count as the delimiter: in "A , B" the token A ends with
      // the comma's class 1, but in "A B" with the blank's class 2.
      size_t k = skip_blanks(j);
      if (k < e && is_sep(k)) {
        end_at_sep(t, k);
      } else {
        t.dclass = 2;
        t.dindex = idx(j);
        i = k;
        after_sep = false;
      }
    } else {  // a quote opens the next token
      t.dclass = 3;
      t.dindex = idx(j);
      // The scan stays on the quote, so the next pass opens the quoted token there.
      i = j;
      after_sep = false;
    }
    tokens.push_back(t);
  }
  count = int(tokens.size());
}

// ---------------------------------------------------------------------------------------
// Date and time

void DATFMT(int month, int day, int year, int style, std::string& out, int& len, int& error) {
  static const char* const kMonth[12] = {"January", "February", "March",     "April",
                                         "May",     "June",     "July",      "August",
                                         "September", "October", "November", "December"};
  // The day is checked only against 31, whatever the month. On an error out and len stay as they
  // were.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > 9999) {
    error = -1;
    return;
  }
  error = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d %.3s %02d", day, kMonth[month - 1], year % 100);
  std::string text = buf;
  // Only the hundreds digit of style is looked at: 117 / 100 % 10 is 1, so "05 Mar 24" becomes "05
  // MAR 24".
  if ((style / 100) % 10 == 1) UPCASE(text);
  out = text;
  len = int(text.size());
}

// A valid SOURCE_DATE_EPOCH fixes the clock and is broken down in UTC, so repeated runs print the
// same date in any time zone. Otherwise the current local time is used.
std::tm run_clock() {
  std::tm tm{};
  if (const char* sde = std::getenv("SOURCE_DATE_EPOCH"); sde && *sde) {
    // strtoll sets errno on overflow but never clears it, so an old value would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(sde, &end, 10);
    if (errno == 0 && end && *end == '\0' && v >= 0) {
      std::time_t t = static_cast<std::time_t>(v);
      if (gmtime_r(&t, &tm)) return tm;
    }
  }
  std::time_t now = std::time(nullptr);
  localtime_r(&now, &tm);
  return tm;
}

namespace {

// Writes text into a field as an internal write does: blank-padded to the field's length.
void put_field(std::string& field, const std::string& text) {
  // Text longer than the field is cut at the right, and the field's length never changes.
  std::string f(field.size(), ' ');
  std::copy_n(text.begin(), std::min(text.size(), f.size()), f.begin());
  field = f;
}

}  // namespace

void TIMSTR(std::string& field) {
  if (field.size() < 8) {
    CHFILL(field, '*');
    return;
  }
  std::tm tm = run_clock();
  char buf[16];
  // The remainders hold each part to two digits, so the text is exactly the 8 characters tested
  // for above.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour % 100, tm.tm_min % 100,
                tm.tm_sec % 100);
  put_field(field, buf);
}

void DATSTR(std::string& field) {
  if (field.size() < 9) {
    CHFILL(field, '*');
    return;
  }
  std::tm tm = run_clock();
  std::string text;
  int len = 0, err = 0;
  // tm counts months from 0 and years from 1900, while DATFMT takes 1 to 12 and the full year.
  DATFMT(tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, 117, text, len, err);
  if (err != 0) {
    CHFILL(field, '*');
    return;
  }
  put_field(field, text);
}

void DATIME(std::string& date7, std::string& time8) {
  // TIMSTR and DATSTR write into the length they are given and fill a shorter field with
  // asterisks, so the strings are sized before the calls.
  time8.assign(8, ' ');
  TIMSTR(time8);
  std::string work(10, ' ');
  DATSTR(work);
  date7.assign(7, ' ');
  // Dropping the blanks turns "05 MAR 24 " into "05MAR24", which fills the 7 characters exactly.
  SQZCHR(work, date7);
}

}  // namespace kor
