// The stream road: the same frames come out however the bytes are cut.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlettewriter/frame_writer.h"
#include "frame_recorder.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::Delivered;
using corlette::testing::FrameRecorder;

// Rotated frames of every kind, back to back, and what intake must hand over.
struct Stream {
  Frame bytes;
  std::size_t delivered = 0;  // frames that reach the decoder
};

// Builds the frames with one writer. The braces evaluate from left to right, which matters here:
// the page rows need the selector of the "1" frame, and the scrambled frames after the
// substitution key are written with it. The seed is fixed, so each call returns the same bytes.
Stream MakeStream() {
  FrameWriter writer(77);
  std::vector<Frame> frames = {
      writer.KeyFrame('1', "2401150930", 'b', 0x33),
      writer.Scrambled('d', "HKEX0005M"),
      writer.PageRows("FX01\x10" "00row zero"),
      writer.SubstitutionKey(21, 4),
      writer.Scrambled('j', "0005 86.50"),
      writer.Plain('B', "HPc text"),
      writer.Scrambled('h', "FX02\x10" "05\x0E" "-\x50"),
      writer.Scrambled('?', std::string(300, 'n')),
  };
  Stream stream;
  for (const Frame& frame : frames) {
    const Frame wire = FrameWriter::ToWire(frame);
    stream.bytes.insert(stream.bytes.end(), wire.begin(), wire.end());
    // Looks at the letter in the frame as written, before rotation. Intake keeps "D" frames to
    // itself, so seven of the eight count.
    if (frame[1] != 'D') ++stream.delivered;
  }
  return stream;
}

class StreamIntake : public ::testing::Test {
 protected:
  void SetUp() override { Restart(8192); }
  // Brings the one manager back to a fresh start with the given ring, so that no partial frame,
  // key or count from an earlier pass affects the next. The recorder is emptied as well.
  void Restart(int ringSize) {
    m_manager.Start(ringSize);
    m_manager.SetSynchronised(true);
    m_recorder.Clear();
  }
  // Feeds the half-open range from..to, so two calls that share a cut send no byte twice and leave
  // none out.
  void Insert(const Frame& bytes, std::size_t from, std::size_t to) {
    m_manager.InsertDataStream(bytes.data() + from, static_cast<int>(to - from));
  }

  CFrameManager m_manager;
  FrameRecorder m_recorder{m_manager};
};

TEST_F(StreamIntake, WholeSplitAtEveryByteAndByteByByteAgree) {
  const Stream stream = MakeStream();
  Insert(stream.bytes, 0, stream.bytes.size());
  // A copy, because Restart clears the recorder and this list is the yardstick for the later
  // passes.
  const std::vector<Delivered> whole = m_recorder.Frames();
  ASSERT_EQ(whole.size(), stream.delivered);
  const QZFrameStatistics wholeCounts = m_manager.Statistics();
  EXPECT_EQ(wholeCounts.errors, 0u);
  EXPECT_EQ(wholeCounts.pendingBytes, 0u);

  // Frame by frame through the single-frame road gives the same.
  Restart(8192);
  std::size_t start = 0;
  for (std::size_t i = 0; i < stream.bytes.size(); ++i) {
    // A 0 byte can serve as the divider because the frames carry it just at their end, and
    // rotating a byte of 0 leaves it 0.
    if (stream.bytes[i] != 0) continue;
    // The length takes in the closing 0.
    m_manager.ProcessFrame(stream.bytes.data() + start, static_cast<int>(i + 1 - start));
    start = i + 1;
  }
  EXPECT_EQ(m_recorder.Frames(), whole);

  // Runs from 1 to one before the end so that both parts hold at least one byte; the cuts fall
  // inside key frames, check bytes and between frames alike.
  for (std::size_t cut = 1; cut < stream.bytes.size(); ++cut) {
    Restart(8192);
    Insert(stream.bytes, 0, cut);
    Insert(stream.bytes, cut, stream.bytes.size());
    ASSERT_EQ(m_recorder.Frames(), whole) << "cut at " << cut;
    ASSERT_EQ(m_manager.Statistics().framesReceived, wholeCounts.framesReceived);
  }

  Restart(8192);
  // The extreme case: intake has to carry an unfinished frame across nearly every call.
  for (std::size_t i = 0; i < stream.bytes.size(); ++i) Insert(stream.bytes, i, i + 1);
  EXPECT_EQ(m_recorder.Frames(), whole);
}

