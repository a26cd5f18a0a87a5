/*
 * Tests CQZGrid through a subclass that records what the grid's hooks are given, with synthetic
 * mouse and key events and with pixels read from grabbed images. GridTest builds a fresh window
 * and grid for each test, with columns 60, 80 and 70 wide under the ids 1, 2 and 3. They cover x
 * from 0 to 210 of a grid 300 wide, and many coordinates below rest on that. Rows carry bare
 * pointers to Item objects that the test keeps alive.
 */
#include "mossel/grid.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_items.h"

namespace {

using namespace platform;

struct Item {
  int key;
  std::string name;
};

// One call of OnEndEdit. A missing text means that the edit was cancelled, which an empty string
// could not tell from a committed empty text.
struct EndEdit {
  int row;
  int columnId;
  std::optional<std::string> text;
};

// Background, black cell fill and yellow text are three different colours, so one pixel tells what
// painted it.
constexpr COLORREF kBack = RGB(0, 0, 64);
constexpr COLORREF kCell = RGB(255, 255, 0);

// A grid that draws "name:id" in yellow on black and keeps what its hooks were
// told.
class TestGrid : public CQZGrid {
 public:
  using CQZGrid::GetColumnAlignStyle;
  using CQZGrid::GetColumnIndex;
  using CQZGrid::GetColumnIndexByOrder;

  std::vector<void*> deleted;
  // The row count seen inside each OnDeleteRowData call; it shows whether the hook ran before or
  // after the row was removed.
  std::vector<int> rowsAtDelete;
  int orderChanges = 0;
  int widthChanges = 0;
  std::vector<EndEdit> endEdits;
  std::vector<int> keys;
  // A plain function pointer, so a test can swap the order between sorts; only lambdas without
  // captures fit.
  int (*compare)(const Item&, const Item&) = [](const Item& a, const Item& b) { return a.key - b.key; };

 protected:
  BOOL OnGetCellDisplayInfo(int, void* data, int columnId, CellDisplayInfo* info) override {
    if (!data) return FALSE;
    const auto* item = static_cast<const Item*>(data);
    std::snprintf(info->text, sizeof info->text, "%s:%d", item->name.c_str(), columnId);
    info->textColour = kCell;
    info->backColour = RGB(0, 0, 0);
    info->fillBackground = TRUE;
    return TRUE;
  }
  void OnDeleteRowData(void* data) override {
    deleted.push_back(data);
    rowsAtDelete.push_back(GetRowCount());
  }
  void OnColumnOrderChanged() override { ++orderChanges; }
  void OnColumnWidthChanged() override { ++widthChanges; }
  int OnCompareItems(void* a, void* b, int) override {
    return compare(*static_cast<Item*>(a), *static_cast<Item*>(b));
  }
  BOOL OnBeginEdit(int, int, std::string& text) override {
    // A known starting text, whatever the cell shows, so a test can check what the box opens with.
    text = "abc";
    return TRUE;
  }
  void OnEndEdit(int row, int columnId, const char* text) override {
    endEdits.push_back({row, columnId, text ? std::optional<std::string>(text) : std::nullopt});
  }
  // Records the key and does not call the base, so a key that slips past the edit box shows up in
  // the list.
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    m_window.setFont(font);
    m_window.resize(400, 300);
    // The header is switched off on purpose: the first test checks that Create shows one all the
    // same.
    ASSERT_TRUE(m_grid.Create(WS_CHILD | WS_VISIBLE | LVS_NOCOLUMNHEADER, RECT{0, 0, 300, 200}, &m_window, 7));
    m_grid.SetBkColor(kBack);
    m_grid.InsertColumn(-1, "Code", 1, 60, alignLeft);
    m_grid.InsertColumn(-1, "Name", 2, 80, alignCenter);
    m_grid.InsertColumn(-1, "Last", 3, 70, alignRight);
    m_window.show();
    // The edit box can gain and lose the keyboard focus only in an active window, and the focus
    // test depends on that.
    QApplication::setActiveWindow(&m_window);
    QCoreApplication::processEvents();
  }

