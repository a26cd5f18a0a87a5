// A 25 x 13 quotes grid on the running store and the flash manager: each
// round the feed brings 1, 10 or 100 updates (Last only, or the whole row),
// the event loop paints them, then every flash ends and is painted. Against
// QTableView on a model over the same live records that emits dataChanged per
// changed cell and per flash end, same size, font and rounds. "vs_tableview"
// is our time per flashed cell over the table view's; "vs_tableview_past_store"
// the same without the store's own work, which both sides share.
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "corlette/feed_records.h"
#include "corlette/field_ids.h"
#include "platform/clock.h"
#include "platform/window_messages.h"
#include "qelboardquote/quote_cells.h"
#include "qelboardquote/quote_pane.h"
#include "qelshellcore/session_host.h"
#include "qelshellcore/symbol_index.h"
#include "tessary/notify.h"
#include "tessary/tessary.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform;

constexpr int kRows = 25;
constexpr int kWidth = 900;
constexpr int kHeight = 520;
const int kColumns[13] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 15, 10, 11, 16};

// Fills a fixed-width record field: blanks first, then the text over them, so no terminator is
// written. In a 4-byte field "7" becomes "7" and three blanks, and text longer than the field is
// cut at N.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::memset(field, ' ', N);
  std::memcpy(field, text.data(), std::min(N, text.size()));
}

// Pads to the four digits of a quote code, so 7 gives "0007". The number may have at most four
// digits, because the pad length is an unsigned subtraction that would wrap below zero.
std::string Code(int n) { return std::string(4 - std::to_string(n).size(), '0') + std::to_string(n); }

class Session final : public qel::SessionHost {
 public:
  Session() { flashes.Init(); }
  // As the main frame does, a subscribed quote keeps its live record locked in the store.
  void SubscribeQuotes(const char* code, int count) override {
    // Codes come packed, four characters each with no separator, so code i starts at 4 * i. The
    // lookup needs a terminated string, hence the copy.
    for (int i = 0; i < count; ++i) {
      // The record pointer is dropped, since the call is made for the lock alone.
      // UnsubscribeQuotes gives back one lock per code, so the two must be called in pairs.
      tagQZIQuoteRec* live = nullptr;
      TessaryLockQuoteRec(TessaryGetQuoteSymbol(std::string(code + 4 * i, 4).c_str()), &live);
    }
  }
  void UnsubscribeQuotes(const char* code, int count) override {
    for (int i = 0; i < count; ++i) TessaryUnlockQuoteRec(TessaryGetQuoteSymbol(std::string(code + 4 * i, 4).c_str()));
  }
  void SetQuoteBatch(BOOL) override {}
  BOOL ResubscribeQuotes(const char*, int) override { return TRUE; }
  BOOL SubscribePage(const char*, int) override { return TRUE; }
  BOOL UnsubscribePage(const char*, int) override { return TRUE; }
  BOOL ResubscribePage(const char*, int) override { return TRUE; }
  BOOL SendTickRequest(const char*, int, const char*, int) override { return TRUE; }
  BOOL IsLoggedIn() const override { return TRUE; }
  CQZFlashManager* GetFlashManager() override { return &flashes; }
  CQZFlashManager flashes;
};

// The window the store reports to. It passes quote notices down to the windows below `board`, and
// with `board` at 0 it drops them, which is how the benchmark keeps our grid idle while the
// reference runs.
class Relay final : public MessageWindow {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_QUOTEINSTANT && board != 0) SendMessageToDescendants(board, message, wParam, lParam);
    return 0;
  }
  HWND board = 0;
};

// The board view around one pane frame.
class BoardView final : public QWidget, public WidgetWindow, public CPaneView {
 public:
  BoardView() : QWidget(nullptr), WidgetWindow(this) { gdi.Init(); }
  CPaneFrame* GetActivePaneFrame() const override { return frame; }
  void ActivatePaneFrame(CPaneFrame* f) override { frame = f; }
  void ActivateNextPane(BOOL) override {}
  void UpdatePanes(int) override {}
  CQZGdiManager* GetGdiManager() override { return &gdi; }
  qel::CPageData* GetPageData() override { return &page; }
  void SetSearchText(const std::string&, BOOL) override {}
  void OnSymbolNotFound() override {}
  qel::CPageData page;
  CQZGdiManager gdi;
  CPaneFrame* frame = nullptr;
};

