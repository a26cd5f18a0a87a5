/*
 * Checks CQZFlatToolBar by building real bars inside a frame window and reading back their state,
 * their pixels and the messages they send. Layout, image strip and strings come from a resource
 * module filled once; a bar takes them in when it is loaded, after being created and added to the
 * frame. Drawing tests show the frame, grab the bar into an image and compare single pixels with
 * the system colours. Some set a plain CToolBar beside it, so that Qt's own margins cancel out.
 * Commands and notifications end in the frame, which records them for the test to compare.
 */
#include "strimble/flat_tool_bar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap_resources.h"
#include "platform/notify.h"
#include "platform/tool_bar_resources.h"
#include "strimble/search_box.h"

namespace {

using namespace platform;

constexpr int kBar = 1001;
// A zero stands for a separator. The six commands take the images of the strip in order, so index
// 3 (10005) has image 2, blue, and index 7 (10008) has image 5, dark cyan. The indices and colours
// in the tests follow from this list.
const std::vector<UINT> kCommands = {10001, 10002, 0, 10005, 10006, 0, 10007, 10008};
const QColor kImageColours[] = {Qt::red, Qt::green, Qt::blue, Qt::darkYellow, Qt::magenta, Qt::darkCyan};

// Converts to RGB32 so that the pixel checks compare opaque colours, and leaves the picture in the
// test's temporary folder. The save is checked with EXPECT because ASSERT cannot be used in a
// function that returns a value.
QImage Grab(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("strimble_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  // Four times as large, for a person to see the pixels.
  image.scaled(image.size() * 4).save(QString(path).replace(".png", "_x4.png"));
  return image;
}

// QRgb and COLORREF hold red and blue in opposite byte order, so a pixel has to be rebuilt with
// RGB before it can be compared with a GetSysColor result.
COLORREF At(const QImage& image, int x, int y) {
  const QRgb pixel = image.pixel(x, y);
  return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

// Six 16 x 15 images: a coloured square on the light grey that stands for the face.
QImage Strip() {
  QImage strip(16 * 6, 15, QImage::Format_RGB32);
  strip.fill(QColor(192, 192, 192));
  QPainter painter(&strip);
  // Square k covers x from 16k + 3 to 16k + 12 and y from 3 to 11. Within one image, pixel (8, 7)
  // is thus coloured and (0, 0) is grey, which the icon checks rely on.
  for (int k = 0; k < 6; ++k) painter.fillRect(QRect(16 * k + 3, 3, 10, 9), kImageColours[k]);
  return strip;
}

// The part after the line break is what a button shows as its tip. 10002 has no entry here, so its
// tip stays empty.
const StringEntry kStrings[] = {
    {10001, "Connect to the server\nConnect (Ctrl+T)", nullptr, nullptr},
    {10005, "Split the pane\nHorizontal Split (F8)", nullptr, nullptr},
};

ResourceModule& Module() {
  static ResourceModule module("StrimbleTest", kStrings);
  // The local static runs the registration once, on the first call; later calls find the resources
  // in place.
  static const bool loaded = [] {
    SetToolBarResource(&module, kBar, ToolBarResource{16, 15, kCommands});
    SetBitmapResource(&module, kBar, Strip());
    SetToolBarResource(&module, 1002, ToolBarResource{16, 15, {10001}});  // no bitmap
    return true;
  }();
  (void)loaded;
  return module;
}

// The frame the bars belong to: it keeps the commands and notifications they pass on.
class Frame : public QMainWindow, public WidgetWindow {
 public:
  Frame() : WidgetWindow(this) { resize(420, 260); }
  // The header comes first in a search box notification, so lParam can be read as NMHDR whatever
  // the code, and as NMSEARCHBOX just for SBN_ENTER. The text is copied into a string, since the
  // sender's structure need not outlast the call.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back({wParam, lParam});
    if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      notices.push_back({header->code, header->idFrom});
      if (header->code == SBN_ENTER) texts.push_back(reinterpret_cast<const NMSEARCHBOX*>(lParam)->szText);
    }
    return 0;
  }
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  std::vector<std::pair<UINT, std::uintptr_t>> notices;
  std::vector<std::string> texts;
};

// The frame becomes the bar's Qt parent while the unique_ptr owns it, so a test has to declare the
// bar after the frame: the bar is then destroyed first and takes itself out of the frame's
// children. In the other order the frame would delete the bar and the pointer would delete it
// again.
template <typename Bar>
std::unique_ptr<Bar> MakeBar(Frame& frame, Qt::ToolBarArea area = Qt::TopToolBarArea) {
  auto bar = std::make_unique<Bar>();
  EXPECT_TRUE(bar->Create(&frame, WS_CHILD | WS_VISIBLE, 59392));
  frame.addToolBar(area, bar.get());
  EXPECT_TRUE(bar->LoadToolBar(kBar, &Module()));
  return bar;
}

// Comes before any pixels are grabbed, so that the layout is settled. A failing ASSERT leaves just
// this function; the calling test goes on.
void Show(QWidget& window) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// Drags the bar by its gripper away from the frame, where Qt lets it float.
void DragToFloat(QToolBar* bar, const RECT& gripper) {
  const QPoint press((gripper.left + gripper.right) / 2, (gripper.top + gripper.bottom) / 2);
  const QPoint global = bar->mapToGlobal(press);
  auto send = [bar](QEvent::Type type, QPoint local, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, local, at, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  send(QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton);
  // The first move goes 120 pixels down to get the drag started. The second puts the pointer 500
  // pixels right of the press and 420 below it, which is outside a frame of 420 x 260. A move
  // names no button of its own but keeps the left one among the held buttons.
  send(QEvent::MouseMove, press + QPoint(0, 120), global + QPoint(0, 120), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseMove, press + QPoint(0, 120), global + QPoint(500, 420), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, press, global + QPoint(500, 420), Qt::LeftButton, Qt::NoButton);
  // Lets events queued by the drag run before the caller asks whether the bar floats.
  QApplication::processEvents();
}

TEST(FlatToolBar, LoadToolBarMakesTheButtonsAndSeparatorsWithTheirImagesAndTips) {
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  ASSERT_EQ(bar->GetCount(), 8);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(bar->GetItemID(k), kCommands[static_cast<std::size_t>(k)]);
    UINT id = 0, style = 0;
    int image = 0;
    bar->GetButtonInfo(k, id, style, image);
    EXPECT_EQ(style, kCommands[static_cast<std::size_t>(k)] ? TBBS_BUTTON : TBBS_SEPARATOR) << k;
  }
  int image = -1;
  UINT id = 0, style = 0;
  // Two separators come before index 7, so its image is 7 - 2 = 5. For a separator the same output
  // parameter holds the width instead.
  bar->GetButtonInfo(7, id, style, image);
  EXPECT_EQ(image, 5);  // separators take no image
  bar->GetButtonInfo(2, id, style, image);
  EXPECT_EQ(image, kSeparatorWidth);
  EXPECT_EQ(bar->CommandToIndex(10006), 4);
  EXPECT_EQ(bar->CommandToIndex(4711), -1);

  auto* first = qobject_cast<QToolButton*>(bar->ButtonWidget(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->toolTip(), "Connect (Ctrl+T)");
  EXPECT_EQ(qobject_cast<QToolButton*>(bar->ButtonWidget(1))->toolTip(), "");
  // A command the library's table lacks takes its tip from the program's.
  ProgramModule().SetString(Language::English, 10006, "Split the pane across\nVertical Split (Shift+F8)");
  // Giving button 1 another command makes it look up its tip anew. After the check it gets 10002
  // back.
  ASSERT_TRUE(bar->SetButtonInfo(1, 10006, TBBS_BUTTON, 1));
  EXPECT_EQ(qobject_cast<QToolButton*>(bar->ButtonWidget(1))->toolTip(), "Vertical Split (Shift+F8)");
  ASSERT_TRUE(bar->SetButtonInfo(1, 10002, TBBS_BUTTON, 1));
  const QImage icon = first->icon().pixmap(QSize(16, 15)).toImage();
  EXPECT_EQ(icon.pixelColor(8, 7), QColor(Qt::red));
  EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);  // the grey shows the face
  const QImage last = qobject_cast<QToolButton*>(bar->ButtonWidget(7))->icon().pixmap(QSize(16, 15)).toImage();
  EXPECT_EQ(last.pixelColor(8, 7), QColor(Qt::darkCyan));

  EXPECT_FALSE(bar->LoadToolBar(1002, &Module()));  // no bitmap
  EXPECT_FALSE(bar->LoadToolBar(4711, &Module()));
  // A failed load must leave the eight items of the earlier one in place.
  EXPECT_EQ(bar->GetCount(), 8);
}

TEST(FlatToolBar, DockedAtTheTopItShowsTheGripperAndMovesTheButtonsTwoPixelsRight) {
  Frame frame, plainFrame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  bar->SetFlatLookStyle();
  auto plain = MakeBar<CToolBar>(plainFrame);
  Show(frame);
  Show(plainFrame);
  EXPECT_TRUE(qobject_cast<QToolButton*>(bar->ButtonWidget(0))->autoRaise());
  EXPECT_FALSE(qobject_cast<QToolButton*>(plain->ButtonWidget(0))->autoRaise());
  // Both frames have the same size and their bars the same buttons, so the difference is just the
  // room the flat bar adds for its gripper.
  EXPECT_EQ(bar->ButtonWidget(0)->x() - plain->ButtonWidget(0)->x(), CQZFlatToolBar::kGripperRoomHorizontal);

  const QImage image = Grab(bar.get(), "docked_top");
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT, bar.get());
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW, bar.get());
  const COLORREF face = GetSysColor(COLOR_BTNFACE, bar.get());
  // With equal colours the light and dark edges could not be told apart and the pixel checks would
  // prove nothing, so the test stops here.
  ASSERT_NE(highlight, shadow);
  const RECT gripper = bar->GetGripperRect();
  ASSERT_FALSE(gripper.IsRectEmpty());
  EXPECT_EQ(gripper.Width(), plain->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, plain.get()) +
                                 CQZFlatToolBar::kGripperRoomHorizontal);
  const int y = (gripper.top + gripper.bottom) / 2;
  // Two raised bars, 3 pixels wide, one pixel in and four apart.
  const COLORREF row[] = {face, face, highlight, face, shadow, face, highlight, face, shadow, face};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(At(image, gripper.left - 1 + x, y), row[x]) << "x " << x;
  // The middle column of the first bar shows its top and bottom edges. The rectangle's bottom is
  // exclusive, so the last row of the bar is bottom - 1.
  EXPECT_EQ(At(image, gripper.left + 2, gripper.top), highlight);
  EXPECT_EQ(At(image, gripper.left + 2, gripper.bottom - 1), shadow);
  EXPECT_EQ(At(image, gripper.left + 2, gripper.bottom), face);
  EXPECT_LT(gripper.left + 8, bar->ButtonWidget(0)->x());
}

