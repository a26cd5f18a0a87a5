// The list view's printing: the range of records, the pagination into row
// pages and column pages, and the default page.

#include <QWidget>
#include <algorithm>
#include <cstring>

#include "mossel/list_print_dialog.h"
#include "mossel/list_view.h"
#include "mossel_strings.h"
#include "platform/clock.h"

using namespace platform;

namespace {

// Rounds up for counts of zero or more: 25 records at 10 rows a page give (25 + 9) / 10 = 3 pages.
// A divisor of zero or less gives 0 rather than a division by zero.
int CeilDiv(int value, int by) { return by <= 0 ? 0 : (value + by - 1) / by; }

// Page numbers are 16 bits wide.
UINT PageBound(int value) { return static_cast<UINT>(std::clamp(value, 0, 0xFFFF)); }

}  // namespace

BOOL CQZListView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// Sets the job's bounds twice: in records for the dialog, then in printed pages once DoPagination
// has counted them. FALSE means that there is no job, because the base call refused or nothing
// could be laid out.
BOOL CQZListView::DoPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  const int rows = GetRowCount();
  // Preview and direct jobs build no dialog here; they take records 1 to rows and leave
  // m_nPrintRange as the last dialog set it.
  const bool ask = !info->m_bPreview && !info->m_bDirect;
  if (ask) {
    DWORD flags = PD_ALLPAGES | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIESANDCOLLATE;
    if (!(m_dwPrintOptions & kOfferRange)) flags |= PD_NOPAGENUMS;
    if (!(m_dwPrintOptions & kOfferSelection) || m_nSel < 0) flags |= PD_NOSELECTION;
    // The last job's choice is preselected, but not when the flags above have just disabled it, as
    // for a selection when no record is selected now.
    if (m_nPrintRange == kPrintRange && !(flags & PD_NOPAGENUMS)) flags |= PD_PAGENUMS;
    else if (m_nPrintRange == kPrintSelection && !(flags & PD_NOSELECTION)) flags |= PD_SELECTION;
    info->m_pPD = std::make_unique<CListPrintDialog>(FALSE, flags, rows, GetListArea() ? GetListArea()->window() : nullptr);
  }
  // The dialog's bounds count records.
  info->SetMinPage(1);
  info->SetMaxPage(PageBound(rows));
  if (!CView::DoPreparePrinting(info)) return FALSE;

  const CPrintDialog* dialog = info->m_pPD.get();
  int from = 1, to = rows;
  // m_nSel counts from 0 and record numbers from 1, so a selected row 4 prints records 5 to 5.
  if (ask && dialog->PrintSelection() && m_nSel >= 0) {
    from = to = m_nSel + 1;
    m_nPrintRange = kPrintSelection;
  } else if (ask && dialog->PrintRange()) {
    // Typed numbers are held to the records there are.
    to = std::clamp(dialog->GetToPage(), 1, std::max(1, rows));
    // The end is settled first because it is the upper bound here: with 20 records, a typed 30 to
    // 25 becomes 20 to 20, so from does not pass to.
    from = std::clamp(dialog->GetFromPage(), 1, to);
    m_nPrintRange = kPrintRange;
  } else if (ask) {
    m_nPrintRange = kPrintAll;
  }
  m_nPrintFrom = from;
  m_nPrintTo = to;
  // Pagination reads m_nPrintFrom and m_nPrintTo, so both must be stored before this call.
  if (!DoPagination(info)) return FALSE;
  info->SetMaxPage(PageBound(m_nPrintPages));
  info->m_nNumPreviewPages = static_cast<UINT>(m_nPrintPages);
  // DoPagination has already returned FALSE for a null m_pPD, which is why it is used here without
  // a check.
  info->m_pPD->m_pd.nFromPage = 1;
  info->m_pPD->m_pd.nToPage = static_cast<WORD>(PageBound(m_nPrintPages));
  return TRUE;
}

