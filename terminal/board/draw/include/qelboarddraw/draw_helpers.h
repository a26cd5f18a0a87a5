#pragma once

// Small drawing services of the chart panes, the quote grid, the histogram
// and the shell: sample text extents, lines, boxes,
// the grid's arrow and text. Each draws on the caller's device context and
// gives back every object it selects. On a printer text is transparent and
// exclusive-or effects are drawn plainly.

#include <string_view>

#include "platform/dc.h"
#include "platform/export.h"
#include "platform/gdi_objects.h"
#include "platform/palette.h"
#include "qelshellcore/app_palette.h"

// The sample text of extents (its English text "X").
inline constexpr unsigned kSampleTextStringId = 12033;

// The extent of a text of at least `bytes` bytes made by repeating the sample
// string; a Chinese sample counts by its Big5 length.
QZ_EXPORT platform::Size GetSampleTextExtent(platform::CDC* dc, int bytes);

// Makes `target` a copy of `source` (deleting what it held); nothing more when
// `source` is null.
QZ_EXPORT void CopyFont(platform::CFont& target, platform::HFONT source);

// A solid one-pixel line without its end point.
QZ_EXPORT void DrawLine(platform::CDC* dc, int x1, int y1, int x2, int y2, platform::COLORREF colour);
// A dotted line, horizontal at y1 when x1 differs from x2, else vertical at
// x1: offset j from the start is a dot when bit (7 - j mod 8) of `pattern` is
// set (170 every second pixel, 17 every fourth from the fourth). On screen the
// end point is left out and the rest of the line is untouched, so a second
// drawing gives the picture back; on a printer the end point is drawn and the
// gaps take the background colour.
QZ_EXPORT void DrawDottedLine(platform::CDC* dc, int x1, int y1, int x2, int y2, unsigned char pattern,
                              platform::COLORREF colour, platform::COLORREF background);
// Fills (w + 1) x (h + 1) pixels from (x, y); a height or width of at most 1
// draws a line of w + 1 (or h + 1) pixels.
QZ_EXPORT void FillBox(platform::CDC* dc, int x, int y, int w, int h, platform::COLORREF colour);
// An outline from (x1, y1) to just inside (x2, y2); a box one pixel high or
// wide is a line.
QZ_EXPORT void FrameBox(platform::CDC* dc, int x1, int y1, int x2, int y2, platform::COLORREF colour);
QZ_EXPORT void SetPixel(platform::CDC* dc, int x, int y, platform::COLORREF colour);

// The grid's arrow in the cell (x, y, w, h), pointing up when `up` is set:
// 7 points, 8 when the arrow's width is even (a tip two pixels wide). Returns
// the number of points written to `points`.
QZ_EXPORT int GetArrowPoints(bool up, int x, int y, int w, int h, platform::POINT points[8]);
QZ_EXPORT void DrawArrow(platform::CDC* dc, bool up, platform::COLORREF colour, int x, int y, int w, int h);

// Text with its top-left corner at (x, y) (or ending at x), in the colour on
// the background (transparent on a printer), in `font` when given; the
// text's width into `width` when asked.
QZ_EXPORT void DrawTextAt(platform::CDC* dc, int x, int y, std::string_view text, platform::COLORREF colour,
                          platform::COLORREF background, platform::HFONT font = nullptr, int* width = nullptr);
QZ_EXPORT void DrawTextRightAt(platform::CDC* dc, int x, int y, std::string_view text, platform::COLORREF colour,
                               platform::COLORREF background, platform::HFONT font = nullptr,
                               int* width = nullptr);
// Text by exclusive-or, first in the background colour and then in its own,
// so that over the background it shows in its colour and the same call again
// takes it away. A printer gets DrawTextAt.
QZ_EXPORT void DrawXorText(platform::CDC* dc, platform::CPalette* palette, int x, int y, std::string_view text,
                           platform::HFONT font, platform::COLORREF colour, platform::COLORREF background);
