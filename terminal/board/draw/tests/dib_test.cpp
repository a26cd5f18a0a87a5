/*
 * Checks CImageStrip and CDib with small pictures made in memory. Strip paints a source whose
 * frames differ in grey, so a wrong frame shows up as a wrong colour, and the red column shows a
 * frame that is shifted sideways. The strip tests that draw do so through a device context on a
 * white picture, and close the context before they read the pixels.
 */
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/bitmap_resources.h"
#include "platform/dc.h"
#include "qelboarddraw/dib.h"

namespace {

using namespace platform;

// Four frames of 6 x 4 down a strip, frame n filled with grey 40 x (n + 1),
// with a red centre pixel column at x 3 in each.
QImage Strip(bool vertical) {
  QImage image(vertical ? 6 : 24, vertical ? 16 : 4, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int n = 0; n < 4; ++n) {
    const QRect frame = vertical ? QRect(0, n * 4, 6, 4) : QRect(n * 6, 0, 6, 4);
    painter.fillRect(frame, QColor(40 * (n + 1), 40 * (n + 1), 40 * (n + 1)));
    painter.fillRect(frame.left() + 3, frame.top(), 1, 4, Qt::red);
  }
  return image;
}

TEST(CImageStrip, CutsFramesAndRefusesOnesOutsideTheStrip) {
  for (bool vertical : {true, false}) {
    QImage source = Strip(vertical);
    CImageStrip strip;
    // A strip of no frames is refused, and the same object can still be attached properly
    // afterwards.
    EXPECT_FALSE(strip.Attach(&source, vertical, 0));
    ASSERT_TRUE(strip.Attach(&source, vertical, 4));
    // The frame size is the strip divided along its direction: 16 / 4 high when vertical, 24 / 4
    // wide when horizontal.
    EXPECT_EQ(strip.GetFrameSize(), (Size{6, 4}));
    EXPECT_EQ(strip.GetSize(), (Size{source.width(), source.height()}));
    for (int frame : {0, 2, 3}) {
      QImage image = WhitePicture(10, 10);
      {
        CDC dc(&image);
        // Without a place rectangle the frame lands at (0, 0) in its own size.
        EXPECT_TRUE(strip.Draw(&dc, frame, nullptr, FALSE, nullptr, FALSE));
      }
      const int grey = 40 * (frame + 1);
      EXPECT_EQ(PixelAt(image, 0, 0), RGB(grey, grey, grey)) << frame;
      EXPECT_EQ(PixelAt(image, 5, 3), RGB(grey, grey, grey));
      EXPECT_EQ(PixelAt(image, 3, 1), RGB(255, 0, 0));
      // The first pixels right of and below the 6 x 4 frame stay white, so nothing of a
      // neighbouring frame comes along.
      EXPECT_EQ(PixelAt(image, 6, 0), RGB(255, 255, 255));
      EXPECT_EQ(PixelAt(image, 0, 4), RGB(255, 255, 255));
    }
    QImage image = WhitePicture(10, 10);
    const QImage blank = image.copy();
    {
      CDC dc(&image);
      // Valid frames are 0 to 3; the numbers just outside must fail and leave the picture as it
      // was.
      EXPECT_FALSE(strip.Draw(&dc, 4, nullptr, FALSE, nullptr, FALSE));
      EXPECT_FALSE(strip.Draw(&dc, -1, nullptr, FALSE, nullptr, FALSE));
    }
    EXPECT_EQ(image, blank);
  }
}

TEST(CImageStrip, CentresTheFrameInALargerPlaceAndCropsToASmallerOne) {
  QImage source = Strip(true);
  CImageStrip strip;
  ASSERT_TRUE(strip.Attach(&source, TRUE, 4));
  QImage image = WhitePicture(20, 20);
  {
    CDC dc(&image);
    const RECT wide{0, 0, 10, 8};  // frame 6 x 4 goes to (2, 2)
    strip.Draw(&dc, 1, &wide, FALSE, nullptr, FALSE);
    const RECT narrow{12, 12, 14, 14};  // 2 x 2 from the frame's middle: x 2-3, y 1-2
    strip.Draw(&dc, 1, &narrow, FALSE, nullptr, FALSE);
  }
  EXPECT_EQ(PixelAt(image, 1, 2), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 2, 2), RGB(80, 80, 80));
  // The red column is 3 into the frame, which starts at x 2, hence x 5.
  EXPECT_EQ(PixelAt(image, 5, 3), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 7, 5), RGB(80, 80, 80));
  EXPECT_EQ(PixelAt(image, 8, 5), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(image, 7, 6), RGB(255, 255, 255));
  // The crop starts (6 - 2) / 2 = 2 columns in, so x 12 shows the frame's grey column 2 and x 13
  // its red column 3.
  EXPECT_EQ(PixelAt(image, 12, 12), RGB(80, 80, 80));
  EXPECT_EQ(PixelAt(image, 13, 12), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(image, 14, 12), RGB(255, 255, 255));
}

TEST(CDib, TakesItsPaletteFromTheColourTable) {
  QImage indexed(4, 4, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
  indexed.fill(1);
  CDib dib;
  ASSERT_TRUE(dib.Attach(indexed));
  EXPECT_STREQ(dib.GetRuntimeClass()->m_lpszClassName, "CDib");
  EXPECT_EQ(dib.GetPalette().GetEntryCount(), 2);
  EXPECT_EQ(dib.GetPalette().ColourAt(1), RGB(200, 100, 50));
  EXPECT_EQ(dib.GetBitmapInfo().bmBitsPixel, 8);
  // A picture without a colour table still gets a palette, of 256 entries. Attaching it also
  // replaces the indexed picture held before.
  QImage plain(2, 2, QImage::Format_RGB32);
  ASSERT_TRUE(dib.Attach(plain));
  EXPECT_EQ(dib.GetPalette().GetEntryCount(), 256);
  EXPECT_TRUE(dib.DeleteObject());
  EXPECT_EQ(dib.GetSize(), (Size{0, 0}));
  QImage image = WhitePicture(4, 4);
  CDC dc(&image);
  // After DeleteObject there is no picture left, and drawing reports failure.
  EXPECT_FALSE(dib.Draw(&dc, nullptr, nullptr, FALSE, nullptr, FALSE));
}

TEST(CImageStrip, LoadsItsBitmapFromTheModulesResources) {
  ResourceModule module("strip test");
  SetBitmapResource(&module, 56, Strip(false));
  CImageStrip strip;
  // Only number 56 is registered, so 57 must fail without spoiling the load that follows.
  EXPECT_FALSE(strip.LoadFromResource(&module, 57, FALSE, 4));
  ASSERT_TRUE(strip.LoadFromResource(&module, 56, FALSE, 4));
  EXPECT_EQ(strip.GetFrameCount(), 4);
  EXPECT_EQ(strip.GetFrameSize(), (Size{6, 4}));
}

}  // namespace
