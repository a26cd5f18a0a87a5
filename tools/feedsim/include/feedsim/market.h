#pragma once

// The market as it moves: one state per quote, moved by a random walk on
// the price grid within the limits, with the day's ticks so far. Every
// change comes out as an Update, which is what a subscriber is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "feedsim/random.h"
#include "feedsim/scenario.h"
#include "platform/export.h"

namespace feedsim {

struct Tick {
  std::int32_t time;  // seconds since 1970, whole minutes
  std::int32_t price;
  std::int32_t volume;
  std::uint8_t flag;  // 0 none, 1 at the bid, 2 at the ask

  friend bool operator==(const Tick&, const Tick&) = default;
};

struct QuoteState {
  std::int32_t last = 0;
  std::int32_t bid = 0;
  std::int32_t ask = 0;
  std::int32_t open = 0;
  std::int32_t high = 0;
  std::int32_t low = 0;
  std::int32_t previousClose = 0;
  std::int32_t tradeVolume = 0;
  std::int32_t totalVolume = 0;
  std::int32_t bidQuantity = 0;
  std::int32_t askQuantity = 0;
  std::int32_t volumeAtBid = 0;
  std::int32_t volumeAtAsk = 0;
  std::int32_t openInterest = 0;
  std::int32_t previousTotalVolume = 0;
  std::int32_t upperLimit = 0;  // value 34
  std::int32_t lowerLimit = 0;  // value 35
  double turnover = 0;
  std::vector<Tick> ticks;
};

enum class UpdateKind {
  kQuote,     // bid, ask and their quantities
  kTrade,     // price and volume
  kPair,      // a quoted pair (rates): bid and ask as a range, with its contributor
  kHighLow,   // day high and low
  kVolumes,   // total volume and open interest
};

struct Update {
  UpdateKind kind;
  std::size_t quote;  // index into the scenario's quotes
  std::int32_t values[4];
  std::string contributor;  // kPair only, 4 characters
};

class QZ_EXPORT Market {
 public:
  // History from about three hours before `now` up to the minute before it.
  Market(const Scenario& scenario, std::uint32_t seed, std::int32_t now);

  const Scenario& GetScenario() const { return m_scenario; }
  std::size_t Count() const { return m_states.size(); }
  const QuoteState& State(std::size_t quote) const { return m_states[quote]; }
  const std::vector<QuoteState>& States() const { return m_states; }

  // The clock trades are stamped with: the last whole minute sent as the
  // server time.
  void SetTime(std::int32_t minute) { m_time = minute; }
  std::int32_t Time() const { return m_time; }

  // One move of a quote: one to three updates, already applied.
  std::vector<Update> Step(std::size_t quote);
  // A trade at the last price whose volume counts the probes: 1 to 1000,
  // then 1 again. For delay measurements, where each must be recognised.
  Update ProbeTrade(std::size_t quote);
  // A trade as typed: with a side (1 bid, 2 ask) the book moves first so that
  // the trade lies on it, and that quote update comes first; without one the
  // trade is judged against the book as it stands.
  std::vector<Update> Trade(std::size_t quote, std::int32_t price, std::int32_t volume, std::uint8_t side);
  // A fresh day of `count` ticks up to the minute before the clock, in
  // place of the ticks so far.
  void Retick(std::size_t quote, int count);

 private:
  void MakeHistory(std::size_t quote, std::int32_t now, int count);
  std::int32_t Walk(std::size_t quote, std::int32_t price, int maxSteps);
  // `judged`: the trade's side from the book; otherwise at neither side.
  void ApplyTrade(std::size_t quote, std::int32_t price, std::int32_t volume, bool judged = true);
  std::int32_t TradeVolume(std::size_t quote);
  Update QuoteUpdate(std::size_t quote);

  const Scenario& m_scenario;
  Random m_random;
  std::vector<QuoteState> m_states;
  std::int32_t m_time;
  std::int64_t m_probes = 0;
};

// 0 none, 1 at or below the bid, 2 at or above the ask.
constexpr std::uint8_t TradeFlag(std::int32_t price, std::int32_t bid, std::int32_t ask) {
  if (bid > 0 && price <= bid) return 1;
  if (ask > 0 && price >= ask) return 2;
  return 0;
}

inline bool IsQuotedPair(int kind) { return kind == 0 || kind == 1 || kind == 9; }

}  // namespace feedsim
