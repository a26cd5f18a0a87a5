/*
 * Splits numbered string resources into ticker items and turns quote records into the text that
 * follows an item's label. Loading a row reads one string per item, cuts it at the comma into code
 * and label, and asks for the quote symbol where one is needed; futures items are chosen by month,
 * so a loaded set belongs to the month it was loaded with. Formatting keeps no state: the caller
 * passes symbol and records on each call, and an empty string means there is nothing to show.
 */
#include "ticker_items.h"

#include <cstdio>
#include <cstring>

#include "platform/string_table.h"
#include "qelshellcore/number_format.h"
#include "tessary/tessary.h"

namespace qelbars {
namespace {

constexpr std::uint32_t kRow1First = 12520;
constexpr std::uint32_t kRow2First = 12540;
// Months 1 to 12 give 13001 to 13012, which ends just below the two label strings.
constexpr std::uint32_t kFuturesBefore = 13000;  // + month
constexpr std::uint32_t kThisMonthLabel = 13014;
constexpr std::uint32_t kNextMonthLabel = 13015;

// "code,label": the code blank-padded to 4 characters, the label with a blank.
TickerItem ParseItem(std::uint32_t id, bool lookUp) {
  const std::string text = platform::ProgramModule().LoadString(id);
  const std::size_t comma = text.find(',');
  // At most 4 characters are taken, so the copy below leaves the fifth byte of the code as its
  // terminating zero. "ABCDE,Text" gives "ABCD" and "Text ", while a string without a comma gives
  // a label of one blank.
  const std::string code = text.substr(0, std::min<std::size_t>(comma == std::string::npos ? text.size() : comma, 4));
  TickerItem item;
  std::memset(item.code, ' ', 4);
  std::memcpy(item.code, code.data(), code.size());
  item.label = (comma == std::string::npos ? std::string() : text.substr(comma + 1)) + " ";
  // Without the lookup the symbol stays null, so such an item carries only its code and label.
  if (lookUp) item.symbol = TessaryGetQuoteSymbol(item.code);
  return item;
}

// A futures item: its contract from the month's string, its label from
// `labelId`, which names the contract itself when it reads "TM" or "NM".
TickerItem FuturesItem(int month, std::uint32_t labelId, const char* coded, bool* isCoded) {
  // Only the code and symbol of this item are kept; its own label is replaced below.
  TickerItem item = ParseItem(kFuturesBefore + static_cast<std::uint32_t>(month), true);
  const std::string label = platform::ProgramModule().LoadString(labelId);
  *isCoded = label == coded;
  // A contract code may be padded with blanks, so trailing ones are dropped before the single
  // closing blank goes on: "AB  " becomes "AB ".
  item.label = (*isCoded ? std::string(item.code, 4) : label);
  while (!item.label.empty() && item.label.back() == ' ') item.label.pop_back();
  item.label += " ";
  return item;
}

std::string Price(int value, const tagQZIQuoteSymbol& symbol) {
  char text[qel::kPriceTextSize];
  qel::FormatPrice(value, symbol.priceBase, symbol.decimals, text);
  return text;
}

std::string Change(int change, const tagQZIQuoteSymbol& symbol) {
  // Only the plus is added here, for zero as well; the sign of a fall is left to the price text.
  return (change < 0 ? "(" : "(+") + Price(change, symbol) + ")";
}

// Futures and index may have different decimals, so both are scaled to plain numbers first and the
// result takes the smaller precision. Futures 20150 with 0 decimals against index 2010075 with 2
// is 20150 - 20100.75 = 49.25, shown as "(+49)". Decimals outside 0 to 9 give no text.
std::string Premium(int futures, int futuresDecimals, int index, int indexDecimals) {
  if (futuresDecimals < 0 || futuresDecimals > 9 || indexDecimals < 0 || indexDecimals > 9) return {};
  double scaleF = 1, scaleI = 1;
  for (int i = 0; i < futuresDecimals; ++i) scaleF *= 10;
  for (int i = 0; i < indexDecimals; ++i) scaleI *= 10;
  const double premium = futures / scaleF - index / scaleI;
  const int decimals = std::min(futuresDecimals, indexDecimals);
  char text[64];
  std::snprintf(text, sizeof text, premium >= 0 ? "(+%.*f)" : "(%.*f)", decimals, premium);
  return text;
}

std::string Count(int value) { return value > 0 ? std::to_string(value) : std::string(); }

}  // namespace

FuturesPair FuturesOfMonth(int month) {
  FuturesPair pair;
  bool coded = false;
  pair.thisMonth = FuturesItem(month, kThisMonthLabel, "TM", &coded);
  // The remainder wraps the year: month 11 gives 12, and month 12 gives 1.
  pair.nextMonth = FuturesItem(month % 12 + 1, kNextMonthLabel, "NM", &coded);
  return pair;
}

TickerItems LoadTickerItems(int month) {
  TickerItems items;
  for (int i = 0; i < 12; ++i) items.row1[i] = ParseItem(kRow1First + static_cast<std::uint32_t>(i), true);
  for (int i = 0; i < 6; ++i) {
    // Slots 2 and 5 follow the month instead of a string of their own row. Of the others only slot
    // 0 is looked up, so slots 1, 3 and 4 have no symbol.
    if (i == 2)
      items.row2[i] = FuturesItem(month, kThisMonthLabel, "TM", &items.thisMonthCoded);
    else if (i == 5)
      items.row2[i] = FuturesItem(month % 12 + 1, kNextMonthLabel, "NM", &items.nextMonthCoded);
    else
      items.row2[i] = ParseItem(kRow2First + static_cast<std::uint32_t>(i), i == 0);
  }
  return items;
}

// Slots 0 and 5 take the default, so the next month's futures are formatted as a plain price,
// without a premium.
TickerKind Row2Kind(int item) {
  switch (item) {
    case 1: return TickerKind::kIndexVolume;
    case 2: return TickerKind::kFutures;
    case 3: return TickerKind::kFuturesVolume;
    case 4: return TickerKind::kOpenInterest;
    default: return TickerKind::kPrice;
  }
}

std::string FormatTickerValue(TickerKind kind, const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& record,
                              const tagQZIQuoteSymbol* index, const tagQZIQuoteRec& snapshot) {
  switch (kind) {
    case TickerKind::kRate: {
      if (record.bid == 0) return {};
      char ask[16];
      // Only the last two digits of the ask follow the bid, padded with a zero: an ask of 7805
      // adds "/05".
      std::snprintf(ask, sizeof ask, "/%02d", record.ask % 100);
      return Price(record.bid, symbol) + ask;
    }
    case TickerKind::kIndexVolume:
    case TickerKind::kFuturesVolume: return Count(record.totalVolume);
    case TickerKind::kOpenInterest: return Count(record.openInterest);
    case TickerKind::kPrice:
    case TickerKind::kFutures: break;
  }
  std::string text;
  const bool futures = kind == TickerKind::kFutures;
  // A traded price comes with its change from the previous close. With no trade yet, the previous
  // close itself is shown, marked by an "S".
  if (record.last != 0) {
    text = Price(record.last, symbol);
    if (record.previousClose != 0)
      text += Change(record.last - record.previousClose, symbol);
    else if (futures)
      text += "(-)";
  } else if (record.previousClose != 0) {
    text = "S" + Price(record.previousClose, symbol);
  }
  if (!futures || !index) return text;
  // Like is compared with like: last with last, or close with close. If the index lacks the
  // matching value, the premium is left out rather than mixed.
  if (record.last != 0 && snapshot.last >= 1)
    text += Premium(record.last, symbol.decimals, snapshot.last, index->decimals);
  else if (record.last == 0 && record.previousClose != 0 && snapshot.previousClose >= 1)
    text += "(-)" + Premium(record.previousClose, symbol.decimals, snapshot.previousClose, index->decimals);
  return text;
}

int MonthOfAbbreviation(std::string_view text) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  // The match is exact and in capitals, so "Jan" gives 0.
  if (text.size() != 3) return 0;
  for (int m = 0; m < 12; ++m)
    if (text == kMonths[m]) return m + 1;
  return 0;
}

}  // namespace qelbars
