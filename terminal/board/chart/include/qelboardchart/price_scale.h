#pragma once

// The price axis of a bar chart: rows of whole price steps around the
// visible prices, and tick marks and labels on the exchange's price steps.
// Values are bar prices; decimal prices are scaled in file units, so that
// rows and ticks fall on prices the exchange quotes.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dc.h"
#include "qelboardchart/chart_draw.h"
#include "platform/export.h"
#include "platform/win_types.h"
#include "qelboardcore/bar_set.h"
#include "qelboarddraw/scales.h"

namespace qel {

struct PriceScale {
  static constexpr int kMaxLabels = 8;

  bool valid = false;
  int rows = 0;  // 0: no price chart
  int rowHeight = 0;
  int highest = 0;
  int lowest = 0;
  int bottomValue = 0;
  int valuePerRow = 0;
  int topValue = 0;
  int minorMultiple = 1;  // ticks every minorMultiple * tickSize
  int tickSize = 1;
  int labelSpacing = 1;  // in ticks
  int labelCount = 0;
  int labels[kMaxLabels] = {};
  CLinearScale scale;
};

// The highest high and lowest low of bars first to first + n - 1, widened by
// each line's values there (lines shorter than the bars are left out, as are
// missing values). False when there is no bar.
QZ_EXPORT bool VisiblePriceRange(const CBarSet& bars, int first, int n, const std::vector<const std::int32_t*>& lines,
                                 const std::vector<int>& lengths, int* highest, int* lowest);

// The scale of `highest`..`lowest` on the price rectangle with rows two axis
// font heights high; rows 0 when the rectangle is lower than that. A
// `fixedBottom` (a bar price) lies on the bottom edge whatever the prices,
// as a day's lower price limit does.
QZ_EXPORT PriceScale ComputePriceScale(const platform::RECT& price, int axisHeight, int highest, int lowest,
                                       const CBarSet& bars, int exchangeClass,
                                       std::optional<int> fixedBottom = std::nullopt);

// One step of the walk up the ticks: a value, and whether it is a label.
struct PriceTick {
  int value = 0;
  int y = 0;
  bool label = false;
};
// The ticks of the scale bottom to top as the axis draws them.
QZ_EXPORT std::vector<PriceTick> PriceTicks(const PriceScale& scale);

// The axis right of the price rectangle: ticks, label texts and, with
// `grid`, dotted lines across the rectangle at labels clear of its edges.
QZ_EXPORT void DrawPriceAxis(platform::CDC* dc, const platform::RECT& price, const PriceScale& scale,
                             const CBarSet& bars, const ChartAxisStyle& style);

}  // namespace qel