  void AddRows(int count) {
    // Two loops, because a growing vector may move its items: addresses are taken only when it has
    // its final size. The second loop inserts everything in m_items, so call this once a test.
    for (int i = 0; i < count; ++i) m_items.push_back(Item{i, "R" + std::to_string(i)});
    for (Item& item : m_items) m_grid.InsertRow(-1, &item);
  }

  // The row area's height so that `rows` and a half fit.
  void FitRowsAndAHalf(int rows) {
    // The height is 0 while the grid has no rows, so rows must be added before this is called.
    const int height = m_grid.GetRowHeight();
    // Whatever the grid's height holds besides the row area, the header included, is kept in the
    // new height.
    const int header = m_grid.height() - m_grid.GetRowArea()->height();
    m_grid.resize(m_grid.width(), header + rows * height + height / 2);
    QCoreApplication::processEvents();
  }

  QImage Grab(const char* name) {
    // The picture is also saved in the test's temporary directory, where a person can look at it.
    QImage image = m_grid.grab().toImage();
    const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("mossel_") + name + ".png");
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    return image;
  }
  // A pixel of the row area in a grab of the whole grid.
  QRgb RowAreaPixel(const QImage& image, int x, int y) const {
    // The row area does not start at the grid's corner, so its offset is added. The mask drops
    // alpha, as Rgb does, and the two values compare directly.
    const QPoint origin = m_grid.GetRowArea()->mapTo(&m_grid, QPoint(0, 0));
    return image.pixel(origin.x() + x, origin.y() + y) & 0xFFFFFF;
  }

  static void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // Presses at `from`, moves in steps to `to` and releases there.
  static void Drag(QWidget* target, QPoint from, QPoint to) {
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Eight steps make it a gradual movement; from x 30 to 200 each is about 21 pixels.
    for (int step = 1; step <= 8; ++step)
      SendMouse(target, QEvent::MouseMove, from + (to - from) * step / 8, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
  }

  // Members are destroyed in reverse order, so the grid goes before its parent window. The other
  // way round, the window would delete a child that is a member and not on the heap.
  QWidget m_window;
  TestGrid m_grid;
  std::vector<Item> m_items;
};

QRgb Rgb(COLORREF colour) { return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF; }

TEST_F(GridTest, CreateMakesAReportWithAHeaderAndAHiddenEditBox) {
  EXPECT_FALSE(m_grid.GetStyle() & LVS_NOCOLUMNHEADER);
  EXPECT_TRUE(m_grid.GetStyle() & LVS_REPORT);
  EXPECT_TRUE(m_grid.GetExtendedStyle() & LVS_EX_HEADERDRAGDROP);
  EXPECT_TRUE(m_grid.CListCtrl2::GetHeaderCtrl()->isVisible());
  EXPECT_EQ(GetDlgCtrlID(m_grid.GetEditControl()), 1234);
  EXPECT_TRUE(m_grid.GetEditControl()->isHidden());
  EXPECT_EQ(m_grid.GetMinColumnWidth(), 25);
  EXPECT_EQ(CQZGrid::m_nLeftBorder, 2);
  EXPECT_EQ(CQZGrid::m_nRightBorder, 2);
  EXPECT_EQ(CQZGrid::m_nTopBorder, 1);
}

