#pragma once

#include <string>

#include "platform/file.h"

namespace platform {

// A plain disk file read or written as a whole (no sharing rules). Every
// failure throws a FileException with the errno's cause and the file name.
class QZ_EXPORT FileStream : public CFile {
 public:
  enum OpenMode { read, createWrite };

  FileStream(const std::string& path, OpenMode mode);
  ~FileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  std::int64_t Seek(std::int64_t offset, int from) override;
  std::int64_t GetPosition() override;
  std::int64_t GetLength() override;
  void SetLength(std::int64_t length) override;
  void Flush() override;
  void Close() override;

  const std::string& GetFilePath() const { return m_path; }

 private:
  [[noreturn]] void Fail() const;

  std::string m_path;
  int m_fd = -1;
};

}  // namespace platform
