/*
 * Divides a rectangular area into panes with bars between them, and splits, merges, drags and
 * scales them. The panes are a plain array of rectangles; neighbours are not stored but found each
 * time by comparing edges that lie exactly one bar width apart. Facing panes lie across a bar from
 * a pane, standing panes share its edge line on the same side, and most operations start from
 * these two lists. Scaling goes another way: the edges become shared line segments, the segments
 * are scaled, and the panes are read back from them.
 */
#include "larkwin/area.h"

#include <algorithm>
#include <climits>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The gap between neighbouring panes. LayoutToLines moves a right edge by 4 and a left edge by -3
// onto one line, which fits only a width of 7.
constexpr int kBar = CArea::kBarWidth;

bool IsHorizontalSide(int side) { return side == CArea::sideTop || side == CArea::sideBottom; }

// The extent of a rectangle along a bar on that side: top to bottom along a
// left or right bar, left to right along a top or bottom bar.
int SpanStart(const Rect& r, int side) { return IsHorizontalSide(side) ? r.left : r.top; }
int SpanEnd(const Rect& r, int side) { return IsHorizontalSide(side) ? r.right : r.bottom; }

// Returns a reference, so callers can move the edge as well as read it. Any value other than top,
// right or bottom means left.
int& Edge(Rect& r, int side) {
  switch (side) {
    case CArea::sideTop: return r.top;
    case CArea::sideRight: return r.right;
    case CArea::sideBottom: return r.bottom;
    default: return r.left;
  }
}

// The cast only lets Edge be reused for reading; the result is a copy, so the rectangle is not
// written to.
int EdgeOf(const Rect& r, int side) { return Edge(const_cast<Rect&>(r), side); }

// Both ends count as inside. SpanSearch relies on this to accept a pane that starts one bar after
// the span's end.
bool Within(int value, int start, int end) { return value >= start && value <= end; }

}  // namespace

bool CArea::CanSplit(int pane, int splitType) const {
  if (m_nPanes >= kMaxPanes) return false;
  const Rect& r = m_rcPanes[pane];
  return (splitType == kVerticalSplit ? r.Width() : r.Height()) >= kMinSplitExtent;
}

// The pane keeps the left or upper part under its old index, and the new part goes to the end of
// the array, so no other index changes. A width of 100 gives 47 for the first part and 46 for the
// second, with 7 for the bar.
bool CArea::Split(int pane, int splitType) {
  if (!CanSplit(pane, splitType)) return false;
  Rect& r = m_rcPanes[pane];
  // Copied while the pane still has its full size, as the new part keeps its far edge.
  Rect added = r;
  if (splitType == kVerticalSplit) {
    const int first = (r.Width() - 6) / 2;  // an odd pixel goes to the first part
    added.left = r.left + first + kBar;
    r.right = r.left + first;
  } else {
    const int first = (r.Height() - 6) / 2;
    added.top = r.top + first + kBar;
    r.bottom = r.top + first;
  }
  m_rcPanes[m_nPanes++] = added;
  return true;
}

// Collects the panes along one line, starting from the span of the given pane and widening it with
// each pane taken. The list is in order of discovery, not of position, so callers that need an
// order sort it. The pane itself is left out.
int CArea::SpanSearch(int pane, int side, bool facing, int* list) const {
  const Rect& p = m_rcPanes[pane];
  int spanStart = SpanStart(p, side);
  int spanEnd = SpanEnd(p, side);
  // Facing panes must lie exactly one bar away. Above and below, the index must also be lower or
  // higher than the pane's own.
  auto candidate = [&](int i) {
    if (i == pane) return false;
    const Rect& q = m_rcPanes[i];
    if (!facing) return q.bottom == p.bottom;  // standing panes on the bottom line
    switch (side) {
      case sideLeft: return q.right == p.left - kBar;
      case sideTop: return i < pane && q.bottom == p.top - kBar;
      case sideRight: return q.left == p.right + kBar;
      default: return i > pane && q.top == p.bottom + kBar;
    }
  };
  bool taken[kMaxPanes] = {};
  int count = 0;
  // Passes repeat until one adds nothing, because a pane turned down early may touch the span once
  // it has grown.
  for (bool added = true; added;) {
    added = false;
    for (int i = 0; i < m_nPanes; ++i) {
      if (taken[i] || !candidate(i)) continue;
      const int start = SpanStart(m_rcPanes[i], side) - kBar;
      const int end = SpanEnd(m_rcPanes[i], side) + kBar;
      // The pane is widened by a bar at both ends, so the next one along the line counts as
      // touching. For a span of 0 to 100, a pane from 107 to 150 gives a start of 100, is taken,
      // and the span then ends at 150.
      if (Within(start, spanStart, spanEnd) || Within(end, spanStart, spanEnd) ||
          (start <= spanStart && end >= spanEnd)) {
        taken[i] = true;
        list[count++] = i;
        spanStart = std::min(spanStart, start + kBar);
        spanEnd = std::max(spanEnd, end - kBar);
        added = true;
      }
    }
  }
  return count;
}

