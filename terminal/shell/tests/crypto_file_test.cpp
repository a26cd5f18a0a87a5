/*
 * Tests the wheel cipher against known vectors and the file class that applies it to whatever is
 * read and written. The cipher's state depends on the position in the file, so most cases check
 * that the two stay in step: over blocks of different sizes, after a seek, after short reads and
 * after a failed write. Memory files expose the stored bytes, a trickling file shortens reads, and
 * a faulty file system makes a chosen write fail.
 */
#include "qelshellcore/crypto_file.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "platform/memory_file.h"

namespace {
namespace fs = std::filesystem;
using platform::File;
using platform::FileException;
using platform::MemoryFile;
using qel::SECCryptoFile;

// Takes two digits at a time, so 0aff gives 0A and FF, and a lone last digit is ignored.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// The first term repeats every 256 bytes, and the second shifts each repeat by one: byte 0 is 0
// and byte 256 is 1. Data taken from the wrong block therefore doesn't match.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
  return bytes;
}

// Hands out at most a few bytes per read, as a pipe or a slow disk may.
class TrickleFile final : public platform::CFile {
 public:
  explicit TrickleFile(std::vector<std::uint8_t> bytes) : m_inner(std::move(bytes)) {}
  // A request for 100 bytes gets seven at most, so callers must go by the returned count.
  std::size_t Read(void* buffer, std::size_t count) override { return m_inner.Read(buffer, count < 7 ? count : 7); }
  void Write(const void* buffer, std::size_t count) override { m_inner.Write(buffer, count); }
  std::int64_t Seek(std::int64_t offset, int from) override { return m_inner.Seek(offset, from); }
  std::int64_t GetPosition() override { return m_inner.GetPosition(); }
  std::int64_t GetLength() override { return m_inner.GetLength(); }
  void SetLength(std::int64_t length) override { m_inner.SetLength(length); }

 private:
  MemoryFile m_inner;
};

// Other exception types pass through and fail the test; an action that throws nothing gives none.
int CauseOf(auto&& action) {
  try {
    action();
  } catch (const FileException& error) {
    return error.m_cause;
  }
  return FileException::none;
}

TEST(WheelCipher, MatchesTheIndependentVectors) {
  std::ifstream in(std::string(QZ_TEST_DATA_DIR) + "/wheel_cipher_kat.txt");
  std::string line;
  int vectors = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string phraseHex, plainHex, cipherHex;
    std::uint64_t offset = 0;
    // Each line holds the pass phrase, the starting offset, the plain bytes and the expected
    // result, with all but the offset in hex.
    fields >> phraseHex >> offset >> plainHex >> cipherHex;
    std::vector<std::uint8_t> phrase = FromHex(phraseHex);
    std::vector<std::uint8_t> data = FromHex(plainHex);
    // The phrase is passed with its length, so a zero byte inside it wouldn't cut it short.
    qel::CWheelCipher cipher(std::string_view(reinterpret_cast<const char*>(phrase.data()), phrase.size()));
    cipher.SetPosition(offset);
    cipher.Apply(data.data(), data.size());
    EXPECT_EQ(data, FromHex(cipherHex)) << "vector " << vectors;
    ++vectors;
  }
  // Without this count a missing vector file would pass, as the loop would never run.
  EXPECT_EQ(vectors, 4);
}

class CryptoFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qel-crypto-XXXXXX").string();
    // mkdtemp writes the final name into the pattern, so the folder is taken from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { fs::remove_all(m_folder); }
  std::string PathOf(const char* name) const { return (m_folder / name).string(); }

  fs::path m_folder;
};

TEST_F(CryptoFileTest, BlocksWrittenReadBackInOtherBlocks) {
  const std::vector<std::uint8_t> plain = Pattern(10000);
  const std::string path = PathOf("D0005.DAT");
  {
    SECCryptoFile file(path, "QelHistory", File::modeCreate | File::modeWrite);
    // Writes blocks of 4096, 4096 and 1808 bytes, while the reads below take 1000 at a time, so
    // the borders fall in different places. The writer is gone at the end of the scope, before the
    // file is measured and reopened.
    for (std::size_t done = 0; done < plain.size(); done += 4096)
      file.Write(plain.data() + done, std::min<std::size_t>(4096, plain.size() - done));
  }
  // The stored file is exactly as long as the plain data, with no header or padding, so positions
  // are the same in both.
  EXPECT_EQ(fs::file_size(path), plain.size());
  std::vector<std::uint8_t> read(plain.size());
  SECCryptoFile file(path, "QelHistory", File::modeRead | File::shareDenyWrite);
  std::size_t done = 0;
  while (std::size_t n = file.Read(read.data() + done, std::min<std::size_t>(1000, read.size() - done))) done += n;
  EXPECT_EQ(done, plain.size());
  EXPECT_EQ(read, plain);
  EXPECT_EQ(file.Read(read.data(), 1000), 0u);

  // A seek resynchronises the wheels: the same bytes as reading on from 0.
  ASSERT_EQ(file.Seek(100, platform::CFile::begin), 100);
  std::vector<std::uint8_t> tail(500);
  ASSERT_EQ(file.Read(tail.data(), tail.size()), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), plain.begin() + 100));
}

