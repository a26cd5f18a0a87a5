/*
 * Checks two colour pickers by their geometry, their painted pixels and the messages they give.
 * CQZDrawPal is a child window with a grid numbered row by row; a click on a new swatch reaches
 * the parent as WM_PALSELCHANGE. CQZPal is a popup numbered column by column, which a press arms
 * and which on release posts a colour or a command to its owner. Recorder windows play parent,
 * owner and calling button, and EntryOf gives the colour to expect for an index. Posted messages
 * need a Flush before they are looked at.
 */
#include "larkwin/palette_picker.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dc.h"
#include "platform/dialog_items.h"

namespace {

using namespace platform;

// Renders the widget itself and not the screen, so tests can probe single pixels. The picture is
// also saved in the test temp folder, and a failed save fails the test.
QImage Grab(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("larkwin_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window that keeps what it is sent or posted.
class Recorder : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Keeps just the four messages the tests ask about, so an empty list means that none of these
    // came, whatever else the window received.
    if (message == WM_PALSELCHANGE || message == WM_PALCOLORPICKED || message == WM_COMMAND ||
        message == BM_SETSTATE)
      messages.push_back({message, wParam, lParam});
    // wParam carries the state: nonzero holds the button down, zero lets it up.
    if (message == BM_SETSTATE) pushed = wParam != 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Returns copies in order of arrival, so a result does not change when more messages come in.
  std::vector<Message> Of(UINT message) const {
    std::vector<Message> found;
    for (const Message& m : messages)
      if (m.message == message) found.push_back(m);
    return found;
  }
  std::vector<Message> messages;
  bool pushed = false;
};

// Entry i of a palette of `count`: distinct colours.
PALETTEENTRY EntryOf(int i) {
  // Red is the index itself, so entries 0 to 255 differ from one another. Entry 18 is red 18,
  // green 237 and blue 18 * 37 = 666, which masked is 154.
  return PALETTEENTRY{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>((i * 37) & 0xFF), 0};
}
CPalette PaletteOf(int count) {
  std::vector<PALETTEENTRY> entries;
  for (int i = 0; i < count; ++i) entries.push_back(EntryOf(i));
  CPalette palette;
  palette.CreatePalette(entries);
  return palette;
}
QColor QColourOf(int i) { return QColor(EntryOf(i).peRed, EntryOf(i).peGreen, EntryOf(i).peBlue); }
// Halves are rounded down: swatch 18 at {31, 19, 40, 28} has its centre at (35, 23).
QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class DrawPalTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running without a parent window.
  void SetUp() override { ASSERT_TRUE(parent.Create(nullptr, "Dialog", WS_VISIBLE, RECT{0, 0, 240, 240}, nullptr, 0)); }
  Recorder parent;
  CPalette palette = PaletteOf(256);
};

TEST_F(DrawPalTest, SixteenBySixteenSwatchesAreCentredWithTheColoursEntrySelected) {
  CQZDrawPal picker;
  RECT rect{20, 20, 220, 220};
  // The picker is given a colour and not an index; it has to find entry 18 by comparing colours.
  const COLORREF colour = RGB(EntryOf(18).peRed, EntryOf(18).peGreen, EntryOf(18).peBlue);
  ASSERT_NE(picker.Show(&parent, palette, 3, 16, 16, &rect, colour), 0u);
  EXPECT_EQ(picker.GetSwatchCount(), 256);
  EXPECT_EQ(picker.GetSelectedIndex(), 18);
  EXPECT_EQ(picker.GetWidget()->geometry(), QRect(20, 20, 200, 200));
  // Swatches are 9 wide with gaps of 3, so the pitch is 12. Index 18 is row 1, column 2: 7 + 2 *
  // 12 = 31 across and 7 + 12 = 19 down.
  EXPECT_EQ(picker.GetSwatchRect(18), (RECT{31, 19, 40, 28}));
  EXPECT_EQ(picker.GetSwatchRect(0), (RECT{7, 7, 16, 16}));
  EXPECT_EQ(picker.GetSwatchRect(255), (RECT{187, 187, 196, 196}));

  const QImage image = Grab(picker.GetWidget(), "draw_pal");
  // A sunken edge over the outline, the colour in the middle.
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(18))), QColourOf(18));
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(200))), QColourOf(200));
  // The right edge lies outside the rectangle, so the swatch covers columns 31 to 39. Shadow on
  // the first and highlight on the last make it look sunken.
  EXPECT_EQ(image.pixelColor(31, 23), QColorOf(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(image.pixelColor(39, 23), QColorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  // The raised frame two pixels out: light above, shadowed on the right.
  const QColor light = QColorOf(GetSysColor(COLOR_BTNHIGHLIGHT)), shadow = QColorOf(GetSysColor(COLOR_BTNSHADOW));
  // Row 17 is 19 - 2 and column 41 is 39 + 2, so these points lie in the 3-pixel gap round the
  // swatch.
  EXPECT_EQ(image.pixelColor(35, 17), light);
  EXPECT_EQ(image.pixelColor(29, 23), light);
  EXPECT_EQ(image.pixelColor(41, 23), shadow);
  EXPECT_EQ(image.pixelColor(35, 29), shadow);
  // Other swatches have none.
  const QColor face = QColorOf(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(200)).x(), picker.GetSwatchRect(200).top - 2), face);
}

