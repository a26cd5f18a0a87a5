// The board view on real pane frames in a main frame, offscreen.

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "board_fixture.h"
#include "platform/dialog_items.h"
#include "qelboardpanes/board_hints.h"
#include "platform/menu_resources.h"
#include "qelboardview/board_resources.h"
#include "qelboardview/select_area_dlg.h"
#include "tessary/tessary.h"
#include <QKeySequence>

namespace boardtest {
namespace {

// Right and bottom are exclusive, as in the page's stored rectangles, while QRect::right() is the
// last pixel inside. A widget at 2 with width 295 gives 297, not 296.
platform::Rect RectOf(const QWidget* widget) {
  const QRect g = widget->geometry();
  return platform::Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Each frame's place is its pane's rectangle, in the split window's order.
void ExpectLayoutSaved(const CWQView* view) {
  const qel::CPageData* page = view->GetPageData();
  const CWQSplitWnd* split = view->GetSplitWnd();
  // A failed ASSERT leaves this helper but not the test that called it. The counts must agree
  // before the loop, which uses one index for both the page and the split window.
  ASSERT_EQ(page->GetPaneCount(), split->GetPaneCount());
  for (int i = 0; i < split->GetPaneCount(); ++i) {
    SCOPED_TRACE(i);
    auto* frame = dynamic_cast<CPaneFrame*>(split->GetPane(i));
    ASSERT_NE(frame, nullptr);
    // Compares pointers: the frame has to work on the page's own pane record, not on a copy, or
    // its changes would not be saved with the page.
    EXPECT_EQ(frame->GetPaneData(), page->GetPane(i));
    EXPECT_EQ(page->GetPane(i)->m_rect, RectOf(frame));
  }
  // The pane rectangles mean something only against the size they were laid out in, so the page
  // has to carry the view's current size with them.
  EXPECT_EQ(page->m_width, view->GetWidget()->width());
  EXPECT_EQ(page->m_height, view->GetWidget()->height());
  EXPECT_EQ(page->m_activePane, view->GetPaneIndex(view->GetActiveFrame()));
}

// Hints are returned in the order they were heard, repeats included, so a test can check both
// sequence and count.
std::vector<int> HintsOf(const std::string& symbol) {
  std::vector<int> hints;
  for (const Heard& heard : HeardLog())
    if (heard.symbol == symbol) hints.push_back(heard.hint);
  return hints;
}

TEST_F(BoardTest, HintsGoToEveryPaneAndAboveSixteenBitsOnlyToTheActiveOne) {
  StoreThreePanes(1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 3);
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
  // Opening the board may already have sent hints, so the log is emptied before each step that is
  // measured.
  HeardLog().clear();
  // A frame's symbol change: only its own pane hears it, as hint 3.
  m_doc->UpdateBoard(nullptr, kHintPaneSymbol | kHintActiveOnly, nullptr);
  // The active-only flag picks the receiver and is taken off on the way: the pane hears the plain
  // hint.
  EXPECT_EQ(HintsOf("UPRT"), std::vector<int>{3});
  EXPECT_TRUE(HintsOf("LEFT").empty());
  EXPECT_TRUE(HintsOf("DNRT").empty());

  HeardLog().clear();
  m_doc->UpdateBoard(nullptr, qelboard::kHintRefresh, nullptr);
  for (const char* symbol : {"LEFT", "UPRT", "DNRT"}) EXPECT_EQ(HintsOf(symbol), std::vector<int>{7}) << symbol;

  // The sender's own pane is left out.
  HeardLog().clear();
  // The sender is a pane, not a view, so the document's own sender check matches nothing. It
  // passes the pointer on to UpdatePanes, and the pane is left out there.
  m_doc->UpdateBoard(Frame(0)->GetPane(), qelboard::kHintRefresh, nullptr);
  EXPECT_TRUE(HintsOf("LEFT").empty());
  EXPECT_EQ(HintsOf("DNRT"), std::vector<int>{7});

  // The shell's news with their records, alive during the call.
  HeardLog().clear();
  m_doc->NotifyHistoryData("0005", 2, TRUE);
  // One entry for each of the three panes. The ASSERT guards the index below.
  ASSERT_EQ(HeardLog().size(), 3u);
  EXPECT_EQ(HeardLog()[0].hint, 8);
  m_doc->NotifyQuoteReset(TessaryGetQuoteSymbol("0005"));
  m_doc->NotifyPageRead("1703", 2);
  // A quote reset and a page read both arrive as hint 9; what tells them apart is the kind in the
  // record they carry.
  EXPECT_EQ(HintsOf("LEFT"), (std::vector<int>{8, 9, 9}));

  // The frames' own hint goes through the view to the document.
  HeardLog().clear();
  // Sent from frame 2 while pane 1 is active: the hint reaches the active pane, not the one that
  // asked.
  Frame(2)->GetView()->UpdatePanes(kHintPaneSymbol | kHintActiveOnly);
  EXPECT_EQ(HintsOf("UPRT"), std::vector<int>{3});
  EXPECT_EQ(HeardLog().size(), 1u);
}

TEST_F(BoardTest, CommandStatesFollowPaneCountAndZoom) {
  struct Case {
    const char* name;
    std::vector<PaneLayout> panes;
    bool zoom;
    // Expected states: `split` holds for both split commands, `remove` for deleting, `zoomable`
    // for the zoom command.
    bool split, remove, zoomable;
  };
  // Neighbouring panes stand 7 pixels apart (297 to 304) and 2 from the board's edge. A lone pane
  // can be neither deleted nor zoomed, and four panes are the most a board takes. While zoomed,
  // the zoom command stays enabled because it is also the way back.
  const std::vector<Case> cases = {
      {"one pane", {{{2, 2, 598, 398}, "ONE1"}}, false, true, false, false},
      {"three panes",
       {{{2, 2, 297, 398}, "LEFT"}, {{304, 2, 598, 197}, "UPRT"}, {{304, 204, 598, 398}, "DNRT"}},
       false, true, true, true},
      {"four panes",
       {{{2, 2, 297, 197}, "ULFT"}, {{304, 2, 598, 197}, "UPRT"}, {{2, 204, 297, 398}, "DLFT"},
        {{304, 204, 598, 398}, "DNRT"}},
       false, false, true, true},
      {"zoomed",
       {{{2, 2, 297, 398}, "LEFT"}, {{304, 2, 598, 197}, "UPRT"}, {{304, 204, 598, 398}, "DNRT"}},
       true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StorePage(600, 400, c.panes);
    ASSERT_NE(Open(), nullptr);
    // Zoomed through the command rather than stored that way, so the state checked is the one a
    // user reaches by hand.
    if (c.zoom) Run(kCmdZoomPane);
    EXPECT_EQ(Enabled(kCmdSplitHorizontal), c.split);
    EXPECT_EQ(Enabled(kCmdSplitVertical), c.split);
    EXPECT_EQ(Enabled(kCmdDeletePane), c.remove);
    EXPECT_EQ(Enabled(kCmdZoomPane), c.zoomable);
    EXPECT_EQ(Checked(kCmdZoomPane), c.zoom ? 1 : 0);
    // Nothing runs the options sheet yet.
    EXPECT_FALSE(Enabled(kCmdPaneOption));
    // Tab moves on, except while zoomed.
    CPaneFrame* before = m_view->GetActiveFrame();
    m_view->ActivateNextPane(before, FALSE);
    // These boards open with pane 0 active, so one step leads to pane 1. With one pane, or with
    // the others hidden by a zoom, there is nowhere to go.
    if (c.zoom || c.panes.size() == 1)
      EXPECT_EQ(m_view->GetActiveFrame(), before);
    else
      EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
    // The next round stores a new page, which is read when the board is opened again.
    Close();
  }
}

TEST_F(BoardTest, ASplitActivatesTheNewPaneAndSavesTheLayout) {
  StoreThreePanes(0);
  ASSERT_NE(Open(), nullptr);
  CPaneFrame* left = Frame(0);
  // Taken before the split, because the old frame shrinks to make room for the new one.
  const platform::Rect source = RectOf(left);
  Run(kCmdSplitHorizontal);
  ASSERT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 4);
  ExpectLayoutSaved(m_view);
  CPaneFrame* active = m_view->GetActiveFrame();
  ASSERT_NE(active, nullptr);
  EXPECT_NE(active, left);
  // The new pane is the lower half of the old one.
  const platform::Rect added = RectOf(active);
  EXPECT_EQ(added.left, source.left);
  EXPECT_EQ(added.bottom, source.bottom);
  EXPECT_GT(added.top, source.top);
  // A new pane starts without a symbol; it does not take over that of the pane it was split from.
  EXPECT_EQ(active->GetPaneData()->m_symbol[0], '\0');
  // Four panes: neither split is offered, the command does nothing.
  EXPECT_FALSE(Enabled(kCmdSplitVertical));
  // The command is run although it is disabled, to show that the limit also holds in the split
  // itself and not just in the menu state.
  Run(kCmdSplitVertical);
  EXPECT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 4);
  EXPECT_EQ(m_view->GetPageData()->GetPaneCount(), 4);
}

TEST_F(BoardTest, ADraggedBarAndADeletedPaneAreSavedAndANeighbourBecomesActive) {
  StoreThreePanes(0);
  ASSERT_NE(Open(), nullptr);
  CWQSplitWnd* split = m_view->GetSplitWnd();
  // Drag the bar right of the left pane 40 pixels to the right.
  const QRect left = Frame(0)->geometry();
  // The bar is 7 pixels wide and starts at right() + 1, so right() + 4 is its middle.
  const QPoint from(left.right() + 4, left.center().y());
  QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(split, from + QPoint(40, 0));
  QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 0));
  // The pane grows by exactly the distance dragged, so grabbing the bar off its edge must not make
  // it jump.
  EXPECT_EQ(Frame(0)->geometry().width(), left.width() + 40);
  ExpectLayoutSaved(m_view);

