/*
 * Serves the gateway and the feed from one thread. Run waits in poll and then, holding m_lock, has
 * Serve do one round: apply queued commands, accept, answer gateways, read the feeds, move the
 * market and send. Other threads reach it through Inject, which queues a command under a second
 * lock and wakes the poll through a pipe, and through getters that take m_lock. Start sets
 * everything up before the thread exists, and Stop joins it before closing the pipe.
 */
#include "feedsim/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <sstream>

#include "feedsim/texts.h"
#include "platform/clock.h"

namespace feedsim {

namespace {

// A request is "VQM1", two length bytes and a 16-byte id. The reply is "VQM2", two length bytes,
// the same id and a 4-byte address: 4 + 2 + 16 + 4 = 26, with 16 + 4 = 20 as its length.
constexpr std::size_t kGatewayRequest = 22;
constexpr std::size_t kGatewayReply = 26;
// The live stream waits while a terminal has this much unsent.
constexpr std::size_t kBacklogLimit = 256 * 1024;
// Bounds one round, so that commands and sockets get their turn after a long delay.
constexpr std::size_t kMaxStepsPerRound = 5000;

// For intervals and deadlines: unlike the wall clock, it does not jump when the time of day is
// set.
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int32_t WallMinute() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count();
  return static_cast<std::int32_t>(seconds - seconds % 60);
}

// Expects the address in network order and the port in host order. The socket does not block,
// because AcceptAll accepts until nothing is left and would otherwise hang there. Returns -1 with
// a message on failure.
int Listen(std::uint32_t address, std::uint16_t port, std::string* error) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  // Lets a restarted simulator bind its port while old connections still linger in TIME_WAIT.
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  local.sin_addr.s_addr = address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || ::listen(fd, 16) != 0) {
    *error = "port " + std::to_string(port) + ": " + std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Resetting to -1 makes a second call harmless, and ServeGateways also uses it as the mark of a
// finished connection.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  in_addr parsed{};
  return ::inet_pton(AF_INET, address.c_str(), &parsed) == 1 && (ntohl(parsed.s_addr) >> 24) == 127;
}

namespace {

// The command words, as typed and as logged.
struct FaultWord {
  // Read in both directions, by ParseFault and FaultName. A fault without a row here cannot be
  // typed and is logged as "?".
  const char* word;
  Fault fault;
};
constexpr FaultWord kFaultWords[] = {
    {"silence", Fault::kSilence},    {"wrong-id", Fault::kWrongId},   {"address-0", Fault::kAddressZero},
    {"early-close", Fault::kEarlyClose}, {"clear", Fault::kClear},    {"garbage", Fault::kGarbage},
    {"cut-frame", Fault::kCutFrame}, {"checksum", Fault::kChecksum},  {"burst", Fault::kBurst},
    {"hpc", Fault::kTextC},          {"hp6", Fault::kText6},          {"hp8", Fault::kText8},
    {"text", Fault::kText},          {"login-reply", Fault::kLoginReply},
    {"close", Fault::kClose},        {"pause", Fault::kPause},        {"resume", Fault::kResume},
    {"page-row", Fault::kPageRow},   {"page-clear", Fault::kPageClear},
    {"trade", Fault::kTrade},        {"clock", Fault::kClock},        {"retick", Fault::kRetick},
};

}  // namespace

// Splits at the first space only; later blanks belong to the argument. The outputs are left
// untouched when the word is unknown.
bool ParseFault(const std::string& line, Fault* fault, std::string* argument) {
  const std::size_t space = line.find(' ');
  const std::string word = line.substr(0, space);
  for (const FaultWord& known : kFaultWords) {
    if (word == known.word) {
      *fault = known.fault;
      *argument = space == std::string::npos ? std::string() : line.substr(space + 1);
      return true;
    }
  }
  return false;
}

