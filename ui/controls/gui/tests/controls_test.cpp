/*
 * Tests the spin box, the gauge, the icon button and the button popup as real windows. The fixture
 * starts the control library and creates a dialog that serves as parent for the first three; the
 * popup test makes its own windows to catch messages. Each test drives a control through its
 * methods, messages or simulated mouse input, then compares values, sent commands and pixels of a
 * grabbed image.
 */
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grab_path.h"
#include "larkwin/button_holder.h"
#include "larkwin/outside_controls.h"
#include "larkwin/ui32.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"

namespace {

using namespace platform;

// A failed save marks the test as failed but does not stop it; the image is returned either way.
QImage Grab(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  EXPECT_TRUE(image.save(GrabPath(name))) << GrabPath(name).toStdString();
  return image;
}

// A strip of 24 x 22 images: a red square, then a green one.
QImage Strip() {
  QImage strip(48, 22, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  painter.fillRect(QRect(4, 3, 16, 16), Qt::red);
  // 28 is 24 + 4, so the green square sits in the second image where the red one sits in the
  // first.
  painter.fillRect(QRect(28, 3, 16, 16), Qt::green);
  return strip;
}

// Records the messages the popup test looks for and still passes each one on to CWnd. commands
// gathers every WM_COMMAND, while status and pressed keep the last value sent.
class Notified : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back({wParam, lParam});
    if (message == WM_SETMESSAGESTRING) status = static_cast<int>(wParam);
    if (message == BM_SETSTATE) pressed = wParam != 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  int status = 0;
  bool pressed = false;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running.
    ASSERT_TRUE(ui32InitSwatchel32(nullptr));
    ASSERT_TRUE(dialog.Create(nullptr, "Dialog", WS_VISIBLE, RECT{0, 0, 240, 120}, nullptr, 0));
  }
  CWnd dialog;
};

TEST_F(ControlsTest, ASpinBoxShowsItsValueWithItsDecimalsBesideTheArrows) {
  CQZSpinBox spin;
  ASSERT_TRUE(spin.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 10, 130, 34}, &dialog, 541));
  // The value is in thousandths because of the 3 decimals: 1425 / 1000 shows as 1.425, and the
  // base read back is 10 to the 3rd.
  ASSERT_TRUE(spin.SetValue(0, 1000000, 1425, 10, 3, 0));
  char text[256];
  spin.SBGetEditValue(text);
  EXPECT_STREQ(text, "1.425");
  int point = 0, base = 0;
  EXPECT_TRUE(spin.GetPoint(point) && spin.GetBase(base));
  EXPECT_EQ(point, 3);
  EXPECT_EQ(base, 1000);
  long value = 0;
  EXPECT_TRUE(spin.GetValue(value, FALSE));
  EXPECT_EQ(value, 1425);

  const QImage image = Grab(spin.GetWidget(), "spin_box");
  EXPECT_EQ(image.size(), QSize(120, 24));
  // Text is drawn in the edit field, right-aligned, away from its background.
  bool ink = false;
  // A point at the left of the field serves as background, and any pixel that differs from it in
  // the searched area counts as text.
  const QColor background = image.pixelColor(5, 12);
  for (int x = 60; x < 100 && !ink; ++x)
    for (int y = 6; y < 18 && !ink; ++y) ink = image.pixelColor(x, y) != background;
  EXPECT_TRUE(ink);
}

TEST_F(ControlsTest, AGaugeFillsItsShareInTheFaceColour) {
  CQZGauge gauge;
  ASSERT_TRUE(gauge.Create("", WS_CHILD | WS_VISIBLE, RECT{10, 50, 210, 70}, &dialog, 600));
  ASSERT_TRUE(gauge.GUParamSet(60, 100));
  ASSERT_TRUE(gauge.GUSetFaceColor(RGB(0, 128, 0)));
  long pos = 0, range = 0;
  EXPECT_TRUE(gauge.GUParamGet(pos, range));
  EXPECT_EQ(pos, 60);
  EXPECT_EQ(range, 100);

  const QImage image = Grab(gauge.GetWidget(), "gauge");
  // 60 of 100 on a gauge 200 wide fills 120 pixels, so x 10 lies in the filled part and x 190
  // beyond it.
  EXPECT_EQ(image.pixelColor(10, 4), QColor(0, 128, 0));
  EXPECT_EQ(image.pixelColor(190, 4), gauge.GetWidget()->palette().base().color());
}

TEST_F(ControlsTest, AnIconButtonShowsItsImageAndPushedShowsThePushedOne) {
  // Static, so that the module's address stays good after the test ends.
  static ResourceModule images("images");
  SetBitmapResource(&images, 52, Strip());
  ScopedResourceModule current(&images);

  CQZIconButton button;
  // Normal image at x 0, pushed image (id + 2) also from the strip at x 24.
  SetBitmapResource(&images, 54, Strip().copy(24, 0, 24, 22));
  ASSERT_TRUE(button.Create(BmpPos{52, 0, 0, 24, 22, 0, 0, 0, 0}, WS_CHILD | WS_VISIBLE, RECT{10, 80, 38, 106},
                            &dialog, 721));
  QImage image = Grab(button.GetWidget(), "icon_button");
  // The middle of the 28 x 26 button. It falls inside the coloured square whether the 24 x 22
  // image is centred or starts at the corner.
  EXPECT_EQ(image.pixelColor(14, 13), QColor(Qt::red));

  button.SendMessage(BM_SETSTATE, TRUE);
  image = Grab(button.GetWidget(), "icon_button_pushed");
  EXPECT_EQ(image.pixelColor(14, 13), QColor(Qt::green));
}

