/*
 * Shared helpers that move pages between objects and bytes and give a test its own settings file.
 * Stored and Loaded are the two directions through an in-memory archive, and the integer helpers
 * patch or read those bytes at known offsets. ScratchFolder redirects the process-wide settings
 * path for as long as it lives. GoldenPage builds in code the page whose bytes Fixture can read
 * from disk.
 */
#pragma once

// Helpers of the page tests: bytes of a stored page, a settings file in a
// folder of the test's own, and the golden two-pane page.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/memory_file.h"
#include "qelboardcore/page_data.h"
#include "qelshellcore/settings.h"

namespace pagetest {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector rather than an error, so check the size if a
// missing fixture has to be told apart.
inline Bytes Fixture(const char* name) {
  std::ifstream in(std::string(QZ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes Stored(const platform::CObject& object) {
  platform::MemoryFile file;
  platform::Archive archive(file, platform::Archive::store);
  archive.WriteObject(&object);
  // Close before taking the bytes, so that nothing still held by the archive is left out of the
  // result.
  archive.Close();
  return file.Bytes();
}

// Exceptions from the archive pass through to the caller, which the tests for refused input rely
// on. The caller owns the page.
inline std::unique_ptr<qel::CPageData> Loaded(const Bytes& bytes) {
  platform::MemoryFile file(bytes);
  platform::Archive archive(file, platform::Archive::load);
  std::unique_ptr<qel::CPageData> page;
  archive >> page;
  return page;
}

// Writes the lowest byte first: 0x01020304 becomes 04 03 02 01. The vector is not grown, so offset
// + 3 must lie inside it.
inline void PutI32(Bytes& bytes, std::size_t offset, std::int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}
// Starts at the highest byte and shifts it up, the reverse of PutI32. Working unsigned keeps the
// shifts defined for negative values.
inline std::int32_t I32At(const Bytes& bytes, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + i];
  return static_cast<std::int32_t>(v);
}
// Low byte first: the bytes 34 12 give 0x1234.
inline std::uint16_t U16At(const Bytes& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// A folder of the test's own with the settings file in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "pageXXXXXX";
    // mkdtemp replaces the six X in place, so the string holds the real folder name afterwards.
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    m_path = pattern;
    qel::SetProfileFile(m_path + "/Qel.ini");
  }
  ~ScratchFolder() {
    // The settings path goes back to the default before the folder it pointed into is removed.
    qel::SetProfileFile(qel::DefaultSettingsPath());
    std::filesystem::remove_all(m_path);
  }
  // A copy would delete the folder a second time while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return m_path; }
  // Creates the settings file or replaces it whole. Until this is called, the folder has none.
  void SetHosts(const char* host, const char* host2) {
    std::ofstream(m_path + "/Qel.ini") << "[HostName]\nHostName=" << host << "\nHostName2=" << host2 << "\n";
  }

 private:
  std::string m_path;
};

// The codes of a symbol list, in order.
inline std::vector<std::string> Codes(const qel::CSymbolCodeArray& codes) {
  std::vector<std::string> out;
  for (int i = 0; i < codes.GetSize(); ++i) {
    // Four characters of a code and the terminating zero.
    char code[5];
    codes.GetAt(i, code);
    out.emplace_back(code);
  }
  return out;
}

// The page of the golden fixture page_two_panes.bin.
inline std::unique_ptr<qel::CPageData> GoldenPage() {
  auto page = std::make_unique<qel::CPageData>();
  page->m_width = 600;
  page->m_height = 500;
  page->m_stockType = 3;
  page->m_lineSpacing = 2;
  std::strcpy(page->m_hostName, "feed-a.example");
  std::strcpy(page->m_hostName2, "feed-b.example");
  std::strcpy(page->m_userId, "DEMO");

  auto first = std::make_unique<qel::CPaneData>();
  first->m_rect = {2, 2, 298, 498};
  std::strcpy(first->m_symbol, "0005");
  first->m_mode = qel::kQuoteMode;
  std::strcpy(first->m_lastQuote, "0005");

  auto second = std::make_unique<qel::CPaneData>();
  second->m_rect = {302, 2, 598, 498};
  std::strcpy(second->m_symbol, "1703");
  second->m_textColumn = 3;
  second->m_textRow = 7;
  second->m_subMode = 1;
  second->m_mode = qel::kHistoryChartMode;
  second->m_grid = 0;
  second->m_allData = 1;
  second->m_inspector = 0;
  second->m_period = 1;
  second->m_timeSalesTickMode = 1;
  // Packed codes stand back to back, four characters each: "00110001" with count 2 is 0011 and
  // 0001.
  second->m_quoteData.m_symbols.SetPackedCodes("00110001", 2);
  second->m_quoteData.m_shownSymbols.SetPackedCodes("00010011", 2);
  // Clears whatever columns a new pane starts with, so that the list is exactly the two added
  // below.
  second->m_quoteData.m_columns.RemoveAll();
  second->m_quoteData.m_columns.Add({0, 40});
  second->m_quoteData.m_columns.Add({3, 60});
  second->m_quoteData.m_alerts.Add({{'0', '0', '1', '1'}, 1500, 1200});
  std::strcpy(second->m_lastQuote, "0011");

  // The page takes ownership and the local pointers are empty afterwards, so the pane fields have
  // to be set before this.
  page->InsertPane(-1, std::move(first));
  page->InsertPane(-1, std::move(second));
  page->m_activePane = 1;
  return page;
}

}  // namespace pagetest
