// Field scanner, searches and string routines of the editor.
#include "editor/scan.h"

#include <algorithm>
#include <climits>

#include "editor/services.h"
#include "lib/strings.h"

namespace miro {

// Splits command operands into fields and supplies the search, number, compare and copy routines
// that work on card-style text. WLDSET and WLDMAP fill the separator table that GETFLD reads
// through sep_class and sep_code; GETFLD sets up the defaults itself when the table is not yet
// built. Positions passed in and out count from 1, and 0 as a search result means nothing was
// found. Reads past the end of a text mostly yield blanks and writes past the end of a target are
// dropped, so the strings keep their fixed size.
std::string padded(std::string_view s, size_t n) {
  std::string r(s.substr(0, std::min(s.size(), n)));
  r.resize(n, ' ');
  return r;
}

// Rebuilds one class. A code must stay below 100, since 100*k + p is later split by division and
// remainder, and first must be at least 1 because it indexes the string unchecked.
void WLDMAP(SEPTAB& t, int k, std::string_view s, int first, int last) {
  // The old members of the class go back to ordinary first; otherwise a character dropped from the
  // string would go on separating.
  for (auto& e : t.entry)
    if (e / 100 == k) e = 1;
  for (int p = first; p <= last && p <= int(s.size()); ++p) {
    unsigned char c = static_cast<unsigned char>(s[size_t(p - 1)]);
    // With the string ",><" as class 1, the comma gets 101, > gets 102 and < gets 103. A character
    // repeated in the string keeps its last position, and one taken from another class leaves that
    // class.
    if (c < 128) t.entry[c] = int16_t(100 * k + p);
  }
}

// Loads only the class strings. The entries all stay ordinary until WLDSET maps them.
static void build_defaults(SEPTAB& t) {
  t.entry.fill(1);
  t.kept = {",><", " ", "\"'"};
  t.built = true;
}

// Class 0 restores all three kept strings, and a negative last restores just class k. Any other
// call maps the caller's string without storing it in kept, so a later restore drops it.
void WLDSET(SEPTAB& t, int k, std::string_view s, int first, int last) {
  if (!t.built) build_defaults(t);
  if (k == 0) {
    for (int c = 1; c <= 3; ++c)
      WLDMAP(t, c, t.kept[size_t(c - 1)], 1, int(t.kept[size_t(c - 1)].size()));
  } else if (k >= 1 && k <= 3) {
    if (last < 0) WLDMAP(t, k, t.kept[size_t(k - 1)], 1, int(t.kept[size_t(k - 1)].size()));
    else WLDMAP(t, k, s, first, last);
  }
}

int sep_class(const SEPTAB& t, char c) {
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
  unsigned char u = static_cast<unsigned char>(c);
  return u < 128 ? t.entry[u] / 100 : 0;
}
int sep_code(const SEPTAB& t, char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u < 128 ? t.entry[u] % 100 : 0;
}

// Example: AB, 'C D' E gives AB (start 1, length 2, separator code 1), C D (start 6, length 3,
// quoted, quote code 2) and E (start 11, length 1, ended by the end of the text).
void GETFLD(SEPTAB& t, std::string_view text, int p, int l, int m, int& n,
            std::vector<FIELD>& fields) {
  if (!t.built) WLDSET(t, 0, {}, 0, 0);
  n = 0;
  fields.clear();
  int end = std::min(p + l - 1, int(text.size()));
  auto ch = [&](int i) { return text[size_t(i - 1)]; };
  auto cls = [&](int i) { return sep_class(t, ch(i)); };
  auto open_field = [&](int start, bool quoted) -> FIELD* {
    // At the limit the null result stops the scan: n stays m and the remaining text is ignored.
    if (n >= m) return nullptr;
    ++n;
    fields.push_back(FIELD{start, 0, 0, 0, quoted});
    return &fields.back();
  };
  // After a blank-ended or quote-ended field: skip blanks from i and decide the terminator.
  // Returns the position where scanning goes on.
  auto after_gap = [&](FIELD& f, int i, int gap_kind, int gap_code) -> int {
    while (i <= end && cls(i) == 2) ++i;
    if (i > end) {
      f.kind = gap_kind;
      f.code = gap_code;
      return end + 1;
    }
    // A separator after the gap belongs to the field before it and is consumed, so "A ,B" gives
    // two fields, not an empty one between them.
    int c = cls(i);
    if (c == 1) {
      f.kind = kTermSep;
      f.code = sep_code(t, ch(i));
      return i + 1;
    }
    if (c == 3) {
      f.kind = kTermQuote;
      f.code = sep_code(t, ch(i));
      // The quote is not consumed, because the main loop must see it to open the next quoted
      // field.
      return i;
    }
    f.kind = gap_kind;
    f.code = gap_code;
    return i;
  };
  int i = p;
  while (i <= end) {
    int c = cls(i);
    if (c == 2) {
      ++i;
    } else if (c == 1) {
      // A separator met where a field could start makes an empty field: "A,,B" gives three fields,
      // the middle one of length 0. A separator at the very end adds none after it.
      FIELD* f = open_field(i, false);
      if (!f) break;
      f->kind = kTermSep;
      f->code = sep_code(t, ch(i));
      ++i;
    } else if (c == 3) {
      char q = ch(i);
      FIELD* f = open_field(i + 1, true);
      if (!f) break;
      // Just the same quote character closes the field, so the other kind can stand inside it. A
      // doubled quote is no escape: 'A''B' gives two fields.
      int z = i + 1;
      while (z <= end && ch(z) != q) ++z;
      if (z > end) {
        // The quote is at i and the text starts at i + 1, so end - i counts what follows the
        // quote; it is 0 when the quote is the last character.
        f->length = end - i;
        f->kind = kTermOpenQuote;
        f->code = 1;
        i = end + 1;
      } else {
        f->length = z - i - 1;
        i = after_gap(*f, z + 1, kTermQuote, sep_code(t, q));
      }
    } else {
      FIELD* f = open_field(i, false);
      if (!f) break;
      int j = i;
      while (j <= end && cls(j) == 0) ++j;
      f->length = j - i;
      if (j > end) {
        f->kind = kTermEnd;
        f->code = 1;
        i = end + 1;
      } else if (cls(j) == 1) {
        f->kind = kTermSep;
        f->code = sep_code(t, ch(j));
        i = j + 1;
      } else if (cls(j) == 3) {
        f->kind = kTermQuote;
        f->code = sep_code(t, ch(j));
        i = j;
      } else {
        // Blanks alone do not settle the terminator; after_gap may turn it into a separator or a
        // quote.
        i = after_gap(*f, j, kTermBlank, sep_code(t, ch(j)));
      }
    }
  }
}

// The position reported counts from sstart, not from the start of the set, and set positions
// outside the string match nothing.
static bool in_set(char c, std::string_view set, int sstart, int slen, int& which) {
  for (int k = 0; k < slen; ++k) {
    int pos = sstart + k;
    if (pos >= 1 && pos <= int(set.size()) && set[size_t(pos - 1)] == c) {
      which = k + 1;
      return true;
    }
  }
  return false;
}

// The positions scanned: from `from` over n characters forward, or -n backward, clipped to
// the text.
static bool scan_range(std::string_view text, int from, int n, int& a, int& b) {
  if (n == 0 || text.empty() || from < 1 || from > int(text.size())) return false;
  a = from;
  // Both ends are included: from 3 with n = 5 ends at 7, and from 10 with n = -3 ends at 8.
  b = n > 0 ? from + n - 1 : from + n + 1;
  b = std::clamp(b, 1, int(text.size()));
  return true;
}

int FNDCHR(std::string_view text, int from, int n, std::string_view set, int sstart, int slen,
           int& which) {
  which = 0;
  int a, b;
  if (slen <= 0 || !scan_range(text, from, n, a, b)) return 0;
  if (slen == 1) {
    if (sstart < 1 || sstart > int(set.size())) return 0;
    int r = SCANEQ(text, a, b, set[size_t(sstart - 1)]);
    if (r) which = sstart;
    return r;
  }
  int r = kor::scan_first(text, a, b, [&](char c) { return in_set(c, set, sstart, slen, which); });
  if (r == 0) which = 0;
  return r;
}

int FNDSTR(std::string_view text, int from, int n, std::string_view set, int sstart, int slen) {
  int a, b;
  if (slen <= 0 || !scan_range(text, from, n, a, b)) return 0;
  if (slen == 1) {
    if (sstart < 1 || sstart > int(set.size())) return 0;
    return kor::SCANCH(text, a, b, set[size_t(sstart - 1)]);
  }
  int which = 0;
  // The test is the reverse of the one in FNDCHR: the scan stops at the first character outside
  // the set.
  return kor::scan_first(text, a, b, [&](char c) { return !in_set(c, set, sstart, slen, which); });
}

// Blanks count as zero digits, also those past the end of the text: "1 2" is 102, and "12" read
// with length 3 is 120. Callers must therefore pass the exact field length. An all-blank field is
// 0 without an error.
int INTVAL(std::string_view text, int start, int length, int& error) {
  int64_t value = 0;
  int sign = 1;
  error = 0;
  for (int i = start; i < start + length; ++i) {
    char c = i >= 1 && i <= int(text.size()) ? text[size_t(i - 1)] : ' ';
    if ((c >= '0' && c <= '9') || c == ' ') {
      value = value * 10 + (c == ' ' ? 0 : c - '0');
      // Testing after each digit keeps value within 32 bits before the next multiplication, so the
      // 64-bit product cannot overflow however long the field is.
      if (value > INT32_MAX) {  // beyond a 32-bit count: not a number the editor can use
        error = 1;
        return 32767;
      }
    } else if (value > 0) {
      // Once the value is above 0 a sign is refused like any other character, so "5-" is an error
      // while "-5" is accepted.
      error = 1;
      return 32767;
    } else if (c == '-') {
      sign = -1;
    } else if (c != '+') {
      error = 1;
      return 32767;
    }
  }
  return int(value) * sign;
}

void LNBLNK(std::string_view text, int n, int& pos) {
  pos = 0;
  for (int i = std::min<int>(n, int(text.size())); i >= 1; --i)
    if (text[size_t(i - 1)] != ' ') {
      pos = i;
      return;
    }
}

int lnblnk(std::string_view text) {
  int p;
  LNBLNK(text, int(text.size()), p);
  return p;
}

int STRIDX(std::string_view s, std::string_view t) {
  if (t.size() > s.size()) return 0;
  for (size_t p = 0; p + t.size() <= s.size(); ++p)
    if (s.compare(p, t.size(), t) != 0) return int(p) + 1;
  return 0;
}

int STRRDX(std::string_view s, std::string_view t) {
  if (t.size() > s.size()) return 0;
  for (size_t p = s.size() - t.size() + 1; p-- > 0;)
    if (s.compare(p, t.size(), t) != 0) return int(p) + 1;
  return 0;
}

// Makes a text behave as if blanks went on without end on both sides, so texts of different
// lengths can be compared and copied without range checks.
static char at_or_blank(std::string_view s, int pos) {
  return pos >= 1 && pos <= int(s.size()) ? s[size_t(pos - 1)] : ' ';
}

bool SUBCMP(std::string_view a, int i, int n, std::string_view b, int j) {
  for (int k = 0; k < n; ++k)
    if (at_or_blank(a, i + k) != at_or_blank(b, j + k)) return false;
  return true;
}

// Compares exactly w columns, both sides blank-padded. With w = 3 the key DELETE matches an entry
// DEL, while the key DE does not. The first match wins and its number counts from 1.
int TABLKP(std::string_view s, int i, int j, std::span<const std::string> table, int n, int w) {
  int len = j - i + 1;
  for (int e = 0; e < n && e < int(table.size()); ++e) {
    const std::string& ent = table[size_t(e)];
    bool eq = true;
    for (int c = 0; c < w && eq; ++c) {
      char a = c < len ? at_or_blank(s, i + c) : ' ';
      char b = c < int(ent.size()) ? ent[size_t(c)] : ' ';
      eq = a == b;
    }
    if (eq) return e + 1;
  }
  return 0;
}

// Copies from left to right and never lengthens the target; columns outside it are skipped.
void SUBCPY(std::string_view source, int i, int n, std::string& target, int j) {
  for (int k = 0; k < n; ++k) {
    int tp = j + k;
    if (tp < 1 || tp > int(target.size())) continue;
    target[size_t(tp - 1)] = at_or_blank(source, i + k);
  }
}

void BLKFIL(std::string& text, int i, int n) {
  for (int k = 0; k < n; ++k)
    if (i + k >= 1 && i + k <= int(text.size())) text[size_t(i + k - 1)] = ' ';
}

void CAPSTR(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
}

// The result is put together in r before out is touched, so out may be one of the two source
// texts. A piece whose last is below its first adds nothing.
void PCSTXT(std::string_view t1, std::string_view t2, std::string& out, int& outlen,
            std::span<const PIECE> pieces) {
  std::string r;
  for (const PIECE& p : pieces) {
    std::string_view src = p.select == 0 ? t1 : t2;
    int a = p.select == 0 ? p.first1 : p.first2;
    int b = p.select == 0 ? p.last1 : p.last2;
    for (int k = a; k <= b; ++k) r += at_or_blank(src, k);
  }
  // This is the full length, which can exceed the size of out when the tail was cut.
  outlen = int(r.size());
  std::fill(out.begin(), out.end(), ' ');
  for (size_t k = 0; k < r.size() && k < out.size(); ++k) out[k] = r[k];
}

// Left-justifies the first n characters of the source: "  AB  " with n = 6 becomes AB and four
// blanks at j. The target is blanked before the source is read, so source must not be a view of
// target.
void STATXT(std::string_view source, int /*from*/, int n, std::string& target, int j) {
  BLKFIL(target, j, n);
  std::string_view s = source.substr(0, std::min<size_t>(size_t(std::max(n, 0)), source.size()));
  size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return;
  size_t b = s.find_last_not_of(' ');
  std::string_view core = s.substr(a, b - a + 1);
  SUBCPY(core, 1, int(core.size()), target, j);
}

}  // namespace miro
