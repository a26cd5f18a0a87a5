// Opening existing, missing, damaged and busy containers.
#include <cstring>
#include <filesystem>
#include <functional>

#include "cormist/da32.h"
#include "platform/faulty_file_system.h"
#include "probe.h"

namespace {

using Open = ContainerTest;
namespace fs = std::filesystem;

// A container with items "A" (100 bytes at 1024) and "B" (2000 bytes at 2048).
void MakeTwoItems(const std::string& path) {
  CQZDFFile file;
  ASSERT_TRUE(file.Create(path.c_str(), FALSE));
  ASSERT_TRUE(ContainerTest::AddWithContent(file, "A", 100));
  // Space is given out in granules of 1024 bytes: A fills 1024 to 2048, and the 2000 bytes of B
  // round up to 2048, which puts the data end at 4096.
  ASSERT_TRUE(ContainerTest::AddWithContent(file, "B", 2000));
}

constexpr std::size_t kTable = 1057;  // the first record, with an empty type text
// Stores the low byte first, as U32At reads it: 1500 becomes DC 05 00 00. The four bytes must
// already exist, since the vector is not extended.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST_F(Open, MissingFilesAreCreatedOnlyWhenWritable) {
  CQZDFFile file;
  EXPECT_FALSE(file.Open(Path().c_str(), 0, TRUE, FALSE));
  // A refused read-only open must not leave an empty container behind.
  EXPECT_FALSE(fs::exists(Path() + ".idx"));
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(file.GetNumberOfItem(), 0);
  EXPECT_TRUE(fs::exists(Path() + ".bdf"));
}

TEST_F(Open, TheMirrorWinsOverADifferentIndexWhenWritable) {
  MakeTwoItems(Path());
  std::vector<std::uint8_t> mirror = FileBytes(Path() + ".mir");
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    // With the flush mode off, adding C updates the index but leaves the mirror at two items,
    // which is the state the copies below capture.
    file.SetFlushMode(FALSE);
    ASSERT_TRUE(AddWithContent(file, "C", 10));
    // The process ends here without a close: P.idx has C, P.mir does not.
    fs::copy_file(Path() + ".idx", Path("crash") + ".idx");
    fs::copy_file(Path() + ".bdf", Path("crash") + ".bdf");
    fs::copy_file(Path() + ".mir", Path("crash") + ".mir");
  }
  {
    CQZDFFile reader;
    ASSERT_TRUE(reader.Open(Path("crash").c_str(), 0, TRUE, FALSE));
    EXPECT_EQ(reader.GetNumberOfItem(), 3);  // read-only: P.idx as it is
  }
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path("crash").c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(file.GetNumberOfItem(), 2);
  // The index is overwritten with the mirror, byte for byte, so C is dropped from the table
  // although its data had been written.
  EXPECT_EQ(FileBytes(Path("crash") + ".idx"), mirror);
  EXPECT_EQ(ReadItem(file, "B"), Content("B", 2000));
}

TEST_F(Open, WithoutAMirrorTheIndexIsTakenAsItIs) {
  MakeTwoItems(Path());
  fs::remove(Path() + ".mir");
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    EXPECT_EQ(ReadItem(file, "A"), Content("A", 100));
    file.SetFlushMode(FALSE);
  }  // closing makes the mirror, whatever the flush mode
  EXPECT_EQ(FileBytes(Path() + ".mir"), FileBytes(Path() + ".idx"));
}

TEST_F(Open, AMissingIndexComesBackFromTheMirror) {
  MakeTwoItems(Path());
  fs::remove(Path() + ".idx");
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(ReadItem(file, "B"), Content("B", 2000));
}

TEST_F(Open, AHalfWrittenMirrorDoesNotReplaceASoundIndex) {
  MakeTwoItems(Path());
  std::vector<std::uint8_t> mirror = FileBytes(Path() + ".mir");
  // The cut at 1070 falls 13 bytes into the first record. The mirror now differs from the index,
  // so it has to be checked for soundness before it may win.
  mirror.resize(1070);
  WriteBytes(Path() + ".mir", mirror);
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(ReadItem(file, "B"), Content("B", 2000));
}

