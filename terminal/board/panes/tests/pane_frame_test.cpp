// Pane frames in a split host window under the offscreen platform.

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include "pane_host.h"
#include "platform/cmd_ui.h"
#include "platform/window_dc.h"

namespace {

using namespace panetest;
using platform::RECT;
using platform::RGB;

// Quotes panes of the test show both bars and paint a colour of their own;
// time-and-sales panes cannot be made.
class TestQuotePane final : public CModePaneWnd {
 public:
  using CModePaneWnd::CModePaneWnd;
  // Static because the frame makes the pane through the registered class, leaving a test no object
  // to set up beforehand. Set it before Build.
  static int s_bars;  // 1 horizontal, 2 vertical, 3 both
  // Both bars are set between one Begin and End pair. The numbers are minimum, maximum, position
  // and page: the horizontal bar runs from 0 to 100, stands at 10 and has a page of 20.
  void SetupScrollBars(const platform::Size*) override {
    CQZPaneFrame* frame = GetPaneFrame();
    frame->BeginScrollBars();
    frame->SetScrollBar(0, 0, 100, 10, 20, (s_bars & 1) ? CQZPaneFrame::kShow | CQZPaneFrame::kEnable : CQZPaneFrame::kHide);
    frame->SetScrollBar(1, 0, 50, 0, 10, (s_bars & 2) ? CQZPaneFrame::kShow | CQZPaneFrame::kEnable : CQZPaneFrame::kHide);
    frame->EndScrollBars();
  }
  void Draw(platform::CDC* dc) override {
    dc->SetTextColor(RGB(255, 255, 0));
    dc->SetBkMode(platform::TRANSPARENT);
    dc->TextOut(6, 6, "quotes");
  }
  // Keeps the low word of wParam, which holds the scroll code, and then lets the base pane handle
  // the message as usual.
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == platform::WM_HSCROLL || message == platform::WM_VSCROLL) scrolls.push_back(wParam & 0xFFFF);
    return CModePaneWnd::DefWindowProc(message, wParam, lParam);
  }
  std::vector<platform::WPARAM> scrolls;
};
int TestQuotePane::s_bars = 3;

// The initializer registers the classes before any test of this file runs. The factory of CTSPane
// returns null, which is how a pane that cannot be made is brought about.
const bool g_kinds = [] {
  platform::RegisterWindowClass("CQuotePane", [](const platform::CreateParams& p) { return new TestQuotePane(p); });
  platform::RegisterWindowClass("CTSPane", [](const platform::CreateParams&) -> platform::WidgetWindow* { return nullptr; });
  return true;
}();

class PaneFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g_kinds);
    platform::SetScreenSize(platform::Size{1024, 768});
    // The test of the bars changes this static and would otherwise leave its last value to the
    // tests after it.
    TestQuotePane::s_bars = 3;
  }
  // Without this the fixed screen size would stay in force for later tests.
  void TearDown() override { platform::SetScreenSize(std::nullopt); }
};

TEST_F(PaneFrameTest, TheSameModeKeepsThePaneAndAMissingKindOpensAsTheBase) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}, "", 5));
  CPaneFrame* frame = host.Frame(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetMode(), 5);  // no histogram pane yet: the base pane
  CQZModePaneWnd* pane = frame->GetPane();
  ASSERT_NE(dynamic_cast<CModePaneWnd*>(pane), nullptr);
  // Setting the mode the frame already has succeeds without making a pane, so the pointer stays
  // the same. Mode 2 then does replace it.
  EXPECT_TRUE(frame->SetMode(5));
  EXPECT_EQ(frame->GetPane(), pane);
  EXPECT_TRUE(frame->SetMode(2));
  EXPECT_NE(dynamic_cast<TestQuotePane*>(frame->GetPane()), nullptr);
  EXPECT_EQ(frame->GetPaneData()->m_mode, 2);
  EXPECT_EQ(frame->GetPane()->property("id"), QVariant());  // nothing else set on it
}

TEST_F(PaneFrameTest, AKindThatCannotBeMadeKeepsTheOldPane) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  CPaneFrame* frame = host.Frame(0);
  CQZModePaneWnd* pane = frame->GetPane();
  EXPECT_FALSE(frame->SetMode(qel::kTimeSalesMode));
  // A failed switch must leave everything as it was: the pane, the frame's mode and the mode in
  // the pane's data. The old pane may therefore go only once the new one exists.
  EXPECT_EQ(frame->GetPane(), pane);
  EXPECT_EQ(frame->GetMode(), 0);
  EXPECT_EQ(frame->GetPaneData()->m_mode, 0);
  EXPECT_FALSE(frame->SetMode(7));
  EXPECT_FALSE(frame->SetMode(-2));
  EXPECT_EQ(frame->GetPane(), pane);
}

