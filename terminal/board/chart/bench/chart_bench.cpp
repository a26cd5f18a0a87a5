// The history chart pane painting 30 years of daily bars (all of them, and
// the normal view of the newest), against plain QPainter calls drawing the
// same candles, lines and texts into an image of that size in the same run
// ("vs_qpainter": our time over QPainter's): the chart drawn into an image,
// and a full paint of the window; and an inspector move, which
// draws only the values and the cross-hair over the chart's picture, against
// a full paint of the pane ("vs_full_paint").
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "chart_view.h"
#include "qelboardpanes/board_hints.h"
#include "platform/window_messages.h"
#include "qelhistdata/hist_data_manager.h"
#include "qelres/strings.h"
#include "qelshellcore/crypto_file.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/tessary.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The comma expression makes both calls during static initialisation, before main runs, and leaves
// true as the value.
const bool kLegend = (benchmark::AddCustomContext("vs_qpainter", "our paint over plain QPainter calls (lower is better)"),
                      benchmark::AddCustomContext("vs_full_paint", "an inspector move over a full paint (lower is better)"),
                      true);

// Counts weekdays only, about 261 a year, which makes 7830 bars.
constexpr int kBars = 30 * 261;
constexpr int kWidth = 1000;
constexpr int kHeight = 600;

// Builds the history text, one line per weekday. It uses no random numbers, so each run paints the
// same chart.
std::string ThirtyYearsOfDays() {
  std::string text;
  std::int64_t price = 20000;
  std::tm day{};
  day.tm_year = 1995 - 1900;
  day.tm_mon = 0;
  day.tm_mday = 2;
  day.tm_isdst = -1;
  // The counter moves only when a line is written. Weekends advance the date but not the count, so
  // the loop ends with exactly kBars lines.
  for (int i = 0; i < kBars;) {
    // mktime also normalises the date in place, which is why the day can simply be counted up: 32
    // January becomes 1 February.
    std::time_t t = std::mktime(&day);
    std::tm local{};
    localtime_r(&t, &local);
    ++day.tm_mday;
    if (local.tm_wday == 0 || local.tm_wday == 6) continue;
    // Each step lies between -20 and 20: the first takes 20000 to 19980, the second adds 17 for
    // 19997. The floor of 100 keeps the low, 60 beneath, above zero.
    price = std::max<std::int64_t>(price + (i * 37) % 41 - 20, 100);
    char line[160];
    // The high and low lie 60 to either side of the open and the close 30, so the close stays
    // inside the range. Odd days rise and even days fall, which brings both candle forms into the
    // picture. Volumes run from 100000 to 127000.
    std::snprintf(line, sizeof line, "%04d%02d%02d,%lld,%lld,%lld,%lld,%d\n", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, static_cast<long long>(price), static_cast<long long>(price + 60),
                  static_cast<long long>(price - 60), static_cast<long long>(price + (i % 2 ? 30 : -30)),
                  100000 + (i % 28) * 1000);
    text += line;
    ++i;
  }
  return text;
}

// Gives the library and the history manager a window handle to send to, and ignores what arrives.
class Quiet : public platform::MessageWindow {
 public:
  platform::LRESULT WindowProc(platform::UINT, platform::WPARAM, platform::LPARAM) override { return 0; }
};

