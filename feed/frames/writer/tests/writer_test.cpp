/*
 * Checks FrameWriter against frames with known bytes, against the readers ChecksHold and
 * ReadSubstitutionKey, and against input it has to refuse. The writer carries its selector and
 * substitution key from one call to the next, so the order of calls within a test decides what
 * later frames look like. Tests that depend on drawn bits give the writer a fixed seed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/frame_bytes.h"
#include "corlette/substitution.h"
#include "corlettewriter/frame_writer.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;

// The Scrambled overload with a given method and key takes only a byte span, which text does not
// convert to. The temporary vector lives until the end of the full expression, long enough for the
// call.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The frame must not be empty, because front() and back() are undefined on an empty vector;
// callers assert that first.
bool InnerBytesAreClean(const Frame& frame) {
  for (std::size_t i = 1; i + 1 < frame.size(); ++i) {
    if (frame[i] == 0x00 || frame[i] == 0xFF) return false;
  }
  return frame.front() == 0xFF && frame.back() == 0x00;
}

TEST(FrameWriter, MatchesFramesBuiltByHand) {
  FrameWriter writer;
  EXPECT_EQ(writer.Plain('A', "OK"), (Frame{0xFF, 0x41, 0x02, 0x4F, 0x4B, 0x03, 0xDF, 0xBB, 0x00}));
  // The wire form rotates each byte left by three bits: 0x41 becomes 0x0A, while the framing bytes
  // 0xFF and 0x00 stay as they are.
  EXPECT_EQ(FrameWriter::ToWire(writer.Plain('A', "OK")),
            (Frame{0xFF, 0x0A, 0x10, 0x7A, 0x5A, 0x18, 0xFE, 0xDD, 0x00}));
  // The third byte from the end holds method and key as method << 5 | key: 1 and 5 give 0x25 here,
  // 2 and 7 give 0x47 in the next frame.
  EXPECT_EQ(writer.Scrambled('d', Bytes("AB"), 1, 5), (Frame{0xFF, 0xC7, 0x44, 0x1B, 0x25, 0xBD, 0x00}));
  EXPECT_EQ(writer.Scrambled('b', Bytes("12345"), 2, 7),
            (Frame{0xFF, 0xAB, 0x2A, 0x65, 0x2C, 0x2D, 0x2E, 0x47, 0x8C, 0x00}));
}

TEST(FrameWriter, EveryKindIsCleanAndChecked) {
  FrameWriter writer(42);
  // A braced list is evaluated left to right, which this sequence needs: the "0" frame sets
  // selector b before PageRows uses it, key index 127 leaves substitution off, and index 0
  // switches it on for the last frame alone. The 507-byte payloads reach the limit, as scrambling
  // adds 5 bytes: 507 + 5 = 512. The page literal is split after \x10, since the hex escape would
  // otherwise swallow the following "00".
  const std::vector<Frame> frames = {
      writer.Plain('B', "HPb reply"),
      writer.KeyFrame('1', "2401150930", 'a', 0xFF),
      writer.KeyFrame('0', "0000000000", 'b', 0x00),
      writer.PageRows("FX01\x10" "00text"),
      writer.Scrambled('h', std::string(507, 'x')),
      writer.Scrambled('|', ""),
      writer.SubstitutionKey(127, 7),
      writer.SubstitutionKey(0, 0),
      writer.Scrambled('h', std::string(507, 'x')),  // substituted
  };
  for (const Frame& frame : frames) {
    ASSERT_FALSE(frame.empty());
    EXPECT_TRUE(InnerBytesAreClean(frame));
    EXPECT_LE(frame.size(), 512u);
  }
  // Unsubstituted frames pass their checks as written; "4" only once the
  // addend is back, which intake does.
  for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 7u}) EXPECT_TRUE(corlette::ChecksHold(frames[i])) << i;
  EXPECT_FALSE(corlette::ChecksHold(frames[8])) << "substitution comes after the check byte";
  EXPECT_EQ(frames[1].size(), 24u);
  EXPECT_EQ(frames[6].size(), 17u);
}

TEST(FrameWriter, SubstitutionKeyFieldsReadBack) {
  FrameWriter writer(8);
  // Runs through the full range, 128 * 8 = 1024 pairs, so the drawn filler bits vary while the two
  // fields must read back exactly.
  for (int index = 0; index < 128; ++index) {
    for (int area = 0; area < 8; ++area) {
      const Frame frame = writer.SubstitutionKey(index, area);
      const corlette::SubstitutionKey key = corlette::ReadSubstitutionKey(frame);
      ASSERT_EQ(key.index, index);
      ASSERT_EQ(key.area, area);
      ASSERT_TRUE(InnerBytesAreClean(frame));
      EXPECT_EQ(writer.KeyIndex(), index >= 64 ? -1 : index);
    }
  }
}

TEST(FrameWriter, FollowsTheStateItAnnounces) {
  FrameWriter writer(8);
  EXPECT_TRUE(writer.PageRows("FX01\x10" "00x").empty()) << "no selector yet";
  writer.KeyFrame('0', "0000000000", 'c', 0);
  EXPECT_TRUE(writer.PageRows("FX01\x10" "00x").empty()) << "c has no addend";
  writer.SubstitutionKey(12, 4);
  EXPECT_EQ(writer.KeyIndex(), 12);
  writer.KeyFrame('0', "0000000000", 'a', 0);
  EXPECT_EQ(writer.KeyIndex(), 12) << "only a 1 frame switches substitution off";
  writer.KeyFrame('1', "0000000000", 'a', 0);
  EXPECT_EQ(writer.KeyIndex(), -1);
  EXPECT_EQ(writer.KeyArea(), 7);
}

TEST(FrameWriter, Refusals) {
  FrameWriter writer(8);
  // Selector a has to be set first; without a selector the page-row case below would come back
  // empty whatever its bytes were.
  writer.KeyFrame('0', "0000000000", 'a', 0);
  struct Case {
    const char* what;
    Frame frame;
  };
  // The plain payload with a 0 states its length, as a view made from the bare literal would end
  // after "a". A plain frame adds 7 bytes, so 506 is the first size refused: 506 + 7 = 513. The
  // two KEY byte cases are the ends of method << 5 | key: 0 and 7 << 5 | 31 = 255.
  const Case cases[] = {
      {"letter outside the scrambled set", writer.Scrambled('v', "abcdef")},
      {"plain letter as scrambled", writer.Scrambled('A', "abcdef")},
      {"shorter than the encoded count", writer.Scrambled('j', "0005")},
      {"a 255 past the encoded bytes", writer.Scrambled('j', "0005 123\xFF")},
      {"a 0 in a plain payload", writer.Plain('A', std::string_view("a\0b", 3))},
      {"scrambled letter as plain", writer.Plain(0xE1, "abc")},
      {"over 512 bytes", writer.Plain('C', std::string(506, 'x'))},
      {"type byte 255: method 2, key 0x62 ^ 0x7F", writer.Scrambled('b', Bytes("123456"), 2, 0x1D)},
      {"KEY byte 0", writer.Scrambled('b', Bytes("123456"), 0, 0)},
      {"KEY byte 255", writer.Scrambled('b', Bytes("123456"), 7, 31)},
      {"method outside 0 to 7", writer.Scrambled('b', Bytes("123456"), 8, 1)},
      {"page byte equal to the addend", writer.PageRows("FX01\x10" "00\x05")},
      {"key index above 127", writer.SubstitutionKey(128, 0)},
      {"area above 7", writer.SubstitutionKey(1, 8)},
      {"key frame text not 10 characters", writer.KeyFrame('1', "240115", 'a', 0)},
      {"key frame letter", writer.KeyFrame('2', "2401150930", 'a', 0)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.frame.empty()) << c.what;
}

}  // namespace
