/*
 * Keeps the simulated state of every quote in a scenario and moves it with one seeded random
 * generator. The constructor gives each quote a past; after that Step, Trade and ProbeTrade change
 * one quote and return the updates in the order they must be sent. Trades and quoted prices alike
 * pass through ApplyTrade, which keeps last, high, low, volumes and ticks in step. m_states runs
 * parallel to the scenario's quotes, so one index serves both. Nothing here locks; the server
 * calls it under its own lock once its thread runs.
 */
#include "feedsim/market.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "feedsim/prices.h"

namespace feedsim {

namespace {

// Step draws its index with a literal 3, so a change in the number of names must change that draw
// too.
constexpr std::array<const char*, 3> kContributors = {"BKCH", "DBSS", "SCBK"};

// How far one move may go, in grid steps.
int MaxSteps(const QuoteDef& quote) {
  switch (quote.kind) {
    case 2:
      return 400;  // an index moves by up to 4.00 points
    case 3:
      return 1;
    default:
      return 3;
  }
}

}  // namespace

// Time is held in whole minutes. Quotes are filled in index order from one generator, so the same
// seed and scenario give the same prices, and a different tick count for one quote shifts the
// draws of those after it.
Market::Market(const Scenario& scenario, std::uint32_t seed, std::int32_t now)
    : m_scenario(scenario), m_random(seed), m_states(scenario.quotes.size()), m_time(now - now % 60) {
  for (std::size_t i = 0; i < m_states.size(); ++i) MakeHistory(i, m_time, scenario.quotes[i].tickCount);
}

// Moves a price by a random number of ticks, puts it back on the grid and clamps it to the day's
// range. The step is that of the old price; the grid is that of the new one.
std::int32_t Market::Walk(std::size_t quote, std::int32_t price, int maxSteps) {
  const QuoteDef& def = m_scenario.quotes[quote];
  const auto steps = static_cast<std::int32_t>(m_random.Between(-maxSteps, maxSteps));
  const std::int32_t moved = OnGrid(def, price + steps * TickSize(def, price));
  // Limits given by the scenario win and are used as they stand. A pair with upper below lower is
  // passed over, because std::clamp requires its bounds in order.
  if (def.lowerLimit > 0 && def.upperLimit >= def.lowerLimit) return std::clamp(moved, def.lowerLimit, def.upperLimit);
  const auto limit = static_cast<std::int32_t>(std::lround(def.previousClose * kPriceLimit));
  const std::int32_t lo = OnGrid(def, std::max(1, def.previousClose - limit));
  const std::int32_t hi = OnGrid(def, def.previousClose + limit);
  return std::clamp(moved, lo, hi);
}

// Kind 3 trades whole lots: usually 1 to 8, and one time in ten up to 50. The other kinds ignore
// the lot size.
std::int32_t Market::TradeVolume(std::size_t quote) {
  const QuoteDef& def = m_scenario.quotes[quote];
  if (def.kind == 2) return static_cast<std::int32_t>(m_random.Between(5, 400));  // millions of turnover
  if (def.kind == 3) return def.lot * static_cast<std::int32_t>(1 + m_random.Below(m_random.Chance(0.1) ? 50 : 8));
  return static_cast<std::int32_t>(1 + m_random.Below(30));
}

// Bid and ask must already be those the trade is judged against, since the flag is taken from
// them: 1 counts as volume at the bid, 2 at the ask. With `judged` false the flag is 0 and neither
// side grows.
void Market::ApplyTrade(std::size_t quote, std::int32_t price, std::int32_t volume, bool judged) {
  QuoteState& s = m_states[quote];
  const bool pair = IsQuotedPair(m_scenario.quotes[quote].kind);
  const std::uint8_t flag = pair || !judged ? 0 : TradeFlag(price, s.bid, s.ask);
  s.last = price;
  // Zero means "no trade yet" for open and low. Without the test, the minimum for low would stay
  // at 0 for good.
  if (s.open == 0) s.open = price;
  s.high = std::max(s.high, price);
  s.low = s.low == 0 ? price : std::min(s.low, price);
  if (pair) {
    // A quoted price trades nothing; its tick counts one.
    s.ticks.push_back({m_time, price, 1, 0});
    return;
  }
  s.tradeVolume = volume;
  s.totalVolume += volume;
  if (flag == 1) s.volumeAtBid += volume;
  if (flag == 2) s.volumeAtAsk += volume;
  // Multiplied as double, because volume times price can exceed 32 bits: 50000 at 100000 is
  // already 5,000,000,000.
  s.turnover += static_cast<double>(volume) * price;
  s.ticks.push_back({m_time, price, volume, flag});
}

// Replaces the quote's whole state with an invented past. A negative `wanted` draws a random
// number of ticks, 0 leaves the quote untraded, and more than kMaxHistoryTicks is cut to that.
// m_time is moved along during the loop because ApplyTrade stamps its ticks with it, and is put
// back at the end.
void Market::MakeHistory(std::size_t quote, std::int32_t now, int wanted) {
  const QuoteDef& def = m_scenario.quotes[quote];
  QuoteState& s = m_states[quote];
  s = QuoteState{};
  s.previousClose = def.previousClose;
  s.upperLimit = def.upperLimit;
  s.lowerLimit = def.lowerLimit;
  s.previousTotalVolume = static_cast<std::int32_t>(m_random.Between(10, 2000)) * def.lot;
  if (def.kind == 4) s.openInterest = static_cast<std::int32_t>(m_random.Between(20000, 120000));
  const bool pair = IsQuotedPair(def.kind);
  const int count = wanted >= 0 ? std::min(wanted, kMaxHistoryTicks)
                                : static_cast<int>(pair ? m_random.Between(30, 80) : m_random.Between(60, 160));
  if (count == 0 && def.kind != 2) {
    // Not traded yet: a book around the previous close, so that the live
    // stream has prices to trade at.
    s.bid = OnGrid(def, def.previousClose);
    s.ask = s.bid + (pair ? 10 : TickSize(def, s.bid));
  }
  // The offsets below stay under 170 minutes, so the last tick lies at least 11 minutes before
  // `now`. With 100 ticks, tick 50 falls at 50 * 170 / 100 = 85 minutes.
  const std::int32_t first = now - 180 * 60;
  std::int32_t price = def.previousClose;
  for (int i = 0; i < count; ++i) {
    // Spread over 170 minutes, several in a minute at times.
    const std::int32_t time = first + (i * 170 / count) * 60;
    price = Walk(quote, price, MaxSteps(def));
    m_time = time;
    if (pair) {
      s.bid = price;
      s.ask = price + 10;
      ApplyTrade(quote, price, 1);
    } else {
      const std::int32_t tick = TickSize(def, price);
      const bool atAsk = def.kind != 2 && m_random.Chance(0.5);
      // The book is laid around the price so that the trade sits exactly on one side. At 10000
      // with a tick of 20, a trade at the ask gets 9980/10000 and one at the bid 10000/10020. An
      // index has no book.
      s.bid = def.kind == 2 ? 0 : (atAsk ? price - tick : price);
      s.ask = def.kind == 2 ? 0 : s.bid + tick;
      ApplyTrade(quote, price, TradeVolume(quote));
    }
  }
  if (!pair && def.kind != 2) {
    s.bidQuantity = def.lot * static_cast<std::int32_t>(m_random.Between(1, 200));
    s.askQuantity = def.lot * static_cast<std::int32_t>(m_random.Between(1, 200));
  }
  m_time = now;
}

// Takes the book as it is now, so it must be called after the book moves and before the trade that
// follows.
Update Market::QuoteUpdate(std::size_t quote) {
  const QuoteState& s = m_states[quote];
  return {UpdateKind::kQuote, quote, {s.bid, s.ask, s.bidQuantity, s.askQuantity}, {}};
}

// Advances one quote by one random move. A quoted pair gives one update, an index a trade, and the
// rest a quote that may be followed by a trade; a high/low update follows a trade just when it set
// a new one.
std::vector<Update> Market::Step(std::size_t quote) {
  const QuoteDef& def = m_scenario.quotes[quote];
  QuoteState& s = m_states[quote];
  std::vector<Update> updates;
  if (IsQuotedPair(def.kind)) {
    const std::int32_t bid = Walk(quote, s.bid, MaxSteps(def));
    s.bid = bid;
    s.ask = bid + static_cast<std::int32_t>(m_random.Between(5, 15));
    ApplyTrade(quote, bid, 1);
    updates.push_back({UpdateKind::kPair, quote, {s.bid, s.ask, 0, 0}, kContributors[m_random.Below(3)]});
    return updates;
  }
  if (def.kind == 2) {
    // Kept from before the trade, because ApplyTrade overwrites both.
    const std::int32_t high = s.high, low = s.low;
    ApplyTrade(quote, Walk(quote, s.last, MaxSteps(def)), TradeVolume(quote));
    updates.push_back({UpdateKind::kTrade, quote, {s.last, s.tradeVolume, 0, 0}, {}});
    if (s.high != high || s.low != low) updates.push_back({UpdateKind::kHighLow, quote, {s.high, s.low, 0, 0}, {}});
    return updates;
  }
  // The book moves, then perhaps a trade on one side of it. The quote always
  // goes out right before the trade, so that a reader judges the trade's side
  // against the same bid and ask.
  if (m_random.Chance(0.5)) {
    // Half of the time only the quantities change. The ask is derived from the new bid, so the two
    // cannot cross.
    s.bid = Walk(quote, s.bid, MaxSteps(def));
    // On the grid also where the step widens above the bid.
    s.ask = OnGridUp(def, s.bid + TickSize(def, s.bid) * static_cast<std::int32_t>(m_random.Chance(0.8) ? 1 : 2));
  }
  // Never falls below one lot, so neither side of the book becomes empty.
  s.bidQuantity = std::max(def.lot, s.bidQuantity + def.lot * static_cast<std::int32_t>(m_random.Between(-20, 20)));
  s.askQuantity = std::max(def.lot, s.askQuantity + def.lot * static_cast<std::int32_t>(m_random.Between(-20, 20)));
  updates.push_back(QuoteUpdate(quote));
  if (m_random.Chance(0.6)) {
    const std::int32_t high = s.high, low = s.low;
    ApplyTrade(quote, m_random.Chance(0.5) ? s.bid : s.ask, TradeVolume(quote));
    updates.push_back({UpdateKind::kTrade, quote, {s.last, s.tradeVolume, 0, 0}, {}});
    if (s.high != high || s.low != low) updates.push_back({UpdateKind::kHighLow, quote, {s.high, s.low, 0, 0}, {}});
    if (def.kind == 4 && m_random.Chance(0.2)) {
      s.openInterest += static_cast<std::int32_t>(m_random.Between(-20, 40));
      updates.push_back({UpdateKind::kVolumes, quote, {s.totalVolume, s.openInterest, 0, 0}, {}});
    }
  }
  return updates;
}

// Plays a trade given by command. The price is taken as it is, without grid or limits. Side 1 puts
// the bid at the price and side 2 the ask; another side leaves the book alone.
std::vector<Update> Market::Trade(std::size_t quote, std::int32_t price, std::int32_t volume, std::uint8_t side) {
  const QuoteDef& def = m_scenario.quotes[quote];
  QuoteState& s = m_states[quote];
  std::vector<Update> updates;
  if (IsQuotedPair(def.kind)) {
    // A quoted pair trades nothing: the price is its new bid.
    s.bid = price;
    s.ask = std::max(s.ask, price + 1);
    ApplyTrade(quote, price, 1);
    updates.push_back({UpdateKind::kPair, quote, {s.bid, s.ask, 0, 0}, kContributors[0]});
    return updates;
  }
  if (def.kind != 2 && (side == 1 || side == 2)) {
    const std::int32_t tick = TickSize(def, price);
    s.bid = side == 1 ? price : std::max(0, price - tick);
    s.ask = side == 1 ? price + tick : price;
    if (s.bidQuantity == 0) s.bidQuantity = def.lot;
    if (s.askQuantity == 0) s.askQuantity = def.lot;
    updates.push_back(QuoteUpdate(quote));
  }
  const std::int32_t high = s.high, low = s.low;
  // A terminal judges a trade against the book sent since the trade before;
  // without a book update this one lies at neither side.
  ApplyTrade(quote, price, volume, !updates.empty() || def.kind == 2);
  updates.push_back({UpdateKind::kTrade, quote, {s.last, s.tradeVolume, 0, 0}, {}});
  if (s.high != high || s.low != low) updates.push_back({UpdateKind::kHighLow, quote, {s.high, s.low, 0, 0}, {}});
  return updates;
}

// A negative count becomes 0 here, since MakeHistory would take it as a wish for a random number.
void Market::Retick(std::size_t quote, int count) {
  const std::int32_t now = m_time;
  MakeHistory(quote, now, std::max(0, count));
}

// The volume numbers the probes from 1 to 1000 and then starts again, so a receiver can tell which
// one it got. Trading at the last price leaves high and low as they are, so one update is enough.
Update Market::ProbeTrade(std::size_t quote) {
  const auto volume = static_cast<std::int32_t>(m_probes++ % 1000 + 1);
  QuoteState& s = m_states[quote];
  ApplyTrade(quote, s.last, volume);
  return {UpdateKind::kTrade, quote, {s.last, volume, 0, 0}, {}};
}

}  // namespace feedsim
