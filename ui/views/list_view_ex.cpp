/*
 * Wraps a single-selection report list whose rows hold just a pointer supplied by the caller. The
 * list control passes its notifications, drawing, keys and double clicks to the view, which
 * answers through hooks such as OnNeedText and OnCompareItems. Texts are requested when the list
 * needs them. CreateViewWindow makes the list, and PostNcDestroy reports the remaining rows and
 * detaches the list before the view goes.
 */
#include "mossel/list_view_ex.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/key_messages.h"
#include "view_host.h"

using namespace platform;

QZ_IMPLEMENT_SERIAL(CQZListViewEx, CView, 1)

namespace {

// Returns 0 for other keys, which then stay with the list control. Enter, Insert and Delete reach
// the view's OnKeyDown, where they change nothing.
UINT VirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return static_cast<UINT>(VK_RETURN);
    case Qt::Key_Insert: return static_cast<UINT>(VK_INSERT);
    case Qt::Key_Delete: return static_cast<UINT>(VK_DELETE);
    case Qt::Key_PageUp: return static_cast<UINT>(VK_PRIOR);
    case Qt::Key_PageDown: return static_cast<UINT>(VK_NEXT);
    case Qt::Key_Home: return static_cast<UINT>(VK_HOME);
    case Qt::Key_End: return static_cast<UINT>(VK_END);
    case Qt::Key_Up: return static_cast<UINT>(VK_UP);
    case Qt::Key_Down: return static_cast<UINT>(VK_DOWN);
    default: return 0;
  }
}

}  // namespace

// The view's list: its notifications are the view's own, so they are taken
// here before any parent hears of them.
class CQZListExCtrl final : public CListCtrl {
 public:
  CQZListExCtrl(QWidget* parent, CQZListViewEx* view) : CListCtrl(parent), m_view(view) {
    setFocusPolicy(Qt::StrongFocus);
  }
  // Cuts the link to the view. After this the list declines notifications and draws its rows by
  // itself, so it may outlive the view.
  void Forget() { m_view = nullptr; }

  using CListCtrl::DrawItem;
  // Calls the default drawing directly. Going through DrawItem would lead back to the view and
  // from there to here again without end.
  void BaseDrawItem(DRAWITEMSTRUCT* item) { CListCtrl::DrawItemDefault(item->hDC, static_cast<int>(item->itemID), item->rcItem); }

 protected:
  // TRUE marks the notification as handled here; FALSE leaves it to go its usual way.
  BOOL OnChildNotify(NMHDR* header, LRESULT* result) override {
    if (!m_view) return FALSE;
    switch (header->code) {
      case LVN_GETDISPINFO: {
        auto* request = reinterpret_cast<NMLVDISPINFO*>(header);
        request->text = m_view->OnNeedText(reinterpret_cast<void*>(request->item.lParam), request->item.iSubItem);
        *result = 0;
        return TRUE;
      }
      case LVN_COLUMNCLICK:
        m_view->OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        *result = 0;
        return TRUE;
      case NM_CLICK: {
        const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        // A click below the last row has index -1 and keeps the selection as it is.
        if (row >= 0) m_view->SelectIndex(row);
        *result = 0;
        return TRUE;
      }
      default: return FALSE;
    }
  }
  void OnDeleteItem(LPARAM value) override {
    if (m_view && m_view->m_bNotifyDeletions) m_view->OnDeleteItem(reinterpret_cast<void*>(value));
  }
  void DrawItem(DRAWITEMSTRUCT* item) override {
    if (m_view) m_view->DrawItem(item);
    else BaseDrawItem(item);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    CListCtrl::mouseDoubleClickEvent(event);
    if (!m_view || event->button() != Qt::LeftButton) return;
    const int y = event->position().toPoint().y();
    // With top row 3 and a row height of 20, a y of 45 gives 3 + 2 = 5. A double click past the
    // last row is reported as -1.
    const int row = y >= 0 ? GetTopIndex() + y / std::max(1, GetRowHeight()) : -1;
    m_view->OnDblClick(row < GetItemCount() ? row : -1);
  }
  void keyPressEvent(QKeyEvent* event) override {
    const UINT key = VirtualKey(event->key());
    // Combinations with Ctrl or Alt stay with the list control, so the view sees plain and shifted
    // keys only.
    if (!m_view || key == 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
      CListCtrl::keyPressEvent(event);
      return;
    }
    m_view->OnKeyDown(key);
  }
  void focusInEvent(QFocusEvent* event) override {
    CListCtrl::focusInEvent(event);
    // The view the user works in takes the frame's commands.
    if (m_view)
      if (CFrameWnd* frame = m_view->GetParentFrame()) frame->SetActiveView(m_view, TRUE);
  }

 private:
  CQZListViewEx* m_view;
};

CQZListViewEx::CQZListViewEx() = default;

CQZListViewEx::~CQZListViewEx() = default;

CListCtrl& CQZListViewEx::GetListCtrl() const { return *m_list; }

// A sortable list needs titles that can be clicked, so the styles that hide or disable them are
// removed, as are the built-in sort orders. Returning FALSE here would make CreateViewWindow give
// up.
BOOL CQZListViewEx::PreCreateWindow(CREATESTRUCT& cs) {
  if (IsSortList()) cs.style &= ~(LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | LVS_SORTASCENDING | LVS_SORTDESCENDING);
  cs.style = (cs.style & ~LVS_SMALLICON) | LVS_REPORT | LVS_SINGLESEL | WS_CLIPCHILDREN;
  return TRUE;
}