TEST_F(DrawPalTest, AColourNoEntryHasSelectsNothing) {
  CQZDrawPal picker;
  RECT rect{20, 20, 220, 220};
  CPalette sixteen = PaletteOf(16);
  // Entry 1 has red 1 but green 254, so RGB(1, 1, 1) matches nothing. The index reported then lies
  // beyond the sixteen swatches, 0 to 15, and no swatch gets a frame.
  ASSERT_NE(picker.Show(&parent, sixteen, 5, 4, 4, &rect, RGB(1, 1, 1)), 0u);
  EXPECT_EQ(picker.GetSelectedIndex(), 17);
  const QImage image = Grab(picker.GetWidget(), "draw_pal_none");
  const QColor face = QColorOf(GetSysColor(COLOR_BTNFACE));
  for (int i = 0; i < 16; ++i) {
    const RECT r = picker.GetSwatchRect(i);
    EXPECT_EQ(image.pixelColor(Centre(r).x(), r.top - 2), face) << i;
  }
}

TEST_F(DrawPalTest, AClickOnAnotherSwatchIsSentOnceAndMovesTheFrame) {
  CQZDrawPal picker;
  RECT rect{20, 20, 220, 220};
  // RGB(0, 255, 0) is entry 0, so the picker starts with a selection that the click can move away
  // from.
  ASSERT_NE(picker.Show(&parent, palette, 3, 16, 16, &rect, RGB(0, 255, 0)), 0u);
  ASSERT_EQ(picker.GetSelectedIndex(), 0);
  QWidget* widget = picker.GetWidget();

  QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(picker.GetSwatchRect(20)));
  // The change is sent and not posted, so it can be checked without running the event loop.
  ASSERT_EQ(parent.Of(WM_PALSELCHANGE).size(), 1u);
  EXPECT_EQ(parent.Of(WM_PALSELCHANGE)[0].lParam, 20);
  EXPECT_EQ(parent.Of(WM_PALSELCHANGE)[0].wParam, 0u);
  EXPECT_EQ(picker.GetSelectedIndex(), 20);

  // The same swatch again: no message, the frame drawn again.
  QTest::mouseClick(widget, Qt::LeftButton, {}, Centre(picker.GetSwatchRect(20)));
  EXPECT_EQ(parent.Of(WM_PALSELCHANGE).size(), 1u);
  QImage image = Grab(widget, "draw_pal_clicked");
  // Clicked before it ever painted: the rest of the window is there too.
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(200))), QColourOf(200));
  const RECT twenty = picker.GetSwatchRect(20);
  // Swatch 20 starts at row 19, so this is row 16, the first of the three gap rows above it.
  EXPECT_EQ(image.pixelColor(Centre(twenty).x(), twenty.top - 3), QColorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(0)).x(), picker.GetSwatchRect(0).top - 3),
            QColorOf(GetSysColor(COLOR_BTNFACE)));

  // In a gap: no message, the selection stays, its frame gone until the next painting.
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(twenty.right + 1, twenty.top + 4));
  // The click fell on column 65: swatch 20 covers 55 to 63 and swatch 21 starts at 67.
  EXPECT_EQ(parent.Of(WM_PALSELCHANGE).size(), 1u);
  EXPECT_EQ(picker.GetSelectedIndex(), 20);
  image = Grab(widget, "draw_pal_gap");
  EXPECT_EQ(image.pixelColor(Centre(twenty).x(), twenty.top - 3), QColorOf(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(DrawPalTest, TooManySwatchesAreRefusedAndASmallPaletteShowsOnlyItsEntries) {
  RECT rect{20, 20, 220, 220};
  // 17 * 16 = 272 swatches are too many where 256 are accepted. The pair -16 and -16 multiplies to
  // 256 as well, so a check of the product alone would let it through.
  for (auto [rows, columns] : {std::pair{17, 16}, std::pair{0, 4}, std::pair{4, 0}, std::pair{-16, -16}}) {
    CQZDrawPal picker;
    EXPECT_EQ(picker.Show(&parent, palette, 3, rows, columns, &rect, 0), 0u) << rows << " x " << columns;
    EXPECT_EQ(picker.GetSafeHwnd(), 0u);
  }
  CQZDrawPal picker;
  CPalette sixteen = PaletteOf(16);
  // The grid has 256 places but the palette fills 16; the rest stay blank and take no clicks.
  // Colour 0 matches no entry, since entry 0 has green 255, so the later click on swatch 3 counts
  // as a change.
  ASSERT_NE(picker.Show(&parent, sixteen, 3, 16, 16, &rect, 0), 0u);
  EXPECT_EQ(picker.GetShownCount(), 16);
  const QImage image = Grab(picker.GetWidget(), "draw_pal_short");
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(15))), QColourOf(15));
  EXPECT_EQ(image.pixelColor(Centre(picker.GetSwatchRect(16))), QColorOf(GetSysColor(COLOR_BTNFACE)));
  QTest::mouseClick(picker.GetWidget(), Qt::LeftButton, {}, Centre(picker.GetSwatchRect(100)));
  EXPECT_TRUE(parent.Of(WM_PALSELCHANGE).empty());
  QTest::mouseClick(picker.GetWidget(), Qt::LeftButton, {}, Centre(picker.GetSwatchRect(3)));
  EXPECT_EQ(parent.Of(WM_PALSELCHANGE).size(), 1u);
}

