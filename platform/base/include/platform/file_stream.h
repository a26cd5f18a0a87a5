#pragma once

#include <memory>
#include <string>

#include "platform/disk_file.h"
#include "platform/file.h"

namespace platform {

// A disk file as a byte stream: a position kept over a File opened through
// the file system in use, so a test's failing file system sees every access.
// Every failure throws a FileException with the cause and the file name.
class QZ_EXPORT FileStream : public CFile {
 public:
  // Opens that deny nothing to others: `read` an existing file, `createWrite`
  // a new or emptied one.
  enum OpenMode { read, createWrite };

  FileStream(const std::string& path, OpenMode mode);
  // Open flags and hints of File; share modes hold against every other open.
  FileStream(const std::string& path, unsigned openFlags, unsigned hints = 0);
  // Takes a file opened already; the position starts at 0.
  explicit FileStream(std::unique_ptr<File> file);
  ~FileStream() override;

  std::size_t Read(void* buffer, std::size_t count) override;
  void Write(const void* buffer, std::size_t count) override;
  // A position before the start throws badSeek; one past the end is kept,
  // and a write there fills the gap with zeros.
  std::int64_t Seek(std::int64_t offset, int from) override;
  std::int64_t GetPosition() override;
  std::int64_t GetLength() override;
  // The position stays where it was, also past a shortened end.
  void SetLength(std::int64_t length) override;
  void Flush() override;
  // Closes the file; any later access throws.
  void Close() override;

  const std::string& GetFilePath() const { return m_path; }

 private:
  File& Open() const;

  std::unique_ptr<File> m_file;
  std::string m_path;
  std::uint64_t m_position = 0;
};

}  // namespace platform
