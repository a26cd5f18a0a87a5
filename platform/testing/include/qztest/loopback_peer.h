#pragma once

// The far end of the socket tests: a plain blocking POSIX listener and
// connection on a loopback address of the test's own, and a loop pump.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qztest/event_pump.h"

namespace loopback {

// The socket tests give up sooner than the default.
inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
  return qztest::PumpUntil(done, limitMs);
}
using qztest::PumpFor;

class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() { Reset(); }
  Fd(Fd&& other) noexcept : m_fd(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Reset();
      m_fd = other.Release();
    }
    return *this;
  }
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  int Release() {
    int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

// One accepted connection, used blocking.
class Peer {
 public:
  Peer() = default;
  explicit Peer(Fd fd) : m_fd(std::move(fd)) {}
  bool Valid() const { return m_fd.Valid(); }
  int Handle() const { return m_fd.Get(); }

  bool SendAll(const void* data, size_t length, int flags = 0) {
    auto* bytes = static_cast<const std::uint8_t*>(data);
    while (length > 0) {
      ssize_t sent = ::send(m_fd.Get(), bytes, length, flags | MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes += sent;
      length -= static_cast<size_t>(sent);
    }
    return true;
  }
  bool SendAll(const std::vector<std::uint8_t>& bytes) { return SendAll(bytes.data(), bytes.size()); }
  bool SendAll(const std::string& text) { return SendAll(text.data(), text.size()); }

  // Whatever arrives within the time, up to `limit` bytes.
  std::vector<std::uint8_t> Receive(size_t limit, int timeoutMs = 2000) {
    std::vector<std::uint8_t> got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < limit && clock.elapsed() < timeoutMs) {
      pollfd p{m_fd.Get(), POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      std::uint8_t buffer[65536];
      size_t want = std::min(sizeof buffer, limit - got.size());
      ssize_t n = ::recv(m_fd.Get(), buffer, want, 0);
      if (n <= 0) break;
      got.insert(got.end(), buffer, buffer + n);
    }
    return got;
  }

  void SetReceiveBuffer(int bytes) { ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes); }
  // An abortive close: the other side sees a reset.
  void Reset() {
    linger hard{1, 0};
    ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    m_fd.Reset();
  }
  void Close() { m_fd.Reset(); }

 private:
  Fd m_fd;
};

// A listener on `address` (127.x.y.z) and a port the system picks; a
// receive buffer size given here holds for the connections it accepts.
class Listener {
 public:
  explicit Listener(const char* address, int backlog = 8, int receiveBuffer = 0) : m_address(address) {
    m_fd = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int on = 1;
    ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (receiveBuffer > 0) ::setsockopt(m_fd.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &local.sin_addr);
    if (::bind(m_fd.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_fd.Get(), backlog) != 0) {
      m_fd.Reset();
      return;
    }
    socklen_t length = sizeof local;
    ::getsockname(m_fd.Get(), reinterpret_cast<sockaddr*>(&local), &length);
    m_port = ntohs(local.sin_port);
  }

  bool Valid() const { return m_fd.Valid(); }
  const char* Address() const { return m_address.c_str(); }
  unsigned Port() const { return m_port; }

  // The next connection; pumps the event loop while it waits, since the
  // connecting side may live on this thread.
  Peer Accept(int timeoutMs = 5000) {
    Peer peer;
    PumpUntil(
        [&] {
          pollfd p{m_fd.Get(), POLLIN, 0};
          if (::poll(&p, 1, 0) <= 0) return false;
          peer = Peer(Fd(::accept4(m_fd.Get(), nullptr, nullptr, SOCK_CLOEXEC)));
          return true;
        },
        timeoutMs);
    return peer;
  }

  void Close() { m_fd.Reset(); }

 private:
  std::string m_address;
  Fd m_fd;
  unsigned m_port = 0;
};

// A listener whose queue is full, so that further connection requests get
// no answer and time out.
class FullListener {
 public:
  explicit FullListener(const char* address) : m_listener(address, 0) {
    for (Fd& filler : m_fillers) {
      filler = Fd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      sockaddr_in peer{};
      peer.sin_family = AF_INET;
      peer.sin_port = htons(static_cast<std::uint16_t>(m_listener.Port()));
      ::inet_pton(AF_INET, address, &peer.sin_addr);
      ::connect(filler.Get(), reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    }
    ::usleep(100 * 1000);  // let the queue fill
  }
  const char* Address() const { return m_listener.Address(); }
  unsigned Port() const { return m_listener.Port(); }

 private:
  Listener m_listener;
  Fd m_fillers[2];
};

// A port on `address` where nothing listens (bound once, then released).
inline unsigned UnusedPort(const char* address) {
  Listener probe(address, 1);
  unsigned port = probe.Port();
  probe.Close();
  return port;
}

}  // namespace loopback