// The reference: the live records through a model, flashes kept beside it.
class LiveModel : public QAbstractTableModel {
 public:
  explicit LiveModel(std::vector<const tagQZIQuoteSymbol*> symbols) : m_symbols(std::move(symbols)) {}
  int rowCount(const QModelIndex&) const override { return kRows; }
  int columnCount(const QModelIndex&) const override { return 13; }
  // Nothing is kept between calls: for each role the table asks for, the record is locked, the
  // cell is built again and the lock is given back. A record that can't be locked is presented as
  // null.
  QVariant data(const QModelIndex& index, int role) const override {
    const tagQZIQuoteSymbol* symbol = m_symbols[static_cast<std::size_t>(index.row())];
    const int field = kColumns[index.column()];
    // Flashes are keyed by field id, not by view column, so the column goes through kColumns
    // first; view column 2, for example, is field 3.
    const bool flashing = m_flashing.count({index.row(), field}) > 0;
    tagQZIQuoteRec* live = nullptr;
    const bool locked = TessaryLockQuoteRec(symbol, &live);
    const qel::QuoteCell cell = qel::PresentQuoteCell(*symbol, locked ? live : nullptr, field, flashing, 0);
    if (locked) TessaryUnlockQuoteRec(symbol);
    switch (role) {
      case Qt::DisplayRole: return QString::fromStdString(cell.text);
      case Qt::ForegroundRole: return QColor(cell.textSlot == qel::kSlotDown ? Qt::green : Qt::yellow);
      case Qt::BackgroundRole: return QColor(Qt::black);
      // Fields 0 and 1 stand left, the others right. The flags are turned into an int because the
      // view reads this role as a number.
      case Qt::TextAlignmentRole: return int((field < 3 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      default: return {};
    }
  }
  void Changed(int row, int column) { emit dataChanged(index(row, column), index(row, column)); }
  // Pairs of row and field id. As a set it holds a cell hit twice in one round only once, and the
  // first erase ends its flash.
  std::set<std::pair<int, int>> m_flashing;

 private:
  std::vector<const tagQZIQuoteSymbol*> m_symbols;
};

struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-gridXXXXXX").string();
    // mkdtemp replaces the six X's at the end of the pattern in place, so it needs a writable
    // string and each run gets a folder of its own.
    folder = ::mkdtemp(pattern.data());
    // The store gets the relay's window handle here, so the relay has to live until TessaryFini.
    // As a member it outlasts the destructor's body.
    TessaryInitEx1(relay.GetSafeHwnd(), folder.c_str(), 1, 0);
    for (int n = 1; n <= kRows; ++n) {
      tagQZIQuoteDef def{};
      Put(def.code, Code(n));
      Put(def.extCode, std::to_string(n));
      Put(def.name, "Quote " + Code(n));
      Put(def.exchange, "HKEX");
      def.kind = 3;
      def.priceBase = 10;
      def.decimals = 3;
      TessaryOnFrameUpdate(FU_ADDQUOTE, &def);
      Snapshot(n, 10000 + n);
      Trade(n, 10000 + n);  // the day's first trade, out of the way
    }
    // The index is reloaded only once all quotes are in the store, and before any pane is made.
    qel::GetSymbolIndex().Reload();
    qel::SetSessionHost(&session);
    for (int n = 1; n <= kRows; ++n) session.SubscribeQuotes(Code(n).c_str(), 1);  // the reference's
  }
  ~Fixture() {
    // The locks go back while the store is still open, and the folder is removed only after
    // TessaryFini has closed it.
    for (int n = 1; n <= kRows; ++n) session.UnsubscribeQuotes(Code(n).c_str(), 1);
    qel::SetSessionHost(nullptr);
    TessaryFini();
    qel::GetSymbolIndex().Reload();
    std::filesystem::remove_all(folder);
  }
  // A whole row in one record. Between rounds only `last` moves for a given row, and the fixed low
  // of 9000 and high of 12000 enclose the prices Feed makes, which run from 9100 to 11906.
  static void Snapshot(int n, int last) {
    tagQZISnapshot snapshot{};
    Put(snapshot.code, Code(n));
    snapshot.time = 1709258400;
    snapshot.last = last;
    snapshot.previousClose = 10000;
    snapshot.open = 9990;
    snapshot.high = 12000;
    snapshot.low = 9000;
    snapshot.tradeVolume = 1000;
    snapshot.totalVolume = 123456 + n;
    TessaryOnFrameUpdate(FU_QUOTESNAPSHOT, &snapshot);
  }
  // A single field/value pair, stamped 60 seconds after the time the snapshots carry.
  static void Trade(int n, int last) {
    tagQZIFieldUpdate update{};
    Put(update.code, Code(n));
    update.pairCount = 1;
    update.ids[0] = FID_TRADE;
    update.values[0] = last;
    update.time = 1709258460;
    TessaryOnFrameUpdate(FU_QUOTEFIELDS, &update);
  }
  std::string folder;
  Relay relay;
  Session session;
};

