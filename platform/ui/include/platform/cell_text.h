#pragma once

// Text in the cells of owner-drawn lists: cut with "..." to the cell's width
// less a 2-pixel margin each side, drawn 2 pixels in and 1 down over the
// cell's background.

#include <string>

#include "platform/export.h"
#include "platform/win_types.h"

class QFontMetrics;

namespace platform {

class CDC;

// The text as it fits `cellWidth`: unchanged when it fits, else cut at its end
// with "..." appended, at least three characters shorter before the "...".
// A text that cannot be cut that far, or a cell under 4 pixels, keeps it
// whole (it is clipped when drawn).
QZ_EXPORT std::string ShortenToCell(const QFontMetrics& metrics, const std::string& text, int cellWidth);

// Draws the shortened text in the context's font and colours, opaque and
// clipped to the cell.
QZ_EXPORT void DrawCellText(CDC* dc, const std::string& text, const RECT& cell);

}  // namespace platform
