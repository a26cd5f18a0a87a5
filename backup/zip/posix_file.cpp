/*
 * Wraps a POSIX descriptor with reads and writes at explicit offsets, so no shared file position
 * has to be kept. System calls may transfer less than asked, so both transfer loops go on until
 * the whole span is done. A descriptor of -1 means closed.
 */
#include "posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_exception.h"

namespace savrelzip {

using platform::FileException;

PosixFile::PosixFile(const std::string& path, Mode mode) : m_path(path) {
  const int flags = mode == Mode::read ? O_RDONLY : (O_RDWR | O_CREAT | O_TRUNC);
  m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (m_fd < 0) FileException::ThrowErrno(errno, path);
  struct stat st {};
  // A directory can be opened read-only, so it has to be refused here. The destructor does not run
  // when a constructor throws, hence the explicit close.
  if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(m_fd);
    m_fd = -1;
    FileException::ThrowErrno(EISDIR, path);
  }
}

PosixFile::~PosixFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::uint64_t PosixFile::Size() const {
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) FileException::ThrowErrno(errno, m_path);
  return static_cast<std::uint64_t>(st.st_size);
}

void PosixFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> data) const {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pread(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    // A signal arrived before any data moved; the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileException::ThrowErrno(errno, m_path);
    if (n == 0) throw FileException(FileException::endOfFile, 0, m_path);
    done += static_cast<std::size_t>(n);
  }
}

void PosixFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::pwrite(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FileException::ThrowErrno(errno, m_path);
    done += static_cast<std::size_t>(n);
  }
}

void PosixFile::Close() {
  if (m_fd < 0) return;
  const int fd = m_fd;
  // Cleared before anything can throw, so the destructor never closes the same descriptor twice.
  m_fd = -1;
  // EINVAL means this kind of file cannot be synced, which is not counted as a failure. The error
  // is saved next because close may overwrite errno.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  const int syncError = errno;
  if (::close(fd) != 0) FileException::ThrowErrno(errno, m_path);
  if (!synced) FileException::ThrowErrno(syncError, m_path);
}

}  // namespace savrelzip
