/*
 * Shows a table of live quotes in which each row holds a pointer to a symbol, each column shows
 * one quote field, and an empty row at the bottom takes new symbols. Two orders exist side by
 * side: m_symbols keeps the user's own order and drives the subscriptions, while the rows keep the
 * order on display, which sorting changes. Both are written back to the pane's data, and BuildRows
 * restores the table from there. Typed, searched and found codes all pass through PutSymbol, which
 * keeps list, rows, subscriptions and alerts in step. Quote notices arrive through DefWindowProc,
 * invalidate the affected cells and start flashes, and DrawCell later reads the record under a
 * lock.
 */
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "bedrin/flash_manager.h"
#include "bedrin/font_manager.h"
#include "cormist/da32.h"
#include "platform/frame_wnd.h"
#include "platform/key_messages.h"
#include "platform/message_box.h"
#include "platform/win_app.h"
#include "qelboarddraw/draw_helpers.h"
#include "qelboardcore/pane_symbols.h"
#include "qelboardquote/quote_cells.h"
#include "qelboardquote/quote_pane.h"
#include "qelpickers/alert_setting_dlg.h"
#include "qelpickers/find_dlg.h"
#include "qelres/strings.h"
#include "qelshellcore/quote_fields.h"
#include "qelshellcore/session_host.h"
#include "tessary/tessary.h"

using namespace platform;

namespace {

// Packs the four code bytes into one integer that serves as the symbol's identity in the flash
// manager and in m_flashing. It is compared for equality only, so byte order does not matter. The
// symbol must not be null.
std::int32_t KeyOf(const tagQZIQuoteSymbol* symbol) {
  std::int32_t key = 0;
  std::memcpy(&key, symbol->code, sizeof key);
  return key;
}

const tagQZIQuoteSymbol* Symbol(void* data) { return static_cast<const tagQZIQuoteSymbol*>(data); }

// The live record locked for as long as it lives.
class LockedRecord {
 public:
  explicit LockedRecord(const tagQZIQuoteSymbol* symbol) : m_symbol(symbol) {
    // A failed lock leaves m_live null, which also tells the destructor that there is nothing to
    // unlock.
    if (!symbol || !TessaryLockQuoteRec(symbol, &m_live)) m_live = nullptr;
  }
  ~LockedRecord() {
    if (m_live) TessaryUnlockQuoteRec(m_symbol);
  }
  // A copy would unlock the same record a second time.
  LockedRecord(const LockedRecord&) = delete;
  LockedRecord& operator=(const LockedRecord&) = delete;
  const tagQZIQuoteRec* get() const { return m_live; }

 private:
  const tagQZIQuoteSymbol* m_symbol;
  tagQZIQuoteRec* m_live = nullptr;
};

// A typed code as it stands, else upper-cased.
const tagQZIQuoteSymbol* FindTyped(const char* text) {
  if (!text) return nullptr;
  if (const tagQZIQuoteSymbol* symbol = qel::FindQuoteSymbolByText(text)) return symbol;
  std::string upper(text);
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes above 127 may be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "abc" is tried again as "ABC". When upper-casing changes nothing, the second lookup would
  // repeat the first, so it is skipped.
  return upper == text ? nullptr : qel::FindQuoteSymbolByText(upper.c_str());
}

void ShowSymbolNotFound() { da32ShowMessage(qelres::kMsgSymbolNotFound, MB_OK | MB_ICONEXCLAMATION); }

AlignStyle AlignOfField(int field) {
  switch (qel::GetQuoteFieldType(field)) {
    case qel::alignCenter: return alignCenter;
    case qel::alignRight: return alignRight;
    default: return alignLeft;
  }
}

UINT TextAlign(AlignStyle align) { return align == alignCenter ? DT_CENTER : align == alignRight ? DT_RIGHT : DT_LEFT; }

}  // namespace

CQuoteGrid::CQuoteGrid(CQuotePane* owner) : CQZGrid(nullptr), m_pOwner(owner) {}

CQuoteGrid::~CQuoteGrid() { Destroy(); }

qel::CPaneData* CQuoteGrid::PaneData() const { return m_pOwner ? m_pOwner->GetPaneData() : nullptr; }

// Without a session host the answer is false, so callers that need the host must still test for it
// themselves.
bool CQuoteGrid::IsServiceStopped() const {
  qel::SessionHost* host = qel::GetSessionHost();
  return host && host->IsServiceStopped();
}

CQZFlashManager* CQuoteGrid::FlashManager() const {
  qel::SessionHost* host = qel::GetSessionHost();
  return host ? host->GetFlashManager() : nullptr;
}

const qel::CPageData* CQuoteGrid::PageData() const {
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  CPaneView* view = frame ? frame->GetView() : nullptr;
  return view ? view->GetPageData() : nullptr;
}

// Reads the page cached by OnPrePaint during a paint and looks the page up at other times. A
// missing page or a slot out of range gives black.
COLORREF CQuoteGrid::Slot(int slot) const {
  const qel::CPageData* page = m_paintPage ? m_paintPage : PageData();
  if (!page || slot < 0 || slot >= static_cast<int>(page->m_colorSet.m_colors.size())) return RGB(0, 0, 0);
  return page->m_colorSet.m_colors[static_cast<std::size_t>(slot)];
}

// The order of the steps matters: BuildColumns measures automatic widths with the font that
// BuildFonts sets, and BuildRows ends by placing the cursor and so comes last.
BOOL CQuoteGrid::CreateGrid() {
  if (!m_pOwner) return FALSE;
  const RECT rect{0, 0, m_pOwner->width(), m_pOwner->height()};
  if (!Create(WS_CHILD | WS_VISIBLE, rect, m_pOwner, kGridId)) return FALSE;
  SetMinColumnWidth(kMinColumnWidth);
  BuildFonts();
  ApplyBackground();
  BuildColumns();
  BuildRows(TRUE);
  return TRUE;
}

