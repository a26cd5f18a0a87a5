/*
 * Loads a bar's buttons with the flat look and reserves a separator in the bar as the place of a
 * box.
 */
#include "bar_box.h"

#include <QApplication>
#include <QFontMetrics>

namespace qelbars {

using namespace platform;

QFont BoxFont() { return QApplication::font(); }

bool LoadFlatBar(CQZFlatToolBar& bar, int resourceId) {
  if (!bar.LoadToolBar(resourceId)) return false;
  bar.SetFlatLookStyle();
  return true;
}

RECT MakeBoxPlace(CQZFlatToolBar& bar, int index, UINT id, int chars) {
  const int width = QFontMetrics(BoxFont()).averageCharWidth() * chars;
  if (!bar.SetButtonInfo(index, id, TBBS_SEPARATOR, width)) return RECT{};
  RECT rect;
  bar.GetItemRect(index, &rect);
  // Not laid out yet: the separator's width is known all the same.
  if (rect.Width() <= 0) rect = RECT{rect.left, rect.top, rect.left + width, rect.top};
  // The item's own height is dropped: with its top at 2, the bottom becomes 152.
  rect.bottom = rect.top + kBoxListHeight;
  return rect;
}

}  // namespace qelbars
