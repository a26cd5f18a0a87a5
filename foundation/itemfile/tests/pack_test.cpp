// Packing a container without its free space.
#include <filesystem>

#include "platform/faulty_file_system.h"
#include "probe.h"

namespace {

using Pack = ContainerTest;
namespace fs = std::filesystem;

// Items X1, X2, X3 at 1024, 3072 and 5120 with free granules between them.
void MakeGappy(const std::string& path) {
  Probe file;
  ASSERT_TRUE(file.Create(path.c_str(), FALSE));
  for (const char* name : {"X1", "G1", "X2", "G2", "X3"}) ASSERT_TRUE(ContainerTest::AddWithContent(file, name, 700));
  // The five items fill 1024 to 6144, one granule each. Removing G1 and G2 frees the granules at
  // 2048 and 4096, which cannot merge because X2 lies between them.
  ASSERT_TRUE(file.RemoveItem("G1"));
  ASSERT_TRUE(file.RemoveItem("G2"));
  // The version and the type are set so that a test can see whether packing carries them over.
  file.SetUserVersion(1800);
  ASSERT_TRUE(file.SetType("ticks"));
  ASSERT_EQ(file.ItemSpan("X3"), (Span{5120, 700, 1024}));
  ASSERT_EQ(file.FreeBlocks().size(), 2u);
}

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared
  // with a list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Pack, ItemsMoveDownLastFirst) {
  MakeGappy(Path());
  ASSERT_TRUE(CQZDFFile::Pack(Path().c_str()));
  EXPECT_EQ(FolderNames(m_dir), (std::vector<std::string>{"box.bdf", "box.idx", "box.mir"}));
  Probe file;
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  // The table order is reversed along with the data: the last item is copied first and lands at
  // 1024.
  EXPECT_EQ(file.Names(), (std::vector<std::string>{"X3", "X2", "X1"}));
  EXPECT_EQ(file.ItemSpan("X3"), (Span{1024, 700, 1024}));
  EXPECT_EQ(file.ItemSpan("X2"), (Span{2048, 700, 1024}));
  EXPECT_EQ(file.ItemSpan("X1"), (Span{3072, 700, 1024}));
  EXPECT_TRUE(file.FreeBlocks().empty());
  // Three granules after the first 1024 bytes: 1024 + 3 * 1024 = 4096, down from 6144.
  EXPECT_EQ(fs::file_size(Path() + ".bdf"), 4096u);
  for (const char* name : {"X1", "X2", "X3"}) EXPECT_EQ(ReadItem(file, name), Content(name, 700));
  EXPECT_EQ(file.GetUserVersion(), 1800u);
  char type[16];
  file.GetType(type);
  EXPECT_STREQ(type, "ticks");
}

TEST_F(Pack, RefusalsLeaveTheContainerAsItWas) {
  MakeGappy(Path());
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  std::vector<std::uint8_t> data = FileBytes(Path() + ".bdf");
  platform::FaultyFileSystem faulty;
  platform::ScopedFileSystem scoped(faulty);

  // The items take 3072 of the 4096 bytes. The 1024 left cannot hold even one index, which needs
  // more than 1057 bytes before its records are counted.
  faulty.SetFreeSpace(4096);  // the items alone need 3 KiB plus the index twice
  EXPECT_FALSE(CQZDFFile::Pack(Path().c_str()));
  faulty.SetFreeSpace(std::nullopt);
  {
    CQZDFFile holder;
    ASSERT_TRUE(holder.Open(Path().c_str(), 0, FALSE, FALSE));
    EXPECT_FALSE(CQZDFFile::Pack(Path().c_str()));
  }
  idx = FileBytes(Path() + ".idx");  // the close rewrote the time tag
  std::vector<std::uint8_t> damaged = idx;
  damaged[1057 + 8] = 0xFF;  // an allocation past the data file
  damaged[1057 + 11] = 0x7F;
  WriteBytes(Path() + ".idx", damaged);
  // The mirror gets the same damage, as a sound one could repair the index.
  WriteBytes(Path() + ".mir", damaged);
  EXPECT_FALSE(CQZDFFile::Pack(Path().c_str()));
  EXPECT_EQ(FileBytes(Path() + ".idx"), damaged);
  EXPECT_EQ(FileBytes(Path() + ".bdf"), data);
  // Unlike a writable open, Pack moves nothing aside when the index is damaged, and a refusal
  // leaves no temporary files either.
  EXPECT_EQ(FolderNames(m_dir), (std::vector<std::string>{"box.bdf", "box.idx", "box.mir"}));
}

