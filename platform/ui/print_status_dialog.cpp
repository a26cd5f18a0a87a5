/*
 * Builds the small non-modal window that accompanies a running print job. RunPrintJob shows it and
 * calls SetPage before each page; after a page it pumps events, which is when a click on Cancel
 * arrives. The job then finds the abort flag set and stops itself.
 */
#include "print_status_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/dialog_items.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/print_job.h"

namespace platform {
namespace {

QLabel* AddLabel(QGridLayout* grid, int row, int column, const std::string& text, int id = 0) {
  // Created without a parent: the grid is installed on the dialog, which becomes the parent when
  // the label is added.
  auto* label = new QLabel(QString::fromStdString(text));
  label->setTextFormat(Qt::PlainText);
  if (id) SetDlgCtrlID(label, id);
  grid->addWidget(label, row, column);
  return label;
}

}  // namespace

PrintStatusDialog::PrintStatusDialog(QWidget* parent, const std::string& docName, const std::string& printer,
                                     const std::string& port)
    : QDialog(parent) {
  SetDlgCtrlID(this, AFX_IDD_PRINTDLG);
  setWindowTitle(QString::fromStdString(ApplicationTitle()));
  setModal(false);
  const ResourceModule& texts = PlatformModule();
  auto* grid = new QGridLayout(this);
  AddLabel(grid, 0, 0, texts.LoadString(IDS_PRINT_STATUS_PRINTING));
  AddLabel(grid, 0, 1, docName, AFX_IDC_PRINT_DOCNAME);
  AddLabel(grid, 1, 0, texts.LoadString(IDS_PRINT_STATUS_ONTHE));
  AddLabel(grid, 1, 1, printer, AFX_IDC_PRINT_PRINTERNAME);
  AddLabel(grid, 2, 1, port, AFX_IDC_PRINT_PORTNAME);
  AddLabel(grid, 3, 1, {}, AFX_IDC_PRINT_PAGENUM);
  auto* cancel = new QPushButton(QString::fromStdString(texts.LoadString(IDS_PRINT_STATUS_CANCEL)));
  SetDlgCtrlID(cancel, IDCANCEL);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  grid->addWidget(cancel, 4, 0, 1, 2, Qt::AlignCenter);
  // Centred over its parent, or on the screen.
  adjustSize();
  // Needs the final size from adjustSize: subtracting half of it turns the parent's centre into
  // this window's top-left corner.
  if (parent) move(parent->window()->geometry().center() - rect().center());
}

void PrintStatusDialog::SetPage(const std::string& text) {
  if (QWidget* page = FindDlgItem(this, AFX_IDC_PRINT_PAGENUM)) SetItemText(page, text);
}

// Only hides the window, because the running job still owns it and destroys it in its own
// clean-up.
void PrintStatusDialog::reject() {
  SetPrintUserAbort(TRUE);
  hide();
}

}  // namespace platform