TEST_F(Open, AnotherHeaderIsReadAndReplacedAtTheNextWrite) {
  MakeTwoItems(Path());
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  std::memcpy(idx.data(), "QZDF2  \0", 8);
  PutU32(idx, 12, 77);
  WriteBytes(Path() + ".idx", idx);
  // A mirror with the old header would differ from the changed index and replace it at the open.
  fs::remove(Path() + ".mir");
  Probe file;
  // The version set before the open is kept, and the 77 stored under the other header is not taken
  // over.
  file.SetUserVersion(5);
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(file.GetUserVersion(), 5u);
  // Reading the other header marks the index as changed, so the close writes it without any change
  // to an item.
  EXPECT_TRUE(file.Dirty());
  EXPECT_EQ(ReadItem(file, "A"), Content("A", 100));
  file.Close();
  idx = FileBytes(Path() + ".idx");
  EXPECT_EQ(std::memcmp(idx.data(), "QZDF   \0", 8), 0);
  EXPECT_EQ(U32At(idx, 12), 5u);
}

TEST_F(Open, FilesHeldElsewhereAreLeftAlone) {
  MakeTwoItems(Path());
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  CQZDFFile holder;
  ASSERT_TRUE(holder.Open(Path().c_str(), 0, FALSE, FALSE));
  for (BOOL readOnly : {FALSE, TRUE}) {
    CQZDFFile other;
    EXPECT_FALSE(other.Open(Path().c_str(), 0, readOnly, TRUE));
    EXPECT_FALSE(other.Create(Path().c_str(), FALSE));
  }
  EXPECT_EQ(FileBytes(Path() + ".idx"), idx);
  // A busy container must not be taken for a damaged one: it is neither moved aside nor replaced
  // by an empty one.
  EXPECT_FALSE(fs::exists(Path() + ".idx.bad"));
  EXPECT_EQ(ReadItem(holder, "B"), Content("B", 2000));
}

