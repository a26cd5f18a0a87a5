#pragma once

// Bars along a frame's top or bottom edge (tool bars, status bars). The frame
// stacks its visible bars in creation order from its edges inwards and gives
// the rest to its client. At every idle pass a bar updates its items'
// states through CCmdUI against the frame.

#include <functional>

#include "platform/export.h"
#include "platform/geometry.h"
#include "platform/widget_window.h"

namespace platform {

class CFrameWnd;

class QZ_EXPORT CControlBar : public CWnd {
  QZ_DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style);
  void EnableDocking(DWORD style) { m_dwDockStyle = style; }
  // The frame the bar sits in; null once the frame is gone.
  CFrameWnd* GetDockingFrame() const { return m_pDockSite; }

  // The bar's size along its edge; `stretch` fills the frame's width.
  virtual Size CalcFixedLayout(BOOL stretch, BOOL horz);
  // The idle pass: the bar asks `target` about its items.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // Builds the bar's window in the frame `parent` (the function gets the
  // frame's host widget) and joins the frame; FALSE when `parent` is not a
  // frame. The CBRS_ bits of `style` are the bar's, the rest the window's.
  BOOL CreateBar(CWnd* parent, DWORD style, UINT id, const std::function<WidgetWindow*(QWidget* host)>& build);

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;

 private:
  friend class CFrameWnd;
  CFrameWnd* m_pDockSite = nullptr;
};

}  // namespace platform
