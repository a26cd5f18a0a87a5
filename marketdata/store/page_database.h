#pragma once

#include <string>
#include <string_view>

#include "folvane/qzdffile.h"
#include "platform/export.h"

class CPageSymbol;

// The page file "wqPage": one item per page, named by its id and holding
// its text, total rows x 80 bytes. Optional: without it, text lives only in
// the page cache, which loads and saves its texts here.
class QZ_EXPORT CPageDatabase : public CQZDFFile {
 public:
  static constexpr const char* kFileName = "wqPage";

  // Opens the file as its only writer when `inUse`; 1 without a page file.
  BOOL OpenIn(std::string_view folder, BOOL inUse);
  // Packed when items were created or removed.
  void CloseFile();
  bool InUse() const { return m_bInUse; }
  const std::string& GetPath() const { return m_strPath; }

  // A page that was added: its item is made blank, or rewritten blank when
  // its length is wrong.
  BOOL CreatePageItem(CPageSymbol& page);
  // The same, once per page, before the first access.
  BOOL EnsurePageItem(CPageSymbol& page);
  // A page that was removed leaves the file.
  BOOL RemovePageItem(CPageSymbol& page);

  // Bytes read or written at a data row and column of the page's item,
  // under the page's lock, cut at the page's end; 0 for a removed page, a
  // row beyond the page or a column beyond 79. Without a page file a read
  // gives blanks.
  int ReadPageText(CPageSymbol& page, int dataRow, int column, int count, char* buffer);
  int WritePageText(CPageSymbol& page, int dataRow, int column, int count, const char* text);

 private:
  // Makes the page's item total rows x 80 bytes long; true when it wrote blanks.
  BOOL FitItem(CPageSymbol& page, bool& rewritten);

  std::string m_strPath;
  bool m_bItemsChanged = false;
  bool m_bInUse = false;
};

namespace tessary {

inline constexpr int kPageColumns = 80;

// The byte count that a text of `count` bytes at (dataRow, column) may
// take on a page of `totalRows`: -1 when the place is off the page.
int PageTextSpan(int totalRows, int dataRow, int column, int count);
// The same on a page; -1 also for a removed page.
int PageTextSpan(const CPageSymbol& page, int dataRow, int column, int count);

}  // namespace tessary
