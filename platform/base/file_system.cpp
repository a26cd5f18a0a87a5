/*
 * Implements the disk file system on POSIX calls and holds the process-wide choice of which
 * FileSystem is current. Callers ask CurrentFileSystem, which returns the disk unless a
 * ScopedFileSystem has put another in its place. Failed calls turn their errno into a
 * FileException, except where an empty result serves as the answer. Copy is written against the
 * interface alone, so it works on any implementation.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/disk_file.h"
#include "platform/file_exception.h"
#include "posix_file.h"

namespace platform {
namespace {

// A bare name such as "a.txt" has no parent and yields ".", which can be opened as a folder.
std::string FolderOf(const std::string& path) {
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// A rename is durable only once its folder is.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: the rename has already taken effect by now, so a folder that cannot be opened is
  // not reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<File> Open(const std::string& path, unsigned flags, unsigned hints) override {
    return PosixFile::Open(path, flags, hints);
  }

  bool Exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }

  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) FileException::ThrowErrno(errno, from);
    SyncFolder(FolderOf(to));
  }

  void Remove(const std::string& path) override {
    // unlink does not remove folders; RemoveTree does.
    if (::unlink(path.c_str()) != 0) FileException::ThrowErrno(errno, path);
  }

  std::string CreateUniqueFile(const std::string& folder, const std::string& prefix) override {
    // mkstemps fills in the six X's and needs the length of the suffix after them, 4 for ".tmp".
    // Folder "d" and prefix "a.txt." give "d/a.txt.XXXXXX.tmp".
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/" + prefix + "XXXXXX.tmp";
    // The name is rewritten in place, so it needs a writable copy ending in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) FileException::ThrowErrno(errno, pattern);
    ::close(fd);
    // The empty file stays on disk; the caller reopens it by name and must rename or remove it.
    return std::string(name.data());
  }

  std::optional<std::uint64_t> FreeSpace(const std::string& path) override {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(path, error);
    if (error) return std::nullopt;
    // The path need not exist yet: "/data/new/a" climbs to "/data" if that is the nearest existing
    // folder. Reaching the root without success ends the search with no answer.
    while (!std::filesystem::exists(folder, error)) {
      if (!folder.has_relative_path()) return std::nullopt;
      folder = folder.parent_path();
    }
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) return std::nullopt;
    // Counts the blocks open to unprivileged users, and widens to 64 bits before multiplying.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
  }

  std::optional<FileStatus> Status(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      // Only a missing file gives an empty result; other errors, such as a denied folder, throw.
      if (errno == ENOENT) return std::nullopt;
      FileException::ThrowErrno(errno, path);
    }
    FileStatus status;
    status.type = S_ISREG(st.st_mode) ? FileStatus::regular : S_ISDIR(st.st_mode) ? FileStatus::folder : FileStatus::other;
    status.mode = st.st_mode & 07777;
    status.size = static_cast<std::uint64_t>(st.st_size);
    status.modified = st.st_mtim.tv_sec;
    return status;
  }

  void SetMode(const std::string& path, std::uint32_t mode) override {
    if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0) FileException::ThrowErrno(errno, path);
  }

  void SetModifiedTime(const std::string& path, std::int64_t seconds) override {
    // The first entry is the access time, set to now, and the second the modification time, in
    // whole seconds.
    const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(seconds), 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) FileException::ThrowErrno(errno, path);
  }

  void CreateFolders(const std::string& path) override {
    std::error_code error;
    // A folder that exists already is not an error.
    std::filesystem::create_directories(path, error);
    if (error) FileException::ThrowErrno(error.value(), path);
  }

  void Link(const std::string& existing, const std::string& name) override {
    if (::link(existing.c_str(), name.c_str()) != 0) FileException::ThrowErrno(errno, name);
  }

  void RemoveTree(const std::string& path) override {
    std::error_code error;
    // A path that does not exist is not an error either, unlike in Remove.
    std::filesystem::remove_all(path, error);
    if (error) FileException::ThrowErrno(error.value(), path);
  }
};

// Null stands for the disk file system.
std::atomic<FileSystem*> g_current{nullptr};

}  // namespace

File::~File() = default;
FileSystem::~FileSystem() = default;

void FileSystem::Copy(const std::string& from, const std::string& to) {
  // The source is opened first, so a missing source throws before the target is created.
  std::unique_ptr<File> source = Open(from, File::modeRead | File::shareDenyWrite, File::hintSequential);
  std::unique_ptr<File> target = Open(to, File::modeReadWrite | File::modeCreate | File::shareExclusive);
  // Copies in pieces of 64 KiB; a read of 0 bytes marks the end.
  std::vector<char> buffer(1 << 16);
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = source->ReadAt(offset, buffer.data(), buffer.size());
    if (got == 0) break;
    target->WriteAt(offset, buffer.data(), got);
    offset += got;
  }
  target->Flush();
}

FileSystem& DiskFileSystem() {
  // Built on first use, so other static initializers can call this at any time.
  static PosixFileSystem disk;
  return disk;
}

FileSystem& CurrentFileSystem() {
  FileSystem* current = g_current.load(std::memory_order_acquire);
  return current ? *current : DiskFileSystem();
}

// Remembers the file system it replaces, so scopes nest and must end in reverse order. It keeps
// only a pointer, so the given file system must outlive the scope.
ScopedFileSystem::ScopedFileSystem(FileSystem& fileSystem)
    : m_previous(g_current.exchange(&fileSystem, std::memory_order_acq_rel)) {}

ScopedFileSystem::~ScopedFileSystem() { g_current.store(m_previous, std::memory_order_release); }

}  // namespace platform
