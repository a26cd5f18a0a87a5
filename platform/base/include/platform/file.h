#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

namespace platform {

// A byte stream with a position: the interface archives read and write
// through. A disk file, a block of memory or one item of a container file
// can stand behind it.
class QZ_EXPORT CFile {
 public:
  enum SeekPosition : int { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  // Up to `count` bytes from the position; fewer only at the end. Moves the
  // position past what was read.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes at the position or throws a FileException.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  // Moves the position; returns the new one.
  virtual std::int64_t Seek(std::int64_t offset, int from) = 0;
  virtual std::int64_t GetPosition() = 0;
  virtual std::int64_t GetLength() = 0;
  virtual void SetLength(std::int64_t length) = 0;
  virtual void Flush() {}
  virtual void Close() {}
};

}  // namespace platform
