/*
 * Keeps each page's text as one item of the page file and reaches into it by row and column. A
 * read or write cuts its span to the page, takes the page's lock, makes sure the item exists at
 * the right length, and then seeks to the place. Without a page file in use the same calls succeed
 * but store nothing. Items made, resized or removed set a flag, and closing packs the file when it
 * is set.
 */
#include "page_database.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "cormist/da32.h"
#include "platform/paths.h"
#include "symbols.h"

namespace {

using tessary::kPageColumns;

std::string ItemName(const CPageSymbol& page) { return std::string(page.Rec().id, kSymbolCodeLength); }

void WriteBlanks(CQZDFStream& stream, int size) {
  std::vector<char> blanks(static_cast<std::size_t>(size), ' ');
  stream.Seek(0, platform::CFile::begin);
  stream.Write(blanks.data(), blanks.size());
}

}  // namespace

namespace tessary {

int PageTextSpan(int totalRows, int dataRow, int column, int count) {
  if (dataRow < 0 || dataRow >= totalRows || column < 0 || column >= kPageColumns) return -1;
  // Counted in 64 bits so that a large row cannot overflow. With 2 rows, row 1 and column 70 leave
  // 160 - 150 = 10 bytes, so a count of 25 gives 10; a negative count gives 0.
  const std::int64_t left = std::int64_t{totalRows} * kPageColumns - (std::int64_t{dataRow} * kPageColumns + column);
  return static_cast<int>(std::clamp<std::int64_t>(count, 0, left));
}

int PageTextSpan(const CPageSymbol& page, int dataRow, int column, int count) {
  return page.IsRemoved() ? -1 : PageTextSpan(page.TotalRows(), dataRow, column, count);
}

}  // namespace tessary

BOOL CPageDatabase::OpenIn(std::string_view folder, BOOL inUse) {
  m_bInUse = inUse != 0;
  m_bItemsChanged = false;
  m_strPath = platform::JoinPath(folder, kFileName);
  if (!m_bInUse) return TRUE;
  if (!Open(m_strPath.c_str(), 0, FALSE, FALSE)) {
    // After a failed open the object acts as if no page file was asked for.
    m_bInUse = false;
    return FALSE;
  }
  return TRUE;
}

void CPageDatabase::CloseFile() {
  if (m_bInUse && *this) {
    Close();
    // Packing works on the path, so it waits until the file is closed.
    if (m_bItemsChanged) Pack(m_strPath.c_str());
  }
  m_bInUse = false;
  m_bItemsChanged = false;
}

BOOL CPageDatabase::FitItem(CPageSymbol& page, bool& rewritten) {
  rewritten = false;
  const std::string name = ItemName(page);
  const int size = page.TotalRows() * kPageColumns;
  try {
    CQZDFStream stream;
    if (FindItem(name.c_str(), &stream)) {
      if (stream.GetLength() == size) return TRUE;
      // A text of another size belongs to another page layout: it is lost.
      stream.SetLength(size);
      WriteBlanks(stream, size);
    } else {
      if (size <= 0 || !AddItem(name.c_str(), &stream, size)) return FALSE;
      WriteBlanks(stream, size);
    }
  } catch (...) {
    cormist::RecordCurrentException();
    return FALSE;
  }
  rewritten = true;
  return TRUE;
}

BOOL CPageDatabase::CreatePageItem(CPageSymbol& page) {
  if (m_bInUse) {
    bool rewritten = false;
    if (!FitItem(page, rewritten)) return FALSE;
    // Set even when the item was already there and fitted, unlike in EnsurePageItem.
    m_bItemsChanged = true;
  }
  page.SetTextChecked(true);
  return TRUE;
}

BOOL CPageDatabase::EnsurePageItem(CPageSymbol& page) {
  if (page.IsTextChecked()) return TRUE;
  if (m_bInUse) {
    bool rewritten = false;
    if (!FitItem(page, rewritten)) return FALSE;
    if (rewritten) m_bItemsChanged = true;
  }
  page.SetTextChecked(true);
  return TRUE;
}

BOOL CPageDatabase::RemovePageItem(CPageSymbol& page) {
  // Cleared before anything can fail, so the next access checks the item again.
  page.SetTextChecked(false);
  if (!m_bInUse) return TRUE;
  if (!RemoveItem(ItemName(page).c_str())) return FALSE;
  m_bItemsChanged = true;
  return TRUE;
}

int CPageDatabase::ReadPageText(CPageSymbol& page, int dataRow, int column, int count, char* buffer) {
  const int span = tessary::PageTextSpan(page, dataRow, column, count);
  if (span <= 0 || !buffer) return 0;
  std::lock_guard hold(page);
  // Blanks go in before the steps that can fail: a result of 0 from there on can still leave the
  // span overwritten, and without a page file these blanks are the answer.
  std::memset(buffer, ' ', static_cast<std::size_t>(span));
  if (!EnsurePageItem(page)) return 0;
  if (!m_bInUse) return span;
  try {
    CQZDFStream stream;
    if (!FindItem(ItemName(page).c_str(), &stream)) return 0;
    stream.Seek(dataRow * kPageColumns + column, platform::CFile::begin);
    return static_cast<int>(stream.Read(buffer, static_cast<std::size_t>(span)));
  } catch (...) {
    cormist::RecordCurrentException();
    return 0;
  }
}

int CPageDatabase::WritePageText(CPageSymbol& page, int dataRow, int column, int count, const char* text) {
  const int span = tessary::PageTextSpan(page, dataRow, column, count);
  if (span <= 0 || !text) return 0;
  std::lock_guard hold(page);
  if (!EnsurePageItem(page)) return 0;
  // Without a page file the write counts as done in full.
  if (!m_bInUse) return span;
  try {
    CQZDFStream stream;
    if (!FindItem(ItemName(page).c_str(), &stream)) return 0;
    // Row 2, column 5 is byte 165 of the item.
    stream.Seek(dataRow * kPageColumns + column, platform::CFile::begin);
    stream.Write(text, static_cast<std::size_t>(span));
  } catch (...) {
    cormist::RecordCurrentException();
    return 0;
  }
  return span;
}
