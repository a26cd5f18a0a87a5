/*
 * Gives the connection tests a window that turns each WM_CONNNOTIFY into a Notice, and a fixture
 * that brings a connection up to the connected state. Notifications are posted, so they are
 * recorded only while the test's thread pumps messages; tests pump until a condition holds and
 * then examine the notices. The fixture opens through qzcnOpen, accepts the peer and pumps until
 * the connected state arrives, so its window already holds those first notices when a test starts.
 */
#pragma once

// A notify window that records what the connections post, and an open
// connection to a loopback listener.

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "qztest/loopback_peer.h"
#include "wirelo/qzconn.h"

namespace conntest {

struct Notice {
  int handle;
  std::uint16_t event;
  std::uint16_t value;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Lets a failed comparison print its notices readably.
inline std::ostream& operator<<(std::ostream& out, const Notice& n) {
  return out << "{" << n.handle << ", event " << n.event << ", " << n.value << "}";
}

class NotifyWindow : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    // Other messages, such as the receive watchdog's timer, are answered but not recorded.
    if (message == WM_CONNNOTIFY)
      notices.push_back({static_cast<int>(wParam), ConnNotifyEvent(lParam), ConnNotifyValue(lParam)});
    return 1;
  }

  // The state values posted, in order.
  std::vector<std::uint16_t> States() const {
    std::vector<std::uint16_t> states;
    for (const Notice& n : notices)
      if (n.event == CONN_EVENT_STATE) states.push_back(n.value);
    return states;
  }
  // The events posted, in order, without CONN_EVENT_SENT.
  std::vector<Notice> WithoutSent() const {
    std::vector<Notice> kept;
    for (const Notice& n : notices)
      if (n.event != CONN_EVENT_SENT) kept.push_back(n);
    return kept;
  }
  bool HasState(std::uint16_t state) const {
    for (std::uint16_t s : States())
      if (s == state) return true;
    return false;
  }
  int Count(std::uint16_t event) const {
    int count = 0;
    for (const Notice& n : notices) count += n.event == event;
    return count;
  }

  std::vector<Notice> notices;
};

inline QZConnParam MakeParam(const char* host, unsigned port) {
  QZConnParam param{};
  param.size = sizeof param;
  // Copies at most 255 characters into a zeroed block, so the host stays terminated and whole
  // blocks can be compared with memcmp.
  std::strncpy(param.host, host, sizeof param.host - 1);
  param.port = port;
  return param;
}

// A connection of `type` to a fresh listener, accepted and reported connected.
struct OpenConnection {
  OpenConnection(int type, const char* address, std::uint32_t inputSize = 4096, std::uint32_t outputSize = 4096,
                 int autoReconnect = 0, int peerReceiveBuffer = 0)
      : listener(address, 8, peerReceiveBuffer) {
    QZConnParam param = MakeParam(address, listener.Port());
    handle = qzcnOpen(window.GetSafeHwnd(), inputSize, outputSize, type, &param, autoReconnect);
    // EXPECT is used because the fatal ASSERT forms cannot return from a constructor; a failed
    // setup is reported and the test body still runs.
    EXPECT_NE(handle, 0);
    peer = listener.Accept();
    EXPECT_TRUE(peer.Valid());
    EXPECT_TRUE(loopback::PumpUntil([&] { return window.HasState(CONN_STATE_CONNECTED); }));
  }
  ~OpenConnection() {
    // A test that closes the connection itself sets the handle to 0 first. This body runs before
    // the members are destroyed, so the window outlives the connection that posts to it.
    if (handle != 0) qzcnClose(handle);
  }

  NotifyWindow window;
  loopback::Listener listener;
  int handle = 0;
  loopback::Peer peer;
};

inline const char* TypeName(int type) { return type == QZCN_CONNSOCKET ? "CallingThread" : "WorkerThread"; }

}  // namespace conntest
