// The gateway locator against the feed simulator's gateway, each case on a
// loopback address of its own (127.0.21.x), with short limits.

#include "qztest/event_pump.h"
#include "qelsession/gateway_locator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "feedsim/scenario.h"
#include "feedsim/server.h"
#include "qelsession/host_turns.h"

namespace qelsession {
namespace {

using Codes = std::vector<platform::WPARAM>;

// The first limit bounds the wait for the answer and the pause after a failed exchange, the second
// the pause between connecting and asking. The stop test leans on this split: a long first limit
// with a 10 ms second one gets past the first pause quickly and then hangs in the later phase.
constexpr GatewayTimeouts kShort{std::chrono::milliseconds(150), std::chrono::milliseconds(10)};
// Long enough that a test ending before it shows the stop cut the wait.
constexpr std::chrono::milliseconds kLong(60000);

using qztest::PumpUntil;
using qztest::PumpFor;

// The owner's window: every WM_GATEWAYSTATE as it came.
class Reports : public platform::MessageWindow {
 public:
  // The code comes in wParam and the turn's id in lParam; both are kept, because one window may
  // hear from several turns.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_GATEWAYSTATE) got.emplace_back(wParam, lParam);
    return 0;
  }
  // Picks one turn's codes in the order they came, so a late report of a stopped turn cannot
  // disturb the sequence compared for another.
  Codes Of(platform::LPARAM attempt) const {
    Codes codes;
    for (const auto& [code, id] : got)
      if (id == attempt) codes.push_back(code);
    return codes;
  }
  // Found and failed are the two codes that close a turn. The empty check must come first, since
  // back() on an empty vector is undefined and the tests poll this before the first report is in.
  bool Ended(platform::LPARAM attempt) const {
    const Codes codes = Of(attempt);
    return !codes.empty() && (codes.back() == kGatewayFound || codes.back() == kGatewayFailed);
  }
  // Searches the whole turn and not just its last code, so a poll still succeeds when a further
  // report has arrived in the meantime.
  bool Has(platform::LPARAM attempt, platform::WPARAM wanted) const {
    for (platform::WPARAM code : Of(attempt))
      if (code == wanted) return true;
    return false;
  }
  std::vector<std::pair<platform::WPARAM, platform::LPARAM>> got;
};

// An empty feedAddress makes the gateway answer with its own address. The caller must hold the
// returned server for as long as the gateway has to answer.
std::unique_ptr<feedsim::Server> StartGateway(const std::string& address, std::vector<feedsim::Fault> faults = {},
                                              const std::string& feedAddress = {}) {
  feedsim::ServerOptions options;
  options.address = address;
  options.feedAddress = feedAddress;
  auto server = std::make_unique<feedsim::Server>(feedsim::DemoScenario(21), options);
  // Faults go in before Start, so the first connection already meets them.
  for (feedsim::Fault fault : faults) server->Inject(fault);
  std::string error;
  // A fatal ASSERT needs a function returning void, so a failed start is recorded here and the
  // test goes on with the server it gets.
  EXPECT_TRUE(server->Start(&error)) << error;
  return server;
}

// The full sequence of a turn whose exchanges all fail. The connecting report comes once, not once
// per round, and the last round has its pause too before the final failure: five rounds make 1 + 5
// * 3 + 1 = 17 codes.
Codes FailedRounds() {
  Codes codes{kConnectingGateway};
  for (int round = 0; round < kGatewayRounds; ++round)
    codes.insert(codes.end(), {kWaitingForAnswer, kExchangeFailed, kPauseEnded});
  codes.push_back(kGatewayFailed);
  return codes;
}

TEST(GatewayLocator, RequestAndReplyBytes) {
  const std::string request = GatewayRequest("DEMO");
  // Six bytes of header, then the id padded with spaces to 16. The two bytes after the tag give
  // the length of what follows, low byte first: 0x10 is 16. The explicit 6 is needed because the
  // header ends in a zero byte, which would otherwise end the string early.
  EXPECT_EQ(request, std::string("VQM1\x10\x00", 6) + "DEMO            ");
  // The reply repeats the padded id and adds four address bytes, so its length is 16 + 4 = 20, or
  // 0x14. The bytes 0A 01 02 03 read in order as 10.1.2.3.
  std::string reply = std::string("VQM2\x14\x00", 6) + "DEMO            " + std::string("\x0A\x01\x02\x03", 4);
  EXPECT_EQ(GatewayReplyAddress(request, reply), "10.1.2.3");
  // Byte 6 is the first of the id, so the reply no longer repeats the one in the request and
  // yields no address.
  reply[6] = 'X';
  EXPECT_EQ(GatewayReplyAddress(request, reply), "");
  // A fresh reply with the right id, so the zero address alone is the reason for the empty result.
  EXPECT_EQ(GatewayReplyAddress(request, std::string("VQM2\x14\x00", 6) + "DEMO            " + std::string(4, '\0')), "");
  EXPECT_EQ(GatewayReplyAddress(request, reply.substr(0, 25)), "");
}

TEST(GatewayLocator, FindsTheFeedAddress) {
  struct Case {
    const char* address;
    const char* feedAddress;
    const char* expected;
  };
  // Without a feed address of its own the gateway names itself; with one, the locator must hand on
  // that address and not the one it connected to.
  const Case cases[] = {{"127.0.21.1", "", "127.0.21.1"}, {"127.0.21.2", "127.10.1.2", "127.10.1.2"}};
  for (const Case& c : cases) {
    auto server = StartGateway(c.address, {}, c.feedAddress);
    Reports reports;
    CGatewayLocator locator;
    locator.SetTimeouts(kShort);
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), c.address, "DEMO"));
    // The id belongs to the turn just started, so it has to be read after Start.
    const platform::LPARAM attempt = locator.Attempt();
    ASSERT_TRUE(PumpUntil([&] { return reports.Ended(attempt); })) << c.address;
    EXPECT_EQ(reports.Of(attempt), (Codes{kConnectingGateway, kWaitingForAnswer, kGatewayFound}));
    EXPECT_EQ(locator.Address(), c.expected);
    // A turn that ends by itself stays current although nothing runs any more, which lets the
    // owner match the report and read the address. Stop, by contrast, takes the id away.
    EXPECT_TRUE(locator.IsCurrent(attempt));
    EXPECT_FALSE(locator.Running());
  }
}

