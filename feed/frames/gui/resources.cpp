// Corlette's resources: the template of the communication quality dialog in
// three languages, and its five activity icons.

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <mutex>

#include "corlettegui/quality_dialog.h"
#include "larkwin/dialog_templates.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"

namespace corlettegui {
namespace {

using Text = larkwin::DialogText;

// The texts stand in the order English, Traditional Chinese, Simplified Chinese.
constexpr Text kTitle = {"Communication Quality", "通訊品質", "通讯质量"};
constexpr Text kReset = {"&Reset", "重設(&R)", "重置(&R)"};
constexpr Text kClose = {"&Close", "關閉(&C)", "关闭(&C)"};

// One line of the dialog: the control id of the value, its label in three languages and the text
// shown before the first change.
struct Row {
  int id;
  Text label;
  const char* initial;
};
// Array order is the order on screen, top to bottom. The ids must be those that
// CQualityDialog::Refresh writes to, or a value would stay at its initial text.
constexpr Row kRows[] = {
    {IDC_RECEIVED, {"Received:", "已接收:", "已接收:"}, "0"},
    {IDC_ERRORS, {"Errors:", "錯誤:", "错误:"}, "0"},
    {IDC_ERROR_RATE, {"Error rate:", "錯誤率:", "错误率:"}, "0.00%"},
    {IDC_UNPROCESSED, {"Unprocessed:", "未處理:", "未处理:"}, "0.00%"},
    {IDC_CHECKSUM, {"Checksum:", "校驗錯誤:", "校验错误:"}, "0"},
    {IDC_GARBAGE, {"Garbage:", "無效資料:", "无效数据:"}, "0"},
    {IDC_TYPE, {"Type:", "類型錯誤:", "类型错误:"}, "0"},
};

// The language is read once, while the dialog is being built, so a later switch shows only in a
// dialog built after it. The widgets are children of the dialog, which deletes them.
void BuildQualityDialog(QDialog& dialog, platform::ModuleHandle) {
  const platform::Language language = platform::ActiveLanguage();
  dialog.setWindowTitle(kTitle.In(language));
  auto* layout = new QGridLayout(&dialog);
  int row = 0;
  for (const Row& r : kRows) {
    layout->addWidget(new QLabel(r.label.In(language), &dialog), row, 0);
    auto* value = new QLabel(QString::fromUtf8(r.initial), &dialog);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(90);
    value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The id is what lets GetDlgItem find this label at refresh time; the captions in column 0 are
    // never rewritten and get none.
    platform::SetDlgCtrlID(value, r.id);
    layout->addWidget(value, row, 1);
    ++row;
  }
  // The activity icon, at the system's icon size inside a sunken edge.
  const int iconSize = dialog.style()->pixelMetric(QStyle::PM_LargeIconSize);
  auto* icon = new QLabel(&dialog);
  icon->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The frame is drawn inside the fixed size, so its width is added on both sides to leave the
  // full icon size free.
  icon->setFixedSize(iconSize + 2 * icon->frameWidth(), iconSize + 2 * icon->frameWidth());
  icon->setAlignment(Qt::AlignCenter);
  platform::SetDlgCtrlID(icon, IDC_ACTIVITY);
  // Column 2, spanning the first two rows, so the icon does not stretch the first row alone.
  layout->addWidget(icon, 0, 2, 2, 1, Qt::AlignTop | Qt::AlignHCenter);

  auto* buttons = new QHBoxLayout;
  auto* reset = new QPushButton(kReset.In(language), &dialog);
  platform::SetDlgCtrlID(reset, IDC_RESET);
  auto* close = new QPushButton(kClose.In(language), &dialog);
  // CQualityDialog::OnCommand handles only IDC_RESET itself; this id goes on to the base class.
  platform::SetDlgCtrlID(close, platform::IDOK);
  close->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(reset);
  buttons->addWidget(close);
  // After the loop row is 7, the first free line below the seven values; the buttons span all
  // three columns.
  layout->addLayout(buttons, row, 0, 1, 3);
}

// Four bars, the first `lit` of them green: 0 lit is the idle icon.
QImage ActivityIcon(int lit) {
  constexpr int kSize = 32;
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int bar = 0; bar < 4; ++bar) {
    // The heights are 8, 14, 20 and 26, and the top edge is worked out from the height so that all
    // bars stand on the same base line.
    const int height = 8 + bar * 6;
    const QRect rect(3 + bar * 7, kSize - 3 - height, 5, height);
    painter.fillRect(rect, bar < lit ? QColor(0, 160, 60) : QColor(200, 200, 200));
    painter.setPen(QColor(90, 90, 90));
    // With a one-pixel pen drawRect reaches one pixel past the rectangle to the right and below;
    // the adjustment keeps the outline on the filled area.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  }
  return image;
}

}  // namespace

// The module is static, so its address stays valid as the handle. The dialog's constructor calls
// this, which puts the template and icons in place before they are needed; call_once keeps later
// or concurrent calls from registering them again.
platform::ModuleHandle CorletteResources() {
  static platform::ResourceModule module("Corlette");
  static std::once_flag once;
  std::call_once(once, [] {
    larkwin::RegisterDialogTemplate(&module, larkwin::IntResourceName(IDD_QUALITY), {&BuildQualityDialog});
    // The index is also the number of green bars: 130 has none, 134 has all four.
    for (int i = 0; i < kActivityIcons; ++i) platform::SetBitmapResource(&module, IDI_ACTIVITY_FIRST + i, ActivityIcon(i));
  });
  return &module;
}

}  // namespace corlettegui
