#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace savrelzip {

class ArchiveFile;

struct ZipGlobalInfo {
  std::uint32_t entryCount = 0;
  std::uint32_t commentLength = 0;
};

// One entry as its central directory header describes it.
struct ZipEntryInfo {
  std::uint16_t versionMadeBy = 0;
  std::uint16_t versionNeeded = 0;
  std::uint16_t flag = 0;
  std::uint16_t method = 0;
  std::uint32_t dosDate = 0;  // DOS date (high word) and time (low word)
  std::int64_t time = 0;      // the same, read as local time
  std::uint32_t crc = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint16_t nameLength = 0;
  std::uint16_t extraLength = 0;
  std::uint16_t commentLength = 0;
  std::uint16_t diskStart = 0;
  std::uint32_t internalAttr = 0;
  std::uint32_t externalAttr = 0;
  std::uint32_t localOffset = 0;
};

// Reads a single-disk archive of stored and deflated entries. Every header,
// offset and size is checked against the file and the central directory
// before it is used. Failures raise CZipException (cause badZipFile for a
// malformed archive, dataError or badCrc for damaged data) or
// platform::FileException.
class CZipReader {
 public:
  // Opens the archive, finds its end record and moves to the first entry.
  explicit CZipReader(const std::string& path);
  ~CZipReader();
  CZipReader(const CZipReader&) = delete;
  CZipReader& operator=(const CZipReader&) = delete;

  ZipGlobalInfo GetGlobalInfo() const { return {m_entryCount, m_commentLength}; }

  // False when the archive is empty, after the last entry, or when no entry
  // is current.
  bool GoToFirstFile();
  bool GoToNextFile();

  // The current entry's central information; each output may be null.
  void GetCurrentFileInfo(ZipEntryInfo* info, std::string* name = nullptr, std::vector<std::uint8_t>* extra = nullptr,
                          std::string* comment = nullptr) const;

  void OpenCurrentFile();
  // Up to `length` bytes of the open entry, never more than its stated size;
  // 0 at its end. When the last byte has been produced the deflate stream must
  // end there, or the read fails with a data error.
  std::size_t ReadCurrentFile(void* buffer, std::size_t length);
  // When the whole entry was read, its CRC-32 must match (cause badCrc).
  // Closing part-way through raises nothing.
  void CloseCurrentFile();
  // Closes the open entry, dropping its errors, and the file.
  void Close();

 private:
  struct OpenEntry;

  void FindEndRecord();
  void ReadCurrentHeader();
  void FinishStream();
  std::size_t Inflate(std::uint8_t* out, std::size_t length);
  void Refill();
  [[noreturn]] void Raise(int code) const;

  std::string m_path;
  std::unique_ptr<ArchiveFile> m_file;
  std::uint64_t m_fileSize = 0;
  std::uint32_t m_entryCount = 0;
  std::uint32_t m_commentLength = 0;
  std::uint64_t m_dirStart = 0;  // file position of the central directory
  std::uint64_t m_prefix = 0;    // bytes in front of the archive
  std::vector<std::uint8_t> m_dir;

  std::uint32_t m_index = 0;   // number of the current entry
  std::size_t m_dirPos = 0;    // its header's place in m_dir
  bool m_currentValid = false;
  ZipEntryInfo m_current;
  std::unique_ptr<OpenEntry> m_open;
};

}  // namespace savrelzip
