/*
 * These tests exercise the link between Qt widgets and window handles: getting a handle, sending
 * and posting messages, timers, window classes with their factories, and what happens to handle
 * and object when the widget goes. Two recorders show the path of a message, one in the CWnd
 * object and one in the widget's own default procedure behind it. Further tests check dialog
 * items, packed colour and message words, bitmaps per module and the writing of scaled numbers.
 */
#include "platform/widget_window.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/win_types.h"

namespace {

using namespace platform;

// Runs the event loop until the condition holds or five seconds have passed. It does not report a
// timeout, so the caller has to check the condition again afterwards.
void PumpUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A control class of its own: a widget that answers WM_USER with its own number.
class AnswerWindow : public QWidget, public WidgetWindow {
 public:
  explicit AnswerWindow(QWidget* parent) : QWidget(parent), WidgetWindow(this) {}
  // Logs each message that gets as far as the class, and doubles wParam for WM_USER, so 21 gives
  // 42. A reply other than 0 therefore proves that the message came through here.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM) override {
    received.push_back(message);
    return message == WM_USER ? static_cast<LRESULT>(wParam) * 2 : 0;
  }
  std::vector<UINT> received;
};

class RecordingWnd : public CWnd {
 public:
  // Logs first, then either answers itself or passes the message on. WM_USER + 1 stops here with
  // 77, and the rest continue to the window's class through CWnd.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    received.push_back(message);
    if (message == WM_USER + 1) return 77;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> received;
};

TEST(WidgetWindow, AWidgetReceivesPostedAndSentMessagesAndTimersAndItsHandleGoesWithIt) {
  auto parent = std::make_unique<QWidget>();
  auto* window = new AnswerWindow(parent.get());
  const HWND hwnd = window->GetSafeHwnd();
  EXPECT_EQ(WidgetFromHandle(hwnd), window);
  EXPECT_EQ(HandleOf(window), hwnd);

  // The sent message is answered before the call returns, so it is entry 0 of the log. The posted
  // one and the timer need the event loop and follow as entries 1 and 2.
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 21, 0), 42);
  EXPECT_TRUE(PostMessage(hwnd, WM_USER + 5, 0, 0));
  EXPECT_EQ(SetTimer(hwnd, 3, 1), 3u);
  PumpUntil([&] { return window->received.size() >= 3; });
  KillTimer(hwnd, 3);
  // The timer may fire more than once before it is killed, so the count is a lower bound.
  ASSERT_GE(window->received.size(), 3u);
  EXPECT_EQ(window->received[1], WM_USER + 5);
  EXPECT_EQ(window->received[2], WM_TIMER);

  parent.reset();  // deletes the child widget
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(WidgetFromHandle(hwnd), nullptr);
}

TEST(WidgetWindow, APlainWidgetGetsAHandleOnFirstUse) {
  HWND hwnd = 0;
  {
    QLineEdit edit;
    // With false as second argument the call only looks for a handle. The next call makes one, and
    // later calls return the same.
    EXPECT_EQ(HandleOf(&edit, false), 0u);
    hwnd = HandleOf(&edit);
    EXPECT_NE(hwnd, 0u);
    EXPECT_EQ(HandleOf(&edit), hwnd);
    edit.setText("abc");
    CWnd wrapper;
    ASSERT_TRUE(wrapper.Attach(hwnd));
    EXPECT_EQ(wrapper.GetWindowText(), "abc");
  }  // the wrapper did not create the edit and leaves it; the edit takes its handle along
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WidgetWindow, ACreatedWindowSendsItsMessagesToItsObjectFirst) {
  RegisterWindowClass("TestAnswer", [](const CreateParams& p) { return new AnswerWindow(p.parent); });
  // The class was registered in mixed case, so this and the creation below show that class names
  // ignore case.
  EXPECT_TRUE(IsWindowClassRegistered("testanswer"));

  CWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, "Parent", WS_VISIBLE, RECT{10, 20, 310, 220}, nullptr, 0));
  RecordingWnd child;
  ASSERT_TRUE(child.Create("TESTANSWER", "Child", WS_CHILD | WS_VISIBLE, RECT{5, 6, 105, 56}, &parent, 1234));
  QWidget* widget = child.GetWidget();
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->parentWidget(), parent.GetWidget());
  // RECT holds edges and QRect a size: 105 - 5 = 100 wide and 56 - 6 = 50 high.
  EXPECT_EQ(widget->geometry(), QRect(5, 6, 100, 50));
  EXPECT_TRUE(widget->isVisible());
  EXPECT_EQ(parent.GetDlgItem(1234), widget);
  EXPECT_EQ(GetChildWindows(parent.GetSafeHwnd()), std::vector<HWND>{child.GetSafeHwnd()});

  EXPECT_EQ(child.SendMessage(WM_USER + 1), 77);      // taken by the object
  EXPECT_EQ(child.SendMessage(WM_USER, 4), 8);        // passed on to the class
  EXPECT_EQ(child.received, (std::vector<UINT>{WM_USER + 1, WM_USER}));
  // The class saw only WM_USER, because the object had answered WM_USER + 1 without passing it on.
  EXPECT_EQ(static_cast<AnswerWindow*>(WidgetWindow::FromWidget(widget))->received, std::vector<UINT>{WM_USER});

  const HWND childHwnd = child.GetSafeHwnd();
  EXPECT_TRUE(parent.DestroyWindow());
  EXPECT_FALSE(IsWindow(childHwnd));
  EXPECT_EQ(child.GetSafeHwnd(), 0u);  // the object sees that its window went
  EXPECT_FALSE(child.DestroyWindow());
}

