/*
 * Docks bars in a frame window. CreateBar has a widget built for the frame's client host, attaches
 * it and enters the bar in the frame's list, which the destructor takes it out of. Both steps, and
 * a change of style, make the frame lay itself out again. The idle message leads to OnUpdateCmdUI
 * only while the bar is docked and visible.
 */
#include "platform/control_bar.h"

#include <QWidget>
#include <algorithm>

#include "platform/command_ids.h"
#include "platform/dialog_items.h"
#include "platform/frame_wnd.h"

namespace platform {

QZ_IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {
// The bar's own style bits, kept apart from the window's.
constexpr DWORD kBarStyles = 0x0040FFFF;
}  // namespace

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  if (CFrameWnd* frame = m_pDockSite) {
    auto& bars = frame->m_bars;
    // The bar leaves the list before the new layout, which would otherwise meet a bar being
    // destroyed.
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    m_pDockSite = nullptr;
    frame->RecalcLayout();
  }
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id,
                            const std::function<WidgetWindow*(QWidget* host)>& build) {
  auto* frame = dynamic_cast<CFrameWnd*>(parent);
  if (!frame || !frame->ClientHost() || GetSafeHwnd() != 0) return FALSE;
  WidgetWindow* window = build(frame->ClientHost());
  if (!window) return FALSE;
  // When attaching fails the new widget would be left behind, so it is deleted here.
  if (!CreateFromWindow(window)) {
    delete window->GetWidget();
    return FALSE;
  }
  m_dwStyle = style & kBarStyles;
  QWidget* widget = window->GetWidget();
  SetDlgCtrlID(widget, static_cast<int>(id));
  widget->setVisible((style & WS_VISIBLE) != 0);
  frame->m_bars.push_back(this);
  m_pDockSite = frame;
  frame->RecalcLayout();
  return TRUE;
}

void CControlBar::SetBarStyle(DWORD style) {
  m_dwStyle = style & kBarStyles;
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

Size CControlBar::CalcFixedLayout(BOOL, BOOL) {
  QWidget* widget = GetWidget();
  if (!widget) return {};
  const int width = widget->parentWidget() ? widget->parentWidget()->width() : widget->width();
  return {width, widget->sizeHint().height()};
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IDLEUPDATECMDUI) {
    if (m_pDockSite && IsWindowVisible()) OnUpdateCmdUI(m_pDockSite->GetTopLevelFrame(), static_cast<BOOL>(wParam));
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace platform
