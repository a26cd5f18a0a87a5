#pragma once

// The board's split window: at most four panes, a zoom that lets one pane
// fill the board while the others hide, and the pane borders that mark the
// active pane. Every change of the layout goes to the board view.

#include "larkwin/split_wnd.h"
#include "platform/export.h"

class CWQView;

class QZ_EXPORT CWQSplitWnd : public CQZSplitWnd {
  QZ_DECLARE_SERIAL(CWQSplitWnd)

 public:
  static constexpr int kMaxBoardPanes = 4;
  static constexpr int kZoomInset = 2;

  explicit CWQSplitWnd(QWidget* parent = nullptr, CWQView* view = nullptr);
  ~CWQSplitWnd() override;

  // FALSE at four panes, else the base's rule.
  BOOL CanSplit(const platform::WidgetWindow* pane, SplitType type) const;
  BOOL Split(const platform::WidgetWindow* pane, SplitType type, std::intptr_t param);
  // On: the pane fills the window inset by 2, the others hide, its place is
  // remembered. Off: it goes back there and the others show.
  void Zoom(platform::WidgetWindow* pane, BOOL on);
  platform::WidgetWindow* GetZoomedPane() const;
  // Scales the remembered layout to the size (after a zoom ends).
  void Rescale(int cx, int cy) { RescaleLayout(cx, cy); }

  void OnAction(ActionType action) override;
  void OnDrawPaneBorder(platform::CDC* dc, platform::WidgetWindow* pane, const platform::RECT& rect) override;

 protected:
  void OnSize(platform::UINT type, int cx, int cy) override;
  void OnLButtonDown(platform::UINT flags, platform::POINT point) override;
  void OnMouseMove(platform::UINT flags, platform::POINT point) override;

 private:
  void FitZoomedPane();

  CWQView* m_pView;
  platform::RECT m_rcZoom{};  // the zoomed pane's place before the zoom
  platform::HWND m_hZoomed = 0;
};
