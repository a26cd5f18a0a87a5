/*
 * Implements a report-style list on a Qt scroll area, with its rows and column descriptions held
 * in vectors and a QHeaderView holding column widths and visual order. Column changes must reach
 * both the column vector and the header's model, which are indexed alike by logical column. The
 * vertical scroll bar counts rows and the horizontal one pixels, and the rectangles for drawing
 * and clicks are worked out from them. Drawing, clicks and text requests go out through Notify,
 * which tries the list's own OnChildNotify before the parent window. Such a handler may change the
 * rows, so painting checks the row count again after asking.
 */
#include "platform/list_ctrl.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "platform/cell_text.h"
#include "platform/dialog_items.h"

namespace platform {

namespace {

// The widest column Qt and the old 16-bit width field both hold.
constexpr int kMaxColumnWidth = 32767;
// Zero is also CDRF_DODEFAULT, so a list without a parent to ask draws itself in the default way.
constexpr LRESULT kNoAnswer = 0;

// A width of -5 becomes 0 and 40000 becomes 32767.
int ClampedWidth(int width) { return std::clamp(width, 0, kMaxColumnWidth); }

}  // namespace

// The header's sections: one per column, no rows.
class HeaderModel final : public QAbstractTableModel {
 public:
  explicit HeaderModel(QObject* parent) : QAbstractTableModel(parent) {}
  int rowCount(const QModelIndex&) const override { return 0; }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_columns; }
  QVariant data(const QModelIndex&, int) const override { return {}; }
  QVariant headerData(int, Qt::Orientation, int) const override { return {}; }

  // The begin and end calls must enclose the count change, since they are what tells the header to
  // add a section. InsertColumn extends the list's column vector before calling this, so header
  // signals find the new entry.
  void Insert(int index) {
    beginInsertColumns({}, index, index);
    ++m_columns;
    endInsertColumns();
  }
  void Remove(int index) {
    beginRemoveColumns({}, index, index);
    --m_columns;
    endRemoveColumns();
  }

 private:
  // Must equal the size of the list's column vector; InsertColumn and DeleteColumn change the two
  // together.
  int m_columns = 0;
};

// ---- header

CHeaderCtrl::CHeaderCtrl(CListCtrl* list)
    : QHeaderView(Qt::Horizontal, list), WidgetWindow(this), m_list(list), m_model(new HeaderModel(this)) {
  setModel(m_model);
  // A minimum of 0 lets a column be dragged completely shut, and a default of 0 gives a new
  // section no width until InsertColumn sets one.
  setMinimumSectionSize(0);
  setDefaultSectionSize(0);
  setStretchLastSection(false);
  setHighlightSections(false);
  setSectionsClickable(true);
  // Runs for resizes by program as well as by mouse. Only those made while the left button is down
  // are remembered, so SetColumnWidth called at other times does not lead to HDN_ENDTRACK. The
  // scroll range depends on the total header width and must follow each change.
  connect(this, &QHeaderView::sectionResized, this, [this](int logical, int, int) {
    if (m_pressed) m_resized = logical;
    m_list->UpdateScrollRanges();
    m_list->viewport()->update();
  });
  connect(this, &QHeaderView::sectionMoved, this, [this] { m_list->viewport()->update(); });
  // The notice is sent as the list's own, and iSubItem carries the logical column, which stays the
  // same when columns are dragged.
  connect(this, &QHeaderView::sectionClicked, this, [this](int logical) {
    NMLISTVIEW click;
    click.iSubItem = logical;
    m_list->Notify(LVN_COLUMNCLICK, &click.hdr);
  });
}

CHeaderCtrl::~CHeaderCtrl() = default;

// An index out of range, such as the -1 used for the whole header, gives 0, which a caller cannot
// tell from a stored 0.
LPARAM CHeaderCtrl::GetItemData(int column) const {
  if (column < 0 || column >= static_cast<int>(m_list->m_columns.size())) return 0;
  return m_list->m_columns[column].headerValue;
}

void CHeaderCtrl::SetItemData(int column, LPARAM value) {
  if (column < 0 || column >= static_cast<int>(m_list->m_columns.size())) return;
  m_list->m_columns[column].headerValue = value;
}

// Painting code is const but still has to send notices, hence the cast.
LRESULT CHeaderCtrl::NotifyList(UINT code, NMHDR* header) const {
  return SendNotify(const_cast<CHeaderCtrl*>(this), code, header);
}

