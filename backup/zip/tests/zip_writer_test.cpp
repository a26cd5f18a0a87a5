/*
 * Checks the archive writer from three sides: external tools that read the finished file, the raw
 * header bytes, and the project's own reader. WriteArchive does the usual sequence for the tests
 * that need a finished archive, and each test works in its own TempFolder. Further tests cover
 * refused parameters, the packing of DOS dates and the mapping of zlib codes to exception causes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <ctime>
#include <sstream>

#include "platform/file_exception.h"
#include "savrelzip/zip.h"
#include "savreltesting/test_util.h"

namespace savrelzip {
namespace {

using namespace savrelzip::testing;

struct Source {
  std::string name;
  Bytes data;
};


// An empty vector may hand crc32 a null pointer; zlib then returns its initial value 0, which is
// also the right checksum for no data.
std::uint32_t Crc(const Bytes& data) { return static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size()))); }

// The order matters: each entry is opened, filled and closed before the next, and Close comes last
// because it writes the central directory. A 5000-byte source goes in as four blocks of 1024 and
// one of 904, while an empty source makes no WriteInFile call at all.
void WriteArchive(const std::string& path, const std::vector<Source>& sources, int level = 9) {
  CZipWriter writer(path);
  for (const Source& source : sources) {
    writer.OpenNewFile(source.name, ZipFileInfo(), level);
    // Blocks of 1024 bytes, as the backup copies them.
    for (std::size_t at = 0; at < source.data.size(); at += 1024)
      writer.WriteInFile(source.data.data() + at, std::min<std::size_t>(1024, source.data.size() - at));
    writer.CloseFileInZip();
  }
  writer.Close();
}

TEST(ZipWriter, ArchivePassesUnzipAndPythonWithIdenticalContents) {
  TempFolder folder;
  const std::vector<Source> sources = {
      {"empty.ini", {}},
      {"Qel.ini", TextLikeBytes(5000, 1)},
      {"page.dat", TextLikeBytes(300000, 2)},
      {"noise.bin", NoiseBytes(70000, 3)},
      {"設定.ini", TextLikeBytes(100, 4)},
  };
  const std::string archive = folder / "qel.bkf";
  WriteArchive(archive, sources);

  CommandResult test = RunCommand("unzip -t -q " + Quote(archive));
  EXPECT_EQ(test.exitCode, 0) << test.output;

  // Python's view, and md5sum over the same bytes written out by us.
  CommandResult listing = RunCommand(std::string(kPython) + " " + HelperScript("zip_check.py") + " " + Quote(archive));
  // Fatal on failure, since the lines parsed below come from this output.
  ASSERT_EQ(listing.exitCode, 0) << listing.output;
  std::istringstream lines(listing.output);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "testzip ok");
  for (const Source& source : sources) {
    ASSERT_TRUE(std::getline(lines, line));
    const std::string copy = folder / "copy";
    WriteFile(copy, source.data);
    // md5sum prints 32 hex digits followed by the file name, so only the digits are kept.
    const std::string md5 = RunCommand("md5sum < " + Quote(copy)).output.substr(0, 32);
    // Eight hex digits and the terminating zero.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc(source.data));
    // The non-ASCII name adds bit 11 to the level's flag: 2048 + 2 = 2050.
    const bool utf8 = source.name == "設定.ini";
    // Flag 2 (level 9), plus bit 11 for the UTF-8 name; made by 0; needs 2.0; deflated.
    const std::string expected = source.name + "\t" + std::to_string(source.data.size()) + "\t" + crc + "\t" + md5 +
                                 "\t" + (utf8 ? "2050" : "2") + "\t0\t20\t8";
    EXPECT_EQ(line, expected);
  }
}

TEST(ZipWriter, EmptyEntryHasCrcZeroAndTheTwoByteFinalBlock) {
  TempFolder folder;
  const std::string archive = folder / "e.bkf";
  WriteArchive(archive, {{"", {}}});
  // The reader's constructor already stands on the first entry, so its info can be fetched at
  // once.
  CZipReader reader(archive);
  ZipEntryInfo info;
  std::string name;
  reader.GetCurrentFileInfo(&info, &name);
  EXPECT_EQ(name, "-");  // an empty name is stored as "-"
  EXPECT_EQ(info.crc, 0u);
  EXPECT_EQ(info.uncompressedSize, 0u);
  // Deflate needs a 3-bit block header and a 7-bit end code even for no data; these 10 bits fill
  // two bytes.
  EXPECT_EQ(info.compressedSize, 2u);
}

TEST(ZipWriter, FlagFollowsTheLevel) {
  const struct {
    int level;
    std::uint16_t flag;
  } cases[] = {{1, 6}, {2, 4}, {3, 0}, {6, 0}, {-1, 0}, {8, 2}, {9, 2}};
  TempFolder folder;
  for (const auto& c : cases) {
    const std::string archive = folder / "f.bkf";
    WriteArchive(archive, {{"a", TextLikeBytes(100, 5)}}, c.level);
    const Bytes bytes = ReadFile(archive);
    // The flag sits at offset 6 of the local header, and the first entry starts at byte 0. The
    // reader below takes its flag from the central directory, so both copies are compared.
    EXPECT_EQ(bytes[6] | bytes[7] << 8, c.flag) << "level " << c.level;
    CZipReader reader(archive);
    ZipEntryInfo info;
    reader.GetCurrentFileInfo(&info);
    EXPECT_EQ(info.flag, c.flag) << "level " << c.level;
  }
}

// The parameter check comes before any entry is created, so the writer still has no open entry
// when the last two calls are made.
TEST(ZipWriter, RefusesLevelZeroOtherMethodsAndDataWithoutAnEntry) {
  TempFolder folder;
  CZipWriter writer(folder / "p.bkf");
  const struct {
    int level;
    int method;
  } bad[] = {{0, 8}, {9, 0}, {9, 12}, {10, 8}};
  for (const auto& c : bad) {
    try {
      writer.OpenNewFile("a", ZipFileInfo(), c.level, {}, nullptr, 0, nullptr, 0, c.method);
      // Reached only when OpenNewFile accepted the bad pair.
      ADD_FAILURE() << "level " << c.level << " method " << c.method;
    } catch (const CZipException& e) {
      EXPECT_EQ(e.m_cause, CZipException::badFuncParam);
      EXPECT_TRUE(e.m_writer);
    }
  }
  const char byte = 'x';
  EXPECT_THROW(writer.WriteInFile(&byte, 1), CZipException);
  EXPECT_THROW(writer.CloseFileInZip(), CZipException);
}

TEST(ZipWriter, UnwritableFolderRaisesAFileException) {
  EXPECT_THROW(CZipWriter("/nonexistent-folder/x.bkf"), platform::FileException);
}

TEST(ZipFileInfo, DosDateAndTimeInLocalTime) {
  std::tm local {};
  local.tm_year = 2001 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 12;
  local.tm_min = 30;
  local.tm_sec = 58;
  local.tm_isdst = -1;
  ZipFileInfo info;
  // mktime reads the fields as local time, as the packing does, so the expected value does not
  // depend on the machine's time zone.
  info.m_time = std::mktime(&local);
  // Date: 21 * 512 + 3 * 32 + 4 = 0x2A64. Time: 12 * 2048 + 30 * 32 + 58 / 2 = 0x63DD. The even
  // second lets the way back be exact.
  EXPECT_EQ(info.GetDosDateTime(), 0x2A6463DDu);
  EXPECT_EQ(TimeFromDosDateTime(0x2A6463DD), info.m_time);

  info.m_dosDate = 0x12345678;  // a stored value is written as it is
  EXPECT_EQ(info.GetDosDateTime(), 0x12345678u);

  // Before 1980 nothing can be expressed: the first DOS second stands in.
  local.tm_year = 1975 - 1900;
  EXPECT_EQ(DosDateTimeFromTime(std::mktime(&local)), 0x00210000u);
}

// The causes are written as plain numbers, so renumbering the enum fails here. The unknown code
// -104 falls to the generic cause 1.
TEST(ZipException, CausesFromCodes) {
  const struct {
    int code;
    int cause;
  } cases[] = {{Z_STREAM_END, 2},  {Z_NEED_DICT, 3},   {Z_ERRNO, 4},          {Z_STREAM_ERROR, 5},
               {Z_DATA_ERROR, 6},  {Z_MEM_ERROR, 7},   {Z_BUF_ERROR, 8},      {Z_VERSION_ERROR, 9},
               {kZipBadParameter, 10}, {kZipBadArchive, 11}, {kZipBadCrc, 12}, {-104, 1}};
  for (const auto& c : cases) EXPECT_EQ(CZipException::CauseFromCode(c.code), c.cause) << c.code;
  EXPECT_NO_THROW(CheckZipResult(Z_OK, "a", false));
  EXPECT_NO_THROW(CheckZipResult(Z_NEED_DICT, "a", false));
  EXPECT_THROW(CheckZipResult(Z_STREAM_END, "a", false), CZipException);
}

}  // namespace
}  // namespace savrelzip