// Reads "ID ROW COLUMN TEXT", or just the id for page-clear, where further words are ignored. The
// text is UTF-8, or bytes written as "hex:" and digit pairs, which are sent uncoded.
std::optional<PageWrite> ParsePageCommand(Fault fault, const std::string& argument) {
  std::istringstream in(argument);
  PageWrite write;
  if (!(in >> write.id) || write.id.size() != 4) return std::nullopt;
  if (fault == Fault::kPageClear) return write;
  if (!(in >> write.row >> write.column) || write.row < 0 || write.row > 206 || write.column < 0 || write.column > 79)
    return std::nullopt;
  std::string text;
  // Skips the blanks in front of the text, so one that must start with a blank needs the hex form:
  // "hex:2041" gives a blank and "A".
  std::getline(in >> std::ws, text);
  if (text.rfind("hex:", 0) == 0) {
    const std::string digits = text.substr(4);
    if (digits.empty() || digits.size() % 2 != 0) return std::nullopt;
    // Gives 0 to 15 for a hex digit of either case and -1 for anything else.
    const auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    for (std::size_t i = 0; i < digits.size(); i += 2) {
      const int high = nibble(digits[i]), low = nibble(digits[i + 1]);
      // A NUL ends the record's text and 0x10 marks the next item.
      if (high < 0 || low < 0 || high * 16 + low == 0 || high * 16 + low == 0x10) return std::nullopt;
      write.text += static_cast<char>(high * 16 + low);
    }
  } else {
    write.text = ToBig5(text);
  }
  if (write.text.empty()) return std::nullopt;
  return write;
}

const char* FaultName(Fault fault) {
  for (const FaultWord& known : kFaultWords)
    if (known.fault == fault) return known.word;
  return "?";
}

// Owns the socket: erasing a peer from its list is what closes the connection.
struct Server::Peer {
  int fd = -1;
  ~Peer() { CloseFd(fd); }
};

struct Server::Gateway : Peer {
  std::vector<std::uint8_t> input;
};

// A session with its socket. `dead` only marks it, because the loops that find a broken feed are
// still walking m_feeds; Serve erases the marked ones at the end of the round.
struct Server::Feed : Peer {
  std::unique_ptr<Session> session;
  std::size_t sent = 0;  // bytes of the session's output already handed to the socket
  bool dead = false;
};

// The seed is read from m_options and not from the parameter, which has been moved from by then.
// Sessions take their seeds from m_nextSeed, apart from the market's.
Server::Server(Scenario scenario, ServerOptions options)
    : m_scenario(std::move(scenario)), m_options(std::move(options)), m_nextSeed(m_options.seed * 7919u + 1) {}

Server::~Server() { Stop(); }

// Sets up addresses, sockets, session options and market, and starts the thread last, so that the
// thread finds them complete. A null `error` is allowed. When a socket or the pipe fails, the
// listeners already open are closed.
bool Server::Start(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (m_options.feedAddress.empty()) m_options.feedAddress = m_options.address;
  if (!IsLoopbackAddress(m_options.address) || !IsLoopbackAddress(m_options.feedAddress)) {
    *error = "only loopback addresses (127.x.y.z) are served";
    return false;
  }
  in_addr bind{}, feed{};
  ::inet_pton(AF_INET, m_options.address.c_str(), &bind);
  ::inet_pton(AF_INET, m_options.feedAddress.c_str(), &feed);
  m_feedAddress = feed.s_addr;
  m_gatewayListener = Listen(bind.s_addr, m_options.gatewayPort, error);
  if (m_gatewayListener < 0) return false;
  m_feedListener = Listen(bind.s_addr, m_options.feedPort, error);
  if (m_feedListener < 0 || ::pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    CloseFd(m_gatewayListener);
    CloseFd(m_feedListener);
    // A failed Listen has left its own message; an empty text therefore means the pipe.
    if (error->empty()) *error = "pipe failed";
    return false;
  }

  SessionOptions& session = m_options.session;
  session.historyPath = m_scenario.historyPath.empty() ? m_options.address + "/hist" : m_scenario.historyPath;
  session.symbolHost = m_scenario.symbolHost.empty() ? m_options.address : m_scenario.symbolHost;
  session.symbolDate = m_scenario.symbolDate.empty() ? LocalText(WallMinute(), "%Y%m%d") : m_scenario.symbolDate;
  m_market = std::make_unique<Market>(m_scenario, m_options.seed, WallMinute());
  // Atomics cannot be moved, so the vector is replaced as a whole and keeps this size while the
  // thread runs.
  m_probeTimes = std::vector<std::atomic<std::int64_t>>(m_options.probeCapacity);

  const std::int64_t startMs = SteadyNs() / 1'000'000;
  // 0 stands for no time limit.
  m_deadlineMs = m_options.runSeconds > 0 ? startMs + static_cast<std::int64_t>(m_options.runSeconds * 1000) : 0;
  m_lastStreamMs = startMs;
  m_stop = false;
  // Set before the thread starts, so Running is already true when Start returns, even if the
  // thread has not yet run.
  m_running = true;
  m_thread = std::thread([this] { Run(); });
  return true;
}