// A store with the quote and a cache holding its 30 years, in a scratch folder.
class Setting {
 public:
  Setting() {
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string; the
    // root is taken from it afterwards.
    std::string pattern = (fs::temp_directory_path() / "chartbenchXXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    m_root = pattern;
    fs::create_directories(m_root / "store");
    TessaryInitEx1(m_quiet.GetSafeHwnd(), (m_root / "store").c_str(), 1, 0);
    tagQZIQuoteSymbol quote{};
    quote.kind = QZI_SYMBOL_QUOTE;
    // Code and name are filled with blanks first, so the shorter texts copied over them end in
    // padding rather than zeros.
    std::memset(quote.code, ' ', sizeof quote.code);
    std::memcpy(quote.code, "0005", 4);
    std::memcpy(quote.extCode, quote.code, 4);
    std::memset(quote.name, ' ', sizeof quote.name);
    std::memcpy(quote.name, "Thirty Years", 12);
    std::memcpy(quote.exchange, "HKSE", 4);
    quote.quoteKind = 3;
    quote.decimals = 3;
    // With a price base of 10 the bar set multiplies file prices by ten, so 20000 in the text
    // becomes 200000 in a bar.
    quote.priceBase = 10;
    TessaryAddQuoteSymbol(&quote);
    // The index is reloaded after the quote is added, so that it can find the code.
    qel::GetSymbolIndex().Reload();
    m_manager.Start(m_quiet.GetSafeHwnd(), (m_root / "HistData").string(), qel::WM_HISTDATAREADY);
    const std::string text = ThirtyYearsOfDays();
    {
      // The cache is encrypted with the manager's own pass phrase, so the manager can read it
      // back. The enclosing block closes the file before the manager is made available to the
      // panes.
      qel::SECCryptoFile file((m_root / "HistData" / qel::HistCacheName("0005", 0)).string(), m_manager.GetPassPhrase(),
                              platform::File::modeCreate | platform::File::modeWrite);
      file.Write(text.data(), text.size());
    }
    qel::SetHistDataManager(&m_manager);
  }
  ~Setting() {
    // The shared pointer is cleared first so that nothing reaches a stopped manager, and the
    // folder goes last, once the manager and the library have been shut down.
    qel::SetHistDataManager(nullptr);
    m_manager.Stop();
    TessaryFini();
    fs::remove_all(m_root);
  }

 private:
  fs::path m_root;
  // Declared before the manager, so it is destroyed after it, and the handle given to the manager
  // stays valid for the manager's whole life.
  Quiet m_quiet;
  charttest::LoginState m_session{true};
  qel::CHistDataManager m_manager;
};

QColor Qt(platform::COLORREF c) { return QColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)); }

