/*
 * Gives both portfolio lists their shared behaviour: column setup and widths, the hand-over of
 * commands to the partner view, the reaction to the data service, and the drawing of titles and
 * rows on paper. A derived view names its columns through SetColumns, which has to happen before
 * OnInitialUpdate inserts them. The printing callbacks pass the document to the portfolio print
 * functions, and these call BeginPrint, PrintTitle, PrintRow and EndPrint on both views in turn.
 * From BeginPrint to EndPrint, m_layout points at the job's layout and m_printPixels holds the
 * measured column widths.
 */
#include <QFontMetrics>
#include <algorithm>

#include "platform/cmd_ui.h"
#include "platform/command_ids.h"
#include "platform/frame_wnd.h"
#include "platform/string_table.h"
#include "qelportfolio/port_doc.h"
#include "qelportfolio/port_print.h"
#include "qelportfolio/port_views.h"
#include "qelshellcore/session_host.h"

using namespace platform;

namespace qel {

QZ_IMPLEMENT_SERIAL(CPortBaseView, CQZListViewEx, 1)

CPortBaseView::CPortBaseView() {
  OnCommand(ID_PORT_PRINT, [this] { OnFilePrint(); });
  OnUpdateCommand(ID_PORT_PRINT, [](CCmdUI* ui) { ui->Enable(TRUE); });
  RoutePrintCommands();
}

CPortBaseView::~CPortBaseView() = default;

CPortDoc* CPortBaseView::GetPortDoc() const { return dynamic_cast<CPortDoc*>(GetDocument()); }

// Copies the table, so the caller's array need not outlive the call. Its order is also the order
// of the list's columns: one index serves both m_columns and the control.
void CPortBaseView::SetColumns(const PortColumn* columns, int count) {
  m_columns.assign(columns, columns + count);
}

void CPortBaseView::OnInitialUpdate() {
  CListCtrl& list = GetListCtrl();
  // A repeated call finds the columns in place and adds no duplicates. The width of 60 holds until
  // the columns are fitted to their texts.
  if (list.GetColumnCount() == 0) {
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
      LVCOLUMN column;
      column.mask = LVCF_TEXT | LVCF_FMT | LVCF_SUBITEM | LVCF_WIDTH;
      column.fmt = m_columns[i].format;
      column.text = ProgramModule().LoadString(m_columns[i].title);
      column.iSubItem = i;
      column.cx = 60;
      list.InsertColumn(i, column);
    }
  }
  CQZListViewEx::OnInitialUpdate();
}

void CPortBaseView::FitColumns() {
  CListCtrl& list = GetListCtrl();
  const QFontMetrics metrics(list.font());
  const int count = list.GetColumnCount();
  const int pad = metrics.horizontalAdvance(QStringLiteral("xx"));
  for (int column = 0; column < count; ++column) {
    LVCOLUMN info;
    info.mask = LVCF_TEXT;
    list.GetColumn(column, &info);
    int width = metrics.horizontalAdvance(QString::fromStdString(info.text));
    // Every column fits the rows on screen too, so that no figure is cut.
    const int top = list.GetTopIndex();
    // The extra row covers one that is cut off at the lower edge. With row 10 on top, 20 rows per
    // page and 25 items, last is min(25, 31) = 25, so rows 10 to 24 are measured.
    const int last = std::min(list.GetItemCount(), top + list.GetCountPerPage() + 1);
    for (int row = top; row < last; ++row)
      width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(list.GetItemText(row, column))));
    list.SetColumnWidth(column, width + pad);
  }
}

// Uses the same padding of two "x" as FitColumns, so a text already measured there does not change
// the width again here. A row outside the list is ignored.
void CPortBaseView::WidenColumnsFor(int row) {
  CListCtrl& list = GetListCtrl();
  if (row < 0 || row >= list.GetItemCount()) return;
  const QFontMetrics metrics(list.font());
  const int pad = metrics.horizontalAdvance(QStringLiteral("xx"));
  for (int column = 0; column < list.GetColumnCount(); ++column) {
    const int width = metrics.horizontalAdvance(QString::fromStdString(list.GetItemText(row, column))) + pad;
    if (width > list.GetColumnWidth(column)) list.SetColumnWidth(column, width);
  }
}

BOOL CPortBaseView::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI, bool probe) {
  if (CQZListViewEx::OnCmdMsg(id, code, cmdUI, probe)) return TRUE;
  // The two views offer each other what they do not handle, never back.
  if (m_routing) return FALSE;
  CPortBaseView* partner = GetPartnerView();
  if (!partner || partner->m_routing) return FALSE;
  m_routing = true;
  // The qualified call bypasses the partner's OnCmdMsg override, so the partner is asked for its
  // own handlers without starting another round of routing. m_routing stays set meanwhile, which
  // stops a command that comes back here by another way.
  const BOOL handled = partner->CCmdTarget::OnCmdMsg(id, code, cmdUI, probe);
  m_routing = false;
  return handled;
}

LRESULT CPortBaseView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == qel::WM_DATASERVICE) {
    // Set before OnUpdate below, so that texts asked for during the refill already see the service
    // as running. The holdings are recalculated before that too, or the rows would show figures
    // from before the stop.
    m_dataActive = wParam != 0;
    if (m_dataActive) {
      if (CPortDoc* doc = GetPortDoc())
        for (const auto& holding : doc->GetPortfolio().Holdings()) holding->Recalc();
      OnUpdate(nullptr, kHintFilterChanged, nullptr);
    } else {
      // The store's symbols go with the service: nothing may point into them.
      GetListCtrl().DeleteAllItems();
      if (CPortDoc* doc = GetPortDoc())
        for (const auto& holding : doc->GetPortfolio().Holdings()) holding->ForgetSymbol();
    }
    return 0;
  }
  return CQZListViewEx::WindowProc(message, wParam, lParam);
}