TEST_F(GridTest, InsertColumnAppendsWithItsIdWidthAndAlignment) {
  ASSERT_TRUE(m_grid.InsertColumn(-1, "Bid", 4, 60, alignRight));
  ASSERT_EQ(m_grid.GetColumnCount(), 4);
  // Ids and indexes differ: the column with id 4 stands at index 3. GetColumnWidth takes the id,
  // while GetColumnAlignStyle and GetColumn take the index.
  EXPECT_EQ(m_grid.GetColumnIndex(4), 3);
  EXPECT_EQ(m_grid.GetColumnWidth(4), 60);
  EXPECT_EQ(m_grid.GetColumnAlignStyle(3), alignRight);
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_SUBITEM | LVCF_TEXT;
  ASSERT_TRUE(m_grid.GetColumn(3, &column));
  EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(column.iSubItem, 4);
  EXPECT_EQ(column.text, "Bid");
  int ids[4] = {};
  EXPECT_EQ(m_grid.GetColumnIDList(ids), 4);
  EXPECT_EQ(ids[3], 4);
  EXPECT_EQ(m_grid.GetColumnIDList(nullptr), 0);

  // Ids by id; a width past the 16-bit field is the widest, not its low bits.
  EXPECT_TRUE(m_grid.SetColumnWidth(4, 70000));
  // The low 16 bits of 70000 would be 4464.
  EXPECT_EQ(m_grid.GetColumnWidth(4), 32767);
  EXPECT_FALSE(m_grid.DeleteColumn(99));
  EXPECT_TRUE(m_grid.DeleteColumn(2));
  EXPECT_EQ(m_grid.GetColumnIndex(2), -1);
  // Removing id 2 from 1, 2, 3, 4 moves id 4 down from index 3 to 2.
  EXPECT_EQ(m_grid.GetColumnIndex(4), 2);
  // New ids are given by index, so 1, 3, 4 become 10, 30, 40.
  const int renumbered[] = {10, 30, 40};
  EXPECT_TRUE(m_grid.SetColumnIDList(renumbered));
  EXPECT_EQ(m_grid.GetColumnIndex(40), 2);
  EXPECT_TRUE(m_grid.DeleteAllColumns());
  EXPECT_EQ(m_grid.GetColumnCount(), 0);
}

TEST_F(GridTest, AGridWithoutRowsErasesItsWholeRowArea) {
  const QImage image = Grab("empty");
  const QWidget* area = m_grid.GetRowArea();
  // Two opposite corners and a point between them, since with no rows the whole area must be
  // background.
  for (QPoint p : {QPoint(1, 1), QPoint(area->width() - 2, area->height() - 2), QPoint(100, 50)})
    EXPECT_EQ(RowAreaPixel(image, p.x(), p.y()), Rgb(kBack)) << p.x() << "," << p.y();
  EXPECT_FALSE(m_grid.HitTest(POINT{10, 5}, nullptr, nullptr));
  EXPECT_EQ(m_grid.GetRowHeight(), 0);
}

TEST_F(GridTest, RowsPaintThemselvesAndOnlyTheRestIsErased) {
  AddRows(2);
  const QImage image = Grab("two_rows");
  const int height = m_grid.GetRowHeight();
  ASSERT_GT(height, 0);
  // A cell's corner is its fill; below the rows and right of the last column
  // is the background.
  EXPECT_EQ(RowAreaPixel(image, 1, 1), 0u);
  // The three widths add up to 210, so x 209 is the last pixel of the last column, here in the
  // second row.
  EXPECT_EQ(RowAreaPixel(image, 209, height + 1), 0u);
  EXPECT_EQ(RowAreaPixel(image, 5, 2 * height + 3), Rgb(kBack));
  EXPECT_EQ(RowAreaPixel(image, 215, 2), Rgb(kBack));
  int yellow = 0;
  for (int x = 0; x < 210; ++x)
    for (int y = 0; y < height; ++y) yellow += RowAreaPixel(image, x, y) == Rgb(kCell);
  // A low bound: it proves that text was drawn without depending on how the font is rendered.
  EXPECT_GT(yellow, 20);

  // Hits: a cell, the blank area below the last row, right of every column.
  int row = -1, id = -1;
  // x 65 lies in the second column, from 60 up to 140, and y just past one row height lies in row
  // 1.
  EXPECT_TRUE(m_grid.HitTest(POINT{65, height + 2}, &row, &id));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(m_grid.HitTest(POINT{65, 2 * height + 2}, &row, &id));
  EXPECT_FALSE(m_grid.HitTest(POINT{215, 2}, &row, &id));
  EXPECT_TRUE(m_grid.HitTest(POINT{60, 0}, &row, &id));  // a left edge belongs to its column
  EXPECT_EQ(id, 2);
}

