// Formatted-record engine: writes and reads fixed-column records from edit-descriptor
// formats such as "(1X,A2,F6.0,9F8.0)". A format is parsed once and kept in a cache keyed by
// its text, so a listing routine can hand the same literal format on every call.
//
// Output descriptors: Aw, A, Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, Dw.d, Gw.d, Lw, nX, Tn, TLn, TRn,
// kP scale factors, quoted literals (doubled quotes inside), '/', repeat counts and nested
// groups. Items left over at the end of the format start a new record at the last top-level
// group (format reversion). A value too wide for its field fills the field with asterisks.
// Details left to the processor follow what gfortran writes for the same format and value.
//
// Input descriptors: Fw.d (also E, D, G) with blanks ignored, an all-blank field reading 0, a
// field without a decimal point scaled by 10**-d, optional sign and exponent (E, D or a bare
// sign); Iw; Aw (a short record reads as blanks; A without a width takes the rest of the
// record); Lw; nX, Tn, TLn, TRn, BN, BZ and '/'. Where gfortran would take a field it cannot
// hold (a number beyond the range of the variable, "INF", "NAN", a field cut short by a comma)
// the engine reports a read error instead, so that a bad card is named rather than used.
//
// Items of another type are converted rather than refused: an integer under F, E or D is
// written as a real, a real under I as its nearest integer; under G an integer is written
// as by I and a logical as by L. Text under a numeric descriptor fills the field with
// asterisks. A numeric item under A, and a numeric variable read with A, carry the bytes of
// the variable, as Fortran programs kept record ids in numeric variables.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kor {

// One value handed to a formatted write.
struct Item {
  enum class Kind : uint8_t { Int, Real, Double, Text, Logical };
  Kind kind = Kind::Int;
  // The value: only the member of the item's kind holds one (an item is three words, so a
  // list of them built for every line stays small).
  union {
    int64_t i;            // Int
    double d;             // Real (the float widened) and Double
    std::string_view s;   // Text: the field, its length is the declared length
    bool l;               // Logical
  };

  Item(int v) : kind(Kind::Int), i(v) {}
  Item(long v) : kind(Kind::Int), i(v) {}
  Item(long long v) : kind(Kind::Int), i(v) {}
  Item(unsigned v) : kind(Kind::Int), i(v) {}
  Item(unsigned long v) : kind(Kind::Int), i(static_cast<int64_t>(v)) {}
  Item(float v) : kind(Kind::Real), d(v) {}
  Item(double v) : kind(Kind::Double), d(v) {}
  Item(bool v) : kind(Kind::Logical), l(v) {}
  Item(std::string_view v) : kind(Kind::Text), s(v) {}
  Item(const char* v) : kind(Kind::Text), s(v) {}
  Item(const std::string& v) : kind(Kind::Text), s(v) {}
};

// A list of items in output order; spans and vectors of values are flattened into it.
class Items {
 public:
  Items() = default;
  Items(std::initializer_list<Item> init) : v_(init) {}
  Items& add(const Item& it) { v_.push_back(it); return *this; }
  template <class T>
  Items& add(std::span<const T> vals) {
    for (const T& x : vals) v_.push_back(Item(x));
    return *this;
  }
  template <class T>
  Items& add(const std::vector<T>& vals) { return add(std::span<const T>(vals)); }
  template <class T, size_t N>
  Items& add(const T (&vals)[N]) { return add(std::span<const T>(vals, N)); }
  std::span<const Item> view() const { return v_; }
  size_t size() const { return v_.size(); }

 private:
  std::vector<Item> v_;
};

// Where a read puts one value.
struct Target {
  enum class Kind : uint8_t { Int, Real, Double, Text, Logical };
  Kind kind;
  void* p;
  Target(int32_t& v) : kind(Kind::Int), p(&v) {}
  Target(float& v) : kind(Kind::Real), p(&v) {}
  Target(double& v) : kind(Kind::Double), p(&v) {}
  Target(std::string& v) : kind(Kind::Text), p(&v) {}  // receives exactly w characters
  Target(bool& v) : kind(Kind::Logical), p(&v) {}
};

