/*
 * Shows a table of rows under a title row, drawing the titles and cells itself on a scroll area
 * and asking OnGetText for each cell's text. SetInfo measures the font, lays out the columns and
 * calls SetRows, which sizes the scroll units. The area sends paint, size, scroll, key and mouse
 * events to the view, and the bars' values are the sole record of the scroll position. Row texts
 * of the visible window are cached as tab-joined strings, so whatever moves or resizes that window
 * must aim the cache again. Presses on a title are tracked until release, Escape or loss of focus.
 */
#include "mossel/list_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/command_ids.h"
#include "platform/dialog_items.h"
#include "view_host.h"

using namespace platform;

QZ_IMPLEMENT_SERIAL(CQZListView, CView, 1)

namespace {

// Scroll bars count at most this many units.
constexpr int kMaxScrollUnits = 32767;

// Divides rounding up, so 83 by 17 gives 5. A divisor of zero or less gives 0, which spares
// callers a check before the font has been measured.
int CeilDiv(int value, int by) { return by <= 0 ? 0 : (value + by - 1) / by; }

// Rectangles are half-open here: two that merely share an edge do not meet, so a row ending where
// the clip box begins is not drawn.
bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The right and bottom edges lie outside, so a point on the border of two columns belongs to the
// right-hand one alone.
bool Inside(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Returns 0 for a key the view has no use for; the area then leaves that key to Qt's own handling.
UINT VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_PageUp: return static_cast<UINT>(VK_PRIOR);
    case Qt::Key_PageDown: return static_cast<UINT>(VK_NEXT);
    case Qt::Key_Home: return static_cast<UINT>(VK_HOME);
    case Qt::Key_End: return static_cast<UINT>(VK_END);
    case Qt::Key_Up: return static_cast<UINT>(VK_UP);
    case Qt::Key_Down: return static_cast<UINT>(VK_DOWN);
    case Qt::Key_Left: return static_cast<UINT>(VK_LEFT);
    case Qt::Key_Right: return static_cast<UINT>(VK_RIGHT);
    case Qt::Key_Escape: return static_cast<UINT>(VK_ESCAPE);
    default: return 0;
  }
}

}  // namespace

// The view's scrolled row area: the platform's list control, with no rows
// or columns of its own, on which the view draws its titles and rows.
class CQZListArea final : public CListCtrl {
 public:
  // Both bars start hidden. From then on UpdateBars alone decides when they show, since it works
  // out both ranges itself.
  CQZListArea(QWidget* parent, CQZListView* view) : CListCtrl(parent), m_view(view) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

 protected:
  // Clears the damaged box to the window colour before the view draws. OnDrawText relies on this,
  // as it fills a background for the selected row only.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(viewport());
    painter.setClipRegion(event->region());
    CDC dc(&painter);
    dc.SetColourWidget(this);
    const QRect box = event->region().boundingRect();
    // QRect's right() and bottom() name the last pixel inside, while RECT ends one past it, hence
    // the added ones.
    dc.FillSolidRect(RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1}, GetSysColor(COLOR_WINDOW, this));
    m_view->OnPrepareDC(&dc, nullptr);
    m_view->OnDraw(&dc);
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    m_view->OnSize();
  }
  // The base class is not called, so no pixels are shifted; the view moves its cache and repaints
  // the viewport instead.
  void scrollContentsBy(int dx, int dy) override { m_view->Scrolled(dx, dy); }
  void changeEvent(QEvent* event) override {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) m_view->OnSysColorChange();
  }
  void keyPressEvent(QKeyEvent* event) override {
    const UINT key = VirtualKey(event->key());
    if (key == 0) {
      QAbstractScrollArea::keyPressEvent(event);
      return;
    }
    m_view->OnKeyDown(key);
  }
  // Takes the focus before the press is handled, so that keys reach the area and a later loss of
  // focus can cancel a title press.
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    m_view->OnLButtonDown(PointOf(event));
  }
  void mouseMoveEvent(QMouseEvent* event) override { m_view->OnMouseMove(PointOf(event)); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) m_view->OnLButtonUp(PointOf(event));
  }
  void focusOutEvent(QFocusEvent* event) override {
    CListCtrl::focusOutEvent(event);
    m_view->OnCancelMode();
  }

 private:
  POINT PointOf(const QMouseEvent* event) const {
    const QPoint at = viewport()->mapFrom(this, event->position().toPoint());
    return POINT{at.x(), at.y()};
  }
  CQZListView* m_view;
};