void CHeaderCtrl::DrawTitle(CDC* dc, Rect cell, int column) const {
  // A raised face in the context's background colour, the text inset and
  // aligned by the column format in its text colour.
  dc->FillSolidRect(cell, dc->GetBkColor());
  // The face is drawn before the column is checked, so a section without a column still gets a
  // blank raised face.
  dc->DrawEdge(&cell, EDGE_RAISED, BF_RECT);
  const auto& columns = m_list->m_columns;
  if (column < 0 || column >= static_cast<int>(columns.size())) return;
  const int fmt = columns[column].fmt & LVCFMT_JUSTIFYMASK;
  const UINT align = fmt == LVCFMT_CENTER ? DT_CENTER : fmt == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
  // Six pixels are kept free on each side: a cell from 0 to 100 has its title between 6 and 94.
  // SetColumnWidth adds the same 12 pixels when it fits a column to its title.
  Rect text{cell.left + 6, cell.top, cell.right - 6, cell.bottom};
  dc->SetBkMode(TRANSPARENT);
  dc->IntersectClipRect(cell);
  dc->DrawText(columns[column].text, &text, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Serves both the whole header, with column -1, and single sections. A section goes to the owner
// only if the answer to the last CDDS_PREPAINT asked for item notices; otherwise its title is
// drawn at once.
LRESULT CHeaderCtrl::CustomDraw(QPainter* painter, DWORD stage, const QRect& rect, int column) const {
  CDC dc(painter);
  dc.SetColourWidget(this);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT, this));
  dc.SetBkColor(GetSysColor(COLOR_BTNFACE, this));
  // QRect's right and bottom are the last pixels inside, while Rect's lie one past them: a section
  // 10 wide at 0 has right() 9 and becomes 0 to 10.
  const Rect cell{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  if (stage == CDDS_ITEMPREPAINT && !(m_paintAnswer & CDRF_NOTIFYITEMDRAW)) {
    DrawTitle(&dc, cell, column);
    return CDRF_DODEFAULT;
  }
  NMCUSTOMDRAW draw;
  draw.dwDrawStage = stage;
  draw.hdc = &dc;
  draw.rc = cell;
  if (column >= 0) {
    draw.dwItemSpec = static_cast<std::uintptr_t>(column);
    draw.lItemlParam = GetItemData(column);
  }
  const LRESULT answer = NotifyList(NM_CUSTOMDRAW, &draw.hdr);
  // Drawn after the notice, so that colours the handler set on the context are used for the title.
  if (stage == CDDS_ITEMPREPAINT && !(answer & CDRF_SKIPDEFAULT)) DrawTitle(&dc, cell, column);
  return answer;
}

// Asks the owner about the whole header first, because the base class then calls paintSection for
// the sections and CustomDraw reads m_paintAnswer there.
void CHeaderCtrl::paintEvent(QPaintEvent* event) {
  {
    // This painter must be gone before the base class opens its own, as Qt allows one active
    // painter per widget; the block ends its life in time.
    QPainter painter(viewport());
    m_paintAnswer = CustomDraw(&painter, CDDS_PREPAINT, viewport()->rect(), -1);
  }
  QHeaderView::paintEvent(event);
  if (m_paintAnswer & CDRF_NOTIFYPOSTPAINT) {
    QPainter painter(viewport());
    CustomDraw(&painter, CDDS_POSTPAINT, viewport()->rect(), -1);
  }
}

void CHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // A section of zero width gives an invalid rectangle and sends no notice.
  if (rect.isValid()) CustomDraw(painter, CDDS_ITEMPREPAINT, rect, logicalIndex);
}

// Lists logical columns from left to right: with columns 0, 1, 2 and the last dragged to the
// front, the result is 2, 0, 1.
std::vector<int> CHeaderCtrl::VisualOrder() const {
  std::vector<int> order(count());
  for (int position = 0; position < count(); ++position) order[position] = logicalIndex(position);
  return order;
}

void CHeaderCtrl::mousePressEvent(QMouseEvent* event) {
  // Taken before Qt handles the press, so the release can compare it with the order after a drag.
  m_orderAtPress = VisualOrder();
  m_resized = -1;
  m_pressed = event->button() == Qt::LeftButton;
  QHeaderView::mousePressEvent(event);
}

void CHeaderCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // Qt must finish the move or resize first; otherwise the order compared below and the widths a
  // handler reads would be out of date.
  QHeaderView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  m_pressed = false;
  // One notice per drag or resize, once Qt has applied it.
  if (m_resized >= 0) {
    NMHEADER track;
    track.iItem = m_resized;
    // Cleared before the notice goes out, so a handler that runs its own event loop cannot make
    // the same resize be reported twice. The order below is cleared early for the same reason.
    m_resized = -1;
    NotifyList(HDN_ENDTRACK, &track.hdr);
  }
  if (!m_orderAtPress.empty() && VisualOrder() != m_orderAtPress) {
    m_orderAtPress.clear();
    // No column is filled in; the owner can read the new order through GetColumnOrderArray.
    NMHEADER drag;
    NotifyList(HDN_ENDDRAG, &drag.hdr);
  }
  m_orderAtPress.clear();
}

// ---- list

CListCtrl::CListCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), WidgetWindow(this), m_header(new CHeaderCtrl(this)),
      m_bkColour(GetSysColor(COLOR_WINDOW, this)) {
  // Paired with the Detach in the destructor.
  m_wnd.Attach(GetSafeHwnd());
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Rows paint their whole rectangle; what is not painted stays as it was.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Horizontal steps are in pixels, vertical ones in rows.
  horizontalScrollBar()->setSingleStep(8);
  verticalScrollBar()->setSingleStep(1);
  // The geometry code divides by the row height, so it has to be set before anything asks for
  // positions.
  UpdateRowHeight();
  PlaceHeader();
}

CListCtrl::~CListCtrl() { m_wnd.Detach(); }

// The widget already exists by now; this applies the parent, id, style and place. Qt hides a
// widget when its parent is set, so the list appears only when WS_VISIBLE is given.
BOOL CListCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  if (parent) setParent(parent);
  SetDlgCtrlID(this, static_cast<int>(id));
  m_style = style;
  setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  if (style & WS_BORDER) {
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
  }
  m_header->setSectionsClickable(!(style & LVS_NOSORTHEADER));
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  // Called even if the geometry did not change, because the style may have switched the column
  // header off.
  PlaceHeader();
  if (style & WS_VISIBLE) show();
  return TRUE;
}

void CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
  // Bits are removed before others are added, so a bit named in both ends up set.
  m_style = (m_style & ~remove) | add;
  m_header->setSectionsClickable(!(m_style & LVS_NOSORTHEADER));
  PlaceHeader();
}

DWORD CListCtrl::SetExtendedStyle(DWORD styles) {
  // The new styles replace the old set as a whole; to change one bit, the caller must pass the
  // others again.
  const DWORD old = m_exStyle;
  m_exStyle = styles;
  m_header->setSectionsMovable(styles & LVS_EX_HEADERDRAGDROP);
  viewport()->update();
  return old;
}

// ---- rows

int CListCtrl::InsertItem(int index, LPARAM value) {
  // An index out of range appends: -1 or 9 in a list of three rows gives row 3, and the returned
  // index tells where the row went.
  if (index < 0 || index > GetItemCount()) index = GetItemCount();
  // A new row starts with no state bits, no texts and image -1, meaning none.
  m_rows.insert(m_rows.begin() + index, Row{value, 0, {}, -1});
  UpdateScrollRanges();
  viewport()->update();
  return index;
}

int CListCtrl::InsertItem(int index, const std::string& text) {
  // The LPARAM type picks the overload that takes a value rather than a text.
  const int row = InsertItem(index, LPARAM{0});
  SetItemText(row, 0, text);
  return row;
}

// The row stores no text of its own for display; GetItemText asks the owner with LVN_GETDISPINFO
// each time it is needed.
int CListCtrl::InsertCallbackItem(int index, LPARAM value) {
  const int row = InsertItem(index, value);
  m_rows[row].callback = true;
  return row;
}

BOOL CListCtrl::DeleteItem(int index) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  // Saved before the erase destroys the row. OnDeleteItem runs last and so sees a list that no
  // longer contains the row.
  const LPARAM value = m_rows[index].value;
  m_rows.erase(m_rows.begin() + index);
  UpdateScrollRanges();
  viewport()->update();
  OnDeleteItem(value);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  // The values are copied so that the loop does not walk m_rows while OnDeleteItem runs. Unlike in
  // DeleteItem, the rows are still present during these calls.
  std::vector<LPARAM> values;
  values.reserve(m_rows.size());
  for (const Row& row : m_rows) values.push_back(row.value);
  for (LPARAM value : values) OnDeleteItem(value);
  m_rows.clear();
  UpdateScrollRanges();
  viewport()->update();
  return TRUE;
}

LPARAM CListCtrl::GetItemData(int index) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return m_rows[index].value;
}

BOOL CListCtrl::SetItemData(int index, LPARAM value) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_rows[index].value = value;
  return TRUE;
}

