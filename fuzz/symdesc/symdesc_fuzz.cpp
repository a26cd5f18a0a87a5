// Any bytes as a symbol description file, served from memory through the
// file-system seam. Every record that comes back keeps its counts within
// its record, and the reader stops at the end.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "glintel/sym_desc_file_parser.h"
#include "platform/disk_file.h"
#include "platform/file_exception.h"

namespace {

// Serves reads straight from the fuzzer's bytes without copying them, so those bytes must outlive
// the object. Calls that would change the file throw accessDenied.
class InputFile final : public platform::File {
 public:
  InputFile(const std::uint8_t* data, std::size_t size, std::string path) : m_data(data), m_size(size), m_path(std::move(path)) {}

  // A read that crosses the end is cut short: with 10 bytes, offset 8 and count 4 give 2. The end
  // test must come before the subtraction, which is unsigned and would wrap for an offset past the
  // end.
  std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
    if (offset >= m_size) return 0;
    const std::size_t n = std::min<std::uint64_t>(count, m_size - offset);
    std::memcpy(buffer, m_data + offset, n);
    return n;
  }
  void WriteAt(std::uint64_t, const void*, std::size_t) override { Refuse(); }
  std::uint64_t GetLength() override { return m_size; }
  void SetLength(std::uint64_t) override { Refuse(); }
  void Flush() override {}
  bool TryLockByte(std::uint64_t) override { return true; }
  void UnlockByte(std::uint64_t) override {}
  const std::string& GetFilePath() const override { return m_path; }

 private:
  [[noreturn]] void Refuse() const { throw platform::FileException(platform::FileException::accessDenied, 0, m_path); }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::string m_path;
};

// Gives the same bytes for whatever path the parser asks for. Each Open makes a new InputFile that
// the caller owns, but the bytes stay borrowed.
class InputFileSystem final : public platform::FileSystem {
 public:
  InputFileSystem(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::unique_ptr<platform::File> Open(const std::string& path, unsigned flags, unsigned) override {
    constexpr unsigned kWriting = platform::File::modeWrite | platform::File::modeReadWrite | platform::File::modeCreate;
    // One writing flag is enough to refuse, before a file object is made.
    if (flags & kWriting) Refuse(path);
    return std::make_unique<InputFile>(m_data, m_size, path);
  }
  bool Exists(const std::string&) override { return true; }
  void Rename(const std::string&, const std::string& to) override { Refuse(to); }
  void Remove(const std::string& path) override { Refuse(path); }
  // No return statement is needed, since Refuse is noreturn and leaves by throwing.
  std::string CreateUniqueFile(const std::string& folder, const std::string&) override { Refuse(folder); }
  std::optional<std::uint64_t> FreeSpace(const std::string&) override { return std::nullopt; }
  // Reports the same size as InputFile::GetLength, so a size taken before opening agrees with the
  // open file.
  std::optional<platform::FileStatus> Status(const std::string&) override {
    platform::FileStatus status;
    status.type = platform::FileStatus::regular;
    status.size = m_size;
    return status;
  }
  void SetMode(const std::string& path, std::uint32_t) override { Refuse(path); }
  void SetModifiedTime(const std::string& path, std::int64_t) override { Refuse(path); }
  void CreateFolders(const std::string& path) override { Refuse(path); }
  void Link(const std::string&, const std::string& name) override { Refuse(name); }
  void RemoveTree(const std::string& path) override { Refuse(path); }

 private:
  [[noreturn]] static void Refuse(const std::string& path) {
    throw platform::FileException(platform::FileException::accessDenied, 0, path);
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
};

// Aborts so that a broken rule ends the run as a crash, also in builds that compile assert out.
void Check(bool condition) {
  if (!condition) std::abort();
}

// The section tells which member of the result was filled, so only that member is looked at.
void CheckRecord(int section, const CQZSymDescFileParser::ResultData& r) {
  using P = CQZSymDescFileParser;
  switch (section) {
    case P::sectionAddPageGroup:
      Check(r.pageGroup.kind == QZI_SYMBOL_PAGEGROUP && r.pageGroup.sectorCount == 0);
      break;
    case P::sectionAddPageTemplate:
      Check(r.pageTemplate.kind == QZI_SYMBOL_PAGETEMPLATE);
      // Must hold before the loop, which uses the count to index both regions and attributes.
      Check(r.pageTemplate.regionCount >= 0 && r.pageTemplate.regionCount <= kPageTemplateRegions);
      for (int i = 0; i < r.pageTemplate.regionCount; ++i) {
        const tagQZIPageRegion& region = r.pageTemplate.regions[i];
        // Equal edges pass: top 3 with bottom 3 is accepted, top 3 with bottom 2 aborts.
        Check(region.top >= 0 && region.left >= 0 && region.bottom >= region.top && region.right >= region.left);
        // Only the low 24 bits may be set: 0x00FFFFFF passes, 0x01000000 aborts.
        Check((r.pageTemplate.attributes[i] >> 24) == 0);
      }
      break;
    case P::sectionAddPage:
      Check(r.page.kind == QZI_SYMBOL_PAGE && r.page.rowsPerSegment != 0);
      break;
    case P::sectionAddExchange:
      Check(r.exchange.kind == QZI_SYMBOL_EXCHANGE && r.exchange.sessionCount >= 0 && r.exchange.sessionCount <= 2);
      break;
    case P::sectionAddQuote:
      Check(r.quote.kind == QZI_SYMBOL_QUOTE);
      break;
    // Sectors of page groups and of exchanges arrive in the same member, so one check serves both.
    case P::sectionPageGroupSector:
    case P::sectionExchangeSector:
      Check(r.sector.def.sector != 0);
      break;
    // Deletions are accepted as valid sections, but their contents are not checked.
    case P::sectionDelPageGroup:
    case P::sectionDelPageTemplate:
    case P::sectionDelPage:
    case P::sectionDelExchange:
    case P::sectionDelQuote:
      break;
    default:
      std::abort();  // no other section gives records
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputFileSystem files(data, size);
  // Declared after the file system and before the parser: destruction runs in reverse, so the
  // parser goes first and the file system last.
  platform::ScopedFileSystem scoped(files);
  CQZSymDescFileParser parser;
  std::string date;
  // A refused input is an ordinary outcome, not a failure.
  if (!parser.StartParsing("input.txt", date)) return 0;
  Check(!date.empty() && date.size() <= 1023);
  int section = -1;
  CQZSymDescFileParser::ResultData result;
  // Each record takes a line, so there are fewer records than bytes.
  std::size_t records = 0;
  while (parser.GetNextResult(section, result)) {
    CheckRecord(section, result);
    // Counts the record before comparing, so 5 bytes allow 5 records and a sixth aborts. This also
    // ends a parser that would never stop.
    Check(++records <= size);
  }
  // The end must be lasting: asking once more still gives 0.
  Check(parser.GetNextResult(section, result) == 0);
  return 0;
}
