// Dialogs 216 (Color Settings) and 217 (Color Choosing) in three languages,
// and the images of the colour tree.
#include "qelshellgui/shell_resources.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <mutex>

#include "larkwin/dialog_templates.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelres/strings.h"

namespace qel {
namespace {

using larkwin::DialogText;

using larkwin::kCancelText;
using larkwin::kOkText;
// The texts stand in the order English, Traditional Chinese, Simplified Chinese.
constexpr DialogText kSettingsTitle = {"Color Settings", "設定顏色", "设定颜色"};
constexpr DialogText kNewColor = {"New Color:", "新顏色:", "新颜色:"};
constexpr DialogText kOldColor = {"Old Color:", "原顏色:", "原颜色:"};
// The label of the preview box: English says "Apply", yet the box switches the live preview.
constexpr DialogText kApply = {"Apply", "即時預覽", "即时预览"};
constexpr DialogText kChooseTitle = {"Color Choosing", "選擇顏色", "选择颜色"};

using larkwin::PlaceControl;

// `right` is the right limit of the pair: with 440, OK covers x 280 to 355 and Cancel 360 to 435,
// which leaves 5 pixels between them and 5 after.
void OkCancel(QDialog& dialog, platform::Language language, int top, int right) {
  auto* ok = PlaceControl(new QPushButton(kOkText.In(language), &dialog), platform::IDOK, right - 160, top, 75, 24);
  // Makes Enter press OK.
  ok->setDefault(true);
  PlaceControl(new QPushButton(kCancelText.In(language), &dialog), platform::IDCANCEL, right - 80, top, 75, 24);
}

void BuildColorSettings(QDialog& dialog, platform::ModuleHandle) {
  // The language is read when a dialog is built, so a later change shows in the next dialog built.
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kSettingsTitle.In(language));
  dialog.setFixedSize(450, 310);
  PlaceControl(new QTreeWidget(&dialog), IDC_COLOR_TREE, 10, 10, 200, 255);
  // An empty label that gives the grid its place and size; without it the dialog ends as
  // cancelled.
  PlaceControl(new QLabel(&dialog), IDC_COLOR_GRID, 220, 10, 200, 200);
  PlaceControl(new QLabel(kNewColor.In(language), &dialog), 0, 220, 220, 80, 20);
  PlaceControl(new QLabel(&dialog), IDC_NEW_COLOR, 300, 220, 50, 20);
  PlaceControl(new QLabel(kOldColor.In(language), &dialog), 0, 220, 245, 80, 20);
  PlaceControl(new QLabel(&dialog), IDC_OLD_COLOR, 300, 245, 50, 20);
  PlaceControl(new QCheckBox(kApply.In(language), &dialog), IDC_COLOR_PREVIEW, 358, 220, 86, 20);
  OkCancel(dialog, language, 276, 440);
}

void BuildColorChoose(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kChooseTitle.In(language));
  dialog.setFixedSize(250, 300);
  // The palette picker takes over this rectangle, so its size decides the swatch size: 10 pixels
  // for 256 entries, 48 for 16.
  PlaceControl(new QLabel(&dialog), IDC_COLOR_TREE, 15, 15, 220, 220);
  PlaceControl(new QLabel(&dialog), IDC_NEW_COLOR, 15, 250, 60, 30);
  OkCancel(dialog, language, 254, 240);
}

// A closed folder, an open one, and a small swatch, on light grey.
QImage TreeImages() {
  // The format has no alpha, so the grey background stands for transparency and must stay the
  // colour that TreeImage masks out.
  QImage strip(48, 16, QImage::Format_RGB32);
  strip.fill(QColor(192, 192, 192));
  QPainter painter(&strip);
  const QColor outline(128, 96, 0), face(255, 216, 96), inside(255, 240, 176);
  for (int k = 0; k < 2; ++k) {
    const int x = k * 16;
    painter.setPen(outline);
    painter.setBrush(face);
    painter.drawRect(x + 1, 3, 6, 2);   // the tab
    painter.drawRect(x + 1, 4, 13, 9);  // the body
    if (k == 1) {
      painter.setBrush(inside);
      // In the second image x is 16, so the flap's rightmost point is 31, the last column of that
      // image; one pixel more would show in the item's image.
      const QPoint flap[] = {{x + 3, 7}, {x + 15, 7}, {x + 13, 13}, {x + 1, 13}};
      painter.drawPolygon(flap, 4);
    }
  }
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(Qt::NoBrush);
  // The outline covers x 33 to 44 and y 3 to 12, leaving 10 by 8 pixels inside, which the four 5
  // by 4 blocks fill exactly.
  painter.drawRect(33, 3, 11, 9);
  painter.fillRect(34, 4, 5, 4, QColor(255, 0, 0));
  painter.fillRect(39, 4, 5, 4, QColor(0, 128, 0));
  painter.fillRect(34, 8, 5, 4, QColor(0, 0, 255));
  painter.fillRect(39, 8, 5, 4, QColor(255, 255, 0));
  return strip;
}

}  // namespace

platform::ModuleHandle ShellResources() {
  static std::once_flag once;
  // Runs the registration once per process. A template or string replaced afterwards is therefore
  // not put back by later calls.
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_COLOR_SETTINGS), {&BuildColorSettings});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_COLOR_CHOOSE), {&BuildColorChoose});
    platform::SetBitmapResource(nullptr, kColorTreeBitmap, TreeImages());
  });
  // The same null module the templates and the bitmap were registered under.
  return nullptr;
}

}  // namespace qel
