/*
 * Works out what one cell of the quote grid shows and how two symbols sort by the same field.
 * PresentQuoteCell fills the cell in layers: text and colour from the record, then the highlight,
 * then the alert colours, each later layer overriding the earlier. Both it and CompareQuoteField
 * draw on the same helpers, which report a missing value by returning false or 0; the cell then
 * stays empty, and the sort takes the value as zero. Nothing is kept between calls and the records
 * are only read.
 */
#include "qelboardquote/quote_cells.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string_view>

#include "platform/text_codec.h"
#include "qelshellcore/number_format.h"

namespace qel {
namespace {

constexpr std::int64_t kScale[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// On false the output is left untouched, so callers that ignore the result must set it beforehand;
// they start from 1.
bool ScaleOf(int decimals, std::int64_t* scale) {
  if (decimals < 0 || decimals > 9) return false;
  *scale = kScale[decimals];
  return true;
}

bool IsDecimalBase(int priceBase) { return priceBase == 0 || priceBase == 10; }

std::string_view Trimmed(const char* field, std::size_t width) {
  // The fields are padded and need not end in a null, so the length is bounded by the width. The
  // view points into the record and must not outlive it.
  std::size_t length = strnlen(field, width);
  while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
  return {field, length};
}

int Sign(double value) { return (value > 0) - (value < 0); }
template <class T>
int Compare(T a, T b) {
  // Gives -1, 0 or 1 without subtracting, so it cannot overflow and also works for unsigned
  // volumes.
  return (a > b) - (a < b);
}

int Against(std::int64_t value, std::int64_t reference) {
  // A reference of 0 means that none is known, so the value counts as steady and not as a rise.
  if (reference == 0) return kSlotSteady;
  return value > reference ? kSlotUp : value < reference ? kSlotDown : kSlotSteady;
}

// Volumes are unsigned 32-bit counts.
std::uint32_t Volume(std::int32_t value) { return static_cast<std::uint32_t>(value); }

std::string PriceText(std::int64_t price, const tagQZIQuoteSymbol& symbol) {
  // FormatPrice takes an int, while the difference of two 32-bit prices can be wider. Such a value
  // gives no text instead of a wrapped number.
  if (price < std::numeric_limits<std::int32_t>::min() || price > std::numeric_limits<std::int32_t>::max())
    return {};
  char text[kPriceTextSize];
  FormatPrice(static_cast<int>(price), symbol.priceBase, symbol.decimals, text);
  return text;
}

std::string VolumeText(std::uint32_t value, int width) {
  if (value == 0) return {};
  char text[32];
  FormatLargeVolume(value, width, text);
  return text;
}

int VolumeWidth(int field) {
  return field == kFieldVolume || field == kFieldBidSize || field == kFieldAskSize ? 4 : 6;
}

// Keep this list in step with VolumeOf: a field named here but not there would read as 0 and show
// an empty cell.
bool IsVolumeField(int field) {
  switch (field) {
    case kFieldVolume:
    case kFieldTotalVolume:
    case kFieldOpenInterest:
    case kFieldBidSize:
    case kFieldAskSize:
    case kFieldAskVolume:
    case kFieldBidVolume:
    case kFieldPreVolume:
      return true;
    default:
      return false;
  }
}

std::uint32_t VolumeOf(const tagQZIQuoteRec& live, int field) {
  switch (field) {
    case kFieldVolume: return Volume(live.tradeVolume);
    case kFieldTotalVolume: return Volume(live.totalVolume);
    case kFieldOpenInterest: return Volume(live.openInterest);
    case kFieldBidSize: return Volume(live.bidQuantity);
    case kFieldAskSize: return Volume(live.askQuantity);
    case kFieldAskVolume: return Volume(live.volumeAtAsk);
    case kFieldBidVolume: return Volume(live.volumeAtBid);
    case kFieldPreVolume: return Volume(live.previousTotalVolume);
    default: return 0;
  }
}

// The plain price a field shows, 0 for a field that shows none.
std::int32_t PriceOf(const tagQZIQuoteRec& live, int field) {
  switch (field) {
    case kFieldLast:
    case kFieldSpot: return live.last;
    case kFieldBid: return live.bid;
    case kFieldAsk: return live.ask;
    case kFieldOpen: return live.open;
    case kFieldHigh: return live.high;
    case kFieldLow: return live.low;
    case kFieldPreClose: return live.previousClose;
    default:
      // Fields 23 to 26 map to previous[0] to previous[3]; the range check keeps the index inside
      // those four.
      if (field >= kFieldLast1 && field <= kFieldLast4) return live.previous[field - kFieldLast1];
      return 0;
  }
}

// Last - PreClose in the price base, when both are set.
bool ChangeOf(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& live, std::int64_t* change) {
  // A zero price stands for one not set. The output is then left alone, so the sort, which presets
  // 0, places such a symbol between the falls and the rises.
  if (live.last == 0 || live.previousClose == 0) return false;
  *change = PriceDifference(live.last, live.previousClose, symbol.priceBase, symbol.decimals);
  return true;
}

bool ChangeRatioOf(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& live, double* ratio) {
  if (live.last <= 0 || live.previousClose <= 0) return false;
  // The ratio is taken on units, because the digits of a fraction price are not decimal. With base
  // 32 and 2 decimals, 10116 over a close of 10024 is 3248 against 3224 units, or +0.74%.
  const double last = PriceUnits(live.last, symbol.priceBase, symbol.decimals);
  const double close = PriceUnits(live.previousClose, symbol.priceBase, symbol.decimals);
  if (close == 0) return false;
  *ratio = (last - close) * 100.0 / close;
  return true;
}

bool HighLowRatioOf(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& live, double* ratio) {
  // Needs a real range and positive prices. In a decimal base, high 110, low 100 and close 105
  // give 10 * 100 / 105, about 9.52.
  if (!(live.high > live.low && live.low >= 1 && live.previousClose >= 1)) return false;
  const double high = PriceUnits(live.high, symbol.priceBase, symbol.decimals);
  const double low = PriceUnits(live.low, symbol.priceBase, symbol.decimals);
  const double close = PriceUnits(live.previousClose, symbol.priceBase, symbol.decimals);
  if (close == 0) return false;
  *ratio = (high - low) * 100.0 / close;
  return true;
}

// The turnover over the volume as a scaled price; false when it is not one.
bool AveragePriceOf(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec& live, std::int32_t* price) {
  std::int64_t scale = 0;
  if (live.volumeSum == 0.0f || !ScaleOf(symbol.decimals, &scale)) return false;
  const float average = live.turnoverSum / live.volumeSum;
  // Converting a float outside the range of a 32-bit integer is undefined, so the average is
  // checked before the cast. The cast drops the fraction.
  if (!std::isfinite(average) || average >= 2147483648.0f || average < -2147483648.0f) return false;
  *price = static_cast<std::int32_t>(average);
  return true;
}

std::string TimeText(std::int32_t time) {
  // Time 0 means no time and shows nothing; without this the cell would show the start of the
  // epoch.
  if (time == 0) return {};
  const std::time_t when = time;
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                local.tm_min);
  return text;
}

std::string NameText(const tagQZIQuoteSymbol& symbol) {
  // Trimming the raw bytes before the conversion cannot split a character, as a space is not a
  // valid second byte in Big5.
  const std::string_view name = Trimmed(symbol.name, sizeof symbol.name);
  return platform::TextCodec::Instance().ToUtf8(platform::kTextModeBig5, name);
}

// The direction mark of Last or Spot shown at `value`.
void MarkOf(const tagQZIQuoteRec& live, std::int32_t value, int fieldSlot, QuoteCell* cell) {
  // The arrow compares with the latest previous price, or with the previous close when there is
  // none. With neither, the value is compared with itself and gets no arrow.
  const std::int32_t reference = live.previous[0] ? live.previous[0] : live.previousClose ? live.previousClose : value;
  if (live.nominal) {
    cell->mark = QuoteMark::kNominal;
  } else if (value > reference) {
    cell->mark = QuoteMark::kUp;
  } else if (value < reference) {
    cell->mark = QuoteMark::kDown;
  }
  // The colour follows the previous close, not the reference of the arrow. At 105 after 106 with a
  // close of 100, the arrow points down in the rise colour.
  cell->markSlot = live.previousClose ? Against(value, live.previousClose) : fieldSlot;
}

bool HighlightsField(int field, const tagQZIQuoteSymbol& symbol) {
  if (field >= kFieldLast && field <= kFieldLow) return true;
  if (field == kFieldChange || (field >= kFieldLast1 && field <= kFieldLast4)) return true;
  // For a quoted pair Spot shows bid and ask together, so there is no single value to highlight.
  return field == kFieldSpot && !IsQuotedPairKind(symbol.quoteKind);
}

}  // namespace

// A computed field must name the bits of all the prices it is built from: Change has to follow a
// new previous close as well as a new last. Name and Id come from the symbol, not the live record,
// and give 0.
QuoteChangeMask QuoteFieldMask(int field) {
  switch (field) {
    case kFieldTime:
    case kFieldLast:
    case kFieldAskVolume:
    case kFieldBidVolume:
    case kFieldBARatio:
    case kFieldAvgPrice:
    case kFieldSpot: return kQuoteMaskLast;
    case kFieldBid: return kQuoteMaskBid;
    case kFieldAsk: return kQuoteMaskAsk;
    case kFieldOpen: return kQuoteMaskOpen;
    case kFieldHigh: return kQuoteMaskHigh;
    case kFieldLow: return kQuoteMaskLow;
    case kFieldPreClose: return kQuoteMaskPreviousClose;
    case kFieldVolume: return kQuoteMaskTradeVolume;
    case kFieldTotalVolume: return kQuoteMaskTotalVolume;
    case kFieldBidSize: return kQuoteMaskBidQuantity;
    case kFieldAskSize: return kQuoteMaskAskQuantity;
    case kFieldOpenInterest: return kQuoteMaskOpenInterest;
    case kFieldChange:
    case kFieldChangeRatio: return kQuoteMaskLast | kQuoteMaskPreviousClose;
    case kFieldHLRatio: return kQuoteMaskHigh | kQuoteMaskLow | kQuoteMaskPreviousClose;
    case kFieldPreVolume: return kQuoteMaskPreviousClose;
    case kFieldContrib: return kQuoteMaskStatusText;
    default:
      if (field >= kFieldLast1 && field <= kFieldLast4) return kQuoteMaskLast;
      return 0;
  }
}

std::int64_t PriceDifference(std::int64_t a, std::int64_t b, int priceBase, int decimals) {
  std::int64_t scale = 1;
  if (IsDecimalBase(priceBase) || !ScaleOf(decimals, &scale)) return a - b;
  // The whole part is turned into units and the fraction added. With base 32 and 2 decimals, 10208
  // - 10024 is 3272 - 3224 = 48 units, written back as 116, one and 16/32; plain subtraction would
  // give 184. Division truncates toward zero, so the reverse difference is -116.
  const auto units = [&](std::int64_t price) { return price / scale * priceBase + price % scale; };
  const std::int64_t difference = units(a) - units(b);
  return difference / priceBase * scale + difference % priceBase;
}

double PriceUnits(std::int64_t price, int priceBase, int decimals) {
  std::int64_t scale = 1;
  if (IsDecimalBase(priceBase) || !ScaleOf(decimals, &scale)) return static_cast<double>(price);
  return static_cast<double>(price / scale * priceBase + price % scale);
}

QuoteCell PresentQuoteCell(const tagQZIQuoteSymbol& symbol, const tagQZIQuoteRec* live, int field, bool flashing,
                           int alertState, bool highlights) {
  QuoteCell cell;
  // A missing record or an unknown field skips to the alert colours, so an empty cell still takes
  // part in its row's alert.
  if (field >= 0 && field <= kFieldSpot && live) {
    const int fieldSlot = kSlotFieldFirst + field;
    cell.textSlot = fieldSlot;
    cell.markSlot = fieldSlot;
    std::int64_t shown = 0;  // the value a highlight compares
    bool highlightable = false;
    switch (field) {
      case kFieldTime: cell.text = TimeText(live->time); break;
      case kFieldName: cell.text = NameText(symbol); break;
      case kFieldId: cell.text = Trimmed(symbol.extCode, sizeof symbol.extCode); break;
      case kFieldContrib: cell.text = Trimmed(symbol.exchange, sizeof symbol.exchange); break;
      case kFieldLast:
      case kFieldSpot: {
        const bool pair = field == kFieldSpot && IsQuotedPairKind(symbol.quoteKind);
        const std::int32_t value = pair ? live->bid : live->last;
        // Zero means no price: the cell keeps its empty text and gets no mark.
        if (value == 0) break;
        cell.text = PriceText(value, symbol);
        if (pair) {
          char ask[8];
          // Only the last two digits of the ask follow the bid, so an ask of 78135 adds "/35".
          // Adding 100 before the second remainder keeps the result within 00 to 99 for a negative
          // ask too.
          std::snprintf(ask, sizeof ask, "/%02d", static_cast<int>((live->ask % 100 + 100) % 100));
          cell.text += ask;
        }
        MarkOf(*live, value, fieldSlot, &cell);
        if (flashing) cell.textSlot = Against(value, live->previousClose);
        shown = value;
        highlightable = !pair;
        break;
      }
      case kFieldBid:
      case kFieldAsk:
      case kFieldOpen:
      case kFieldHigh:
      case kFieldLow:
      case kFieldPreClose:
      // The fields between Last1 and Last4 have no names in the enum, so their numbers stand here.
      case 23:
      case 24:
      case 25:
      case kFieldLast4: {
        const std::int32_t value = PriceOf(*live, field);
        if (value == 0) break;
        cell.text = PriceText(value, symbol);
        // Open, High, Low and PreClose stay in their field's own colour; the others are coloured
        // against the previous close.
        const bool ruled = field == kFieldBid || field == kFieldAsk || field >= kFieldLast1;
        if (ruled) cell.textSlot = Against(value, live->previousClose);
        shown = value;
        highlightable = true;
        break;
      }
      case kFieldChange: {
        std::int64_t change = 0;
        if (!ChangeOf(symbol, *live, &change)) break;
        cell.text = (change > 0 ? "+" : "") + PriceText(change, symbol);
        cell.textSlot = change > 0 ? kSlotUp : change < 0 ? kSlotDown : kSlotSteady;
        shown = change;
        highlightable = true;
        break;
      }
      case kFieldChangeRatio: {
        double ratio = 0;
        if (!ChangeRatioOf(symbol, *live, &ratio)) break;
        char text[64];
        std::snprintf(text, sizeof text, "%+.2f%c", ratio, '%');
        cell.text = text;
        cell.textSlot = ratio > 0 ? kSlotUp : ratio < 0 ? kSlotDown : kSlotSteady;
        break;
      }
      case kFieldBARatio: {
        const std::uint64_t atAsk = Volume(live->volumeAtAsk);
        const std::uint64_t atBid = Volume(live->volumeAtBid);
        if (atAsk == 0) break;
        const std::uint64_t total = atAsk + atBid;
        // Ask volume 1 and bid volume 2 give (200 + 3) / 6 = 33, shown as "67/33" with the bid
        // share first. Taking the bid share as the rest to 100 keeps the pair adding up, and the
        // 64-bit volumes leave room for the factor 200.
        const int percent = static_cast<int>((atAsk * 200 + total) / (2 * total));  // rounded half up
        char text[32];
        std::snprintf(text, sizeof text, "%2d/%2d", 100 - percent, percent);
        cell.text = text;
        cell.textSlot = atAsk > atBid ? kSlotUp : atAsk < atBid ? kSlotDown : kSlotSteady;
        break;
      }
      case kFieldHLRatio: {
        double ratio = 0;
        if (!HighLowRatioOf(symbol, *live, &ratio)) break;
        char text[64];
        std::snprintf(text, sizeof text, "%.2f%c", ratio, '%');
        cell.text = text;
        break;
      }
      case kFieldAvgPrice: {
        std::int32_t price = 0;
        if (!AveragePriceOf(symbol, *live, &price) || price == 0) break;
        cell.text = PriceText(price, symbol);
        cell.textSlot = Against(price, live->previousClose);
        break;
      }
      default:
        if (IsVolumeField(field)) cell.text = VolumeText(VolumeOf(*live, field), VolumeWidth(field));
        break;
    }
    // Both values must be set before either marks a cell. The match is drawn inverted, colour
    // behind and grid background as text, and value34 wins when the two are equal.
    if (highlights && highlightable && HighlightsField(field, symbol) && live->value34 && live->value35 &&
        (shown == live->value34 || shown == live->value35)) {
      cell.backSlot = shown == live->value34 ? kSlotUp : kSlotDown;
      cell.textSlot = kSlotGridBack;
      cell.markSlot = kSlotGridBack;
    }
  }
  // Comes last so that an alert covers the highlight and any flash colour.
  if (alertState == 1 || alertState == 2) {
    cell.textSlot = kSlotGridBack;
    cell.markSlot = kSlotGridBack;
    cell.backSlot = alertState == 2 ? kSlotAlertAbove : kSlotAlertBelow;
  }
  return cell;
}

int CompareQuoteField(const tagQZIQuoteSymbol& symbol1, const tagQZIQuoteRec* live1, int userOrder1,
                      const tagQZIQuoteSymbol& symbol2, const tagQZIQuoteRec* live2, int userOrder2, int field) {
  if (&symbol1 == &symbol2 || !live1 || !live2) return 0;
  const tagQZIQuoteRec& a = *live1;
  const tagQZIQuoteRec& b = *live2;
  // Prices of two symbols compare as numbers, each by its own decimals.
  const auto number = [](std::int64_t price, const tagQZIQuoteSymbol& symbol) {
    std::int64_t scale = 1;
    ScaleOf(symbol.decimals, &scale);
    // Brings both prices to one scale: 1250 with 2 decimals is 12.5 and sorts below 130 with 1
    // decimal, which is 13.
    return static_cast<double>(price) / static_cast<double>(scale);
  };
  switch (field) {
    case kFieldTime: return Compare(a.time, b.time);
    case kFieldName: return Compare(userOrder1, userOrder2);
    // Codes compare by bytes, so digits come before letters: "0120" sorts before "012A". Only the
    // sign of memcmp has a meaning, hence the reduction to -1, 0 or 1.
    case kFieldId: return Sign(std::memcmp(symbol1.code, symbol2.code, 4));
    case kFieldContrib: return Sign(std::memcmp(symbol1.exchange, symbol2.exchange, 4));
    case kFieldChangeRatio:
    case kFieldHLRatio: {
      // The helpers' results are ignored on purpose of these presets: a symbol without a ratio
      // sorts as 0.
      double ratio1 = 0, ratio2 = 0;
      if (field == kFieldChangeRatio) {
        ChangeRatioOf(symbol1, a, &ratio1);
        ChangeRatioOf(symbol2, b, &ratio2);
      } else {
        HighLowRatioOf(symbol1, a, &ratio1);
        HighLowRatioOf(symbol2, b, &ratio2);
      }
      return Compare(ratio1, ratio2);
    }
    case kFieldBARatio: {
      const auto ratio = [](const tagQZIQuoteRec& live) {
        const std::uint64_t total = std::uint64_t{Volume(live.volumeAtAsk)} + Volume(live.volumeAtBid);
        // Sorts by the bid's share in whole percent, rounded down. Without any volume a symbol
        // counts as balanced and takes the middle place, which also avoids dividing by zero.
        return total == 0 ? std::uint64_t{50} : std::uint64_t{Volume(live.volumeAtBid)} * 100 / total;
      };
      return Compare(ratio(a), ratio(b));
    }
    case kFieldChange: {
      std::int64_t change1 = 0, change2 = 0;
      ChangeOf(symbol1, a, &change1);
      ChangeOf(symbol2, b, &change2);
      return Compare(number(change1, symbol1), number(change2, symbol2));
    }
    case kFieldAvgPrice: {
      std::int32_t price1 = 0, price2 = 0;
      AveragePriceOf(symbol1, a, &price1);
      AveragePriceOf(symbol2, b, &price2);
      return Compare(number(price1, symbol1), number(price2, symbol2));
    }
    default:
      if (IsVolumeField(field)) return Compare(VolumeOf(a, field), VolumeOf(b, field));
      if ((field >= kFieldLast && field <= kFieldPreClose) || (field >= kFieldLast1 && field <= kFieldLast4) ||
          field == kFieldSpot)
        return Compare(number(PriceOf(a, field), symbol1), number(PriceOf(b, field), symbol2));
      return 0;
  }
}

}  // namespace qel