TEST_F(GridTest, TheHalfShownBottomRowIsVisibleForHitsAndPainting) {
  AddRows(10);
  FitRowsAndAHalf(3);
  const int height = m_grid.GetRowHeight();
  // A page counts whole rows, here 0 to 2, while the bottom row index includes row 3, which is
  // half shown.
  EXPECT_EQ(m_grid.GetRowsPerPage(), 3);
  EXPECT_EQ(m_grid.GetBottomRowIndex(), 3);
  int row = -1, id = -1;
  EXPECT_TRUE(m_grid.HitTest(POINT{5, 3 * height + 2}, &row, &id));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(id, 1);

  const QImage image = Grab("half_row");
  EXPECT_EQ(RowAreaPixel(image, 1, 3 * height + 1), 0u);  // painted as a row, not erased

  // Scrolled to the end the last row shows whole and the hit follows the top.
  m_grid.EnsureVisible(9, FALSE);
  // Ten rows with three whole ones in view put 10 - 3 = 7 at the top. The half row of space below
  // stays empty, so the bottom index stops at 9.
  EXPECT_EQ(m_grid.GetTopRowIndex(), 7);
  EXPECT_TRUE(m_grid.HitTest(POINT{5, 2}, &row, &id));
  EXPECT_EQ(row, 7);
  EXPECT_EQ(m_grid.GetBottomRowIndex(), 9);
}

TEST_F(GridTest, RowDataGoesToTheOwnerAfterOneDeleteAndBeforeDeleteAll) {
  AddRows(4);
  EXPECT_TRUE(m_grid.DeleteRow(1));
  ASSERT_EQ(m_grid.deleted.size(), 1u);
  EXPECT_EQ(m_grid.deleted[0], &m_items[1]);
  // A hook called for a single delete can no longer find the row by its index, and has just the
  // data pointer to go by.
  EXPECT_EQ(m_grid.rowsAtDelete[0], 3);  // the row was gone already

  m_grid.deleted.clear();
  m_grid.rowsAtDelete.clear();
  m_grid.DeleteAllRows();
  EXPECT_EQ(m_grid.deleted, (std::vector<void*>{&m_items[0], &m_items[2], &m_items[3]}));
  // All three calls see the full count: the data is handed over row by row before the rows are
  // cleared.
  EXPECT_EQ(m_grid.rowsAtDelete, (std::vector<int>{3, 3, 3}));
  EXPECT_EQ(m_grid.GetRowCount(), 0);

  // Replacing a row's data hands nothing over.
  m_grid.InsertRow(-1, &m_items[0]);
  m_grid.SetRowData(0, &m_items[1]);
  EXPECT_EQ(m_grid.GetRowData(0), &m_items[1]);
  // Still the three calls from DeleteAllRows.
  EXPECT_EQ(m_grid.deleted.size(), 3u);
  EXPECT_FALSE(m_grid.DeleteRow(5));
}

// Reads the rows from top to bottom, so the result is the order the grid shows.
std::vector<int> Keys(const TestGrid& grid) {
  std::vector<int> keys;
  for (int row = 0; row < grid.GetRowCount(); ++row) keys.push_back(static_cast<Item*>(grid.GetRowData(row))->key);
  return keys;
}

