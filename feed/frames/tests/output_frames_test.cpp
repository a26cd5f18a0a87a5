/*
 * Checks outgoing page frames by feeding them back through intake and comparing what arrives with
 * the rows that went in. Runs are packed first, rows are then composed into one or more scrambled
 * frames, and the tests cut, take in and unpack them again. The fixture has its own manager, which
 * must be started and synchronised before "h" frames are accepted. The last test goes through the
 * shared manager behind the qzfm calls instead, so it has to start it, detach its recorder and
 * shut it down itself.
 */
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corlette/output_frames.h"
#include "corlette/qzfm.h"
#include "corlette/service.h"
#include "corlettewriter/frame_writer.h"
#include "frame_recorder.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::FrameRecorder;

// Run-length text as the page decoder reads it: 0E c k stands for k - 32
// copies of c.
std::string Unpacked(const std::string& packed) {
  std::string text;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    // A 0E with fewer than two bytes after it is no complete run and is copied as it stands.
    if (packed[i] == 0x0E && i + 2 < packed.size()) {
      // The count goes through unsigned char because it can exceed 127: FE is 254 - 32 = 222
      // copies, but would be negative as a signed char.
      text.append(static_cast<std::size_t>(static_cast<unsigned char>(packed[i + 2]) - 32), packed[i + 1]);
      i += 2;
    } else {
      text += packed[i];
    }
  }
  return text;
}

TEST(PackRuns, Cases) {
  struct Case {
    std::string text;
    std::string packed;
  };
  // A run is packed from three copies on, as it costs three bytes: '#' is 35, so 3 copies. A 0E in
  // the text becomes a space, since it would read as a run. One run holds at most 222, because a
  // count byte of 255 would be a frame mark.
  const Case cases[] = {
      {"AAB", "AAB"},
      {"AAAB", "\x0E" "A#B"},
      {"ABBBBBC", "A\x0E" "B%C"},
      {"x\x0Ey", "x y"},
      {"\x0E\x0E\x0E", "\x0E \x23"},
      {std::string(80, ' '), "\x0E p"},
      {std::string(300, 'z'), "\x0E" "z\xFE" "\x0E" "zn"},  // 222 + 78
      {"", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(c.text.begin(), c.text.end());
    // Packs in place; only the first length bytes are the result.
    const int length = corlette::PackRuns(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + length), c.packed) << c.text.substr(0, 20);
  }
}

class PageFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager.Start(4096);
    m_manager.SetSynchronised(true);
  }

  // Cuts composed output into frames and takes each in; returns the rows
  // they carry in order, unpacked.
  std::vector<std::string> TakeIn(const std::uint8_t* out, int total) {
    std::vector<std::string> items;
    int start = 0;
    for (int i = 0; i < total; ++i) {
      // A 0 can only be the end of a frame here, so each one closes the piece that began at start.
      if (out[i] != 0) continue;
      m_recorder.Clear();
      m_manager.ProcessFrame(out + start, i + 1 - start);
      EXPECT_LE(i + 1 - start, 501);
      EXPECT_EQ(m_recorder.Frames().size(), 1u);
      if (m_recorder.Frames().empty()) return items;
      EXPECT_EQ(m_recorder.Frames()[0].letter, 'h');
      const std::string payload = Unpacked(m_recorder.Frames()[0].Payload());
      EXPECT_EQ(payload.substr(0, 5), std::string("PG01\x10"));
      // Offset 4 is the 10 right after the four-byte id, which every frame repeats. Each item runs
      // from behind one 10 to the next, so row text must not contain that byte.
      std::size_t pos = 4;
      while (pos < payload.size()) {
        const std::size_t next = payload.find('\x10', pos + 1);
        items.push_back(payload.substr(pos + 1, next == std::string::npos ? std::string::npos : next - pos - 1));
        pos = next == std::string::npos ? payload.size() : next;
      }
      start = i + 1;
    }
    // The output has to end exactly with a frame's final 0, with no bytes left over.
    EXPECT_EQ(start, total);
    return items;
  }

  CFrameManager m_manager;
  FrameRecorder m_recorder{m_manager};
  platform::MsvcRandom m_random{99};
};

TEST_F(PageFrames, TenBlankRowsMakeOneFrame) {
  const std::string rows(10 * 80, ' ');
  std::array<std::uint8_t, 2048> out{};
  const int total = corlette::ComposePageFrame("PG01", rows.data(), 0, 10, out.data(), out.size(), m_random);
  // FF h id(4), ten rows of 10 row 30 0E 20 70, "@" " " 00
  ASSERT_EQ(total, 6 + 10 * 6 + 3);
  for (int i = 1; i < total - 1; ++i) ASSERT_TRUE(out[i] != 0x00 && out[i] != 0xFF) << i;
  m_manager.ProcessFrame(out.data(), total);
  ASSERT_EQ(m_recorder.Frames().size(), 1u);
  std::string expected = "PG01";
  // Compared in packed form: 'p' is 112, so 0E, space, 'p' is 112 - 32 = 80 spaces.
  for (int row = 0; row < 10; ++row) expected += std::string("\x10") + char('0' + row) + "0\x0E p";
  EXPECT_EQ(m_recorder.Frames()[0].Payload(), expected);
}

