/*
 * Implements a report-style grid whose owner supplies cell text, colours, row order and edit
 * results through virtual hooks. Columns are addressed by an id kept in each column's iSubItem,
 * while the base list works by index, so calls qualified with CListCtrl2 take an index where the
 * grid's own versions take an id. The id, alignment and order caches translate between the two and
 * must be rebuilt by ResetColumnInfo after columns are added, removed or moved. Painting goes from
 * OnChildNotify through OnDisplayRow to OnDisplayCell. One editor serves all cells, and changes to
 * rows, columns or layout close it first through CancelEdit.
 */
#include "mossel/grid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "platform/dialog_items.h"

using namespace platform;

int CQZGrid::m_nLeftBorder = 2;
int CQZGrid::m_nRightBorder = 2;
int CQZGrid::m_nTopBorder = 1;

// The text buffer takes 256 bytes and leaves 12 for the other fields; a change to the structure's
// size stops the build here.
static_assert(sizeof(CQZGrid::CellDisplayInfo) == 268);

namespace {

constexpr int kMaxColumnWidth = 32767;

// A style that is neither centre nor right becomes left, and AlignOf falls back the same way when
// it reads the format back.
int ColumnFormatOf(AlignStyle align) {
  switch (align) {
    case alignCenter: return LVCFMT_CENTER;
    case alignRight: return LVCFMT_RIGHT;
    default: return LVCFMT_LEFT;
  }
}

AlignStyle AlignOf(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_CENTER: return alignCenter;
    case LVCFMT_RIGHT: return alignRight;
    default: return alignLeft;
  }
}

// The owner's text up to its end or 255 bytes, less a multi-byte character
// cut at that limit.
std::string_view OwnerText(const char (&text)[256]) {
  std::size_t length = strnlen(text, sizeof text - 1);
  if (length == sizeof text - 1) {
    std::size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) {
      const auto lead = static_cast<unsigned char>(text[start - 1]);
      const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      // If a three-byte character starts at index 253, only two of its bytes fit in the 255, so
      // the length drops to 253. One that starts at 252 is complete and stays.
      if (length - (start - 1) < needed) length = start - 1;
    }
  }
  return {text, length};
}

// The comparisons are strict, so rectangles that only share an edge do not meet: one ending at x =
// 10 and one starting at 10 are apart.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct SortContext {
  CQZGrid* grid;
  int columnId;
  bool ascending;
};

}  // namespace

CQZGrid::CQZGrid(QWidget* parent) : CListCtrl2(parent) {
  m_edit.m_pGrid = this;
  m_edit.hide();
}

// The filters are removed while the grid is still whole; otherwise events sent during the
// destruction of the members and the base could reach eventFilter on a partly destroyed object.
CQZGrid::~CQZGrid() {
  OnNcDestroy();
  m_edit.removeEventFilter(this);
  viewport()->removeEventFilter(this);
}

BOOL CQZGrid::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  // Clearing the LVS_SMALLICON bit before setting LVS_REPORT matters because the view is a two-bit
  // value: LVS_LIST (3) and LVS_SMALLICON (2) both come out as LVS_REPORT (1).
  style = (style & ~(LVS_NOCOLUMNHEADER | LVS_SMALLICON)) | LVS_REPORT | WS_CLIPCHILDREN;
  if (!CListCtrl2::Create(style, rect, parent, id)) return FALSE;
  HookHeaderCtrl();
  // As a child of the viewport the editor shares the cells' coordinates, so BeginEdit can use a
  // cell rectangle as its geometry unchanged.
  m_edit.setParent(viewport());
  m_edit.setFrame(true);
  m_edit.hide();
  SetDlgCtrlID(&m_edit, kEditId);
  m_edit.setFont(font());
  m_edit.installEventFilter(this);
  viewport()->installEventFilter(this);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_HEADERDRAGDROP);
  return TRUE;
}

// ---- rows

