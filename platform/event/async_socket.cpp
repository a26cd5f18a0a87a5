#include "platform/async_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <cerrno>

#include "platform/last_error.h"

namespace platform {

// The three readiness watches of one socket, on the thread that created it.
// They own the descriptor, so that it is closed after them, on their thread.
class AsyncSocket::Notifiers : public QObject {
 public:
  Notifiers(int fd, AsyncSocket* socket, unsigned generation)
      : m_fd(fd),
        read(fd, QSocketNotifier::Read, this),
        write(fd, QSocketNotifier::Write, this),
        urgent(fd, QSocketNotifier::Exception, this) {
    read.setEnabled(false);
    write.setEnabled(false);
    urgent.setEnabled(false);
    connect(&read, &QSocketNotifier::activated, this, [socket, generation] { socket->OnReadable(generation); });
    connect(&write, &QSocketNotifier::activated, this, [socket, generation] { socket->OnWritable(generation); });
    connect(&urgent, &QSocketNotifier::activated, this, [socket, generation] { socket->OnUrgent(generation); });
  }

  ~Notifiers() override {
    read.setEnabled(false);
    write.setEnabled(false);
    urgent.setEnabled(false);
    ::close(m_fd);
  }

  bool OnOwnThread() const { return thread() == QThread::currentThread(); }