WidgetWindow* CQZListViewEx::CreateViewWindow(QWidget* parent) {
  CREATESTRUCT cs;
  cs.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  if (!PreCreateWindow(cs)) return nullptr;
  auto* host = new mossel::ViewHost(parent);
  m_list = new CQZListExCtrl(host, this);
  if (!m_list->Create(cs.style | LVS_OWNERDRAWFIXED, RECT{0, 0, 0, 0}, host, AFX_IDW_PANE_FIRST)) {
    delete host;
    // The other methods test this pointer to learn whether there is a list, so it must not keep
    // pointing at the failed one.
    m_list = nullptr;
    return nullptr;
  }
  if (IsOldListBox()) m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  host->Hold(m_list);
  return host;
}

void CQZListViewEx::PostNcDestroy() {
  // Every row still shown goes to the owner before the view goes.
  if (m_list) {
    // The rows must be reported while the list is still attached, as GetItemPointer reads them
    // from it. Forget follows, so that the list cannot report the same rows again.
    if (m_bNotifyDeletions)
      for (int index = 0; index < m_list->GetItemCount(); ++index) OnDeleteItem(GetItemPointer(index));
    m_list->Forget();
    m_list = nullptr;
  }
  CView::PostNcDestroy();
}

// A position that is negative or past the end appends the row. Returns -1 when there is no list.
int CQZListViewEx::InsertItem(void* item, int position) {
  if (!m_list) return -1;
  if (position < 0 || position > m_list->GetItemCount()) position = m_list->GetItemCount();
  return m_list->InsertCallbackItem(position, reinterpret_cast<LPARAM>(item));
}

// Searches from the top and returns the first match, so a pointer inserted twice is found at its
// upper row.
int CQZListViewEx::FindItem(const void* item) const {
  if (!m_list) return -1;
  for (int index = 0; index < m_list->GetItemCount(); ++index)
    if (reinterpret_cast<const void*>(m_list->GetItemData(index)) == item) return index;
  return -1;
}

// Returns the number of rows removed, 1 or 0, not an index. A missing list is covered too, since
// FindItem then gives -1.
int CQZListViewEx::DeleteItem(void* item) {
  const int index = FindItem(item);
  if (index < 0) return 0;
  m_list->DeleteItem(index);
  return 1;
}

void* CQZListViewEx::GetItemPointer(int index) const {
  return m_list ? reinterpret_cast<void*>(m_list->GetItemData(index)) : nullptr;
}

int CQZListViewEx::GetSelectedIndex() const { return m_list ? m_list->GetNextItem(-1, LVNI_SELECTED) : -1; }

void CQZListViewEx::SelectIndex(int index) {
  if (!m_list) return;
  // Index -1 addresses all rows, so the old selection is cleared first. An index outside the list
  // therefore leaves nothing selected.
  m_list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (index < 0 || index >= m_list->GetItemCount()) return;
  m_list->SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list->EnsureVisible(index, FALSE);
}

void CQZListViewEx::RedrawSelection() {
  if (!m_list || m_list->GetItemCount() == 0) return;
  const int top = m_list->GetTopIndex();
  // Goes one row past the full page to include a row cut off at the bottom, but not past the last
  // row.
  const int last = std::min(m_list->GetItemCount() - 1, top + m_list->GetCountPerPage());
  if (last < top) return;
  RECT first;
  RECT end;
  m_list->GetItemRect(top, &first, LVIR_BOUNDS);
  m_list->GetItemRect(last, &end, LVIR_BOUNDS);
  m_list->GetRowArea()->repaint(QRect(first.left, first.top, std::max(first.Width(), m_list->GetRowArea()->width()),
                                      end.bottom - first.top));
}

void CQZListViewEx::DrawItem(DRAWITEMSTRUCT* item) { m_list->BaseDrawItem(item); }

// Calls all rows equal, which leaves the order unchanged when sorting.
int CQZListViewEx::OnCompareItems(void*, void*, int) { return 0; }

std::string CQZListViewEx::OnNeedText(void*, int) { return {}; }

void CQZListViewEx::OnDeleteItem(void*) {}

void CQZListViewEx::OnColumnClick(int column) {
  if (IsSortList()) SortBy(column);
}

void CQZListViewEx::SortBy(int column) {
  if (!m_list) return;
  // Must be stored before sorting, because the comparison reads the column from the view. The view
  // itself travels as the third argument, since the callback captures nothing.
  m_sortColumn = column;
  // The list sorts stably, so rows that compare equal keep their order.
  m_list->SortItems(
      [](LPARAM a, LPARAM b, LPARAM self) {
        auto* view = reinterpret_cast<CQZListViewEx*>(self);
        return view->OnCompareItems(reinterpret_cast<void*>(a), reinterpret_cast<void*>(b), view->m_sortColumn);
      },
      reinterpret_cast<LPARAM>(this));
}

void CQZListViewEx::OnDblClick(int) {}

// Moves the selection within the list, stopping at both ends. With nothing selected the row is -1,
// so Down selects row 0, and Page Down with a page of 10 selects row 9 or the last row if there
// are fewer.
void CQZListViewEx::OnKeyDown(UINT key) {
  if (!m_list || m_list->GetItemCount() == 0) return;
  const int count = m_list->GetItemCount();
  const int page = std::max(1, m_list->GetCountPerPage());
  int row = GetSelectedIndex();
  switch (key) {
    case VK_UP: row = std::max(0, row - 1); break;
    case VK_DOWN: row = std::min(count - 1, row + 1); break;
    case VK_PRIOR: row = std::max(0, row - page); break;
    case VK_NEXT: row = std::min(count - 1, row < 0 ? page - 1 : row + page); break;
    case VK_HOME: row = 0; break;
    case VK_END: row = count - 1; break;
    default: return;
  }
  SelectIndex(row);
}