TEST(FlatToolBar, DockedAtTheLeftTheGripperLiesAcrossAndTheButtonsMoveFourPixelsDown) {
  Frame frame, plainFrame;
  auto bar = MakeBar<CQZFlatToolBar>(frame, Qt::LeftToolBarArea);
  auto plain = MakeBar<CToolBar>(plainFrame, Qt::LeftToolBarArea);
  Show(frame);
  Show(plainFrame);
  ASSERT_EQ(bar->orientation(), Qt::Vertical);
  EXPECT_EQ(bar->ButtonWidget(0)->y() - plain->ButtonWidget(0)->y(), CQZFlatToolBar::kGripperRoomVertical);

  const QImage image = Grab(bar.get(), "docked_left");
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT, bar.get());
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW, bar.get());
  const COLORREF face = GetSysColor(COLOR_BTNFACE, bar.get());
  const RECT gripper = bar->GetGripperRect();
  ASSERT_FALSE(gripper.IsRectEmpty());
  const int x = (gripper.left + gripper.right) / 2;
  // Here the bars start at the gripper's own top, without the one pixel inset of the horizontal
  // case: they take rows top to top + 2 and top + 4 to top + 6. The first element is the row above
  // the gripper.
  const COLORREF column[] = {face, highlight, face, shadow, face, highlight, face, shadow, face};
  for (int y = 0; y < 9; ++y) EXPECT_EQ(At(image, x, gripper.top - 1 + y), column[y]) << "y " << y;
  EXPECT_EQ(At(image, gripper.left, gripper.top + 1), face);  // one pixel in from the left
  EXPECT_EQ(At(image, gripper.left + 1, gripper.top + 1), highlight);
  EXPECT_EQ(At(image, gripper.right - 1, gripper.top + 1), shadow);
  EXPECT_LT(gripper.top + 7, bar->ButtonWidget(0)->y());

  // Separators lie across a vertical bar: shadow above highlight.
  RECT item;
  bar->GetItemRect(2, &item);
  ASSERT_FALSE(item.IsRectEmpty());
  // The two lines sit in the middle of the item: with a height of 8 they would be at top + 3 and
  // top + 4.
  const int line = item.top + item.Height() / 2 - 1;
  EXPECT_EQ(At(image, item.left + item.Width() / 2, line), shadow);
  EXPECT_EQ(At(image, item.left + item.Width() / 2, line + 1), highlight);
}

