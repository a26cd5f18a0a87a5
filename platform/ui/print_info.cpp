/*
 * Chooses the printer and the settings for a print job, with or without the user. A dialog object
 * creates one QPrinter on demand, passes its flags, page range and copies to Qt's print dialog,
 * and reads the answers back after acceptance. When the environment names an output file,
 * DoPrintDialog sends the job to that PDF file and shows no dialog. CPrintInfo starts with such a
 * dialog object and an open page range.
 */
#include "platform/print_info.h"

#include <QPrintDialog>
#include <QPrinterInfo>

#include "platform/message_box.h"

namespace platform {

std::string UnattendedPrintFile() { return qEnvironmentVariable(kPrintToPdfVariable).toStdString(); }

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, QWidget* parent) : m_parent(parent) {
  m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
}

CPrintDialog::~CPrintDialog() = default;

QPrinter* CPrintDialog::CreatePrinterDC() {
  // The printer is made once and reused, so settings from earlier calls survive. Without a default
  // system printer it writes PDF.
  if (!m_printer) {
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull()) {
      m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
      m_printer->setOutputFormat(QPrinter::PdfFormat);
    } else {
      m_printer = std::make_unique<QPrinter>(system, QPrinter::HighResolution);
    }
  }
  // hDC only borrows the printer; m_printer owns it, so the pointer must not outlive this object.
  m_pd.hDC = m_printer.get();
  return m_printer.get();
}

BOOL CPrintDialog::GetDefaults() {
  if (const std::string file = UnattendedPrintFile(); !file.empty()) {
    SetOutputFile(file);
    return TRUE;
  }
  // FALSE makes DoPreparePrinting fall back to DoPrintDialog for a direct job.
  if (QPrinterInfo::defaultPrinter().isNull()) return FALSE;
  CreatePrinterDC();
  return TRUE;
}

void CPrintDialog::SetOutputFile(const std::string& path) {
  QPrinter* printer = CreatePrinterDC();
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  m_pd.Flags |= PD_PRINTTOFILE;
}

std::string CPrintDialog::GetOutputFile() const {
  if (!m_printer || m_printer->outputFormat() != QPrinter::PdfFormat) return {};
  return m_printer->outputFileName().toStdString();
}

std::string CPrintDialog::GetDeviceName() const {
  if (!m_printer) return {};
  if (m_printer->outputFormat() == QPrinter::PdfFormat) return "PDF";
  return m_printer->printerName().toStdString();
}

int CPrintDialog::DoModal() {
  QPrinter* printer = CreatePrinterDC();
  QPrintDialog dialog(printer, m_parent);
  QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
  if (!(m_pd.Flags & PD_NOSELECTION)) options |= QAbstractPrintDialog::PrintSelection;
  if (!(m_pd.Flags & PD_NOPAGENUMS)) options |= QAbstractPrintDialog::PrintPageRange;
  if (!(m_pd.Flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE))) options |= QAbstractPrintDialog::PrintToFile;
  dialog.setOptions(options);
  if (m_pd.nMinPage <= m_pd.nMaxPage) dialog.setMinMax(m_pd.nMinPage, m_pd.nMaxPage);
  if ((m_pd.Flags & PD_PAGENUMS) && m_pd.nFromPage <= m_pd.nToPage) {
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(m_pd.nFromPage, m_pd.nToPage);
  } else {
    printer->setPrintRange((m_pd.Flags & PD_SELECTION) ? QPrinter::Selection : QPrinter::AllPages);
  }
  // A count of 0 is raised to 1.
  printer->setCopyCount(std::max<int>(1, m_pd.nCopies));
  if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
  // The flags change only after acceptance. The old choice is cleared first, because all pages is
  // expressed by having neither the page range nor the selection flag set.
  m_pd.Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE);
  switch (printer->printRange()) {
    case QPrinter::PageRange:
      m_pd.Flags |= PD_PAGENUMS;
      m_pd.nFromPage = static_cast<WORD>(printer->fromPage());
      m_pd.nToPage = static_cast<WORD>(printer->toPage());
      break;
    case QPrinter::Selection: m_pd.Flags |= PD_SELECTION; break;
    default: break;
  }
  m_pd.nCopies = static_cast<WORD>(printer->copyCount());
  if (printer->outputFormat() == QPrinter::PdfFormat) m_pd.Flags |= PD_PRINTTOFILE;
  return IDOK;
}

int DoPrintDialog(CPrintDialog* dialog) {
  if (!dialog) return IDCANCEL;
  if (const std::string file = UnattendedPrintFile(); !file.empty()) {
    dialog->SetOutputFile(file);
    return IDOK;
  }
  return dialog->DoModal();
}

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
  // Pages 1 to 0xFFFF leave the end open; a client that knows its page count can lower the maximum
  // before DoPreparePrinting copies it into the dialog.
  SetMinPage(1);
  SetMaxPage(0xFFFF);
}

CPrintInfo::~CPrintInfo() = default;

}  // namespace platform
