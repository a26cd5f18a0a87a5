// The intake's edge cases, one table: what goes in (and what was sent before),
// what comes out, and what the counters say.

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/scrambler.h"
#include "corlettewriter/frame_writer.h"
#include "frame_recorder.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::Feed;
using corlette::testing::FrameRecorder;

// The four counters compared as one value, so a mismatch shows them together. Table rows give them
// in this order: {2, 1, 0, 1} is two pieces received and one error, a format error. In each row
// errors equals checksum plus format.
struct Counts {
  unsigned received, errors, checksum, format;
  friend bool operator==(const Counts&, const Counts&) = default;
};

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{received " << c.received << ", errors " << c.errors << ", checksum " << c.checksum << ", format "
            << c.format << "}";
}

// A plain "A" frame whose SUM comes out as 0 and is sent as "S".
Frame FrameWithSumZero(FrameWriter& writer) {
  // Each step raises the last text byte, and so SUM, by one; 0 and 255 are left out because they
  // are the frame marks. The leading 255, 'A', STX, "text" and ETX add up to 0x30A. So c = 0x49
  // gives 0x353, a genuine 'S', which is passed over, and c = 0xF6 gives 0x400, whose low byte is
  // the 0 wanted.
  for (int c = 1; c < 255; ++c) {
    Frame frame = writer.Plain('A', std::string("text") + static_cast<char>(c));
    // SUM is third from the end and XOR second. A frame whose XOR is also 'S' is skipped, so that
    // only SUM is in question.
    if (!frame.empty() && frame[frame.size() - 3] == 'S' && frame[frame.size() - 2] != 'S') {
      unsigned sum = 0xFF;
      for (std::size_t i = 1; i < frame.size() - 3; ++i) sum += frame[i];
      if ((sum & 0xFF) == 0) return frame;
    }
  }
  return {};
}

// Works on its own copy and recomputes neither SUM nor XOR, so a changed payload byte no longer
// matches them. The offset must lie inside the frame, since operator[] does not check it.
Frame Corrupted(Frame frame, std::size_t offset, std::uint8_t value) {
  frame[offset] = value;
  return frame;
}

// A scrambled frame of any letter, encoded as given, past the writer's rules.
Frame ScrambledByHand(std::uint8_t letter, const std::string& payload, int encoded) {
  Frame frame{0xFF, letter};
  frame.insert(frame.end(), payload.begin(), payload.end());
  // The '@' and the space hold the places of KEY and CHK, ahead of the final 0.
  frame.insert(frame.end(), {'@', ' ', 0x00});
  // Keeps the first key that is accepted. The same frame goes into the next try, so a refused key
  // has to leave it usable. If no key fits, the empty result stops the case at the first assertion
  // in Behave.
  for (int key = 1; key < 31; ++key) {
    if (corlette::ScrambleFrameWith(frame, encoded, 1, key)) return frame;
  }
  return {};
}

// One case's input and the manager state it needs. The setters are && qualified and move the scene
// along, so they chain on the temporary that Of returns, as in
// Of(frame).Synced().Area(3).After({key}).
struct Scene {
  Frame frame;  // in frame form; sent rotated
  bool synchronised = false;
  // With 7 the area named by a D frame drops nothing, so rows that leave this alone do not depend
  // on areas.
  int areaCode = 7;
  std::vector<Frame> before;  // sent first, their counts not kept
  bool stream = false;        // through the stream road, with `garbage` first
  std::string garbage;

  Scene Synced() && {
    synchronised = true;
    return std::move(*this);
  }
  Scene Area(int area) && {
    areaCode = area;
    return std::move(*this);
  }
  Scene After(std::vector<Frame> frames) && {
    before = std::move(frames);
    return std::move(*this);
  }
  Scene Streamed(std::string junk) && {
    stream = true;
    garbage = std::move(junk);
    return std::move(*this);
  }
};

Scene Of(Frame frame) {
  Scene scene;
  scene.frame = std::move(frame);
  return scene;
}

struct EdgeCase {
  const char* name;
  std::function<Scene(FrameWriter&)> scene;
  int letter;  // 0: nothing reaches the decoder
  Counts counts;
};

// A case prints as its name, so test lists and failures name it.
void PrintTo(const EdgeCase& edge, std::ostream* out) { *out << edge.name; }

const std::string kQuote = "0005 1234567";
// The literal is split after \x10 because a hex escape takes in all the hex digits that follow,
// here the "00" of the row.
const std::string kRows = "FX01\x10" "00Hello";