class Targets {
 public:
  Targets() = default;
  Targets(std::initializer_list<Target> init) : v_(init) {}
  Targets& add(const Target& t) { v_.push_back(t); return *this; }
  template <class T>
  Targets& add(std::span<T> vals) {
    for (T& x : vals) v_.push_back(Target(x));
    return *this;
  }
  template <class T>
  Targets& add(std::vector<T>& vals) { return add(std::span<T>(vals)); }
  template <class T, size_t N>
  Targets& add(T (&vals)[N]) { return add(std::span<T>(vals, N)); }
  std::span<const Target> view() const { return v_; }
  size_t size() const { return v_.size(); }

 private:
  std::vector<Target> v_;
};

// A field that could not be read as what its descriptor asks for.
struct ReadError {
  int record = 0;          // 1-based index of the record within this read
  int first_col = 0;       // 1-based columns of the field
  int last_col = 0;
  std::string field;       // the field's text
  std::string descriptor;  // e.g. "F8.0"
};

class Format {
 public:
  explicit Format(std::string_view text);  // throws std::invalid_argument on a bad format
  ~Format();
  Format(Format&&) noexcept;
  Format& operator=(Format&&) noexcept;

  // Writes the items and returns the records produced (without line ends). A write that
  // would make more than 2**20 records (slashes under large repeat counts) throws
  // std::length_error; no format of the programs comes near it.
  std::vector<std::string> write(std::span<const Item> items) const;
  // The same into `out` (which then holds just these records); a caller that keeps one vector
  // between writes reuses its strings.
  void write(std::span<const Item> items, std::vector<std::string>& out) const;
  // The first record of the write into `line`, for single-record formats (records after the
  // first are made and dropped). A caller that keeps one string between writes reuses its
  // storage: no allocation per line.
  void write_line(std::span<const Item> items, std::string& line) const;

  // Reads records through `next` (which returns false at end of file) into the targets.
  // Returns 0 on success, -1 at end of file, 1 on a field that is not a number (err filled).
  int read(const std::function<bool(std::string&)>& next, std::span<const Target> targets,
           ReadError* err = nullptr) const;
  // The same from records held in memory: one record (a format asking for a further record
  // meets end of file), or several in order. The records are read where they lie.
  int read(std::string_view record, std::span<const Target> targets,
           ReadError* err = nullptr) const;
  int read(std::span<const std::string> records, std::span<const Target> targets,
           ReadError* err = nullptr) const;

  const std::string& text() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The parsed format for this text, parsed on first use and cached for the program's life.
// A routine called very often may keep the reference: static const Format& f = format_of(...).
const Format& format_of(std::string_view text);

// Convenience: write items through a cached format.
std::vector<std::string> fwrite(std::string_view fmt, std::span<const Item> items);
inline std::vector<std::string> fwrite(std::string_view fmt, const Items& items) {
  return fwrite(fmt, items.view());
}
template <class... A>
std::vector<std::string> fwritev(std::string_view fmt, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return fwrite(fmt, std::span<const Item>());
  } else {
    const Item it[] = {Item(a)...};  // on the stack: no allocation for the item list
    return fwrite(fmt, std::span<const Item>(it, sizeof...(A)));
  }
}
// The first (usually only) record of a write, for single-record formats.
std::string fline(std::string_view fmt, const Items& items);
// The same into a string the caller keeps between lines (its storage is reused).
template <class... A>
void fline_into(std::string& line, std::string_view fmt, const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    format_of(fmt).write_line(std::span<const Item>(), line);
  } else {
    const Item it[] = {Item(a)...};  // on the stack: no allocation for the item list
    format_of(fmt).write_line(std::span<const Item>(it, sizeof...(A)), line);
  }
}
template <class... A>
std::string flinev(std::string_view fmt, const A&... a) {
  std::string line;
  fline_into(line, fmt, a...);
  return line;
}

// Convenience: read one or more records held in memory through a cached format.
int fread(std::string_view fmt, std::span<const std::string> records,
          std::span<const Target> targets, ReadError* err = nullptr);
int fread(std::string_view fmt, const std::string& record, std::span<const Target> targets,
          ReadError* err = nullptr);

// A REAL field in the form cards mostly hold (blanks, an optional sign, digits with at most one
// point, blanks; no exponent, no blank inside the number) read as Fw.d reads it, by the read's
// own quick path. False for any other form, which only the full read of a format decides.
bool read_plain_real(std::string_view field, int d, float& v);

}  // namespace kor