class PalTest : public ::testing::Test {
 protected:
  // The owner receives the outcome. The calling window plays the button that opened the popup and
  // is held down while the popup is shown.
  void SetUp() override {
    ASSERT_TRUE(owner.Create(nullptr, "Owner", 0, RECT{0, 0, 100, 100}, nullptr, 0));
    ASSERT_TRUE(calling.Create(nullptr, "Calling", 0, RECT{0, 0, 10, 10}, nullptr, 0));
  }
  // Delivers posted messages, which do not reach the owner's list before this.
  void Flush() { QCoreApplication::processEvents(); }
  Recorder owner;
  Recorder calling;
  CPalette palette = PaletteOf(64);
};

TEST_F(PalTest, ThePopupIsSizedByItsCellsAndNumbersSwatchesColumnByColumn) {
  CQZPal pal;
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 8, 8, POINT{100, 80}, "More...", calling.GetSafeHwnd(), TRUE));
  QWidget* popup = pal.GetWidget();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  // Eight swatches of 12 and ten gaps of 2 make 116 across. Down, eleven gaps make 118, and the
  // button of 22 with one more gap brings it to 142.
  EXPECT_EQ(popup->geometry(), QRect(100, 80, 116, 142));
  EXPECT_TRUE(calling.pushed);
  // The pitch is 12 + 2 = 14 and a column holds eight, so swatch 9 is column 1, row 1, at {16, 16,
  // 28, 28}.
  EXPECT_EQ(pal.GetSwatchRect(0), (RECT{2, 2, 14, 14}));
  EXPECT_EQ(pal.GetSwatchRect(1), (RECT{2, 16, 14, 28}));  // below swatch 0
  EXPECT_EQ(pal.GetSwatchRect(8), (RECT{16, 2, 28, 14}));  // to its right
  EXPECT_EQ(pal.GetButtonRect(), (RECT{2, 116, 114, 138}));
  EXPECT_EQ(pal.GetSwatchArea(), (RECT{2, 0, 116, 116}));
  QWidget* button = WidgetFromHandle(pal.GetButton());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(GetDlgCtrlID(button), IDC_PAL_COMMAND);
  EXPECT_EQ(button->geometry(), QRect(2, 116, 112, 22));
  EXPECT_EQ(GetItemText(button), "More...");
  const QImage image = Grab(popup, "pal");
  EXPECT_EQ(image.pixelColor(Centre(pal.GetSwatchRect(9))), QColourOf(9));
  EXPECT_EQ(image.pixelColor(0, 50), QColor(Qt::black));  // the outline
  EXPECT_EQ(image.pixelColor(1, 50), QColorOf(GetSysColor(COLOR_BTNFACE)));

  CQZPal plain;
  ASSERT_TRUE(plain.Show(&owner, palette, 12, 2, 8, 8, POINT{0, 0}, "", 0, FALSE));
  // Without the button the popup is 22 + 2 pixels shorter: 142 - 24 = 118.
  EXPECT_EQ(plain.GetWidget()->size(), QSize(116, 118));
  EXPECT_EQ(plain.GetButton(), 0u);

  const CRuntimeClass* cls = CRuntimeClass::FromName("CQZPal");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<CObject> made = cls->CreateObject();
  EXPECT_NE(dynamic_cast<CQZPal*>(made.get()), nullptr);
}

