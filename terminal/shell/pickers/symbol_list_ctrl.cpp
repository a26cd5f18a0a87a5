/*
 * Lets the user edit a list of quote symbols in place. A filled row's item data points to the
 * store's record, and WriteRow derives both texts from it, so codes are read back from records and
 * not from what is shown. The last row has no record and takes typed input; symbols go in before
 * it and the counts leave it out. Fill has to run first, as InsertRow refuses a list without that
 * row. Edits arrive through OnChildNotify, and NotifyChanged reports them to the parent.
 */
#include "qelpickers/symbol_list_ctrl.h"

#include <QKeyEvent>
#include <cstring>

#include "cormist/da32.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelboardcore/pane_symbols.h"
#include "qelpickers/picker_resources.h"
#include "qelpickers/store_text.h"
#include "tessary/tessary.h"

using namespace platform;

namespace qel {

namespace {

constexpr unsigned kMsgSymbolNotFound = 12016;

// Compares four bytes, case included, so neither code needs a terminating zero. A null on either
// side matches nothing.
bool SameCode(const tagQZIQuoteSymbol* symbol, const char* code) {
  return symbol != nullptr && code != nullptr && std::memcmp(symbol->code, code, 4) == 0;
}

}  // namespace

CSymbolListCtrl::CSymbolListCtrl(QWidget* parent) : CQZReportListCtrl(parent) {}

CSymbolListCtrl::~CSymbolListCtrl() = default;

BOOL CSymbolListCtrl::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id) {
  // GetSelected takes the first selected row as the selection, which relies on the
  // single-selection style.
  return CQZReportListCtrl::Create(style | LVS_EDITLABELS | LVS_SINGLESEL, rect, parent, id);
}

void CSymbolListCtrl::Fill(const CSymbolCodeArray& codes) {
  // An open edit is ended before the row it belongs to is deleted.
  EndLabelEdit(true);
  DeleteAllItems();
  if (!m_madeColumns) {
    // Registers the program's strings, which LoadString reads just below.
    PickerResources();
    const QFontMetrics metrics(font());
    LVCOLUMN id;
    id.mask = LVCF_TEXT | LVCF_WIDTH;
    id.text = ProgramModule().LoadString(kStrSymbolIdColumn);
    id.cx = metrics.horizontalAdvance("XXXXXXXXXX");
    InsertColumn(0, id);
    LVCOLUMN name;
    name.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    name.text = ProgramModule().LoadString(kStrSymbolNameColumn);
    name.cx = metrics.horizontalAdvance("XXXXXXXXXXXXXX");
    name.iSubItem = 1;
    InsertColumn(1, name);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_madeColumns = true;
  }
  // The empty row comes first because InsertRow works only when it is there.
  InsertItem(0, LPARAM{0});
  char code[CSymbolCodeArray::kCodeLength + 1];
  for (int i = 0; i < codes.GetSize(); ++i) {
    codes.GetAt(i, code);
    // Duplicates are kept here. Unknown codes and those past the limit are left out silently: of
    // 30 known codes, a limit of 25 keeps the first 25.
    InsertRow(-1, code, FALSE);
  }
}

void CSymbolListCtrl::GetCodes(CSymbolCodeArray& codes) const {
  CSymbolPtrArray symbols;
  for (int row = 0; row < GetItemCount(); ++row)
    if (const tagQZIQuoteSymbol* symbol = GetSymbol(row)) symbols.Add(symbol);
  codes.SetQuoteSymbols(symbols);
}

int CSymbolListCtrl::GetSymbolCount() const { return std::max(0, GetItemCount() - 1); }

const tagQZIQuoteSymbol* CSymbolListCtrl::GetSymbol(int row) const {
  // With three rows, 0 and 1 hold symbols and 2 is the empty one, which gives null like an index
  // outside the list.
  if (row < 0 || row >= GetItemCount() - 1) return nullptr;
  return reinterpret_cast<const tagQZIQuoteSymbol*>(GetItemData(row));
}

void CSymbolListCtrl::WriteRow(int row, const tagQZIQuoteSymbol* symbol) {
  std::string shown;
  GetSymbolDisplayText(&shown, symbol->code, FALSE);
  // The row keeps the pointer, not a copy, so the record has to outlive the row. The symbol must
  // not be null; callers check that before.
  SetItemData(row, reinterpret_cast<LPARAM>(symbol));
  SetItemText(row, 0, shown);
  SetItemText(row, 1, StoreNameText(symbol->name, sizeof symbol->name));
}

int CSymbolListCtrl::InsertRow(int position, const char* code, BOOL removeDuplicate) {
  // The limit is tested before any duplicate is removed, so in a full list a row cannot be moved
  // by inserting it again; the old one has to be deleted first.
  if (code == nullptr || IsFull() || GetItemCount() == 0) return -1;
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code);
  if (symbol == nullptr) return -1;
  const int emptyRow = GetItemCount() - 1;
  // With three symbols the empty row is 3, so -1 or 9 both become 3, and the insertion pushes the
  // empty row down to 4.
  const int row = position < 0 || position > emptyRow ? emptyRow : position;
  InsertItem(row, reinterpret_cast<LPARAM>(symbol));
  WriteRow(row, symbol);
  if (removeDuplicate) {
    for (int other = 0; other < GetItemCount() - 1; ++other)
      if (other != row && SameCode(GetSymbol(other), symbol->code)) {
        DeleteItem(other);
        break;
      }
  }
  // Deleting a duplicate above shifts the new row: inserted at 5 with the old one at 2, it is now
  // at 4.
  return FindCode(symbol->code);
}

