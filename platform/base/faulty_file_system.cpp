/*
 * Wraps another file system and makes a chosen read or write fail with a hardIO exception, to
 * exercise error handling. Files opened through it are wrapped too, so operations on files and on
 * the file system share the same counters. Counting comes before forwarding, so a failed operation
 * never reaches the inner file system. Calls that only query, such as Exists and Status, are not
 * counted.
 */
#include "platform/faulty_file_system.h"

#include <cerrno>

#include "platform/file_exception.h"

namespace platform {
namespace {

// Holds a plain reference to the file system that opened it, which must outlive the file.
class FaultyFile final : public File {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<File> inner) : m_owner(owner), m_inner(std::move(inner)) {}

  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
    m_owner.CountRead(GetFilePath());
    return m_inner->ReadAt(offset, buffer, count);
  }
  void WriteAt(std::uint64_t offset, const void* buffer, std::size_t count) override {
    m_owner.CountWrite(GetFilePath());
    m_inner->WriteAt(offset, buffer, count);
  }
  std::uint64_t GetLength() override { return m_inner->GetLength(); }
  void SetLength(std::uint64_t length) override {
    m_owner.CountWrite(GetFilePath());
    m_inner->SetLength(length);
  }
  void Flush() override {
    // A flush counts as a write, so a failure can be placed between writing the data and flushing
    // it.
    m_owner.CountWrite(GetFilePath());
    m_inner->Flush();
  }
  bool TryLockByte(std::uint64_t offset) override { return m_inner->TryLockByte(offset); }
  void UnlockByte(std::uint64_t offset) override { m_inner->UnlockByte(offset); }
  const std::string& GetFilePath() const override { return m_inner->GetFilePath(); }

 private:
  FaultyFileSystem& m_owner;
  std::unique_ptr<File> m_inner;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& inner) : m_inner(inner) {}

void FaultyFileSystem::FailWrite(int n, bool crash) {
  // n counts from now: after 5 writes, FailWrite(2) stores 7, so the sixth write passes and the
  // seventh fails. Calling it again also ends a crash.
  m_failWriteAt = n > 0 ? m_writes + n : 0;
  m_crash = crash;
  m_crashed = false;
}

void FaultyFileSystem::FailRead(int n) { m_failReadAt = n > 0 ? m_reads + n : 0; }

void FaultyFileSystem::CountWrite(const std::string& path) {
  ++m_writes;
  // After a crash every later counted write fails as well; without one, only the chosen write
  // does. For WriteFileAtomically the count runs create 1, write 2, flush 3, rename 4. Failing the
  // fourth as a crash therefore also fails the Remove that would clean up, and the temporary file
  // stays behind.
  if (m_crashed || m_writes == m_failWriteAt) {
    m_crashed = m_crash;
    m_failed = true;
    throw FileException(FileException::hardIO, EIO, path);
  }
}

void FaultyFileSystem::CountRead(const std::string& path) {
  ++m_reads;
  // A read failure strikes once; there is no crash state for reads.
  if (m_reads == m_failReadAt) {
    m_failed = true;
    throw FileException(FileException::hardIO, EIO, path);
  }
}

std::unique_ptr<File> FaultyFileSystem::Open(const std::string& path, unsigned flags, unsigned hints) {
  // Opening counts as a write only when it may create the file.
  if (flags & File::modeCreate) CountWrite(path);
  return std::make_unique<FaultyFile>(*this, m_inner.Open(path, flags, hints));
}

bool FaultyFileSystem::Exists(const std::string& path) { return m_inner.Exists(path); }

void FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  CountWrite(from);
  m_inner.Rename(from, to);
}

void FaultyFileSystem::Remove(const std::string& path) {
  CountWrite(path);
  m_inner.Remove(path);
}

std::string FaultyFileSystem::CreateUniqueFile(const std::string& folder, const std::string& prefix) {
  CountWrite(folder);
  return m_inner.CreateUniqueFile(folder, prefix);
}

std::optional<std::uint64_t> FaultyFileSystem::FreeSpace(const std::string& path) {
  // A free space set on this object takes precedence over the inner file system's answer.
  return m_freeSpace ? m_freeSpace : m_inner.FreeSpace(path);
}

std::optional<FileStatus> FaultyFileSystem::Status(const std::string& path) { return m_inner.Status(path); }

void FaultyFileSystem::SetMode(const std::string& path, std::uint32_t mode) {
  CountWrite(path);
  m_inner.SetMode(path, mode);
}

void FaultyFileSystem::SetModifiedTime(const std::string& path, std::int64_t seconds) {
  CountWrite(path);
  m_inner.SetModifiedTime(path, seconds);
}

void FaultyFileSystem::CreateFolders(const std::string& path) {
  CountWrite(path);
  m_inner.CreateFolders(path);
}

void FaultyFileSystem::Link(const std::string& existing, const std::string& name) {
  // The exception names the new link, not the existing file.
  CountWrite(name);
  m_inner.Link(existing, name);
}

void FaultyFileSystem::RemoveTree(const std::string& path) {
  CountWrite(path);
  m_inner.RemoveTree(path);
}

}  // namespace platform
