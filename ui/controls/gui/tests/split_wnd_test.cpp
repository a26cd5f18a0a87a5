/*
 * Drives a split window with real panes through creation, splitting, merging, bar drags, resizing
 * and painting. Panes come from a class registered by name, whose factory can refuse, so failure
 * paths run through the same calls as success. The fixture starts with a single pane filling a 400
 * x 300 window, and many tests first turn it into a two by two grid. Most checks compare the
 * area's pane rectangles with the places of the actual widgets, and the recorded actions show
 * whether an operation was applied. Pane indices follow position and can change after a split or
 * merge, so tests hold on to pane pointers where identity matters.
 */
#include "larkwin/split_wnd.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"

namespace {

using platform::RECT;
using platform::WidgetWindow;

constexpr const char* kPaneClass = "SplitTestPane";
constexpr std::intptr_t kRefused = 99;  // a creation parameter the test pane refuses

// A pane that keeps its creation parameter and paints a colour of its own.
class TestPane final : public QWidget, public WidgetWindow {
 public:
  TestPane(QWidget* parent, std::intptr_t param) : QWidget(parent), WidgetWindow(this), m_param(param) {
    setFocusPolicy(Qt::StrongFocus);
  }
  std::intptr_t m_param;

 protected:
  void paintEvent(QPaintEvent*) override {
    // The parameter picks the colour, so it must not be negative. The tests use 0 to 4, one colour
    // each.
    static const QColor colours[] = {QColor(200, 60, 60), QColor(60, 160, 60), QColor(60, 90, 200),
                                     QColor(210, 180, 40), QColor(150, 60, 170)};
    QPainter(this).fillRect(rect(), colours[m_param % 5]);
  }
};

// Runs during static initialisation, before any test, and SetUp checks the result. A null return
// from the factory stands for a pane that could not be created; otherwise the new pane belongs to
// its parent widget.
const bool g_paneClass = platform::RegisterWindowClass(kPaneClass, [](const platform::CreateParams& p) -> WidgetWindow* {
  const auto param = reinterpret_cast<std::intptr_t>(p.createParam);
  return param == kRefused ? nullptr : new TestPane(p.parent, param);
});

// Makes HitTest and OnSize callable from the tests and records each action in order, without
// passing it on to the base class.
class TestSplit final : public CQZSplitWnd {
 public:
  using CQZSplitWnd::CQZSplitWnd;
  using CQZSplitWnd::HitTest;
  using CQZSplitWnd::OnSize;
  void OnAction(ActionType action) override { actions.push_back(action); }
  // Finds the bar shown during a drag: panes are both widgets and WidgetWindows, so the first
  // child widget that is not a WidgetWindow is taken. Returns null if there is none.
  const QWidget* Tracker() const {
    for (QObject* child : children())
      if (auto* w = qobject_cast<QWidget*>(child); w && !WidgetWindow::FromWidget(w)) return w;
    return nullptr;
  }
  std::vector<ActionType> actions;
};

CArea AreaOf(platform::Size size, std::initializer_list<RECT> panes) {
  CArea area;
  area.m_size = size;
  // The count serves as the next free index. It has to start at zero, and the caller must not list
  // more panes than the array holds.
  for (const RECT& pane : panes) area.m_rcPanes[area.m_nPanes++] = pane;
  return area;
}

// QRect's right and bottom name the last pixel inside, while RECT's lie one past it. A widget
// covering x = 2 to 397 therefore gives right = 398.
RECT RectOf(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

QImage Save(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("split_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

class SplitWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_paneClass);
    m_host.resize(400, 300);
    // The host owns the split window, so the raw pointer needs no delete.
    m_split = new TestSplit(&m_host);
    // Sits at the host's origin and has its size, so positions in a grab of the host are also
    // positions in the split window.
    m_split->setGeometry(0, 0, 400, 300);
    m_host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_host));
    const std::intptr_t params[] = {0};
    // A border of 2 pixels leaves one pane of 396 x 296, which gets parameter 0 and id 1.
    ASSERT_TRUE(m_split->CreatePanes(AreaOf({400, 300}, {{2, 2, 398, 298}}), params, kPaneClass));
  }

  WidgetWindow* Pane(int i) const { return m_split->GetPane(i); }
  QWidget* PaneWidget(int i) const { return Pane(i) ? Pane(i)->GetWidget() : nullptr; }
  int IdOf(int i) const { return platform::GetDlgCtrlID(PaneWidget(i)); }

  // A | B over C | D, from a single pane: 195 x 145 pixels each.
  void MakeFour() {
    // Keeps the pointer because splitting sorts the panes anew. After A is split top to bottom the
    // order is A, B, C, so index 1 still means B in the last split. The ids end up as A 1, B 2, C
    // 3 and D 4.
    WidgetWindow* a = Pane(0);
    ASSERT_TRUE(m_split->Split(a, CQZSplitWnd::splitLeftRight, 1));
    ASSERT_TRUE(m_split->Split(a, CQZSplitWnd::splitTopBottom, 2));
    ASSERT_TRUE(m_split->Split(Pane(1), CQZSplitWnd::splitTopBottom, 3));
    // Drops the three splits, so a test sees only the actions it causes itself.
    m_split->actions.clear();
  }

  // Pane rectangles and widget places agree, and the panes are visible.
  std::vector<RECT> Layout() const {
    std::vector<RECT> rects;
    for (int i = 0; i < m_split->GetPaneCount(); ++i) {
      const RECT rect = m_split->GetArea().m_rcPanes[i];
      EXPECT_EQ(RectOf(PaneWidget(i)->geometry()), rect) << "pane " << i;
      EXPECT_TRUE(PaneWidget(i)->isVisible()) << "pane " << i;
      rects.push_back(rect);
    }
    return rects;
  }

  // The bar moves by the distance between the two points, not to the second one, and only across
  // its own direction. Going from (200, 50) to (250, 60) shifts a vertical bar by 50 and ignores
  // the 10.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QTest::mousePress(m_split, Qt::LeftButton, keys, from);
    QTest::mouseMove(m_split, to);
    QTest::mouseRelease(m_split, Qt::LeftButton, keys, to);
  }

  QWidget m_host;
  TestSplit* m_split = nullptr;
};

