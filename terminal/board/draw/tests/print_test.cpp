// The helpers on paper: a PDF file drawn through the device context and read
// back with pdftoppm, at 72 dots per inch so that a point is a pixel.

#include <QImage>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/dc.h"
#include "qelboarddraw/draw_helpers.h"

namespace {

using namespace platform;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Draws one page into a PDF and gives it back as pixels. It needs pdftoppm on the search path; if
// the program can't run, the exit code check fails.
template <typename Draw>
QImage Printed(const QTemporaryDir& folder, int width, int height, Draw draw) {
  const QString pdf = folder.filePath("page.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    CDC dc(&writer);
    // These two answers make DrawDottedLine and the text helpers take their paper path, so they
    // are checked before anything is drawn.
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_FALSE(dc.CanXor());
    draw(dc);
  }
  const QString prefix = folder.filePath("page");
  // Smoothing is off for text and shapes alike, because the tests compare exact colours. With
  // -singlefile the picture's name is the prefix plus .png, with no page number.
  const int code = QProcess::execute("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                                                  pdf, prefix});
  EXPECT_EQ(code, 0);
  QImage image(prefix + ".png");
  EXPECT_EQ(image.size(), QSize(width, height));
  return image.convertToFormat(QImage::Format_RGB32);
}

TEST(PrintedDrawing, KeepsThePixelRulesAndDrawsDotsWithTheirEnd) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QImage page = Printed(folder, 40, 30, [](CDC& dc) {
    dc.FillSolidRect(RECT{0, 0, 40, 30}, RGB(255, 255, 255));
    DrawLine(&dc, 2, 2, 9, 2, kBlack);
    FillBox(&dc, 2, 5, 4, 3, kRed);
    DrawDottedLine(&dc, 2, 12, 12, 12, 170, kBlack, RGB(255, 255, 255));
    // From 2 to 20 with the end included is 19 cells: black at 5, 9, 13 and 17, red in the gaps.
    DrawDottedLine(&dc, 2, 14, 20, 14, 17, kBlack, kRed);
    FrameBox(&dc, 20, 2, 26, 7, kBlack);
  });
  EXPECT_EQ(Row(page, 2, 0, 12), "..#######...");
  // A 4 x 3 box fills columns 2 to 6 and rows 5 to 8, one more each way as on screen.
  for (int y = 4; y < 10; ++y) EXPECT_EQ(Row(page, y, 0, 9), y >= 5 && y <= 8 ? "..rrrrr.." : ".........") << y;
  // On paper the end point is drawn and the gaps take the background.
  EXPECT_EQ(Row(page, 12, 0, 14), "..#.#.#.#.#.#.");
  EXPECT_EQ(Row(page, 14, 0, 22), "..rrr#rrr#rrr#rrr#rrr.");
  EXPECT_EQ(Row(page, 2, 19, 28), ".######..");
  EXPECT_EQ(Row(page, 4, 19, 28), ".#....#..");
  EXPECT_EQ(Row(page, 6, 19, 28), ".######..");
}

TEST(PrintedDrawing, TextIsTransparentAndExclusiveOrTextIsPlain) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -14;
  lf.lfWeight = 700;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
  font.CreateFontIndirect(lf);
  const QImage page = Printed(folder, 60, 40, [&](CDC& dc) {
    // Blue lies under the text, so a red text background would be seen and counted.
    dc.FillSolidRect(RECT{0, 0, 60, 40}, RGB(0, 0, 255));
    DrawTextAt(&dc, 2, 2, "Ab", kBlack, kRed, font);
    DrawXorText(&dc, nullptr, 2, 20, "Ab", font, kBlack, kRed);
    // Drawn a second time on the same spot. On screen this would remove the text; here it must
    // leave it.
    DrawXorText(&dc, nullptr, 2, 20, "Ab", font, kBlack, kRed);
  });
  int black = 0, red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      const QRgb c = page.pixel(x, y) & 0xFFFFFF;
      black += c == 0;
      red += c == 0xFF0000;
    }
  EXPECT_EQ(red, 0);  // no opaque background on paper
  EXPECT_GT(black, 40);
  // Both text lines are there: a second exclusive-or drawing does not remove
  // the first on paper.
  int upper = 0, lower = 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 18; ++y) upper += (page.pixel(x, y) & 0xFFFFFF) == 0;
  for (int x = 0; x < 60; ++x)
    for (int y = 20; y < 38; ++y) lower += (page.pixel(x, y) & 0xFFFFFF) == 0;
  EXPECT_GT(upper, 20);
  // Both bands are 18 rows high and the texts stand 18 rows apart, so exclusive-or text printed
  // twice must have exactly as many black pixels as plain text printed once.
  EXPECT_EQ(lower, upper);
}

}  // namespace
