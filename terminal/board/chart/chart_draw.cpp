/*
 * Draws the pieces of a chart onto a device context: date axis, candles, part frames and the
 * cross-hair. A CandleDrawer borrows the context for its lifetime, changing its brush, position
 * and pen and putting them back at the end, so the context must outlive it. Drawing many bars
 * through one drawer saves making pens for each bar; DrawCandle sets one up for a single bar.
 */
#include "qelboardchart/chart_draw.h"

#include <algorithm>

#include "qelboarddraw/draw_helpers.h"

namespace qel {

using platform::CDC;
using platform::COLORREF;
using platform::RECT;

void DrawDateAxis(CDC* dc, const RECT& plot, const CTimeAxisPlanner& planner, const ChartAxisStyle& style) {
  const int textY = plot.bottom + style.axisHeight / 4 + 4;
  for (const TimeLabel& label : planner.Labels()) {
    const bool ordinary = label.ordinary != 0;
    // Labels that are not ordinary are set in bold, or in the normal font when the style has no
    // bold one.
    DrawTextAt(dc, label.x - style.digitWidth / 2, textY, FormatTimeLabel(label), style.text, style.background,
               ordinary || !style.boldFont ? style.font : style.boldFont);
    DrawLine(dc, label.x, plot.bottom + 2, label.x, plot.bottom + 6, style.border);
    if (style.grid)
      DrawDottedLine(dc, label.x, plot.top, label.x, plot.bottom, ordinary ? 17 : 170, style.gridColour,
                     style.background);
  }
}

void DrawCandle(CDC* dc, const Stru_BarRec& bar, int x, int slotWidth, const CLinearScale& scale,
                const CandleColours& colours) {
  CandleDrawer(dc, colours).Draw(bar, x, slotWidth, scale);
}

CandleDrawer::CandleDrawer(CDC* dc, const CandleColours& colours)
    : m_dc(dc), m_colours(colours), m_up(platform::PS_SOLID, 1, colours.up),
      m_down(platform::PS_SOLID, 1, colours.down), m_equal(platform::PS_SOLID, 1, colours.equal) {
  m_oldBrush = dc->SelectObject(platform::GetStockBrush(platform::HOLLOW_BRUSH));
  // MoveTo returns the position it replaces, which is how the caller's position is learned.
  m_position = dc->MoveTo(0, 0);
}

CandleDrawer::~CandleDrawer() {
  m_dc->MoveTo(m_position.x, m_position.y);
  // The caller's pen is known only if one was ever replaced. This runs before the member pens are
  // destroyed, so none of them is still selected when it goes.
  if (m_selected) m_dc->SelectObject(m_oldPen);
  m_dc->SelectObject(m_oldBrush);
}

void CandleDrawer::Select(const platform::CPen& pen) {
  if (m_selected == &pen) return;
  const platform::HPEN old = m_dc->SelectObject(&pen);
  // Only the first change returns the caller's pen; later ones return the drawer's own.
  if (!m_selected) m_oldPen = old;
  m_selected = &pen;
}

// A solid line without its end point.
void CandleDrawer::Line(int x1, int y1, int x2, int y2, const platform::CPen& pen) {
  Select(pen);
  m_dc->MoveTo(x1, y1);
  m_dc->LineTo(x2, y2);
}

void CandleDrawer::Draw(const Stru_BarRec& bar, int x, int slotWidth, const CLinearScale& scale) {
  // A slot of 8 gives 6, then 5 to be odd, and the body spans x - 2 to x + 2. A slot of 2 stays 2
  // wide.
  int width = slotWidth - slotWidth / 4;
  if (width > 2 && width % 2 == 0) --width;  // odd, so the wick sits in the middle
  width = std::max(width, 1);
  const int half = (width - 1) / 2;
  const int left = x - half;  // a body 2 wide starts at x
  const int right = left + width;
  const int yOpen = scale.ValueToY(bar.open, nullptr, TRUE);
  const int yClose = scale.ValueToY(bar.close, nullptr, TRUE);
  const int yHigh = scale.ValueToY(bar.high, nullptr, TRUE);
  const int yLow = scale.ValueToY(bar.low, nullptr, TRUE);
  const platform::CPen* pen = &m_equal;
  if (bar.close > bar.open) {
    // Hollow: an outline from the close to just below the open.
    pen = &m_up;
    // The prices differ but fall on the same pixel row, so the body is a flat line.
    if (yOpen == yClose) {
      Line(left, yClose, right, yClose, *pen);
    } else if (width == 1) {
      Line(left, yClose, left, yOpen + 1, *pen);
    } else {
      Select(*pen);
      m_dc->Rectangle(left, yClose, right, yOpen + 1);
    }
  } else if (bar.close < bar.open) {
    // Filled: width by (close - open + 1) pixels from the open.
    pen = &m_down;
    // Y grows downwards, so a falling bar has its close below its open and the height is not
    // negative.
    const int height = yClose - yOpen;
    if (height <= 1) Line(left, yOpen, left + width, yOpen, *pen);
    else if (width <= 2) Line(left, yOpen, left, yOpen + height + 1, *pen);
    else m_dc->FillSolidRect(left, yOpen, width, height + 1, m_colours.down);
  } else {
    Line(left, yOpen, right, yOpen, *pen);
  }
  const int bodyTop = std::min(yOpen, yClose);
  const int bodyBottom = std::max(yOpen, yClose);
  // The wicks stop at the body instead of running through it, which keeps a hollow candle empty.
  // Lines leave out their end point, hence the + 1 that includes the low.
  if (yHigh < bodyTop) Line(x, yHigh, x, bodyTop, *pen);
  if (yLow > bodyBottom) Line(x, bodyBottom + 1, x, yLow + 1, *pen);
}

void DrawPartFrame(CDC* dc, const RECT& part, COLORREF colour) {
  FrameBox(dc, part.left - 1, part.top - 1, part.right + 2, part.bottom + 2, colour);
}

void DrawCrossHair(CDC* dc, const RECT& plot, int x, int y, COLORREF colour, COLORREF background) {
  const bool xorOn = dc->CanXor() && !dc->IsPrinting();
  const int old = dc->SetROP2(xorOn ? platform::R2_XORPEN : platform::R2_COPYPEN);
  // Under XOR the two passes turn a background pixel B into B ^ B ^ colour, which is the colour
  // itself, and drawing the same cross again restores the picture. Where the lines cross, each
  // pass hits the pixel twice and leaves it unchanged. Without XOR a single plain pass is enough.
  for (const COLORREF pass : {background, colour}) {
    if (!xorOn && pass == background) continue;
    DrawLine(dc, plot.left, y, plot.right, y, pass);
    DrawLine(dc, x, plot.top, x, plot.bottom, pass);
  }
  dc->SetROP2(old);
}

}  // namespace qel