TEST_F(SplitWndTest, PanesAreMadeByClassWithTheirParametersAndIds) {
  EXPECT_EQ(m_split->GetPaneCount(), 1);
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 398, 298}}));
  EXPECT_EQ(IdOf(0), 1);
  EXPECT_EQ(PaneWidget(0)->parentWidget(), m_split);
  EXPECT_EQ(m_split->GetPane(1), nullptr);
  // An index out of range on either side gives null. In the other direction, a null window or one
  // that is not a pane gives -1.
  EXPECT_EQ(m_split->GetPane(-1), nullptr);
  EXPECT_EQ(m_split->GetPaneIndex(nullptr), -1);
  EXPECT_EQ(m_split->GetPaneIndex(m_split), -1);

  // Once only: a window with panes refuses.
  CArea area = m_split->GetArea();
  EXPECT_FALSE(m_split->CreatePanes(area, nullptr, kPaneClass));
  EXPECT_EQ(m_split->GetPaneCount(), 1);
}

TEST_F(SplitWndTest, AFailingPaneStopsCreationAndASplitChangingNothing) {
  TestSplit split(&m_host);
  split.setGeometry(0, 0, 200, 100);
  const CArea area = AreaOf({200, 100}, {{2, 2, 96, 98}, {103, 2, 198, 98}, {103, 2, 198, 98}});
  // The second pane is refused, so the third is never tried. The call reports failure although one
  // pane now exists.
  const std::intptr_t params[] = {4, kRefused, 4};
  EXPECT_FALSE(split.CreatePanes(area, params, kPaneClass));
  EXPECT_EQ(split.GetPaneCount(), 1);  // the pane made before stays
  EXPECT_EQ(static_cast<TestPane*>(split.GetPane(0))->m_param, 4);

  EXPECT_FALSE(m_split->Split(Pane(0), CQZSplitWnd::splitLeftRight, kRefused));
  EXPECT_EQ(m_split->GetPaneCount(), 1);
  EXPECT_TRUE(m_split->actions.empty());
  ASSERT_TRUE(m_split->Split(Pane(0), CQZSplitWnd::splitLeftRight, 1));
  EXPECT_EQ(IdOf(1), 2);  // the refused pane's id went back

  TestSplit unknown(&m_host);
  EXPECT_FALSE(unknown.CreatePanes(area, nullptr, "NoSuchPane"));
  // An exception from the factory must end as a plain false. The earlier failure left this window
  // without panes, so it does not refuse the second call for already having some.
  platform::RegisterWindowClass("SplitThrowingPane", [](const platform::CreateParams&) -> WidgetWindow* {
    throw std::runtime_error("no pane");
  });
  EXPECT_FALSE(unknown.CreatePanes(area, nullptr, "SplitThrowingPane"));
  EXPECT_EQ(unknown.GetPaneCount(), 0);
}

