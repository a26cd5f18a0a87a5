// CQZTBListBox under the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <vector>

#include <gtest/gtest.h>

#include "platform/bitmap_resources.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/string_table.h"
#include "strimble/tb_list_box.h"

namespace {

using namespace platform;

// Each entry is a number and a text, which may have two parts set apart by a line break. The tests
// expect the second part as the item's text: 20001 shows Board, while 20002 has no break and shows
// an empty text.
const StringEntry kStrings[] = {
    {20001, "Open the quote board\nBoard", nullptr, nullptr},
    {20002, "No short name here", nullptr, nullptr},
};

// Hues are 60 degrees apart, so 0 to 5 give six distinct colours, 5 being hue 300. One step more
// would be 360, which is outside the range fromHsv accepts.
QRgb Colour(int k) { return QColor::fromHsv(k * 60, 255, 220).rgb(); }

// Two rows of three 16 x 15 cells, each its own colour on light grey.
QImage Cells() {
  QImage cells(48, 30, QImage::Format_RGB32);
  cells.fill(QColor(192, 192, 192));
  QPainter painter(&cells);
  // Each fill leaves a grey margin of 3 pixels. Cell 5 is column 2, row 1 and is filled from (35,
  // 18), so a copy's centre tells which cell it came from and its corner tells what became of the
  // grey.
  for (int k = 0; k < 6; ++k) painter.fillRect(QRect((k % 3) * 16 + 3, (k / 3) * 15 + 3, 10, 9), QColor(Colour(k)));
  return cells;
}

class Recording : public CQZTBListBox {
 public:
  using CQZTBListBox::CQZTBListBox;
  std::vector<std::uintptr_t> deleted;
  int asked = 0;

 protected:
  // Keeps the owners' values in order of deletion, so a test can see which item went and that it
  // went once.
  void DeleteItem(DELETEITEMSTRUCT* item) override { deleted.push_back(item->itemData); }
  void MeasureItem(MEASUREITEMSTRUCT* item) override {
    ++asked;
    item->itemHeight = 40;
  }
};

TEST(CQZTBListBox, ItemsTakeTheShortNameTheImageAndTheOwnersValue) {
  static ResourceModule module("TBListBoxTest", kStrings);
  ScopedResourceModule scope(&module);
  SetBitmapResource(&module, 7301, Cells());
  QWidget parent;
  parent.resize(200, 160);
  CQZTBListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_HASSTRINGS, RECT{0, 0, 200, 160}, &parent, 44));
  EXPECT_TRUE(list.GetStyle() & LBS_OWNERDRAWFIXED);
  EXPECT_EQ(list.GetImageSize().cx, 16);
  EXPECT_EQ(list.GetButtonSize().cy, 22);

  EXPECT_EQ(list.AddButton(7301, 1, 2, 20001), 0);
  EXPECT_EQ(list.AddButton(7301, 0, 0, 20002), 1);  // no line break: no text
  EXPECT_EQ(list.AddButton(7301, 0, 1, 29999), 2);  // no string at all
  // Inserting at 0 moves the three earlier items down by one, so the button from row 1, column 2
  // is item 1 in the checks below.
  EXPECT_EQ(list.InsertButton(0, 7301, 0, 2, 20001), 0);
  EXPECT_EQ(list.AddButton(7301, 2, 0, 20001), -1);  // a row past the bitmap
  EXPECT_EQ(list.AddButton(7999, 0, 0, 20001), -1);  // no such bitmap
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.GetText(1), "Board");
  EXPECT_EQ(list.GetText(2), "");
  EXPECT_EQ(list.GetText(3), "");
  EXPECT_EQ(list.GetButtonID(1), 20001u);
  const QImage* image = list.GetButtonBitmap(1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(16, 15));
  EXPECT_EQ(image->pixel(8, 7), Colour(5));
  // The light grey of the source must come out as the list's button face colour.
  EXPECT_EQ(ColorRefOf(QColor(image->pixel(0, 0))), GetSysColor(COLOR_BTNFACE, &list));

  // The item data messages reach the owner's value inside the record.
  EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_SETITEMDATA, 1, 0x5150), 0);
  EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_GETITEMDATA, 1, 0), 0x5150);
  EXPECT_EQ(list.GetButtonID(1), 20001u);
  EXPECT_EQ(SendMessage(list.GetSafeHwnd(), LB_GETITEMDATA, 9, 0), -1);

  // The item height never drops below the button height + 1 or the font.
  const int minimum = std::max(list.GetTextHeight(), 23);
  EXPECT_EQ(list.GetItemHeight(), minimum);
  SendMessage(list.GetSafeHwnd(), LB_SETITEMHEIGHT, 0, 5);
  EXPECT_EQ(list.GetItemHeight(), minimum);
  list.SetSize(Size{16, 15}, Size{23, 30});
  EXPECT_EQ(list.GetItemHeight(), std::max(list.GetTextHeight(), 31));

  list.setCurrentRow(1);
  parent.show();
  const QImage grab = list.grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath("strimble_tb_list_box.png");
  EXPECT_TRUE(grab.save(path));
  grab.scaled(grab.size() * 3).save(QString(path).replace(".png", "_x3.png"));
  const QRect second = list.visualItemRect(list.item(1));
  EXPECT_EQ(second.height(), 31);
  // The image sits 3 pixels inside the button, which starts 1 pixel in.
  const int buttonTop = second.top() + (second.height() - 30) / 2;
  // Adds point (8, 7) of the 16 x 15 image to both insets. It lies well within the filled part of
  // the cell, so Colour(5) shows that the right cell was drawn at the right place.
  EXPECT_EQ(grab.pixel(second.left() + 1 + 3 + 8, buttonTop + 3 + 7), Colour(5));
}

TEST(CQZTBListBox, MeasuringAsksTheOwnerAndDeletingFreesTheRecord) {
  SetBitmapResource(nullptr, 7302, Cells());
  QWidget parent;
  Recording list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE, RECT{0, 0, 160, 200}, &parent, 45));
  EXPECT_FALSE(list.GetStyle() & LBS_OWNERDRAWFIXED);
  ASSERT_EQ(list.AddButton(7302, 0, 0, 1), 0);
  ASSERT_EQ(list.AddButton(7302, 0, 1, 2), 1);
  list.SetItemData(0, 11);
  list.SetItemData(1, 22);
  parent.show();
  // Queued show and layout events run first, since the heights may be asked for only then.
  QApplication::processEvents();
  EXPECT_GT(list.asked, 0);
  EXPECT_EQ(list.visualItemRect(list.item(0)).height(), 40);
  EXPECT_TRUE(list.DeleteButton(0));
  EXPECT_FALSE(list.DeleteButton(5));
  // Only the 11 of the deleted item may be recorded; the failed call for index 5 must add nothing.
  EXPECT_EQ(list.deleted, std::vector<std::uintptr_t>{11});
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetItemData(0), 22u);
}

}  // namespace
