#pragma once

// A view: a window in a frame that shows a document. By default its window
// paints through OnPrepareDC (without print information) and OnDraw into its
// back buffer; a view that shows a widget of its own builds it in
// CreateViewWindow. The view deletes itself with its window.
//
// Printing runs the platform's one print loop (print_job.h) with the view's
// hooks: OnPreparePrinting (the dialog, through DoPreparePrinting),
// OnBeginPrinting, OnPrepareDC and OnPrint (OnDraw) per page, OnEndPrinting.
// A view that prints routes the print commands to OnFilePrint and OnFilePrintPreview.

#include "platform/cmd_ui.h"
#include "platform/export.h"
#include "platform/widget_window.h"

class QWidget;

namespace platform {

class CDC;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CPrintInfo;

// What a frame is created with: the document and the view class to show it.
struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class QZ_EXPORT CView : public CWnd {
  QZ_DECLARE_DYNAMIC(CView)

 public:
  CView();
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The frame that holds the view; null once the frame is gone.
  CFrameWnd* GetParentFrame() const;

  // Creates the view's window in the frame and joins the context's document.
  virtual BOOL Create(CFrameWnd* frame, UINT id, CCreateContext* context);

  // Once, when the frame first shows: OnUpdate with no hint.
  virtual void OnInitialUpdate();
  // The document changed; the base repaints the whole view.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnDraw(CDC* dc);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  void Invalidate();

  // Printing. The defaults: the dialog; nothing; one page when the page
  // count is not known (the maximum page is 0xFFFF); OnDraw; nothing.
  virtual BOOL OnPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  // Also before painting, with no print information.
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnPrint(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  // Fills the record through the platform's print dialog.
  BOOL DoPreparePrinting(CPrintInfo* info);
  // Prints the view: the document's title names the job; the main window
  // is disabled meanwhile. `direct` goes to the default printer.
  void OnFilePrint(BOOL direct = FALSE);
  // The same pages in the print preview window.
  void OnFilePrintPreview();

  // The view's own handlers, then its document's.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false) override;
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) override;

 protected:
  // Makes ID_FILE_PRINT and ID_FILE_PRINT_DIRECT print the view and
  // ID_FILE_PRINT_PREVIEW show its pages.
  void RoutePrintCommands();
  // The view's window, a child of `parent`; the base paints through OnDraw.
  virtual WidgetWindow* CreateViewWindow(QWidget* parent);
  void PostNcDestroy() override;

 private:
  // The job's name (the document's title, else the frame's) and the window
  // it disables and parents its windows to.
  std::string PrintJobName() const;
  CWnd* PrintJobWindow() const;

  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

}  // namespace platform
