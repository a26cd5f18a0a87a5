#include "larkwin/area.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

// Opens the protected helpers to the tests.
class TestArea : public CArea {
 public:
  using CArea::FindFacingPanes;
  using CArea::FindStandingPanes;
  using CArea::SortPaneIndexList;
};

TestArea MakeArea(Size size, std::vector<Rect> panes) {
  TestArea area;
  area.m_size = size;
  area.m_nPanes = static_cast<int>(panes.size());
  std::copy(panes.begin(), panes.end(), area.m_rcPanes);
  return area;
}

TestArea SinglePane(Size size) { return MakeArea(size, {{2, 2, size.cx - 2, size.cy - 2}}); }

// 200 x 100 with a vertical bar at 97..103 and a horizontal one at 47..53.
TestArea Grid2x2() {
  return MakeArea({200, 100}, {{2, 2, 97, 47}, {104, 2, 198, 47}, {2, 54, 97, 98}, {104, 54, 198, 98}});
}

std::vector<Rect> Panes(const CArea& area) { return {area.m_rcPanes, area.m_rcPanes + area.m_nPanes}; }

// The split window's order: by top, then left.
void SortPanes(CArea& area) {
  std::sort(area.m_rcPanes, area.m_rcPanes + area.m_nPanes,
            [](const Rect& a, const Rect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
}

// A tiling: panes inside the frame and apart, every pixel of the frame in a
// pane or in a bar, which is 7 pixels between two panes across it.
std::string TilingFault(const CArea& area) {
  const int cx = area.m_size.cx, cy = area.m_size.cy, b = area.m_nBorder;
  std::vector<int> owner(static_cast<std::size_t>(cx * cy), -1);
  auto at = [&](int x, int y) -> int& { return owner[static_cast<std::size_t>(y * cx + x)]; };
  for (int i = 0; i < area.m_nPanes; ++i) {
    const Rect& r = area.m_rcPanes[i];
    if (r.IsRectEmpty()) return "pane " + std::to_string(i) + " is empty";
    if (r.left < b || r.top < b || r.right > cx - b || r.bottom > cy - b) return "pane " + std::to_string(i) + " leaves the frame";
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        if (at(x, y) != -1) return "panes overlap";
        at(x, y) = i;
      }
  }
  auto gap = [&](int x, int y, int dx, int dy) {
    int before = 0, after = 0, px = x, py = y;
    while (true) {
      px -= dx, py -= dy;
      if (px < b || py < b) return -1;  // no pane before the frame
      if (at(px, py) != -1) break;
      ++before;
    }
    px = x, py = y;
    while (true) {
      px += dx, py += dy;
      if (px >= cx - b || py >= cy - b) return -1;
      if (at(px, py) != -1) break;
      ++after;
    }
    return before + after + 1;
  };
  // A pixel of a vertical bar has 7 free pixels across the row, one of a
  // horizontal bar 7 down the column; where bars cross, a pixel has bar
  // pixels of both kinds within 7 of it.
  auto inVerticalBar = [&](int x, int y) { return at(x, y) == -1 && gap(x, y, 1, 0) == 7; };
  auto inHorizontalBar = [&](int x, int y) { return at(x, y) == -1 && gap(x, y, 0, 1) == 7; };
  for (int y = b; y < cy - b; ++y)
    for (int x = b; x < cx - b; ++x) {
      if (at(x, y) != -1 || inVerticalBar(x, y) || inHorizontalBar(x, y)) continue;
      bool vertical = false, horizontal = false;
      for (int k = -7; k <= 7; ++k) {
        if (y + k >= b && y + k < cy - b && inVerticalBar(x, y + k)) vertical = true;
        if (x + k >= b && x + k < cx - b && inHorizontalBar(x + k, y)) horizontal = true;
      }
      if (!vertical || !horizontal)
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is in no pane and no bar";
    }
  return {};
}

TEST(Area, DefaultsAndCopies) {
  CArea area;
  EXPECT_EQ(area.m_size, (Size{0, 0}));
  EXPECT_EQ(area.m_nPanes, 0);
  EXPECT_EQ(area.m_nBorder, 2);
  area.SetBorder(4);
  area.m_rcPanes[15] = {1, 2, 3, 4};
  CArea copy(area);
  EXPECT_EQ(copy.m_nBorder, 4);
  EXPECT_EQ(copy.m_rcPanes[15], (Rect{1, 2, 3, 4}));  // all 16, used or not
}

TEST(Area, SplitNeedsNinePixels) {
  struct Case {
    Size size;
    int type;
    bool ok;
    std::vector<Rect> panes;
  } cases[] = {
      {{100, 13}, 0, true, {{2, 2, 98, 3}, {2, 10, 98, 11}}},        // 9 px: 1 + bar + 1
      {{100, 12}, 0, false, {{2, 2, 98, 10}}},                       // 8 px: refused
      {{100, 14}, 0, true, {{2, 2, 98, 4}, {2, 11, 98, 12}}},        // 10 px: the odd pixel goes first
      {{13, 50}, CArea::kVerticalSplit, true, {{2, 2, 3, 48}, {10, 2, 11, 48}}},
      {{12, 50}, CArea::kVerticalSplit, false, {{2, 2, 10, 48}}},
      {{12, 50}, 0, true, {{2, 2, 10, 22}, {2, 29, 10, 48}}},
  };
  for (const Case& c : cases) {
    TestArea area = SinglePane(c.size);
    EXPECT_EQ(area.CanSplit(0, c.type), c.ok);
    EXPECT_EQ(area.Split(0, c.type), c.ok);
    EXPECT_EQ(Panes(area), c.panes) << c.size.cx << "x" << c.size.cy;
  }
}

TEST(Area, SeventeenthSplitIsRefused) {
  TestArea area = SinglePane({2000, 2000});
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(area.Split(0, i % 2)) << i;
  EXPECT_EQ(area.m_nPanes, 16);
  EXPECT_FALSE(area.CanSplit(1, 0));
  EXPECT_FALSE(area.Split(1, 0));
  EXPECT_EQ(area.m_nPanes, 16);
}

TEST(Area, DragWithoutWholeLineMovesThePair) {
  TestArea area = Grid2x2();
  Rect track{97, 54, 104, 98};
  Rect limit{};
  int facingCount = 0, facing[16], standingCount = 0, standing[16];
  area.FindTrackingPanes(2, true, false, &track, &limit, &facingCount, facing, &standingCount, standing);
  ASSERT_EQ(facingCount, 1);
  EXPECT_EQ(facing[0], 3);
  ASSERT_EQ(standingCount, 1);
  EXPECT_EQ(standing[0], 2);
  EXPECT_EQ(track, (Rect{97, 54, 104, 98}));
  EXPECT_EQ(limit, (Rect{2, 54, 198, 98}));

  area.AdjustTrackingPanes(2, true, false, {110, 70}, {100, 70});
  EXPECT_EQ(Panes(area), (std::vector<Rect>{{2, 2, 97, 47}, {104, 2, 198, 47}, {2, 54, 107, 98}, {114, 54, 198, 98}}));
}

TEST(Area, DragWithWholeLineMovesTheLine) {
  TestArea area = Grid2x2();
  Rect track{97, 0, 104, 0};
  Rect limit{};
  int facingCount = 0, facing[16], standingCount = 0, standing[16];
  area.FindTrackingPanes(2, true, true, &track, &limit, &facingCount, facing, &standingCount, standing);
  EXPECT_EQ(std::vector<int>(facing, facing + facingCount), (std::vector<int>{1, 3}));
  EXPECT_EQ(std::vector<int>(standing, standing + standingCount), (std::vector<int>{0, 2}));
  EXPECT_EQ(track, (Rect{97, 2, 104, 98}));  // from the upper right pane's top to the lower right's bottom
  EXPECT_EQ(limit, (Rect{2, 2, 198, 98}));

  area.AdjustTrackingPanes(2, true, true, {90, 0}, {100, 0});
  EXPECT_EQ(Panes(area), (std::vector<Rect>{{2, 2, 87, 47}, {94, 2, 198, 47}, {2, 54, 87, 98}, {94, 54, 198, 98}}));
  EXPECT_EQ(TilingFault(area), "");

  // A horizontal bar: the bottom bar of the upper left pane.
  area = Grid2x2();
  area.AdjustTrackingPanes(0, false, true, {0, 60}, {0, 50});
  EXPECT_EQ(Panes(area), (std::vector<Rect>{{2, 2, 97, 57}, {104, 2, 198, 57}, {2, 64, 97, 98}, {104, 64, 198, 98}}));
}

TEST(Area, DragOverAWholePaneEmptiesIt) {
  TestArea area = Grid2x2();
  area.AdjustTrackingPanes(2, true, false, {500, 0}, {100, 0});  // past the lower right pane
  EXPECT_EQ(area.m_rcPanes[2], (Rect{2, 54, 198, 98}));          // reaches its old right edge
  EXPECT_EQ(area.m_rcPanes[3].Width(), -7);
  EXPECT_TRUE(area.m_rcPanes[3].IsRectEmpty());

  area = Grid2x2();
  area.AdjustTrackingPanes(2, true, false, {0, 0}, {100, 0});  // the other way
  EXPECT_EQ(area.m_rcPanes[2].Width(), -7);
  EXPECT_EQ(area.m_rcPanes[3], (Rect{2, 54, 198, 98}));
}

TEST(Area, MergeNeedsTheSameSpan) {
  TestArea area = Grid2x2();
  int other = -1;
  EXPECT_TRUE(area.CanMerge(2, CArea::sideTop, &other));
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(area.Merge(0, CArea::sideRight));
  EXPECT_EQ(Panes(area), (std::vector<Rect>{{2, 2, 198, 47}, {2, 54, 97, 98}, {104, 54, 198, 98}}));
  EXPECT_FALSE(area.CanMerge(0, CArea::sideBottom));  // two panes below, neither of its span
  EXPECT_FALSE(area.Merge(0, CArea::sideBottom));
  EXPECT_EQ(area.m_nPanes, 3);
  EXPECT_FALSE(area.Merge(0, CArea::sideTop));  // the frame
  EXPECT_TRUE(area.Merge(2, CArea::sideLeft));
  EXPECT_EQ(Panes(area), (std::vector<Rect>{{2, 2, 198, 47}, {2, 54, 198, 98}}));
}

TEST(Area, MergedByNeedsAnExactCover) {
  // A tall pane on the left, two on the right that cover exactly its height.
  TestArea area = MakeArea({200, 100}, {{2, 2, 97, 98}, {104, 2, 198, 47}, {104, 54, 198, 98}});
  int list[16];
  EXPECT_EQ(area.CanMergedBy(0, CArea::sideRight, list), 2);
  EXPECT_EQ(std::vector<int>(list, list + 2), (std::vector<int>{1, 2}));
  EXPECT_TRUE(area.MergedBy(0, CArea::sideRight));
  EXPECT_TRUE(area.m_rcPanes[0].IsRectEmpty());
  EXPECT_EQ(area.m_rcPanes[1], (Rect{2, 2, 198, 47}));
  EXPECT_EQ(area.m_rcPanes[2], (Rect{2, 54, 198, 98}));
  // The emptied pane does not count for the smallest size.
  EXPECT_EQ(area.CalcMinSize(), (Size{platform::MulDiv(200 + 7 - 4, 8, 196 + 7) + 4, platform::MulDiv(100 + 7 - 4, 8, 44 + 7) + 4}));

  // Right-hand panes that stick out beyond the pane's span.
  area = MakeArea({200, 100}, {{2, 2, 97, 47}, {104, 2, 198, 30}, {104, 37, 198, 98}, {2, 54, 97, 98}});
  EXPECT_EQ(area.CanMergedBy(0, CArea::sideRight, list), 0);
  EXPECT_FALSE(area.MergedBy(0, CArea::sideRight));
  EXPECT_EQ(area.m_rcPanes[0], (Rect{2, 2, 97, 47}));
}

TEST(Area, FacingAndStandingPanes) {
  TestArea area = MakeArea({200, 100}, {{2, 2, 97, 47}, {104, 2, 198, 30}, {104, 37, 198, 98}, {2, 54, 97, 98}});
  int list[16];
  int n = area.FindFacingPanes(0, CArea::sideRight, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1, 2}));
  n = area.FindFacingPanes(3, CArea::sideTop, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{0}));
  n = area.FindStandingPanes(0, CArea::sideRight, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{3}));
  n = area.FindStandingPanes(1, CArea::sideLeft, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{2}));
  n = area.FindStandingPanes(3, CArea::sideBottom, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{2}));
  n = area.FindStandingPanes(0, CArea::sideTop, list);
  EXPECT_EQ(std::vector<int>(list, list + n), (std::vector<int>{1}));
}