TEST_F(ControlsTest, TheButtonPopupSendsTheCommandOfTheButtonReleasedOn) {
  static ResourceModule module("holder");
  // The part after the line break is expected as the tooltip of the button with id 2003.
  module.SetString(Language::English, 2003, "Draws a line\nLine");
  QImage strip(24 * 7, 22, QImage::Format_ARGB32);
  strip.fill(Qt::transparent);
  {
    QPainter painter(&strip);
    for (int k = 0; k < 7; ++k) painter.fillRect(QRect(k * 24 + 6, 5, 12, 12), QColor::fromHsv(k * 50, 200, 220));
  }
  SetBitmapResource(&module, 300, strip);
  // Show makes its own module current; closing the popup has to bring this one back.
  const ModuleHandle before = CurrentResourceModule();

  Notified notify;
  ASSERT_TRUE(notify.Create(nullptr, "Frame", 0, RECT{0, 0, 100, 100}, nullptr, 0));
  Notified press;
  ASSERT_TRUE(press.Create(nullptr, "Press", 0, RECT{0, 0, 10, 10}, nullptr, 0));

  CQZButtonHolder holder;
  // Ten buttons do not fit into 3 x 3 cells, so Show must refuse.
  EXPECT_FALSE(holder.Show(&module, notify.GetSafeHwnd(), 10, 2000, nullptr, POINT{50, 60}, 3, 3, TRUE, 300,
                           POINT{0, 0}, press.GetSafeHwnd()));
  ASSERT_TRUE(holder.Show(&module, notify.GetSafeHwnd(), 7, 2000, nullptr, POINT{50, 60}, 3, 3, TRUE, 300,
                          POINT{0, 0}, press.GetSafeHwnd()));
  EXPECT_EQ(CurrentResourceModule(), &module);
  QWidget* popup = holder.GetWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  // Three columns of 31 and three rows of 30 make 93 x 90.
  EXPECT_EQ(popup->geometry(), QRect(50, 60, 93, 90));
  // There is a cell for each place in the grid, though only 7 have a button.
  ASSERT_EQ(holder.Cells().size(), 9u);
  const RECT lone = holder.Cells()[6].rect;  // the single button of the last row takes the row
  EXPECT_EQ(std::vector<int>({lone.left, lone.top, lone.right, lone.bottom}), std::vector<int>({0, 60, 93, 90}));
  QWidget* third = WidgetFromHandle(holder.Cells()[2].button);
  ASSERT_NE(third, nullptr);
  // Ids count up from 2000, so cell 2 has 2002 and cell 3 has 2003, the one with a string.
  EXPECT_EQ(GetDlgCtrlID(third), 2002);
  EXPECT_EQ(WidgetFromHandle(holder.Cells()[3].button)->toolTip(), "Line");
  // The third image starts at 2 * 24 = 48 in the strip. Bitmap 302 uses the same place as 300, and
  // 301 and 303 have empty rectangles.
  EXPECT_EQ(GetItemText(third), "300;48,0,24,22;301;0,0,0,0;302;48,0,24,22;303;0,0,0,0");
  Grab(popup, "button_holder");

  // With cells 31 wide and 30 high, x 75 is in column 2 and y 15 in row 0, which is the third
  // button. Moving over it already sends its id as the status text.
  QTest::mouseMove(popup, QPoint(75, 15));
  EXPECT_EQ(notify.status, 2002);
  QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(75, 15));
  EXPECT_EQ(SendMessage(holder.Cells()[2].button, BM_GETSTATE, 0, 0), static_cast<LRESULT>(BST_PUSHED));
  QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(75, 15));
  // Press and release together send one command, with the button's id and handle.
  ASSERT_EQ(notify.commands.size(), 1u);
  EXPECT_EQ(notify.commands[0].first, 2002u);
  EXPECT_EQ(notify.commands[0].second, static_cast<LPARAM>(holder.Cells()[2].button));
  EXPECT_TRUE(press.pressed);
  EXPECT_FALSE(popup->isVisible());
  // Closing after a choice restores the module that was current before Show.
  EXPECT_EQ(CurrentResourceModule(), before);

  // A press outside only closes it.
  ASSERT_TRUE(holder.Show(&module, notify.GetSafeHwnd(), 4, 2000, nullptr, POINT{50, 60}, 2, 2, FALSE, 300,
                          POINT{0, 0}, 0));
  popup = holder.GetWidget();
  // Four buttons in 2 x 2 cells of 23 x 22 each.
  EXPECT_EQ(popup->size(), QSize(46, 44));
  QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_FALSE(popup->isVisible());
  // Still the one command from the first popup, so the press outside sent none.
  EXPECT_EQ(notify.commands.size(), 1u);
  EXPECT_EQ(CurrentResourceModule(), before);
}

}  // namespace
