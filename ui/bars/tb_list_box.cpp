/*
 * Shows tool-bar buttons as list rows by running a Win32-style owner-draw protocol on top of a
 * QListWidget. Each button's TB_DATA is allocated on the heap and its address kept in a data role
 * of the list item. The delegate and the insert and delete paths fill the Win32 records with that
 * address; the Pre functions swap it for the owner's own value before they call the virtual
 * DrawItem, MeasureItem, CompareItem or DeleteItem. Since Qt sees only a number in the role,
 * buttons must go out through DeleteButton for their records to be freed.
 */
#include "strimble/tb_list_box.h"

#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/bitmap_resources.h"
#include "platform/dc.h"
#include "platform/dialog_items.h"
#include "platform/gdi_objects.h"
#include "platform/string_table.h"
#include "strimble/sys_color_map.h"

using namespace platform;

namespace {

// Under this role an item holds the address of its TB_DATA as an integer; an item without a record
// has no value here and reads as null.
constexpr int kDataRole = Qt::UserRole + 32;

// The short name of a command: what follows the first line break of its string.
std::string ShortName(UINT commandId) {
  // "Open a file\nOpen" gives "Open"; a string without a line break gives an empty name, not the
  // full text.
  const std::string full = CurrentResourceModule()->LoadString(commandId);
  const std::size_t cut = full.find('\n');
  return cut == std::string::npos ? std::string() : full.substr(cut + 1);
}

void DrawFocus(QPainter* painter, const RECT& rect) {
  QPen pen(Qt::black, 1, Qt::DotLine);
  painter->save();
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1 to
  // stay inside the item.
  painter->drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
  painter->restore();
}

}  // namespace

// Qt paints each item through the list box's owner-draw records.
class TBListBoxDelegate : public QStyledItemDelegate {
 public:
  // The list is the delegate's parent and deletes it, so the plain pointer back to the list stays
  // good.
  explicit TBListBoxDelegate(CQZTBListBox* list) : QStyledItemDelegate(list), m_list(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CDC dc(painter);
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(m_list));
    item.itemID = static_cast<UINT>(index.row());
    // Qt asks for the whole item on each paint, so a change of selection or focus also arrives as
    // a full draw with the new state bits.
    item.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected) item.itemState |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus) item.itemState |= ODS_FOCUS;
    if (!m_list->isEnabled()) item.itemState |= ODS_DISABLED;
    item.hwndItem = m_list->GetSafeHwnd();
    item.hDC = &dc;
    const QRect r = option.rect;
    // QRect's right() and bottom() are the last pixels inside, while a RECT ends one past them: a
    // row 100 wide from 0 has right() 99 and rcItem.right 100.
    item.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    item.itemData = reinterpret_cast<std::uintptr_t>(m_list->DataOf(index.row()));
    m_list->PreDrawItem(&item);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    MEASUREITEMSTRUCT item;
    item.CtlType = ODT_LISTBOX;
    item.itemID = static_cast<UINT>(index.row());
    item.itemWidth = static_cast<UINT>(option.rect.width());
    item.itemData = reinterpret_cast<std::uintptr_t>(m_list->DataOf(index.row()));
    m_list->PreMeasureItem(&item);
    return QSize(option.rect.width(), static_cast<int>(item.itemHeight));
  }

 private:
  CQZTBListBox* m_list;
};

CQZTBListBox::CQZTBListBox(QWidget* parent) : QListWidget(parent), WidgetWindow(this) {
  setItemDelegate(new TBListBoxDelegate(this));
  // Rows can differ in height because MeasureItem is asked for each one.
  setUniformItemSizes(false);
  m_itemHeight = MinimumItemHeight();
}

// The records must go before the base class destroys its items. Virtual calls from here reach this
// class's DeleteItem, so a derived class that needs its own override called has to delete its
// buttons in its own destructor.
CQZTBListBox::~CQZTBListBox() {
  while (count() > 0) DeleteButton(count() - 1);
}

