// The whole road at speed (road.h): the simulator streams probe trades to
// one subscribed terminal, and the store notifies its window once per frame.
//
// BM_RoadFullSpeed: frames per second end to end, the simulator sending as
// fast as the connection takes it.
// BM_RoadDelayAt10k: 10,000 frames a second; the median and 99th percentile
// of the time from the simulator's send to the store's notification.

#include <algorithm>

#include <benchmark/benchmark.h>

#include "road.h"

namespace {

using namespace road_bench;

void BM_RoadFullSpeed(benchmark::State& state) {
  const std::int64_t frames = state.range(0);
  std::int64_t total = 0;
  double seconds = 0;
  for (auto _ : state) {
    feedsim::ServerOptions options;
    options.fullSpeed = true;
    Road road("127.0.62.1", options);
    if (!road.Ready()) {
      state.SkipWithError("the road did not open");
      break;
    }
    road.Subscribe();
    if (!PumpUntil([&] { return road.terminal.counter.probes > 0; }, 5000)) {
      state.SkipWithError("no probe arrived");
      break;
    }
    const std::int64_t first = road.terminal.counter.probes;
    const std::int64_t start = SteadyNs();
    const bool all = PumpUntil([&] { return road.terminal.counter.probes >= first + frames; }, 60000);
    const double elapsed = static_cast<double>(SteadyNs() - start) / 1e9;
    if (!all || road.terminal.counter.mismatches != 0) {
      state.SkipWithError("probes were lost or out of order");
      break;
    }
    state.SetIterationTime(elapsed);
    total += road.terminal.counter.probes - first;
    seconds += elapsed;
  }
  state.counters["frames/s"] = seconds > 0 ? static_cast<double>(total) / seconds : 0;
}
BENCHMARK(BM_RoadFullSpeed)->Arg(500'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RoadDelayAt10k(benchmark::State& state) {
  const auto frames = static_cast<std::size_t>(state.range(0));
  std::vector<std::int64_t> delays;
  for (auto _ : state) {
    feedsim::ServerOptions options;
    options.framesPerSecond = 10'000;
    options.probeCapacity = frames + 1000;
    Road road("127.0.62.2", options);
    if (!road.Ready()) {
      state.SkipWithError("the road did not open");
      break;
    }
    road.terminal.counter.server = &road.Server();
    road.terminal.counter.delays.reserve(frames);
    const std::int64_t start = SteadyNs();
    road.Subscribe();
    if (!PumpUntil([&] { return road.terminal.counter.delays.size() >= frames; }, 60000) || road.terminal.counter.mismatches != 0) {
      state.SkipWithError("probes were lost or out of order");
      break;
    }
    state.SetIterationTime(static_cast<double>(SteadyNs() - start) / 1e9);
    delays.insert(delays.end(), road.terminal.counter.delays.begin(), road.terminal.counter.delays.end());
  }
  if (delays.empty()) return;
  std::sort(delays.begin(), delays.end());
  state.counters["median_us"] = static_cast<double>(delays[delays.size() / 2]) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(delays[delays.size() * 99 / 100]) / 1000.0;
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(delays.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RoadDelayAt10k)->Arg(20'000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
