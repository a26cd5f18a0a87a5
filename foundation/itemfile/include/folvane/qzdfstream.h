#pragma once

#include <cstdint>
#include <string>

#include "folvane/item_entry.h"
#include "folvane/types.h"
#include "platform/export.h"

class CQZDFFileBase;

// One item of a container as a file: reads and writes go straight to the
// item's bytes in the data file, and writing past the end grows the item
// through its container. Attached by FindItem or AddItem of a container.
class QZ_EXPORT CQZDFStream {
 public:
  enum SeekPosition : unsigned { begin = 0, current = 1, end = 2 };

  CQZDFStream();
  virtual ~CQZDFStream();
  CQZDFStream(const CQZDFStream&) = delete;
  CQZDFStream& operator=(const CQZDFStream&) = delete;

  // Bytes read from the position, at most what is left of the item.
  virtual unsigned Read(void* buffer, unsigned count);
  // Throws platform::FileException (cause generic) when the item cannot grow.
  virtual void Write(const void* buffer, unsigned count);
  // The new position, always within 0 to the item's length; origin end
  // ignores the offset.
  virtual std::int64_t Seek(std::int64_t offset, unsigned from);
  // Throws platform::FileException (cause generic) when that fails.
  virtual void SetLength(std::uint64_t length);
  virtual int GetLength();
  virtual void Close();

  explicit operator bool() const { return m_pOwner != nullptr; }
  int GetPosition() const { return m_nPosition; }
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
