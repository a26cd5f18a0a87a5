#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace savrelzip {

// An open file descriptor with positioned reads and writes that raise
// platform::FileException on failure.
class PosixFile {
 public:
  enum class Mode { read, create };

  PosixFile(const std::string& path, Mode mode);
  ~PosixFile();
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  const std::string& Path() const { return m_path; }
  bool IsOpen() const { return m_fd >= 0; }
  std::uint64_t Size() const;

  // Reads exactly data.size() bytes at offset; a file that ends first raises
  // the end-of-file cause.
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> data) const;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data);
  // Makes the written bytes durable, then closes.
  void Close();

 private:
  std::string m_path;
  int m_fd = -1;
};

}  // namespace savrelzip
