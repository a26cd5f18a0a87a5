#pragma once

// The simulator: the gateway locator and the feed on one loopback address,
// served by one thread of its own, and the market they play.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "feedsim/market.h"
#include "feedsim/scenario.h"
#include "feedsim/session.h"
#include "platform/export.h"

namespace feedsim {

inline constexpr std::uint16_t kGatewayPort = 6801;
inline constexpr std::uint16_t kFeedPort = 6802;

struct ServerOptions {
  std::string address = "127.0.0.1";  // where both listen; loopback only
  std::string feedAddress;            // what the gateway announces; empty: `address`
  std::uint16_t gatewayPort = kGatewayPort;
  std::uint16_t feedPort = kFeedPort;
  std::uint32_t seed = 1;
  double runSeconds = 0;          // above 0: stop by itself after this long
  double updatesPerQuote = 2.0;   // live updates a second for each subscribed quote
  double framesPerSecond = 0;     // above 0: the live stream at this rate instead, over all subscribed quotes
  bool fullSpeed = false;         // the live stream as fast as the sockets take it
  bool probe = false;             // live stream of probe trades, their send times kept
  std::size_t probeCapacity = 0;  // probe send times kept at most
  SessionOptions session;
  Session::Log log;
};

// Faults and texts on command. Modes hold until cleared; the others act once
// on every logged-in session.
enum class Fault {
  kSilence,     // mode: the gateway does not answer, the feed sends nothing
  kWrongId,     // mode: the gateway answers with another id
  kAddressZero, // mode: the gateway answers with address 0
  kEarlyClose,  // mode: the gateway closes without an answer, the feed closes on a login
  kClear,       // every mode off
  kGarbage,
  kCutFrame,
  kChecksum,
  kBurst,       // argument: the number of updates, default 1000
  kTextC,       // argument: the message
  kText,        // argument: a whole server text ("HP" and its kind first)
  kLoginReply,  // mode, argument: the text that answers every login (empty: the usual "HPb")
  kText6,
  kText8,
  kClose,       // every session closed now
  kPause,       // the live stream stops
  kResume,
  kPageRow,     // argument: page, frame row, column and the text (UTF-8, or "hex:" and its bytes)
  kPageClear,   // argument: the page
  kTrade,       // argument: code, price, volume and perhaps "bid" or "ask"
  kClock,       // argument: seconds the server clock moves on; its time frame goes out
  kRetick,      // argument: code and a tick count: a fresh history from index 0
};

// A command word as the program takes it ("garbage", "hpc Hello", ...).
QZ_EXPORT bool ParseFault(const std::string& line, Fault* fault, std::string* argument);
// What "page-row" and "page-clear" write: the text in Big5 (or the bytes
// given in hex), at a frame row of the page. Nothing for a malformed line.
struct PageWrite {
  std::string id;
  int row = 0;
  int column = 0;
  std::string text;
};
QZ_EXPORT std::optional<PageWrite> ParsePageCommand(Fault fault, const std::string& argument);
// What "trade", "clock" and "retick" ask of the market. Nothing for a
// malformed line or an unknown code.
struct MarketCommand {
  std::size_t quote = 0;
  std::int32_t price = 0;
  std::int32_t volume = 0;
  std::uint8_t side = 0;  // 0 as the book stands, 1 bid, 2 ask
  std::int32_t seconds = 0;
  int count = 0;
};
QZ_EXPORT std::optional<MarketCommand> ParseMarketCommand(Fault fault, const std::string& argument,
                                                          const Scenario& scenario);
// The server clock moves on by at most this much at a time.
inline constexpr std::int32_t kMaxClockStep = 366 * 86400;
// The command word of a fault, as the log shows it.
QZ_EXPORT const char* FaultName(Fault fault);

class QZ_EXPORT Server {
 public:
  Server(Scenario scenario, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds both ports and starts the thread; false with a message when the
  // address is not a loopback address or a port is taken.
  bool Start(std::string* error);
  void Stop();
  // Until stopped, or the run time is over; false when `seconds` passed first.
  bool Wait(double seconds = -1);
  bool Running() const { return m_running; }

  void Inject(Fault fault, std::string argument = {});

  const Counters& GetCounters() const { return m_counters; }
  int SessionCount();
  int LoggedInCount();

  // A copy of the market as it stands, taken under the server's lock.
  std::vector<QuoteState> MarketCopy();
  const Scenario& GetScenario() const { return m_scenario; }

  // Steady-clock nanoseconds at which probe n (1, 2, ...) went out; 0 when
  // it has not.
  std::int64_t ProbeSendTime(std::size_t n) const;
  std::size_t ProbesSent() const { return m_probesSent.load(std::memory_order_acquire); }

 private:
  struct Peer;
  struct Gateway;
  struct Feed;

  void Run();
  void Serve(std::int64_t nowMs);
  void AcceptAll();
  void ServeGateways();
  void ServeFeeds();
  void Stream(std::int64_t nowMs);
  void Broadcast(const Update& update);
  void ApplyCommands();
  void ApplyMarketCommand(Fault fault, const MarketCommand& command);
  std::int32_t ServerMinute() const;
  bool Flush(Feed& feed);

  Scenario m_scenario;
  ServerOptions m_options;
  Counters m_counters;
  std::unique_ptr<Market> m_market;
  std::mutex m_lock;  // market and sessions
  std::vector<std::unique_ptr<Gateway>> m_gateways;
  std::vector<std::unique_ptr<Feed>> m_feeds;
  int m_gatewayListener = -1;
  int m_feedListener = -1;
  int m_wake[2] = {-1, -1};
  std::thread m_thread;
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_stop{false};
  std::mutex m_commandLock;
  std::vector<std::pair<Fault, std::string>> m_commands;
  bool m_silence = false;
  bool m_wrongId = false;
  bool m_addressZero = false;
  bool m_earlyClose = false;
  std::string m_loginReply;
  bool m_paused = false;
  std::uint32_t m_feedAddress = 0;  // network order
  std::uint32_t m_nextSeed;
  double m_due = 0;
  std::int64_t m_lastStreamMs = 0;
  std::int64_t m_deadlineMs = 0;
  std::vector<std::atomic<std::int64_t>> m_probeTimes;
  std::atomic<std::size_t> m_probesSent{0};
  std::size_t m_nextQuote = 0;
  std::int64_t m_clockOffset = 0;  // seconds "clock" moved the server time on
};

// Loopback only: 127.0.0.0/8.
QZ_EXPORT bool IsLoopbackAddress(const std::string& address);

}  // namespace feedsim
