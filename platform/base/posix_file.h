#pragma once

#include <memory>
#include <string>

#include "platform/disk_file.h"

namespace platform {

// A file on open/pread/pwrite; its share mode lives in byte locks (see the
// source).
class PosixFile final : public File {
 public:
  static std::unique_ptr<File> Open(const std::string& path, unsigned flags, unsigned hints);
  ~PosixFile() override;

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override;
  void WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) override;
  std::uint64_t GetLength() override;
  void SetLength(std::uint64_t length) override;
  void Flush() override;
  bool TryLockByte(std::uint64_t offset) override;
  void UnlockByte(std::uint64_t offset) override;
  const std::string& GetFilePath() const override;

 private:
  PosixFile(int fd, int lockFd, std::string path);

  int m_fd;
  int m_lockFd;  // m_fd, or a second descriptor that can hold the markers
  std::string m_path;
};

}  // namespace platform