// Stored texts are looked up by subItem, not by column position, and one that was never set reads
// as empty. For callback rows the owner is asked, so the call can run owner code.
std::string CListCtrl::GetItemText(int index, int subItem) const {
  if (index < 0 || index >= GetItemCount() || subItem < 0) return {};
  if (m_rows[index].callback) {
    NMLVDISPINFO request;
    request.item.iItem = index;
    request.item.iSubItem = subItem;
    request.item.lParam = m_rows[index].value;
    const_cast<CListCtrl*>(this)->Notify(LVN_GETDISPINFO, &request.hdr);
    const QString text = QString::fromStdString(request.text);
    // One place is kept for the terminator: a cchTextMax of 10 lets 9 through. The length is
    // counted in QString's UTF-16 units, so the cut does not split a UTF-8 sequence between its
    // bytes.
    const qsizetype room = std::max(0, request.cchTextMax - 1);
    return text.size() > room ? text.left(room).toStdString() : request.text;
  }
  const std::vector<std::string>& texts = m_rows[index].texts;
  return subItem < static_cast<int>(texts.size()) ? texts[subItem] : std::string();
}

BOOL CListCtrl::SetItemText(int index, int subItem, const std::string& text) {
  if (index < 0 || index >= GetItemCount() || subItem < 0) return FALSE;
  std::vector<std::string>& texts = m_rows[index].texts;
  // Setting subitem 3 on a row with one text leaves 1 and 2 as empty strings.
  if (subItem >= static_cast<int>(texts.size())) texts.resize(subItem + 1);
  texts[subItem] = text;
  viewport()->update();
  return TRUE;
}

int CListCtrl::GetItemImage(int index) const {
  if (index < 0 || index >= GetItemCount()) return -1;
  return m_rows[index].image;
}

BOOL CListCtrl::SetItemImage(int index, int image) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  m_rows[index].image = image;
  viewport()->update();
  return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int which) {
  // Any value other than LVSIL_SMALL means the normal list. Only the pointer is exchanged: neither
  // the old list nor the new one is freed here.
  CImageList*& slot = which == LVSIL_SMALL ? m_smallImages : m_normalImages;
  CImageList* previous = slot;
  slot = list;
  viewport()->update();
  return previous;
}

CImageList* CListCtrl::GetImageList(int which) const { return which == LVSIL_SMALL ? m_smallImages : m_normalImages; }

UINT CListCtrl::GetItemState(int index, UINT mask) const {
  if (index < 0 || index >= GetItemCount()) return 0;
  return m_rows[index].state & mask;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  // On an empty list -1 is accepted, changes nothing and still returns TRUE.
  if (index < -1 || index >= GetItemCount()) return FALSE;
  // -1: every row.
  const int first = index < 0 ? 0 : index;
  const int last = index < 0 ? GetItemCount() - 1 : index;
  for (int i = first; i <= last; ++i) {
    Row& row = m_rows[i];
    // Only bits in the mask change: state 3 with mask 1 and new state 0 becomes 2. Rows that come
    // out unchanged are not repainted.
    const UINT next = (row.state & ~mask) | (state & mask);
    if (next == row.state) continue;
    row.state = next;
    RECT rect;
    if (GetItemRect(i, &rect, LVIR_BOUNDS))
      viewport()->update(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
  }
  return TRUE;
}

// The search begins after start, so -1 covers the list from row 0. A row must have all the given
// flags; flags of 0 match the very next row.
int CListCtrl::GetNextItem(int start, UINT flags) const {
  for (int i = std::max(start + 1, 0); i < GetItemCount(); ++i)
    if ((m_rows[i].state & flags) == flags) return i;
  return -1;
}

// The comparison receives the rows' item values, not their indexes. It must not add or remove
// rows, because m_rows is being read and written by index throughout.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortValue) {
  if (!compare) return FALSE;
  // A bottom-up merge sort: stable, and every loop is bounded by the ranges,
  // so a comparison that contradicts itself gives some order, never a fault.
  const std::size_t count = m_rows.size();
  std::vector<Row> buffer(count);
  std::vector<Row>* from = &m_rows;
  std::vector<Row>* to = &buffer;
  // Each pass merges neighbouring sorted runs into pairs twice as long. Values 3, 1, 2 become 1,
  // 3, 2 at width 1 and 1, 2, 3 at width 2.
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t low = 0; low < count; low += 2 * width) {
      // The last runs may be short or missing: with 5 rows, width 2 and low 4, both ends are 5 and
      // the single row is just copied.
      const std::size_t middle = std::min(low + width, count);
      const std::size_t high = std::min(low + 2 * width, count);
      std::size_t i = low, j = middle, k = low;
      while (i < middle && j < high) {
        // The right one goes first only when it is strictly before.
        if (compare((*from)[j].value, (*from)[i].value, sortValue) < 0) (*to)[k++] = (*from)[j++];
        else (*to)[k++] = (*from)[i++];
      }
      while (i < middle) (*to)[k++] = (*from)[i++];
      while (j < high) (*to)[k++] = (*from)[j++];
    }
    std::swap(from, to);
  }
  // After an odd number of passes the result lies in the buffer: 5 rows take widths 1, 2 and 4, so
  // three passes, and need this swap.
  if (from != &m_rows) m_rows.swap(buffer);
  viewport()->update();
  return TRUE;
}