TEST_F(PalTest, PressMoveAndReleasePostTheColourUnderTheMouse) {
  CQZPal pal;
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 8, 8, POINT{100, 80}, "More...", calling.GetSafeHwnd(), TRUE));
  QWidget* popup = pal.GetWidget();

  // Before any press the picker follows the mouse without drawing.
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(3)));
  EXPECT_EQ(pal.GetHotIndex(), 3);
  // Hovering changes the hot index without arming; it takes a press to arm the popup.
  EXPECT_FALSE(pal.IsArmed());
  QTest::mousePress(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(9)));
  EXPECT_TRUE(pal.IsArmed());
  // Makes swatch 9 hot first, so the move to 10 has a highlight to take away.
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(9)));
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(10)));
  EXPECT_EQ(pal.GetHotIndex(), 10);
  const QImage image = Grab(popup, "pal_hot");
  const RECT ten = pal.GetSwatchRect(10), nine = pal.GetSwatchRect(9);
  const QColor text = QColorOf(GetSysColor(COLOR_BTNTEXT));
  // A hot swatch gets a border in the button text colour while its middle keeps the palette
  // colour, so border and centre are probed apart.
  EXPECT_EQ(image.pixelColor(ten.left + 1, Centre(ten).y()), text);
  EXPECT_EQ(image.pixelColor(Centre(ten)), QColourOf(10));
  EXPECT_NE(image.pixelColor(nine.left + 2, Centre(nine).y()), text);  // no longer hot

  QTest::mouseRelease(popup, Qt::LeftButton, {}, Centre(ten));
  // Hiding the popup and letting the calling button up happen at once, whereas the colour is
  // posted and needs the Flush.
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(calling.pushed);
  Flush();
  ASSERT_EQ(owner.Of(WM_PALCOLORPICKED).size(), 1u);
  EXPECT_EQ(owner.Of(WM_PALCOLORPICKED)[0].wParam, 1u);
  // The colour itself is passed and not its index: entry 10 is red 10, green 245 and blue 370 &
  // 0xFF = 114.
  EXPECT_EQ(owner.Of(WM_PALCOLORPICKED)[0].lParam,
            static_cast<LPARAM>(PALETTERGB(EntryOf(10).peRed, EntryOf(10).peGreen, EntryOf(10).peBlue)));
  EXPECT_TRUE(owner.Of(WM_COMMAND).empty());
}

TEST_F(PalTest, EscapeClosesOnlyOnceArmed) {
  CQZPal pal;
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 8, 8, POINT{100, 80}, "More...", 0, TRUE));
  QWidget* popup = pal.GetWidget();
  // Unarmed, the popup ignores Escape. After the press below, the same key closes it and nothing
  // is posted.
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_TRUE(popup->isVisible());
  QTest::mousePress(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(5)));
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_FALSE(popup->isVisible());
  Flush();
  EXPECT_TRUE(owner.messages.empty());
}

