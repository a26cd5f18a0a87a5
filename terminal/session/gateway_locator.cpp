/*
 * Runs one gateway query at a time on a worker thread. Start builds a Turn that the locator and
 * the worker share; the worker resolves the host, connects, then exchanges request and reply for a
 * bounded number of rounds, posting a code at each step. Stop signals the turn through a flag and
 * an eventfd and joins the worker, so a new Start never overlaps an old turn. The address found
 * passes from worker to owner under the turn's mutex.
 */
#include "qelsession/gateway_locator.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "feedsession/session_texts.h"

namespace qelsession {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kRequestSize = 22;
constexpr std::size_t kReplySize = 26;
// The id begins after the 4-byte tag and the 2-byte length; its 16 bytes end at 22, where the
// reply's address begins.
constexpr std::size_t kIdOffset = 6;
constexpr std::size_t kAddressOffset = 22;

// Shared by all locators, so two of them reporting to one window do not use the same id. It is
// incremented before use, so the first id is 1 and 0 can mean no turn.
std::atomic<platform::LPARAM> g_attempts{0};

// An eventfd that closes with its owner.
struct Event {
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  ~Event() {
    if (fd >= 0) close(fd);
  }
  // Nothing reads the counter back, so once set the descriptor stays readable and every later poll
  // on it returns at once.
  void Set() const {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd, &one, sizeof one);
  }
};

// A name lookup cannot be interrupted: it runs in a thread of its own that
// holds its result, so a stopped turn need not wait for it.
struct Lookup {
  Event done;
  std::mutex mutex;
  bool found = false;
  sockaddr_in address{};
};

// Runs detached, so it touches only the shared Lookup and its own copy of the host name. The
// result is stored before the event is set; a waiter that sees the event finds it complete.
void RunLookup(const std::shared_ptr<Lookup>& lookup, const std::string& host) {
  addrinfo hints{};
  // With IPv4 only, ai_addr holds a sockaddr_in and the fixed-size copy below fits. Only the first
  // result is used.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  const bool found = getaddrinfo(host.c_str(), nullptr, &hints, &result) == 0 && result != nullptr;
  {
    std::lock_guard lock(lookup->mutex);
    lookup->found = found;
    if (found) std::memcpy(&lookup->address, result->ai_addr, sizeof lookup->address);
  }
  if (result != nullptr) freeaddrinfo(result);
  lookup->done.Set();
}

}  // namespace

struct CGatewayLocator::Turn {
  platform::HWND notify = 0;
  platform::LPARAM attempt = 0;
  std::string host;
  std::string request;
  GatewayTimeouts timeouts;
  std::uint16_t port = kGatewayPort;
  Event stop;
  std::atomic<bool> stopped{false};
  std::atomic<bool> ended{false};
  mutable std::mutex mutex;
  std::string address;

  // Every report carries the turn's own attempt id, by which the owner tells it from reports of
  // other turns.
  void Post(GatewayCode code) const { platform::PostMessage(notify, WM_GATEWAYSTATE, code, attempt); }

