// Price and volume texts against snprintf of the same numbers. Each benchmark
// times both on the same inputs and reports "vs_snprintf", our time divided
// by snprintf's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "qelshellcore/number_format.h"

namespace {

// Printed above the figures, so the ratio is read the right way round.
const bool kVsSnprintfLegend =
    (benchmark::AddCustomContext("vs_snprintf", "our time over snprintf's (lower is better)"), true);

using Clock = std::chrono::steady_clock;

// The fixed seed gives the same 4096 numbers on every run of a build, so runs can be compared.
// Both bounds are included.
std::vector<int> Numbers(int low, int high) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(low, high);
  std::vector<int> numbers(4096);
  for (int& n : numbers) n = pick(random);
  return numbers;
}

// Times the two formatters back to back in each iteration, so a slow spell of the machine tends to
// hit both. They are template parameters, not function pointers, which lets the compiler inline
// the lambdas. The buffer's 64 bytes must match the size the snprintf lambdas pass.
template <class Ours, class Baseline>
void Compare(benchmark::State& state, const std::vector<int>& numbers, Ours ours, Baseline baseline) {
  char buffer[64];
  double oursTime = 0, baselineTime = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int n : numbers) {
      ours(n, buffer);
      benchmark::DoNotOptimize(buffer);
    }
    const auto middle = Clock::now();
    for (int n : numbers) {
      baseline(n, buffer);
      benchmark::DoNotOptimize(buffer);
    }
    const auto end = Clock::now();
    oursTime += std::chrono::duration<double>(middle - start).count();
    baselineTime += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_snprintf"] = baselineTime > 0 ? oursTime / baselineTime : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(numbers.size()));
}

void BM_FormatPrice(benchmark::State& state) {
  // The baseline divides by 1000.0, so these run from "0.001" to "9999.999"; 1234567 prints as
  // "1234.567".
  const std::vector<int> prices = Numbers(1, 9999999);
  Compare(
      state, prices, [](int p, char* out) { qel::FormatPrice(p, 10, 3, out); },
      [](int p, char* out) { std::snprintf(out, 64, "%.*f", 3, p / 1000.0); });
}
BENCHMARK(BM_FormatPrice);

void BM_FormatVolume(benchmark::State& state) {
  // The upper bound stays below the largest 32-bit int, 2147483647, while still giving ten-digit
  // numbers.
  const std::vector<int> volumes = Numbers(0, 2000000000);
  Compare(
      state, volumes, [](int v, char* out) { qel::FormatVolume(v, 6, out); },
      [](int v, char* out) { std::snprintf(out, 64, "%d", v); });
}
BENCHMARK(BM_FormatVolume);

}  // namespace

BENCHMARK_MAIN();
