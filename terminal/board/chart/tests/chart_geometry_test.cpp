// The chart's geometry as plain arithmetic: layout, bar slots, the bar
// under a point, the scroll bar and what its actions scroll.

#include <gtest/gtest.h>

#include <vector>

#include "platform/win_types.h"
#include "qelboardchart/chart_geometry.h"

namespace {

using platform::RECT;
using qel::BarSlots;

// Checks the chart's pixel and index arithmetic against tables of worked cases, with no window,
// store or painting. ComputeBarSlots turns a plot width and a bar count into slots; SlotX and
// HitTestBar go from slots to pixels and back, and SetFirstBar moves the first visible bar.
// ComputeChartScrollBar describes the same slots as a scroll bar, and ScrollDeltaOf turns the
// bar's actions into a number of bars to move. LayoutChart and MergeNearRects are checked on
// rectangles alone. The tests share no state, so each computes its own slots or layout first.
TEST(ChartSlots, BarsPerScreenMarginStepAndFirstBar) {
  const struct {
    int width, count;
    bool allData;
    // At 500 pixels a screen takes 100 slots, with a margin of 100 / 15 = 6 and a step of 100 / 10
    // = 10. With 400 bars the first is 400 - 100 + 6 = 306, which leaves 94 visible. All data with
    // 250 bars adds 250 / 15 = 16 empty slots, 266 in all.
    int perScreen, margin, step, slotWidth, first, visible;
  } cases[] = {
      {500, 400, false, 100, 6, 10, 4, 306, 94},  // the newest bar 6 slots from the right
      {500, 250, true, 266, 16, 26, 1, 0, 250},   // all data: every bar and the margin
      {500, 1, true, 1, 0, 1, 500, 0, 1},         // one bar: the plot is its slot
      {500, 1, false, 100, 6, 10, 4, 0, 1},
      {500, 50, false, 100, 6, 10, 4, 0, 50},
      {3, 10, false, 1, 0, 1, 3, 9, 1},  // narrower than one slot
      {74, 20, false, 14, 0, 1, 4, 6, 14},
  };
  for (const auto& c : cases) {
    const BarSlots barSlots = qel::ComputeBarSlots(c.width, c.count, c.allData);
    SCOPED_TRACE(testing::Message() << c.width << " px, " << c.count << " bars");
    EXPECT_EQ(barSlots.perScreen, c.perScreen);
    EXPECT_EQ(barSlots.margin, c.margin);
    EXPECT_EQ(barSlots.step, c.step);
    EXPECT_EQ(barSlots.slotWidth, c.slotWidth);
    EXPECT_EQ(barSlots.first, c.first);
    EXPECT_EQ(barSlots.visible, c.visible);
  }
}

TEST(ChartSlots, TheNewestBarSitsMarginSlotsFromTheRight) {
  const RECT plot{20, 40, 520, 300};
  const BarSlots barSlots = qel::ComputeBarSlots(500, 400, false);
  // The centre of slot 0: the plot's left edge plus half of the slot width 4.
  EXPECT_EQ(qel::SlotX(plot, barSlots, 0), 20 + 2);
  // Slot 93 starts at 20 + 465 = 485, so its centre is 487.
  EXPECT_EQ(qel::SlotX(plot, barSlots, barSlots.visible - 1), 20 + 500 * 93 / 100 + 2);
  EXPECT_EQ(barSlots.perScreen - barSlots.visible, barSlots.margin);
}

TEST(ChartSlots, ScrollingStopsAtTheFirstBarAndTheLast) {
  const struct {
    int count, from, delta, first, visible;
  } cases[] = {
      {400, 306, -10, 296, 100}, {400, 306, -1000, 0, 100}, {400, 306, 10, 306, 94},  // past the margin: stays
      {400, 0, 306, 306, 94},    {50, 0, 10, 0, 50},        {1, 0, 5, 0, 1},
  };
  for (const auto& c : cases) {
    BarSlots barSlots = qel::ComputeBarSlots(500, c.count, false);
    qel::SetFirstBar(barSlots, c.from, c.count);
    // The move counts from where the first call landed, and both ends are bounded: 306 - 1000
    // becomes 0, and 306 + 10 falls back to 400 - 100 + 6 = 306. Fifty bars fit on one screen, so
    // their first bar stays 0.
    qel::SetFirstBar(barSlots, barSlots.first + c.delta, c.count);
    EXPECT_EQ(barSlots.first, c.first) << c.count << " " << c.from << " " << c.delta;
    // The visible count must follow the first bar: from 296 there are 104 bars left, but a screen
    // takes only 100.
    EXPECT_EQ(barSlots.visible, c.visible) << c.count << " " << c.from << " " << c.delta;
  }
}

TEST(ChartSlots, HitTestRoundsToTheNearestSlot) {
  const RECT plot{20, 40, 520, 300};
  BarSlots barSlots = qel::ComputeBarSlots(500, 400, false);  // slot 4, bars 306..399
  const struct {
    // The expected bar is an index into all bars, not a slot on the screen; -1 means no bar.
    int x, y, bar;
  } cases[] = {
      {19, 100, -1},         // left of the plot
      {520, 100, -1},        // its right edge is outside
      {100, 39, -1},         // above
      {20, 100, 306},        // (20 - 2 - 20) * 100 / 500 + 0.5 = 0.1
      {22, 100, 306},        // the first bar's centre
      {24, 100, 306},        // 0.4 + 0.5
      {25, 100, 307},        // 0.6 + 0.5
      {27, 100, 307},        // the second centre
      {22 + 5 * 93, 100, 399},
      {22 + 5 * 94, 100, -1},  // an empty slot of the margin
  };
  // Adding a half before the fraction is dropped gives each centre the pixels around it: x = 24
  // makes 0.9, still slot 0, and x = 25 makes 1.1, slot 1. At x = 492 the slot is 94, past the 94
  // visible bars.
  for (const auto& c : cases) EXPECT_EQ(qel::HitTestBar(plot, barSlots, c.x, c.y), c.bar) << c.x << "," << c.y;
}

TEST(ChartScrollBar, RangePositionPageAndScaling) {
  const struct {
    int count;
    bool allData;
    // The range ends at margin + count - 1 = 405 and the page is a screen plus one, 101. With
    // 70000 bars all three are divided by the same factor and cut: 70005 / 3 = 23335, 69906 / 3 =
    // 23302, 101 / 3 = 33.
    int max, pos, page, factor;
    bool enabled;
  } cases[] = {
      {400, false, 405, 306, 101, 1, true},
      {1, true, 0, 0, 2, 1, false},  // one bar: shown disabled
      {70000, false, 23335, 23302, 33, 3, true},
  };
  for (const auto& c : cases) {
    const BarSlots barSlots = qel::ComputeBarSlots(500, c.count, c.allData);
    const qel::ChartScrollBar bar = qel::ComputeChartScrollBar(barSlots, c.count);
    EXPECT_EQ(bar.max, c.max) << c.count;
    EXPECT_EQ(bar.pos, c.pos) << c.count;
    EXPECT_EQ(bar.page, c.page) << c.count;
    EXPECT_EQ(bar.factor, c.factor) << c.count;
    EXPECT_EQ(bar.enabled, c.enabled) << c.count;
  }
  // Default slots and no bars must still give an answer: a disabled scroll bar.
  EXPECT_FALSE(qel::ComputeChartScrollBar(BarSlots{}, 0).enabled);
}

TEST(ChartScrollBar, ActionsScrollByLinesPagesAndThumb) {
  BarSlots barSlots = qel::ComputeBarSlots(500, 400, false);
  const struct {
    unsigned code;
    // The delta counts bars from the first one, 306, negative towards the older. A page is 100 - 1
    // = 99 bars, so one bar stays in sight. Thumb 300 gives 300 - 306 = -6; thumb 0 would give
    // -306 and is held to -99.
    int thumb, delta;
  } cases[] = {
      {platform::SB_LINEUP, 0, -10},        {platform::SB_LINEDOWN, 0, 10},
      {platform::SB_PAGEUP, 0, -99},        {platform::SB_PAGEDOWN, 0, 99},
      {platform::SB_THUMBPOSITION, 300, -6}, {platform::SB_THUMBPOSITION, 0, -99},  // at most a page
      {platform::SB_BOTTOM, 0, qel::kScrollToEnd}, {platform::SB_TOP, 0, 0},
      {platform::SB_THUMBTRACK, 10, 0},     {platform::SB_ENDSCROLL, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(qel::ScrollDeltaOf(c.code, c.thumb, barSlots, 400), c.delta) << c.code;
}

TEST(ChartLayout, TitlePlotPriceAndSubCharts) {
  // T 16, H 12, D 7 in a 600 x 400 client.
  qel::ChartLayout layout;
  // ASSERT, because the checks below read what the call filled in.
  ASSERT_TRUE(qel::LayoutChart(RECT{0, 0, 600, 400}, 16, 12, 7, 0, &layout));
  EXPECT_EQ(layout.title.left, 2);
  EXPECT_EQ(layout.title.bottom, 36);
  EXPECT_EQ(layout.plot.left, 10);
  EXPECT_EQ(layout.plot.top, 43);
  EXPECT_EQ(layout.plot.right, 537);
  // This is 380, so the plot is 380 - 43 = 337 high.
  EXPECT_EQ(layout.plot.bottom, 400 - 3 - 12 - 4 - 1);
  EXPECT_EQ(layout.price.bottom, layout.plot.bottom);

  // Two indicators: 3/5 for prices, the rest shared with 2-pixel gaps.
  ASSERT_TRUE(qel::LayoutChart(RECT{0, 0, 600, 400}, 16, 12, 7, 2, &layout));
  const int height = layout.plot.bottom - layout.plot.top;  // 337
  // 337 * 3 / 5 = 202, so the prices end at 43 + 202 = 245 and the first sub-chart starts at 247.
  EXPECT_EQ(layout.price.bottom - layout.price.top, height * 3 / 5);
  EXPECT_EQ(layout.sub[0].top, layout.price.bottom + 2);
  EXPECT_EQ(layout.sub[1].top, layout.sub[0].bottom + 2);
  EXPECT_EQ(layout.sub[1].bottom, layout.plot.bottom);
  const int shared = height - height * 3 / 5 - 4;  // 131: 66 and 65
  // The odd pixel goes to the first sub-chart, so the second ends exactly on the plot's bottom:
  // 247 + 66 = 313, then 315 + 65 = 380.
  EXPECT_EQ(layout.sub[0].bottom - layout.sub[0].top, shared / 2 + shared % 2);
  EXPECT_EQ(layout.sub[1].bottom - layout.sub[1].top, shared / 2);

  ASSERT_TRUE(qel::LayoutChart(RECT{0, 0, 600, 400}, 16, 12, 7, 1, &layout));
  EXPECT_EQ(layout.price.bottom - layout.price.top, height * 2 / 3);
  EXPECT_EQ(layout.sub[0].bottom, layout.plot.bottom);

  // Too small: the plot must be higher than 2n + 2 and 2 wide.
  EXPECT_FALSE(qel::LayoutChart(RECT{0, 0, 600, 69}, 16, 12, 7, 2, &layout));
  // At height 69 the plot runs from 43 to 49. Its 6 pixels are not more than 2 * 2 + 2 for two
  // indicators, but they are more than 2 for none.
  EXPECT_TRUE(qel::LayoutChart(RECT{0, 0, 600, 69}, 16, 12, 7, 0, &layout));
  EXPECT_FALSE(qel::LayoutChart(RECT{0, 0, 70, 400}, 16, 12, 7, 0, &layout));
}

// What the inspector shows: a line's old and new places close together as
// one rectangle, the same rectangle once, far ones and the empty apart.
TEST(ChartShownRects, CloseOnesMergeFarOnesStay) {
  struct Case {
    const char* name;
    std::vector<RECT> rects;
    // The extra pixels a merge may cover. Columns 4 apart join into 5 * 400 = 2000 pixels against
    // 800 of their own, 1200 extra and within 1600; columns 20 apart would cover 8400, far too
    // many.
    long slack;
    std::vector<RECT> shown;
  };
  const Case cases[] = {
      {"the same line twice", {{10, 5, 11, 405}, {10, 5, 11, 405}}, 0, {{10, 5, 11, 405}}},
      {"a column 4 apart", {{10, 5, 11, 405}, {14, 5, 15, 405}}, 1600, {{10, 5, 15, 405}}},
      {"a column too far", {{10, 5, 11, 405}, {30, 5, 31, 405}}, 1600, {{10, 5, 11, 405}, {30, 5, 31, 405}}},
      {"a row and a column", {{0, 50, 900, 51}, {40, 5, 41, 405}}, 1600, {{0, 50, 900, 51}, {40, 5, 41, 405}}},
      {"three in a chain", {{10, 5, 11, 405}, {12, 5, 13, 405}, {11, 5, 12, 405}}, 0, {{10, 5, 13, 405}}},
      {"an empty one goes", {{10, 5, 10, 405}, {0, 50, 900, 51}}, 0, {{0, 50, 900, 51}}},
  };
  for (const Case& c : cases) {
    // The chain needs merging to go on after a first merge: with no slack, the first two columns
    // are kept apart by a gap that only the third one fills.
    const std::vector<RECT> shown = qel::MergeNearRects(c.rects, c.slack);
    // Stops on a different size, since the loop below indexes both lists; the order of the results
    // is part of the check too.
    ASSERT_EQ(shown.size(), c.shown.size()) << c.name;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].left, c.shown[i].left) << c.name;
      EXPECT_EQ(shown[i].top, c.shown[i].top) << c.name;
      EXPECT_EQ(shown[i].right, c.shown[i].right) << c.name;
      EXPECT_EQ(shown[i].bottom, c.shown[i].bottom) << c.name;
    }
  }
}

}  // namespace
