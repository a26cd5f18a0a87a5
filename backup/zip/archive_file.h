#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/disk_file.h"

namespace savrelzip {

// The archive's file, opened through the platform's file system in use, with
// the exact reads the archive code wants. Failures raise
// platform::FileException.
class ArchiveFile {
 public:
  // `read` shares the file with other readers only; `create` makes a new or
  // emptied file and shares it with no one.
  enum class Mode { read, create };

  ArchiveFile(const std::string& path, Mode mode);
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  const std::string& Path() const { return m_path; }
  bool IsOpen() const { return m_file != nullptr; }
  std::uint64_t Size() const;

  // Reads exactly data.size() bytes at offset; a file that ends first raises
  // the end-of-file cause.
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> data) const;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  // Makes the written bytes durable, then closes.
  void Close();

 private:
  std::string m_path;
  std::unique_ptr<platform::File> m_file;
};

}  // namespace savrelzip
