// Where items go in the data file.
#include <filesystem>
#include <functional>

#include "probe.h"

namespace {

using Allocation = ContainerTest;

// act runs on a new container. items may name just some of the items, but free must match the
// whole free list, and dataEnd must also be the size of the .bdf file.
struct Case {
  const char* what;
  std::function<void(Probe&)> act;
  std::vector<std::pair<const char*, Span>> items;
  std::vector<Span> free;
  int dataEnd;
};

// Also used to shrink, as SetLength goes both ways. The stream closes on return, which leaves the
// item free to be opened or removed again.
void Grow(Probe& file, const char* name, int length) {
  CQZDFStream stream;
  ASSERT_TRUE(file.FindItem(name, &stream));
  stream.SetLength(static_cast<std::uint64_t>(length));
}

TEST_F(Allocation, Cases) {
  const Case cases[] = {
      {"first add takes a granule at the data end",
       [](Probe& f) { ASSERT_TRUE(f.Add("A", 100)); }, {{"A", {1024, 100, 1024}}}, {}, 2048},
      {"growth past the granule moves the item",
       [](Probe& f) {
         ASSERT_TRUE(f.Add("A", 100));
         // 1500 bytes need 2048, so A leaves 1024 for a new block at the data end, 2048, and the
         // end moves to 4096.
         Grow(f, "A", 1500);
       },
       {{"A", {2048, 1500, 2048}}}, {{1024, 0, 1024}}, 4096},
      {"best fit takes the smallest block that holds the unrounded size, whole",
       [](Probe& f) {
         // X, Y, Z and W start at 1024, 5120, 9216 and 11264. N could use the 4096 left by X or
         // the 2048 left by Z, and gets the smaller.
         for (auto [name, size] : {std::pair{"X", 4096}, {"Y", 4096}, {"Z", 2048}, {"W", 1024}}) ASSERT_TRUE(f.Add(name, size));
         ASSERT_TRUE(f.RemoveItem("X"));
         ASSERT_TRUE(f.RemoveItem("Z"));
         ASSERT_TRUE(f.Add("N", 1500));
       },
       {{"N", {9216, 1500, 2048}}, {"Y", {5120, 4096, 4096}}}, {{1024, 0, 4096}}, 12288},
      {"a block of twice the rounded size or more is split",
       [](Probe& f) {
         ASSERT_TRUE(f.Add("X", 8192));
         ASSERT_TRUE(f.Add("W", 10));
         ASSERT_TRUE(f.RemoveItem("X"));
         // 1000 rounds to 1024 and the free 8192 is more than twice that, so N takes the first
         // 1024 and 7168 stay free at 2048.
         ASSERT_TRUE(f.Add("N", 1000));
       },
       {{"N", {1024, 1000, 1024}}, {"W", {9216, 10, 1024}}}, {{2048, 0, 7168}}, 10240},
      {"freed neighbours merge into one block",
       [](Probe& f) {
         for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(f.Add(name, 1024));
         ASSERT_TRUE(f.RemoveItem("B"));
         ASSERT_TRUE(f.RemoveItem("A"));
       },
       {{"C", {3072, 1024, 1024}}}, {{1024, 0, 2048}}, 4096},
      {"shrinking releases whole granules past the new length",
       [](Probe& f) {
         ASSERT_TRUE(f.Add("A", 4096));
         ASSERT_TRUE(f.Add("B", 100));
         // A keeps one granule and frees 2048 to 5119; B at length 0 still keeps its own granule.
         Grow(f, "A", 1000);
         Grow(f, "B", 0);
       },
       {{"A", {1024, 1000, 1024}}, {"B", {5120, 0, 1024}}}, {{2048, 0, 3072}}, 6144},
      {"boundary 0 gives exact sizes",
       [](Probe& f) {
         f.SetDiskAllocBoundary(0);
         ASSERT_TRUE(f.Add("A", 10));
         ASSERT_TRUE(f.Add("B", 0));
         ASSERT_TRUE(f.Add("C", 5));
       },
       {{"A", {1024, 10, 10}}, {"B", {1034, 0, 0}}, {"C", {1034, 5, 5}}}, {}, 1039},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Probe file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    c.act(file);
    for (const auto& [name, span] : c.items) EXPECT_EQ(file.ItemSpan(name), span) << name;
    EXPECT_EQ(file.FreeBlocks(), c.free);
    EXPECT_EQ(file.DataEnd(), c.dataEnd);
    EXPECT_EQ(std::filesystem::file_size(Path() + ".bdf"), static_cast<std::uintmax_t>(c.dataEnd));
    file.Close();
    // The index on disk says the same.
    Probe again;
    ASSERT_TRUE(again.Open(Path().c_str(), 0, FALSE, FALSE));
    for (const auto& [name, span] : c.items) EXPECT_EQ(again.ItemSpan(name), span) << name;
    EXPECT_EQ(again.FreeBlocks(), c.free);
  }
}

TEST_F(Allocation, AddItemWritesOneRecordMore) {
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  ASSERT_TRUE(file.Add("A", 100));
  // An empty index has 1061 bytes; a record adds three numbers of 4 bytes and 36 bytes for the
  // name.
  EXPECT_EQ(std::filesystem::file_size(Path() + ".idx"), 1061u + 48);
  EXPECT_FALSE(file.Dirty());
}

TEST_F(Allocation, NamesAreTrimmedAndCaseSensitive) {
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  ASSERT_TRUE(file.Add(" Page\t", 1));
  EXPECT_FALSE(file.Add("Page", 1));
  EXPECT_TRUE(file.Add("page", 1));
  EXPECT_FALSE(file.Add("   ", 1));
  // 32 characters is the longest name taken; with its terminator it fills the buffer of 33 below.
  EXPECT_FALSE(file.Add(std::string(33, 'n').c_str(), 1));
  EXPECT_TRUE(file.Add(std::string(32, 'n').c_str(), 1));
  CQZDFStream one, two;
  EXPECT_TRUE(file.FindItem("\nPage ", &one));
  EXPECT_FALSE(file.FindItem("Page", &two));  // one stream per item
  EXPECT_FALSE(file.RemoveItem("Page"));     // not while it is open
  one.Close();
  ASSERT_TRUE(file.RemoveItem("Page"));
  EXPECT_EQ(file.Names(), (std::vector<std::string>{"page", std::string(32, 'n')}));
  char name[33];
  ASSERT_TRUE(file.GetItemName(0, name));
  EXPECT_STREQ(name, "page");
}

TEST_F(Allocation, MapBucketsFollowTheItemCount) {
  // The counts sit on both sides of a step: 49 items still get 53 buckets, 50 get 101.
  for (auto [items, buckets] : {std::pair{0, 53u}, {49, 53u}, {50, 101u}, {100, 503u}}) {
    {
      Probe file;
      ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
      // The items are added with header updates off, so the index must still hold them all once
      // the container has gone out of scope.
      file.SetHeaderUpdateMode(FALSE);
      for (int i = 0; i < items; ++i) ASSERT_TRUE(file.Add(("item" + std::to_string(i)).c_str(), 0));
    }
    Probe file;
    ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
    EXPECT_EQ(file.GetNumberOfItem(), items);
    EXPECT_EQ(file.Buckets(), buckets);
  }
  // The key is multiplied by 33 before the next character is added, which makes 2211 for AB. A
  // single character of -1 wraps to the largest 32-bit value.
  EXPECT_EQ(CItemEntryMap::HashKey("AB"), 65u * 33 + 66);
  EXPECT_EQ(CItemEntryMap::HashKey("\xFF"), 0xFFFFFFFFu);  // characters are signed
}

}  // namespace
