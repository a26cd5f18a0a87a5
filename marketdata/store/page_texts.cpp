// Page texts: reads, clears, the feed's page rows and blanking, and the
// idle save.
#include "page_texts.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "tessary/notify.h"

namespace {

using tessary::kPageColumns;

// The data row of a segment's row; -1 when it is off any page.
int DataRow(const CPageSymbol& page, int segment, int row) {
  // On a page without segments the segment is ignored, and a bad row is left for PageTextSpan to
  // turn down.
  if (!page.IsSegmented()) return row;
  if (segment < 0 || segment >= kPageSegments) return -1;
  const std::int64_t dataRow = std::int64_t{segment} * kPageSegmentRows + row;
  return dataRow > std::numeric_limits<int>::max() ? -1 : static_cast<int>(dataRow);
}

// Capped at the largest int instead of wrapping; the cache then cuts the count at the page's end.
int RowBytes(int rows) {
  const std::int64_t bytes = std::int64_t{rows} * kPageColumns;
  return bytes > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(bytes);
}

}  // namespace

CPageTexts::CPageTexts(tessary::Notifier& notifier, CSymbolDirectory& symbols)
    : m_notifier(notifier), m_symbols(symbols) {}

CPageTexts::~CPageTexts() { Release(); }

void CPageTexts::Make() {
  m_database = std::make_unique<CPageDatabase>();
  m_cache = std::make_unique<CPageCache>();
}

BOOL CPageTexts::Init(std::int32_t budget) {
  m_nCacheBudget = budget;
  m_nBatchSegment = -1;
  m_nIdlePosition = 0;
  // The cache keeps a plain pointer to the page file, so Make comes before Init and the page file
  // must outlive the cache.
  return m_cache->Init(budget, m_database.get());
}

BOOL CPageTexts::OpenFile(std::string_view folder, BOOL openPageFile) {
  return m_database->OpenIn(folder, openPageFile);
}

void CPageTexts::SaveAll() {
  if (!m_cache) return;
  m_symbols.ForEachPage([&](CPageSymbol& page) { m_cache->AgePage(page, TRUE, tessary::kIdleSaveAge); });
  // Nothing may stay cached for a page that is about to go.
  m_cache->Flush();
}

void CPageTexts::CloseFile() {
  if (m_database) m_database->CloseFile();
}

void CPageTexts::Release() {
  // The cache saves through the page file as it empties: it goes first.
  m_cache.reset();
  m_database.reset();
  m_nBatchSegment = -1;
  m_nIdlePosition = 0;
}

void CPageTexts::PageAdded(CPageSymbol& page) {
  if (m_database) m_database->CreatePageItem(page);
  // The first access through the page file checks the item again.
  page.SetTextChecked(false);
}

void CPageTexts::PageRemoved(CPageSymbol& page) {
  if (!m_database) return;
  // The cached text leaves first, because a changed text is saved on its way out and needs its
  // item; after the removal, that save could make the item again.
  m_cache->AgePage(page, TRUE, 0);
  m_database->RemovePageItem(page);
}

int CPageTexts::ReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer) {
  if (!buffer || rowCount <= 0 || !m_cache) return 0;
  CPageSymbol* page = m_symbols.FindPage(id);
  if (!page) return 0;
  const int dataRow = DataRow(*page, segment, firstRow);
  // Whole rows only: 10 rows asked for where 3 remain read 240 bytes and give 3.
  return m_cache->ReadPageText(*page, dataRow, 0, RowBytes(rowCount), buffer) / kPageColumns;
}

void CPageTexts::ClearPage(const char* id, int segment) {
  if (!m_cache) return;
  CPageSymbol* page = m_symbols.FindPage(id);
  if (!page) return;
  // Blanks one segment's rows and, unlike BlankPage, sends no notice.
  const int bytes = RowBytes(page->Rec().rowsPerSegment);
  const std::vector<char> blanks(static_cast<std::size_t>(bytes), ' ');
  m_cache->WritePageText(*page, DataRow(*page, segment, 0), 0, bytes, blanks.data());
}

int CPageTexts::GetPageRowsPerSegment(const char* id) {
  CPageSymbol* page = m_symbols.FindPage(id);
  return page ? page->Rec().rowsPerSegment : 0;
}

