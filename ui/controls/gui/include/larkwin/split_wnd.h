#pragma once

// A child window tiled into up to 16 panes by a CArea, with bars 7 pixels
// wide between them that the user drags. Any pane can be split again on its
// own, panes can be joined, and with Ctrl a whole line of bars moves at once.
// The panes are windows of a window class made by name (ids 1 to 16, one
// creation parameter each); a derived class hears of every change of the
// layout through OnAction.

#include <QWidget>
#include <cstdint>
#include <string>

#include "larkwin/area.h"
#include "platform/dc.h"
#include "platform/export.h"
#include "platform/object.h"
#include "platform/widget_window.h"

class QEvent;

namespace larkwin {
class SplitTracker;
class SplitTrackFilter;
}  // namespace larkwin

class QZ_EXPORT CQZSplitWnd : public QWidget, public platform::WidgetWindow, public platform::CObject {
  QZ_DECLARE_SERIAL(CQZSplitWnd)

 public:
  enum SplitType { splitTopBottom = 0, splitLeftRight = 1 };
  enum MergeType { mergeLeft = 0, mergeTop = 1, mergeRight = 2, mergeBottom = 3 };
  enum ActionType { actionRescale = 0, actionTrack = 1, actionSplit = 2, actionMerge = 3 };

  static constexpr int kMaxPanes = CArea::kMaxPanes;
  static constexpr int kVerticalCursor = 30980;
  static constexpr int kHorizontalCursor = 30981;
  // The window class of split windows made by name; the creation parameter is unused.
  static constexpr const char* kClassName = "CQZSplitWnd";

  explicit CQZSplitWnd(QWidget* parent = nullptr);
  ~CQZSplitWnd() override;

  // Builds the panes of a window without panes: one window of `paneClass`
  // for each rectangle, with params[i] (0 when null) as its creation
  // parameter. FALSE at the first pane that cannot be made, keeping those
  // made before; FALSE, changing nothing, on a window that has panes.
  BOOL CreatePanes(const CArea& area, const std::intptr_t* params, const char* paneClass);

  int GetPaneCount() const { return m_area.m_nPanes; }
  // Null outside the panes.
  platform::WidgetWindow* GetPane(int index) const;
  // The index of the pane with the same handle, or -1.
  int GetPaneIndex(const platform::WidgetWindow* pane) const;
  const CArea& GetArea() const { return m_area; }
  BOOL IsTracking() const { return m_bTracking; }

  BOOL CanSplit(const platform::WidgetWindow* pane, SplitType type) const;
  BOOL Split(const platform::WidgetWindow* pane, SplitType type, std::intptr_t param);
  BOOL CanMerge(const platform::WidgetWindow* pane, MergeType side) const;
  BOOL Merge(const platform::WidgetWindow* pane, MergeType side);
  BOOL CanMergedBy(const platform::WidgetWindow* pane, MergeType side) const;
  BOOL MergedBy(const platform::WidgetWindow* pane, MergeType side);

  // Per axis the larger minimum of the layout now and the one remembered.
  platform::Size CalcMinSize() const;

  // After each change of the layout; nothing here.
  virtual void OnAction(ActionType action);
  // The frame one pixel outside the pane: shadow at top and left, highlight
  // at bottom and right.
  virtual void OnDrawPaneBorder(platform::CDC* dc, platform::WidgetWindow* pane, const platform::RECT& rect);

  // Messages to the window's handle reach the handlers below.
  platform::LRESULT DefWindowProc(platform::UINT message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  // Shows the bar halftone-inverted over the panes, or takes it away again.
  virtual void OnInvertTracker(const platform::RECT& rect);

  // Handlers; a derived class may switch them off or call them from its own.
  virtual BOOL OnEraseBkgnd(platform::CDC* dc);
  virtual void OnDestroy();
  virtual void OnSize(platform::UINT type, int cx, int cy);
  virtual void OnPaint(platform::CDC* dc);
  virtual void OnLButtonDown(platform::UINT flags, platform::POINT point);
  virtual void OnMouseMove(platform::UINT flags, platform::POINT point);
  virtual void OnLButtonUp(platform::UINT flags, platform::POINT point);
  virtual void OnCancelMode();
  virtual void OnKeyDown(platform::UINT key, platform::UINT repeat, platform::UINT flags);

  BOOL CreatePaneWindow(int index, const platform::RECT& rect, int id, std::intptr_t param);
  // Orders rectangles and panes together by top, then left.
  void SortPaneInfoList_Y();
  // The lowest free id, taken; 0 when all 16 are taken.
  int GetNextPaneID();
  void ReleasePaneID(int index);
  platform::RECT GetInsideRect() const;
  // 1-16: the vertical bar right of pane code - 1; 17-32: the horizontal bar
  // below pane code - 17 (with the crossing to its right); 0: none. A
  // vertical bar wins at a crossing.
  int HitTest(platform::POINT point) const;
  platform::RECT GetHitRect(int code) const;
  void StartTracking(int code, BOOL wholeLine);
  void StopTracking(BOOL apply);
  void AdjustTrackingPanes();
  // Moves the pane to its rectangle; an empty one takes the pane away.
  void SetPaneWindowPos(int index);
  // Drops the panes with empty rectangles, sorts, repaints and remembers.
  void ResortPanes();
  void SetSplitCursor(int code);
  void RescaleLayout(int cx, int cy);
  void SaveLastArea();
  void RestoreLastArea();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  CArea m_area;
  platform::HWND m_hPanes[kMaxPanes]{};  // entry i goes with rectangle i of m_area
  CArea m_lastArea;                      // as after the last structural change
  platform::HWND m_hLastPanes[kMaxPanes]{};
  std::string m_paneClass;
  BOOL m_bPaneIdUsed[kMaxPanes]{};  // entry k: id k + 1 is taken
  BOOL m_bTracking = FALSE;
  int m_nTrackHit = 0;
  platform::RECT m_rcTrack{};
  platform::RECT m_rcTrackLimit{};  // bounds of the bar's top-left
  platform::POINT m_ptTrackOffset{};
  platform::POINT m_ptTrackStart{};
  BOOL m_bTrackWholeLine = FALSE;

 private:
  friend class larkwin::SplitTrackFilter;
  QWidget* PaneWidget(int index) const;
  // Hidden at once and deleted later: the pane may be in its own handlers.
  void RetirePane(platform::HWND pane);
  int IndexOfHandle(platform::HWND pane) const;
  void Forward(platform::UINT message, QMouseEvent* event);

  larkwin::SplitTracker* m_tracker = nullptr;
  larkwin::SplitTrackFilter* m_trackFilter = nullptr;
};