TEST_F(SplitWndTest, SplitAndMergeKeepPanesInStepWithTheLayout) {
  WidgetWindow* a = Pane(0);
  ASSERT_TRUE(m_split->Split(a, CQZSplitWnd::splitLeftRight, 1));
  // The bar takes 7 of the 396 pixels. The remaining 389 are shared as 195 and 194, with the odd
  // pixel going to the first pane.
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 197, 298}, {204, 2, 398, 298}}));
  WidgetWindow* b = Pane(1);
  EXPECT_EQ(static_cast<TestPane*>(b)->m_param, 1);
  EXPECT_EQ(IdOf(1), 2);
  ASSERT_TRUE(m_split->Split(b, CQZSplitWnd::splitTopBottom, 2));
  // Sorted by top, then left: the new pane below B comes last.
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 197, 298}, {204, 2, 398, 147}, {204, 154, 398, 298}}));
  EXPECT_EQ(m_split->GetPaneIndex(b), 1);
  EXPECT_EQ(m_split->actions, (std::vector<CQZSplitWnd::ActionType>{CQZSplitWnd::actionSplit, CQZSplitWnd::actionSplit}));

  EXPECT_FALSE(m_split->CanMerge(a, CQZSplitWnd::mergeRight));  // B alone does not span A
  // The reverse direction works because B and the pane below it together cover A's height from 2
  // to 298.
  EXPECT_TRUE(m_split->CanMergedBy(a, CQZSplitWnd::mergeRight));
  EXPECT_TRUE(m_split->CanMerge(b, CQZSplitWnd::mergeBottom));

  // A guarded pointer, since the merged pane is deleted later and the test has to see both stages.
  QPointer<QWidget> gone = PaneWidget(2);
  ASSERT_TRUE(m_split->Merge(b, CQZSplitWnd::mergeBottom));
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 197, 298}, {204, 2, 398, 298}}));
  ASSERT_FALSE(gone.isNull());
  EXPECT_FALSE(gone->isVisible());  // hidden at once
  // The id is cleared at once, so it can be given out again while the old widget still waits for
  // deletion.
  EXPECT_EQ(platform::GetDlgCtrlID(gone), 0);
  // Deferred deletes do not run by themselves here, as the test does not return to an event loop.
  // They have to be sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull());  // deleted later

  // A is taken over by the panes on its right.
  gone = a->GetWidget();
  ASSERT_TRUE(m_split->MergedBy(a, CQZSplitWnd::mergeRight));
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 398, 298}}));
  EXPECT_EQ(Pane(0), b);
  EXPECT_FALSE(gone->isVisible());
  EXPECT_EQ(m_split->actions.back(), CQZSplitWnd::actionMerge);
  // Ids 1 and 3 are free again: the lowest comes first.
  ASSERT_TRUE(m_split->Split(b, CQZSplitWnd::splitLeftRight, 0));
  EXPECT_EQ(IdOf(1), 1);
}

TEST_F(SplitWndTest, ABarDragMovesThePairOrWithCtrlTheWholeLine) {
  MakeFour();
  const std::vector<RECT> four{{2, 2, 197, 147}, {204, 2, 398, 147}, {2, 154, 197, 298}, {204, 154, 398, 298}};
  ASSERT_EQ(Layout(), four);

  // Moves only the bar between A and B by 50: A's right edge goes from 197 to 247 and B's left
  // from 204 to 254. The bar between C and D stays.
  Drag(QPoint(200, 50), QPoint(250, 60));
  const std::vector<RECT> pairMoved{{2, 2, 247, 147}, {254, 2, 398, 147}, {2, 154, 197, 298}, {204, 154, 398, 298}};
  EXPECT_EQ(Layout(), pairMoved);
  EXPECT_EQ(m_split->actions, std::vector<CQZSplitWnd::ActionType>{CQZSplitWnd::actionTrack});
  EXPECT_FALSE(m_split->IsTracking());

  // The pane below B has another span: the whole line moves without Ctrl.
  Drag(QPoint(300, 150), QPoint(300, 100));
  // A and C now differ in width, so the panes above and below no longer pair up. Both upper panes
  // end at 97 and both lower ones start at 104.
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 247, 97}, {254, 2, 398, 97}, {2, 104, 197, 298}, {204, 104, 398, 298}}));
  Drag(QPoint(300, 100), QPoint(300, 150));
  EXPECT_EQ(Layout(), pairMoved);
  Drag(QPoint(250, 50), QPoint(200, 50));
  EXPECT_EQ(Layout(), four);

  // With Ctrl the bar right of C comes along.
  Drag(QPoint(200, 50), QPoint(250, 50), Qt::ControlModifier);
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 247, 147}, {254, 2, 398, 147}, {2, 154, 247, 298}, {254, 154, 398, 298}}));
  // One action for each of the five drags, however far the bar went.
  EXPECT_EQ(m_split->actions.size(), 5u);
}

