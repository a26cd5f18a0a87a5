/*
 * Checks the list control: columns, rows with their values and texts, custom drawing, sorting,
 * scrolling, selection and label editing. Most tests share a fixture with three columns in a shown
 * parent window. A notice is first offered to the list's own OnChildNotify and goes on to the
 * parent if that returns FALSE; OwnerList and Parent record what arrives at each stop. Painting is
 * tested by rendering the row area into an image, which makes the drawing stages run at once.
 */
#include "platform/list_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A parent that keeps the notices it is sent.
class Parent : public QWidget, public WidgetWindow {
 public:
  // QWidget is the first base, so the widget is already constructed when WidgetWindow receives it.
  Parent() : WidgetWindow(this) {}
  LRESULT DefWindowProc(UINT message, WPARAM, LPARAM lParam) override {
    if (message != WM_NOTIFY) return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    codes.push_back(header->code);
    // An NMLISTVIEW starts with an NMHDR, so the wider type is read only once the code has shown
    // which notice it is. The values are copied because the structure belongs to the sender.
    if (header->code == LVN_COLUMNCLICK) clicked.push_back(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
    return 0;
  }
  std::vector<UINT> codes;
  std::vector<int> clicked;
};

// A list that paints its rows itself and keeps the stages it saw.
class OwnerList : public CListCtrl {
 public:
  using CListCtrl::CListCtrl;
  struct Stage {
    DWORD stage;
    int row;
    LPARAM value;
  };
  std::vector<Stage> stages;
  std::vector<LPARAM> deleted;
  // Asks for a call before each row and for one after all painting; a test changes it to see the
  // stages disappear.
  LRESULT prePaintAnswer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;

 protected:
  BOOL OnChildNotify(NMHDR* header, LRESULT* result) override {
    // FALSE passes other notices on, which is how a column click on this list still reaches the
    // parent.
    if (header->code != NM_CUSTOMDRAW) return FALSE;
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    stages.push_back({draw->nmcd.dwDrawStage, static_cast<int>(draw->nmcd.dwItemSpec), draw->nmcd.lItemlParam});
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) *result = prePaintAnswer;
    else if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      // The green fill is all there is of the row, since CDRF_SKIPDEFAULT keeps the list from
      // painting over it.
      draw->nmcd.hdc->FillSolidRect(draw->nmcd.rc, RGB(0, 128, 0));
      *result = CDRF_SKIPDEFAULT;
    } else *result = CDRF_DODEFAULT;
    return TRUE;
  }
  void OnDeleteItem(LPARAM value) override { deleted.push_back(value); }
};

class ListCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_parent.resize(300, 200);
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 300, 200}, &m_parent, 5));
    for (int i = 0; i < 3; ++i) {
      LVCOLUMN column;
      column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      column.fmt = i == 2 ? LVCFMT_RIGHT : LVCFMT_LEFT;
      // The widths are 50, 60 and 70. The sub-item numbers start at 100, so a test can tell them
      // from column positions.
      column.cx = 50 + 10 * i;
      column.text = "C" + std::to_string(i);
      column.iSubItem = 100 + i;
      ASSERT_EQ(m_list.InsertColumn(-1, column), i);
    }
    m_parent.show();
    // Lets the layout settle, because tests measure the row area and its page size.
    QCoreApplication::processEvents();
  }

  // Declared before the list, so the list is destroyed while its parent window still exists.
  Parent m_parent;
  OwnerList m_list{nullptr};
};

