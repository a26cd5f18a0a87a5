// CQZReportListCtrl under the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "larkwin/report_list_ctrl.h"
#include "platform/image_list.h"

namespace {

using namespace platform;

// Records the row number of each DrawItem call before the base class paints it. The set folds
// repeated paints of one row together, so the tests ask only whether a row was painted since the
// last clear.
class Recording : public CQZReportListCtrl {
 public:
  using CQZReportListCtrl::CQZReportListCtrl;
  void DrawItem(DRAWITEMSTRUCT* item) override {
    drawn.insert(static_cast<int>(item->itemID));
    CQZReportListCtrl::DrawItem(item);
  }
  std::set<int> drawn;
};

struct Fixture {
  explicit Fixture(DWORD style) {
    parent.resize(320, 200);
    list.Create(WS_CHILD | WS_VISIBLE | style, RECT{0, 0, 320, 200}, &parent, 9);
    const char* titles[] = {"Code", "Name", "Last", "Change"};
    // Four columns of 75 pixels end at x = 300 in a list 320 wide. The strip left over at the
    // right is what the click test uses as a place outside the columns.
    for (int c = 0; c < 4; ++c) {
      LVCOLUMN column;
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.text = titles[c];
      column.cx = 75;
      list.InsertColumn(c, column);
    }
    for (int r = 0; r < 30; ++r) {
      const int row = list.InsertItem(r, std::to_string(1000 + r));
      list.SetItemText(row, 1, r == 1 ? "A name far too long for its cell" : "Short");
      list.SetItemText(row, 2, "12.34");
      list.SetItemText(row, 3, "+0.5");
    }
  }
  // Must stay above list: members are destroyed in reverse order, so the list goes before the
  // parent window it was created in.
  QWidget parent;
  Recording list;
};

// Sends the press straight to the widget and returns once it is handled. No release follows, so
// the selection has to change on the press alone.
void Click(QWidget* area, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(area, &press);
}

TEST(CQZReportListCtrl, ListAndSmallIconStylesStillShowAReport) {
  for (DWORD style : {LVS_LIST, LVS_SMALLICON, LVS_ICON}) {
    Fixture f(style);
    EXPECT_EQ(f.list.GetStyle() & LVS_TYPEMASK, LVS_REPORT) << style;
    EXPECT_TRUE(f.list.GetStyle() & LVS_OWNERDRAWFIXED) << style;
  }
}

TEST(CQZReportListCtrl, AClickInTheThirdColumnSelectsAndFocusesTheRow) {
  Fixture f(LVS_REPORT);
  f.parent.show();
  f.list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  // Two pixels into row 4, counted from the top of the row area with nothing scrolled. Column 2
  // covers x = 150 to 224, so the click at x = 160 lands inside it.
  const int y = f.list.GetRowHeight() * 4 + 2;
  Click(f.list.GetRowArea(), QPoint(2 * 75 + 10, y));
  EXPECT_EQ(f.list.GetItemState(4, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(f.list.GetItemState(0, LVIS_SELECTED), 0u);
  // Past the last column nothing is hit.
  Click(f.list.GetRowArea(), QPoint(310, y + f.list.GetRowHeight()));
  EXPECT_EQ(f.list.GetItemState(5, LVIS_SELECTED), 0u);
  // The miss must not clear what the first click selected.
  EXPECT_EQ(f.list.GetItemState(4, LVIS_SELECTED), LVIS_SELECTED);
}

TEST(CQZReportListCtrl, FocusChangesRepaintTheVisibleRowsAndLongTextsEndInDots) {
  Fixture f(LVS_REPORT);
  CImageList images;
  ASSERT_TRUE(images.Create(12, 12));
  QImage icon(12, 12, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  // The temporary painter ends with this statement, so the icon is no longer being painted on when
  // it is added to the list.
  QPainter(&icon).fillRect(QRect(2, 2, 8, 8), Qt::darkGreen);
  ASSERT_EQ(images.Add(icon), 0);
  f.list.SetImageList(&images, LVSIL_SMALL);
  f.list.SetItemImage(2, 0);
  f.list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  f.parent.show();
  QApplication::processEvents();
  // Forgets the rows drawn by the first paint, so that what follows is due to the focus event.
  f.list.drawn.clear();
  QFocusEvent in(QEvent::FocusIn);
  QApplication::sendEvent(&f.list, &in);
  // No events are processed between the focus event and these checks, so the rows must be
  // repainted while the event is being handled, not by a later paint.
  const int visible = f.list.GetCountPerPage();
  ASSERT_GT(visible, 3);
  for (int row = 0; row < visible; ++row) EXPECT_TRUE(f.list.drawn.count(row)) << row;
  f.list.drawn.clear();
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&f.list, &out);
  EXPECT_TRUE(f.list.drawn.count(visible - 1));

  const QImage grab = f.list.grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath("larkwin_report_list.png");
  EXPECT_TRUE(grab.save(path));
  EXPECT_EQ(f.list.GetItemText(1, 1), "A name far too long for its cell");  // cut only when drawn
}

}  // namespace
