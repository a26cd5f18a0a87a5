// Reading, writing and moving within one item.
#include "platform/faulty_file_system.h"
#include "platform/file_exception.h"
#include "probe.h"

namespace {

using Stream = ContainerTest;

// Checks how a stream moves within one item and how writes and length changes act on the item's
// place in the container. Reads and seeks stay between zero and the item's length, while a write
// past the end or a longer SetLength extends the item, in place if its allocation has room and
// otherwise by moving it. The tests act through the stream and then compare the position with the
// span that Probe reads from the table. A growth that fails must leave both as they were.
TEST_F(Stream, ReadStopsAtTheEndOfTheItem) {
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(file.AddItem("A", &stream, 0));
  stream.Write("0123456789", 10);
  EXPECT_EQ(stream.Seek(8, CQZDFStream::begin), 8);
  char buffer[5] = {};
  EXPECT_EQ(stream.Read(buffer, 5), 2u);
  EXPECT_EQ(std::string(buffer, 2), "89");
  EXPECT_EQ(stream.Read(buffer, 5), 0u);
  EXPECT_EQ(stream.Read(buffer, 0), 0u);
}

TEST_F(Stream, SeekStaysWithinTheItem) {
  // The item has 10 bytes and results are held between 0 and 10: from 2, an offset of -3 gives 0
  // and 30 gives 10. From the end, -3 gives 10 and not 7.
  struct Case {
    int from;
    std::int64_t offset;
    unsigned origin;
    std::int64_t expected;
  } cases[] = {
      {0, -5, CQZDFStream::begin, 0},  {0, 100, CQZDFStream::begin, 10}, {2, -3, CQZDFStream::current, 0},
      {2, 3, CQZDFStream::current, 5}, {2, 30, CQZDFStream::current, 10}, {0, -3, CQZDFStream::end, 10},
      {4, 7, 9, 7},  // an unknown origin counts from the start
  };
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(file.AddItem("A", &stream, 10));
  for (const Case& c : cases) {
    stream.Seek(c.from, CQZDFStream::begin);
    EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.from << " " << c.offset << " " << c.origin;
    EXPECT_EQ(stream.GetPosition(), c.expected);
  }
}

TEST_F(Stream, WritePastTheEndGrowsInPlaceOrMoves) {
  struct Case {
    int boundary;
    Span before, after;
  } cases[] = {
      {1024, {1024, 10, 1024}, {1024, 25, 1024}},  // room in the granule
      {0, {1024, 10, 16}, {1040, 25, 25}},         // no room: moved to the data end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.boundary);
    Probe file;
    ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
    // A boundary of 0 means exact allocations. That case starts with 16 so that the 10 bytes get 6
    // spare ones, and the switch to 0 below makes the move allocate exactly 25.
    file.SetDiskAllocBoundary(c.boundary ? c.boundary : 16);
    CQZDFStream stream;
    ASSERT_TRUE(file.AddItem("A", &stream, 0));
    stream.Write("0123456789", 10);
    EXPECT_EQ(file.ItemSpan("A"), c.before);
    file.SetDiskAllocBoundary(c.boundary);
    stream.Seek(5, CQZDFStream::begin);
    // The write ends at 5 + 20 = 25. That fits into 1024 but not into 16, so in the second case
    // the item moves to the data end at 1024 + 16 = 1040, and its first five bytes must move with
    // it.
    stream.Write("abcdefghijklmnopqrst", 20);
    EXPECT_EQ(file.ItemSpan("A"), c.after);
    EXPECT_EQ(stream.GetPosition(), 25);
    stream.Close();
    EXPECT_EQ(ReadItem(file, "A"), "01234abcdefghijklmnopqrst");
  }
}

TEST_F(Stream, SetLength) {
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(file.AddItem("A", &stream, 100));
  // B takes the granule right after A, so A cannot grow past 1024 bytes where it is.
  ASSERT_TRUE(file.Add("B", 1));
  stream.Seek(50, CQZDFStream::begin);
  stream.SetLength(0);
  // Shrinking keeps the allocation, so the next SetLength(100) needs no new space. The position of
  // 50 is pulled back to the new end.
  EXPECT_EQ(file.ItemSpan("A"), (Span{1024, 0, 1024}));
  EXPECT_EQ(stream.GetPosition(), 0);
  stream.SetLength(100);
  stream.Seek(60, CQZDFStream::begin);
  stream.SetLength(3000);
  // B ends at 3072, which is where A goes; its 3000 bytes round up to three granules, also 3072.
  EXPECT_EQ(file.ItemSpan("A"), (Span{3072, 3000, 3072}));
  EXPECT_EQ(stream.GetPosition(), 60);
  EXPECT_EQ(stream.GetLength(), 3000);
}

TEST_F(Stream, FailedGrowthThrowsAndChangesNothing) {
  platform::FaultyFileSystem faulty;  // outlives the files it opens
  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  CQZDFStream stream;
  ASSERT_TRUE(file.AddItem("A", &stream, 0));
  stream.Write("abc", 3);
  stream.Close();
  file.Close();
  // Put in place only now, so the container is built normally and the reopened one goes through
  // the faulty file system.
  platform::ScopedFileSystem scoped(faulty);
  ASSERT_TRUE(file.Open(Path().c_str(), 0, FALSE, FALSE));
  ASSERT_TRUE(file.FindItem("A", &stream));
  stream.Seek(0, CQZDFStream::end);
  faulty.FailWrite(1);  // lengthening the data file
  std::string big(2000, 'x');
  try {
    // The item would need 3 + 2000 bytes, more than its 1024, so the data file has to be
    // lengthened before anything is stored.
    stream.Write(big.data(), static_cast<unsigned>(big.size()));
    FAIL() << "no exception";
  } catch (const platform::FileException& e) {
    EXPECT_EQ(e.m_cause, platform::FileException::genericException);
    EXPECT_EQ(e.m_lOsError, 0);
  }
  EXPECT_EQ(stream.GetPosition(), 3);
  EXPECT_EQ(file.ItemSpan("A"), (Span{1024, 3, 1024}));
  // One more than the largest signed 32-bit number, while lengths are kept as int; it must be
  // refused and not wrap to a negative length.
  EXPECT_THROW(stream.SetLength(0x80000000ull), platform::FileException);
}

// A stream may outlive its container's open state, so without an item its calls return zero or do
// nothing instead of throwing.
TEST_F(Stream, DetachedStreamsDoNothing) {
  CQZDFStream stream;
  char buffer[4];
  EXPECT_FALSE(stream);
  EXPECT_EQ(stream.Read(buffer, 4), 0u);
  EXPECT_EQ(stream.Seek(3, CQZDFStream::begin), 0);
  EXPECT_EQ(stream.GetLength(), 0);
  EXPECT_NO_THROW(stream.Write("x", 1));
  EXPECT_NO_THROW(stream.SetLength(5));

  Probe file;
  ASSERT_TRUE(file.Create(Path().c_str(), FALSE));
  ASSERT_TRUE(file.AddItem("A", &stream, 4));
  EXPECT_TRUE(stream);
  EXPECT_EQ(stream.GetItemName(), "A");
  file.Close();  // detaches every stream
  EXPECT_FALSE(stream);
  EXPECT_EQ(stream.GetLength(), 0);
}

}  // namespace
