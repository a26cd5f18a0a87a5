#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/export.h"

namespace platform {

// An open file addressed by offset. Every failure throws FileException.
class QZ_EXPORT File {
 public:
  // Open flags in the class library's numbering, since callers pass them on.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,  // as exclusive
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,  // descriptors are never inherited anyway
    modeCreate = 0x1000,     // alone: create or replace
    modeNoTruncate = 0x2000,  // with modeCreate: open or create
    typeText = 0x4000,        // accepted; files are bytes here
    typeBinary = 0x8000,
  };
  // Access hints: how the file will be read.
  enum Hints : unsigned {
    hintRandom = 1,
    hintSequential = 2,
  };

  virtual ~File();

  // Reads up to `count` bytes at `offset`; fewer only at the end of the file.
  virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) = 0;
  // Writes all `count` bytes at `offset`, lengthening the file when needed.
  virtual void WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) = 0;
  virtual std::uint64_t GetLength() = 0;
  // Cuts the file or lengthens it with zeros (space is reserved, so a full
  // disk shows here and not at a later write).
  virtual void SetLength(std::uint64_t length) = 0;
  // Makes what was written durable.
  virtual void Flush() = 0;
  // Holds one byte against other open files of the same file; false when
  // another one holds it.
  virtual bool TryLockByte(std::uint64_t offset) = 0;
  virtual void UnlockByte(std::uint64_t offset) = 0;
  // The full path the file was opened by.
  virtual const std::string& GetFilePath() const = 0;
};

// What the file system knows of a path (symbolic links followed).
struct FileStatus {
  enum Type { regular, folder, other };
  Type type = other;
  std::uint32_t mode = 0;      // permission bits (07777)
  std::uint64_t size = 0;
  std::int64_t modified = 0;   // modification time, seconds since 1970
};

// Every file operation of the libraries goes through one of these, so a test
// can put a failing file system in place of the disk.
class QZ_EXPORT FileSystem {
 public:
  virtual ~FileSystem();

  // Share modes hold between all open files of the same file, also in one
  // process: a conflict throws sharingViolation and leaves the file as it was
  // (a replacing open cuts the file only after its share mode was granted).
  virtual std::unique_ptr<File> Open(const std::string& path, unsigned flags, unsigned hints = 0) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Replaces `to` in one step and makes the new name durable.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  virtual void Remove(const std::string& path) = 0;
  // Makes a new empty file "<folder>/<prefix>XXXXXX.tmp" and returns its path.
  virtual std::string CreateUniqueFile(const std::string& folder, const std::string& prefix) = 0;
  // Bytes an ordinary user may still write on the volume of `path`.
  virtual std::optional<std::uint64_t> FreeSpace(const std::string& path) = 0;
  // Nothing when no file or folder is at `path`; any other failure (a file
  // where a folder of the path should be, no permission) throws.
  virtual std::optional<FileStatus> Status(const std::string& path) = 0;
  // Sets the permission bits.
  virtual void SetMode(const std::string& path, std::uint32_t mode) = 0;
  // Sets the modification time; the access time becomes now.
  virtual void SetModifiedTime(const std::string& path, std::int64_t seconds) = 0;
  // Makes the folder and every missing parent; an existing folder is fine.
  virtual void CreateFolders(const std::string& path) = 0;
  // Gives the file at `existing` a second name, `name`, which must be free.
  // The new name is not synced to disk: it serves while the program runs.
  virtual void Link(const std::string& existing, const std::string& name) = 0;
  // Removes the file or the folder with everything in it; a symbolic link
  // goes, not what it points to. Nothing at `path` is fine.
  virtual void RemoveTree(const std::string& path) = 0;

  // Creates or replaces `to` with the bytes of `from` and flushes it. Works
  // through Open, so a wrapping file system sees every write.
  virtual void Copy(const std::string& from, const std::string& to);
};

// The real disk.
QZ_EXPORT FileSystem& DiskFileSystem();
// The file system in use: the disk unless a test put another in place.
QZ_EXPORT FileSystem& CurrentFileSystem();

// Puts a file system in place for as long as it lives (tests).
class QZ_EXPORT ScopedFileSystem {
 public:
  explicit ScopedFileSystem(FileSystem& fileSystem);
  ~ScopedFileSystem();
  ScopedFileSystem(const ScopedFileSystem&) = delete;
  ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

 private:
  FileSystem* m_previous;
};

}  // namespace platform
