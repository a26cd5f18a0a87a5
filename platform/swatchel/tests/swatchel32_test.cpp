/*
 * Tests the controls through their exported functions and window messages, as a dialog would use
 * them. Each test builds a parent window that records the WM_COMMAND messages it receives, creates
 * controls in it by class name and then compares values, texts and recorded commands. The list of
 * commands is cleared before an action whose notifications matter, because creating and setting up
 * a control may already have sent some.
 */
#include "swatchel32/swatchel32.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog_items.h"
#include "platform/widget_window.h"

namespace {

using namespace platform;

class Dialog : public CWnd {
 public:
  Dialog() {
    // The classes must be registered before Make can create a control by name; each test's dialog
    // does it again.
    InitSwatchel32(nullptr);
    Create(nullptr, "Dialog", 0, RECT{0, 0, 300, 200}, nullptr, 0);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Records the packed id and notification code, then lets the base class handle the message as
    // usual.
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  HWND Make(const char* cls, int id, const char* title = "", DWORD style = 0) {
    return CreateWindowOfClass(cls, title, WS_CHILD | WS_VISIBLE | style, RECT{10, 10, 110, 34}, GetSafeHwnd(), id);
  }
  std::vector<WPARAM> commands;
};

// The buffer needs no initial value, since SBGetEditValue terminates it even for a refused handle.
std::string EditText(HWND spin) {
  char buffer[256];
  SBGetEditValue(spin, buffer);
  return buffer;
}

TEST(SpinBox, KeepsItsParametersAndShowsThePositionWithItsDecimals) {
  Dialog dialog;
  // The lower-case name checks that class names are matched without regard to case.
  const HWND spin = dialog.Make("qzspinbox", 541);
  ASSERT_NE(spin, 0u);
  ASSERT_TRUE(SBParamSet(spin, 0, 1000000, 1425, 10, 3, 0));
  // Starting from -1, which no expected value equals, reveals an output that was never written.
  long min = -1, max = -1, pos = -1;
  int unit = -1, point = -1, flags = -1, base = -1;
  ASSERT_TRUE(SBParamGet(spin, &min, &max, &pos, &unit, &point, &flags));
  EXPECT_EQ(std::vector<long>({min, max, pos}), std::vector<long>({0, 1000000, 1425}));
  EXPECT_EQ(std::vector<int>({unit, point, flags}), std::vector<int>({10, 3, 0}));
  EXPECT_TRUE(SBBaseGet(spin, &base));
  EXPECT_EQ(base, 1000);
  EXPECT_EQ(EditText(spin), "1.425");
  // Reads the same text by the dialog item route, which must agree with the spin box's own
  // function.
  EXPECT_EQ(GetItemText(FindDlgItem(dialog.GetWidget(), 541)), "1.425");

  EXPECT_TRUE(SBCurrentPosSet(spin, 2000000));  // held within the range
  EXPECT_EQ(SBCurrentPosGet(spin), 1000000);
  EXPECT_TRUE(SBRangeSet(spin, -50, 50));
  EXPECT_TRUE(SBRangeGet(spin, &min, &max));
  EXPECT_EQ(min, -50);
  EXPECT_TRUE(SBIncUnitSet(spin, 7));
  EXPECT_EQ(SBIncUnitGet(spin), 7);
}

TEST(SpinBox, TheArrowsStepTheShownValueWithinTheRangeAndTellTheParent) {
  Dialog dialog;
  const HWND spin = dialog.Make("QZSpinBox", 651);
  // From 95 with a unit of 3, the first click gives 98 and the second would give 101, which is
  // held at 100.
  SBParamSet(spin, 0, 100, 95, 3, 0, 0);
  QWidget* widget = WidgetFromHandle(spin);
  auto arrows = widget->findChildren<QToolButton*>();
  ASSERT_EQ(arrows.size(), 2);
  // Tells the arrows apart by their arrow type, so the order in which findChildren returns them
  // does not matter.
  QToolButton* up = arrows[0]->arrowType() == Qt::UpArrow ? arrows[0] : arrows[1];
  QToolButton* down = up == arrows[0] ? arrows[1] : arrows[0];

  dialog.commands.clear();
  up->click();
  EXPECT_EQ(SBCurrentPosGet(spin), 98);
  up->click();
  EXPECT_EQ(SBCurrentPosGet(spin), 100);
  EXPECT_FALSE(dialog.commands.empty());
  EXPECT_EQ(dialog.commands.back(), MAKEWPARAM(651, EN_CHANGE));

  auto* edit = static_cast<QLineEdit*>(FindDlgItem(widget, kSpinBoxEditId));
  ASSERT_NE(edit, nullptr);
  edit->setText("40");  // typed values step from what is shown
  down->click();
  EXPECT_EQ(SBCurrentPosGet(spin), 37);

  SBParamSet(spin, 0, 10, 0, 1, 0, QZSBF_WRAP);
  // 0 - 1 falls below the minimum, so with the wrap flag the position becomes the maximum, 10.
  down->click();
  EXPECT_EQ(SBCurrentPosGet(spin), 10);
}

TEST(Controls, FunctionsRefuseAWindowOfAnotherKind) {
  Dialog dialog;
  const HWND gauge = dialog.Make("QZGauge", 1);
  const HWND spin = dialog.Make("QZSpinBox", 2);
  long a = 0, b = 0;
  EXPECT_FALSE(SBRangeSet(gauge, 0, 1));
  EXPECT_FALSE(SBParamGet(gauge, &a, &b, nullptr, nullptr, nullptr, nullptr));
  EXPECT_FALSE(GUParamSet(spin, 1, 2));
  // A handle of 0 must be refused just like one of the wrong kind.
  EXPECT_FALSE(GUSetFaceColor(0, 0));
  // The initial "x" proves that the refused call empties the buffer and does not merely leave it
  // alone.
  char buffer[256] = "x";
  EXPECT_EQ(SBGetEditValue(gauge, buffer), 0);
  EXPECT_STREQ(buffer, "");

  EXPECT_TRUE(GUParamSet(gauge, 150, 100));  // held within the range
  EXPECT_TRUE(GUParamGet(gauge, &a, &b));
  EXPECT_EQ(a, 100);
  EXPECT_EQ(b, 100);
}

TEST(IconButton, KeepsItsTitleAndTellsTheParentOfClicksAndItsState) {
  Dialog dialog;
  const HWND button = dialog.Make("QZIconButton", 721, "52;0,0,24,22;53;0,0,16,15;54;0,0,24,22;55;0,0,16,15");
  ASSERT_NE(button, 0u);
  CWnd wnd;
  // Attaching a CWnd to the existing button gives the test its text, its widget and a way to send
  // it messages.
  wnd.Attach(button);
  EXPECT_EQ(wnd.GetWindowText(), "52;0,0,24,22;53;0,0,16,15;54;0,0,24,22;55;0,0,16,15");
  dialog.commands.clear();
  // Presses and releases the button, which must produce exactly one command; the state read next
  // must be unpushed again.
  QTest::mouseClick(wnd.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(dialog.commands, std::vector<WPARAM>{MAKEWPARAM(721, BN_CLICKED)});
  EXPECT_EQ(wnd.SendMessage(BM_GETSTATE), 0);
  // Holds the button by message alone, so the pushed state must show without any mouse press.
  wnd.SendMessage(BM_SETSTATE, 1);
  EXPECT_EQ(wnd.SendMessage(BM_GETSTATE), static_cast<LRESULT>(BST_PUSHED));
  wnd.SendMessage(BM_SETCHECK, 1);
  EXPECT_EQ(wnd.SendMessage(BM_GETCHECK), 1);
}

}  // namespace