TEST(WidgetWindow, TheCreationParameterReachesTheFactoryAndARefusalCreatesNothing) {
  // A start value that neither creation passes, so both checks below prove that the factory ran
  // and set it.
  void* seen = reinterpret_cast<void*>(1);
  RegisterWindowClass("TestParam", [&seen](const CreateParams& p) -> WidgetWindow* {
    seen = p.createParam;
    return p.createParam ? new AnswerWindow(p.parent) : nullptr;
  });
  CWnd parent;
  ASSERT_TRUE(parent.Create(nullptr, "Parent", WS_VISIBLE, RECT{0, 0, 100, 100}, nullptr, 0));
  int value = 5;
  const HWND hwnd = CreateWindowOfClass("TestParam", "", WS_CHILD, RECT{1, 2, 11, 12}, parent.GetSafeHwnd(), 3, &value);
  EXPECT_NE(hwnd, 0u);
  EXPECT_EQ(seen, &value);
  // Without a parameter the factory returns null, which makes the creation fail with handle 0.
  EXPECT_EQ(CreateWindowOfClass("TestParam", "", WS_CHILD, RECT{}, parent.GetSafeHwnd(), 4), 0u);
  EXPECT_EQ(seen, nullptr);
  // Only the first window is listed, so the refused creation left no child behind.
  EXPECT_EQ(GetChildWindows(parent.GetSafeHwnd()), std::vector<HWND>{hwnd});
}

TEST(WidgetWindow, CreationFailsForAnUnknownClassOrParent) {
  CWnd wnd;
  EXPECT_FALSE(wnd.Create("NoSuchClass", "", WS_CHILD, RECT{}, nullptr, 0));
  // A null class name is accepted for a window, as the parents above show, so here it is the
  // unknown parent handle that makes the creation fail.
  EXPECT_FALSE(wnd.CreateWithParent(nullptr, "", WS_CHILD, RECT{}, 999999, 0));
  EXPECT_EQ(wnd.GetSafeHwnd(), 0u);
}

TEST(DialogItems, ControlsAreFoundByIdNearestFirstAndTheirTextIsTheEditedText) {
  QWidget dialog;
  auto* group = new QWidget(&dialog);
  auto* deep = new QLineEdit(group);
  SetDlgCtrlID(deep, 7);
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  SetDlgCtrlID(combo, 7);
  auto* button = new QPushButton("OK", &dialog);
  SetDlgCtrlID(button, 1);

  // Both controls have id 7. The combo box is a direct child and the edit lies one level deeper,
  // so the combo box wins although the edit's group was added first.
  EXPECT_EQ(FindDlgItem(&dialog, 7), combo);
  EXPECT_EQ(FindDlgItem(group, 7), deep);
  EXPECT_EQ(FindDlgItem(&dialog, 99), nullptr);
  EXPECT_EQ(GetItemText(button), "OK");

  SetItemText(combo, "12");
  EXPECT_EQ(GetItemText(combo), "12");
  SetItemText(deep, "hello");
  SetEditFocus(deep);
  // Giving an edit the focus this way also selects its whole text.
  EXPECT_EQ(deep->selectedText(), "hello");
  EXPECT_GT(DialogBaseUnitX(), 0);
}

TEST(WinTypes, ColoursAndMessageWordsPack) {
  // Red sits in the lowest byte: 1 + 2 * 0x100 + 3 * 0x10000 = 0x030201.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3u);
  // -5 is stored in 16 bits as 0xFFFB, so reading it back has to extend the sign or it would come
  // out as 65531.
  EXPECT_EQ(GET_X_LPARAM(MAKELPARAM(-5, 7)), -5);
  EXPECT_EQ(GET_Y_LPARAM(MAKELPARAM(-5, 7)), 7);
  EXPECT_EQ(HIWORD(MAKEWPARAM(1, 0x300)), 0x300u);
}

TEST(BitmapResources, ABitmapIsFoundInItsModuleOnly) {
  ResourceModule library("lib");
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  SetBitmapResource(&library, 100, image);
  EXPECT_EQ(LoadBitmapResource(&library, 100).pixelColor(1, 1), QColor(Qt::red));
  EXPECT_TRUE(LoadBitmapResource(nullptr, 100).isNull());
  EXPECT_TRUE(LoadBitmapResource(&library, 101).isNull());
}

}  // namespace

#include "platform/scaled_number.h"

namespace {

TEST(ScaledNumber, WritesTheDecimalsExactly) {
  // The cases cover a fraction that needs leading zeros (-5 with two decimals is -0.05), a sign
  // that the zero before the point cannot carry, and INT64_MIN, whose positive counterpart does
  // not fit in 64 bits.
  struct Case {
    long long value;
    int decimals;
    const char* text;
  } cases[] = {{1425, 3, "1.425"}, {1000000, 3, "1000.000"}, {-5, 2, "-0.05"}, {0, 2, "0.00"},
               {42, 0, "42"},      {-42, 0, "-42"},         {7, 1, "0.7"},   {INT64_MIN, 0, "-9223372036854775808"}};
  for (const Case& c : cases) EXPECT_EQ(platform::FormatScaled(c.value, c.decimals), c.text);
  EXPECT_EQ(platform::PowerOfTen(3), 1000);
}

}  // namespace
