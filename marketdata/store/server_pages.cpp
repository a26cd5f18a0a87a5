// Page texts of the data service: reads, clears, the feed's page rows and
// blanking, and the idle save.
#include <cstring>
#include <limits>
#include <vector>

#include "data_server.h"
#include "tessary/notify.h"

namespace {

using tessary::kPageColumns;

// The data row of a segment's row; -1 when it is off any page.
int DataRow(const CPageSymbol& page, int segment, int row) {
  // A page without segments ignores the segment and uses the row unchanged.
  if (!page.IsSegmented()) return row;
  if (segment < 0 || segment >= kPageSegments) return -1;
  // Segment 2, row 5 gives 2 * 24 + 5 = 53. The sum is made in 64 bits so that a huge row reaches
  // the range check instead of overflowing.
  const std::int64_t dataRow = std::int64_t{segment} * kPageSegmentRows + row;
  return dataRow > std::numeric_limits<int>::max() ? -1 : static_cast<int>(dataRow);
}

// Multiplies in 64 bits and caps at the largest int, so a huge row count cannot wrap to a negative
// length.
int RowBytes(int rows) {
  const std::int64_t bytes = std::int64_t{rows} * kPageColumns;
  return bytes > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(bytes);
}

}  // namespace

int CDataServer::ReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer) {
  if (!buffer || rowCount <= 0 || !m_pageDatabase) return 0;
  CPageSymbol* page = FindPage(id);
  if (!page) return 0;
  const int dataRow = DataRow(*page, segment, firstRow);
  // The byte count read is divided by the row width, so the result counts whole rows and drops a
  // partial last one.
  return m_pageDatabase->ReadPageText(*page, dataRow, 0, RowBytes(rowCount), buffer, FALSE) / kPageColumns;
}

void CDataServer::ClearPage(const char* id, int segment) {
  if (!m_pageDatabase) return;
  CPageSymbol* page = FindPage(id);
  if (!page) return;
  // Covers one segment's worth of rows, starting at data row 0 when the page has no segments.
  // Unlike BlankPage, this path sends no notice.
  const int bytes = RowBytes(page->Rec().rowsPerSegment);
  const std::vector<char> blanks(static_cast<std::size_t>(bytes), ' ');
  m_pageDatabase->WritePageText(*page, DataRow(*page, segment, 0), 0, bytes, blanks.data(), FALSE);
}

int CDataServer::GetPageRowsPerSegment(const char* id) {
  CPageSymbol* page = FindPage(id);
  return page ? page->Rec().rowsPerSegment : 0;
}

void CDataServer::ApplyPageRows(const tagQZIPageText& rows) {
  if (!m_pageDatabase) return;
  CPageSymbol* page = FindPage(rows.pageId);
  if (!page) return;
  // The text may fill its array without a terminator, so the length is bounded by the array size.
  const int length = static_cast<int>(strnlen(rows.text, sizeof rows.text));
  // Row -1, column -1 and no text together mark the end of a batch. The notice names the segment
  // of the last rows written, and nothing is sent if none were written since the previous mark.
  if (rows.row == -1 && rows.column == -1 && length == 0) {
    if (m_nBatchSegment == -1) return;
    tagQZIPageBatchNotify notice{&page->Rec(), m_nBatchSegment};
    // Reset before the notice, so a handler that leads back here finds no open batch.
    m_nBatchSegment = -1;
    Notify(QIN_PAGEBATCHEND, reinterpret_cast<std::intptr_t>(&notice));
    return;
  }
  int segment = 0;
  int row = 0;
  if (!page->FrameRowToSegmentRow(rows.row, segment, row)) return;
  // The write takes the row as the feed counts it; the segment and row worked out above are only
  // for the notice.
  const int written = m_pageDatabase->WritePageText(*page, rows.row, rows.column, length, rows.text, FALSE);
  if (written <= 0) return;
  // One byte longer than the feed's array, which leaves room for the terminator when the text
  // fills it. The handler gets a pointer to this local copy, valid only during the call.
  char text[sizeof rows.text + 1];
  std::memcpy(text, rows.text, static_cast<std::size_t>(written));
  text[written] = 0;
  tagQZIPageRowsNotify notice{&page->Rec(), row, rows.column, text, written, segment};
  Notify(QIN_PAGEROWS, reinterpret_cast<std::intptr_t>(&notice));
  m_nBatchSegment = segment;
}

BOOL CDataServer::BlankPage(CPageSymbol& page) {
  if (!m_pageDatabase) return FALSE;
  const int bytes = RowBytes(page.TotalRows());
  // A page without rows counts as blanked, and no notice is sent.
  if (bytes == 0) return TRUE;
  const std::vector<char> blanks(static_cast<std::size_t>(bytes), ' ');
  if (m_pageDatabase->WritePageText(page, 0, 0, bytes, blanks.data(), FALSE) <= 0) return FALSE;
  const tagQZIPageSymbol* record = &page.Rec();
  Notify(QIN_PAGECLEARED, reinterpret_cast<std::intptr_t>(&record));
  return TRUE;
}

void CDataServer::BlankPages(const tagQZIBlankPages& blank) {
  // Mode 2 blanks the single page with this code; mode 1 blanks the pages that CountPages and
  // ListPages select by it.
  if (blank.mode == 2) {
    if (CPageSymbol* page = FindPage(blank.code)) BlankPage(*page);
    return;
  }
  if (blank.mode != 1) return;
  const int count = CountPages(blank.code, 0);
  if (count <= 0) return;
  std::vector<char> ids(static_cast<std::size_t>(count) * kSymbolCodeLength);
  if (!ListPages(ids.data(), blank.code, 0, false)) return;
  // A handler of QIN_PAGECLEARED may change the pages: each is looked up anew.
  for (std::size_t at = 0; at < ids.size(); at += kSymbolCodeLength)
    if (CPageSymbol* page = FindPage(ids.data() + at)) BlankPage(*page);
}

BOOL CDataServer::OnIdle() {
  if (!Ready(kPages) || !m_pageCache || m_pageList.empty()) return FALSE;
  // Each call visits a limited number of pages and ends at the first one for which AgePage reports
  // true. The position outlives the call, so the next one carries on from there and the list is
  // covered in turn.
  const std::size_t visits = std::min<std::size_t>(tessary::kIdlePagesPerCall, m_pageList.size());
  for (std::size_t i = 0; i < visits; ++i) {
    if (m_nIdlePosition >= m_pageList.size()) m_nIdlePosition = 0;
    const tessary::PageId id = m_pageList[m_nIdlePosition++];
    // A page not yet read from the symbol file has no text in the cache.
    CPageSymbol* page = TableOf(kPages)->Find<CPageSymbol>(id.data());
    if (page && m_pageCache->AgePage(*page, FALSE, tessary::kIdleSaveAge)) return TRUE;
  }
  return FALSE;
}
