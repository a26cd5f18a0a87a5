/*
 * A view connects a window in a frame with a document. Create makes the window inside the frame's
 * client area and then adds the view to the document. Screen painting and printing both end in
 * OnDraw, each after OnPrepareDC, so a view needs one drawing routine. Commands and notifications
 * are offered to the view first and then to its document.
 */
#include "platform/view.h"

#include <QPaintEvent>
#include <QWidget>

#include "platform/command_ids.h"
#include "platform/dialog_items.h"
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/print_info.h"
#include "platform/print_job.h"
#include "platform/win_app.h"
#include "platform/window_dc.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

// The window of a view that draws itself.
class ViewWindow final : public QWidget, public WidgetWindow {
 public:
  ViewWindow(QWidget* parent, CView* view) : QWidget(parent), WidgetWindow(this), m_view(view) {
    // Tells Qt not to clear the background before painting, so the view's drawing has to supply
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    CPaintDC dc(this, event);
    // The stored pointer is only compared here and is used only while the view is still the
    // window's owner.
    if (GetOwner() != m_view) return;
    m_view->OnPrepareDC(&dc, nullptr);
    m_view->OnDraw(&dc);
  }

 private:
  CView* m_view;
};

// The view's hooks as the print loop's.
class ViewPrintClient final : public CPrintClient {
 public:
  explicit ViewPrintClient(CView* view) : m_view(view) {}
  BOOL OnPreparePrinting(CPrintInfo* info) override { return m_view->OnPreparePrinting(info); }
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override { m_view->OnBeginPrinting(dc, info); }
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override { m_view->OnPrepareDC(dc, info); }
  void OnPrint(CDC* dc, CPrintInfo* info) override { m_view->OnPrint(dc, info); }
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override { m_view->OnEndPrinting(dc, info); }

 private:
  CView* m_view;
};

}  // namespace

CView::CView() = default;

// Frame and document both keep a pointer to the view, so it is taken out of both before it goes.
CView::~CView() {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return CFrameWnd::FindFrameAbove(GetWidget()); }

WidgetWindow* CView::CreateViewWindow(QWidget* parent) { return new ViewWindow(parent, this); }

BOOL CView::Create(CFrameWnd* frame, UINT id, CCreateContext* context) {
  // Also fails if the view already has a window, so Create works once per window.
  if (!frame || !frame->ClientHost() || GetSafeHwnd() != 0) return FALSE;
  WidgetWindow* window = CreateViewWindow(frame->ClientHost());
  if (!window || !CreateFromWindow(window)) return FALSE;
  SetDlgCtrlID(window->GetWidget(), static_cast<int>(id));
  window->GetWidget()->show();
  // Comes last, so the document gets to know the view only when its window exists.
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return TRUE;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(); }

void CView::OnDraw(CDC*) {}

void CView::OnActivateView(BOOL, CView*, CView*) {}

void CView::Invalidate() {
  InvalidateRect(GetWidget());
}

BOOL CView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (CCmdTarget::OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(id, code, cmdUI, probe);
}

BOOL CView::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  if (CCmdTarget::OnNotifyMsg(id, header, result)) return TRUE;
  return m_pDocument && m_pDocument->OnNotifyMsg(id, header, result);
}

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// The info is null when painting on the screen. When printing, 0xFFFF as last page means the
// length is not known: page 1 is printed and page 2 ends the job. A view that finds its end while
// printing has to override this.
void CView::OnPrepareDC(CDC*, CPrintInfo* info) {
  if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// The qualifier is needed, because the plain name would find this method again and recurse without
// end.
BOOL CView::DoPreparePrinting(CPrintInfo* info) { return platform::DoPreparePrinting(info); }

// An empty document title falls back to the frame's window text, and the name stays empty if there
// is no frame either.
std::string CView::PrintJobName() const {
  std::string title = m_pDocument ? m_pDocument->GetTitle() : std::string();
  if (CFrameWnd* frame = GetParentFrame(); title.empty() && frame) title = frame->GetWindowText();
  return title;
}

CWnd* CView::PrintJobWindow() const {
  CWnd* window = AfxGetMainWnd();
  return window ? window : GetParentFrame();
}

void CView::OnFilePrint(BOOL direct) {
  // The client lives on the stack, so it is valid only until RunPrintJob returns.
  ViewPrintClient client(this);
  RunPrintJob(PrintJobWindow(), PrintJobName(), direct, client);
}

void CView::OnFilePrintPreview() {
  ViewPrintClient client(this);
  RunPrintPreview(PrintJobWindow(), PrintJobName(), client);
}

// The handlers capture this view, so they must not outlive it.
void CView::RoutePrintCommands() {
  OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(FALSE); });
  OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnFilePrint(TRUE); });
  OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

// The view deletes itself once its window is gone, so it has to be created with new and must not
// be used after that.
void CView::PostNcDestroy() { delete this; }

}  // namespace platform