// Runs its work once: m_pOwner turns null at the end, so a later call, such as the one from the
// destructor, returns at once. From then on PaneData returns null too, which turns the saving
// methods into no-ops.
void CQuoteGrid::Destroy() {
  if (!m_pOwner) return;
  ClearFlashes();
  if (qel::SessionHost* host = qel::GetSessionHost()) {
    host->SetQuoteBatch(TRUE);
    // One unsubscribe per entry of m_symbols balances the one subscription taken for it in
    // BuildRows or PutSymbol.
    for (int i = 0; i < m_symbols.GetSize(); ++i) host->UnsubscribeQuotes(m_symbols.GetAt(i)->code, 1);
    host->SetQuoteBatch(FALSE);
  }
  m_symbols.RemoveAll();
  m_pAlertChanged = nullptr;
  m_pOwner = nullptr;
}

// ---- rows and symbols

int CQuoteGrid::GetSymbolCount() const {
  return std::max(0, GetRowCount() - 1 - (m_nPendingInsertRow >= 0 ? 1 : 0));
}

// Null means either a row out of range or a row without a symbol.
const tagQZIQuoteSymbol* CQuoteGrid::GetRowSymbol(int row) const {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  return Symbol(GetRowData(row));
}

int CQuoteGrid::RowOf(const tagQZIQuoteSymbol* symbol) const {
  // Empty rows carry null data, so without this test a null symbol would match the first of them.
  if (!symbol) return -1;
  for (int row = 0; row < GetRowCount(); ++row)
    if (GetRowData(row) == symbol) return row;
  return -1;
}

// Gives the symbol's place in the user's order, which can differ from its row once the table is
// sorted.
int CQuoteGrid::UserIndexOf(const tagQZIQuoteSymbol* symbol) const {
  for (int i = 0; i < m_symbols.GetSize(); ++i)
    if (m_symbols.GetAt(i) == symbol) return i;
  return -1;
}

// Filling a pending row or replacing a symbol is allowed at the limit, as the place is already
// counted. The bottom row adds a symbol, so there a pending insert counts as taken: with a limit
// of 10, nine symbols and a pending row give 9 + 1 < 10, which is false.
BOOL CQuoteGrid::MayTakeSymbol(int row) const {
  if (row < 0 || row >= GetRowCount()) return FALSE;
  if (row == m_nPendingInsertRow || GetRowSymbol(row)) return TRUE;
  return row == GetInsertionRow() && GetSymbolCount() + (m_nPendingInsertRow >= 0 ? 1 : 0) < m_nRowLimit;
}

void CQuoteGrid::Subscribe(const tagQZIQuoteSymbol* symbol, bool on) {
  qel::SessionHost* host = qel::GetSessionHost();
  if (!host || !symbol) return;
  if (on)
    host->SubscribeQuotes(symbol->code, 1);
  else
    host->UnsubscribeQuotes(symbol->code, 1);
}

// Releases what the grid holds for a symbol that is leaving for good: its subscription, alerts and
// flashes. PutSymbol does not call it for a symbol that merely moves to another row, since that
// would lose its alerts. The pointer must not be null, because KeyOf reads through it.
void CQuoteGrid::SymbolLeaves(const tagQZIQuoteSymbol* symbol) {
  Subscribe(symbol, false);
  if (CAlertWatchList* watches = GetAlertWatches())
    if (qel::CPaneData* pane = PaneData()) watches->Remove(symbol, pane->m_quoteData.m_alerts);
  if (FlashManager()) FlashManager()->FlashClear(GetCWnd(), KeyOf(symbol), -1);
  std::erase_if(m_flashing, [key = KeyOf(symbol)](const auto& mark) { return mark.first == key; });
}

void CQuoteGrid::SaveUserOrder() {
  if (qel::CPaneData* pane = PaneData()) pane->m_quoteData.m_symbols.SetQuoteSymbols(m_symbols);
  RebuildAlertWatches();  // the watches follow the pane's list
}

// Reads the symbols from the rows, top to bottom. Empty and pending rows are skipped, so the saved
// list holds symbols only.
void CQuoteGrid::SaveDisplayOrder() {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  qel::CSymbolPtrArray shown;
  for (int row = 0; row < GetRowCount(); ++row)
    if (const tagQZIQuoteSymbol* symbol = GetRowSymbol(row)) shown.Add(symbol);
  pane->m_quoteData.m_shownSymbols.SetQuoteSymbols(shown);
}

// Rebuilds all rows from the pane's list. With fromSavedOrder the last display order and the
// cursor's symbol are restored; without it the rows take the user's order, which then replaces the
// saved display order, and the cursor goes to row 0.
void CQuoteGrid::BuildRows(BOOL fromSavedOrder) {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  ClearFlashes();
  // The user's list, each symbol once, at most the row limit.
  qel::CSymbolPtrArray stored, symbols;
  pane->m_quoteData.m_symbols.GetQuoteSymbols(stored);
  std::vector<const tagQZIQuoteSymbol*> list;
  // The limit counts entries after duplicates are dropped: A, B, A, C with a limit of 3 gives A,
  // B, C.
  for (int i = 0; i < stored.GetSize() && static_cast<int>(list.size()) < m_nRowLimit; ++i)
    if (std::find(list.begin(), list.end(), stored.GetAt(i)) == list.end()) list.push_back(stored.GetAt(i));
  for (const tagQZIQuoteSymbol* symbol : list) symbols.Add(symbol);

  // The old subscriptions are released from m_symbols, so this must run before m_symbols takes the
  // new list further down. The batch brackets both loops, as a symbol may be in the old and the
  // new list.
  if (qel::SessionHost* host = qel::GetSessionHost()) {
    host->SetQuoteBatch(TRUE);
    for (int i = 0; i < m_symbols.GetSize(); ++i) host->UnsubscribeQuotes(m_symbols.GetAt(i)->code, 1);
    for (int i = symbols.GetSize() - 1; i >= 0; --i) host->SubscribeQuotes(symbols.GetAt(i)->code, 1);
    host->SetQuoteBatch(FALSE);
  }

  m_nPendingInsertRow = -1;
  DeleteAllRows();
  m_symbols = symbols;
  // The reset to -1 lets the check near the end tell whether a saved code has placed the cursor.
  m_nCursorRow = -1;

  std::vector<const tagQZIQuoteSymbol*> rows = list;
  if (fromSavedOrder) {
    // The order last shown counts when it is the same symbols in another order.
    qel::CSymbolPtrArray shown;
    pane->m_quoteData.m_shownSymbols.GetQuoteSymbols(shown);
    std::vector<const tagQZIQuoteSymbol*> order;
    for (int i = 0; i < shown.GetSize() && static_cast<int>(order.size()) < m_nRowLimit; ++i) order.push_back(shown.GetAt(i));
    // For a list A, B, C a saved order C, A, B is used. A saved order C, A is refused, because B
    // would vanish from the table.
    if (std::is_permutation(order.begin(), order.end(), list.begin(), list.end())) rows = order;
  }
  // The cast is there because row data is a plain void pointer. Symbol() restores the const when
  // the data is read back.
  for (const tagQZIQuoteSymbol* symbol : rows) InsertRow(-1, const_cast<tagQZIQuoteSymbol*>(symbol));
  // The null row at the bottom is the one that takes new symbols, and GetSymbolCount relies on its
  // being there.
  InsertRow(-1, nullptr);
  if (!fromSavedOrder) SaveDisplayOrder();

  if (fromSavedOrder) {
    // The pane's current symbol is tried first, then the last quote shown. A code that is empty or
    // has no row here is passed over.
    for (const char* code : {static_cast<const char*>(pane->m_symbol), static_cast<const char*>(pane->m_lastQuote)}) {
      const int row = code[0] ? RowOf(TessaryGetQuoteSymbol(code)) : -1;
      if (row >= 0) {
        MoveCursor(row, TRUE);
        break;
      }
    }
  }
  // With an empty list, row 0 is the empty bottom row, so the cursor still has a place.
  if (m_nCursorRow < 0) MoveCursor(0, TRUE);
  RebuildAlertWatches();
}

