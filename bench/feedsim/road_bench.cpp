// The whole road at speed: the simulator streams probe trades (each one a
// "k" frame whose volume counts the probes) to one subscribed terminal; the
// terminal's feed session takes every frame with qzcnReadFrame, runs it
// through qzfmProcessFrame into TessaryOnFrameUpdate, and the store notifies
// its window once per frame.
//
// BM_RoadFullSpeed: frames per second end to end, the simulator sending as
// fast as the connection takes it.
// BM_RoadDelayAt10k: 10,000 frames a second; the median and 99th percentile
// of the time from the simulator's send to the store's notification.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "feedsession/feed_session.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"
#include "platform/window_messages.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace {

const std::string kUser = "DEMO            ";

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class Terminal : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_CONNNOTIFY) {
      if (session.OnConnNotify(wParam, lParam) == feedsession::FeedSession::Next::kMoreInput) session.TakeFrames();
    } else if (message == WM_QUOTEINSTANT && wParam == QIN_QUOTE) {
      const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
      if (notice->mask == kQuoteMaskAll) return 0;  // a snapshot
      ++probes;
      if (notice->live->tradeVolume != static_cast<std::int32_t>((probes - 1) % 1000 + 1)) ++mismatches;
      if (server != nullptr && delays.size() < delays.capacity()) {
        const std::int64_t sent = server->ProbeSendTime(static_cast<std::size_t>(probes));
        if (sent != 0) delays.push_back(SteadyNs() - sent);
      }
    }
    return 0;
  }

  feedsession::FeedSession session;
  std::int64_t probes = 0;
  std::int64_t mismatches = 0;
  const feedsim::Server* server = nullptr;  // set when delays are wanted
  std::vector<std::int64_t> delays;
};

bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// One simulator, one logged-in terminal with ten quotes subscribed.
class Road {
 public:
  Road(const char* address, feedsim::ServerOptions options) {
    setenv("TZ", "HKT-8", 1);
    tzset();
    char pattern[] = "/tmp/feedsim-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_folder = pattern;
    feedsim::Scenario scenario = feedsim::DemoScenario(7);
    if (!feedsim::WriteSymbolDatabase(scenario, m_folder, nullptr)) return;
    options.address = address;
    options.runSeconds = 120;
    options.probe = true;
    m_server = std::make_unique<feedsim::Server>(std::move(scenario), options);
    if (!m_server->Start(nullptr)) return;
    qzcnInit();
    feedsession::FeedSession& session = terminal.session;
    session.Start();
    TessaryInitEx1(terminal.GetSafeHwnd(), m_folder.c_str(), 5, 0);
    session.SetAccount(kUser, "demo");
    if (!session.OpenFeedConnection(terminal.GetSafeHwnd(), address) ||
        !PumpUntil([&] { return session.LoggedIn(); }, 5000)) {
      return;
    }
    m_ready = true;
  }

  ~Road() {
    terminal.session.Close();
    TessaryFini();
    terminal.session.Stop();
    qzcnFini();
    if (m_server) m_server->Stop();
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }

  bool Ready() const { return m_ready; }
  feedsim::Server& Server() { return *m_server; }

  void Subscribe() {
    std::string text = "HP9" + kUser;
    for (int code = 1; code <= 10; ++code) text += "+" + std::string(4 - std::to_string(code).size(), '0') + std::to_string(code);
    terminal.session.SendRequest(text);
  }

  Terminal terminal;

 private:
  std::string m_folder;
  std::unique_ptr<feedsim::Server> m_server;
  bool m_ready = false;
};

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
    if (!PumpUntil([&] { return road.terminal.probes > 0; }, 5000)) {
      state.SkipWithError("no probe arrived");
      break;
    }
    const std::int64_t first = road.terminal.probes;
    const std::int64_t start = SteadyNs();
    const bool all = PumpUntil([&] { return road.terminal.probes >= first + frames; }, 60000);
    const double elapsed = static_cast<double>(SteadyNs() - start) / 1e9;
    if (!all || road.terminal.mismatches != 0) {
      state.SkipWithError("probes were lost or out of order");
      break;
    }
    state.SetIterationTime(elapsed);
    total += road.terminal.probes - first;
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
    road.terminal.server = &road.Server();
    road.terminal.delays.reserve(frames);
    const std::int64_t start = SteadyNs();
    road.Subscribe();
    if (!PumpUntil([&] { return road.terminal.delays.size() >= frames; }, 60000) || road.terminal.mismatches != 0) {
      state.SkipWithError("probes were lost or out of order");
      break;
    }
    state.SetIterationTime(static_cast<double>(SteadyNs() - start) / 1e9);
    delays.insert(delays.end(), road.terminal.delays.begin(), road.terminal.delays.end());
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
