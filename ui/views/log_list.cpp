/*
 * Shows a log as an owner-drawn report list without a header. Display first trims the oldest rows
 * against the line limit, then appends the new line at the end and scrolls to it. Resizing keeps
 * the first column as wide as the viewport.
 */
#include "mossel/log_list.h"

#include <QResizeEvent>
#include <algorithm>

#include "log_font.h"
#include "platform/cell_text.h"
#include "platform/dc.h"
#include "platform/image_list.h"

using namespace platform;

CQZLogList::CQZLogList(QWidget* parent) : CListCtrl(parent) {}

CQZLogList::~CQZLogList() = default;

BOOL CQZLogList::Create(QWidget* parent, UINT id, const RECT& rect, DWORD style) {
  // Sorting styles are removed because Purge takes row 0 for the oldest line, which holds only
  // while rows stay in order of arrival.
  style &= ~(LVS_SMALLICON | LVS_SORTASCENDING | LVS_SORTDESCENDING);
  style |= WS_CHILD | WS_CLIPCHILDREN | LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER | LVS_OWNERDRAWFIXED | LVS_REPORT;
  if (!CListCtrl::Create(style, rect, parent, id)) return FALSE;
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  column.fmt = LVCFMT_LEFT;
  // A starting width; resizeEvent replaces it with the viewport's.
  column.cx = 100;
  InsertColumn(0, column);
  setFont(LogFont());
  return TRUE;
}

void CQZLogList::Display(const std::string& text) {
  Purge(kPurgeStep);
  Append(text);
}

void CQZLogList::SetLineLimit(int limit) {
  if (limit == m_nLineLimit) return;
  m_nLineLimit = limit;
  Purge(kPurgeStep);
}

// Deletes at most `most` rows a call, so a large excess goes in steps: 250 rows with a limit of
// 100 and a step of 40 leave 210. A negative limit counts as 0.
void CQZLogList::Purge(int most) {
  const int excess = GetItemCount() - std::max(m_nLineLimit, 0);
  if (excess <= 0) return;
  const int count = std::min(most, excess);
  setUpdatesEnabled(false);
  for (int k = 0; k < count; ++k) DeleteItem(0);
  setUpdatesEnabled(true);
}

void CQZLogList::Append(const std::string& text) {
  const int row = InsertItem(GetItemCount(), text);
  EnsureVisible(row, FALSE);
}

void CQZLogList::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  const int row = static_cast<int>(item->itemID);
  // A selected line looks like any other.
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT, this));
  dc->SetBkColor(GetSysColor(COLOR_WINDOW, this));
  QFont own = font();
  dc->SelectObject(&own);
  const RECT& bounds = item->rcItem;
  int iconWidth = 0;
  if (const CImageList* images = GetImageList(LVSIL_SMALL)) {
    images->Draw(dc, GetItemImage(row), Point{bounds.left, bounds.top}, ILD_TRANSPARENT);
    iconWidth = images->GetImageSize().cx;
  }
  // The icon takes its room from column 0, whose right edge stays put, so later columns still line
  // up.
  RECT cell{bounds.left + iconWidth, bounds.top, bounds.left + GetColumnWidth(0), bounds.bottom};
  DrawCellText(dc, GetItemText(row, 0), cell);
  for (int column = 1; column < GetColumnCount(); ++column) {
    cell.left = cell.right;
    cell.right = cell.left + GetColumnWidth(column);
    DrawCellText(dc, GetItemText(row, column), cell);
  }
}

void CQZLogList::resizeEvent(QResizeEvent* event) {
  // The column first, so the scroll range the base sets knows its width.
  if (!window()->isMinimized() && GetColumnCount() > 0) SetColumnWidth(0, viewport()->width());
  CListCtrl::resizeEvent(event);
}