BOOL CQZGrid::InsertRow(int position, void* data) {
  // The editor remembers its row by number, which an insertion could make point at another row, so
  // the edit is dropped before the rows move. The deleting and sorting methods do the same.
  CancelEdit(FALSE);
  if (position < 0) position = GetItemCount();
  return InsertItem(position, reinterpret_cast<LPARAM>(data)) >= 0;
}

BOOL CQZGrid::DeleteRow(int row) {
  CancelEdit(FALSE);
  return DeleteItem(row);
}

void CQZGrid::DeleteAllRows() {
  CancelEdit(FALSE);
  DeleteAllItems();
}

BOOL CQZGrid::SetRowData(int row, void* data) { return SetItemData(row, reinterpret_cast<LPARAM>(data)); }

void* CQZGrid::GetRowData(int row) const { return reinterpret_cast<void*>(GetItemData(row)); }

// Hands the stored pointer back to the owner. The default OnDeleteRowData does nothing, so an
// owner that allocates row data has to free it in an override.
void CQZGrid::OnDeleteItem(LPARAM value) { OnDeleteRowData(reinterpret_cast<void*>(value)); }

// ---- columns

int CQZGrid::GetColumnCount() const { return CListCtrl2::GetHeaderCtrl()->GetItemCount(); }

BOOL CQZGrid::InsertColumn(int position, const char* title, int columnId, int width, AlignStyle align) {
  CancelEdit(FALSE);
  LVCOLUMN column;
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = ColumnFormatOf(align);
  column.cx = std::clamp(width, 0, kMaxColumnWidth);
  column.text = title ? title : "";
  // The id travels in iSubItem, from which ResetColumnInfo reads it back into m_columnIds.
  column.iSubItem = columnId;
  if (position < 0) position = CListCtrl2::GetColumnCount();
  const int index = CListCtrl2::InsertColumn(position, column);
  // An insertion shifts the indexes of the columns after it, so the caches are rebuilt whole
  // rather than patched.
  ResetColumnInfo();
  return index >= 0;
}

BOOL CQZGrid::DeleteColumn(int columnId) {
  CancelEdit(FALSE);
  const int index = GetColumnIndex(columnId);
  if (index < 0) return FALSE;
  const BOOL deleted = CListCtrl2::DeleteColumn(index);
  ResetColumnInfo();
  return deleted;
}

BOOL CQZGrid::DeleteAllColumns() {
  CancelEdit(FALSE);
  // Going from the last column down keeps the remaining indexes valid during the loop.
  for (int index = CListCtrl2::GetColumnCount() - 1; index >= 0; --index) CListCtrl2::DeleteColumn(index);
  ResetColumnInfo();
  return TRUE;
}

// The caller's array must have room for every column, since no size is passed. The ids come in
// index order, not in the order shown on screen.
int CQZGrid::GetColumnIDList(int* ids) const {
  if (!ids) return 0;
  std::copy(m_columnIds.begin(), m_columnIds.end(), ids);
  return static_cast<int>(m_columnIds.size());
}

// Reads one id for each existing column. A failure part way returns FALSE and leaves the ids
// already set in place.
BOOL CQZGrid::SetColumnIDList(const int* ids) {
  if (!ids) return FALSE;
  const int count = CListCtrl2::GetColumnCount();
  for (int index = 0; index < count; ++index)
    if (!SetColumnID(index, ids[index])) return FALSE;
  return TRUE;
}

int CQZGrid::GetColumnWidth(int columnId) const { return CListCtrl2::GetColumnWidth(GetColumnIndex(columnId)); }

BOOL CQZGrid::SetColumnWidth(int columnId, int width) {
  // A stored width past the 16-bit field is the widest, not its low bits.
  return CListCtrl2::SetColumnWidth(GetColumnIndex(columnId), std::min(width, kMaxColumnWidth));
}

// Takes a column index, not a display position; -1 means the index is out of range.
int CQZGrid::GetColumnID(int index) const {
  if (index < 0 || index >= static_cast<int>(m_columnIds.size())) return -1;
  return m_columnIds[index];
}

AlignStyle CQZGrid::GetColumnAlignStyle(int index) const {
  if (index < 0 || index >= static_cast<int>(m_columnAligns.size())) return alignLeft;
  return m_columnAligns[index];
}

