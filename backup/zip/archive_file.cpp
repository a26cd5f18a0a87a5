/*
 * Gives the archive code exact reads and writes at given offsets, on a file opened through the
 * current file system. The mode chosen at construction settles access, sharing and the caching
 * hint. After that a null m_file means closed: Size, ReadAt and WriteAt then raise the
 * invalid-file cause, while another Close does nothing.
 */
#include "archive_file.h"

#include <cerrno>

#include "platform/file_exception.h"

namespace savrelzip {

using platform::File;
using platform::FileException;

namespace {

unsigned FlagsOf(ArchiveFile::Mode mode) {
  return mode == ArchiveFile::Mode::read ? File::modeRead | File::shareDenyWrite
                                         : File::modeReadWrite | File::modeCreate | File::shareExclusive;
}

}  // namespace

ArchiveFile::ArchiveFile(const std::string& path, Mode mode)
    : m_path(path),
      m_file(platform::CurrentFileSystem().Open(path, FlagsOf(mode),
                                                mode == Mode::read ? File::hintRandom : File::hintSequential)) {}

ArchiveFile::~ArchiveFile() = default;

std::uint64_t ArchiveFile::Size() const {
  if (!m_file) throw FileException(FileException::invalidFile, EBADF, m_path);
  return m_file->GetLength();
}

void ArchiveFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> data) const {
  if (!m_file) throw FileException(FileException::invalidFile, EBADF, m_path);
  if (m_file->ReadAt(offset, data.data(), data.size()) != data.size())
    throw FileException(FileException::endOfFile, 0, m_path);
}

void ArchiveFile::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) {
  if (!m_file) throw FileException(FileException::invalidFile, EBADF, m_path);
  m_file->WriteAt(offset, data.data(), data.size());
}

void ArchiveFile::Close() {
  if (!m_file) return;
  // Taking the handle out first leaves this object closed even if Flush throws; the local pointer
  // still releases the file.
  std::unique_ptr<File> file = std::move(m_file);
  file->Flush();
}

}  // namespace savrelzip
