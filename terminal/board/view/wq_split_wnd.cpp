/*
 * Extends the split window of a board with a limit on panes and a zoom in which one pane covers
 * the others. The zoomed pane's handle is the state that the other methods turn on: while it is
 * set, sizing refits that pane, the bars don't react and one border is drawn. Zoom saves the
 * pane's place on the way in and puts it back on the way out. Layout actions and border drawing
 * are passed to the view, which has to be set for either to reach it.
 */
#include "qelboardview/wq_split_wnd.h"

#include <QWidget>

#include "qelboardview/wq_view.h"

using platform::RECT;
using platform::WidgetWindow;

QZ_IMPLEMENT_SERIAL(CWQSplitWnd, CQZSplitWnd, platform::kNoSchema)

CWQSplitWnd::CWQSplitWnd(QWidget* parent, CWQView* view) : CQZSplitWnd(parent), m_pView(view) {}

CWQSplitWnd::~CWQSplitWnd() = default;

BOOL CWQSplitWnd::CanSplit(const WidgetWindow* pane, SplitType type) const {
  if (GetPaneCount() >= kMaxBoardPanes) return FALSE;
  return CQZSplitWnd::CanSplit(pane, type);
}

// Checks again, because a caller may come here without having asked CanSplit first.
BOOL CWQSplitWnd::Split(const WidgetWindow* pane, SplitType type, std::intptr_t param) {
  if (!CanSplit(pane, type)) return FALSE;
  return CQZSplitWnd::Split(pane, type, param);
}

// Looked up from the handle at each call, so no pane pointer is held across calls.
WidgetWindow* CWQSplitWnd::GetZoomedPane() const { return m_hZoomed ? WidgetWindow::FromHandle(m_hZoomed) : nullptr; }

void CWQSplitWnd::FitZoomedPane() {
  WidgetWindow* pane = GetZoomedPane();
  if (!pane || !pane->GetWidget()) return;
  // Clamped at 0: a window 3 pixels wide would otherwise give 3 - 4 = -1.
  pane->GetWidget()->setGeometry(kZoomInset, kZoomInset, std::max(0, width() - 2 * kZoomInset),
                                 std::max(0, height() - 2 * kZoomInset));
}

void CWQSplitWnd::Zoom(WidgetWindow* pane, BOOL on) {
  if (on) {
    const int index = GetPaneIndex(pane);
    // A second zoom is refused; it would overwrite the saved place with the filled one, and the
    // layout position would be lost.
    if (index < 0 || m_hZoomed) return;
    m_hZoomed = pane->GetSafeHwnd();
    const QRect place = pane->GetWidget()->geometry();
    // Saved before FitZoomedPane changes the geometry.
    m_rcZoom = RECT{place.left(), place.top(), place.left() + place.width(), place.top() + place.height()};
    FitZoomedPane();
    for (int i = 0; i < GetPaneCount(); ++i)
      if (i != index)
        if (WidgetWindow* other = GetPane(i); other && other->GetWidget()) other->GetWidget()->hide();
    pane->GetWidget()->raise();
  } else {
    if (WidgetWindow* zoomed = GetZoomedPane(); zoomed && zoomed->GetWidget())
      zoomed->GetWidget()->setGeometry(m_rcZoom.left, m_rcZoom.top, m_rcZoom.Width(), m_rcZoom.Height());
    for (int i = 0; i < GetPaneCount(); ++i)
      if (WidgetWindow* other = GetPane(i); other && other->GetWidget()) other->GetWidget()->show();
    // Cleared last, since GetZoomedPane above needs the handle to find the pane to put back.
    m_hZoomed = 0;
    m_rcZoom = RECT{};
  }
  update();
}

void CWQSplitWnd::OnAction(ActionType action) {
  if (m_pView) m_pView->OnAction(action);
}

void CWQSplitWnd::OnDrawPaneBorder(platform::CDC* dc, WidgetWindow* pane, const RECT& rect) {
  if (!m_pView) {
    CQZSplitWnd::OnDrawPaneBorder(dc, pane, rect);
    return;
  }
  if (m_hZoomed) {
    // The other panes are hidden, so their borders are skipped. The zoomed pane's border follows
    // its widget, because `rect` is not its place while zoomed.
    if (!pane || pane->GetSafeHwnd() != m_hZoomed || !pane->GetWidget()) return;
    const QRect place = pane->GetWidget()->geometry();
    m_pView->DrawPaneBorder(dc, pane, RECT{place.left(), place.top(), place.left() + place.width(),
                                            place.top() + place.height()});
    return;
  }
  m_pView->DrawPaneBorder(dc, pane, rect);
}

void CWQSplitWnd::OnSize(platform::UINT type, int cx, int cy) {
  if (m_hZoomed) {
    // The base class is not called while zoomed; the pane is refitted here and the view still
    // hears of the rescale.
    FitZoomedPane();
    OnAction(actionRescale);
    return;
  }
  CQZSplitWnd::OnSize(type, cx, cy);
}

// While one pane fills the board its bars are not there to drag.
void CWQSplitWnd::OnLButtonDown(platform::UINT flags, platform::POINT point) {
  if (m_hZoomed) return;
  CQZSplitWnd::OnLButtonDown(flags, point);
}

void CWQSplitWnd::OnMouseMove(platform::UINT flags, platform::POINT point) {
  if (m_hZoomed) {
    // Removes a cursor left from hovering over a bar before the zoom.
    unsetCursor();
    return;
  }
  CQZSplitWnd::OnMouseMove(flags, point);
}