// Turns a position on screen into a column index. After the user drags column 2 to the front,
// position 0 gives 2.
int CQZGrid::GetColumnIndexByOrder(int position) const {
  if (position < 0 || position >= static_cast<int>(m_columnOrder.size())) return -1;
  return m_columnOrder[position];
}

// With duplicate ids the first column wins, so ids need to be unique for the others to be
// reachable.
int CQZGrid::GetColumnIndex(int columnId) const {
  const auto it = std::find(m_columnIds.begin(), m_columnIds.end(), columnId);
  return it == m_columnIds.end() ? -1 : static_cast<int>(it - m_columnIds.begin());
}

// The mask names only the sub-item field, so title, width and alignment stay as they are. The
// cache is updated along with the list, so the two agree without a full rebuild.
BOOL CQZGrid::SetColumnID(int index, int columnId) {
  LVCOLUMN column;
  column.mask = LVCF_SUBITEM;
  column.iSubItem = columnId;
  if (!SetColumn(index, column)) return FALSE;
  if (index < static_cast<int>(m_columnIds.size())) m_columnIds[index] = columnId;
  return TRUE;
}

void CQZGrid::ResetColumnInfo() {
  const int count = CListCtrl2::GetColumnCount();
  m_columnIds.assign(count, 0);
  m_columnAligns.assign(count, alignLeft);
  m_columnOrder.assign(count, 0);
  for (int index = 0; index < count; ++index) {
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_SUBITEM;
    // A column that cannot be read keeps the defaults set above, id 0 and left alignment.
    if (!GetColumn(index, &column)) continue;
    m_columnIds[index] = column.iSubItem;
    m_columnAligns[index] = AlignOf(column.fmt);
  }
  if (count > 0) CListCtrl2::GetColumnOrderArray(count, m_columnOrder.data());
}

// ---- header

CGridHeaderCtrl* CQZGrid::GetHeaderCtrl() {
  // Attaches the header on first use, for callers that ask before the grid has hooked it.
  if (m_header.GetSafeHwnd() == 0) HookHeaderCtrl();
  return &m_header;
}

void CQZGrid::HookHeaderCtrl() {
  if (m_header.GetSafeHwnd() != 0) return;
  m_header.Attach(GetHeader());
  m_header.SetGrid(this);
}

void CQZGrid::UnhookHeaderCtrl() {
  m_header.Detach();
  m_header.SetGrid(nullptr);
}

void CQZGrid::OnNcDestroy() { UnhookHeaderCtrl(); }

// ---- geometry

bool CQZGrid::VisibleRows(int* first, int* last, RECT* bounds) const {
  RECT client;
  GetClientRect(&client);
  const int count = GetItemCount();
  const int height = CListCtrl2::GetRowHeight();
  // On FALSE the output arguments are left unwritten, so callers must not read them.
  if (count == 0 || CListCtrl2::GetColumnCount() == 0 || client.Height() <= 0 || height <= 0) return false;
  // Every row that meets the row area, the half-shown bottom one too.
  const int top = GetTopIndex();
  // Rounds up to count a partly shown row: a height of 100 with rows of 30 gives (100 + 29) / 30 =
  // 4, the fourth row starting at 90.
  const int shown = (client.Height() + height - 1) / height;
  *first = top;
  *last = std::min(count - 1, top + shown - 1);
  RECT firstRect, lastRect;
  GetItemRect(*first, &firstRect, LVIR_BOUNDS);
  GetItemRect(*last, &lastRect, LVIR_BOUNDS);
  *bounds = RECT{std::min(firstRect.left, lastRect.left), firstRect.top, std::max(firstRect.right, lastRect.right),
                 lastRect.bottom};
  return true;
}

int CQZGrid::GetBottomRowIndex() const {
  int first = 0, last = -1;
  RECT bounds;
  // Without a usable row area the answer falls back to the list's own page count, limited to the
  // last item.
  if (!VisibleRows(&first, &last, &bounds)) return std::min(GetItemCount() - 1, GetTopIndex() + GetCountPerPage() - 1);
  return last;
}

