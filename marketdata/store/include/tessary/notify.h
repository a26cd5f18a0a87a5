#pragma once

// What the store reports to its notification window: WM_QUOTEINSTANT with a
// code in wParam and, in lParam, a record that belongs to the store and lives
// only during the call.

#include <cstdint>

#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"

inline constexpr std::uint32_t WM_QUOTEINSTANT = 0x515;

enum QuoteInstantCode : std::uint32_t {
  QIN_PAGEROWS = 1,
  QIN_PAGECLEARED = 2,
  QIN_SYMBOLCHANGED = 4,
  QIN_SERVERTIME = 5,
  QIN_PAGEBATCHEND = 6,
  QIN_QUOTE = 7,
  QIN_TICKHISTORY = 8,
};

// QIN_QUOTE, and QIN_TICKHISTORY with kQuoteMaskAll and no live record.
struct tagQZIQuoteNotify {
  const tagQZIQuoteSymbol* symbol;
  QuoteChangeMask mask;
  const tagQZIQuoteRec* live;
};

// QIN_SYMBOLCHANGED: the record's first word is its kind.
struct tagQZISymbolNotify {
  const void* symbol;
  std::int32_t added;  // 1 added, 0 removed
};

// QIN_PAGEROWS: text written into a page. The text is cut to the bytes written.
struct tagQZIPageRowsNotify {
  const tagQZIPageSymbol* page;
  std::int32_t row;  // within its segment
  std::int32_t column;
  const char* text;
  std::int32_t count;
  std::int32_t segment;
};

// QIN_PAGEBATCHEND: the server finished a batch of page rows.
struct tagQZIPageBatchNotify {
  const tagQZIPageSymbol* page;
  std::int32_t segment;  // of the last row written
};

// QIN_PAGECLEARED carries a pointer to a `const tagQZIPageSymbol*`;
// QIN_SERVERTIME carries the time itself (seconds since 1970 UTC).