CAlertWatchList* CQuoteGrid::GetAlertWatches() const {
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  return frame ? &frame->GetAlertWatches() : nullptr;
}

void CQuoteGrid::RebuildAlertWatches() {
  if (CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr) frame->RebuildAlertWatches();
}

// The dialog works on its own copy of the alerts, so cancelling leaves the pane's alerts as they
// were. Symbols are offered in display order.
void CQuoteGrid::OnAlert() {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  qel::CAlertSettingDlg dialog(this);
  dialog.m_pPresetSymbol = GetCursorSymbol();
  dialog.m_alerts = pane->m_quoteData.m_alerts;
  for (int row = 0; row < GetRowCount(); ++row)
    if (const tagQZIQuoteSymbol* symbol = GetRowSymbol(row)) dialog.m_symbols.Add(symbol);
  if (dialog.DoModal() != IDOK) return;
  pane->m_quoteData.m_alerts = dialog.m_alerts;
  RebuildAlertWatches();
  Repaint();
}

// Marks the symbol so that OnQuoteNotify knows the row has been repainted for this change and
// starts no flash. The mark lasts until the next notice with a symbol and a non-zero mask,
// whichever symbol that is for.
void CQuoteGrid::OnAlertStateChanged(const tagQZIQuoteSymbol* symbol) {
  const int row = RowOf(symbol);
  if (row < 0 || UserIndexOf(symbol) < 0) return;
  InvalidateRow(row, TRUE);
  m_pAlertChanged = symbol;
}

// Moves the cursor and publishes the symbol under it to the pane's data and the view's search
// text. Callers pass force when the row number may be the same but its content has changed, since
// the early return would otherwise leave the old code in place.
void CQuoteGrid::MoveCursor(int row, BOOL force) {
  if (row < 0 || row >= GetRowCount()) return;
  if (row == m_nCursorRow && !force) return;
  InvalidateRow(m_nCursorRow, FALSE);
  InvalidateRow(row, FALSE);
  m_nCursorRow = row;
  qel::CPaneData* pane = PaneData();
  // While the service is stopped the stored codes stay untouched, and an empty row does not change
  // them either. BuildRows uses them later to find the cursor's row again.
  if (!IsServiceStopped() && pane)
    if (const tagQZIQuoteSymbol* symbol = GetRowSymbol(row)) {
      char code[qel::CPaneData::kSymbolSize] = {};
      std::memcpy(code, symbol->code, 4);
      // The pane's own symbol follows only when the page lookup knows the code, whereas the last
      // quote is stored in either case.
      if (TessaryGetPageSymbol(code)) std::memcpy(pane->m_symbol, code, sizeof code);
      std::memcpy(pane->m_lastQuote, code, sizeof code);
    }
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  if (CPaneView* view = frame ? frame->GetView() : nullptr) {
    std::string name;
    m_pOwner->GetDisplayName(&name);
    view->SetSearchText(name, FALSE);
  }
}

// Puts a symbol in a row by appending at the bottom, replacing the old symbol or filling a pending
// row. If another row showed it already, that row goes, so a symbol stays unique. Nothing happens
// when the row shows the symbol already.
void CQuoteGrid::PutSymbol(int row, const tagQZIQuoteSymbol* symbol) {
  if (!symbol || row < 0 || row >= GetRowCount()) return;
  if (GetRowSymbol(row) == symbol) return;
  auto* data = const_cast<tagQZIQuoteSymbol*>(symbol);
  // Must be settled before InsertRow, which pushes the bottom row down and so changes
  // GetInsertionRow.
  const bool append = row == GetInsertionRow();
  int placed = -1;  // the symbol's place in the user's list
  qel::CSymbolPtrArray list;
  if (append) {
    InsertRow(row, data);
    m_symbols.Add(symbol);
    placed = m_symbols.GetSize() - 1;
  } else {
    const tagQZIQuoteSymbol* old = GetRowSymbol(row);
    const int index = UserIndexOf(old);
    // With A, B, C in the user's list, putting D over B gives A, D, C. A pending row has no old
    // symbol, so index is -1, the loop copies the list unchanged and D goes to the end, wherever
    // the row stands.
    for (int i = 0; i < m_symbols.GetSize(); ++i) list.Add(i == index ? symbol : m_symbols.GetAt(i));
    if (index < 0) list.Add(symbol);
    m_symbols = list;
    placed = index < 0 ? m_symbols.GetSize() - 1 : index;
    if (row == m_nPendingInsertRow) m_nPendingInsertRow = -1;
    SetRowData(row, data);
    InvalidateRow(row, FALSE);
    if (old) SymbolLeaves(old);
  }
  // Comes before the duplicate row's unsubscribe below, so a symbol that was already in the table
  // goes from one subscription to two and back to one without a gap.
  Subscribe(symbol, true);

  // The row that showed it before goes; the symbol itself stays, and so do its alerts.
  for (int other = 0; other < GetRowCount(); ++other) {
    if (other == row || GetRowData(other) != data) continue;
    qel::CSymbolPtrArray kept;
    bool dropped = false;
    for (int i = 0; i < m_symbols.GetSize(); ++i) {
      // The entry at placed is the new one and must survive. Putting D over B in A, B, C, D gives
      // A, D, C, D with placed = 1, and the entry at index 3 is dropped.
      if (!dropped && i != placed && m_symbols.GetAt(i) == symbol) {
        dropped = true;
        continue;
      }
      kept.Add(m_symbols.GetAt(i));
    }
    m_symbols = kept;
    if (m_nPendingInsertRow > other) --m_nPendingInsertRow;
    DeleteRow(other);
    Subscribe(symbol, false);
    // Deleting a row above shifts the target up. Putting the symbol of row 0 into row 2 deletes
    // row 0 and leaves the target at row 1.
    if (other < row) --row;
    break;
  }
  // After an append the cursor goes to the new empty bottom row, ready for the next code.
  MoveCursor(append ? GetInsertionRow() : row, TRUE);
  SaveUserOrder();
  SaveDisplayOrder();
  EnsureVisible(m_nCursorRow, FALSE);
}