TEST_F(GridTest, SortingIsStableAndDescendingReversesBySign) {
  const int keys[] = {3, 1, 2, 1, 3};
  for (int i = 0; i < 5; ++i) m_items.push_back(Item{keys[i], std::string(1, static_cast<char>('a' + i))});
  for (Item& item : m_items) m_grid.InsertRow(-1, &item);
  // Results at the ends of the range: negating INT_MIN itself would overflow.
  m_grid.compare = [](const Item& a, const Item& b) { return a.key < b.key ? INT_MIN : a.key > b.key ? INT_MAX : 0; };
  m_grid.SortColumn(1, TRUE);
  EXPECT_EQ(Keys(m_grid), (std::vector<int>{1, 1, 2, 3, 3}));
  std::string names;
  for (int row = 0; row < 5; ++row) names += static_cast<Item*>(m_grid.GetRowData(row))->name;
  // The names a to e carry the keys 3, 1, 2, 1, 3. Equal keys keep their order of insertion: b
  // before d, then c, then a before e.
  EXPECT_EQ(names, "bdcae");
  m_grid.SortColumn(1, FALSE);
  EXPECT_EQ(Keys(m_grid), (std::vector<int>{3, 3, 2, 1, 1}));
}

// These comparisons contradict themselves, which std::sort, for one, does not permit. No order can
// be expected, so the test asks only that the sorted grid holds the same 300 rows.
TEST_F(GridTest, AnInconsistentComparisonSortsSafely) {
  AddRows(300);
  struct Case {
    const char* name;
    int (*compare)(const Item&, const Item&);
  };
  const Case cases[] = {
      {"always before", [](const Item&, const Item&) { return -1; }},
      {"always after", [](const Item&, const Item&) { return 1; }},
      {"by parity of the sum", [](const Item& a, const Item& b) { return (a.key + b.key) % 2 ? -1 : 1; }},
      {"against itself", [](const Item& a, const Item& b) { return (a.key * 7919 + b.key * 104729) % 3 - 1; }},
  };
  for (const Case& c : cases) {
    m_grid.compare = c.compare;
    m_grid.SortColumn(1, TRUE);
    m_grid.SortColumn(1, FALSE);
    std::vector<int> keys = Keys(m_grid);
    // Sorting the keys by value removes the grid's order from the check, so a lost row or a
    // doubled one is what makes it fail.
    std::sort(keys.begin(), keys.end());
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i) expected[i] = i;
    EXPECT_EQ(keys, expected) << c.name;  // every row once, none lost or doubled
  }
}

TEST_F(GridTest, DraggingATitleCallsOnColumnOrderChangedOnceAfterTheNewOrder) {
  QHeaderView* header = m_grid.CListCtrl2::GetHeaderCtrl();
  QWidget* titles = header->viewport();
  // Programmatic orders are no drag.
  const int order[] = {2, 1, 0};
  // The order is changed and put back by code, and the hook must stay silent both times. That also
  // restores the layout the drag starts from.
  EXPECT_TRUE(m_grid.SetColumnOrderArray(3, order));
  const int back[] = {0, 1, 2};
  EXPECT_TRUE(m_grid.SetColumnOrderArray(3, back));
  QCoreApplication::processEvents();
  EXPECT_EQ(m_grid.orderChanges, 0);

  const int y = header->height() / 2;
  // Presses inside column 0, which spans 0 to 60, and releases inside the last one, which starts
  // at 140.
  Drag(titles, QPoint(30, y), QPoint(200, y));
  EXPECT_EQ(m_grid.orderChanges, 1);
  int shown[3] = {};
  ASSERT_TRUE(m_grid.GetColumnOrderArray(3, shown));
  EXPECT_NE(shown[0], 0);
  EXPECT_EQ(m_grid.GetColumnIndexByOrder(2), shown[2]);
  EXPECT_EQ(shown[2], 0);

  // The cells follow the titles: column 0 is drawn last.
  AddRows(1);
  RECT cell;
  ASSERT_TRUE(m_grid.GetCellRectangle(0, 1, &cell));
  // With 80 and 70 in front of it, column 0 now runs from 150 to 210, so x 205 below hits id 1.
  EXPECT_EQ(cell.right, 210);
  EXPECT_EQ(cell.Width(), 60);
  int row = -1, id = -1;
  EXPECT_TRUE(m_grid.HitTest(POINT{205, 2}, &row, &id));
  EXPECT_EQ(id, 1);
  Grab("dragged");
}