TEST_F(ListCtrlTest, ColumnsKeepFormatWidthSubItemAndAValidOrder) {
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_TEXT | LVCF_ORDER;
  ASSERT_TRUE(m_list.GetColumn(2, &column));
  EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(column.cx, 70);
  EXPECT_EQ(column.iSubItem, 102);
  EXPECT_EQ(column.text, "C2");
  EXPECT_EQ(column.iOrder, 2);

  // Each entry names the column shown at that place from the left: column 2, then 0, then 1.
  const int order[] = {2, 0, 1};
  EXPECT_TRUE(m_list.SetColumnOrderArray(3, order));
  int read[3] = {};
  ASSERT_TRUE(m_list.GetColumnOrderArray(read, 3));
  EXPECT_EQ(std::vector<int>(read, read + 3), std::vector<int>(order, order + 3));
  // Only a permutation of the columns is an order.
  const int doubled[] = {0, 0, 1};
  const int outside[] = {0, 1, 3};
  EXPECT_FALSE(m_list.SetColumnOrderArray(3, doubled));
  EXPECT_FALSE(m_list.SetColumnOrderArray(3, outside));
  EXPECT_FALSE(m_list.SetColumnOrderArray(2, order));
  ASSERT_TRUE(m_list.GetColumnOrderArray(read, 3));
  // The three refused calls left the earlier order in force.
  EXPECT_EQ(read[0], 2);

  // Cells follow the display order; sub-item 0's bounds are the whole row.
  m_list.InsertItem(0, 7);
  RECT cell, row;
  ASSERT_TRUE(m_list.GetSubItemRect(0, 0, LVIR_LABEL, &cell));
  // Column 2 is shown first and is 70 wide, so column 0 runs from 70 to 120. The whole row ends at
  // 50 + 60 + 70 = 180.
  EXPECT_EQ(cell.left, 70);
  EXPECT_EQ(cell.right, 120);
  ASSERT_TRUE(m_list.GetItemRect(0, &row, LVIR_BOUNDS));
  EXPECT_EQ(row.left, 0);
  EXPECT_EQ(row.right, 180);
  ASSERT_TRUE(m_list.GetSubItemRect(0, 0, LVIR_BOUNDS, &cell));
  EXPECT_EQ(cell.right, row.right);
  EXPECT_TRUE(m_list.SetColumnWidth(1, 100000));
  // Widths are capped at 32767, and the call still succeeds.
  EXPECT_EQ(m_list.GetColumnWidth(1), 32767);
}

TEST_F(ListCtrlTest, TheStagesReachTheOwnerForTheRowsInTheRegionOnly) {
  for (int i = 0; i < 6; ++i) m_list.InsertItem(-1, 1000 + i);
  const int height = m_list.GetRowHeight();
  QImage image(m_list.GetRowArea()->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Showing the window may already have painted, so the earlier stages are dropped.
  m_list.stages.clear();
  // Rows 2 and 3 only; the region's corner lands at the image's.
  m_list.GetRowArea()->render(&image, QPoint(), QRegion(0, 2 * height + 1, 50, height));
  // With a row height h, the region covers y from 2h + 1 to 3h. It begins inside row 2 and its
  // last pixel line is the first of row 3, so both rows are offered between the opening and
  // closing stages.
  ASSERT_EQ(m_list.stages.size(), 4u);
  EXPECT_EQ(m_list.stages[0].stage, CDDS_PREPAINT);
  EXPECT_EQ(m_list.stages[1].stage, CDDS_ITEMPREPAINT);
  EXPECT_EQ(m_list.stages[1].row, 2);
  EXPECT_EQ(m_list.stages[1].value, 1002);
  EXPECT_EQ(m_list.stages[2].row, 3);
  EXPECT_EQ(m_list.stages[3].stage, CDDS_POSTPAINT);
  EXPECT_EQ(image.pixel(10, 2) & 0xFFFFFF, qRgb(0, 128, 0) & 0xFFFFFF);

  // Without the item stage asked for, no row is offered.
  m_list.prePaintAnswer = CDRF_DODEFAULT;
  m_list.stages.clear();
  m_list.GetRowArea()->render(&image);
  // CDRF_DODEFAULT asks for neither rows nor the closing stage, so the opening one stands alone.
  ASSERT_EQ(m_list.stages.size(), 1u);
  EXPECT_EQ(m_list.stages[0].stage, CDDS_PREPAINT);
}

TEST_F(ListCtrlTest, DeletedValuesComeAfterOneRowAndInRowOrderForAll) {
  for (LPARAM value : {11, 12, 13, 14}) m_list.InsertItem(-1, value);
  EXPECT_TRUE(m_list.DeleteItem(1));
  EXPECT_FALSE(m_list.DeleteItem(9));
  EXPECT_TRUE(m_list.DeleteAllItems());
  // 12 comes from the single delete, then the remaining rows follow from top to bottom. The
  // refused index 9 reports nothing.
  EXPECT_EQ(m_list.deleted, (std::vector<LPARAM>{12, 11, 13, 14}));
  EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ListCtrlTest, TextsBelongToTheirRowsBySubItem) {
  EXPECT_EQ(m_list.InsertItem(-1, std::string("first")), 0);
  // Inserting at 0 moves "first" down to row 1, and its text has to move with it.
  EXPECT_EQ(m_list.InsertItem(0, std::string("zeroth")), 0);
  EXPECT_EQ(m_list.InsertItem(-1, LPARAM{7}), 2);
  // The fixture has columns 0 to 2 only; a text for sub-item 3 is kept all the same, while a
  // missing row or a negative sub-item is refused.
  EXPECT_TRUE(m_list.SetItemText(2, 3, "fourth column"));
  EXPECT_FALSE(m_list.SetItemText(3, 0, "no row"));
  EXPECT_FALSE(m_list.SetItemText(0, -1, "no column"));
  EXPECT_EQ(m_list.GetItemText(1, 0), "first");
  EXPECT_EQ(m_list.GetItemText(2, 0), "");
  EXPECT_EQ(m_list.GetItemText(2, 3), "fourth column");
  EXPECT_EQ(m_list.GetItemText(2, 9), "");
  EXPECT_EQ(m_list.GetItemText(9, 0), "");
  EXPECT_TRUE(m_list.DeleteItem(0));
  EXPECT_EQ(m_list.GetItemText(0, 0), "first");
  EXPECT_EQ(m_list.GetItemData(1), 7);
}

TEST_F(ListCtrlTest, SortingIsStableWhateverTheComparisonSays) {
  for (LPARAM value : {31, 10, 22, 11, 30, 20}) m_list.InsertItem(-1, value);
  // By tens only: equal tens keep their order.
  ASSERT_TRUE(m_list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a / 10 - b / 10); }, 0));
  std::vector<LPARAM> values;
  for (int i = 0; i < m_list.GetItemCount(); ++i) values.push_back(m_list.GetItemData(i));
  // The tens of 31, 10, 22, 11, 30, 20 are 3, 1, 2, 1, 3, 2. Within a ten the inserted order
  // stays, so 22 comes before 20 and 31 before 30.
  EXPECT_EQ(values, (std::vector<LPARAM>{10, 11, 22, 20, 31, 30}));
  EXPECT_FALSE(m_list.SortItems(nullptr, 0));
}

