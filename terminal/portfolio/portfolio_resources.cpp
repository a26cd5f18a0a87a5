// Dialogs 222 (transaction) and 223 (fee rate) in three languages, and the
// 14 x 14 icon of the live-price button.
#include "qelportfolio/portfolio_resources.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <mutex>
#include <string>

#include "larkwin/dialog_templates.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/widget_window.h"
#include "qelres/strings.h"
#include "swatchel32/swatchel32.h"

namespace qel {
namespace {

// The strings are looked up when a dialog is built, so PortfolioResources must have registered
// them by then.
QString Text(std::uint32_t id) { return QString::fromStdString(platform::ProgramModule().LoadString(id)); }

// Positions are pixels within the parent. An id of 0 means the control gets none, which suits
// labels that no code looks up. The widget is returned so that creation and placing fit in one
// expression.
template <class W>
W* Place(W* widget, int id, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  if (id != 0) platform::SetDlgCtrlID(widget, id);
  return widget;
}

// Cancel sits 30 pixels below OK, which leaves a gap of 6 between buttons 24 high. OK is the
// default button, so Enter in a field accepts the dialog.
void OkCancel(QDialog& dialog, int top, int left) {
  auto* ok = Place(new QPushButton(Text(23913), &dialog), platform::IDOK, left, top, 75, 24);
  ok->setDefault(true);
  Place(new QPushButton(Text(23914), &dialog), platform::IDCANCEL, left, top + 30, 75, 24);
}

QLineEdit* Edit(QDialog& dialog, int id, int top, int width = 120) {
  return Place(new QLineEdit(&dialog), id, 100, top, width, 22);
}

// The label runs from 10 to 98, just short of the edits at 100. The buddy lets a mnemonic in the
// label's text move the focus to its field, so the field must be created first.
void Label(QDialog& dialog, std::uint32_t text, QWidget* buddy, int top) {
  auto* label = Place(new QLabel(Text(text), &dialog), 0, 10, top, 88, 22);
  label->setBuddy(buddy);
}

// Rows are 28 pixels apart, from 10 down to 206, and a new row has to keep to that step. Qt's tab
// order follows the order of creation, so moving a line here also changes how Tab travels.
void BuildTransaction(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(23901));
  dialog.setFixedSize(330, 280);
  auto* date = Place(new QDateTimeEdit(&dialog), IDC_PORT_DATE, 100, 10, 150, 22);
  date->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
  date->setCalendarPopup(true);
  Label(dialog, 23902, date, 10);
  QLineEdit* symbol = Edit(dialog, IDC_PORT_SYMBOL, 38);
  Label(dialog, 23903, symbol, 38);
  // Radio buttons with the same parent exclude each other, so no group is needed for these two.
  Place(new QRadioButton(Text(23904), &dialog), IDC_PORT_BUY, 100, 66, 60, 22);
  Place(new QRadioButton(Text(23905), &dialog), IDC_PORT_SELL, 165, 66, 60, 22);
  QLineEdit* quantity = Edit(dialog, IDC_PORT_QUANTITY, 94);
  Label(dialog, 23906, quantity, 94);
  QLineEdit* price = Edit(dialog, IDC_PORT_PRICE, 122);
  Label(dialog, 23907, price, 122);
  // The live price: an icon button beside the price.
  // One image for every state.
  const std::string one = std::to_string(kLivePriceIcon) + ";0,0,14,14";
  const std::string images = one + ";" + one + ";" + one + ";" + one;
  // The rectangle is 14 by 14 like the icon. It starts 4 pixels right of the price edit, which
  // ends at 220, and 4 below the row's top, which centres it in the height of 22.
  const platform::HWND button = platform::CreateWindowOfClass(
      "QZIconButton", images.c_str(), platform::WS_CHILD | platform::WS_VISIBLE | QZIBS_NOFOCUS,
      platform::RECT{224, 126, 238, 140}, platform::HandleOf(&dialog), IDC_PORT_LIVE_PRICE);
  (void)button;
  QLineEdit* fee = Edit(dialog, IDC_PORT_FEE, 150);
  Label(dialog, 23908, fee, 150);
  Place(new QPushButton(QStringLiteral("..."), &dialog), IDC_PORT_FEE_RATE, 224, 150, 24, 22);
  QLineEdit* total = Edit(dialog, IDC_PORT_TOTAL, 178);
  Label(dialog, 23909, total, 178);
  QLineEdit* memo = Edit(dialog, IDC_PORT_MEMO, 206, 210);
  Label(dialog, 23910, memo, 206);
  OkCancel(dialog, 10, 245);
}

// The spin box is created by class name, so its class must be registered before this runs;
// PortfolioResources sees to that.
void BuildFee(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(23911));
  dialog.setFixedSize(260, 80);
  Place(new QLabel(Text(23912), &dialog), 0, 10, 12, 100, 22);
  platform::CreateWindowOfClass("QZSpinBox", "", platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_TABSTOP,
                                platform::RECT{110, 10, 170, 32}, platform::HandleOf(&dialog), IDC_FEE_RATE);
  OkCancel(dialog, 10, 178);
}

// A small chart line over a price tag.
QImage LivePriceIcon() {
  QImage image(14, 14, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so the background is filled before anything is drawn.
  image.fill(QColor(192, 192, 192));
  QPainter painter(&image);
  painter.setPen(QColor(0, 0, 128));
  const QPoint line[] = {{1, 11}, {4, 7}, {7, 9}, {12, 2}};
  painter.drawPolyline(line, 4);
  painter.setPen(QColor(192, 0, 0));
  // The two red strokes meet at (12, 2), where the blue line ends, and form an arrow head.
  painter.drawLine(9, 2, 12, 2);
  painter.drawLine(12, 2, 12, 5);
  return image;
}

}  // namespace

// Callable from any thread and as often as liked: the first call registers and concurrent ones
// wait for it. The null it returns is the same module that the templates and the bitmap are
// registered under.
platform::ModuleHandle PortfolioResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    if (!platform::IsWindowClassRegistered("QZSpinBox")) InitSwatchel32(nullptr);
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_TRANSACTION), {&BuildTransaction});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_FEE), {&BuildFee});
    platform::SetBitmapResource(nullptr, kLivePriceIcon, LivePriceIcon());
  });
  return nullptr;
}

}  // namespace qel