// Only one pending row may exist at a time, and a cursor column is needed because the new row
// opens its editor there.
BOOL CQuoteGrid::CanInsert() const {
  return m_nCursorColumn >= 0 && m_nPendingInsertRow < 0 && m_nCursorRow >= 0 &&
         m_nCursorRow <= GetInsertionRow() && GetSymbolCount() < m_nRowLimit;
}

void CQuoteGrid::InsertSymbolRow() {
  if (!CanInsert()) return;
  // The new row goes below the cursor. On the bottom row it takes that row's place, which keeps
  // the empty row last.
  const int row = m_nCursorRow == GetInsertionRow() ? GetInsertionRow() : m_nCursorRow + 1;
  InsertRow(row, nullptr);
  // Set before BeginEdit, because OnBeginEdit asks MayTakeSymbol, which lets an empty row in the
  // middle through only when it is the pending one.
  m_nPendingInsertRow = row;
  MoveCursor(row, TRUE);
  EnsureVisible(row, FALSE);
  BeginEdit(row, m_nCursorColumn);
}

// A pending row can be removed at will, but the last remaining symbol cannot.
BOOL CQuoteGrid::CanDelete() const {
  if (m_nPendingInsertRow >= 0 && m_nCursorRow == m_nPendingInsertRow) return TRUE;
  return GetSymbolCount() >= 2 && GetCursorSymbol() != nullptr;
}

void CQuoteGrid::DeleteCursorSymbol() {
  if (!CanDelete()) return;
  if (m_nCursorRow == m_nPendingInsertRow) {
    DropPendingInsert();
    return;
  }
  const tagQZIQuoteSymbol* symbol = GetCursorSymbol();
  qel::CSymbolPtrArray kept;
  for (int i = 0; i < m_symbols.GetSize(); ++i)
    if (m_symbols.GetAt(i) != symbol) kept.Add(m_symbols.GetAt(i));
  m_symbols = kept;
  CancelEdit(FALSE);
  const int row = m_nCursorRow;
  // A pending row below the deleted one moves up with the rest, so its index must follow.
  if (m_nPendingInsertRow > row) --m_nPendingInsertRow;
  DeleteRow(row);
  SymbolLeaves(symbol);
  SaveUserOrder();
  SaveDisplayOrder();
  const int lastSymbolRow = GetInsertionRow() - 1;
  // The cursor keeps its row number and so lands on the next symbol. If the last symbol was
  // deleted, it steps back to the new last one.
  MoveCursor(std::min(row, lastSymbolRow), TRUE);
}

void CQuoteGrid::DropPendingInsert() {
  if (m_nPendingInsertRow < 0) return;
  const int row = m_nPendingInsertRow;
  // Cleared before CancelEdit, so that a nested call by way of OnEndEdit would return at once
  // instead of deleting a second row.
  m_nPendingInsertRow = -1;
  CancelEdit(FALSE);
  DeleteRow(row);
  // The deletion may leave the cursor index past the end, and MoveCursor uses that index as the
  // old row to repaint.
  if (m_nCursorRow >= GetRowCount()) m_nCursorRow = GetRowCount() - 1;
  MoveCursor(std::max(0, row - 1), TRUE);
}

// Returns TRUE once a matching symbol has been found and handed to PutSymbol. A row that may not
// take a symbol gives FALSE without a message.
BOOL CQuoteGrid::OnSearchEnter(const char* text) {
  if (!MayTakeSymbol(m_nCursorRow)) return FALSE;
  if (const tagQZIQuoteSymbol* symbol = FindTyped(text)) {
    PutSymbol(m_nCursorRow, symbol);
    setFocus(Qt::OtherFocusReason);
    return TRUE;
  }
  ShowSymbolNotFound();
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  if (CPaneView* view = frame ? frame->GetView() : nullptr) view->OnSymbolNotFound();
  return FALSE;
}

void CQuoteGrid::OnFind() {
  if (!MayTakeSymbol(m_nCursorRow)) return;
  qel::CFindDlg dialog(this);
  dialog.m_bPagesMode = FALSE;
  if (const tagQZIQuoteSymbol* symbol = GetCursorSymbol()) {
    std::memcpy(dialog.m_szCode, symbol->code, 4);
    dialog.m_szCode[4] = '\0';
  }
  // The pointer refers to a local object and holds only while the dialog is open. OnSymbolFound
  // reads the chosen code through it when WM_SYMBOLFOUND arrives.
  m_pFindDialog = &dialog;
  dialog.DoModal();
  m_pFindDialog = nullptr;
}