BOOL CQZGrid::GetRowRectangle(int row, RECT* rect) const { return GetItemRect(row, rect, LVIR_BOUNDS); }

// Measured on row 0, which stands for all rows; an empty grid gives 0.
int CQZGrid::GetRowHeight() const {
  RECT rect;
  if (GetItemCount() == 0 || !GetItemRect(0, &rect, LVIR_BOUNDS)) return 0;
  return rect.Height();
}

BOOL CQZGrid::GetCellRectangle(int row, int columnId, RECT* rect) const {
  return GetCellRectangle2(row, GetColumnIndex(columnId), rect);
}

BOOL CQZGrid::GetCellRectangle2(int row, int index, RECT* rect) const {
  if (!rect) return FALSE;
  // LVIR_BOUNDS for column 0 would cover the whole row, so the cell is built from the label's
  // right edge and the column width. A label ending at 100 in a column 80 wide gives a cell from
  // 20 to 100.
  if (index == 0) {
    if (!GetItemRect(row, rect, LVIR_LABEL)) return FALSE;
    rect->left = rect->right - CListCtrl2::GetColumnWidth(0);
    return TRUE;
  }
  return GetSubItemRect(row, index, LVIR_BOUNDS, rect);
}

// Only schedules the repaint, through the viewport's update. The BOOL is ignored, and an unknown
// row or column does nothing.
void CQZGrid::InvalidateCell(int row, int columnId, BOOL) {
  RECT rect;
  if (GetCellRectangle(row, columnId, &rect)) viewport()->update(rect.left, rect.top, rect.Width(), rect.Height());
}

void CQZGrid::InvalidateRow(int row, BOOL) {
  RECT rect;
  if (GetRowRectangle(row, &rect)) viewport()->update(rect.left, rect.top, rect.Width(), rect.Height());
}

BOOL CQZGrid::HitTest(POINT point, int* row, int* columnId) const {
  RECT client;
  GetClientRect(&client);
  int first = 0, last = 0;
  RECT bounds;
  if (!VisibleRows(&first, &last, &bounds)) return FALSE;
  // Both tests are needed: the row bounds can reach below the client area at a half-shown last
  // row, and the client area can reach past the last row or column.
  if (!client.PtInRect(point) || !bounds.PtInRect(point)) return FALSE;
  for (int index = 0; index < CListCtrl2::GetColumnCount(); ++index) {
    RECT cell;
    // The columns have the same horizontal extent in every row, so the first visible row is enough
    // to find the column.
    if (!GetCellRectangle2(first, index, &cell)) continue;
    if (point.x >= cell.left && point.x < cell.right) {
      const int height = GetRowHeight();
      // With first 5, bounds.top 20 and height 18, a point at y = 60 gives 40 / 18 = 2, hence row
      // 7. Either output pointer may be null.
      if (row) *row = first + (point.y - bounds.top) / height;
      if (columnId) *columnId = GetColumnID(index);
      return TRUE;
    }
  }
  return FALSE;
}

// ---- painting

BOOL CQZGrid::OnChildNotify(NMHDR* header, LRESULT* result) {
  if (header->code != NM_CUSTOMDRAW) return FALSE;
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  CDC* dc = draw->nmcd.hdc;
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // The result asks for a notice per item and one after painting; without those flags neither
      // OnDisplayRow nor OnPostPaint would be called.
      OnPrePaint(dc);
      *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
      return TRUE;
    case CDDS_POSTPAINT:
      OnPostPaint(dc);
      *result = CDRF_DODEFAULT;
      return TRUE;
    case CDDS_ITEMPREPAINT: {
      RECT clip;
      // An empty or failed clip box is replaced by the client area, so the row is still offered
      // for painting.
      if (dc->GetClipBox(&clip) <= platform::NULLREGION) GetClientRect(&clip);
      const RECT& rowRect = draw->nmcd.rc;
      const RECT meeting{std::max(clip.left, rowRect.left), std::max(clip.top, rowRect.top),
                         std::min(clip.right, rowRect.right), std::min(clip.bottom, rowRect.bottom)};
      // The row gets the part of the clip that meets it. CDRF_SKIPDEFAULT then keeps the list from
      // drawing its own item text over the cells.
      OnDisplayRow(dc, meeting, rowRect, static_cast<int>(draw->nmcd.dwItemSpec),
                   reinterpret_cast<void*>(draw->nmcd.lItemlParam));
      *result = CDRF_SKIPDEFAULT;
      return TRUE;
    }
    default:
      *result = CDRF_DODEFAULT;
      return TRUE;
  }
}

