// The word-at-a-time loops agree with the byte loops at every length.

#include <vector>

#include <gtest/gtest.h>

#include "../word_ops.h"

namespace {

namespace words = corlette::words;

TEST(WordOps, AgreeWithByteLoopsAtEveryLength) {
  std::vector<std::uint8_t> data(600);
  // The multiplier is odd, so the values run through all 256 bytes before they repeat.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  // Starting at 0 covers the empty case and sizes below one word, which take the byte loop; the
  // rest covers each remainder of 8.
  for (std::size_t size = 0; size <= 520; ++size) {
    const std::uint8_t* p = data.data() + 3;  // unaligned on purpose
    std::uint8_t x = 0;
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) {
      x ^= p[i];
      sum += p[i];
    }
    ASSERT_EQ(words::XorOf(p, size), x) << size;
    ASSERT_EQ(words::SumOf(p, size), static_cast<std::uint8_t>(sum)) << size;

    std::vector<std::uint8_t> first(size), second(size), added(p, p + size), xored(p, p + size);
    words::RotateRightInto(p, size, 3, first.data(), second.data());
    // Adding 0xF9 makes all bytes from 7 up wrap, as 0x07 + 0xF9 gives 0, so a carry leaking into
    // the neighbouring byte would show.
    words::AddTo(added.data(), size, 0xF9);
    words::XorWith(xored.data(), size, 0x5C);
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(first[i], static_cast<std::uint8_t>((p[i] >> 3) | (p[i] << 5))) << size;
      ASSERT_EQ(second[i], first[i]);
      ASSERT_EQ(added[i], static_cast<std::uint8_t>(p[i] + 0xF9)) << size;
      ASSERT_EQ(xored[i], p[i] ^ 0x5C);
    }
  }
  // 4096 bytes are 512 words, so the lanes are emptied four times.
  std::vector<std::uint8_t> full(4096, 0xFF);  // lanes flushed on the way
  EXPECT_EQ(words::SumOf(full.data(), full.size()), static_cast<std::uint8_t>(4096 * 255));
}

}  // namespace
