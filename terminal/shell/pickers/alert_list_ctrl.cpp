/*
 * Shows price alerts as the rows of a four-column report list. Each row owns a heap copy of its
 * alert, stored as the row's item value, and cell text is built on request from that copy and the
 * store's quote record. Adding, reading and finding rows look the quote up again, so a row whose
 * quote has left the store draws blank and is passed over. Clicks and keys both go through Select,
 * which notifies the parent window of the new selection.
 */
#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/notify.h"
#include "platform/string_table.h"
#include "qelboardcore/pane_symbols.h"
#include "qelpickers/alert_setting_dlg.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/store_text.h"
#include "qelshellcore/number_format.h"
#include "tessary/tessary.h"

using namespace platform;

namespace qel {

namespace {

// Entry codes are 4 characters with no terminator, so the code is copied into a zeroed 5-byte
// buffer before the lookup.
const tagQZIQuoteSymbol* QuoteOf(const AlertEntry& entry) {
  char code[5] = {};
  std::memcpy(code, entry.code, 4);
  return TessaryGetQuoteSymbol(code);
}

// A bound of 0 or less counts as unset and gives an empty cell, in line with GetRowAlert, which
// reads it back as 0.
std::string BoundText(std::int32_t bound, const tagQZIQuoteSymbol& symbol) {
  std::string text;
  if (bound > 0) FormatPriceText(bound, symbol.priceBase, symbol.decimals, text);
  return text;
}

}  // namespace

CAlertListCtrl::CAlertListCtrl(QWidget* parent) : CListCtrl(parent) {}

// The rows are removed here because virtual calls made from the base destructor would no longer
// reach this class's OnDeleteItem, which frees the copies.
CAlertListCtrl::~CAlertListCtrl() { DeleteAllItems(); }

BOOL CAlertListCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  return CListCtrl::Create(style | LVS_REPORT | LVS_SINGLESEL, rect, parent, id);
}

const AlertEntry* CAlertListCtrl::EntryAt(int row) const {
  if (row < 0 || row >= GetItemCount()) return nullptr;
  return reinterpret_cast<const AlertEntry*>(GetItemData(row));
}

void CAlertListCtrl::Fill(const CAlertEntryArray& alerts, CAlertEntryArray* refused) {
  DeleteAllItems();
  // Columns are made once, so a later Fill replaces only the rows, and the widths stay as measured
  // with the font of the first Fill.
  if (!m_madeColumns) {
    PickerResources();
    const QFontMetrics metrics(font());
    const struct {
      unsigned title;
      const char* sample;
    } columns[] = {{kStrAlertIdColumn, "XXXXXX"},
                   {kStrAlertNameColumn, "XXXXXXXX"},
                   {kStrAlertUpperColumn, "XXXXXXXX"},
                   {kStrAlertLowerColumn, "XXXXXXXX"}};
    for (int i = 0; i < 4; ++i) {
      LVCOLUMN column;
      column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.text = ProgramModule().LoadString(columns[i].title);
      column.cx = metrics.horizontalAdvance(columns[i].sample);
      // These subitem numbers 0 to 3 are the ones OnChildNotify switches on, so the order of this
      // table and the cases there must change together.
      column.iSubItem = i;
      InsertColumn(i, column);
    }
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_madeColumns = true;
  }
  for (const AlertEntry& entry : alerts.Items())
    if (AddRow(entry) < 0 && refused != nullptr) refused->Add(entry);
}

int CAlertListCtrl::AddRow(const AlertEntry& entry) {
  if (QuoteOf(entry) == nullptr) return -1;
  // The copy belongs to the unique_ptr until the insert succeeds; after release() the row owns it
  // and OnDeleteItem frees it. A failed insert returns a negative row and the copy is freed here.
  auto kept = std::make_unique<AlertEntry>(entry);
  const int row = InsertCallbackItem(GetItemCount(), reinterpret_cast<LPARAM>(kept.get()));
  if (row >= 0) kept.release();
  return row;
}

void CAlertListCtrl::SetRowBounds(int row, const AlertEntry& entry) {
  // EntryAt hands out a const pointer, yet the object was created non-const in AddRow, so it may
  // be changed in place. No cell text is stored, so a repaint is enough to show the new bounds.
  auto* kept = const_cast<AlertEntry*>(EntryAt(row));
  if (kept == nullptr || QuoteOf(entry) == nullptr) return;
  kept->nUpper = entry.nUpper;
  kept->nLower = entry.nLower;
  GetRowArea()->update();
}