TEST(GatewayLocator, FailedExchangesAreRetriedFiveTimes) {
  struct Case {
    const char* address;
    feedsim::Fault fault;
  };
  // Four ways to spoil the exchange after a good connect. They must look the same to the owner;
  // with silence the 150 ms limit is what ends each wait.
  const Case cases[] = {
      {"127.0.21.3", feedsim::Fault::kWrongId},
      {"127.0.21.4", feedsim::Fault::kAddressZero},
      {"127.0.21.5", feedsim::Fault::kEarlyClose},
      {"127.0.21.6", feedsim::Fault::kSilence},
  };
  for (const Case& c : cases) {
    auto server = StartGateway(c.address, {c.fault});
    Reports reports;
    CGatewayLocator locator;
    locator.SetTimeouts(kShort);
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), c.address, "DEMO"));
    const platform::LPARAM attempt = locator.Attempt();
    ASSERT_TRUE(PumpUntil([&] { return reports.Ended(attempt); })) << c.address;
    EXPECT_EQ(reports.Of(attempt), FailedRounds()) << feedsim::FaultName(c.fault);
    EXPECT_EQ(locator.Address(), "");
  }
}

TEST(GatewayLocator, AHostWithoutGatewayFailsAtOnce) {
  for (const char* host : {"127.0.21.9", "gateway.invalid"}) {
    Reports reports;
    CGatewayLocator locator;
    locator.SetTimeouts(kShort);
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), host, "DEMO"));
    const platform::LPARAM attempt = locator.Attempt();
    ASSERT_TRUE(PumpUntil([&] { return reports.Ended(attempt); })) << host;
    EXPECT_EQ(reports.Of(attempt), (Codes{kConnectingGateway, kGatewayFailed})) << host;
  }
}