// ---- columns

int CListCtrl::GetColumnCount() const { return static_cast<int>(m_columns.size()); }

// The mask tells which fields of the description count. The index is the logical column; the place
// on screen is separate and comes from LVCF_ORDER. Row texts do not shift, as columns refer to
// them by subItem.
int CListCtrl::InsertColumn(int index, const LVCOLUMN& column) {
  if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
  Column added;
  if (column.mask & LVCF_FMT) added.fmt = column.fmt;
  if (column.mask & LVCF_TEXT) added.text = column.text;
  if (column.mask & LVCF_SUBITEM) added.subItem = column.iSubItem;
  m_columns.insert(m_columns.begin() + index, added);
  m_header->m_model->Insert(index);
  m_header->resizeSection(index, (column.mask & LVCF_WIDTH) ? ClampedWidth(column.cx) : 0);
  if (column.mask & LVCF_ORDER) {
    // The count already includes the new column, so in a list that now has three columns an order
    // of 9 becomes position 2. moveSection takes positions on screen, hence the visualIndex
    // lookup.
    const int order = std::clamp(column.iOrder, 0, GetColumnCount() - 1);
    m_header->moveSection(m_header->visualIndex(index), order);
  }
  UpdateScrollRanges();
  m_header->viewport()->update();
  viewport()->update();
  return index;
}

BOOL CListCtrl::DeleteColumn(int index) {
  if (index < 0 || index >= GetColumnCount()) return FALSE;
  // The rows keep their texts; the remaining columns still find theirs through subItem.
  m_columns.erase(m_columns.begin() + index);
  m_header->m_model->Remove(index);
  UpdateScrollRanges();
  viewport()->update();
  return TRUE;
}

// The caller sets the mask to choose which fields are filled in. Width and order are read from the
// header, which holds what the user last dragged.
BOOL CListCtrl::GetColumn(int index, LVCOLUMN* column) const {
  if (!column || index < 0 || index >= GetColumnCount()) return FALSE;
  const Column& c = m_columns[index];
  if (column->mask & LVCF_FMT) column->fmt = c.fmt;
  if (column->mask & LVCF_WIDTH) column->cx = m_header->sectionSize(index);
  if (column->mask & LVCF_TEXT) column->text = c.text;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = c.subItem;
  if (column->mask & LVCF_ORDER) column->iOrder = m_header->visualIndex(index);
  return TRUE;
}

BOOL CListCtrl::SetColumn(int index, const LVCOLUMN& column) {
  if (index < 0 || index >= GetColumnCount()) return FALSE;
  Column& c = m_columns[index];
  if (column.mask & LVCF_FMT) c.fmt = column.fmt;
  if (column.mask & LVCF_TEXT) c.text = column.text;
  if (column.mask & LVCF_SUBITEM) c.subItem = column.iSubItem;
  if (column.mask & LVCF_WIDTH) m_header->resizeSection(index, ClampedWidth(column.cx));
  if (column.mask & LVCF_ORDER)
    m_header->moveSection(m_header->visualIndex(index), std::clamp(column.iOrder, 0, GetColumnCount() - 1));
  m_header->viewport()->update();
  viewport()->update();
  return TRUE;
}

int CListCtrl::GetColumnWidth(int index) const {
  if (index < 0 || index >= GetColumnCount()) return 0;
  return m_header->sectionSize(index);
}

BOOL CListCtrl::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= GetColumnCount()) return FALSE;
  // Any negative width means fit to the title: a title 50 pixels wide gives a column of 62.
  if (width < 0) {
    // Fitted to the title: the rows have no text of their own.
    width = QFontMetrics(m_header->font()).horizontalAdvance(QString::fromStdString(m_columns[index].text)) + 12;
  }
  m_header->resizeSection(index, ClampedWidth(width));
  return TRUE;
}

