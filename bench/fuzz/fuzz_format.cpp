// The formatted-record engine: a format from the first line of the input, records to read
// from the following lines, and items to write made from the bytes after a NUL (each item a
// kind byte and eight bytes of value, so NaN, infinities and huge values all come up).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/fuzz/lines.h"
#include "lib/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  const std::string_view text = in.substr(0, nul);
  const std::string_view bytes = nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1);
  const size_t eol = text.find('\n');
  const std::string fmt(text.substr(0, eol));
  const std::vector<std::string> records =
      eol == std::string_view::npos ? std::vector<std::string>{}
                                    : kor_fuzz::split_lines(text.substr(eol + 1), 64);
  try {
    const kor::Format f(fmt);
    // Read paths: every kind of target, in turn.
    int32_t i[4] = {};
    float r[4] = {};
    double d[4] = {};
    std::string s[4];
    bool l[4] = {};
    kor::Targets t;
    for (int k = 0; k < 4; ++k) t.add(i[k]).add(r[k]).add(d[k]).add(s[k]).add(l[k]);
    kor::ReadError err;
    f.read(std::span<const std::string>(records), t.view(), &err);
    if (!records.empty()) f.read(std::string_view(records[0]), t.view(), &err);

    // Write path.
    kor::Items items;
    std::vector<std::string> texts;
    texts.reserve(bytes.size() / 9 + 1);
    for (size_t p = 0; p + 9 <= bytes.size() && items.view().size() < 256; p += 9) {
      uint64_t bits;
      std::memcpy(&bits, bytes.data() + p + 1, 8);
      double dv;
      std::memcpy(&dv, &bits, 8);
      float fv;
      const uint32_t low = static_cast<uint32_t>(bits);
      std::memcpy(&fv, &low, 4);
      switch (static_cast<uint8_t>(bytes[p]) % 5) {
        case 0: items.add(kor::Item(static_cast<long long>(bits))); break;
        case 1: items.add(kor::Item(fv)); break;
        case 2: items.add(kor::Item(dv)); break;
        case 3: texts.emplace_back(bytes.substr(p + 1, 8)); items.add(kor::Item(texts.back())); break;
        default: items.add(kor::Item((bits & 1) != 0)); break;
      }
    }
    std::vector<std::string> out;
    f.write(items.view(), out);
  } catch (const std::invalid_argument&) {
    // a format that does not parse
  } catch (const std::length_error&) {
    // a format whose repeated slashes make more records than one write may
  }
  return 0;
}