int CArea::FindFacingPanes(int pane, int side, int* list) const { return SpanSearch(pane, side, true, list); }

// Finds the panes whose edge on that side continues the pane's own edge line without a gap. The
// pane itself is not in the list; callers append it before sorting.
int CArea::FindStandingPanes(int pane, int side, int* list) const {
  const Rect& p = m_rcPanes[pane];
  int count = 0;
  switch (side) {
    case sideBottom: return SpanSearch(pane, side, false, list);
    case sideTop: {
      int chainLeft = p.left;
      // Lower indexes are followed to the left and higher ones to the right. A pane on another top
      // line is passed over, but one on the same line that does not join the chain ends the
      // search.
      for (int i = pane - 1; i >= 0; --i) {
        const Rect& q = m_rcPanes[i];
        if (q.top != p.top) continue;
        if (q.right != chainLeft - kBar) break;
        list[count++] = i;
        chainLeft = q.left;
      }
      int chainRight = p.right;
      for (int i = pane + 1; i < m_nPanes; ++i) {
        const Rect& q = m_rcPanes[i];
        if (q.top != p.top) continue;
        if (q.left != chainRight + kBar) break;
        list[count++] = i;
        chainRight = q.right;
      }
      return count;
    }
    default: {  // left (and any other value) or right: the panes above, then below
      const int edgeSide = side == sideRight ? sideRight : sideLeft;
      const int edge = EdgeOf(p, edgeSide);
      int chainTop = p.top;
      for (int i = pane - 1; i >= 0; --i) {
        const Rect& q = m_rcPanes[i];
        // Unlike the search along the top, a pane that does not join is just skipped and the
        // search goes on.
        if (EdgeOf(q, edgeSide) == edge && q.bottom == chainTop - kBar) {
          list[count++] = i;
          chainTop = q.top;
        }
      }
      int chainBottom = p.bottom;
      for (int i = pane + 1; i < m_nPanes; ++i) {
        const Rect& q = m_rcPanes[i];
        if (EdgeOf(q, edgeSide) == edge && q.top == chainBottom + kBar) {
          list[count++] = i;
          chainBottom = q.bottom;
        }
      }
      return count;
    }
  }
}

// Orders by left edge, then by top edge. The result is never 0: equal rectangles give 1.
int CArea::CompareRect_X(const Rect& a, const Rect& b) {
  if (a.left < b.left) return -1;
  if (a.left == b.left && a.top < b.top) return -1;
  return 1;
}

int CArea::CompareRect_Y(const Rect& a, const Rect& b) {
  if (a.top < b.top) return -1;
  if (a.top == b.top && a.left < b.left) return -1;
  return 1;
}

// Orders the indexes by position along a bar on that side; the panes stay where they are.
// Afterwards the first and last entries are the two ends of the line.
void CArea::SortPaneIndexList(int count, int* list, int side) const {
  // Selection of the smallest remaining entry; CompareRect_* calls equal
  // entries "greater", so of equal entries the later one comes first.
  auto compare = IsHorizontalSide(side) ? &CompareRect_X : &CompareRect_Y;
  for (int i = 0; i < count; ++i) {
    int smallest = i;
    for (int j = i + 1; j < count; ++j)
      if (compare(m_rcPanes[list[smallest]], m_rcPanes[list[j]]) > 0) smallest = j;
    std::swap(list[i], list[smallest]);
  }
}

