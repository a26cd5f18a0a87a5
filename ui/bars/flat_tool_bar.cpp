#include "strimble/flat_tool_bar.h"

#include <QProxyStyle>
#include <QStyleOptionToolBar>

namespace {

// Makes room for the gripper beside Qt's handle while the bar is docked; a
// floating bar keeps the space Qt gives it.
class GripperRoomStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_ToolBarHandleExtent) return base;
    const auto* bar = qobject_cast<const QToolBar*>(widget);
    if (!bar || bar->isFloating()) return base;
    return base + (bar->orientation() == Qt::Horizontal ? CQZFlatToolBar::kGripperRoomHorizontal
                                                        : CQZFlatToolBar::kGripperRoomVertical);
  }
};

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
  painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
  painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), bottomRight);
  painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), bottomRight);
}

}  // namespace

CQZFlatToolBar::CQZFlatToolBar(QWidget* parent) : CToolBar(parent) {
  auto* style = new GripperRoomStyle;
  style->setParent(this);
  setStyle(style);
}

CQZFlatToolBar::~CQZFlatToolBar() = default;

void CQZFlatToolBar::SetFlatLookStyle() { SetToolBarStyle(GetToolBarStyle() | platform::TBSTYLE_FLAT); }

bool CQZFlatToolBar::HasGripper() const {
  if (isFloating()) return false;
  QStyleOptionToolBar option;
  initStyleOption(&option);
  return style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this).isValid();
}

void CQZFlatToolBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  EraseNonClient(painter);
  RepaintBackground(painter);
  if (HasGripper()) DrawGripper(painter, platform::RECT{0, 0, width(), height()});
  DrawSeparators(painter);
}

void CQZFlatToolBar::RepaintBackground(QPainter& painter) {
  // The flat buttons are drawn over the face, not over a panel.
  painter.fillRect(contentsRect(), palette().button());
}

void CQZFlatToolBar::EraseNonClient(QPainter& painter) {
  painter.fillRect(rect(), palette().button());
}

void CQZFlatToolBar::DrawGripper(QPainter& painter, const platform::RECT& rect) {
  if (isFloating()) return;
  const QColor highlight = palette().light().color();
  const QColor shadow = palette().dark().color();
  const QRect inside(rect.left + 1, rect.top, rect.Width() - 1, rect.Height());
  if (orientation() == Qt::Horizontal) {
    const QRect bar(inside.left(), inside.top(), 3, inside.height());
    Draw3dRect(painter, bar, highlight, shadow);
    Draw3dRect(painter, bar.translated(4, 0), highlight, shadow);
  } else {
    const QRect bar(inside.left(), inside.top(), inside.width(), 3);
    Draw3dRect(painter, bar, highlight, shadow);
    Draw3dRect(painter, bar.translated(0, 4), highlight, shadow);
  }
}

void CQZFlatToolBar::DrawSeparators(QPainter& painter) {
  const QColor highlight = palette().light().color();
  const QColor shadow = palette().dark().color();
  const bool horizontal = orientation() == Qt::Horizontal;
  for (int k = 0; k < GetCount(); ++k) {
    if (!(GetButtonStyle(k) & platform::TBBS_SEPARATOR) || GetButtonControl(k)) continue;
    platform::RECT item;
    GetItemRect(k, &item);
    if (item.IsRectEmpty()) continue;
    if (horizontal) {
      if (item.Width() > kEtchedSeparatorMax) continue;
      const int x = item.left + item.Width() / 2 - 1;
      painter.fillRect(QRect(x, item.top, 1, item.Height()), shadow);
      painter.fillRect(QRect(x + 1, item.top, 1, item.Height()), highlight);
    } else {
      if (item.Height() > kEtchedSeparatorMax) continue;
      const int y = item.top + item.Height() / 2 - 1;
      painter.fillRect(QRect(item.left, y, item.Width(), 1), shadow);
      painter.fillRect(QRect(item.left, y + 1, item.Width(), 1), highlight);
    }
  }
}

void CQZFlatToolBar::DrawSeparators() { update(); }
