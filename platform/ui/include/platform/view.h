#pragma once

// A view: a window in a frame that shows a document. By default its window
// paints through OnDraw into its back buffer; a view that shows a widget of
// its own builds it in CreateViewWindow. The view deletes itself with its
// window.

#include "platform/cmd_ui.h"
#include "platform/export.h"
#include "platform/widget_window.h"

class QWidget;

namespace platform {

class CDC;
class CDocTemplate;
class CDocument;
class CFrameWnd;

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

  // The view's own handlers, then its document's.
  BOOL OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe = false) override;
  BOOL OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) override;

 protected:
  // The view's window, a child of `parent`; the base paints through OnDraw.
  virtual WidgetWindow* CreateViewWindow(QWidget* parent);
  void PostNcDestroy() override;

 private:
  friend class CDocument;
  CDocument* m_pDocument = nullptr;
};

}  // namespace platform
