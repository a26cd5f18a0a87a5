// The qzfm functions end to end: records reach the registered callback, and
// server times follow the clock rules.

#include <array>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "corlette/qzfm.h"
#include "corlette/server_clock.h"
#include "corlette/service.h"
#include "corlettewriter/frame_writer.h"
#include "corlettewriter/message_payloads.h"
#include "record_log.h"

namespace {

using corlette::Frame;
using corlette::FrameWriter;
using corlette::testing::RecordLog;
using Lines = std::vector<std::string>;

// Runs the service through its global functions, so its state is shared by the process: each test
// starts it afresh and TearDown ends it before m_log is destroyed.
class Feed : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the service starts, because the digits of a time frame are local time:
    // "2401150930" is 09:30 in Hong Kong, 01:30 UTC, which is 1705282200. Under another zone the
    // expected numbers would differ.
    setenv("TZ", "Asia/Hong_Kong", 1);
    tzset();
    ASSERT_EQ(qzfmInit2(4096, 1, &RecordLog::Callback, &m_log, 0), 1);
  }
  void TearDown() override { qzfmFini(); }

  void Process(const Frame& frame) {
    // Kept in a variable so that the bytes live until the call returns.
    const Frame wire = FrameWriter::ToWire(frame);
    qzfmProcessFrame(wire.data(), static_cast<int>(wire.size()));
  }

  RecordLog m_log;
  FrameWriter m_writer{5};
};

TEST_F(Feed, ServerTimeSynchronisesAndQuotesCarryIt) {
  const Frame trade = m_writer.Scrambled('j', corlette::QuotePayload("0005", "    ", "1250"));
  Process(trade);  // not taken before synchronisation
  Process(m_writer.Scrambled('b', corlette::NibbleText("2901150930")));
  Process(trade);
  // Two lines for three frames: the first copy of the trade leaves nothing, the time frame gives
  // type 21, and the second copy carries that time.
  EXPECT_EQ(m_log.Lines(), (Lines{"21 1705282200", "0 0005 t=1705282200 0:1250 s=    "}));
}

TEST_F(Feed, StreamRoadDecodesToo) {
  Frame bytes = FrameWriter::ToWire(m_writer.KeyFrame('1', "2401150930", 'a', 0x11));
  // Written after the key frame, since the rows are encoded with the selector which that frame
  // set.
  const Frame rows = FrameWriter::ToWire(m_writer.PageRows("FX01\x10" "00Top row"));
  bytes.insert(bytes.end(), rows.begin(), rows.end());
  qzfmInsertDataStream(bytes.data(), static_cast<int>(bytes.size()));
  // After the row comes one more page record, with row and column -1 and an empty text.
  EXPECT_EQ(m_log.Lines(), (Lines{"21 1705282200", "4 FX01 0 0 Top row", "4 FX01 -1 -1 "}));
}

TEST_F(Feed, SetServerTimeSendsNothing) {
  qzfmSetServerTime(1705282200);
  EXPECT_TRUE(m_log.Lines().empty());
  EXPECT_EQ(corlette::TheMessageDecoder().ServerTime(), 1705282200);
}

TEST_F(Feed, FiniStopsTheRecords) {
  qzfmFini();
  Process(m_writer.Scrambled('b', corlette::NibbleText("2901150930")));
  EXPECT_TRUE(m_log.Lines().empty());
  // Starts the service again so that TearDown has a running one to end.
  ASSERT_EQ(qzfmInit2(0, 0, &RecordLog::Callback, &m_log, 0), 1);
}

// The rules of clock-setting mode, which the service refuses at start; the
// setter records instead of setting the machine's clock.
TEST(ServerClock, SkewRules) {
  struct Setter {
    int calls = 0;
    bool ok = true;
    // Reaches the Setter through self and returns its ok flag, so a test can play a clock that
    // refuses to be set.
    static bool Set(void* self, std::int32_t) {
      auto* s = static_cast<Setter*>(self);
      ++s->calls;
      return s->ok;
    }
  } setter;
  constexpr std::int64_t kClock = 1'700'000'000;
  corlette::ServerClock clock;
  bool synchronised = false;

  EXPECT_TRUE(clock.Accept(kClock + 5000, kClock, synchronised)) << "off: every time is taken";
  EXPECT_EQ(setter.calls, 0);

  clock.SetClockSetting(true, &Setter::Set, &setter);
  EXPECT_TRUE(clock.Accept(kClock + 5000, kClock, synchronised)) << "unsynchronised: set whatever the distance";
  EXPECT_EQ(setter.calls, 1);
  synchronised = true;
  EXPECT_TRUE(clock.Accept(kClock + 100, kClock, synchronised));
  // 600 seconds off is refused but forgiven nine times: the strikes climb from 1 to 9 and
  // synchronisation holds.
  for (int i = 1; i <= 9; ++i) {
    EXPECT_FALSE(clock.Accept(kClock + 600, kClock, synchronised));
    EXPECT_EQ(clock.SkewStrikes(), i);
    EXPECT_TRUE(synchronised);
  }
  // A skew in the other direction adds to the same count, and the tenth strike clears the flag
  // through the reference.
  EXPECT_FALSE(clock.Accept(kClock - 600, kClock, synchronised));
  EXPECT_FALSE(synchronised) << "the tenth strike";
  // Being unsynchronised, the clock takes even 900 seconds, and the strikes start again from 0.
  EXPECT_TRUE(clock.Accept(kClock + 900, kClock, synchronised));
  EXPECT_EQ(clock.SkewStrikes(), 0);

  synchronised = true;
  // A distance this large ends synchronisation at once, without waiting for ten strikes.
  EXPECT_FALSE(clock.Accept(kClock + 1200, kClock, synchronised));
  EXPECT_FALSE(synchronised) << "1200 seconds off";

  setter.ok = false;
  // The distance is 0, so the refusal can come from the failing setter alone.
  EXPECT_FALSE(clock.Accept(kClock, kClock, synchronised)) << "a clock that cannot be set drops the time";
}

}  // namespace
