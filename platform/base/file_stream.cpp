#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_exception.h"

namespace platform {

FileStream::FileStream(const std::string& path, OpenMode mode) : m_path(path) {
  int flags = mode == read ? O_RDONLY : O_RDWR | O_CREAT | O_TRUNC;
  do {
    m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) Fail();
}

FileStream::~FileStream() {
  if (m_fd >= 0) ::close(m_fd);
}

void FileStream::Fail() const { FileException::ThrowErrno(errno, m_path); }

std::size_t FileStream::Read(void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail();
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void FileStream::Write(const void* buffer, std::size_t count) {
  auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, in + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail();
    done += static_cast<std::size_t>(n);
  }
}

std::int64_t FileStream::Seek(std::int64_t offset, int from) {
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t position = ::lseek(m_fd, offset, whence);
  if (position < 0) Fail();
  return position;
}

std::int64_t FileStream::GetPosition() { return Seek(0, current); }

std::int64_t FileStream::GetLength() {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) Fail();
  return info.st_size;
}

void FileStream::SetLength(std::int64_t length) {
  if (::ftruncate(m_fd, length) != 0) Fail();
}

void FileStream::Flush() {
  if (::fsync(m_fd) != 0) Fail();
}

void FileStream::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  m_fd = -1;
  if (::close(fd) != 0) Fail();
}

}  // namespace platform