TEST_F(CryptoFileTest, PassPhrasesGiveDifferentFilesAndCallersKeepTheirBytes) {
  const std::vector<std::uint8_t> plain = Pattern(300);
  std::vector<std::uint8_t> written[2];
  // The phrases differ only in their last letter, which must be enough to change the stored bytes.
  const char* phrases[2] = {"QelHistory", "QelHistorz"};
  for (int i = 0; i < 2; ++i) {
    auto memory = std::make_unique<MemoryFile>();
    // The crypto file takes over the memory file, so this pointer is kept to look at the stored
    // bytes and is valid only while that file lives.
    MemoryFile* raw = memory.get();
    SECCryptoFile file(std::move(memory), phrases[i]);
    std::vector<std::uint8_t> buffer = plain;
    file.Write(buffer.data(), buffer.size());
    // Write must leave the caller's buffer alone, so it can't encrypt in place.
    EXPECT_EQ(buffer, plain);
    written[i] = raw->Bytes();
  }
  EXPECT_NE(written[0], written[1]);
  EXPECT_NE(written[0], plain);
}

TEST_F(CryptoFileTest, ShortReadsKeepTheCipherInStep) {
  const std::vector<std::uint8_t> plain = Pattern(1000);
  auto memory = std::make_unique<MemoryFile>();
  MemoryFile* raw = memory.get();
  SECCryptoFile writer(std::move(memory), "QelHistory");
  writer.Write(plain.data(), plain.size());
  const std::vector<std::uint8_t> stored = raw->Bytes();

  // If the cipher moved on by the 100 bytes asked for instead of the seven received, everything
  // after the first read would come out wrong.
  SECCryptoFile file(std::make_unique<TrickleFile>(stored), "QelHistory");
  std::vector<std::uint8_t> read(plain.size());
  std::size_t done = 0;
  while (std::size_t n = file.Read(read.data() + done, std::min<std::size_t>(100, read.size() - done))) done += n;
  EXPECT_EQ(read, plain);
}

TEST_F(CryptoFileTest, FailuresSurfaceAsExceptions) {
  EXPECT_THROW(SECCryptoFile(PathOf("missing/D0005.DAT"), "QelHistory", File::modeRead), FileException);
  EXPECT_EQ(CauseOf([&] { SECCryptoFile(PathOf("absent.DAT"), "QelHistory", File::modeRead); }),
            FileException::fileNotFound);

  // A refused pass phrase or mode leaves an existing file as it was.
  const std::string path = PathOf("kept.DAT");
  // The temporary stream closes at the end of this statement, leaving six bytes on disk.
  std::ofstream(path) << "cached";
  // The mode asks to create the file, which would empty it, so the phrase has to be checked before
  // the file is opened.
  EXPECT_THROW(SECCryptoFile(path, "", File::modeCreate | File::modeWrite), std::invalid_argument);
  EXPECT_THROW(SECCryptoFile(path, "QelHistory", File::modeCreate | File::modeWrite, 1), std::invalid_argument);
  EXPECT_EQ(fs::file_size(path), 6u);

  // The history cache reads while no one writes: a writer in the way is refused.
  SECCryptoFile reader(path, "QelHistory", File::modeRead | File::shareDenyWrite);
  // The reader above must still be open here, since its refusal of writers is what causes the
  // violation.
  EXPECT_EQ(CauseOf([&] { SECCryptoFile(path, "QelHistory", File::modeWrite | File::shareDenyNone); }),
            FileException::sharingViolation);
}

// Every write to the disk counts on the failing file system: the creating
// open is the first, then one per 4096-byte block.
TEST_F(CryptoFileTest, AFailedWriteIsReportedAndLaterWritesStayInStep) {
  const std::vector<std::uint8_t> plain = Pattern(10000);
  // The first write is the open, and 10000 bytes then take three blocks, so 2, 3 and 4 fail each
  // block in turn.
  for (int failing : {1, 2, 3, 4}) {
    platform::FaultyFileSystem faulty;
    // A new faulty system for each round restarts the count of writes. The crypto file is declared
    // after the scope and so is destroyed before it.
    platform::ScopedFileSystem scope(faulty);
    const std::string path = PathOf("D0005.DAT");
    faulty.FailWrite(failing);
    std::unique_ptr<SECCryptoFile> file;
    int cause = CauseOf([&] {
      file = std::make_unique<SECCryptoFile>(path, "QelHistory", File::modeCreate | File::modeReadWrite);
      file->Write(plain.data(), plain.size());
    });
    EXPECT_EQ(cause, FileException::hardIO) << "write " << failing;
    EXPECT_TRUE(faulty.Failed());
    if (!file) continue;  // the open failed
    const auto stored = static_cast<std::size_t>(file->GetPosition());
    // Only the blocks before the failed one count: if write 3 fails, one block of 4096 bytes was
    // stored. The position must not include the block that was lost.
    EXPECT_EQ(stored, static_cast<std::size_t>(4096 * (failing - 2)));

    // Writing the rest after the failure gives the whole file back.
    file->Write(plain.data() + stored, plain.size() - stored);
    // The file was opened for reading as well, so the same object can go back to the start and
    // decrypt what both writes stored.
    file->Seek(0, platform::CFile::begin);
    std::vector<std::uint8_t> read(plain.size());
    ASSERT_EQ(file->Read(read.data(), read.size()), plain.size());
    EXPECT_EQ(read, plain) << "write " << failing;
  }
}

}  // namespace
