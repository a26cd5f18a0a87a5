/*
 * Lists the transactions that pass the document's filter and carries out the user's add, modify,
 * delete and pack commands. The commands do not touch the rows themselves: they change the
 * document, and OnUpdate brings the list in line when the document's hint arrives. Rows are raw
 * pointers to transactions kept by the document's portfolio, and FindItem looks them up by that
 * pointer. Commands act on the selected row, so each update also takes care to leave a sensible
 * selection.
 */
#include <algorithm>
#include <memory>

#include "cormist/da32.h"
#include "platform/cmd_ui.h"
#include "platform/frame_wnd.h"
#include "platform/key_messages.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_text.h"
#include "qelportfolio/port_views.h"
#include "qelportfolio/transaction_dlg.h"
#include "tessary/symbol_records.h"

using namespace platform;

namespace qel {

QZ_IMPLEMENT_SERIAL(CPortView, CPortBaseView, 1)

namespace {

constexpr PortColumn kColumns[] = {
    {12560, LVCFMT_LEFT, 20}, {12561, LVCFMT_LEFT, 12},  {12562, LVCFMT_LEFT, 8},
    {12563, LVCFMT_RIGHT, 10}, {12564, LVCFMT_RIGHT, 10}, {12565, LVCFMT_RIGHT, 15},
    {12566, LVCFMT_RIGHT, 15}, {12567, LVCFMT_RIGHT, 15}, {12568, LVCFMT_LEFT, 0},
};
constexpr std::uint32_t kBuy = 12569;
constexpr std::uint32_t kSell = 12570;
constexpr std::uint32_t kConfirmDelete = 12580;
constexpr std::uint32_t kConfirmPack = 12582;

// The second button, No, is the default, so pressing Enter by reflex deletes nothing.
bool Confirm(std::uint32_t id) {
  return da32ShowMessage(id, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

CPortView::CPortView() {
  SetOption(kFullRowSelect);
  SetColumns(kColumns, static_cast<int>(std::size(kColumns)));
  OnCommand(ID_PORT_ADD, [this] { OnAdd(); });
  OnCommand(ID_PORT_DELETE, [this] { OnDelete(); });
  OnCommand(ID_PORT_MODIFY, [this] { OnModify(); });
  OnCommand(ID_PORT_PACK, [this] { OnPack(); });
  for (UINT id : {ID_PORT_ADD, ID_PORT_PACK})
    OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(IsActive() ? TRUE : FALSE); });
  // Delete and modify also need a selected row, unlike add and pack.
  for (UINT id : {ID_PORT_DELETE, ID_PORT_MODIFY})
    OnUpdateCommand(id, [this](CCmdUI* ui) { ui->Enable(IsActive() && GetSelectedTransaction() ? TRUE : FALSE); });
}

// True only while the frame's active view is this one; the command handlers return early
// otherwise.
bool CPortView::IsActive() const {
  CFrameWnd* frame = GetParentFrame();
  return frame && frame->GetActiveView() == this;
}

CPortBaseView* CPortView::GetPartnerView() const {
  CPortDoc* doc = GetPortDoc();
  if (!doc) return nullptr;
  return doc->GetPortSummaryView();
}

// Null when no row is selected, which OnAdd passes on and OnModify and OnDelete treat as nothing
// to do.
CDetail* CPortView::GetSelectedTransaction() const {
  const int index = GetSelectedIndex();
  return index < 0 ? nullptr : static_cast<CDetail*>(GetItemPointer(index));
}

bool CPortView::Shows(const CDetail* transaction) const {
  const CPortDoc* doc = GetPortDoc();
  return doc && (!doc->HasFilter() || transaction->SameCode(doc->GetFilterCode()));
}

void CPortView::Refill() {
  CListCtrl& list = GetListCtrl();
  list.DeleteAllItems();
  CPortDoc* doc = GetPortDoc();
  if (doc && IsDataActive())
    for (const auto& transaction : doc->GetPortfolio().Transactions())
      if (Shows(transaction.get())) InsertItem(transaction.get());
  // The first row is selected after a rebuild, or -1 if the list is empty, since the old selection
  // may no longer exist.
  SelectIndex(list.GetItemCount() > 0 ? 0 : -1);
}

void CPortView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  const auto* what = dynamic_cast<CPortHint*>(hintObject);
  CListCtrl& list = GetListCtrl();
  switch (hint) {
    case kHintTransactionAdded:
      if (what && Shows(what->m_transaction)) {
        // The new row goes right below its predecessor: found at row 4, it is inserted at 5.
        // Without a predecessor, or with one the filter hides, the position is -1.
        const int after = what->m_after ? FindItem(what->m_after) : -1;
        SelectIndex(InsertItem(what->m_transaction, after < 0 ? -1 : after + 1));
      }
      break;
    case kHintTransactionRemoved:
      if (what) {
        const int index = FindItem(what->m_transaction);
        if (index >= 0) {
          list.DeleteItem(index);
          // The row that moves up takes the selection. Deleting row 2 of three leaves two rows, so
          // row 1 is chosen; deleting the only row gives -1.
          SelectIndex(std::min(index, list.GetItemCount() - 1));
        }
      }
      break;
    case kHintTransactionChanged:
      if (what) {
        const int index = FindItem(what->m_transaction);
        if (index >= 0) SelectIndex(index);
        list.GetRowArea()->update();
      }
      break;
    default: Refill(); break;
  }
  FitColumns();
}

std::string CPortView::OnNeedText(void* item, int column) {
  const auto* transaction = static_cast<const CDetail*>(item);
  if (!transaction || !IsDataActive()) return {};
  const tagQZIQuoteSymbol* symbol = transaction->GetSymbol();
  switch (column) {
    case 0:
      // A symbol the store does not know shows its code.
      return symbol ? SymbolText(symbol) : std::string(transaction->m_code, strnlen(transaction->m_code, 4));
    case 1: return FormatDate(transaction->m_date);
    case 2: return ProgramModule().LoadString(transaction->m_buy ? kBuy : kSell);
    case 3: return FormatQuantity(transaction->m_quantity);
    case 4: return FormatMoney(transaction->m_price, symbol ? symbol->decimals : 2);
    case 5: return FormatMoney(transaction->m_fee, 2);
    // Columns 6 and 7 share one amount: a buy fills the first and a sale the second, and the other
    // stays blank.
    case 6: return transaction->m_buy ? FormatMoney(transaction->m_amount, 2) : std::string();
    case 7: return transaction->m_buy ? std::string() : FormatMoney(transaction->m_amount, 2);
    case 8: return transaction->m_memo;
    default: return {};
  }
}

void CPortView::OnAdd() {
  CPortDoc* doc = GetPortDoc();
  // Keys call the handlers directly, past the enabling of the commands, so each handler checks its
  // own conditions again.
  if (!doc || !IsActive()) return;
  CTransactionDlg dialog(GetWidget());
  if (dialog.DoModal() != IDOK) return;
  // The limit on holdings is checked before the document is changed, and the message names that
  // limit.
  if (!doc->CanAdd(dialog.m_detail)) {
    da32ShowMessage(kMsgTooManySymbols, MB_OK | MB_ICONEXCLAMATION, kMaxPortHoldings);
    return;
  }
  // Clearing the error code first keeps an older error from being reported if the add fails.
  _da32SetErrCode(0, __FILE__, __LINE__);
  if (!doc->AddTransaction(GetSelectedTransaction(), dialog.m_detail)) da32ShowErrMessage();
}

// The dialog edits a copy, so Cancel leaves the record untouched. On OK the record is overwritten
// in place, because the list and its holding refer to it by address, then checked and, if refused,
// put back. The document hears of the change only once it is accepted.
void CPortView::OnModify() {
  CPortDoc* doc = GetPortDoc();
  CDetail* transaction = GetSelectedTransaction();
  if (!doc || !transaction || !IsActive()) return;
  // A record of a symbol the store does not know cannot be edited.
  if (!transaction->GetSymbol()) return;
  CTransactionDlg dialog(GetWidget());
  dialog.m_detail = *transaction;
  dialog.m_bChangeMode = TRUE;
  if (dialog.DoModal() != IDOK) return;
  CPortHolding* holding = transaction->m_holding;
  const CDetail before = *transaction;
  *transaction = dialog.m_detail;
  // The copy from the dialog overwrote this link too, so the saved one is restored before the
  // holding is checked.
  transaction->m_holding = holding;
  // The check runs over the holding's transactions with the new values already in place; an edited
  // quantity or side can affect the range at later records too.
  if (holding && !CPortHolding::HeldStaysInRange(holding->m_transactions)) {
    *transaction = before;
    da32ShowMessage(kMsgPortfolioHeldRange, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  doc->TransactionChanged(transaction);
}

void CPortView::OnDelete() {
  CPortDoc* doc = GetPortDoc();
  CDetail* transaction = GetSelectedTransaction();
  if (!doc || !transaction || !IsActive()) return;
  if (Confirm(kConfirmDelete)) doc->RemoveTransaction(transaction);
}

void CPortView::OnPack() {
  CPortDoc* doc = GetPortDoc();
  if (!doc || !IsActive()) return;
  if (Confirm(kConfirmPack)) doc->RemoveClosedHoldings();
}

void CPortView::OnDblClick(int index) {
  if (index < 0) return;
  // OnModify works on the selection, so the clicked row has to be selected first. A negative index
  // means no row was hit.
  SelectIndex(index);
  OnModify();
}

void CPortView::OnKeyDown(UINT key) {
  switch (key) {
    case VK_INSERT: OnAdd(); return;
    case VK_DELETE: OnDelete(); return;
    case VK_RETURN: OnModify(); return;
    default: CPortBaseView::OnKeyDown(key);
  }
}

}  // namespace qel
