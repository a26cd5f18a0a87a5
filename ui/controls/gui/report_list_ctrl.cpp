/*
 * Draws the rows of a report list itself, so that selection and focus cover the whole row and not
 * just its label. Create forces the styles this needs, DrawItem paints one row, and a click on any
 * column is turned into a selection of that row. Changes of focus repaint the visible rows.
 */
#include "larkwin/report_list_ctrl.h"

#include <QPainter>
#include <algorithm>

#include "platform/cell_text.h"
#include "platform/dc.h"
#include "platform/image_list.h"

using namespace platform;

CQZReportListCtrl::CQZReportListCtrl(QWidget* parent) : CListCtrl(parent) {}

CQZReportListCtrl::~CQZReportListCtrl() = default;

BOOL CQZReportListCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  // Owner drawing is what makes the list call DrawItem, and it needs report view.
  style = (style & ~LVS_SMALLICON) | LVS_REPORT | LVS_OWNERDRAWFIXED;
  return CListCtrl::Create(style, rect, parent, id);
}

void CQZReportListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  const int row = static_cast<int>(item->itemID);
  const RECT& bounds = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT, this));
  dc->SetBkColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW, this));
  QFont own = font();
  dc->SelectObject(&own);
  int iconWidth = 0;
  if (const CImageList* images = GetImageList(LVSIL_SMALL)) {
    images->Draw(dc, GetItemImage(row), Point{bounds.left, bounds.top},
                 selected ? (ILD_TRANSPARENT | ILD_BLEND25) : ILD_TRANSPARENT);
    iconWidth = images->GetImageSize().cx;
  }
  // The icon takes its width from the first column only. With a 16 wide icon and columns of 100
  // and 50 from 0, the text cells run from 16 to 100 and from 100 to 150.
  RECT cell{bounds.left + iconWidth, bounds.top, bounds.left + GetColumnWidth(0), bounds.bottom};
  DrawCellText(dc, GetItemText(row, 0), cell);
  for (int column = 1; column < GetColumnCount(); ++column) {
    cell.left = cell.right;
    cell.right = cell.left + GetColumnWidth(column);
    DrawCellText(dc, GetItemText(row, column), cell);
  }
  if (selected && GetItemState(row, LVIS_FOCUSED)) {
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT, this));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW, this));
  }
  if ((item->itemState & ODS_FOCUS) && hasFocus()) {
    QPainter* painter = dc->GetPainter();
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // drawRect with a pen one wide covers one pixel more than the rectangle's size, hence the -1
    // to stay inside the row.
    painter->drawRect(QRect(bounds.left + iconWidth, bounds.top, bounds.Width() - iconWidth - 1, bounds.Height() - 1));
    painter->restore();
  }
}

// With 10 items, row 4 on top and 5 to a page, this is min(9, 8) = 8. An empty list gives -1 or
// less.
int CQZReportListCtrl::LastVisibleRow() const {
  return std::min(GetItemCount() - 1, GetTopIndex() + GetCountPerPage() - 1);
}

void CQZReportListCtrl::RedrawSelection() {
  const int top = GetTopIndex();
  const int last = LastVisibleRow();
  // An empty list has no row to measure, so the rectangles below are asked for only when both rows
  // exist.
  if (GetItemCount() == 0 || last < top) return;
  RECT first;
  RECT end;
  GetItemRect(top, &first, LVIR_BOUNDS);
  GetItemRect(last, &end, LVIR_BOUNDS);
  GetRowArea()->repaint(QRect(first.left, first.top, first.Width(), end.bottom - first.top));
}

BOOL CQZReportListCtrl::OnChildNotify(NMHDR* header, LRESULT* result) {
  // Clicks are handled here in full and do not reach the base class.
  if (header->code == NM_CLICK) {
    OnClick(header, result);
    return TRUE;
  }
  return CListCtrl::OnChildNotify(header, result);
}

void CQZReportListCtrl::OnClick(NMHDR* header, LRESULT* result) {
  const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
  // The row just below the last whole one may show in part.
  const int last = std::min(GetItemCount() - 1, LastVisibleRow() + 1);
  for (int row = GetTopIndex(); row <= last; ++row) {
    RECT bounds;
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    if (bounds.PtInRect(click->ptAction)) {
      // The row takes the selection from the others, as a click on its label would.
      SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
      SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      break;
    }
  }
  *result = 0;
}

// DrawItem shows the dotted frame only while the list has the focus, so the rows must be painted
// again when it comes or goes.
void CQZReportListCtrl::focusInEvent(QFocusEvent* event) {
  CListCtrl::focusInEvent(event);
  RedrawSelection();
}

void CQZReportListCtrl::focusOutEvent(QFocusEvent* event) {
  CListCtrl::focusOutEvent(event);
  RedrawSelection();
}
