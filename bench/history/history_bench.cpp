// Reading a history file of 30 years of daily bars against a plain split of
// the same bytes into lines and tokens; "vs_split" is our time divided by the
// split's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_file.h"
#include "qelboardcore/bar_set.h"

namespace {

using Clock = std::chrono::steady_clock;

// Printed above the figures, so the ratio is read the right way round.
const bool kVsSplitLegend =
    (benchmark::AddCustomContext("vs_split", "our time over a plain split of the same bytes (lower is better)"), true);

std::vector<std::uint8_t> ThirtyYearsOfDays() {
  std::string text;
  int price = 10000;
  for (int year = 1990; year < 2020; ++year)
    for (int month = 1; month <= 12; ++month)
      for (int day = 1; day <= 28; day += (day % 7 == 5) ? 3 : 1) {  // about 260 trading days a year
        price += (day * 37 + month * 11) % 41 - 20;
        char line[96];
        std::snprintf(line, sizeof line, "%04d%02d%02d,%d,%d,%d,%d,%d\r\n", year, month, day, price, price + 50,
                      price - 50, price + 10, 1000000 + day * 1000);
        text += line;
      }
  return {text.begin(), text.end()};
}

// What any reader must at least do: find the lines and their six tokens.
std::size_t SplitTokens(const std::vector<std::uint8_t>& bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t tokens = 0;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    for (std::size_t i = 0; i < line.size();) {
      while (i < line.size() && (line[i] == ',' || line[i] == ' ' || line[i] == '\r')) ++i;
      if (i < line.size()) ++tokens;
      while (i < line.size() && line[i] != ',' && line[i] != ' ' && line[i] != '\r') ++i;
    }
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return tokens;
}

void BM_ReadHistoryFile(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = ThirtyYearsOfDays();
  double oursTime = 0, splitTime = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    platform::MemoryFile file(bytes);
    qel::CBarSet set;
    benchmark::DoNotOptimize(set.Read(file, 2, 10));
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(SplitTokens(bytes));
    const auto end = Clock::now();
    oursTime += std::chrono::duration<double>(middle - start).count();
    splitTime += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_split"] = splitTime > 0 ? oursTime / splitTime : 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadHistoryFile);

}  // namespace

BENCHMARK_MAIN();
