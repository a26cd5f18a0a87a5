#pragma once

// The one print loop, for views and for any window that prints without a
// document: the hooks are asked to prepare (the print dialog), begin, set up
// each page's context, print each page and end; meanwhile the window is
// disabled and a status dialog with a Cancel button shows the page, and the
// thread's events are pumped after each page. One job runs at a time: the
// Cancel flag is the process's.

#include <string>

#include "platform/export.h"
#include "platform/print_info.h"
#include "platform/win_types.h"

namespace platform {

class CDC;
class CWnd;

// The status dialog and its controls.
inline constexpr int AFX_IDD_PRINTDLG = 30722;
inline constexpr int AFX_IDC_PRINT_DOCNAME = 201;
inline constexpr int AFX_IDC_PRINT_PRINTERNAME = 202;
inline constexpr int AFX_IDC_PRINT_PORTNAME = 203;
inline constexpr int AFX_IDC_PRINT_PAGENUM = 204;

// The hooks of a job, in the order the loop calls them.
class QZ_EXPORT CPrintClient {
 public:
  virtual ~CPrintClient() = default;
  // Fills the record (pages, the dialog); FALSE: nothing is printed.
  virtual BOOL OnPreparePrinting(CPrintInfo* info) = 0;
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) = 0;
  // Before each page, and again once the page has started; clearing
  // m_bContinuePrinting the first time ends the job.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info) = 0;
  virtual void OnPrint(CDC* dc, CPrintInfo* info) = 0;
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) = 0;
};

// How a job ended.
enum class PrintResult {
  kPrinted,     // the document was finished
  kNotStarted,  // not prepared, no file chosen, or another job was running
  kFailed,      // the printer or file refused the job (message 0xF106 shown)
  kAborted,     // cancelled, or a page failed
};

// Runs a whole job; `docName` is cut to 31 characters (the PDF's title).
// `window` (may be null) is disabled meanwhile and is the status dialog's
// parent. A job asked for while one runs returns kNotStarted at once.
QZ_EXPORT PrintResult RunPrintJob(CWnd* window, const std::string& docName, BOOL direct, CPrintClient& client);

// Shows the job's pages in the print preview window (modal) on the printer
// a print would use, with no print dialog; the window draws the pages anew
// whenever it lays them out. kNotStarted when not prepared or while a job runs.
QZ_EXPORT PrintResult RunPrintPreview(CWnd* window, const std::string& docName, CPrintClient& client);

// Fills the record for printing: for a preview the printer a print would
// use, no dialog; the default printer for direct printing
// (the dialog when there is none), else the print dialog; from and to
// become the minimum and maximum pages first. FALSE when the dialog was
// cancelled or no printer could be had.
QZ_EXPORT BOOL DoPreparePrinting(CPrintInfo* info);

// The Cancel flag: set by the status dialog, cleared when a dialog opens.
QZ_EXPORT void SetPrintUserAbort(BOOL abort);
QZ_EXPORT BOOL GetPrintUserAbort();
// Whether a job is running on this process.
QZ_EXPORT bool IsPrintJobRunning();

// The abort procedure: handles the waiting events unless cancelled; TRUE
// while the job may go on (not cancelled, the program not ending).
QZ_EXPORT BOOL PrintAbortProc();

}  // namespace platform
