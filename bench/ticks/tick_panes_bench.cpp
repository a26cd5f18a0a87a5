// One live trade through the store into a shown tick pane, with 20,000 ticks
// of the day held, against a full repaint of the same pane in the same run.
// "vs_full_repaint" is the trade's time divided by the repaint's. The
// time-and-sales pane draws new lines alone and repaints only when its full
// window moves a column on; the histogram draws the bars the trade touched;
// the tick chart draws the new segment and volume bar, and paints whole only
// when its window of 330 records starts again (one trade in 20).

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "qelboardhistogram/pvh_pane.h"
#include "qelboardintraday/pv_pane.h"
#include "qelboardtimesale/ts_pane.h"
#include "qelpanetest/pane_test_host.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace panetest;

constexpr int kHeldTicks = 20000;
constexpr int kTradesPerRound = 50;

struct Board {
  explicit Board(int mode) {
    RegisterTimeSalePane();
    RegisterHistogramPane();
    RegisterPriceVolumePane();
    store.AddQuote("0005", "BENCH", 2);
    const std::int32_t open = LocalTime(9, 0);
    SendSnapshot("0005", open, 10000, 10000);
    std::vector<Stru_TickRec> ticks;
    for (int i = 0; i < kHeldTicks; ++i)
      ticks.push_back(Tick(open + i, 10000 + 5 * (i % 40), 100 + i % 700, static_cast<std::uint8_t>(i % 3)));
    SendTickHistory("0005", ticks);
    m_time = open + kHeldTicks;
    pane = view.Open("0005", mode, {640, 420});
  }
  void Trade(int i) {
    ++m_time;
    SendTrade("0005", m_time, 10000 + 5 * (i % 40), 1 + i % 3);
  }

  TestView view;
  Store store{view};
  RecordingSession session;
  QWidget* pane = nullptr;
  std::int32_t m_time = 0;
};

void RunRounds(benchmark::State& state, int mode) {
  auto board = std::make_unique<Board>(mode);
  double tradeTime = 0, repaintTime = 0;
  int trade = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (int i = 0; i < kTradesPerRound; ++i) board->Trade(trade++);
    const auto middle = Clock::now();
    for (int i = 0; i < kTradesPerRound; ++i) FullRepaint(board->pane);
    const auto end = Clock::now();
    tradeTime += std::chrono::duration<double>(middle - start).count();
    repaintTime += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["ticks"] = TessaryGetNumberOfQuoteTick("0005");
  state.counters["vs_full_repaint"] = repaintTime > 0 ? tradeTime / repaintTime : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTradesPerRound);
}

void BM_TimeSaleTrade(benchmark::State& state) { RunRounds(state, qel::kTimeSalesMode); }
void BM_HistogramTrade(benchmark::State& state) { RunRounds(state, qel::kPriceVolumeHistogramMode); }
BENCHMARK(BM_TimeSaleTrade)->Unit(benchmark::kMillisecond);
void BM_IntradayTrade(benchmark::State& state) { RunRounds(state, qel::kPriceVolumeMode); }
BENCHMARK(BM_HistogramTrade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntradayTrade)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("TZ", "HKT-8", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
