/*
 * Checks how a line of text is cut into runs of figures and words, and how a line that was drawn
 * once is brought up to date by drawing only its changed end. The drawing tests compare pictures
 * pixel by pixel: the line patched in place must equal the same text drawn whole on a clear white
 * picture. They also check the rectangle that Redraw gives back, since it has to cover the pixels
 * that changed.
 */
#include "qelboarddraw/text_runs.h"

#include <QFont>
#include <QImage>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pixels.h"
#include "platform/dc.h"

namespace {

using namespace platform;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A blank counts as a figure character, so padding stays with its number and ":   120 " is one
// run. An empty text gives no runs at all, not one empty run.
TEST(SplitTextRuns, FiguresStandApartFromWords) {
  const struct {
    const char* text;
    std::vector<std::string_view> runs;
  } cases[] = {
      {"", {}},
      {" 09:05 Price:12.45 Vol:   120 Bid", {" 09:05 ", "Price", ":12.45 ", "Vol", ":   120 ", "Bid"}},
      {"-0.50%", {"-0.50%"}},
      {"12K", {"12", "K"}},
      {"\xE5\x83\xB9:10.5", {"\xE5\x83\xB9", ":10.5"}},  // a Chinese word stays whole
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTextRuns(c.text), c.runs) << c.text;
}

class TextRunLineTest : public ::testing::Test {
 protected:
  TextRunLineTest() { m_font.setPixelSize(14); }

  // The line drawn whole over a clear band.
  QImage Whole(const std::string& text) {
    QImage image = WhitePicture(kWidth, kHeight);
    CDC dc(&image);
    Setup(dc);
    CTextRunLine line;
    line.Draw(&dc, kX, 0, text);
    return image;
  }
  // Each new CDC needs this before drawing. The transparent mode keeps glyphs from painting their
  // own background, so old text goes away only through the erase in Redraw.
  void Setup(CDC& dc) {
    dc.SelectObject(&m_font);
    dc.SetTextColor(kBlack);
    dc.SetBkMode(TRANSPARENT);
  }

  static constexpr int kWidth = 320, kHeight = 20, kX = 10;
  // The band's top is the y of 0 that Draw is given. Redraw compares the two and would draw the
  // whole line again if they differed.
  static constexpr RECT kBand{0, 0, kWidth, kHeight};
  QFont m_font{"DejaVu Sans"};
};

TEST_F(TextRunLineTest, DrawnAgainItDrawsFromTheFirstRunThatChangedAndSaysWhere) {
  const std::vector<std::string> lines = {
      " 09:05 Price:12.45 Vol:   120 Bid", " 09:05 Price:12.50 Vol:   120 Bid", " 09:05 Price:12.50 Vol:    20",
      " 09:06 Price:9.95 Vol:  1200 Ask", " 09:06 Price:9.95 Vol:  1200 Ask"};
  QImage image = WhitePicture(kWidth, kHeight);
  CTextRunLine line;
  {
    CDC dc(&image);
    Setup(dc);
    line.Draw(&dc, kX, 0, lines[0]);
  }
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const QImage before = image;
    RECT drawn{};
    {
      CDC dc(&image);
      Setup(dc);
      // The last argument, 4, widens the returned rectangle by that many pixels past the longer of
      // the old and new text.
      drawn = line.Redraw(&dc, kBand, kX, lines[i], kWhite, 4);
    }
    EXPECT_TRUE(image == Whole(lines[i])) << lines[i];
    if (lines[i] == lines[i - 1]) {
      // The last two lines are equal, so nothing is drawn and the rectangle has no width.
      EXPECT_EQ(drawn.right, drawn.left) << lines[i];
      continue;
    }
    // Every pixel that changed lies in the part given back, and the runs
    // before the first change were not touched.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (image.pixel(x, y) != before.pixel(x, y)) {
          EXPECT_TRUE(x >= drawn.left && x < drawn.right && y >= drawn.top && y < drawn.bottom)
              << lines[i] << " at " << x << "," << y;
        }
    // The first 7 bytes, such as " 09:05 ", are the first run. While they stay the same, drawing
    // starts right of kX; the step to " 09:06 " changes that run, so drawing starts at kX itself.
    const bool sameTime = lines[i].compare(0, 7, lines[i - 1], 0, 7) == 0;
    EXPECT_EQ(drawn.left > kX, sameTime) << lines[i];
  }
}

TEST_F(TextRunLineTest, ALineDrawnUnderAClipOrElsewhereIsDrawnWholeAgain) {
  QImage image = WhitePicture(kWidth, kHeight);
  CTextRunLine line;
  {
    CDC dc(&image);
    Setup(dc);
    line.Draw(&dc, kX, 0, " 09:05 Price:12.45");
  }
  {
    // A paint of the left part only: the rest still shows the old line.
    CDC dc(&image);
    Setup(dc);
    // The text runs past x 60, so Draw forgets its runs. Otherwise the Redraw below would find the
    // same text and leave the old price showing on the right.
    dc.IntersectClipRect(RECT{0, 0, 60, kHeight});
    line.Draw(&dc, kX, 0, " 09:05 Price:12.50");
  }
  RECT drawn{};
  {
    CDC dc(&image);
    Setup(dc);
    drawn = line.Redraw(&dc, kBand, kX, " 09:05 Price:12.50", kWhite, 4);
  }
  EXPECT_EQ(drawn.left, kX);
  EXPECT_EQ(drawn.right, kWidth);
  EXPECT_TRUE(image == Whole(" 09:05 Price:12.50"));
  {
    CDC dc(&image);
    Setup(dc);
    // The text is unchanged, but x differs from the remembered one, so no run is kept and drawing
    // starts at the new x, 15.
    drawn = line.Redraw(&dc, kBand, kX + 5, " 09:05 Price:12.50", kWhite, 4);  // moved on
  }
  EXPECT_EQ(drawn.left, kX + 5);
}

}  // namespace
