/*
 * Checks the disk file system, the wrapper that makes chosen reads and writes fail, and the stream
 * that runs over either. The fixture gives each test a new folder and removes it afterwards.
 * Failures are compared as FileException causes, which CauseOf turns from an exception into a
 * number. The faulty file system passes its other calls through to the disk, so the tests can
 * check there what a repeated change left behind. Streams open through the file system that is
 * current at that moment.
 */
#include "platform/disk_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "platform/file_stream.h"

namespace {

using platform::File;
using platform::FileException;
using platform::FileStream;

class DiskFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "diskfile-XXXXXX").string();
    m_dir = ::mkdtemp(pattern.data());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string Path(const char* name) const { return m_dir + "/" + name; }

  platform::FileSystem& fs = platform::DiskFileSystem();
  std::string m_dir;
};

// An action that succeeds gives none. Its result is thrown away, so a file it opens is closed
// again before the cause is compared.
int CauseOf(auto&& action) {
  try {
    action();
  } catch (const FileException& e) {
    return e.m_cause;
  }
  return FileException::none;
}

TEST_F(DiskFile, ShareModesHoldBetweenOpenFiles) {
  constexpr unsigned R = File::modeRead, RW = File::modeReadWrite;
  // The second open is granted when neither share mode denies what the other side does. The check
  // runs both ways: after RW with shareDenyNone, an open with shareDenyRead is refused, because
  // the first one already reads.
  struct Case {
    unsigned first, second;
    bool granted;
  } cases[] = {
      {RW | File::shareExclusive, R | File::shareDenyNone, false},
      {R | File::shareExclusive, R | File::shareDenyNone, false},
      {RW | File::shareDenyWrite, R | File::shareDenyNone, true},    // a shared writer admits readers
      {RW | File::shareDenyWrite, RW | File::shareDenyWrite, false},  // but no second writer
      {R | File::shareDenyNone, RW | File::shareDenyWrite, true},     // a reader admits the writer
      {R | File::shareDenyWrite, RW | File::shareDenyNone, false},
      {R | File::shareDenyNone, R | File::shareDenyNone, true},
      {RW | File::shareDenyNone, R | File::shareDenyRead, false},
      {R | File::shareDenyWrite, R | File::shareDenyWrite, true},
      {RW | File::shareDenyNone, RW | File::shareExclusive, false},
  };
  std::ofstream(Path("f")) << "x";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.first << " then " << c.second);
    // This handle closes at the end of each pass, so no share mode carries over to the next case.
    auto first = fs.Open(Path("f"), c.first);
    int cause = CauseOf([&] { fs.Open(Path("f"), c.second); });
    EXPECT_EQ(cause, c.granted ? FileException::none : FileException::sharingViolation);
  }
  // Closing gives the file back.
  { auto exclusive = fs.Open(Path("f"), RW | File::shareExclusive); }
  EXPECT_NO_THROW(fs.Open(Path("f"), RW | File::shareExclusive));
}

TEST_F(DiskFile, ShareModesHoldAcrossProcesses) {
  std::ofstream(Path("f")) << "x";
  auto held = fs.Open(Path("f"), File::modeReadWrite | File::shareExclusive);
  pid_t child = ::fork();
  if (child == 0) {
    // The child sends the cause back as its exit status, of which the parent sees the low 8 bits.
    // _exit skips the destructors and exit handlers, so the child neither removes the test folder
    // nor reports results of its own.
    int cause = CauseOf([&] { platform::DiskFileSystem().Open(Path("f"), File::modeRead | File::shareDenyNone); });
    ::_exit(cause);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), FileException::sharingViolation);
}

TEST_F(DiskFile, ReplacingOpenKeepsAFileItMayNotHave) {
  std::ofstream(Path("f")) << "keep me";
  auto held = fs.Open(Path("f"), File::modeRead | File::shareDenyWrite);
  // modeCreate would empty the file, so the share check has to come before the truncation; the 7
  // bytes of text show that it did.
  EXPECT_EQ(CauseOf([&] { fs.Open(Path("f"), File::modeReadWrite | File::modeCreate); }),
            FileException::sharingViolation);
  EXPECT_EQ(std::filesystem::file_size(Path("f")), 7u);
}