// May be called again, and the destructor does so. The pipe is closed after the join because the
// thread still reads from it until then.
void Server::Stop() {
  m_stop = true;
  if (m_wake[1] >= 0) [[maybe_unused]] auto n = ::write(m_wake[1], "x", 1);
  if (m_thread.joinable()) m_thread.join();
  CloseFd(m_wake[0]);
  CloseFd(m_wake[1]);
}

// A negative time waits without limit. True means that the server has ended, false that the time
// ran out first.
bool Server::Wait(double seconds) {
  const std::int64_t until = seconds < 0 ? INT64_MAX : SteadyNs() + static_cast<std::int64_t>(seconds * 1e9);
  while (m_running && SteadyNs() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !m_running;
}

// Takes effect in the next round of the server thread, not on return. The queue has its own lock,
// so a caller does not wait for a round in progress.
void Server::Inject(Fault fault, std::string argument) {
  {
    std::lock_guard hold(m_commandLock);
    m_commands.emplace_back(fault, std::move(argument));
  }
  // The result can be ignored: a full pipe refuses the byte, but then there is already one to wake
  // the poll.
  if (m_wake[1] >= 0) [[maybe_unused]] auto n = ::write(m_wake[1], "x", 1);
}

int Server::SessionCount() {
  std::lock_guard hold(m_lock);
  return static_cast<int>(m_feeds.size());
}

int Server::LoggedInCount() {
  std::lock_guard hold(m_lock);
  return static_cast<int>(std::count_if(m_feeds.begin(), m_feeds.end(),
                                        [](const auto& feed) { return feed->session->LoggedIn(); }));
}

std::vector<QuoteState> Server::MarketCopy() {
  std::lock_guard hold(m_lock);
  return m_market ? m_market->States() : std::vector<QuoteState>{};
}

// Probes count from 1. Returns 0 for one not sent yet or beyond the capacity kept.
std::int64_t Server::ProbeSendTime(std::size_t n) const {
  if (n == 0 || n > m_probeTimes.size() || n > ProbesSent()) return 0;
  return m_probeTimes[n - 1].load(std::memory_order_relaxed);
}

// Poll is used just for waiting; its results are not looked at, since Serve tries every socket and
// none of them blocks. The time limit is checked once a round, so the end may come up to a poll
// timeout late.
void Server::Run() {
  while (!m_stop) {
    const std::int64_t nowMs = SteadyNs() / 1'000'000;
    if (m_deadlineMs != 0 && nowMs >= m_deadlineMs) break;
    std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_gatewayListener, POLLIN, 0}, {m_feedListener, POLLIN, 0}};
    bool streaming = false;
    {
      // Held only while the list is built, so that the getters are not kept waiting while poll
      // sleeps.
      std::lock_guard hold(m_lock);
      for (const auto& gateway : m_gateways) fds.push_back({gateway->fd, POLLIN, 0});
      for (const auto& feed : m_feeds) {
        // POLLOUT is asked for just when bytes are waiting. An idle socket is nearly always
        // writable, and poll would return at once.
        const bool pending = feed->sent < feed->session->Output().size();
        fds.push_back({feed->fd, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0});
        streaming = streaming || !feed->session->Quotes().empty();
      }
    }
    // A live stream needs a fine clock; otherwise wake for the minute.
    const int timeout = streaming && !m_paused ? (m_options.fullSpeed ? 0 : 1) : 50;
    ::poll(fds.data(), fds.size(), timeout);
    char drain[64];
    // Empties the pipe, because a byte left behind would wake every later poll. Several wake-ups
    // merge into one round.
    while (::read(m_wake[0], drain, sizeof drain) > 0) {
    }
    std::lock_guard hold(m_lock);
    Serve(SteadyNs() / 1'000'000);
  }
  // Clearing the lists closes the connections. m_running turns false last, so whoever sees it
  // finds the sockets closed.
  std::lock_guard hold(m_lock);
  m_gateways.clear();
  m_feeds.clear();
  CloseFd(m_gatewayListener);
  CloseFd(m_feedListener);
  m_running = false;
}

