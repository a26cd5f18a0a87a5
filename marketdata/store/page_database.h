#pragma once

#include <string>
#include <string_view>

#include "folvane/qzdffile.h"
#include "platform/export.h"

class CPageSymbol;
class CPageCache;

// The page file "wqPage": one item per page, named by its id and holding
// its text, total rows x 80 bytes. Optional: without it, text lives only in
// the page cache. Reads and writes go through the cache, or straight to the
// file ("direct"), which is how the cache loads and saves.
class QZ_EXPORT CPageDatabase : public CQZDFFile {
 public:
  static constexpr const char* kFileName = "wqPage";

  // Texts that are not direct go through `cache`.
  explicit CPageDatabase(CPageCache* cache) : m_pCache(cache) {}

  // Opens the file as its only writer when `inUse`; 1 without a page file.
  BOOL OpenIn(std::string_view folder, BOOL inUse);
  // Packed when items were created or removed.
  void CloseFile();
  bool InUse() const { return m_bInUse; }
  const std::string& GetPath() const { return m_strPath; }

  // A page that was added: its item is made blank, or rewritten blank when
  // its length is wrong.
  BOOL CreatePageItem(CPageSymbol& page);
  // The same, once per page, before the first direct access.
  BOOL EnsurePageItem(CPageSymbol& page);
  // A page that was removed leaves the cache and the file.
  BOOL RemovePageItem(CPageSymbol& page);

  // Bytes read or written at a data row and column, cut at the page's end;
  // 0 for a removed page, a row beyond the page or a column beyond 79.
  int ReadPageText(CPageSymbol& page, int dataRow, int column, int count, char* buffer, BOOL direct);
  int WritePageText(CPageSymbol& page, int dataRow, int column, int count, const char* text, BOOL direct);

 private:
  // Makes the page's item total rows x 80 bytes long; true when it wrote blanks.
  BOOL FitItem(CPageSymbol& page, bool& rewritten);

  CPageCache* m_pCache;
  std::string m_strPath;
  bool m_bItemsChanged = false;
  bool m_bInUse = false;
};

namespace tessary {

// The byte count that a text of `count` bytes at (dataRow, column) may
// take on a page of `totalRows`: -1 when the place is off the page.
int PageTextSpan(int totalRows, int dataRow, int column, int count);

}  // namespace tessary