TEST_F(GridTest, AResizeBelowTheMinimumIsRaisedToIt) {
  QHeaderView* header = m_grid.CListCtrl2::GetHeaderCtrl();
  QWidget* titles = header->viewport();
  const int y = header->height() / 2;
  struct Case {
    int minimum;
    int expected;
  };
  // The drag asks for 60 - 50 = 10. A minimum of 25 raises that to 25, and a minimum of 0 leaves
  // it at 10.
  for (const Case c : {Case{25, 25}, Case{0, 10}}) {
    m_grid.SetColumnWidth(1, 60);
    m_grid.SetMinColumnWidth(c.minimum);
    // Cleared after the width is set by code, so that the count covers the drag alone: one call,
    // though the mouse moves in eight steps.
    m_grid.widthChanges = 0;
    // The last pixel of the first title, where a press takes hold of its right edge instead of the
    // title.
    const int edge = header->sectionPosition(0) + header->sectionSize(0) - 1;
    Drag(titles, QPoint(edge, y), QPoint(edge - 50, y));
    EXPECT_EQ(m_grid.GetColumnWidth(1), c.expected) << "minimum " << c.minimum;
    EXPECT_EQ(m_grid.widthChanges, 1);
  }
}

TEST_F(GridTest, TheEditBoxCommitsOnEnterAndCancelsOnEscAClickAwayAndFocusLoss) {
  AddRows(3);
  QLineEdit* edit = m_grid.GetEditControl();
  RECT cell;
  ASSERT_TRUE(m_grid.GetCellRectangle(1, 2, &cell));

  m_grid.BeginEdit(1, 2);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->geometry(), QRect(cell.left, cell.top, cell.Width(), cell.Height()));
  // The whole text is selected, so the keys typed next replace "abc" and do not add to it.
  EXPECT_EQ(edit->selectedText(), "abc");
  EXPECT_EQ(m_grid.GetEditControl()->GetEditRow(), 1);
  EXPECT_EQ(m_grid.GetEditControl()->GetEditColumnID(), 2);
  QTest::keyClicks(edit, "xyz");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(m_grid.endEdits.size(), 1u);
  EXPECT_EQ(m_grid.endEdits[0].row, 1);
  EXPECT_EQ(m_grid.endEdits[0].columnId, 2);
  EXPECT_EQ(m_grid.endEdits[0].text, "xyz");
  EXPECT_TRUE(edit->isHidden());
  // The row falls back to 0 when the box closes. As 0 is also a real row, the value alone does not
  // tell that an edit is open.
  EXPECT_EQ(m_grid.GetEditControl()->GetEditRow(), 0);

  m_grid.BeginEdit(0, 3);
  QTest::keyClick(edit, Qt::Key_Escape);
  ASSERT_EQ(m_grid.endEdits.size(), 2u);
  EXPECT_EQ(m_grid.endEdits[1].columnId, 3);
  EXPECT_FALSE(m_grid.endEdits[1].text);

  // A click elsewhere in the grid cancels and goes on; one inside does not.
  m_grid.BeginEdit(2, 1);
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, 3));
  // The click went to the box itself, which keeps the edit open; the next one lands in the row
  // area, in another cell.
  EXPECT_TRUE(edit->isVisible());
  QTest::mouseClick(m_grid.GetRowArea(), Qt::LeftButton, {}, QPoint(150, 3));
  ASSERT_EQ(m_grid.endEdits.size(), 3u);
  EXPECT_FALSE(m_grid.endEdits[2].text);
  EXPECT_TRUE(edit->isHidden());

  // Losing the focus, and any row operation, close it without commit.
  QLineEdit other(&m_window);
  other.move(0, 250);
  other.show();
  m_grid.BeginEdit(1, 1);
  // The box must have the focus first, or moving it to the other field would prove nothing.
  ASSERT_TRUE(edit->hasFocus());
  other.setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(m_grid.endEdits.size(), 4u);
  EXPECT_FALSE(m_grid.endEdits[3].text);
  EXPECT_TRUE(edit->isHidden());
  m_grid.BeginEdit(1, 1);
  m_grid.SortColumn(1, TRUE);
  ASSERT_EQ(m_grid.endEdits.size(), 5u);
  EXPECT_FALSE(m_grid.endEdits[4].text);

  // Enter and Esc never reached the grid.
  EXPECT_TRUE(m_grid.keys.empty());
}

