/*
 * Drives the two colour dialogs through their real widgets: selects tree items, sends mouse
 * clicks, then compares slots, rectangles, stored colours and grabbed pixels. The fixture keeps an
 * owner window that records preview messages and a source colour set that the dialog must leave
 * unchanged. Most tests open the dialog modeless; those that need a modal one queue their actions
 * with OnNextModal first. Language, string table and dialog templates are shared by the process,
 * so a test that changes them puts them back.
 */
#include "qelshellgui/color_settings_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "larkwin/dialog_templates.h"
#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelshellgui/color_choose_dlg.h"
#include "qelshellgui/shell_resources.h"

namespace {

using namespace platform;
using qel::CColorSet;
using qel::CColorSettingsDlg;

// Renders the widget and also saves the picture in the test's temporary directory for a person to
// look at. A failed save fails the test but the image is still returned.
QImage Grab(QWidget* widget, const char* name) {
  const QImage image = widget->grab().toImage();
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QString("qelshell_") + name + ".png");
  EXPECT_TRUE(image.save(path)) << path.toStdString();
  return image;
}

// The owner of the dialog, keeping the preview messages it is sent.
class Owner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Records wParam, 1 for preview on and 0 for off, in order of arrival; the message still goes
    // on to the base class.
    if (message == qel::WM_COLORPREVIEW) previews.push_back(static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> previews;
};

// Integer halves: the cell {2, 3, 22, 20} gives (12, 11).
QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
// Red is the low byte, so 0x02123456 becomes QColor(0x56, 0x34, 0x12); the top byte is dropped.
QColor Rgb(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Names in tree order; `slotsOf`, when given, receives the slot of each name at the same index.
std::vector<std::string> Children(QTreeWidgetItem* group, std::vector<int>* slotsOf = nullptr) {
  std::vector<std::string> names;
  for (int i = 0; i < group->childCount(); ++i) {
    names.push_back(group->child(i)->text(0).toStdString());
    if (slotsOf) slotsOf->push_back(qel::CColorTreeCtrl::GetItemData(group->child(i)));
  }
  return names;
}

// Runs `act` on the modal dialog that the next step opens.
void OnNextModal(std::function<void(QWidget*)> act) {
  // Must be called before the dialog opens: the timer is queued now and fires in the modal
  // dialog's own event loop. If nothing modal is open by then, `act` gets a null pointer.
  // Variables that `act` refers to must still exist at that time.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    act(modal);
  });
}

class ColorSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare English texts, so the language is fixed here and the choice dropped again
    // in TearDown.
    SetActiveLanguage(Language::English);
    ASSERT_TRUE(owner.Create(nullptr, "Owner", WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  }
  void TearDown() override { SetActiveLanguage(std::nullopt); }

  // A modeless dialog on `source`, open and laid out.
  std::unique_ptr<CColorSettingsDlg> Open(const CColorSet& source) {
    auto dialog = std::make_unique<CColorSettingsDlg>(source, owner.GetWidget());
    // Create returns with the dialog open, so the test body can act on it directly without a
    // queued step.
    EXPECT_TRUE(dialog->Create(static_cast<unsigned>(qel::IDD_COLOR_SETTINGS), owner.GetWidget()));
    return dialog;
  }
  QTreeWidget* Tree(CColorSettingsDlg& dialog) { return dialog.GetTree().GetTree(); }
  void Select(CColorSettingsDlg& dialog, QTreeWidgetItem* item) { Tree(dialog)->setCurrentItem(item); }
  void ClickCell(CColorSettingsDlg& dialog, int column, int row) {
    // The cell rectangle is in the grid's client coordinates, the ones mouseClick expects.
    QTest::mouseClick(dialog.GetGrid().GetWidget(), Qt::LeftButton, {}, Centre(dialog.GetGrid().GetCellRect(column, row)));
  }

  // Members of the fixture, so they outlive the dialogs made inside the test bodies.
  Owner owner;
  CColorSet source;
};

