#pragma once

// The fonts of a chart pane: the title in the board font one size step
// larger, the axes one step smaller, and the axes' bold face for labels
// that start a period; measured by the GDI manager (the widget's own font
// when there is none).

#include "bedrin/font_manager.h"
#include "platform/export.h"

namespace qel {

struct ChartFonts {
  QZFontRef title{};
  QZFontRef axis{};
  QZFontRef boldAxis{};
};

QZ_EXPORT ChartFonts BoardChartFonts(CQZGdiManager* gdi);

}  // namespace qel
