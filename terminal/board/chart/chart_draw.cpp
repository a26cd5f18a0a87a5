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
  COLORREF colour = colours.equal;
  if (bar.close > bar.open) {
    colour = colours.up;
    FrameBox(dc, left, yClose, right, yOpen + 1, colour);
  } else if (bar.close < bar.open) {
    colour = colours.down;
    FillBox(dc, left, yOpen, width - 1, yClose - yOpen, colour);
  } else {
    DrawLine(dc, left, yOpen, right, yOpen, colour);
  }
  const int bodyTop = std::min(yOpen, yClose);
  const int bodyBottom = std::max(yOpen, yClose);
  if (yHigh < bodyTop) DrawLine(dc, x, yHigh, x, bodyTop, colour);
  if (yLow > bodyBottom) DrawLine(dc, x, bodyBottom + 1, x, yLow + 1, colour);
}

void DrawPartFrame(CDC* dc, const RECT& part, COLORREF colour) {
  FrameBox(dc, part.left - 1, part.top - 1, part.right + 2, part.bottom + 2, colour);
}

void DrawCrossHair(CDC* dc, const RECT& plot, int x, int y, COLORREF colour, COLORREF background) {
  const bool xorOn = dc->CanXor() && !dc->IsPrinting();
  const int old = dc->SetROP2(xorOn ? platform::R2_XORPEN : platform::R2_COPYPEN);
  for (const COLORREF pass : {background, colour}) {
    if (!xorOn && pass == background) continue;
    DrawLine(dc, plot.left, y, plot.right, y, pass);
    DrawLine(dc, x, plot.top, x, plot.bottom, pass);
  }
  dc->SetROP2(old);
}

}  // namespace qel