// Row text cache.

void CRowTextCache::Shift(int rows) {
  if (rows == 0) return;
  const int count = static_cast<int>(m_texts.size());
  // No row stays in the window after so large a shift, and the moves below would run past the ends
  // of the vector.
  if (std::abs(rows) >= count) {
    for (std::string& text : m_texts) text.clear();
    return;
  }
  // The text of row first + i moves to place i - rows.
  if (rows > 0) {
    std::move(m_texts.begin() + rows, m_texts.end(), m_texts.begin());
    for (int i = count - rows; i < count; ++i) m_texts[static_cast<std::size_t>(i)].clear();
  } else {
    // Moving towards the end has to start with the last text, or texts would be overwritten before
    // they were moved.
    std::move_backward(m_texts.begin(), m_texts.end() + rows, m_texts.end());
    for (int i = 0; i < -rows; ++i) m_texts[static_cast<std::size_t>(i)].clear();
  }
}

// Aims the window at the given rows, keeping texts of rows that stay inside. The resize comes
// first because Shift works on the vector's present size. A count below 1 leaves the old window as
// it was.
void CRowTextCache::Reset(int first, int count, int total) {
  if (count < 1) return;
  m_texts.resize(static_cast<std::size_t>(count));
  if (first != m_nFirst) Shift(first - m_nFirst);
  m_nFirst = first;
  m_nCount = count;
  m_nTotal = total;
}

// Shifts the window by whole rows and keeps its start inside the table. If the start had to be
// clamped, the shifted texts no longer stand at their rows' places, so all are dropped. Near the
// end the count shrinks: with 100 rows, a window of 10 moved from 90 to 95 keeps a count of 5.
void CRowTextCache::Scroll(int rows) {
  Shift(rows);
  m_nFirst += rows;
  const int clamped = std::clamp(m_nFirst, 0, std::max(0, m_nTotal - 1));
  if (clamped != m_nFirst) {
    m_nFirst = clamped;
    for (std::string& text : m_texts) text.clear();
  }
  if (m_nFirst + m_nCount > m_nTotal) m_nCount = std::max(0, m_nTotal - m_nFirst);
}

// Returns null both for a row outside the window and for an empty text, as empty marks a place not
// yet filled. The pointer refers into the cache and holds only until the next change to it.
const std::string* CRowTextCache::Get(int row) const {
  const int at = row - m_nFirst;
  if (at < 0 || at >= m_nCount || at >= static_cast<int>(m_texts.size())) return nullptr;
  const std::string& text = m_texts[static_cast<std::size_t>(at)];
  return text.empty() ? nullptr : &text;
}

// A row outside the window is ignored without notice, so callers can store a text without checking
// where the row lies.
void CRowTextCache::Set(int row, std::string text) {
  const int at = row - m_nFirst;
  if (at >= 0 && at < m_nCount && at < static_cast<int>(m_texts.size()))
    m_texts[static_cast<std::size_t>(at)] = std::move(text);
}

void CRowTextCache::Invalidate(int row) { Set(row, {}); }

void CRowTextCache::Clear() {
  for (std::string& text : m_texts) text.clear();
}

// The view.

CQZListView::CQZListView() {
  // The print commands print the table.
  RoutePrintCommands();
}

CQZListView::~CQZListView() = default;

CListCtrl* CQZListView::GetListArea() const { return m_area; }

WidgetWindow* CQZListView::CreateViewWindow(QWidget* parent) {
  auto* host = new mossel::ViewHost(parent);
  m_area = new CQZListArea(host, this);
  m_area->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_OWNERDRAWFIXED,
                 RECT{0, 0, 0, 0}, host, AFX_IDW_PANE_FIRST);
  host->Hold(m_area);
  return host;
}

// Creates the font once but renews the brushes on each call. FALSE means that the font or one of
// the brushes could not be made, and SetInfo then leaves the table unchanged.
BOOL CQZListView::CreateGdiObjects() {
  if (!m_font.GetSafeHandle()) {
    if (!m_font.CreateFontIndirect(LogFontOf(QFontDatabase::systemFont(QFontDatabase::GeneralFont)))) return FALSE;
  }
  OnSysColorChange();
  return m_brFace.GetSafeHandle() && m_brHighlight.GetSafeHandle();
}

