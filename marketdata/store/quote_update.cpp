/*
 * Applies feed updates and snapshots to a symbol's live record. An update is a row of id and value
 * pairs: each pair changes the record in turn and adds to a mask of what readers must refresh, and
 * a closing step books the trade, because its price, volume, bid and ask may come in any order.
 * Many pairs first roll the record over to a new day when it has gone long enough without an
 * update. Ticks are added on the way, and the symbol's tick state carries a volume still waiting
 * for its trade from one update to the next.
 */
#include "quote_update.h"

#include <algorithm>
#include <cstring>

#include "corlette/field_ids.h"
#include "tick_file.h"

namespace tessary {
namespace {

// A new day is told by a gap of eight hours between times, not by the date.
constexpr std::int64_t kRolloverSeconds = 8 * 3600;
constexpr char kRotatedTexts[4][kSymbolCodeLength] = {{'C', 'I', 'G', 'H'}, {'E', 'L', 'F', 'T'},
                                                      {'N', 'E', 'F', 'B'}, {'C', 'F', 'B', 'R'}};

// Volumes wrap at 32 bits as they always have; the sum is taken unsigned so
// that the wrap is defined.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// For quoted-pair kinds the exchange field holds the status text, so this clears the status.
void BlankStatus(CQuoteSymbol& symbol) { std::memset(symbol.Rec().exchange, ' ', kSymbolCodeLength); }

// The ids that only store their value and mark it; some first roll the day over.
struct PlainField {
  FieldUpdateId id;
  // A pointer to the member lets one loop in Pair store every field of the table.
  std::int32_t tagQZIQuoteRec::*field;
  QuoteChangeMask mask;
  bool checksRollover;
};

constexpr PlainField kPlainFields[] = {
    {FID_OPEN, &tagQZIQuoteRec::open, kQuoteMaskOpen, false},
    {FID_HIGH, &tagQZIQuoteRec::high, kQuoteMaskHigh, false},
    {FID_LOW, &tagQZIQuoteRec::low, kQuoteMaskLow, false},
    {FID_PREVCLOSE, &tagQZIQuoteRec::previousClose, kQuoteMaskPreviousClose, false},
    {FID_TOTALVOLUME, &tagQZIQuoteRec::totalVolume, kQuoteMaskTotalVolume, false},
    {FID_BIDQUANTITY, &tagQZIQuoteRec::bidQuantity, kQuoteMaskBidQuantity, false},
    {FID_ASKQUANTITY, &tagQZIQuoteRec::askQuantity, kQuoteMaskAskQuantity, false},
    {FID_OPENINTEREST, &tagQZIQuoteRec::openInterest, kQuoteMaskOpenInterest, false},
    {FID_VALUE34, &tagQZIQuoteRec::value34, kQuoteMaskValue34, true},
    {FID_VALUE35, &tagQZIQuoteRec::value35, kQuoteMaskValue35, true},
};

// One field update in progress.
class FieldUpdate {
 public:
  FieldUpdate(CQuoteSymbol& symbol, tagQZIQuoteRec& live, const tagQZIFieldUpdate& update, CTickFile& ticks)
      : m_symbol(symbol),
        m_live(live),
        m_ticks(ticks),
        m_time(update.time),
        m_kind(symbol.Rec().quoteKind),
        m_traded(m_kind == kQuoteKindIndex || m_kind == kQuoteKindStock),
        m_bid(live.bid),
        m_ask(live.ask) {}

  void Pair(std::int32_t id, std::int32_t v, std::int32_t w);
  void TradeStepIfTraded();
  QuoteChangeMask& Mask() { return m_mask; }

 private:
  void Check() {
    if (NeedsRollover(m_live, m_time)) NewDay();
  }
  void NewDay() {
    Rollover(m_symbol, m_live, m_time);
    // Rollover replaces the whole record, so every field is marked.
    m_mask |= kQuoteMaskAll;
  }
  // Runs from the oldest price to the newest, and before the new price is stored: last 50 over 49,
  // 48, 47, 46 leaves 50, 49, 48, 47.
  void Shift() {
    m_live.previous[3] = m_live.previous[2];
    m_live.previous[2] = m_live.previous[1];
    m_live.previous[1] = m_live.previous[0];
    m_live.previous[0] = m_live.last;
  }
  void PriceRules(std::int32_t v);
  void NewLast(std::int32_t v);
  void ClearBid() {
    m_live.bid = 0;
    m_live.bidQuantity = 0;
    m_mask |= kQuoteMaskBid | kQuoteMaskBidQuantity;
  }
  void ClearAsk() {
    m_live.ask = 0;
    m_live.askQuantity = 0;
    m_mask |= kQuoteMaskAsk | kQuoteMaskAskQuantity;
  }
  void TradeClearing();
  void QuotedPair(std::int32_t v, std::int32_t w);
  void PriceTick();
  void AddTick(std::int32_t volume, std::uint8_t direction);
  std::uint8_t Direction() const;

