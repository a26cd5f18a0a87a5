/*
 * Checks the drawing context pixel by pixel on small in-memory images. Most tests draw inside an
 * inner block, so that the context is gone before the image is read, and then compare single
 * pixels through At or whole areas through Rows. Where exact pixels would depend on the font, the
 * tests count ink, compare ink boxes within a pixel, or draw the same thing in two ways and
 * compare the images. The rules covered include clipping, the end points of lines, rectangle
 * edges, text placement, brushes, raster operations and saved state.
 */
#include "platform/dc.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

QImage WhiteImage(int width = 24, int height = 24) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Converts to a COLORREF so that pixels compare directly with RGB values.
COLORREF At(const QImage& image, int x, int y) { return ColorRefOf(image.pixelColor(x, y)); }

// The rows of the picture as text: '#' for black, '.' for white, 'o' else.
std::string Rows(const QImage& image, int y0, int y1, int x0, int x1) {
  // y1 and x1 are left out, as with the right and bottom of a rectangle.
  std::string out;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const COLORREF c = At(image, x, y);
      out += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
    }
    out += '\n';
  }
  return out;
}

TEST(CDC, TheClipBoxAndVisibleRectanglesFollowTheClipping) {
  QImage image = WhiteImage(40, 30);
  QPainter painter(&image);
  // The context works on the test's own painter, so a clip set on the painter later shows through
  // dc.
  CDC dc(&painter);
  RECT box;
  // Nothing clips: the whole device.
  EXPECT_EQ(dc.GetClipBox(&box), 2);
  EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
  // Part of the rectangle lies inside the 40 by 30 device, and that is enough.
  EXPECT_TRUE(dc.RectVisible(RECT{35, 25, 45, 35}));
  dc.SaveDC();
  painter.setClipRegion(QRegion(0, 0, 10, 10) + QRegion(30, 20, 10, 10));
  EXPECT_EQ(dc.GetClipBox(&box), 3);
  // The box encloses both parts, gap included, so it is larger than what can be drawn on;
  // RectVisible below does look at the parts.
  EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
  EXPECT_TRUE(dc.RectVisible(RECT{5, 5, 15, 15}));
  EXPECT_FALSE(dc.RectVisible(RECT{12, 12, 28, 18}));  // between the parts
  // Takes away the second part, which leaves one rectangle and the code 2 again.
  dc.IntersectClipRect(0, 0, 10, 10);
  EXPECT_EQ(dc.GetClipBox(&box), 2);
  EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
  // In the context's coordinates, the viewport origin taken off.
  dc.SetViewportOrg(4, 4);
  EXPECT_EQ(dc.GetClipBox(&box), 2);
  // Device 0 to 10 less the origin of 4 gives -4 to 6.
  EXPECT_EQ(box, (RECT{-4, -4, 6, 6}));
  // -1 undoes the latest SaveDC.
  dc.RestoreDC(-1);
}