// True only if one facing pane has exactly the same span, so that the two together form a
// rectangle.
bool CArea::CanMerge(int pane, int side, int* other) const {
  int facing[kMaxPanes];
  const int count = FindFacingPanes(pane, side, facing);
  const Rect& p = m_rcPanes[pane];
  for (int i = 0; i < count; ++i) {
    const Rect& q = m_rcPanes[facing[i]];
    if (SpanStart(q, side) == SpanStart(p, side) && SpanEnd(q, side) == SpanEnd(p, side)) {
      if (other) *other = facing[i];
      return true;
    }
  }
  return false;
}

// The pane grows over its neighbour and the bar between them: 0 to 47 and 54 to 100 become 0 to
// 100. The neighbour leaves the array, so higher indexes drop by one, including the pane's own if
// it came later.
bool CArea::Merge(int pane, int side) {
  int other = -1;
  if (!CanMerge(pane, side, &other)) return false;
  Rect& p = m_rcPanes[pane];
  const Rect& q = m_rcPanes[other];
  if (IsHorizontalSide(side)) {
    p.top = std::min(p.top, q.top);
    p.bottom = std::max(p.bottom, q.bottom);
  } else {
    p.left = std::min(p.left, q.left);
    p.right = std::max(p.right, q.right);
  }
  // Must follow the growing above, since it overwrites the neighbour's rectangle and may move the
  // pane.
  std::copy(m_rcPanes + other + 1, m_rcPanes + m_nPanes, m_rcPanes + other);
  --m_nPanes;
  return true;
}

// Returns how many neighbours could take over the pane, or 0 if they do not fill its side exactly.
// For a side from 0 to 100, neighbours 0 to 40 and 47 to 100 give 2, whereas 0 to 40 and 47 to 150
// give 0. The list may be null.
int CArea::CanMergedBy(int pane, int side, int* list) const {
  int facing[kMaxPanes];
  const int count = FindFacingPanes(pane, side, facing);
  const Rect& p = m_rcPanes[pane];
  const int s = SpanStart(p, side);
  const int e = SpanEnd(p, side);
  int covering[kMaxPanes];
  int n = 0;
  int lowest = INT_MAX;
  int highest = INT_MIN;
  for (int i = 0; i < count; ++i) {
    const Rect& q = m_rcPanes[facing[i]];
    const int qs = SpanStart(q, side);
    const int qe = SpanEnd(q, side);
    // No bar is added here, so panes that SpanSearch reached further along the line are dropped
    // again.
    if (Within(qs, s, e) || Within(qe, s, e) || (qs <= s && qe >= e)) {
      covering[n++] = facing[i];
      lowest = std::min(lowest, qs);
      highest = std::max(highest, qe);
    }
  }
  if (n == 0 || lowest != s || highest != e) return 0;
  if (list) std::copy(covering, covering + n, list);
  return n;
}

// The reverse of Merge: the neighbours grow over the pane. It is emptied but keeps its place in
// the array, so indexes stay valid.
bool CArea::MergedBy(int pane, int side) {
  int list[kMaxPanes];
  const int count = CanMergedBy(pane, side, list);
  if (count == 0) return false;
  // Each neighbour's near edge moves onto the pane's far edge.
  const int nearSide = (side + 2) % 4;
  const int farEdge = EdgeOf(m_rcPanes[pane], nearSide);
  for (int i = 0; i < count; ++i) Edge(m_rcPanes[list[i]], nearSide) = farEdge;
  m_rcPanes[pane].SetRectEmpty();
  return true;
}