// A stop ends the turn with its code 1 before Stop returns; the report is
// no longer current, and the next turn's reports carry another id.
TEST(GatewayLocator, StopIsPromptInEveryPhase) {
  struct Case {
    const char* name;
    const char* address;
    std::vector<feedsim::Fault> faults;
    GatewayTimeouts timeouts;
    platform::WPARAM stopAfter;  // the report after which the stop comes; 99: at once
  };
  const Case cases[] = {
      {"at once", "127.0.21.7", {feedsim::Fault::kSilence}, {kLong, kLong}, 99},
      {"first pause", "127.0.21.7", {feedsim::Fault::kSilence}, {kLong, kLong}, kConnectingGateway},
      {"waiting for the answer", "127.0.21.7", {feedsim::Fault::kSilence}, {kLong, std::chrono::milliseconds(10)},
       kWaitingForAnswer},
      {"pause after a failed exchange", "127.0.21.8", {feedsim::Fault::kWrongId},
       {kLong, std::chrono::milliseconds(10)}, kExchangeFailed},
  };
  // Both gateways are started once and serve all the cases, which pick one by its address.
  auto silent = StartGateway("127.0.21.7", {feedsim::Fault::kSilence});
  auto wrong = StartGateway("127.0.21.8", {feedsim::Fault::kWrongId});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reports reports;
    CGatewayLocator locator;
    locator.SetTimeouts(c.timeouts);
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), c.address, "DEMO"));
    const platform::LPARAM attempt = locator.Attempt();
    EXPECT_TRUE(locator.Running());
    // With 99 no messages are pumped between Start and Stop, so the stop meets the turn at its
    // very beginning.
    if (c.stopAfter != 99) {
      ASSERT_TRUE(PumpUntil([&] { return reports.Has(attempt, c.stopAfter); }));
    }
    QElapsedTimer clock;
    clock.start();
    locator.Stop();
    // Half of kLong is 30 seconds: a stop that sat out the 60 second limit would fail, while a
    // slow machine has ample room.
    EXPECT_LT(clock.elapsed(), kLong.count() / 2);  // the limit did not run out
    EXPECT_FALSE(locator.Running());
    EXPECT_FALSE(locator.IsCurrent(attempt));
    // Zero stands for no turn, so reports still on their way match nothing.
    EXPECT_EQ(locator.Attempt(), 0);
    // The stopped turn's last report may still be queued. Pumping delivers it under the old id,
    // and the checks below look it up by that id.
    PumpFor(50);
    ASSERT_FALSE(reports.Of(attempt).empty());
    EXPECT_EQ(reports.Of(attempt).back(), kGatewayFailed);
    EXPECT_TRUE(reports.Ended(attempt));
    // The two early stops come before the request could go out, so a waiting report is demanded
    // just of the later ones.
    if (c.stopAfter != 99 && c.stopAfter != kConnectingGateway) {
      EXPECT_TRUE(reports.Has(attempt, kWaitingForAnswer));
    }

    // The next turn is told apart from the stopped one.
    locator.SetTimeouts(kShort);
    // A host without a gateway ends the new turn quickly and with a known sequence of two codes.
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), "127.0.21.9", "DEMO"));
    const platform::LPARAM next = locator.Attempt();
    EXPECT_NE(next, attempt);
    ASSERT_TRUE(PumpUntil([&] { return reports.Ended(next); }));
    EXPECT_EQ(reports.Of(next), (Codes{kConnectingGateway, kGatewayFailed}));
  }
}

// A gateway whose accept queue is full: a connect to it stays pending.
class FullGateway {
 public:
  // Nobody accepts on this listener, so with a backlog of 0 a few clients are enough to fill the
  // queue, after which Linux leaves further connects unanswered.
  explicit FullGateway(const char* address) {
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    bound.sin_port = htons(kGatewayPort);
    inet_pton(AF_INET, address, &bound.sin_addr);
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // Allows the bind while old connections on the same address and port are still in TIME_WAIT.
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    EXPECT_EQ(bind(m_listener, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0);
    EXPECT_EQ(listen(m_listener, 0), 0);
    for (int& client : m_clients) {
      // Non-blocking, because some of these connects stay pending themselves and would otherwise
      // hang the constructor. For the same reason the result of connect is not checked.
      client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(client, reinterpret_cast<const sockaddr*>(&bound), sizeof bound);
    }
    // Gives the loopback handshakes time to fill the queue before the locator tries to connect.
    PumpFor(50);
  }
  ~FullGateway() {
    for (int client : m_clients) close(client);
    close(m_listener);
  }

 private:
  int m_listener = -1;
  int m_clients[4] = {-1, -1, -1, -1};
};

TEST(GatewayLocator, APendingConnectIsBounded) {
  // Declared before the locator and so destroyed after it: the queue stays full for the whole life
  // of both turns.
  FullGateway full("127.0.21.14");
  Reports reports;
  CGatewayLocator locator;
  locator.SetTimeouts(kShort);
  ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), "127.0.21.14", "DEMO"));
  const platform::LPARAM attempt = locator.Attempt();
  ASSERT_TRUE(PumpUntil([&] { return reports.Ended(attempt); }));
  // A connect that runs out of time counts like a host without a gateway: the turn ends without a
  // retry.
  EXPECT_EQ(reports.Of(attempt), (Codes{kConnectingGateway, kGatewayFailed}));

  // A stop cuts the pending connect short.
  locator.SetTimeouts({kLong, kLong});
  ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), "127.0.21.14", "DEMO"));
  const platform::LPARAM waiting = locator.Attempt();
  ASSERT_TRUE(PumpUntil([&] { return reports.Has(waiting, kConnectingGateway); }));
  // A refused connect would have ended the turn within these 50 ms, so still running means still
  // held up.
  PumpFor(50);
  EXPECT_TRUE(locator.Running());
  QElapsedTimer clock;
  clock.start();
  locator.Stop();
  EXPECT_LT(clock.elapsed(), kLong.count() / 2);
  PumpFor(20);
  EXPECT_EQ(reports.Of(waiting), (Codes{kConnectingGateway, kGatewayFailed}));
}