// The brushes hold colours fixed when they were made, so both are replaced after a palette change.
// The other colours are looked up at each drawing and need just the repaint.
void CQZListView::OnSysColorChange() {
  const QWidget* widget = m_area;
  m_brFace.DeleteObject();
  m_brHighlight.DeleteObject();
  m_brFace.CreateSolidBrush(GetSysColor(COLOR_3DFACE, widget));
  m_brHighlight.CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT, widget));
  if (m_area) m_area->viewport()->update();
}

// Sets the two measures on which the layout rests. The character width is kept at 1 or more
// because it serves as a divisor. The 2 extra pixels of row height are the one-pixel margins that
// OnDrawText leaves above and below a cell.
void CQZListView::CalTextInfo() {
  CDC dc(m_area ? static_cast<QPaintDevice*>(m_area->viewport()) : nullptr);
  dc.SelectObject(&m_font);
  TEXTMETRIC tm;
  dc.GetTextMetrics(&tm);
  m_cxChar = std::max(1, tm.tmAveCharWidth);
  m_cyRow = tm.tmHeight + tm.tmExternalLeading + 2;
}

// Takes the wider of the title and the character count plus two, then adds 4 pixels. With 10
// characters of 7 pixels and a title of 50, that is max(50, 84) + 4 = 88.
int CQZListView::CalcColWidth(CDC* dc, const ColumnRecord& column, int charWidth) const {
  return std::max(dc->GetTextExtent(column.title).cx, (column.chars + 2) * charWidth) + 4;
}

// Replaces the columns and then the row count. The order matters: the brushes and font must exist
// before measuring, and the character width must be known before the columns are sized. Each
// column's x is the sum of the widths before it.
BOOL CQZListView::SetInfo(int rows, int columns, const ColInfo* info) {
  if (columns < 0 || (columns > 0 && !info)) return FALSE;
  if (!CreateGdiObjects()) return FALSE;
  CalTextInfo();
  m_pColumns.assign(static_cast<std::size_t>(columns), ColumnRecord{});
  m_nCols = columns;
  CDC dc(m_area ? static_cast<QPaintDevice*>(m_area->viewport()) : nullptr);
  dc.SelectObject(&m_font);
  int x = 0;
  for (int i = 0; i < columns; ++i) {
    ColumnRecord& column = m_pColumns[static_cast<std::size_t>(i)];
    column.title = info[i].title;
    column.chars = info[i].width;
    column.width = CalcColWidth(&dc, column, m_cxChar);
    column.x = x;
    x += column.width;
  }
  m_nTotalWidth = x;
  if (!m_pCache) m_pCache = std::make_unique<CRowTextCache>();
  // New columns change the widths even when the row count stays.
  m_nRows = -1;
  SetRows(rows);
  return TRUE;
}

// Does nothing if the count is unchanged; SetInfo gets past that by setting it to -1, which the
// clamp here can never produce. A selection beyond the new end is dropped without a call to
// OnSelChange.
void CQZListView::SetRows(int rows) {
  rows = std::max(0, rows);
  if (rows == m_nRows) return;
  m_nRows = rows;
  if (m_pCache) {
    m_pCache->Clear();
    m_pCache->m_nTotal = rows;
  }
  if (m_nSel >= rows) m_nSel = -1;
  // The total width is rounded up to whole characters because sideways scrolling moves by
  // characters: 200 pixels at 7 each become 29 characters, or 203 pixels.
  const int chars = CeilDiv(m_nTotalWidth, std::max(1, m_cxChar));
  m_nTotalWidth = chars * std::max(1, m_cxChar);
  // A table without columns still counts one unit across.
  m_nHScrollUnit = std::max(1, CeilDiv(chars, kMaxScrollUnits));
  // One bar step may cover several rows so that the range stays within the limit. For 50000 rows
  // the unit is 50000 / 32767 + 1 = 2.
  m_nVScrollUnit = rows / kMaxScrollUnits + 1;
  // The extra vertical unit makes room for the title row: 50000 rows in units of 2 give 25001
  // units, enough for 50002 rows.
  m_totalUnits = Size{CeilDiv(chars, m_nHScrollUnit), rows / m_nVScrollUnit + 1};
  m_sizesSet = true;
  // The bars come before the cache, since their new ranges can change both the top row and the
  // height left for rows.
  UpdateBars();
  ReaimCache();
  if (m_area) m_area->viewport()->update();
}

