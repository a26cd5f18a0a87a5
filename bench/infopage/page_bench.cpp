// Prices changing all over a shown 24-row information page: each round
// writes `burst` prices through the store (feed page records), the pane
// flashes each changed number at once, then every flash ends and is drawn
// plain. The reference is a QTableView of the same cells on a model that
// emits dataChanged per changed cell and per flash end, with the same font
// and rounds, painted by the event loop. "vs_tableview" is our time per
// flashed price divided by the table view's per cell update.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "corlette/feed_records.h"
#include "larkwin/split_wnd.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/window_messages.h"
#include "qelboardcore/page_data.h"
#include "qelboardinfopage/info_page_pane.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 24;
constexpr int kColumns = 13;  // prices of 5 characters every 6 columns

class View final : public QWidget, public platform::WidgetWindow, public CPaneView {
 public:
  // Builds the whole pane: managers and colours first, then a page with one pane, then a split
  // window with one area over the full view. CreatePanes makes the frame, which is looked up
  // afterwards, so m_frame stays null if that yields no CPaneFrame.
  View() : QWidget(nullptr), WidgetWindow(this) {
    m_split = new CQZSplitWnd(this);
    m_gdi.Init();
    m_flash.Init();
    m_page.m_colorSet.m_colors[0] = platform::RGB(0, 0, 0);
    // Entries 1 and 2 are the same yellow and magenta that PriceModel uses for plain and flashing
    // text.
    m_page.m_colorSet.m_colors[1] = platform::RGB(255, 255, 0);
    m_page.m_colorSet.m_colors[2] = platform::RGB(255, 0, 255);
    auto pane = std::make_unique<qel::CPaneData>();
    std::memcpy(pane->m_symbol, "0001", 4);
    m_page.InsertPane(-1, std::move(pane));
    resize(kColumns * 60 + 20, 500);
    m_split->setGeometry(0, 0, width(), height());
    CArea area;
    area.m_size = platform::Size{width(), height()};
    area.m_rcPanes[0] = platform::RECT{0, 0, width(), height()};
    area.m_nPanes = 1;
    // One parameter per area: the pane's data, passed as an integer. The page keeps ownership, so
    // it must outlive the frame.
    const std::intptr_t params[] = {reinterpret_cast<std::intptr_t>(m_page.GetPane(0))};
    m_split->CreatePanes(area, params, CPaneFrame::kClassName);
    m_frame = dynamic_cast<CPaneFrame*>(m_split->GetPane(0));
  }
  // The panes go before the managers and the page they use.
  ~View() override { delete m_split; }
  // Null when there is no frame or when it holds another kind of pane.
  CInfoPagePane* Pane() const { return m_frame ? dynamic_cast<CInfoPagePane*>(m_frame->GetPane()) : nullptr; }
  CPaneFrame* GetActivePaneFrame() const override { return m_frame; }
  void ActivatePaneFrame(CPaneFrame*) override {}
  void ActivateNextPane(BOOL) override {}
  void UpdatePanes(int) override {}
  CQZGdiManager* GetGdiManager() override { return &m_gdi; }
  CQZFlashManager* GetFlashManager() override { return &m_flash; }
  qel::CPageData* GetPageData() override { return &m_page; }
  void SetSearchText(const std::string&, BOOL) override {}
  void OnSymbolNotFound() override {}

  qel::CPageData m_page;
  CQZSplitWnd* m_split;
  CQZGdiManager m_gdi;
  CQZFlashManager m_flash;
  CPaneFrame* m_frame = nullptr;
};

// The store's notices go on to the pane, as the main frame hands them on.
class Notices : public platform::MessageWindow {
 public:
  // Calls the pane's procedure directly, within the store's own notice. While `pane` is null, as
  // when the page is first filled, notices are dropped.
  platform::LRESULT WindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT && pane) pane->WindowProc(message, wParam, lParam);
    return 0;
  }
  CInfoPagePane* pane = nullptr;
};

// Takes hundredths and writes five characters for any value from 0 up: 2001 gives "20.01", 905
// gives " 9.05". The whole part wraps at 100, so 10000 reads " 0.00". The buffer must hold at
// least 8 bytes.
void Price(char* text, int value) { std::snprintf(text, 8, "%2d.%02d", value / 100 % 100, value % 100); }

void WritePrice(int row, int column, int value) {
  tagQZIPageText record{};
  std::memcpy(record.pageId, "0001", 4);
  record.row = row;
  // Prices start every 6 text columns and are 5 wide, which leaves a gap of one. The last of the
  // 13 starts at column 72.
  record.column = column * 6;
  Price(record.text, value);
  TessaryOnFrameUpdate(FU_PAGEROWS, &record);
}

class PriceModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex&) const override { return kRows; }
  int columnCount(const QModelIndex&) const override { return kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    // Cells lie row after row, so row 2, column 3 is at 2 * 13 + 3 = 29.
    const auto at = static_cast<std::size_t>(index.row() * kColumns + index.column());
    switch (role) {
      case Qt::DisplayRole: {
        char text[8];
        Price(text, values[at]);
        return QString::fromLatin1(text);
      }
      case Qt::ForegroundRole: return QColor(flashing[at] ? Qt::magenta : Qt::yellow);
      case Qt::BackgroundRole: return QColor(Qt::black);
      default: return {};
    }
  }
  void Changed(int row, int column) { emit dataChanged(index(row, column), index(row, column)); }
  std::array<int, kRows * kColumns> values{};
  std::array<bool, kRows * kColumns> flashing{};
};

