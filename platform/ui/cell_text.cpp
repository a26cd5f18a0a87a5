/*
 * Fits a text to a table cell by cutting its end and adding three dots, then draws it two pixels
 * in and one down, clipped to the cell.
 */
#include "platform/cell_text.h"

#include <QFontMetrics>
#include <QString>

#include "platform/dc.h"

namespace platform {

std::string ShortenToCell(const QFontMetrics& metrics, const std::string& text, int cellWidth) {
  // Unsigned, so a cell under 4 pixels has room for everything.
  const auto available = static_cast<unsigned>(cellWidth - 4);
  const QString whole = QString::fromStdString(text);
  if (static_cast<unsigned>(metrics.horizontalAdvance(whole)) <= available) return text;
  const auto dots = static_cast<unsigned>(metrics.horizontalAdvance(QStringLiteral("...")));
  // Starts three characters short, as the dots take three. When not even one character fits with
  // the dots, the whole text is returned and clipped when drawn.
  for (qsizetype length = whole.size() - 3; length > 0; --length) {
    const QString kept = whole.left(length);
    if (static_cast<unsigned>(metrics.horizontalAdvance(kept)) + dots <= available)
      return (kept + QStringLiteral("...")).toStdString();
  }
  return text;
}

void DrawCellText(CDC* dc, const std::string& text, const RECT& cell) {
  const std::string shown = ShortenToCell(dc->FontMetrics(), text, cell.Width());
  dc->ExtTextOut(cell.left + 2, cell.top + 1, ETO_OPAQUE | ETO_CLIPPED, &cell, shown);
}

}  // namespace platform
