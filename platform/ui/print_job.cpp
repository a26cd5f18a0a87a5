#include "platform/print_job.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/dc.h"
#include "platform/message_box.h"
#include "platform/platform_strings.h"
#include "platform/widget_window.h"
#include "print_status_dialog.h"

namespace platform {
namespace {

BOOL g_userAbort = FALSE;
bool g_running = false;
bool g_ending = false;

// Notices the program being asked to end while a job pumps its events.
class QuitWatcher final : public QObject {
 public:
  QuitWatcher() {
    g_ending = false;
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~QuitWatcher() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Quit) g_ending = true;
    return false;
  }
};

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
  const QString whole = QString::fromStdString(text);
  if (static_cast<std::size_t>(whole.toUcs4().size()) <= count) return text;
  const QList<uint> characters = whole.toUcs4().first(static_cast<qsizetype>(count));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size())
      .toStdString();
}

// The file to print to, from the save dialog; empty when not confirmed.
std::string AskOutputFile(QWidget* parent) {
  const ResourceModule& texts = PlatformModule();
  QFileDialog dialog(parent, QString::fromStdString(texts.LoadString(AFX_IDS_PRINTCAPTION)),
                     QString::fromStdString(texts.LoadString(AFX_IDS_PRINTDEFAULT)),
                     QString::fromStdString(texts.LoadString(AFX_IDS_PRINTFILTER)));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString::fromStdString(texts.LoadString(AFX_IDS_PRINTDEFAULTEXT)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

class RunningJob {
 public:
  RunningJob() { g_running = true; }
  ~RunningJob() { g_running = false; }
  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;
};

// The pages from the record's first to its last, each set up, started,
// printed and ended on the started document; `onPage` hears of each page
// before it starts, and a real job's events are pumped after it. False when
// a page failed or the job was cancelled.
bool PrintPages(CDC& dc, CPrintInfo& info, CPrintClient& client, const std::function<void(UINT)>& onPage,
                int eachPage = 1) {
  // The dialog's page numbers are 16 bits wide; 0xFFFF as the last page
  // runs until OnPrepareDC stops the job.
  UINT last = info.GetToPage();
  UINT first = info.GetFromPage();
  last = std::clamp(last, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
  first = std::clamp(first, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
  const UINT step = last >= first ? 1u : static_cast<UINT>(-1);
  const UINT end = last == 0xFFFF ? 0xFFFFu : last + step;
  for (info.m_nCurPage = first; info.m_nCurPage != end; info.m_nCurPage += step) {
    client.OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) break;
    if (onPage) onPage(info.m_nCurPage);
    for (int copy = 0; copy < eachPage; ++copy) {
      info.m_rectDraw = RECT{0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES)};
      dc.DPtoLP(&info.m_rectDraw);
      if (dc.StartPage() < 0) return false;
      client.OnPrepareDC(&dc, &info);
      client.OnPrint(&dc, &info);
      if (dc.EndPage() < 0) return false;
      // The preview draws inside the window's own paint request: nothing is pumped there.
      if (!info.m_bPreview && !PrintAbortProc()) return false;
    }
  }
  return true;
}

}  // namespace

void SetPrintUserAbort(BOOL abort) { g_userAbort = abort ? TRUE : FALSE; }
BOOL GetPrintUserAbort() { return g_userAbort; }
bool IsPrintJobRunning() { return g_running; }

BOOL PrintAbortProc() {
  if (!g_userAbort && QCoreApplication::instance()) {
    QCoreApplication::processEvents();  // what waits; it never blocks
    if (g_ending || QCoreApplication::closingDown()) return FALSE;
  }
  return !g_userAbort;
}

BOOL DoPreparePrinting(CPrintInfo* info) {
  if (!info || !info->m_pPD) return FALSE;
  CPrintDialog* dialog = info->m_pPD.get();
  if (info->m_bPreview) {
    // A preview asks nothing: it shows every page on the printer a print would use.
    if (!dialog->m_pd.hDC && !dialog->CreatePrinterDC()) return FALSE;
    dialog->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
  } else if (info->m_bDirect) {
    if (!dialog->m_pd.hDC) {
      if (!dialog->GetDefaults() && DoPrintDialog(dialog) != IDOK) return FALSE;
      if (!dialog->m_pd.hDC && !dialog->CreatePrinterDC()) return FALSE;
    }
    dialog->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
  } else {
    dialog->m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    dialog->m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    if (DoPrintDialog(dialog) != IDOK) return FALSE;
  }
  if (!dialog->m_pd.hDC) return FALSE;
  info->m_nNumPreviewPages = 0;
  info->m_strPageDesc = PlatformModule().LoadString(AFX_IDS_PREVIEWPAGEDESC);
  return TRUE;
}

PrintResult RunPrintJob(CWnd* window, const std::string& docName, BOOL direct, CPrintClient& client) {
  // The Cancel flag and the pumped events belong to one job.
  if (g_running) return PrintResult::kNotStarted;
  const RunningJob running;
  CPrintInfo info;
  info.m_bDirect = direct;
  if (!client.OnPreparePrinting(&info) || !info.m_pPD || !info.m_pPD->m_pd.hDC) return PrintResult::kNotStarted;
  CPrintDialog* dialog = info.m_pPD.get();
  QWidget* widget = window ? window->GetWidget() : nullptr;

  std::string output = dialog->GetOutputFile();
  if (dialog->PrintToFile() && output.empty()) {
    output = AskOutputFile(widget);
    if (output.empty()) return PrintResult::kNotStarted;
  }

  const ResourceModule& texts = PlatformModule();
  DOCINFO doc;
  doc.lpszDocName = FirstCharacters(docName, 31);
  doc.lpszOutput = output;
  const std::string port =
      output.empty() ? FormatPrompt(AFX_IDS_PRINTONPORT, dialog->GetDeviceName())
                     : FormatPrompt(AFX_IDS_PRINTTOFILE,
                                    FirstCharacters(QFileInfo(QString::fromStdString(output)).fileName().toStdString(),
                                                    260));

  CDC dc;
  dc.Attach(dialog->m_pd.hDC);
  client.OnBeginPrinting(&dc, &info);

  // Disabling drops the focus and the status dialog takes the activation:
  // both go back where they were when the job ends.
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const QPointer<QWidget> active = QApplication::activeWindow();
  if (widget) widget->setEnabled(false);
  SetPrintUserAbort(FALSE);
  auto status = std::make_unique<PrintStatusDialog>(widget, doc.lpszDocName, dialog->GetDeviceName(), port);
  status->show();
  status->repaint();
  auto cleanUp = [&] {
    if (widget) widget->setEnabled(true);
    client.OnEndPrinting(&dc, &info);
    status.reset();
    dc.Detach();
    if (active && active->isVisible()) active->activateWindow();
    if (focus && focus->isVisible() && focus->isEnabled()) focus->setFocus(Qt::OtherFocusReason);
  };

  if (dc.StartDoc(doc) <= 0) {
    cleanUp();
    ShowMessageBox(texts.LoadString(AFX_IDP_FAILED_TO_START_PRINT), MB_OK | MB_ICONEXCLAMATION);
    return PrintResult::kFailed;
  }

  // A printer that makes no copies itself (a PDF file) is given the pages
  // as many times as asked: the whole document again, or each page again.
  QPrinter* printer = dialog->m_pd.hDC;
  const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
  const int documents = printer->collateCopies() ? copies : 1;
  const QuitWatcher watcher;
  bool failed = false;
  for (int copy = 0; copy < documents && !failed; ++copy)
    failed = !PrintPages(
        dc, info, client,
        [&](UINT page) {
          status->SetPage(FirstCharacters(FormatPrompt(AFX_IDS_PRINTPAGENUM, std::to_string(page)), 80));
        },
        copies / documents);

  PrintResult result = PrintResult::kPrinted;
  if (failed) {
    dc.AbortDoc();
    result = PrintResult::kAborted;
  } else if (dc.EndDoc() < 0) {
    result = PrintResult::kFailed;
  }
  cleanUp();
  return result;
}

PrintResult RunPrintPreview(CWnd* window, const std::string& docName, CPrintClient& client) {
  if (g_running) return PrintResult::kNotStarted;
  const RunningJob running;
  CPrintInfo info;
  info.m_bPreview = TRUE;
  if (!client.OnPreparePrinting(&info) || !info.m_pPD || !info.m_pPD->m_pd.hDC) return PrintResult::kNotStarted;
  QPrinter* printer = info.m_pPD->m_pd.hDC;
  QWidget* widget = window ? window->GetWidget() : nullptr;
  DOCINFO doc;
  doc.lpszDocName = FirstCharacters(docName, 31);

  QPrintPreviewDialog preview(printer, widget);
  PrintResult result = PrintResult::kPrinted;
  // The window asks for the pages whenever it lays them out again (a page
  // setup, a zoom): each time the whole document is drawn anew.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    CDC dc;
    dc.Attach(target);
    client.OnBeginPrinting(&dc, &info);
    if (dc.StartDoc(doc) <= 0) {
      result = PrintResult::kFailed;
    } else {
      if (!PrintPages(dc, info, client, {})) result = PrintResult::kAborted;
      dc.EndDoc();
    }
    client.OnEndPrinting(&dc, &info);
    dc.Detach();
  });
  preview.exec();
  return result;
}

}  // namespace platform
