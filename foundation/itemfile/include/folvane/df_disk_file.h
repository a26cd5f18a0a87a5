#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "folvane/types.h"
#include "platform/disk_file.h"
#include "platform/export.h"
#include "platform/file_exception.h"

// The index or data file of a container: a file of the current file system,
// opened with an access hint. Reads and writes throw platform::FileException.
class QZ_EXPORT CDFDiskFile {
 public:
  // Hint bits: 1 random access, 2 sequential scanning, 4 a shared writer's
  // data file (no effect).
  enum { hintRandom = 1, hintSequential = 2, hintSharedWriter = 4 };

  CDFDiskFile();
  virtual ~CDFDiskFile();
  CDFDiskFile(const CDFDiskFile&) = delete;
  CDFDiskFile& operator=(const CDFDiskFile&) = delete;

  // Flags as platform::File::OpenFlags. On failure FALSE, and `error` (when
  // given) receives the cause, the system error and the name.
  BOOL Open(const char* name, unsigned flags, platform::FileException* error = nullptr);
  virtual BOOL OpenWithHint(const char* name, unsigned flags, unsigned hint, platform::FileException* error);
  void Close();  // never throws
  bool IsOpen() const { return m_file != nullptr; }

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
  void WriteAt(std::uint64_t offset, const void* buffer, std::size_t count);
  std::uint64_t GetLength();
  void SetLength(std::uint64_t length);
  void Flush();
  bool TryLockByte(std::uint64_t offset);
  void UnlockByte(std::uint64_t offset);
  // The full path; empty while closed.
  const std::string& GetFilePath() const;

 private:
  std::unique_ptr<platform::File> m_file;
};