  CQuoteSymbol& m_symbol;
  tagQZIQuoteRec& m_live;
  CTickFile& m_ticks;
  const std::int32_t m_time;
  const std::uint16_t m_kind;
  const bool m_traded;  // kinds whose trades clear the quoted prices
  std::int32_t m_bid;   // as the update found them, or as its own bid and ask set them
  std::int32_t m_ask;
  bool m_isTrade = false;
  QuoteChangeMask m_mask = 0;
};

// A 0 in low or open means no price yet. After a rollover, a first price of 100 sets high, low and
// open to 100; 98 then moves only the low. The last test on the low keeps a price of 0 from
// marking a field that is already 0.
void FieldUpdate::PriceRules(std::int32_t v) {
  if (v > m_live.high) {
    m_live.high = v;
    m_mask |= kQuoteMaskHigh;
  }
  if ((m_live.low == 0 || v < m_live.low) && m_live.low != v) {
    m_live.low = v;
    m_mask |= kQuoteMaskLow;
  }
  if (m_live.open == 0 && v != 0) {
    m_live.open = v;
    m_mask |= kQuoteMaskOpen;
  }
}

// A trade or quoted pair: after a nominal price it always starts a new day.
void FieldUpdate::NewLast(std::int32_t v) {
  if (m_live.nominal == 1)
    NewDay();
  else
    Check();
  // Set only after the check above, which measures the gap from the record's old time.
  m_live.time = m_time;
  Shift();
  m_live.last = v;
  PriceRules(v);
}

// Clears only the sides that are not already 0, so an empty side is not marked. Direction still
// sees the old prices through m_bid and m_ask.
void FieldUpdate::TradeClearing() {
  if (!m_traded) return;
  if (m_live.bid != 0) ClearBid();
  if (m_live.ask != 0) ClearAsk();
}

void FieldUpdate::AddTick(std::int32_t volume, std::uint8_t direction) {
  Stru_TickRec tick{};
  tick.time = m_live.time;
  tick.price = m_live.last;
  tick.volume = volume;
  tick.direction = direction;
  m_ticks.AddTick(m_symbol, tick);
}

void FieldUpdate::PriceTick() {
  CTickFile::ResetStaleTicks(m_symbol, m_time);
  std::int32_t lastTick = m_symbol.Ticks().lastTickTime;
  // The record's time is not allowed to fall behind the last tick: with a last tick at 1000, an
  // update at 990 is stored and ticked as 1000.
  if (lastTick != 0 && lastTick > m_live.time) m_live.time = lastTick;
  AddTick(1, 0);
}

void FieldUpdate::QuotedPair(std::int32_t v, std::int32_t w) {
  NewLast(v);
  // The first value is both the last price and the bid. Bid and ask are stored after NewLast,
  // because a rollover in it would wipe them.
  m_live.bid = v;
  m_live.ask = w;
  m_mask |= kQuoteMaskLast | kQuoteMaskBid | kQuoteMaskAsk;
  PriceTick();
}

void FieldUpdate::Pair(std::int32_t id, std::int32_t v, std::int32_t w) {
  for (const PlainField& plain : kPlainFields) {
    if (plain.id != id) continue;
    // Comes before the store, since a rollover afterwards would clear the new value.
    if (plain.checksRollover) Check();
    m_live.*plain.field = v;
    m_mask |= plain.mask;
    return;
  }
  switch (id) {
    case FID_TRADE:
      NewLast(v);
      TradeClearing();
      m_isTrade = true;
      m_mask |= kQuoteMaskTime | kQuoteMaskLast | kQuoteMaskPrevious;
      break;
    case FID_PRICEPAIR:
      // This kind takes its prices only from the id below, which makes no trade.
      if (m_kind == kQuoteKindMetal) break;
      QuotedPair(v, w);
      m_isTrade = true;
      break;
    case FID_PRICEPAIR_NOTRADE:
      QuotedPair(v, w);
      break;
    case FID_NOMINAL:
      Check();
      m_live.time = m_time;
      // A nominal price that follows another only replaces the last price: no shift, no high or
      // low, no trade. The first one is handled like a trade.
      if (m_live.nominal == 1) {
        if (v != m_live.last) {
          m_live.last = v;
          m_mask |= kQuoteMaskLast;
        }
      } else {
        m_live.nominal = 1;
        // Compared before the last price is overwritten; an unchanged price is no trade.
        m_isTrade = v != m_live.last;
        Shift();
        m_live.last = v;
        m_mask |= kQuoteMaskLast | kQuoteMaskPrevious;
        PriceRules(v);
        TradeClearing();
      }
      m_mask |= kQuoteMaskTime;
      break;
    case FID_BID:
      Check();
      m_live.bid = v;
      // The trade step compares with the bid this update brought, even if a later pair clears the
      // live one.
      m_bid = v;
      // A bid that reaches the ask has used it up: bid 101 against ask 100 sets the ask and its
      // quantity to 0.
      if (m_traded && m_live.bid >= m_live.ask) ClearAsk();
      m_mask |= kQuoteMaskBid;
      break;
    case FID_ASK:
      Check();
      m_live.ask = v;
      m_ask = v;
      // An ask of 0 stands for no ask and leaves the bid alone.
      if (m_traded && m_live.ask != 0 && m_live.ask <= m_live.bid) ClearBid();
      m_mask |= kQuoteMaskAsk;
      break;
    case FID_TRADEVOLUME:
      Check();
      m_live.tradeVolume = v;
      m_live.totalVolume = WrapAdd(m_live.totalVolume, v);
      // Kept with the symbol, not the update, so the volume can wait for a trade price that comes
      // later.
      m_symbol.Ticks().pendingVolume = true;
      m_mask |= kQuoteMaskTradeVolume | kQuoteMaskTotalVolume;
      break;
    case FID_NEWDAY:
      NewDay();
      break;
    default:
      break;  // ids that no reader uses
  }
}

// Gives 1 for a trade at the bid, 2 at the ask and 0 for neither. With bid 100 and ask 102, a last
// price of 100 gives 1, 102 gives 2 and 101 gives 0. When one side is missing the other decides:
// 101 gives 1 with only an ask of 102, and 2 with only a bid of 100.
std::uint8_t FieldUpdate::Direction() const {
  if (IsQuotedPairKind(m_kind)) return 0;
  const std::int32_t last = m_live.last;
  if (last <= m_bid) return 1;
  if (m_bid == 0 && last < m_ask) return 1;
  if (m_ask != 0 && last >= m_ask) return 2;
  if (m_ask == 0 && m_bid != 0) return 2;
  return 0;
}

void FieldUpdate::TradeStepIfTraded() {
  if (!m_isTrade) return;
  std::uint8_t direction = Direction();
  const std::int32_t volume = m_live.tradeVolume;
  if (direction == 1) m_live.volumeAtBid = WrapAdd(m_live.volumeAtBid, volume);
  if (direction == 2) m_live.volumeAtAsk = WrapAdd(m_live.volumeAtAsk, volume);
  m_live.volumeSum += static_cast<float>(volume);
  m_live.turnoverSum += static_cast<float>(volume) * static_cast<float>(m_live.last);
  CTickFile::ResetStaleTicks(m_symbol, m_time);
  TickState& ticks = m_symbol.Ticks();
  // A reported volume makes one tick at most: the flag is cleared here, so a later trade price
  // without a new volume adds none.
  if (ticks.pendingVolume && volume >= 1) {
    ticks.pendingVolume = false;
    if (ticks.lastTickTime > m_live.time) m_live.time = ticks.lastTickTime;
    AddTick(volume, direction);
  }
}

bool IsBlankOrEmpty(const char (&text)[kSymbolCodeLength]) {
  return text[0] == 0 || std::memcmp(text, "    ", kSymbolCodeLength) == 0;
}

}  // namespace

bool NeedsRollover(const tagQZIQuoteRec& live, std::int32_t time) {
  // A time before the record's own never starts a new day. From 1000 on, 29799 is still the same
  // day and 29800 is the next; the difference is taken in 64 bits so that it cannot overflow.
  return time > live.time && (std::int64_t{time} - live.time) >= kRolloverSeconds;
}

void Rollover(CQuoteSymbol& symbol, tagQZIQuoteRec& live, std::int32_t time) {
  tagQZIQuoteRec next{};
  // A day without a price has no close of its own, so the close and total volume of the day before
  // are carried on.
  if (live.last != 0) {
    next.previousClose = live.last;
    next.previousTotalVolume = live.totalVolume;
    next.time = time;
  } else {
    next.previousClose = live.previousClose;
    next.previousTotalVolume = live.previousTotalVolume;
    next.time = live.time;
  }
  live = next;
  CTickFile::ResetForNewDay(symbol);
  if (IsQuotedPairKind(symbol.Rec().quoteKind)) BlankStatus(symbol);
}

QuoteChangeMask ApplyFieldUpdate(CQuoteSymbol& symbol, tagQZIQuoteRec& live, const tagQZIFieldUpdate& update,
                                 CTickFile& ticks, StatusRotation& rotation) {
  FieldUpdate step(symbol, live, update, ticks);
  const bool quotedPair = IsQuotedPairKind(symbol.Rec().quoteKind);
  char status[kSymbolCodeLength];
  std::memcpy(status, update.status, sizeof status);
  // The first text stands for whichever entry is next in turn. The position runs from 1 to 4: at 4
  // the fourth entry is used and 4 % 4 + 1 starts again at 1.
  if (quotedPair && std::memcmp(status, kRotatedTexts[0], sizeof status) == 0) {
    std::memcpy(status, kRotatedTexts[rotation.position - 1], sizeof status);
    rotation.position = rotation.position % 4 + 1;
  }
  // The count comes from the feed.
  const int pairs = std::clamp(update.pairCount, 0, kFieldUpdatePairs);
  for (int i = 0; i < pairs; ++i) step.Pair(update.ids[i], update.values[i], update.values2[i]);
  // Stored after the pairs, because a rollover in one of them blanks the status.
  if (quotedPair && !IsBlankOrEmpty(status)) {
    std::memcpy(symbol.Rec().exchange, status, sizeof status);
    step.Mask() |= kQuoteMaskStatusText;
  }
  // Runs last so that it sees the volume, bid and ask of the whole update, wherever they stood
  // among the pairs.
  step.TradeStepIfTraded();
  return step.Mask();
}

void ApplySnapshot(tagQZIQuoteRec& live, const tagQZISnapshot& snapshot) {
  live.time = snapshot.time;
  live.last = snapshot.last;
  live.previous[0] = snapshot.previous1;
  // A snapshot brings one previous price; the older three are zeroed so that none from before it
  // remain.
  live.previous[1] = live.previous[2] = live.previous[3] = 0;
  live.bid = snapshot.bid;
  live.ask = snapshot.ask;
  live.open = snapshot.open;
  live.high = snapshot.high;
  live.low = snapshot.low;
  live.previousClose = snapshot.previousClose;
  live.value34 = snapshot.value34;
  live.value35 = snapshot.value35;
  live.tradeVolume = snapshot.tradeVolume;
  live.totalVolume = snapshot.totalVolume;
  live.openInterest = snapshot.openInterest;
  live.bidQuantity = snapshot.bidQuantity;
  live.askQuantity = snapshot.askQuantity;
  live.volumeAtBid = snapshot.volumeAtBid;
  live.volumeAtAsk = snapshot.volumeAtAsk;
  live.previousTotalVolume = snapshot.previousTotalVolume;
  live.volumeSum = snapshot.volumeSum;
  live.turnoverSum = snapshot.turnoverSum;
  live.nominal = snapshot.nominal;
}

void ClearLive(CQuoteSymbol& symbol, tagQZIQuoteRec& live) {
  std::int32_t time = live.time;
  live = tagQZIQuoteRec{};
  // The time survives the clearing, so the gap to the next update is still measured from the last
  // one.
  live.time = time;
  if (IsQuotedPairKind(symbol.Rec().quoteKind)) BlankStatus(symbol);
}

}  // namespace tessary
