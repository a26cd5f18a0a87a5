/*
 * Logs the terminal in to a feed simulator on a loopback address and checks how incoming frames
 * become window notices. The fixture starts folder, server, application and session in that order,
 * and the tests then drive the server with injected faults while pumping the event loop. Most
 * evidence is recorded by the test views and the test frame: quote codes seen, frames taken per
 * notice, service states and flash ends. Tests that count notices pause the feed and wait until
 * the client has caught up before clearing the record, so that earlier traffic is not counted.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include "qztest/event_pump.h"
#include "app_fixture.h"
#include "bedrin/flash_manager.h"
#include "corlette/qzfm.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/widget_window.h"
#include "qelapp/main_frame.h"
#include "tessary/notify.h"

namespace {

using namespace app_test;

// Padded with blanks because a request text puts its entries directly behind the user name, with
// no separator.
const std::string kUser = "DEMO            ";

using qztest::PumpUntil;
using qztest::PumpFor;

// Reads the feed library's running total. CaughtUp compares it with the simulator's own counters.
unsigned FramesReceived() {
  QZFrameStatistics statistics{};
  qzfmQueryStatisticInfo(&statistics);
  return statistics.framesReceived;
}

// The terminal started on test documents, logged in to the simulator by hand.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Answers every box with its default button, so no modal box can hold up a test.
    platform::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned style) {
      return platform::MessageBoxDefaultButton(style);
    });
    m_folder = std::make_unique<ProgramFolder>();
    // An address of each test's own, so that tests may run side by side.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The first word found in the test's name picks the address. A name with none of the three
    // words gets the last address, so two such tests would share it.
    m_address = name.find("Burst") != std::string::npos ? "127.0.18.1"
                : name.find("Cut") != std::string::npos ? "127.0.18.2"
                : name.find("Sibling") != std::string::npos ? "127.0.18.4"
                                                         : "127.0.18.3";
    feedsim::ServerOptions options;
    options.address = m_address;
    options.seed = 18;
    options.runSeconds = 120;  // a bound on a test that hangs
    options.updatesPerQuote = 25;
    m_server = std::make_unique<feedsim::Server>(feedsim::DemoScenario(18), options);
    std::string error;
    ASSERT_TRUE(m_server->Start(&error)) << error;
    m_app = std::make_unique<TestApp>();
    ASSERT_TRUE(m_app->InitInstance());
    feedsession::FeedSession& session = m_app->Frame()->GetFeedSession();
    // The account is set before the connection is opened, and the address is given directly, so
    // neither the settings file nor Connect takes part here.
    session.SetAccount("DEMO", "demo");
    ASSERT_TRUE(session.OpenFeedConnection(m_app->Frame()->GetSafeHwnd(), m_address));
    ASSERT_TRUE(PumpUntil([&] { return session.LoggedIn(); }));
  }
  // The application ends while the server still runs, and the folder goes after both. The null
  // checks are for a SetUp that stopped early at a failed assertion.
  void TearDown() override {
    if (m_app) m_app->ExitInstance();
    m_app.reset();
    if (m_server) m_server->Stop();
    m_folder.reset();
    platform::SetMessageBoxHandler(nullptr);
  }
  // The cast is unchecked: it holds because the default TestApp puts test views in both modes.
  TestView* View(int mode) { return static_cast<TestView*>(qelapp::CMainFrame::GetModeView(mode)); }
  bool Send(const std::string& text) { return m_app->Frame()->GetFeedSession().SendRequest(text); }
  bool CaughtUp() {
    // A reference, so each poll compares with the counters as they are then. A run of garbage
    // counts as one received frame: 10 frames and 1 run sent mean 11 received.
    const feedsim::Counters& sent = m_server->GetCounters();
    return PumpUntil([&] { return FramesReceived() == sent.framesSent + sent.garbageRuns; });
  }

  std::string m_address;
  std::unique_ptr<ProgramFolder> m_folder;
  std::unique_ptr<feedsim::Server> m_server;
  std::unique_ptr<TestApp> m_app;
};

TEST_F(FrameLoopTest, QuoteNoticesReachTheViewsOfEveryPageAndABurstGoesOneFrameAMessage) {
  TestView* board = View(0);
  TestView* portfolio = View(1);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(portfolio, nullptr);
  ASSERT_TRUE(Send("HP9" + kUser + "+0001+HSKI"));
  // A quote notice in both views is needed to show that the hidden page is served as well as the
  // shown one.
  ASSERT_TRUE(PumpUntil([&] {
    return std::count(board->m_quoteCodes.begin(), board->m_quoteCodes.end(), QIN_QUOTE) > 0 &&
           std::count(portfolio->m_quoteCodes.begin(), portfolio->m_quoteCodes.end(), QIN_QUOTE) > 0;
  }));
  EXPECT_FALSE(portfolio->GetWidget()->isVisible()) << "the portfolio's page is not the one shown";

  // Pausing and catching up first leaves no ordinary frames under way, so the counts cleared below
  // belong to the burst.
  m_server->Inject(feedsim::Fault::kPause);
  ASSERT_TRUE(CaughtUp());
  TestMainFrame* frame = m_app->Frame();
  frame->m_framesPerNotify.clear();
  frame->m_postMarker = true;
  // -1 stands for no marker yet; the wait below ends once it is zero or more.
  frame->m_markerAfter = -1;
  m_server->Inject(feedsim::Fault::kBurst, "300");
  ASSERT_TRUE(PumpUntil([&] { return m_server->GetCounters().framesSent > 0 && frame->m_markerAfter >= 0; }));
  ASSERT_TRUE(CaughtUp());
  const std::vector<unsigned>& taken = frame->m_framesPerNotify;
  // Each entry is the number of frames taken in one notice, so a single 2 would mean that a notice
  // drained more than its share.
  EXPECT_LE(*std::max_element(taken.begin(), taken.end()), 1u) << "one frame a message";
  const unsigned total = std::accumulate(taken.begin(), taken.end(), 0u);
  EXPECT_GT(total, 2u);
  // With 5 notices the last index is 4, so the marker must stand at 3 or lower: at least one
  // notice was handled after it.
  EXPECT_LT(frame->m_markerAfter, static_cast<int>(taken.size()) - 1) << "the marker came between the burst's frames";
}

TEST_F(FrameLoopTest, ACutFrameDoesNotSpinTheLoop) {
  m_server->Inject(feedsim::Fault::kPause);
  ASSERT_TRUE(CaughtUp());
  TestMainFrame* frame = m_app->Frame();
  frame->m_framesPerNotify.clear();
  // The paused feed sends nothing of itself: a server text is the frame cut.
  m_server->Inject(feedsim::Fault::kCutFrame);
  // The cut is injected before the text, so that this text is there to be cut.
  m_server->Inject(feedsim::Fault::kTextC);
  ASSERT_TRUE(PumpUntil([&] { return m_server->GetCounters().cutFrames > 0 && !frame->m_framesPerNotify.empty(); }));
  PumpFor(100);
  // The first 100 ms take in what the cut frame itself caused. The second clear starts a quiet
  // window of 300 ms, in which an entry of 0, a notice that found no frame, would show a spinning
  // loop.
  frame->m_framesPerNotify.clear();
  PumpFor(300);
  // The rest of the cut frame never comes: no notice is reposted for the
  // bytes already read (the minute's time frame may still come).
  EXPECT_EQ(std::count(frame->m_framesPerNotify.begin(), frame->m_framesPerNotify.end(), 0u), 0)
      << frame->m_framesPerNotify.size() << " notifications";
}

TEST_F(FrameLoopTest, AStopAndStartKeepTheFlashesAndTheFrameLoopRunsOn) {
  // In place before the flash is registered, so that its start and end are measured on the same
  // clock and three seconds pass without waiting.
  platform::TestClock clock;
  TestView* board = View(0);
  ASSERT_TRUE(qelapp::GetFlashManager().FlashRegister(board, 1, 1, 1));
  m_app->StopDataService();
  EXPECT_EQ(board->m_serviceStates.back(), 0u);
  // The libraries are started again before the service that runs on them.
  ASSERT_TRUE(m_app->StartLibraries());
  ASSERT_TRUE(m_app->StartDataService());
  EXPECT_EQ(board->m_serviceStates.back(), 1u);
  // The flash made before the stop still ends: the ring was kept.
  clock.Advance(std::chrono::seconds(3));
  ASSERT_TRUE(PumpUntil([&] { return board->m_flashEnds > 0; }, 3000));
  // Exactly one end: the restart neither lost the flash nor ended it twice.
  EXPECT_EQ(board->m_flashEnds, 1);
}

TEST_F(FrameLoopTest, AQuoteHandlerMayDestroyASiblingWhileTheNoticeGoesRound) {
  TestView* board = View(0);
  TestView* portfolio = View(1);
  ASSERT_NE(board, nullptr);
  ASSERT_NE(portfolio, nullptr);
  // Two plain windows after the board view under its frame; the view's
  // handler destroys both while the notice is being handed round.
  const platform::HWND parent = board->GetParent()->GetSafeHwnd();
  const platform::RECT rect{0, 0, 10, 10};
  platform::HWND siblings[2];
  for (platform::HWND& sibling : siblings) {
    sibling = platform::CreateWindowOfClass(nullptr, "", platform::WS_CHILD, rect, parent, 0);
    ASSERT_NE(sibling, 0u);
  }
  // Counts over all rounds of the notice. The IsWindow test in the handler keeps it at 2, since
  // later rounds find both handles gone.
  int destroyed = 0;
  board->m_onQuote = [&](TestView*) {
    for (platform::HWND sibling : siblings)
      if (platform::IsWindow(sibling) && platform::DestroyWindow(sibling)) ++destroyed;
  };
  ASSERT_TRUE(Send("HP9" + kUser + "+0001+HSKI"));
  ASSERT_TRUE(PumpUntil([&] {
    // More than one notice is awaited, so at least one round has begun after the windows were
    // destroyed in the first.
    return std::count(portfolio->m_quoteCodes.begin(), portfolio->m_quoteCodes.end(), QIN_QUOTE) > 1;
  }));
  EXPECT_EQ(destroyed, 2);
  EXPECT_FALSE(platform::IsWindow(siblings[0]));
  EXPECT_GT(std::count(board->m_quoteCodes.begin(), board->m_quoteCodes.end(), QIN_QUOTE), 1)
      << "the notices go on to the views after the siblings went";
}

}  // namespace
