// The extended list view: owner pointers as rows, texts asked for, sorting
// on title clicks and the owner told of every row that goes.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mossel/list_view_ex.h"
#include "platform/frame_wnd.h"

namespace list_view_ex_test {

using namespace platform;

// A row's data. The list holds plain pointers to these, so a Thing has to outlive the window
// showing it; the tests declare theirs before the frame. The size is both the text of column 1 and
// the sort key.
struct Thing {
  std::string name;
  int size = 0;
};

// The hooks get their row back as void* and cast it without a check, so each pointer inserted into
// this view must be a Thing.
class ThingView : public CQZListViewEx {
  QZ_DECLARE_SERIAL(ThingView)

 public:
  std::string OnNeedText(void* item, int column) override {
    ++m_asked;
    const auto* thing = static_cast<Thing*>(item);
    return column == 0 ? thing->name : std::to_string(thing->size);
  }
  // Orders by size whichever column was clicked, with the usual negative, zero or positive result.
  // The column is recorded so that a test can tell whether a sort ran and for which title.
  int OnCompareItems(void* a, void* b, int column) override {
    m_columns.push_back(column);
    const int sa = static_cast<Thing*>(a)->size, sb = static_cast<Thing*>(b)->size;
    return sa < sb ? -1 : sa > sb ? 1 : 0;
  }
  void OnDeleteItem(void* item) override { m_deleted->push_back(static_cast<Thing*>(item)); }

  // Borrowed from the test. It must be set before a row goes and must live past DestroyWindow,
  // which still reports the remaining rows into it.
  std::vector<Thing*>* m_deleted = nullptr;
  std::vector<int> m_columns;
  int m_asked = 0;
};

QZ_IMPLEMENT_SERIAL(ThingView, CQZListViewEx, 1)

struct Frame : CFrameWnd {
  // Builds a shown frame with a two-column view, or returns null when the frame or the view can't
  // be made. The view comes from its runtime class, so the vector is handed over afterwards,
  // before any row exists.
  ThingView* View(std::vector<Thing*>* deleted) {
    if (!LoadFrame(0, WS_OVERLAPPEDWINDOW)) return nullptr;
    GetWidget()->resize(300, 200);
    CCreateContext context;
    context.m_pNewViewClass = &ThingView::kRuntimeClass;
    auto* view = dynamic_cast<ThingView*>(CreateView(&context));
    if (!view) return nullptr;
    view->m_deleted = deleted;
    CListCtrl& list = view->GetListCtrl();
    list.InsertColumn(0, LVCOLUMN{LVCF_TEXT | LVCF_WIDTH, LVCFMT_LEFT, 120, "Name"});
    list.InsertColumn(1, LVCOLUMN{LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM, LVCFMT_RIGHT, 80, "Size", 1});
    GetWidget()->show();
    return view;
  }
};

std::vector<std::string> Names(ThingView& view) {
  std::vector<std::string> names;
  for (int i = 0; i < view.GetListCtrl().GetItemCount(); ++i) names.push_back(view.GetListCtrl().GetItemText(i, 0));
  return names;
}

TEST(ListViewEx, RowsCarryPointersAndAskForTheirTexts) {
  std::vector<Thing*> deleted;
  Thing a{"alpha", 3}, b{"beta", 1}, c{std::string(300, 'x'), 2};
  {
    auto* frame = new Frame;
    ThingView* view = frame->View(&deleted);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetOption(), 3u);
    EXPECT_TRUE(view->IsSortList());
    EXPECT_TRUE(view->GetListCtrl().GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    EXPECT_EQ(view->InsertItem(&a), 0);
    EXPECT_EQ(view->InsertItem(&b), 1);
    // Inserting at 0 pushes the others down: c is row 0, a row 1 and b row 2, which the lookups
    // below rely on.
    EXPECT_EQ(view->InsertItem(&c, 0), 0);
    EXPECT_EQ(view->FindItem(&b), 2);
    // The address of the vector serves as a pointer no row carries; the search answers -1 for it.
    EXPECT_EQ(view->FindItem(&deleted), -1);
    EXPECT_EQ(view->GetListCtrl().GetItemText(1, 0), "alpha");
    EXPECT_EQ(view->GetListCtrl().GetItemText(1, 1), "3");
    // A text longer than the list's buffer is cut to 259 characters.
    EXPECT_EQ(view->GetListCtrl().GetItemText(0, 0), std::string(259, 'x'));

    // A pointer no row carries: 0, and nobody is told.
    Thing stranger;
    EXPECT_EQ(view->DeleteItem(&stranger), 0);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(view->DeleteItem(&c), 1);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], &c);

    // With c gone, a is row 0 and b is row 1, so this selects b.
    view->SelectIndex(1);
    EXPECT_EQ(view->GetSelectedIndex(), 1);
    QApplication::processEvents();
    view->RedrawSelection();
    // Counting starts afresh so that the texts asked for by the grab are what is measured. Two
    // rows of two columns need at least 4.
    view->m_asked = 0;
    EXPECT_TRUE(frame->GetWidget()->grab().save(QDir::temp().filePath("mossel_list_view_ex.png")));
    EXPECT_GE(view->m_asked, 4);  // the rows were painted from their texts
    // Drops the entry for c, leaving room for just the rows reported by the window's end.
    deleted.clear();
    frame->DestroyWindow();
  }
  // The rows still there went to the owner with the window.
  ASSERT_EQ(deleted.size(), 2u);
  EXPECT_EQ(deleted[0], &a);
  EXPECT_EQ(deleted[1], &b);
}

TEST(ListViewEx, ATitleClickSortsOnlyWithTheOption) {
  std::vector<Thing*> deleted;
  // The sizes 3, 1, 2 sort to b, c, a, which differs from the insertion order and from its
  // reverse, so neither can pass for a sort.
  Thing a{"a", 3}, b{"b", 1}, c{"c", 2};
  auto* frame = new Frame;
  ThingView* view = frame->View(&deleted);
  ASSERT_NE(view, nullptr);
  for (Thing* thing : {&a, &b, &c}) view->InsertItem(thing);
  QHeaderView* header = view->GetListCtrl().GetHeaderCtrl();
  const auto click = [&](int column) {
    // The section position is the title's left edge in viewport coordinates; 5 pixels further in
    // lands on the title itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
  };
  view->SetOption(CQZListViewEx::kFullRowSelect);
  click(1);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(view->m_columns.empty());
  view->SetOption(3);
  click(1);
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"b", "c", "a"}));
  ASSERT_FALSE(view->m_columns.empty());
  EXPECT_EQ(view->m_columns.back(), 1);
  // The same order again: the base keeps no direction.
  click(1);
  // A click that reversed the direction would give a, c, b here.
  EXPECT_EQ(Names(*view), (std::vector<std::string>{"b", "c", "a"}));
  // Deleting all rows tells the owner of each in row order first.
  view->GetListCtrl().DeleteAllItems();
  EXPECT_EQ(deleted, (std::vector<Thing*>{&b, &c, &a}));
  frame->DestroyWindow();
}

}  // namespace list_view_ex_test