  // The upper right pane goes; only the pane below can take its place.
  ASSERT_TRUE(m_view->ActivatePane(1));
  EXPECT_EQ(SymbolOf(1), "UPRT");
  // A guard: one possible side must not raise a dialog. If one did appear, this records the
  // failure and closes it, where otherwise the command would wait for an answer for ever.
  QTimer::singleShot(0, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "no dialog for one side";
      modal->close();
    }
  });
  Run(kCmdDeletePane);
  // With no dialog there was no loop to run the timer. It is let out here, so that it can't fire
  // during a later step.
  QApplication::processEvents();
  ASSERT_EQ(split->GetPaneCount(), 2);
  EXPECT_EQ(m_view->GetPageData()->GetPaneCount(), 2);
  EXPECT_EQ(SymbolOf(0), "LEFT");
  EXPECT_EQ(SymbolOf(1), "DNRT");
  // Indexes close up after the deletion: the pane that was number 2 is now 1, and it has become
  // active.
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
  ExpectLayoutSaved(m_view);
}

TEST_F(BoardTest, DeletingAPaneTwoSidesCanTakeAsksWhichAndCancelChangesNothing) {
  // Three panes in a row: the middle one can go to the left or the right.
  StorePage(600, 400, {{{2, 2, 197, 398}, "PAN1"}, {{204, 2, 397, 398}, "PAN2"}, {{404, 2, 598, 398}, "PAN3"}}, 1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(m_view->GetActiveFrame(), Frame(1));
  std::vector<bool> enabled;
  int chosen = -1;
  // The lambda reads this by reference, so the same lambda first cancels and later, once it is
  // false, accepts.
  bool cancel = true;
  auto answer = [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no dialog";
      return;
    }
    // The lambda runs twice, so the states of the first dialog are dropped.
    enabled.clear();
    for (int side = 0; side < 4; ++side) {
      auto* radio = qobject_cast<QRadioButton*>(platform::FindDlgItem(dialog, CSelectAreaDlg::kFirstRadio + side));
      enabled.push_back(radio && radio->isEnabled());
      if (radio && radio->isChecked()) chosen = side;
    }
    if (cancel) {
      dialog->reject();
      return;
    }
    // Radio buttons count sides: 0 is left and 2 is right, the two that a middle pane in a row
    // has.
    qobject_cast<QRadioButton*>(platform::FindDlgItem(dialog, CSelectAreaDlg::kFirstRadio + 2))->click();
    qobject_cast<QPushButton*>(platform::FindDlgItem(dialog, platform::IDOK))->click();
  };
  // Copies of the rectangles, since the page's own records could be altered by the command under
  // test.
  const std::vector<platform::Rect> before = {m_view->GetPageData()->GetPane(0)->m_rect,
                                              m_view->GetPageData()->GetPane(1)->m_rect,
                                              m_view->GetPageData()->GetPane(2)->m_rect};
  // Queued before the command, because Run doesn't return until the dialog has been answered.
  QTimer::singleShot(0, answer);
  Run(kCmdDeletePane);
  // Above and below the middle pane there is no neighbour, so sides 1 and 3 are disabled; the
  // first possible side is preselected.
  EXPECT_EQ(enabled, (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 3);
  ASSERT_EQ(m_view->GetPageData()->GetPaneCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m_view->GetPageData()->GetPane(i)->m_rect, before[i]);

  // Right takes it.
  cancel = false;
  QTimer::singleShot(0, answer);
  Run(kCmdDeletePane);
  QApplication::processEvents();
  ASSERT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 2);
  EXPECT_EQ(SymbolOf(0), "PAN1");
  EXPECT_EQ(SymbolOf(1), "PAN3");
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
  // The right pane has stretched over the deleted one and its bar, so just the usual gap of 7 is
  // left between the two.
  EXPECT_EQ(RectOf(Frame(1)).left, RectOf(Frame(0)).right + 7);
  ExpectLayoutSaved(m_view);
}