TEST_F(StreamIntake, ConcatenatedCopiesComeOutInOrder) {
  const Stream stream = MakeStream();
  Frame twice = stream.bytes;
  twice.insert(twice.end(), stream.bytes.begin(), stream.bytes.end());
  Insert(twice, 0, twice.size());
  const std::vector<Delivered>& frames = m_recorder.Frames();
  ASSERT_EQ(frames.size(), 2 * stream.delivered);
  // The second copy opens with a "1" frame, which switches off the
  // substitution the first copy left on, as it did for the writer.
  EXPECT_EQ(frames[0].letter, '1');
  EXPECT_EQ(frames[stream.delivered].letter, '1');
  EXPECT_EQ(m_manager.Statistics().errors, 0u);
}

// The 40 frames take 14 or 15 bytes apiece, 590 in all, against a ring of 64. They survive because
// finished frames are taken out while the chunk is still being copied in.
TEST_F(StreamIntake, AChunkLargerThanTheRingLosesNothing) {
  Restart(64);
  FrameWriter writer(5);
  Frame bytes;
  for (int i = 0; i < 40; ++i) {
    const Frame wire = FrameWriter::ToWire(writer.Plain('A', "frame " + std::to_string(i)));
    bytes.insert(bytes.end(), wire.begin(), wire.end());
  }
  Insert(bytes, 0, bytes.size());
  ASSERT_EQ(m_recorder.Frames().size(), 40u);
  EXPECT_EQ(m_recorder.Frames()[39].Payload(), "frame 39");
}

TEST_F(StreamIntake, GarbageBeyondTheRingDropsTheOldestBytes) {
  Restart(64);
  FrameWriter writer(5);
  // Neither a start nor an end byte, so no frame can be completed and the bytes pile up in the
  // ring.
  const Frame junk(100, 0x41);
  const Frame wire = FrameWriter::ToWire(writer.Plain('A', "after the junk"));
  Insert(junk, 0, junk.size());
  EXPECT_EQ(m_manager.Statistics().pendingBytes, 63u) << "a full ring keeps one byte free";
  Insert(junk, 0, 10);  // the ring now wraps
  Insert(wire, 0, wire.size());
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_recorder.Frames()[0].Payload(), "after the junk");
  // The good frame is one; the junk left in front of it is the other and accounts for the format
  // error.
  EXPECT_EQ(m_manager.Statistics().framesReceived, 2u);
  EXPECT_EQ(m_manager.Statistics().formatErrors, 1u);
}

TEST_F(StreamIntake, PartialFrameWaitsAndCountsAsPending) {
  FrameWriter writer(5);
  const Frame wire = FrameWriter::ToWire(writer.Plain('A', "pending"));
  // Six of the frame's 14 bytes: intake has seen a start but no end, so it must hold them without
  // reporting anything.
  Insert(wire, 0, 6);
  EXPECT_TRUE(m_recorder.Frames().empty());
  EXPECT_EQ(m_manager.Statistics().pendingBytes, 6u);
  EXPECT_EQ(m_manager.Statistics().ringSize, 8192u);
  Insert(wire, 6, wire.size());
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  EXPECT_EQ(m_manager.Statistics().pendingBytes, 0u);
}

TEST_F(StreamIntake, BrokenAndOversizedFramesAreSkipped) {
  FrameWriter writer(5);
  const Frame good = FrameWriter::ToWire(writer.Plain('A', "good"));
  Frame bytes;
  // A frame cut short by the start of the next one is dropped without a count.
  bytes.insert(bytes.end(), good.begin(), good.begin() + 5);
  bytes.insert(bytes.end(), good.begin(), good.end());
  // 600 bytes without a 0: lost, and the tail after 512 counts as garbage.
  bytes.push_back(0xFF);
  bytes.insert(bytes.end(), 599, 0x41);
  bytes.push_back(0x00);
  bytes.insert(bytes.end(), good.begin(), good.end());
  Insert(bytes, 0, bytes.size());
  ASSERT_EQ(m_recorder.Frames().size(), 2u);
  const QZFrameStatistics s = m_manager.Statistics();
  // The two good frames and the garbage tail; the five-byte fragment adds to none of the counts.
  EXPECT_EQ(s.framesReceived, 3u);
  EXPECT_EQ(s.formatErrors, 1u);
  EXPECT_EQ(s.errors, 1u);
}

// Stop leaves no ring behind, and inserting must then be a harmless no-op, not a write into
// released memory.
TEST_F(StreamIntake, NothingHappensWithoutARing) {
  m_manager.Stop();
  const Frame wire = FrameWriter::ToWire(FrameWriter(1).Plain('A', "x"));
  Insert(wire, 0, wire.size());
  EXPECT_TRUE(m_recorder.Frames().empty());
  EXPECT_EQ(m_manager.Statistics().ringSize, 0u);
}

}  // namespace
