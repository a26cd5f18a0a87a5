/*
 * Drives a real client socket against loopback peers and checks which handler calls arrive, in
 * what order and with what error. RecordingSocket logs the calls, and Connected builds the pair
 * that several tests start from. Handlers run from the event loop, so a test pumps until the
 * expected call has come, and often pumps on for a while to catch a surplus one. Misuse is checked
 * through return values and the last error instead, and the errno mapping needs no socket at all.
 */
#include "platform/async_socket.h"

#include <netinet/tcp.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qztest/loopback_peer.h"

namespace {

using namespace platform;
using loopback::PumpFor;
using loopback::PumpUntil;

struct Event {
  std::string name;
  int error;
  // Name and error must both match, so a whole history can be compared with one EXPECT_EQ.
  friend bool operator==(const Event&, const Event&) = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e) { return out << e.name << "(" << e.error << ")"; }

// Records every handler call; receives what it is offered, `chunk` bytes a time.
class RecordingSocket : public AsyncSocket {
 public:
  std::vector<Event> events;
  std::string received;
  int chunk = 1024;
  bool pendingSend = false;

  int Count(const std::string& name) const {
    int n = 0;
    for (const Event& e : events) n += e.name == name;
    return n;
  }

 protected:
  void OnConnect(int error) override { events.push_back({"connect", error}); }
  void OnSend(int error) override { events.push_back({"send", error}); }
  void OnClose(int error) override { events.push_back({"close", error}); }
  void OnOutOfBandData(int error) override {
    events.push_back({"oob", error});
    char urgent = 0;
    // The "!" sets urgent bytes apart from ordinary ones in the same string.
    if (Receive(&urgent, 1, MSG_OOB) == 1) received += "!" + std::string(1, urgent);
  }
  void OnReceive(int error) override {
    events.push_back({"receive", error});
    std::string buffer(static_cast<size_t>(chunk), '\0');
    // One Receive per call: whatever exceeds the chunk stays in the socket and has to bring
    // another OnReceive.
    int n = Receive(buffer.data(), chunk);
    if (n > 0) received.append(buffer.data(), static_cast<size_t>(n));
  }
  bool HasPendingSend() const override { return pendingSend; }
};

// A connected pair: our socket and the accepted far end.
struct Connected {
  explicit Connected(const char* address) : listener(address) {
    EXPECT_TRUE(socket.Create());
    bool now = socket.Connect(listener.Address(), listener.Port());
    // Connect may finish at once or stay in progress; OnConnect reports the outcome from the loop
    // in both cases.
    EXPECT_TRUE(now || AsyncSocket::GetLastError() == WSAEINPROGRESS);
    peer = listener.Accept();
    EXPECT_TRUE(PumpUntil([&] { return socket.Count("connect") == 1; }));
  }
  // Members are destroyed in reverse order: the peer first, then the socket, the listener last.
  loopback::Listener listener;
  RecordingSocket socket;
  loopback::Peer peer;
};

TEST(AsyncSocket, ConnectIsFollowedByOneSendReadinessAndNoMore) {
  Connected c("127.0.0.41");
  // FinishConnect marks the send side as blocked to get its one OnSend; a second one would show up
  // during this wait.
  PumpFor(100);
  EXPECT_EQ(c.socket.events, (std::vector<Event>{{"connect", 0}, {"send", 0}}));
}

TEST(AsyncSocket, DataBeforeAnOrderlyCloseIsReceivedThenOneCloseEvent) {
  Connected c("127.0.0.41");
  std::string data(3000, 'x');
  // A distinct last byte makes a lost or misplaced tail visible in the comparison.
  data[2999] = 'z';
  ASSERT_TRUE(c.peer.SendAll(data));
  c.peer.Close();
  ASSERT_TRUE(PumpUntil([&] { return c.socket.Count("close") > 0; }));
  PumpFor(100);
  EXPECT_EQ(c.socket.received, data);
  EXPECT_EQ(c.socket.Count("close"), 1);
  EXPECT_EQ(c.socket.events.back(), (Event{"close", 0}));
  // 3000 bytes need at least 1024 + 1024 + 952, and more calls if the data arrives in smaller
  // pieces.
  EXPECT_GE(c.socket.Count("receive"), 3);  // 1024 bytes a time
}

TEST(AsyncSocket, AResetBecomesOneCloseEventWithTheReason) {
  Connected c("127.0.0.42");
  c.peer.Reset();
  ASSERT_TRUE(PumpUntil([&] { return c.socket.Count("close") > 0; }));
  PumpFor(100);
  EXPECT_EQ(c.socket.Count("close"), 1);
  // Receive keeps the reset to itself and answers WSAEWOULDBLOCK; the stored reason reaches
  // OnClose through ReportEnd.
  EXPECT_EQ(c.socket.events.back(), (Event{"close", WSAECONNRESET}));
}

TEST(AsyncSocket, AHandlerThatDoesNotReceiveIsNotCalledAgainUntilItDoes) {
  class Lazy : public RecordingSocket {
   protected:
    void OnReceive(int error) override { events.push_back({"receive", error}); }
  };
  loopback::Listener listener("127.0.0.42");
  Lazy socket;
  ASSERT_TRUE(socket.Create());
  socket.Connect(listener.Address(), listener.Port());
  loopback::Peer peer = listener.Accept();
  ASSERT_TRUE(peer.SendAll(std::string("abc")));
  ASSERT_TRUE(PumpUntil([&] { return socket.Count("receive") == 1; }));
  PumpFor(100);
  EXPECT_EQ(socket.Count("receive"), 1);

  char buffer[2];
  // Outside a handler the dispatch depth is 0, so Receive re-arms the read watch at once and the
  // remaining "c" triggers the second call.
  EXPECT_EQ(socket.Receive(buffer, 2), 2);  // one byte stays
  EXPECT_TRUE(PumpUntil([&] { return socket.Count("receive") == 2; }));
}

TEST(AsyncSocket, ARefusedConnectIsReportedOnceAndThenNothing) {
  const unsigned port = loopback::UnusedPort("127.0.0.43");
  RecordingSocket socket;
  ASSERT_TRUE(socket.Create());
  EXPECT_FALSE(socket.Connect("127.0.0.43", port));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAEINPROGRESS);
  ASSERT_TRUE(PumpUntil([&] { return !socket.events.empty(); }));
  PumpFor(100);
  // Comparing the whole history also proves that no send or close event follows the failed
  // connect.
  EXPECT_EQ(socket.events, (std::vector<Event>{{"connect", WSAECONNREFUSED}}));
}