// Each step feeds the next: the font gives the row height and character width, the layout turns
// the row height into page parts, the area gives the body, and column widths against that body
// give the column pages. A changed order would compute with an earlier job's values.
BOOL CQZListView::DoPagination(CPrintInfo* info) {
  ResetPrintVars();
  const int count = OnGetPrintColumnCount();
  if (count < 0 || !info->m_pPD || !info->m_pPD->m_pd.hDC) return FALSE;
  m_nPrintCols = count;
  m_pPrintColumns.assign(static_cast<std::size_t>(count), ColumnRecord{});
  for (int i = 0; i < count; ++i) {
    ColInfo column;
    OnGetPrintColumnInfo(i, &column);
    m_pPrintColumns[static_cast<std::size_t>(i)].title = column.title;
    m_pPrintColumns[static_cast<std::size_t>(i)].chars = column.width;
  }
  CDC dc;
  dc.Attach(info->m_pPD->m_pd.hDC);
  if (!CreatePrintFont(&dc)) return FALSE;
  OnGetPageLayout(info, m_layout);
  CalcPrintArea(&dc);
  CalcPrintColWidth(&dc);
  dc.Detach();
  // No row that fits a page, or nothing to print: no job.
  const int pitch = m_layout.rowHeight + m_layout.rowGap;
  // The division drops a partly fitting row: a body 5522 high with a pitch of 98 holds 56 rows.
  m_nRowsPerPage = pitch > 0 ? m_rcBody.Height() / pitch : 0;
  const int records = m_nPrintTo - m_nPrintFrom + 1;
  if (m_nRowsPerPage <= 0 || records <= 0) return FALSE;
  if (!CalcPrintColumnInfo()) return FALSE;
  // Each row page is printed once per column page: 25 records at 10 rows a page over 2 column
  // pages make 3 * 2 = 6 pages.
  m_nPrintPages = CeilDiv(records, m_nRowsPerPage) * m_nColPages;
  return TRUE;
}

// Leaves m_nPrintFrom and m_nPrintTo alone, since DoPagination calls this after they are set for
// the new job. With m_nColPages at 0, OnPrint draws nothing until the next pagination.
void CQZListView::ResetPrintVars() {
  m_pPrintColumns.clear();
  m_nPrintCols = 0;
  m_pColPageFirst.clear();
  m_pColPageCount.clear();
  m_nColPages = 0;
  m_printFont.DeleteObject();
}

// Takes just the face name from the list's font; size and weight are set for paper. The measures
// stored at the end are in the device's units, and row height and column widths are built on them.
BOOL CQZListView::CreatePrintFont(CDC* dc) {
  LOGFONT lf{};
  if (m_font.GetSafeHandle()) m_font.GetLogFont(&lf);
  const LOGFONT face = lf;
  lf = LOGFONT{};
  std::memcpy(lf.lfFaceName, face.lfFaceName, sizeof lf.lfFaceName);
  // Ten points at the device's resolution: at 600 dpi, 10 * 600 / 72 rounds to 83.
  lf.lfHeight = MulDiv(10, dc->GetDeviceCaps(LOGPIXELSY), 72);
  lf.lfWeight = 400;
  if (!m_printFont.CreateFontIndirect(lf)) {
    // Second try with a blank face name, which leaves the choice of face to the font mapper.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    m_printFont.DeleteObject();
    if (!m_printFont.CreateFontIndirect(lf)) return FALSE;
  }
  HFONT old = dc->SelectObject(&m_printFont);
  TEXTMETRIC tm;
  dc->GetTextMetrics(&tm);
  dc->SelectObject(old);
  m_nPrintCharWidth = tm.tmAveCharWidth;
  // tmHeight already includes the internal leading, so adding it again spaces the lines out.
  m_nPrintRowHeight = tm.tmHeight + tm.tmInternalLeading;
  return TRUE;
}

// Works from m_nPrintRowHeight, so the print font must exist first. With a row height of 96 a line
// is 98, and header and footer take 490 each; the margins are half an inch at the device's
// resolution.
void CQZListView::OnGetPageLayout(CPrintInfo* info, PageLayout& layout) {
  const int line = m_nPrintRowHeight + 2;
  const int dpi = info && info->m_pPD && info->m_pPD->m_pd.hDC ? info->m_pPD->m_pd.hDC->logicalDpiX() : 96;
  layout.headerHeight = 5 * line;
  layout.footerHeight = 5 * line;
  layout.leftMargin = dpi / 2;
  layout.rightMargin = dpi / 2;
  layout.titleHeight = line;
  layout.rowHeight = line;
  layout.rowGap = 0;
}

