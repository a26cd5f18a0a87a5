// Writer -> intake: every frame the server side writes comes out of intake
// as it went in.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/feed_constants.h"
#include "corlettewriter/frame_writer.h"
#include "frame_recorder.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::Feed;
using corlette::testing::FrameRecorder;
namespace feed = corlette::feed;

// A payload long enough for every letter's encoded count, with digits,
// blanks, a Big5 pair and run-length marks as real messages carry them.
std::string PayloadFor(std::uint8_t letter, std::size_t length) {
  // The literal is split after \x0E because a hex escape takes in all hex digits that follow, and
  // the "A" would become part of it.
  std::string payload = "HSI1 12345.5 \xA4\xA4\x0E" "A#";
  payload.insert(payload.begin(), static_cast<char>(letter));
  // Cuts or pads to the exact length. Letter and text make 19 bytes, so 12 ends before the Big5
  // pair, 23 adds four "7"s, and 1 leaves just the letter.
  payload.resize(length, '7');
  return payload;
}

// Holds one writer and one intake that must stay in step: both remember the selector and the
// substitution key. A frame therefore has to be fed in the order it was written, since writing a
// key frame already changes how the writer builds the next ones.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager.Start(8192);
    // Stands in for a server time, so that quotes and replies are taken from the first frame on.
    m_manager.SetSynchronised(true);
  }

  // Sends the frame and expects it back with its payload.
  void ExpectThrough(const Frame& frame, std::uint8_t letter, const std::string& payload) {
    // The writer answers a refused input with an empty frame; checking here tells a refusal by the
    // writer from a loss in intake.
    ASSERT_FALSE(frame.empty());
    m_recorder.Clear();
    Feed(m_manager, FrameWriter::ToWire(frame));
    ASSERT_EQ(m_recorder.Frames().size(), 1u) << "letter " << letter;
    EXPECT_EQ(m_recorder.Frames()[0].letter, letter);
    EXPECT_EQ(m_recorder.Frames()[0].Payload(), payload) << "letter " << letter;
  }

  void ExpectKeyFrame(const Frame& frame, std::uint8_t letter, const std::string& text) {
    ASSERT_FALSE(frame.empty());
    m_recorder.Clear();
    Feed(m_manager, FrameWriter::ToWire(frame));
    ASSERT_EQ(m_recorder.Frames().size(), 1u);
    EXPECT_EQ(m_recorder.Frames()[0].letter, letter);
    // Compares just the leading text, because the rest of a key payload holds the selector, blanks
    // and two bytes with randomly drawn halves.
    EXPECT_EQ(m_recorder.Frames()[0].Payload().substr(0, text.size()), text);
  }

  // For frames that intake uses itself: a substitution key changes its state and must not reach
  // the recorder.
  void ExpectConsumed(const Frame& frame) {
    ASSERT_FALSE(frame.empty());
    m_recorder.Clear();
    Feed(m_manager, FrameWriter::ToWire(frame));
    EXPECT_TRUE(m_recorder.Frames().empty());
  }

  void ExpectNoErrors() {
    const QZFrameStatistics s = m_manager.Statistics();
    EXPECT_EQ(s.errors, 0u);
  }

  CFrameManager m_manager;
  // Has to stay below m_manager: members are built in order of declaration, and the recorder is
  // given the manager.
  FrameRecorder m_recorder{m_manager};
  // A fixed seed repeats the same draws on each run, so a failure can be reproduced.
  FrameWriter m_writer{2024};
};

TEST_F(RoundTrip, EveryScrambledLetterWithEveryMethod) {
  for (char c : std::string_view(feed::kScrambledLetters)) {
    const auto letter = static_cast<std::uint8_t>(c);
    // 507 is the longest payload here: with the five framing bytes it makes a frame of 512.
    for (std::size_t length : {12u, 40u, 507u}) {
      const std::string payload = PayloadFor(letter, length);
      for (int method = 0; method < 8; ++method) {
        int written = 0;
        for (int key = 0; key < 32; ++key) {
          Frame frame = m_writer.Scrambled(letter, corlette::testing::Bytes(payload), method, key);
          if (frame.empty()) continue;  // this key would put a 0 or 255 in the frame
          ++written;
          ExpectThrough(frame, letter, payload);
        }
        // Without this count a method whose 32 keys were all refused would pass without sending
        // anything.
        EXPECT_GT(written, 0) << "no key works for method " << method << " letter " << c;
      }
    }
  }
  ExpectNoErrors();
}