TEST_F(ListCtrlTest, ScrollingKeepsTheTopIndexAndEnsureVisibleShowsARow) {
  for (int i = 0; i < 40; ++i) m_list.InsertItem(-1, i);
  const int perPage = m_list.GetCountPerPage();
  ASSERT_GT(perPage, 2);
  // Only rows that fit completely count, hence the integer division.
  EXPECT_EQ(perPage, m_list.GetRowArea()->height() / m_list.GetRowHeight());
  EXPECT_TRUE(m_list.EnsureVisible(30, FALSE));
  // Scrolls just far enough to make row 30 the last full row: with 8 rows a page the top would be
  // 30 - 8 + 1 = 23. Going back up, the wanted row becomes the top one.
  EXPECT_EQ(m_list.GetTopIndex(), 30 - perPage + 1);
  EXPECT_TRUE(m_list.EnsureVisible(2, FALSE));
  EXPECT_EQ(m_list.GetTopIndex(), 2);
  // The distance is in pixels, so three row heights move the top from 2 to 5.
  EXPECT_TRUE(m_list.Scroll(Size{0, 3 * m_list.GetRowHeight()}));
  EXPECT_EQ(m_list.GetTopIndex(), 5);
  RECT row;
  ASSERT_TRUE(m_list.GetItemRect(5, &row, LVIR_BOUNDS));
  // Item rectangles are relative to the visible area, so the top row begins at 0.
  EXPECT_EQ(row.top, 0);
  EXPECT_FALSE(m_list.EnsureVisible(40, FALSE));
}

TEST_F(ListCtrlTest, TitleClicksAndUnreflectedNoticesReachTheParent) {
  QHeaderView* header = m_list.GetHeaderCtrl();
  // Column 0 ends at 50 and column 1 at 110, so x = 60 hits column 1. The notice carries that
  // position, not the sub-item number 101.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(60, header->height() / 2));
  ASSERT_EQ(m_parent.clicked.size(), 1u);
  EXPECT_EQ(m_parent.clicked[0], 1);

  // A plain list sends its custom draw to the parent.
  CListCtrl plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, 50}, &m_parent, 6));
  m_parent.codes.clear();
  QImage image(plain.GetRowArea()->size(), QImage::Format_RGB32);
  plain.GetRowArea()->render(&image);
  // The parent answers 0, which is CDRF_DODEFAULT, so no further stages follow and the count is
  // exactly one.
  EXPECT_EQ(std::count(m_parent.codes.begin(), m_parent.codes.end(), NM_CUSTOMDRAW), 1);
}