TEST(AsyncSocket, AConnectThatGetsNoAnswerTimesOut) {
  // A listener whose queue is full drops further connection requests; the
  // user time-out cuts the wait for an answer to the first retry (about 1 s).
  loopback::FullListener full("127.0.0.44");
  RecordingSocket socket;
  ASSERT_TRUE(socket.Create());
  unsigned userTimeoutMs = 100;
  // The option needs an open descriptor and must be in place before the connection request goes
  // out, hence between Create and Connect.
  ASSERT_TRUE(socket.SetSockOpt(TCP_USER_TIMEOUT, &userTimeoutMs, sizeof userTimeoutMs, IPPROTO_TCP));
  socket.Connect(full.Address(), full.Port());
  ASSERT_TRUE(PumpUntil([&] { return !socket.events.empty(); }, 10000));
  EXPECT_EQ(socket.events, (std::vector<Event>{{"connect", WSAETIMEDOUT}}));
}

TEST(AsyncSocket, SendReadinessReturnsAfterTheSocketWasFullAndWhileBytesWait) {
  Connected c("127.0.0.45");
  // Lets the OnSend that follows the connect arrive first, so that it is part of the baseline
  // count.
  PumpFor(50);
  const int sendsBefore = c.socket.Count("send");

  std::string block(4096, 'y');
  size_t queued = 0;
  // The peer reads nothing yet, so the buffers fill until Send is refused. A partial send adds
  // only the bytes actually taken.
  while (true) {
    int n = c.socket.Send(block.data(), static_cast<int>(block.size()));
    if (n == SOCKET_ERROR) {
      EXPECT_EQ(AsyncSocket::GetLastError(), WSAEWOULDBLOCK);
      break;
    }
    queued += static_cast<size_t>(n);
  }
  PumpFor(50);
  EXPECT_EQ(c.socket.Count("send"), sendsBefore);  // full: no readiness yet

  EXPECT_EQ(c.peer.Receive(queued).size(), queued);
  ASSERT_TRUE(PumpUntil([&] { return c.socket.Count("send") == sendsBefore + 1; }));
  PumpFor(50);
  EXPECT_EQ(c.socket.Count("send"), sendsBefore + 1);  // edge-like: once

  c.socket.pendingSend = true;  // bytes wait in the sender's own queue
  // Setting pendingSend alone changes no watch; AsyncSelect re-arms, and that asks HasPendingSend
  // again.
  c.socket.AsyncSelect();
  // Two calls beyond the single one above show that OnSend now repeats for as long as bytes wait.
  ASSERT_TRUE(PumpUntil([&] { return c.socket.Count("send") >= sendsBefore + 3; }));
  c.socket.pendingSend = false;
}