// Leaves method and key to the writer's generator, while the letters go round in turn and the
// lengths run from 10 to 309.
TEST_F(RoundTrip, DrawnMethodsAndKeys) {
  for (int i = 0; i < 2000; ++i) {
    const auto letter = static_cast<std::uint8_t>(feed::kScrambledLetters[i % feed::kScrambledLetterCount]);
    const std::string payload = PayloadFor(letter, 10 + static_cast<std::size_t>(i % 300));
    ExpectThrough(m_writer.Scrambled(letter, payload), letter, payload);
  }
  ExpectNoErrors();
}

TEST_F(RoundTrip, EverySubstitutionVariantAndArea) {
  // Stops before kKeyIndexOff, because the writer treats indices from there on as switching
  // substitution off.
  for (int keyIndex = 0; keyIndex < feed::kKeyIndexOff; ++keyIndex) {
    for (int area = 0; area < 8; ++area) {
      ExpectConsumed(m_writer.SubstitutionKey(keyIndex, area));
      ASSERT_EQ(m_manager.SubstitutionKeyIndex(), keyIndex);
      ASSERT_EQ(m_manager.SubstitutionArea(), area);
      for (std::size_t length : {1u, 6u, 23u, 64u, 200u, 507u}) {
        // A letter's encoded count may not exceed the payload, or the writer returns an empty
        // frame; the payloads of 1 and 6 bytes therefore go out under 'c' instead of 'j'.
        const std::uint8_t letter = length < 8 ? 'c' : 'j';
        const std::string payload = PayloadFor(letter, length);
        ExpectThrough(m_writer.Scrambled(letter, payload), letter, payload);
      }
    }
  }
  ExpectNoErrors();
}

TEST_F(RoundTrip, PlainKinds) {
  ExpectThrough(m_writer.Plain('A', "HPaOK"), 'A', "HPaOK");
  ExpectThrough(m_writer.Plain('B', "HPb0000"), 'B', "HPb0000");
  // An empty payload is allowed and gives the shortest plain frame, seven bytes.
  ExpectThrough(m_writer.Plain('C', ""), 'C', "");
  for (std::uint8_t selector : {'a', 'b'}) {
    // The key frame goes first because PageRows takes its addend from the selector just written,
    // and intake needs the same selector to add it back.
    ExpectKeyFrame(m_writer.KeyFrame('0', "0000000000", selector, 0x5A), '0', "0000000000");
    EXPECT_EQ(m_manager.SelectorKey(), selector);
    // 0x5A travels in halves: the 5 in the upper half of one payload byte, the A in the lower half
    // of another. This checks that they are joined again.
    EXPECT_EQ(m_manager.SecondKey(), 0x5A);
    const std::string rows = "FX12\x10" "0A\xA4\xA4 quote \x10" "1Bmore";
    ExpectThrough(m_writer.PageRows(rows), '4', rows);
  }
  const Frame time = m_writer.KeyFrame('1', "2401150930", 'b', 0xC3);
  // Ten bytes of text, seven of selector, key halves and blanks, and seven of framing.
  EXPECT_EQ(time.size(), 24u);
  ExpectKeyFrame(time, '1', "2401150930");
  EXPECT_EQ(m_manager.SecondKey(), 0xC3);
  ExpectNoErrors();
}

// A session as a server sends it: key frames, substitution switched on and
// off, page rows, quotes and replies.
TEST_F(RoundTrip, SessionWithAndWithoutSubstitution) {
  const std::string rows = "FX01\x10" "00Hang Seng";
  ExpectKeyFrame(m_writer.KeyFrame('1', "2401150930", 'a', 0x42), '1', "2401150930");
  ExpectThrough(m_writer.Scrambled('f', "HSI HSI HKEX"), 'f', "HSI HSI HKEX");
  ExpectThrough(m_writer.PageRows(rows), '4', rows);
  ExpectConsumed(m_writer.SubstitutionKey(17, 2));
  ExpectThrough(m_writer.Scrambled('j', "0005 8650"), 'j', "0005 8650");
  ExpectThrough(m_writer.Scrambled('h', rows), 'h', rows);
  ExpectThrough(m_writer.Plain('B', "HPc hello"), 'B', "HPc hello");
  // Replaces one key by another without switching off in between.
  ExpectConsumed(m_writer.SubstitutionKey(40, 6));
  ExpectThrough(m_writer.Scrambled('k', "0700 36020 1000"), 'k', "0700 36020 1000");
  ExpectKeyFrame(m_writer.KeyFrame('1', "2401150931", 'b', 0x42), '1', "2401150931");
  // A "1" frame ends substitution on both sides at once; the next scrambled frame would come out
  // wrong if just one of them had reset.
  EXPECT_EQ(m_manager.SubstitutionKeyIndex(), -1);
  ExpectThrough(m_writer.Scrambled('l', "0005 8645"), 'l', "0005 8645");
  ExpectThrough(m_writer.PageRows(rows), '4', rows);
  ExpectNoErrors();
}

}  // namespace
