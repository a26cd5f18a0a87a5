/*
 * Builds the print dialog afresh on each DoModal, runs it, and on OK carries the choices into the
 * m_pd structure and the printer that CreatePrinterDC returns. The controls start from the flags,
 * page numbers and copies already in m_pd, so a caller sets these before the call. The page fields
 * hold record numbers here. Cancelling returns before m_pd or the printer is touched.
 */
#include "mossel/list_print_dialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "mossel_strings.h"
#include "platform/decimal_text.h"
#include "platform/dialog_items.h"
#include "platform/message_box.h"

using namespace platform;
using mossel::MosselModule;

namespace {

QString Text(unsigned id) { return QString::fromStdString(MosselModule().LoadString(id)); }

// A page (record) number as typed; 0 for what is not a number.
WORD TypedNumber(const QLineEdit* edit) {
  // Clamping comes before the narrowing cast, which would otherwise wrap: 70000 gives 65535 rather
  // than 4464, and -5 gives 0.
  const std::optional<std::int64_t> value = ParseInteger(edit->text().trimmed().toStdString());
  if (!value) return 0;
  return static_cast<WORD>(std::clamp<std::int64_t>(*value, 0, 0xFFFF));
}

}  // namespace

CListPrintDialog::CListPrintDialog(BOOL printSetupOnly, DWORD flags, int records, QWidget* parent)
    : CPrintDialog(printSetupOnly, flags, parent), m_records(records) {}

int CListPrintDialog::DoModal() {
  // Lives on the stack and owns the controls through its layouts, so they can still be read after
  // exec() but not once DoModal returns.
  QDialog dialog(m_parent);
  SetDlgCtrlID(&dialog, kDialogId);
  dialog.setWindowTitle(Text(mossel::IDS_LIST_PRINT_CAPTION));
  auto* grid = new QGridLayout(&dialog);

  auto* printers = new QComboBox;
  SetDlgCtrlID(printers, kPrinterId);
  const QString systemDefault = QPrinterInfo::defaultPrinterName();
  // Each printer's name is stored as the item's data too, while the PDF entry stores an empty
  // string; the code below tells the two kinds apart by that data, not by the caption.
  for (const QString& name : QPrinterInfo::availablePrinterNames()) printers->addItem(name, name);
  printers->addItem(Text(mossel::IDS_LIST_PRINT_PDF), QString());  // Qt's PDF output
  // Without a system default the PDF entry, added last, is preselected: with two printers count()
  // is 3 and the index 2. A default missing from the list makes findData return -1, which becomes
  // the first entry.
  const int chosen = systemDefault.isEmpty() ? printers->count() - 1 : printers->findData(systemDefault);
  printers->setCurrentIndex(std::max(0, chosen));
  auto* file = new QLineEdit(QString::fromStdString(GetOutputFile()));
  SetDlgCtrlID(file, kFileId);
  auto followPrinter = [printers, file] { file->setEnabled(printers->currentData().toString().isEmpty()); };
  QObject::connect(printers, &QComboBox::currentIndexChanged, followPrinter);
  // The index was set before the connection was made, so the file box needs this first call to
  // match it.
  followPrinter();
  grid->addWidget(new QLabel(Text(mossel::IDS_LIST_PRINT_PRINTER)), 0, 0);
  grid->addWidget(printers, 0, 1, 1, 3);
  grid->addWidget(new QLabel(Text(mossel::IDS_LIST_PRINT_FILE)), 1, 0);
  grid->addWidget(file, 1, 1, 1, 3);

  auto* copies = new QSpinBox;
  SetDlgCtrlID(copies, kCopiesId);
  copies->setRange(1, 999);
  // A copy count of 0 shows as 1, and the spin box's range holds larger ones to 999.
  copies->setValue(std::max<int>(1, m_pd.nCopies));
  grid->addWidget(new QLabel(Text(mossel::IDS_LIST_PRINT_COPIES)), 2, 0);
  grid->addWidget(copies, 2, 1);

  auto* range = new QGroupBox(Text(mossel::IDS_LIST_PRINT_RANGE_GROUP));
  auto* rangeGrid = new QGridLayout(range);
  auto* all = new QRadioButton(QString::fromStdString(mossel::FormatNumbers(mossel::IDS_LIST_PRINT_ALL, {m_records})));
  auto* pages = new QRadioButton(Text(mossel::IDS_LIST_PRINT_RANGE));
  auto* selection = new QRadioButton(Text(mossel::IDS_LIST_PRINT_SELECTION));
  SetDlgCtrlID(all, kAllId);
  SetDlgCtrlID(pages, kRangeId);
  SetDlgCtrlID(selection, kSelectionId);
  auto* from = new QLineEdit(QString::number(m_pd.nFromPage));
  auto* to = new QLineEdit(QString::number(m_pd.nToPage));
  SetDlgCtrlID(from, kFromId);
  SetDlgCtrlID(to, kToId);
  pages->setEnabled(!(m_pd.Flags & PD_NOPAGENUMS));
  selection->setEnabled(!(m_pd.Flags & PD_NOSELECTION));
  // A preset choice counts only if its button is enabled, and the range wins when both flags are
  // set. With PD_PAGENUMS and PD_NOPAGENUMS together and no selection flag, all records is
  // checked.
  if ((m_pd.Flags & PD_PAGENUMS) && pages->isEnabled()) pages->setChecked(true);
  else if ((m_pd.Flags & PD_SELECTION) && selection->isEnabled()) selection->setChecked(true);
  else all->setChecked(true);
  auto followRange = [pages, from, to] {
    from->setEnabled(pages->isChecked());
    to->setEnabled(pages->isChecked());
  };
  QObject::connect(pages, &QRadioButton::toggled, followRange);
  followRange();
  rangeGrid->addWidget(all, 0, 0, 1, 4);
  rangeGrid->addWidget(pages, 1, 0);
  rangeGrid->addWidget(new QLabel(Text(mossel::IDS_LIST_PRINT_FROM)), 1, 1);
  rangeGrid->addWidget(from, 1, 2);
  rangeGrid->addWidget(new QLabel(Text(mossel::IDS_LIST_PRINT_TO)), 1, 3);
  rangeGrid->addWidget(to, 1, 4);
  rangeGrid->addWidget(selection, 2, 0, 1, 4);
  grid->addWidget(range, 3, 0, 1, 4);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(Text(mossel::IDS_LIST_PRINT_OK));
  auto* cancel = new QPushButton(Text(mossel::IDS_LIST_PRINT_CANCEL));
  SetDlgCtrlID(ok, IDOK);
  SetDlgCtrlID(cancel, IDCANCEL);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 4);

  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;

  // Both bits go first so that a choice from an earlier run does not linger; with neither set, all
  // records are meant.
  m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION);
  if (pages->isChecked()) {
    m_pd.Flags |= PD_PAGENUMS;
    m_pd.nFromPage = TypedNumber(from);
    m_pd.nToPage = TypedNumber(to);
  } else if (selection->isChecked()) {
    m_pd.Flags |= PD_SELECTION;
  }
  m_pd.nCopies = static_cast<WORD>(copies->value());
  QPrinter* printer = CreatePrinterDC();
  const QString name = printers->currentData().toString();
  if (name.isEmpty()) {
    // A PDF file: the one typed, else the print loop asks for one.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file->text().trimmed());
    m_pd.Flags |= PD_PRINTTOFILE;
  } else {
    printer->setOutputFileName(QString());
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(name);
    m_pd.Flags &= ~PD_PRINTTOFILE;
  }
  printer->setCopyCount(m_pd.nCopies);
  return IDOK;
}
