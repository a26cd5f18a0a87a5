#pragma once

// Drawing pieces of the bar charts on any device context (window, picture,
// printer): the date axis from a planned label list, candles, the frames of
// the chart parts and the exclusive-or cross-hair.

#include "bedrin/font_manager.h"
#include "platform/dc.h"
#include "platform/gdi_objects.h"
#include "platform/export.h"
#include "platform/win_types.h"
#include "qelboardcore/bar_set.h"
#include "qelboarddraw/scales.h"
#include "qelboarddraw/time_axis.h"

namespace qel {

// How the axes draw: fonts, sizes, the grid switch and the colours.
struct ChartAxisStyle {
  platform::HFONT font = nullptr;
  platform::HFONT boldFont = nullptr;  // date labels that start a period
  int axisHeight = 0;
  int digitWidth = 0;
  bool grid = true;
  platform::COLORREF border = 0;
  platform::COLORREF text = 0;
  platform::COLORREF background = 0;
  platform::COLORREF gridColour = 0;
};
// The planned labels below the plot: text, a tick and, with the grid, a
// dotted line up the plot (denser dots at a period's start).
QZ_EXPORT void DrawDateAxis(platform::CDC* dc, const platform::RECT& plot, const CTimeAxisPlanner& planner,
                            const ChartAxisStyle& style);

struct CandleColours {
  platform::COLORREF up = 0;
  platform::COLORREF down = 0;
  platform::COLORREF equal = 0;
};
// One bar at x: a hollow body for a rise, a filled one for a fall, a line
// when open and close are equal, and the wicks; prices clamped to the scale.
QZ_EXPORT void DrawCandle(platform::CDC* dc, const Stru_BarRec& bar, int x, int slotWidth, const CLinearScale& scale,
                          const CandleColours& colours);

// Candles one after another as DrawCandle draws them, with the three pens
// made and the hollow brush selected once for all of them; the context's
// objects and position come back when it goes.
class QZ_EXPORT CandleDrawer {
 public:
  CandleDrawer(platform::CDC* dc, const CandleColours& colours);
  ~CandleDrawer();
  CandleDrawer(const CandleDrawer&) = delete;
  CandleDrawer& operator=(const CandleDrawer&) = delete;
  void Draw(const Stru_BarRec& bar, int x, int slotWidth, const CLinearScale& scale);

 private:
  void Select(const platform::CPen& pen);
  void Line(int x1, int y1, int x2, int y2, const platform::CPen& pen);

  platform::CDC* m_dc;
  CandleColours m_colours;
  platform::CPen m_up, m_down, m_equal;
  const platform::CPen* m_selected = nullptr;
  platform::HPEN m_oldPen = nullptr;
  platform::HBRUSH m_oldBrush = nullptr;
  platform::Point m_position{};
};

// The outline one pixel around a chart part and one more at its right and bottom.
QZ_EXPORT void DrawPartFrame(platform::CDC* dc, const platform::RECT& part, platform::COLORREF colour);

// Lines across the plot at y and up it at x, by exclusive-or in the
// background colour and then the line colour: over the background they show
// in the line colour, and drawing them again takes them away. A printer
// draws them plainly.
QZ_EXPORT void DrawCrossHair(platform::CDC* dc, const platform::RECT& plot, int x, int y, platform::COLORREF colour,
                             platform::COLORREF background);

}  // namespace qel
