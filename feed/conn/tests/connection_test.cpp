// Connections of both kinds against a loopback peer: notifications, loss and
// reconnection, writes against a peer that stops reading, close.
#include <sys/socket.h>

#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "conn_test_support.h"
#include "wirelo/conn_socket.h"
#include "wirelo/qzconn.h"

namespace {

using conntest::Notice;
using conntest::OpenConnection;
using loopback::PumpFor;
using loopback::PumpUntil;

class Connection : public ::testing::TestWithParam<int> {
 protected:
  int Type() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(BothKinds, Connection, ::testing::Values(QZCN_CONNSOCKET, QZCN_MTCONNSOCKET),
                         [](const auto& info) { return std::string(conntest::TypeName(info.param)); });

TEST_P(Connection, ReportsConnectingThenConnectedThenData) {
  OpenConnection c(Type(), "127.0.0.41");
  EXPECT_EQ(qzcnIsConnected(c.handle), 1);
  const std::vector<std::uint8_t> frame{0xFF, 0x31, 0x32, 0x00};
  ASSERT_TRUE(c.peer.SendAll(frame));
  ASSERT_TRUE(PumpUntil([&] { return c.window.Count(CONN_EVENT_DATA) > 0; }));
  const std::vector<Notice> expected{{c.handle, CONN_EVENT_STATE, CONN_STATE_CONNECTING},
                                     {c.handle, CONN_EVENT_STATE, CONN_STATE_CONNECTED},
                                     {c.handle, CONN_EVENT_DATA, 4}};
  EXPECT_EQ(c.window.WithoutSent(), expected);
  std::uint8_t buffer[512];
  ASSERT_EQ(qzcnReadFrame(c.handle, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), frame);
  EXPECT_EQ(qzcnGetInputQueuedByteCount(c.handle), 0u);
}

TEST_P(Connection, TheEndOfTheLinkGivesStateClosedOnce) {
  struct Case {
    const char* name;
    void (*end)(loopback::Peer&);
  };
  const Case cases[] = {
      {"orderly close", [](loopback::Peer& p) { p.Close(); }},
      {"reset", [](loopback::Peer& p) { p.Reset(); }},
      {"urgent byte", [](loopback::Peer& p) { p.SendAll("!", 1, MSG_OOB); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    OpenConnection c(Type(), "127.0.0.42");
    k.end(c.peer);
    ASSERT_TRUE(PumpUntil([&] { return c.window.HasState(CONN_STATE_CLOSED); }));
    PumpFor(100);
    EXPECT_EQ(c.window.States(), (std::vector<std::uint16_t>{CONN_STATE_CONNECTING, CONN_STATE_CONNECTED,
                                                            CONN_STATE_CLOSED}));
    EXPECT_EQ(qzcnIsConnected(c.handle), 0);
  }
}

TEST_P(Connection, WithAutoReconnectALostLinkConnectsAgainAtOnce) {
  OpenConnection c(Type(), "127.0.0.43", 4096, 4096, 1);
  c.peer.Close();
  loopback::Peer second = c.listener.Accept();
  ASSERT_TRUE(second.Valid());
  ASSERT_TRUE(PumpUntil([&] { return c.window.States().size() >= 5; }));
  EXPECT_EQ(c.window.States(), (std::vector<std::uint16_t>{CONN_STATE_CONNECTING, CONN_STATE_CONNECTED,
                                                          CONN_STATE_CLOSED, CONN_STATE_CONNECTING,
                                                          CONN_STATE_CONNECTED}));
  ASSERT_TRUE(second.SendAll(std::string("\xFF" "A\x00", 3)));
  ASSERT_TRUE(PumpUntil([&] { return qzcnGetInputQueuedByteCount(c.handle) == 3; }));
}

TEST_P(Connection, WritesAgainstAPeerThatStopsReadingFillTheOutputRing) {
  OpenConnection c(Type(), "127.0.0.44", 4096, 4096, 0, 16384);

  std::vector<std::uint8_t> unit(5000, 0x55);
  EXPECT_EQ(qzcnWriteUnit(c.handle, unit.data(), 5000), 0);  // larger than the ring can hold
  EXPECT_EQ(qzcnGetOutputQueuedByteCount(c.handle), 0u);

  // More than the socket and the ring can take together: the socket takes
  // part and the ring the next 4095 bytes; the rest stays the caller's. The
  // ring is topped up until the socket takes nothing more.
  std::vector<std::uint8_t> block(4 << 20);
  std::iota(block.begin(), block.end(), std::uint8_t{0});
  size_t taken = 0;
  auto topUp = [&] {
    const int n = qzcnWrite(c.handle, block.data() + taken, static_cast<int>(block.size() - taken));
    taken += static_cast<size_t>(n);
    return n;
  };
  ASSERT_GT(topUp(), 4095);
  ASSERT_LT(taken, block.size());
  for (int round = 0; round < 100 && (topUp() > 0 || qzcnGetOutputFreeByteCount(c.handle) > 0); ++round) PumpFor(50);
  EXPECT_EQ(qzcnGetOutputQueuedByteCount(c.handle), 4095u);
  EXPECT_EQ(qzcnGetOutputFreeByteCount(c.handle), 0u);

  // The peer's system makes a little room now and then by compacting what
  // it holds, and the worker may pass it on between a top-up and the next
  // write; so each check follows a fresh top-up, a write that still finds
  // room is taken as part of the stream, and one of a few tries must meet
  // a full ring.
  auto refusedWhenFull = [&](int (*write)(int, const void*, int)) {
    for (int attempt = 0; attempt < 20; ++attempt) {
      topUp();
      const int n = write(c.handle, block.data() + taken, 100);
      if (n == 0) return true;
      taken += static_cast<size_t>(n);
    }
    return false;
  };
  EXPECT_TRUE(refusedWhenFull(qzcnWrite));
  EXPECT_TRUE(refusedWhenFull(qzcnWriteUnit));
  EXPECT_EQ(qzcnIsConnected(c.handle), 1);
  qzcnFlush(c.handle);  // returns although the peer reads nothing

  // The peer reads again: exactly the bytes taken arrive, in order, and the
  // ring drains by itself.
  std::vector<std::uint8_t> got;
  ASSERT_TRUE(PumpUntil([&] {
    auto part = c.peer.Receive(taken - got.size(), 20);
    got.insert(got.end(), part.begin(), part.end());
    return got.size() == taken;
  }, 10000));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), block.begin()));
  EXPECT_TRUE(PumpUntil([&] { return c.window.Count(CONN_EVENT_SENT) > 0 &&
                                     qzcnGetOutputQueuedByteCount(c.handle) == 0; }));
  EXPECT_EQ(c.peer.Receive(1, 50).size(), 0u);