TEST_F(BoardTest, APaneDeletedFromItsOwnHandlerGoesAfterTheHandler) {
  StoreThreePanes(1);
  ASSERT_NE(Open(), nullptr);
  // A QPointer turns null when its widget is destroyed, which lets the test tell hidden from
  // deleted.
  QPointer<QWidget> upper = Frame(1);
  RecordingPane::s_deleteOnClick = true;
  QTest::mouseClick(Frame(1)->GetPane()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  // The pane leaves the layout at once, while its widget has to outlive the mouse handler that is
  // still running in it.
  EXPECT_EQ(m_view->GetSplitWnd()->GetPaneCount(), 2);
  EXPECT_FALSE(upper.isNull());  // hidden, deleted from the loop
  EXPECT_FALSE(upper->isVisible());
  // Deferred deletes wait for an event loop, and none runs in the test, so they are sent by hand.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(upper.isNull());
  EXPECT_EQ(SymbolOf(1), "DNRT");
  ExpectLayoutSaved(m_view);
}

TEST_F(BoardTest, ZoomFillsTheBoardAndIgnoresTheBarsAndAResizeKeepsTheInset) {
  StoreThreePanes(2);
  ASSERT_NE(Open(), nullptr);
  CWQSplitWnd* split = m_view->GetSplitWnd();
  const QRect before = Frame(2)->geometry();
  // Exclusive rectangles of the layout before the zoom, to compare with the split window's area
  // and with the page.
  const std::vector<platform::Rect> layout = {RectOf(Frame(0)), RectOf(Frame(1)), RectOf(Frame(2))};
  Run(kCmdZoomPane);
  EXPECT_TRUE(m_view->IsZoomed());
  // Two pixels stay free on each side, where the pane's border is drawn.
  EXPECT_EQ(Frame(2)->geometry(), split->rect().adjusted(2, 2, -2, -2));
  EXPECT_FALSE(Frame(0)->isVisible());
  EXPECT_FALSE(Frame(1)->isVisible());
  Grab("zoomed");

  // A click on where the bar was does nothing.
  const QPoint bar(layout[0].right + 3, 100);
  QTest::mousePress(split, Qt::LeftButton, Qt::NoModifier, bar);
  QTest::mouseMove(split, bar + QPoint(50, 0));
  QTest::mouseRelease(split, Qt::LeftButton, Qt::NoModifier, bar + QPoint(50, 0));
  EXPECT_FALSE(split->IsTracking());
  EXPECT_EQ(split->GetArea().m_rcPanes[0], layout[0]);

  // The main window grows while zoomed: the pane still fills the board.
  m_view->GetParentFrame()->GetTopLevelFrame()->GetWidget()->resize(760, 560);
  QApplication::processEvents();
  EXPECT_EQ(Frame(2)->geometry(), split->rect().adjusted(2, 2, -2, -2));
  EXPECT_EQ(split->size(), m_view->GetWidget()->size());
  // The page keeps the layout of before the zoom.
  EXPECT_EQ(m_view->GetPageData()->GetPane(2)->m_rect, layout[2]);

  Run(kCmdZoomPane);
  EXPECT_FALSE(m_view->IsZoomed());
  EXPECT_TRUE(Frame(0)->isVisible());
  EXPECT_TRUE(Frame(1)->isVisible());
  // Back in the layout, scaled to the new size.
  EXPECT_NE(Frame(2)->geometry(), before);
  // A right or bottom edge 2 pixels inside the window shows that the layout was scaled to the new
  // size and not just put back.
  EXPECT_EQ(Frame(2)->geometry().right() + 1, split->width() - 2);
  EXPECT_EQ(Frame(2)->geometry().bottom() + 1, split->height() - 2);
  // OnSize doesn't reach the base class while zoomed, so the area has to be brought to the new
  // width by the time the zoom ends. A stale size would spoil the next scaling.
  EXPECT_EQ(split->GetArea().m_size.cx, split->width());
}

TEST_F(BoardTest, ABoardSavedZoomedOpensZoomedOnThePaneThatWasActive) {
  StoreThreePanes(1, 1);
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(m_view->IsZoomed());
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
  EXPECT_EQ(Frame(1)->geometry(), m_view->GetSplitWnd()->rect().adjusted(2, 2, -2, -2));
  EXPECT_FALSE(Frame(0)->isVisible());
  // The flag is spent by the opening: once the view has zoomed, it must not call for a second
  // zoom.
  EXPECT_FALSE(m_doc->IsZoomedAtLoad());
  // Saved again, it is still zoomed.
  ASSERT_TRUE(m_doc->OnSaveDocument(nullptr));
  Close();
  // Loading clears the zoomed field in the page, so the second opening is zoomed only if zooming
  // set it again before the save.
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(m_view->IsZoomed());
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(1));
}

