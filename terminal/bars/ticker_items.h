#pragma once

// The ticker's items as the string table gives them, and their texts.

#include <array>
#include <string>
#include <string_view>

#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"

namespace qelbars {

struct TickerItem {
  char code[5] = {};  // blank-padded to 4
  std::string label;  // with one blank appended
  const tagQZIQuoteSymbol* symbol = nullptr;
};

struct TickerItems {
  std::array<TickerItem, 12> row1;
  std::array<TickerItem, 6> row2;
  bool thisMonthCoded = false;  // row 2's "TM" label became the contract code
  bool nextMonthCoded = false;  // and "NM"
};

// The index futures of a month (1 to 12) and of the month after it, labels
// as row 2 shows them ("TM" and "NM" become the contract codes).
struct FuturesPair {
  TickerItem thisMonth;
  TickerItem nextMonth;
};

TickerItems LoadTickerItems(int month);
FuturesPair FuturesOfMonth(int month);

enum class TickerKind { kRate, kPrice, kIndexVolume, kFutures, kFuturesVolume, kOpenInterest };
TickerKind Row2Kind(int item);

// What follows an item's label: `index` and `snapshot` are the index's
// symbol and record for the futures' premium.
std::string FormatTickerValue(TickerKind kind, const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& record,
                              const tagQZIQuoteSymbol* index, const tagQZIQuoteRec& snapshot);

// "JAN" to "DEC": 1 to 12; else 0.
int MonthOfAbbreviation(std::string_view text);

}  // namespace qelbars
