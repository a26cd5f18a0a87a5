/*
 * Checks the indicator drawing by painting into a QImage and reading pixels back. TestHost
 * supplies a fixed geometry and separate colours for the bars and lines, so a pixel's colour tells
 * what was drawn there. The fixture loads a generated price walk, and Make takes an indicator
 * through parameters, colours, values and scale until it can be drawn. The CDC lives in a block of
 * its own in these tests, so it is gone before the image is examined.
 */
#include "qelboardta/ta_draw.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi_objects.h"
#include "qelboarddraw/draw_helpers.h"
#include "platform/memory_file.h"
#include "platform/string_table.h"
#include "qelres/strings.h"

namespace {
using namespace qel;
using platform::COLORREF;
using platform::RGB;

constexpr COLORREF kBackground = RGB(255, 255, 255);

// A chart of fixed geometry: sub-charts 0 and 1 one above the other over
// the same plot columns.
class TestHost : public CTAChartHost {
 public:
  TestHost() {
    // Must come first: it gives the slots not named below a defined value. The volume, average,
    // line and histogram colours all differ, so that one cannot be counted as another.
    m_colours.fill(RGB(0, 0, 0));
    m_colours[kColorChartBackground] = kBackground;
    m_colours[kColorChartText] = RGB(0, 0, 0);
    m_colours[kColorChartBorder] = RGB(0, 0, 128);
    m_colours[kColorChartYAxis] = RGB(0, 0, 0);
    m_colours[kColorChartGrid] = RGB(160, 160, 160);
    m_colours[kColorUpVolume] = RGB(220, 0, 0);
    m_colours[kColorDownVolume] = RGB(0, 160, 0);
    m_colours[kColorEqualVolume] = RGB(0, 0, 220);
    m_colours[kColorVolumeMA1] = RGB(255, 128, 0);
    m_colours[kColorVolumeMA1 + 1] = RGB(128, 0, 255);
    m_colours[kColorVolumeMA1 + 2] = RGB(0, 128, 128);
    m_colours[kColorRSI1] = RGB(255, 0, 255);
    m_colours[kColorRSI1 + 1] = RGB(0, 170, 255);
    m_colours[kColorKD1] = RGB(200, 100, 0);
    m_colours[kColorKD1 + 1] = RGB(0, 100, 200);
    m_colours[kColorMACDDif] = RGB(255, 0, 0);
    m_colours[kColorMACDSignal] = RGB(0, 0, 255);
    m_colours[kColorMACDPositive] = RGB(255, 150, 150);
    m_colours[kColorMACDNegative] = RGB(150, 255, 150);
  }

  platform::RECT GetSubChartRect(int index) const override { return m_rects[index]; }
  int GetPlotLeft() const override { return 10; }
  int GetPlotRight() const override { return 10 + m_perScreen * 10; }
  int GetSlotWidth() const override { return 10; }
  int GetBarsPerScreen() const override { return m_perScreen; }
  const CBarSet& GetBarSet() const override { return m_set; }
  platform::HFONT GetAxisFont() const override { return nullptr; }
  bool IsGridOn() const override { return true; }
  COLORREF GetColor(int slot) const override { return m_colours[slot]; }

  std::array<COLORREF, 200> m_colours;
  std::array<platform::RECT, 2> m_rects = {platform::RECT{10, 20, 350, 120}, platform::RECT{10, 140, 350, 240}};
  int m_perScreen = 34;
  CBarSet m_set;
};

// Daily bars of a swinging walk as a history file, read into the host's set.
void LoadWalk(CBarSet& set, int count) {
  std::string text;
  std::int32_t close = 5000;
  for (int i = 0; i < count; ++i) {
    std::int32_t open = close;
    // The close moves by -11 to 11, with a jump up at each 17th bar and down at each 13th. Bar 0
    // gets both: -11 + 60 - 50 = -1, so it closes at 4999.
    close += ((i * 37) % 23) - 11 + (i % 17 == 0 ? 60 : 0) - (i % 13 == 0 ? 50 : 0);
    // Each ninth bar, starting with bar 4, closes where the one before it did, which gives the
    // equal-volume colour something to show.
    if (i % 9 == 4) close = open;
    std::int32_t high = std::max(open, close) + 8, low = std::min(open, close) - 8;
    char line[96];
    // Months of 28 days keep the dates valid and rising for up to 336 bars: bar 79 falls on day 24
    // of month 3. One bar in eleven gets no volume.
    std::snprintf(line, sizeof line, "2020%02d%02d,%d,%d,%d,%d,%d\n", 1 + i / 28, 1 + i % 28, open, high, low, close,
                  i % 11 == 5 ? 0 : 1000 + (i * 7919) % 4000);
    text += line;
  }
  platform::MemoryFile file(std::vector<std::uint8_t>(text.begin(), text.end()));
  // A fatal failure here, during SetUp, keeps the test body from running on a half-loaded set.
  ASSERT_EQ(set.Read(file, 2, 10), 1);
  ASSERT_EQ(set.GetCount(), count);
}

QImage Picture(int width = 420, int height = 260) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

COLORREF PixelAt(const QImage& image, int x, int y) { return platform::ColorRefOf(image.pixelColor(x, y)); }

int CountColour(const QImage& image, COLORREF colour, int x0, int y0, int x1, int y1) {
  int count = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) count += PixelAt(image, x, y) == colour;
  return count;
}

class TaDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    qelres::RegisterProgramStrings();
    platform::SetActiveLanguage(platform::Language::English);
    LoadWalk(m_host.m_set, 80);
  }
  void TearDown() override { platform::SetActiveLanguage(std::nullopt); }

  // Reads m_params, m_first and m_perScreen at the time of the call, so a test must change them
  // beforehand. CalcScale covers just the visible bars, after Compute has produced the values.
  std::unique_ptr<CTAObj> Make(int type) {
    auto object = CreateTAObject(type);
    object->SetParams(m_params.data());
    object->SetColors(m_host.m_colours.data());
    object->Compute(m_host.m_set.GetBars(), m_host.m_set.GetDecimals(), m_host.m_set.GetCount());
    object->CalcScale(m_host.m_set.GetBars(), m_first, m_host.m_perScreen);
    object->SetScaled();
    return object;
  }

  TestHost m_host;
  // Entries 3 to 5 are the periods of the three volume averages; the tests set them to 0 to switch
  // those lines off.
  std::array<std::int32_t, kTAParamCount> m_params = {10, 20, 60, 5, 10, 20, 9, 18, 9, 12, 26, 9, 1, 2};
  // Bars 40 to 73 of the 80 are visible, so the range stays inside the set and bar 39 is there for
  // the first colour comparison.
  int m_first = 40;
};

TEST_F(TaDraw, VolumeBarsTakeTheirColourFromTheCloseChange) {
  // No average lines across the bars' tops.
  m_params[3] = m_params[4] = m_params[5] = 0;
  auto volume = Make(kTAVolume);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    DrawTAObj(*volume, m_host, &dc, 0, m_first, m_host.m_perScreen);
  }
  const auto& rect = m_host.m_rects[0];
  CRangeScale scale = SubChartScale(rect, volume->GetScaleMin(), volume->GetScaleMax());
  int checked = 0;
  for (int i = 0; i < m_host.m_perScreen; ++i) {
    const Stru_BarRec& bar = m_host.m_set[m_first + i];
    const Stru_BarRec& previous = m_host.m_set[m_first + i - 1];
    int x = m_host.GetBarX(i);
    SCOPED_TRACE(i);
    if (bar.volume == 0) {
      EXPECT_EQ(PixelAt(image, x, rect.bottom - 1), kBackground);
      continue;
    }
    COLORREF expected = bar.close > previous.close   ? m_host.m_colours[kColorUpVolume]
                        : bar.close < previous.close ? m_host.m_colours[kColorDownVolume]
                                                     : m_host.m_colours[kColorEqualVolume];
    // Width 10 - 10 / 4 = 8 pixels from x - 3.
    EXPECT_EQ(PixelAt(image, x - 3, rect.bottom - 1), expected);
    EXPECT_EQ(PixelAt(image, x + 4, rect.bottom - 1), expected);
    // A bar covers x - 3 to x + 4 and the next one starts at x + 7, so x + 5 and x - 4 both lie in
    // the gaps between bars.
    EXPECT_NE(PixelAt(image, x + 5, rect.bottom - 1), expected);
    EXPECT_NE(PixelAt(image, x - 4, rect.bottom - 1), expected);
    EXPECT_EQ(PixelAt(image, x - 3, scale.ValueToY(bar.volume) + 1), expected);
    ++checked;
  }
  // Bars 49, 60 and 71 have no volume, which leaves 31 of the 34 to check. The bound keeps the
  // test from passing with most bars skipped.
  EXPECT_GT(checked, 20);
  // The "0" label's tick beside the bottom.
  EXPECT_EQ(PixelAt(image, rect.right + 3, rect.bottom - 1), m_host.m_colours[kColorChartBorder]);
}