BOOL CListCtrl::GetColumnOrderArray(int* order, int count) const {
  if (!order || count != GetColumnCount()) return FALSE;
  for (int position = 0; position < count; ++position) order[position] = m_header->logicalIndex(position);
  return TRUE;
}

BOOL CListCtrl::SetColumnOrderArray(int count, const int* order) {
  if (!order || count != GetColumnCount()) return FALSE;
  // The array must name every column exactly once. It is checked completely before the first move,
  // so a rejected order leaves the columns as they were.
  std::vector<bool> seen(count, false);
  for (int i = 0; i < count; ++i) {
    if (order[i] < 0 || order[i] >= count || seen[order[i]]) return FALSE;
    seen[order[i]] = true;
  }
  // Positions are filled from the left, so a later move takes its section from further right and
  // does not disturb those already placed. The visual index is looked up each time because moves
  // shift the others.
  for (int position = 0; position < count; ++position)
    m_header->moveSection(m_header->visualIndex(order[position]), position);
  viewport()->update();
  return TRUE;
}

// ---- geometry

int CListCtrl::GetTopIndex() const { return GetItemCount() == 0 ? 0 : verticalScrollBar()->value(); }

// Counts whole rows only: a height of 105 with rows of 20 gives 5.
int CListCtrl::GetCountPerPage() const { return std::max(0, viewport()->height() / m_rowHeight); }

int CListCtrl::ContentWidth() const { return m_header->length(); }

BOOL CListCtrl::GetItemRect(int index, RECT* rect, int code) const {
  if (!rect || index < 0 || index >= GetItemCount()) return FALSE;
  // Both codes give the first column's cell. LVIR_LABEL is passed on because GetSubItemRect sends
  // column 0 with LVIR_BOUNDS back here for the whole row.
  if (code == LVIR_LABEL || code == LVIR_ICON) {
    if (GetColumnCount() == 0) return FALSE;
    return GetSubItemRect(index, 0, LVIR_LABEL, rect);
  }
  // Relative to the viewport: with row 3 on top and rows of 20, row 5 spans 40 to 60, and rows
  // above the top get negative values.
  const int top = (index - GetTopIndex()) * m_rowHeight;
  const int left = -horizontalScrollBar()->value();
  *rect = Rect{left, top, left + ContentWidth(), top + m_rowHeight};
  return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int index, int column, int code, RECT* rect) const {
  if (!rect || index < 0 || index >= GetItemCount() || column < 0 || column >= GetColumnCount()) return FALSE;
  if (column == 0 && code == LVIR_BOUNDS) return GetItemRect(index, rect, LVIR_BOUNDS);
  const int top = (index - GetTopIndex()) * m_rowHeight;
  const int left = m_header->sectionPosition(column) - horizontalScrollBar()->value();
  *rect = Rect{left, top, left + m_header->sectionSize(column), top + m_rowHeight};
  return TRUE;
}

// Scrolls as little as needed: with row 0 on top and 5 rows per page, row 7 sets the top to 3 and
// shows rows 3 to 7. With partialOk, a row cut off at the bottom edge counts as visible.
BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
  if (index < 0 || index >= GetItemCount()) return FALSE;
  const int top = GetTopIndex();
  const int perPage = std::max(1, GetCountPerPage());
  if (index < top) {
    verticalScrollBar()->setValue(index);
  } else if (index > top + perPage - 1) {
    const bool shownInPart = (index - top) * m_rowHeight < viewport()->height();
    if (!(partialOk && shownInPart)) verticalScrollBar()->setValue(index - perPage + 1);
  }
  return TRUE;
}

BOOL CListCtrl::Scroll(Size size) {
  QScrollBar* vertical = verticalScrollBar();
  QScrollBar* horizontal = horizontalScrollBar();
  // The vertical distance is in pixels and is cut to whole rows: 50 with rows of 20 moves by 2.
  // The scroll bars keep both values within range.
  vertical->setValue(vertical->value() + size.cy / m_rowHeight);
  horizontal->setValue(horizontal->value() + size.cx);
  return TRUE;
}

void CListCtrl::GetClientRect(RECT* rect) const {
  if (rect) *rect = Rect{0, 0, viewport()->width(), viewport()->height()};
}

BOOL CListCtrl::SetBkColor(COLORREF colour) {
  m_bkColour = colour;
  viewport()->update();
  return TRUE;
}

