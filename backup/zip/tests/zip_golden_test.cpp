// The archive's bytes, pinned: three entries with a fixed DOS time.
#include <gtest/gtest.h>

#include <cctype>

#include "savrelzip/zip.h"
#include "savreltesting/test_util.h"

namespace savrelzip {
namespace {

using namespace savrelzip::testing;

// Gathers the hex digits and turns each pair into a byte, ignoring the spacing. Comments have to
// be skipped because words such as "deflate" contain letters that are hex digits.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  std::string digits;
  bool comment = false;  // "#" runs to the end of the line
  for (char c : hex) {
    if (c == '#') comment = true;
    if (c == '\n') comment = false;
    if (!comment && std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

// Prints sixteen bytes to a line, so that a mismatch shows up as a readable difference between two
// texts.
std::string ToHex(const Bytes& bytes) {
  std::string out;
  char two[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    out += two;
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

// 2001-03-04 12:30:58 as DOS date 0x2A64 and time 0x63DD.
constexpr const char* kGolden = R"(
  50 4b 03 04  14 00  02 00  08 00  dd 63 64 2a  86 a6 10 36  07 00 00 00  05 00 00 00  05 00  00 00
  61 2e 74 78 74                          # "a.txt"
  cb 48 cd c9 c9 07 00                    # "hello", raw deflate
  50 4b 03 04  14 00  02 00  08 00  dd 63 64 2a  00 00 00 00  02 00 00 00  00 00 00 00  01 00  00 00
  62  03 00                               # "b", the empty final block
  50 4b 03 04  14 00  02 08  08 00  dd 63 64 2a  00 00 00 00  02 00 00 00  00 00 00 00  02 00  00 00
  c3 a9  03 00                            # UTF-8 name: flag bit 11
  50 4b 01 02  00 00  14 00  02 00  08 00  dd 63 64 2a  86 a6 10 36  07 00 00 00  05 00 00 00
  05 00  00 00  00 00  00 00  00 00  20 00 00 00  00 00 00 00  61 2e 74 78 74
  50 4b 01 02  00 00  14 00  02 00  08 00  dd 63 64 2a  00 00 00 00  02 00 00 00  00 00 00 00
  01 00  00 00  00 00  00 00  00 00  21 00 00 00  2a 00 00 00  62
  50 4b 01 02  00 00  14 00  02 08  08 00  dd 63 64 2a  00 00 00 00  02 00 00 00  00 00 00 00
  02 00  00 00  00 00  00 00  00 00  20 00 00 00  4b 00 00 00  c3 a9
  50 4b 05 06  00 00  00 00  03 00  03 00  92 00 00 00  6d 00 00 00  00 00
)";

TEST(ZipGolden, WriterProducesThePinnedBytes) {
  TempFolder folder;
  const std::string path = folder / "g.bkf";
  ZipFileInfo info;
  // A nonzero DOS date overrides the current time that the constructor fills in; without it the
  // bytes would change from run to run. Seconds are stored in steps of two: the low five bits of
  // 0x63DD are 29, which is 58 seconds.
  info.m_dosDate = 0x2A6463DD;
  info.m_externalAttr = kDosArchive;
  {
    CZipWriter writer(path);
    writer.OpenNewFile("a.txt", info);
    writer.WriteInFile("hello", 5);
    ZipFileInfo readOnly = info;
    readOnly.m_externalAttr |= kDosReadOnly;
    // Opening an entry finishes the one before it. Nothing is written to this one, yet it still
    // stores the two bytes of an empty deflate stream.
    writer.OpenNewFile("b", readOnly);
    writer.OpenNewFile("\xC3\xA9", info);
    // Finishes the third entry and writes the directory, which starts at 42 + 33 + 34 = 109 (0x6D)
    // and takes 3 * 46 + 8 name bytes = 146 (0x92).
    writer.Close();
  }
  const Bytes expected = FromHex(kGolden);
  const Bytes actual = ReadFile(path);
  EXPECT_EQ(ToHex(actual), ToHex(expected));
}

}  // namespace
}  // namespace savrelzip