TEST_F(TaDraw, LevelAxisAndLines) {
  auto rsi = Make(kTARSI);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    DrawTAObj(*rsi, m_host, &dc, 1, m_first, m_host.m_perScreen);
  }
  const auto& rect = m_host.m_rects[1];
  // The range is written out rather than taken from the object, so the rows below also depend on
  // the RSI having a scale of 0 to 1000.
  CRangeScale scale = SubChartScale(rect, 0, 1000);
  for (int level : {300, 700}) {
    int y = scale.ValueToY(level);
    EXPECT_EQ(PixelAt(image, rect.right + 2, y), m_host.m_colours[kColorChartBorder]) << level;
    // A label's tick is drawn towards right + 6 and a plain one just towards right + 4, so this
    // pixel shows that the level got its label. The grid line is dotted, hence a count over 100
    // rather than all 340 columns.
    EXPECT_EQ(PixelAt(image, rect.right + 5, y), m_host.m_colours[kColorChartBorder]) << level;
    EXPECT_GT(CountColour(image, m_host.m_colours[kColorChartGrid], rect.left, y, rect.right, y + 1), 100) << level;
  }
  // Both RSI lines pass through their value at the last visible bar.
  for (int line = 0; line < 2; ++line) {
    // Bar 40 + 34 - 1 = 73, whose point DrawValueLineOn sets separately.
    int last = m_first + m_host.m_perScreen - 1;
    int y = scale.ValueToY(rsi->GetLine(line)[last]);
    EXPECT_EQ(PixelAt(image, m_host.GetBarX(m_host.m_perScreen - 1), y), rsi->GetLineColor(line, -1)) << line;
  }
}

TEST_F(TaDraw, MacdHistogramAroundTheZeroAxis) {
  auto object = Make(kTAMACD);
  auto& macd = static_cast<CMACD&>(*object);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    DrawTAObj(macd, m_host, &dc, 0, m_first, m_host.m_perScreen);
  }
  const auto& rect = m_host.m_rects[0];
  CRangeScale hist = SubChartScale(rect, macd.GetHistMin(), macd.GetHistMax());
  int y0 = hist.ValueToY(0);
  int positive = 0, negative = 0;
  for (int i = 0; i < m_host.m_perScreen; ++i) {
    std::int32_t h = macd.GetHistogram(m_first + i);
    int y = hist.ValueToY(h);
    // Passes over bars too short to have a clear middle, and with them h = 0, which draws no bar
    // and would count as negative below.
    if (std::abs(y - y0) < 3) continue;
    int x = m_host.GetBarX(i) - 3;  // the bar's left column, clear of the lines' joints
    int mid = (y + y0) / 2;
    COLORREF pixel = PixelAt(image, x, mid);
    if (pixel == m_host.m_colours[kColorMACDDif] || pixel == m_host.m_colours[kColorMACDSignal]) continue;
    EXPECT_EQ(pixel, h > 0 ? m_host.m_colours[kColorMACDPositive] : m_host.m_colours[kColorMACDNegative]) << i;
    (h > 0 ? positive : negative)++;
  }
  // Both signs must have been seen, or one of the two colours would have gone unchecked.
  EXPECT_GT(positive, 0);
  EXPECT_GT(negative, 0);
}

TEST_F(TaDraw, FlatMacdDrawsOnTheBottom) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "202001" + std::to_string(10 + i % 20) + ",120,120,120,120,5\n";
  platform::MemoryFile file(std::vector<std::uint8_t>(text.begin(), text.end()));
  m_host.m_set.Read(file, 3, 10);
  m_first = 0;
  // Taken from GetCount and not from 40, since the dates repeat after 20 bars and the screen has
  // to match what the set holds.
  m_host.m_perScreen = m_host.m_set.GetCount();
  auto macd = Make(kTAMACD);
  EXPECT_EQ(macd->GetScaleMin(), 0);
  EXPECT_EQ(macd->GetScaleMax(), 0);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    DrawTAObj(*macd, m_host, &dc, 0, m_first, m_host.m_perScreen);
  }
  const auto& rect = m_host.m_rects[0];
  // With a scale of 0 to 0 both lines lie on the bottom row. The signal line is drawn after the
  // DIF line over the same points, so its colour is the one left to count.
  EXPECT_GT(CountColour(image, m_host.m_colours[kColorMACDSignal], rect.left, rect.bottom - 1, rect.right,
                        rect.bottom),
            10);
  EXPECT_EQ(CountColour(image, m_host.m_colours[kColorMACDSignal], 0, 0, image.width(), rect.bottom - 1), 0);
}