void CPageTexts::ApplyPageRows(const tagQZIPageText& rows) {
  if (!m_cache) return;
  CPageSymbol* page = m_symbols.FindPage(rows.pageId);
  if (!page) return;
  // The text may fill its array with no closing zero, so the search is bounded.
  const int length = static_cast<int>(strnlen(rows.text, sizeof rows.text));
  // An empty text at row -1, column -1 is the feed's mark for the end of a batch. It is dropped
  // when no rows were written since the last one.
  if (rows.row == -1 && rows.column == -1 && length == 0) {
    if (m_nBatchSegment == -1) return;
    tagQZIPageBatchNotify notice{&page->Rec(), m_nBatchSegment};
    // Reset before the notice goes out, so a handler that calls back in finds no batch open.
    m_nBatchSegment = -1;
    m_notifier.Notify(QIN_PAGEBATCHEND, reinterpret_cast<std::intptr_t>(&notice));
    return;
  }
  int segment = 0;
  int row = 0;
  // The split into segment and row serves the notice and turns down rows that do not map; the
  // write below uses the feed's row as it came.
  if (!page->FrameRowToSegmentRow(rows.row, segment, row)) return;
  const int written = m_cache->WritePageText(*page, rows.row, rows.column, length, rows.text);
  if (written <= 0) return;
  // One byte longer than the feed's text, so the closing zero fits even when all of it was
  // written.
  char text[sizeof rows.text + 1];
  std::memcpy(text, rows.text, static_cast<std::size_t>(written));
  text[written] = 0;
  tagQZIPageRowsNotify notice{&page->Rec(), row, rows.column, text, written, segment};
  m_notifier.Notify(QIN_PAGEROWS, reinterpret_cast<std::intptr_t>(&notice));
  // The last segment written wins: rows in segment 1 and then 3 make the batch end report 3.
  m_nBatchSegment = segment;
}

BOOL CPageTexts::BlankPage(CPageSymbol& page) {
  if (!m_cache) return FALSE;
  const int bytes = RowBytes(page.TotalRows());
  // A page with no rows counts as blanked, without a notice.
  if (bytes == 0) return TRUE;
  const std::vector<char> blanks(static_cast<std::size_t>(bytes), ' ');
  if (m_cache->WritePageText(page, 0, 0, bytes, blanks.data()) <= 0) return FALSE;
  // The notice carries the address of this local pointer, not the record itself, so a handler must
  // not keep it after the call.
  const tagQZIPageSymbol* record = &page.Rec();
  m_notifier.Notify(QIN_PAGECLEARED, reinterpret_cast<std::intptr_t>(&record));
  return TRUE;
}

void CPageTexts::BlankPages(const tagQZIBlankPages& blank) {
  // Mode 2 blanks the single page named by the code, mode 1 the pages the directory lists for it;
  // other modes do nothing.
  if (blank.mode == 2) {
    if (CPageSymbol* page = m_symbols.FindPage(blank.code)) BlankPage(*page);
    return;
  }
  if (blank.mode != 1) return;
  const int count = m_symbols.CountPages(blank.code, 0);
  if (count <= 0) return;
  // The ids lie end to end, kSymbolCodeLength bytes each, with no separators.
  std::vector<char> ids(static_cast<std::size_t>(count) * kSymbolCodeLength);
  if (!m_symbols.ListPages(ids.data(), blank.code, 0, false)) return;
  // A handler of QIN_PAGECLEARED may change the pages: each is looked up anew.
  for (std::size_t at = 0; at < ids.size(); at += kSymbolCodeLength)
    if (CPageSymbol* page = m_symbols.FindPage(ids.data() + at)) BlankPage(*page);
}

BOOL CPageTexts::OnIdle() {
  const std::vector<tessary::PageId>& list = m_symbols.PageList();
  if (!m_symbols.Ready(CSymbolDirectory::kPages) || !m_cache || list.empty()) return FALSE;
  // Capped at the list's length so that a short list is not gone round twice in one call.
  const std::size_t visits = std::min<std::size_t>(tessary::kIdlePagesPerCall, list.size());
  for (std::size_t i = 0; i < visits; ++i) {
    // Checked before each use, since the list may have become shorter between calls.
    if (m_nIdlePosition >= list.size()) m_nIdlePosition = 0;
    const tessary::PageId id = list[m_nIdlePosition++];
    // A page not yet read from the symbol file has no text in the cache.
    CPageSymbol* page = m_symbols.ListedPage(id.data());
    // One save ends the call. The position has already moved on, so the next call starts with the
    // following page.
    if (page && m_cache->AgePage(*page, FALSE, tessary::kIdleSaveAge)) return TRUE;
  }
  return FALSE;
}