// The start point is drawn and the end point is not, in whichever direction the line runs. From
// (7, 1) to (1, 4) y grows by half a pixel per column: at x = 6 it is 1.5 and lands on row 1, at x
// = 2 it is 3.5 and lands on row 3. Halves therefore go to the smaller y here.
TEST(CDC, LinesLeaveOutTheirEndPoint) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Point> drawn, notDrawn;
  };
  const std::vector<Case> cases = {
      {2, 2, 6, 2, {{2, 2}, {5, 2}}, {{6, 2}, {1, 2}}},
      {3, 1, 3, 5, {{3, 1}, {3, 4}}, {{3, 5}}},
      {6, 6, 2, 6, {{6, 6}, {3, 6}}, {{2, 6}}},
      {1, 1, 5, 5, {{1, 1}, {4, 4}}, {{5, 5}}},
      {5, 5, 1, 1, {{5, 5}, {2, 2}}, {{1, 1}}},
      {7, 1, 1, 4, {{7, 1}, {6, 1}, {5, 2}, {2, 3}}, {{1, 4}, {1, 3}}},
      {2, 7, 3, 1, {{2, 7}, {3, 2}}, {{3, 1}}},
  };
  for (const Case& c : cases) {
    QImage image = WhiteImage();
    {
      CDC dc(&image);
      CPen pen(PS_SOLID, 1, kBlack);
      HPEN old = dc.SelectObject(&pen);
      dc.MoveTo(c.x1, c.y1);
      dc.LineTo(c.x2, c.y2);
      // Puts the earlier pen back before pen goes out of scope; it was the black stock pen, as the
      // next check shows.
      dc.SelectObject(old);
      EXPECT_EQ(dc.GetCurrentPen(), GetStockPen(BLACK_PEN));
    }
    for (Point p : c.drawn) EXPECT_EQ(At(image, p.x, p.y), kBlack) << c.x1 << "," << c.y1 << " " << p.x << "," << p.y;
    for (Point p : c.notDrawn) EXPECT_EQ(At(image, p.x, p.y), kWhite) << p.x << "," << p.y;
  }
}

TEST(CDC, RectanglesStopBeforeRightAndBottom) {
  QImage image = WhiteImage(8, 8);
  {
    CDC dc(&image);
    CBrush brush(kRed);
    dc.SelectObject(&brush);
    // Covers columns 1 to 5 and rows 1 to 4; the default black pen draws the outline and the red
    // brush shows as 'o'.
    dc.Rectangle(1, 1, 6, 5);
  }
  EXPECT_EQ(Rows(image, 0, 6, 0, 7),
            ".......\n"
            ".#####.\n"
            ".#ooo#.\n"
            ".#ooo#.\n"
            ".#####.\n"
            ".......\n");
  QImage noPen = WhiteImage(8, 8);
  {
    CDC dc(&noPen);
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    // Without a pen the fill ends one pixel earlier on the right and bottom: columns 1 to 3 and
    // rows 1 to 2, where an outline would have reached column 4 and row 3.
    dc.Rectangle(1, 1, 5, 4);
  }
  EXPECT_EQ(Rows(noPen, 0, 4, 0, 6), "......\n.###..\n.###..\n......\n");
}

TEST(CDC, SolidFillsAndPixelsTakeTheirRgbWithAPaletteTopByte) {
  QImage image = WhiteImage(8, 8);
  {
    CDC dc(&image);
    // The top byte marks a palette colour in Windows and must not disturb the red below it.
    dc.FillSolidRect(RECT{1, 1, 3, 3}, 0x02000000u | kRed);
    dc.SetPixel(5, 5, PALETTERGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(3, 3), kWhite);
  }
  EXPECT_EQ(At(image, 1, 1), kRed);
  EXPECT_EQ(At(image, 2, 2), kRed);
  EXPECT_EQ(At(image, 3, 3), kWhite);
}

TEST(CDC, TextSitsAtItsTopLeftOnItsBackground) {
  QImage image = WhiteImage(80, 40);
  Size extent;
  {
    CDC dc(&image);
    CFont font;
    LOGFONT lf{};
    // A negative height asks for the character height in pixels, not the height of the whole line
    // cell.
    lf.lfHeight = -14;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
    font.CreateFontIndirect(lf);
    dc.SelectObject(&font);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kRed);
    dc.TextOut(10, 5, "Hi");
    extent = dc.GetTextExtent("Hi");
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 25, "Hi");
  }
  ASSERT_GT(extent.cx, 4);
  // Opaque: the cell from (10, 5) is the background colour where no ink is.
  EXPECT_EQ(At(image, 10, 5), kRed);
  // The last pixel inside the cell, at the corner opposite (10, 5); the next three checks look
  // just outside it.
  EXPECT_EQ(At(image, 10 + extent.cx - 1, 5 + extent.cy - 1), kRed);
  EXPECT_EQ(At(image, 9, 5), kWhite);
  EXPECT_EQ(At(image, 10 + extent.cx, 5), kWhite);
  EXPECT_EQ(At(image, 10, 4), kWhite);
  // Transparent: no background, ink within the cell.
  int ink = 0;
  for (int y = 25; y < 25 + extent.cy; ++y)
    for (int x = 10; x < 10 + extent.cx; ++x) {
      EXPECT_NE(At(image, x, y), kRed);
      // Anything not white counts, since smoothed glyph edges may be grey.
      if (At(image, x, y) != kWhite) ++ink;
    }
  EXPECT_GT(ink, 5);
}

