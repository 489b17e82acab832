// Writing a listing's worth of result lines through the formatted-record engine: 100,000
// lines of (A2,F11.3,11F10.2,F9.2), the shape of the per-section tables, of REAL and of
// DOUBLE items; lines mixing I, A, nX, literals and F; and writes of two records through a
// repeat group and a slash.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/format.h"

namespace {

constexpr int kLines = 100000;

// Values that vary line to line: stations, elevations and a few negatives and zeros.
float value(int line, int col) {
  uint32_t h = static_cast<uint32_t>(line) * 2654435761u + static_cast<uint32_t>(col) * 40503u;
  h ^= h >> 13;
  return static_cast<float>(static_cast<int32_t>(h % 2000000) - 200000) / 137.0f;
}

// Through the cached format and a line the caller keeps, as the listing routines write.
void BM_WriteResultLines(benchmark::State& state) {
  const char* fmt = "(A2,F11.3,11F10.2,F9.2)";
  std::vector<float> vals(kLines * 13);
  for (int i = 0; i < kLines; ++i)
    for (int c = 0; c < 13; ++c) vals[i * 13 + c] = value(i, c);
  size_t chars = 0;
  std::string line;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const float* v = &vals[i * 13];
      kor::fline_into(line, fmt, "X1", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                      v[9], v[10], v[11], v[12]);
      chars += line.size();
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_WriteResultLines)->Unit(benchmark::kMillisecond);

// The same returning a new vector of records per line (an allocation for the vector and one
// for the line).
void BM_WriteResultLinesVector(benchmark::State& state) {
  const char* fmt = "(A2,F11.3,11F10.2,F9.2)";
  std::vector<float> vals(kLines * 13);
  for (int i = 0; i < kLines; ++i)
    for (int c = 0; c < 13; ++c) vals[i * 13 + c] = value(i, c);
  size_t chars = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const float* v = &vals[i * 13];
      std::vector<std::string> rec = kor::fwritev(fmt, "X1", v[0], v[1], v[2], v[3], v[4], v[5],
                                                  v[6], v[7], v[8], v[9], v[10], v[11], v[12]);
      chars += rec[0].size();
      benchmark::DoNotOptimize(rec);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["chars"] = static_cast<double>(chars);
}
BENCHMARK(BM_WriteResultLinesVector)->Unit(benchmark::kMillisecond);

// The same through a Format held by the caller and one output vector reused between lines.
void BM_WriteResultLinesReused(benchmark::State& state) {
  const kor::Format& f = kor::format_of("(A2,F11.3,11F10.2,F9.2)");
  std::vector<float> vals(kLines * 13);
  for (int i = 0; i < kLines; ++i)
    for (int c = 0; c < 13; ++c) vals[i * 13 + c] = value(i, c);
  std::vector<std::string> out;
  std::vector<kor::Item> items(14, kor::Item(0));
  items[0] = kor::Item("X1");
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      for (int c = 0; c < 13; ++c) items[c + 1] = kor::Item(vals[i * 13 + c]);
      f.write(items, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteResultLinesReused)->Unit(benchmark::kMillisecond);

// The same lines of DOUBLE items (a double's product with 10**d is rounded, so the fields
// take the engine's check for a product landing on a half).
void BM_WriteResultLinesDouble(benchmark::State& state) {
  const char* fmt = "(A2,F11.3,11F10.2,F9.2)";
  std::vector<double> vals(kLines * 13);
  for (int i = 0; i < kLines; ++i)
    for (int c = 0; c < 13; ++c) vals[i * 13 + c] = value(i, c) * (1.0 + 1e-9 * c);
  std::string line;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const double* v = &vals[i * 13];
      kor::fline_into(line, fmt, "X1", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                      v[9], v[10], v[11], v[12]);
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteResultLinesDouble)->Unit(benchmark::kMillisecond);

// Lines of the listing's other kind: a number, a name, blanks, a literal and a few values.
void BM_WriteMixedLines(benchmark::State& state) {
  const char* fmt = "(1X,I5,2X,A8,3X,'XSEC',F9.2,F8.3,I7)";
  std::string line;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      kor::fline_into(line, fmt, i % 1000, "SECTION1", value(i, 0), value(i, 1) * 0.01f, i);
      benchmark::DoNotOptimize(line);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteMixedLines)->Unit(benchmark::kMillisecond);

// Two records a write through a repeat group, a slash and a literal, into a kept vector as
// the unit layer writes.
void BM_WriteGroupAndSlash(benchmark::State& state) {
  const kor::Format& f = kor::format_of("(1X,3(F9.2,F8.3,1X),/,' NEXT',I5)");
  std::vector<std::string> out;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) {
      const float x = value(i, 2);
      const kor::Item items[] = {x, x, x, x, x, x, i};
      f.write(items, out);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteGroupAndSlash)->Unit(benchmark::kMillisecond);

}  // namespace
