/*
 * Checks how text is shortened to a cell's width and how it is drawn into a cell. Expected widths
 * come from the same QFontMetrics that is passed to the shortening, so the cases do not depend on
 * exact glyph sizes.
 */
#include "platform/cell_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>

#include <gtest/gtest.h>

#include "platform/dc.h"

namespace {

using namespace platform;

int Width(const QFontMetrics& metrics, const std::string& text) {
  return metrics.horizontalAdvance(QString::fromStdString(text));
}

// Text may use the cell's width less 4 pixels, so whole + 4 fits and whole + 3 is cut. Texts of
// one or two characters, and cells too narrow for the dots, give the text back whole.
TEST(CellText, ShorteningKeepsWhatFitsAndCutsTheRestWithDots) {
  const QFont font("DejaVu Sans", 10);
  const QFontMetrics metrics(font);
  const std::string text = "Hang Seng Index futures";
  const int whole = Width(metrics, text);
  const struct {
    const char* what;
    std::string text;
    int cell;
    bool cut;
  } cases[] = {
      {"fits with its margins", text, whole + 4, false},
      {"one pixel short", text, whole + 3, true},
      {"half the width", text, whole / 2, true},
      {"one character never cut", "W", 2 + 4 - 1, false},
      {"two characters never cut", "WW", Width(metrics, "WW") - 1, false},
      {"a 3-pixel cell takes it whole", text, 3, false},
      {"no room even for the dots", text, 5, false},
      {"empty", "", 0, false},
  };
  for (const auto& c : cases) {
    const std::string shown = ShortenToCell(metrics, c.text, c.cell);
    if (!c.cut) {
      EXPECT_EQ(shown, c.text) << c.what;
      continue;
    }
    ASSERT_GE(shown.size(), 3u) << c.what;
    EXPECT_EQ(shown.substr(shown.size() - 3), "...") << c.what;
    EXPECT_LE(Width(metrics, shown), c.cell - 4) << c.what;
    EXPECT_LE(shown.size(), c.text.size()) << c.what;
    // What stands before the dots must be an unchanged start of the text.
    EXPECT_EQ(c.text.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3)) << c.what;
    // At least three characters go; one more kept would not fit.
    const std::size_t kept = shown.size() - 3;
    EXPECT_LE(kept + 3, c.text.size()) << c.what;
    // Past this bound a longer start would leave fewer than three characters to cut, so its width
    // proves nothing.
    if (kept + 1 + 3 <= c.text.size())
      EXPECT_GT(Width(metrics, c.text.substr(0, kept + 1) + "..."), c.cell - 4) << c.what;
  }
}

TEST(CellText, DrawingFillsTheCellAndClipsAWholeText) {
  QImage image(60, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    CDC dc(&image);
    QFont font("DejaVu Sans", 10);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkColor(RGB(255, 0, 0));
    DrawCellText(&dc, "WWW", RECT{10, 0, 13, 18});  // 3 pixels: whole, clipped
  }
  // The cell covers columns 10 to 12, so 9 and 13 are its untouched neighbours.
  EXPECT_EQ(image.pixel(9, 5), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(13, 5), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(10, 0), qRgb(255, 0, 0));  // the background fills the cell
}

}  // namespace