QFont BenchFont() {
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  return font;
}

// One round of `burst` updates; the rows they hit. Whole rows come as snapshots.
std::vector<int> Feed(int burst, bool wholeRow, unsigned& seed, int& price) {
  std::vector<int> rows;
  for (int i = 0; i < burst; ++i) {
    // A fixed generator, so equal seeds give equal rows; unsigned overflow is part of it. The row
    // comes from the upper bits: seed 1 becomes 2745024, shifted right by 16 that is 41, and 41 %
    // 25 is row 16.
    seed = seed * 214013u + 2531011u;
    const int row = static_cast<int>((seed >> 16) % kRows);
    // Each update moves the price, so it differs from the one before. From 10100 it climbs by 7 up
    // to 11906, then starts again at 9100.
    price = price >= 11900 ? 9100 : price + 7;
    if (wholeRow)
      Fixture::Snapshot(row + 1, price);
    else
      Fixture::Trade(row + 1, price);
    // A row hit twice is listed twice; with 100 updates on 25 rows that is certain to happen.
    rows.push_back(row);
  }
  return rows;
}

void EndFlashes(TestClock& clock, CQZFlashManager& flashes) {
  // The test clock jumps ahead instead of waiting, so ending the flashes costs just the check and
  // the painting. The clock must move before FlashCheck, and the events run last to paint what it
  // ended.
  clock.Advance(std::chrono::milliseconds(2100));
  flashes.FlashCheck();
  QCoreApplication::processEvents();
}

