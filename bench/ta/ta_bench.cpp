// Every indicator series of the default parameters (three price averages,
// three volume averages, two RSI, KD, MACD) over 30 years of daily bars,
// against a plain loop computing one moving average over the same bars;
// "vs_one_ma" is our time divided by the loop's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "qelboardcore/ta_obj.h"
#include "qelboardcore/ta_series.h"

namespace {

using Clock = std::chrono::steady_clock;

const bool kLegend =
    (benchmark::AddCustomContext("vs_one_ma", "our time over one plain moving average (lower is better)"), true);

constexpr std::int32_t kDefaultParams[qel::kTAParamCount] = {10, 20, 50, 10, 20, 50, 9, 18, 9, 12, 26, 9, 2, 1};

std::vector<qel::Stru_BarRec> ThirtyYearsOfDays() {
  std::vector<qel::Stru_BarRec> bars;
  std::int32_t price = 100000;
  for (int i = 0; i < 30 * 260; ++i) {
    price += (i * 37) % 41 - 20;
    bars.push_back({i, price, price + 50, price - 50, price + 10, 1000000 + (i % 28) * 1000});
  }
  return bars;
}

// A 10-bar mean of the closes, written as plainly as it gets.
void PlainMovingAverage(const std::vector<qel::Stru_BarRec>& bars, std::vector<std::int32_t>& out) {
  double sum = 0;
  for (std::size_t i = 0; i < bars.size(); ++i) {
    sum += bars[i].close;
    if (i >= 10) sum -= bars[i - 10].close;
    out[i] = static_cast<std::int32_t>(sum / static_cast<double>(i < 10 ? i + 1 : 10));
  }
}

void BM_AllIndicatorSeries(benchmark::State& state) {
  const auto bars = ThirtyYearsOfDays();
  const int count = static_cast<int>(bars.size());
  std::vector<std::unique_ptr<qel::CTAObj>> objects;
  for (int type = qel::kTAVolume; type <= qel::kTAMACD; ++type) {
    objects.push_back(qel::CreateTAObject(type));
    objects.back()->SetParams(kDefaultParams);
  }
  qel::CMALine priceLines[3];
  for (int i = 0; i < 3; ++i) priceLines[i].m_period = kDefaultParams[i];
  std::vector<std::int32_t> plain(bars.size());
  double oursTime = 0, plainTime = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (auto& line : priceLines) line.Compute(bars.data(), count, qel::kBarFieldClose);
    for (auto& object : objects) object->Compute(bars.data(), 2, count);
    benchmark::ClobberMemory();
    const auto middle = Clock::now();
    PlainMovingAverage(bars, plain);
    benchmark::DoNotOptimize(plain.data());
    benchmark::ClobberMemory();
    const auto end = Clock::now();
    oursTime += std::chrono::duration<double>(middle - start).count();
    plainTime += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_one_ma"] = plainTime > 0 ? oursTime / plainTime : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_AllIndicatorSeries);

}  // namespace

BENCHMARK_MAIN();