void CQZGrid::OnEraseBkgnd(CDC* dc) {
  // Only what no visible row covers: each row paints its whole rectangle.
  RECT client;
  GetClientRect(&client);
  QRegion rest(client.left, client.top, client.Width(), client.Height());
  int first = 0, last = 0;
  RECT rows;
  // With no visible rows nothing is subtracted and the whole client area is filled.
  if (VisibleRows(&first, &last, &rows)) rest -= QRegion(rows.left, rows.top, rows.Width(), rows.Height());
  for (const QRect& part : rest) dc->FillSolidRect(part.x(), part.y(), part.width(), part.height(), GetBkColor());
}

// Walks the columns by index; each cell's rectangle already reflects the display order, so the
// painting order does not matter.
void CQZGrid::OnDisplayRow(CDC* dc, const RECT& clip, const RECT&, int row, void* data) {
  const int count = CListCtrl2::GetColumnCount();
  for (int index = 0; index < count; ++index) {
    RECT cell;
    // The clip box spans scattered cells; only those inside the clipping paint.
    if (!GetCellRectangle2(row, index, &cell) || !Meets(cell, clip) || !dc->RectVisible(cell)) continue;
    OnDisplayCell(dc, row, GetColumnID(index), cell, GetColumnAlignStyle(index), data);
  }
}

BOOL CQZGrid::OnDisplayCell(CDC* dc, int row, int columnId, const RECT& cell, AlignStyle align, void* data) {
  CellDisplayInfo info;
  // Clears the structure first, so a field the owner does not set reads as zero: black text and no
  // background fill.
  std::memset(&info, 0, sizeof info);
  // An empty text ends the cell here, before any background is filled.
  if (!OnGetCellDisplayInfo(row, data, columnId, &info) || info.text[0] == '\0') return FALSE;
  const COLORREF oldText = dc->SetTextColor(info.textColour);
  const COLORREF oldBack = dc->SetBkColor(info.backColour);
  const int oldMode = dc->SetBkMode(info.fillBackground ? OPAQUE : TRANSPARENT);
  // Fills the whole cell with the background colour by drawing an empty opaque text; DrawText
  // alone would colour only the area behind the letters.
  if (info.fillBackground) dc->ExtTextOut(cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, {});
  // With the default borders a cell from x = 0 to 100 leaves the text 2 to 98, starting one pixel
  // below the top.
  RECT text{cell.left + m_nLeftBorder, cell.top + m_nTopBorder, cell.right - m_nRightBorder, cell.bottom};
  const UINT horizontal = align == alignCenter ? DT_CENTER : align == alignRight ? DT_RIGHT : DT_LEFT;
  dc->DrawText(OwnerText(info.text), &text, horizontal | DT_SINGLELINE | DT_NOPREFIX);
  // The same DC goes on to the next cells, so colours and mode are put back.
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
  dc->SetBkMode(oldMode);
  return TRUE;
}

// A colour of -1 leaves the DC's current one alone. The hook's own return value is not used; the
// colours decide.
BOOL CQZGrid::OnDisplayTitleItem(CDC* dc, LPARAM columnValue, const RECT&) {
  TitleItemDisplayInfo info;
  OnGetTitleItemDisplayInfo(columnValue, &info);
  if (info.textColour != static_cast<COLORREF>(-1)) dc->SetTextColor(info.textColour);
  if (info.backColour != static_cast<COLORREF>(-1)) dc->SetBkColor(info.backColour);
  return FALSE;
}

// ---- default hooks