TEST_F(ListCtrlTest, SelectionStatesAreKeptPerRow) {
  for (int i = 0; i < 4; ++i) m_list.InsertItem(-1, i);
  EXPECT_TRUE(m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
  EXPECT_TRUE(m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 1);
  // The search begins after the given row, so -1 includes row 0 and 1 leads on to row 3.
  EXPECT_EQ(m_list.GetNextItem(1, LVNI_SELECTED), 3);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), 3);
  // Row -1 means all rows. The mask holds only LVIS_SELECTED, so row 3 keeps its focus.
  EXPECT_TRUE(m_list.SetItemState(-1, 0, LVIS_SELECTED));
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(m_list.GetItemState(3, LVIS_FOCUSED), LVIS_FOCUSED);
}

}  // namespace

namespace {

// A parent that answers the label edit's notices and keeps what they said.
class EditingParent : public QWidget, public WidgetWindow {
 public:
  EditingParent() : WidgetWindow(this) {}
  LRESULT DefWindowProc(UINT message, WPARAM, LPARAM lParam) override {
    if (message != WM_NOTIFY) return 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(lParam);
    if (info->hdr.code == LVN_BEGINLABELEDIT) {
      begun.push_back(info->item.pszText);
      // TRUE to the opening notice refuses the edit, whereas TRUE to the closing notice keeps the
      // typed text.
      return refuseRow == info->item.iItem ? TRUE : FALSE;
    }
    if (info->hdr.code == LVN_ENDLABELEDIT) {
      // A cancelled edit arrives with a null text, which must be tested before a std::string is
      // made from it.
      ended.push_back(info->item.pszText != nullptr ? info->item.pszText : "(cancelled)");
      return keep ? TRUE : FALSE;
    }
    return 0;
  }
  std::vector<std::string> begun;
  std::vector<std::string> ended;
  int refuseRow = -1;
  bool keep = true;
};

TEST(ListCtrlLabelEdit, TheOwnerMayRefuseKeepOrDropWhatWasTyped) {
  EditingParent parent;
  parent.resize(200, 120);
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_EDITLABELS, RECT{0, 0, 200, 120}, &parent, 7));
  LVCOLUMN column;
  column.mask = LVCF_WIDTH;
  column.cx = 80;
  list.InsertColumn(0, column);
  list.InsertItem(0, std::string("first"));
  list.InsertItem(1, std::string("second"));
  parent.show();
  QCoreApplication::processEvents();

  parent.refuseRow = 1;
  // A refused edit gives no control, the same result as a row that doesn't exist.
  EXPECT_EQ(list.EditLabel(1), nullptr);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_EQ(list.EditLabel(5), nullptr);

  struct Case {
    const char* typed;
    int key;
    bool keep;
    const char* noticed;
    const char* after;
  };
  // The cases build on each other: the first changes row 0 to "one", and the next two must leave
  // it so. In the last the owner would keep the text, yet Escape still drops it.
  const Case cases[] = {
      {"one", Qt::Key_Return, true, "one", "one"},
      {"two", Qt::Key_Return, false, "two", "one"},
      {"three", Qt::Key_Escape, true, "(cancelled)", "one"},
  };
  for (const Case& c : cases) {
    parent.ended.clear();
    parent.keep = c.keep;
    // Fetched anew in each round, because the edit control is gone once the key has been handled.
    QLineEdit* edit = list.EditLabel(0);
    ASSERT_NE(edit, nullptr) << c.typed;
    EXPECT_EQ(list.GetEditControl(), edit);
    edit->setText(c.typed);
    QTest::keyClick(edit, static_cast<Qt::Key>(c.key));
    QCoreApplication::processEvents();
    EXPECT_EQ(parent.ended, std::vector<std::string>{c.noticed}) << c.typed;
    EXPECT_EQ(list.GetItemText(0, 0), c.after) << c.typed;
    EXPECT_EQ(list.GetEditControl(), nullptr);
  }
  EXPECT_EQ(parent.begun.back(), "one") << "an edit starts from the row's text";
}

}  // namespace