// Lists the panes that move when the bar at the pane's right or bottom is dragged: facing ones
// beyond it, standing ones before it, the pane included. With a track rectangle it also sets the
// bar's extent, and with a limit the range for the drag.
void CArea::FindTrackingPanes(int pane, bool vertical, bool wholeLine, Rect* track, Rect* limit, int* facingCount,
                              int* facing, int* standingCount, int* standing) const {
  const int side = vertical ? sideRight : sideBottom;
  const Rect& p = m_rcPanes[pane];
  int other = -1;
  // With a single neighbour of equal span only these two panes move, unless the whole line is
  // wanted. The caller's track is left as it is.
  if (!wholeLine && CanMerge(pane, side, &other)) {
    *facingCount = 1;
    facing[0] = other;
    *standingCount = 1;
    standing[0] = pane;
    if (track && limit) {
      *limit = *track;
      if (vertical) {
        limit->left = p.left;
        limit->right = m_rcPanes[other].right;
      } else {
        limit->top = p.top;
        limit->bottom = m_rcPanes[other].bottom;
      }
    }
    return;
  }
  *facingCount = FindFacingPanes(pane, side, facing);
  SortPaneIndexList(*facingCount, facing, side);
  *standingCount = FindStandingPanes(pane, side, standing);
  standing[(*standingCount)++] = pane;
  SortPaneIndexList(*standingCount, standing, side);
  // AdjustTrackingPanes passes no track, as it needs only the lists.
  if (!track || *facingCount == 0) return;

  const Rect& first = m_rcPanes[facing[0]];
  const Rect& last = m_rcPanes[facing[*facingCount - 1]];
  // Only the ends along the bar are set; the coordinates across it stay as the caller gave them.
  if (vertical) {
    track->top = first.top;
    track->bottom = last.bottom;
  } else {
    track->left = first.left;
    track->right = last.right;
  }
  if (!limit) return;
  *limit = *track;
  // The tightest pane on each side decides. With standing panes starting at 0 and 30, and facing
  // panes ending at 200 and 160, the bar may move between 30 and 160.
  int nearLimit = INT_MIN;
  int farLimit = INT_MAX;
  for (int i = 0; i < *standingCount; ++i)
    nearLimit = std::max(nearLimit, vertical ? m_rcPanes[standing[i]].left : m_rcPanes[standing[i]].top);
  for (int i = 0; i < *facingCount; ++i)
    farLimit = std::min(farLimit, vertical ? m_rcPanes[facing[i]].right : m_rcPanes[facing[i]].bottom);
  if (vertical) {
    limit->left = nearLimit;
    limit->right = farLimit;
  } else {
    limit->top = nearLimit;
    limit->bottom = farLimit;
  }
}

// Moves the bar by the distance between the two points, across its direction only. Output pointers
// may be null; local arrays then take their place.
void CArea::AdjustTrackingPanes(int pane, bool vertical, bool wholeLine, Point newPoint, Point oldPoint,
                                int* facingCount, int* facing, int* standingCount, int* standing) {
  int facingCountLocal = 0, standingCountLocal = 0;
  int facingLocal[kMaxPanes], standingLocal[kMaxPanes];
  if (!facingCount) facingCount = &facingCountLocal;
  if (!standingCount) standingCount = &standingCountLocal;
  if (!facing) facing = facingLocal;
  if (!standing) standing = standingLocal;
  FindTrackingPanes(pane, vertical, wholeLine, nullptr, nullptr, facingCount, facing, standingCount, standing);

  auto extent = [&](int i) { return vertical ? m_rcPanes[i].Width() : m_rcPanes[i].Height(); };
  int d = vertical ? newPoint.x - oldPoint.x : newPoint.y - oldPoint.y;
  if (d > 0) {
    // A facing pane that would shrink below 1 pixel is dragged over whole,
    // bar included: it ends 7 pixels "wide" in the negative, an empty pane.
    for (int i = 0; i < *facingCount; ++i) {
      if (extent(facing[i]) - d < 1) {
        // With an extent of 20 and a drag of 25 the distance becomes 27, which leaves the pane at
        // -7. The first such pane in the list decides.
        d = extent(facing[i]) + kBar;
        break;
      }
    }
  } else {
    for (int i = 0; i < *standingCount; ++i) {
      if (extent(standing[i]) + d < 1) {
        d = -(extent(standing[i]) + kBar);
        break;
      }
    }
  }
  // Edges on both sides move by the same distance, so the bar keeps its width.
  for (int i = 0; i < *facingCount; ++i) (vertical ? m_rcPanes[facing[i]].left : m_rcPanes[facing[i]].top) += d;
  for (int i = 0; i < *standingCount; ++i)
    (vertical ? m_rcPanes[standing[i]].right : m_rcPanes[standing[i]].bottom) += d;
}

