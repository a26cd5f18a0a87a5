/*
 * Works out where the parts of a chart go and which bars are on screen, as plain arithmetic
 * without drawing. LayoutChart splits the client area into title, price chart and sub-charts;
 * ComputeBarSlots then divides the plot width into bar slots, and SetFirstBar moves the visible
 * range within them. SlotX and HitTestBar convert between slots and pixels, and the scroll bar
 * functions translate the same slots to and from scroll positions.
 */
#include "qelboardchart/chart_geometry.h"

#include <algorithm>
#include <cstdint>

#include "platform/win_types.h"

namespace qel {

using platform::RECT;

bool LayoutChart(const RECT& client, int titleHeight, int axisHeight, int digitWidth, int indicators,
                 ChartLayout* layout, int titleLines) {
  const int n = std::clamp(indicators, 0, 2);
  ChartLayout out;
  out.title = RECT{client.left + 2, client.top, client.right, client.top + titleLines * titleHeight + 4};
  out.plot = RECT{client.left + digitWidth + 2 + 1, out.title.bottom + axisHeight / 2 + 1,
                  client.right - 8 * digitWidth - 6 - 1, client.bottom - axisHeight / 4 - axisHeight - 4 - 1};
  const int width = out.plot.right - out.plot.left;
  const int height = out.plot.bottom - out.plot.top;
  // On failure *layout is left untouched, so the caller has to go by the result.
  if (height <= 2 * n + 2 || width < 2) return false;
  out.price = out.plot;
  if (n > 0) {
    const int priceHeight = n == 1 ? height * 2 / 3 : height * 3 / 5;
    if (priceHeight <= 1) return false;
    out.price.bottom = out.plot.top + priceHeight;
    // With a height of 301 and two sub-charts the price chart gets 180, and 117 is left after two
    // gaps of 2: heights 59 and 58. The odd pixel goes to the first, so the last one ends exactly
    // at the plot's bottom.
    const int shared = height - priceHeight - 2 - 2 * n + 2;  // the sub-charts less their gaps
    const int each = shared / n;
    int remainder = shared - each * n;
    int top = out.price.bottom;
    for (int i = 0; i < n; ++i) {
      int h = each + (remainder > 0 ? 1 : 0);
      if (remainder > 0) --remainder;
      if (h <= 1) return false;
      out.sub[i] = RECT{out.plot.left, top + 2, out.plot.right, top + 2 + h};
      top = out.sub[i].bottom;
    }
  }
  *layout = out;
  return true;
}

int SlotWidth(int plotWidth, int perScreen) {
  if (perScreen <= 1) return plotWidth;
  return plotWidth / (perScreen + 1);
}

void SetFirstBar(BarSlots& barSlots, int first, int count) {
  // The margin lets the view run past the last bar: 100 bars, 64 slots and a margin of 4 allow a
  // first bar up to 40, which shows 60 bars and leaves 4 slots empty.
  first = std::clamp(first, 0, std::max(count - barSlots.perScreen + barSlots.margin, 0));
  barSlots.first = std::clamp(first, 0, std::max(count - 1, 0));
  barSlots.visible = std::max(std::min(barSlots.perScreen, count - barSlots.first), 0);
}

BarSlots ComputeBarSlots(int plotWidth, int count, bool allData) {
  BarSlots barSlots;
  barSlots.perScreen = allData ? std::max(count, 1) : std::max(plotWidth / 5, 1);
  barSlots.margin = barSlots.perScreen / 15;
  // The margin is added on top here, so that all bars still fit: 150 bars give 160 slots.
  if (allData) barSlots.perScreen += barSlots.margin;
  barSlots.step = std::max(barSlots.perScreen / 10, 1);
  barSlots.slotWidth = SlotWidth(plotWidth, barSlots.perScreen);
  SetFirstBar(barSlots, count - barSlots.perScreen + barSlots.margin, count);
  return barSlots;
}

int SlotX(const RECT& plot, const BarSlots& barSlots, int i) {
  const int width = plot.right - plot.left;
  const int offset = barSlots.perScreen > 0 ? static_cast<int>(std::int64_t{width} * i / barSlots.perScreen) : 0;
  return plot.left + offset + barSlots.slotWidth / 2;
}

int HitTestBar(const RECT& plot, const BarSlots& barSlots, int x, int y) {
  if (x < plot.left || x >= plot.right || y < plot.top || y >= plot.bottom) return -1;
  const int width = plot.right - plot.left;
  if (width <= 0 || barSlots.perScreen <= 0) return -1;
  // The inverse of SlotX, rounded to the nearest slot centre: with 64 slots on 320 pixels, slot 10
  // sits at offset 52, and (52 - 2) * 64 / 320 gives 10 again.
  const std::int64_t product = std::int64_t{x - barSlots.slotWidth / 2 - plot.left} * barSlots.perScreen;
  const int i = static_cast<int>(static_cast<double>(product) / width + 0.5);
  if (i < 0 || i >= barSlots.visible) return -1;
  return barSlots.first + i;
}

ChartScrollBar ComputeChartScrollBar(const BarSlots& barSlots, int count) {
  ChartScrollBar bar;
  if (count <= 0) return bar;
  const int max = barSlots.margin + count - 1;
  // Rounds up, so that positions stay within 32767: a max of 40003 gives factor 2. A max of 0
  // would give factor 0, hence the next line.
  bar.factor = static_cast<int>((std::int64_t{max} + 32766) / 32767);
  if (bar.factor < 1) bar.factor = 1;
  bar.max = max / bar.factor;
  bar.pos = barSlots.first / bar.factor;
  bar.page = (barSlots.perScreen + 1) / bar.factor;
  bar.enabled = bar.max - bar.min > 0;
  return bar;
}

int ScrollDeltaOf(unsigned code, int thumb, const BarSlots& barSlots, int count) {
  const int page = std::max(barSlots.perScreen - 1, 1);
  switch (code) {
    case platform::SB_LINEUP: return -barSlots.step;
    case platform::SB_LINEDOWN: return barSlots.step;
    case platform::SB_PAGEUP: return -page;
    case platform::SB_PAGEDOWN: return page;
    case platform::SB_THUMBPOSITION: {
      const int factor = ComputeChartScrollBar(barSlots, count).factor;
      // Scales the thumb back to bars; one message moves the view by a page at most.
      const std::int64_t delta = std::int64_t{thumb} * factor - barSlots.first;
      return static_cast<int>(std::clamp<std::int64_t>(delta, -page, page));
    }
    case platform::SB_BOTTOM: return kScrollToEnd;
    default: return 0;
  }
}

namespace {

long Area(const platform::RECT& r) { return long{r.right - r.left} * (r.bottom - r.top); }

platform::RECT Bounds(const platform::RECT& a, const platform::RECT& b) {
  return platform::RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
}

}  // namespace

std::vector<platform::RECT> MergeNearRects(const std::vector<platform::RECT>& rects, long slack) {
  std::vector<platform::RECT> merged;
  for (const platform::RECT& rect : rects)
    if (rect.right > rect.left && rect.bottom > rect.top) merged.push_back(rect);
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < merged.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < merged.size() && !joined; ++j) {
        const platform::RECT box = Bounds(merged[i], merged[j]);
        // With a slack of 8192, two lines of 800 by 1 pixels join when 4 rows apart (4000 against
        // 9792) but not when 20 apart (16800).
        if (Area(box) > Area(merged[i]) + Area(merged[j]) + slack) continue;
        merged[i] = box;
        merged.erase(merged.begin() + static_cast<std::ptrdiff_t>(j));
        // The scan starts over after a join, since the larger box may now be near others.
        joined = true;
      }
  }
  return merged;
}

}  // namespace qel