BOOL CQZTBListBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  if (!parent) return FALSE;
  if (!(style & LBS_OWNERDRAWVARIABLE)) style |= LBS_OWNERDRAWFIXED;
  // The style must be stored before ApplyItemHeight, because the minimum height depends on it.
  m_style = style;
  setParent(parent);
  setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  SetDlgCtrlID(this, static_cast<int>(id));
  setVisible((style & WS_VISIBLE) != 0);
  setEnabled(!(style & WS_DISABLED));
  ApplyItemHeight();
  return TRUE;
}

// Also refreshes m_textHeight, which DrawItem uses to centre the text. With a button height of 22
// the minimum is 23, and a font 28 high raises it to 28.
int CQZTBListBox::MinimumItemHeight() {
  const int button = m_sizeButton.cy + 1;
  if ((m_style & LBS_OWNERDRAWFIXED) && (m_style & LBS_HASSTRINGS)) {
    m_textHeight = QFontMetrics(font()).height();
    return std::max(m_textHeight, button);
  }
  return button;
}

void CQZTBListBox::ApplyItemHeight() {
  // The height only grows here, so a larger one set by SetItemHeight is kept.
  m_itemHeight = std::max(m_itemHeight, MinimumItemHeight());
  doItemsLayout();
}

void CQZTBListBox::SetSize(Size imageSize, Size buttonSize) {
  m_sizeImage = imageSize;
  m_sizeButton = buttonSize;
  // A new button size starts again from the minimum and drops a height set earlier.
  m_itemHeight = MinimumItemHeight();
  doItemsLayout();
  viewport()->update();
}

void CQZTBListBox::SetItemHeight(int height) {
  m_itemHeight = std::max(height, MinimumItemHeight());
  doItemsLayout();
}

int CQZTBListBox::AddButton(UINT bitmapId, int row, int col, UINT commandId) {
  return InsertButton(-1, bitmapId, row, col, commandId);
}

int CQZTBListBox::AddButton(const QImage& bitmap, int row, int col, UINT commandId) {
  return InsertButton(-1, bitmap, row, col, commandId);
}

int CQZTBListBox::InsertButton(int index, UINT bitmapId, int row, int col, UINT commandId) {
  return InsertButton(index, LoadBitmapResource(CurrentResourceModule(), static_cast<int>(bitmapId & 0xFFFF)), row,
                      col, commandId);
}

int CQZTBListBox::InsertButton(int index, const QImage& bitmap, int row, int col, UINT commandId) {
  // Row 1, column 2 with 16 x 15 images is the cell at (32, 15). All checks come before the record
  // is allocated, so a failure leaves nothing behind.
  const QRect cell(col * m_sizeImage.cx, row * m_sizeImage.cy, m_sizeImage.cx, m_sizeImage.cy);
  if (bitmap.isNull() || row < 0 || col < 0 || !bitmap.rect().contains(cell)) return -1;
  auto* data = new TB_DATA;
  data->bitmap = MapSysColors(bitmap.copy(cell), this);
  data->nID = commandId;
  // An index outside the list, such as the -1 from AddButton, means the end.
  if (index < 0 || index > count()) index = count();
  if (m_style & LBS_SORT) {
    // The owner's comparison decides the place.
    index = 0;
    // The new button goes before the first item that compares greater. Equal items keep the order
    // in which they were added, and the requested index is ignored.
    while (index < count()) {
      COMPAREITEMSTRUCT compare;
      compare.CtlType = ODT_LISTBOX;
      compare.hwndItem = GetSafeHwnd();
      // The new button has no position yet, which -1 stands for.
      compare.itemID1 = static_cast<UINT>(-1);
      compare.itemData1 = reinterpret_cast<std::uintptr_t>(data);
      compare.itemID2 = static_cast<UINT>(index);
      compare.itemData2 = reinterpret_cast<std::uintptr_t>(DataOf(index));
      if (PreCompareItem(&compare) < 0) break;
      ++index;
    }
  }
  auto* item = new QListWidgetItem(QString::fromStdString(ShortName(commandId)));
  // The record is attached before the item enters the list, so the delegate finds it from the
  // first measuring or painting on.
  item->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  insertItem(index, item);
  return index;
}