TEST(CDC, FiguresDrawWhereAndAsWideAsShapedText) {
  // Figures take a path without shaping; they must land as shaped text does.
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  for (const char* text : {"12.34", "+0.50", "03/01 10:00", "1.235M", "-4.17%"}) {
    QImage ours = WhiteImage(140, 30);
    QImage shaped = WhiteImage(140, 30);
    RECT area{5, 5, 135, 25};
    {
      CDC dc(&ours);
      dc.SelectObject(&font);
      dc.SetTextColor(kBlack);
      dc.SetBkMode(TRANSPARENT);
      // DT_CALCRECT writes the measured size into the rectangle it is given, so a copy protects
      // area for the real drawing.
      RECT measured = area;
      dc.DrawText(text, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
      EXPECT_NEAR(measured.right - measured.left, QFontMetrics(font).horizontalAdvance(text), 1) << text;
      dc.DrawText(text, &area, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
    }
    {
      QPainter painter(&shaped);
      painter.setFont(font);
      painter.setPen(Qt::black);
      const int width = QFontMetrics(font).horizontalAdvance(text);
      // QPainter takes the baseline, so the ascent is added to the top at 5; 135 - width matches
      // the right alignment above.
      painter.drawText(135 - width, 5 + QFontMetrics(font).ascent(), text);
    }
    // The same ink box, give or take a pixel of rounding.
    const auto inkBox = [](const QImage& image) {
      // Starts as a null rectangle, so the first union gives exactly the first ink pixel.
      QRect box;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (At(image, x, y) != kWhite) box |= QRect(x, y, 1, 1);
      return box;
    };
    const QRect a = inkBox(ours), b = inkBox(shaped);
    EXPECT_NEAR(a.left(), b.left(), 1) << text;
    EXPECT_NEAR(a.right(), b.right(), 1) << text;
    EXPECT_NEAR(a.top(), b.top(), 1) << text;
    EXPECT_NEAR(a.bottom(), b.bottom(), 1) << text;
  }
}

TEST(CDC, TextFromTheCurrentPositionMovesItOnByTheTextsWidth) {
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  // The last piece is one Chinese character in UTF-8, so the run mixes words, figures, spaces and
  // a wide glyph.
  const std::vector<std::string> pieces = {"Price", ":12.345 ", "Vol", ":   120", "\xE9\x87\x8F"};
  QImage fromPosition = WhiteImage(220, 24);
  QImage placed = WhiteImage(220, 24);
  {
    CDC dc(&fromPosition);
    dc.SelectObject(&font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
    // TA_UPDATECP makes TextOut start at the current position and move it on; the call returns the
    // alignment it replaces.
    const UINT before = dc.SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
    EXPECT_EQ(before, TA_LEFT | TA_TOP);
    dc.MoveTo(3, 4);
    int x = 3;
    for (const std::string& piece : pieces) {
      const int width = dc.GetTextAdvance(piece);
      EXPECT_EQ(width, dc.GetTextExtent(piece).cx) << piece;
      EXPECT_EQ(dc.GetTextAdvance(piece), width) << piece;  // measured once, the same again
      dc.TextOut(100, 100, piece);                           // the position, not the point given
      x += width;
      EXPECT_EQ(dc.GetCurrentPosition().x, x) << piece;
      EXPECT_EQ(dc.GetCurrentPosition().y, 4) << piece;
    }
  }
  {
    CDC dc(&placed);
    dc.SelectObject(&font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
    int x = 3;
    for (const std::string& piece : pieces) {
      // The same pieces at points summed by hand. Starting from the same 3 and 4, both pictures
      // must match in every pixel.
      dc.TextOut(x, 4, piece);
      x += dc.GetTextExtent(piece).cx;
    }
  }
  EXPECT_TRUE(fromPosition == placed);
}

TEST(CDC, LinesOfOneTextOutliveTheLayoutsStartingAgain) {
  // More new lines than the laid-out lines kept: the first ones, laid out
  // before the store starts again, are still drawn from what was laid out.
  std::string text = "Wide first line";
  for (int i = 0; i < 4200; ++i) text += "\nline " + std::to_string(i) + " of many";
  QImage image = WhiteImage(140, 40);
  {
    CDC dc(&image);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    dc.SelectObject(&font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
    RECT area{2, 2, 138, 38};
    // Only the first lines fall within the image; the thousands after them are there to fill the
    // store.
    dc.DrawText(text, &area, DT_NOPREFIX | DT_NOCLIP);
  }
  int ink = 0;
  // Looks at rows 2 to 13 alone, where the first line stands.
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 138; ++x)
      if (At(image, x, y) != kWhite) ++ink;
  EXPECT_GT(ink, 20);
}

TEST(CDC, MonochromePatternsRepeatFromTheBrushOrigin) {
  const std::uint8_t rows[8] = {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // one 0 bit: top-left
  CBrush brush;
  ASSERT_TRUE(brush.CreatePatternBrush(rows));
  QImage image = WhiteImage(20, 4);
  {
    CDC dc(&image);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    dc.SetBrushOrg(3, 1);
    dc.FillRect(RECT{0, 0, 20, 4}, brush);
  }
  // A 0 bit takes the text colour and a 1 bit the background. The single black pixel of each 8 by
  // 8 tile starts at the origin (3, 1), so row 1 has it at columns 3, 11 and 19. Row 0 shows the
  // tile's last row, which is all background.
  EXPECT_EQ(Rows(image, 0, 2, 0, 20), "....................\n...#.......#.......#\n");
}

// XOR with the same colour twice gives the first colour back: green 200 with 255 becomes 55, and
// 55 with 255 becomes 200 again.
TEST(CDC, ExclusiveOrDrawnTwiceRestoresThePicture) {
  QImage image = WhiteImage(16, 16);
  {
    CDC dc(&image);
    dc.FillSolidRect(RECT{0, 0, 8, 16}, RGB(10, 200, 30));
  }
  const QImage before = image.copy();
  {
    CDC dc(&image);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 255));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    CBrush brush(RGB(0, 255, 255));
    dc.SelectObject(&brush);
    dc.MoveTo(0, 3);
    dc.LineTo(15, 3);
    dc.Rectangle(2, 2, 12, 12);
    // Without this check, drawing nothing at all would pass too.
    EXPECT_NE(image, before);
    dc.MoveTo(0, 3);
    dc.LineTo(15, 3);
    dc.Rectangle(2, 2, 12, 12);
    dc.SelectObject(&brush);
    dc.PatBlt(1, 1, 5, 5, PATINVERT);
    dc.PatBlt(1, 1, 5, 5, PATINVERT);
    // Inverting is its own opposite as well, with no pen or brush involved.
    dc.InvertRect(RECT{4, 4, 9, 9});
    dc.InvertRect(RECT{4, 4, 9, 9});
  }
  EXPECT_EQ(image, before);
}

TEST(CDC, SavedStateComesBack) {
  QImage image = WhiteImage(4, 4);
  CDC dc(&image);
  dc.SetTextColor(kRed);
  const int saved = dc.SaveDC();
  dc.SetTextColor(kBlack);
  dc.SetViewportOrg(2, 2);
  // With the origin at (2, 2) this lands on device pixel (2, 2), where it is read after the
  // restore. Pixels are not part of the saved state.
  dc.SetPixel(0, 0, kBlack);
  EXPECT_TRUE(dc.RestoreDC(saved));
  EXPECT_EQ(dc.GetTextColor(), kRed);
  EXPECT_EQ(dc.GetViewportOrg(), (Point{0, 0}));
  EXPECT_EQ(dc.GetPixel(2, 2), kBlack);
  // Restoring used up that saved state, so its number is no longer valid.
  EXPECT_FALSE(dc.RestoreDC(saved));
}

TEST(CDC, EdgesTakeTheWidgetsSystemColours) {
  QWidget widget;
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Button, QColor(10, 20, 30));
  palette.setColor(QPalette::Light, QColor(250, 240, 230));
  palette.setColor(QPalette::Dark, QColor(100, 90, 80));
  palette.setColor(QPalette::Shadow, QColor(1, 2, 3));
  palette.setColor(QPalette::Midlight, QColor(200, 201, 202));
  widget.setPalette(palette);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE, &widget), RGB(10, 20, 30));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT, &widget), RGB(250, 240, 230));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW, &widget), RGB(100, 90, 80));

  widget.resize(10, 10);
  QImage image = WhiteImage(10, 10);
  {
    QPainter painter(&image);
    CDC dc(&painter);
    RECT r{0, 0, 6, 6};
    dc.Draw3dRect(r, RGB(250, 240, 230), RGB(100, 90, 80));
  }
  EXPECT_EQ(At(image, 0, 0), RGB(250, 240, 230));
  // The top-right and bottom-left corners both take the second colour.
  EXPECT_EQ(At(image, 5, 0), RGB(100, 90, 80));
  EXPECT_EQ(At(image, 0, 5), RGB(100, 90, 80));
  EXPECT_EQ(At(image, 6, 0), kWhite);

  // A raised edge: light outside top-left, dark shadow outside bottom-right,
  // highlight and shadow inside; the bottom-left corner is the bottom's.
  QImage edge = WhiteImage(10, 10);
  {
    CDC dc(&edge);
    // The image has no palette of its own, so the edge colours are taken from this widget.
    dc.SetColourWidget(&widget);
    RECT r{0, 0, 8, 8};
    dc.DrawEdge(&r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    // BF_ADJUST moves the rectangle inside the two-pixel edge: 0 to 8 becomes 2 to 6.
    EXPECT_EQ(r, (RECT{2, 2, 6, 6}));
  }
  EXPECT_EQ(At(edge, 0, 0), RGB(200, 201, 202));
  EXPECT_EQ(At(edge, 7, 0), RGB(1, 2, 3));
  EXPECT_EQ(At(edge, 0, 7), RGB(1, 2, 3));
  EXPECT_EQ(At(edge, 1, 1), RGB(250, 240, 230));
  EXPECT_EQ(At(edge, 6, 3), RGB(100, 90, 80));
  EXPECT_EQ(At(edge, 3, 3), RGB(10, 20, 30));
  EXPECT_EQ(At(edge, 8, 8), kWhite);
}

TEST(CDC, PolygonsFillByTheChosenRule) {
  // A five-pointed star drawn in one stroke: its middle is wound twice.
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {WINDING, ALTERNATE}) {
    QImage image = WhiteImage(21, 21);
    {
      CDC dc(&image);
      // Without an outline, black pixels can come only from the fill.
      dc.SelectStockObject(NULL_PEN);
      dc.SelectStockObject(BLACK_BRUSH);
      dc.SetPolyFillMode(mode);
      dc.Polygon(star, 5);
    }
    // The middle has a winding number of two: not zero, so WINDING fills it, but even, so
    // ALTERNATE leaves it open. The top point is wound once and is filled by both.
    EXPECT_EQ(At(image, 10, 10), mode == WINDING ? kBlack : kWhite) << mode;
    EXPECT_EQ(At(image, 10, 3), kBlack) << mode;  // the top point
  }
}

}  // namespace
