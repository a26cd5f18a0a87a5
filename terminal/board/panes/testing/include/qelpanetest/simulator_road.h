#pragma once

// The whole road for a pane kind's test: the feed simulator on its own
// loopback address, a feed session logged in on the board view's window,
// the store on the simulator's symbol database, and the session host's
// request texts sent on to the simulator.

#include <memory>
#include <string>

#include "feedsession/feed_session.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"
#include "qelpanetest/pane_test_host.h"
#include "qztest/event_pump.h"
#include "wirelo/qzconn.h"

namespace panetest {

class SimulatorRoad {
 public:
  explicit SimulatorRoad(const std::string& address, std::uint32_t seed = 26)
      : m_scenario(feedsim::DemoScenario(seed)) {
    feedsim::ServerOptions options;
    options.address = address;
    options.runSeconds = 120;  // a bound on a test that hangs
    options.updatesPerQuote = 20;
    m_server = std::make_unique<feedsim::Server>(m_scenario, options);
    std::string error;
    EXPECT_TRUE(m_server->Start(&error)) << error;
    m_view.m_messageHook = [this](platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) {
      if (message != WM_CONNNOTIFY) return false;
      if (m_feed.OnConnNotify(wParam, lParam) == feedsession::FeedSession::Next::kMoreInput) m_feed.TakeFrames();
      return true;
    };
    m_store = std::make_unique<Store>(m_view, [this](const std::string& folder) {
      std::string failure;
      EXPECT_TRUE(feedsim::WriteSymbolDatabase(m_scenario, folder, &failure)) << failure;
    });
    EXPECT_TRUE(qzcnInit());
    EXPECT_TRUE(m_feed.Start());
    m_feed.SetAccount("DEMO", "demo");
    EXPECT_TRUE(m_feed.OpenFeedConnection(m_view.GetSafeHwnd(), address));
    EXPECT_TRUE(qztest::PumpUntil([this] { return m_feed.LoggedIn(); }));
    m_session.m_forward = [this](std::string_view text) { return m_feed.SendRequest(text); };
  }
  ~SimulatorRoad() {
    m_feed.Close();
    m_feed.Stop();
  }

  QWidget* Open(const char* code, int mode, platform::Size size = {560, 320}) { return m_view.Open(code, mode, size); }

  feedsim::Scenario m_scenario;
  std::unique_ptr<feedsim::Server> m_server;
  TestView m_view;
  feedsession::FeedSession m_feed;
  std::unique_ptr<Store> m_store;
  RecordingSession m_session;
};

}  // namespace panetest
