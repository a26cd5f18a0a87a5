#pragma once
// The market-data road for the benchmarks: the simulator streaming probe
// trades (each one a "k" frame whose volume counts the probes) to one
// logged-in terminal whose feed session runs every frame through the frame
// manager into the store. The terminal's window checks each probe.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "feedsession/feed_session.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"
#include "platform/window_messages.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace road_bench {

inline const std::string kUser = "DEMO            ";

inline std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline bool PumpUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// Counts the probe trades a window is told of and checks their order.
struct ProbeCounter {
  void OnQuoteNotice(platform::WPARAM wParam, platform::LPARAM lParam) {
    if (wParam != QIN_QUOTE) return;
    const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
    if (notice->mask == kQuoteMaskAll) return;  // a snapshot
    ++probes;
    if (notice->live->tradeVolume != static_cast<std::int32_t>((probes - 1) % 1000 + 1)) ++mismatches;
    if (server != nullptr && delays.size() < delays.capacity()) {
      const std::int64_t sent = server->ProbeSendTime(static_cast<std::size_t>(probes));
      if (sent != 0) delays.push_back(SteadyNs() - sent);
    }
  }

  std::int64_t probes = 0;
  std::int64_t mismatches = 0;
  const feedsim::Server* server = nullptr;  // set when delays are wanted
  std::vector<std::int64_t> delays;
};

// The quotes 0001-0010 asked for.
inline std::string SubscribeText() {
  std::string text = "HP9" + kUser;
  for (int code = 1; code <= 10; ++code) text += "+" + std::string(4 - std::to_string(code).size(), '0') + std::to_string(code);
  return text;
}

// A folder of its own holding the demo market's symbol database; removed at the end.
class SymbolFolder {
 public:
  explicit SymbolFolder(const feedsim::Scenario& scenario, const std::string& below = {}) {
    setenv("TZ", "HKT-8", 1);
    tzset();
    char pattern[] = "/tmp/feedsim-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    m_folder = pattern;
    m_ok = feedsim::WriteSymbolDatabase(scenario, below.empty() ? m_folder : m_folder + "/" + below, nullptr);
  }
  ~SymbolFolder() {
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  bool Ok() const { return m_ok; }
  const std::string& Path() const { return m_folder; }

 private:
  std::string m_folder;
  bool m_ok = false;
};

inline std::unique_ptr<feedsim::Server> StartProbeServer(const char* address, feedsim::ServerOptions options) {
  options.address = address;
  options.runSeconds = 120;
  options.probe = true;
  auto server = std::make_unique<feedsim::Server>(feedsim::DemoScenario(7), options);
  if (!server->Start(nullptr)) return nullptr;
  return server;
}

class Terminal : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_CONNNOTIFY) {
      if (session.OnConnNotify(wParam, lParam) == feedsession::FeedSession::Next::kMoreInput) session.TakeFrames();
    } else if (message == WM_QUOTEINSTANT) {
      counter.OnQuoteNotice(wParam, lParam);
    }
    return 0;
  }

  feedsession::FeedSession session;
  ProbeCounter counter;
};

// One simulator, one headless logged-in terminal.
class Road {
 public:
  Road(const char* address, feedsim::ServerOptions options) : m_folder(feedsim::DemoScenario(7)) {
    if (!m_folder.Ok()) return;
    m_server = StartProbeServer(address, options);
    if (!m_server) return;
    qzcnInit();
    feedsession::FeedSession& session = terminal.session;
    session.Start();
    TessaryInitEx1(terminal.GetSafeHwnd(), m_folder.Path().c_str(), 5, 0);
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
  }

  bool Ready() const { return m_ready; }
  feedsim::Server& Server() { return *m_server; }
  void Subscribe() { terminal.session.SendRequest(SubscribeText()); }

  Terminal terminal;

 private:
  SymbolFolder m_folder;
  std::unique_ptr<feedsim::Server> m_server;
  bool m_ready = false;
};

}  // namespace road_bench