// The width returned is the character count given to SetInfo, not the pixel width worked out from
// it.
BOOL CQZListView::GetColumnInfo(int column, ColInfo* info) const {
  if (!info || column < 0 || column >= m_nCols) return FALSE;
  info->title = m_pColumns[static_cast<std::size_t>(column)].title;
  info->width = m_pColumns[static_cast<std::size_t>(column)].chars;
  return TRUE;
}

void CQZListView::InvalidateCache() {
  if (m_pCache) m_pCache->Clear();
  if (m_area) m_area->viewport()->update();
}

// Makes one row's text be asked for again at the next paint. A row outside the visible range
// returns early, as there is nothing of it to repaint.
void CQZListView::InvalidateRow(int row) {
  const int top = GetTopRowIndex();
  if (row < top || row >= top + GetVisibleRowCount()) return;
  if (m_pCache) m_pCache->Invalidate(row);
  RECT rect;
  GetRowRect(row, rect);
  if (m_area) m_area->viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
}

// The position is in bar units, neither pixels nor rows. Multiply by the scroll unit, and across
// also by the character width, before using it for layout.
POINT CQZListView::GetScrollPosition() const {
  if (!m_area) return POINT{0, 0};
  return POINT{m_area->horizontalScrollBar()->value(), m_area->verticalScrollBar()->value()};
}

int CQZListView::GetTopRowIndex() const { return m_nVScrollUnit * GetScrollPosition().y; }

// Counts the rows below the title row, including one cut off at the bottom. A height of 100 with
// rows of 17 leaves 83, which gives 5. Near the end of the table the count is limited to the rows
// that remain.
int CQZListView::GetVisibleRowCount() const {
  if (!m_area || m_cyRow <= 0) return 0;
  const int height = m_area->viewport()->height();
  const int count = CeilDiv(std::max(0, height - m_cyRow), m_cyRow);
  return std::max(0, std::min(count, GetRowCount() - GetTopRowIndex()));
}

// Leaves out a last row that is cut off. In the same example the title and 5 rows need 102 of 100
// pixels, so 4 are complete.
int CQZListView::GetCompleteVisibleRowCount() const {
  const int count = GetVisibleRowCount();
  if (count == 0 || !m_area) return count;
  return (count + 1) * m_cyRow > m_area->viewport()->height() ? count - 1 : count;
}

BOOL CQZListView::HasScrollBar(bool horizontal) const {
  if (!m_area) return FALSE;
  const QScrollBar* bar = horizontal ? m_area->horizontalScrollBar() : m_area->verticalScrollBar();
  return (horizontal ? m_area->horizontalScrollBarPolicy() : m_area->verticalScrollBarPolicy()) ==
                 Qt::ScrollBarAlwaysOn &&
             bar->maximum() > 0
             ? TRUE
             : FALSE;
}

// The right edge of the titles and rows never falls short of the client's edge, so the last column
// fills any space left over.
int CQZListView::GetRightmostPos() const {
  const int client = m_area ? m_area->viewport()->width() : 0;
  const int offset = m_nHScrollUnit * GetScrollPosition().x * m_cxChar;
  if (HasScrollBar(true)) return std::max(client, m_nTotalWidth - offset);
  return std::max(client, m_nTotalWidth);
}

// The titles move sideways with the rows but stay at the top, whatever the vertical position.
void CQZListView::GetHeaderRect(RECT& rect) const {
  const int offset = m_nHScrollUnit * GetScrollPosition().x * m_cxChar;
  rect = RECT{-offset, 0, GetRightmostPos(), m_cyRow};
}

// The added 1 skips the title row. With top row 10 and a height of 17, row 12 starts at (12 - 10 +
// 1) * 17 = 51. The row is not checked, so one out of view gets a rectangle above or below the
// visible rows.
void CQZListView::GetRowRect(int row, RECT& rect) const {
  const int offset = m_nHScrollUnit * GetScrollPosition().x * m_cxChar;
  const int top = (row - GetTopRowIndex() + 1) * m_cyRow;
  rect = RECT{-offset, top, GetRightmostPos(), top + m_cyRow};
}

// Works on the title band as well as on a row's. The last column keeps the band's right edge
// instead of its own width.
void CQZListView::GetRowColRect(int column, const RECT& row, RECT& rect) const {
  if (column < 0 || column >= m_nCols) {
    rect = RECT{};
    return;
  }
  const ColumnRecord& record = m_pColumns[static_cast<std::size_t>(column)];
  rect = row;
  rect.left = row.left + record.x;
  if (column + 1 < m_nCols) rect.right = rect.left + record.width;
}