TEST_F(TaDraw, ValueLineSkipsMissingValuesAndShortSeries) {
  // Holds 40 + 34 = 74 values and so ends exactly at the last visible bar; one value less already
  // makes the series too short.
  std::vector<std::int32_t> values(m_first + m_host.m_perScreen, 500);
  for (int i = 10; i < 14; ++i) values[m_first + i] = BAR_NO_VALUE;
  const auto& rect = m_host.m_rects[0];
  CRangeScale scale = SubChartScale(rect, 0, 1000);
  const COLORREF colour = RGB(9, 99, 199);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    m_host.DrawValueLine(&dc, values.data(), static_cast<int>(values.size()), colour, scale, m_first,
                         m_host.m_perScreen);
  }
  int y = scale.ValueToY(500);
  EXPECT_EQ(PixelAt(image, m_host.GetBarX(5), y), colour);
  // Visible bars 10 to 13 are missing, so the line stops at bar 9 and resumes at 14, and bar 11 is
  // well inside the gap.
  EXPECT_EQ(PixelAt(image, m_host.GetBarX(11), y), kBackground);
  EXPECT_EQ(PixelAt(image, m_host.GetBarX(m_host.m_perScreen - 1), y), colour);

  QImage untouched = Picture();
  QImage shortImage = Picture();
  {
    platform::CDC dc(&shortImage);
    m_host.DrawValueLine(&dc, values.data(), static_cast<int>(values.size()) - 1, colour, scale, m_first,
                         m_host.m_perScreen);
  }
  // A short series is refused as a whole, not drawn as far as it reaches.
  EXPECT_EQ(shortImage, untouched);
}

TEST_F(TaDraw, LegendShowsWholeTextsOnly) {
  auto rsi = Make(kTARSI);
  const int bar = 60;
  // LegendWriter adds the same space to each text. Its limit is right - 2, so the 10 pixels added
  // to the width below leave 8 spare: enough for the first value to pass the strict comparison,
  // too few for another.
  std::string title = rsi->GetTitle() + " ";
  std::string first = rsi->GetValueText(0, bar) + " ";
  QImage image = Picture();
  int titleWidth = 0, firstWidth = 0;
  {
    platform::CDC dc(&image);
    titleWidth = dc.GetTextExtent(title).cx;
    firstWidth = dc.GetTextExtent(first).cx;
  }
  // Room for the title and the first value, not the second.
  m_host.m_rects[1].right = m_host.m_rects[1].left + 2 + titleWidth + firstWidth + 10;
  {
    platform::CDC dc(&image);
    DrawTALegend(*rsi, m_host, &dc, 1, bar);
  }
  const auto& rect = m_host.m_rects[1];
  EXPECT_GT(CountColour(image, m_host.m_colours[kColorRSI1], 0, rect.top, image.width(), rect.top + 30), 0);
  EXPECT_EQ(CountColour(image, m_host.m_colours[kColorRSI1 + 1], 0, 0, image.width(), image.height()), 0);
  EXPECT_GT(CountColour(image, m_host.m_colours[kColorChartText], rect.left, rect.top, rect.left + titleWidth,
                        rect.top + 30),
            0);
}

TEST_F(TaDraw, VolumeLegendShowsTheActiveAverages) {
  m_params[4] = 0;  // the second average off
  auto volume = Make(kTAVolume);
  QImage image = Picture();
  {
    platform::CDC dc(&image);
    DrawTALegend2(*volume, m_host, &dc, 0, 50, 60);
  }
  const auto& rect = m_host.m_rects[0];
  auto inLegend = [&](COLORREF colour) {
    return CountColour(image, colour, rect.left, rect.top, rect.right, rect.top + 30);
  };
  EXPECT_GT(inLegend(m_host.m_colours[kColorChartText]), 0);
  EXPECT_GT(inLegend(m_host.m_colours[kColorVolumeMA1]), 0);
  EXPECT_EQ(inLegend(m_host.m_colours[kColorVolumeMA1 + 1]), 0);
  // The third average appears although the second is off, because an average without a period is
  // passed over and does not end the legend.
  EXPECT_GT(inLegend(m_host.m_colours[kColorVolumeMA1 + 2]), 0);
}

// Every indicator over the same bars, for looking at.
TEST_F(TaDraw, PictureOfEachIndicator) {
  QImage image = Picture(420, 4 * 130 + 10);
  std::array<platform::RECT, 2> rects = m_host.m_rects;
  {
    platform::CDC dc(&image);
    for (int type = 1; type <= 4; ++type) {
      int top = 10 + (type - 1) * 130;
      // Type 1 starts at row 10 and type 4 at row 400, ending at 510 within the picture's 530
      // rows. Make does not use the rectangle, so moving it just shifts the drawing.
      m_host.m_rects[0] = {10, top, 350, top + 110};
      auto object = Make(type);
      FrameBox(&dc, 9, top - 1, 351, top + 111, RGB(128, 128, 128));
      DrawTAObj(*object, m_host, &dc, 0, m_first, m_host.m_perScreen);
      DrawTALegend(*object, m_host, &dc, 0, m_first + m_host.m_perScreen - 1);
    }
  }
  m_host.m_rects = rects;
  QString path = QDir(QDir::tempPath()).filePath("ta_indicators.png");
  ASSERT_TRUE(image.save(path));
  // The environment variable can name a file for a second copy. The result of this save is not
  // checked, so a path that cannot be written does not fail the test.
  if (const char* keep = std::getenv("QEL_TA_PICTURE")) image.save(keep);
}

}  // namespace