TEST_F(PageFrames, ManyRowsSplitIntoFramesThatIntakeTakes) {
  std::string rows;
  for (int row = 0; row < 40; ++row) {
    std::string text = "row " + std::to_string(row) + " \xA4\xA4 ";
    for (int i = 0; static_cast<int>(text.size()) < 80; ++i) text += static_cast<char>('A' + (row * 7 + i) % 26);
    // Gives every third row a run of 30 to pack, so that packed and unpacked rows share frames.
    if (row % 3 == 0) text.replace(10, 30, 30, '-');
    if (row == 5) text[20] = '\0';  // ends the row early
    rows += text.substr(0, 80);
  }
  // Room for each of the 40 rows to take a full frame of its own.
  std::vector<std::uint8_t> out(40 * 501);
  const int total = qzfmComposePageFrame("PG01", rows.data(), 160, 40, out.data(), static_cast<int>(out.size()));
  ASSERT_GT(total, 0);
  const std::vector<std::string> items = TakeIn(out.data(), total);
  ASSERT_EQ(items.size(), 40u);
  for (int row = 0; row < 40; ++row) {
    std::string text = rows.substr(static_cast<std::size_t>(row) * 80, 80);
    // Row 5 is expected to stop at its 0, after 20 characters; the others have none and stay
    // whole.
    text = text.substr(0, text.find('\0'));
    EXPECT_EQ(items[row], std::string(1, static_cast<char>('0' + 160 + row)) + "0" + text);
  }
}

TEST_F(PageFrames, Refusals) {
  const std::string rows(20 * 80, 'x');
  std::vector<std::uint8_t> out(8192, 0x77);
  auto compose = [&](const char* id, int first, int count, int size) {
    return corlette::ComposePageFrame(id, rows.data(), first, count, out.data(), size, m_random);
  };
  // The row byte is '0' plus the row number: 48 + 207 = 255, the start mark. From 199 the last row
  // is 206, giving 254, which still fits.
  EXPECT_EQ(compose("PG01", 200, 8, 8192), 0) << "row 207 would put a 255 in the frame";
  EXPECT_GT(compose("PG01", 199, 8, 8192), 0);
  EXPECT_EQ(compose("PG01", 0, 0, 8192), 0);
  EXPECT_EQ(compose("PG01", -1, 1, 8192), 0);
  // Filled again because the accepted call above wrote to the buffer.
  std::fill(out.begin(), out.end(), 0x77);
  EXPECT_EQ(compose("PG01", 0, 20, 100), 0) << "output too small";
  EXPECT_EQ(out[0], 0x77) << "nothing written";
}

TEST(LatestFrame, PlainPageFrameIsKeptAsTheScrambledFrameThatSaysTheSame) {
  CFrameManager& manager = corlette::TheFrameManager();
  ASSERT_EQ(qzfmInit2(4096, 1, nullptr, nullptr, 0), 1);
  qzfmSetServerTime(1700000000);
  FrameWriter writer(3);
  const Frame key = FrameWriter::ToWire(writer.KeyFrame('0', "0000000000", 'b', 0x10));
  qzfmProcessFrame(key.data(), static_cast<int>(key.size()));
  const std::string rows = "FX07\x10" "30" + std::string(40, '=') + "\x10" "40ABCCCD";
  const Frame page = FrameWriter::ToWire(writer.PageRows(rows));
  qzfmProcessFrame(page.data(), static_cast<int>(page.size()));

  std::array<std::uint8_t, 512> latest{};
  const int length = qzfmGetLatestFrame(latest.data());
  ASSERT_GT(length, 0);
  EXPECT_LT(length, static_cast<int>(page.size()));
  // Attached only now, so the plain page sent above is not among its frames.
  FrameRecorder recorder(manager);
  qzfmProcessFrame(latest.data(), length);
  ASSERT_EQ(recorder.Frames().size(), 1u);
  EXPECT_EQ(recorder.Frames()[0].letter, 'h');
  EXPECT_EQ(Unpacked(recorder.Frames()[0].Payload()), "F007" + rows.substr(4));
  // The shared manager outlives the local recorder and would otherwise keep a pointer to it.
  manager.SetDecoder(nullptr, nullptr);
  qzfmFini();
}

}  // namespace