BOOL CQZGrid::OnGetCellDisplayInfo(int, void*, int, CellDisplayInfo*) { return FALSE; }
void CQZGrid::OnPrePaint(CDC*) {}
void CQZGrid::OnPostPaint(CDC*) {}
BOOL CQZGrid::OnGetTitleItemDisplayInfo(LPARAM, TitleItemDisplayInfo*) { return FALSE; }
void CQZGrid::OnTitlePrePaint(CDC*) {}
void CQZGrid::OnTitlePostPaint(CDC*) {}
void CQZGrid::OnDeleteRowData(void*) {}
void CQZGrid::OnColumnOrderChanged() {}
void CQZGrid::OnColumnWidthChanged() {}
// Reports every pair as equal, so sorting has no effect until an owner overrides this.
int CQZGrid::OnCompareItems(void*, void*, int) { return 0; }
// Refuses the edit, which makes the cells read-only until an owner overrides this.
BOOL CQZGrid::OnBeginEdit(int, int, std::string&) { return FALSE; }
void CQZGrid::OnEndEdit(int, int, const char*) {}

// ---- sorting

int CQZGrid::CompareRows(LPARAM value1, LPARAM value2, LPARAM sort) {
  const auto* context = reinterpret_cast<const SortContext*>(sort);
  const int order = context->grid->OnCompareItems(reinterpret_cast<void*>(value1), reinterpret_cast<void*>(value2),
                                                  context->columnId);
  // The sign only: negating the owner's value itself overflows at INT_MIN.
  const int sign = (order > 0) - (order < 0);
  // An owner's result of -7 becomes -1, and 1 for a descending sort.
  return context->ascending ? sign : -sign;
}

void CQZGrid::SortColumn(int columnId, BOOL ascending) {
  CancelEdit(FALSE);
  // The context lives on this stack frame and is passed by address, which works because SortItems
  // calls CompareRows before it returns.
  SortContext context{this, columnId, ascending != FALSE};
  SortItems(&CQZGrid::CompareRows, reinterpret_cast<LPARAM>(&context));
}

// ---- editing

void CQZGrid::BeginEdit(int row, int columnId) {
  std::string text;
  // The owner decides whether the cell can be edited and fills in the starting text; on a refusal
  // the editor stays hidden.
  if (!OnBeginEdit(row, columnId, text)) return;
  RECT cell;
  if (!GetCellRectangle(row, columnId, &cell)) return;
  m_edit.setGeometry(cell.left, cell.top, cell.Width(), cell.Height());
  // CancelEdit reads these two back to tell the owner which cell the edit belonged to.
  m_edit.m_nRow = row;
  m_edit.m_nColID = columnId;
  m_edit.setText(QString::fromStdString(text));
  m_edit.show();
  m_edit.setFocus(Qt::OtherFocusReason);
  m_edit.selectAll();
}

void CQZGrid::CancelEdit(BOOL commit) {
  // Hiding the editor and moving the focus can lead back here, and the flag makes such a nested
  // call return. isHidden is used rather than visibility because it stays false for an open editor
  // inside a hidden grid, whose edit must still be closed.
  if (m_closingEdit || m_edit.isHidden()) return;
  m_closingEdit = true;
  const std::string text = m_edit.text().toStdString();
  // Focus is noted before hiding, since a hidden widget loses it; the grid takes it over only if
  // the editor had it.
  const bool hadFocus = m_edit.hasFocus();
  const int row = m_edit.m_nRow;
  const int columnId = m_edit.m_nColID;
  m_edit.hide();
  m_edit.m_nRow = 0;
  m_edit.m_nColID = 0;
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  m_closingEdit = false;
  // Called last, with the editor already closed, so the hook may sort or delete rows: their own
  // CancelEdit finds nothing open. A null text means the edit was dropped; otherwise the pointer
  // is valid only during the call.
  OnEndEdit(row, columnId, commit ? text.c_str() : nullptr);
}

