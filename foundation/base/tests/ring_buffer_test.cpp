/*
 * Tests the plain ring against a std::deque and against fixed cases, then the locked ring between
 * two threads. Many cases choose their sizes so that data crosses the end of the block, where a
 * wrong split or position would show. ReadAll empties a ring into a string for comparison.
 */
#include "bedrin/ring_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

std::string ReadAll(CQZRingBuffer& ring) {
  // A normal ring never queues more than its size less one, so this is enough room; resize then
  // cuts the string to what was read.
  std::string out(ring.GetBufferSize(), '\0');
  out.resize(ring.Read(out.data(), static_cast<std::uint32_t>(out.size())));
  return out;
}

TEST(RingBuffer, AgreesWithAQueueUnderRandomOperations) {
  // A fixed seed repeats the same sequence on each run, so a failing step can be reproduced.
  std::mt19937 random(1234);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  CQZRingBuffer ring;
  ASSERT_TRUE(ring.Create(16, false));
  std::deque<std::uint8_t> model;
  std::uint8_t next = 0;
  for (int step = 0; step < 20000; ++step) {
    std::uint32_t size = ring.GetBufferSize();
    // Up to 20 bytes against 15 free at the start, so short writes and reads occur as well.
    int n = pick(0, 20);
    switch (pick(0, 9)) {
      case 0: case 1: case 2: case 3: {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        for (auto& b : bytes) b = next++;
        std::uint32_t stored = ring.Write(bytes.data(), static_cast<std::uint32_t>(n));
        ASSERT_EQ(stored, std::min<std::uint32_t>(n, size - 1 - static_cast<std::uint32_t>(model.size())));
        model.insert(model.end(), bytes.begin(), bytes.begin() + stored);
        // Takes back the values that were not stored, so the queued bytes keep counting without a
        // gap.
        next = static_cast<std::uint8_t>(next - (n - stored));
        break;
      }
      case 4: case 5: case 6: {
        // About one read in four only peeks and must leave the model untouched.
        bool remove = pick(0, 3) != 0;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        std::uint32_t got = ring.Read(bytes.data(), static_cast<std::uint32_t>(n), remove);
        ASSERT_EQ(got, std::min<std::size_t>(n, model.size()));
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.begin() + got, model.begin()));
        if (remove) model.erase(model.begin(), model.begin() + got);
        break;
      }
      case 7: case 8: {
        ring.Purge(static_cast<std::uint32_t>(n));
        // A count of 0 purges everything, as in the ring.
        model.erase(model.begin(), n == 0 ? model.end() : model.begin() + std::min<std::size_t>(n, model.size()));
        break;
      }
      default: {
        // From 2 up, because a ring of size 1 could not hold a byte.
        std::uint32_t newSize = static_cast<std::uint32_t>(pick(2, 40));
        ASSERT_TRUE(ring.AdjustBufferSize(newSize));
        if (model.size() > newSize - 1) model.resize(newSize - 1);  // the oldest stay
        break;
      }
    }
    ASSERT_EQ(ring.GetQueuedByteCount(), model.size()) << step;
    ASSERT_EQ(ring.GetFreeByteCount(), ring.GetBufferSize() - 1 - model.size()) << step;
  }
}

TEST(RingBuffer, OverwriteModeTable) {
  struct Case {
    std::uint32_t queued;   // bytes 'a'... written first
    std::string write;      // then this
    std::uint32_t stored;
    std::string readBack;   // everything queued afterwards
  } cases[] = {
      {2, "XYZW", 4, "abXYZW"},       // fits: as normal mode
      {7, "XYZ", 3, "YZ"},            // two unread bytes overwritten; the read position stays
      {0, "0123456789", 8, ""},       // at most the capacity; a full turn leaves the count
      {3, "XYZWV", 5, ""},            // the write position comes round to the read position
  };
  for (const Case& c : cases) {
    // A new ring for each row, so both positions start at 0.
    CQZRingBuffer ring;
    ASSERT_TRUE(ring.Create(8, true));
    std::string first;
    for (std::uint32_t i = 0; i < c.queued; ++i) first += static_cast<char>('a' + i);
    ASSERT_EQ(ring.Write(first.data(), c.queued), c.queued);
    EXPECT_EQ(ring.Write(c.write.data(), static_cast<std::uint32_t>(c.write.size())), c.stored) << c.write;
    EXPECT_EQ(ReadAll(ring), c.readBack) << c.write;
  }
}