// Turns pane edges into shared segments. For each edge, at 4 * pane + side, it stores the
// segment's index and the distance from edge to segment, which LinesToLayout needs to undo the
// step. Returns the number of segments.
int CArea::LayoutToLines(CLine* lines, int* indexes, int* offsets) const {
  std::fill(indexes, indexes + kMaxLines, -1);
  std::fill(offsets, offsets + kMaxLines, 0);
  int count = 0;
  const int cx = m_size.cx;
  const int cy = m_size.cy;
  const int b = m_nBorder;
  for (int i = 0; i < m_nPanes; ++i) {
    for (int side = sideLeft; side <= sideBottom; ++side) {
      // Already filled in by an earlier pane of the same chain.
      if (indexes[4 * i + side] != -1) continue;
      int chain[kMaxPanes];
      int n = FindStandingPanes(i, side, chain);
      chain[n++] = i;
      SortPaneIndexList(n, chain, side);
      const Rect& first = m_rcPanes[chain[0]];
      const Rect& last = m_rcPanes[chain[n - 1]];

      CLine line;
      switch (side) {
        case sideLeft: line = CLine(first.left, first.top, last.left, last.bottom); break;
        case sideTop: line = CLine(first.left, first.top, last.right, last.top); break;
        case sideRight: line = CLine(first.right, first.top, last.right, last.bottom); break;
        default: line = CLine(first.left, first.bottom, last.right, last.bottom); break;
      }
      // Lengthened over the bars at both ends, but not past the frame.
      if (IsHorizontalSide(side)) {
        line.pt1().x = std::max(b, line.pt1().x - kBar);
        line.pt2().x = std::min(cx - b, line.pt2().x + kBar);
      } else {
        line.pt1().y = std::max(b, line.pt1().y - kBar);
        line.pt2().y = std::min(cy - b, line.pt2().y + kBar);
      }
      // An inner edge moves into its bar, so the panes on both sides of a bar
      // share one segment (a bar from r to r + 6 lies at r + 4 from both).
      switch (side) {
        // An edge on the frame stays where it is. Inside, a right edge at 47 and the left edge at
        // 54 across the bar both go to 51.
        case sideLeft:
          if (line.pt1().x != b) line.pt1().x = line.pt2().x = line.pt1().x - 3;
          break;
        case sideTop:
          if (line.pt1().y != b) line.pt1().y = line.pt2().y = line.pt1().y - 3;
          break;
        case sideRight:
          if (line.pt1().x != cx - b) line.pt1().x = line.pt2().x = line.pt1().x + 4;
          break;
        default:
          if (line.pt1().y != cy - b) line.pt1().y = line.pt2().y = line.pt1().y + 4;
          break;
      }
      // A segment equal to a stored one is reused, which joins the two sides of a bar.
      int index = static_cast<int>(std::find(lines, lines + count, line) - lines);
      if (index == count) lines[count++] = line;
      const int coordinate = IsHorizontalSide(side) ? line.pt1().y : line.pt1().x;
      for (int k = 0; k < n; ++k) {
        indexes[4 * chain[k] + side] = index;
        // For the segment at 51 the offsets are 4 for the edge at 47 and -3 for the edge at 54; on
        // the frame they are 0.
        offsets[4 * chain[k] + side] = coordinate - EdgeOf(m_rcPanes[chain[k]], side);
      }
    }
  }
  return count;
}