BOOL CQZTBListBox::DeleteButton(int index) {
  if (index < 0 || index >= count()) return FALSE;
  DELETEITEMSTRUCT item;
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(this));
  item.itemID = static_cast<UINT>(index);
  item.hwndItem = GetSafeHwnd();
  item.itemData = reinterpret_cast<std::uintptr_t>(DataOf(index));
  // The record is freed while the item is still in its row, since PreDeleteItem finds the item by
  // its index; only then is the item taken out and deleted.
  PreDeleteItem(&item);
  delete takeItem(index);
  return TRUE;
}

TB_DATA* CQZTBListBox::DataOf(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? reinterpret_cast<TB_DATA*>(entry->data(kDataRole).value<quintptr>()) : nullptr;
}

TB_DATA* CQZTBListBox::EnsureData(int index) {
  QListWidgetItem* entry = item(index);
  if (!entry) return nullptr;
  // Items put in by QListWidget's own functions have no record, so one is made when the owner
  // first stores a value.
  if (TB_DATA* data = DataOf(index)) return data;
  auto* data = new TB_DATA;
  entry->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
  return data;
}

UINT CQZTBListBox::GetButtonID(int index) const {
  const TB_DATA* data = DataOf(index);
  return data ? data->nID : 0;
}

// The pointer leads into the item's record and is good only until that button is deleted.
const QImage* CQZTBListBox::GetButtonBitmap(int index) const {
  const TB_DATA* data = DataOf(index);
  return data ? &data->bitmap : nullptr;
}

std::string CQZTBListBox::GetText(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? entry->text().toStdString() : std::string();
}

std::uintptr_t CQZTBListBox::GetItemData(int index) const {
  const TB_DATA* data = DataOf(index);
  return data ? data->dwData : 0;
}

BOOL CQZTBListBox::SetItemData(int index, std::uintptr_t value) {
  TB_DATA* data = EnsureData(index);
  if (!data) return FALSE;
  data->dwData = value;
  return TRUE;
}

LRESULT CQZTBListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_GETITEMDATA:
      // A missing item gives -1, while an item without a record gives 0. An owner's value of -1
      // cannot be told from a missing item.
      return item(static_cast<int>(wParam)) ? static_cast<LRESULT>(GetItemData(static_cast<int>(wParam))) : -1;
    case LB_SETITEMDATA:
      return SetItemData(static_cast<int>(wParam), static_cast<std::uintptr_t>(lParam)) ? 0 : -1;
    case LB_SETITEMHEIGHT:
      SetItemHeight(static_cast<int>(lParam & 0xFFFF));
      return 0;
    case LB_GETITEMHEIGHT:
      return m_itemHeight;
    default:
      return WidgetWindow::DefWindowProc(message, wParam, lParam);
  }
}

void CQZTBListBox::PreDrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  const auto* data = reinterpret_cast<const TB_DATA*>(item->itemData);
  // A row without a record is not drawn at all, not even its text.
  if (!dc || !data) return;
  const RECT& rc = item->rcItem;
  if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    // The button is centred in the row: in a height of 30, a button of 22 starts 4 pixels down.
    // The image sits 3 pixels inside it, clear of the two-pixel border drawn last.
    const int top = rc.top + (rc.Height() - m_sizeButton.cy) / 2;
    RECT button{rc.left + 1, top, rc.left + 1 + m_sizeButton.cx, top + m_sizeButton.cy};
    dc->FillSolidRect(button, GetSysColor(COLOR_BTNFACE, this));
    dc->DrawImage(RECT{button.left + 3, button.top + 3, button.left + 3 + data->bitmap.width(),
                       button.top + 3 + data->bitmap.height()},
                  data->bitmap, RECT{0, 0, data->bitmap.width(), data->bitmap.height()});
    // Raised: face and window frame outside, highlight and shadow inside.
    dc->Draw3dRect(button, GetSysColor(COLOR_BTNFACE, this), GetSysColor(COLOR_WINDOWFRAME, this));
    RECT inner{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
    dc->Draw3dRect(inner, GetSysColor(COLOR_BTNHIGHLIGHT, this), GetSysColor(COLOR_BTNSHADOW, this));
  }
  DRAWITEMSTRUCT owner = *item;
  owner.itemData = data->dwData;
  // With a button 23 wide the text part starts at 27, three pixels after the button's right edge
  // at 24. The selection colour fills only this part, so the button keeps its face.
  owner.rcItem.left = rc.left + m_sizeButton.cx + 4;
  DrawItem(&owner);
}

