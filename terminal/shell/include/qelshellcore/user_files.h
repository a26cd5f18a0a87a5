#pragma once

#include <cstdint>

#include "bedrin/fixed_string_array.h"
#include "folvane/qzdffile.h"
#include "platform/export.h"

// The user's own containers in the program folder: the user file "Qel" with
// the price board page, and the symbol-list file "SList" with one item per
// named list of codes. Both are opened writable and not shared.

class QZ_EXPORT CUserFile : public CQZDFFile {
 public:
  static constexpr std::uint32_t kUserVersion = 160;
  // The older page layout.
  static constexpr std::uint32_t kOldPageVersion = 150;
  static constexpr char kItemPage[] = "Page";
  static constexpr int kPageItemSize = 1556;

  // `path` without extension. Remembers the user version the file holds and
  // leaves it as it is: until the page has been rewritten in the present
  // layout the file must keep saying which layout its page uses.
  BOOL Open(const char* path);
  // Closes the container when its index file is open; otherwise nothing.
  void Close();
  bool IsOpen() const { return m_idxFile.IsOpen(); }

  // The user version found when the file was opened (160 before any open).
  std::uint32_t GetFoundVersion() const { return m_nFoundVersion; }
  // For the page writer, once the page stands in the present layout: the
  // file's user version, and the one remembered, become 160.
  void RaiseUserVersion();

  // The page is read and written by ReadPage, WritePage and InitDefaultPage
  // of qelboardcore/page_file.h: the page data stands on this library.

 private:
  std::uint32_t m_nFoundVersion = kUserVersion;
};

class QZ_EXPORT CSymbolListFile : public CQZDFFile {
 public:
  static constexpr std::uint32_t kUserVersion = 170;
  static constexpr char kFileType[] = "SymbolList";
  static constexpr int kListItemSize = 1024;
  static constexpr int kCodeWidth = 4;

  // `path` without extension. Sets the file type, and the user version when
  // the file's differs; FALSE (and closed) when the open or the type fails.
  BOOL Open(const char* path);

  // The name of the stored list at `index` (33 bytes); FALSE outside
  // 0..GetNumberOfItem() - 1.
  BOOL GetItemName(int index, char* name);
  // FALSE when no list has that name, or when it cannot be read (the error is
  // recorded); either way `list` stays as it was.
  BOOL ReadList(const char* name, CQZFixedStringArray& list);
  // Creates the list or replaces its content; a failure is recorded.
  BOOL WriteList(const char* name, CQZFixedStringArray& list);
  BOOL RemoveList(const char* name);
  bool IsOpen() const { return m_idxFile.IsOpen(); }
};

// The process-wide user file and symbol-list file.
QZ_EXPORT CUserFile& GetUserFile();
QZ_EXPORT CSymbolListFile& GetSymbolListFile();