TEST_F(Open, DamagedIndexesAreMovedAsideNeverRead) {
  // Records take 48 bytes, so A is at kTable, B at kTable + 48 and the free-block count at kTable
  // + 96. Within a record the offset, length and allocation are at 0, 4 and 8, and the name has 33
  // bytes from 12 on. The item count sits in the four bytes before kTable.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool readOnlySeesIt = true;  // a reader does not read the free list
  } cases[] = {
      {"offset before 1024", [](auto& b) { PutU32(b, kTable, 1000); }},
      {"length over the allocation", [](auto& b) { PutU32(b, kTable + 4, 1025); }},
      {"negative length", [](auto& b) { PutU32(b, kTable + 4, 0xFFFFFFFF); }},
      {"overlapping items", [](auto& b) { PutU32(b, kTable + 48, 1500); }},
      {"block past the data file", [](auto& b) { PutU32(b, kTable + 48 + 8, 1u << 30); }},
      {"offset that wraps", [](auto& b) {
         // The sum 0x7FFFFF00 + 0x1000 is 0x80000F00, which is negative as a signed 32-bit number.
         // A check that adds offset and allocation in 32 bits would find the end below the file
         // size and accept the block.
         PutU32(b, kTable + 48, 0x7FFFFF00);
         PutU32(b, kTable + 48 + 8, 0x1000);
       }},
      {"item count beyond the file", [](auto& b) { PutU32(b, kTable - 4, 1000000); }},
      {"free count beyond the file", [](auto& b) { PutU32(b, kTable + 96, 0xFFFFFFFF); }, false},
      {"name without a terminator", [](auto& b) { std::memset(&b[kTable + 12], 'x', 33); }},
      {"type text beyond the file", [](auto& b) {
         // The length prefix widens in steps: a byte of 0xFF, then 16 bits of 0xFFFF, then the
         // length itself in 32 bits. The text would need 0x10000000 bytes, so the length has to be
         // compared with the file before memory is set aside for it.
         b[1048] = 0xFF;
         b[1049] = 0xFF;
         b[1050] = 0xFF;
         PutU32(b, 1051, 0x10000000);
       }},
      {"cut short", [](auto& b) { b.resize(1100); }},
      {"empty", [](auto& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, because a .bad file left by the case before would push the
    // new one to another name.
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    MakeTwoItems(Path());
    std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
    std::vector<std::uint8_t> data = FileBytes(Path() + ".bdf");
    c.damage(idx);
    WriteBytes(Path() + ".idx", idx);
    WriteBytes(Path() + ".mir", idx);  // the mirror cannot help either

    CQZDFFile file;
    EXPECT_EQ(file.Open(Path().c_str(), 0, TRUE, FALSE), c.readOnlySeesIt ? FALSE : TRUE);
    // The free-count case opens successfully as read-only, so the object has to be closed before
    // it is opened again.
    file.Close();
    // Clears what the read-only attempt may have left, so the code checked below comes from the
    // writable open.
    da32ResetErrCode();
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    EXPECT_EQ(file.GetNumberOfItem(), 0);
    // The open succeeds with a new, empty container, so the error code is what tells a caller that
    // the old one was damaged.
    EXPECT_EQ(da32GetErrCode(), 10511u + platform::FileException::invalidFile);
    file.Close();
    EXPECT_EQ(FileBytes(Path() + ".idx.bad"), idx);
    EXPECT_EQ(FileBytes(Path() + ".bdf.bad"), data);
    EXPECT_TRUE(fs::exists(Path() + ".mir.bad"));
    // An empty container has no records: the 1057 bytes before the table plus a free-block count
    // of four bytes.
    EXPECT_EQ(fs::file_size(Path() + ".idx"), 1061u);
  }
  // A second damaged set does not replace the first.
  WriteBytes(Path() + ".idx", {1, 2, 3});
  // The mirror of the empty container is sound and would repair the three-byte index instead of
  // letting it be moved aside.
  fs::remove(Path() + ".mir");
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(FileBytes(Path() + ".idx.bad2"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(Open, ASoundMirrorRepairsADamagedIndex) {
  MakeTwoItems(Path());
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  // B now starts at 1500, inside A's block from 1024 to 2048, while the mirror still has it at
  // 2048.
  PutU32(idx, kTable + 48, 1500);
  WriteBytes(Path() + ".idx", idx);
  CQZDFFile file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  EXPECT_EQ(ReadItem(file, "B"), Content("B", 2000));
  EXPECT_FALSE(fs::exists(Path() + ".idx.bad"));
}

TEST_F(Open, TheDataFileFollowsTheDataEnd) {
  MakeTwoItems(Path());
  fs::resize_file(Path() + ".bdf", 9000);  // bytes past the last block belong to nothing
  Probe file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  // The data end comes from the table and not from the file size: B's block ends at 2048 + 2048 =
  // 4096. Cutting the file back does not change the index, so the container stays clean.
  EXPECT_EQ(file.DataEnd(), 4096);
  EXPECT_EQ(fs::file_size(Path() + ".bdf"), 4096u);
  EXPECT_FALSE(file.Dirty());
}

// After a failed index write the next one writes the whole index: the file
// must never hold a table whose records were not all written.
TEST_F(Open, AfterAFailedIndexWriteTheNextIsWhole) {
  // Each round fails one write later than the last, until a round finishes without reaching the
  // failing write. That covers each write of the move, and the final round checks the result
  // without a failure.
  for (int failAt = 1;; ++failAt) {
    SCOPED_TRACE(failAt);
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    platform::FaultyFileSystem faulty;
    platform::ScopedFileSystem scoped(faulty);
    CQZDFFile file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    ASSERT_TRUE(AddWithContent(file, "A", 100));
    ASSERT_TRUE(AddWithContent(file, "B", 100));
    bool hit;
    {
      // A moves to 3072; its old space at 1024 goes to the free list.
      CQZDFStream stream;
      ASSERT_TRUE(file.FindItem("A", &stream));
      faulty.FailWrite(failAt);
      bool thrown = false;
      try {
        stream.SetLength(1500);
      } catch (const platform::FileException&) {
        thrown = true;
      }
      hit = faulty.Failed();
      EXPECT_EQ(thrown, hit);
      // The disk works again from here, so adding C can write both its data and the index.
      faulty.FailWrite(0);
    }
    ASSERT_TRUE(AddWithContent(file, "C", 100));  // may take A's old space
    // What is on disk now, as a crash would leave it.
    fs::copy_file(Path() + ".idx", Path("copy") + ".idx");
    fs::copy_file(Path() + ".bdf", Path("copy") + ".bdf");
    CQZDFFile copy;
    // Opened read-only so that the index is judged as it stands, with no repair from a mirror.
    ASSERT_TRUE(copy.Open(Path("copy").c_str(), 0, TRUE, FALSE));
    // If the index on disk still had A at 1024 after C was written there, this would return C's
    // bytes. The first 100 bytes hold whether A kept its length or grew to 1500; the rest was
    // never written by the test.
    EXPECT_EQ(ReadItem(copy, "A").substr(0, 100), Content("A", 100));
    EXPECT_EQ(ReadItem(copy, "B"), Content("B", 100));
    EXPECT_EQ(ReadItem(copy, "C"), Content("C", 100));
    if (!hit) break;
  }
}

}  // namespace
