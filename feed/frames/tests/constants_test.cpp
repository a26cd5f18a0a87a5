// The feed's constants and the stages built on them: what peers rely on.

#include <array>
#include <numeric>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/feed_constants.h"
#include "corlette/frame_bytes.h"
#include "corlette/scramble_methods.h"
#include "corlette/substitution.h"

namespace {

namespace feed = corlette::feed;
using corlette::ApplyVariant;
using corlette::SubstitutionDirection;
using corlette::SubstitutionTables;

// A frame of the given length with its marks at both ends and 1 to 254 between them; with seed 0,
// byte 1 is (37 + 1) % 254 + 1 = 39. Below two bytes there is no room for both marks, so the
// result is empty.
std::vector<std::uint8_t> InnerBytes(std::size_t length, unsigned seed) {
  if (length < 2) return {};
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>((seed + i * 37 + i * i) % 254 + 1);
  bytes.front() = 0xFF;
  bytes[length - 1] = 0x00;
  return bytes;
}

// 0x00 and 0xFF are the same under any rotation, so a receiver can find the frame's ends before it
// rotates anything back.
TEST(FeedConstants, RotationKeepsTheFrameMarks) {
  EXPECT_EQ(corlette::RotateLeft(0xFF, feed::kRotation), 0xFF);
  EXPECT_EQ(corlette::RotateLeft(0x00, feed::kRotation), 0x00);
  // 0100 0011 moved left by three gives 0001 1010, with the top bits 010 coming back in at the
  // bottom.
  EXPECT_EQ(corlette::RotateLeft(0x43, feed::kRotation), 0x1A);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(corlette::RotateRight(corlette::RotateLeft(static_cast<std::uint8_t>(b), 3), 3), b);
  }
}

TEST(FeedConstants, LetterTable) {
  const auto& table = feed::LetterTable();
  // 300 - 5: for this letter the whole payload is encoded, while the next one stops at 8 bytes
  // however long the frame is. A count of -1 is one that ScrambleFrame refuses.
  EXPECT_EQ(feed::EncodedCount('h', 300), 295);
  EXPECT_EQ(feed::EncodedCount('j', 300), 8);
  EXPECT_EQ(feed::EncodedCount('v', 300), -1);
  EXPECT_EQ(feed::EncodedCount('A', 300), -1);
  int beforeSync = 0;
  // Adds the flags as 0 or 1, so the total pins the size of the set: a letter newly allowed before
  // synchronisation must change the 11 below.
  for (const feed::LetterInfo& info : table) beforeSync += info.beforeSync;
  EXPECT_EQ(beforeSync, 11);
  EXPECT_TRUE(table['>'].beforeSync);
  EXPECT_FALSE(table['h'].beforeSync);
}

TEST(SubstitutionTables, EveryColumnIsAPermutationThatKeepsTheMarks) {
  const SubstitutionTables& tables = SubstitutionTables::Feed();
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(tables.Forward(c)[0], 0);
    EXPECT_EQ(tables.Forward(c)[255], 255);
    std::set<int> values(tables.Forward(c).begin(), tables.Forward(c).end());
    // 256 different values in 256 rows leave none out or doubled, which is what makes an inverse
    // possible.
    EXPECT_EQ(values.size(), 256u);
    for (int v = 0; v < 256; ++v) EXPECT_EQ(tables.Forward(c)[tables.Inverse(c)[v]], v);
  }
}

TEST(SubstitutionTables, DrawnFromTheFeedSeed) {
  // Part of the protocol: every server draws the same tables.
  const SubstitutionTables& tables = SubstitutionTables::Feed();
  // Replays the generator next to the finished tables. The first draw always finds its row free,
  // so value 1 must sit exactly there.
  platform::MsvcRandom random(feed::kTableSeed);
  const int firstRow = random.Next() % 254 + 1;
  EXPECT_EQ(tables.Forward(0)[firstRow], 1);
  const int secondRow = random.Next() % 254 + 1;
  // Value 2 walks downwards: if it draws the row of value 1 it lands one row below, or on 254 when
  // that row is 1.
  EXPECT_EQ(tables.Forward(0)[secondRow != firstRow ? secondRow : firstRow == 1 ? 254 : firstRow - 1], 2);
  // A second build from the same seed must agree in all columns, which shows that the tables
  // depend on nothing but the generator.
  platform::MsvcRandom again(feed::kTableSeed);
  const SubstitutionTables rebuilt(again);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(rebuilt.Forward(c), tables.Forward(c));
}

