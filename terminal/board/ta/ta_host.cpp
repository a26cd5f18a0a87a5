/*
 * Places the visible bars across the plot and draws value series through them. Both DrawValueLine
 * overloads pass to one template, so the sub-chart and price scales share the same checks and gap
 * handling, with x from GetBarX and y from the scale.
 */
#include "qelboardta/ta_host.h"

#include "qelboarddraw/draw_helpers.h"

namespace qel {

int CTAChartHost::GetBarX(int i) const {
  int perScreen = GetBarsPerScreen();
  int width = GetPlotRight() - GetPlotLeft();
  // Multiplying before dividing spreads a remainder over the slots. With left 10, width 340, 34
  // bars and slot width 10, bar 2 gets 10 + 20 + 5 = 35.
  int offset = perScreen > 0 ? static_cast<int>(std::int64_t{width} * i / perScreen) : 0;
  return GetPlotLeft() + offset + GetSlotWidth() / 2;
}

void CTAChartHost::DrawValueLine(platform::CDC* dc, const std::int32_t* values, int length, platform::COLORREF colour,
                                 const CRangeScale& scale, int first, int n) const {
  DrawValueLineOn(dc, values, length, colour, scale, first, n);
}

void CTAChartHost::DrawValueLine(platform::CDC* dc, const std::int32_t* values, int length, platform::COLORREF colour,
                                 const CLinearScale& scale, int first, int n) const {
  DrawValueLineOn(dc, values, length, colour, scale, first, n);
}

template <typename Scale>
void CTAChartHost::DrawValueLineOn(platform::CDC* dc, const std::int32_t* values, int length,
                                   platform::COLORREF colour, const Scale& scale, int first, int n) const {
  if (!dc || !values || first < 0 || n < 1 || length < first + n) return;
  bool havePrevious = false;
  int px = 0, py = 0;
  for (int i = 0; i < n; ++i) {
    std::int32_t value = values[first + i];
    if (value == BAR_NO_VALUE) {
      // Forgetting the previous point makes the next value start a new run instead of bridging the
      // gap.
      havePrevious = false;
      continue;
    }
    int x = GetBarX(i);
    int y = scale.ValueToY(value);
    if (havePrevious) ::DrawLine(dc, px, py, x, y, colour);
    if (i == n - 1) ::SetPixel(dc, x, y, colour);
    havePrevious = true;
    px = x;
    py = y;
  }
}

}  // namespace qel