void CQuoteGrid::OnSymbolFound() {
  if (m_pFindDialog == nullptr || m_pFindDialog->m_szCode[0] == '\0' || !MayTakeSymbol(m_nCursorRow)) return;
  PutSymbol(m_nCursorRow, TessaryGetQuoteSymbol(m_pFindDialog->m_szCode));
  // An append leaves the cursor on the bottom row, which takes nothing more once the limit is
  // reached. With a limit of 10, the tenth symbol sits in row 9, the cursor stands on row 10, and
  // it goes back to 9.
  if (!MayTakeSymbol(m_nCursorRow)) MoveCursor(GetSymbolCount() - 1, TRUE);
}

// ---- editing

BOOL CQuoteGrid::OnBeginEdit(int row, int columnId, std::string& text) {
  if (columnId != m_nCursorColumn || !MayTakeSymbol(row)) return FALSE;
  if (m_hasEditSeed) {
    text = m_editSeed;
    return TRUE;
  }
  text.clear();
  if (const tagQZIQuoteSymbol* symbol = GetRowSymbol(row)) {
    char code[5] = {};
    std::memcpy(code, symbol->code, 4);
    qel::GetSymbolDisplayText(&text, code, FALSE);
  }
  return TRUE;
}

// Null text or an unknown code ends in DropPendingInsert, which removes a pending row and does
// nothing when there is none, so a symbol being edited stays.
void CQuoteGrid::OnEndEdit(int row, int, const char* text) {
  if (text && MayTakeSymbol(row)) {
    if (const tagQZIQuoteSymbol* symbol = FindTyped(text)) {
      PutSymbol(row, symbol);
      m_nPendingInsertRow = -1;
      return;
    }
    ShowSymbolNotFound();
  }
  DropPendingInsert();
}

// ---- columns

void CQuoteGrid::BuildColumns() {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  DeleteAllColumns();
  const QFontMetrics metrics(font());
  std::vector<int> ids;
  const qel::CQuoteColumnArray& columns = pane->m_quoteData.m_columns;
  for (int i = 0; i < columns.GetSize(); ++i) {
    const int id = columns[i].nFieldId;
    // A field shows in one column, the first that names it.
    if (!qel::IsQuoteFieldId(id) || std::find(ids.begin(), ids.end(), id) != ids.end()) continue;
    char name[qel::kQuoteFieldTextSize];
    char format[qel::kQuoteFieldTextSize];
    qel::GetQuoteFieldName(id, name);
    qel::GetQuoteFieldFormat(id, format);
    int width = columns[i].nWidth;
    // A column without a stored width fits the wider of its title and the field's format text.
    // With 40 and 55 pixels, an 'x' of 6 and borders of 2 each, the width is 55 + 6 + 4 = 65.
    if (width < 1) {
      const int text = std::max(metrics.horizontalAdvance(QString::fromUtf8(name)),
                                metrics.horizontalAdvance(QString::fromUtf8(format)));
      width = text + metrics.horizontalAdvance('x') + m_nLeftBorder + m_nRightBorder;
    }
    InsertColumn(-1, name, id, width, AlignOfField(id));
    ids.push_back(id);
  }
  // The cursor column falls back to the first column when none of the preferred fields is shown.
  // It is -1 without columns, which keeps CanInsert from allowing a new row.
  m_nCursorColumn = ids.empty() ? -1 : ids.front();
  for (const int preferred : {qel::kFieldName, qel::kFieldId, qel::kFieldTime})
    if (std::find(ids.begin(), ids.end(), preferred) != ids.end()) {
      m_nCursorColumn = preferred;
      break;
    }
}

// Rewrites the stored columns from the screen, left to right. Order position, column index and
// field id are three different numbers, and the width is looked up by field id.
void CQuoteGrid::SaveColumns() {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  qel::CQuoteColumnArray& columns = pane->m_quoteData.m_columns;
  columns.RemoveAll();
  for (int position = 0; position < GetColumnCount(); ++position) {
    const int index = GetColumnIndexByOrder(position);
    const int id = GetColumnID(index);
    columns.Add(qel::QuoteColumn{id, GetColumnWidth(id)});
  }
}

void CQuoteGrid::OnColumnOrderChanged() { SaveColumns(); }

// Changes widths in place and keeps the stored order, unlike SaveColumns. Entries whose field has
// no column are left alone.
void CQuoteGrid::OnColumnWidthChanged() {
  qel::CPaneData* pane = PaneData();
  if (!pane) return;
  qel::CQuoteColumnArray& columns = pane->m_quoteData.m_columns;
  for (int i = 0; i < columns.GetSize(); ++i)
    if (GetColumnIndex(columns[i].nFieldId) >= 0) columns[i].nWidth = GetColumnWidth(columns[i].nFieldId);
}

// ---- fonts and colours