// One round, in an order that matters: commands come first so that a fault already applies to
// connections accepted now, and sending comes last so that everything produced in the round goes
// out in it.
void Server::Serve(std::int64_t nowMs) {
  ApplyCommands();
  AcceptAll();
  ServeGateways();
  const std::int32_t minute = ServerMinute();
  // Time only moves forward; a wall clock set back leaves the market where it is until it catches
  // up.
  if (minute > m_market->Time()) {
    m_market->SetTime(minute);
    for (const auto& feed : m_feeds) feed->session->OnMinute(minute);
  }
  ServeFeeds();
  Stream(nowMs);
  for (const auto& feed : m_feeds) {
    if (!Flush(*feed)) feed->dead = true;
    // A closing session is kept until its last bytes are out, so the terminal still gets the final
    // text.
    if (feed->session->Closing() && feed->sent >= feed->session->Output().size()) feed->dead = true;
  }
  std::erase_if(m_feeds, [](const auto& feed) { return feed->dead; });
}

std::int32_t Server::ServerMinute() const {
  const std::int64_t seconds =
      std::chrono::duration_cast<std::chrono::seconds>(platform::Now().time_since_epoch()).count() + m_clockOffset;
  return static_cast<std::int32_t>(seconds - seconds % 60);
}

// The command has already been checked. What is neither a trade nor a clock step is a retick.
void Server::ApplyMarketCommand(Fault fault, const MarketCommand& command) {
  if (fault == Fault::kTrade) {
    for (const Update& update : m_market->Trade(command.quote, command.price, command.volume, command.side))
      Broadcast(update);
    return;
  }
  if (fault == Fault::kClock) {
    // Steps add up over the run. The market time is moved here as well, so the check in Serve
    // finds nothing newer unless another minute has begun. The sessions are told even when the
    // step stays within the minute.
    m_clockOffset += command.seconds;
    m_market->SetTime(std::max(m_market->Time(), ServerMinute()));
    for (const auto& feed : m_feeds) feed->session->OnMinute(m_market->Time());
    return;
  }
  m_market->Retick(command.quote, command.count);
  for (const auto& feed : m_feeds) feed->session->OnRetick(command.quote);
}