// ---- printing

int CPortBaseView::GetPrintColumnCount() { return std::min<int>(8, GetListCtrl().GetColumnCount()); }

int CPortBaseView::MapPrintColumn(int column) { return column; }

std::uint32_t CPortBaseView::GetPrintTitleId() { return 0; }

int CPortBaseView::GetPrintRowCount() { return GetListCtrl().GetItemCount(); }

// The length is in characters, not pixels: printed columns of 10, 0 and 8 characters give 18. The
// layout takes the longer result of the two views to choose the body font. A mapped column outside
// m_columns adds nothing.
int CPortBaseView::GetPrintLineLength() {
  int length = 0;
  for (int column = 0; column < GetPrintColumnCount(); ++column) {
    const int list = MapPrintColumn(column);
    if (list >= 0 && list < static_cast<int>(m_columns.size())) length += m_columns[list].printChars;
  }
  return length;
}

// Needs the finished layout in m_lpUserData. Each column becomes as wide as its number of "X" in
// the body font, and titles and rows both use these widths, which keeps headers above their
// figures. A column of 0 characters gets width 0.
void CPortBaseView::BeginPrint(CDC* dc, CPrintInfo* info) {
  m_layout = static_cast<const PortPrintLayout*>(info->m_lpUserData);
  m_printPixels.clear();
  HFONT old = dc->SelectObject(m_layout ? m_layout->bodyFont : nullptr);
  for (int column = 0; column < GetPrintColumnCount(); ++column) {
    const int list = MapPrintColumn(column);
    const int chars = list >= 0 && list < static_cast<int>(m_columns.size()) ? m_columns[list].printChars : 0;
    m_printPixels.push_back(dc->GetTextExtent(std::string(static_cast<std::size_t>(chars), 'X')).cx);
  }
  dc->SelectObject(old);
}

// Drops the pointer to the layout, which the job owns and deletes right after the views have let
// go of it.
void CPortBaseView::EndPrint() {
  m_layout = nullptr;
  m_printPixels.clear();
}

// Takes the title's height plus one body line for the column headers, and the page layout reserves
// exactly that. With y at 200, a title height of 100 and a line height of 40, the first row starts
// at 340. Outside a print job y comes back unchanged.
int CPortBaseView::PrintTitle(CDC* dc, int y) {
  if (!m_layout) return y;
  const PortPrintLayout& layout = *m_layout;
  int width = 0;
  for (int pixels : m_printPixels) width += pixels;
  const int left = layout.body.left;
  HFONT old = dc->SelectObject(layout.title);
  RECT title{left, y, left + width, y + layout.titleHeight};
  dc->DrawText(ProgramModule().LoadString(GetPrintTitleId()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // Rules above and below the title.
  dc->MoveTo(left, y);
  dc->LineTo(left + width, y);
  dc->MoveTo(left, title.bottom - 1);
  dc->LineTo(left + width, title.bottom - 1);
  dc->SelectObject(layout.bodyFont);
  int x = left;
  for (int column = 0; column < static_cast<int>(m_printPixels.size()); ++column) {
    const int list = MapPrintColumn(column);
    LVCOLUMN info;
    info.mask = LVCF_TEXT | LVCF_FMT;
    GetListCtrl().GetColumn(list, &info);
    RECT cell{x, title.bottom, x + m_printPixels[column], title.bottom + layout.lineHeight};
    const UINT align = (info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
    dc->DrawText(info.text, &cell, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    x = cell.right;
  }
  dc->SelectObject(old);
  return title.bottom + layout.lineHeight;
}

// Advances y by one line height whatever the texts are, since the layout has already counted the
// rows that fit on the page.
int CPortBaseView::PrintRow(CDC* dc, int row, int y) {
  if (!m_layout) return y;
  const PortPrintLayout& layout = *m_layout;
  HFONT old = dc->SelectObject(layout.bodyFont);
  int x = layout.body.left;
  void* item = GetItemPointer(row);
  for (int column = 0; column < static_cast<int>(m_printPixels.size()); ++column) {
    const int list = MapPrintColumn(column);
    RECT cell{x, y, x + m_printPixels[column], y + layout.lineHeight};
    const UINT align = m_columns[list].format == LVCFMT_RIGHT ? DT_RIGHT : DT_LEFT;
    // While the service is stopped the cell stays blank and the item is not used; the stop has
    // emptied the list.
    dc->DrawText(IsDataActive() ? OnNeedText(item, list) : std::string(), &cell,
                 align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    x = cell.right;
  }
  dc->SelectObject(old);
  return y + layout.lineHeight;
}

BOOL CPortBaseView::OnPreparePrinting(CPrintInfo* info) {
  // The range is left wide open for the print dialog, as the number of pages is unknown until a
  // printer is chosen. PreparePortfolioPrint then measures on that printer and sets the real last
  // page.
  info->SetMinPage(1);
  info->SetMaxPage(0xFFFF);
  if (!DoPreparePrinting(info)) return FALSE;
  CPortDoc* doc = GetPortDoc();
  return doc ? PreparePortfolioPrint(*doc, info) : FALSE;
}

void CPortBaseView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (CPortDoc* doc = GetPortDoc()) BeginPortfolioPrint(*doc, dc, info);
}

void CPortBaseView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (CPortDoc* doc = GetPortDoc()) PrintPortfolioPage(*doc, dc, info);
}

void CPortBaseView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (CPortDoc* doc = GetPortDoc()) EndPortfolioPrint(*doc, dc, info);
}

}  // namespace qel