// TRUE means the message is used up. Return commits and Escape drops the edit, but only while the
// editor is open; otherwise both keys go on to the list.
BOOL CQZGrid::PreTranslateMessage(MSG* message) {
  if (!message || m_edit.isHidden()) return FALSE;
  if (message->message == WM_KEYDOWN) {
    if (message->wParam == VK_RETURN) {
      CancelEdit(TRUE);
      return TRUE;
    }
    if (message->wParam == VK_ESCAPE) {
      CancelEdit(FALSE);
      return TRUE;
    }
  } else if (message->message == WM_LBUTTONDOWN && message->hwnd == GetSafeHwnd()) {
    const QPoint point(GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam));
    // The click is not used up, so after closing the edit it still reaches the list as usual.
    if (!m_edit.geometry().contains(point)) CancelEdit(FALSE);
  }
  return FALSE;
}

// Covers keys that reach the grid itself while the editor is open but does not have the focus.
bool CQZGrid::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    MSG message = KeyDownMessage(GetSafeHwnd(), *static_cast<QKeyEvent*>(event));
    if (message.message != 0 && PreTranslateMessage(&message)) return true;
  }
  return CListCtrl2::event(event);
}

// Sees events before the editor or viewport does. Mouse presses on the viewport are sent on under
// the grid's own handle, which is what PreTranslateMessage compares against.
bool CQZGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &m_edit && event->type() == QEvent::KeyPress) {
    MSG message = KeyDownMessage(m_edit.GetSafeHwnd(), *static_cast<QKeyEvent*>(event));
    if (message.message != 0 && PreTranslateMessage(&message)) return true;
  } else if (watched == viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const QPoint at = mouse->position().toPoint();
      MSG message{GetSafeHwnd(), WM_LBUTTONDOWN, 0, MAKELPARAM(at.x(), at.y())};
      if (PreTranslateMessage(&message)) return true;
    }
  }
  return CListCtrl2::eventFilter(watched, event);
}

void CQZGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  CListCtrl2::mouseDoubleClickEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  int row = 0, columnId = 0;
  // The hit test fails outside the cells, so a double click on empty space starts no edit.
  if (HitTest(POINT{at.x(), at.y()}, &row, &columnId)) BeginEdit(row, columnId);
}

void CQZGrid::resizeEvent(QResizeEvent* event) {
  CancelEdit(FALSE);
  CListCtrl2::resizeEvent(event);
}

// The editor was placed for the cell's old position, so the edit is dropped before the contents
// move.
void CQZGrid::scrollContentsBy(int dx, int dy) {
  CancelEdit(FALSE);
  CListCtrl2::scrollContentsBy(dx, dy);
}

void CQZGrid::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    CancelEdit(FALSE);
    // The editor was given the grid's font at creation, so a later change has to be passed on
    // here.
    m_edit.setFont(font());
    CListCtrl2::GetHeaderCtrl()->viewport()->update();
  }
  CListCtrl2::changeEvent(event);
}

LRESULT CQZGrid::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      LRESULT result = 0;
      // Header notices go to m_header first; those it does not handle continue to the list's
      // default processing.
      if (header && header->hwndFrom == m_header.GetSafeHwnd() && m_header.OnChildNotify(header, &result))
        return result;
      break;
    }
    case WM_GRID_COLUMNORDER:
      // The cached order is refreshed before the hook runs, so the owner reads the new order
      // through GetColumnIndexByOrder.
      ResetColumnInfo();
      OnColumnOrderChanged();
      viewport()->update();
      return 0;
    case WM_GRID_COLUMNWIDTH: {
      const int index = static_cast<int>(wParam);
      // The minimum is applied before the owner hears of the change: with a minimum of 40, a
      // column dragged to 25 is reported at 40. A minimum of 0 turns the limit off.
      if (m_nMinColumnWidth > 0 && CListCtrl2::GetColumnWidth(index) < m_nMinColumnWidth)
        CListCtrl2::SetColumnWidth(index, m_nMinColumnWidth);
      OnColumnWidthChanged();
      return 0;
    }
    case WM_CANCELMODE:
      CancelEdit(FALSE);
      return 0;
    default:
      break;
  }
  return CListCtrl2::DefWindowProc(message, wParam, lParam);
}
