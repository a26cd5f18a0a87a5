#pragma once

#include "larkwin/line.h"
#include "platform/export.h"
#include "platform/geometry.h"

// The geometry of a split window: a client rectangle tiled into at most 16
// panes with bars 7 pixels wide between them, inside a frame of m_nBorder
// pixels. The pane rectangles are kept sorted by top, then left, by their
// owner; several rules below depend on that order.
class QZ_EXPORT CArea {
 public:
  enum SideType { sideLeft = 0, sideTop = 1, sideRight = 2, sideBottom = 3 };

  static constexpr int kMaxPanes = 16;
  static constexpr int kBarWidth = 7;
  static constexpr int kMinSplitExtent = 9;  // two panes of 1 pixel and a bar
  static constexpr int kMaxLines = 64;       // 4 per pane
  static constexpr int kVerticalSplit = 1;   // split type: a vertical bar cuts the pane

  CArea() = default;
  CArea(const CArea&) = default;
  CArea& operator=(const CArea&) = default;
  virtual ~CArea() = default;

  void SetBorder(int border) { m_nBorder = border; }

  bool CanSplit(int pane, int splitType) const;
  // Halves the pane; the new pane goes last. False when CanSplit is false.
  bool Split(int pane, int splitType);

  // A facing pane on that side with exactly the pane's span.
  bool CanMerge(int pane, int side, int* other = nullptr) const;
  bool Merge(int pane, int side);
  // The number of facing panes that together cover exactly the pane's span, else 0.
  int CanMergedBy(int pane, int side, int* list = nullptr) const;
  // Those facing panes grow over the pane, whose rectangle becomes empty.
  bool MergedBy(int pane, int side);

  // The panes that move when the bar right of (vertical) or below the pane is
  // dragged: the facing panes across the bar and the standing ones on this
  // side of it, with the bar's extent (track) and how far it may go (limit).
  void FindTrackingPanes(int pane, bool vertical, bool wholeLine, platform::Rect* track, platform::Rect* limit,
                         int* facingCount, int* facing, int* standingCount, int* standing) const;
  void AdjustTrackingPanes(int pane, bool vertical, bool wholeLine, platform::Point newPoint,
                           platform::Point oldPoint, int* facingCount = nullptr, int* facing = nullptr,
                           int* standingCount = nullptr, int* standing = nullptr);

  void Scale(platform::Size newSize);
  static void ScaleLines(int count, CLine* lines, platform::Size oldSize, platform::Size newSize, int border);
  // Arrays of kMaxLines entries.
  int LayoutToLines(CLine* lines, int* indexes, int* offsets) const;
  void LinesToLayout(int count, const CLine* lines, const int* indexes, const int* offsets);

  platform::Size CalcMinSize() const;

  // -1 when the first is smaller, else 1, also for equal keys: not an
  // ordering for std::sort.
  static int CompareRect_X(const platform::Rect& a, const platform::Rect& b);
  static int CompareRect_Y(const platform::Rect& a, const platform::Rect& b);

  platform::Size m_size;
  int m_nPanes = 0;
  platform::Rect m_rcPanes[kMaxPanes];
  int m_nBorder = 2;

 protected:
  static SideType ToSideType(int side) { return static_cast<SideType>(side); }
  int FindFacingPanes(int pane, int side, int* list) const;
  int FindStandingPanes(int pane, int side, int* list) const;
  void SortPaneIndexList(int count, int* list, int side) const;

 private:
  int SpanSearch(int pane, int side, bool facing, int* list) const;
};
