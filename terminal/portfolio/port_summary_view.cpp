/*
 * Lists one row per holding that passes the document's filter and keeps the realized and
 * unrealized sums of those rows. Document hints and quote messages both lead to RecalcTotals, and
 * the status bar panes and the printed totals row read the two members it sets. Rows carry raw
 * pointers to holdings kept by the document's portfolio, so no row may outlast its holding. Cell
 * texts are made by OnNeedText on request, which is why a repaint is enough after values change.
 */
#include <cmath>
#include <cstring>

#include "platform/cmd_ui.h"
#include "platform/string_table.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_print.h"
#include "qelportfolio/port_text.h"
#include "qelportfolio/port_views.h"
#include "tessary/notify.h"
#include "tessary/symbol_records.h"

using namespace platform;

namespace qel {

QZ_IMPLEMENT_SERIAL(CPortSummaryView, CPortBaseView, 1)

namespace {

constexpr PortColumn kColumns[] = {
    {12571, LVCFMT_LEFT, 20},  {12572, LVCFMT_RIGHT, 10}, {12573, LVCFMT_RIGHT, 15}, {12574, LVCFMT_RIGHT, 10},
    {12575, LVCFMT_RIGHT, 10}, {12576, LVCFMT_RIGHT, 15}, {12577, LVCFMT_RIGHT, 15}, {12578, LVCFMT_RIGHT, 15},
};
// These index kColumns from zero and must move with it: PrintRow uses them to put each total under
// its own column.
constexpr int kRealizedColumn = 6;
constexpr int kUnrealizedColumn = 7;

template <class T>
int Order(T a, T b) {
  // The result is exactly -1, 0 or 1, so callers may negate it without overflow.
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

CPortSummaryView::CPortSummaryView() {
  SetOption(kSortList | kFullRowSelect);
  SetColumns(kColumns, static_cast<int>(std::size(kColumns)));
  // The handlers read the totals each time the pane is updated, so RecalcTotals need not notify
  // the status bar.
  OnUpdateCommand(ID_PORT_REALIZED_SUM, [this](CCmdUI* ui) {
    ui->SetText(StatusPaneText(ProgramModule().LoadString(ID_PORT_REALIZED_SUM), m_realizedTotal));
  });
  OnUpdateCommand(ID_PORT_UNREALIZED_SUM, [this](CCmdUI* ui) {
    ui->SetText(StatusPaneText(ProgramModule().LoadString(ID_PORT_UNREALIZED_SUM), m_unrealizedTotal));
  });
}

CPortBaseView* CPortSummaryView::GetPartnerView() const {
  CPortDoc* doc = GetPortDoc();
  if (!doc) return nullptr;
  return doc->GetPortView();
}

bool CPortSummaryView::Shows(const CPortHolding* holding) const {
  const CPortDoc* doc = GetPortDoc();
  return doc && (!doc->HasFilter() || holding->SameCode(doc->GetFilterCode()));
}

// The list is emptied even when there is no document or the data is inactive; the totals then come
// out as zero.
void CPortSummaryView::Refill() {
  GetListCtrl().DeleteAllItems();
  if (CPortDoc* doc = GetPortDoc(); doc && IsDataActive())
    for (const auto& holding : doc->GetPortfolio().Holdings())
      if (Shows(holding.get())) InsertItem(holding.get());
  RecalcTotals();
}

// Sums the rows in the list, not the whole portfolio, so under a filter the totals cover just the
// holdings shown. It must run after any change to the rows.
void CPortSummaryView::RecalcTotals() {
  m_realizedTotal = 0.0;
  m_unrealizedTotal = 0.0;
  CListCtrl& list = GetListCtrl();
  for (int row = 0; row < list.GetItemCount(); ++row) {
    const auto* holding = static_cast<const CPortHolding*>(GetItemPointer(row));
    m_realizedTotal += holding->m_realized;
    // Only what the market prices, and what is still held, is unrealized.
    if (holding->m_marketPrice != 0.0 && holding->m_held != 0) m_unrealizedTotal += holding->m_unrealized;
  }
}

void CPortSummaryView::OnUpdate(CView*, LPARAM hint, CObject* hintObject) {
  const auto* what = dynamic_cast<CPortHint*>(hintObject);
  CListCtrl& list = GetListCtrl();
  switch (hint) {
    case kHintTransactionAdded:
      // A second transaction of a symbol already listed finds its holding's row and adds none; the
      // repaint below then shows the new figures.
      if (what && what->m_holding && Shows(what->m_holding) && FindItem(what->m_holding) < 0) InsertItem(what->m_holding);
      list.GetRowArea()->update();
      break;
    case kHintTransactionRemoved:
      // The row goes only when the hint flags a change of the holding itself; otherwise it stays
      // and is repainted.
      if (what && what->m_holdingChanged) DeleteItem(what->m_holding);
      list.GetRowArea()->update();
      break;
    case kHintTransactionChanged: list.GetRowArea()->update(); break;
    // Any other hint rebuilds the list from the document.
    default: Refill(); break;
  }
  RecalcTotals();
  FitColumns();
}

// A quote for a listed symbol recalculates its holding, then the totals, then the column widths,
// and repaints just that row. The order matters, since the later steps read what Recalc sets.
// Quotes that arrive while the data is inactive, or without a notice, go to the base class.
LRESULT CPortSummaryView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUOTEINSTANT && wParam == QIN_QUOTE && lParam != 0 && IsDataActive()) {
    const auto* notice = reinterpret_cast<const tagQZIQuoteNotify*>(lParam);
    if (notice->symbol) {
      CListCtrl& list = GetListCtrl();
      for (int row = 0; row < list.GetItemCount(); ++row) {
        auto* holding = static_cast<CPortHolding*>(GetItemPointer(row));
        if (!holding->SameCode(notice->symbol->code)) continue;
        holding->Recalc();
        RecalcTotals();
        WidenColumnsFor(row);
        RECT rect;
        // The strip runs to the full width of the row area, not just to the end of the columns.
        if (list.GetItemRect(row, &rect, LVIR_BOUNDS))
          list.GetRowArea()->update(QRect(rect.left, rect.top, list.GetRowArea()->width(), rect.Height()));
      }
    }
    return 0;
  }
  return CPortBaseView::WindowProc(message, wParam, lParam);
}

std::string CPortSummaryView::OnNeedText(void* item, int column) {
  const auto* holding = static_cast<const CPortHolding*>(item);
  if (!holding || !IsDataActive()) return {};
  const tagQZIQuoteSymbol* symbol = holding->GetSymbol();
  const int decimals = symbol ? symbol->decimals : 2;
  // Market value and unrealized profit stay blank without a positive price or with nothing held,
  // so no meaningless zero is shown.
  const bool priced = holding->m_held != 0 && holding->m_marketPrice > 0;
  switch (column) {
    // The length is capped at four because a code that fills its field need not end in a null.
    case 0: return symbol ? SymbolText(symbol) : std::string(holding->m_code, strnlen(holding->m_code, 4));
    case 1: return FormatQuantity(holding->m_held);
    // The sign is turned for display, and OnCompareItems turns it too, so the sort follows the
    // figures seen. Unit cost gets the same treatment with its absolute value.
    case 2: return FormatMoney(-holding->m_cash, 2);
    case 3: return symbol ? FormatMoney(std::fabs(holding->m_unitCost), decimals) : std::string();
    case 4: return holding->m_marketPrice > 0 ? FormatMoney(holding->m_marketPrice, decimals) : std::string();
    case 5: return priced ? FormatMoney(holding->m_marketValue, 2) : std::string();
    case 6: return holding->m_realized != 0.0 ? FormatMoney(holding->m_realized, 2) : std::string();
    case 7: return priced ? FormatMoney(holding->m_unrealized, 2) : std::string();
    default: return {};
  }
}

int CPortSummaryView::OnCompareItems(void* item1, void* item2, int column) {
  const auto* a = static_cast<const CPortHolding*>(item1);
  const auto* b = static_cast<const CPortHolding*>(item2);
  int result = 0;
  switch (column) {
    case 0: {
      // Symbols the store does not know go after the known ones.
      const bool knownA = a->GetSymbol() != nullptr;
      const bool knownB = b->GetSymbol() != nullptr;
      // The codes are compared as four raw bytes, and Order then cuts memcmp's result of any size
      // down to -1, 0 or 1.
      result = knownA != knownB ? (knownA ? -1 : 1) : std::memcmp(a->m_code, b->m_code, 4);
      result = Order(result, 0);
      // Returning here skips the reversal at the end: in a descending sort a known symbol against
      // an unknown one still gives -1.
      if (knownA != knownB) return result;  // unknown ones stay last either way
      break;
    }
    case 1: result = Order(a->m_held, b->m_held); break;
    case 2: result = Order(-a->m_cash, -b->m_cash); break;
    case 3: result = Order(std::fabs(a->m_unitCost), std::fabs(b->m_unitCost)); break;
    case 4: result = Order(a->m_marketPrice, b->m_marketPrice); break;
    case 5: result = Order(a->m_marketValue, b->m_marketValue); break;
    case 6: result = Order(a->m_realized, b->m_realized); break;
    case 7: result = Order(a->m_unrealized, b->m_unrealized); break;
    default: break;
  }
  return m_ascending ? result : -result;
}

// A click on the sorted column reverses it, and a click on another starts ascending. Both members
// are set before the base call, so a sort made there already uses the new direction.
void CPortSummaryView::OnColumnClick(int column) {
  m_ascending = column == m_sortedColumn ? !m_ascending : true;
  m_sortedColumn = column;
  CQZListViewEx::OnColumnClick(column);
}

// The two extra rows are the rule and the totals: with 3 holdings, rows 0 to 2 are holdings, 3 is
// the rule and 4 the totals.
int CPortSummaryView::GetPrintRowCount() { return GetListCtrl().GetItemCount() + 2; }

int CPortSummaryView::PrintRow(CDC* dc, int row, int y) {
  const int rows = GetListCtrl().GetItemCount();
  // Without a layout there are no fonts or margins to draw with, so the added rows are left to the
  // base class as well.
  if (row < rows || !m_layout) return CPortBaseView::PrintRow(dc, row, y);
  const PortPrintLayout& layout = *m_layout;
  int width = 0;
  for (int pixels : m_printPixels) width += pixels;
  if (row == rows) {
    // A rule across the columns.
    const int middle = y + layout.lineHeight / 2;
    dc->MoveTo(layout.body.left, middle);
    dc->LineTo(layout.body.left + width, middle);
    return y + layout.lineHeight;
  }
  HFONT old = dc->SelectObject(layout.bodyFont);
  int x = layout.body.left;
  for (int column = 0; column < static_cast<int>(m_printPixels.size()); ++column) {
    RECT cell{x, y, x + m_printPixels[column], y + layout.lineHeight};
    // Printed columns can differ in position from those of the list, so the cell is matched by its
    // list column.
    const int list = MapPrintColumn(column);
    // Other columns get 0.0 and so print nothing, as does a total that is exactly zero.
    const double total = list == kRealizedColumn ? m_realizedTotal : list == kUnrealizedColumn ? m_unrealizedTotal : 0.0;
    if (total != 0.0) dc->DrawText(FormatMoney(total, 2), &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    x = cell.right;
  }
  // The earlier font is put back so that the layout's font does not stay selected in the caller's
  // device context.
  dc->SelectObject(old);
  return y + layout.lineHeight;
}

}  // namespace qel