TEST(FlatToolBar, AFloatingBarHasNoGripperAndKeepsItsButtonsWhereQtPutsThem) {
  Frame frame, plainFrame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  auto plain = MakeBar<CToolBar>(plainFrame);
  Show(frame);
  Show(plainFrame);
  // Read before the drag, because the rectangle is empty once the bar floats. The plain bar is
  // then pressed at the same point.
  const RECT gripper = bar->GetGripperRect();
  ASSERT_FALSE(gripper.IsRectEmpty());
  DragToFloat(bar.get(), gripper);
  DragToFloat(plain.get(), gripper);
  EXPECT_TRUE(bar->GetGripperRect().IsRectEmpty());
  ASSERT_TRUE(bar->IsFloating());
  ASSERT_TRUE(plain->IsFloating());
  EXPECT_EQ(bar->ButtonWidget(0)->pos(), plain->ButtonWidget(0)->pos());

  const QImage image = Grab(bar.get(), "floating");
  const COLORREF face = GetSysColor(COLOR_BTNFACE, bar.get());
  // The strip left of the first button must be bare over the bar's full height. ASSERT ends the
  // test at the first wrong pixel instead of reporting a whole area of them.
  for (int x = 0; x < bar->ButtonWidget(0)->x(); ++x)
    for (int y = 0; y < image.height(); ++y) ASSERT_EQ(At(image, x, y), face) << x << "," << y;
}

