/*
 * Checks process-wide settings that tests can replace (the screen size, the beep and the message
 * box) and the way window handles keep track of their parents. Each replacement outlives the call
 * that made it, so the tests that install one by hand also take it out again. The parent test
 * moves widgets between two windows and asks for the parent handle after each move.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/qt_message_box.h"
#include "platform/screen.h"
#include "platform/widget_window.h"

namespace {

using namespace platform;

TEST(ScreenSize, IsThePrimaryScreensUnlessATestSetsIt) {
  const QSize primary = QGuiApplication::primaryScreen()->size();
  EXPECT_EQ(ScreenSize(), (Size{primary.width(), primary.height()}));
  SetScreenSize(Size{640, 480});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  // A metric index that is not supported gives 0, with or without a size set.
  EXPECT_EQ(GetSystemMetrics(42), 0);
  SetScreenSize(std::nullopt);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), primary.width());
}

TEST(MessageBeep, GoesToTheRecorderWhileItLives) {
  {
    MessageBeepRecorder beeps;
    EXPECT_TRUE(MessageBeep(0));
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(beeps.Beeps(), (std::vector<unsigned>{0, MB_ICONEXCLAMATION}));
    {
      // The newest recorder takes the beeps while it lives. The outer one therefore ends with
      // three of the four beeps and misses the error beep.
      MessageBeepRecorder inner;
      MessageBeep(MB_ICONERROR);
      EXPECT_EQ(inner.Beeps().size(), 1u);
    }
    MessageBeep(0);
    EXPECT_EQ(beeps.Beeps().size(), 3u) << "the outer recorder is back";
  }
  EXPECT_TRUE(MessageBeep(0)) << "nothing installed: silent";
}

TEST(QtMessageBox, ShowsItsTextPlain) {
  InstallQtMessageBox();
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  // ShowMessageBox blocks until the box is answered, so the timer reads the box and presses OK
  // from within the box's own event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
        format = box->textFormat();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      }
  });
  // The text looks like markup on purpose: with Qt's automatic format it would be shown as rich
  // text and lose its tags.
  EXPECT_EQ(ShowMessageBox("<b>Qel.idx</b> & more", MB_OK), IDOK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, "<b>Qel.idx</b> & more");
  SetMessageBoxHandler(nullptr);
  SetMessageBeepHandler(nullptr);
}

class Window : public QWidget, public WidgetWindow {
 public:
  explicit Window(QWidget* parent = nullptr) : QWidget(parent), WidgetWindow(this) {}
};

TEST(WidgetWindow, MessageParentFollowsTheNearestHandledAncestor) {
  // Parents are declared before their children, so the children are destroyed first. The other way
  // round, a parent would delete a child that lives on the stack.
  Window top;
  Window other;
  QWidget plain(&top);  // a container without a handle of its own
  Window child(&plain);
  EXPECT_EQ(child.GetParentHwnd(), top.GetSafeHwnd()) << "made under a plain container";
  EXPECT_EQ(top.GetParentHwnd(), 0u);

  child.setParent(&other);
  EXPECT_EQ(child.GetParentHwnd(), other.GetSafeHwnd());
  const std::vector<HWND> children = GetChildWindows(other.GetSafeHwnd());
  EXPECT_EQ(children, std::vector<HWND>{child.GetSafeHwnd()});
  EXPECT_TRUE(GetChildWindows(top.GetSafeHwnd()).empty());

  child.setParent(nullptr);
  EXPECT_EQ(child.GetParentHwnd(), 0u);

  // Windows inside a plain container follow when the container moves.
  QWidget box(&top);
  Window inner(&box);
  Window innermost(&inner);
  EXPECT_EQ(inner.GetParentHwnd(), top.GetSafeHwnd());
  box.setParent(&other);
  EXPECT_EQ(inner.GetParentHwnd(), other.GetSafeHwnd());
  // The innermost window keeps its parent, because its nearest ancestor with a handle moved along
  // with it.
  EXPECT_EQ(innermost.GetParentHwnd(), inner.GetSafeHwnd());
  box.setParent(&top);

  // A widget given a handle later follows too.
  QWidget late(&top);
  // Asking for its handle is what gives this plain widget one.
  const HWND lateHandle = HandleOf(&late);
  EXPECT_EQ(WidgetWindow::FromHandle(lateHandle)->GetParentHwnd(), top.GetSafeHwnd());
  late.setParent(&other);
  EXPECT_EQ(WidgetWindow::FromHandle(lateHandle)->GetParentHwnd(), other.GetSafeHwnd());
}

}  // namespace