TEST_F(BoardTest, TheActivePaneHasARedBorderAndClicksMoveIt) {
  StoreThreePanes(0);
  ASSERT_NE(Open(), nullptr);
  const QImage image = Grab("three_panes");
  const QRect left = Frame(0)->geometry();
  const QRect upper = Frame(1)->geometry();
  // The border lies outside the frame's widget, so it is looked for one pixel beyond the geometry;
  // right() and bottom() are inside, hence + 1 there.
  EXPECT_EQ(image.pixelColor(left.left() - 1, left.center().y()), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(left.center().x(), left.bottom() + 1), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(upper.left() - 1, upper.center().y()), QColor(0, 0, 0));
  // The gap between the panes is button face.
  const platform::COLORREF face = platform::GetSysColor(platform::COLOR_BTNFACE, m_view->GetSplitWnd());
  // Four pixels past the last one inside is the middle of the gap, clear of the borders on both
  // sides.
  EXPECT_EQ(image.pixelColor(left.right() + 4, left.center().y()),
            QColor(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF));

  // A click on another pane makes it active; the page remembers it.
  QTest::mouseClick(Frame(2)->GetPane()->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(2));
  EXPECT_EQ(m_view->GetPageData()->m_activePane, 2);
  const QImage after = Grab("three_panes_active_2");
  const QRect lower = Frame(2)->geometry();
  EXPECT_EQ(after.pixelColor(lower.left() - 1, lower.center().y()), QColor(255, 0, 0));
  EXPECT_EQ(after.pixelColor(left.left() - 1, left.center().y()), QColor(0, 0, 0));
  // Tab in the last pane wraps to the first.
  QTest::keyClick(Frame(2)->GetPane()->GetWidget(), Qt::Key_Tab);
  EXPECT_EQ(m_view->GetActiveFrame(), Frame(0));
  // The view's focus proxy is the active frame, whose proxy is its pane.
  EXPECT_EQ(m_view->GetWidget()->focusProxy(), Frame(0));
  EXPECT_EQ(Frame(0)->focusProxy(), Frame(0)->GetPane()->GetWidget());
}