TEST_F(DiskFile, CreateModes) {
  std::ofstream(Path("f")) << "12345";
  // modeNoTruncate comes first, while the 5 bytes are still there; the plain modeCreate after it
  // empties the file.
  EXPECT_EQ(fs.Open(Path("f"), File::modeReadWrite | File::modeCreate | File::modeNoTruncate)->GetLength(), 5u);
  EXPECT_EQ(fs.Open(Path("f"), File::modeReadWrite | File::modeCreate)->GetLength(), 0u);
  EXPECT_EQ(CauseOf([&] { fs.Open(Path("missing"), File::modeRead); }), FileException::fileNotFound);
  EXPECT_EQ(CauseOf([&] { fs.Open(Path("no/such/folder"), File::modeReadWrite | File::modeCreate); }),
            FileException::fileNotFound);
  EXPECT_EQ(CauseOf([&] { fs.Open(m_dir, File::modeRead); }), FileException::accessDenied);
}

TEST_F(DiskFile, ReadWriteAtOffsetsAndLength) {
  auto file = fs.Open(Path("f"), File::modeReadWrite | File::modeCreate);
  EXPECT_EQ(file->GetFilePath(), Path("f"));
  // Writing at 10 in an empty file leaves ten zero bytes before the text and a length of 13.
  // Reading 20 bytes from 8 therefore gives 13 - 8 = 5: two zeros and abc.
  file->WriteAt(10, "abc", 3);
  EXPECT_EQ(file->GetLength(), 13u);
  char buffer[20] = {};
  EXPECT_EQ(file->ReadAt(8, buffer, 20), 5u);  // short at the end
  EXPECT_EQ(std::string(buffer, 5), std::string("\0\0abc", 5));
  file->SetLength(4096 + 13);
  // The buffer starts out full of x, so zeros in it can only have come from the grown part of the
  // file.
  std::vector<char> tail(4096, 'x');
  EXPECT_EQ(file->ReadAt(13, tail.data(), tail.size()), 4096u);
  EXPECT_EQ(tail, std::vector<char>(4096, '\0'));
  file->SetLength(11);
  EXPECT_EQ(file->ReadAt(10, buffer, 20), 1u);
  EXPECT_EQ(buffer[0], 'a');
  file->Flush();
}

TEST_F(DiskFile, RenameRemoveCopy) {
  std::ofstream(Path("a")) << "new";
  std::ofstream(Path("b")) << "old and longer";
  // The copy is made before b is replaced; its 14 bytes show that it holds the old text on its
  // own.
  fs.Copy(Path("b"), Path("c"));
  fs.Rename(Path("a"), Path("b"));
  EXPECT_FALSE(fs.Exists(Path("a")));
  std::string text;
  std::ifstream(Path("b")) >> text;
  EXPECT_EQ(text, "new");
  EXPECT_EQ(std::filesystem::file_size(Path("c")), 14u);
  fs.Remove(Path("c"));
  EXPECT_EQ(CauseOf([&] { fs.Remove(Path("c")); }), FileException::fileNotFound);
  EXPECT_EQ(CauseOf([&] { fs.Rename(Path("c"), Path("d")); }), FileException::fileNotFound);
}

TEST_F(DiskFile, UniqueFilesAndFreeSpace) {
  // The call creates the file and does not merely propose a name, so the second call cannot get
  // the same one.
  std::string one = fs.CreateUniqueFile(m_dir, "ttt");
  std::string two = fs.CreateUniqueFile(m_dir, "ttt");
  EXPECT_NE(one, two);
  EXPECT_EQ(one.rfind(m_dir + "/ttt", 0), 0u);
  EXPECT_EQ(one.substr(one.size() - 4), ".tmp");
  EXPECT_TRUE(fs.Exists(one));
  EXPECT_GT(fs.FreeSpace(Path("not-yet-there")).value_or(0), 0u);
}

