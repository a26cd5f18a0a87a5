#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "savrelzip/zip_file_info.h"

namespace savrelzip {

class ArchiveFile;

// Writes a single-disk archive of deflated entries. CRC and sizes go into the
// local header after the entry (patched in place), so no data descriptor
// follows the data. Failures raise CZipException or platform::FileException;
// an archive that fails half-way is left as it is for its caller to remove.
class CZipWriter {
 public:
  // Creates (or empties) the archive file.
  explicit CZipWriter(const std::string& path);
  ~CZipWriter();
  CZipWriter(const CZipWriter&) = delete;
  CZipWriter& operator=(const CZipWriter&) = delete;

  // Starts an entry; an open one is finished first. The method must be 8
  // (deflate) and the level 1-9 or -1 (zlib's default). An empty name is
  // stored as "-". A name with bytes above 0x7F is taken as UTF-8 and marked so.
  void OpenNewFile(const std::string& name, const ZipFileInfo& info, int level = 9, const std::string& comment = {},
                   const void* localExtra = nullptr, std::size_t localExtraSize = 0, const void* globalExtra = nullptr,
                   std::size_t globalExtraSize = 0, int method = 8);
  void WriteInFile(const void* data, std::size_t length);
  void CloseFileInZip();
  // Finishes the open entry, writes the central directory and the end record
  // and closes the file.
  void Close(const std::string& comment = {});

  std::size_t EntryCount() const { return m_entryCount; }

 private:
  struct Entry;

  void Flush();
  [[noreturn]] void Raise(int code) const;

  std::string m_path;
  std::unique_ptr<ArchiveFile> m_file;
  std::uint64_t m_position = 0;  // where the next byte goes
  std::vector<std::uint8_t> m_centralDir;
  std::size_t m_entryCount = 0;
  std::unique_ptr<Entry> m_entry;  // the open entry, if any
  std::vector<std::uint8_t> m_out;
};

}  // namespace savrelzip