// Stacks header, title, body and footer without gaps. On a page of 4800 by 6600 with margins of
// 300 and a line of 98, the header ends at 490, the title at 588, the body at 6110 and the footer
// at 6600.
void CQZListView::CalcPrintArea(CDC* dc) {
  m_rcPage = RECT{0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)};
  const PageLayout& l = m_layout;
  m_rcBody = RECT{l.leftMargin, l.titleHeight + l.headerHeight, m_rcPage.right - l.rightMargin,
                  m_rcPage.bottom - l.footerHeight};
  m_rcHeader = RECT{l.leftMargin, 0, m_rcPage.right - l.rightMargin, l.headerHeight};
  m_rcTitle = RECT{m_rcBody.left, l.headerHeight, m_rcBody.right, l.headerHeight + l.titleHeight};
  m_rcFooter = RECT{m_rcBody.left, m_rcBody.bottom, m_rcBody.right, m_rcPage.bottom};
}

void CQZListView::CalcPrintColWidth(CDC* dc) {
  HFONT old = dc->SelectObject(&m_printFont);
  for (ColumnRecord& column : m_pPrintColumns) column.width = CalcColWidth(dc, column, m_nPrintCharWidth);
  dc->SelectObject(old);
}

// With a body 100 wide and columns of 60, 50 and 30, column 0 stands alone and columns 1 and 2
// share the next page: the first indexes are {0, 1} and the counts {1, 2}. Without columns there
// is still one column page, holding none.
BOOL CQZListView::CalcPrintColumnInfo() {
  // A column that would pass the body's right edge starts a new column page.
  const int width = m_rcBody.Width();
  m_pColPageFirst.assign(1, 0);
  m_pColPageCount.assign(1, 0);
  int x = 0;
  for (int i = 0; i < m_nPrintCols; ++i) {
    ColumnRecord& column = m_pPrintColumns[static_cast<std::size_t>(i)];
    // The count check keeps a column wider than the body from leaving an empty page before it;
    // such a column gets a page of its own.
    if (x + column.width > width && m_pColPageCount.back() > 0) {
      m_pColPageFirst.push_back(i);
      m_pColPageCount.push_back(0);
      x = 0;
    }
    column.x = m_rcBody.left + x;
    x += column.width;
    ++m_pColPageCount.back();
  }
  m_nColPages = static_cast<int>(m_pColPageFirst.size());
  return TRUE;
}

void CQZListView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// Column pages run fastest: with 2 of them, page 3 has index 2, which is column page 0 of row page
// 1. So the same records appear across their column pages before the next records begin.
void CQZListView::OnPrint(CDC* dc, CPrintInfo* info) {
  if (!info || m_nColPages <= 0 || m_nRowsPerPage <= 0) return;
  const int page = static_cast<int>(info->m_nCurPage) - 1;
  const int columnPage = page % m_nColPages;
  const int rowPage = page / m_nColPages;
  // Both bounds are row indexes from 0, the last one included. Printing records 5 to 12 at 10 rows
  // a page gives 4 and min(14, 12) - 1 = 11.
  const int first = rowPage * m_nRowsPerPage + m_nPrintFrom - 1;
  const int last = std::min(first + m_nRowsPerPage, m_nPrintTo) - 1;
  const int firstColumn = m_pColPageFirst[static_cast<std::size_t>(columnPage)];
  const int columns = m_pColPageCount[static_cast<std::size_t>(columnPage)];
  HFONT old = dc->SelectObject(&m_printFont);
  OnPrintHeader(dc, info, first, last, m_rcHeader);
  OnPrintTitle(dc, info, firstColumn, columns, m_rcTitle);
  int y = m_rcTitle.bottom;
  for (int row = first; row <= last; ++row) {
    OnPrintRow(dc, info, row, firstColumn, columns, RECT{m_rcBody.left, y, m_rcBody.right, y + m_layout.rowHeight});
    y += m_layout.rowHeight + m_layout.rowGap;
  }
  OnPrintFooter(dc, info, first, last, m_rcFooter);
  dc->SelectObject(old);
}

