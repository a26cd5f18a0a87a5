/*
 * Works out the two axes of the price-volume chart as plain numbers and text, with no drawing of
 * its own. Prices go through PVHAxisValue onto one evenly spaced number line; the rows, steps and
 * marks are chosen on that line, and PVHPriceOfAxisValue leads back to a price for the label. The
 * volume side needs just a maximum, a step and a short label. Intermediate sums are 64-bit because
 * prices and volumes may fill 32 bits.
 */
#include "qelboardhistogram/pvh_axes.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "qelshellcore/number_format.h"

namespace {

std::int64_t PowerOfTen(int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < std::clamp(decimals, 0, 9); ++i) scale *= 10;
  return scale;
}

std::int32_t Clamped(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Leaves about a tenth of room above the largest total, then lifts small results to 10, 20, 50 or
// 100: 80 gives 885 / 10 = 88 and so 100, while 95 gives 105 and stays. If the extra tenth does
// not fit in 32 bits, the total itself is the maximum.
std::int32_t PVHVolumeMaximum(std::int32_t largestTotal) {
  const std::int64_t more = (std::int64_t{largestTotal} * 11 + 5) / 10;
  std::int32_t maximum = more > std::numeric_limits<std::int32_t>::max() ? largestTotal : static_cast<std::int32_t>(more);
  for (const std::int32_t floor : {10, 20, 50, 100}) {
    if (maximum < floor) {
      maximum = floor;
      break;
    }
  }
  return maximum;
}

// In base 10 an axis value is ten times the price. In other bases the last digits count fractions
// of a whole, so 1233 in base 8 with one decimal becomes 123 * 8 + 3 = 987.
std::int32_t PVHAxisValue(std::int32_t price, int priceBase, int decimals) {
  if (priceBase == 10 || priceBase <= 0) return Clamped(std::int64_t{price} * 10);
  const std::int64_t scale = PowerOfTen(decimals);
  return Clamped(price / scale * priceBase + price % scale);
}

// Undoes PVHAxisValue with the same base and decimals: 987 in base 8 gives 123 * 10 + 3 = 1233.
std::int32_t PVHPriceOfAxisValue(std::int32_t value, int priceBase, int decimals) {
  if (priceBase == 10 || priceBase <= 0) return value / 10;
  return Clamped(std::int64_t{value} / priceBase * PowerOfTen(decimals) + value % priceBase);
}

PVHPriceAxis PVHComputePriceAxis(std::int32_t lowestPrice, std::int32_t highestPrice, int chartHeight, int fontHeight,
                                 int priceBase, int decimals) {
  PVHPriceAxis axis;
  axis.rowHeight = std::max(2 * fontHeight, 1);
  axis.rows = std::max(chartHeight, 0) / axis.rowHeight;
  if (axis.rows <= 0) return axis;
  axis.rowHeight = chartHeight / axis.rows;  // stretched over the chart
  const std::int64_t range = std::int64_t{highestPrice} - lowestPrice;
  std::int64_t step = (range * 5 / 4 + 2) / axis.rows;
  if (step < 2) step = 1;
  // The rows must cover more than the range, or the highest price would lie on the top edge.
  if (axis.rows * step <= range) ++step;
  const std::int64_t spare = axis.rows * step - range;
  // Half the spare goes below the lowest price, which centres the range, but the axis never starts
  // under zero.
  const std::int64_t lowest = std::max<std::int64_t>(lowestPrice - (spare + 1) / 2, 0);
  axis.lowest = PVHAxisValue(Clamped(lowest), priceBase, decimals);
  axis.step = std::max(PVHAxisValue(Clamped(step), priceBase, decimals), 1);
  return axis;
}

PVHPriceMarks PVHChoosePriceMarks(const PVHPriceAxis& axis, int (*yOf)(const void*, std::int32_t), const void* scale) {
  PVHPriceMarks marks;
  if (axis.rows <= 0 || axis.step <= 0) return marks;
  const std::int64_t low = axis.lowest;
  const std::int64_t top = std::int64_t{axis.rows} * axis.step + low;
  std::int64_t s = 100;
  std::int64_t n = top / s - low / s;
  // Halves the spacing until at least one multiple falls inside the axis, stopping at 1.
  while (n <= 0) {
    const std::int64_t halved = s / 2;
    s = std::max<std::int64_t>(halved, 1);
    n = top / s - low / s;
    if (halved <= 1) break;
  }
  // The tick stride m and the label gap k both count multiples of s.
  const std::int64_t m = std::max<std::int64_t>(n / 40, 1);
  std::int64_t k = std::max<std::int64_t>(std::int64_t{axis.rows} * axis.step / s / 8, 1);
  for (std::int64_t value = (low + s - 1) / s * s; value <= top; value += m * s)
    marks.ticks.push_back(static_cast<std::int32_t>(value));
  for (;; ++k) {
    marks.labels.clear();
    std::int64_t counter = 0;
    bool any = false;
    int previousY = 0;
    for (const std::int32_t value : marks.ticks) {
      counter += m;
      const int y = yOf(scale, value);
      // Screen y falls as the value rises, so this difference is the gap in pixels. Raising k
      // thins the labels until fewer than nine remain.
      if (counter >= k && (!any || previousY - y >= axis.rowHeight)) {
        marks.labels.push_back(value);
        previousY = y;
        any = true;
        counter = 0;
      }
    }
    if (marks.labels.size() < 9) break;
  }
  return marks;
}

std::string PVHPriceLabel(std::int32_t value, int priceBase, int decimals) {
  char text[64];
  if (priceBase != 10) {
    char price[qel::kPriceTextSize] = {};
    qel::FormatPrice(PVHPriceOfAxisValue(value, priceBase, decimals), priceBase, decimals, price);
    std::snprintf(text, sizeof text, "%7s", price);
    return text;
  }
  const long price = value / 10;
  if (decimals <= 0) {
    std::snprintf(text, sizeof text, "%7ld", price);
    return text;
  }
  const long scale = static_cast<long>(PowerOfTen(decimals));
  // The whole part takes 6 - decimals places, so with the point the label is seven wide: 1250 with
  // two decimals gives "  12.50".
  std::snprintf(text, sizeof text, "%*ld%c%0*ld", std::max(6 - decimals, 0), price / scale, '.', decimals,
                price % scale);
  return text;
}

std::int32_t PVHVolumeStep(std::int32_t maximum) {
  if (maximum <= 10) return 1;
  std::int64_t step = 1;
  while (step * 10 < maximum) step *= 10;
  // Below two and a half powers of ten the step is halved for more marks: 1100 starts with 1000
  // and ends with 500, while 3300 keeps 1000.
  if (maximum * 10LL < step * 25) step /= 2;
  return static_cast<std::int32_t>(std::max<std::int64_t>(step, 1));
}

std::string PVHVolumeLabel(std::int32_t volume) {
  char text[32];
  if (volume < 10000)
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(volume));
  else if (volume < 10000000)
    std::snprintf(text, sizeof text, "%ldK", static_cast<long>(volume / 1000));
  else
    std::snprintf(text, sizeof text, "%ldM", static_cast<long>(volume / 1000000));
  return text;
}