void BM_FlashedPrices(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  platform::TestClock clock;
  std::string folder = (std::filesystem::temp_directory_path() / "bench-infopage-XXXXXX").string();
  // mkdtemp writes the final name into `folder` itself and returns null on failure. At this point
  // nothing has been opened that would need closing.
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no scratch folder");
    return;
  }
  Notices notices;
  TessaryInitEx1(notices.GetSafeHwnd(), folder.c_str(), 1, 0);
  tagQZIPageSymbol page{};
  page.kind = QZI_SYMBOL_PAGE;
  std::memcpy(page.id, "0001", 4);
  std::memset(page.extId, ' ', sizeof page.extId);
  std::memset(page.name, ' ', sizeof page.name);
  std::memcpy(page.groupCode, "HKSE", 4);
  std::memset(page.templateId, ' ', sizeof page.templateId);
  page.pageKind = 3;
  page.rowsPerSegment = 24;
  // The page is made known to the store before the first text is written to it.
  TessaryAddPageSymbol(&page);
  // The starting prices run from 1000 to 1863. The timed rounds start at 2001, so the first write
  // to any cell already changes its text.
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) WritePrice(row, column, 1000 + row * 37 + column);

  RegisterInfoPagePane();
  QZFontParam& font = qel::BoardFont();
  // The board font is shared and handed out by reference. It is set before the view is built, to
  // the same face and size as the table's font.
  std::memset(&font, 0, sizeof font);
  std::strcpy(font.face, "DejaVu Sans");
  font.points = 9;
  {
    // The inner scope makes the view, the model and the table go before the store is closed and
    // its folder removed.
    View view;
    view.show();
    notices.pane = view.Pane();
    QCoreApplication::processEvents();

    PriceModel model;
    QTableView table;
    table.setFont(QFont("DejaVu Sans", 9));
    table.setModel(&model);
    table.verticalHeader()->hide();
    table.horizontalHeader()->hide();
    // Rows and columns take the pane's measures, a table column being the six characters from one
    // price to the next, so both sides paint cells of equal size.
    table.verticalHeader()->setDefaultSectionSize(view.Pane()->GetCellHeight());
    table.horizontalHeader()->setDefaultSectionSize(6 * view.Pane()->GetCellWidth());
    table.setShowGrid(false);
    table.resize(view.size());
    table.show();
    QCoreApplication::processEvents();

    // Equal seeds make both sides hit the same cells in the same order. `value` is shared and
    // keeps rising: with a burst of 10 the pane gets 2001 to 2010 in the first round and the model
    // 2011 to 2020.
    unsigned oursSeed = 1, theirsSeed = 1;
    double ours = 0, theirs = 0;
    long spans = 0;
    int value = 2000;
    for (auto _ : state) {
      auto start = Clock::now();
      for (int i = 0; i < burst; ++i) {
        oursSeed = oursSeed * 214013u + 2531011u;
        // Row and column come from different shifts of one number. Seed 1 becomes 2745024, which
        // gives 41 % 24 = row 17 and 10722 % 13 = column 10.
        WritePrice(static_cast<int>((oursSeed >> 16) % kRows), static_cast<int>((oursSeed >> 8) % kColumns), ++value);
      }
      // The flashed state is painted before the clock moves. Otherwise a cell's flash and its end
      // could fall into a single paint, and half the work would go unmeasured.
      QCoreApplication::processEvents();
      clock.Advance(std::chrono::milliseconds(2100));
      view.m_flash.FlashCheck();
      QCoreApplication::processEvents();
      ours += std::chrono::duration<double>(Clock::now() - start).count();

      start = Clock::now();
      std::vector<std::pair<int, int>> cells;
      for (int i = 0; i < burst; ++i) {
        theirsSeed = theirsSeed * 214013u + 2531011u;
        const int row = static_cast<int>((theirsSeed >> 16) % kRows);
        const int column = static_cast<int>((theirsSeed >> 8) % kColumns);
        // Value and flag are set before the signal, because the table reads both back through
        // data().
        model.values[static_cast<std::size_t>(row * kColumns + column)] = ++value;
        model.flashing[static_cast<std::size_t>(row * kColumns + column)] = true;
        model.Changed(row, column);
        cells.emplace_back(row, column);
      }
      QCoreApplication::processEvents();
      // A cell hit twice is in the list twice; it is cleared and signalled each time, one signal
      // per update.
      for (auto [row, column] : cells) {
        model.flashing[static_cast<std::size_t>(row * kColumns + column)] = false;
        model.Changed(row, column);
      }
      QCoreApplication::processEvents();
      theirs += std::chrono::duration<double>(Clock::now() - start).count();
      spans += burst;
    }
    // The pane dies with the view at the end of this scope, while `notices` lives on until after
    // TessaryFini. Clearing the pointer keeps later notices from reaching a deleted pane.
    notices.pane = nullptr;
    state.counters["us_per_price"] = ours / static_cast<double>(spans) * 1e6;
    state.counters["tableview_us_per_cell"] = theirs / static_cast<double>(spans) * 1e6;
    state.counters["vs_tableview"] = ours / theirs;
  }
  TessaryFini();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_FlashedPrices)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::SetScreenSize(platform::Size{1024, 768});
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