TEST(SubstitutionVariants, WritingThenReadingGivesTheFrameBack) {
  for (int variant = 0; variant < feed::kVariantCount; ++variant) {
    for (int area = 0; area < 8; ++area) {
      // Length 5 has no payload and 6 has one byte, so the early return and the shortest ranges
      // are run as well as long frames.
      for (std::size_t length : {5u, 6u, 9u, 30u, 100u, 512u}) {
        const std::vector<std::uint8_t> frame = InnerBytes(length, static_cast<unsigned>(variant * 8 + area));
        std::vector<std::uint8_t> bytes = frame;
        ApplyVariant(bytes, variant, area, SubstitutionDirection::kWrite);
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], frame[1]) << "the type byte is never touched";
        EXPECT_TRUE(std::equal(bytes.end() - 3, bytes.end(), frame.end() - 3)) << "nor KEY, CHK and the end";
        // A 0x00 or 0xFF inside the written frame would look like a mark, so the written form is
        // checked too and not just the round trip.
        for (std::size_t i = 1; i + 1 < length; ++i) ASSERT_TRUE(bytes[i] != 0 && bytes[i] != 0xFF);
        ApplyVariant(bytes, variant, area, SubstitutionDirection::kRead);
        ASSERT_EQ(bytes, frame) << "variant " << variant << " area " << area << " length " << length;
      }
    }
  }
}

TEST(SubstitutionVariants, EveryTranspositionIsItsOwnInverse) {
  for (int variant = 0; variant < feed::kVariantCount; ++variant) {
    if (feed::kVariants[variant].kind != feed::VariantKind::kTranspose) continue;
    for (int area = 0; area < 8; ++area) {
      const std::vector<std::uint8_t> frame = InnerBytes(200, static_cast<unsigned>(area));
      std::vector<std::uint8_t> bytes = frame;
      ApplyVariant(bytes, variant, area, SubstitutionDirection::kRead);
      // Area 7 makes the block size 0 under this rule, and the frame must then stay as it is. In
      // all other cases the first pass has to change something, otherwise a transposition that did
      // nothing would pass as its own inverse.
      const bool blockSizeZero = feed::kVariants[variant].block == feed::BlockRule::kSevenMinusLow && area == 7;
      EXPECT_EQ(bytes == frame, blockSizeZero) << "variant " << variant << " area " << area;
      // The same direction again on purpose: a second pass, not an opposite one, must restore the
      // frame.
      ApplyVariant(bytes, variant, area, SubstitutionDirection::kRead);
      EXPECT_EQ(bytes, frame) << "variant " << variant << " area " << area;
    }
  }
}

TEST(SubstitutionVariants, OneByteBlocksStillRemapTheirBits) {
  // Variant 10: blocks of 7 - (a & 7) bytes, side by side; area 6 gives 1.
  ASSERT_EQ(feed::kVariants[10].block, feed::BlockRule::kSevenMinusLow);
  ASSERT_EQ(feed::kVariants[10].stride, feed::StrideRule::kAdjacent);
  // Eight bytes, so the range ends at index 8 - 4 = 4 and the 0x03 at index 5, the key's place,
  // stays. With one-byte blocks the swapping loop in Transpose never runs; only its middle-byte
  // step does the work.
  std::vector<std::uint8_t> bytes = {0xFF, 0x80, 0x01, 0x02, 0x41, 0x03, 0x53, 0x00};
  ApplyVariant(bytes, 10, 6, SubstitutionDirection::kRead);
  // bits 0<->5, 1<->3, 2<->6: 01 -> 20, 02 -> 08, 41 -> 24, up to L - 4 only
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0x80, 0x20, 0x08, 0x24, 0x03, 0x53, 0x00}));
}