  // 1 when `fd` is ready for `events`, 0 at the deadline, -1 when stopped.
  int Wait(int fd, short events, Clock::time_point deadline) const {
    for (;;) {
      // The flag is tested before the time left, so a stopped turn gives -1 even when its deadline
      // has also passed.
      if (stopped.load()) return -1;
      // Computed afresh in each pass, so interrupted or capped polls do not extend the deadline.
      // Less than a whole millisecond counts as expired.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return 0;
      // The stop event is polled beside the socket, which is what lets Stop cut short a long wait.
      pollfd fds[2] = {{stop.fd, POLLIN, 0}, {fd, events, 0}};
      // A negative `fd` leaves only the stop event to poll, making this a plain interruptible
      // sleep. The cap keeps the value within poll's int argument.
      const int count = poll(fds, fd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 1 << 30)));
      if (count < 0 && errno != EINTR) return 0;
      if (stopped.load()) return -1;
      // Any event counts as ready, errors and hang-ups included; the caller's next socket call
      // brings out the failure.
      if (count > 0 && fds[1].revents != 0) return 1;
    }
  }

  // False when stopped during the pause.
  bool Pause() const { return Wait(-1, 0, Clock::now() + timeouts.pause) == 0; }

  // Waits for the detached lookup up to the io limit. On a timeout or stop the worker drops its
  // reference, and the lookup thread's own reference keeps the Lookup alive until it finishes.
  bool Resolve(sockaddr_in* address) const {
    auto lookup = std::make_shared<Lookup>();
    if (lookup->done.fd < 0) return false;
    try {
      std::thread(RunLookup, lookup, host).detach();
    } catch (const std::system_error&) {
      return false;
    }
    if (Wait(lookup->done.fd, POLLIN, Clock::now() + timeouts.io) != 1) return false;
    std::lock_guard lock(lookup->mutex);
    *address = lookup->address;
    return lookup->found;
  }

  // The lookup and the connect each get a full io limit, so at the default 125 s this step can
  // take up to about 250 s.
  bool Connect(int socket) const {
    sockaddr_in address{};
    if (!Resolve(&address)) return false;
    // The lookup was given no service name, so the port has to be filled in here.
    address.sin_port = htons(port);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    // On a non-blocking socket this means the connect is under way, not that it failed.
    if (errno != EINPROGRESS) return false;
    if (Wait(socket, POLLOUT, Clock::now() + timeouts.io) != 1) return false;
    int error = 0;
    socklen_t size = sizeof error;
    // A socket also turns writable when its connect fails, so SO_ERROR has to tell the two apart.
    return getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }

  // Exactly `size` bytes out, or in, before the limit; a stop fails it.
  bool Transfer(int socket, char* data, std::size_t size, bool out) const {
    // One deadline covers the whole transfer, however many pieces it takes; a slow trickle of
    // bytes does not renew it.
    const Clock::time_point deadline = Clock::now() + timeouts.io;
    std::size_t done = 0;
    while (done < size) {
      if (Wait(socket, out ? POLLOUT : POLLIN, deadline) != 1) return false;
      // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
      // SIGPIPE that would end the process.
      const ssize_t moved = out ? send(socket, data + done, size - done, MSG_NOSIGNAL)
                                : recv(socket, data + done, size - done, 0);
      if (moved == 0 && !out) return false;  // the gateway closed before a whole reply
      if (moved < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        return false;
      }
      done += static_cast<std::size_t>(moved);
    }
    return true;
  }

  bool Exchange(int socket) {
    // Transfer takes a writable buffer because it serves both directions, so it gets a copy and
    // the turn's request stays untouched for later rounds.
    std::string request = this->request;
    if (!Transfer(socket, request.data(), request.size(), true)) return false;
    char reply[kReplySize];
    if (!Transfer(socket, reply, sizeof reply, false)) return false;
    std::string found = GatewayReplyAddress(request, std::string_view(reply, sizeof reply));
    if (found.empty()) return false;
    // The owner may call Address() at any time, so the store is locked. It comes before report 0
    // is posted, so the address is there when that report is handled.
    std::lock_guard lock(mutex);
    address = std::move(found);
    return true;
  }

  // Returns the final code without posting it; the thread body in Start does that. Success in the
  // first round reports 5, 4, 0; a failed connect reports 5, 1.
  GatewayCode Run() {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) return kGatewayFailed;
    Post(kConnectingGateway);
    const GatewayCode code = RunConnected(socket);
    close(socket);
    return code;
  }

  // All rounds use the same connection. If every round fails, the codes 4, 2, 3 repeat five times
  // before the final 1, and the default pauses add up to 5 x (500 + 500) ms = 5 s.
  GatewayCode RunConnected(int socket) {
    if (!Connect(socket)) return kGatewayFailed;
    for (int round = 0; round < kGatewayRounds; ++round) {
      if (!Pause()) return kGatewayFailed;
      Post(kWaitingForAnswer);
      if (stopped.load()) return kGatewayFailed;
      if (Exchange(socket)) return kGatewayFound;
      if (stopped.load()) return kGatewayFailed;
      Post(kExchangeFailed);
      if (!Pause()) return kGatewayFailed;
      Post(kPauseEnded);
    }
    return kGatewayFailed;
  }
};

CGatewayLocator::CGatewayLocator() = default;

CGatewayLocator::~CGatewayLocator() { Stop(); }

// The timeouts and port are copied into the turn, so changing them later affects only the next
// Start.
bool CGatewayLocator::Start(platform::HWND notify, std::string_view host, std::string_view user) {
  Stop();
  auto turn = std::make_shared<Turn>();
  if (turn->stop.fd < 0) return false;
  turn->notify = notify;
  turn->attempt = ++g_attempts;
  turn->host = std::string(host);
  turn->request = GatewayRequest(user);
  turn->timeouts = m_timeouts;
  turn->port = m_port;
  try {
    m_thread = std::thread([turn] {
      const GatewayCode code = turn->Run();
      // Set before the final report is posted, so Running() is already false when the owner
      // handles it.
      turn->ended.store(true);
      turn->Post(code);
    });
  } catch (const std::system_error&) {
    return false;
  }
  m_turn = std::move(turn);
  m_attempt = m_turn->attempt;
  return true;
}

// May be called repeatedly or with no turn. The attempt id is cleared first, so the code posted by
// the ending worker is no longer current. The turn itself is kept, and Address() can still read it
// until the next Start succeeds.
void CGatewayLocator::Stop() {
  m_attempt = 0;
  if (m_turn) {
    m_turn->stopped.store(true);
    m_turn->stop.Set();
  }
  if (m_thread.joinable()) m_thread.join();
}

bool CGatewayLocator::Running() const { return m_thread.joinable() && m_turn && !m_turn->ended.load(); }

std::string CGatewayLocator::Address() const {
  if (!m_turn) return {};
  std::lock_guard lock(m_turn->mutex);
  return m_turn->address;
}

std::string GatewayRequest(std::string_view user) {
  std::string request = "VQM1";
  // Low byte first: a field size of 16 is sent as 0x10, 0x00.
  request += static_cast<char>(feedsession::kAccountFieldSize & 0xFF);
  request += static_cast<char>(feedsession::kAccountFieldSize >> 8);
  request += feedsession::PaddedAccountField(user);
  return request;
}

std::string GatewayReplyAddress(std::string_view request, std::string_view reply) {
  if (request.size() != kRequestSize || reply.size() != kReplySize) return {};
  // Comparing the whole padded field rejects a reply meant for another user.
  if (reply.substr(kIdOffset, feedsession::kAccountFieldSize) != request.substr(kIdOffset)) return {};
  // Going through unsigned char keeps high bytes positive: 0xC0 prints as 192, not -64.
  const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(reply[kAddressOffset + i]); };
  if (octet(0) == 0 && octet(1) == 0 && octet(2) == 0 && octet(3) == 0) return {};
  // Four three-digit numbers, three dots and the terminator need exactly 16 characters.
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", octet(0), octet(1), octet(2), octet(3));
  return text;
}

}  // namespace qelsession