TEST_F(SplitWndTest, EscapeAndALostGrabEndADragUnapplied) {
  MakeFour();
  const std::vector<RECT> four = Layout();
  // The focus goes into a pane on purpose: the Escape below is sent to that pane, and the split
  // window still has to notice it.
  PaneWidget(0)->setFocus();

  QTest::mousePress(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
  ASSERT_TRUE(m_split->IsTracking());
  EXPECT_EQ(QApplication::focusWidget(), PaneWidget(0));  // the drag leaves the focus where it was
  QTest::mouseMove(m_split, QPoint(300, 50));
  const QWidget* tracker = m_split->Tracker();
  ASSERT_NE(tracker, nullptr);
  EXPECT_TRUE(tracker->isVisible());
  // The bar lay at 197 to 204 and moved by 100. It is as tall as A, because without Ctrl only that
  // pair is being moved.
  EXPECT_EQ(RectOf(tracker->geometry()), (RECT{297, 2, 304, 147}));
  const QImage mid = Save(&m_host, "mid_drag");
  // Over pane B the bar shows every other pixel inverted.
  const QRgb under = mid.pixel(340, 40) & 0xFFFFFF;
  const QRgb inverted = ~under & 0xFFFFFF;
  const QRgb left = mid.pixel(299, 40) & 0xFFFFFF;
  const QRgb right = mid.pixel(300, 40) & 0xFFFFFF;
  // Which of the two neighbours is inverted is left open; only the alternation counts.
  EXPECT_TRUE((left == under && right == inverted) || (left == inverted && right == under)) << std::hex << left << " " << right;
  EXPECT_EQ(mid.pixel(299, 41) & 0xFFFFFF, right);  // the next row starts the other way
  EXPECT_EQ(mid.pixel(296, 40) & 0xFFFFFF, under);  // just left of the bar

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(m_split->IsTracking());
  EXPECT_FALSE(tracker->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The release that arrives after the cancel must not apply the abandoned position.
  QTest::mouseRelease(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(300, 50));
  EXPECT_EQ(Layout(), four);
  EXPECT_TRUE(m_split->actions.empty());

  // Another window takes the mouse in the middle of a drag.
  QWidget other(&m_host);
  other.setGeometry(0, 0, 10, 10);
  other.show();
  // This point lies on the bar between A and C, which covers y = 147 to 154.
  QTest::mousePress(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  ASSERT_TRUE(m_split->IsTracking());
  QTest::mouseMove(m_split, QPoint(100, 200));
  other.grabMouse();
  QTest::mouseMove(&other, QPoint(5, 5));
  EXPECT_FALSE(m_split->IsTracking());
  // This is the pointer fetched in the first drag, so the bar widget has to be hidden and kept
  // between drags, not deleted.
  EXPECT_FALSE(tracker->isVisible());
  other.releaseMouse();
  QTest::mouseRelease(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
  EXPECT_EQ(Layout(), four);
  EXPECT_TRUE(m_split->actions.empty());

  // A move without the button: its release was lost.
  QTest::mousePress(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  ASSERT_TRUE(m_split->IsTracking());
  // Built by hand so that the event plainly says no button is held, which is how the split window
  // can tell that the release never reached it.
  QMouseEvent move(QEvent::MouseMove, QPointF(100, 200), m_split->mapToGlobal(QPointF(100, 200)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(m_split, &move);
  EXPECT_FALSE(m_split->IsTracking());
  QTest::mouseRelease(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
  EXPECT_EQ(Layout(), four);

  // Cancel mode ends it too.
  QTest::mousePress(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  ASSERT_TRUE(m_split->IsTracking());
  platform::SendMessage(m_split->GetSafeHwnd(), platform::WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(m_split->IsTracking());
  QTest::mouseRelease(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  EXPECT_EQ(Layout(), four);
  EXPECT_TRUE(m_split->actions.empty());
}

TEST_F(SplitWndTest, AReleaseWhereTheDragBeganChangesNothing) {
  MakeFour();
  const std::vector<RECT> four = Layout();
  QTest::mousePress(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(200, 50));
  QTest::mouseMove(m_split, QPoint(260, 50));
  // The net movement across the bar is 0. The 30 pixels along it do not count, so there is nothing
  // to apply and no action to report.
  QTest::mouseMove(m_split, QPoint(200, 80));  // back to where the bar was
  QTest::mouseRelease(m_split, Qt::LeftButton, Qt::NoModifier, QPoint(200, 80));
  EXPECT_EQ(Layout(), four);
  EXPECT_TRUE(m_split->actions.empty());
}

TEST_F(SplitWndTest, TheBarStopsAtItsLimitAndClosesThePaneItReaches) {
  MakeFour();
  QPointer<QWidget> b = PaneWidget(1);
  ASSERT_EQ(IdOf(1), 2);
  // The cursor goes far past the window; the bar stops at B's far edge.
  Drag(QPoint(200, 50), QPoint(900, 50));
  // The bar stops at 398, which leaves B no width. B is closed and A takes the full row, while C
  // and D keep their places.
  EXPECT_EQ(Layout(), (std::vector<RECT>{{2, 2, 398, 147}, {2, 154, 197, 298}, {204, 154, 398, 298}}));
  EXPECT_FALSE(b->isVisible());
  ASSERT_TRUE(m_split->Split(Pane(0), CQZSplitWnd::splitLeftRight, 4));
  EXPECT_EQ(IdOf(1), 2);  // B's id serves the new pane
  // The old B widget may still be waiting for deletion, so this shows that a lookup by id finds
  // the new pane and not the closed one.
  EXPECT_EQ(platform::FindDlgItem(m_split, 2), PaneWidget(1));
}

TEST_F(SplitWndTest, HitCodesNameTheBarsAndACrossingGoesToTheVerticalBar) {
  // A | B over D: the vertical bar runs the full height past the bar below B.
  ASSERT_TRUE(m_split->Split(Pane(0), CQZSplitWnd::splitLeftRight, 1));
  ASSERT_TRUE(m_split->Split(Pane(1), CQZSplitWnd::splitTopBottom, 2));
  struct Case {
    QPoint at;
    int code;
  };
  // A bar right of a pane has the pane's index plus 1 as its code, and a bar below a pane has 16
  // more. So 1 is right of pane 0, 18 is below pane 1, and 0 means no bar.
  const Case cases[] = {
      {{200, 150}, 1},   // the crossing: the vertical bar right of A
      {{200, 10}, 1},    {{300, 150}, 18},  // the bar below B
      {{397, 150}, 18},  // B's bar reaches the frame
      {{1, 150}, 0},     // in the border
      {{100, 100}, 0},   // inside a pane
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_split->HitTest(platform::POINT{c.at.x(), c.at.y()}), c.code) << c.at.x() << "," << c.at.y();

  // Where two full lines cross, the bar below the upper-left pane holds the crossing.
  TestSplit split(&m_host);
  split.setGeometry(0, 0, 400, 300);
  const CArea area =
      AreaOf({400, 300}, {{2, 2, 197, 147}, {204, 2, 398, 147}, {2, 154, 197, 298}, {204, 154, 398, 298}});
  ASSERT_TRUE(split.CreatePanes(area, nullptr, kPaneClass));
  // Here the crossing gives 17, the bar below pane 0, whereas in the first layout the same point
  // gave 1. Ten pixels further down the point is on the bar right of pane 2, code 3.
  EXPECT_EQ(split.HitTest(platform::POINT{200, 150}), 17);
  EXPECT_EQ(split.HitTest(platform::POINT{200, 160}), 3);
}

TEST_F(SplitWndTest, ResizesScaleFromTheRememberedLayout) {
  MakeFour();
  // Makes the layout uneven, with the upper bar 33 pixels right of the lower one, so that rounding
  // would show.
  Drag(QPoint(200, 50), QPoint(233, 50));
  m_split->actions.clear();
  const std::vector<RECT> first = Layout();
  // Ends at 400 - 117 - 1 = 282 by 300 - 78 - 1 = 221. Scaling each step from the one before would
  // pile up rounding errors over 40 steps, and the return to 400 x 300 below could not match the
  // first layout exactly.
  for (int i = 0; i < 40; ++i) m_split->resize(400 - 3 * i - 1, 300 - 2 * i - 1);
  EXPECT_NE(Layout(), first);
  m_split->resize(0, 0);  // nothing to scale to
  EXPECT_EQ(m_split->GetArea().m_size, (platform::Size{282, 221}));
  constexpr platform::UINT kMinimised = 1;
  // The size passed here is usable, so it is the minimised state alone that makes the call
  // ignored.
  m_split->OnSize(kMinimised, 100, 80);
  EXPECT_EQ(m_split->GetArea().m_size, (platform::Size{282, 221}));
  m_split->resize(400, 300);
  EXPECT_EQ(Layout(), first);
  EXPECT_EQ(m_split->actions.back(), CQZSplitWnd::actionRescale);
  const platform::Size min = m_split->CalcMinSize();
  EXPECT_GT(min.cx, 0);
  EXPECT_GT(min.cy, 0);
}

TEST_F(SplitWndTest, BarsShowTheSizingCursorsOrTheProgramsOwn) {
  MakeFour();
  // These moves are made with no button down, so the cursor follows the hit test and no drag
  // starts. The point (1, 1) is in the border and gets the arrow.
  QTest::mouseMove(m_split, QPoint(200, 50));
  EXPECT_EQ(m_split->cursor().shape(), Qt::SizeHorCursor);
  QTest::mouseMove(m_split, QPoint(100, 150));
  EXPECT_EQ(m_split->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseMove(m_split, QPoint(1, 1));
  EXPECT_EQ(m_split->cursor().shape(), Qt::ArrowCursor);

  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::black);
  platform::SetBitmapResource(nullptr, CQZSplitWnd::kVerticalCursor, image);
  QTest::mouseMove(m_split, QPoint(200, 40));
  EXPECT_EQ(m_split->cursor().shape(), Qt::BitmapCursor);
  // The hot spot is the middle of the 32 x 32 image.
  EXPECT_EQ(m_split->cursor().hotSpot(), QPoint(16, 16));
  // Puts an empty image back, so that the black cursor does not reach later tests.
  platform::SetBitmapResource(nullptr, CQZSplitWnd::kVerticalCursor, QImage());
}

TEST_F(SplitWndTest, PanesAreFramedOnTheFaceColour) {
  MakeFour();
  const QImage image = Save(&m_host, "four");
  // COLORREF keeps red in its lowest byte and QRgb in a higher one, so the parts are taken out and
  // put together again before comparing.
  const auto colour = [](platform::COLORREF c) {
    return qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
  };
  // Pane A covers x = 2 to 196. Pixel 1 is the frame just left of it, 197 the frame just right of
  // it, and 200 the bare middle of the bar.
  EXPECT_EQ(image.pixel(1, 100), colour(platform::GetSysColor(platform::COLOR_BTNSHADOW, m_split)));
  EXPECT_EQ(image.pixel(197, 100), colour(platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, m_split)));
  EXPECT_EQ(image.pixel(200, 100), colour(platform::GetSysColor(platform::COLOR_3DFACE, m_split)));
}

TEST(SplitWndClass, SplitWindowsAreMadeByName) {
  const platform::CRuntimeClass* cls = platform::CRuntimeClass::FromName("CQZSplitWnd");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<platform::CObject> object = cls->CreateObject();
  EXPECT_NE(dynamic_cast<CQZSplitWnd*>(object.get()), nullptr);

  QWidget host;
  const platform::HWND hwnd = platform::CreateWindowOfClass(CQZSplitWnd::kClassName, "", platform::WS_CHILD,
                                                            RECT{0, 0, 50, 40}, platform::HandleOf(&host), 7);
  // The handle leads back to the C++ object. The host is its parent widget and deletes it at the
  // end of the test.
  auto* split = dynamic_cast<CQZSplitWnd*>(WidgetWindow::FromHandle(hwnd));
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(split->parentWidget(), &host);
  EXPECT_EQ(split->GetPaneCount(), 0);
}

}  // namespace
