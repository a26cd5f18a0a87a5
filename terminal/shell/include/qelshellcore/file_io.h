#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/export.h"

namespace qel {

// The few file operations the encrypting file and the history reader need.
// Failures throw platform::FileException, as the class library's files do.
class QZ_EXPORT FileIo {
 public:
  enum SeekFrom { begin = 0, current = 1, end = 2 };

  virtual ~FileIo() = default;
  // Up to `count` bytes; fewer only at the end of the file.
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // All `count` bytes, or an exception.
  virtual void Write(const void* buffer, std::size_t count) = 0;
  // The new position from the start.
  virtual std::uint64_t Seek(std::int64_t offset, SeekFrom from) = 0;
  virtual std::uint64_t GetPosition() const = 0;
  virtual std::uint64_t GetLength() const = 0;
};

// Open flags with the class library's numbers.
enum FileOpenFlags : unsigned {
  modeRead = 0x0000,
  modeWrite = 0x0001,
  modeReadWrite = 0x0002,
  shareDenyWrite = 0x0020,
  shareDenyNone = 0x0040,
  modeCreate = 0x1000,
  modeNoTruncate = 0x2000,
  typeBinary = 0x8000,
};

// A file on disk. Share modes are accepted and not enforced.
class QZ_EXPORT DiskFile final : public FileIo {
 public:
  DiskFile(const std::string& path, unsigned openFlags);
  ~DiskFile() override;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::uint64_t Seek(std::int64_t offset, SeekFrom from) override;
  std::uint64_t GetPosition() const override;
  std::uint64_t GetLength() const override;

  const std::string& GetFilePath() const { return m_path; }

 private:
  int m_fd = -1;
  std::string m_path;
};

// A file in memory: test input, and the fuzzers' way into the readers.
class QZ_EXPORT MemoryFile final : public FileIo {
 public:
  MemoryFile() = default;
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::uint64_t Seek(std::int64_t offset, SeekFrom from) override;
  std::uint64_t GetPosition() const override { return m_position; }
  std::uint64_t GetLength() const override { return m_bytes.size(); }

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
};

}  // namespace qel