TEST_F(ColorSettingsTest, TheTreeShowsSixGroupsAndTheQuoteFieldsThatHaveAColour) {
  auto dialog = Open(source);
  QTreeWidget* tree = Tree(*dialog);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(GetDlgCtrlID(tree), qel::IDC_COLOR_TREE);
  ASSERT_EQ(tree->topLevelItemCount(), 6);
  const char* titles[] = {"Terminal Page", "Candle Sticks", "Quotes Screen", "Tick Chart", "Time & Sale",
                          "Price & Volume Histogram"};
  // Items under each title. The third group has fewer items than slots, because quote fields
  // without a colour get none.
  const int counts[] = {13, 27, 28, 13, 2, 9};
  for (int g = 0; g < 6; ++g) {
    EXPECT_EQ(tree->topLevelItem(g)->text(0).toStdString(), titles[g]);
    EXPECT_EQ(qel::CColorTreeCtrl::GetItemData(tree->topLevelItem(g)), -1);
    EXPECT_EQ(tree->topLevelItem(g)->childCount(), counts[g]) << titles[g];
  }
  std::vector<int> slotsOf;
  const std::vector<std::string> quotes = Children(tree->topLevelItem(2), &slotsOf);
  const std::vector<std::string> expected = {
      "Background", "Up Price",  "Down Price",   "Equal Price", "Up Alert", "Down Alert", "Time",
      "Symbol Name", "Symbol ID", "Last",        "Open",        "High",     "Low",        "PreClose",
      "Volume",      "Total Volume", "OI",       "Bid Size",    "Ask Size", "Change",     "Change Ratio",
      "ATVolume",    "BTVolume",  "HLRatio",     "PreVolume",   "AvgPrice", "Contrib",    "Spot"};
  EXPECT_EQ(quotes, expected);
  // Of the 35 slots from 80 to 114, seven are absent: 90, 91, 105 and 109 to 112. The slot must
  // come from the item's data, since row 10 is slot 92.
  const std::vector<int> expectedSlotsOf = {80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 92, 93, 94, 95,
                                          96, 97, 98, 99, 100, 101, 102, 103, 104, 106, 107, 108, 113, 114};
  EXPECT_EQ(slotsOf, expectedSlotsOf);
  std::vector<int> candle;
  Children(tree->topLevelItem(1), &candle);
  // 40 to 66 is 27 slots, the count above, so nothing is skipped in this group.
  EXPECT_EQ(candle.front(), 40);
  EXPECT_EQ(candle.back(), 66);
  EXPECT_EQ(Children(tree->topLevelItem(1)).back(), "MACD Dif-EMA(Dif)-");

  // An open group shows the open folder of bitmap 56, a closed one the closed folder.
  const QColor open(255, 240, 176);
  // In the 16-pixel image the point (8, 10) lies within the open folder's flap, which the closed
  // folder lacks; there the same point shows the body's colour.
  const auto iconPixel = [](QTreeWidgetItem* item) { return item->icon(0).pixmap(16, 16).toImage().pixelColor(8, 10); };
  EXPECT_NE(iconPixel(tree->topLevelItem(0)), open);
  tree->expandAll();
  EXPECT_EQ(iconPixel(tree->topLevelItem(0)), open);
  tree->collapseItem(tree->topLevelItem(5));
  EXPECT_NE(iconPixel(tree->topLevelItem(5)), open);
  // Brings the first rows into view, as the grab shows just the visible part of the tree.
  tree->scrollToItem(tree->topLevelItem(0)->child(0));
  const QImage image = Grab(dialog.get(), "color_settings_tree");
  // The swatch of "Background" (white) left of its text, and of "Flash" (red).
  const QRect flash = tree->visualItemRect(tree->topLevelItem(0)->child(2));
  // Item rectangles are relative to the viewport, the grabbed image to the dialog; this offset
  // converts between them.
  const QPoint offset = tree->viewport()->mapTo(dialog.get(), QPoint(0, 0));
  bool red = false;
  // Searches 60 pixels along the middle of the row, because the indent and the start of the text
  // depend on the style.
  for (int x = flash.left(); x < flash.left() + 60 && !red; ++x)
    red = image.pixelColor(offset + QPoint(x, flash.center().y())) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
}

