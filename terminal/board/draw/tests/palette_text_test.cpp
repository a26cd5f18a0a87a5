/*
 * Checks the font and text helpers: sample widths by language, copying a font, text placed by its
 * left or right end, and exclusive-or text. Expected widths are measured with the context itself,
 * so the tests don't depend on the metrics of the installed font. Positions are read from the
 * filled background behind the text, whose edges are exact where glyph edges are not.
 */
#include <QImage>
#include <string>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/dc.h"
#include "platform/string_table.h"
#include "qelboarddraw/draw_helpers.h"

namespace {

using namespace platform;

TEST(GetSampleTextExtent, RepeatsTheSampleToTheByteCount) {
  QImage image(10, 10, QImage::Format_RGB32);
  CDC dc(&image);
  // The active language is shared by the whole program, so the test clears its choice at the end
  // for the tests that follow.
  SetActiveLanguage(Language::English);
  EXPECT_EQ(GetSampleTextExtent(&dc, 5).cx, dc.GetTextExtent("XXXXX").cx);
  SetActiveLanguage(Language::TraditionalChinese);
  // One double-byte character counts two bytes: five bytes take three.
  EXPECT_EQ(GetSampleTextExtent(&dc, 5).cx, dc.GetTextExtent("\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD").cx);
  EXPECT_EQ(GetSampleTextExtent(&dc, 4).cx, dc.GetTextExtent("\xE4\xB8\xAD\xE4\xB8\xAD").cx);
  SetActiveLanguage(std::nullopt);
}

TEST(CopyFont, CopiesTheSourceOrLeavesTheTargetEmpty) {
  CFont source;
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = 700;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
  ASSERT_TRUE(source.CreateFontIndirect(lf));
  CFont target;
  // The target starts with another font, so anything left over from it would show in the
  // comparison.
  target.CreatePointFont(90, "DejaVu Serif");
  CopyFont(target, source);
  LOGFONT copied{};
  ASSERT_TRUE(target.GetLogFont(&copied));
  EXPECT_EQ(copied.lfHeight, -13);
  EXPECT_EQ(copied.lfWeight, 700);
  EXPECT_STREQ(copied.lfFaceName, "DejaVu Sans");
  // A null source must not keep the old font: the target ends up without a handle.
  CopyFont(target, nullptr);
  EXPECT_EQ(target.GetSafeHandle(), nullptr);
}

TEST(DrawText, PutsTheTopLeftOrTheEndAtThePointAndGivesTheWidth) {
  QImage image = WhitePicture(120, 40);
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
  font.CreateFontIndirect(lf);
  int width = 0, rightWidth = 0;
  Size extent;
  {
    CDC dc(&image);
    const COLORREF text = dc.GetTextColor();
    DrawTextAt(&dc, 5, 3, "AB", RGB(0, 0, 0), RGB(255, 0, 0), font, &width);
    // The right end is exclusive: with x 110 the last filled column is 109, and the first is 110
    // less the width.
    DrawTextRightAt(&dc, 110, 20, "AB", RGB(0, 0, 0), RGB(255, 0, 0), font, &rightWidth);
    EXPECT_EQ(dc.GetTextColor(), text);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    // The helpers draw in the font they are given, so it is selected here to measure the same
    // text.
    dc.SelectObject(font.GetSafeHandle());
    extent = dc.GetTextExtent("AB");
  }
  EXPECT_EQ(width, extent.cx);
  EXPECT_EQ(rightWidth, extent.cx);
  EXPECT_EQ(PixelAt(image, 5, 3), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 4, 3), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 109, 20), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 110, 20), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 110 - extent.cx, 20), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 110 - extent.cx - 1, 20), RGB(255, 255, 255));
}

TEST(DrawXorText, ShowsInItsColourOverTheBackgroundAndASecondCallRemovesIt) {
  QImage image = WhitePicture(80, 30);
  const COLORREF background = RGB(0, 0, 64);
  {
    CDC dc(&image);
    dc.FillSolidRect(RECT{0, 0, 80, 30}, background);
  }
  const QImage before = image.copy();
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -16;
  lf.lfWeight = 700;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
  font.CreateFontIndirect(lf);
  CDC dc(&image);
  DrawXorText(&dc, nullptr, 4, 4, "XOR", font, RGB(255, 255, 0), background);
  int ink = 0, other = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      const COLORREF c = PixelAt(image, x, y);
      if (c == RGB(255, 255, 0)) ++ink;
      else if (c != background) ++other;
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(other, 0);
  // The same call with the same arguments combines the same pixels again, which cancels the first
  // drawing.
  DrawXorText(&dc, nullptr, 4, 4, "XOR", font, RGB(255, 255, 0), background);
  EXPECT_EQ(image, before);
}

}  // namespace
