#pragma once

#include <cstdint>
#include <string>

#include "folvane/item_entry.h"
#include "folvane/types.h"
#include "platform/export.h"
#include "platform/file.h"

class CQZDFFileBase;

// One item of a container as a file: reads and writes go straight to the
// item's bytes in the data file, and writing past the end grows the item
// through its container. Attached by FindItem or AddItem of a container; an
// archive can be built on it.
class QZ_EXPORT CQZDFStream : public platform::CFile {
 public:
  CQZDFStream();
  ~CQZDFStream() override;

  // Bytes read from the position, at most what is left of the item.
  std::size_t Read(void* buffer, std::size_t count) override;
  // Throws platform::FileException (cause generic) when the item cannot grow.
  void Write(const void* buffer, std::size_t count) override;
  // The new position, always within 0 to the item's length; origin end
  // ignores the offset.
  std::int64_t Seek(std::int64_t offset, int from) override;
  // Throws platform::FileException (cause generic) when that fails.
  void SetLength(std::int64_t length) override;
  // The item's length.
  std::int64_t GetLength() override;
  std::int64_t GetPosition() override { return m_nPosition; }
  void Close() override;

  explicit operator bool() const { return m_pOwner != nullptr; }
  const std::string& GetItemName() const { return m_strName; }

 protected:
  int GetAbsOffset() const { return m_pEntry->m_nOffset + m_nPosition; }
  void InvalidateReadCache();

 private:
  friend class CQZDFFileBase;
  friend class CQZDFFile;
  friend class CQZDFFile2;

  // Runs a pending sync of a shared reader; false when it failed or took the
  // item away.
  bool SyncBeforeUse();
  [[noreturn]] static void ThrowGrowthFailed();

  CQZDFFileBase* m_pOwner = nullptr;
  folvane::ItemSpan* m_pEntry = nullptr;
  int m_nPosition = 0;
  std::string m_strName;
};