// Finds the cell under a point; a row of -1 means a title. The row may already have been written
// when the result is FALSE, so callers should read the outputs only after TRUE.
BOOL CQZListView::HitTest(POINT point, int& row, int& column) const {
  RECT band;
  if (point.y >= 0 && point.y < m_cyRow) {
    row = -1;
    GetHeaderRect(band);
  } else {
    if (m_cyRow <= 0 || point.y < 0) return FALSE;
    // Undoes GetRowRect: with top row 10 and a height of 17, a y of 40 gives 10 + 2 - 1 = 11.
    const int at = GetTopRowIndex() + point.y / m_cyRow - 1;
    if (at >= GetTopRowIndex() + GetVisibleRowCount()) return FALSE;
    row = at;
    GetRowRect(row, band);
  }
  for (int i = 0; i < m_nCols; ++i) {
    RECT cell;
    GetRowColRect(i, band, cell);
    if (Inside(cell, point)) {
      column = i;
      return TRUE;
    }
  }
  return FALSE;
}

// Decides which bars show, then sets their ranges and steps in scroll units. It starts from
// contentsRect, which does not depend on the bars shown now.
void CQZListView::UpdateBars() {
  // Changing a bar's policy can resize the viewport, which comes back here through OnSize; the
  // flag stops that inner call.
  if (m_inUpdateBars || !m_area || !m_sizesSet) return;
  m_inUpdateBars = true;
  const QRect inside = m_area->contentsRect();
  const int bar = m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
  const int unitX = std::max(1, m_nHScrollUnit * m_cxChar);
  const int unitY = std::max(1, m_nVScrollUnit * m_cyRow);
  // Computed in 64 bits, because the pixel height of a very long table does not fit an int.
  const long long totalX = static_cast<long long>(m_totalUnits.cx) * unitX;
  const long long totalY = static_cast<long long>(m_totalUnits.cy) * unitY;
  // Each bar narrows the client for the other.
  bool needX = totalX > inside.width();
  bool needY = totalY > inside.height();
  // One bar can bring on the other. Content of 190 by 153 in a 200 by 100 area needs the vertical
  // bar; with a bar of 16 that leaves 184 across, so the horizontal one is needed too.
  if (needY && !needX) needX = totalX > inside.width() - bar;
  if (needX && !needY) needY = totalY > inside.height() - bar;
  const int clientX = inside.width() - (needY ? bar : 0);
  const int clientY = inside.height() - (needX ? bar : 0);
  // With one row per unit the range rounds up so that the last row can be shown whole. For 153
  // pixels in 84, at 17 a row, 69 / 17 rounds up to 5; at 4 the last row would be cut by a pixel.
  // Larger units round down.
  auto units = [](long long range, int unit, int perUnit) {
    if (range <= 0) return 0;
    return static_cast<int>(perUnit == 1 ? (range + unit - 1) / unit : range / unit);
  };
  m_area->setHorizontalScrollBarPolicy(needX ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  m_area->setVerticalScrollBarPolicy(needY ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  QScrollBar* horizontal = m_area->horizontalScrollBar();
  QScrollBar* vertical = m_area->verticalScrollBar();
  // A smaller range can pull the bar's value back, which reaches Scrolled while this method is
  // still running.
  horizontal->setRange(0, needX ? units(totalX - clientX, unitX, m_nHScrollUnit) : 0);
  vertical->setRange(0, needY ? units(totalY - clientY, unitY, m_nVScrollUnit) : 0);
  // A page is what the client holds, turned into scroll units and at least 1, so that a page step
  // always moves.
  horizontal->setPageStep(std::max(1, CeilDiv(CeilDiv(clientX, std::max(1, m_cxChar)), m_nHScrollUnit)));
  vertical->setPageStep(std::max(1, CeilDiv(CeilDiv(clientY, std::max(1, m_cyRow)), m_nVScrollUnit)));
  horizontal->setSingleStep(1);
  vertical->setSingleStep(1);
  m_inUpdateBars = false;
}

// The area can be resized before SetInfo has supplied any sizes; there is nothing to lay out until
// then.
void CQZListView::OnSize() {
  if (!m_sizesSet) return;
  UpdateBars();
  ReaimCache();
}

// Matches the cache window to the rows now visible. Call it after the bars have settled, as it
// reads the top row from them.
void CQZListView::ReaimCache() {
  if (m_pCache && GetRowCount() > 0) m_pCache->Reset(GetTopRowIndex(), GetVisibleRowCount(), GetRowCount());
}

// Sideways movement leaves the rows as they are, so only dy touches the cache. Qt passes the old
// value less the new: a bar going from 3 to 5 gives -2, and with 2 rows per unit the cache moves 4
// rows down.
void CQZListView::Scrolled(int, int dy) {
  if (dy != 0 && m_pCache && GetRowCount() > 0) {
    // The bar moved by -dy units.
    m_pCache->Scroll(-dy * m_nVScrollUnit);
    // Scroll can only shorten the window; this widens it again to the rows now in view.
    ReaimCache();
  }
  if (m_area) m_area->viewport()->update();
}

// Takes bar units and clamps them to the range. The result tells whether the position would
// change, so passing FALSE for doScroll tests a move without making it. Setting the values brings
// Scrolled into play.
BOOL CQZListView::OnScrollBy(Size units, BOOL doScroll) {
  if (!m_area) return FALSE;
  QScrollBar* horizontal = m_area->horizontalScrollBar();
  QScrollBar* vertical = m_area->verticalScrollBar();
  int x = horizontal->value(), y = vertical->value();
  if (units.cx != 0 && HasScrollBar(true)) x = std::clamp(x + units.cx, 0, horizontal->maximum());
  if (units.cy != 0 && HasScrollBar(false)) y = std::clamp(y + units.cy, 0, vertical->maximum());
  if (x == horizontal->value() && y == vertical->value()) return FALSE;
  if (doScroll) {
    horizontal->setValue(x);
    vertical->setValue(y);
  }
  return TRUE;
}

void CQZListView::OnPrepareDC(CDC* dc, CPrintInfo* info) { CView::OnPrepareDC(dc, info); }

// Joins the cells with tabs into the single string that the cache keeps and OnDrawText splits
// again. It returns a copy, so later changes to the cache cannot affect a row being drawn.
std::string CQZListView::RowText(int row) {
  if (m_pCache) {
    if (const std::string* cached = m_pCache->Get(row)) return *cached;
  }
  std::string joined;
  for (int column = 0; column < m_nCols; ++column) {
    std::string cell;
    OnGetText(row, column, cell);
    // A tab of the cell's own would move the later cells.
    std::replace(cell.begin(), cell.end(), '\t', ' ');
    if (column > 0) joined += '\t';
    joined += cell;
  }
  if (m_pCache) m_pCache->Set(row, joined);
  return joined;
}

// Draws nothing until SetInfo has made the font. Rows that miss the clip box are skipped, and with
// them the calls for their text.
void CQZListView::OnDraw(CDC* dc) {
  if (!m_font.GetSafeHandle()) return;
  HFONT old = dc->SelectObject(&m_font);
  RECT clip;
  dc->GetClipBox(&clip);
  RECT header;
  GetHeaderRect(header);
  if (Meets(header, clip)) OnDrawHeader(dc, header);
  if (GetRowCount() > 0) {
    const int top = GetTopRowIndex();
    const int end = top + GetVisibleRowCount();
    for (int row = top; row < end; ++row) {
      RECT rect;
      GetRowRect(row, rect);
      if (Meets(rect, clip)) OnDrawText(dc, row, row == m_nSel ? TRUE : FALSE, rect);
    }
  }
  dc->SelectObject(old);
}

// Leaves the text as passed in, which RowText takes as an empty cell.
void CQZListView::OnGetText(int, int, std::string&) {}

void CQZListView::OnDrawHeader(CDC* dc, const RECT& header) {
  dc->FillRect(header, m_brFace.GetSafeHandle());
  for (int column = 0; column < m_nCols; ++column) {
    RECT rect;
    GetRowColRect(column, header, rect);
    const std::string& title = m_pColumns[static_cast<std::size_t>(column)].title;
    // The title is drawn pressed only while the mouse is over it; tracking goes on when the
    // pointer leaves, with the title raised.
    if (m_bTracking && m_bTrackPressed && column == m_nTrackCol) DrawHeaderFieldDown(dc, rect, title);
    else DrawHeaderFieldUp(dc, rect, title);
  }
}

namespace {

// A title: the outer frame, the inner one raised or pressed, the text inside
// (one pixel further in when pressed).
void DrawHeaderField(CDC* dc, const QWidget* widget, const RECT& rect, const std::string& text, bool pressed) {
  dc->Draw3dRect(rect, GetSysColor(COLOR_3DFACE, widget), GetSysColor(COLOR_3DDKSHADOW, widget));
  const RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (pressed) dc->Draw3dRect(inner, GetSysColor(COLOR_3DSHADOW, widget), GetSysColor(COLOR_3DFACE, widget));
  else dc->Draw3dRect(inner, GetSysColor(COLOR_3DHIGHLIGHT, widget), GetSysColor(COLOR_3DSHADOW, widget));
  dc->SetTextColor(GetSysColor(COLOR_BTNTEXT, widget));
  dc->SetBkColor(GetSysColor(COLOR_3DFACE, widget));
  const int shift = pressed ? 1 : 0;
  RECT textRect{rect.left + 2 + shift, rect.top + 1 + shift, rect.right - 2 + shift, rect.bottom - 1 + shift};
  // DT_NOPREFIX shows an ampersand in a title as it is instead of underlining the next letter.
  dc->DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void CQZListView::DrawHeaderFieldUp(CDC* dc, const RECT& rect, const std::string& text) {
  DrawHeaderField(dc, m_area, rect, text, false);
}

void CQZListView::DrawHeaderFieldDown(CDC* dc, const RECT& rect, const std::string& text) {
  DrawHeaderField(dc, m_area, rect, text, true);
}

// Splits the row's text at its tabs and draws one piece per column, then the focus outline if the
// row is selected.
void CQZListView::OnDrawText(CDC* dc, int row, BOOL selected, const RECT& rect) {
  const std::string text = RowText(row);
  const QWidget* widget = m_area;
  std::size_t start = 0;
  for (int column = 0; column < m_nCols; ++column) {
    // The next cell up to the next tab; the last column takes the rest.
    std::string cell;
    // Once the tabs run out, start lies past the end and the remaining cells stay empty. For "a",
    // tab, "b" in three columns, start goes 0, 2, 4, and the third cell is empty because 4 exceeds
    // the length of 3.
    if (start <= text.size()) {
      const std::size_t tab = column + 1 < m_nCols ? text.find('\t', start) : std::string::npos;
      cell = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
      start = tab == std::string::npos ? text.size() + 1 : tab + 1;
    }
    RECT cellRect;
    GetRowColRect(column, rect, cellRect);
    cellRect.top += 1;
    cellRect.bottom -= 1;
    if (selected) {
      dc->FillRect(cellRect, m_brHighlight.GetSafeHandle());
      dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT, widget));
      dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT, widget));
    } else {
      dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT, widget));
      dc->SetBkColor(GetSysColor(COLOR_WINDOW, widget));
    }
    RECT textRect{cellRect.left + 2, cellRect.top, cellRect.right - 2, cellRect.bottom};
    dc->DrawText(cell, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (selected) {
    // The focus rectangle, less the last pixel column.
    CPen dotted(PS_DOT, 1, GetSysColor(COLOR_WINDOWTEXT, widget));
    HPEN oldPen = dc->SelectObject(&dotted);
    HBRUSH previous = dc->GetCurrentBrush();
    // Without the null brush, Rectangle would fill the row and cover the text just drawn.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rect.left, rect.top, rect.right - 1, rect.bottom);
    dc->SelectObject(previous);
    // The dotted pen must be out of the context before it is destroyed at the end of this block.
    dc->SelectObject(oldPen);
  }
}