BOOL CAlertListCtrl::GetRowAlert(int row, AlertEntry& entry) const {
  const AlertEntry* kept = EntryAt(row);
  if (kept == nullptr || QuoteOf(*kept) == nullptr) return FALSE;
  entry = *kept;
  // Only the returned copy is clamped: a stored upper bound of -5 comes back as 0 while the row
  // keeps -5.
  entry.nUpper = std::max(0, entry.nUpper);
  entry.nLower = std::max(0, entry.nLower);
  return TRUE;
}

void CAlertListCtrl::GetAlerts(CAlertEntryArray& alerts) const {
  alerts.RemoveAll();
  AlertEntry entry;
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetRowAlert(row, entry)) alerts.Add(entry);
}

// Compares exactly 4 bytes, so the code needs no terminator but must have 4 readable characters,
// padding included.
int CAlertListCtrl::FindCode(const char* code) const {
  if (code == nullptr) return -1;
  for (int row = 0; row < GetItemCount(); ++row) {
    const AlertEntry* kept = EntryAt(row);
    if (kept != nullptr && QuoteOf(*kept) != nullptr && std::memcmp(kept->code, code, 4) == 0) return row;
  }
  return -1;
}

BOOL CAlertListCtrl::DeleteRow(int row) {
  if (row < 0 || row >= GetItemCount()) return FALSE;
  return DeleteItem(row);
}

void CAlertListCtrl::DeleteAll() { DeleteAllItems(); }

int CAlertListCtrl::GetSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

void CAlertListCtrl::Select(int row) {
  // Each row is cleared first so that at most one stays selected; a row outside the list therefore
  // ends with nothing selected. The parent is notified even when the selection ends up as it was.
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0 && row < GetItemCount()) {
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
  }
  GetRowArea()->update();
  NotifySelection();
}

void CAlertListCtrl::NotifySelection() {
  NMLISTVIEW change;
  // Carries -1 when no row is selected.
  change.iItem = GetSelected();
  SendNotify(this, LVN_ITEMCHANGED, &change.hdr);
}

void CAlertListCtrl::OnDeleteItem(LPARAM value) { delete reinterpret_cast<AlertEntry*>(value); }

BOOL CAlertListCtrl::OnChildNotify(NMHDR* header, LRESULT* result) {
  switch (header->code) {
    case LVN_GETDISPINFO: {
      auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
      const auto* kept = reinterpret_cast<const AlertEntry*>(info->item.lParam);
      const tagQZIQuoteSymbol* symbol = kept ? QuoteOf(*kept) : nullptr;
      // Cleared first so that a missing entry, a lost quote or an unexpected column yields an
      // empty cell and no leftover text.
      info->text.clear();
      if (symbol != nullptr) {
        switch (info->item.iSubItem) {
          case 0: {
            char code[5] = {};
            std::memcpy(code, symbol->code, 4);
            GetSymbolDisplayText(&info->text, code, TRUE);
            break;
          }
          case 1: info->text = StoreNameText(symbol->name, sizeof symbol->name); break;
          case 2: info->text = BoundText(kept->nUpper, *symbol); break;
          case 3: info->text = BoundText(kept->nLower, *symbol); break;
          default: break;
        }
      }
      *result = 0;
      return TRUE;
    }
    case NM_CLICK: {
      const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
      // A click beside the rows or on the selected row changes nothing, so the parent gets no
      // notification for it.
      if (row >= 0 && row != GetSelected()) Select(row);
      *result = 0;
      return TRUE;
    }
    default: return CListCtrl::OnChildNotify(header, result);
  }
}

void CAlertListCtrl::keyPressEvent(QKeyEvent* event) {
  const int row = GetSelected();
  int next = row;
  switch (event->key()) {
    // With nothing selected row is -1, so both Up and Down lead to row 0: max(0, -2) and, in a
    // list of three, min(2, 0).
    case Qt::Key_Up: next = std::max(0, row - 1); break;
    case Qt::Key_Down: next = std::min(GetItemCount() - 1, row + 1); break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = GetItemCount() - 1; break;
    default: CListCtrl::keyPressEvent(event); return;
  }
  // At either end next equals row and nothing is sent; an empty list is left alone too, as the End
  // case would give -1.
  if (GetItemCount() > 0 && next != row) Select(next);
}

}  // namespace qel
