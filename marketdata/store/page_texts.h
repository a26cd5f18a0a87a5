#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "corlette/feed_records.h"
#include "notifier.h"
#include "page_cache.h"
#include "page_database.h"
#include "platform/export.h"
#include "symbol_directory.h"

// The texts of the pages: the page cache, reading through to the page file
// when there is one, the feed's page rows and blanking, and the idle save.
class QZ_EXPORT CPageTexts : public tessary::PageTextKeeper {
 public:
  CPageTexts(tessary::Notifier& notifier, CSymbolDirectory& symbols);
  ~CPageTexts() override;
  CPageTexts(const CPageTexts&) = delete;
  CPageTexts& operator=(const CPageTexts&) = delete;

  // The cache and the page file, made at the start before the tables.
  void Make();
  // The cache takes `budget` bytes; 0 when memory runs out.
  BOOL Init(std::int32_t budget);
  // The page file opens only with `openPageFile`.
  BOOL OpenFile(std::string_view folder, BOOL openPageFile);
  bool IsMade() const { return static_cast<bool>(m_cache); }
  // Every page's text saved when it changed, and the cache emptied.
  void SaveAll();
  void CloseFile();
  // The cache and the page file go.
  void Release();

  // Rows read into `buffer` (row count x 80 bytes) from a segment's row on;
  // segments count only on a segmented page.
  int ReadPage(const char* id, int segment, int firstRow, int rowCount, char* buffer);
  void ClearPage(const char* id, int segment);
  // Rows per segment; 0 for an unknown page.
  int GetPageRowsPerSegment(const char* id);
  // Saves one page's text that changed at least 20 minutes ago, visiting up
  // to 20 pages round the page list; 1 when it saved one.
  BOOL OnIdle();
  // Writes QIN_PAGEROWS and ends batches with QIN_PAGEBATCHEND.
  void ApplyPageRows(const tagQZIPageText& rows);
  // All blanks, then QIN_PAGECLEARED; 0 when the page's text cannot be had.
  BOOL BlankPage(CPageSymbol& page);
  void BlankPages(const tagQZIBlankPages& blank);

  CPageCache* Cache() { return m_cache.get(); }
  CPageDatabase* Database() { return m_database.get(); }
  std::int32_t GetCacheBudget() const { return m_nCacheBudget; }

  // The texts of the symbol directory's pages.
  void PageAdded(CPageSymbol& page) override;
  void PageRemoved(CPageSymbol& page) override;

 private:
  tessary::Notifier& m_notifier;
  CSymbolDirectory& m_symbols;
  std::int32_t m_nCacheBudget = 0;
  std::unique_ptr<CPageDatabase> m_database;
  std::unique_ptr<CPageCache> m_cache;
  // The segment of the last page rows since the last batch end, any page; -1 for none.
  std::int32_t m_nBatchSegment = -1;
  // Where the idle save goes on round the page list.
  std::size_t m_nIdlePosition = 0;
};