TEST(Area, CompareAndSortKeepEqualEntriesInReverse) {
  const Rect a{2, 2, 10, 10};
  EXPECT_EQ(CArea::CompareRect_Y(a, a), 1);
  EXPECT_EQ(CArea::CompareRect_X(a, a), 1);
  EXPECT_EQ(CArea::CompareRect_Y({5, 1, 6, 2}, {1, 2, 3, 4}), -1);  // top first
  EXPECT_EQ(CArea::CompareRect_X({5, 1, 6, 2}, {1, 2, 3, 4}), 1);   // left first

  TestArea area = MakeArea({100, 100}, {{50, 2, 60, 10}, {2, 2, 10, 10}, {2, 20, 10, 30}, {2, 2, 10, 10}});
  int list[] = {0, 1, 2, 3};
  area.SortPaneIndexList(4, list, CArea::sideLeft);  // by top, then left
  EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{3, 1, 0, 2}));
  int byX[] = {0, 1, 2, 3};
  area.SortPaneIndexList(4, byX, CArea::sideTop);  // by left, then top
  EXPECT_EQ(std::vector<int>(byX, byX + 4), (std::vector<int>{3, 1, 2, 0}));
}

TEST(Area, ScaleKeepsTheTiling) {
  TestArea area = Grid2x2();
  const std::vector<Rect> first = Panes(area);
  area.Scale({200, 100});
  EXPECT_EQ(Panes(area), first);

  area.Scale({400, 200});
  EXPECT_EQ(TilingFault(area), "");
  EXPECT_EQ(area.m_rcPanes[3].right, 398);
  area.Scale({200, 100});
  EXPECT_EQ(Panes(area), first);  // back to the first size

  CLine lines[CArea::kMaxLines];
  int indexes[CArea::kMaxLines], offsets[CArea::kMaxLines];
  area = Grid2x2();
  // 4 frame sides, and each bar of the grid in two halves along its length
  // plus its full length seen from the other side: shared segments, not 16.
  const int count = area.LayoutToLines(lines, indexes, offsets);
  EXPECT_LT(count, 16);
  EXPECT_EQ(lines[indexes[4 * 0 + CArea::sideRight]].pt1().x, 101);  // bar 97..103 at 97 + 4
  EXPECT_EQ(offsets[4 * 0 + CArea::sideRight], 4);
  EXPECT_EQ(offsets[4 * 1 + CArea::sideLeft], -3);
  EXPECT_EQ(indexes[4 * 0 + CArea::sideRight], indexes[4 * 1 + CArea::sideLeft]);
}

