/*
 * Implements a file with positional reads and writes, and keeps share modes as locks on marker
 * bytes. Open picks a descriptor that can hold the markers, checks the share mode and only then
 * truncates. The locks belong to the open file description and not to the process, so two opens
 * inside one program conflict just as two programs would. They end when the descriptor is closed,
 * so the destructor has nothing to unlock.
 */
#include "posix_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_exception.h"

namespace platform {
namespace {

// Share modes do not exist here; they are kept as advisory locks on bytes far
// past any real data (and clear of 256-1023, which readers of containers lock
// one by one). Each open file holds a read lock on a marker for what it does
// and for what it denies; an opener probes the markers that would conflict.
// The guard byte makes probe-and-mark one step between processes.
constexpr off_t kLockBase = off_t{1} << 62;
constexpr off_t kGuard = kLockBase;
// Uses and denials are both marked, so a clash is found whichever opener came first: a writer
// probes kDeniesWrite, and one that denies writing probes kUsesWrite.
constexpr off_t kUsesRead = kLockBase + 1;
constexpr off_t kUsesWrite = kLockBase + 2;
constexpr off_t kDeniesRead = kLockBase + 3;
constexpr off_t kDeniesWrite = kLockBase + 4;

struct flock ByteLock(short type, off_t offset) {
  // Zeroing also sets l_pid to 0, which open-file-description locks require.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = 1;
  return lock;
}

bool SetByteLock(int fd, short type, off_t offset, bool wait = false) {
  struct flock lock = ByteLock(type, offset);
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when another open file holds a lock on the byte.
bool HeldElsewhere(int fd, off_t offset) {
  // A write lock conflicts with read locks too, so asking about one finds every marker. Locks held
  // through this same open file description do not count.
  struct flock lock = ByteLock(F_WRLCK, offset);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

// Probes the markers of other openers, sets its own when none clashes and throws a sharing
// violation otherwise. A reader with shareDenyWrite is refused while another opener holds
// kUsesWrite, but passes beside a reader that denies nothing.
void ApplyShareMode(int lockFd, bool guarded, bool reads, bool writes, unsigned share, const std::string& path) {
  bool denyRead = false;
  bool denyWrite = false;
  switch (share & 0x70u) {
    case File::shareDenyWrite: denyWrite = true; break;
    case File::shareDenyRead: denyRead = true; break;
    case File::shareDenyNone: break;
    default: denyRead = denyWrite = true; break;  // exclusive, compat
  }
  // Held from the first probe to the last marker; otherwise two openers could both probe before
  // either had marked, and both get in.
  if (guarded && !SetByteLock(lockFd, F_WRLCK, kGuard, true)) FileException::ThrowErrno(errno, path);
  bool conflict = (reads && HeldElsewhere(lockFd, kDeniesRead)) || (writes && HeldElsewhere(lockFd, kDeniesWrite)) ||
                  (denyRead && HeldElsewhere(lockFd, kUsesRead)) || (denyWrite && HeldElsewhere(lockFd, kUsesWrite));
  if (!conflict) {
    if (reads) SetByteLock(lockFd, F_RDLCK, kUsesRead);
    if (writes) SetByteLock(lockFd, F_RDLCK, kUsesWrite);
    if (denyRead) SetByteLock(lockFd, F_RDLCK, kDeniesRead);
    if (denyWrite) SetByteLock(lockFd, F_RDLCK, kDeniesWrite);
  }
  if (guarded) SetByteLock(lockFd, F_UNLCK, kGuard);
  if (conflict) throw FileException(FileException::sharingViolation, EAGAIN, path);
}

}  // namespace

PosixFile::PosixFile(int fd, int lockFd, std::string path) : m_fd(fd), m_lockFd(lockFd), m_path(std::move(path)) {}

PosixFile::~PosixFile() {
  // A read-write file uses one descriptor for both, which must be closed only once.
  if (m_lockFd >= 0 && m_lockFd != m_fd) ::close(m_lockFd);
  if (m_fd >= 0) ::close(m_fd);
}

std::unique_ptr<File> PosixFile::Open(const std::string& path, unsigned flags, unsigned hints) {
  std::error_code ignored;
  std::string full = std::filesystem::absolute(path, ignored).lexically_normal().string();
  if (full.empty()) full = path;

  unsigned access = flags & 0x3u;
  bool reads = access != modeWrite;
  bool writes = access != modeRead;
  int oflags = O_CLOEXEC | (access == modeRead ? O_RDONLY : access == modeWrite ? O_WRONLY : O_RDWR);
  if (flags & modeCreate) oflags |= O_CREAT;
  // O_TRUNC is left out even for modeCreate, because the contents must survive if the share mode
  // is refused below.
  int fd = ::open(full.c_str(), oflags, 0666);
  if (fd < 0) FileException::ThrowErrno(errno, full);

  struct stat info {};
  // A read-only open of a directory succeeds, so directories are turned away here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    FileException::ThrowErrno(EISDIR, full);
  }
  // The markers need a descriptor that can take read locks and, for the
  // guard, a write lock; a write-only or read-only file gets a second one.
  int lockFd = fd;
  bool guarded = access == modeReadWrite;
  if (!guarded) {
    // The file exists by now, so O_CREAT is not needed. A reader that may not write keeps its own
    // descriptor and goes without the guard.
    int extra = ::open(full.c_str(), O_RDWR | O_CLOEXEC);
    if (extra < 0 && access == modeWrite) extra = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (extra >= 0) {
      lockFd = extra;
      guarded = ((::fcntl(extra, F_GETFL) & O_ACCMODE) == O_RDWR);
    }
  }
  // From here the object owns both descriptors, so an exception below closes them.
  auto file = std::unique_ptr<PosixFile>(new PosixFile(fd, lockFd, full));
  // A write-only descriptor cannot take read locks, so without a second one the share mode is
  // skipped.
  if (lockFd != fd || reads) ApplyShareMode(lockFd, guarded, reads, writes, flags, full);

  if ((flags & modeCreate) && !(flags & modeNoTruncate) && ::ftruncate(fd, 0) != 0)
    FileException::ThrowErrno(errno, full);
  if (hints & hintRandom) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  if (hints & hintSequential) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

// Loops because pread may return less than asked; a result below count means the end of the file
// was reached.
std::size_t PosixFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = ::pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      FileException::ThrowErrno(errno, m_path);
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// Returns only when all bytes are written. A failure part way throws and leaves the earlier bytes
// in the file.
void PosixFile::WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) {
  const auto* in = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t put = ::pwrite(m_fd, in + done, count - done, static_cast<off_t>(offset + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      FileException::ThrowErrno(errno, m_path);
    }
    done += static_cast<std::size_t>(put);
  }
}

std::uint64_t PosixFile::GetLength() {
  struct stat info {};
  if (::fstat(m_fd, &info) != 0) FileException::ThrowErrno(errno, m_path);
  return static_cast<std::uint64_t>(info.st_size);
}

void PosixFile::SetLength(std::uint64_t length) {
  std::uint64_t old = GetLength();
  if (length > old) {
    // Growing from 100 to 250 reserves 150 bytes at offset 100, so a full disk shows here and not
    // at a later write. The error comes back as the result, not in errno. Where reserving is not
    // supported, ftruncate below sets the length.
    int error = ::posix_fallocate(m_fd, static_cast<off_t>(old), static_cast<off_t>(length - old));
    if (error == 0) return;
    if (error != EOPNOTSUPP && error != EINVAL) FileException::ThrowErrno(error, m_path);
  }
  if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) FileException::ThrowErrno(errno, m_path);
}

void PosixFile::Flush() {
  // EINVAL means the descriptor does not support syncing, which is not treated as a failure.
  if (::fdatasync(m_fd) != 0 && errno != EINVAL) FileException::ThrowErrno(errno, m_path);
}

bool PosixFile::TryLockByte(std::uint64_t offset) {
  // A read-only descriptor cannot take a write lock. The read lock used instead keeps out write
  // locks but not other read locks.
  bool writable = (::fcntl(m_lockFd, F_GETFL) & O_ACCMODE) != O_RDONLY;
  return SetByteLock(m_lockFd, writable ? F_WRLCK : F_RDLCK, static_cast<off_t>(offset));
}

void PosixFile::UnlockByte(std::uint64_t offset) { SetByteLock(m_lockFd, F_UNLCK, static_cast<off_t>(offset)); }

const std::string& PosixFile::GetFilePath() const { return m_path; }

}  // namespace platform