TEST_F(GridTest, ADoubleClickOnACellOpensTheEditBoxThere) {
  AddRows(2);
  const int height = m_grid.GetRowHeight();
  // x 150 lies in the third column, from 140 up to 210, and y is 3 pixels into the second row.
  QTest::mouseDClick(m_grid.GetRowArea(), Qt::LeftButton, {}, QPoint(150, height + 3));
  EXPECT_TRUE(m_grid.GetEditControl()->isVisible());
  EXPECT_EQ(m_grid.GetEditControl()->GetEditRow(), 1);
  EXPECT_EQ(m_grid.GetEditControl()->GetEditColumnID(), 3);
  Grab("editing");
}

// Each case opens the box on row 0, acts on the grid and expects exactly one OnEndEdit call
// without text. The cases share one grid, so their order matters: the column that "delete column"
// removes is the one "insert column" added.
TEST_F(GridTest, RowColumnScrollSizeFontAndCancelModeCloseTheEditBoxUncommitted) {
  AddRows(30);
  struct Case {
    const char* name;
    std::function<void(TestGrid&)> act;
  };
  // Static, so that the lambda can use it without a capture and its address stays valid while the
  // grid holds it.
  static Item extra{99, "X"};
  const Case cases[] = {
      {"insert row", [](TestGrid& g) { g.InsertRow(-1, &extra); }},
      {"delete row", [](TestGrid& g) { g.DeleteRow(g.GetRowCount() - 1); }},
      {"insert column", [](TestGrid& g) { g.InsertColumn(-1, "Bid", 4, 60, alignRight); }},
      {"delete column", [](TestGrid& g) { g.DeleteColumn(4); }},
      {"sort", [](TestGrid& g) { g.SortColumn(1, FALSE); }},
      {"scroll", [](TestGrid& g) { g.Scroll(Size{0, 2 * g.GetRowHeight()}); }},
      {"size", [](TestGrid& g) { g.resize(g.width() - 10, g.height()); }},
      {"font", [](TestGrid& g) {
         QFont font = g.font();
         font.setPixelSize(15);
         g.setFont(font);
       }},
      {"cancel mode", [](TestGrid& g) { g.GetCWnd()->SendMessage(WM_CANCELMODE); }},
  };
  for (const Case& c : cases) {
    // Earlier cases may have scrolled the grid, and row 0 must be in view before an edit opens on
    // it.
    m_grid.EnsureVisible(0, FALSE);
    m_grid.BeginEdit(0, 1);
    ASSERT_TRUE(m_grid.GetEditControl()->isVisible()) << c.name;
    // The count is compared with the one before the action, so a second closing call fails the
    // case as surely as a missing one.
    const std::size_t before = m_grid.endEdits.size();
    c.act(m_grid);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_grid.endEdits.size(), before + 1) << c.name;
    EXPECT_FALSE(m_grid.endEdits.back().text) << c.name;
    EXPECT_TRUE(m_grid.GetEditControl()->isHidden()) << c.name;
  }
  // The 15 pixels set on the grid by the "font" case have reached the box.
  EXPECT_EQ(m_grid.GetEditControl()->font().pixelSize(), 15);  // the box takes the grid's font
}