TEST(ScrambleMethods, EncodeThenDecodeIsNoChange) {
  // Forty bytes are enough for method 4 to count down from its highest key here, 31, and start
  // over.
  std::vector<std::uint8_t> original(40);
  std::iota(original.begin(), original.end(), 100);
  for (int method = 0; method < 8; ++method) {
    for (int key = 0; key < 32; ++key) {
      std::vector<std::uint8_t> bytes = original;
      corlette::EncodeBytes(bytes, method, static_cast<std::uint8_t>(key));
      corlette::DecodeBytes(bytes, method, static_cast<std::uint8_t>(key));
      ASSERT_EQ(bytes, original) << "method " << method << " key " << key;
    }
  }
}

TEST(ScrambleMethods, DecodingByHand) {
  struct Case {
    int method;
    std::uint8_t key;
    std::vector<std::uint8_t> in, out;
  };
  // Fixed results catch a mistake made alike in both directions, which the round trip above would
  // let through. In the third case 0x2A + 7 is 0x31, and 0xFE + 7 is 0x105, cut to 0x05.
  const Case cases[] = {
      {0, 9, {0x0F, 0xF0}, {0xF0, 0x0F}},
      {1, 0x05, {0x44, 0x47}, {0x41, 0x42}},
      {2, 0x07, {0x2A, 0xFE}, {0x31, 0x05}},
      // running key 0x11, rotated right by 3: 0x22, 0x44
      {3, 0x11, {0x00, 0x00, 0x00}, {0x11, 0x22, 0x44}},
      // key 3: subtract 3, 2, 1, 3
      {4, 0x03, {0x10, 0x10, 0x10, 0x10}, {0x0D, 0x0E, 0x0F, 0x0D}},
      // key bits 0 and 4 land on bits 5 and 7
      {5, 0x11, {0x00}, {0xA0}},
      {6, 0x1E, {0x00}, {0xE1}},
      // key 0x1B shifted by 0 to 4, cut to 8 bits, then again from 0
      {7, 0x1B, {0, 0, 0, 0, 0, 0}, {0x1B, 0x36, 0x6C, 0xD8, 0xB0, 0x1B}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = c.in;
    corlette::DecodeBytes(bytes, c.method, c.key);
    EXPECT_EQ(bytes, c.out) << "method " << c.method;
  }
}

TEST(ScrambleMethods, TheSwapNeverMakesA255) {
  // Runs through all 127 type bytes from 0x80 to 0xFE with each inner byte from 1 to 254. The
  // second swap must restore both bytes, since a receiver has to undo it before it can read the
  // type.
  for (int type = 0x80; type < 0xFF; ++type) {
    for (int other = 1; other < 0xFF; ++other) {
      std::array<std::uint8_t, 4> frame = {0xFF, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(other),
                                           0x00};
      corlette::SwapTypeBits(frame, 2);
      ASSERT_NE(frame[1], 0xFF);
      ASSERT_NE(frame[2], 0xFF);
      corlette::SwapTypeBits(frame, 2);
      ASSERT_EQ(frame[1], type);
      ASSERT_EQ(frame[2], other);
    }
  }
}

TEST(ScrambleMethods, SwapPosition) {
  EXPECT_EQ(corlette::SwapPosition(0xBD, 1, 7), 3);   // 14 is past L - 4
  // Here L - 4 is 6, yet 3 is returned, so 3 is not merely the last place of a short frame.
  EXPECT_EQ(corlette::SwapPosition(0x8C, 2, 10), 3);
  EXPECT_EQ(corlette::SwapPosition(0x10, 0, 40), 36);  // 0 means L - 4
  EXPECT_EQ(corlette::SwapPosition(0x35, 0, 40), 5);
}

}  // namespace