// Marks the old and the new row and repaints before returning. It neither scrolls, checks the row
// nor calls OnSelChange; those are left to the callers.
void CQZListView::UpdateSelection(int row) {
  RECT rect;
  if (m_area && m_nSel >= 0) {
    GetRowRect(m_nSel, rect);
    m_area->viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
  }
  m_nSel = row;
  if (m_area && row >= 0) {
    GetRowRect(row, rect);
    m_area->viewport()->update(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
  }
  if (m_area) m_area->viewport()->repaint();
}

// Selects a row and scrolls if asked to or if the row is not wholly visible. A row outside the
// table clears the selection. Selecting the current row again does nothing, not even scroll.
void CQZListView::SetSel(int row, BOOL scroll) {
  if (row == m_nSel) return;
  if (row < 0 || row >= GetRowCount()) {
    UpdateSelection(-1);
    return;
  }
  const int top = GetTopRowIndex();
  const bool whole = row >= top && row < top + GetCompleteVisibleRowCount();
  if (scroll || !whole) {
    // The unit that holds the row comes to the top.
    OnScrollBy(Size{0, row / m_nVScrollUnit - GetScrollPosition().y});
  }
  UpdateSelection(row);
}

// Escape is looked at before the row count, so a title press can be cancelled in an empty table
// too. Moves count from row 0 when nothing is selected, and none of them calls OnSelChange.
void CQZListView::OnKeyDown(UINT key) {
  if (m_bTracking && key == VK_ESCAPE) {
    TrackChange(POINT{-1, -1}, false);
    return;
  }
  const int rows = GetRowCount();
  if (rows <= 0) return;
  const int from = m_nSel >= 0 ? m_nSel : 0;
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is one row less than the rows in view, so that a row of the old page stays visible.
      const int page = std::max(1, GetVisibleRowCount() - 1);
      SetSel(std::clamp(from + (key == VK_NEXT ? page : -page), 0, rows - 1), FALSE);
      break;
    }
    case VK_UP: SetSel(std::clamp(from - 1, 0, rows - 1), FALSE); break;
    case VK_DOWN:
      if (m_nSel >= 0) {
        // Nothing below the last row.
        if (m_nSel + 1 >= rows) break;
        const int top = GetTopRowIndex();
        // From the last complete row the view scrolls by one unit first, so that the next row is
        // in view when it is selected.
        if (m_nSel == top + GetCompleteVisibleRowCount() - 1) OnScrollBy(Size{0, 1});
        UpdateSelection(m_nSel + 1);
      } else {
        SetSel(std::clamp(from + 1, 0, rows - 1), FALSE);
      }
      break;
    case VK_HOME: SetSel(0, TRUE); break;
    case VK_END: SetSel(rows - 1, TRUE); break;
    case VK_LEFT: OnScrollBy(Size{-1, 0}); break;
    case VK_RIGHT: OnScrollBy(Size{1, 0}); break;
    default: break;
  }
}

