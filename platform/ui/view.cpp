#include "platform/view.h"

#include <QPaintEvent>
#include <QWidget>

#include "platform/dialog_items.h"
#include "platform/document.h"
#include "platform/frame_wnd.h"
#include "platform/window_dc.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CView, CWnd)

namespace {

// The window of a view that draws itself.
class ViewWindow final : public QWidget, public WidgetWindow {
 public:
  ViewWindow(QWidget* parent, CView* view) : QWidget(parent), WidgetWindow(this), m_view(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    CPaintDC dc(this, event);
    if (GetOwner() == m_view) m_view->OnDraw(&dc);
  }

 private:
  CView* m_view;
};

}  // namespace

CView::CView() = default;

CView::~CView() {
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  if (m_pDocument) m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const { return CFrameWnd::FindFrameAbove(GetWidget()); }

WidgetWindow* CView::CreateViewWindow(QWidget* parent) { return new ViewWindow(parent, this); }

BOOL CView::Create(CFrameWnd* frame, UINT id, CCreateContext* context) {
  if (!frame || !frame->ClientHost() || GetSafeHwnd() != 0) return FALSE;
  WidgetWindow* window = CreateViewWindow(frame->ClientHost());
  if (!window || !CreateFromWindow(window)) return FALSE;
  SetDlgCtrlID(window->GetWidget(), static_cast<int>(id));
  window->GetWidget()->show();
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

void CView::PostNcDestroy() { delete this; }

}  // namespace platform