// The same picture as plain calls: candles, the three averages, the
// indicator lines and bars, and about as many texts.
void PlainChart(QImage& image, const qel::CChartPane& pane) {
  // Positions, scales and colours are read from the pane, so the pane must have been laid out with
  // its data before this is called. The time spent here is then drawing, with little calculation
  // of its own.
  QPainter painter(&image);
  const qel::CBarSet& bars = pane.GetBarSet();
  const qel::BarSlots& barSlots = pane.GetSlots();
  const qel::PriceScale& scale = pane.GetPriceScale();
  painter.fillRect(image.rect(), Qt(pane.GetColor(40)));
  // Three quarters of the slot, as for the real candles: a slot of 8 gives 6. It never falls below
  // 1.
  const int width = std::max(barSlots.slotWidth - barSlots.slotWidth / 4, 1);
  for (int i = 0; i < barSlots.visible; ++i) {
    const qel::Stru_BarRec& bar = bars[barSlots.first + i];
    const int x = pane.GetBarX(i);
    const int yo = scale.scale.ValueToY(bar.open), yc = scale.scale.ValueToY(bar.close);
    // An unchanged bar takes the same colour as a falling one here.
    painter.setPen(Qt(pane.GetColor(bar.close > bar.open ? 47 : 48)));
    painter.drawRect(x - width / 2, std::min(yo, yc), width, std::abs(yc - yo));
    painter.drawLine(x, scale.scale.ValueToY(bar.high), x, scale.scale.ValueToY(bar.low));
  }
  // Joins neighbouring values with one call per segment. A null range means the price scale, and
  // null values draw nothing.
  const auto line = [&](const std::int32_t* values, const CRangeScale* range, platform::COLORREF colour) {
    if (!values) return;
    painter.setPen(Qt(colour));
    // Starts at 1 because each segment needs the bar before it.
    for (int i = 1; i < barSlots.visible; ++i) {
      const std::int32_t a = values[barSlots.first + i - 1], b = values[barSlots.first + i];
      // A gap on either side drops the segment, so an average begins only where it has values.
      if (a == qel::BAR_NO_VALUE || b == qel::BAR_NO_VALUE) continue;
      const int ya = range ? range->ValueToY(a) : scale.scale.ValueToY(a);
      const int yb = range ? range->ValueToY(b) : scale.scale.ValueToY(b);
      painter.drawLine(pane.GetBarX(i - 1), ya, pane.GetBarX(i), yb);
    }
  };
  for (int k = 0; k < qel::CChartPane::kLineCount; ++k)
    line(pane.GetPriceLine(k).m_values.GetValues(), nullptr, pane.GetPriceLine(k).m_colour);
  for (int s = 0; s < pane.GetIndicatorCount(); ++s) {
    const qel::CTAObj& object = *pane.GetIndicator(s);
    const platform::RECT rect = pane.GetSubChartRect(s);
    // Each indicator has its own scale, stretched over its own part of the pane.
    const CRangeScale range(rect.top, rect.bottom, object.GetScaleMin(), object.GetScaleMax());
    // Volume needs its bars drawn from the bottom edge up, besides the lines the other indicators
    // have.
    if (const auto* volume = dynamic_cast<const qel::CVolume*>(&object)) {
      painter.setPen(Qt(volume->m_upColour));
      for (int i = 0; i < barSlots.visible; ++i)
        painter.drawLine(pane.GetBarX(i), rect.bottom, pane.GetBarX(i), range.ValueToY(bars[barSlots.first + i].volume));
      for (int k = 0; k < qel::CVolume::kLineCount; ++k)
        line(volume->Line(k).m_values.GetValues(), &range, volume->Line(k).m_colour);
    }
    for (int k = 0; k < object.GetLineCount(); ++k) line(object.GetLine(k), &range, object.GetLineColor(k, 0));
  }
  // The grid: dotted lines at the price and date labels.
  const platform::RECT plot = pane.GetLayout().plot;
  const platform::RECT price = pane.GetLayout().price;
  painter.setPen(QPen(Qt(pane.GetColor(45)), 1, Qt::DotLine));
  for (int i = 0; i < scale.labelCount; ++i) {
    const int y = scale.scale.ValueToY(scale.labels[i]);
    painter.drawLine(price.left, y, price.right, y);
  }
  for (const TimeLabel& label : pane.GetDatePlanner().Labels()) painter.drawLine(label.x, plot.top, label.x, plot.bottom);
  painter.setPen(Qt(pane.GetColor(41)));
  // Four rows of ten texts, so i = 13 lands at x 280, y 160.
  for (int i = 0; i < 40; ++i) painter.drawText(10 + (i % 10) * 90, 20 + (i / 10) * 140, QString("12.%1").arg(i));
}

// A built and shown chart, ready to be timed. The setting is declared before the view, so the
// store and history exist when the view is built and outlive it on the way down.
struct Shown {
  Setting setting;
  charttest::TestView view;
  qel::CChartPane* pane = nullptr;
  explicit Shown(bool allData) {
    if (!view.Build({kWidth, kHeight}, "0005")) std::abort();
    pane = view.Chart();
    if (allData) view.Frame()->OnCmdMsg(qel::kCmdAllData, platform::CN_COMMAND, nullptr);
    view.show();
    // The bars may arrive through messages, so events are handled and the pane repainted until the
    // chart has been drawn once, for ten seconds at most.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (pane->GetChartPaints() == 0 && Clock::now() < end) {
      QCoreApplication::processEvents();
      pane->repaint();
    }
    // Stops the run unless all 7830 bars are there, since times over a partly loaded chart would
    // mean nothing.
    if (pane->GetBarSet().GetCount() != kBars || pane->GetChartPaints() == 0) std::abort();
  }
  // Forces the chart to be drawn anew and checks that the paint counter rose by exactly one. A
  // paint served from the stored picture would otherwise pass for a full one and make the result
  // look too fast.
  void FullPaint() {
    const int paints = pane->GetChartPaints();
    pane->OnDocUpdate(nullptr, qelboard::kHintColors, nullptr);  // every cache and the picture go
    pane->repaint();
    if (pane->GetChartPaints() != paints + 1) std::abort();
  }
};