// A press on a title starts tracking and keeps the title's rectangle for the later moves. A press
// on a row selects it, and OnSelChange is called only if the selection changed.
void CQZListView::OnLButtonDown(POINT point) {
  int row = -1, column = -1;
  if (!HitTest(point, row, column)) return;
  if (row < 0) {
    m_bTracking = TRUE;
    m_nTrackCol = column;
    RECT header;
    GetHeaderRect(header);
    GetRowColRect(column, header, m_rcTrack);
    // Must be set before the repaint, because OnDrawHeader reads the flag to choose the pressed
    // look.
    m_bTrackPressed = TRUE;
    OnDrawTrackHeader(TRUE);
    // The press grabs the mouse until the release.
    return;
  }
  if (row != m_nSel) {
    UpdateSelection(row);
    OnSelChange();
  }
}

void CQZListView::OnMouseMove(POINT point) {
  if (!m_bTracking) return;
  const BOOL inside = Inside(m_rcTrack, point) ? TRUE : FALSE;
  // Repaints only when the pointer crosses the title's edge, not at each move.
  if (inside == m_bTrackPressed) return;
  m_bTrackPressed = inside;
  OnDrawTrackHeader(inside);
}

void CQZListView::OnLButtonUp(POINT point) {
  if (m_bTracking) TrackChange(point, true);
}

void CQZListView::OnCancelMode() {
  if (m_bTracking) TrackChange(POINT{-1, -1}, false);
}

// Ends the tracking for release, Escape and loss of focus alike. Only a release over the same
// title counts as a click.
void CQZListView::TrackChange(POINT point, bool click) {
  const int column = m_nTrackCol;
  const bool inside = click && Inside(m_rcTrack, point);
  m_bTrackPressed = FALSE;
  OnDrawTrackHeader(FALSE);
  m_bTracking = FALSE;
  m_nTrackCol = -1;
  // Called last, when the tracking state is already cleared, so a handler may replace the columns
  // or rows. The column was saved above because the reset wipes it.
  if (inside) OnHeaderClicked(column);
}

void CQZListView::OnDrawTrackHeader(BOOL) {
  // The title repaints at once, pressed or raised as the tracking stands.
  if (!m_area) return;
  m_area->viewport()->repaint(QRect(m_rcTrack.left, m_rcTrack.top, m_rcTrack.Width(), m_rcTrack.Height()));
}

void CQZListView::OnSelChange() {}

void CQZListView::OnHeaderClicked(int) {}