// ---- notifications and painting

BOOL CListCtrl::OnChildNotify(NMHDR*, LRESULT*) { return FALSE; }

// Called with the value of a deleted row; does nothing here.
void CListCtrl::OnDeleteItem(LPARAM) {}

// Fills in the sender and code, then offers the notice to OnChildNotify; only if that declines
// does it go to the parent as WM_NOTIFY. The result is the handler's answer, which painting reads
// as CDRF flags.
LRESULT CListCtrl::Notify(UINT code, NMHDR* header) {
  header->hwndFrom = GetSafeHwnd();
  header->idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(this));
  header->code = code;
  LRESULT result = kNoAnswer;
  if (OnChildNotify(header, &result)) return result;
  const HWND parent = NotifyParentOf(this);
  if (parent == 0) return kNoAnswer;
  return platform::SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(header->idFrom),
                               reinterpret_cast<LPARAM>(header));
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The header's notices go on to the list's parent, as its own would.
  if (message == WM_NOTIFY) {
    const HWND parent = NotifyParentOf(this);
    // Forwarded as it came, without passing through Notify, which would name the list as the
    // sender.
    return parent == 0 ? kNoAnswer : platform::SendMessage(parent, message, wParam, lParam);
  }
  return WidgetWindow::DefWindowProc(message, wParam, lParam);
}

void CListCtrl::OnEraseBkgnd(CDC* dc) {
  // Relies on paintEvent having set the clip, since a painter without one reports an empty region
  // and nothing would be filled.
  const QRegion clip = dc->GetPainter()->clipRegion();
  for (const QRect& part : clip)
    dc->FillSolidRect(part.left(), part.top(), part.width(), part.height(), m_bkColour);
}

// The index must be valid on entry. Rows with stored texts get only the selection fill here; texts
// are drawn for callback rows.
void CListCtrl::DrawItemDefault(CDC* dc, int index, const RECT& rect) {
  const bool selected = (m_rows[index].state & LVIS_SELECTED) != 0;
  if (selected) dc->FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT, this));
  if (!m_rows[index].callback) return;
  QFont own = font();
  dc->SelectObject(&own);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT, this));
  // GetItemText below asks the owner, who may delete rows, so the row count is checked again for
  // each column.
  for (int column = 0; column < GetColumnCount() && index < GetItemCount(); ++column) {
    RECT cell;
    if (!GetSubItemRect(index, column, LVIR_LABEL, &cell)) continue;
    const std::string text = GetItemText(index, m_columns[column].subItem);
    const QFontMetrics metrics(font());
    RECT inner{cell.left + 4, cell.top, cell.right - 4, cell.bottom};
    const std::string shown = ShortenToCell(metrics, text, inner.Width() + 4);
    const int justify = m_columns[column].fmt & LVCFMT_JUSTIFYMASK;
    const UINT align = justify == LVCFMT_RIGHT ? DT_RIGHT : justify == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    dc->DrawText(shown, &inner, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void CListCtrl::DrawItem(DRAWITEMSTRUCT* item) {
  DrawItemDefault(item->hDC, static_cast<int>(item->itemID), item->rcItem);
}

void CListCtrl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRegion& region = event->region();
  painter.setClipRegion(region);
  CDC dc(&painter);
  dc.SetColourWidget(this);
  // Qt does not clear this viewport, so the background is laid down before the owner is first
  // asked to draw.
  OnEraseBkgnd(&dc);

  NMLVCUSTOMDRAW draw;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  draw.nmcd.hdc = &dc;
  GetClientRect(&draw.nmcd.rc);
  const LRESULT answer = Notify(NM_CUSTOMDRAW, &draw.nmcd.hdr);
  if (!(answer & CDRF_SKIPDEFAULT) && GetItemCount() > 0) {
    const QRect bounds = region.boundingRect();
    const int top = GetTopIndex();
    // Only rows touching the damaged area are visited: with row 10 on top, rows of 20 and damage
    // from 45 to 79, these are rows 12 and 13.
    const int first = std::max(top, top + bounds.top() / m_rowHeight);
    const int last = std::min(GetItemCount() - 1, top + bounds.bottom() / m_rowHeight);
    for (int row = first; row <= last; ++row) {
      RECT rect;
      GetItemRect(row, &rect, LVIR_BOUNDS);
      // The region can have gaps that its bounding rectangle covers; rows lying in them are
      // skipped.
      if (!region.intersects(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top))) continue;
      LRESULT itemAnswer = CDRF_DODEFAULT;
      NMLVCUSTOMDRAW item;
      item.nmcd.hdc = &dc;
      item.nmcd.rc = rect;
      item.nmcd.dwItemSpec = static_cast<std::uintptr_t>(row);
      item.nmcd.uItemState = m_rows[row].state;
      item.nmcd.lItemlParam = m_rows[row].value;
      // Without this flag in the first answer the owner is not asked about single rows, and they
      // are drawn by default.
      if (answer & CDRF_NOTIFYITEMDRAW) {
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        itemAnswer = Notify(NM_CUSTOMDRAW, &item.nmcd.hdr);
      }
      if (row >= GetItemCount()) break;  // the owner took rows away while drawing
      if (!(itemAnswer & CDRF_SKIPDEFAULT)) {
        // With this style DrawItem gets the row; it falls back to the default drawing unless
        // overridden.
        if (m_style & LVS_OWNERDRAWFIXED) {
          DRAWITEMSTRUCT owner;
          owner.CtlType = ODT_LISTVIEW;
          owner.CtlID = static_cast<UINT>(GetDlgCtrlID(this));
          owner.itemID = static_cast<UINT>(row);
          owner.itemState = ((m_rows[row].state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                            ((m_rows[row].state & LVIS_FOCUSED) ? ODS_FOCUS : 0);
          owner.hwndItem = GetSafeHwnd();
          owner.hDC = &dc;
          owner.rcItem = rect;
          owner.itemData = static_cast<std::uintptr_t>(m_rows[row].value);
          DrawItem(&owner);
        } else {
          DrawItemDefault(&dc, row, rect);
        }
      }
      if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
        // The same structure is sent again with a new stage; its state and value are those read
        // before the row was drawn.
        item.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        Notify(NM_CUSTOMDRAW, &item.nmcd.hdr);
      }
    }
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) {
    draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(NM_CUSTOMDRAW, &draw.nmcd.hdr);
  }
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
  QAbstractScrollArea::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  NMITEMACTIVATE click;
  const QPoint at = event->position().toPoint();
  click.ptAction = POINT{at.x(), at.y()};
  // With row 10 on top and rows of 20, a click at 45 hits row 12. A click below the last row is
  // still reported, with item -1. The row's state is not changed here.
  const int row = at.y() >= 0 ? GetTopIndex() + at.y() / m_rowHeight : -1;
  click.iItem = row < GetItemCount() ? row : -1;
  Notify(NM_CLICK, &click.hdr);
}

void CListCtrl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The header's margin changes the viewport's height, so it is placed before the scroll ranges
  // are computed from that height.
  PlaceHeader();
  UpdateScrollRanges();
}

