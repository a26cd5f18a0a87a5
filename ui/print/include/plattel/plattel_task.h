#pragma once

// A print job that any window can run without a document and view: the
// platform's print loop (print dialog, output to a PDF file, the status
// dialog with Cancel, the page loop) calling the task's hooks, which a
// derived task overrides to paginate and draw. One job runs at a time in the
// process: the Cancel flag is shared.

#include <string>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/print_info.h"
#include "platform/widget_window.h"

class QZ_EXPORT CPlattelTask {
 public:
  // Clears the Cancel flag.
  CPlattelTask();
  CPlattelTask(const CPlattelTask&) : CPlattelTask() {}
  CPlattelTask& operator=(const CPlattelTask&) { return *this; }

  // Runs the whole job; `window` (may be null) is disabled meanwhile. The
  // name is cut to 31 characters. Returns at once while another job runs.
  virtual void DoPrintTask(platform::CWnd* window, const std::string& docName, BOOL direct);
  // DoPreparePrinting.
  virtual BOOL OnPreparePrinting(platform::CPrintInfo* info);
  // The other hooks do nothing here.
  virtual void OnBeginPrinting(platform::CDC* dc, platform::CPrintInfo* info);
  virtual void OnEndPrinting(platform::CDC* dc, platform::CPrintInfo* info);
  // Clearing info->m_bContinuePrinting ends the job: a task whose last page
  // is 0xFFFF must do so.
  virtual void OnPrepareDC(platform::CDC* dc, platform::CPrintInfo* info);
  virtual void OnPrint(platform::CDC* dc, platform::CPrintInfo* info);
  virtual ~CPlattelTask();

  // The print dialog (or the default printer when direct), pages from the
  // minimum to the maximum; FALSE: the job is not to run.
  BOOL DoPreparePrinting(platform::CPrintInfo* info);
};