void CQZTBListBox::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  const RECT& rc = item->rcItem;
  const bool enabled = isEnabled();
  // A disabled list shows no selection; its text is gray on the window colour.
  const bool selected = (item->itemState & ODS_SELECTED) && enabled;
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT, this);
  if (!enabled) text = RGB(0x80, 0x80, 0x80);
  const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW, this);
  QFont own = font();
  dc->SelectObject(&own);
  dc->SetTextColor(text);
  dc->SetBkColor(back);
  const int height = m_textHeight > 0 ? m_textHeight : dc->FontMetrics().height();
  // ETO_OPAQUE fills the whole rectangle with the background colour, so old contents need no
  // separate erasing.
  dc->ExtTextOut(rc.left + 1, rc.top + (rc.Height() - height) / 2, ETO_OPAQUE | ETO_CLIPPED, &rc,
                 GetText(static_cast<int>(item->itemID)));
  if (item->itemState & ODS_FOCUS) DrawFocus(dc->GetPainter(), rc);
}

void CQZTBListBox::PreMeasureItem(MEASUREITEMSTRUCT* item) {
  const int minimum = std::max(m_itemHeight, MinimumItemHeight());
  MEASUREITEMSTRUCT owner = *item;
  const auto* data = reinterpret_cast<const TB_DATA*>(item->itemData);
  owner.itemData = data ? data->dwData : 0;
  // The owner starts from 0 and can only raise the result: with a minimum of 23, an answer of 40
  // gives 40 and an untouched 0 gives 23.
  owner.itemHeight = 0;
  MeasureItem(&owner);
  item->itemHeight = static_cast<UINT>(std::max<int>(minimum, static_cast<int>(owner.itemHeight)));
}

void CQZTBListBox::MeasureItem(MEASUREITEMSTRUCT*) {}

int CQZTBListBox::PreCompareItem(COMPAREITEMSTRUCT* item) {
  COMPAREITEMSTRUCT owner = *item;
  const auto* first = reinterpret_cast<const TB_DATA*>(item->itemData1);
  const auto* second = reinterpret_cast<const TB_DATA*>(item->itemData2);
  owner.itemData1 = first ? first->dwData : 0;
  owner.itemData2 = second ? second->dwData : 0;
  return CompareItem(&owner);
}

// Calling everything equal makes a sorted list keep the order of insertion unless a derived class
// compares.
int CQZTBListBox::CompareItem(COMPAREITEMSTRUCT*) { return 0; }

void CQZTBListBox::PreDeleteItem(DELETEITEMSTRUCT* item) {
  auto* data = reinterpret_cast<TB_DATA*>(item->itemData);
  DELETEITEMSTRUCT owner = *item;
  // The owner's value is copied out first, because the record is gone by the time DeleteItem runs.
  // The role is cleared before the delete, so DataOf returns null during that call and not a
  // dangling address.
  owner.itemData = data ? data->dwData : 0;
  if (QListWidgetItem* entry = this->item(static_cast<int>(item->itemID))) entry->setData(kDataRole, QVariant());
  delete data;
  DeleteItem(&owner);
}

void CQZTBListBox::DeleteItem(DELETEITEMSTRUCT*) {}

void CQZTBListBox::changeEvent(QEvent* event) {
  QListWidget::changeEvent(event);
  // In other styles the minimum height comes from the button alone, so a new font changes nothing.
  if (event->type() == QEvent::FontChange && (m_style & LBS_OWNERDRAWFIXED) && (m_style & LBS_HASSTRINGS))
    ApplyItemHeight();
}