TEST_F(PaneFrameTest, AFirstKindThatCannotBeMadeFailsTheFrame) {
  TestHost host;
  // Here there is no old pane to fall back on, so the failure reaches Build.
  EXPECT_FALSE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}, "", qel::kTimeSalesMode));
  EXPECT_EQ(platform::CreateWindowOfClass(CPaneFrame::kClassName, "", platform::WS_CHILD, RECT{}, host.GetSafeHwnd(), 1,
                                          nullptr),
            0u);  // a board frame needs its pane's data
}

TEST_F(PaneFrameTest, TheFocusStaysInThePaneAcrossASwitch) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  host.show();
  host.activateWindow();
  // A widget has the focus only while its window is active, so the checks below would fail without
  // this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  CPaneFrame* frame = host.Frame(0);
  frame->setFocus();  // the frame hands it on
  EXPECT_TRUE(frame->GetPane()->hasFocus());
  CQZModePaneWnd* old = frame->GetPane();
  ASSERT_TRUE(frame->SetMode(2));
  EXPECT_NE(frame->GetPane(), old);
  // The old pane is hidden at once but deleted later, so the pointer can still be read here. It
  // must not be used after the deferred deletes have run.
  EXPECT_TRUE(old->isHidden());
  EXPECT_TRUE(frame->GetPane()->hasFocus());
  // Deferred deletes wait for an event loop, so they are sent by hand; otherwise the count below
  // could still find the old pane.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  int panes = 0;
  for (QWidget* child : frame->findChildren<QWidget*>()) panes += dynamic_cast<CQZModePaneWnd*>(child) != nullptr;
  EXPECT_EQ(panes, 1);  // the old pane went
}

TEST_F(PaneFrameTest, BarsTakeTheRightAndBottomAndLeaveTheCorner) {
  // The bars are 16 thick: 300 - 16 = 284 and 200 - 16 = 184. A bar on its own runs the whole
  // length of its side, and two bars both stop short of the corner. An empty QRect, which is not
  // valid, stands for a hidden bar.
  const struct {
    int bars;
    QRect pane, horz, vert;
  } cases[] = {
      {3, QRect(0, 0, 284, 184), QRect(0, 184, 284, 16), QRect(284, 0, 16, 184)},
      {1, QRect(0, 0, 300, 184), QRect(0, 184, 300, 16), QRect()},
      {2, QRect(0, 0, 284, 200), QRect(), QRect(284, 0, 16, 200)},
      {0, QRect(0, 0, 300, 200), QRect(), QRect()},
  };
  for (const auto& c : cases) {
    TestQuotePane::s_bars = c.bars;
    TestHost host;
    ASSERT_TRUE(host.Build({304, 204}, {RECT{2, 2, 302, 202}}, "", qel::kQuoteMode));
    host.show();
    CPaneFrame* frame = host.Frame(0);
    ASSERT_EQ(frame->size(), QSize(300, 200));
    EXPECT_EQ(frame->GetPane()->geometry(), c.pane) << c.bars;
    QScrollBar* horz = frame->GetScrollBarCtrl(0);
    QScrollBar* vert = frame->GetScrollBarCtrl(1);
    EXPECT_EQ(!horz->isHidden(), c.horz.isValid()) << c.bars;
    EXPECT_EQ(!vert->isHidden(), c.vert.isValid()) << c.bars;
    if (c.horz.isValid()) {
      EXPECT_EQ(horz->geometry(), c.horz);
    }
    if (c.vert.isValid()) {
      EXPECT_EQ(vert->geometry(), c.vert);
    }
    if (c.bars == 3) {
      const QImage image = frame->grab().toImage();
      // The point (292, 192) is the middle of the 16 by 16 corner that starts at (284, 184).
      // Neither bar nor pane covers it, so the frame has to paint it.
      EXPECT_EQ(image.pixelColor(292, 192), frame->palette().color(QPalette::Button));
    }
  }
}

