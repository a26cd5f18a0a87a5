#pragma once

#include "platform/export.h"
#include "platform/geometry.h"

// A line segment between two points; the pane layout rescales its shared
// edges as such segments.
class QZ_EXPORT CLine {
 public:
  CLine() = default;
  CLine(int x1, int y1, int x2, int y2) : m_pt1{x1, y1}, m_pt2{x2, y2} {}

  platform::Point& pt1() { return m_pt1; }
  platform::Point& pt2() { return m_pt2; }
  const platform::Point& pt1() const { return m_pt1; }
  const platform::Point& pt2() const { return m_pt2; }

  friend bool operator==(const CLine&, const CLine&) = default;

 private:
  platform::Point m_pt1;
  platform::Point m_pt2;
};
static_assert(sizeof(CLine) == 16);