void Server::AcceptAll() {
  while (true) {
    const int fd = ::accept4(m_gatewayListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    auto gateway = std::make_unique<Gateway>();
    gateway->fd = fd;
    // With early-close the object is not kept, and its destructor closes the connection at once.
    if (!m_earlyClose) m_gateways.push_back(std::move(gateway));
  }
  while (true) {
    const int fd = ::accept4(m_feedListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) break;
    // Small frames leave at once instead of waiting to be joined with later ones.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto feed = std::make_unique<Feed>();
    feed->fd = fd;
    // The sessions share one market, but each gets its own seed. The two calls below pass on
    // faults set before this terminal connected.
    feed->session = std::make_unique<Session>(*m_market, m_options.session, m_nextSeed++, m_counters, m_options.log);
    feed->session->SetSilent(m_silence);
    feed->session->SetLoginReply(m_loginReply);
    m_feeds.push_back(std::move(feed));
  }
}

// Each connection gets one answer and is then closed. Input is gathered over rounds until 22 bytes
// are there; under silence the connection stays open without an answer.
void Server::ServeGateways() {
  for (auto& gateway : m_gateways) {
    std::uint8_t buffer[64];
    const ssize_t got = ::recv(gateway->fd, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
      CloseFd(gateway->fd);
      continue;
    }
    if (got > 0) gateway->input.insert(gateway->input.end(), buffer, buffer + got);
    if (gateway->input.size() < kGatewayRequest || m_silence) continue;
    const std::uint8_t* request = gateway->input.data();
    if (std::memcmp(request, "VQM1", 4) != 0 || request[4] != 16 || request[5] != 0) {
      if (m_options.log) m_options.log("gateway: not a request");
      CloseFd(gateway->fd);
      continue;
    }
    std::uint8_t reply[kGatewayReply] = {'V', 'Q', 'M', '2', 20, 0};
    std::memcpy(reply + 6, request + 6, 16);
    // Swaps 'X' for 'Y', so that the id differs from the one sent even when it began with 'X'.
    if (m_wrongId) reply[6] = reply[6] == 'X' ? 'Y' : 'X';
    const std::uint32_t address = m_addressZero ? 0 : m_feedAddress;
    std::memcpy(reply + 22, &address, 4);  // network order: first octet first
    ::send(gateway->fd, reply, sizeof reply, MSG_NOSIGNAL);
    ++m_counters.gatewayAnswers;
    if (m_options.log) m_options.log("gateway: answered " + std::string(request + 6, request + 22));
    CloseFd(gateway->fd);
  }
  std::erase_if(m_gateways, [](const auto& gateway) { return gateway->fd < 0; });
}

// Reads each feed until its socket is empty and hands the bytes to its session. Under early-close
// a feed is dropped at its first bytes, not on connecting.
void Server::ServeFeeds() {
  for (auto& feed : m_feeds) {
    std::uint8_t buffer[16384];
    while (!feed->dead) {
      const ssize_t got = ::recv(feed->fd, buffer, sizeof buffer, 0);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // 0 means that the terminal closed the connection; other errors are treated the same way.
      if (got <= 0) {
        feed->dead = true;
        break;
      }
      if (m_earlyClose) {
        feed->dead = true;
        break;
      }
      feed->session->OnBytes(std::span(buffer, static_cast<std::size_t>(got)));
      if (feed->session->TakeNewLogin()) {
        // The same user logged in elsewhere loses the older session.
        for (auto& other : m_feeds) {
          // Checked right after the bytes that brought the login, and the new session itself is
          // left out.
          if (other != feed && other->session->LoggedIn() && other->session->UserId() == feed->session->UserId()) {
            other->session->SendText("HP6");
          }
        }
      }
    }
  }
}

// The market moves once and every session gets the same update, so terminals do not drift apart.
void Server::Broadcast(const Update& update) {
  for (auto& feed : m_feeds) feed->session->OnUpdate(update);
}

// Moves the market as far as the elapsed time calls for, using just the quotes that logged-in
// sessions watch. A quote watched by several sessions counts once, so it does not move faster.
void Server::Stream(std::int64_t nowMs) {
  const std::int64_t elapsed = nowMs - m_lastStreamMs;
  m_lastStreamMs = nowMs;
  std::vector<std::size_t> quotes;
  for (const auto& feed : m_feeds) {
    if (!feed->session->LoggedIn()) continue;
    quotes.insert(quotes.end(), feed->session->Quotes().begin(), feed->session->Quotes().end());
    const std::vector<std::size_t> pageQuotes = feed->session->PageQuotes();
    quotes.insert(quotes.end(), pageQuotes.begin(), pageQuotes.end());
  }
  std::sort(quotes.begin(), quotes.end());
  quotes.erase(std::unique(quotes.begin(), quotes.end()), quotes.end());
  if (quotes.empty() || m_paused) {
    // Dropping what was due, with m_lastStreamMs already moved on, keeps a pause from ending in a
    // burst.
    m_due = 0;
    return;
  }
  std::size_t steps = 0;
  if (m_options.fullSpeed) {
    std::size_t backlog = 0;
    // The slowest terminal decides: at full speed, no step is taken until its backlog is under the
    // limit.
    for (const auto& feed : m_feeds) backlog = std::max(backlog, feed->session->Output().size() - feed->sent);
    steps = backlog < kBacklogLimit ? 2048 : 0;
  } else {
    const double rate = m_options.framesPerSecond > 0 ? m_options.framesPerSecond
                                                      : m_options.updatesPerQuote * static_cast<double>(quotes.size());
    // The fraction is carried over. At 6 a second and rounds of 100 ms, the first leaves 0.6 and
    // no step; the second reaches 1.2, takes one step and keeps 0.2.
    m_due += rate * static_cast<double>(elapsed) / 1000.0;
    steps = static_cast<std::size_t>(m_due);
    m_due -= static_cast<double>(steps);
    // Cut after the subtraction, so steps beyond the cap are dropped and not made up later.
    steps = std::min(steps, kMaxStepsPerRound);
  }
  // m_nextQuote continues from round to round; starting at 0 each time would move just the first
  // quotes when a round has few steps.
  for (std::size_t i = 0; i < steps; ++i) {
    // By turns, so that every subscribed quote moves as often.
    const std::size_t quote = quotes[m_nextQuote++ % quotes.size()];
    if (m_options.probe) {
      Broadcast(m_market->ProbeTrade(quote));
      const std::size_t n = m_probesSent.load(std::memory_order_relaxed);
      // Once the array is full, probes still go out, but they are neither timed nor counted.
      if (n < m_probeTimes.size()) {
        m_probeTimes[n].store(SteadyNs(), std::memory_order_relaxed);
        // Released after the time is stored, so a reader that acquires this count also sees the
        // time.
        m_probesSent.store(n + 1, std::memory_order_release);
      }
      // Out at once, so that the time kept is the time it left.
      if (!m_options.fullSpeed) {
        // A failure is not lost here: the unsent bytes stay, and the Flush at the end of the round
        // meets it again.
        for (auto& feed : m_feeds) Flush(*feed);
      }
    } else {
      for (const Update& update : m_market->Step(quote)) Broadcast(update);
    }
  }
}

// Sends as much as the socket takes. False means a broken connection; a full socket is no failure,
// and the rest waits for a later round.
bool Server::Flush(Feed& feed) {
  std::vector<std::uint8_t>& output = feed.session->Output();
  while (feed.sent < output.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the terminal has closed would end the process
    // with SIGPIPE.
    const ssize_t sent = ::send(feed.fd, output.data() + feed.sent, output.size() - feed.sent, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return false;
    }
    feed.sent += static_cast<std::size_t>(sent);
  }
  if (feed.sent == output.size()) {
    output.clear();
    feed.sent = 0;
  } else if (feed.sent > (1u << 20)) {
    // Erasing at the front shifts all remaining bytes, so it is put off until more than 1 MiB has
    // been sent.
    output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(feed.sent));
    feed.sent = 0;
  }
  return true;
}

