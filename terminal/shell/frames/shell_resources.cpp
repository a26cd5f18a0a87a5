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

// The string is looked up when a builder runs, once per dialog made, not when the templates are
// registered. A dialog made after a change of language therefore gets the new language's text
// although registration happens once.
QString Text(std::uint32_t id) { return QString::fromStdString(platform::ProgramModule().LoadString(id)); }

// No layout is made here. The label only carries the text under IDC_MESSAGE for the dialog to
// read, and it stays hidden because showing it as well would draw the message twice.
void BuildWaitDialog(QDialog& dialog, platform::ModuleHandle) {
  // A popup with a dialog frame and no caption.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
  auto* message = new QLabel(Text(qelres::kWaitMessage), &dialog);
  message->setAlignment(Qt::AlignCenter);
  message->hide();
  platform::SetDlgCtrlID(message, IDC_MESSAGE);
}

// CSystemWarningDlg finds the check box by IDC_DONT_SHOW and casts it to QCheckBox, so both the id
// and the widget's type must stay as they are here.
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
  // The ids make the buttons answer as commands: IDOK makes the dialog take the check box's state,
  // IDCANCEL leaves it.
  platform::SetDlgCtrlID(proceed, platform::IDOK);
  proceed->setDefault(true);
  auto* cancel = new QPushButton(Text(qelres::kWarningCancel), &dialog);
  platform::SetDlgCtrlID(cancel, platform::IDCANCEL);
  // The stretch comes before the buttons so that spare width goes to their left and they sit at
  // the right edge.
  buttons->addStretch();
  buttons->addWidget(proceed);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

void BuildAboutDialog(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kAboutCaption));
  auto* grid = new QGridLayout(&dialog);
  grid->setHorizontalSpacing(16);
  // Makes a label that is never seen but reserves a rectangle. The height is fixed by the caller,
  // as the painted text may use another font than the label's own size hint assumes.
  auto hidden = [&dialog](int id, const QString& text, int height) {
    auto* label = new QLabel(text, &dialog);
    platform::SetDlgCtrlID(label, id);
    label->setFixedHeight(height);
    // Kept in the layout for its rectangle, its text painted by the box.
    QSizePolicy policy = label->sizePolicy();
    // A layout normally gives no room to a hidden widget. Without this the rows would close up and
    // the label would have no useful rectangle to paint in.
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->setVisible(false);
    return label;
  };
  auto* icon = hidden(IDC_ABOUT_ICON, {}, 72);
  icon->setFixedWidth(72);
  // The icon spans rows 0 to 2 and is aligned to the top, so it stays level with the name when
  // those rows are taller than it.
  grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  grid->addWidget(hidden(IDC_ABOUT_NAME, Text(qelres::kAboutName), 28), 0, 1);
  int row = 1;
  for (std::uint32_t id : {qelres::kAboutCopyright1, qelres::kAboutCopyright2, qelres::kAboutCopyright3})
    grid->addWidget(new QLabel(Text(id), &dialog), row++, 1);
  grid->addWidget(hidden(IDC_ABOUT_CREDIT, Text(qelres::kAboutCredit), 16), row++, 1);
  grid->addWidget(hidden(IDC_ABOUT_FRAME, {}, 4), row++, 0, 1, 2);
  auto* version = new QHBoxLayout;
  version->setSpacing(6);
  version->addWidget(new QLabel(Text(qelres::kAboutVersion), &dialog));
  // The version and link labels start empty; their text is set later through their ids.
  auto* number = new QLabel(&dialog);
  platform::SetDlgCtrlID(number, IDC_ABOUT_VERSION);
  version->addWidget(number);
  version->addStretch();
  grid->addLayout(version, row++, 1);
  auto* link = new QLabel(&dialog);
  platform::SetDlgCtrlID(link, IDC_ABOUT_LINK);
  grid->addWidget(link, row++, 1, Qt::AlignLeft);
  auto* ok = new QPushButton(Text(qelres::kAboutOk), &dialog);
  platform::SetDlgCtrlID(ok, platform::IDOK);
  ok->setDefault(true);
  grid->addWidget(ok, row, 1, Qt::AlignRight);
}

// Each pair gives a row: a caption from the string table and an empty value label that is found by
// its id.
void BuildSymbolStatusDialog(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kSymbolStatusCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* rows = new QGridLayout;
  int row = 0;
  for (auto [label, id] : {std::pair{qelres::kSymbolStatusLastUpdate, IDC_LAST_UPDATE},
                           std::pair{qelres::kSymbolStatusState, IDC_UPDATE_STATUS}}) {
    rows->addWidget(new QLabel(Text(label), &dialog), row, 0);
    auto* value = new QLabel(&dialog);
    // Keeps room for a value while the label is still empty, since the dialog is laid out before
    // any text is known.
    value->setMinimumWidth(120);
    // An id has to be unique only within its dialog: IDC_LAST_UPDATE shares 601 with IDC_MESSAGE
    // and IDC_ABOUT_NAME.
    platform::SetDlgCtrlID(value, id);
    rows->addWidget(value, row++, 1);
  }
  layout->addLayout(rows);
  auto* buttons = new QHBoxLayout;
  auto* close = new QPushButton(Text(qelres::kSymbolStatusClose), &dialog);
  // Close is the only button and carries IDCANCEL, so that is the result the modal loop returns
  // for it.
  platform::SetDlgCtrlID(close, platform::IDCANCEL);
  close->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
}

}  // namespace

void RegisterShellResources() {
  static std::once_flag once;
  // A second thread that arrives during the first call waits until everything is registered, so a
  // caller can use the templates as soon as this returns.
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_WAIT), {&BuildWaitDialog});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SYSTEM_WARNING), {&BuildSystemWarningDialog});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_ABOUT), {&BuildAboutDialog});
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(IDD_SYMBOL_STATUS), {&BuildSymbolStatusDialog});
    // Registered under the null module, which is also how the bitmap is loaded. The PNG is decoded
    // here once, not at each show.
    platform::SetBitmapResource(nullptr, IDB_SPLASH,
                                QImage::fromData(kSplashPng, static_cast<int>(kSplashPngSize), "PNG"));
  });
}

}  // namespace qelframes
