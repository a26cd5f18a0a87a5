// The shell's dialog templates in the active language and the splash
// bitmap, drawn at build time.

#include "qelshellframes/shell_resources.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstddef>
#include <mutex>
#include <utility>

#include "larkwin/dialog_templates.h"
#include "platform/bitmap_resources.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "qelres/strings.h"

namespace qelframes {

extern const unsigned char kSplashPng[];
extern const std::size_t kSplashPngSize;

namespace {

QString Text(std::uint32_t id) { return QString::fromStdString(platform::ProgramModule().LoadString(id)); }

void BuildWaitDialog(QDialog& dialog, platform::ModuleHandle) {
  // A popup with a dialog frame and no caption.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  auto* message = new QLabel(Text(qelres::kWaitMessage), &dialog);
  message->setAlignment(Qt::AlignCenter);
  message->hide();
  platform::SetDlgCtrlID(message, IDC_MESSAGE);
}

void BuildSystemWarningDialog(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kWarningCaption));
  auto* layout = new QVBoxLayout(&dialog);
  for (std::uint32_t id : {qelres::kWarningLine1, qelres::kWarningLine2}) {
    layout->addWidget(new QLabel(Text(id), &dialog));
  }
  layout->addSpacing(8);
  layout->addWidget(new QLabel(Text(qelres::kWarningLine3), &dialog));
  auto* dontShow = new QCheckBox(Text(qelres::kWarningDontShow), &dialog);
  platform::SetDlgCtrlID(dontShow, IDC_DONT_SHOW);
  layout->addSpacing(8);
  layout->addWidget(dontShow);
  auto* buttons = new QHBoxLayout;
  auto* proceed = new QPushButton(Text(qelres::kWarningContinue), &dialog);
  platform::SetDlgCtrlID(proceed, platform::IDOK);
  proceed->setDefault(true);
  auto* cancel = new QPushButton(Text(qelres::kWarningCancel), &dialog);
  platform::SetDlgCtrlID(cancel, platform::IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(proceed);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void BuildSymbolStatusDialog(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kSymbolStatusCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* rows = new QGridLayout;
  int row = 0;
  for (auto [label, id] : {std::pair{qelres::kSymbolStatusLastUpdate, IDC_LAST_UPDATE},
                           std::pair{qelres::kSymbolStatusState, IDC_UPDATE_STATUS}}) {
    rows->addWidget(new QLabel(Text(label), &dialog), row, 0);
    auto* value = new QLabel(&dialog);
    value->setMinimumWidth(120);
    platform::SetDlgCtrlID(value, id);
    rows->addWidget(value, row++, 1);
  }
  layout->addLayout(rows);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(Text(qelres::kSymbolStatusClose), &dialog);
  platform::SetDlgCtrlID(close, platform::IDCANCEL);
  close->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

}  // namespace

void RegisterShellResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_WAIT), {&BuildWaitDialog});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SYSTEM_WARNING), {&BuildSystemWarningDialog});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SYMBOL_STATUS), {&BuildSymbolStatusDialog});
    platform::SetBitmapResource(nullptr, IDB_SPLASH,
                                QImage::fromData(kSplashPng, static_cast<int>(kSplashPngSize), "PNG"));
  });
}

}  // namespace qelframes