TEST_F(Pack, NothingToDoWithoutFreeSpace) {
  {
    CQZDFFile file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    ASSERT_TRUE(AddWithContent(file, "A", 10));
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  platform::FaultyFileSystem faulty;
  platform::ScopedFileSystem scoped(faulty);
  EXPECT_TRUE(CQZDFFile::Pack(Path().c_str()));
  // The faulty file system is put in place after the container was built, so the count covers Pack
  // alone. With no free block Pack reports success and leaves the time tag as it was.
  EXPECT_EQ(faulty.Writes(), 0);
  EXPECT_EQ(FileBytes(Path() + ".idx"), idx);
  EXPECT_FALSE(CQZDFFile::Pack(Path("none").c_str()));
}

// A crash at any write of a pack leaves the old or the packed container,
// whole; the next open finishes an interrupted swap.
TEST_F(Pack, ACrashAtAnyWriteLosesNoItem) {
  int packedRuns = 0;
  // The failing write moves on by one each round, and the loop ends with the first round in which
  // Pack finishes before reaching it.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    MakeGappy(Path());
    bool hit;
    {
      platform::FaultyFileSystem faulty;
      platform::ScopedFileSystem scoped(faulty);
      faulty.FailWrite(n, /*crash=*/true);
      BOOL packed = CQZDFFile::Pack(Path().c_str());
      hit = faulty.Failed();
      if (!hit) {
        EXPECT_TRUE(packed);
      }
    }
    // The faulty file system is gone by now, so this open works on what the crash left, as a
    // restarted program would.
    Probe file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    EXPECT_EQ(file.GetNumberOfItem(), 3);
    for (const char* name : {"X1", "X2", "X3"}) EXPECT_EQ(ReadItem(file, name), Content(name, 700));
    // The gappy container has two free blocks and the packed one has none, so an empty list shows
    // which of the two survived. The last round, without a crash, counts one; a total of 2
    // therefore needs at least one crash that still ended in the packed container.
    if (file.FreeBlocks().empty()) ++packedRuns;
    EXPECT_FALSE(fs::exists(Path() + ".idx.bad"));
    if (!hit) break;
    // Keeps the loop from running on if the fault is hit in each round.
    ASSERT_LT(n, 200);
  }
  EXPECT_GE(packedRuns, 2);  // some crashes came after the swap had begun
}

// A failure that passes (the disk recovers) makes Pack fail and keep the
// original, with nothing left in the folder but the container.
TEST_F(Pack, AFailedWriteKeepsTheOriginal) {
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    fs::remove_all(m_dir);
    fs::create_directory(m_dir);
    MakeGappy(Path());
    bool hit;
    BOOL packed;
    {
      platform::FaultyFileSystem faulty;
      platform::ScopedFileSystem scoped(faulty);
      // Without the crash flag later writes succeed, so Pack can put things back and remove its
      // temporary files.
      faulty.FailWrite(n);
      packed = CQZDFFile::Pack(Path().c_str());
      hit = faulty.Failed();
    }
    Probe file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    for (const char* name : {"X1", "X2", "X3"}) EXPECT_EQ(ReadItem(file, name), Content(name, 700));
    // The return value has to agree with the disk: TRUE goes with a container without free blocks,
    // FALSE with the original and its gaps.
    EXPECT_EQ(file.FreeBlocks().empty(), packed == TRUE);
    file.Close();
    std::vector<std::string> left = FolderNames(m_dir);
    // A search from position 0 backwards can match only at the start of the name, so this drops
    // names that begin with "ttt" and no others.
    std::erase_if(left, [](const std::string& name) { return name.rfind("ttt", 0) == 0; });  // removal that failed
    EXPECT_EQ(left, (std::vector<std::string>{"box.bdf", "box.idx", "box.mir"}));
    if (!hit) break;
    ASSERT_LT(n, 200);
  }
}

}  // namespace