// Scales the inner segments in proportion and puts the frame segments exactly on the new border.
void CArea::ScaleLines(int count, CLine* lines, Size oldSize, Size newSize, int b) {
  const CLine oldFrame[4] = {
      {b, b, b, oldSize.cy - b},
      {b, b, oldSize.cx - b, b},
      {oldSize.cx - b, b, oldSize.cx - b, oldSize.cy - b},
      {b, oldSize.cy - b, oldSize.cx - b, oldSize.cy - b},
  };
  int frame[4];
  // Looked up before scaling, as the match needs the old coordinates. A side that is not found
  // gives count and is skipped at the end.
  for (int f = 0; f < 4; ++f) frame[f] = static_cast<int>(std::find(lines, lines + count, oldFrame[f]) - lines);

  const Point origin{b - 3, b - 3};
  // With b = 3 and a width going from 106 to 206, a segment at 51 moves to 102. The left frame
  // segment would move from 3 to 6, which is why the frame is set again below.
  auto scaleX = [&](int x) { return origin.x + platform::MulDiv(x - origin.x, newSize.cx - 2 * b, oldSize.cx - 2 * b); };
  auto scaleY = [&](int y) { return origin.y + platform::MulDiv(y - origin.y, newSize.cy - 2 * b, oldSize.cy - 2 * b); };
  for (int i = 0; i < count; ++i) {
    for (Point* point : {&lines[i].pt1(), &lines[i].pt2()}) {
      point->x = scaleX(point->x);
      point->y = scaleY(point->y);
    }
  }
  const CLine newFrame[4] = {
      {b, b, b, newSize.cy - b},
      {b, b, newSize.cx - b, b},
      {newSize.cx - b, b, newSize.cx - b, newSize.cy - b},
      {b, newSize.cy - b, newSize.cx - b, newSize.cy - b},
  };
  for (int f = 0; f < 4; ++f)
    if (frame[f] < count) lines[frame[f]] = newFrame[f];
}

// Reads the edges back as segment minus offset. A segment now at 102 gives a right edge of 98 and
// a left edge of 105, so the bar is still 7 wide and rounding cannot open a gap. An edge without a
// valid segment becomes 0.
void CArea::LinesToLayout(int count, const CLine* lines, const int* indexes, const int* offsets) {
  auto coordinate = [&](int k, bool x) {
    const int index = indexes[k];
    if (index < 0 || index >= count) return 0;
    return (x ? lines[index].pt1().x : lines[index].pt1().y) - offsets[k];
  };
  for (int i = 0; i < m_nPanes; ++i) {
    m_rcPanes[i].left = coordinate(4 * i + sideLeft, true);
    m_rcPanes[i].top = coordinate(4 * i + sideTop, false);
    m_rcPanes[i].right = coordinate(4 * i + sideRight, true);
    m_rcPanes[i].bottom = coordinate(4 * i + sideBottom, false);
  }
}

void CArea::Scale(Size newSize) {
  CLine lines[kMaxLines];
  int indexes[kMaxLines];
  int offsets[kMaxLines];
  const int count = LayoutToLines(lines, indexes, offsets);
  ScaleLines(count, lines, m_size, newSize, m_nBorder);
  // The old size is needed by both calls above, so it is replaced only now.
  m_size = newSize;
  LinesToLayout(count, lines, indexes, offsets);
}

Size CArea::CalcMinSize() const {
  int w = INT_MAX;
  int h = INT_MAX;
  for (int i = 0; i < m_nPanes; ++i) {
    if (m_rcPanes[i].IsRectEmpty()) continue;  // emptied by a drag or a merge, not yet dropped
    w = std::min(w, m_rcPanes[i].Width());
    h = std::min(h, m_rcPanes[i].Height());
  }
  // Both minimums are set together, so testing one is enough to tell that no pane counted.
  if (w == INT_MAX) return {0, 0};
  // At that size the narrowest pane and its bar (w + 7 pixels) shrink to 8.
  auto minimum = [this](int extent, int smallest) {
    // For 1 the formula below would give extent + 7, more than the present size. For an extent of
    // 206, a border of 3 and a smallest pane of 43 it gives 207 * 8 / 50, rounded to 33, plus 6,
    // so 39.
    if (smallest == 1) return extent;
    return platform::MulDiv(extent + kBar - 2 * m_nBorder, 8, smallest + kBar) + 2 * m_nBorder;
  };
  return {minimum(m_size.cx, w), minimum(m_size.cy, h)};
}
