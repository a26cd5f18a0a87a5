/*
 * Draws the charts' simple shapes (solid and dotted lines, boxes, frames, arrows) through a device
 * context. Thin boxes and frames fall back on DrawLine, and DrawArrow fills the outline that
 * GetArrowPoints works out. The drawing functions do nothing without a context. Pens and brushes
 * are local objects, so the old ones are selected back before the function ends and destroys them.
 */
#include <algorithm>
#include <bit>

#include "qelboarddraw/draw_helpers.h"

using platform::CDC;
using platform::COLORREF;

void DrawLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!dc) return;
  platform::CPen pen(platform::PS_SOLID, 1, colour);
  platform::HPEN old = dc->SelectObject(&pen);
  // MoveTo gives back the context's current position, which is restored below so that a caller's
  // own chain of LineTo calls goes on undisturbed.
  const platform::Point position = dc->MoveTo(x1, y1);
  dc->LineTo(x2, y2);
  dc->MoveTo(position.x, position.y);
  dc->SelectObject(old);
}

void DrawDottedLine(CDC* dc, int x1, int y1, int x2, int y2, unsigned char pattern, COLORREF colour,
                    COLORREF background) {
  if (!dc) return;
  // Row k of the brush: the pattern rotated left by k, inverted, so a set bit
  // of the pattern is a 0 bit, which takes the text colour.
  std::uint8_t rows[8];
  // The rotation puts the same bit sequence down the brush's left column as along its top row, so
  // one brush serves both directions. Pattern 17 (00010001) puts dots on the 4th and 8th cell
  // either way.
  for (int k = 0; k < 8; ++k) rows[k] = static_cast<std::uint8_t>(~std::rotl(pattern, k));
  platform::CBrush brush;
  brush.CreatePatternBrush(rows);

  // Any difference in x makes the line horizontal at y1, and y2 then plays no part.
  const bool horizontal = x1 != x2;
  const bool printing = dc->IsPrinting() || !dc->CanXor();
  // The line's cells from the start to the end, the end itself only on paper.
  const int length = (horizontal ? std::abs(x2 - x1) : std::max(std::abs(y2 - y1), 1)) + (printing ? 1 : 0);
  const int forward = horizontal ? (x2 >= x1) : (y2 >= y1);
  int left = x1, top = y1, width = 1, height = 1;
  if (horizontal) {
    width = length;
    // A backward line still includes its start and leaves out its end: from 10 to 4 on screen the
    // length is 6 and left is 5, so cells 5 to 10 are painted.
    if (!forward) left = x1 - length + 1;
  } else {
    height = length;
    if (!forward) top = y1 - length + 1;
  }

  platform::HBRUSH oldBrush = dc->SelectObject(&brush);
  // With the brush origin at the start point, the pattern begins there wherever the line lies.
  const platform::Point oldOrigin = dc->SetBrushOrg(x1, y1);
  const COLORREF oldText = dc->GetTextColor();
  const COLORREF oldBk = dc->GetBkColor();
  if (printing) {
    dc->SetTextColor(colour);
    dc->SetBkColor(background);
    dc->PatBlt(left, top, width, height, platform::PATCOPY);
  } else {
    // Gaps combine with black and stay; dots take the background, then the
    // line colour, so over the background they show the line colour.
    dc->SetBkColor(0);
    dc->SetTextColor(background);
    dc->PatBlt(left, top, width, height, platform::PATINVERT);
    dc->SetTextColor(colour);
    dc->PatBlt(left, top, width, height, platform::PATINVERT);
  }
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBk);
  dc->SetBrushOrg(oldOrigin.x, oldOrigin.y);
  dc->SelectObject(oldBrush);
}

void FillBox(CDC* dc, int x, int y, int w, int h, COLORREF colour) {
  if (!dc) return;
  // Height is tested first, so a 1 x 1 box becomes a row two pixels long. The extra 1 makes up for
  // the end point that DrawLine leaves out.
  if (h <= 1) DrawLine(dc, x, y, x + w + 1, y, colour);
  else if (w <= 1) DrawLine(dc, x, y, x, y + h + 1, colour);
  else dc->FillSolidRect(x, y, w + 1, h + 1, colour);
}

void FrameBox(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  if (!dc) return;
  // Right and bottom edges are exclusive, so corners one apart enclose a single row or column.
  if (y2 == y1 + 1) {
    DrawLine(dc, x1, y1, x2, y1, colour);
    return;
  }
  if (x2 == x1 + 1) {
    DrawLine(dc, x1, y1, x1, y2, colour);
    return;
  }
  platform::CPen pen(platform::PS_SOLID, 1, colour);
  platform::HPEN oldPen = dc->SelectObject(&pen);
  platform::HBRUSH oldBrush = dc->SelectObject(platform::GetStockBrush(platform::HOLLOW_BRUSH));
  dc->Rectangle(x1, y1, x2, y2);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

void SetPixel(CDC* dc, int x, int y, COLORREF colour) {
  if (dc) dc->SetPixel(x, y, colour);
}

int GetArrowPoints(bool up, int x, int y, int w, int h, platform::POINT points[8]) {
  int aw = (w * 10 + 7) / 14;  // w x 5 / 7, halves up
  int shaft = 1;
  if (aw >= 3) {
    // A remainder of 1 would give head and shaft different parity. Width 14 gives 10, cut to 9
    // with a shaft of 3, which leaves 3 pixels on each side.
    if (aw % 3 == 1) --aw;
    shaft = aw / 3;
  } else {
    aw = w;
  }
  int ah = h * 5 / 7;
  if (ah < 5 || ah > h) ah = h;
  const int left = x + (w - aw) / 2;
  const int top = y + (h - ah) / 2;
  const int head = (aw + 1) / 2;
  const int shaftLeft = left + (aw - shaft) / 2;
  const int shaftRight = shaftLeft + shaft - 1;
  const int base = top + head - 1;  // the head's widest row
  const int foot = top + ah - 1;
  // Drawn pointing up; a down arrow is the same mirrored in the cell.
  auto at = [&](int px, int py) { return platform::POINT{px, up ? py : top + foot - py}; };
  int n = 0;
  // An even width has no middle column, so its tip is two pixels wide and the outline has 8
  // points, the most the array must hold.
  if (aw % 2 == 0) {
    points[n++] = at(left + aw / 2 - 1, top);
    points[n++] = at(left + aw / 2, top);
  } else {
    points[n++] = at(left + aw / 2, top);
  }
  points[n++] = at(left + aw - 1, base);
  points[n++] = at(shaftRight, base);
  points[n++] = at(shaftRight, foot);
  points[n++] = at(shaftLeft, foot);
  points[n++] = at(shaftLeft, base);
  points[n++] = at(left, base);
  return n;
}

void DrawArrow(CDC* dc, bool up, COLORREF colour, int x, int y, int w, int h) {
  if (!dc) return;
  platform::POINT points[8];
  const int count = GetArrowPoints(up, x, y, w, h, points);
  // The points are inclusive pixels. The pen covers the edges that the fill leaves out, and is all
  // that draws a shaft one pixel wide.
  platform::CPen pen(platform::PS_SOLID, 1, colour);
  platform::CBrush brush(colour);
  platform::HPEN oldPen = dc->SelectObject(&pen);
  platform::HBRUSH oldBrush = dc->SelectObject(&brush);
  const int oldMode = dc->SetPolyFillMode(platform::WINDING);
  dc->Polygon(points, count);
  dc->SetPolyFillMode(oldMode);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
