#pragma once

// One terminal's feed connection, without the socket: request bytes in,
// wire bytes out. The server moves the bytes and the clock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "corlettewriter/frame_writer.h"
#include "feedsim/market.h"
#include "feedsim/random.h"
#include "feedsim/requests.h"
#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

// How page rows travel.
enum class PageFrames {
  kPacked,  // scrambled "h" frames, run-length packed
  kPlain,   // plain "4" frames
  kMixed,   // the two by turns
};

struct SessionOptions {
  bool substitution = false;  // "D" frames after the "1" frame
  int substitutionArea = 7;   // 7 matches every terminal
  PageFrames pageFrames = PageFrames::kMixed;
  int ticksPerBlock = 40;
  std::string historyPath;  // "HP7" text after the kind
  std::string symbolHost;   // "HP5": host, then ",", then the date
  std::string symbolDate;
};

// What every session adds to; read from any thread.
struct Counters {
  std::atomic<std::uint64_t> framesSent{0};  // whole frames, a corrupted one included
  std::atomic<std::uint64_t> bytesSent{0};
  std::atomic<std::uint64_t> requests{0};
  std::atomic<std::uint64_t> badRequests{0};  // frames or texts that were not requests
  std::atomic<std::uint64_t> logins{0};
  std::atomic<std::uint64_t> refusals{0};
  std::atomic<std::uint64_t> garbageRuns{0};     // each ends in one short frame the terminal counts
  std::atomic<std::uint64_t> cutFrames{0};       // sent without their end, never taken
  std::atomic<std::uint64_t> checksumFaults{0};  // sent with a wrong check byte
  std::atomic<std::uint64_t> gatewayAnswers{0};
};

class QZ_EXPORT Session {
 public:
  using Log = std::function<void(const std::string&)>;

  Session(Market& market, const SessionOptions& options, std::uint32_t seed, Counters& counters, Log log = {});

  // Request bytes from the terminal; answers go to the output.
  void OnBytes(std::span<const std::uint8_t> bytes);
  // A new minute of the server clock: a "b" frame once logged in.
  void OnMinute(std::int32_t time);
  // A live update of a quote, sent when the session subscribed it.
  void OnUpdate(const Update& update);
  // The quote's day began again: its snapshot and its ticks from index 0,
  // when the session subscribed the quote or asked for its ticks.
  void OnRetick(std::size_t quote);

  bool LoggedIn() const { return m_state == State::kLoggedIn; }
  const std::string& UserId() const { return m_userId; }
  // True once after a login was accepted.
  bool TakeNewLogin() { return std::exchange(m_newLogin, false); }
  bool Subscribed(std::size_t quote) const { return m_quotes.count(quote) != 0; }
  const std::set<std::size_t>& Quotes() const { return m_quotes; }
  // Quotes whose ticks were asked for ("HPT" "+") and not given up ("-").
  bool TicksAsked(std::size_t quote) const { return m_tickQuotes.count(quote) != 0; }
  // Pages by id and segment ("HP4").
  bool PageSubscribed(const std::string& id, int segment) const { return m_pages.count({id, segment}) != 0; }
  // The quotes whose stock page is subscribed: their trades move the page.
  std::vector<std::size_t> PageQuotes() const;
  // Text written into a page at a frame row and column (it may run on over
  // the next rows), and a page blanked.
  void SendPageText(const std::string& id, int row, int column, std::string_view text);
  void SendBlankPage(const std::string& id);
  // Close once the output is out: after a logout, a refusal, "HP6" or "HP8".
  bool Closing() const { return m_closing; }

  std::vector<std::uint8_t>& Output() { return m_output; }

  // Faults. Garbage goes out at once: bytes without frame marks, then a frame
  // too short to check. The next frame goes out cut (no end) or with a wrong
  // check byte.
  void SendGarbage();
  void CutNextFrame() { ++m_cutPending; }
  void CorruptNextFrame() { ++m_corruptPending; }
  // A server text in a plain "B" frame; "HP6" and "HP8" also close.
  void SendText(const std::string& text);
  // Nothing goes out while silent: no answer, no stream.
  void SetSilent(bool silent) { m_silent = silent; }
  // The text that answers logins in place of the usual "HPb"; empty: the
  // usual one. The credentials still decide whether the session logs in.
  void SetLoginReply(std::string text) { m_loginReply = std::move(text); }

 private:
  enum class State { kConnected, kLoggedIn };

  void Handle(const Request& request);
  void Login(const Request& request);
  void SendPage(const PageDef& page, int segment);
  void SendSnapshot(std::size_t quote);
  void SendTicks(std::size_t quote);
  void SendTime();
  void SendQuoteMessage(char letter, std::size_t quote, std::string_view between, const std::string& text);
  void Send(corlette::Frame frame);
  int NextH() { return 1 + static_cast<int>(m_random.Below(14)); }

  Market& m_market;
  SessionOptions m_options;
  Counters& m_counters;
  Log m_log;
  corlette::FrameWriter m_writer;
  Random m_random;
  RequestReader m_reader;
  State m_state = State::kConnected;
  std::string m_userId;
  std::set<std::size_t> m_quotes;
  std::set<std::size_t> m_tickQuotes;
  std::set<std::pair<std::string, int>> m_pages;
  std::vector<std::uint8_t> m_output;
  bool m_closing = false;
  bool m_newLogin = false;
  bool m_silent = false;
  std::string m_loginReply;
  int m_cutPending = 0;
  int m_corruptPending = 0;
  int m_pageFrameCount = 0;
};

}  // namespace feedsim