// Swaps the queue out under its lock and works on the copy, so Inject is held up for a moment
// only. Commands run in the order they were given.
void Server::ApplyCommands() {
  std::vector<std::pair<Fault, std::string>> commands;
  {
    std::lock_guard hold(m_commandLock);
    commands.swap(m_commands);
  }
  for (const auto& [fault, argument] : commands) {
    if (m_options.log) {
      // Texts go out in Big5; the log tells their length only.
      std::string line = std::string("command ") + FaultName(fault);
      if ((fault == Fault::kTextC || fault == Fault::kText || fault == Fault::kLoginReply) && !argument.empty())
        line += " (" + std::to_string(argument.size()) + " bytes of text)";
      else if (!argument.empty())
        line += " " + argument;
      m_options.log(line);
    }
    switch (fault) {
      case Fault::kSilence:
        // Kept in a member as well, so that AcceptAll can give it to sessions that connect later.
        m_silence = true;
        for (auto& feed : m_feeds) feed->session->SetSilent(true);
        break;
      case Fault::kWrongId:
        m_wrongId = true;
        break;
      case Fault::kAddressZero:
        m_addressZero = true;
        break;
      case Fault::kEarlyClose:
        m_earlyClose = true;
        break;
      case Fault::kClear:
        // Ends the lasting faults; a pause is not among them and needs "resume".
        m_silence = m_wrongId = m_addressZero = m_earlyClose = false;
        m_loginReply.clear();
        for (auto& feed : m_feeds) {
          feed->session->SetSilent(false);
          feed->session->SetLoginReply({});
        }
        break;
      case Fault::kLoginReply:
        m_loginReply = argument;
        for (auto& feed : m_feeds) feed->session->SetLoginReply(argument);
        break;
      case Fault::kPause:
        m_paused = true;
        break;
      case Fault::kResume:
        m_paused = false;
        break;
      case Fault::kClose:
        // The feeds go at the end of this round. One accepted later in the same round is not
        // affected.
        for (auto& feed : m_feeds) feed->dead = true;
        break;
      case Fault::kBurst: {
        // The number counts market steps, and one step may send several updates. A word that is no
        // number reads as 0 and does nothing. The burst also runs while the stream is paused, and
        // a quote watched by two sessions gets two turns.
        std::size_t count = 1000;
        if (!argument.empty()) count = std::min<std::size_t>(std::strtoul(argument.c_str(), nullptr, 10), 1'000'000);
        std::vector<std::size_t> quotes;
        for (const auto& feed : m_feeds) {
          if (feed->session->LoggedIn()) quotes.insert(quotes.end(), feed->session->Quotes().begin(), feed->session->Quotes().end());
        }
        for (std::size_t i = 0; i < count && !quotes.empty(); ++i) {
          for (const Update& update : m_market->Step(quotes[i % quotes.size()])) Broadcast(update);
        }
        break;
      }
      case Fault::kTrade:
      case Fault::kClock:
      case Fault::kRetick: {
        // Checked on this thread and not when typed, because the codes must be looked up in the
        // scenario.
        const std::optional<MarketCommand> command = ParseMarketCommand(fault, argument, m_scenario);
        if (command)
          ApplyMarketCommand(fault, *command);
        else if (m_options.log)
          m_options.log("command refused: " + std::string(FaultName(fault)) + " " + argument);
        break;
      }
      case Fault::kPageRow:
      case Fault::kPageClear: {
        std::optional<PageWrite> write = ParsePageCommand(fault, argument);
        if (!write) {
          if (m_options.log) m_options.log("command refused: " + std::string(FaultName(fault)) + " " + argument);
          break;
        }
        for (auto& feed : m_feeds) {
          if (!feed->session->LoggedIn()) continue;
          if (fault == Fault::kPageClear)
            feed->session->SendBlankPage(write->id);
          else
            feed->session->SendPageText(write->id, write->row, write->column, write->text);
        }
        break;
      }
      default:
        // The remaining faults act once, on the sessions logged in now. "text" without an argument
        // sends nothing, while "hpc" then sends a standard greeting.
        for (auto& feed : m_feeds) {
          Session& session = *feed->session;
          if (!session.LoggedIn()) continue;
          if (fault == Fault::kGarbage) session.SendGarbage();
          if (fault == Fault::kCutFrame) session.CutNextFrame();
          if (fault == Fault::kChecksum) session.CorruptNextFrame();
          if (fault == Fault::kTextC) session.SendText("HPc" + (argument.empty() ? std::string("Hello from the feed") : argument));
          if (fault == Fault::kText && !argument.empty()) session.SendText(argument);
          if (fault == Fault::kText6) session.SendText("HP6");
          if (fault == Fault::kText8) session.SendText("HP8");
        }
        break;
    }
  }
}

}  // namespace feedsim
