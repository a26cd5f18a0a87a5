// Frames written out byte by byte from the layout, so that a mistake made the
// same way in the writer and the reader cannot hide.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/qzfm.h"
#include "frame_recorder.h"

namespace {

using corlette::testing::Bytes;
using corlette::testing::Feed;
using corlette::testing::FrameRecorder;
using corlette::testing::HandRotated;
using Wire = std::vector<std::uint8_t>;

TEST(GoldenFrames, RequestFrameForArea2IsNotRotated) {
  std::array<std::uint8_t, 16> out{};
  ASSERT_EQ(qzfmPrepareOutputFrame(2, 3, Bytes("HP2").data(), out.data()), 10);
  // SUM = 255 + 43+02+48+50+32+03 = 0x211 -> 0x11; XOR = FF^43^02^48^50^32^03 = 0x97
  EXPECT_EQ(Wire(out.begin(), out.begin() + 10), (Wire{0xFF, 0x43, 0x02, 0x48, 0x50, 0x32, 0x03, 0x11, 0x97, 0x00}));
}

TEST(GoldenFrames, RequestFrameForArea1IsRotatedLeftByThree) {
  std::array<std::uint8_t, 16> out{};
  ASSERT_EQ(qzfmPrepareOutputFrame(1, 3, Bytes("HP2").data(), out.data()), 10);
  // FF 42 02 48 50 32 03 10 96 00 before rotation; FF and 00 stay.
  EXPECT_EQ(Wire(out.begin(), out.begin() + 10), (Wire{0xFF, 0x12, 0x10, 0x42, 0x82, 0x91, 0x18, 0x80, 0xB4, 0x00}));
}

TEST(GoldenFrames, RequestAreasAndLimits) {
  std::array<std::uint8_t, 520> out{};
  ASSERT_EQ(qzfmPrepareOutputFrame(0, 0, nullptr, out.data()), 7);
  EXPECT_EQ(out[1], 'A');
  ASSERT_EQ(qzfmPrepareOutputFrame(3, 1, Bytes("x").data(), out.data()), 8);
  EXPECT_EQ(out[1], 0x0A);  // "A" rotated
  std::vector<std::uint8_t> data(506, 'x');
  out.fill(0x77);
  EXPECT_EQ(qzfmPrepareOutputFrame(2, 506, data.data(), out.data()), 0);
  EXPECT_EQ(out[0], 0x77) << "nothing written";
  EXPECT_EQ(qzfmPrepareOutputFrame(2, 505, data.data(), out.data()), 512);
  EXPECT_EQ(qzfmPrepareOutputFrame(4, 3, data.data(), out.data()), 0);
  EXPECT_EQ(qzfmPrepareOutputFrame(-1, 3, data.data(), out.data()), 0);
}

class HandBuiltIntake : public ::testing::Test {
 protected:
  CFrameManager m_manager;
  FrameRecorder m_recorder{m_manager};
};

TEST_F(HandBuiltIntake, PlainAreaTextFrame) {
  // FF "A" STX "OK" ETX SUM XOR 00 with SUM = 0xDF and XOR = 0xBB, rotated.
  Feed(m_manager, Wire{0xFF, 0x0A, 0x10, 0x7A, 0x5A, 0x18, 0xFE, 0xDD, 0x00});
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_recorder.Frames()[0].letter, 'A');
  EXPECT_EQ(m_recorder.Frames()[0].Payload(), "OK");
}

TEST_F(HandBuiltIntake, ScrambledFrameMethod1Key5) {
  // Letter "d", payload "AB", every byte encoded (XOR 5): 44 47.
  // Type (NOT "d") | 80 = 9B, KEY 25, CHK 9B^44^47^25 = BD. Swap position:
  // BD rotated right by 1 is DE, low nibble 14 > L - 4 = 3, so 3: offsets 1
  // and 3 trade their low 7 bits, 9B/47 -> C7/1B. Then rotated.
  Feed(m_manager, Wire{0xFF, 0x3E, 0x22, 0xD8, 0x29, 0xED, 0x00});
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_recorder.Frames()[0].letter, 'd');
  EXPECT_EQ(m_recorder.Frames()[0].Payload(), "AB");
}

TEST_F(HandBuiltIntake, ScrambledFrameWithTheKeyInTheTypeByte) {
  // Letter "b", payload "12345" (n = all), method 2 (add the key on intake),
  // key 7: bytes 31-7.. = 2A 2B 2C 2D 2E; type (7 ^ 62) | 80 = E5; KEY 47;
  // CHK E5^2A^2B^2C^2D^2E^47 = 8C; 8C rotated right by 2 is 23, low nibble 3:
  // offsets 1 and 3 trade low bits, E5/2B -> AB/65.
  const Wire frame{0xFF, 0xAB, 0x2A, 0x65, 0x2C, 0x2D, 0x2E, 0x47, 0x8C, 0x00};
  Feed(m_manager, HandRotated(frame));
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_recorder.Frames()[0].letter, 'b');
  EXPECT_EQ(m_recorder.Frames()[0].Payload(), "12345");
}

TEST_F(HandBuiltIntake, SubstitutionKeyFrame) {
  // "D" with key index 5 (payload byte 0 bit 4, byte 2 bit 1, byte 3 bit 6)
  // and area 3 (byte 1 bit 2, byte 8 bit 5, byte 9 bit 0); other bits from "A".
  const Wire frame{0xFF, 0x44, 0x02, 0x51, 0x45, 0x41, 0x41, 0x40, 0x41,
                   0x41, 0x41, 0x61, 0x40, 0x03, 0x04, 0x8E, 0x00};
  Feed(m_manager, HandRotated(frame));
  EXPECT_TRUE(m_recorder.Frames().empty()) << "a key frame never reaches the decoder";
  EXPECT_EQ(m_manager.SubstitutionKeyIndex(), 5);
  EXPECT_EQ(m_manager.SubstitutionArea(), 3);
  EXPECT_EQ(m_manager.Statistics().errors, 0u);
}

TEST_F(HandBuiltIntake, KeyFrameCarriesTheSelectorAndTheSecondKey) {
  // "0", 24 bytes: selector "b" at 13; second key = low nibble of 18 (0x3C ->
  // C) with the high nibble of 16 (0x95 -> 9).
  Wire frame{0xFF, '0', 0x02, '9', '9', '0', '1', '0', '1', '0', '9', '3', '0', 'b',
             ' ', ' ', 0x95, ' ', 0x3C, ' ', 0x03, 0x00, 0x00, 0x00};
  unsigned sum = 0xFF;
  std::uint8_t x = 0xFF;
  for (int i = 1; i <= 20; ++i) {
    sum += frame[i];
    x ^= frame[i];
  }
  frame[21] = static_cast<std::uint8_t>(sum);
  frame[22] = x;
  Feed(m_manager, HandRotated(frame));
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_manager.SelectorKey(), 'b');
  EXPECT_EQ(m_manager.SecondKey(), 0x9C);
}

}  // namespace
