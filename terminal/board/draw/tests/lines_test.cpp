/*
 * Checks the line, box and arrow helpers pixel by pixel. Each drawing test paints on a white
 * picture and compares rows or columns, mostly as text from Row and Column, so an expected string
 * is a picture of the result. The cases centre on which end pixels belong to a shape, and on the
 * context state that must come back.
 */
#include <QImage>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/dc.h"
#include "qelboarddraw/draw_helpers.h"

namespace {

using namespace platform;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(DrawLine, LeavesOutTheEndPointAndRestoresThePen) {
  QImage image = WhitePicture(12, 12);
  {
    CDC dc(&image);
    HPEN before = dc.GetCurrentPen();
    DrawLine(&dc, 1, 1, 8, 1, kBlack);
    // Drawn upward from 9 to 2, the line covers rows 9 down to 3: the end is left out in this
    // direction too.
    DrawLine(&dc, 10, 9, 10, 2, kBlack);
    EXPECT_EQ(dc.GetCurrentPen(), before);
  }
  EXPECT_EQ(Row(image, 1, 0, 10), ".#######..");
  EXPECT_EQ(Column(image, 10, 0, 11), "...#######.");
}

TEST(FillBox, FillsOneMoreThanItsWidthAndHeight) {
  struct Case {
    int w, h;
    int columns, rows;  // what is filled from (2, 2)
  };
  // Heights 1 and 0 both give a single row and width 1 a single column; 2 x 2 is the smallest box
  // that grows both ways, to 3 x 3.
  const Case cases[] = {{4, 3, 5, 4}, {4, 1, 5, 1}, {4, 0, 5, 1}, {1, 4, 1, 5}, {2, 2, 3, 3}};
  for (const Case& c : cases) {
    QImage image = WhitePicture(12, 12);
    {
      CDC dc(&image);
      FillBox(&dc, 2, 2, c.w, c.h, kRed);
    }
    int columns = 0, rows = 0;
    for (int x = 0; x < 12; ++x) columns += PixelAt(image, x, 2) == kRed;
    for (int y = 0; y < 12; ++y) rows += PixelAt(image, 2, y) == kRed;
    EXPECT_EQ(columns, c.columns) << c.w << "x" << c.h;
    EXPECT_EQ(rows, c.rows) << c.w << "x" << c.h;
    // The counts follow only the top row and left column; the far corner shows that the area
    // between is reached.
    EXPECT_EQ(PixelAt(image, 2 + c.columns - 1, 2 + c.rows - 1), kRed);
  }
}

TEST(FrameBox, OutlinesInsideItsCornersOrDrawsALine) {
  QImage image = WhitePicture(12, 12);
  {
    CDC dc(&image);
    // Corners (1, 1) and (6, 5) outline columns 1 to 5 and rows 1 to 4. The second frame is one
    // row high and becomes a line over columns 8 to 10.
    FrameBox(&dc, 1, 1, 6, 5, kBlack);
    FrameBox(&dc, 8, 1, 11, 2, kBlack);
  }
  EXPECT_EQ(Row(image, 1, 0, 12), ".#####..###.");
  EXPECT_EQ(Row(image, 2, 0, 7), ".#...#.");
  EXPECT_EQ(Row(image, 4, 0, 7), ".#####.");
  EXPECT_EQ(Row(image, 5, 0, 7), ".......");
  EXPECT_EQ(Row(image, 2, 8, 12), "....");
}

TEST(DrawDottedLine, DotsFollowThePatternFromTheStart) {
  struct Case {
    unsigned char pattern;
    int x1, x2;
    std::string row;  // x from 0 to 20, line at y 3
  };
  // Moving the start from 2 to 3 moves the dots along with it, so the pattern counts from the
  // start and not from the picture's edge. 17 has dots on every fourth cell: 5, 9, 13 and 17 from
  // a start at 2.
  const Case cases[] = {
      {170, 2, 12, "..#.#.#.#.#........."},
      {170, 3, 12, "...#.#.#.#.#........"},
      {17, 2, 20, ".....#...#...#...#.."},
      {0xFF, 4, 9, "....#####..........."},
  };
  for (const Case& c : cases) {
    QImage image = WhitePicture(20, 8);
    {
      CDC dc(&image);
      DrawDottedLine(&dc, c.x1, 3, c.x2, 3, c.pattern, kBlack, kWhite);
    }
    EXPECT_EQ(Row(image, 3, 0, 20), c.row) << int(c.pattern) << " from " << c.x1;
    EXPECT_EQ(Row(image, 2, 0, 20), std::string(20, '.'));
  }
  QImage vertical = WhitePicture(8, 20);
  {
    CDC dc(&vertical);
    // The same pattern down a column from row 1 puts dots at 4, 8, 12 and 16.
    DrawDottedLine(&dc, 3, 1, 3, 19, 17, kBlack, kWhite);
  }
  EXPECT_EQ(Column(vertical, 3, 0, 20), "....#...#...#...#...");
}

TEST(DrawDottedLine, ASecondDrawingGivesThePictureBack) {
  QImage image = WhitePicture(24, 24);
  {
    CDC dc(&image);
    // The lower half is not the background colour given to the lines. The dots there look
    // different, but the second drawing must still restore them.
    dc.FillSolidRect(RECT{0, 12, 24, 24}, RGB(0, 0, 90));
  }
  const QImage before = image.copy();
  {
    CDC dc(&image);
    DrawDottedLine(&dc, 1, 5, 22, 5, 170, kRed, kWhite);
    DrawDottedLine(&dc, 6, 1, 6, 23, 17, kRed, kWhite);
    EXPECT_EQ(PixelAt(image, 1, 5), kRed);  // over the background: the line colour
    EXPECT_EQ(PixelAt(image, 2, 5), kWhite);
    EXPECT_NE(image, before);
    DrawDottedLine(&dc, 1, 5, 22, 5, 170, kRed, kWhite);
    DrawDottedLine(&dc, 6, 1, 6, 23, 17, kRed, kWhite);
    // The brush origin is moved to the start of each line and must be back at its old place.
    EXPECT_EQ(dc.GetBrushOrg(), (Point{0, 0}));
  }
  EXPECT_EQ(image, before);
}

TEST(DrawArrow, HasSevenPointsOrEightForAnEvenWidth) {
  struct Case {
    int w, h;
    int count;
  };
  // w x 5 / 7 halves up: 7 -> 5 (odd), 9 -> 6 (even), 11 -> 8 (even), 4 -> 3 (odd), 3 -> 2: the cell's 3
  const Case cases[] = {{7, 14, 7}, {9, 14, 8}, {11, 14, 8}, {4, 14, 7}, {3, 14, 7}, {12, 14, 7}};
  // Width 12 gives 127 / 14 = 9, which is odd, so its tip is one point.
  for (const Case& c : cases) {
    POINT points[8];
    EXPECT_EQ(GetArrowPoints(true, 0, 0, c.w, c.h, points), c.count) << c.w;
  }
  POINT up[8], down[8];
  ASSERT_EQ(GetArrowPoints(true, 10, 20, 9, 14, up), 8);
  // aw 6, shaft 2, ah 10 from y 22, head 3 rows, arrow from x 11.
  const std::vector<std::pair<int, int>> expected = {{13, 22}, {14, 22}, {16, 24}, {14, 24},
                                                     {14, 31}, {13, 31}, {13, 24}, {11, 24}};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(std::make_pair(up[i].x, up[i].y), expected[static_cast<std::size_t>(i)]) << i;
  ASSERT_EQ(GetArrowPoints(false, 10, 20, 9, 14, down), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(down[i].x, up[i].x);
    // Mirroring maps row y to top + foot - y, here 22 + 31 - y, so the tip at 22 goes to 31.
    // Columns and the order of the points stay the same.
    EXPECT_EQ(down[i].y, 22 + 31 - up[i].y);
  }
}

TEST(DrawArrow, FillsItsShapeInTheColour) {
  QImage image = WhitePicture(20, 20);
  {
    CDC dc(&image);
    DrawArrow(&dc, true, kRed, 0, 0, 7, 14);
  }
  // aw 5, shaft 1, ah 10 from y 2, head rows 2-4, shaft to y 11, from x 1.
  EXPECT_EQ(Row(image, 2, 0, 8), "...r....");
  EXPECT_EQ(Row(image, 4, 0, 8), ".rrrrr..");
  EXPECT_EQ(Row(image, 8, 0, 8), "...r....");
  EXPECT_EQ(Row(image, 11, 0, 8), "...r....");
  // Row 12 is the first below the foot, so the pen's outline adds nothing beyond the shape.
  EXPECT_EQ(Row(image, 12, 0, 8), "........");
}

}  // namespace