TEST(RingBuffer, EdgeCases) {
  CQZRingBuffer ring;
  ASSERT_TRUE(ring.Create(8, false));
  EXPECT_EQ(ring.Write("1234567", 7), 7u);
  EXPECT_EQ(ring.Write("8", 1), 0u);  // one byte stays free
  char peek[3];
  char again[3];
  ASSERT_EQ(ring.Read(peek, 3, false), 3u);
  ASSERT_EQ(ring.Read(again, 3, false), 3u);
  EXPECT_EQ(std::string(peek, 3), std::string(again, 3));
  ring.Purge(3);
  // The two peeks removed nothing: 7 - 3 leaves 4.
  EXPECT_EQ(ring.GetQueuedByteCount(), 4u);
  ring.Purge(0);
  EXPECT_EQ(ring.GetQueuedByteCount(), 0u);

  CQZRingBuffer wrap;
  ASSERT_TRUE(wrap.Create(8, false));
  wrap.Write("123456", 6);
  wrap.Purge(0);  // both positions 2 bytes before the end
  // AB fills positions 6 and 7, CDE goes to 0 to 2, and reading has to join the two parts.
  EXPECT_EQ(wrap.Write("ABCDE", 5), 5u);
  EXPECT_EQ(ReadAll(wrap), "ABCDE");

  CQZRingBuffer big;
  ASSERT_TRUE(big.Create(16, false));
  big.Write("ab", 2);
  big.Purge(2);
  big.Write("0123456789", 10);
  // The same size returns at once and keeps the data where it is, from position 2.
  ASSERT_TRUE(big.AdjustBufferSize(16));
  EXPECT_EQ(big.GetQueuedByteCount(), 10u);
  ASSERT_TRUE(big.AdjustBufferSize(8));
  EXPECT_EQ(big.GetBufferSize(), 8u);
  // A size of 8 holds 7 bytes, so the newest three are dropped.
  EXPECT_EQ(ReadAll(big), "0123456");

  // A ring that was never created answers with 0 throughout; Destroy brings ring back to that
  // state below.
  CQZRingBuffer none;
  char byte = 0;
  EXPECT_EQ(none.Write("x", 1), 0u);
  EXPECT_EQ(none.Read(&byte, 1), 0u);
  none.Purge(0);
  EXPECT_EQ(none.GetQueuedByteCount(), 0u);
  EXPECT_EQ(none.GetFreeByteCount(), 0u);
  ring.Destroy();
  EXPECT_EQ(ring.GetBufferSize(), 0u);
  EXPECT_EQ(ring.GetFreeByteCount(), 0u);
  EXPECT_EQ(ring.Write("x", 1), 0u);
}

// The locked ring offers no unlocked operation through a plain ring.
static_assert(!std::is_convertible_v<CQZMtRingBuffer*, CQZRingBuffer*>);

TEST(MtRingBuffer, CarriesBytesInOrderBetweenThreads) {
  CQZMtRingBuffer ring;
  // The pattern repeats every 251 bytes and the ring every 257, so a stale byte from one lap
  // earlier would differ from the expected one.
  ASSERT_TRUE(ring.Create(257, false));
  constexpr int kBytes = 200000;
  std::thread producer([&] {
    std::uint8_t chunk[61];
    int sent = 0;
    while (sent < kBytes) {
      int n = std::min<int>(sizeof chunk, kBytes - sent);
      for (int i = 0; i < n; ++i) chunk[i] = static_cast<std::uint8_t>((sent + i) % 251);
      int stored = static_cast<int>(ring.Write(chunk, static_cast<std::uint32_t>(n)));
      // Only the stored bytes count; the rest are generated again in the next chunk.
      sent += stored;
      if (stored == 0) std::this_thread::yield();
    }
  });
  int received = 0;
  bool inOrder = true;
  std::uint8_t chunk[97];
  while (received < kBytes) {
    std::uint32_t n = ring.Read(chunk, sizeof chunk);
    // Collected in a flag rather than asserted, because leaving the test before join would destroy
    // a joinable thread and end the program.
    for (std::uint32_t i = 0; i < n; ++i) inOrder &= chunk[i] == static_cast<std::uint8_t>((received + static_cast<int>(i)) % 251);
    received += static_cast<int>(n);
    if (n == 0) std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(ring.GetQueuedByteCount(), 0u);
}

}  // namespace
