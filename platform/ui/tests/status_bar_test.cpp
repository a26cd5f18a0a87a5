/*
 * Checks the frame's status bar in a running test application: how its panes share the width, how
 * the frame places it, and how texts reach it. Prompts arrive at once, through a message or a
 * hovered menu item, while the indicators change when the idle pass asks for their state. The
 * tests therefore call OnIdle before reading an indicator. The last steps save pictures of the
 * frame and a menu to the temporary folder.
 */
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "doc_view_fixture.h"

namespace {

using namespace platform;
using namespace doc_view_test;

int TextWidth(const QWidget* widget, const char* text) { return widget->fontMetrics().horizontalAdvance(text); }

TEST(CStatusBar, ThreePanesStretchTheMessagePaneAndSitAtTheBottom) {
  TestApp app;
  CStatusBar& bar = app.Frame()->m_wndStatusBar;
  QWidget* widget = bar.GetWidget();
  ASSERT_NE(widget, nullptr);
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.CommandToIndex(kIndicatorClock), 2);
  EXPECT_EQ(bar.CommandToIndex(4711), -1);
  EXPECT_EQ(bar.GetItemID(1), kIndicatorMode);
  EXPECT_EQ(bar.GetPaneText(1), "MODE");

  const int width = widget->width();
  EXPECT_EQ(width, 640);
  RECT panes[3];
  for (int i = 0; i < 3; ++i) bar.GetItemRect(i, &panes[i]);
  // Panes are checked from the right. The last one ends at the right border, the two indicators
  // are as wide as their text plus an edge on each side, and the message pane takes what is left
  // of the 640.
  const int edge = CStatusBar::kPaneEdge;
  EXPECT_EQ(panes[2].right, width - bar.m_cxRightBorder);
  EXPECT_EQ(panes[2].Width(), TextWidth(widget, "00:00:00") + 2 * edge);
  EXPECT_EQ(panes[1].Width(), TextWidth(widget, "MODE") + 2 * edge);
  EXPECT_EQ(panes[1].right + bar.m_cxGap, panes[2].left);
  EXPECT_EQ(panes[0].left, bar.m_cxLeftBorder);
  EXPECT_EQ(panes[0].right + bar.m_cxGap, panes[1].left);
  EXPECT_EQ(panes[0].top, bar.m_cyTopBorder);
  EXPECT_EQ(panes[0].bottom, widget->height() - bar.m_cyBottomBorder);

  // The minimum height holds, and the frame places the bar at its bottom.
  bar.SetMinHeight(44);
  EXPECT_EQ(bar.CalcFixedLayout(TRUE, TRUE).cy, 44);
  EXPECT_EQ(widget->height(), 44);
  // QRect's bottom is the last row inside the rectangle, top + height - 1, so one is added to
  // compare it with a height or with the next widget's top.
  EXPECT_EQ(widget->geometry().bottom() + 1, app.Frame()->ClientHost()->height());
  EXPECT_EQ(app.Frame()->GetMDIClient()->geometry().bottom() + 1, widget->geometry().top());
  bar.SetMinHeight(0);
  EXPECT_LT(bar.CalcFixedLayout(TRUE, TRUE).cy, 44);

  // Hidden, the bar gives its room back.
  app.Frame()->ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_EQ(app.Frame()->GetMDIClient()->height(), app.Frame()->ClientHost()->height());
  // While the bar is hidden the frame reports no message bar, so a caller has to allow for null.
  EXPECT_EQ(app.Frame()->GetMessageBar(), nullptr);
  app.Frame()->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_EQ(app.Frame()->GetMessageBar(), &bar);
}

TEST(CStatusBar, PromptsShowInTheMessagePaneAndIndicatorsFollowTheIdlePass) {
  TestApp app;
  app.OnFileNew();
  CStatusBar& bar = app.Frame()->m_wndStatusBar;
  SendMessage(app.Frame()->GetSafeHwnd(), WM_SETMESSAGESTRING, kShared, 0);
  EXPECT_EQ(bar.GetPaneText(0), "Runs the shared command");
  EXPECT_EQ(bar.GetWidget() ? WidgetWindow::FromWidget(bar.GetWidget())->GetWindowText() : "",
            "Runs the shared command");

  // Fly-by: hovering an item shows its prompt; closing the menu the idle message.
  QMenu* file = app.Frame()->GetMenuBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  QAction* frameItem = file->actions()[1];
  frameItem->hover();
  EXPECT_EQ(bar.GetPaneText(0), "Runs the frame's command");
  // The menu was never opened, so its closing signal is raised by hand.
  QMetaObject::invokeMethod(file, "aboutToHide");
  EXPECT_EQ(bar.GetPaneText(0), "Ready");

  app.OnIdle(0);
  EXPECT_EQ(bar.GetPaneText(2), "09:30");
  EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_DISABLED, 0u);
  // Changing the frame's fields does nothing to the panes until the next idle pass reads them.
  app.Frame()->m_clock = "16:00";
  app.Frame()->m_modeOn = false;
  app.OnIdle(0);
  EXPECT_EQ(bar.GetPaneText(2), "16:00");
  EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_DISABLED, SBPS_DISABLED);

  const QString grab = QDir::temp().filePath("status_bar_frame.png");
  EXPECT_TRUE(app.Frame()->GetWidget()->grab().save(grab));
  // The View menu: a checked item, greyed ones, a popup.
  QMenu* view = app.Frame()->GetMenuBar()->actions()[1]->menu();
  // Unlike exec, popup returns at once, so the events must be processed before the menu is
  // grabbed.
  view->popup(app.Frame()->GetWidget()->mapToGlobal(QPoint(40, 20)));
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->grab().save(QDir::temp().filePath("status_bar_menu.png")));
  view->hide();
}

}  // namespace