TEST(AsyncSocket, UrgentDataIsReportedAsOutOfBand) {
  Connected c("127.0.0.46");
  ASSERT_TRUE(c.peer.SendAll("U", 1, MSG_OOB));
  ASSERT_TRUE(PumpUntil([&] { return c.socket.Count("oob") == 1; }));
  EXPECT_EQ(c.socket.received, "!U");
}

// Walks one socket through closed, open, connecting and connected, as the expected error depends
// on the state.
TEST(AsyncSocket, MisuseGivesTheSocketLayersErrors) {
  RecordingSocket socket;
  char byte = 0;
  EXPECT_FALSE(socket.Connect("127.0.0.47", 1));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAENOTSOCK);
  EXPECT_EQ(socket.Send(&byte, 1), SOCKET_ERROR);
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAENOTSOCK);

  ASSERT_TRUE(socket.Create());
  // The refused second Create leaves the first socket open, and the checks below go on using it.
  EXPECT_FALSE(socket.Create());
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAEINVAL);
  EXPECT_FALSE(socket.Connect("127.0.0.47", 0));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAEINVAL);
  // A failed lookup returns before the socket counts as connecting, so the real Connect further
  // down is still allowed.
  EXPECT_FALSE(socket.Connect("no such host.invalid", 80));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAHOST_NOT_FOUND);

  loopback::Listener listener("127.0.0.47");
  socket.Connect(listener.Address(), listener.Port());
  // The loop has not run since the last Connect, so the socket still counts as connecting even if
  // the system has already finished.
  EXPECT_FALSE(socket.Connect(listener.Address(), listener.Port()));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAEALREADY);
  ASSERT_TRUE(PumpUntil([&] { return socket.Count("connect") == 1; }));
  EXPECT_FALSE(socket.Connect(listener.Address(), listener.Port()));
  EXPECT_EQ(AsyncSocket::GetLastError(), WSAEISCONN);
}

TEST(AsyncSocket, SystemErrorsMapToTheSocketLayersNumbers) {
  struct Case {
    int posix;
    int expected;
  };
  // EPIPE shares its number with ECONNRESET, and ENOTSUP + 1000 is no known errno, so it takes the
  // default.
  const Case cases[] = {
      {0, 0},
      {EAGAIN, WSAEWOULDBLOCK},
      {EINPROGRESS, WSAEINPROGRESS},
      {EISCONN, WSAEISCONN},
      {ETIMEDOUT, WSAETIMEDOUT},
      {ENETDOWN, WSAENETDOWN},
      {EINVAL, WSAEINVAL},
      {ECONNRESET, WSAECONNRESET},
      {EPIPE, WSAECONNRESET},
      {ECONNREFUSED, WSAECONNREFUSED},
      {ENOTSUP + 1000, WSASYSCALLFAILURE},
  };
  for (const Case& c : cases) EXPECT_EQ(SocketErrorFromErrno(c.posix), c.expected) << c.posix;
}

TEST(AsyncSocket, AHandlerMayCloseAndConnectAgain) {
  class Redialer : public RecordingSocket {
   public:
    const char* address = nullptr;
    unsigned port = 0;

   protected:
    void OnClose(int error) override {
      RecordingSocket::OnClose(error);
      // Close has to come first because Create refuses an open socket. Create then clears the
      // ended and close-reported flags, without which the new connection would report nothing.
      Close();
      Create();
      Connect(address, port);
    }
  };
  loopback::Listener listener("127.0.0.48");
  Redialer socket;
  socket.address = listener.Address();
  socket.port = listener.Port();
  ASSERT_TRUE(socket.Create());
  socket.Connect(socket.address, socket.port);
  // Closing the first accepted connection is what sets off OnClose and with it the redial.
  listener.Accept().Close();
  loopback::Peer second = listener.Accept();
  EXPECT_TRUE(second.Valid());
  ASSERT_TRUE(PumpUntil([&] { return socket.Count("connect") == 2; }));
  EXPECT_EQ(socket.Count("close"), 1);
  second.SendAll(std::string("after"));
  // Data arriving on the second connection proves that its watches work, not just that it
  // connected.
  ASSERT_TRUE(PumpUntil([&] { return socket.received == "after"; }));
}

}  // namespace
