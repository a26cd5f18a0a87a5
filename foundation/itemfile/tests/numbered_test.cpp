// The numbered container.
#include <cstring>
#include <filesystem>

#include "container_fixture.h"
#include "folvane/qzdffile2.h"

namespace {

using Numbered = ContainerTest;
namespace fs = std::filesystem;

// Checks a container whose items are found by number and all laid out when it is created: offsets
// and allocations in memory, the bytes of the index on disk, and what a reopened or second
// container sees. Probe2 reads the protected tables and fills items through a stream, so a test
// can grow an item and then compare spans of offset, length and allocation. An item that outgrows
// its allocation moves, and its old space joins the free list, where a later growth may take it.
class Probe2 : public CQZDFFile2 {
 public:
  Span Item(int number) const {
    const CItemEntry2* e = LocateItem(number);
    return {e->m_nOffset, e->m_nLength, e->m_nAlloc};
  }
  std::vector<Span> FreeBlocks() const {
    std::vector<Span> blocks;
    for (const CItemEntry2& b : m_freeList.Blocks()) blocks.push_back({b.m_nOffset, b.m_nLength, b.m_nAlloc});
    return blocks;
  }
  int DataEnd() const { return m_nDataEnd; }
  // Writes from the start of the item, using text made from its number, so a test can rebuild the
  // same bytes with Content and compare them. The stream is released on return, which leaves the
  // item free for the next FindItem.
  void Grow(int number, int length) {
    CQZDFStream stream;
    ASSERT_TRUE(FindItem(number, &stream));
    std::string text = ContainerTest::Content("item" + std::to_string(number), static_cast<std::size_t>(length));
    stream.Write(text.data(), static_cast<unsigned>(length));
  }
};

TEST_F(Numbered, CreateLaysOutEveryItem) {
  Probe2 file;
  ASSERT_TRUE(file.Create(Path().c_str(), 10, 512, FALSE));
  EXPECT_EQ(file.GetNumberOfItem(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(file.Item(i), (Span{1024 + 512 * i, 0, 512}));
  EXPECT_EQ(file.DataEnd(), 6144);
  EXPECT_EQ(fs::file_size(Path() + ".bdf"), 6144u);
  CQZDFStream stream;
  EXPECT_FALSE(file.FindItem(10, &stream));
  EXPECT_FALSE(file.FindItem(-1, &stream));
  ASSERT_TRUE(file.FindItem(9, &stream));
  CQZDFStream other;
  // An item takes one stream at a time, and the first stream still holds item 9.
  EXPECT_FALSE(file.FindItem(9, &other));

  file.Grow(3, 600);  // no room: moved to the data end
  // The ten items end at 1024 + 10 * 512 = 6144, which becomes the new offset. The new allocation
  // is exactly 600, with no rounding, and the old space at 1024 + 3 * 512 = 2560 becomes a free
  // block.
  EXPECT_EQ(file.Item(3), (Span{6144, 600, 600}));
  EXPECT_EQ(file.FreeBlocks(), (std::vector<Span>{{2560, 0, 512}}));
  EXPECT_EQ(file.DataEnd(), 6744);
}

TEST_F(Numbered, GoldenIndex) {
  {
    CQZDFFile2 file;
    ASSERT_TRUE(file.Create(Path().c_str(), 2, 100, FALSE));
    file.SetUserVersion(7);
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  // Two records of 12 bytes start at 1052, and the 16-bit free-block count follows them: 1052 + 24
  // + 2 = 1078.
  ASSERT_EQ(idx.size(), 1078u);
  EXPECT_EQ(std::memcmp(idx.data(), "QZDF2  \0", 8), 0);
  EXPECT_EQ(U32At(idx, 8), 200u);
  EXPECT_EQ(U32At(idx, 12), 7u);
  EXPECT_EQ(std::vector<std::uint8_t>(idx.begin() + 16, idx.begin() + 1028), std::vector<std::uint8_t>(1012, 0));
  EXPECT_EQ(idx[1028], 0xE7);  // the time tag, 2023
  // The data end: 1024 plus two items of 100 bytes.
  EXPECT_EQ(U32At(idx, 1044), 1224u);
  EXPECT_EQ(U32At(idx, 1048), 2u);
  const std::uint32_t records[] = {1024, 0, 100, 1124, 0, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(U32At(idx, 1052 + 4 * i), records[i]);
  EXPECT_EQ(idx[1076], 0);  // a 16-bit free-block count
  EXPECT_EQ(idx[1077], 0);
  EXPECT_EQ(FileBytes(Path() + ".mir"), idx);
}

TEST_F(Numbered, BestFitSplitsAtTwiceTheSize) {
  // With 2000 free bytes, a request for 900 splits the block, since twice 900 still fits, and
  // leaves 1100 bytes at 1924. A request for 1200 takes all 2000 as its allocation. Either way the
  // old space of item 5 at 3524 stays a separate block, because item 4 lies in front of it.
  struct Case {
    int length;
    Span item;
    std::vector<Span> free;
  } cases[] = {
      {900, {1024, 900, 900}, {{1924, 0, 1100}, {3524, 0, 500}}},
      {1200, {1024, 1200, 2000}, {{3524, 0, 500}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Probe2 file;
    ASSERT_TRUE(file.Create(Path().c_str(), 6, 500, FALSE));
    // At 2001 bytes even the four merged spaces of 500 are one byte short, so each item goes to
    // the data end and none reuses the gap.
    for (int i = 0; i < 4; ++i) file.Grow(i, 2001);  // items 0-3 leave 2000 bytes at 1024
    ASSERT_EQ(file.FreeBlocks(), (std::vector<Span>{{1024, 0, 2000}}));
    file.Grow(5, c.length);
    EXPECT_EQ(file.Item(5), c.item);
    EXPECT_EQ(file.FreeBlocks(), c.free);
    file.Close();
    Probe2 again;
    ASSERT_TRUE(again.Open(Path().c_str(), 6, 500, 0, FALSE, FALSE));
    EXPECT_EQ(again.Item(5), c.item);
    EXPECT_EQ(again.FreeBlocks(), c.free);
    CQZDFStream stream;
    ASSERT_TRUE(again.FindItem(0, &stream));
    std::string text(2001, '\0');
    EXPECT_EQ(stream.Read(text.data(), 2001), 2001u);
    EXPECT_EQ(text, Content("item0", 2001));
  }
}

TEST_F(Numbered, AForeignHeaderStaysUntilTheNextChange) {
  {
    CQZDFFile2 file;
    ASSERT_TRUE(file.Create(Path().c_str(), 3, 64, FALSE));
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  // Both files get the same change, so the mirror cannot put the old header back at the open.
  idx[4] = 'X';
  WriteBytes(Path() + ".idx", idx);
  WriteBytes(Path() + ".mir", idx);
  {
    Probe2 file;
    ASSERT_TRUE(file.Open(Path().c_str(), 3, 64, 0, FALSE, FALSE));
    ASSERT_TRUE(file.Flush());
    EXPECT_EQ(FileBytes(Path() + ".idx"), idx);
    // Ten bytes fit into the 64 allocated, so the item stays in place; the changed length alone is
    // enough to get the index rewritten.
    file.Grow(1, 10);
  }
  EXPECT_EQ(FileBytes(Path() + ".idx")[4], '2');
}

TEST_F(Numbered, MissingFilesAreCreatedAndDamagedOnesMovedAside) {
  {
    CQZDFFile2 file;
    EXPECT_FALSE(file.Open(Path().c_str(), 4, 100, 0, TRUE, FALSE));
    ASSERT_TRUE(file.Open(Path().c_str(), 4, 100, 0, FALSE, FALSE));
    EXPECT_EQ(file.GetNumberOfItem(), 4);
  }
  std::vector<std::uint8_t> idx = FileBytes(Path() + ".idx");
  // The low byte turns the offset 1024 into 1040, so item 0 with its 100 bytes runs to 1140 and
  // overlaps item 1 at 1124.
  idx[1052] = 0x10;  // item 0 before 1024
  WriteBytes(Path() + ".idx", idx);
  WriteBytes(Path() + ".mir", idx);
  CQZDFFile2 file;
  // The replacement container is laid out from these arguments, so it has 2 items and not the 4 of
  // the damaged one.
  ASSERT_TRUE(file.Open(Path().c_str(), 2, 10, 0, FALSE, FALSE));
  EXPECT_EQ(file.GetNumberOfItem(), 2);
  EXPECT_EQ(FileBytes(Path() + ".idx.bad"), idx);
}

TEST_F(Numbered, AReaderFollowsAfterSync) {
  Probe2 writer;
  ASSERT_TRUE(writer.Create(Path().c_str(), 3, 16, TRUE));
  Probe2 reader;
  ASSERT_TRUE(reader.Open(Path().c_str(), 0, 0, 0, TRUE, TRUE));
  CQZDFStream stream;
  ASSERT_TRUE(reader.FindItem(2, &stream));
  EXPECT_EQ(stream.GetLength(), 0);
  // The time tag must differ from the one the reader loaded, or the sync would see no change.
  m_clock.Advance(std::chrono::seconds(1));
  writer.Grow(2, 40);
  reader.Sync(nullptr);
  EXPECT_EQ(stream.GetLength(), 40);
  std::string text(40, '\0');
  EXPECT_EQ(stream.Read(text.data(), 40), 40u);
  EXPECT_EQ(text, Content("item2", 40));
}

}  // namespace