TEST_F(ColorSettingsTest, AMissingStringEndsItsGroupAndSimplifiedChineseFallsBackToEnglish) {
  ResourceModule& program = ProgramModule();
  // Registration happens once, so doing it before the removal keeps the dialog from bringing the
  // string back.
  qel::ShellResources();
  // Kept so that it can be restored below; the other tests read the same table.
  const std::string stats = program.LoadString(12612, Language::English);
  program.RemoveString(Language::English, 12612);
  {
    auto dialog = Open(source);
    // The names use consecutive ids, and the ten left are 12602 to 12611. The group stops at
    // 12612, so of its 13 items the two behind the missing one are lost as well.
    EXPECT_EQ(Children(Tree(*dialog)->topLevelItem(0)),
              (std::vector<std::string>{"Background", "Text", "Flash", "StockName", "Price", "Bid", "Ask",
                                        "SpreadInfo", "News", "RelatedStock"}));
  }
  // Restored after the dialog's block has closed and before the next dialog reads the table.
  program.SetString(Language::English, 12612, stats);

  SetActiveLanguage(Language::SimplifiedChinese);
  auto dialog = Open(source);
  QTreeWidget* tree = Tree(*dialog);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "设定颜色");
  EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "文字画面");
  // The first title has a Simplified Chinese text, this one has none and shows the English one, so
  // the group still fills completely.
  EXPECT_EQ(tree->topLevelItem(3)->text(0).toStdString(), "Tick Chart");
  EXPECT_EQ(tree->topLevelItem(3)->childCount(), 13);
  EXPECT_EQ(platform::GetItemText(dialog->GetDlgItem(qel::IDC_COLOR_PREVIEW)), "即时预览");
  tree->expandItem(tree->topLevelItem(3));
  Grab(dialog.get(), "color_settings_zh_cn");
}

TEST_F(ColorSettingsTest, ATitleSelectsNoCellAndAnItemItsColoursCell) {
  auto dialog = Open(source);
  QTreeWidget* tree = Tree(*dialog);
  // A title's data is -1, which the dialog takes over as its current slot.
  Select(*dialog, tree->topLevelItem(1));
  EXPECT_EQ(dialog->GetCurrentSlot(), -1);
  EXPECT_EQ(dialog->GetGrid().GetSelectedColumn(), -1);
  QImage image = Grab(dialog.get(), "color_settings_title");
  const QColor face = QColorOf(GetSysColor(COLOR_BTNFACE, dialog.get()));
  // Without a slot there is no colour to show, so the rectangle has the dialog's face colour.
  EXPECT_EQ(image.pixelColor(Centre(dialog->GetNewColorRect())), face);

  Select(*dialog, tree->topLevelItem(0)->child(2));  // Flash: red
  EXPECT_EQ(dialog->GetCurrentSlot(), 2);
  // The low byte holds red and the top byte 02 marks a palette-relative colour. The third cell of
  // the first row holds the same value, hence column 2, row 0 below.
  EXPECT_EQ(dialog->GetNewColor(), 0x020000FFu);
  EXPECT_EQ(dialog->GetOldColor(), 0x020000FFu);
  EXPECT_EQ(dialog->GetGrid().GetSelectedColumn(), 2);
  EXPECT_EQ(dialog->GetGrid().GetSelectedRow(), 0);
  image = Grab(dialog.get(), "color_settings_flash");
  EXPECT_EQ(image.pixelColor(Centre(dialog->GetNewColorRect())), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(Centre(dialog->GetOldColorRect())), QColor(255, 0, 0));
}