TEST_F(DiskFile, StatusModesTimesFoldersAndLinks) {
  std::ofstream(Path("f")) << "12345";
  EXPECT_FALSE(fs.Status(Path("none")));
  const auto file = fs.Status(Path("f"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->type, platform::FileStatus::regular);
  EXPECT_EQ(file->size, 5u);
  EXPECT_EQ(fs.Status(m_dir)->type, platform::FileStatus::folder);
  EXPECT_EQ(fs.Status("/dev/null")->type, platform::FileStatus::other);
  // A file where a folder of the path should be is an error, not an absence.
  EXPECT_EQ(CauseOf([&] { fs.Status(Path("f") + "/x"); }), FileException::badPath);

  fs.SetMode(Path("f"), 0604);
  EXPECT_EQ(fs.Status(Path("f"))->mode, 0604u);
  fs.SetModifiedTime(Path("f"), 946'684'800);
  EXPECT_EQ(fs.Status(Path("f"))->modified, 946'684'800);
  EXPECT_EQ(CauseOf([&] { fs.SetMode(Path("none"), 0600); }), FileException::fileNotFound);

  fs.CreateFolders(Path("a/b/c"));
  fs.CreateFolders(Path("a/b/c"));  // already there
  EXPECT_EQ(fs.Status(Path("a/b/c"))->type, platform::FileStatus::folder);
  EXPECT_NE(CauseOf([&] { fs.CreateFolders(Path("f") + "/sub"); }), FileException::none);

  // A second name for the same file; the name must be free.
  fs.Link(Path("f"), Path("g"));
  // With f gone, g still has the 5 bytes, which a symbolic link to f would not.
  fs.Remove(Path("f"));
  EXPECT_EQ(fs.Status(Path("g"))->size, 5u);
  std::ofstream(Path("h")) << "x";
  // Link refuses a name in use, where Rename replaces the file.
  EXPECT_NE(CauseOf([&] { fs.Link(Path("g"), Path("h")); }), FileException::none);
}

TEST_F(DiskFile, RemoveTreeTakesAFolderWithItsContentsButNotALinksTarget) {
  fs.CreateFolders(Path("tree/a/b"));
  std::ofstream(Path("tree/a/b/f")) << "x";
  std::ofstream(Path("tree/g")) << "y";
  fs.CreateFolders(Path("kept"));
  std::ofstream(Path("kept/k")) << "z";
  std::filesystem::create_directory_symlink(Path("kept"), Path("tree/link"));
  fs.RemoveTree(Path("tree"));
  EXPECT_FALSE(fs.Status(Path("tree")));
  EXPECT_TRUE(fs.Status(Path("kept/k")));
  fs.RemoveTree(Path("tree"));  // nothing there
  std::ofstream(Path("file")) << "x";
  fs.RemoveTree(Path("file"));
  EXPECT_FALSE(fs.Status(Path("file")));
}

// Changes of mode, time, folders and links count as writes; a status does not.
TEST_F(DiskFile, FaultyFileSystemCountsEveryChange) {
  std::ofstream(Path("f")) << "x";
  const std::function<void(platform::FileSystem&)> changes[] = {
      [&](platform::FileSystem& f) { f.SetMode(Path("f"), 0600); },
      [&](platform::FileSystem& f) { f.SetModifiedTime(Path("f"), 946'684'800); },
      [&](platform::FileSystem& f) { f.CreateFolders(Path("made")); },
      [&](platform::FileSystem& f) { f.Link(Path("f"), Path("linked")); },
      [&](platform::FileSystem& f) { f.RemoveTree(Path("gone")); },
  };
  for (const auto& change : changes) {
    // A new wrapper for each change starts its count at zero. The failed attempt counts as a write
    // too, and only that one fails, so the second call of the same change goes through.
    platform::FaultyFileSystem faulty;
    EXPECT_TRUE(faulty.Status(Path("f")));
    faulty.FailWrite(1);
    EXPECT_EQ(CauseOf([&] { change(faulty); }), FileException::hardIO);
    EXPECT_EQ(faulty.Writes(), 1);
    change(faulty);
  }
  EXPECT_EQ(fs.Status(Path("f"))->mode, 0600u);
  EXPECT_EQ(fs.Status(Path("f"))->modified, 946'684'800);
  EXPECT_TRUE(fs.Status(Path("made")));
  EXPECT_TRUE(fs.Status(Path("linked")));
}

TEST_F(DiskFile, FaultyFileSystemFailsTheChosenWrite) {
  platform::FaultyFileSystem faulty;
  auto file = faulty.Open(Path("f"), File::modeReadWrite | File::modeCreate);  // write 1
  // The number counts from this call and not from the creating open: the write of a is the first
  // and that of b the second, which fails. With crash set, later writes fail as well, so SetLength
  // throws and the length stays 1.
  faulty.FailWrite(2, /*crash=*/true);
  file->WriteAt(0, "a", 1);
  EXPECT_EQ(CauseOf([&] { file->WriteAt(1, "b", 1); }), FileException::hardIO);
  EXPECT_EQ(CauseOf([&] { file->SetLength(0); }), FileException::hardIO);  // after the crash
  EXPECT_EQ(file->GetLength(), 1u);
  faulty.FailWrite(0);
  faulty.FailRead(1);
  char c;
  EXPECT_EQ(CauseOf([&] { file->ReadAt(0, &c, 1); }), FileException::hardIO);
  EXPECT_EQ(file->ReadAt(0, &c, 1), 1u);
  platform::ScopedFileSystem scoped(faulty);
  EXPECT_EQ(&platform::CurrentFileSystem(), &faulty);
}

// A stream keeps a position over a file of the file system in use.
TEST_F(DiskFile, AStreamKeepsItsOwnPosition) {
  const std::string path = Path("a.dat");
  FileStream file(path, File::modeReadWrite | File::modeCreate | File::shareExclusive);
  file.Write("abcdef", 6);
  EXPECT_EQ(file.GetPosition(), 6);
  // From 6 back by 4 is 2; reading two bytes moves on to 4. The end is at 6, so the next seek
  // gives 8 and the write makes the length 9, with zeros at 6 and 7.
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
  EXPECT_EQ(std::string(all, 9), std::string("abcdef\0\0x", 9));
  EXPECT_EQ(file.Read(all, sizeof all), 0u);

  file.SetLength(3);
  // Shrinking the file leaves the position at 9, now past the end, and a refused seek does not
  // move it either.
  EXPECT_EQ(file.GetPosition(), 9);
  EXPECT_EQ(CauseOf([&] { file.Seek(-1, FileStream::begin); }), FileException::badSeek);
  EXPECT_EQ(file.GetPosition(), 9);
  file.Close();
  EXPECT_EQ(CauseOf([&] { file.Read(all, 1); }), FileException::invalidFile);
}

TEST_F(DiskFile, StreamShareModesHold) {
  const std::string path = Path("shared.dat");
  FileStream writer(path, File::modeReadWrite | File::modeCreate | File::shareDenyWrite);
  writer.Write("kept", 4);
  // The unnamed stream closes at once, so it does not hold the file during the next attempt.
  EXPECT_EQ(CauseOf([&] { FileStream(path, File::modeRead | File::shareDenyNone); }), FileException::none);
  EXPECT_EQ(CauseOf([&] { FileStream(path, File::modeReadWrite | File::shareDenyNone); }),
            FileException::sharingViolation);
  // A refused replacing open leaves the file as it was.
  EXPECT_EQ(CauseOf([&] { FileStream(path, FileStream::createWrite); }), FileException::sharingViolation);
  EXPECT_EQ(writer.GetLength(), 4);
  EXPECT_EQ(CauseOf([&] { FileStream(Path("missing.dat"), FileStream::read); }), FileException::fileNotFound);
}

TEST_F(DiskFile, AStreamOpensThroughTheFileSystemInUse) {
  platform::FaultyFileSystem faulty;
  platform::ScopedFileSystem scope(faulty);
  const std::string path = Path("faulty.dat");
  // The stream takes the current file system when it opens, so scope must exist before it;
  // declared after scope and faulty, it is also destroyed before them.
  FileStream file(path, FileStream::createWrite);
  EXPECT_EQ(faulty.Writes(), 1);  // the creating open
  faulty.FailWrite(2);
  file.Write("one", 3);
  EXPECT_EQ(CauseOf([&] { file.Write("two", 3); }), FileException::hardIO);
  EXPECT_EQ(file.GetPosition(), 3);  // a failed write moves nothing

  faulty.FailRead(1);
  file.Seek(0, FileStream::begin);
  char buffer[3];
  EXPECT_EQ(CauseOf([&] { file.Read(buffer, 3); }), FileException::hardIO);
  EXPECT_EQ(file.Read(buffer, 3), 3u);
  // The failed read counts as well as the one that succeeded.
  EXPECT_EQ(faulty.Reads(), 2);
}

}  // namespace
