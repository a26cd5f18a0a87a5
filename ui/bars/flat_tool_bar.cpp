/*
 * Paints a tool bar with a flat face, a gripper and etched separators. The bar installs its own
 * style, which widens Qt's handle while the bar is docked; GetGripperRect asks that same style for
 * the handle, so the drawn gripper follows the space laid out for it. paintEvent fills the
 * background first and draws gripper and separators over it. Button states are adjusted separately
 * in OnUpdateCmdUI, which runs the base's update and then corrects the pressed look of check-box
 * buttons.
 */
#include "strimble/flat_tool_bar.h"

#include <QProxyStyle>
#include <QStyleOptionToolBar>
#include <vector>

#include "platform/window_dc.h"

namespace {

// Makes room for the gripper beside Qt's handle while the bar is docked; a
// floating bar keeps the space Qt gives it.
class GripperRoomStyle final : public QProxyStyle {
 public:
  // Adds to the handle extent and leaves the other metrics as they are: a base of 10 becomes 12 on
  // a horizontal bar and 14 on a vertical one. A null widget, or one that is no tool bar, gets the
  // base value.
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    const int base = QProxyStyle::pixelMetric(metric, option, widget);
    if (metric != PM_ToolBarHandleExtent) return base;
    const auto* bar = qobject_cast<const QToolBar*>(widget);
    if (!bar || bar->isFloating()) return base;
    return base + (bar->orientation() == Qt::Horizontal ? CQZFlatToolBar::kGripperRoomHorizontal
                                                        : CQZFlatToolBar::kGripperRoomVertical);
  }
};

}  // namespace

CQZFlatToolBar::CQZFlatToolBar(QWidget* parent) : CToolBar(parent) {
  auto* style = new GripperRoomStyle;
  // setStyle does not take ownership, so the style is made a child of the bar and is deleted with
  // it.
  style->setParent(this);
  setStyle(style);
}

CQZFlatToolBar::~CQZFlatToolBar() = default;

void CQZFlatToolBar::SetFlatLookStyle() { SetToolBarStyle(GetToolBarStyle() | platform::TBSTYLE_FLAT); }

void CQZFlatToolBar::OnUpdateCmdUI(platform::CCmdTarget* target, BOOL disableIfNoHandler) {
  using namespace platform;
  // The styles are noted before the base's update, as both the pressed rule and the test for a
  // change need the earlier state.
  std::vector<UINT> before;
  for (int k = 0; k < GetCount(); ++k) before.push_back(GetButtonStyle(k));
  CToolBar::OnUpdateCmdUI(target, disableIfNoHandler);
  bool changed = false;
  for (int k = 0; k < GetCount(); ++k) {
    UINT style = GetButtonStyle(k);
    // A button added during the update has no earlier style; it is compared with its own, so its
    // appearance alone does not count as a change.
    const UINT old = k < static_cast<int>(before.size()) ? before[static_cast<std::size_t>(k)] : style;
    if ((style & TBBS_CHECKBOX) && !(style & TBBS_DISABLED)) {
      // A button that was pressed but unchecked stays pressed, as while the mouse holds it down.
      // One that was checked and pressed and has now lost its check is released. Disabled buttons
      // are left as the base set them.
      const bool pressed = (style & TBBS_CHECKED) || ((old & TBBS_PRESSED) && !(old & TBBS_CHECKED));
      style = pressed ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED);
      SetButtonStyle(k, style);
    }
    changed = changed || style != old;
  }
  if (changed) update();
}

platform::RECT CQZFlatToolBar::GetGripperRect() const {
  if (isFloating()) return {};
  QStyleOptionToolBar option;
  initStyleOption(&option);
  const QRect handle = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
  if (!handle.isValid()) return {};
  // Right and bottom are one past the last pixel in RECT, whereas QRect::right() is the last pixel
  // itself, hence left + width.
  return platform::RECT{handle.left(), handle.top(), handle.left() + handle.width(), handle.top() + handle.height()};
}

void CQZFlatToolBar::paintEvent(QPaintEvent* event) {
  platform::CPaintDC dc(this, event);
  EraseNonClient(&dc);
  // Both fills must come before the gripper and separators, which they would otherwise cover.
  RepaintBackground(&dc);
  if (const platform::RECT gripper = GetGripperRect(); !gripper.IsRectEmpty()) DrawGripper(&dc, gripper);
  DrawSeparators(&dc);
}

void CQZFlatToolBar::RepaintBackground(platform::CDC* dc) {
  // The flat buttons are drawn over the face, not over a panel.
  const QRect inside = contentsRect();
  dc->FillSolidRect(platform::RECT{inside.left(), inside.top(), inside.left() + inside.width(),
                                   inside.top() + inside.height()},
                    platform::GetSysColor(platform::COLOR_BTNFACE, this));
}

void CQZFlatToolBar::EraseNonClient(platform::CDC* dc) {
  dc->FillSolidRect(platform::RECT{0, 0, width(), height()}, platform::GetSysColor(platform::COLOR_BTNFACE, this));
}

void CQZFlatToolBar::DrawGripper(platform::CDC* dc, const platform::RECT& rect) {
  if (isFloating()) return;
  const platform::COLORREF highlight = platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, this);
  const platform::COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW, this);
  // Leaves one pixel free at the left. On a horizontal bar the two strips, each 3 wide with a gap
  // of 1 between them, then cover offsets 1 to 3 and 5 to 7 from the handle's left edge.
  const platform::RECT inside{rect.left + 1, rect.top, rect.right, rect.bottom};
  if (orientation() == Qt::Horizontal) {
    // Highlight at the top left and shadow at the bottom right make the strips look raised; the
    // separators swap the two colours to look sunken.
    dc->Draw3dRect(inside.left, inside.top, 3, inside.Height(), highlight, shadow);
    dc->Draw3dRect(inside.left + 4, inside.top, 3, inside.Height(), highlight, shadow);
  } else {
    dc->Draw3dRect(inside.left, inside.top, inside.Width(), 3, highlight, shadow);
    dc->Draw3dRect(inside.left, inside.top + 4, inside.Width(), 3, highlight, shadow);
  }
}

void CQZFlatToolBar::DrawSeparators(platform::CDC* dc) {
  const platform::COLORREF highlight = platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT, this);
  const platform::COLORREF shadow = platform::GetSysColor(platform::COLOR_BTNSHADOW, this);
  const bool horizontal = orientation() == Qt::Horizontal;
  for (int k = 0; k < GetCount(); ++k) {
    // A separator whose place is taken by a control gets no line, whatever its width.
    if (!(GetButtonStyle(k) & platform::TBBS_SEPARATOR) || GetButtonControl(k)) continue;
    platform::RECT item;
    GetItemRect(k, &item);
    if (item.IsRectEmpty()) continue;
    // Qt lays a vertical bar out in one column, so its separators lie across.
    if (horizontal) {
      if (item.Width() > kEtchedSeparatorMax) continue;
      // Centres the two-pixel line: an item at 100 with a width of 8 has it at 103 and 104.
      const int x = item.left + item.Width() / 2 - 1;
      dc->Draw3dRect(x, item.top, 2, item.Height(), shadow, highlight);
    } else {
      if (item.Height() > kEtchedSeparatorMax) continue;
      const int y = item.top + item.Height() / 2 - 1;
      dc->Draw3dRect(item.left, y, item.Width(), 2, shadow, highlight);
    }
  }
}

void CQZFlatToolBar::DrawSeparators() {
  platform::CClientDC dc(this);
  DrawSeparators(&dc);
}
