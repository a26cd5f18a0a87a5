/*
 * Turns the board font into the chart's title, axis and bold axis fonts, each with the
 * measurements that layout needs.
 */
#include "qelboardchart/chart_fonts.h"

#include <QFont>
#include <QFontMetrics>

#include "qelboardcore/page_data.h"
#include "qelboardpanes/pane_frame.h"

namespace qel {
namespace {

QZFontRef FontRefOf(CQZGdiManager* gdi, const QZFontParam& param) {
  QZFontRef ref{};
  if (gdi && gdi->GetFontRef(param, &ref)) return ref;
  // Without a manager, or when it finds no font, Qt's default font supplies the sizes and the
  // handle stays null.
  const QFontMetrics metrics{QFont()};
  ref.font = nullptr;
  ref.height = metrics.height();
  ref.digitWidth = metrics.horizontalAdvance('0');
  ref.dbcsWidth = metrics.horizontalAdvance('X');
  return ref;
}

}  // namespace

ChartFonts BoardChartFonts(CQZGdiManager* gdi) {
  QZFontParam title = BoardFont();
  QZFontParam axis = BoardFont();
  int size = 0;
  if (StepBoardFontSize(title, TRUE, &size)) title.points = size;
  if (StepBoardFontSize(axis, FALSE, &size)) axis.points = size;
  // Copied after the size step, so bold and plain axis text share one size.
  QZFontParam bold = axis;
  bold.style |= kQZFontBold;
  return ChartFonts{FontRefOf(gdi, title), FontRefOf(gdi, axis), FontRefOf(gdi, bold)};
}

}  // namespace qel