TEST_F(BoardTest, TheMinimumFrameSizeIsTheLayoutsAndThePaletteMessageChangesNothing) {
  StoreThreePanes(0);
  ASSERT_NE(Open(), nullptr);
  const platform::Size split = m_view->GetSplitWnd()->CalcMinSize();
  const platform::Size frame = m_view->GetMinFrameSize();
  EXPECT_EQ(frame.cx, split.cx);
  // The height may be larger than the layout needs, while the width has to match it exactly.
  EXPECT_GE(frame.cy, split.cy);
  HeardLog().clear();
  EXPECT_EQ(m_view->SendMessage(WM_VIEWPALETTE, 0, 1), 0);
  EXPECT_TRUE(HeardLog().empty());
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

TEST(BoardKeys, TheBoardsAcceleratorsAreItsCommands) {
  // Has to come first: the table below is looked up under the board's resource name.
  qelboard::RegisterBoardViewResources();
  const std::optional<std::vector<platform::Accelerator>> table = platform::LoadAccelerators(qelboard::kBoardResource);
  ASSERT_TRUE(table.has_value());
  std::vector<std::pair<std::string, platform::UINT>> keys;
  for (const platform::Accelerator& key : *table) keys.emplace_back(key.key, key.id);
  // Compares whole lists, so a missing, added or reordered entry fails as well as a changed key or
  // command id.
  EXPECT_EQ(keys, (std::vector<std::pair<std::string, platform::UINT>>{{"F8", 10005},
                                                                         {"Shift+F8", 10006},
                                                                         {"Ctrl+Z", 10008},
                                                                         {"Alt+Return", 10013},
                                                                         {"Ctrl+P", 10017},
                                                                         {"Ctrl+F", 10014},
                                                                         {"Ctrl+Left", 10012},
                                                                         {"Ctrl+Right", 10010},
                                                                         {"Alt+1", 10018},
                                                                         {"Alt+2", 10019},
                                                                         {"Alt+3", 10020},
                                                                         {"Alt+4", 10021},
                                                                         {"Alt+5", 10030},
                                                                         {"Alt+6", 11312},
                                                                         {"Alt+7", 11315},
                                                                         {"Alt+8", 11318},
                                                                         {"Ctrl+1", 10026},
                                                                         {"Ctrl+2", 10027},
                                                                         {"Ctrl+3", 10028},
                                                                         {"Ctrl+4", 11313},
                                                                         {"Ctrl+5", 11314}}));
  // Qt must be able to read each key text. One it can't parse would give an empty sequence and a
  // shortcut that never fires.
  for (const platform::Accelerator& key : *table)
    EXPECT_FALSE(QKeySequence::fromString(QString::fromStdString(key.key)).isEmpty()) << key.key;
}

}  // namespace
}  // namespace boardtest
