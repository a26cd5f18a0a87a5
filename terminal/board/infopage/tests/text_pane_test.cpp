// The text pane's scroll geometry on its own.

#include <gtest/gtest.h>

#include "platform/screen.h"
#include "qelboardinfopage/text_pane.h"

namespace {

class Probe final : public CTextPane {
 public:
  using CTextPane::CTextPane;
  void Set(int columns, int rows, int cellWidth, int cellHeight, int spacing = 0) {
    m_totalColumns = columns;
    m_totalRows = rows;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_lineSpacing = spacing;
  }
};

TEST(TextPaneGeometry, BarsAreNeededForWhatDoesNotFitAndABarCanCallForTheOther) {
  platform::SetScreenSize(platform::Size{1024, 768});
  ASSERT_EQ(CQZPaneFrame::ScrollBarWidth(), 16);
  Probe pane(platform::CreateParams{});
  pane.Set(80, 24, 10, 20);  // 800 x 480 pixels of text
  struct Case {
    platform::Size view;
    bool horizontal, vertical;
  } const cases[] = {
      {{800, 480}, false, false},
      {{799, 600}, true, false},  // the bar's height still leaves room
      {{799, 480}, true, true},   // the horizontal bar takes the last rows' room
      {{900, 400}, false, true},
      {{810, 400}, true, true},   // the vertical bar takes the last columns' room
  };
  for (const Case& c : cases) {
    BOOL horizontal = FALSE, vertical = FALSE;
    pane.NeedScrollBars(&c.view, &horizontal, &vertical);
    EXPECT_EQ(horizontal != FALSE, c.horizontal) << c.view.cx << "x" << c.view.cy;
    EXPECT_EQ(vertical != FALSE, c.vertical) << c.view.cx << "x" << c.view.cy;
  }
  platform::SetScreenSize(std::nullopt);
}

TEST(TextPaneGeometry, APageIsTheWholeCellsOfTheSizeAndAtLeastOne) {
  Probe pane(platform::CreateParams{});
  pane.Set(80, 24, 10, 22, 2);
  platform::Size page;
  const platform::Size size{205, 108};
  pane.GetPageSize(&page, &size);
  EXPECT_EQ(page.cx, 20);
  EXPECT_EQ(page.cy, 5);  // (108 + 2) / 22
  const platform::Size tiny{3, 3};
  pane.GetPageSize(&page, &tiny);
  EXPECT_EQ(page.cx, 1);
  EXPECT_EQ(page.cy, 1);
}

}  // namespace