void PaintAgainstPlain(benchmark::State& state, bool allData) {
  Shown shown(allData);
  QImage plain(shown.pane->size(), QImage::Format_RGB32);
  double ours = 0, reference = 0;
  // Both drawings alternate within one loop, so changes in the machine's load touch both sums. The
  // time the library reports covers the two together; only the counter compares them.
  for (auto _ : state) {
    const auto start = Clock::now();
    shown.FullPaint();
    const auto middle = Clock::now();
    PlainChart(plain, *shown.pane);
    const auto end = Clock::now();
    ours += std::chrono::duration<double>(middle - start).count();
    reference += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_qpainter"] = reference > 0 ? ours / reference : 0;
}

// The chart alone drawn into an image (no window, no picture or back buffer
// copies), every cache computed again, against the plain calls.
void DrawAgainstPlain(benchmark::State& state, bool allData) {
  Shown shown(allData);
  QImage ours(shown.pane->size(), QImage::Format_RGB32);
  QImage plain(shown.pane->size(), QImage::Format_RGB32);
  const platform::RECT client{0, 0, shown.pane->width(), shown.pane->height()};
  double oursTime = 0, reference = 0;
  for (auto _ : state) {
    // The caches are dropped before the clock starts, so computing them again is timed but
    // throwing them away is not.
    shown.pane->OnDocUpdate(nullptr, qelboard::kHintColors, nullptr);
    const auto start = Clock::now();
    {
      // The inner block destroys the device context before the clock is read, so its clean-up
      // counts as part of our drawing.
      platform::CDC dc(&ours);
      dc.FillSolidRect(client, shown.pane->GetColor(40));
      shown.pane->DrawAt(&dc, client);
    }
    const auto middle = Clock::now();
    PlainChart(plain, *shown.pane);
    const auto end = Clock::now();
    oursTime += std::chrono::duration<double>(middle - start).count();
    reference += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_qpainter"] = reference > 0 ? oursTime / reference : 0;
}

void BM_DrawAllData(benchmark::State& state) { DrawAgainstPlain(state, true); }
void BM_DrawNormalView(benchmark::State& state) { DrawAgainstPlain(state, false); }
void BM_FullPaintAllData(benchmark::State& state) { PaintAgainstPlain(state, true); }
void BM_FullPaintNormalView(benchmark::State& state) { PaintAgainstPlain(state, false); }

// Times a move of the inspector against a full paint, both in each pass of the loop.
void BM_InspectorMove(benchmark::State& state) {
  Shown shown(false);
  const platform::RECT plot = shown.pane->GetLayout().plot;
  const int y = (plot.top + plot.bottom) / 2;
  double moves = 0, full = 0;
  int i = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    // Moves on by one bar each time and wraps at the end: with 100 visible bars the 101st move is
    // back at the first. The height stays in the middle of the plot.
    shown.pane->Track(shown.pane->GetBarX(i++ % shown.pane->GetSlots().visible), y);
    QCoreApplication::processEvents();  // what it drew goes to the screen
    const auto middle = Clock::now();
    // Also prepares the next pass, which then starts from a freshly drawn chart.
    shown.FullPaint();
    const auto end = Clock::now();
    moves += std::chrono::duration<double>(middle - start).count();
    full += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["vs_full_paint"] = full > 0 ? moves / full : 0;
}

BENCHMARK(BM_DrawAllData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawNormalView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintAllData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullPaintNormalView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InspectorMove)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform when it is constructed; the
  // benchmark then needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Strings and the pane class are registered before any benchmark builds a view.
  qelres::RegisterProgramStrings();
  qel::RegisterChartPane();
  (void)kLegend;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