TEST_F(PalTest, ReleaseOverTheButtonPostsItsCommandAndOutsidePostsNothing) {
  CQZPal pal;
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 8, 8, POINT{100, 80}, "More...", 0, TRUE));
  QWidget* popup = pal.GetWidget();
  const QPoint onButton = Centre(pal.GetButtonRect());
  QTest::mousePress(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(0)));
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(0)));
  QTest::mouseMove(popup, onButton);
  // The swatch count, 64 here, serves as the index when the mouse is on no swatch, the button
  // included.
  EXPECT_EQ(pal.GetHotIndex(), pal.GetSwatchCount());
  EXPECT_TRUE(static_cast<QPushButton*>(WidgetFromHandle(pal.GetButton()))->isDown());
  Grab(popup, "pal_button");
  QTest::mouseRelease(popup, Qt::LeftButton, {}, onButton);
  Flush();
  ASSERT_EQ(owner.Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(owner.Of(WM_COMMAND)[0].wParam, static_cast<WPARAM>(IDC_PAL_COMMAND));
  EXPECT_EQ(owner.Of(WM_COMMAND)[0].lParam, static_cast<LPARAM>(pal.GetButton()));
  EXPECT_TRUE(owner.Of(WM_PALCOLORPICKED).empty());

  // Shown again, not pushed; a release below the swatches and beside the button posts nothing.
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 8, 8, POINT{100, 80}, "More...", 0, TRUE));
  EXPECT_TRUE(popup->isVisible());
  // A second showing must not inherit the pressed look the button had in the first.
  EXPECT_FALSE(static_cast<QPushButton*>(WidgetFromHandle(pal.GetButton()))->isDown());
  QTest::mousePress(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(2)));
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(2)));
  // (1, 140) is left of the button, which starts at 2, and below its bottom at 138, yet still
  // inside the popup of 116 by 142.
  QTest::mouseMove(popup, QPoint(1, 140));
  QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(1, 140));
  Flush();
  EXPECT_FALSE(popup->isVisible());
  // The one command counted here is that of the first showing.
  EXPECT_EQ(owner.Of(WM_COMMAND).size(), 1u);
  EXPECT_TRUE(owner.Of(WM_PALCOLORPICKED).empty());
}

TEST_F(PalTest, AShowingWithMoreSwatchesTakesTheirSizeAndASmallPaletteLeavesTheRestBlank) {
  CQZPal pal;
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 4, 4, POINT{10, 10}, "", 0, FALSE));
  // Four swatches with six gaps across and seven down give 60 by 62.
  EXPECT_EQ(pal.GetWidget()->size(), QSize(4 * 12 + 6 * 2, 4 * 12 + 7 * 2));
  ASSERT_TRUE(pal.Show(&owner, palette, 12, 2, 10, 10, POINT{20, 20}, "", 0, FALSE));
  QWidget* popup = pal.GetWidget();
  EXPECT_EQ(popup->geometry(), QRect(20, 20, 10 * 12 + 12 * 2, 10 * 12 + 13 * 2));
  EXPECT_EQ(pal.GetSwatchCount(), 100);
  // Swatch 99 is column 9, row 9: it starts at 9 * 14 + 2 = 128 and ends at 140.
  EXPECT_EQ(pal.GetSwatchRect(99), (RECT{9 * 14 + 2, 9 * 14 + 2, 9 * 14 + 14, 9 * 14 + 14}));
  const QImage image = Grab(popup, "pal_larger");
  // The palette has 64 entries, so 63 is the last swatch with a colour and 64 the first blank one.
  EXPECT_EQ(image.pixelColor(Centre(pal.GetSwatchRect(63))), QColourOf(63));
  EXPECT_EQ(image.pixelColor(Centre(pal.GetSwatchRect(64))), QColorOf(GetSysColor(COLOR_BTNFACE)));
  // A swatch past the palette never becomes hot.
  QTest::mousePress(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(80)));
  QTest::mouseMove(popup, Centre(pal.GetSwatchRect(80)));
  EXPECT_EQ(pal.GetHotIndex(), 100);
  QTest::mouseRelease(popup, Qt::LeftButton, {}, Centre(pal.GetSwatchRect(80)));
  Flush();
  EXPECT_TRUE(owner.Of(WM_PALCOLORPICKED).empty());
  EXPECT_FALSE(pal.Show(&owner, palette, 12, 2, 0, 8, POINT{0, 0}, "", 0, FALSE));
}

}  // namespace