TEST_F(ColorSettingsTest, ACellGivesTheSlotItsColourAndThePreviewGoesToTheOwner) {
  // Set before Open, as the dialog copies the set when it is constructed. Matching no cell, the
  // colour leaves the grid without a selection.
  source.m_colors[1] = 0x02123456;  // a colour of no cell
  auto dialog = Open(source);
  QTreeWidget* tree = Tree(*dialog);
  Select(*dialog, tree->topLevelItem(0)->child(1));
  EXPECT_EQ(dialog->GetGrid().GetSelectedColumn(), -1);
  EXPECT_EQ(dialog->GetGrid().GetSelectedRow(), -1);

  ClickCell(*dialog, 4, 0);  // blue
  EXPECT_EQ(dialog->GetColorSet().m_colors[1], 0x02FF0000u);
  EXPECT_EQ(dialog->GetNewColor(), 0x02FF0000u);
  // The old colour remains what the slot had when it was selected, while the new one follows the
  // click.
  EXPECT_EQ(dialog->GetOldColor(), 0x02123456u);
  EXPECT_EQ(source.m_colors[1], 0x02123456u);  // the dialog works on its copy
  // The preview box is not set yet, so the click told the owner nothing.
  EXPECT_TRUE(owner.previews.empty());
  const QImage image = Grab(dialog.get(), "color_settings_picked");
  EXPECT_EQ(image.pixelColor(Centre(dialog->GetNewColorRect())), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(Centre(dialog->GetOldColorRect())), QColor(0x56, 0x34, 0x12));

  auto* apply = qobject_cast<QCheckBox*>(dialog->GetDlgItem(qel::IDC_COLOR_PREVIEW));
  ASSERT_NE(apply, nullptr);
  // Setting the box sends the first 1 and the click on red the second. Clearing it sends the 0,
  // after which the last click sends nothing, so the list is 1, 1, 0.
  apply->click();
  ClickCell(*dialog, 2, 0);
  EXPECT_EQ(dialog->GetColorSet().m_colors[1], 0x020000FFu);
  apply->click();
  ClickCell(*dialog, 0, 0);
  EXPECT_EQ(owner.previews, (std::vector<int>{1, 1, 0}));

  // A title current: a cell changes nothing.
  Select(*dialog, tree->topLevelItem(2));
  const qel::ColorSlots before = dialog->GetColorSet().m_colors;
  ClickCell(*dialog, 5, 3);
  EXPECT_EQ(dialog->GetColorSet().m_colors, before);
}

