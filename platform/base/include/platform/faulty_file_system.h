#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/disk_file.h"
#include "platform/export.h"

namespace platform {

// A file system for tests that passes everything on to another one and makes
// chosen operations fail with an I/O error. Every change to the disk counts
// as one write: a write, a length change, a flush, a creating open, a rename,
// a removal, a new unique file, a mode or time change, a new folder or link.
class QZ_EXPORT FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner = DiskFileSystem());

  // The n-th write from now fails (1 = the next one; 0 = none). With `crash`
  // every later write fails too, as if the machine stopped there.
  void FailWrite(int n, bool crash = false);
  // The n-th read from now fails (0 = none).
  void FailRead(int n);
  // Overrides what FreeSpace reports (nullopt: ask the inner file system).
  void SetFreeSpace(std::optional<std::uint64_t> bytes) { m_freeSpace = bytes; }
  // Writes and reads seen so far.
  int Writes() const { return m_writes; }
  int Reads() const { return m_reads; }
  bool Failed() const { return m_failed; }

  std::unique_ptr<File> Open(const std::string& path, unsigned flags, unsigned hints = 0) override;
  bool Exists(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void Remove(const std::string& path) override;
  std::string CreateUniqueFile(const std::string& folder, const std::string& prefix) override;
  std::optional<std::uint64_t> FreeSpace(const std::string& path) override;
  std::optional<FileStatus> Status(const std::string& path) override;
  void SetMode(const std::string& path, std::uint32_t mode) override;
  void SetModifiedTime(const std::string& path, std::int64_t seconds) override;
  void CreateFolders(const std::string& path) override;
  void Link(const std::string& existing, const std::string& name) override;
  void RemoveTree(const std::string& path) override;

  // Called by the files it hands out; throws when the operation must fail.
  void CountWrite(const std::string& path);
  void CountRead(const std::string& path);

 private:
  FileSystem& m_inner;
  int m_writes = 0;
  int m_reads = 0;
  int m_failWriteAt = 0;
  int m_failReadAt = 0;
  bool m_crash = false;
  bool m_crashed = false;
  bool m_failed = false;
  std::optional<std::uint64_t> m_freeSpace;
};

}  // namespace platform