TEST(FlatToolBar, NarrowSeparatorsAreEtchedAndWideOnesAreLeftEmpty) {
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  // For a separator the last argument is the width, so item 5 grows to 40 pixels while item 2
  // keeps kSeparatorWidth.
  ASSERT_TRUE(bar->SetButtonInfo(5, 0, TBBS_SEPARATOR, 40));
  Show(frame);
  const QImage image = Grab(bar.get(), "separators");
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT, bar.get());
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW, bar.get());
  const COLORREF face = GetSysColor(COLOR_BTNFACE, bar.get());

  RECT narrow, wide;
  bar->GetItemRect(2, &narrow);
  bar->GetItemRect(5, &wide);
  ASSERT_EQ(narrow.Width(), kSeparatorWidth);
  ASSERT_EQ(wide.Width(), 40);
  // The etched line is two pixels wide, shadow at this x and highlight to its right, so x - 1 and
  // x + 2 must be face.
  const int x = narrow.left + narrow.Width() / 2 - 1;
  const int y = (narrow.top + narrow.bottom) / 2;
  EXPECT_EQ(At(image, x - 1, y), face);
  EXPECT_EQ(At(image, x, y), shadow);
  EXPECT_EQ(At(image, x + 1, y), highlight);
  EXPECT_EQ(At(image, x + 2, y), face);
  EXPECT_EQ(At(image, x, narrow.top), shadow);          // the full height
  EXPECT_EQ(At(image, x + 1, narrow.bottom - 1), highlight);
  for (int column = wide.left; column < wide.right; ++column) EXPECT_EQ(At(image, column, y), face);
}