TEST(Area, CalcMinSize) {
  EXPECT_EQ(CArea().CalcMinSize(), (Size{0, 0}));
  TestArea thin = MakeArea({100, 50}, {{2, 2, 3, 48}, {10, 2, 98, 48}});
  EXPECT_EQ(thin.CalcMinSize().cx, 100);  // a 1-pixel pane: the present width
  TestArea grid = Grid2x2();
  EXPECT_EQ(grid.CalcMinSize(), (Size{platform::MulDiv(203, 8, 101) + 4, platform::MulDiv(103, 8, 51) + 4}));
  TestArea emptied = Grid2x2();
  emptied.m_rcPanes[3] = {205, 54, 198, 98};  // width -7 after a drag, not yet closed
  EXPECT_EQ(emptied.CalcMinSize(), grid.CalcMinSize());
}

TEST(Area, RandomLayoutsStayTilings) {
  std::mt19937 random(20240601);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int round = 0; round < 40; ++round) {
    TestArea area = SinglePane({uniform(150, 360), uniform(120, 260)});
    const int splits = uniform(1, 15);
    for (int s = 0; s < splits; ++s) {
      const int pane = uniform(0, area.m_nPanes - 1);
      area.Split(pane, uniform(0, 1));
      SortPanes(area);
    }
    ASSERT_EQ(TilingFault(area), "") << "round " << round << " after splits";

    for (int drag = 0; drag < 10; ++drag) {
      const int pane = uniform(0, area.m_nPanes - 1);
      const bool vertical = uniform(0, 1) == 1;
      const bool wholeLine = uniform(0, 1) == 1;
      int facingCount = 0, facing[16], standingCount = 0, standing[16];
      area.FindTrackingPanes(pane, vertical, wholeLine, nullptr, nullptr, &facingCount, facing, &standingCount,
                             standing);
      if (facingCount == 0) continue;  // the bar is the frame
      auto extent = [&](int i) { return vertical ? area.m_rcPanes[i].Width() : area.m_rcPanes[i].Height(); };
      int forward = INT32_MAX, backward = INT32_MAX;
      for (int i = 0; i < facingCount; ++i) forward = std::min(forward, extent(facing[i]) - 1);
      for (int i = 0; i < standingCount; ++i) backward = std::min(backward, extent(standing[i]) - 1);
      const int d = uniform(-backward, forward);
      area.AdjustTrackingPanes(pane, vertical, wholeLine, {vertical ? d : 0, vertical ? 0 : d}, {0, 0});
      ASSERT_EQ(TilingFault(area), "") << "round " << round << " drag " << drag << " by " << d;
    }

    // The split window scales copies of the layout it remembers.
    const Size least = area.CalcMinSize();
    for (int scale = 0; scale < 4; ++scale) {
      TestArea scaled = area;
      scaled.Scale({uniform(least.cx, 900), uniform(least.cy, 700)});
      ASSERT_EQ(TilingFault(scaled), "") << "round " << round << " at " << scaled.m_size.cx << "x" << scaled.m_size.cy;
    }
    TestArea same = area;
    same.Scale(area.m_size);
    EXPECT_EQ(Panes(same), Panes(area)) << "round " << round;
  }
}

}  // namespace