TEST_F(PaneFrameTest, ScrollValuesFollowThePlatformsRules) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}, "", qel::kQuoteMode));
  CPaneFrame* frame = host.Frame(0);
  QScrollBar* bar = frame->GetScrollBarCtrl(0);
  frame->SetScrollBar(0, 0, 100, 10, 20, CQZPaneFrame::kShow | CQZPaneFrame::kEnable);
  // The platform's maximum includes the last page while Qt's is the highest position, hence 100 -
  // 20 + 1 = 81.
  EXPECT_EQ(bar->maximum(), 81);  // max - page + 1
  EXPECT_EQ(bar->pageStep(), 20);
  frame->SetScrollBar(0, CQZPaneFrame::kKeep, CQZPaneFrame::kKeep, 50, 0, CQZPaneFrame::kShow);
  EXPECT_EQ(bar->maximum(), 81);  // page 0 and -32768 keep what was set
  EXPECT_EQ(bar->value(), 50);
  // A new minimum with the maximum kept is ignored as a range, but the disabling still takes
  // effect.
  frame->SetScrollBar(0, 5, CQZPaneFrame::kKeep, CQZPaneFrame::kKeep, CQZPaneFrame::kKeep, CQZPaneFrame::kDisable);
  EXPECT_EQ(bar->minimum(), 0);  // the range needs both ends
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_FALSE(bar->isHidden());  // a bar with nothing to do shows greyed
  // Only 0 and 1 name a bar.
  EXPECT_FALSE(frame->ShowScrollBar(2, CQZPaneFrame::kHide));
  // Position 90 lies beyond the highest one, 81, and is cut back to it.
  frame->SetScrollBar(0, 0, 100, 90, 20, CQZPaneFrame::kShow | CQZPaneFrame::kEnable);
  EXPECT_EQ(bar->value(), 81);

  auto* pane = dynamic_cast<TestQuotePane*>(frame->GetPane());
  ASSERT_NE(pane, nullptr);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // The slider actions reach the pane as the platform's scroll codes. The horizontal bar sends
  // them too, since page up and line down have the same values as page left and line right.
  EXPECT_EQ(pane->scrolls, (std::vector<platform::WPARAM>{platform::SB_PAGEUP, platform::SB_LINEDOWN}));
  EXPECT_EQ(host.GetActivePaneFrame(), frame);  // a bar's click activates its pane
}

TEST_F(PaneFrameTest, BarsChangingOnEverySizeDoNotLoop) {
  // A pane that flips its bar on each sizing gets one more reposition at most.
  class FlippingPane final : public CModePaneWnd {
   public:
    using CModePaneWnd::CModePaneWnd;
    // Showing or hiding the bar changes the room left for the pane, which sizes it again and
    // brings control back here. Without a limit in the frame this would never end.
    void resizeEvent(QResizeEvent*) override {
      ++resizes;
      CQZPaneFrame* frame = GetPaneFrame();
      frame->BeginScrollBars();
      frame->ShowScrollBar(0, frame->GetScrollBarCtrl(0)->isHidden() ? CQZPaneFrame::kShow : CQZPaneFrame::kHide);
      frame->EndScrollBars();
    }
    int resizes = 0;
  };
  platform::RegisterWindowClass("CNewsPane", [](const platform::CreateParams& p) { return new FlippingPane(p); });
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  CPaneFrame* frame = host.Frame(0);
  ASSERT_TRUE(frame->SetMode(qel::kNewsMode));
  auto* pane = dynamic_cast<FlippingPane*>(frame->GetPane());
  ASSERT_NE(pane, nullptr);
  // Taken after the switch, so the sizings of making the pane do not count against the limit.
  const int before = pane->resizes;
  frame->resize(280, 180);
  EXPECT_LE(pane->resizes - before, 3);
  // The class registration outlives the test, so the flipping pane is replaced by a plain one for
  // later tests that open a news pane.
  platform::RegisterWindowClass("CNewsPane", [](const platform::CreateParams& p) { return new CModePaneWnd(p); });
}

