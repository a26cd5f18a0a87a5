#pragma once

// What a quote grid's cell shows for a symbol's live record: the text, the
// colour slots of the page's colour set, the direction mark; and the order of
// two symbols by a field. Pure functions of the records, without a window.

#include <cstdint>
#include <string>

#include "platform/export.h"
#include "tessary/quote_record.h"
#include "tessary/symbol_records.h"

namespace qel {

// Colour slots of the grid.
inline constexpr int kSlotGridBack = 80;
inline constexpr int kSlotUp = 81;
inline constexpr int kSlotDown = 82;
inline constexpr int kSlotSteady = 83;
inline constexpr int kSlotAlertAbove = 84;
inline constexpr int kSlotAlertBelow = 85;
inline constexpr int kSlotFieldFirst = 86;  // + field id
inline constexpr int kSlotEmptyText = 87;

// Field ids of the quote columns.
enum QuoteField : int {
  kFieldTime = 0,
  kFieldName = 1,
  kFieldId = 2,
  kFieldLast = 3,
  kFieldBid = 4,
  kFieldAsk = 5,
  kFieldOpen = 6,
  kFieldHigh = 7,
  kFieldLow = 8,
  kFieldPreClose = 9,
  kFieldVolume = 10,
  kFieldTotalVolume = 11,
  kFieldOpenInterest = 12,
  kFieldBidSize = 13,
  kFieldAskSize = 14,
  kFieldChange = 15,
  kFieldChangeRatio = 16,
  kFieldAskVolume = 17,  // ATVolume: traded at the ask
  kFieldBidVolume = 18,  // BTVolume: traded at the bid
  kFieldBARatio = 19,
  kFieldHLRatio = 20,
  kFieldPreVolume = 21,
  kFieldAvgPrice = 22,
  kFieldLast1 = 23,
  kFieldLast4 = 26,
  kFieldContrib = 27,
  kFieldSpot = 28,
};

// The live record's change bits that a field's cell shows.
QZ_EXPORT QuoteChangeMask QuoteFieldMask(int field);
// Last, and Spot: the cells that flash.
inline bool IsFlashField(int field) { return field == kFieldLast || field == kFieldSpot; }

enum class QuoteMark { kNone, kUp, kDown, kNominal };

struct QuoteCell {
  std::string text;  // UTF-8; empty draws no text
  int textSlot = kSlotEmptyText;
  int backSlot = kSlotGridBack;
  QuoteMark mark = QuoteMark::kNone;
  int markSlot = kSlotEmptyText;
};

// The cell of `field` for the symbol and its locked live record (null: the
// record could not be had). `flashing` draws Last and Spot in their rise or
// fall colour; `alertState` 1 (below) or 2 (above) colours the whole row;
// without `highlights` the record's values 34 and 35 mark nothing (print).
QZ_EXPORT QuoteCell PresentQuoteCell(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec* live, int field,
                                     bool flashing, int alertState, bool highlights = true);

// A price difference a - b in the symbol's price base: fraction prices are
// subtracted in units of 1/base.
QZ_EXPORT std::int64_t PriceDifference(std::int64_t a, std::int64_t b, int priceBase, int decimals);
// A price as a number of 1/base units (base 0 or 10: the price itself).
QZ_EXPORT double PriceUnits(std::int64_t price, int priceBase, int decimals);

// The order of two symbols by a field, -1, 0 or 1; `userOrder1` and
// `userOrder2` are their places in the grid's own list (Symbol Name sorts by
// them). A null record compares equal.
QZ_EXPORT int CompareQuoteField(const tagQZIQuoteSymbol& symbol1, const tagQZIQuoteRec* live1, int userOrder1,
                                const tagQZIQuoteSymbol& symbol2, const tagQZIQuoteRec* live2, int userOrder2,
                                int field);

}  // namespace qel
