// The locator, the login and the subscriptions on the road to the feed
// simulator, without windows: the gateway gives the feed's address, the
// feed session logs in, 100 quotes asked for in one flush (two "HP9"
// texts) all come back whole, and two pages, one of them a segment of a
// segmented page, come back row by row.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qztest/event_pump.h"
#include "feedsession/feed_session.h"
#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "feedsim/symbol_database.h"
#include "platform/window_messages.h"
#include "qelsession/gateway_locator.h"
#include "qelsession/subscription_requests.h"
#include "qelsession/subscriptions.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"
#include "wirelo/qzconn.h"

namespace qelsession {
namespace {

using qztest::PumpUntil;

// Plays the owner window for all three parts: it turns gateway, connection and data messages into
// calls on the members below, which the test then polls.
class Terminal : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    // Codes of a turn that is no longer current leave lastCode alone.
    if (message == WM_GATEWAYSTATE && locator.IsCurrent(lParam)) {
      lastCode = static_cast<int>(wParam);
    } else if (message == WM_CONNNOTIFY) {
      // Frames are taken from the session just when it says that more input is there; the quote
      // and page messages below are what finally moves the subscriptions on.
      if (session.OnConnNotify(wParam, lParam) == feedsession::FeedSession::Next::kMoreInput) session.TakeFrames();
    } else if (message == WM_QUOTEINSTANT && wParam == QIN_QUOTE) {
      const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
      // A quote counts as received once the mask covers all its parts; partial updates leave it
      // requested. The code is taken as exactly four characters, whatever follows it.
      if (notice->mask == kQuoteMaskAll) subscriptions.OnFullQuote(std::string_view(notice->symbol->code, 4));
    } else if (message == WM_QUOTEINSTANT && wParam == QIN_PAGEROWS) {
      const auto* notice = reinterpret_cast<const tagQZIPageRowsNotify*>(lParam);
      // A notice with fewer than 80 rows does not complete the page. The key is built by the same
      // PageKey as the one subscribed to, so a segment finds its own entry.
      if (notice->count >= 80) {
        subscriptions.OnPageRows(PageKey(std::string_view(notice->page->id, 4), notice->segment, notice->page->pageKind));
      }
    }
    return 0;
  }

  CGatewayLocator locator;
  feedsession::FeedSession session;
  CSubscriptions subscriptions;
  // Stays at -1 until the first current report arrives.
  int lastCode = -1;
};

