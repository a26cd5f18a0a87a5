/*
 * Provides two byte stores with the same read, write and seek behaviour: one over a POSIX file
 * descriptor, the other over a buffer in memory. Failures are reported as FileException, while
 * reaching the end of the data is reported by a short count from Read.
 */
#include "qelshellcore/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_exception.h"

namespace qel {
namespace {

int PosixFlags(unsigned openFlags) {
  int flags = O_CLOEXEC;
  // The low two bits choose the access mode, and a value other than write or read-write opens for
  // reading. modeNoTruncate matters only together with modeCreate, as nothing is truncated without
  // it.
  switch (openFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  if (openFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(openFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  return flags;
}

}  // namespace

DiskFile::DiskFile(const std::string& path, unsigned openFlags) : m_path(path) {
  m_fd = ::open(path.c_str(), PosixFlags(openFlags), 0644);
  if (m_fd < 0) platform::FileException::ThrowErrno(errno, path);
  struct stat status {};
  // POSIX lets a directory be opened for reading, so it is turned away here. The descriptor is
  // closed by hand because the destructor does not run when a constructor throws.
  if (::fstat(m_fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(m_fd);
    platform::FileException::ThrowErrno(EISDIR, path);
  }
}

DiskFile::~DiskFile() {
  if (m_fd >= 0) ::close(m_fd);
}

// Keeps reading until count bytes have arrived or the file ends, so a result below count means end
// of file. A call interrupted by a signal is repeated.
std::size_t DiskFile::Read(void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, static_cast<char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) platform::FileException::ThrowErrno(errno, m_path);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void DiskFile::Write(const void* buffer, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) platform::FileException::ThrowErrno(errno, m_path);
    // A write that makes no progress is treated as a full disk; otherwise this loop could run
    // forever.
    if (n == 0) throw platform::FileException(platform::FileException::diskFull, 0, m_path);
    done += static_cast<std::size_t>(n);
  }
}

std::uint64_t DiskFile::Seek(std::int64_t offset, SeekFrom from) {
  int whence = from == current ? SEEK_CUR : from == end ? SEEK_END : SEEK_SET;
  off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (position < 0) throw platform::FileException(platform::FileException::badSeek, errno, m_path);
  return static_cast<std::uint64_t>(position);
}

std::uint64_t DiskFile::GetPosition() const {
  // Seeking by 0 from the current position reports the offset without moving it.
  off_t position = ::lseek(m_fd, 0, SEEK_CUR);
  if (position < 0) throw platform::FileException(platform::FileException::badSeek, errno, m_path);
  return static_cast<std::uint64_t>(position);
}

std::uint64_t DiskFile::GetLength() const {
  struct stat status {};
  if (::fstat(m_fd, &status) != 0) platform::FileException::ThrowErrno(errno, m_path);
  return static_cast<std::uint64_t>(status.st_size);
}

std::size_t MemoryFile::Read(void* buffer, std::size_t count) {
  // Seek may leave the position beyond the end, and the plain subtraction would then wrap round to
  // a huge number.
  std::size_t available = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
  std::size_t n = count < available ? count : available;
  if (n) std::memcpy(buffer, m_bytes.data() + m_position, n);
  m_position += n;
  return n;
}

void MemoryFile::Write(const void* buffer, std::size_t count) {
  // Writing past the end grows the buffer and zeroes the gap: with 10 bytes, position 15 and count
  // 5, the size becomes 20 and bytes 10 to 14 are zero.
  if (m_position + count > m_bytes.size()) m_bytes.resize(m_position + count);
  if (count) std::memcpy(m_bytes.data() + m_position, buffer, count);
  m_position += count;
}

std::uint64_t MemoryFile::Seek(std::int64_t offset, SeekFrom from) {
  std::int64_t base = from == current ? static_cast<std::int64_t>(m_position)
                      : from == end   ? static_cast<std::int64_t>(m_bytes.size())
                                      : 0;
  // Refuses a target before the start: from the end of 100 bytes, -100 gives position 0 and -101
  // throws.
  if (offset < -base) throw platform::FileException(platform::FileException::badSeek, EINVAL);
  m_position = static_cast<std::size_t>(base + offset);
  return m_position;
}

}  // namespace qel