void CListCtrl::scrollContentsBy(int, int) {
  // The header scrolls sideways in step with the rows. The distances passed in are not needed, as
  // positions are computed from the scroll bars.
  m_header->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void CListCtrl::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    // The header gets the font before PlaceHeader measures it, and the row height must be new
    // before the scroll ranges count rows per page.
    m_header->setFont(font());
    UpdateRowHeight();
    PlaceHeader();
    UpdateScrollRanges();
    viewport()->update();
  }
}

// Kept at 1 or more because other methods divide by it; a font 16 high gives rows of 18.
void CListCtrl::UpdateRowHeight() {
  // The font's height and a pixel of room above and below the text.
  m_rowHeight = std::max(1, QFontMetrics(font()).height() + 2);
}

void CListCtrl::UpdateScrollRanges() {
  const int perPage = GetCountPerPage();
  QScrollBar* vertical = verticalScrollBar();
  // The highest value is the top row that still fills the last page: 20 rows with 6 per page stop
  // at 14, and a list that fits cannot scroll.
  vertical->setRange(0, std::max(0, GetItemCount() - perPage));
  vertical->setPageStep(std::max(1, perPage));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
  horizontal->setPageStep(std::max(1, viewport()->width()));
}

void CListCtrl::PlaceHeader() {
  const bool shown = !(m_style & LVS_NOCOLUMNHEADER);
  const int height = shown ? std::max(m_header->sizeHint().height(), QFontMetrics(m_header->font()).height() + 6) : 0;
  // Reserves a strip above the viewport, into which the header is then placed. The geometry must
  // be read after this call; a hidden header has height 0 and leaves the space to the rows.
  setViewportMargins(0, height, 0, 0);
  const QRect area = viewport()->geometry();
  m_header->setGeometry(area.left(), area.top() - height, area.width(), height);
  m_header->setVisible(shown);
}

}  // namespace platform