void BM_QuoteGrid(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  const bool wholeRow = state.range(1) != 0;
  // Declared ahead of the fixture, so the clock is in place before the flash manager is set up and
  // goes after it.
  TestClock clock;
  Fixture fixture;
  RegisterQuotePane();

  BoardView view;
  view.setFont(BenchFont());
  auto pane = std::make_unique<qel::CPaneData>();
  pane->m_mode = qel::kQuoteMode;
  std::string codes;
  for (int n = 1; n <= kRows; ++n) codes += Code(n);
  pane->m_quoteData.m_symbols.SetPackedCodes(codes.data(), kRows);
  pane->m_quoteData.m_shownSymbols.SetPackedCodes(codes.data(), kRows);
  std::vector<int> ids(std::begin(kColumns), std::end(kColumns));
  pane->m_quoteData.m_columns.SetFieldIds(ids.data(), 13);
  for (int i = 0; i < 13; ++i) pane->m_quoteData.m_columns[i].nWidth = 66;
  // The page takes over the pane here, so from now on it is reached through GetPane(0).
  view.page.InsertPane(-1, std::move(pane));
  view.resize(kWidth, kHeight);
  auto* frame = new CPaneFrame(&view, view.page.GetPane(0));
  frame->Create();
  frame->setGeometry(0, 0, kWidth, kHeight);
  view.frame = frame;
  view.show();
  // Layout and the first full paint happen here, outside the timed rounds.
  QCoreApplication::processEvents();
  CQuoteGrid* grid = dynamic_cast<CQuotePane*>(frame->GetPane())->GetGrid();
  const int rowHeight = grid->GetRowHeight();

  std::vector<const tagQZIQuoteSymbol*> symbols;
  for (int n = 1; n <= kRows; ++n) symbols.push_back(TessaryGetQuoteSymbol(Code(n).c_str()));
  QWidget theirsWindow;
  theirsWindow.setFont(BenchFont());
  LiveModel model(symbols);
  // Declared after its parent window and the model, so it is destroyed first. Were the window to
  // go first, it would delete this child, which lives on the stack.
  QTableView table(&theirsWindow);
  table.setModel(&model);
  table.verticalHeader()->hide();
  table.verticalHeader()->setDefaultSectionSize(rowHeight);
  table.horizontalHeader()->setDefaultSectionSize(66);
  table.setShowGrid(false);
  table.setGeometry(0, 0, kWidth, kHeight);
  theirsWindow.resize(kWidth, kHeight);
  theirsWindow.show();
  QCoreApplication::processEvents();

  // The cells of the 13 that an update changes.
  std::vector<int> changed;
  // A snapshot counts as changing all 13 columns, a trade just those whose field mask has the last
  // or the time bit.
  for (int column = 0; column < 13; ++column)
    if (wholeRow || (qel::QuoteFieldMask(kColumns[column]) & (kQuoteMaskLast | kQuoteMaskTime)))
      changed.push_back(column);

  // Both sides start from the same seed and price, so in each round they get the same rows and
  // prices.
  unsigned oursSeed = 1, theirsSeed = 1;
  int oursPrice = 10100, theirsPrice = 10100;
  double ours = 0, theirs = 0, store = 0;  // store: the feed into the store alone
  long flashed = 0;
  for (auto _ : state) {
    // The benchmark's own time covers both halves of a round; the figures come from these separate
    // sums. With the board set, notices reach our grid during the feed.
    fixture.relay.board = view.GetSafeHwnd();
    auto start = Clock::now();
    Feed(burst, wholeRow, oursSeed, oursPrice);
    QCoreApplication::processEvents();
    EndFlashes(clock, fixture.session.flashes);
    ours += std::chrono::duration<double>(Clock::now() - start).count();

    // Our grid hears nothing of the second feed. It misses no price by that, since the feed
    // repeats the first one and leaves the records at the same values.
    fixture.relay.board = 0;
    start = Clock::now();
    const std::vector<int> rows = Feed(burst, wholeRow, theirsSeed, theirsPrice);
    // `start` is not reset after this, so the store's time is also part of `theirs`.
    store += std::chrono::duration<double>(Clock::now() - start).count();
    for (const int row : rows) {
      model.m_flashing.insert({row, qel::kFieldLast});
      for (const int column : changed) model.Changed(row, column);
    }
    QCoreApplication::processEvents();
    for (const int row : rows) {
      // The mark goes before the signal, so that the repaint finds the cell plain.
      model.m_flashing.erase({row, qel::kFieldLast});
      model.Changed(row, 2);
    }
    QCoreApplication::processEvents();
    theirs += std::chrono::duration<double>(Clock::now() - start).count();
    flashed += burst;
  }
  state.counters["us_per_flash"] = ours / static_cast<double>(flashed) * 1e6;
  state.counters["tableview_us_per_flash"] = theirs / static_cast<double>(flashed) * 1e6;
  state.counters["vs_tableview"] = ours / theirs;
  // Both sides feed the same store the same way; without that shared part.
  state.counters["store_us_per_flash"] = store / static_cast<double>(flashed) * 1e6;
  // With 30 for ours, 40 for theirs and 10 for the store, the plain ratio is 0.75 and this one is
  // 20 / 30, about 0.67.
  state.counters["vs_tableview_past_store"] = (ours - store) / (theirs - store);
  // The frame goes while the view's page and GDI manager still exist. Left to the view, it would
  // be deleted as a child widget after those members are gone.
  delete frame;
}
BENCHMARK(BM_QuoteGrid)
    ->ArgNames({"burst", "whole_row"})
    ->ArgsProduct({{1, 10, 100}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is made, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
