/*
 * Registers what the board view needs before it is used: its texts, the pane menu, the template of
 * the area selection dialog and the keyboard table. The dialog is only registered here;
 * BuildSelectAreaDialog fills it later, when the template is used, and loads its captions then
 * from the texts registered first. Repeated calls to RegisterBoardViewResources change nothing.
 */
#include "qelboardview/board_resources.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <mutex>

#include "larkwin/dialog_templates.h"
#include "platform/dialog_items.h"
#include "platform/menu_resources.h"
#include "platform/message_box.h"
#include "qelboardpanes/pane_frame.h"
#include "qelboardview/select_area_dlg.h"
#include "qelres/board_strings.h"
#include "qelres/strings.h"

namespace {

// The order is that of the radio ids and button numbers: 0 left, 1 up, 2 right, 3 down.
constexpr std::uint32_t kSideTexts[4] = {qelres::kSelectAreaLeft, qelres::kSelectAreaUp, qelres::kSelectAreaRight,
                                         qelres::kSelectAreaDown};

QString Text(std::uint32_t id) { return QString::fromStdString(platform::ProgramModule().LoadString(id)); }

// Fills an empty dialog. The group box, its radios and the two buttons have Qt parents, so they
// are deleted with the dialog.
void BuildSelectAreaDialog(QDialog& dialog, platform::ModuleHandle) {
  dialog.setWindowTitle(Text(qelres::kSelectAreaCaption));
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QGroupBox(Text(qelres::kSelectAreaGroup), &dialog);
  auto* sides = new QVBoxLayout(group);
  auto* exclusive = new QButtonGroup(group);
  for (int side = 0; side < 4; ++side) {
    auto* radio = new QRadioButton(Text(kSideTexts[side]), group);
    // The control id is kFirstRadio plus the side, so the third radio is kFirstRadio + 2; the
    // button group uses the bare side as its id.
    platform::SetDlgCtrlID(radio, CSelectAreaDlg::kFirstRadio + side);
    exclusive->addButton(radio, side);
    sides->addWidget(radio);
  }
  layout->addWidget(group);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(Text(qelres::kSelectAreaOk), &dialog);
  // The control ids are what tell the two buttons apart, as no click handler is connected here.
  platform::SetDlgCtrlID(ok, platform::IDOK);
  ok->setDefault(true);
  auto* cancel = new QPushButton(Text(qelres::kSelectAreaCancel), &dialog);
  platform::SetDlgCtrlID(cancel, platform::IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
}

}  // namespace

namespace qelboard {

void RegisterBoardViewResources() {
  static std::once_flag once;
  // Only the first call registers; one that comes at the same time on another thread waits until
  // it is done.
  std::call_once(once, [] {
    qelres::RegisterProgramStrings();
    RegisterPaneMenu();
    larkwin::RegisterDialogTemplate(nullptr, larkwin::IntResourceName(CSelectAreaDlg::kTemplateId),
                                    {&BuildSelectAreaDialog});
    // The board's keys; the main frame's table gives way to them.
    platform::RegisterAccelerators(nullptr, kBoardResource,
                                   {{"F8", kCmdSplitHorizontal},
                                    {"Shift+F8", kCmdSplitVertical},
                                    {"Ctrl+Z", kCmdZoomPane},
                                    {"Alt+Return", kCmdPaneOption},
                                    {"Ctrl+P", kCmdPrintPane},
                                    {"Ctrl+F", kCmdFind},
                                    {"Ctrl+Left", kCmdBackward},
                                    {"Ctrl+Right", kCmdForward},
                                    {"Alt+1", kCmdQuotesPage},
                                    {"Alt+2", kCmdBrokerTrace},
                                    {"Alt+3", kCmdFundamental},
                                    {"Alt+4", kCmdCandleSticks},
                                    {"Alt+5", kCmdQuotes},
                                    {"Alt+6", kCmdTickChart},
                                    {"Alt+7", kCmdTimeSale},
                                    {"Alt+8", kCmdHistogram},
                                    // The chart periods and the tick modes, commands of their panes.
                                    {"Ctrl+1", 10026},
                                    {"Ctrl+2", 10027},
                                    {"Ctrl+3", 10028},
                                    {"Ctrl+4", 11313},
                                    {"Ctrl+5", 11314}});
  });
}

}  // namespace qelboard