void CQuoteGrid::BuildFonts() {
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  CPaneView* view = frame ? frame->GetView() : nullptr;
  CQZGdiManager* gdi = view ? view->GetGdiManager() : nullptr;
  // The face of the system's user-interface font, read once.
  static const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const int top = GetTopRowIndex();
  QZFontRef cell{}, list{};
  bool cellMade = false, listMade = false;
  if (gdi && gdi->GetFontRef(qel::BoardFont(), &cell)) {
    CopyFont(m_cellFont, cell.font);
    cellMade = true;
    QZFontParam param = qel::BoardFont();
    std::strncpy(param.face, systemFont.family().toUtf8().constData(), sizeof param.face - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    param.face[sizeof param.face - 1] = '\0';
    if (gdi->GetFontRef(param, &list)) {
      CopyFont(m_listFont, list.font);
      listMade = true;
    } else {
      // The system's face may be a family alias the manager does not list:
      // it still comes in the board's size.
      m_listFont.DeleteObject();
      // CreatePointFont counts in tenths of a point, so 9 points are passed as 90.
      listMade = m_listFont.CreatePointFont(qel::BoardFont().points * 10, param.face) != FALSE;
    }
  }
  const auto systemCopy = [](CFont& font) { font.CreateFontIndirect(LogFontOf(systemFont)); };
  if (!cellMade) {
    m_cellFont.DeleteObject();
    systemCopy(m_cellFont);
  }
  if (!listMade) {
    m_listFont.DeleteObject();
    systemCopy(m_listFont);
  }
  // Measured once per font, so that DrawCell need not measure the arrow's width for each cell on
  // screen. Zero makes DrawCell measure it itself.
  m_nMarkWidth = m_cellFont.GetSafeHandle() ? QFontMetrics(*m_cellFont.GetSafeHandle()).horizontalAdvance('X') : 0;
  if (m_listFont.GetSafeHandle()) setFont(*m_listFont.GetSafeHandle());
  verticalScrollBar()->setValue(top);
}

void CQuoteGrid::ApplyBackground() { SetBkColor(Slot(qel::kSlotGridBack)); }

// The table and its header have separate viewports, and each needs its own update.
void CQuoteGrid::Repaint() {
  viewport()->update();
  CListCtrl2::GetHeaderCtrl()->viewport()->update();
}

// ---- painting

void CQuoteGrid::OnPrePaint(CDC* dc) {
  if (m_pOwner) m_pOwner->RealizePalette(dc);
  m_paintPage = PageData();
}

void CQuoteGrid::OnPostPaint(CDC* dc) {
  m_paintPage = nullptr;
  if (m_pOwner) m_pOwner->ReleasePalette(dc);
}

BOOL CQuoteGrid::IsFlashing(const tagQZIQuoteSymbol* symbol, int field) const {
  if (!symbol) return FALSE;
  const std::pair<std::int32_t, int> mark{KeyOf(symbol), field};
  return std::find(m_flashing.begin(), m_flashing.end(), mark) != m_flashing.end();
}

BOOL CQuoteGrid::OnDisplayCell(CDC* dc, int row, int columnId, const RECT& cell, AlignStyle align, void* data) {
  DrawCell(dc, row, columnId, cell, align, Symbol(data), DrawMode::kScreen);
  return TRUE;
}

// Draws one cell for screen or print. Printing leaves out the background, alert state, flash and
// cursor frame, and goes on when the service is stopped, whereas the screen then gets the
// background alone. An empty row keeps the default cell, so it has no text but can still show the
// cursor frame.
void CQuoteGrid::DrawCell(CDC* dc, int row, int field, const RECT& cell, AlignStyle align,
                          const tagQZIQuoteSymbol* symbol, DrawMode mode) {
  const bool print = mode == DrawMode::kPrint;
  if (!print && IsServiceStopped()) {
    dc->FillSolidRect(cell, Slot(qel::kSlotGridBack));
    return;
  }
  qel::QuoteCell shown;
  if (symbol) {
    const CAlertWatchList* watches = print ? nullptr : GetAlertWatches();
    const int alert = watches ? watches->State(symbol) : 0;
    // The record is locked only while the cell's content is worked out; the lock ends with this
    // block, before drawing starts. If locking fails, the record passed on is null.
    const LockedRecord live(symbol);
    shown = qel::PresentQuoteCell(*symbol, live.get(), field, !print && IsFlashing(symbol, field), alert, !print);
  }
  const COLORREF text = Slot(shown.textSlot);
  if (!print) dc->FillSolidRect(cell, Slot(shown.backSlot));
  // The cell font stays selected from cell to cell: selecting costs its metrics.
  if (dc->GetCurrentFont() != m_cellFont.GetSafeHandle() && m_cellFont.GetSafeHandle())
    dc->SelectObject(m_cellFont.GetSafeHandle());
  const COLORREF oldText = dc->SetTextColor(text);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  RECT area{cell.left + m_nLeftBorder, cell.top, cell.right - m_nRightBorder, cell.bottom};
  if (!shown.text.empty()) {
    if (shown.mark == qel::QuoteMark::kUp || shown.mark == qel::QuoteMark::kDown) {
      // The stored width was measured for the screen, so printing asks its own device context.
      const int width = print || m_nMarkWidth <= 0 ? dc->GetTextExtent("X").cx : m_nMarkWidth;
      DrawArrow(dc, shown.mark == qel::QuoteMark::kUp, Slot(shown.markSlot), area.left, cell.top, width,
                cell.bottom - cell.top);
      // The text area starts after the mark, so left-aligned text does not run into it.
      area.left += width;
    } else if (shown.mark == qel::QuoteMark::kNominal) {
      dc->SetTextColor(Slot(shown.markSlot));
      RECT mark = area;
      dc->DrawText("S", &mark, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      area.left += dc->GetTextExtent("S").cx;
      dc->SetTextColor(text);
    }
    dc->DrawText(shown.text, &area, TextAlign(align) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (!print && row == m_nCursorRow && field == m_nCursorColumn)
    FrameBox(dc, cell.left, cell.top, cell.right, cell.bottom, text);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
}

// Prints what the table currently shows, starting at its scroll position both ways, with titles in
// the list font and cells through DrawCell. The caller's font and background mode are restored at
// the end.
void CQuoteGrid::PrintGrid(CDC* dc) {
  if (!dc) return;
  const HFONT oldFont = dc->SelectObject(m_listFont.GetSafeHandle());
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const QFontMetrics metrics(*m_listFont.GetSafeHandle());
  const int titleHeight = CListCtrl2::GetHeaderCtrl()->height();
  // Titles and cells both in display order, from the horizontal scroll position.
  const int origin = -horizontalScrollBar()->value();
  int x = origin;
  for (int position = 0; position < GetColumnCount(); ++position) {
    const int index = GetColumnIndexByOrder(position);
    const int id = GetColumnID(index);
    const int width = GetColumnWidth(id);
    char name[qel::kQuoteFieldTextSize];
    qel::GetQuoteFieldName(id, name);
    RECT title{x + 1, 1, x + width - 1, titleHeight - 1};
    const QString elided = metrics.elidedText(QString::fromUtf8(name), Qt::ElideRight, std::max(0, width - 2));
    dc->DrawText(elided.toStdString(), &title, TextAlign(GetColumnAlignStyle(index)) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    x += width;
  }
  const int height = CListCtrl2::GetRowHeight();
  // Goes one row past the bottom index but stops before the empty bottom row. With a bottom index
  // of 12 and the insertion row at 10, the last row is 9.
  const int last = std::min(GetBottomRowIndex() + 1, GetInsertionRow() - 1);
  int y = titleHeight;
  // y advances in the loop header, so a pending row that is skipped still leaves its blank space.
  for (int row = GetTopRowIndex(); row <= last; ++row, y += height) {
    const tagQZIQuoteSymbol* symbol = GetRowSymbol(row);
    if (!symbol) continue;
    x = origin;
    for (int position = 0; position < GetColumnCount(); ++position) {
      const int index = GetColumnIndexByOrder(position);
      const int id = GetColumnID(index);
      const int width = GetColumnWidth(id);
      DrawCell(dc, row, id, RECT{x, y, x + width, y + height}, GetColumnAlignStyle(index), symbol, DrawMode::kPrint);
      x += width;
    }
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

// ---- live updates and flashes

void CQuoteGrid::OnQuoteNotify(const tagQZIQuoteNotify* notify) {
  if (!notify || !notify->symbol || notify->mask == 0) return;
  const tagQZIQuoteSymbol* symbol = notify->symbol;
  // The frame may have seen the change first: then it beeped and the row is
  // repainted already; either way nothing flashes for this notice.
  const bool seen = std::exchange(m_pAlertChanged, nullptr) == symbol;
  const int row = RowOf(symbol);
  if (row < 0 || UserIndexOf(symbol) < 0) return;
  CAlertWatchList* watches = GetAlertWatches();
  if ((watches && watches->Update(symbol)) || seen) {
    InvalidateRow(row, TRUE);
    return;
  }
  // Stands after the alert update on purpose, since alerts must follow symbols that are scrolled
  // out of view as well.
  if (row < GetTopRowIndex() || row > GetBottomRowIndex()) return;
  RECT client;
  GetClientRect(&client);
  CQZFlashManager* flashes = IsServiceStopped() ? nullptr : FlashManager();
  const std::int32_t key = KeyOf(symbol);
  for (int index = 0; index < GetColumnCount(); ++index) {
    const int field = GetColumnID(index);
    // The notice's mask says which fields changed, and columns of other fields are left alone.
    if (!(qel::QuoteFieldMask(field) & notify->mask)) continue;
    RECT cell;
    if (!GetCellRectangle(row, field, &cell)) continue;
    const bool onScreen = cell.left < client.right && cell.right > client.left;
    if (!onScreen) continue;
    InvalidateCell(row, field, FALSE);
    // A mark is kept only if the manager accepts the flash, as its end message is what removes the
    // mark. The test below avoids a second entry while the cell is still flashing.
    if (flashes && qel::IsFlashField(field) && flashes->FlashRegister(GetCWnd(), key, field, 0))
      if (!IsFlashing(symbol, field)) m_flashing.emplace_back(key, field);
  }
}

// The mark goes before the cell is invalidated, so the repaint finds it gone and draws normal
// colours. If the symbol has left the table, only the mark is removed.
void CQuoteGrid::EndFlash(std::int32_t key, int field) {
  std::erase(m_flashing, std::pair<std::int32_t, int>{key, field});
  for (int row = 0; row < GetRowCount(); ++row)
    if (const tagQZIQuoteSymbol* symbol = GetRowSymbol(row); symbol && KeyOf(symbol) == key) {
      InvalidateCell(row, field, FALSE);
      break;
    }
}

// Must run while the rows still point to valid symbols, because EndFlash reads their codes.
void CQuoteGrid::ClearFlashes() {
  if (CQZFlashManager* flashes = FlashManager()) flashes->FlashClear(GetCWnd());
  // Walks over a copy, since EndFlash erases from m_flashing itself.
  for (const auto& [key, field] : std::vector(m_flashing)) EndFlash(key, field);
  m_flashing.clear();
}

BOOL CQuoteGrid::OnBoardHint(int hint, void* hintObject) {
  switch (hint) {
    case kHintFont:
      BuildFonts();
      Repaint();
      return TRUE;
    case qelboard::kHintColors:
      ApplyBackground();
      Repaint();
      return TRUE;
    case qelboard::kHintOptions: {
      // For this hint the pointer argument carries option flags as a number and points to nothing.
      const auto flags = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(hintObject));
      if (flags & qelboard::kOptionFontColors) {
        BuildFonts();
        ApplyBackground();
      }
      // Comes after BuildFonts, because columns without a stored width are measured in the new
      // font.
      if (flags & qelboard::kOptionQuoteFields) BuildColumns();
      // FALSE discards the sorted display order in favour of the changed user list.
      if (flags & qelboard::kOptionSymbolLists) BuildRows(FALSE);
      if (flags & (qelboard::kOptionFontColors | qelboard::kOptionQuoteFields | qelboard::kOptionSymbolLists)) Repaint();
      return TRUE;
    }
    case kHintPalette:
      Repaint();
      return TRUE;
    case qelboard::kHintRefresh: {
      ClearFlashes();
      if (qel::SessionHost* host = qel::GetSessionHost(); host && m_symbols.GetSize() > 0) {
        std::string codes;
        // Codes are packed without separators, four bytes each, so three symbols make 12 bytes,
        // and the count goes along separately.
        for (int i = 0; i < m_symbols.GetSize(); ++i) codes.append(m_symbols.GetAt(i)->code, 4);
        host->ResubscribeQuotes(codes.data(), m_symbols.GetSize());
      }
      Repaint();
      return TRUE;
    }
    case qelboard::kHintSymbolReset: {
      const auto* notice = static_cast<const qelboard::SymbolResetHint*>(hintObject);
      if (notice && notice->Quote()) {
        const tagQZIQuoteSymbol* symbol = notice->Quote();
        char code[5] = {};
        std::memcpy(code, symbol->code, 4);
        // Accepted only if the store still gives this very pointer for the code. It is then
        // handled like a notice in which all fields changed.
        if (TessaryGetQuoteSymbol(code) == symbol) {
          const tagQZIQuoteNotify update{symbol, kQuoteMaskAll, nullptr};
          OnQuoteNotify(&update);
        }
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- sorting

int CQuoteGrid::OnCompareItems(void* data1, void* data2, int columnId) {
  // Also covers two empty rows, whose data is null on both sides.
  if (data1 == data2) return 0;
  // Empty rows stay below the symbols whichever way the sort runs.
  const int last = m_bSortAscending ? 1 : -1;
  if (!data1) return last;
  if (!data2) return -last;
  const LockedRecord live1(Symbol(data1));
  const LockedRecord live2(Symbol(data2));
  // If either record cannot be locked the two rows count as equal.
  if (!live1.get() || !live2.get()) return 0;
  return qel::CompareQuoteField(*Symbol(data1), live1.get(), UserIndexOf(Symbol(data1)), *Symbol(data2), live2.get(),
                                UserIndexOf(Symbol(data2)), columnId);
}

// A second click on the same column reverses the direction, while a new column starts ascending.
// The cursor's symbol is taken before the sort and looked up after it, so the cursor follows the
// symbol and not the row. Only the display order is saved, which leaves the user's order intact.
void CQuoteGrid::SortByField(int field) {
  m_bSortAscending = field == m_nSortColumn ? !m_bSortAscending : TRUE;
  m_nSortColumn = field;
  CancelEdit(FALSE);
  const tagQZIQuoteSymbol* cursor = GetCursorSymbol();
  SortColumn(field, m_bSortAscending);
  MoveCursor(cursor ? RowOf(cursor) : GetInsertionRow(), TRUE);
  SaveDisplayOrder();
  viewport()->update();
}

// ---- input

BOOL CQuoteGrid::OnChildNotify(NMHDR* header, LRESULT* result) {
  if (header->code == LVN_COLUMNCLICK) {
    // The notice carries a column index, while sorting works with field ids.
    const int field = GetColumnID(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    if (field >= 0) SortByField(field);
    *result = 0;
    return TRUE;
  }
  if (header->code == NM_CLICK) {
    CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
    if (CPaneView* view = frame ? frame->GetView() : nullptr)
      if (view->GetActivePaneFrame() != frame) view->ActivatePaneFrame(frame);
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    // A click outside the rows gives a negative index and leaves the cursor where it is.
    if (row >= 0) MoveCursor(row, FALSE);
    *result = 0;
    return TRUE;
  }
  return CQZGrid::OnChildNotify(header, result);
}

void CQuoteGrid::contextMenuEvent(QContextMenuEvent* event) {
  CPaneFrame* frame = m_pOwner ? m_pOwner->GetFrame() : nullptr;
  CPaneView* view = frame ? frame->GetView() : nullptr;
  if (!view) return;
  // The pane becomes active before the menu opens, because the menu's commands go to the main
  // window and not to this grid.
  view->ActivatePaneFrame(frame);
  TrackPopupMenu(kQuoteMenuResource, 0, event->globalPos(), AfxGetMainWnd());
}

void CQuoteGrid::keyPressEvent(QKeyEvent* event) {
  const int symbols = GetInsertionRow();
  const auto step = [&](int row) {
    // The range includes the empty bottom row. The inner max keeps the upper bound from falling
    // below zero when there are no rows, as clamp needs ordered bounds.
    MoveCursor(std::clamp(row, 0, std::max(0, symbols)), FALSE);
    EnsureVisible(m_nCursorRow, FALSE);
  };
  switch (event->key()) {
    case Qt::Key_Up: step(m_nCursorRow - 1); return;
    case Qt::Key_Down: step(m_nCursorRow + 1); return;
    case Qt::Key_Home: step(0); return;
    case Qt::Key_End: step(symbols); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (MayTakeSymbol(m_nCursorRow)) BeginEdit(m_nCursorRow, m_nCursorColumn);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    // These keys are consumed without effect, so they do not reach the pane.
    case Qt::Key_Right: return;
    case Qt::Key_Insert:
      if (CanInsert()) {
        InsertSymbolRow();
        return;
      }
      break;
    case Qt::Key_Delete:
      if (CanDelete()) {
        DeleteCursorSymbol();
        return;
      }
      break;
    default: {
      const QString text = event->text();
      const QChar ch = text.isEmpty() ? QChar() : text.at(0);
      // A plain ASCII letter, digit or dot opens the editor. Combinations with Ctrl or Alt are
      // passed on, so shortcuts keep working.
      if (ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == '.') && MayTakeSymbol(m_nCursorRow) &&
          !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // OnBeginEdit picks the character up from these members. They are reset straight
        // afterwards, or the next edit would start with it instead of the symbol's text.
        m_editSeed = text.left(1).toStdString();
        m_hasEditSeed = true;
        BeginEdit(m_nCursorRow, m_nCursorColumn);
        m_hasEditSeed = false;
        m_editSeed.clear();
        // BeginEdit may have been refused, hence the visibility test. Without the deselect the
        // next key could replace the first character, so typing "a" and "b" would leave "b"
        // instead of "ab".
        if (CGridEdit* edit = GetEditControl(); edit->isVisible()) {
          edit->deselect();
          edit->setCursorPosition(static_cast<int>(edit->text().size()));
        }
        return;
      }
      break;
    }
  }
  // The pane frame's keys and the pane's default handling.
  event->ignore();
}

LRESULT CQuoteGrid::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == qel::WM_DATASERVICE) {
    if (wParam == 0) {
      // The store's symbols go with the service (a symbol database reload
      // makes new ones): no row may point into it. Their subscriptions went
      // with the service's lists.
      ClearFlashes();
      m_nPendingInsertRow = -1;
      DeleteAllRows();
      // The emptied list also keeps the next BuildRows from unsubscribing through stale pointers.
      m_symbols = qel::CSymbolPtrArray();
      m_pAlertChanged = nullptr;
      m_nCursorRow = -1;
    } else {
      // The service is back, so rows, display order and cursor are restored from the pane's data.
      BuildRows(TRUE);
    }
    return CQZGrid::DefWindowProc(message, wParam, lParam);
  }
  if (message == WM_QUOTEINSTANT) {
    if (wParam == QIN_QUOTE) OnQuoteNotify(reinterpret_cast<const tagQZIQuoteNotify*>(lParam));
    return 0;
  }
  if (message == qel::WM_SYMBOLFOUND) {
    OnSymbolFound();
    return 0;
  }
  if (message == CQZFlashManager::kFlashEndMessage) {
    // Flashes were registered with the symbol's key in place of a row number, so row holds that
    // key here and stays right after sorting.
    if (const auto* info = reinterpret_cast<const QZFlashInfo*>(lParam)) EndFlash(info->row, info->column);
    return 0;
  }
  return CQZGrid::DefWindowProc(message, wParam, lParam);
}