TEST(GatewayLocator, DestroyedWhileWaiting) {
  auto server = StartGateway("127.0.21.10", {feedsim::Fault::kSilence});
  // Lives outside the inner block, so the window still exists to receive the report the locator's
  // destructor causes.
  Reports reports;
  {
    CGatewayLocator locator;
    locator.SetTimeouts({kLong, std::chrono::milliseconds(10)});
    ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), "127.0.21.10", "DEMO"));
    const platform::LPARAM attempt = locator.Attempt();
    ASSERT_TRUE(PumpUntil([&] { return reports.Has(attempt, kWaitingForAnswer); }));
  }
  // The locator is gone by now; its wait of up to 60 seconds was cut by the destructor, and the
  // final failure report is still delivered.
  PumpFor(20);
  ASSERT_FALSE(reports.got.empty());
  EXPECT_EQ(reports.got.back().first, kGatewayFailed);
}

TEST(HostTurns, AlternatesAndEnds) {
  struct Case {
    const char* host1;
    const char* host2;
    int turns;
    std::vector<int> expected;
  };
  // The number is turns per host: two hosts with 2 turns give four answers, then 0. An empty host
  // is passed over without using up the other's turns, and the second 0 in the first case shows
  // that the end is lasting.
  const Case cases[] = {
      {"a", "b", 2, {1, 2, 1, 2, 0, 0}},
      {"a", "", 3, {1, 1, 1, 0}},
      {"a", "b", 5, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    CHostTurns turns(c.host1, c.host2, c.turns);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.expected.size(); ++i) got.push_back(turns.Next());
    EXPECT_EQ(got, c.expected) << c.host1 << "," << c.host2;
  }
}

// What the Connect loop does: a failure report of the current turn (1, or
// 2 for one failed exchange) stops the locator and asks the other host;
// reports of turns gone by are dropped.
TEST(HostTurns, ALookupOverBothHosts) {
  struct Case {
    const char* name;
    const char* host1;
    const char* host2;
    std::string expected;  // the address found, empty when the turns ran out
  };
  auto good = StartGateway("127.0.21.11");
  auto wrong = StartGateway("127.0.21.12", {feedsim::Fault::kWrongId});
  const Case cases[] = {
      {"host 1 has no gateway", "127.0.21.9", "127.0.21.11", "127.0.21.11"},
      {"host 1 gives a wrong id", "127.0.21.12", "127.0.21.11", "127.0.21.11"},
      {"host 2 empty, host 1 answers", "127.0.21.11", "", "127.0.21.11"},
      {"both fail", "127.0.21.9", "127.0.21.12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reports reports;
    CGatewayLocator locator;
    locator.SetTimeouts(kShort);
    CHostTurns turns(c.host1, c.host2);
    std::vector<int> asked;
    std::string found;
    bool over = false;
    // Stop comes first, so the old id is no longer current before another host is asked. Without
    // that, the old turn's closing report would count as a failure of the new one.
    const auto next = [&] {
      locator.Stop();
      const int host = turns.Next();
      if (host == 0) {
        over = true;
        return;
      }
      asked.push_back(host);
      ASSERT_TRUE(locator.Start(reports.GetSafeHwnd(), turns.Host(host), "DEMO"));
    };
    next();
    // Kept outside the predicate, which runs many times, so that each report is handled once.
    std::size_t seen = 0;
    ASSERT_TRUE(PumpUntil([&] {
      // An index with the size read afresh, because next() stops and starts turns inside the loop
      // and new reports may make the vector grow, which would invalidate iterators.
      for (; seen < reports.got.size(); ++seen) {
        const auto [code, attempt] = reports.got[seen];
        // Drops the closing failure of a turn that next() has just stopped; taking it as current
        // would skip a host.
        if (!locator.IsCurrent(attempt)) continue;
        if (code == kGatewayFound) {
          found = locator.Address();
          over = true;
        } else if (code == kGatewayFailed || code == kExchangeFailed) {
          next();
        }
      }
      return over;
    }));
    locator.Stop();
    EXPECT_EQ(found, c.expected);
    if (std::string(c.host2).empty()) {
      EXPECT_EQ(asked, std::vector<int>{1});
    }
    if (c.expected.empty()) {
      // Without a count given, CHostTurns allows five turns per host, ten in all.
      EXPECT_EQ(asked, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}));
    } else {
      EXPECT_EQ(asked.back(), std::string(c.host1) == c.expected ? 1 : 2);
    }
  }
}

}  // namespace
}  // namespace qelsession