  const int m_fd;
  QSocketNotifier read;
  QSocketNotifier write;
  QSocketNotifier urgent;
};

namespace {

int Fail(int socketError) {
  SetLastError(static_cast<std::uint32_t>(socketError));
  return SOCKET_ERROR;
}

int FailErrno() { return Fail(SocketErrorFromErrno(errno)); }

// Receive errors after which the connection carries nothing more.
bool EndsTheStream(int error) {
  switch (error) {
    case ECONNRESET:
    case ECONNABORTED:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case EPIPE:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
      return true;
    default:
      return false;
  }
}

// The IPv4 address of a dotted text or a host name.
bool Resolve(const char* host, in_addr* address) {
  if (inet_pton(AF_INET, host, address) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  int result = getaddrinfo(host, nullptr, &hints, &found);
  if (result != 0 || found == nullptr) {
    Fail(result != 0 ? SocketErrorFromResolver(result) : WSAHOST_NOT_FOUND);
    return false;
  }
  *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

}  // namespace

AsyncSocket::AsyncSocket() = default;

AsyncSocket::~AsyncSocket() { AsyncSocket::Close(); }

int AsyncSocket::GetLastError() { return static_cast<int>(platform::GetLastError()); }

bool AsyncSocket::Create(long events) {
  if (IsOpen()) return Fail(WSAEINVAL), false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return FailErrno(), false;
  ++m_generation;
  m_events = events;
  m_connecting = m_connected = m_closeReported = false;
  m_readArmed = m_urgentArmed = true;
  m_streamEnded = false;
  m_endError = 0;
  m_sendBlocked = false;
  Notifiers* notifiers = nullptr;
  try {
    notifiers = new Notifiers(fd, this, m_generation);
  } catch (...) {
    ::close(fd);
    throw;
  }
  {
    std::lock_guard lock(m_fdMutex);
    m_fd = fd;
    m_notifiers = notifiers;
  }
  return true;
}

bool AsyncSocket::AsyncSelect(long events) {
  if (!IsOpen()) return Fail(WSAENOTSOCK), false;
  m_events = events;
  m_readArmed = m_urgentArmed = true;
  Rearm();
  return true;
}

bool AsyncSocket::Connect(const char* host, unsigned port) {
  if (!IsOpen()) return Fail(WSAENOTSOCK), false;
  if (m_connected) return Fail(WSAEISCONN), false;
  if (m_connecting) return Fail(WSAEALREADY), false;
  if (host == nullptr || port == 0 || port > 65535) return Fail(WSAEINVAL), false;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  if (!Resolve(host, &peer.sin_addr)) return false;
  int result = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  int error = result == 0 ? 0 : errno;
  if (result == 0 || error == EINPROGRESS || error == EINTR) {
    // Completed or not, the outcome is told by OnConnect from the loop.
    m_connecting = true;
    Rearm();
    if (result == 0) return true;
    return Fail(WSAEINPROGRESS), false;
  }
  return Fail(SocketErrorFromErrno(error)), false;
}

int AsyncSocket::Send(const void* data, int length, int flags) {
  if (length < 0) return Fail(WSAEINVAL);
  bool watch = false;
  int result;
  {
    std::lock_guard lock(m_fdMutex);
    if (m_fd < 0) return Fail(WSAENOTSOCK);
    ssize_t sent = ::send(m_fd, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      int error = errno;
      if (error == EAGAIN) m_sendBlocked = watch = true;
      result = Fail(SocketErrorFromErrno(error));
    } else {
      result = static_cast<int>(sent);
      // A partial send means the socket is full: tell the sender when it drains.
      if (result < length) m_sendBlocked = watch = true;
    }
  }
  if (watch) UpdateSendWatch();
  return result;
}

int AsyncSocket::Receive(void* buffer, int length, int flags) {
  if (!IsOpen()) return Fail(WSAENOTSOCK);
  if (length < 0) return Fail(WSAEINVAL);
  if (flags & MSG_OOB)
    m_urgentArmed = true;
  else
    m_readArmed = true;
  if (m_dispatchDepth == 0) Rearm();
  if (m_streamEnded && !(flags & MSG_OOB)) return Fail(WSAEWOULDBLOCK);
  ssize_t received = ::recv(m_fd, buffer, static_cast<size_t>(length), flags | MSG_DONTWAIT);
  if (received > 0 || (received == 0 && length == 0)) return static_cast<int>(received);
  const int error = received == 0 ? 0 : errno;
  if (received == 0 || EndsTheStream(error)) {
    // The end goes to OnClose: after this handler, or from the loop (the
    // descriptor stays readable) when no handler runs.
    m_streamEnded = true;
    m_endError = SocketErrorFromErrno(error);
    return Fail(WSAEWOULDBLOCK);
  }
  return Fail(SocketErrorFromErrno(error));
}

bool AsyncSocket::SetSockOpt(int option, const void* value, socklen_t length, int level) {
  if (!IsOpen()) return Fail(WSAENOTSOCK), false;
  if (::setsockopt(m_fd, level, option, value, length) != 0) return FailErrno(), false;
  return true;
}

bool AsyncSocket::GetSockOpt(int option, void* value, socklen_t* length, int level) {
  if (!IsOpen()) return Fail(WSAENOTSOCK), false;
  if (::getsockopt(m_fd, level, option, value, length) != 0) return FailErrno(), false;
  return true;
}

void AsyncSocket::Close() {
  Notifiers* notifiers;
  int fd;
  {
    std::lock_guard lock(m_fdMutex);
    notifiers = m_notifiers;
    m_notifiers = nullptr;
    fd = m_fd.exchange(-1);
  }
  ++m_generation;
  m_connecting = m_connected = false;
  m_sendBlocked = false;
  if (notifiers) {
    // Qt allows a notifier to be deleted from its own activation; on another
    // thread the watches and the descriptor go when that thread gets to it.
    if (notifiers->OnOwnThread())
      delete notifiers;
    else
      notifiers->deleteLater();
  } else if (fd >= 0) {
    ::close(fd);
  }
}

void AsyncSocket::OnReceive(int) {}
void AsyncSocket::OnSend(int) {}
void AsyncSocket::OnOutOfBandData(int) {}
void AsyncSocket::OnConnect(int) {}
void AsyncSocket::OnClose(int) {}
bool AsyncSocket::HasPendingSend() const { return false; }

void AsyncSocket::UpdateSendWatch() {
  std::lock_guard lock(m_fdMutex);
  if (!m_notifiers) return;
  if (m_notifiers->OnOwnThread()) {
    // Rearm takes no lock of its own and runs on this thread only.
    Rearm();
    return;
  }
  const unsigned generation = m_generation;
  QMetaObject::invokeMethod(
      m_notifiers, [this, generation] { if (generation == m_generation) Rearm(); }, Qt::QueuedConnection);
}

void AsyncSocket::Rearm() {
  Notifiers* notifiers = m_notifiers;
  if (!notifiers || !notifiers->OnOwnThread()) return;
  const bool live = m_fd >= 0 && !m_closeReported;
  const bool connected = live && m_connected;
  // While connecting, either readiness ends the connect (a refused one shows
  // as readable on some paths).
  notifiers->read.setEnabled(live && (m_connecting || (connected && m_readArmed && Selected(FD_READ | FD_CLOSE))));
  notifiers->write.setEnabled(live && (m_connecting || (connected && Selected(FD_WRITE) &&
                                                        (m_sendBlocked || HasPendingSend()))));
  notifiers->urgent.setEnabled(connected && m_urgentArmed && Selected(FD_OOB));
}

// Counts the handler calls in progress, so that Receive inside a handler
// leaves the re-arming to the end of the dispatch.
class AsyncSocket::Dispatch {
 public:
  explicit Dispatch(AsyncSocket& socket) : m_socket(socket) { ++m_socket.m_dispatchDepth; }
  ~Dispatch() { --m_socket.m_dispatchDepth; }

 private:
  AsyncSocket& m_socket;
};

void AsyncSocket::FinishConnect(unsigned generation) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  m_connecting = false;
  if (error == 0) {
    m_connected = true;
    m_sendBlocked = true;  // one OnSend follows a connect
  } else {
    m_closeReported = true;  // a failed connect leaves nothing to watch
  }
  Rearm();
  Dispatch dispatch(*this);
  if (Selected(FD_CONNECT)) OnConnect(SocketErrorFromErrno(error));
  if (generation == m_generation) Rearm();
}

void AsyncSocket::ReportEnd() {
  m_closeReported = true;
  Rearm();
  Dispatch dispatch(*this);
  if (Selected(FD_CLOSE)) OnClose(m_endError);
}

void AsyncSocket::OnReadable(unsigned generation) {
  if (generation != m_generation) return;
  if (m_connecting) return FinishConnect(generation);
  if (m_streamEnded) return ReportEnd();
  if (Selected(FD_READ)) {
    m_readArmed = false;
    {
      Dispatch dispatch(*this);
      OnReceive(0);
    }
    if (generation != m_generation) return;
    if (m_streamEnded) return ReportEnd();
    Rearm();
    return;
  }
  // Nobody receives: look whether the readiness is data or the end.
  char probe;
  ssize_t peeked = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked > 0) {
    m_readArmed = false;  // until a Receive or another selection
    Rearm();
    return;
  }
  if (peeked < 0 && !EndsTheStream(errno)) return;
  m_streamEnded = true;
  m_endError = peeked == 0 ? 0 : SocketErrorFromErrno(errno);
  ReportEnd();
}

void AsyncSocket::OnWritable(unsigned generation) {
  if (generation != m_generation) return;
  if (m_connecting) return FinishConnect(generation);
  m_sendBlocked = false;
  if (Selected(FD_WRITE)) {
    Dispatch dispatch(*this);
    OnSend(0);
  }
  if (generation == m_generation) Rearm();
}

void AsyncSocket::OnUrgent(unsigned generation) {
  if (generation != m_generation) return;
  m_urgentArmed = false;
  if (Selected(FD_OOB)) {
    Dispatch dispatch(*this);
    OnOutOfBandData(0);
  }
  if (generation == m_generation) Rearm();
}

}  // namespace platform