void CQZListView::OnEndPrinting(CDC*, CPrintInfo*) { ResetPrintVars(); }

// Pagination and row drawing ask for columns and texts through these three functions, which pass
// on what the list itself has.
int CQZListView::OnGetPrintColumnCount() { return m_nCols; }

void CQZListView::OnGetPrintColumnInfo(int column, ColInfo* info) { GetColumnInfo(column, info); }

void CQZListView::OnGetPrintColumnText(int row, int column, std::string& text) { OnGetText(row, column, text); }

void CQZListView::OnPrintHeader(CDC* dc, CPrintInfo*, int first, int last, const RECT& rect) {
  HFONT old = dc->SelectObject(&m_printFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const int line = m_layout.rowHeight + m_layout.rowGap;
  // The third of the header's five default lines. The record range and the date share this
  // rectangle, one aligned left and the other right.
  RECT third{rect.left, rect.top + 2 * line, rect.right, rect.top + 3 * line};
  dc->DrawText(mossel::FormatNumbers(mossel::IDS_LIST_PRINT_RECORDS, {first + 1, last + 1}), &third,
               DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  const SystemTime today = GetLocalTime();
  dc->DrawText(mossel::FormatNumbers(mossel::IDS_LIST_PRINT_DATE, {today.wMonth, today.wDay, today.wYear}), &third,
               DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  dc->SelectObject(old);
}

void CQZListView::OnPrintFooter(CDC* dc, CPrintInfo* info, int, int, const RECT& rect) {
  HFONT old = dc->SelectObject(&m_printFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  const int line = m_layout.rowHeight + m_layout.rowGap;
  RECT third{rect.left, rect.top + 2 * line, rect.right, rect.top + 3 * line};
  dc->DrawText(mossel::FormatNumbers(mossel::IDS_LIST_PRINT_PAGE, {info ? info->m_nCurPage : 0}), &third,
               DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
  dc->SelectObject(old);
}

namespace {

// A printed cell: an outline without fill and the text inside, on one line.
void PrintCell(CDC* dc, const RECT& cell, const std::string& text) {
  HPEN pen = dc->SelectObject(GetStockPen(BLACK_PEN));
  // The null brush keeps the rectangle from painting over the grey that OnPrintTitle has already
  // laid down; the former brush is put back afterwards.
  HBRUSH brush = dc->GetCurrentBrush();
  dc->SelectStockObject(NULL_BRUSH);
  dc->Rectangle(cell);
  dc->SelectObject(brush);
  dc->SelectObject(pen);
  RECT inside{cell.left + 2, cell.top + 1, cell.right - 2, cell.bottom - 1};
  dc->DrawText(text, &inside, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

void CQZListView::OnPrintTitle(CDC* dc, CPrintInfo*, int first, int count, const RECT& rect) {
  if (count <= 0) return;
  const ColumnRecord& lastColumn = m_pPrintColumns[static_cast<std::size_t>(first + count - 1)];
  // The fill stops at the last column's right edge, which may lie short of rect.right, and comes
  // before the cells so that their text stays on top.
  dc->FillSolidRect(RECT{rect.left, rect.top, lastColumn.x + lastColumn.width, rect.bottom}, RGB(192, 192, 192));
  HFONT old = dc->SelectObject(&m_printFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  for (int i = first; i < first + count; ++i) {
    const ColumnRecord& column = m_pPrintColumns[static_cast<std::size_t>(i)];
    PrintCell(dc, RECT{column.x, rect.top, column.x + column.width, rect.bottom}, column.title);
  }
  dc->SelectObject(old);
}

// The rectangle gives just the top and bottom; left and right come from the positions
// CalcPrintColumnInfo stored for each column.
void CQZListView::OnPrintRow(CDC* dc, CPrintInfo*, int row, int first, int count, const RECT& rect) {
  HFONT old = dc->SelectObject(&m_printFont);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(0, 0, 0));
  for (int i = first; i < first + count; ++i) {
    const ColumnRecord& column = m_pPrintColumns[static_cast<std::size_t>(i)];
    std::string text;
    OnGetPrintColumnText(row, i, text);
    PrintCell(dc, RECT{column.x, rect.top, column.x + column.width, rect.bottom}, text);
  }
  dc->SelectObject(old);
}
