/*
 * Fits a vertical price scale to a range of prices and picks the ticks and labels that mark it.
 * The range VisiblePriceRange finds is what ComputePriceScale takes; it tries a row layout, widens
 * it if prices sit too near the edges, then settles tick size and label spacing. PriceScale
 * carries all of that result, so PriceTicks and DrawPriceAxis work from it without fitting
 * anything again. Sums run in 64 bits and are capped before they go back to int.
 */
#include "qelboardchart/price_scale.h"

#include <algorithm>
#include <cstdlib>

#include "qelboarddraw/draw_helpers.h"
#include "qelshellcore/number_format.h"

namespace qel {
namespace {

constexpr int kMinSpan = 28;  // file units: a flat chart still shows a few steps

// A candidate scale, in whichever units the prices were passed to TryScale.
struct Attempt {
  int bottom = 0;
  int valuePerRow = 0;
  CLinearScale scale;
};

// Spreads numerator/denominator of the price difference over the rows and puts half the spare room
// below the lowest price. With 1000 to 1100, ten rows and 5/4, the span is 125, a row is 12, the
// spare is 20 and the bottom is 990. A fixed bottom replaces that centring, and the bottom never
// goes below 0.
Attempt TryScale(const platform::RECT& price, int rows, int rowHeight, std::int64_t highest, std::int64_t lowest,
                 int numerator, int denominator, std::optional<std::int64_t> fixedBottom) {
  const std::int64_t difference = highest - lowest;
  const std::int64_t span = std::max<std::int64_t>(difference * numerator / denominator, kMinSpan);
  std::int64_t perRow = std::max<std::int64_t>(span / rows, 1);
  std::int64_t extra = rows * perRow - difference;
  // Division rounds a row down, so the rows may not cover the prices; one more unit per row is
  // enough, as the total then exceeds the span.
  if (extra <= 0) {
    perRow += 1;
    extra += rows;
  }
  Attempt attempt;
  attempt.bottom =
      static_cast<int>(std::clamp<std::int64_t>(fixedBottom ? *fixedBottom : lowest - (extra + 1) / 2, 0, INT32_MAX));
  attempt.valuePerRow = static_cast<int>(std::min<std::int64_t>(perRow, INT32_MAX));
  attempt.scale.Set(price.top, price.bottom, attempt.bottom, attempt.valuePerRow, rowHeight);
  return attempt;
}

// Whether both prices lie a tenth of the height inside the rectangle.
bool InsideByATenth(const Attempt& attempt, const platform::RECT& price, int highest, int lowest) {
  const int tenth = (price.bottom - price.top) / 10;
  return attempt.scale.ValueToY(highest) - price.top >= tenth && price.bottom - attempt.scale.ValueToY(lowest) >= tenth;
}

// The top of the rows, where prices still fit 32 bits: an index near the
// limit must not wrap round to a negative label.
std::int64_t TopOfSpan(const PriceScale& scale) {
  return std::min<std::int64_t>(std::int64_t{scale.bottomValue} + std::int64_t{scale.valuePerRow} * scale.rows,
                                INT32_MAX);
}

// The labels of a walk with labels `spacing` ticks apart; false when a
// ninth would be needed.
bool WalkLabels(const PriceScale& scale, int spacing, int* labels, int* count) {
  const std::int64_t t = scale.tickSize;
  const std::int64_t top = TopOfSpan(scale);
  const std::int64_t stride = t * scale.minorMultiple;
  int counter = 0;
  bool haveLast = false;
  int lastY = 0;
  *count = 0;
  for (std::int64_t v = (scale.bottomValue + t - 1) / t * t; v <= top; v += stride) {
    counter += scale.minorMultiple;
    const int y = scale.scale.ValueToY(static_cast<int>(v));
    // The counter keeps running when a label is due but lies less than a row above the last one,
    // so the next tick with enough room takes it. y falls as prices rise.
    if (counter >= spacing && (!haveLast || lastY - y >= scale.rowHeight)) {
      if (*count == PriceScale::kMaxLabels) return false;
      labels[(*count)++] = static_cast<int>(v);
      haveLast = true;
      lastY = y;
      counter = 0;
    }
  }
  return true;
}

}  // namespace

bool VisiblePriceRange(const CBarSet& bars, int first, int n, const std::vector<const std::int32_t*>& lines,
                       const std::vector<int>& lengths, int* highest, int* lowest) {
  const int count = bars.GetCount();
  // Raising a negative first also moves the end, which is counted from the raised value.
  first = std::max(first, 0);
  const int last = std::min(first + n, count);
  if (first >= last) return false;
  int high = bars[first].high;
  int low = bars[first].low;
  for (int i = first; i < last; ++i) {
    high = std::max(high, bars[i].high);
    low = std::min(low, bars[i].low);
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A line must reach the last visible bar, or reading it by bar index would run past its end.
    if (!lines[k] || lengths[k] < last) continue;
    for (int i = first; i < last; ++i) {
      const std::int32_t value = lines[k][i];
      if (value == BAR_NO_VALUE) continue;
      high = std::max(high, value);
      low = std::min(low, value);
    }
  }
  *highest = high;
  *lowest = low;
  return true;
}

PriceScale ComputePriceScale(const platform::RECT& price, int axisHeight, int highest, int lowest, const CBarSet& bars,
                             int exchangeClass, std::optional<int> fixedBottom) {
  PriceScale out;
  out.valid = true;
  out.highest = highest;
  out.lowest = lowest;
  const int height = price.bottom - price.top;
  out.rowHeight = std::max(2 * axisHeight, 1);
  // Rows that fit are counted at the minimum height, then stretched over the remainder: 230 pixels
  // at 24 give 9 rows of 25. With no rows the result is still marked valid, and PriceTicks returns
  // nothing for it.
  out.rows = height > 0 ? height / out.rowHeight : 0;
  if (out.rows == 0) return out;
  out.rowHeight = height / out.rows;

  const bool decimal = bars.GetPriceBase() == 10;
  const std::int64_t high = decimal ? bars.FromBarPrice(highest) : highest;
  const std::int64_t low = decimal ? bars.FromBarPrice(lowest) : lowest;
  std::optional<std::int64_t> fixed;
  if (fixedBottom) fixed = decimal ? bars.FromBarPrice(*fixedBottom) : *fixedBottom;
  Attempt attempt = TryScale(price, out.rows, out.rowHeight, high, low, 5, 4, fixed);
  // Continuing the 1000 to 1100 case, 990 to 1110 leaves only a twelfth at each end, so 6/4 is
  // tried: 15 a row, from 975 to 1125. The second attempt is taken without another check.
  if (!InsideByATenth(attempt, price, static_cast<int>(high), static_cast<int>(low)))
    attempt = TryScale(price, out.rows, out.rowHeight, high, low, 6, 4, fixed);
  if (decimal) {
    const int topValue = static_cast<int>(std::min<std::int64_t>(std::int64_t{attempt.scale.m_topValue} * 10, INT32_MAX));
    attempt.scale.Set(price.top, price.bottom, bars.ToBarPrice(attempt.bottom), bars.ToBarPrice(attempt.valuePerRow),
                      out.rowHeight);
    // Assigned after Set so that the capped 64-bit product is the top that stands.
    attempt.scale.m_topValue = topValue;
  }
  out.scale = attempt.scale;
  out.bottomValue = attempt.scale.m_bottomValue;
  out.valuePerRow = attempt.scale.m_valueStep;
  out.topValue = attempt.scale.m_topValue;

  // Ticks on the exchange's price steps, halved until some fall in the span.
  const std::int64_t span = std::int64_t{out.valuePerRow} * out.rows;
  const std::int64_t bottom = out.bottomValue;
  int t = decimal ? bars.ToBarPrice(10) : 8;
  // A tick size of 1 from the bar set keeps the default chosen above.
  if (const int tick = bars.GetTickSize(exchangeClass, highest); tick != 1) t = tick;
  t = std::max(t, 1);
  // Counts multiples of size above the bottom up to the top: from 990 over 120, size 50 gives 22 -
  // 19 = 3.
  auto multiples = [&](std::int64_t size) { return (bottom + span) / size - bottom / size; };
  while (multiples(t) == 0 && t > 1) t /= 2;
  out.tickSize = t;
  const std::int64_t n = multiples(t);
  // Thins the ticks to roughly five per label for eight labels; below 80 multiples each one is
  // kept.
  out.minorMultiple = static_cast<int>(std::max<std::int64_t>(n / 8 / 5, 1));
  // Starts from an even share for eight labels and widens until WalkLabels fits them into the
  // array.
  int spacing = static_cast<int>(std::max<std::int64_t>(span / t / 8, 1));
  while (!WalkLabels(out, spacing, out.labels, &out.labelCount)) ++spacing;
  out.labelSpacing = spacing;
  return out;
}

std::vector<PriceTick> PriceTicks(const PriceScale& scale) {
  std::vector<PriceTick> ticks;
  if (!scale.valid || scale.rows == 0) return ticks;
  const std::int64_t t = scale.tickSize;
  const std::int64_t top = TopOfSpan(scale);
  int label = 0;
  // Start and stride must match those in WalkLabels, since labels are recognised by equal value
  // and in order; a label the walk skips would stop all later ones from matching.
  for (std::int64_t v = (scale.bottomValue + t - 1) / t * t; v <= top; v += t * scale.minorMultiple) {
    PriceTick tick;
    tick.value = static_cast<int>(v);
    tick.y = scale.scale.ValueToY(tick.value);
    tick.label = label < scale.labelCount && scale.labels[label] == tick.value;
    if (tick.label) ++label;
    ticks.push_back(tick);
  }
  return ticks;
}

void DrawPriceAxis(platform::CDC* dc, const platform::RECT& price, const PriceScale& scale, const CBarSet& bars,
                   const ChartAxisStyle& style) {
  // Grid lines keep this distance from both edges of the rectangle.
  const int inside = style.axisHeight * 4 / 3;
  bool haveTick = false;
  int lastY = 0;
  for (const PriceTick& tick : PriceTicks(scale)) {
    if (tick.label) {
      DrawLine(dc, price.right + 2, tick.y, price.right + 6, tick.y, style.border);
      char text[kPriceTextSize];
      bars.FormatBarPrice(tick.value, text);
      DrawTextAt(dc, price.right + style.digitWidth / 2 + 5, tick.y - style.axisHeight / 2, text, style.text,
                 style.background, style.font);
      if (style.grid && tick.y - price.top >= inside && price.bottom - tick.y >= inside)
        DrawDottedLine(dc, price.left, tick.y, price.right, tick.y, 170, style.gridColour, style.background);
    } else {
      // Crowded minor ticks are dropped, measured from the last one drawn; labelled ticks are
      // drawn regardless.
      if (haveTick && std::abs(lastY - tick.y) < 2) continue;
      DrawLine(dc, price.right + 2, tick.y, price.right + 4, tick.y, style.border);
    }
    haveTick = true;
    lastY = tick.y;
  }
}

}  // namespace qel