// An owner that fills every byte of the text, with no end.
class FullTextGrid : public TestGrid {
 protected:
  // No terminator is written, so the grid must end the text itself. Column 2 is filled with
  // two-byte characters: an end at 255, an odd number, falls between the two bytes of one.
  BOOL OnGetCellDisplayInfo(int, void*, int columnId, CellDisplayInfo* info) override {
    if (columnId == 1) std::memset(info->text, 'W', sizeof info->text);
    else
      for (std::size_t i = 0; i + 1 < sizeof info->text; i += 2) std::memcpy(info->text + i, "\xC3\xA9", 2);  // e acute
    info->textColour = kCell;
    // Cells leave the background showing, so in the test below a pixel that is not kBack counts as
    // ink.
    info->fillBackground = FALSE;
    return TRUE;
  }
};

TEST(GridText, AnOwnersTextEndsAt255Bytes) {
  QWidget window;
  window.resize(300, 80);
  FullTextGrid grid;
  ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 80}, &window, 1));
  grid.SetBkColor(kBack);
  grid.InsertColumn(-1, "A", 1, 100, alignLeft);
  grid.InsertColumn(-1, "B", 2, 100, alignRight);
  Item item{1, "x"};
  grid.InsertRow(-1, &item);
  window.show();
  const QImage image = grid.GetRowArea()->grab().toImage();
  // Both cells drawn their whole width, in text.
  for (int start : {0, 100}) {
    int inked = 0;
    // Two pixels at either side of each 100-pixel column are left out, and the rest is counted
    // over the full row height.
    for (int x = start + 2; x < start + 98; ++x)
      for (int y = 0; y < grid.GetRowHeight(); ++y) inked += (image.pixel(x, y) & 0xFFFFFF) != Rgb(kBack);
    EXPECT_GT(inked, 200) << start;
  }
}

// Titles in the owner's colours, and cells with Chinese names, for a look.
class ColouredTitles : public TestGrid {
 public:
  // Counts both title hooks, so that the test can check that they come in pairs.
  int prePaints = 0;
  int postPaints = 0;

 protected:
  void OnTitlePrePaint(CDC*) override { ++prePaints; }
  void OnTitlePostPaint(CDC*) override { ++postPaints; }
  BOOL OnGetTitleItemDisplayInfo(LPARAM, TitleItemDisplayInfo* info) override {
    info->textColour = RGB(255, 255, 255);
    info->backColour = RGB(128, 0, 0);
    return TRUE;
  }
};

TEST(GridLook, TitlesTakeTheOwnersColoursAndCellsShowChinese) {
  QWidget window;
  QFont font("WenQuanYi Micro Hei");
  font.setPixelSize(14);
  window.setFont(font);
  window.resize(320, 120);
  ColouredTitles grid;
  ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 320, 120}, &window, 1));
  grid.SetBkColor(kBack);
  grid.InsertColumn(-1, "代號", 1, 70, alignLeft);
  grid.InsertColumn(-1, "名稱", 2, 130, alignCenter);
  grid.InsertColumn(-1, "Bid", 4, 60, alignRight);
  std::vector<Item> items{{1, "長江實業"}, {2, "滙豐控股"}, {3, "中華電信"}};
  for (Item& item : items) grid.InsertRow(-1, &item);
  window.show();
  QCoreApplication::processEvents();
  const QImage image = grid.grab().toImage();
  // The picture is for looking at, so the result of saving it is not checked.
  image.save(QDir(QString::fromStdString(::testing::TempDir())).filePath("mossel_chinese.png"));
  const QHeaderView* header = grid.CListCtrl2::GetHeaderCtrl();
  // x 35 lies in the first title, 70 wide, to the right of its two characters of 14 pixels, so the
  // fill is read there and not the text.
  EXPECT_EQ(image.pixel(35, header->height() / 2 + 1) & 0xFFFFFF, qRgb(128, 0, 0) & 0xFFFFFF);
  EXPECT_GT(grid.prePaints, 0);
  EXPECT_EQ(grid.prePaints, grid.postPaints);
}

}  // namespace
