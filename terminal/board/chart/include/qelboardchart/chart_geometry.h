#pragma once

// The geometry of a bar chart pane, apart from its window: the title band,
// the plot with its price part and indicator sub-charts, the bar slots, the
// bar under a point and the horizontal scroll bar. The history chart uses it
// whole; other chart panes take the parts they share (slots, scroll bar).

#include <cstdint>
#include <vector>

#include "platform/export.h"
#include "platform/win_types.h"

namespace qel {

struct ChartLayout {
  platform::RECT title{};
  platform::RECT plot{};
  platform::RECT price{};
  platform::RECT sub[2]{};
};

// Lays the chart out in `client` with the title font's height, the axis
// font's height and digit width, for 0 to 2 indicators, under a title band
// of `titleLines` lines. False when the plot is too small for them.
QZ_EXPORT bool LayoutChart(const platform::RECT& client, int titleHeight, int axisHeight, int digitWidth,
                           int indicators, ChartLayout* layout, int titleLines = 2);

struct BarSlots {
  int perScreen = 0;  // bar slots across the plot; 0 until computed
  int margin = 0;     // empty slots allowed right of the newest bar
  int step = 1;       // bars per scroll line
  int slotWidth = 0;  // pixels per bar
  int first = 0;      // the first visible bar
  int visible = 0;    // bars shown from `first`
};

// Slots for `count` bars on a plot `plotWidth` wide, the newest bars shown
// (`margin` empty slots right of the last one). With all data every bar fits.
QZ_EXPORT BarSlots ComputeBarSlots(int plotWidth, int count, bool allData);
QZ_EXPORT int SlotWidth(int plotWidth, int perScreen);
// Moves the first visible bar to `first`, kept within the bars and the
// margin, and recounts the visible bars.
QZ_EXPORT void SetFirstBar(BarSlots& barSlots, int first, int count);
// The centre x of visible bar i.
QZ_EXPORT int SlotX(const platform::RECT& plot, const BarSlots& barSlots, int i);
// The bar whose slot holds (x, y), -1 outside the plot or past the bars.
QZ_EXPORT int HitTestBar(const platform::RECT& plot, const BarSlots& barSlots, int x, int y);

// The horizontal scroll bar of a chart, scaled to stay below 32768.
struct ChartScrollBar {
  int min = 0;
  int max = 0;
  int pos = 0;
  int page = 0;
  int factor = 1;
  bool enabled = false;
};
QZ_EXPORT ChartScrollBar ComputeChartScrollBar(const BarSlots& barSlots, int count);

// The scroll that a scroll bar action asks for, in bars; kScrollToEnd for the
// newest bars, 0 for nothing. `thumb` is the bar's position for a thumb action.
inline constexpr int kScrollToEnd = INT32_MAX;
QZ_EXPORT int ScrollDeltaOf(unsigned code, int thumb, const BarSlots& barSlots, int count);

// Rectangles to show, the same ones once and those lying close together as
// one: each rectangle shown costs the window a repaint of its own, so two
// whose bounding box adds at most `slack` pixels go as that box.
QZ_EXPORT std::vector<platform::RECT> MergeNearRects(const std::vector<platform::RECT>& rects, long slack);

}  // namespace qel