const EdgeCase kCases[] = {
    {"513 bytes are ignored",
     [](FrameWriter&) {
       // Both marks are right, so only the length is at fault: 513 is one more than the 512 bytes
       // of the last row, which passes. The frame is not even counted as received.
       Frame frame(513, 'x');
       frame.front() = 0xFF;
       frame.back() = 0x00;
       return Of(frame);
     },
     0, {0, 0, 0, 0}},
    {"no final 0 is ignored",
     [](FrameWriter& w) { return Of(Corrupted(w.Plain('A', "abc"), 9, 'x')); }, 0, {0, 0, 0, 0}},
    {"no leading 255 is ignored",
     [](FrameWriter& w) { return Of(Corrupted(w.Plain('A', "abc"), 0, 'x')); }, 0, {0, 0, 0, 0}},
    {"SUM of 0 sent as S passes", [](FrameWriter& w) { return Of(FrameWithSumZero(w)); }, 'A',
     {1, 0, 0, 0}},
    {"SUM of 0 sent as 0 fails",
     [](FrameWriter& w) {
       Frame frame = FrameWithSumZero(w);
       // The row is synchronised because a plain checksum failure before sync is not counted, as
       // the next row shows.
       return Of(Corrupted(frame, frame.size() - 3, 0x00)).Synced();
     },
     0, {1, 1, 1, 0}},
    {"plain checksum failure before sync is silent",
     [](FrameWriter& w) {
       Frame frame = w.Plain('B', "HPb");
       return Of(Corrupted(frame, 4, 'c'));
     },
     0, {1, 0, 0, 0}},
    {"plain 4 before sync is dropped silently",
     [](FrameWriter& w) {
       Frame key = w.KeyFrame('0', "0000000000", 'a', 0x21);
       // The key frame goes in first here as well, so this row differs from the next only in the
       // missing sync.
       return Of(w.PageRows(kRows)).After({key});
     },
     0, {1, 0, 0, 0}},
    {"plain 4 after sync with selector a",
     [](FrameWriter& w) {
       Frame key = w.KeyFrame('0', "0000000000", 'a', 0x21);
       return Of(w.PageRows(kRows)).Synced().After({key});
     },
     '4', {1, 0, 0, 0}},
    {"plain 4 after sync with selector c",
     [](FrameWriter& w) {
       Frame key = w.KeyFrame('0', "0000000000", 'c', 0x21);
       return Of(w.Plain('4', kRows)).Synced().After({key});
     },
     0, {1, 1, 1, 0}},
    {"h before sync is dropped silently", [](FrameWriter& w) { return Of(w.Scrambled('h', kRows)); },
     0, {1, 0, 0, 0}},
    {"d before sync is taken", [](FrameWriter& w) { return Of(w.Scrambled('d', "HSIX  ")); }, 'd',
     {1, 0, 0, 0}},
    {"h after sync is taken",
     [](FrameWriter& w) { return Of(w.Scrambled('h', kRows)).Synced(); }, 'h',
     {1, 0, 0, 0}},
    {"key index 64 leaves substitution off",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(64, 3);
       // D area 3 does not match area code 5, which would drop the frame if substitution were on.
       // That it arrives shows that index 64 left it off.
       return Of(w.Scrambled('j', kQuote)).Synced().Area(5).After({key});
     },
     'j', {1, 0, 0, 0}},
    {"area code 3 and D area 5 drop scrambled frames",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(9, 5);
       return Of(w.Scrambled('j', kQuote)).Synced().Area(3).After({key});
     },
     0, {1, 0, 0, 0}},
    {"area code 3 and D area 3 pass",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(9, 3);
       return Of(w.Scrambled('j', kQuote)).Synced().Area(3).After({key});
     },
     'j', {1, 0, 0, 0}},
    {"D area 7 passes any area code",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(9, 7);
       return Of(w.Scrambled('j', kQuote)).Synced().Area(3).After({key});
     },
     'j', {1, 0, 0, 0}},
    {"area code 7 passes any D area",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(9, 5);
       return Of(w.Scrambled('j', kQuote)).Synced().Area(7).After({key});
     },
     'j', {1, 0, 0, 0}},
    {"plain 1 switches substitution off",
     [](FrameWriter& w) {
       Frame key = w.SubstitutionKey(9, 5);
       Frame time = w.KeyFrame('1', "2401150930", 'a', 0x11);
       // The order matters: the D frame alone would drop this quote, area 5 against code 3, as in
       // the row above with the same values. The later "1" frame lifts that.
       return Of(w.Scrambled('j', kQuote)).Synced().Area(3).After({key, time});
     },
     'j', {1, 0, 0, 0}},
    {"garbage before 255 before sync",
     [](FrameWriter& w) { return Of(w.Plain('A', "ok")).Streamed("junk"); }, 'A',
     {2, 0, 0, 0}},
    {"garbage before 255 after sync",
     [](FrameWriter& w) {
       // The garbage counts as a received piece of its own, hence 2. Only after sync is it a
       // format error too, and the frame behind it still arrives.
       return Of(w.Plain('A', "ok")).Synced().Streamed("junk");
     },
     'A', {2, 1, 0, 1}},
    {"plain frame below 7 bytes",
     [](FrameWriter&) { return Of({0xFF, 'A', 0x02, 0x03, 0x00}); }, 0, {1, 1, 0, 1}},
    {"two-byte frame", [](FrameWriter&) { return Of({0xFF, 0x00}); }, 0, {1, 1, 0, 1}},
    {"scrambled frame below 5 bytes", [](FrameWriter&) { return Of({0xFF, 0xC1, 0x41, 0x00}); }, 0,
     {1, 1, 0, 1}},
    {"key frame 0 below 23 bytes",
     [](FrameWriter& w) { return Of(w.Plain('0', "0000000000a    ")); }, 0, {1, 1, 0, 1}},
    {"D frame below 17 bytes", [](FrameWriter& w) { return Of(w.Plain('D', "AAAAAAAAA")); }, 0,
     {1, 1, 0, 1}},
    {"scrambled check byte wrong",
     [](FrameWriter& w) {
       Frame frame = w.Scrambled('d', "HSIX  ");
       // Flipping one bit makes sure the byte differs from the right one, whatever it was. Unlike
       // a plain frame, a scrambled one has this failure counted even before sync.
       return Of(Corrupted(frame, frame.size() - 2, frame[frame.size() - 2] ^ 0x01));
     },
     0, {1, 1, 1, 0}},
    {"scrambled letter outside the set",
     [](FrameWriter&) { return Of(ScrambledByHand('v', "abcdef", 6)).Synced(); }, 0,
     {1, 0, 0, 0}},
    {"scrambled frame shorter than its encoded count",
     [](FrameWriter&) { return Of(ScrambledByHand('j', "0005", 4)).Synced(); }, 0,
     {1, 1, 0, 1}},
    {"plain frame without STX",
     [](FrameWriter& w) { return Of(Corrupted(w.Plain('A', "abc"), 2, 'x')); }, 0, {1, 1, 0, 1}},
    {"plain letter without a message", [](FrameWriter& w) { return Of(w.Plain('E', "abc")); }, 0,
     {1, 0, 0, 0}},
    {"frame of 512 bytes", [](FrameWriter& w) { return Of(w.Plain('C', std::string(505, 'z'))); }, 'C',
     {1, 0, 0, 0}},
};

class IntakeEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(IntakeEdgeCases, Behave) {
  const EdgeCase& edge = GetParam();
  FrameWriter writer(12345);
  const Scene scene = edge.scene(writer);
  ASSERT_FALSE(scene.frame.empty()) << "the writer refused the case's frame";

  CFrameManager manager;
  manager.Start(4096);
  FrameRecorder recorder(manager);
  manager.SetSynchronised(scene.synchronised);
  manager.SetAreaCode(scene.areaCode);
  // These go in after sync and area code are set, because whether a frame is taken can depend on
  // both.
  for (const Frame& frame : scene.before) Feed(manager, FrameWriter::ToWire(frame));
  // Clears the counters and the recorded frames but keeps the keys just learnt. Without it a "0"
  // key frame, which is delivered too, would show up in the results.
  manager.ResetStatistics();
  recorder.Clear();

  const Frame wire = FrameWriter::ToWire(scene.frame);
  if (scene.stream) {
    // The garbage is turned into wire form like the frame and both go in as one block, so the
    // manager has to find the frame's start itself.
    Frame bytes = FrameWriter::ToWire(Frame(scene.garbage.begin(), scene.garbage.end()));
    bytes.insert(bytes.end(), wire.begin(), wire.end());
    manager.InsertDataStream(bytes.data(), static_cast<int>(bytes.size()));
  } else {
    Feed(manager, wire);
  }

  if (edge.letter == 0) {
    EXPECT_TRUE(recorder.Frames().empty());
  } else {
    // An assertion rather than an expectation, because the next line reads element 0.
    ASSERT_EQ(recorder.Frames().size(), 1u);
    EXPECT_EQ(recorder.Frames()[0].letter, edge.letter);
  }
  const QZFrameStatistics s = manager.Statistics();
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((Counts{s.framesReceived, s.errors, s.checksumErrors, s.formatErrors}), edge.counts);
  // Holds for the rows with plain 'E' and scrambled 'v' too: such letters are dropped without
  // being counted here.
  EXPECT_EQ(s.unknownType, 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, IntakeEdgeCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so
                           // "two-byte frame" becomes "two_byte_frame". Two names that differ only
                           // in punctuation would collide.
                           for (const char* c = info.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                           return name;
                         });

}  // namespace