TEST_F(ColorSettingsTest, GridCellsAreHitUpToTheirRightAndBottomPixelNotInAGap) {
  auto dialog = Open(source);
  qel::CColorGridWnd& grid = dialog->GetGrid();
  // The grid takes the rectangle of the template's label, and the cell numbers below follow from
  // its 200 by 200 pixels.
  EXPECT_EQ(grid.GetWidget()->geometry(), QRect(220, 10, 200, 200));
  // (196 - 35) / 8 = 20 wide, (196 - 40) / 9 = 17 high, the rest split on both sides.
  EXPECT_EQ(grid.GetCellRect(0, 0), (RECT{2, 3, 22, 20}));
  // A step is the cell plus the gap of 5: left is 2 + 7 * 25 = 177 and top is 3 + 8 * 22 = 179.
  // The start is 2 and 3 because one spare pixel across halves to 0 and three spare pixels down
  // halve to 1.
  EXPECT_EQ(grid.GetCellRect(7, 8), (RECT{177, 179, 197, 196}));
  // Column and row count for hits alone. Across, cell 0 takes x 2 to 22, the gap 23 to 26, and
  // cell 1 starts at 27; down, the gap starts at 21 and row 1 at 25. The last two points lie
  // outside the first and last columns.
  struct Case {
    POINT point;
    bool hit;
    int column, row;
  } const cases[] = {
      {{2, 3}, true, 0, 0},   {{22, 20}, true, 0, 0},   {{23, 10}, false, 0, 0}, {{26, 10}, false, 0, 0},
      {{27, 10}, true, 1, 0}, {{10, 21}, false, 0, 0},  {{10, 25}, true, 0, 1},  {{197, 196}, true, 7, 8},
      {{1, 4}, false, 0, 0},  {{198, 190}, false, 0, 0},
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    EXPECT_EQ(grid.HitTest(c.point, column, row), c.hit) << c.point.x << "," << c.point.y;
    // After a miss the column and row are not checked.
    if (c.hit) {
      EXPECT_EQ(column, c.column);
      EXPECT_EQ(row, c.row);
    }
  }
  // The custom colours fill the last two rows.
  EXPECT_EQ(grid.GetColor(0, 7), source.m_customColors[0]);
  EXPECT_EQ(grid.GetColor(5, 0), 0x0200FFFFu);
  // Away from the cells sampled for the border below, so its frame can be told from an unselected
  // cell.
  grid.Select(4, 4);
  const QImage image = Grab(grid.GetWidget(), "color_grid");
  const RECT selected = grid.GetCellRect(4, 4);
  EXPECT_EQ(image.pixelColor(Centre(selected)), QColor(0x99, 0xFF, 0xFF));
  // The selected cell has a light edge above and a dark one below, which makes it look raised.
  EXPECT_EQ(image.pixelColor(Centre(selected).x(), selected.top - 2), QColorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(image.pixelColor(Centre(selected).x(), selected.bottom + 1), QColorOf(GetSysColor(COLOR_BTNSHADOW)));
  // The first cell starts at y 3, so y 1 is the same two pixels above it; unselected, it shows
  // plain background there.
  EXPECT_EQ(image.pixelColor(Centre(grid.GetCellRect(0, 0)).x(), 1), QColor(192, 192, 192));
}

TEST_F(ColorSettingsTest, ADoubleClickOnACustomCellMixesItAndOnAFixedCellOnlySelects) {
  auto dialog = Open(source);
  Select(*dialog, Tree(*dialog)->topLevelItem(0)->child(0));  // Background
  qel::CColorGridWnd& grid = dialog->GetGrid();

  bool opened = false;
  // Expects that nothing opens. Should a dialog open after all, it is cancelled so that the test
  // can go on and fail.
  OnNextModal([&opened](QWidget* modal) {
    opened = modal != nullptr;
    if (modal) static_cast<CQZDllDialog*>(modal)->EndDialog(IDCANCEL);
  });
  QTest::mouseClick(grid.GetWidget(), Qt::LeftButton, {}, Centre(grid.GetCellRect(3, 2)));
  QTest::mouseDClick(grid.GetWidget(), Qt::LeftButton, {}, Centre(grid.GetCellRect(3, 2)));
  // Lets the queued step run now, before `opened` is checked and used again below.
  QTest::qWait(20);
  EXPECT_FALSE(opened);
  EXPECT_EQ(grid.GetSelectedColumn(), 3);
  EXPECT_EQ(grid.GetSelectedRow(), 2);
  // The grey of the fixed cell in column 3, row 2, given to slot 0.
  EXPECT_EQ(dialog->GetColorSet().m_colors[0], 0x02808080u);  // the first click

  // Copied before the dialog opens, to work out the expected colour independently of the picker.
  const PALETTEENTRY entry = dialog->GetColorSet().m_palette.Entries()[20];
  OnNextModal([&opened](QWidget* modal) {
    auto* choose = dynamic_cast<qel::CColorChooseDlg*>(modal);
    opened = choose != nullptr;
    if (!choose) return;
    Grab(choose, "color_choose");
    QTest::mouseClick(choose->GetPicker().GetWidget(), Qt::LeftButton, {},
                      Centre(choose->GetPicker().GetSwatchRect(20)));
    choose->EndDialog(IDOK);
  });
  // Column 0 of row 7 is the first custom cell. The call returns after the queued step has closed
  // the dialog, so the results can be checked without waiting.
  QTest::mouseDClick(grid.GetWidget(), Qt::LeftButton, {}, Centre(grid.GetCellRect(0, 7)));
  EXPECT_TRUE(opened);
  const COLORREF chosen = PALETTERGB(entry.peRed, entry.peGreen, entry.peBlue);
  // One choice has to arrive in four places: the custom colour table, the grid cell, the new
  // colour and the current slot.
  EXPECT_EQ(dialog->GetColorSet().m_customColors[0], chosen);
  EXPECT_EQ(grid.GetColor(0, 7), chosen);
  EXPECT_EQ(dialog->GetNewColor(), chosen);
  EXPECT_EQ(dialog->GetColorSet().m_colors[0], chosen);
  // The custom colours are part of the copy too, so the source keeps its white.
  EXPECT_EQ(source.m_customColors[0], 0x02FFFFFFu);
}

TEST_F(ColorSettingsTest, RunModalTheDialogHandsBackItsCopyAfterOk) {
  CColorSettingsDlg dialog(source, owner.GetWidget());
  // Queued first, because DoModal does not return until the dialog has ended.
  OnNextModal([this](QWidget* modal) {
    auto* settings = dynamic_cast<CColorSettingsDlg*>(modal);
    ASSERT_NE(settings, nullptr);
    Select(*settings, Tree(*settings)->topLevelItem(3)->child(0));  // tick chart background
    ClickCell(*settings, 6, 1);                                     // FFFBF0
    // Ends the dialog through its OK button, as a user would, so the button's id and command are
    // covered too.
    QTest::mouseClick(settings->GetDlgItem(IDOK), Qt::LeftButton);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The colour FFFBF0 has its bytes in reverse order here, blue first, behind the 02 of a
  // palette-relative colour.
  EXPECT_EQ(dialog.GetColorSet().m_colors[120], 0x02F0FBFFu);
  EXPECT_EQ(source.m_colors[120], 0x02FFFFFFu);
}

TEST_F(ColorSettingsTest, WithoutItsGridPlaceTheDialogEndsCancelled) {
  // Calling ShellResources here makes sure the real template is registered before it is replaced;
  // otherwise the first registration could overwrite the replacement.
  const larkwin::FoundTemplate real = larkwin::FindDialogTemplate(qel::ShellResources(), "#216");
  ASSERT_TRUE(real.dialog);
  // Builds the real dialog and then removes the label that marks the grid's place. The found
  // template is captured by value, so it remains usable after being replaced in the registry.
  larkwin::RegisterDialogTemplate(nullptr, "#216", {[real](QDialog& dialog, ModuleHandle module) {
                                    real.dialog->build(dialog, module);
                                    delete FindDlgItem(&dialog, qel::IDC_COLOR_GRID);
                                  }});
  CColorSettingsDlg dialog(source, owner.GetWidget());
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  // The shell registers its templates once, so without this the later dialogs would lack their
  // grid.
  larkwin::RegisterDialogTemplate(nullptr, "#216", *real.dialog);
}

TEST(ColorChooseDlg, ThePaletteLaysOutByItsSizeAndAPickedEntryBecomesTheColour) {
  // Outside the fixture, so the language and the owner are set up here and the language is reset
  // at the end.
  SetActiveLanguage(Language::TraditionalChinese);
  CWnd owner;
  ASSERT_TRUE(owner.Create(nullptr, "Owner", WS_VISIBLE, RECT{0, 0, 200, 100}, nullptr, 0));
  struct Case {
    int entries, rows;
    RECT first;
  } const cases[] = {{256, 16, RECT{9, 9, 19, 19}}, {16, 4, RECT{9, 9, 57, 57}}};
  for (const Case& c : cases) {
    std::vector<PALETTEENTRY> entries;
    // Blue is 255 - i and so differs in each entry, which makes a colour point to one index.
    for (int i = 0; i < c.entries; ++i)
      entries.push_back({static_cast<std::uint8_t>(i * 255 / c.entries), 80, static_cast<std::uint8_t>(255 - i), 0});
    CPalette palette;
    palette.CreatePalette(entries);
    qel::CColorChooseDlg dialog(owner.GetWidget(), &palette);
    // Set before Create so that the picker starts on the matching entry, index 3.
    dialog.m_color = PALETTERGB(entries[3].peRed, entries[3].peGreen, entries[3].peBlue);
    ASSERT_TRUE(dialog.Create(static_cast<unsigned>(qel::IDD_COLOR_CHOOSE), owner.GetWidget()));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "選擇顏色");
    CQZDrawPal& picker = dialog.GetPicker();
    EXPECT_EQ(picker.GetSwatchCount(), c.rows * c.rows);
    EXPECT_EQ(picker.GetSelectedIndex(), 3);
    EXPECT_EQ(picker.GetWidget()->geometry(), QRect(15, 15, 220, 220));
    EXPECT_EQ(picker.GetSwatchRect(0), c.first) << c.entries;

    // The last entry is far from the preselected one, so a match below must come from the click.
    QTest::mouseClick(picker.GetWidget(), Qt::LeftButton, {}, Centre(picker.GetSwatchRect(c.entries - 1)));
    const PALETTEENTRY& last = entries.back();
    EXPECT_EQ(dialog.m_color, PALETTERGB(last.peRed, last.peGreen, last.peBlue));
    const QImage image = Grab(&dialog, c.entries == 16 ? "color_choose_16" : "color_choose_256");
    // The middle of the sample label: 15 + 60 / 2 = 45 and 250 + 30 / 2 = 265.
    EXPECT_EQ(image.pixelColor(45, 265), Rgb(dialog.m_color));  // the sample
    // The raised frame two pixels outside the picker.
    EXPECT_EQ(image.pixelColor(13, 100), QColorOf(GetSysColor(COLOR_3DLIGHT, &dialog)));
    // The picker starts at x 15, so 13 is the outer line of the frame and 14 the inner one.
    EXPECT_EQ(image.pixelColor(14, 100), QColorOf(GetSysColor(COLOR_BTNHIGHLIGHT, &dialog)));
  }
  // No fixture drops the language for this test, and the choice would carry over to the tests
  // after it.
  SetActiveLanguage(std::nullopt);
}

}  // namespace