  // With room again, a unit goes whole.
  const std::uint8_t more[100] = {};
  EXPECT_EQ(qzcnWriteUnit(c.handle, more, sizeof more), 100);
  EXPECT_EQ(c.peer.Receive(100).size(), 100u);
}

TEST_P(Connection, NothingIsPostedForAHandleAfterItsClose) {
  OpenConnection c(Type(), "127.0.0.45", 4096, 4096, 1);
  PumpFor(50);
  const int handle = c.handle;
  ASSERT_EQ(qzcnClose(handle), 1);
  c.handle = 0;
  c.window.notices.clear();
  c.peer.SendAll(std::string("\xFF" "A\x00", 3));
  c.peer.Close();
  PumpFor(150);
  EXPECT_TRUE(c.window.notices.empty());

  std::uint8_t byte = 0;
  QZConnParam param{};
  EXPECT_EQ(qzcnClose(handle), 0);
  EXPECT_EQ(qzcnIsConnected(handle), 0);
  EXPECT_EQ(qzcnWrite(handle, &byte, 1), 0);
  EXPECT_EQ(qzcnRead(handle, &byte, 1, 1), 0);
  EXPECT_EQ(qzcnGetParam(handle, &param), 0);
  EXPECT_EQ(qzcnGetInputFreeByteCount(handle), 0u);
}

TEST_P(Connection, ResetConnectsWithTheNewParametersAndEmptiesTheRings) {
  OpenConnection c(Type(), "127.0.0.46");
  ASSERT_TRUE(c.peer.SendAll(std::string("abc")));
  ASSERT_TRUE(PumpUntil([&] { return qzcnGetInputQueuedByteCount(c.handle) == 3; }));

  loopback::Listener other("127.0.0.47");
  QZConnParam bad = conntest::MakeParam("127.0.0.47", 0);
  EXPECT_EQ(qzcnReset(c.handle, &bad), 0);
  QZConnParam param = conntest::MakeParam("127.0.0.47", other.Port());
  c.window.notices.clear();
  EXPECT_EQ(qzcnReset(c.handle, &param), 1);
  EXPECT_EQ(qzcnGetInputQueuedByteCount(c.handle), 0u);
  EXPECT_TRUE(other.Accept().Valid());
  ASSERT_TRUE(PumpUntil([&] { return c.window.HasState(CONN_STATE_CONNECTED); }));
  QZConnParam now{};
  ASSERT_EQ(qzcnGetParam(c.handle, &now), 1);
  EXPECT_EQ(0, std::memcmp(&now, &param, sizeof param));
}

TEST(ConnectionCallingThread, EachReceiveRestartsTheWatchdogTimerOnTheNotifyWindow) {
  OpenConnection c(QZCN_CONNSOCKET, "127.0.0.48");
  EXPECT_FALSE(platform::KillTimer(c.window.GetSafeHwnd(), CConnSocket::kReceiveWatchdogTimer));
  ASSERT_TRUE(c.peer.SendAll(std::string("x")));
  ASSERT_TRUE(PumpUntil([&] { return c.window.Count(CONN_EVENT_DATA) > 0; }));
  EXPECT_TRUE(platform::KillTimer(c.window.GetSafeHwnd(), CConnSocket::kReceiveWatchdogTimer));
}

TEST(ConnectionCallingThread, ARefusedConnectReportsFailure) {
  conntest::NotifyWindow window;
  QZConnParam param = conntest::MakeParam("127.0.0.48", loopback::UnusedPort("127.0.0.48"));
  const int handle = qzcnOpen(window.GetSafeHwnd(), 0, 0, QZCN_CONNSOCKET, &param, 0);
  ASSERT_NE(handle, 0);
  ASSERT_TRUE(PumpUntil([&] { return window.HasState(CONN_STATE_FAILED); }));
  PumpFor(100);
  EXPECT_EQ(window.States(), (std::vector<std::uint16_t>{CONN_STATE_CONNECTING, CONN_STATE_FAILED}));
  EXPECT_EQ(qzcnGetInputFreeByteCount(handle), 4095u);  // size 0 became 4096
  qzcnClose(handle);
}

// A connection whose sockets give up on an unanswered connect after about a
// second rather than minutes.
class QuickTimeoutSocket : public CConnSocket {
 public:
  bool Create(long events) override {
    if (!CConnSocket::Create(events)) return false;
    unsigned userTimeoutMs = 100;
    return SetSockOpt(TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs, IPPROTO_TCP);
  }
};

TEST(ConnectionCallingThread, WithoutAutoReconnectConnectTimeOutsAreBoundedAndEndInFailure) {
  loopback::FullListener silent("127.0.0.49");
  conntest::NotifyWindow window;
  QZConnParam param = conntest::MakeParam(silent.Address(), silent.Port());
  QuickTimeoutSocket socket;
  ASSERT_EQ(socket.Open(window.GetSafeHwnd(), 4096, 4096, &param, 9, 0), 1);
  ASSERT_TRUE(PumpUntil([&] { return window.HasState(CONN_STATE_FAILED); }, 15000));
  PumpFor(200);
  std::vector<std::uint16_t> expected(1 + CConnSocket::kTimeoutRetries, CONN_STATE_CONNECTING);
  expected.push_back(CONN_STATE_FAILED);
  EXPECT_EQ(window.States(), expected);
  EXPECT_EQ(socket.IsConnected(), 0);
}

}  // namespace
