#pragma once

// The live quote record of a quoted symbol, the mask of its changed fields,
// and the one-minute record of the tick store. Prices are scaled integers
// (the symbol's price base and decimals); times are seconds since 1970 UTC.

#include <cstddef>
#include <cstdint>

#include "corlette/feed_records.h"  // Stru_TickRec

struct tagQZIQuoteRec {
  std::int32_t time;  // of the last price, the last rollover or the snapshot
  std::int32_t last;
  std::int32_t previous[4];  // the four last prices before it, most recent first
  std::int32_t bid;
  std::int32_t ask;
  std::int32_t open;
  std::int32_t high;
  std::int32_t low;
  std::int32_t previousClose;
  std::int32_t tradeVolume;
  std::int32_t totalVolume;
  std::int32_t bidQuantity;
  std::int32_t askQuantity;
  std::int32_t volumeAtBid;  // day volume of trades at or below the bid
  std::int32_t volumeAtAsk;  // day volume of trades at or above the ask
  std::int32_t openInterest;
  std::int32_t previousTotalVolume;
  std::int32_t value34;
  std::int32_t value35;
  float volumeSum;
  float turnoverSum;  // trade volume times last price, summed
  std::int32_t nominal;  // 1 while the last price is a nominal price
};
static_assert(sizeof(tagQZIQuoteRec) == 100);
static_assert(offsetof(tagQZIQuoteRec, bid) == 24);
static_assert(offsetof(tagQZIQuoteRec, previousClose) == 44);
static_assert(offsetof(tagQZIQuoteRec, volumeAtBid) == 64);
static_assert(offsetof(tagQZIQuoteRec, previousTotalVolume) == 76);
static_assert(offsetof(tagQZIQuoteRec, volumeSum) == 88);
static_assert(offsetof(tagQZIQuoteRec, nominal) == 96);

// Bit n: field n of tagQZIQuoteRec (n = 0 to 21) changed.
using QuoteChangeMask = std::uint32_t;
inline constexpr QuoteChangeMask kQuoteMaskTime = 0x1;
inline constexpr QuoteChangeMask kQuoteMaskLast = 0x2;
inline constexpr QuoteChangeMask kQuoteMaskPrevious = 0x3C;  // the four previous prices
inline constexpr QuoteChangeMask kQuoteMaskBid = 0x40;
inline constexpr QuoteChangeMask kQuoteMaskAsk = 0x80;
inline constexpr QuoteChangeMask kQuoteMaskOpen = 0x100;
inline constexpr QuoteChangeMask kQuoteMaskHigh = 0x200;
inline constexpr QuoteChangeMask kQuoteMaskLow = 0x400;
inline constexpr QuoteChangeMask kQuoteMaskPreviousClose = 0x800;
inline constexpr QuoteChangeMask kQuoteMaskTradeVolume = 0x1000;
inline constexpr QuoteChangeMask kQuoteMaskTotalVolume = 0x2000;
inline constexpr QuoteChangeMask kQuoteMaskBidQuantity = 0x4000;
inline constexpr QuoteChangeMask kQuoteMaskAskQuantity = 0x8000;
inline constexpr QuoteChangeMask kQuoteMaskOpenInterest = 0x40000;
inline constexpr QuoteChangeMask kQuoteMaskValue34 = 0x100000;
inline constexpr QuoteChangeMask kQuoteMaskValue35 = 0x200000;
inline constexpr QuoteChangeMask kQuoteMaskStatusText = 0x800000;
inline constexpr QuoteChangeMask kQuoteMaskAll = 0x7FFFFFFF;

// One minute of ticks: the minute is the local hour and minute of its first tick.
struct Stru_MinTickRec {
  std::int32_t time;   // of the minute's first tick
  std::int32_t price;  // last price in the minute
  std::int32_t volume;
  std::int32_t count;
};
static_assert(sizeof(Stru_MinTickRec) == 16);