TEST(FlatToolBar, AControlInAButtonsPlaceMovesWithTheBarAndItsNotificationsReachTheFrame) {
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  bar->SetFlatLookStyle();
  // Item 6 was the button 10007. As a separator 120 pixels wide it reserves the place for the box,
  // and it takes the ID the box is created with.
  ASSERT_TRUE(bar->SetButtonInfo(6, 10009, TBBS_SEPARATOR, 120));
  RECT place;
  bar->GetItemRect(6, &place);
  place.bottom = place.top + 150;
  auto* box = new CQZSearchBox;
  ASSERT_TRUE(box->Create(WS_CHILD | WS_VISIBLE, place, bar.get(), 10009));
  EXPECT_FALSE(bar->SetButtonControl(0, box));  // a button holds no control
  ASSERT_TRUE(bar->SetButtonControl(6, box));
  EXPECT_EQ(bar->GetButtonControl(6), box);
  Show(frame);

  RECT item;
  bar->GetItemRect(6, &item);
  EXPECT_EQ(item.Width(), 120);
  // Mapped into the bar's coordinates, the ones GetItemRect uses. The box has to follow the item
  // to where the layout puts it, not stay in the rectangle read before the frame was shown.
  EXPECT_EQ(box->mapTo(bar.get(), QPoint(0, 0)).x(), item.left);
  EXPECT_EQ(box->width(), 120);
  RECT next;
  bar->GetItemRect(7, &next);
  EXPECT_GE(next.left, item.right);
  Grab(&frame, "control_in_place");

  box->setFocus();
  QTest::keyClicks(box, "0005");
  QTest::keyClick(box, Qt::Key_Return);
  QTest::keyClick(box, Qt::Key_Escape);
  // Enter and Esc give one notification each and the digits none. The box was created with the bar
  // as its parent, so they reach the frame because the bar passes them on, with the box's ID
  // unchanged.
  ASSERT_EQ(frame.notices.size(), 2u);
  EXPECT_EQ(frame.notices[0], (std::pair<UINT, std::uintptr_t>{SBN_ENTER, 10009}));
  EXPECT_EQ(frame.notices[1], (std::pair<UINT, std::uintptr_t>{SBN_ESCAPE, 10009}));
  EXPECT_EQ(frame.texts, std::vector<std::string>{"0005"});

  // A place one past the last button is added at the end.
  ASSERT_TRUE(bar->SetButtonInfo(bar->GetCount(), 10045, TBBS_SEPARATOR, 80));
  EXPECT_EQ(bar->GetCount(), 9);
  // With nine items the next free place is 9; 11 would leave a gap and is refused.
  EXPECT_FALSE(bar->SetButtonInfo(11, 0, TBBS_SEPARATOR, 80));
}

TEST(FlatToolBar, AClickSendsTheCommandToTheFrameAndAGreyedButtonSendsNothing) {
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  Show(frame);
  QTest::mouseClick(bar->ButtonWidget(3), Qt::LeftButton);
  ASSERT_EQ(frame.commands.size(), 1u);
  // Item 3 is 10005. As in Win32, wParam packs the command with the notification code. The handle
  // in lParam is the bar's, not the button's.
  EXPECT_EQ(frame.commands[0].first, MAKEWPARAM(10005, BN_CLICKED));
  EXPECT_EQ(frame.commands[0].second, static_cast<LPARAM>(bar->GetSafeHwnd()));

  bar->SetButtonStyle(3, TBBS_DISABLED);
  EXPECT_FALSE(bar->ButtonWidget(3)->isEnabled());
  QTest::mouseClick(bar->ButtonWidget(3), Qt::LeftButton);
  EXPECT_EQ(frame.commands.size(), 1u);
}

// Covers the different answers a command can get: 10001 has a handler but no update function;
// 10002, 10006 and 10007 have an update function but no handler; 10005 and 10008 have neither. The
// function for 10006 reads check6 when it is called, so a test can change the answer between
// updates.
class Target : public CCmdTarget {
 public:
  Target() {
    OnCommand(10001, [] {});
    OnUpdateCommand(10002, [](CCmdUI* ui) { ui->SetCheck(1); });
    OnUpdateCommand(10006, [this](CCmdUI* ui) { ui->SetCheck(check6); });
    OnUpdateCommand(10007, [](CCmdUI* ui) { ui->Enable(FALSE); });
  }
  int check6 = 0;
};

