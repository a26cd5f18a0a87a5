// A 25 x 13 grid of live values whose changed cells flash: each round changes
// 1, 10 or 100 cells, invalidates them and lets the event loop paint; then
// every flash ends and is painted. The owner-painted grid against QTableView
// on a model over the same records that emits dataChanged per changed cell and
// per flash end, same size, font and rounds. "vs_tableview" is our time per
// flashed cell divided by the table view's; "painted_per_cell" counts the
// cells the grid drew per flashed cell (2: the flash and its end).
#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "mossel/grid.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace platform;

constexpr int kRows = 25;
constexpr int kColumns = 13;

// One row of the grid. Both views read the same records, so they show the same values and flashes.
struct Record {
  std::array<int, kColumns> values{};
  std::array<bool, kColumns> flashing{};
};

QFont BenchFont() {
  QFont font("DejaVu Sans");
  // A size in pixels does not depend on the screen's resolution, so both windows get the same text
  // height.
  font.setPixelSize(12);
  return font;
}

class FlashGrid : public CQZGrid {
 public:
  long painted = 0;
 protected:
  // Called by the grid for a cell it is about to show, which makes it the place to count drawn
  // cells. The data pointer is the Record given to InsertRow, and columnId is the number given to
  // InsertColumn, used here as the array index.
  BOOL OnGetCellDisplayInfo(int, void* data, int columnId, CellDisplayInfo* info) override {
    ++painted;
    const Record& record = *static_cast<const Record*>(data);
    const int value = record.values[static_cast<std::size_t>(columnId)];
    // Shows hundredths: 1037 becomes "10.37" and 1105 becomes "11.05".
    std::snprintf(info->text, sizeof info->text, "%d.%02d", value / 100, value % 100);
    const bool flash = record.flashing[static_cast<std::size_t>(columnId)];
    info->textColour = flash ? RGB(0, 0, 0) : RGB(255, 255, 0);
    info->backColour = flash ? RGB(255, 255, 0) : RGB(0, 0, 0);
    info->fillBackground = TRUE;
    return TRUE;
  }
};

// Borrows the records without copying them. The view learns of a change only through Changed(), so
// whoever writes to a record has to call it.
class RecordModel : public QAbstractTableModel {
 public:
  explicit RecordModel(std::vector<Record>* records) : m_records(records) {}
  int rowCount(const QModelIndex&) const override { return kRows; }
  int columnCount(const QModelIndex&) const override { return kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    const Record& record = (*m_records)[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<std::size_t>(index.column());
    const bool flash = record.flashing[column];
    // The view asks once per role, so the flash colours come from separate calls; an empty
    // QVariant leaves the other roles to the view's defaults.
    switch (role) {
      case Qt::DisplayRole: {
        const int value = record.values[column];
        char text[32];
        std::snprintf(text, sizeof text, "%d.%02d", value / 100, value % 100);
        return QString::fromLatin1(text);
      }
      case Qt::ForegroundRole: return QColor(flash ? Qt::black : Qt::yellow);
      case Qt::BackgroundRole: return QColor(flash ? Qt::yellow : Qt::black);
      case Qt::TextAlignmentRole: return int(Qt::AlignRight | Qt::AlignVCenter);
      default: return {};
    }
  }
  // The same index as both corners limits the change to a single cell.
  void Changed(int row, int column) { emit dataChanged(index(row, column), index(row, column)); }

 private:
  std::vector<Record>* m_records;
};

// One round: `burst` cells change and flash, are painted, then their flashes
// end and are painted. Returns the seconds taken.
template <typename Invalidate>
double Round(std::vector<Record>& records, int burst, unsigned& seed, Invalidate invalidate) {
  // May hold a cell twice when the generator hits it again; ending its flash a second time changes
  // nothing.
  std::vector<std::pair<int, int>> cells;
  const auto start = Clock::now();
  for (int i = 0; i < burst; ++i) {
    // A linear congruential step whose unsigned overflow wraps by definition. From seed 1 it gives
    // 2745024: row 41 % 25 = 16 and column 10722 % 13 = 10. The seed is the caller's, so the next
    // round continues the sequence.
    seed = seed * 214013u + 2531011u;
    const int row = static_cast<int>((seed >> 16) % kRows);
    const int column = static_cast<int>((seed >> 8) % kColumns);
    Record& record = records[static_cast<std::size_t>(row)];
    record.values[static_cast<std::size_t>(column)] += 1;
    record.flashing[static_cast<std::size_t>(column)] = true;
    invalidate(row, column);
    cells.emplace_back(row, column);
  }
  // The flash has to be painted before its end is set below; otherwise both changes would merge
  // into one paint and the flash would not be seen.
  QCoreApplication::processEvents();
  for (auto [row, column] : cells) {
    records[static_cast<std::size_t>(row)].flashing[static_cast<std::size_t>(column)] = false;
    invalidate(row, column);
  }
  QCoreApplication::processEvents();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FlashingGrid(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  std::vector<Record> records(kRows);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) records[row].values[column] = 1000 + row * 37 + column;

  QWidget oursWindow;
  oursWindow.setFont(BenchFont());
  FlashGrid grid;
  // The width is 13 * 60 + 20 = 800 pixels, and the table view below gets the same geometry.
  grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, kColumns * 60 + 20, 500}, &oursWindow, 1);
  for (int column = 0; column < kColumns; ++column) grid.InsertColumn(-1, "F", column, 60, alignRight);
  // The rows keep pointers into the vector, which was sized once above and must not grow while the
  // grid lives.
  for (Record& record : records) grid.InsertRow(-1, &record);
  oursWindow.resize(kColumns * 60 + 20, 500);
  oursWindow.show();

  QWidget theirsWindow;
  theirsWindow.setFont(BenchFont());
  RecordModel model(&records);
  QTableView table(&theirsWindow);
  table.setModel(&model);
  table.verticalHeader()->hide();
  // Takes the row height from the grid, so both views show equally tall rows; the grid has to
  // exist first.
  table.verticalHeader()->setDefaultSectionSize(grid.GetRowHeight());
  table.horizontalHeader()->setDefaultSectionSize(60);
  table.setShowGrid(false);
  table.setGeometry(0, 0, kColumns * 60 + 20, 500);
  theirsWindow.resize(kColumns * 60 + 20, 500);
  theirsWindow.show();
  // Lets both windows do their first full paint before the timed loop.
  QCoreApplication::processEvents();

  // Equal seeds, advanced by the same number of steps per round, make both views flash the same
  // cells in the same order.
  unsigned oursSeed = 1, theirsSeed = 1;
  double ours = 0, theirs = 0;
  long cells = 0;
  for (auto _ : state) {
    // Only the grid is told of these changes. The table view gets its own round next, so each time
    // covers one view's painting.
    ours += Round(records, burst, oursSeed, [&](int row, int column) { grid.InvalidateCell(row, column, FALSE); });
    theirs += Round(records, burst, theirsSeed, [&](int row, int column) { model.Changed(row, column); });
    cells += burst;
  }
  state.counters["us_per_cell"] = ours / static_cast<double>(cells) * 1e6;
  state.counters["tableview_us_per_cell"] = theirs / static_cast<double>(cells) * 1e6;
  // Both sides flashed the same number of cells, so the ratio of the totals is also the ratio per
  // cell.
  state.counters["vs_tableview"] = ours / theirs;
  state.counters["painted_per_cell"] = static_cast<double>(grid.painted) / static_cast<double>(cells);
}
BENCHMARK(BM_FlashingGrid)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Replaces a platform set from outside, and must come before QApplication reads it.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
