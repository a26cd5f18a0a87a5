/*
 * Drives FileStream through real files in a temporary folder: its position, its length, its share
 * modes and its use of the current file system. Failures are compared as cause codes, which
 * CauseOf takes from the exception. The last test puts a faulty file system in place before the
 * open, so that chosen reads and writes fail.
 */
#include "platform/file_stream.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"

namespace {

using platform::File;
using platform::FileException;
using platform::FileStream;

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "filestream-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const char* name) const { return m_dir + "/" + name; }

  std::string m_dir;
};

// Gives none when the action returns normally. Other exception types pass through and fail the
// test.
int CauseOf(auto&& action) {
  try {
    action();
  } catch (const FileException& e) {
    return e.m_cause;
  }
  return FileException::none;
}

TEST_F(FileStreamTest, KeepsItsOwnPosition) {
  const std::string path = Path("a.dat");
  FileStream file(path, File::modeReadWrite | File::modeCreate | File::shareExclusive);
  file.Write("abcdef", 6);
  EXPECT_EQ(file.GetPosition(), 6);
  // Six bytes written, four back: 6 - 4 = 2, so the read below starts at "c".
  EXPECT_EQ(file.Seek(-4, FileStream::current), 2);
  char two[2];
  ASSERT_EQ(file.Read(two, 2), 2u);
  EXPECT_EQ(std::string(two, 2), "cd");
  EXPECT_EQ(file.Seek(2, FileStream::end), 8);  // past the end: a write fills the gap
  file.Write("x", 1);
  EXPECT_EQ(file.GetLength(), 9);
  char all[16];
  file.Seek(0, FileStream::begin);
  ASSERT_EQ(file.Read(all, sizeof all), 9u);
  // The explicit length 9 is needed because the gap at offsets 6 and 7 holds zero bytes.
  EXPECT_EQ(std::string(all, 9), std::string("abcdef\0\0x", 9));
  EXPECT_EQ(file.Read(all, sizeof all), 0u);

  file.SetLength(3);
  // Shortening the file to 3 bytes leaves the position at 9, past the new end.
  EXPECT_EQ(file.GetPosition(), 9);
  EXPECT_EQ(CauseOf([&] { file.Seek(-1, FileStream::begin); }), FileException::badSeek);
  EXPECT_EQ(file.GetPosition(), 9);
  file.Close();
  EXPECT_EQ(CauseOf([&] { file.Read(all, 1); }), FileException::invalidFile);
}

TEST_F(FileStreamTest, ShareModesHold) {
  const std::string path = Path("shared.dat");
  FileStream writer(path, File::modeReadWrite | File::modeCreate | File::shareDenyWrite);
  writer.Write("kept", 4);
  // The stream is a temporary that closes as the lambda ends, so it holds no share mode against
  // the next open.
  EXPECT_EQ(CauseOf([&] { FileStream(path, File::modeRead | File::shareDenyNone); }), FileException::none);
  EXPECT_EQ(CauseOf([&] { FileStream(path, File::modeReadWrite | File::shareDenyNone); }),
            FileException::sharingViolation);
  // A refused replacing open leaves the file as it was.
  EXPECT_EQ(CauseOf([&] { FileStream(path, FileStream::createWrite); }), FileException::sharingViolation);
  EXPECT_EQ(writer.GetLength(), 4);
  EXPECT_EQ(CauseOf([&] { FileStream(Path("missing.dat"), FileStream::read); }), FileException::fileNotFound);
}

TEST_F(FileStreamTest, OpensThroughTheFileSystemInUse) {
  platform::FaultyFileSystem faulty;
  platform::ScopedFileSystem scope(faulty);
  const std::string path = Path("faulty.dat");
  FileStream file(path, FileStream::createWrite);
  EXPECT_EQ(faulty.Writes(), 1);  // the creating open
  // Counts from this call, not from the open: "one" is the first write and passes, "two" is the
  // second and fails.
  faulty.FailWrite(2);
  file.Write("one", 3);
  EXPECT_EQ(CauseOf([&] { file.Write("two", 3); }), FileException::hardIO);
  EXPECT_EQ(file.GetPosition(), 3);  // a failed write moves nothing

  faulty.FailRead(1);
  file.Seek(0, FileStream::begin);
  char buffer[3];
  EXPECT_EQ(CauseOf([&] { file.Read(buffer, 3); }), FileException::hardIO);
  // The failure strikes once and leaves the position at 0, so the retry gets all three bytes. Both
  // attempts count as reads.
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  EXPECT_EQ(faulty.Reads(), 2);
}

}  // namespace
