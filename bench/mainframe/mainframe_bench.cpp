// Frames per second through the terminal's main frame, which hands every
// store notification to all its descendant windows, against the headless
// road (one window told of each frame), in the same run. The frame carries
// 50 descendants: five chains ten deep; the deepest of the last chain checks
// the probes.
//
// BM_HeadlessRoad: the reference.
// BM_MainFrame50: the real main frame of a started terminal (no documents).

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/message_box.h"
#include "platform/widget_window.h"
#include "qelapp/main_frame.h"
#include "qelapp/terminal_app.h"
#include "road.h"

namespace {

using namespace road_bench;

constexpr std::int64_t kFrames = 200'000;

// Answers the quote message itself and leaves the rest to CWnd. With a null counter it still takes
// the message and returns 0, so 49 of the 50 windows cost a delivery and nothing more.
class Descendant : public platform::CWnd {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT) {
      if (counter) counter->OnQuoteNotice(wParam, lParam);
      return 0;
    }
    return platform::CWnd::WindowProc(message, wParam, lParam);
  }
  ProbeCounter* counter = nullptr;
};

class BenchApp : public qelapp::CTerminalApp {
 protected:
  void AddDocTemplates(qelapp::CAppDocManager&) override {}
};

// Streams kFrames probes once the first arrived; the frames per second.
double Measure(const ProbeCounter& counter, benchmark::State& state) {
  // The wait for the first probe stays outside the clock, so connecting, logging in and
  // subscribing do not count.
  if (!PumpUntil([&] { return counter.probes > 0; }, 5000)) {
    state.SkipWithError("no probe arrived");
    return 0;
  }
  const std::int64_t first = counter.probes;
  const std::int64_t start = SteadyNs();
  const bool all = PumpUntil([&] { return counter.probes >= first + kFrames; }, 60000);
  const double seconds = static_cast<double>(SteadyNs() - start) / 1e9;
  if (!all || counter.mismatches != 0) {
    state.SkipWithError("probes were lost or out of order");
    return 0;
  }
  // The benchmarks are registered with UseManualTime, so this span is their iteration time; the
  // failing paths above leave it unset.
  state.SetIterationTime(seconds);
  // Divides the frames really counted, as the pump may run past the goal: 200,500 frames in 0.5
  // seconds give 401,000 per second.
  return static_cast<double>(counter.probes - first) / seconds;
}

void BM_HeadlessRoad(benchmark::State& state) {
  double rate = 0;
  for (auto _ : state) {
    feedsim::ServerOptions options;
    options.fullSpeed = true;
    Road road("127.0.63.1", options);
    if (!road.Ready()) {
      state.SkipWithError("the road did not open");
      break;
    }
    road.Subscribe();
    rate = Measure(road.terminal.counter, state);
  }
  state.counters["frames/s"] = rate;
}
// One iteration already streams 200,000 frames, so the library must not pick its own count.
BENCHMARK(BM_HeadlessRoad)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MainFrame50(benchmark::State& state) {
  double rate = 0;
  for (auto _ : state) {
    SymbolFolder folder(feedsim::DemoScenario(7), "SymData");
    feedsim::ServerOptions options;
    options.fullSpeed = true;
    auto server = StartProbeServer("127.0.63.2", options);
    if (!folder.Ok() || !server) {
      state.SkipWithError("no program folder or simulator");
      break;
    }
    setenv("QEL_HOME", folder.Path().c_str(), 1);
    BenchApp app;
    if (!app.InitInstance()) {
      state.SkipWithError("the terminal did not start");
      break;
    }
    qelapp::CMainFrame* frame = app.GetMainFrame();
    std::vector<std::unique_ptr<Descendant>> windows;
    ProbeCounter counter;
    const platform::RECT rect{0, 0, 4, 4};
    for (int chain = 0; chain < 5; ++chain) {
      // Each chain starts at the frame, and every new window becomes the parent of the next.
      platform::HWND parent = frame->GetSafeHwnd();
      for (int depth = 0; depth < 10; ++depth) {
        auto window = std::make_unique<Descendant>();
        window->CreateWithParent(nullptr, "", platform::WS_CHILD, rect, parent, 0);
        parent = window->GetSafeHwnd();
        windows.push_back(std::move(window));
      }
    }
    windows.back()->counter = &counter;
    // A std::function because the lambda has to call itself. A chain of ten counts 1 + 9 = 10, so
    // the five chains add 50 to whatever children the frame has of its own.
    std::function<int(platform::HWND)> count = [&](platform::HWND hwnd) {
      int n = 0;
      for (platform::HWND child : platform::GetChildWindows(hwnd)) n += 1 + count(child);
      return n;
    };
    state.counters["descendants"] = count(frame->GetSafeHwnd());
    feedsession::FeedSession& session = frame->GetFeedSession();
    session.SetAccount(kUser, "demo");
    // The login must be complete before the subscription is sent; when the connection does not
    // open, the short circuit skips the wait.
    if (!session.OpenFeedConnection(frame->GetSafeHwnd(), "127.0.63.2") ||
        !PumpUntil([&] { return session.LoggedIn(); }, 5000)) {
      state.SkipWithError("no login");
    } else {
      session.SendRequest(SubscribeText());
      rate = Measure(counter, state);
    }
    // Destroys the windows while their frame and the counter still exist. Left to the end of the
    // scope, the counter would go first, as it was declared after them.
    windows.clear();
    app.ExitInstance();
    server->Stop();
  }
  state.counters["frames/s"] = rate;
}
BENCHMARK(BM_MainFrame50)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed. The 0 keeps a
  // value set from outside.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Answers each message box with its default button, so that no box waits for a click.
  platform::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned style) {
    return platform::MessageBoxDefaultButton(style);
  });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
