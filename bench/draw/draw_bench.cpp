// A quote grid of 30 columns and 300 rows drawn through the device context and
// the board's helpers (a filled cell, its text on its background, a grid
// line), against the same picture drawn with plain QPainter calls in the same
// run. "vs_qpainter" is our time divided by QPainter's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "qelboarddraw/draw_helpers.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform;

// At these sizes the picture is 1200 by 4200 pixels and holds 9,000 cells.
constexpr int kColumns = 30;
constexpr int kRows = 300;
constexpr int kCellWidth = 40;
constexpr int kCellHeight = 14;

// One text per cell in row order, so a cell finds its own at row * kColumns + column. Row 1,
// column 0 is i = 30: 1110 % 1000 and 390 % 100 give "110.90".
std::vector<std::string> CellTexts() {
  std::vector<std::string> texts;
  for (int i = 0; i < kColumns * kRows; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", (i * 37) % 1000, (i * 13) % 100);
    texts.emplace_back(text);
  }
  return texts;
}

COLORREF CellColour(int row, int column) { return (row + column) % 2 ? RGB(0, 0, 64) : RGB(0, 0, 0); }

// The device context lives only for this call. It is gone before PlainGrid opens its painter on
// the same image, as Qt allows one active painter per image. Both grids thus pay for their own
// set-up inside the timed stretch.
void OursGrid(QImage& image, const std::vector<std::string>& texts, HFONT font) {
  CDC dc(&image);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int x = column * kCellWidth, y = row * kCellHeight;
      const COLORREF back = CellColour(row, column);
      // The extents here are 38 and 12, against 39 and 13 in PlainGrid's fillRect. Change one and
      // the other must follow, or the two pictures part.
      FillBox(&dc, x, y, kCellWidth - 2, kCellHeight - 2, back);
      DrawTextAt(&dc, x + 2, y + 1, texts[static_cast<std::size_t>(row * kColumns + column)], RGB(255, 255, 0), back,
                 font);
      DrawLine(&dc, x, y + kCellHeight - 1, x + kCellWidth, y + kCellHeight - 1, RGB(128, 128, 128));
    }
}

void PlainGrid(QImage& image, const std::vector<std::string>& texts, const QFont& font) {
  QPainter painter(&image);
  painter.setFont(font);
  const QFontMetrics metrics(font, &image);
  QPen line(QColor(128, 128, 128));
  // Width 0 makes a cosmetic pen, which stays one pixel wide under any transformation.
  line.setWidth(0);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const int x = column * kCellWidth, y = row * kCellHeight;
      const QColor back = QColorOf(CellColour(row, column));
      painter.fillRect(x, y, kCellWidth - 1, kCellHeight - 1, back);
      const std::string& text = texts[static_cast<std::size_t>(row * kColumns + column)];
      const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
      // Fills just the text's own box, the counterpart of the background colour handed to
      // DrawTextAt.
      painter.fillRect(x + 2, y + 1, metrics.horizontalAdvance(s), metrics.height(), back);
      painter.setPen(QColor(255, 255, 0));
      // QPainter places text by its baseline, so the ascent is added to the top edge.
      painter.drawText(x + 2, y + 1 + metrics.ascent(), s);
      painter.setPen(line);
      painter.drawLine(x, y + kCellHeight - 1, x + kCellWidth - 1, y + kCellHeight - 1);
    }
}

void BM_QuoteGrid(benchmark::State& state) {
  const std::vector<std::string> texts = CellTexts();
  QImage image(kColumns * kCellWidth, kRows * kCellHeight, QImage::Format_RGB32);
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -12;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "DejaVu Sans");
  font.CreateFontIndirect(lf);
  double oursTime = 0, plainTime = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    OursGrid(image, texts, font);
    const auto middle = Clock::now();
    // Both grids draw with the one font object, so a difference in time cannot come from different
    // glyphs.
    PlainGrid(image, texts, *font.GetSafeHandle());
    const auto end = Clock::now();
    benchmark::DoNotOptimize(image.constBits());
    oursTime += std::chrono::duration<double>(middle - start).count();
    plainTime += std::chrono::duration<double>(end - middle).count();
  }
  // A ratio of the sums over all iterations, not a mean of ratios: 30 ms of ours against 20 ms
  // gives 1.5.
  state.counters["vs_qpainter"] = plainTime > 0 ? oursTime / plainTime : 0;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRows * kColumns);
}
BENCHMARK(BM_QuoteGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Must follow the setenv, since the constructor picks the platform plugin. The 0 there keeps a
  // value already set in the environment.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Qt and the benchmark library have each taken their own flags by now, so whatever is left is a
  // mistyped option and ends the run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