TEST(FlatToolBar, TheIdleUpdateGreysAButtonWithoutHandlerAndShowsCheckedOnesPressed) {
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  bar->SetFlatLookStyle();
  Target target;
  bar->SetCommandTarget(&target);
  Show(frame);
  const QImage before = Grab(bar.get(), "before_update");

  // TRUE in wParam asks for commands that nobody handles to be greyed. That hits 10005, while
  // 10001 stays enabled because a handler for it exists, even without an update function.
  SendMessage(bar->GetSafeHwnd(), WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_EQ(bar->GetButtonStyle(0), TBBS_BUTTON);                                      // handled
  EXPECT_EQ(bar->GetButtonStyle(1), TBBS_CHECKBOX | TBBS_CHECKED | TBBS_PRESSED);      // answered checked
  EXPECT_EQ(bar->GetButtonStyle(3), TBBS_DISABLED);                                    // nobody knows it
  EXPECT_EQ(bar->GetButtonStyle(4), TBBS_CHECKBOX);                                    // answered unchecked
  EXPECT_EQ(bar->GetButtonStyle(6), TBBS_DISABLED);                                    // answered greyed
  EXPECT_FALSE(bar->ButtonWidget(3)->isEnabled());
  EXPECT_TRUE(bar->ButtonWidget(0)->isEnabled());
  EXPECT_TRUE(qobject_cast<QToolButton*>(bar->ButtonWidget(1))->isChecked());
  EXPECT_TRUE(qobject_cast<QToolButton*>(bar->ButtonWidget(1))->isDown());

  const QImage after = Grab(bar.get(), "after_update");
  const QRect greyed = bar->ButtonWidget(3)->geometry();
  const QPoint centre = greyed.center();
  // The centre of item 3 lies in the square of image 2, which is blue. Greying has to change that
  // pixel.
  EXPECT_EQ(before.pixelColor(centre), QColor(Qt::blue));
  EXPECT_NE(after.pixelColor(centre), QColor(Qt::blue));

  // Without the flag a command nobody knows keeps its state.
  bar->SetButtonStyle(3, TBBS_BUTTON);
  SendMessage(bar->GetSafeHwnd(), WM_IDLEUPDATECMDUI, FALSE, 0);
  EXPECT_EQ(bar->GetButtonStyle(3), TBBS_BUTTON);
}

// A check of 1 gives checked and pressed. A check of 0 gives a plain check box, but keeps pressed
// if the old style had it without checked. In the third case both flags were set, so both go; in
// the last a pressed push button turns into a check box and stays pressed.
TEST(FlatToolBar, AnUncheckedCheckBoxKeepsThePressedLookOnlyWhenItWasPressedAndUnchecked) {
  struct Case {
    UINT before;
    int check;
    UINT after;
  };
  const Case cases[] = {
      {TBBS_CHECKBOX, 1, TBBS_CHECKBOX | TBBS_CHECKED | TBBS_PRESSED},
      {TBBS_CHECKBOX | TBBS_PRESSED, 0, TBBS_CHECKBOX | TBBS_PRESSED},  // held by the user
      {TBBS_CHECKBOX | TBBS_CHECKED | TBBS_PRESSED, 0, TBBS_CHECKBOX},
      {TBBS_CHECKBOX, 0, TBBS_CHECKBOX},
      {TBBS_BUTTON | TBBS_PRESSED, 0, TBBS_CHECKBOX | TBBS_PRESSED},
  };
  Frame frame;
  auto bar = MakeBar<CQZFlatToolBar>(frame);
  Target target;
  for (const Case& c : cases) {
    // One bar serves all the cases, so the starting style is set anew each time. The update is
    // called directly, without the idle message.
    bar->SetButtonStyle(4, c.before);
    target.check6 = c.check;
    bar->OnUpdateCmdUI(&target, TRUE);
    EXPECT_EQ(bar->GetButtonStyle(4), c.after) << std::hex << c.before << " check " << c.check;
  }
}

}  // namespace