TEST_F(PaneFrameTest, FontCommandsStepTheBoardFontAndTellTheViews) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  CPaneFrame* frame = host.Frame(0);
  QZFontParam& font = qel::BoardFont();
  // The board font is shared, so it is put back at the end.
  const QZFontParam saved = font;
  std::strcpy(font.face, "Arial");
  // One size below the largest, so a single step larger succeeds by being clamped to 72 and the
  // next is refused.
  font.points = 71;
  platform::CCmdUI ui;
  ui.m_nID = kCmdLargeFont;
  EXPECT_TRUE(ui.DoUpdate(frame, TRUE));
  EXPECT_TRUE(ui.m_enabled);
  EXPECT_TRUE(frame->OnCmdMsg(kCmdLargeFont, platform::CN_COMMAND, nullptr));
  EXPECT_EQ(font.points, 72);
  EXPECT_EQ(host.m_hints, std::vector<int>{kHintFont});
  ui.DoUpdate(frame, TRUE);
  EXPECT_FALSE(ui.m_enabled);  // 72 is the largest
  ui.m_nID = kCmdSmallFont;
  ui.DoUpdate(frame, TRUE);
  EXPECT_TRUE(ui.m_enabled);
  host.m_active = frame;
  ASSERT_TRUE(frame->SetMode(qel::kNewsMode));
  // A step smaller from 72 is possible, as just shown, so only the active news pane can be what
  // disables the command.
  ui.DoUpdate(frame, TRUE);
  EXPECT_FALSE(ui.m_enabled);  // not while a news pane is active
  font = saved;
}

TEST_F(PaneFrameTest, PaintingErasesInSlotZeroAndRegistersThePalette) {
  TestHost host;
  // Set before Build to a colour unlike the black of an empty image, so that the pixels below show
  // the erase took place.
  host.m_page.m_colorSet.m_colors[0] = RGB(0, 0, 128);
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  // The brush lookup finds nothing until a paint has registered the palette, and so the same call
  // is made again once the window is exposed.
  EXPECT_EQ(host.m_gdi.GetBrush(RGB(1, 2, 3)), nullptr);  // no palette before the first paint
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  CPaneFrame* frame = host.Frame(0);
  EXPECT_NE(host.m_gdi.GetBrush(RGB(1, 2, 3)), nullptr);
  frame->GetPane()->repaint();
  const QImage image = frame->GetPane()->grab().toImage();
  EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 128));
  // The window's back buffer must hold the same colour as the grabbed picture.
  EXPECT_EQ(platform::WindowBackBuffer::Of(frame->GetPane())->Image().pixelColor(50, 50), QColor(0, 0, 128));
}

TEST_F(PaneFrameTest, KeysGoToTheViewOrTheSearchBox) {
  TestHost host;
  ASSERT_TRUE(host.Build({300, 200}, {RECT{0, 0, 300, 200}}));
  CQZModePaneWnd* pane = host.Frame(0)->GetPane();
  QTest::keyClick(pane, Qt::Key_Tab);
  QTest::keyClick(pane, Qt::Key_Backtab, Qt::ShiftModifier);
  // FALSE asks the view for the next pane, TRUE, from Shift+Tab, for the one before.
  EXPECT_EQ(host.m_nextPane, (std::vector<BOOL>{FALSE, TRUE}));
  QTest::keyClick(pane, Qt::Key_A);
  EXPECT_EQ(host.m_searchText, "a");
  EXPECT_TRUE(host.m_searchFocus);
  host.m_searchText.clear();
  // A space does not start a search: the text, cleared just before, stays empty.
  QTest::keyClick(pane, Qt::Key_Space);
  EXPECT_EQ(host.m_searchText, "");
}

TEST_F(PaneFrameTest, TwoFramesInASplitHost) {
  TestHost host;
  host.m_page.m_colorSet.m_colors[0] = RGB(0, 0, 0);
  ASSERT_TRUE(host.Build({400, 240}, {RECT{2, 2, 197, 238}, RECT{204, 2, 398, 238}}, "", qel::kQuoteMode));
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Only the second frame changes its kind; the first stays a quotes pane with both bars, whose
  // corner is checked below.
  ASSERT_TRUE(host.Frame(1)->SetMode(qel::kInfoPageMode));
  const std::string path = Saved(&host, "two_frames");
  const QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(300, 100), QColor(0, 0, 0));  // the base pane: slot 0
  const QColor face = host.Frame(0)->palette().color(QPalette::Button);
  // The first frame starts at (2, 2) and measures 195 by 236. Going back 8 from its right and
  // bottom edges gives (189, 230), the middle of the 16 by 16 corner.
  EXPECT_EQ(image.pixelColor(2 + 195 - 8, 2 + 236 - 8), face);  // the corner of the quotes pane
}

}  // namespace