TEST(SessionRoad, FindsTheFeedLogsInAndSubscribes) {
  // POSIX counts the offset westwards, so HKT-8 is eight hours ahead of UTC. It is set, and tzset
  // called, before the simulator and the libraries start.
  setenv("TZ", "HKT-8", 1);
  tzset();
  const std::string address = "127.0.21.20";
  std::string folder = (std::filesystem::temp_directory_path() / "qelsession-road-XXXXXX").string();
  // mkdtemp replaces the X's in place, which needs a writable buffer; afterwards folder holds the
  // real name.
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const feedsim::Scenario scenario = feedsim::DemoScenario(21);
  std::string error;
  // The database and the server are made from the same scenario, so the symbols looked up here are
  // those the feed can deliver.
  ASSERT_TRUE(feedsim::WriteSymbolDatabase(scenario, folder, &error)) << error;
  feedsim::ServerOptions options;
  options.address = address;
  options.runSeconds = 120;  // a bound on a test that hangs
  feedsim::Server server(scenario, options);
  ASSERT_TRUE(server.Start(&error)) << error;

  Terminal terminal;
  // The order matters at the end too: the teardown undoes these three steps in reverse.
  ASSERT_TRUE(qzcnInit());
  ASSERT_TRUE(terminal.session.Start());
  ASSERT_TRUE(TessaryInitEx1(terminal.GetSafeHwnd(), folder.c_str(), 5, 0));

  ASSERT_TRUE(terminal.locator.Start(terminal.GetSafeHwnd(), address, "DEMO"));
  // Waits for either end code, so a failed lookup shows at once in the next check and not as a
  // wait that ran out.
  ASSERT_TRUE(PumpUntil([&] { return terminal.lastCode == kGatewayFound || terminal.lastCode == kGatewayFailed; }));
  ASSERT_EQ(terminal.lastCode, kGatewayFound);
  EXPECT_EQ(terminal.locator.Address(), address);

  terminal.session.SetAccount("DEMO", "demo");
  ASSERT_TRUE(terminal.session.OpenFeedConnection(terminal.GetSafeHwnd(), terminal.locator.Address()));
  ASSERT_TRUE(PumpUntil([&] { return terminal.session.LoggedIn(); }));

  CSubscriptions& subscriptions = terminal.subscriptions;
  SubscriptionHooks hooks;
  hooks.send = [&](std::string_view text) { return terminal.session.SendRequest(text); };
  subscriptions.SetUser("DEMO");
  subscriptions.SetLoggedIn(true);
  std::vector<bool> indicator;
  hooks.indicator = [&](bool on) { indicator.push_back(on); };
  subscriptions.SetHooks(hooks);
  // The batch holds the quotes back, so switching it off sends them together and not as a hundred
  // texts.
  subscriptions.SetQuoteBatch(true);
  // Requests are counted from here, which keeps those of the login out of the sums below.
  const std::uint64_t requestsBefore = server.GetCounters().requests.load();
  for (int i = 1; i <= 100; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "%04d", i);
    ASSERT_NE(TessaryGetQuoteSymbol(code), nullptr) << code;
    subscriptions.SubscribeQuote(code);
  }
  subscriptions.SetQuoteBatch(false);
  // Checked before any pumping: the texts are out, but no answer can have been handled yet.
  EXPECT_EQ(subscriptions.Quotes().CountInState(kRequested), 100);
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.AllDataReceived(); }))
      << subscriptions.Quotes().CountInState(kDataReceived) << " of 100";
  // A text has 19 bytes of head and 5 per quote. The first takes 96 quotes, 19 + 96 * 5 = 499
  // bytes, and the second the remaining 4.
  EXPECT_EQ(server.GetCounters().requests.load() - requestsBefore, 2u);
  EXPECT_EQ(server.GetCounters().badRequests.load(), 0u);
  ASSERT_FALSE(indicator.empty());
  EXPECT_FALSE(indicator.back());

  const tagQZIPageSymbol* news = TessaryGetPageSymbol("N001");
  const tagQZIPageSymbol* brokers = TessaryGetPageSymbol("B001");
  ASSERT_NE(news, nullptr);
  ASSERT_NE(brokers, nullptr);
  const std::string newsKey = PageKey("N001", 1, news->pageKind);
  const std::string brokersKey = PageKey("B001", 1, brokers->pageKind);
  // Both keys ask for segment 1, but just the segmented page keeps it; the other gets 0, or its
  // rows would never match.
  EXPECT_EQ(newsKey, "N0011");
  EXPECT_EQ(brokersKey, "B0010");
  EXPECT_TRUE(subscriptions.SubscribePage(newsKey));
  EXPECT_TRUE(subscriptions.SubscribePage(brokersKey));
  EXPECT_EQ(subscriptions.Pages().CountInState(kRequested), 2);
  // New requests light the indicator again after the quotes had put it out.
  EXPECT_TRUE(indicator.back());
  ASSERT_TRUE(PumpUntil([&] { return subscriptions.AllDataReceived(); }))
      << subscriptions.Pages().CountInState(kDataReceived) << " of 2 pages";
  EXPECT_FALSE(indicator.back());
  EXPECT_TRUE(subscriptions.SendTickRequest("0005", ""));
  // Two texts for the quotes, one for each of the two pages and one for the ticks make five.
  EXPECT_TRUE(PumpUntil([&] { return server.GetCounters().requests.load() - requestsBefore == 5; }));
  EXPECT_EQ(server.GetCounters().badRequests.load(), 0u);

  // The logout needs the connection, so it goes before Close. The libraries then end in the
  // opposite order of their start: Tessary, the session, the connection layer.
  terminal.session.SendLogout();
  terminal.session.Close();
  TessaryFini();
  terminal.session.Stop();
  qzcnFini();
  server.Stop();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qelsession