BOOL CSymbolListCtrl::SetRow(int row, const char* code) {
  // Refuses the empty row, which is filled only by inserting. Other rows with the same symbol are
  // left alone here.
  if (GetSymbol(row) == nullptr || code == nullptr) return FALSE;
  const tagQZIQuoteSymbol* symbol = TessaryGetQuoteSymbol(code);
  if (symbol == nullptr) return FALSE;
  WriteRow(row, symbol);
  return TRUE;
}

int CSymbolListCtrl::FindCode(const char* code) const {
  for (int row = 0; row < GetItemCount() - 1; ++row)
    if (SameCode(GetSymbol(row), code)) return row;
  return -1;
}

int CSymbolListCtrl::GetSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

void CSymbolListCtrl::Select(int row) {
  // Index -1 addresses all rows, so the old selection is cleared before the new one is set. The
  // parent is not told; callers use NotifyChanged.
  SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row >= 0 && row < GetItemCount()) {
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnsureVisible(row, FALSE);
  }
  GetRowArea()->update();
}

BOOL CSymbolListCtrl::DeleteRow(int row) {
  if (GetSymbol(row) == nullptr) return FALSE;
  return DeleteItem(row);
}

void CSymbolListCtrl::NotifyChanged() {
  NMLISTVIEW change;
  change.iItem = GetSelected();
  SendNotify(this, LVN_ITEMCHANGED, &change.hdr);
}

// A full list still lets its filled rows be edited, since that replaces a symbol and adds none.
bool CSymbolListCtrl::OnBeginEdit(int row) { return !(IsEmptyRow(row) && IsFull()); }

void CSymbolListCtrl::OnEndEdit(int row, const char* text) {
  if (text == nullptr || *text == '\0') return;  // cancelled
  const tagQZIQuoteSymbol* symbol = FindQuoteSymbolByText(text);
  if (symbol == nullptr) {
    da32ShowMessage(kMsgSymbolNotFound, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const tagQZIQuoteSymbol* shown = GetSymbol(row);
  // The same symbol typed again leaves the row and the selection as they are.
  if (SameCode(shown, symbol->code)) return;
  if (shown != nullptr) {
    WriteRow(row, symbol);
  } else {
    if (IsFull()) return;
    // With three rows the symbol goes in at 2 and the empty row moves to 3; of now four rows the
    // new one is count - 2.
    InsertItem(GetItemCount() - 1, reinterpret_cast<LPARAM>(symbol));
    row = GetItemCount() - 2;
    WriteRow(row, symbol);
  }
  for (int other = 0; other < GetItemCount() - 1; ++other)
    if (other != row && SameCode(GetSymbol(other), symbol->code)) {
      DeleteItem(other);
      break;
    }
  // Deleting an older row above moves the typed one up.
  Select(FindCode(symbol->code));
  NotifyChanged();
}

BOOL CSymbolListCtrl::OnChildNotify(NMHDR* header, LRESULT* result) {
  switch (header->code) {
    // TRUE in the result forbids the edit, so OnBeginEdit's answer is turned round.
    case LVN_BEGINLABELEDIT: {
      *result = OnBeginEdit(reinterpret_cast<NMLVDISPINFO*>(header)->item.iItem) ? FALSE : TRUE;
      return TRUE;
    }
    case LVN_ENDLABELEDIT: {
      const auto* info = reinterpret_cast<NMLVDISPINFO*>(header);
      OnEndEdit(info->item.iItem, info->item.pszText);
      *result = FALSE;  // the row shows its symbol, never the typed text
      // Also sent after a cancelled or refused edit, so the parent has to accept the message when
      // nothing changed.
      NotifyChanged();
      return TRUE;
    }
    case NM_CLICK: {
      // Read before the base class handles the click, which may move the selection; otherwise a
      // first click on a row would already open the edit.
      const int before = GetSelected();
      const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
      CQZReportListCtrl::OnChildNotify(header, result);
      const int row = GetSelected();
      RECT label;
      // A click on the label of the row already selected edits it.
      if (row >= 0 && row == before && GetSubItemRect(row, 0, LVIR_LABEL, &label) && label.PtInRect(click->ptAction))
        EditLabel(row);
      NotifyChanged();
      return TRUE;
    }
    default:
      return CQZReportListCtrl::OnChildNotify(header, result);
  }
}

void CSymbolListCtrl::keyPressEvent(QKeyEvent* event) {
  const int row = GetSelected();
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Without a selection row is -1, and either key then leads to row 0. At the first or last
      // row the clamp gives the same row and nothing is sent.
      const int next = std::clamp(row + (event->key() == Qt::Key_Up ? -1 : 1), 0, GetItemCount() - 1);
      if (GetItemCount() > 0 && next != row) {
        Select(next);
        NotifyChanged();
      }
      return;
    }
    case Qt::Key_F2:
      if (row >= 0) EditLabel(row);
      return;
    default:
      CQZReportListCtrl::keyPressEvent(event);
  }
}

}  // namespace qel
