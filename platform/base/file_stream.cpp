/*
 * Gives a File, which reads and writes at explicit offsets, a current position that moves along
 * with each transfer. The constructors all end in the one that takes ownership of the File, and
 * most methods reach it through the private check in Open, which throws invalidFile once the
 * stream is closed.
 */
#include "platform/file_stream.h"

#include <cerrno>
#include <limits>

#include "platform/file_exception.h"

namespace platform {
namespace {

unsigned FlagsOf(FileStream::OpenMode mode) {
  return mode == FileStream::read ? File::modeRead | File::shareDenyNone
                                  : File::modeReadWrite | File::modeCreate | File::shareDenyNone;
}

}  // namespace

FileStream::FileStream(const std::string& path, OpenMode mode) : FileStream(path, FlagsOf(mode)) {}

FileStream::FileStream(const std::string& path, unsigned openFlags, unsigned hints)
    : FileStream(CurrentFileSystem().Open(path, openFlags, hints)) {}

FileStream::FileStream(std::unique_ptr<File> file) : m_file(std::move(file)) {
  if (!m_file) throw FileException(FileException::invalidFile, EBADF);
  // The path is kept apart from the file so that errors after Close can still name it.
  m_path = m_file->GetFilePath();
}

FileStream::~FileStream() = default;

File& FileStream::Open() const {
  if (!m_file) throw FileException(FileException::invalidFile, EBADF, m_path);
  return *m_file;
}

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  std::size_t read = Open().ReadAt(m_position, buffer, count);
  // Advances by what was actually read, which may be less than count.
  m_position += read;
  return read;
}

void FileStream::Write(const void* buffer, std::size_t count) {
  // An empty write returns before the open check, so it does not throw even on a closed stream.
  if (count == 0) return;
  Open().WriteAt(m_position, buffer, count);
  m_position += count;
}

// Any origin other than current and end counts from the start. Seeking beyond the end is allowed
// and does not change the length.
std::int64_t FileStream::Seek(std::int64_t offset, int from) {
  File& file = Open();
  std::int64_t base = from == current ? static_cast<std::int64_t>(m_position)
                      : from == end   ? static_cast<std::int64_t>(file.GetLength())
                                      : 0;
  // Tests the range without overflowing: from position 10, -10 gives 0 and -11 throws, while a
  // positive offset is compared with the room left below the maximum.
  bool outside = offset < 0 ? base + offset < 0 : base > std::numeric_limits<std::int64_t>::max() - offset;
  if (outside) throw FileException(FileException::badSeek, EINVAL, m_path);
  m_position = static_cast<std::uint64_t>(base + offset);
  return static_cast<std::int64_t>(m_position);
}

std::int64_t FileStream::GetPosition() {
  // Called only for its exception when the stream is closed.
  Open();
  return static_cast<std::int64_t>(m_position);
}

std::int64_t FileStream::GetLength() { return static_cast<std::int64_t>(Open().GetLength()); }

void FileStream::SetLength(std::int64_t length) {
  if (length < 0) throw FileException(FileException::badSeek, EINVAL, m_path);
  Open().SetLength(static_cast<std::uint64_t>(length));
}

void FileStream::Flush() { Open().Flush(); }

void FileStream::Close() { m_file.reset(); }

}  // namespace platform
