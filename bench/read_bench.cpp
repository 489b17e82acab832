// Reading ground-point cards through the formatted-record engine: 100,000 GR cards of ten
// F8.0-style fields, the shape of the section store the profile program reads back for
// every profile. Compares the per-field read through kor::fread (format looked up by its
// text on every call), a held Format reading each field where it lies, and one read of the
// whole card.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "lib/format.h"

namespace {

constexpr int kCards = 100000;

// GR cards as the deck generator writes them: elevations and stations with up to three
// decimals, right-justified in their fields.
std::vector<std::string> make_cards() {
  std::vector<std::string> cards;
  cards.reserve(kCards);
  char b[16];
  for (int i = 0; i < kCards; ++i) {
    std::string c = "GR";
    for (int k = 0; k < 10; ++k) {
      const int w = k == 0 ? 6 : 8;
      const double v = (k % 2 == 0) ? 100.0 + ((i * 7 + k * 13) % 14000) / 1000.0
                                    : 6.0 * ((i * 5 + k) % 100);
      std::snprintf(b, sizeof b, "%*.*f", w, (k % 2 == 0) ? 2 : 0, v);
      c += b;
    }
    cards.push_back(c);
  }
  return cards;
}

void BM_ReadFieldsByText(benchmark::State& state) {
  const std::vector<std::string> cards = make_cards();
  float sum = 0;
  for (auto _ : state) {
    for (const std::string& c : cards) {
      for (int k = 1; k <= 10; ++k) {
        const int first = k == 1 ? 3 : 8 * k - 7, w = k == 1 ? 6 : 8;
        float v = 0;
        kor::Target t(v);
        kor::fread(k == 1 ? "(F6.0)" : "(F8.0)", c.substr(first - 1, w),
                   std::span<const kor::Target>(&t, 1));
        sum += v;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadFieldsByText)->Unit(benchmark::kMillisecond);

void BM_ReadFieldsHeldFormat(benchmark::State& state) {
  const std::vector<std::string> cards = make_cards();
  const kor::Format& f6 = kor::format_of("(F6.0)");
  const kor::Format& f8 = kor::format_of("(F8.0)");
  float sum = 0;
  for (auto _ : state) {
    for (const std::string& c : cards) {
      const std::string_view card(c);
      for (int k = 1; k <= 10; ++k) {
        const int first = k == 1 ? 3 : 8 * k - 7, w = k == 1 ? 6 : 8;
        float v = 0;
        kor::Target t(v);
        (k == 1 ? f6 : f8).read(card.substr(first - 1, w), std::span<const kor::Target>(&t, 1));
        sum += v;
      }
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadFieldsHeldFormat)->Unit(benchmark::kMillisecond);

void BM_ReadWholeCard(benchmark::State& state) {
  const std::vector<std::string> cards = make_cards();
  const kor::Format& f = kor::format_of("(2X,F6.0,9F8.0)");
  float F[10];
  const kor::Target t[10] = {F[0], F[1], F[2], F[3], F[4], F[5], F[6], F[7], F[8], F[9]};
  float sum = 0;
  for (auto _ : state) {
    for (const std::string& c : cards) {
      f.read(std::string_view(c), t);
      sum += F[0] + F[9];
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_ReadWholeCard)->Unit(benchmark::kMillisecond);

// The format looked up by its text, as listing routines do on every write.
void BM_FormatLookup(benchmark::State& state) {
  size_t n = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCards; ++i) {
      const kor::Format& f = kor::format_of("(1X,A2,F8.2,2X,I5,3F10.3,' SECTION ',F9.1)");
      n += f.text().size();
    }
  }
  benchmark::DoNotOptimize(n);
  state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_FormatLookup)->Unit(benchmark::kMillisecond);

}  // namespace
